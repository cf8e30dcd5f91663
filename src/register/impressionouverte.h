#pragma once

#include "common/montant.h"
#include "common/resultat.h"

#include <QDateTime>
#include <QString>
#include <optional>

class CleFiscale;
class Database;

// The till's ticket printed while it is open (IMPRIMER before the ticket is settled and closed)
// is no receipt, but it is paper handed over the counter: the signed events journal keeps each
// such print, before it is printed.

// The event's detail: "ticket n° 55, restant dû 12,50 €" ("ticket en cours, …" without a
// number).
QString detailImpressionOuverte(std::optional<qint64> numero, Montant restant);

// Records the print in the events journal; fails, recording nothing, without a key or when
// the row cannot be written.
Resultat<qint64> consignerImpressionOuverte(const Database& bdd, const CleFiscale& cle,
                                            std::optional<qint64> numero, Montant restant,
                                            const QDateTime& quand);
