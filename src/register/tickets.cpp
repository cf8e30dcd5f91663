/*
 * Reads and writes a till's tickets in the database: the till number from the settings, the
 * highest open ticket of a till, a new ticket inserted inside a transaction, and a ticket's sale
 * lines joined to their article. Each database step returns a Resultat, and a failure is passed up
 * as it came, so a caller gets no partial result.
 */
#include "register/tickets.h"

#include "common/formats.h"
#include "common/journalisation.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Reglage reglageCaisse() {
    return {QStringLiteral("systeme"), QStringLiteral("Caisse"), premiereCaisse()};
}

// Gives the till number as a normalised string from 1 to 99. A setting of " 07 " is trimmed,
// parsed to 7 and returned as "7". Anything else, such as "abc", "0" or "120", is logged with at
// most its first 40 characters and replaced by premiereCaisse().
QString numeroCaisse(const Reglages& reglages) {
    const QString lu = reglages.lire(reglageCaisse()).trimmed();
    bool ok = false;
    const int n = lu.toInt(&ok);
    if (ok && n >= 1 && n <= 99)
        return QString::number(n);
    consigner(Resultat<>(echec(QStringLiteral("le réglage Caisse « %1 » n'est pas un numéro de 1 "
                                              "à 99 : cette caisse prend le numéro 1")
                                   .arg(lu.left(40)))),
              QStringLiteral("numéro de la caisse"));
    return premiereCaisse();
}

Resultat<std::optional<qint64>> Tickets::ouvertLePlusHaut(const QString& caisse) const {
    QSqlQuery q(bdd_.connexion());
    if (Resultat<> r = executer(q,
                                QStringLiteral("SELECT max(NumeroTicket) FROM TICKETS WHERE "
                                               "TicketClos = 0 AND ") +
                                    caisseTicketSql() + QStringLiteral(" = ?"),
                                {caisse});
        !r)
        return r.echec();
    // An aggregate max over no rows still yields one row holding NULL, so an empty optional means
    // the till has no open ticket, not an error.
    if (!q.next() || q.value(0).isNull())
        return std::optional<qint64>();
    return std::optional<qint64>(q.value(0).toLongLong());
}

Resultat<qint64> Tickets::creer(const QString& caisse, int vendeur) {
    Transaction t(bdd_);
    if (!t.debut())
        return t.debut().echec();
    QSqlQuery q(bdd_.connexion());
    if (Resultat<> r =
            executer(q, QStringLiteral("INSERT INTO TICKETS (caisse, vendeur) VALUES (?, ?)"),
                     {caisse, vendeur});
        !r)
        return r.echec();
    // The number is the id the insert produced. The transaction is committed only once that number
    // is known, so a ticket without a number is reported as a failure before valider is reached.
    const QVariant numero = q.lastInsertId();
    if (!numero.isValid())
        return echec(QStringLiteral("le nouveau ticket n'a pas reçu de numéro"));
    if (Resultat<> r = t.valider(); !r)
        return r.echec();
    return numero.toLongLong();
}

// Only lines whose Id is above `apres` are read, in Id order, so a caller can fetch just the lines
// added after the last one it holds.
Resultat<QList<LigneTicket>> Tickets::lignes(qint64 numero, qint64 apres) const {
    // One row per line: an article code shared by several rows shows the first of them.
    Preparee p(bdd_,
               QStringLiteral("SELECT V.Id, V.CodeArticle, V.PrixVenteTTC, V.TVA, V.qt, A.libelle, "
                              "A.taille, A.couleur, V.TauxTVA, A.PrixVenteTTC, V.LigneRemisee "
                              "FROM VENTES V LEFT JOIN ARTICLES A ON A.rowid = "
                              "(SELECT min(rowid) FROM ARTICLES WHERE CodeArticle = V.CodeArticle) "
                              "WHERE V.NumeroTicket = ? AND V.Id > ? ORDER BY V.Id"));
    if (Resultat<> r = p.executer({numero, apres}); !r)
        return r.echec();
    QList<LigneTicket> resultat;
    // A row that cannot be read ends the walk: the lines would be incomplete.
    if (Resultat<> r = parcourir(p.requete(),
                                 [&](const QSqlQuery& q) {
                                     LigneTicket l;
                                     l.id = q.value(0).toLongLong();
                                     l.codeArticle = q.value(1).toString();
                                     l.prix = Montant::depuisVariant(q.value(2));
                                     l.tva = Montant::depuisVariant(q.value(3));
                                     l.qt = Quantite::depuisVariant(q.value(4));
                                     // These columns come from the LEFT JOIN, so for a code with
                                     // no article they stay null QVariants rather than empty
                                     // strings.
                                     l.libelle = q.value(5);
                                     l.taille = q.value(6);
                                     l.couleur = q.value(7);
                                     if (const QVariant taux = q.value(8); !taux.isNull())
                                         l.taux = taux.toDouble();
                                     if (const QVariant prix = q.value(9); !prix.isNull())
                                         l.prixArticle = Montant::depuisVariant(prix);
                                     l.remisee = q.value(10).toLongLong();
                                     resultat.append(l);
                                 });
        !r)
        return r.echec();
    return resultat;
}

// Reads a sale line from five consecutive columns starting at `premiere`: code, price, VAT,
// quantity and rate. With premiere = 2 it reads columns 2 to 6; the id, article fields and
// discount mark keep their defaults.
LigneTicket ligneVente(const QSqlQuery& q, int premiere) {
    LigneTicket l;
    l.codeArticle = q.value(premiere).toString();
    l.prix = Montant::depuisVariant(q.value(premiere + 1));
    l.tva = Montant::depuisVariant(q.value(premiere + 2));
    l.qt = Quantite::depuisVariant(q.value(premiere + 3));
    if (const QVariant taux = q.value(premiere + 4); !taux.isNull())
        l.taux = taux.toDouble();
    return l;
}
