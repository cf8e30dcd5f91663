#pragma once

#include "common/resultat.h"
#include "register/ligneticket.h"
#include "register/totauxticket.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class CleFiscale;
class Database;

// The tickets of a till still open with something on them: a sale paid and never terminated (the
// closing offer answered Non, a stop between the payment and the closing), or a sale under way.
// A day's closure counts closed tickets only, so it must name these rather than leave them out
// without a word.
struct TicketOuvert {
    qint64 numero = 0;
    QString vendeur; // the seller the ticket was opened for
    QList<LigneTicket> lignes;
    TotauxTicket totaux;

    // Nothing left to pay, to the cent: TERMINE would close it as it stands.
    bool paye() const { return totaux.soldeAuCentime(); }
};

// The open tickets of till `caisse` that hold a line of some amount (an empty ticket, or one with
// a sub-total marker alone, holds nothing to close), in their numbers' order, with their lines
// and sums as stored.
Resultat<QList<TicketOuvert>> ticketsOuverts(const Database& bdd, const QString& caisse);

// Closes open ticket n° `numero` of till `caisse` as TERMINE closes the till's current ticket:
// its lines read again, refused while anything remains to pay (to the cent) or when it holds
// nothing, then signed at the end of the till's chain with its total to the cent and closed at
// `quand`. Gives its signature; fails, changing nothing, otherwise (a ticket no longer open
// among them).
Resultat<QByteArray> terminerTicketPaye(const Database& bdd, const CleFiscale& cle, qint64 numero,
                                        const QString& caisse, const QDateTime& quand);
