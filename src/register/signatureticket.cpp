/*
 * Closes tickets into a chain of signatures kept per till, and signs the closed tickets that were
 * closed before any chain existed. Each ticket's signed text holds its number, till, kind, closing
 * date, total, amount per VAT rate and the previous signature; figures gathers these and the
 * fiscal key signs them. dernier finds the till's last link, so the new ticket takes the next
 * Chainage and chains on that link's signature. clore runs cloreDans in a transaction, then logs
 * an event when the clock went back; sceller signs the old tickets once, while no ticket is
 * chained yet.
 */
#include "register/signatureticket.h"

#include "common/formats.h"
#include "common/journalisation.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "fiscal/clefiscale.h"
#include "fiscal/evenements.h"
#include "register/tickets.h"
#include "register/tvapartaux.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace signatureticket {

// The previous signature is part of the signed text, so a changed ticket no longer matches what
// the next ticket in its chain signed.
textefiscal::Ticket figures(qint64 numero, const QString& caisse, textefiscal::Genre genre,
                            const QDateTime& cloture, Montant total,
                            const QList<LigneTicket>& lignes, const QByteArray& precedente) {
    textefiscal::Ticket t;
    t.numero = numero;
    t.caisse = caisse;
    t.genre = genre;
    t.cloture = cloture;
    t.total = total;
    for (const TotalTaux& taux : totauxParTaux(lignes))
        t.parTaux << textefiscal::MontantParTaux{taux.taux, taux.ttc};
    t.precedente = precedente;
    return t;
}

// Takes the highest Chainage of the till with its signature and date; a till with no chained
// ticket yet gives a default Maillon, and the chain starts from that.
Resultat<Maillon> dernier(const Database& bdd, const QString& caisse) {
    // (through the chains' index: the till, then the place)
    Preparee p(bdd, QStringLiteral("SELECT Chainage, Signature, Date FROM TICKETS WHERE ") +
                        chaineCaisseSql() +
                        QStringLiteral(" = ? AND Chainage IS NOT NULL ORDER BY "
                                       "Chainage DESC LIMIT 1"));
    if (Resultat<> r = p.executer({caisse}); !r)
        return r.echec();
    Maillon m;
    if (p.requete().next()) {
        m.chainage = p.requete().value(0).toLongLong();
        m.signature = p.requete().value(1).toString().toLatin1();
        m.date = textefiscal::dateStockee(p.requete().value(2).toString());
    }
    return m;
}

// A failure while closing returns before the commit, so the ticket stays open. The clock check
// comes after the commit, and a failure to log it only goes through consigner; it is not returned.
Resultat<QByteArray> clore(const Database& bdd, const CleFiscale& cle, const Fermeture& f,
                           const QList<LigneTicket>& lignes) {
    Transaction t(bdd);
    if (!t.debut())
        return t.debut().echec();
    Maillon avant;
    const Resultat<QByteArray> signature = cloreDans(bdd, cle, f, lignes, &avant);
    if (!signature)
        return signature;
    if (Resultat<> r = t.valider(); !r)
        return r.echec();
    const QString date = horodatage(f.quand);
    // A ticket stamped earlier than the one before it in the chain means the clock went back.
    // Closing at 10:00:00 after a ticket closed at 10:05:00 logs a horlogeEnArriere event that
    // carries both times.
    if (avant.date.isValid() && textefiscal::dateStockee(date) < avant.date)
        consigner(evenements::consigner(bdd, cle, evenements::horlogeEnArriere(),
                                        QStringLiteral("ticket n° %1 clos à %2, ticket précédent "
                                                       "clos à %3")
                                            .arg(f.numero)
                                            .arg(date, horodatage(avant.date)),
                                        f.quand),
                  QStringLiteral("horloge reculée dans le journal des événements"));
    return *signature;
}

// Opens no transaction of its own, so the caller must hold one for reading the last link and
// writing the next one to happen together; clore does this.
Resultat<QByteArray> cloreDans(const Database& bdd, const CleFiscale& cle, const Fermeture& f,
                               const QList<LigneTicket>& lignes, Maillon* precedent) {
    if (Resultat<> r = bdd.reserverRegistres(); !r)
        return r.echec();
    const Resultat<Maillon> avant = dernier(bdd, f.caisse);
    if (!avant)
        return avant.echec();
    if (precedent)
        *precedent = *avant;
    // The text is made from the date as it is stored, to the second, as the verifier reads it.
    const QString date = horodatage(f.quand);
    const QByteArray texte =
        textefiscal::texte(figures(f.numero, f.caisse, f.genre, textefiscal::dateStockee(date),
                                   f.total, lignes, avant->signature));
    const Resultat<QByteArray> signature = cle.signer(texte);
    if (!signature)
        return signature.echec();
    Preparee p(bdd, QStringLiteral(
                        "UPDATE TICKETS SET Date = ?, TotalTTC = ?, TicketClos = 1, "
                        "caisse = ?, vendeur = ?, Genre = ?, TicketAnnule = ?, "
                        "ChaineCaisse = ?, Chainage = ?, Signature = ? WHERE NumeroTicket = ? AND "
                        "TicketClos = 0"));
    // The new link takes the last Chainage plus one, and the signature is stored as Latin-1 text.
    // An annule of zero is stored as a NULL of the 64-bit integer type.
    if (Resultat<> r = p.executer(
            {date, f.total.versBase(), f.caisse, f.vendeur, textefiscal::nomDuGenre(f.genre),
             f.annule ? QVariant(f.annule) : QVariant(QMetaType::fromType<qint64>()), f.caisse,
             avant->chainage + 1, QString::fromLatin1(*signature), f.numero});
        !r)
        return r.echec();
    // The WHERE keeps TicketClos = 0, so a ticket already closed, or a number with no ticket,
    // changes no row and is refused here.
    if (p.requete().numRowsAffected() != 1)
        return echec(QStringLiteral("le ticket n° %1 n'est pas ouvert").arg(f.numero));
    return *signature;
}

// Does its work only while no ticket carries a Chainage; otherwise it returns 0 and changes
// nothing. Returns how many tickets it signed, committed together only after the last one is
// signed.
Resultat<qint64> sceller(const Database& bdd, const CleFiscale& cle) {
    Transaction t(bdd);
    if (!t.debut())
        return t.debut().echec();
    if (Resultat<> r = bdd.reserverRegistres(); !r)
        return r.echec();
    const Resultat<std::optional<bool>> signe = premiereLigne(
        bdd, QStringLiteral("SELECT 1 FROM TICKETS WHERE Chainage IS NOT NULL LIMIT 1"), {},
        [](const QSqlQuery&) { return true; });
    if (!signe)
        return signe.echec();
    if (*signe)
        return qint64(0);
    // The tickets first, then their lines in one pass: the rows are signed after both reads.
    struct ASceller {
        qint64 numero;
        QString date;
        Montant total;
        textefiscal::Genre genre;
    };
    QList<ASceller> aSceller;
    if (Resultat<> r =
            parcourir(bdd,
                      QStringLiteral("SELECT NumeroTicket, Date, TotalTTC, Genre FROM "
                                     "TICKETS WHERE TicketClos <> 0 AND Signature IS "
                                     "NULL ORDER BY NumeroTicket"),
                      {},
                      [&](const QSqlQuery& q) {
                          aSceller << ASceller{q.value(0).toLongLong(), q.value(1).toString(),
                                               Montant::depuisVariant(q.value(2)),
                                               textefiscal::genreStocke(q.value(3).toString())};
                      });
        !r)
        return r.echec();
    QList<QList<LigneTicket>> lignesDe(aSceller.size());
    qsizetype i = 0;
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT V.NumeroTicket, V.CodeArticle, V.PrixVenteTTC, V.TVA, V.qt, "
                           "V.TauxTVA FROM VENTES V JOIN TICKETS T ON T.NumeroTicket = "
                           "V.NumeroTicket WHERE T.TicketClos <> 0 AND T.Signature IS NULL ORDER "
                           "BY V.NumeroTicket, V.Id"),
            {},
            [&](const QSqlQuery& lignes) {
                const qint64 numero = lignes.value(0).toLongLong();
                // Both reads are ordered by ticket number, so i only moves forward. Lines of
                // tickets 3, 3, 5 against aSceller numbers 3, 4, 5 go to entries 0, 0 and 2, and
                // entry 1 is left with no lines.
                while (i < aSceller.size() && aSceller[i].numero < numero)
                    ++i;
                if (i < aSceller.size() && aSceller[i].numero == numero)
                    lignesDe[i] << ligneVente(lignes, 1);
            });
        !r)
        return r.echec();
    qint64 scelles = 0;
    // They were closed before any till had a chain of its own: the first till's chain holds them.
    Maillon maillon;
    // Each ticket is signed on the signature of the ticket signed just before it, starting from a
    // default Maillon, and takes the next Chainage in ticket-number order.
    for (qsizetype k = 0; k < aSceller.size(); ++k) {
        const ASceller& a = aSceller[k];
        const QByteArray texte = textefiscal::texte(
            figures(a.numero, premiereCaisse(), a.genre, textefiscal::dateStockee(a.date), a.total,
                    lignesDe[k], maillon.signature));
        const Resultat<QByteArray> signature = cle.signer(texte);
        if (!signature)
            return signature.echec();
        Preparee p(bdd, QStringLiteral("UPDATE TICKETS SET Genre = ?, Chainage = ?, Signature = ? "
                                       "WHERE NumeroTicket = ?"));
        if (Resultat<> r = p.executer({textefiscal::nomDuGenre(a.genre), maillon.chainage + 1,
                                       QString::fromLatin1(*signature), a.numero});
            !r)
            return r.echec();
        maillon.chainage += 1;
        maillon.signature = *signature;
        ++scelles;
    }
    if (Resultat<> r = t.valider(); !r)
        return r.echec();
    return scelles;
}

// The first 12 bytes of the signature, read as Latin-1; a shorter signature is returned whole.
QString extrait(const QByteArray& signature) {
    return QString::fromLatin1(signature.left(12));
}

} // namespace signatureticket
