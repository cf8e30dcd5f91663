#include "journals/recalculcloture.h"

#include "database/database.h"
#include "journals/chiffrescloture.h"
#include "journals/clotures.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace clotures {

Resultat<QByteArray> texteAttendu(const Database& bdd, qint64 numero) {
    return Recalcul(bdd).texteAttendu(numero);
}

Recalcul::Recalcul(const Database& bdd) : bdd_(bdd) {}

// Till `caisse`'s days already made again whose stretches, end to end, are exactly
// premier..dernier: their totals added up, or nothing.
std::optional<TotauxPeriode> Recalcul::desJours(const QString& caisse, qint64 premier,
                                                qint64 dernier) const {
    auto jour = jours_.find({caisse, premier});
    if (jour == jours_.end())
        return std::nullopt;
    TotauxPeriode somme;
    for (;;) {
        somme += jour->second.totaux;
        if (jour->second.dernier == dernier)
            return somme;
        if (jour->second.dernier > dernier)
            return std::nullopt;
        jour = jours_.find({caisse, jour->second.dernier + 1});
        if (jour == jours_.end())
            return std::nullopt;
    }
}

Resultat<QByteArray> Recalcul::texteAttendu(qint64 numero) {
    const Database& bdd = bdd_;
    QSqlQuery q(bdd.connexion());
    const Resultat<bool> l = premiereLigne(
        q,
        QStringLiteral("SELECT Genre, Premier, Dernier, Date, Debut, Fin, Tickets, TotalTTC, "
                       "GrandTotal, Texte, ChaineCaisse FROM CLOTURES WHERE Numero = ?"),
        {numero});
    if (!l)
        return l.echec();
    if (!*l)
        return echec(QStringLiteral("la clôture n° %1 n'existe pas").arg(numero));
    textefiscal::Cloture c;
    c.numero = numero;
    c.genre = q.value(0).toString();
    c.premier = q.value(1).toLongLong();
    c.dernier = q.value(2).toLongLong();
    c.quand = textefiscal::dateStockee(q.value(3).toString());
    c.debut = QDate::fromString(q.value(4).toString(), Qt::ISODate);
    c.fin = QDate::fromString(q.value(5).toString(), Qt::ISODate);
    const qint64 tickets = q.value(6).toLongLong();
    const Montant totalTtc = Montant::depuisVariant(q.value(7));
    const Montant grandTotal = Montant::depuisVariant(q.value(8));
    const QByteArray texte = q.value(9).toString().toUtf8();
    c.dernierEvenement = textefiscal::champ(texte, "EVENEMENTS").toLongLong();
    c.caisse = textefiscal::caisseStockee(q.value(10));
    q.finish();
    // Made again by the rule it was signed under: a text without version is of the first.
    const Resultat<int> version = textefiscal::versionCloture(texte);
    if (!version)
        return echec(
            QStringLiteral("la clôture n° %1 est d'une %2").arg(numero).arg(version.raison()));
    c.version = *version;
    const Resultat<bool> p = premiereLigne(
        q,
        QStringLiteral("SELECT Signature FROM CLOTURES WHERE Numero < ? ORDER BY Numero DESC "
                       "LIMIT 1"),
        {numero});
    if (!p)
        return p.echec();
    c.precedente = *p ? q.value(0).toString().toLatin1() : textefiscal::premiereSignature();
    q.finish();
    // The grand total goes on from the closest earlier closure, as when it was made: the
    // verifier checks the closures in their order, so that one's total is already checked
    // (adding every ticket from the first one again made a year of closures take minutes).
    const Resultat<Report> report = reportAvant(bdd, c.caisse, c.dernier, numero);
    if (!report)
        return report.echec();
    // A month or a year is added up from its days when they are known, read from its lines
    // otherwise; a day is read from its lines and kept.
    std::optional<TotauxPeriode> totaux;
    if (c.genre != jour() && c.premier <= c.dernier)
        totaux = desJours(c.caisse, c.premier, c.dernier);
    if (!totaux) {
        Resultat<TotauxPeriode> lus = totauxChaine(bdd, c.caisse, c.premier, c.dernier);
        if (!lus)
            return lus.echec();
        totaux = std::move(*lus);
    }
    if (c.genre == jour() && c.premier <= c.dernier)
        jours_[{c.caisse, c.premier}] = Jour{c.dernier, *totaux};
    if (Resultat<> calcul = calculer(bdd, c, *totaux, *report); !calcul)
        return calcul.echec();
    QStringList ecarts;
    if (tickets != c.tickets)
        ecarts << QStringLiteral("Tickets");
    if (totalTtc != c.totalTtc)
        ecarts << QStringLiteral("TotalTTC");
    if (grandTotal != c.grandTotal)
        ecarts << QStringLiteral("GrandTotal");
    if (!ecarts.isEmpty())
        return echec(QStringLiteral("la clôture n° %1 ne correspond pas à ses tickets (%2)")
                         .arg(numero)
                         .arg(ecarts.join(QStringLiteral(", "))));
    return textefiscal::texte(c);
}

} // namespace clotures
