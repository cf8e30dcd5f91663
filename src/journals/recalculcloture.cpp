#include "journals/recalculcloture.h"

#include "database/database.h"
#include "database/lecture.h"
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
    // The closure as stored, and the columns that must agree with what it covers.
    struct Stockee {
        textefiscal::Cloture c;
        qint64 tickets = 0;
        Montant totalTtc;
        Montant grandTotal;
        QByteArray texte;
    };
    const Resultat<std::optional<Stockee>> l = premiereLigne(
        bdd,
        QStringLiteral("SELECT Genre, Premier, Dernier, Date, Debut, Fin, Tickets, TotalTTC, "
                       "GrandTotal, Texte, ChaineCaisse FROM CLOTURES WHERE Numero = ?"),
        {numero}, [numero](const QSqlQuery& q) {
            Stockee s;
            s.c.numero = numero;
            s.c.genre = q.value(0).toString();
            s.c.premier = q.value(1).toLongLong();
            s.c.dernier = q.value(2).toLongLong();
            s.c.quand = textefiscal::dateStockee(q.value(3).toString());
            s.c.debut = QDate::fromString(q.value(4).toString(), Qt::ISODate);
            s.c.fin = QDate::fromString(q.value(5).toString(), Qt::ISODate);
            s.tickets = q.value(6).toLongLong();
            s.totalTtc = Montant::depuisVariant(q.value(7));
            s.grandTotal = Montant::depuisVariant(q.value(8));
            s.texte = q.value(9).toString().toUtf8();
            s.c.dernierEvenement = textefiscal::champ(s.texte, "EVENEMENTS").toLongLong();
            s.c.caisse = textefiscal::caisseStockee(q.value(10));
            return s;
        });
    if (!l)
        return l.echec();
    if (!*l)
        return echec(QStringLiteral("la clôture n° %1 n'existe pas").arg(numero));
    textefiscal::Cloture c = (*l)->c;
    const qint64 tickets = (*l)->tickets;
    const Montant totalTtc = (*l)->totalTtc;
    const Montant grandTotal = (*l)->grandTotal;
    // Made again by the rule it was signed under: a text without version is of the first.
    const Resultat<int> version = textefiscal::versionCloture((*l)->texte);
    if (!version)
        return echec(
            QStringLiteral("la clôture n° %1 est d'une %2").arg(numero).arg(version.raison()));
    c.version = *version;
    const Resultat<std::optional<QByteArray>> p = premiereLigne(
        bdd,
        QStringLiteral("SELECT Signature FROM CLOTURES WHERE Numero < ? ORDER BY Numero DESC "
                       "LIMIT 1"),
        {numero}, [](const QSqlQuery& q) { return q.value(0).toString().toLatin1(); });
    if (!p)
        return p.echec();
    c.precedente = p->value_or(textefiscal::premiereSignature());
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
