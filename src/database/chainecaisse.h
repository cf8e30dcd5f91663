#pragma once

#include <QString>

// Which till a record belongs to, as the statements read it. Each till of a shop signs its
// tickets and closures in a chain of its own (ChaineCaisse); a record signed before tills had
// chains of their own names none and is the first till's. A ticket's own till (caisse) is read
// the same way: a ticket written before tills were numbered is the first till's. The chains'
// index is made on this very expression, so the look-ups by till go through it.

// The first till's number, which records without a till are taken to carry.
inline QString premiereCaisse() {
    return QStringLiteral("1");
}
// "coalesce(ChaineCaisse, '1')", the column of the table named by `prefixe` ("T.") when given.
inline QString chaineCaisseSql(const QString& prefixe = QString()) {
    return QStringLiteral("coalesce(%1ChaineCaisse, '1')").arg(prefixe);
}
// "coalesce(caisse, '1')": a ticket's till.
inline QString caisseTicketSql() {
    return QStringLiteral("coalesce(caisse, '1')");
}
// The tills in their numbers' order ("2" before "10"): the order in which every list of tills
// is given (closures, the check of their chains, an archive's stretches).
inline bool avantCaisse(const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}
