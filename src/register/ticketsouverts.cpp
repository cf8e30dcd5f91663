/*
 * Finds a till's open tickets and closes one that is fully paid. ouverts selects the headers, and
 * lire reads each ticket's lines through Tickets, drops the empty tickets and sums the rest with
 * totaliser. ticketsOuverts chains the two over every open ticket. terminerTicketPaye limits
 * ouverts to one number, checks that nothing remains to pay and hands the lines to
 * signatureticket::clore.
 */
#include "register/ticketsouverts.h"

#include "common/formats.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "register/signatureticket.h"
#include "register/tickets.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace {
struct Entete {
    qint64 numero = 0;
    QString vendeur;
};

// The open tickets of the till (n° `seul` alone when given), with the seller each was opened for
// (the first seller when the row names none).
Resultat<QList<Entete>> ouverts(const Database& bdd, const QString& caisse,
                                std::optional<qint64> seul = std::nullopt) {
    QList<Entete> entetes;
    // With no `seul` the first bound value is true and every open ticket of the till matches. With
    // seul = 42 it is false and only ticket 42 can match; the 0 bound in the first case has no
    // effect.
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT NumeroTicket, coalesce(vendeur, '1') FROM TICKETS WHERE "
                           "TicketClos = 0 AND ") +
                caisseTicketSql() +
                QStringLiteral(" = ? AND (? OR NumeroTicket = ?) ORDER BY NumeroTicket"),
            {caisse, !seul.has_value(), seul.value_or(0)},
            [&](const QSqlQuery& q) {
                entetes << Entete{q.value(0).toLongLong(), q.value(1).toString()};
            });
        !r)
        return r.echec();
    return entetes;
}

Resultat<QList<TicketOuvert>> lire(const Database& bdd, const QList<Entete>& entetes) {
    const Tickets tickets(bdd);
    QList<TicketOuvert> resultat;
    for (const Entete& e : entetes) {
        Resultat<QList<LigneTicket>> lignes = tickets.lignes(e.numero);
        if (!lignes)
            return echec(QStringLiteral("les lignes du ticket n° %1 n'ont pas pu être lues (%2)")
                             .arg(e.numero)
                             .arg(lignes.raison()));
        // A ticket with no priced line and no amount is skipped, so an open ticket can be missing
        // from the result.
        if (ticketVide(*lignes))
            continue;
        TicketOuvert t;
        t.numero = e.numero;
        t.vendeur = e.vendeur;
        t.totaux = totaliser(*lignes);
        t.lignes = std::move(*lignes);
        resultat << t;
    }
    return resultat;
}
} // namespace

Resultat<QList<TicketOuvert>> ticketsOuverts(const Database& bdd, const QString& caisse) {
    const Resultat<QList<Entete>> entetes = ouverts(bdd, caisse);
    if (!entetes)
        return entetes.echec();
    return lire(bdd, *entetes);
}

Resultat<QByteArray> terminerTicketPaye(const Database& bdd, const CleFiscale& cle, qint64 numero,
                                        const QString& caisse, const QDateTime& quand) {
    const Resultat<QList<Entete>> entete = ouverts(bdd, caisse, numero);
    if (!entete)
        return entete.echec();
    // An empty header list means the ticket is closed, belongs to another till or does not exist.
    if (entete->isEmpty())
        return echec(QStringLiteral("le ticket n° %1 n'est pas ouvert").arg(numero));
    const Resultat<QList<TicketOuvert>> lu = lire(bdd, *entete);
    if (!lu)
        return lu.echec();
    // lire skipped the ticket because it holds nothing, so there is nothing to sign.
    if (lu->isEmpty())
        return echec(QStringLiteral("le ticket n° %1 est vide").arg(numero));
    const TicketOuvert& t = lu->constFirst();
    if (!t.paye())
        return echec(QStringLiteral("il reste %1 à payer sur le ticket n° %2")
                         .arg(formatEuros(t.totaux.restant))
                         .arg(numero));
    // The same closing as the till's TERMINE: total to the cent, the till's chain.
    signatureticket::Fermeture f;
    f.numero = numero;
    // The total is rounded to the cent for the signature, while the lines keep their stored
    // precision.
    f.total = t.totaux.totalTtc.arrondiCentime();
    f.quand = quand;
    f.caisse = caisse;
    f.vendeur = t.vendeur;
    return signatureticket::clore(bdd, cle, f, t.lignes);
}
