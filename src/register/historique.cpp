/*
 * Searches, reads and cancels closed tickets, and numbers their reprinted duplicates. chercher
 * turns the typed text into one SQL condition through critere and lists matching closed tickets,
 * newest first. lire loads one closed ticket's header, signature, cancelling ticket and lines.
 * annuler runs lire and ecrireAnnulation inside one transaction, which writes a negated copy of
 * the lines, gives back stock and closes the new ticket signed; only after the commit does it
 * record the event in the journal. consignerDuplicata counts a ticket's earlier duplicate events
 * to give the next one its rank, in the text that ticketDuDuplicata reads back.
 */
#include "register/historique.h"

#include "catalogue/lecturesaisie.h"
#include "common/formats.h"
#include "database/database.h"
#include "database/lecture.h"
#include "fiscal/evenements.h"
#include "register/signatureticket.h"
#include "register/tickets.h"
#include "register/ventes.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace historique {

namespace {
// Longer typed texts are refused outright; the refusal quotes only this many characters, followed
// by an ellipsis.
constexpr qsizetype kLongueurMaximum = 40;

// trouve reads these five columns by position, so their order here and at the start of lire's
// query must stay as they are; callers append the WHERE clause.
const QString kColonnes =
    QStringLiteral("SELECT NumeroTicket, Date, TotalTTC, Genre, TicketAnnule FROM TICKETS ");

// Reads columns 0 to 4 of the current row, in kColonnes order.
TicketTrouve trouve(const QSqlQuery& q) {
    TicketTrouve t;
    t.numero = q.value(0).toLongLong();
    t.date = textefiscal::dateStockee(q.value(1).toString());
    t.total = Montant::depuisVariant(q.value(2));
    t.genre = textefiscal::genreStocke(q.value(3).toString());
    // The number of the ticket this one cancels; a Null column reads as 0, which stands for no
    // ticket cancelled.
    t.annule = q.value(4).toLongLong();
    return t;
}

// The condition on TICKETS that the typed text names, with its values; empty when the text
// names nothing.
struct Critere {
    QString condition;
    QVariantList valeurs;
};
// Tried in order: ticket number, then day, then amount. "12" is therefore always read as ticket
// 12, never as an amount of 12 €. Anything else, or a text too long, fails with the refusal
// message.
Resultat<Critere> critere(const QString& saisi) {
    const QString texte = saisi.trimmed();
    // An always-true condition, so an empty search lists the latest closed tickets.
    if (texte.isEmpty())
        return Critere{QStringLiteral("1 = 1"), {}};
    const QString refus =
        QStringLiteral("« %1 » n'est ni un numéro de ticket, ni une date (jj/mm/aaaa), ni un "
                       "montant (12,50).")
            .arg(texte.size() > kLongueurMaximum ? texte.left(kLongueurMaximum) + u'…' : texte);
    if (texte.size() > kLongueurMaximum)
        return echec(refus);
    // At most 18 digits always fits in a qint64, so toLongLong cannot overflow.
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,18}$"));
    if (numero.match(texte).hasMatch())
        return Critere{QStringLiteral("NumeroTicket = ?"), {texte.toLongLong()}};
    static const QRegularExpression jour(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    if (const QRegularExpressionMatch m = jour.match(texte); m.hasMatch()) {
        // QDate takes year, month, day, the reverse of the captures; day 31 of month 2 gives an
        // invalid date and is refused.
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid())
            return echec(QStringLiteral("La date « %1 » n'existe pas.").arg(texte));
        // The stored dates are texts that sort as dates: the day is a range, through the index.
        return Critere{QStringLiteral("Date >= ? AND Date < ?"),
                       {horodatage(d.startOfDay()), horodatage(d.addDays(1).startOfDay())}};
    }
    // The stored total is compared as a whole number of ten-thousandths, both sides rounded, so a
    // floating-point column matches exactly (12,50 compares as 125000).
    if (const std::optional<Montant> m = lecturesaisie::prix(texte))
        return Critere{QStringLiteral("round(TotalTTC * 10000) = ?"),
                       {qint64(m->arrondi(4).dixMilliemes())}};
    return echec(refus);
}
} // namespace

Resultat<QList<TicketTrouve>> chercher(const Database& bdd, const QString& texte) {
    const Resultat<Critere> c = critere(texte);
    if (!c)
        return c.echec();
    QSqlQuery q(bdd.connexion());
    q.setForwardOnly(true);
    // Only closed tickets (TicketClos nonzero) are listed; the condition's values are bound as
    // parameters, and ties on the date are ordered by the higher ticket number first.
    if (Resultat<> r =
            executer(q,
                     kColonnes + QStringLiteral("WHERE TicketClos <> 0 AND ") + c->condition +
                         QStringLiteral(" ORDER BY Date DESC, NumeroTicket DESC "
                                        "LIMIT %1")
                             .arg(kMaximumTrouves),
                     c->valeurs);
        !r)
        return r.echec();
    QList<TicketTrouve> liste;
    // parcourir hands each row to the lambda; a failure while stepping discards the partial list.
    if (Resultat<> r = parcourir(q, [&](const QSqlQuery& l) { liste << trouve(l); }); !r)
        return r.echec();
    return liste;
}

// Fails when the number names no ticket or an open one.
Resultat<TicketClos> lire(const Database& bdd, qint64 numero) {
    TicketClos t;
    {
        // Scoped so this query is finished before Tickets reads the lines.
        QSqlQuery q(bdd.connexion());
        // The subquery gives the lowest number among the tickets that cancel this one, or Null
        // (read as 0) when none does.
        if (Resultat<> r = executer(q,
                                    QStringLiteral("SELECT NumeroTicket, Date, TotalTTC, Genre, "
                                                   "TicketAnnule, Signature, (SELECT min(A."
                                                   "NumeroTicket) FROM TICKETS A WHERE "
                                                   "A.TicketAnnule = T.NumeroTicket) FROM "
                                                   "TICKETS T WHERE NumeroTicket = ? AND "
                                                   "TicketClos <> 0"),
                                    {numero});
            !r)
            return r.echec();
        if (!q.next())
            return echec(QStringLiteral("il n'y a pas de ticket terminé n° %1").arg(numero));
        t.entete = trouve(q);
        // The signature is stored as text and kept as Latin-1 bytes.
        t.signature = q.value(5).toString().toLatin1();
        t.annulePar = q.value(6).toLongLong();
    }
    Resultat<QList<LigneTicket>> lignes = Tickets(bdd).lignes(numero);
    if (!lignes)
        return lignes.echec();
    t.lignes = *lignes;
    return t;
}

QString detailDuplicata(qint64 numero, int rang) {
    return QStringLiteral("ticket n° %1, duplicata n° %2").arg(numero).arg(rang);
}

// Inverse of detailDuplicata: "ticket n° 46, duplicata n° 3" gives 46; a text without that start
// or without a comma after it gives 0.
qint64 ticketDuDuplicata(const QString& detail) {
    const QString debut = QStringLiteral("ticket n° ");
    const qsizetype virgule = detail.indexOf(u',');
    return detail.startsWith(debut) && virgule > 0
               ? detail.mid(debut.size(), virgule - debut.size()).toLongLong()
               : 0;
}

Resultat<int> consignerDuplicata(const Database& bdd, const CleFiscale& cle, qint64 numero,
                                 const QDateTime& quand) {
    // The comma after the number keeps ticket 46's duplicates apart from ticket 460's.
    QSqlQuery q(bdd.connexion());
    if (Resultat<> r =
            executer(q,
                     QStringLiteral("SELECT count(*) FROM EVENEMENTS WHERE Genre = ? "
                                    "AND substr(Detail, 1, ?) = ?"),
                     {evenements::duplicata(), QStringLiteral("ticket n° %1,").arg(numero).size(),
                      QStringLiteral("ticket n° %1,").arg(numero)});
        !r)
        return r.echec();
    // The rank is one more than the duplicates already recorded: the first duplicate is n° 1.
    const int rang = q.next() ? q.value(0).toInt() + 1 : 1;
    // Releases the count query before consigner writes to the same table.
    q.finish();
    if (Resultat<qint64> e = evenements::consigner(bdd, cle, evenements::duplicata(),
                                                   detailDuplicata(numero, rang), quand);
        !e)
        return e.echec();
    return rang;
}

namespace {
// Inside the caller's transaction: the cancelling ticket of `origine`, made, filled and closed.
Resultat<qint64> ecrireAnnulation(const Database& bdd, const CleFiscale& cle,
                                  const TicketClos& origine, const Annulation& a) {
    // Leaves the new ticket's other columns to their defaults; the row's id, read back through
    // lastInsertId, becomes the cancelling ticket's number.
    QSqlQuery q(bdd.connexion());
    if (Resultat<> r =
            executer(q, QStringLiteral("INSERT INTO TICKETS (caisse, vendeur) VALUES (?, ?)"),
                     {a.caisse, a.vendeur});
        !r)
        return r.echec();
    const QVariant nouveau = q.lastInsertId();
    if (!nouveau.isValid())
        return echec(QStringLiteral("le ticket d'annulation n'a pas reçu de numéro"));
    const qint64 numero = nouveau.toLongLong();
    const Ventes ventes(bdd);
    QList<LigneTicket> lignes;
    for (const LigneTicket& l : origine.lignes) {
        LigneTicket n = l;
        // Price, VAT and quantity are negated, so the cancelling ticket's lines sum to minus the
        // original ones.
        n.prix = -l.prix;
        n.tva = -l.tva;
        n.qt = -l.qt;
        if (Resultat<> r = executer(q,
                                    QStringLiteral("INSERT INTO VENTES (NumeroTicket, CodeArticle, "
                                                   "PrixVenteTTC, TVA, qt, TauxTVA) VALUES (?, "
                                                   "?, ?, ?, ?, ?)"),
                                    {numero, n.codeArticle, n.prix.versBase(), n.tva.versBase(),
                                     n.qt.versBase(), n.taux ? QVariant(*n.taux) : QVariant()});
            !r)
            return r.echec();
        // An article's line gives back what the sale took from the stock of the article the
        // till sold (the first of that code); a Null stock stays Null.
        if (!l.libelle.isNull() && !l.qt.estNul()) {
            // The article sold under that code, or none when no article has it any more; in that
            // case the stock is left alone.
            const Resultat<std::optional<ArticleCaisse>> article = ventes.chercher(l.codeArticle);
            if (!article)
                return article.echec();
            if (*article) {
                // Subtracting the negated quantity adds it back: an original line of 2 with
                // EnStock 5 leaves 7.
                if (Resultat<> r = executer(q,
                                            QStringLiteral("UPDATE ARTICLES SET EnStock = "
                                                           "round(EnStock - ?, 3) WHERE rowid = ?"),
                                            {n.qt.versBase(), (*article)->cle});
                    !r)
                    return r.echec();
            }
        }
        lignes << n;
    }
    // The total is the negated original total, and annule links the new ticket to the one it
    // cancels, which is what lire's subquery later finds.
    signatureticket::Fermeture f;
    f.numero = numero;
    f.total = -origine.entete.total;
    f.quand = a.quand;
    f.caisse = a.caisse;
    f.vendeur = a.vendeur;
    f.genre = textefiscal::Genre::Annulation;
    f.annule = origine.entete.numero;
    if (Resultat<QByteArray> s = signatureticket::cloreDans(bdd, cle, f, lignes); !s)
        return s.echec();
    return numero;
}
} // namespace

// Returns the cancelling ticket's number, or fails without cancelling when the ticket is open,
// missing, already cancelled or itself a cancellation.
Resultat<qint64> annuler(const Database& bdd, const CleFiscale& cle, const Annulation& a) {
    qint64 numero = 0;
    {
        Transaction t(bdd);
        if (!t.debut())
            return t.debut().echec();
        // Read inside the transaction: no other cancellation slips in between.
        const Resultat<TicketClos> origine = lire(bdd, a.numero);
        if (!origine)
            return origine.echec();
        // A cancellation cannot itself be cancelled.
        if (origine->entete.genre == textefiscal::Genre::Annulation)
            return echec(QStringLiteral("Le ticket n° %1 est lui-même une annulation (du ticket "
                                        "n° %2) : il ne peut pas être annulé.")
                             .arg(a.numero)
                             .arg(origine->entete.annule));
        if (origine->annulePar)
            return echec(QStringLiteral("Le ticket n° %1 est déjà annulé par le ticket n° %2.")
                             .arg(a.numero)
                             .arg(origine->annulePar));
        const Resultat<qint64> ecrit = ecrireAnnulation(bdd, cle, *origine, a);
        if (!ecrit)
            return ecrit.echec();
        // The cancelling ticket is committed only when valider succeeds; every earlier return
        // leaves it uncommitted.
        if (Resultat<> r = t.valider(); !r)
            return r.echec();
        numero = *ecrit;
    }
    // Written after the transaction's scope has closed. A failure here is still reported as a
    // failure, but its message says the ticket is already cancelled.
    if (Resultat<qint64> e = evenements::consigner(
            bdd, cle, evenements::annulation(),
            QStringLiteral("ticket n° %1 annulé par le ticket n° %2").arg(a.numero).arg(numero),
            a.quand);
        !e)
        return echec(QStringLiteral("Le ticket n° %1 est annulé par le ticket n° %2, mais "
                                    "l'annulation n'a pas pu être consignée au journal des "
                                    "événements (%3).")
                         .arg(a.numero)
                         .arg(numero)
                         .arg(e.raison()));
    return numero;
}

} // namespace historique
