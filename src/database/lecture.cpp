/*
 * Walks a query's rows, handing each one to a callback. A row error becomes a failure carrying the
 * SQL reason, so the walk never just stops early without saying so.
 */
#include "database/lecture.h"

Resultat<> parcourir(QSqlQuery& requete, const std::function<void(const QSqlQuery&)>& ligne) {
    while (requete.next())
        ligne(requete);
    if (requete.lastError().isValid())
        return echec(raisonSql(requete.lastError()));
    return {};
}

Resultat<> parcourir(const Database& base, const QString& sql, const QVariantList& valeurs,
                     const std::function<void(const QSqlQuery&)>& ligne) {
    QSqlQuery q(base.connexion());
    q.setForwardOnly(true);
    if (Resultat<> r = executer(q, sql, valeurs); !r)
        return r;
    return parcourir(q, ligne);
}
