#pragma once

#include "common/resultat.h"
#include "journals/totauxperiode.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

class Database;

// The check's side of the closures: each closure's signed text made again from what it covers,
// by the rule of the version it was signed under.
namespace clotures {

// The signed text that the stored closure n° `numero` must have, made again from the records
// it covers (its tickets' lines, the events, the closure before it): the verifying tool
// compares it with the stored text. Fails, saying which, when the row's own columns (Tickets,
// TotalTTC, GrandTotal) disagree with those records. The grand total is taken on from the
// closest earlier closure's, which the verifier has checked before this one.
Resultat<QByteArray> texteAttendu(const Database& bdd, qint64 numero);

// The same for a verifier that goes through the closures in their number order: the days'
// totals read from their lines are kept, and a month or a year whose days are all known is
// added up from them instead of reading its lines again (a year's closure re-read a million
// lines).
class Recalcul {
  public:
    explicit Recalcul(const Database& bdd);
    Resultat<QByteArray> texteAttendu(qint64 numero);

  private:
    struct Jour {
        qint64 dernier = 0;
        TotauxPeriode totaux;
    };
    std::optional<TotauxPeriode> desJours(const QString& caisse, qint64 premier,
                                          qint64 dernier) const;

    const Database& bdd_;
    std::map<std::pair<QString, qint64>, Jour> jours_; // by till and first place in its chain
};

} // namespace clotures
