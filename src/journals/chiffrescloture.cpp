#include "journals/chiffrescloture.h"

#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "fiscal/evenements.h"
#include "register/historique.h"
#include "register/motscaisse.h"

#include <QSqlQuery>
#include <QVariant>

namespace clotures {

namespace {
// The last event counted by till `caisse`'s closure of kind `genre` before closure n° `avant`
// (0: none).
Resultat<qint64> evenementPrecedent(const Database& bdd, const QString& genre,
                                    const QString& caisse, qint64 avant) {
    const Resultat<std::optional<qint64>> l = premiereLigne(
        bdd,
        QStringLiteral("SELECT Texte FROM CLOTURES WHERE Genre = ? AND ") + chaineCaisseSql() +
            QStringLiteral(" = ? AND Numero < ? ORDER BY Numero DESC LIMIT 1"),
        {genre, caisse, avant}, [](const QSqlQuery& q) {
            return textefiscal::champ(q.value(0).toString().toUtf8(), "EVENEMENTS").toLongLong();
        });
    if (!l)
        return l.echec();
    return l->value_or(0);
}

// The duplicates printed of till `caisse`'s tickets among the events after n° `depuis` up to
// n° `jusqua`. The journal is the shop's, each duplicate naming its ticket ("ticket n° 46,
// duplicata n° 1"); one whose ticket cannot be found is the first till's, as every duplicate
// was before tills were numbered.
Resultat<qint64> duplicatas(const Database& bdd, const QString& caisse, qint64 depuis,
                            qint64 jusqua) {
    QList<qint64> tickets;
    if (Resultat<> r = parcourir(bdd,
                                 QStringLiteral("SELECT Detail FROM EVENEMENTS WHERE Genre = ? AND "
                                                "Numero > ? AND Numero <= ?"),
                                 {evenements::duplicata(), depuis, jusqua},
                                 [&](const QSqlQuery& q) {
                                     tickets
                                         << historique::ticketDuDuplicata(q.value(0).toString());
                                 });
        !r)
        return r.echec();
    qint64 n = 0;
    for (const qint64 ticket : tickets) {
        const Resultat<std::optional<QString>> de =
            premiereLigne(bdd,
                          QStringLiteral("SELECT ") + chaineCaisseSql() +
                              QStringLiteral(" FROM TICKETS WHERE NumeroTicket = ?"),
                          {ticket}, [](const QSqlQuery& q) { return q.value(0).toString(); });
        if (!de)
            return de.echec();
        if (de->value_or(premiereCaisse()) == caisse)
            ++n;
    }
    return n;
}

} // namespace

Resultat<Report> reportAvant(const Database& bdd, const QString& caisse, qint64 dernier,
                             qint64 avant) {
    const Resultat<std::optional<Report>> l = premiereLigne(
        bdd,
        QStringLiteral("SELECT Dernier, GrandTotal FROM CLOTURES WHERE Numero < ? AND ") +
            chaineCaisseSql() +
            QStringLiteral(" = ? AND Dernier <= ? ORDER BY Dernier DESC, Numero DESC LIMIT 1"),
        {avant, caisse, dernier}, [](const QSqlQuery& q) {
            return Report{q.value(0).toLongLong(), Montant::depuisVariant(q.value(1))};
        });
    if (!l)
        return l.echec();
    return l->value_or(Report());
}

Resultat<> calculer(const Database& bdd, textefiscal::Cloture& c, const TotauxPeriode& t,
                    const Report& report) {
    c.tickets = t.tickets;
    c.totalTtc = t.totalTtc;
    c.totalHt = t.totalTtc - t.totalTva;
    c.parTaux.clear();
    for (const TotalTaux& taux : t.parTaux)
        c.parTaux << textefiscal::TauxCloture{taux.taux, taux.ttc, taux.ht()};
    c.payes.clear();
    for (const QString& moyen : mots::paiements())
        c.payes << qMakePair(moyen, t.payes.value(moyen));
    c.rendu = t.rendu;
    c.remises = t.remises;
    // By the rule the closure is made under: the first counted the cancelling tickets' articles
    // among the returns as well as under the cancellations.
    c.retours = c.version >= 2 ? t.retours : t.retours + t.retoursAnnules;
    c.annulations = t.annulations;
    c.annule = t.annule;

    const Resultat<qint64> depuis = evenementPrecedent(bdd, c.genre, c.caisse, c.numero);
    if (!depuis)
        return depuis.echec();
    const Resultat<qint64> imprimes = duplicatas(bdd, c.caisse, *depuis, c.dernierEvenement);
    if (!imprimes)
        return imprimes.echec();
    c.duplicatas = *imprimes;

    // Added in exact amounts, not in the database's floating point.
    c.grandTotal = report.grandTotal;
    return parcourir(
        bdd,
        QStringLiteral("SELECT TotalTTC FROM TICKETS WHERE Signature IS NOT NULL AND ") +
            chaineCaisseSql() + QStringLiteral(" = ? AND Chainage > ? AND Chainage <= ?"),
        {c.caisse, report.dernier, c.dernier},
        [&](const QSqlQuery& q) { c.grandTotal += Montant::depuisVariant(q.value(0)); });
}

} // namespace clotures
