#include "catalogue/fournisseurs.h"

#include "database/database.h"
#include "database/lecture.h"

#include <QSqlError>
#include <QSqlQuery>

namespace fournisseurs {

namespace {
// A column name of the table inside a statement.
QString identifiant(const QString& nom) {
    return u'"' + QString(nom).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The columns of FOURNISSEURS as the database holds them now. The first statement reads the
// table, which makes the connection notice a change of its columns made from outside.
Resultat<QStringList> colonnes(const Database& bdd) {
    QSqlQuery q(bdd.connexion());
    q.setForwardOnly(true);
    if (Resultat<> r = executer(q, QStringLiteral("SELECT 1 FROM FOURNISSEURS LIMIT 1")); !r)
        return r.echec();
    q.finish();
    const Resultat<QList<ColonneTable>> lues = colonnesTable(bdd, QStringLiteral("FOURNISSEURS"));
    if (!lues)
        return lues.echec();
    QStringList noms;
    for (const ColonneTable& c : *lues)
        noms << c.nom;
    if (noms.isEmpty())
        return echec(QStringLiteral("la table FOURNISSEURS est absente de la base de données"));
    return noms;
}
} // namespace

Resultat<QList<Entree>> liste(const Database& bdd) {
    const Resultat<QStringList> noms = colonnes(bdd);
    if (!noms)
        return noms.echec();
    auto colonne = [&](const char* nom) {
        for (const QString& c : *noms)
            if (c.compare(QLatin1String(nom), Qt::CaseInsensitive) == 0)
                return identifiant(c);
        return QStringLiteral("NULL");
    };
    QList<Entree> entrees;
    if (Resultat<> r = parcourir(bdd,
                                 QStringLiteral("SELECT %1, %2 FROM FOURNISSEURS")
                                     .arg(colonne("codefournisseur"), colonne("nom")),
                                 {},
                                 [&](const QSqlQuery& q) {
                                     entrees.append({q.value(0), q.value(1)});
                                 });
        !r)
        return r.echec();
    return entrees;
}

Resultat<Fiche> fiche(const Database& bdd, const std::optional<QVariant>& code) {
    const Resultat<QStringList> noms = colonnes(bdd);
    if (!noms)
        return noms.echec();
    if (!code)
        return Fiche{*noms, std::nullopt};
    QStringList selection;
    for (const QString& c : *noms)
        selection << identifiant(c);
    // "IS" compares exactly: a Null code, a number or a text, each only with itself.
    const qsizetype n = noms->size();
    Resultat<std::optional<QVariantList>> valeurs = premiereLigne(
        bdd,
        QStringLiteral("SELECT %1 FROM FOURNISSEURS WHERE codefournisseur IS ? LIMIT 1")
            .arg(selection.join(QStringLiteral(", "))),
        {*code}, [n](const QSqlQuery& q) {
            QVariantList v;
            for (int i = 0; i < n; ++i)
                v << q.value(i);
            return v;
        });
    if (!valeurs)
        return valeurs.echec();
    return Fiche{*noms, std::move(*valeurs)};
}

} // namespace fournisseurs
