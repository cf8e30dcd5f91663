/*
 * Checks a shop database's signed chains (each till's closed tickets, the technical events, the
 * closures) with a public key and gives the first break as a French sentence, empty when every
 * chain holds. verifier checks everything in the order tickets, events, closures, and counts what
 * was read in a Bilan; verifierDerniers checks only the last `combien` records of each chain, each
 * stretch linked to the signature of the record before it. Tickets go through ChaineTickets: every
 * ticket is added first, then the lines in ticket-number order, then terminer. A database or key
 * error is a failed Resultat, kept apart from a broken chain, which is a non-empty string.
 */
#include "controle/verification.h"

#include "controle/chainetickets.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "fiscal/clefiscale.h"
#include "fiscal/textefiscal.h"
#include "journals/clotures.h"
#include "journals/recalculcloture.h"
#include "register/tickets.h"

#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace verification {

namespace {

// The signature of the record `sql` selects with `valeurs`, empty when none.
Resultat<QByteArray> signatureDe(const Database& bdd, const QString& sql,
                                 const QVariantList& valeurs) {
    // A query error fails. No row yields an empty array rather than a failure, as for place or
    // number 0 when a stretch starts at its chain's first record.
    const Resultat<std::optional<QByteArray>> s = premiereLigne(
        bdd, sql, valeurs, [](const QSqlQuery& q) { return q.value(0).toString().toLatin1(); });
    if (!s)
        return s.echec();
    return s->value_or(QByteArray());
}

// The signature of the record at `numero` of a chain (`sql` selects it), empty when none.
Resultat<QByteArray> signatureDe(const Database& bdd, const QString& sql, qint64 numero) {
    return signatureDe(bdd, sql, QVariantList{numero});
}

// Where the check of a till's chain begins: after its place `apres`.
struct FinDeChaine {
    QString caisse;
    qint64 apres = 0;
};

// The closed tickets, all of them, or the end of each till's chain that `fins` gives.
Resultat<QString> verifierTickets(const Database& bdd, const ClePublique& cle, Bilan& bilan,
                                  const QList<FinDeChaine>& fins = {}) {
    // ChaineTickets needs every ticket added before the first line, so the ticket query below must
    // run before the lines query.
    ChaineTickets chaine(cle);
    // The whole check also reads the closed tickets outside the chains; the end of each till's
    // chain is found through the chains' index (the tickets are put in their numbers' order by
    // the chain).
    QVariantList valeurs;
    // The whole check reads every closed ticket, those with no place in a chain too, so that
    // ChaineTickets can report one closed without a signature. With `fins`, the clause becomes
    // "TicketClos <> 0 AND Chainage IS NOT NULL AND ((till = ? AND Chainage > ?) OR ...)", one
    // pair of placeholders per till.
    QString clos = QStringLiteral("TicketClos <> 0");
    if (!fins.isEmpty()) {
        QStringList parCaisse;
        for (const FinDeChaine& f : fins) {
            const Resultat<QByteArray> avant =
                signatureDe(bdd,
                            QStringLiteral("SELECT Signature FROM TICKETS WHERE ") +
                                chaineCaisseSql() + QStringLiteral(" = ? AND Chainage = ?"),
                            QVariantList{f.caisse, f.apres});
            if (!avant)
                return avant.echec();
            // For example, a till whose last place is 500, checked over 100 tickets, gets apres
            // 400: places 401 to 500 are checked, the first one linked to the signature read for
            // place 400.
            chaine.commencerA(f.caisse, f.apres + 1, *avant);
            parCaisse << QStringLiteral("(") + chaineCaisseSql() +
                             QStringLiteral(" = ? AND Chainage > ?)");
            // The values follow the placeholders in the order they were written. The same list
            // also serves the lines query, whose only placeholders are those of `clos` inside its
            // subquery.
            valeurs << f.caisse << f.apres;
        }
        clos += QStringLiteral(" AND Chainage IS NOT NULL AND (") +
                parCaisse.join(QStringLiteral(" OR ")) + u')';
    }
    {
        if (Resultat<> r = parcourir(
                bdd,
                QStringLiteral("SELECT NumeroTicket, Genre, Date, TotalTTC, Chainage, Signature, "
                               "ChaineCaisse FROM TICKETS WHERE ") +
                    clos,
                valeurs,
                [&](const QSqlQuery& q) {
                    // A NULL Chainage reads as 0, which ChaineTickets takes as a ticket outside
                    // the chain. A NULL signature reads as an empty one.
                    chaine.ajouter(ChaineTickets::Ticket{
                        q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        Montant::depuisVariant(q.value(3)), q.value(4).toLongLong(),
                        q.value(5).toString().toLatin1(), textefiscal::caisseStockee(q.value(6))});
                });
            !r)
            return r.echec();
    }
    // (all of them in one pass over the lines; the ends through the tickets' index)
    const QString lignes =
        !fins.isEmpty()
            ? QStringLiteral("SELECT NumeroTicket, CodeArticle, PrixVenteTTC, TVA, qt, TauxTVA "
                             "FROM VENTES WHERE NumeroTicket IN (SELECT NumeroTicket FROM TICKETS "
                             "WHERE ") +
                  clos + QStringLiteral(") ORDER BY NumeroTicket, Id")
            : QStringLiteral("SELECT V.NumeroTicket, V.CodeArticle, V.PrixVenteTTC, V.TVA, "
                             "V.qt, V.TauxTVA FROM VENTES V JOIN TICKETS T ON "
                             "T.NumeroTicket = V.NumeroTicket WHERE T.TicketClos <> 0 ORDER "
                             "BY V.NumeroTicket, V.Id");
    // The lines must come in NumeroTicket order: ChaineTickets::ligne closes every ticket numbered
    // below the line it is given. A line that arrives after its ticket has been closed is
    // therefore left out.
    if (Resultat<> r = parcourir(
            bdd, lignes, valeurs,
            [&](const QSqlQuery& q) { chaine.ligne(q.value(0).toLongLong(), ligneVente(q, 1)); });
        !r)
        return r.echec();
    // terminer closes the tickets still open, hands over the last batch and waits for the checking
    // threads, so the failure it returns takes every ticket into account.
    QString echecTickets = chaine.terminer();
    bilan.tickets = chaine.tickets();
    bilan.lignes = chaine.lignes();
    return echecTickets;
}

// Where the quick check of each till's chain begins: its last `combien` tickets. None when
// every chain is that short: the whole check, which also finds the tickets closed out of them.
Resultat<QList<FinDeChaine>> finsDeChaines(const Database& bdd, qint64 combien) {
    // For each till, the quick check starts at its last place minus `combien`, with a floor of 0.
    // For example, a last place of 80 checked over 100 gives 0, which means the whole chain.
    const Resultat<QStringList> caisses = clotures::caisses(bdd);
    if (!caisses)
        return caisses.echec();
    QList<FinDeChaine> fins;
    bool longue = false;
    for (const QString& caisse : *caisses) {
        // max over no rows still gives one row holding NULL, which reads as 0. value_or(0) covers
        // the case where no row comes back at all.
        const Resultat<std::optional<qint64>> fin =
            premiereLigne(bdd,
                          QStringLiteral("SELECT max(Chainage) FROM TICKETS WHERE ") +
                              chaineCaisseSql() + QStringLiteral(" = ? AND Chainage IS NOT NULL"),
                          {caisse}, [](const QSqlQuery& q) { return q.value(0).toLongLong(); });
        if (!fin)
            return fin.echec();
        const qint64 apres = std::max<qint64>(fin->value_or(0) - combien, 0);
        longue = longue || apres > 0;
        fins << FinDeChaine{caisse, apres};
    }
    // If no chain is longer than `combien`, an empty list sends verifierTickets into the whole
    // check. That check also reads the closed tickets that have no place in a chain.
    if (!longue)
        fins.clear();
    return fins;
}

// The events, all of them or those after n° `apres`.
Resultat<QString> verifierEvenements(const Database& bdd, const ClePublique& cle, Bilan& bilan,
                                     qint64 apres = 0) {
    // When `apres` is 0 there is no event n° 0, so the first event is linked to an empty
    // signature.
    const Resultat<QByteArray> avant = signatureDe(
        bdd, QStringLiteral("SELECT Signature FROM EVENEMENTS WHERE Numero = ?"), apres);
    if (!avant)
        return avant.echec();
    QSqlQuery q(bdd.connexion());
    q.setForwardOnly(true);
    if (Resultat<> r = executer(q,
                                QStringLiteral("SELECT Numero, Date, Genre, Detail, Signature "
                                               "FROM EVENEMENTS WHERE Numero > ? ORDER BY Numero"),
                                {apres});
        !r)
        return r.echec();
    QByteArray precedente = *avant;
    qint64 attendu = apres + 1;
    while (q.next()) {
        textefiscal::Evenement e;
        e.numero = q.value(0).toLongLong();
        // The numbers must follow each other without a gap. With apres 150, the first row must be
        // n° 151, so a missing event is named by the one that follows it.
        if (e.numero != attendu)
            return QStringLiteral("événement n° %1 : l'événement n° %2 qui le précède manque")
                .arg(e.numero)
                .arg(attendu);
        e.quand = textefiscal::dateStockee(q.value(1).toString());
        e.genre = q.value(2).toString();
        e.detail = q.value(3).toString();
        // Each event's text is rebuilt with the previous event's signature in it, so the signature
        // also proves the link between the two.
        e.precedente = precedente;
        const QByteArray signature = q.value(4).toString().toLatin1();
        const Resultat<bool> bon = cle.verifier(textefiscal::texte(e), signature);
        if (!bon)
            return bon.echec();
        // The event is counted before its result is looked at, so an event whose signature fails
        // is included in the count.
        ++bilan.evenements;
        if (!*bon)
            return QStringLiteral("événement n° %1 : la signature ne correspond pas").arg(e.numero);
        precedente = signature;
        ++attendu;
    }
    // A row that cannot be read is reported as a failure, never taken as the end of the events.
    if (q.lastError().isValid())
        return echec(raisonSql(q.lastError()));
    return QString();
}

// The closures, all of them or those after n° `apres`: of those, only the last day's figures
// are made again from its tickets (each day would read a day of lines, a year a year of them).
Resultat<QString> verifierClotures(const Database& bdd, const ClePublique& cle, Bilan& bilan,
                                   qint64 apres = 0) {
    struct Lue {
        qint64 numero;
        QByteArray texte;
        QByteArray signature;
        QString genre;
    };
    // Every closure is read before the walk, because the last day closure has to be known before
    // any closure is remade.
    QList<Lue> lues;
    if (Resultat<> r =
            parcourir(bdd,
                      QStringLiteral("SELECT Numero, Texte, Signature, Genre FROM "
                                     "CLOTURES WHERE Numero > ? ORDER BY Numero"),
                      {apres},
                      [&](const QSqlQuery& q) {
                          lues << Lue{q.value(0).toLongLong(), q.value(1).toString().toUtf8(),
                                      q.value(2).toString().toLatin1(), q.value(3).toString()};
                      });
        !r)
        return r.echec();
    const Resultat<QByteArray> avant =
        signatureDe(bdd, QStringLiteral("SELECT Signature FROM CLOTURES WHERE Numero = ?"), apres);
    if (!avant)
        return avant.echec();
    qint64 attendu = apres + 1;
    // When the check starts at the first closure, the link is to textefiscal::premiereSignature()
    // rather than to a stored record.
    QByteArray precedente = apres > 0 ? *avant : textefiscal::premiereSignature();
    clotures::Recalcul recalcul(bdd);
    // At the end of the chain, the last day alone is made again from its tickets.
    qint64 dernierJour = 0;
    // If the stretch holds no day closure, dernierJour stays 0 and the quick check remakes no
    // closure.
    for (const Lue& c : lues)
        if (c.genre == clotures::jour())
            dernierJour = c.numero;
    for (const Lue& c : lues) {
        if (c.numero != attendu)
            return QStringLiteral("clôture n° %1 : la clôture n° %2 qui la précède manque")
                .arg(c.numero)
                .arg(attendu);
        ++bilan.clotures;
        const Resultat<bool> bon = cle.verifier(c.texte, c.signature);
        if (!bon)
            return bon.echec();
        if (!*bon)
            return QStringLiteral("clôture n° %1 : la signature ne correspond pas").arg(c.numero);
        // The signed text has to end with the previous closure's signature. Otherwise a closure
        // signed correctly but taken from another chain would pass.
        if (!c.texte.endsWith(QByteArrayLiteral(";PRECEDENTE=") + precedente))
            return QStringLiteral("clôture n° %1 : elle n'est pas liée à la clôture qui la "
                                  "précède")
                .arg(c.numero);
        // In the whole check (apres 0), every closure is remade from its tickets. In the quick
        // check, only the last day closure is remade; the others are checked for their signature
        // and their link alone.
        if (apres > 0 && c.numero != dernierJour) {
            precedente = c.signature;
            ++attendu;
            continue;
        }
        const Resultat<QByteArray> refait = recalcul.texteAttendu(c.numero);
        if (!refait)
            return QStringLiteral("clôture n° %1 : %2").arg(c.numero).arg(refait.raison());
        if (*refait != c.texte)
            return QStringLiteral("clôture n° %1 : ses chiffres ne correspondent pas aux tickets "
                                  "qu'elle couvre")
                .arg(c.numero);
        precedente = c.signature;
        ++attendu;
    }
    return QString();
}

} // namespace

// Each chain is checked only while the ones before it hold, so after a failure the counts of the
// later chains stay 0.
Resultat<Bilan> verifier(const Database& bdd, const ClePublique& cle) {
    Bilan bilan;
    Resultat<QString> r = verifierTickets(bdd, cle, bilan);
    if (r && r->isEmpty())
        r = verifierEvenements(bdd, cle, bilan);
    if (r && r->isEmpty())
        r = verifierClotures(bdd, cle, bilan);
    if (!r)
        return r.echec();
    bilan.echec = *r;
    return bilan;
}

// The Bilan is filled but not returned: only the first failure comes out. For events and closures,
// with 250 events and combien 100, the check starts after n° 150 and links to its signature.
// coalesce gives 0 for an empty table.
Resultat<QString> verifierDerniers(const Database& bdd, const ClePublique& cle, qint64 combien) {
    Bilan bilan;
    // Each till's chain of tickets from its end, first: the first failure found is the one told.
    const Resultat<QList<FinDeChaine>> fins = finsDeChaines(bdd, combien);
    if (!fins)
        return fins.echec();
    if (const Resultat<QString> r = verifierTickets(bdd, cle, bilan, *fins); !r || !r->isEmpty())
        return r;
    // The place, in each chain, after which the check begins.
    auto depuis = [&](const QString& sql) -> Resultat<qint64> {
        const Resultat<std::optional<qint64>> fin =
            premiereLigne(bdd, sql, {}, [](const QSqlQuery& q) { return q.value(0).toLongLong(); });
        if (!fin)
            return fin.echec();
        return std::max<qint64>(fin->value_or(0) - combien, 0);
    };
    using Verifier = Resultat<QString> (*)(const Database&, const ClePublique&, Bilan&, qint64);
    const std::pair<QString, Verifier> chaines[] = {
        {QStringLiteral("SELECT coalesce(max(Numero), 0) FROM EVENEMENTS"), verifierEvenements},
        {QStringLiteral("SELECT coalesce(max(Numero), 0) FROM CLOTURES"), verifierClotures}};
    for (const auto& [fin, verifierChaine] : chaines) {
        const Resultat<qint64> apres = depuis(fin);
        if (!apres)
            return apres.echec();
        const Resultat<QString> r = verifierChaine(bdd, cle, bilan, *apres);
        if (!r || !r->isEmpty())
            return r;
    }
    return QString();
}

Resultat<ClePublique> lireCle(const QString& fichier) {
    QFile f(fichier);
    if (!f.exists())
        return echec(QStringLiteral("la clé publique %1 est introuvable").arg(fichier));
    if (!f.open(QIODevice::ReadOnly))
        return echec(QStringLiteral("la clé publique %1 ne peut pas être lue : %2")
                         .arg(fichier, f.errorString()));
    // At most 64 KiB of the file is read. exists() is tested before open() so that a missing file
    // and an unreadable one get different messages.
    const Resultat<ClePublique> cle = ClePublique::lire(f.read(64 * 1024));
    if (!cle)
        return echec(QStringLiteral("%1 n'est pas une clé publique utilisable : %2")
                         .arg(fichier, cle.raison()));
    return cle;
}

QString resume(const Bilan& b) {
    const QLocale fr(QLocale::French, QLocale::France);
    auto n = [&](qint64 v, const QString& un, const QString& plusieurs) {
        // The French locale separates thousands with a no-break or narrow no-break space; both
        // become plain spaces, so 12345 gives "12 345". The plural is used above 1, so 0 and 1
        // take the singular.
        return fr.toString(v).replace(QChar(0x202F), QChar(' ')).replace(QChar(0xA0), QChar(' ')) +
               QLatin1Char(' ') + (v > 1 ? plusieurs : un);
    };
    return QStringLiteral("%1, %2, %3, %4 vérifiés")
        .arg(n(b.tickets, QStringLiteral("ticket"), QStringLiteral("tickets")),
             n(b.lignes, QStringLiteral("ligne"), QStringLiteral("lignes")),
             n(b.evenements, QStringLiteral("événement"), QStringLiteral("événements")),
             n(b.clotures, QStringLiteral("clôture"), QStringLiteral("clôtures")));
}

} // namespace verification
