/*
 * Makes the daily, monthly and yearly closures (Z) of each till and reads back what they stored. A
 * daily closure covers the signed tickets of one calendar day, as a stretch of the till's chain. A
 * monthly or yearly closure groups the daily closures of one period. Each closure is stored by
 * enregistrer, in one transaction, at the end of one numbered chain shared by every till and kind,
 * and is linked to the signature of the closure stored before it. clotureDuJour and
 * cloreJoursOublies run the daily closures first, then the monthly ones, then the yearly ones, so
 * each period closure only reads daily closures that are already stored.
 */
#include "journals/clotures.h"

#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "fiscal/clefiscale.h"
#include "fiscal/evenements.h"
#include "journals/chiffrescloture.h"
#include "journals/totauxperiode.h"
#include "register/historique.h"
#include "register/motscaisse.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace clotures {

namespace {

using textefiscal::Cloture;

// The text form of the Date column written for a closure, also given to dateStockee so the signed
// text carries the same value.
const QString kFormatDate = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The last closure of kind `genre` (any kind when empty) of till `caisse` (any till when
// empty): its columns, or nothing.
struct Stockee {
    // Numero in the shared chain of closures; premier and dernier are places in the till's own
    // chain, and premier greater than dernier marks an empty closure.
    qint64 numero = 0;
    qint64 premier = 0;
    qint64 dernier = 0;
    QDate debut;
    QDate fin;
    QByteArray texte;
    QByteArray signature;
};
Resultat<std::optional<Stockee>> derniere(const Database& bdd, const QString& genre,
                                          const QString& caisse) {
    // Each optional filter is bound as a pair: the flag `isEmpty()` makes its clause true whatever
    // the column holds, so an empty genre or till matches every row.
    return premiereLigne(
        bdd,
        QStringLiteral("SELECT Numero, Premier, Dernier, Debut, Fin, Texte, Signature FROM "
                       "CLOTURES WHERE (? OR Genre = ?) AND (? OR ") +
            chaineCaisseSql() + QStringLiteral(" = ?) ORDER BY Numero DESC LIMIT 1"),
        {genre.isEmpty(), genre, caisse.isEmpty(), caisse}, [](const QSqlQuery& q) {
            Stockee s;
            s.numero = q.value(0).toLongLong();
            s.premier = q.value(1).toLongLong();
            s.dernier = q.value(2).toLongLong();
            s.debut = QDate::fromString(q.value(3).toString(), Qt::ISODate);
            s.fin = QDate::fromString(q.value(4).toString(), Qt::ISODate);
            s.texte = q.value(5).toString().toUtf8();
            // Read back as Latin-1, the same way enregistrer writes it, so the bytes can be
            // chained into the next closure unchanged.
            s.signature = q.value(6).toString().toLatin1();
            return s;
        });
}

// Whether closure `c` is made already: the last closure of its kind, `derniere`, covers part of
// it. A day's closure takes the chain on after the last one; an empty one is made once a day.
bool faiteAilleurs(const Cloture& c, const Stockee& derniere) {
    // A month or year is already made when the last one of its kind ends on or after this one's
    // first day.
    if (c.genre != jour())
        return !(derniere.fin < c.debut);
    // Two empty closures of the same day count as one, so an empty daily closure is made only once
    // per day.
    if (c.premier > c.dernier && derniere.premier > derniere.dernier && derniere.fin == c.fin)
        return true;
    // Otherwise it is already made when its first ticket is within the stretch the last daily
    // closure covered. For example, if the last one ended at place 40 and this one starts at 38,
    // it is already made.
    return c.premier <= derniere.dernier;
}

// Stores closure `c` (its till, kind, period, stretch of the till's chain and, for a month or a
// year, its last event counted already set) at the end of the closures' chain (one for the
// shop: the tills' closures one after the other), signed, with its event, in one transaction.
// Gives it complete.
Resultat<Cloture> enregistrer(const Database& bdd, const CleFiscale& cle, Cloture c,
                              const QDateTime& maintenant) {
    Transaction t(bdd);
    if (!t.debut())
        return t.debut().echec();
    // Reserved inside the transaction, before the check and the numbering, so that two programs
    // cannot both take the same next number.
    if (Resultat<> r = bdd.reserverRegistres(); !r)
        return r.echec();
    // On a server another program may have made this closure while this one was reckoning it.
    const Resultat<std::optional<Stockee>> memeGenre = derniere(bdd, c.genre, c.caisse);
    if (!memeGenre)
        return memeGenre.echec();
    if (*memeGenre && faiteAilleurs(c, **memeGenre))
        return echec(
            c.genre == jour() && c.premier > c.dernier
                // (pressed again on this till, or made meanwhile by another program of its number)
                ? QStringLiteral("la clôture %1 du %2 est déjà faite et aucun ticket n'a été "
                                 "terminé depuis")
                      .arg(c.genre, c.fin.toString(QStringLiteral("dd/MM/yyyy")))
                : QStringLiteral("la clôture %1 du %2 vient d'être faite par une autre caisse")
                      .arg(c.genre, c.fin.toString(QStringLiteral("dd/MM/yyyy"))));
    // The previous closure of any till and any kind: the chain of numbers and signatures is shared
    // by the whole shop.
    const Resultat<std::optional<Stockee>> avant = derniere(bdd, QString(), QString());
    if (!avant)
        return avant.echec();
    c.numero = *avant ? (*avant)->numero + 1 : 1;
    c.precedente = *avant ? (*avant)->signature : textefiscal::premiereSignature();
    const QString date = maintenant.toString(kFormatDate);
    c.quand = textefiscal::dateStockee(date);
    // Only a daily closure takes the journal's newest event as its limit. Month and year closures
    // come with the limit of their last daily closure.
    if (c.genre == jour()) {
        const Resultat<std::optional<qint64>> l =
            premiereLigne(bdd, QStringLiteral("SELECT coalesce(max(Numero), 0) FROM EVENEMENTS"),
                          {}, [](const QSqlQuery& q) { return q.value(0).toLongLong(); });
        if (!l)
            return l.echec();
        c.dernierEvenement = l->value_or(0);
    }
    // Each closure takes the grand total on from the last one before its end.
    const Resultat<Report> report = reportAvant(bdd, c.caisse, c.dernier, c.numero);
    if (!report)
        return report.echec();
    const Resultat<TotauxPeriode> totaux = totauxChaine(bdd, c.caisse, c.premier, c.dernier);
    if (!totaux)
        return totaux.echec();
    if (Resultat<> r = calculer(bdd, c, *totaux, *report); !r)
        return r.echec();
    const QByteArray texte = textefiscal::texte(c);
    const Resultat<QByteArray> signature = cle.signer(texte);
    if (!signature)
        return signature.echec();
    QSqlQuery q(bdd.connexion());
    if (Resultat<> r =
            executer(q,
                     QStringLiteral(
                         "INSERT INTO CLOTURES (Numero, ChaineCaisse, Genre, Debut, Fin, Premier, "
                         "Dernier, Date, Tickets, TotalTTC, GrandTotal, Texte, Signature) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {c.numero, c.caisse, c.genre, c.debut.toString(Qt::ISODate),
                      c.fin.toString(Qt::ISODate), c.premier, c.dernier, date, c.tickets,
                      c.totalTtc.versBase(), c.grandTotal.versBase(), QString::fromUtf8(texte),
                      QString::fromLatin1(*signature)});
        !r)
        return r.echec();
    // The event is logged in the same transaction, so the closure and its journal entry are stored
    // together or not at all.
    if (Resultat<qint64> e = evenements::consignerDans(bdd, cle, evenements::cloture(),
                                                       detailCloture(c), maintenant);
        !e)
        return e.echec();
    if (Resultat<> r = t.valider(); !r)
        return r.echec();
    return c;
}

// Till `caisse`'s signed tickets not yet in a daily closure, one stretch of its chain per
// calendar day, in the chain's order.
struct Journee {
    QDate jour;
    qint64 premier = 0;
    qint64 dernier = 0;
};
Resultat<QList<Journee>> journeesOuvertes(const Database& bdd, const QString& caisse,
                                          qint64 apres) {
    QList<Journee> journees;
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT Chainage, substr(Date, 1, 10) FROM TICKETS WHERE Signature IS "
                           "NOT NULL AND ") +
                chaineCaisseSql() + QStringLiteral(" = ? AND Chainage > ? ORDER BY Chainage"),
            {caisse, apres},
            [&](const QSqlQuery& q) {
                // Rows arrive in chain order. A new day starts each time the date changes. For
                // example, places 5 and 6 on one day and 7 on the next give two entries, 5–6 and
                // 7–7.
                const qint64 place = q.value(0).toLongLong();
                const QDate jour = QDate::fromString(q.value(1).toString(), Qt::ISODate);
                // The grouping only compares with the last entry, so a date that comes back later
                // in the chain starts a new entry of its own.
                if (journees.isEmpty() || journees.last().jour != jour)
                    journees << Journee{jour, place, place};
                else
                    journees.last().dernier = place;
            });
        !r)
        return r.echec();
    return journees;
}

// Till `caisse`'s daily closures of its open days before `limite` (every open day when
// invalid), and an empty one for `vide` when it is valid and no day from it on was closed.
Resultat<QList<Cloture>> clore(const Database& bdd, const CleFiscale& cle,
                               const QDateTime& maintenant, const QString& caisse,
                               const QDate& limite, const QDate& vide) {
    const Resultat<std::optional<Stockee>> precedente = derniere(bdd, jour(), caisse);
    if (!precedente)
        return precedente.echec();
    // Zero when the till has no daily closure yet, so every signed ticket of its chain is open.
    qint64 dernier = *precedente ? (*precedente)->dernier : 0;
    const Resultat<QList<Journee>> journees = journeesOuvertes(bdd, caisse, dernier);
    if (!journees)
        return journees.echec();
    QList<Cloture> faites;
    bool aujourdhui = false;
    for (const Journee& j : *journees) {
        // Days are in chain order, so the first day that is not before the limit stops the loop,
        // together with every day after it.
        if (limite.isValid() && !(j.jour < limite))
            break;
        Cloture c;
        c.caisse = caisse;
        c.genre = jour();
        c.debut = c.fin = j.jour;
        c.premier = j.premier;
        c.dernier = j.dernier;
        const Resultat<Cloture> r = enregistrer(bdd, cle, c, maintenant);
        if (!r)
            return r.echec();
        faites << *r;
        dernier = j.dernier;
        // Notes whether a day on or after `vide` was closed with tickets, so the empty closure
        // below is skipped.
        aujourdhui = aujourdhui || (vide.isValid() && !(j.jour < vide));
    }
    if (vide.isValid() && !aujourdhui) {
        Cloture c;
        c.caisse = caisse;
        c.genre = jour();
        c.debut = c.fin = vide;
        // The empty stretch starts just past the last place closed. For example, with place 40
        // last closed it runs from 41 to 40, which faiteAilleurs recognises as empty.
        c.premier = dernier + 1;
        c.dernier = dernier;
        const Resultat<Cloture> r = enregistrer(bdd, cle, c, maintenant);
        if (!r)
            return r.echec();
        faites << *r;
    }
    return faites;
}

// Till `caisse`'s monthly (or yearly) closures due: its daily closures whose last day falls in a
// month (a year) after the last one closed and before the current one, one closure per month.
Resultat<QList<Cloture>> clorePeriodes(const Database& bdd, const CleFiscale& cle,
                                       const QDateTime& maintenant, const QString& caisse,
                                       const QString& genre) {
    const auto periode = [&](const QDate& d) {
        // In a month, year Y and month M give Y·100+M, so months across years compare as plain
        // integers. In a year, the period is the year alone.
        return genre == mois() ? d.year() * 100 + d.month() : d.year();
    };
    const Resultat<std::optional<Stockee>> precedente = derniere(bdd, genre, caisse);
    if (!precedente)
        return precedente.echec();
    // Zero when the till has no closure of this kind, so every past period of its daily closures
    // is due.
    const int close = *precedente ? periode((*precedente)->fin) : 0;
    const int courante = periode(maintenant.date());
    QList<Cloture> dues;
    QList<int> periodes;
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT Premier, Dernier, Debut, Fin, Texte FROM CLOTURES WHERE Genre = "
                           "? AND ") +
                chaineCaisseSql() + QStringLiteral(" = ? ORDER BY Numero"),
            {jour(), caisse},
            [&](const QSqlQuery& q) {
                const QDate debut = QDate::fromString(q.value(2).toString(), Qt::ISODate);
                const QDate fin = QDate::fromString(q.value(3).toString(), Qt::ISODate);
                const int p = periode(fin);
                // Skips periods already closed and the current one, which may still receive days.
                if (p <= close || p >= courante)
                    return;
                const qint64 evenement =
                    textefiscal::champ(q.value(4).toString().toUtf8(), "EVENEMENTS").toLongLong();
                // Daily closures come in numbered order. Each change of period starts a new
                // closure, whose first place and start day come from the first daily closure of
                // that period.
                if (periodes.isEmpty() || periodes.last() != p) {
                    Cloture c;
                    c.caisse = caisse;
                    c.genre = genre;
                    c.premier = q.value(0).toLongLong();
                    c.debut = debut;
                    dues << c;
                    periodes << p;
                }
                // The last daily closure of the period sets the end. That covers the last place,
                // the last day and the last event counted.
                dues.last().dernier = q.value(1).toLongLong();
                dues.last().fin = fin;
                dues.last().dernierEvenement = evenement;
            });
        !r)
        return r.echec();
    QList<Cloture> faites;
    for (const Cloture& c : dues) {
        const Resultat<Cloture> r = enregistrer(bdd, cle, c, maintenant);
        if (!r)
            return r.echec();
        faites << *r;
    }
    return faites;
}

Resultat<QList<Cloture>> clorePeriodesDues(const Database& bdd, const CleFiscale& cle,
                                           const QDateTime& maintenant, const QString& caisse,
                                           QList<Cloture> faites) {
    // Months before years. Each result is added after the daily closures passed in, so the list
    // keeps the order in which closures were made.
    for (const QString& genre : {mois(), annee()}) {
        const Resultat<QList<Cloture>> r = clorePeriodes(bdd, cle, maintenant, caisse, genre);
        if (!r)
            return r.echec();
        faites << *r;
    }
    return faites;
}

} // namespace

// Closes every open day of the till, today included, and makes an empty closure for today when no
// ticket was signed today. Then it makes any month or year closure now due.
Resultat<QList<Cloture>> clotureDuJour(const Database& bdd, const CleFiscale& cle,
                                       const QDateTime& maintenant, const QString& caisse) {
    const Resultat<QList<Cloture>> jours =
        clore(bdd, cle, maintenant, caisse, QDate(), maintenant.date());
    if (!jours)
        return jours;
    return clorePeriodesDues(bdd, cle, maintenant, caisse, *jours);
}

// For every till, closes only the days before today, with no empty closure, then the periods due.
// The first failure stops the loop and returns only that failure.
Resultat<QList<Cloture>> cloreJoursOublies(const Database& bdd, const CleFiscale& cle,
                                           const QDateTime& maintenant) {
    const Resultat<QStringList> tills = caisses(bdd);
    if (!tills)
        return tills.echec();
    QList<Cloture> faites;
    for (const QString& caisse : *tills) {
        const Resultat<QList<Cloture>> jours =
            clore(bdd, cle, maintenant, caisse, maintenant.date(), QDate());
        if (!jours)
            return jours;
        const Resultat<QList<Cloture>> toutes =
            clorePeriodesDues(bdd, cle, maintenant, caisse, *jours);
        if (!toutes)
            return toutes;
        faites << *toutes;
    }
    return faites;
}

// Tills are found both from chained tickets and from stored closures, so a till that has only
// closures is still listed.
Resultat<QStringList> caisses(const Database& bdd) {
    // One look-up through an index per till (a shop has a few), not a pass over its tickets.
    QStringList tills;
    // Each query gives the smallest till name above the one found before. Repeating it walks the
    // distinct names in order, and an empty or null result ends the walk.
    for (const QString& sql : {QStringLiteral("SELECT min(") + chaineCaisseSql() +
                                   QStringLiteral(") FROM TICKETS WHERE Chainage IS "
                                                  "NOT NULL AND ") +
                                   chaineCaisseSql() + QStringLiteral(" > ?"),
                               QStringLiteral("SELECT min(") + chaineCaisseSql() +
                                   QStringLiteral(") FROM CLOTURES WHERE ") + chaineCaisseSql() +
                                   QStringLiteral(" > ?")}) {
        QString apres = QStringLiteral("");
        for (;;) {
            const Resultat<std::optional<QVariant>> l =
                premiereLigne(bdd, sql, {apres}, [](const QSqlQuery& q) { return q.value(0); });
            if (!l)
                return l.echec();
            if (!*l || (*l)->isNull())
                break;
            apres = (*l)->toString();
            // The second query can meet tills already found from tickets. They are kept only once.
            if (!tills.contains(apres))
                tills << apres;
        }
    }
    // The final order comes from avantCaisse, not from the text order the walk produced.
    std::sort(tills.begin(), tills.end(), avantCaisse);
    return tills;
}

QString detailCloture(const Cloture& c) {
    const QString z = QStringLiteral("Z %1 n° %2 du %3")
                          .arg(c.genre)
                          .arg(c.numero)
                          .arg(c.fin.toString(Qt::ISODate));
    // The first till, or no till at all, is left unnamed in the detail. Any other till is named
    // after the number.
    return c.caisse.isEmpty() || c.caisse == premiereCaisse()
               ? z
               : z + QStringLiteral(", caisse %1").arg(c.caisse);
}

Resultat<QList<PartCaisse>> totalBoutique(const Database& bdd, const QString& genre,
                                          const QDate& debut, const QDate& fin) {
    QList<PartCaisse> parts;
    // Only closures of exactly this kind and period are read. Rows of the same till are added
    // together, in exact amounts.
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT ") + chaineCaisseSql() +
                QStringLiteral(", Tickets, TotalTTC FROM CLOTURES WHERE Genre = ? AND Debut = ? "
                               "AND Fin = ? ORDER BY Numero"),
            {genre, debut.toString(Qt::ISODate), fin.toString(Qt::ISODate)},
            [&](const QSqlQuery& q) {
                const QString caisse = q.value(0).toString();
                auto part = std::find_if(parts.begin(), parts.end(),
                                         [&](const PartCaisse& p) { return p.caisse == caisse; });
                if (part == parts.end())
                    part = parts.insert(parts.end(), PartCaisse{caisse, 0, Montant()});
                part->tickets += q.value(1).toLongLong();
                part->totalTtc += Montant::depuisVariant(q.value(2));
            });
        !r)
        return r.echec();
    // The parts are sorted by till with avantCaisse, whatever order the rows came in.
    std::sort(parts.begin(), parts.end(), [](const PartCaisse& a, const PartCaisse& b) {
        return avantCaisse(a.caisse, b.caisse);
    });
    return parts;
}

Resultat<QByteArray> signature(const Database& bdd, qint64 numero) {
    const Resultat<std::optional<QByteArray>> l = premiereLigne(
        bdd, QStringLiteral("SELECT Signature FROM CLOTURES WHERE Numero = ?"), {numero},
        [](const QSqlQuery& q) { return q.value(0).toString().toLatin1(); });
    if (!l)
        return l.echec();
    // A number with no closure is an error, not an empty signature.
    if (!*l)
        return echec(QStringLiteral("la clôture n° %1 n'existe pas").arg(numero));
    return **l;
}

} // namespace clotures
