#pragma once

#include "common/montant.h"
#include "common/resultat.h"
#include "fiscal/textefiscal.h"
#include "journals/totauxperiode.h"

#include <QString>

class Database;

// The figures of a closure (Z) from the tickets it covers: the one reckoning of the closing,
// which makes them, and of the check, which makes them again from what is stored.
namespace clotures {

// The grand total up to a place of a till's chain, known from an earlier closure.
struct Report {
    qint64 dernier = 0;
    Montant grandTotal;
};
// The closest closure of till `caisse`, before closure n° `avant`, that ends at or before place
// `dernier` of its chain: its grand total is taken on, so that a shop of many years does not add
// up every ticket again each day. Nothing (place 0, no total) before the first.
Resultat<Report> reportAvant(const Database& bdd, const QString& caisse, qint64 dernier,
                             qint64 avant);

// Every figure of `c` from the totals `t` of its stretch of its till's chain (premier..dernier),
// by the rule of its version, its number, kind and last event counted already set. The grand
// total adds the till's tickets after `report` to its amount.
Resultat<> calculer(const Database& bdd, textefiscal::Cloture& c, const TotauxPeriode& t,
                    const Report& report);

} // namespace clotures
