/*
 * Adds up closed tickets into a TotauxPeriode with a single query that joins TICKETS with their
 * VENTES lines. That query is filtered either by a date range over all tills or by a stretch of
 * one till's signed chain. Rows come ordered by ticket number and line Id, so each ticket's lines
 * arrive together. They are gathered until the number changes, and then the ticket's per-rate
 * shares are added. operator+= merges two such totals, so separate stretches can be combined.
 */
#include "journals/totauxperiode.h"

#include "fiscal/textefiscal.h"

#include "common/quantite.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "register/motscaisse.h"
#include "register/tickets.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// The totals of the closed tickets that `condition` keeps (on TICKETS T), with its values.
Resultat<TotauxPeriode> totaux(const Database& bdd, const QString& condition,
                               const QVariantList& valeurs) {
    TotauxPeriode p;
    QList<LigneTicket> ticket;
    qint64 numero = 0;
    bool annulation = false;
    // The per-rate shares are computed from the whole ticket's lines at once, then added. This
    // lambda runs on each change of ticket number and once more after the last row.
    auto finTicket = [&] {
        if (!ticket.isEmpty())
            cumulerParTaux(p.parTaux, totauxParTaux(ticket));
        ticket.clear();
    };
    // (a row that cannot be read would leave the closure short without a word)
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT V.NumeroTicket, V.CodeArticle, V.PrixVenteTTC, V.TVA, V.qt, "
                           "V.TauxTVA, T.Genre, T.TotalTTC FROM TICKETS T JOIN VENTES V ON "
                           "V.NumeroTicket = T.NumeroTicket WHERE T.TicketClos <> 0 AND ") +
                condition + QStringLiteral(" ORDER BY V.NumeroTicket, V.Id"),
            valeurs,
            [&](const QSqlQuery& q) {
                const qint64 n = q.value(0).toLongLong();
                // A new number starts a ticket. Because of the inner JOIN, a closed ticket with no
                // VENTES line never appears, so it is not counted.
                if (ticket.isEmpty() || n != numero) {
                    finTicket();
                    numero = n;
                    ++p.tickets;
                    // A cancelling ticket adds its stored T.TotalTTC to `annule` once, on its
                    // first row, not once per line.
                    annulation = textefiscal::genreStocke(q.value(6).toString()) ==
                                 textefiscal::Genre::Annulation;
                    if (annulation) {
                        ++p.annulations;
                        p.annule += Montant::depuisVariant(q.value(7));
                    }
                }
                const LigneTicket l = ligneVente(q, 1);
                // Priced lines make the totals. A discount code comes first; a negative quantity
                // then counts as a cancelled return in a cancelling ticket, or as a return
                // otherwise.
                if (l.estPrixee()) {
                    p.totalTtc += l.prix;
                    p.totalTva += l.tva;
                    // A cancelling ticket gives back its sale's articles: they are its
                    // cancellation, no return.
                    if (mots::estRemise(l.codeArticle))
                        p.remises += l.prix;
                    else if (l.qt < Quantite() && annulation)
                        p.retoursAnnules += l.prix;
                    else if (l.qt < Quantite()) {
                        p.retours += l.prix;
                        ++p.lignesRetournees;
                    }
                } else if (l.codeArticle == mots::rendu()) {
                    p.rendu += l.prix;
                } else if (mots::paiements().contains(l.codeArticle)) {
                    // The sign is flipped, so a payment line stored at -20,00 counts as 20,00 paid
                    // with that means.
                    p.payes[l.codeArticle] += -l.prix;
                }
                // Every line, priced or not, is kept for the ticket's per-rate shares.
                ticket << l;
            });
        !r)
        return r.echec();
    // Flushes the last ticket, which no change of number has closed.
    finTicket();
    return p;
}
} // namespace

// Every counter and amount is added. Rates are merged through cumulerParTaux, and a payment means
// present on only one side is created with its amount.
TotauxPeriode& TotauxPeriode::operator+=(const TotauxPeriode& autre) {
    tickets += autre.tickets;
    totalTtc += autre.totalTtc;
    totalTva += autre.totalTva;
    cumulerParTaux(parTaux, autre.parTaux);
    for (auto m = autre.payes.cbegin(); m != autre.payes.cend(); ++m)
        payes[m.key()] += m.value();
    rendu += autre.rendu;
    remises += autre.remises;
    retours += autre.retours;
    lignesRetournees += autre.lignesRetournees;
    annulations += autre.annulations;
    annule += autre.annule;
    retoursAnnules += autre.retoursAnnules;
    return *this;
}

// All tills' closed tickets from `premier` through `dernier`, as a half-open text range ending at
// the day after `dernier`.
Resultat<TotauxPeriode> totauxPeriode(const Database& bdd, const QDate& premier,
                                      const QDate& dernier) {
    return totaux(bdd, QStringLiteral("T.Date >= ? AND T.Date < ?"),
                  {premier.toString(Qt::ISODate), dernier.addDays(1).toString(Qt::ISODate)});
}

// Only signed tickets of the till's chain are read. BETWEEN includes both ends, and with `dernier`
// below `premier` it matches nothing, giving empty totals.
Resultat<TotauxPeriode> totauxChaine(const Database& bdd, const QString& caisse, qint64 premier,
                                     qint64 dernier) {
    return totaux(bdd,
                  QStringLiteral("T.Signature IS NOT NULL AND ") +
                      chaineCaisseSql(QStringLiteral("T.")) +
                      QStringLiteral(" = ? AND "
                                     "T.Chainage BETWEEN ? AND ?"),
                  {caisse, premier, dernier});
}
