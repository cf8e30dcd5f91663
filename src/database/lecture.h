#pragma once

#include "common/resultat.h"
#include "database/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <type_traits>

// Reading what a query gives: every row of it, or its first row alone. A row that cannot be read
// is a failure with its reason, never the end of the rows: a walk cut short would give a total,
// a list or a closure short of what is stored, without a word.

// Every row of the query just executed, each given to `ligne` in order.
Resultat<> parcourir(QSqlQuery& requete, const std::function<void(const QSqlQuery&)>& ligne);

// Executes `sql` with `valeurs` (bound, see executer) and walks its rows, forward only.
Resultat<> parcourir(const Database& base, const QString& sql, const QVariantList& valeurs,
                     const std::function<void(const QSqlQuery&)>& ligne);

// Executes `sql` with `valeurs` and reads its first row with `lire`; nothing when it has none.
template <typename Lire>
auto premiereLigne(const Database& base, const QString& sql, const QVariantList& valeurs, Lire lire)
    -> Resultat<std::optional<std::invoke_result_t<Lire, const QSqlQuery&>>> {
    using Valeur = std::invoke_result_t<Lire, const QSqlQuery&>;
    QSqlQuery q(base.connexion());
    q.setForwardOnly(true);
    if (Resultat<> r = executer(q, sql, valeurs); !r)
        return r.echec();
    if (q.next())
        return std::optional<Valeur>(lire(q));
    if (q.lastError().isValid())
        return echec(raisonSql(q.lastError()));
    return std::optional<Valeur>();
}
