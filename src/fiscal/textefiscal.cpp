/*
 * Builds the byte texts that the signatures of tickets, closures and journal events cover, and
 * reads fields back out of stored texts. The small writers (montant, taux, date, jour) give each
 * value one spelling that does not depend on the machine's language. The three texte overloads
 * join those values into ';'-separated NOM=valeur fields and end each text with the previous
 * record's signature, which chains the records. champ and versionCloture read a stored text, and
 * caisseStockee and dateStockee turn database values back into what the texts are rebuilt from.
 */
#include "fiscal/textefiscal.h"

#include "common/tauxtva.h"
#include "database/chainecaisse.h"

#include <QMap>
#include <cstdlib>

namespace textefiscal {

// Splits the magnitude into whole units and a remainder padded to four digits: -123400
// ten-thousandths gives a = 123400, quotient 12 and remainder 3400, so the text is "-12.3400".
QByteArray montant(Montant m) {
    const std::int64_t v = m.dixMilliemes();
    // The magnitude is taken in unsigned arithmetic so that the most negative int64 also has one;
    // negating the signed value would overflow.
    const std::uint64_t a = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
    return (v < 0 ? QByteArrayLiteral("-") : QByteArray()) +
           QByteArray::number(qulonglong(a / Montant::echelle)) + '.' +
           QByteArray::number(qulonglong(a % Montant::echelle)).rightJustified(4, '0');
}

// Works in hundredths of a percent, so 19.6 gives 1960 and "19.60", and 5.5 gives 550 and "5.50".
QByteArray taux(double pourcent) {
    const qint64 c = centiemesDeTaux(pourcent);
    const qint64 a = std::llabs(c);
    return (c < 0 ? QByteArrayLiteral("-") : QByteArray()) + QByteArray::number(a / 100) + '.' +
           QByteArray::number(a % 100).rightJustified(2, '0');
}

QByteArray date(const QDateTime& quand) {
    return quand.isValid() ? quand.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                           : QByteArray();
}

QString nomDuGenre(Genre g) {
    return g == Genre::Vente ? QStringLiteral("VENTE") : QStringLiteral("ANNULATION");
}

std::optional<Genre> genreNomme(const QString& nom) {
    for (const Genre g : {Genre::Vente, Genre::Annulation})
        if (nom == nomDuGenre(g))
            return g;
    return std::nullopt;
}

// Only a name that follows a ';' is found, so the leading word ("TICKET", "CLOTURE") is never a
// field, and the first match wins. For champ("CLOTURE;VERSION=2;NUMERO=1", "VERSION") the key
// starts at 7, the value at 16 and the next ';' is at 17, which gives "2". A missing field and an
// empty value both come back empty.
QByteArray champ(const QByteArray& texte, const QByteArray& nom) {
    const QByteArray cle = ';' + nom + '=';
    const qsizetype i = texte.indexOf(cle);
    if (i < 0)
        return {};
    const qsizetype debut = i + cle.size();
    const qsizetype fin = texte.indexOf(';', debut);
    return texte.mid(debut, fin < 0 ? -1 : fin - debut);
}

Resultat<int> versionCloture(const QByteArray& texte) {
    const QByteArray lue = champ(texte, "VERSION");
    // An absent or empty VERSION means the text was signed before versions were written.
    if (lue.isEmpty())
        return 1;
    const int version = lue.toInt();
    // The round-trip test rejects anything that is not exactly the number's own spelling, such as
    // "02" or "2x". The reason quotes at most 20 bytes of what was read.
    if (version < 2 || version > kVersionCloture || QByteArray::number(version) != lue)
        return echec(QStringLiteral("version inconnue (%1)").arg(QString::fromUtf8(lue.left(20))));
    return version;
}

QString caisseStockee(const QVariant& valeur) {
    return valeur.isNull() ? premiereCaisse() : valeur.toString();
}

// Only the first 19 characters are read, so anything stored after the seconds is ignored. A short
// or malformed text gives an invalid date, which date() then writes as an empty field.
QDateTime dateStockee(const QString& texte) {
    return QDateTime::fromString(texte.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
QByteArray jour(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
}
// The till's field: none for the first till, whose texts are as they were before tills were
// numbered.
QByteArray caisse(const QString& c) {
    // An empty till counts as the first one too, so a first-till record signs the same text
    // whichever of the two spellings is stored.
    return c.isEmpty() || c == premiereCaisse() ? QByteArray()
                                                : QByteArrayLiteral(";CAISSE=") + c.toUtf8();
}
QByteArray precedente(const QByteArray& p) {
    // An empty link is written as premiereSignature(), so a chain's first record names its start
    // explicitly.
    return QByteArrayLiteral(";PRECEDENTE=") + (p.isEmpty() ? premiereSignature() : p);
}
} // namespace

QByteArray texte(const Evenement& e) {
    QByteArray detail;
    for (const char c : e.detail.toUtf8()) {
        // The cast keeps the bytes of multi-byte UTF-8 characters, which are negative where char
        // is signed, from being taken for control characters. A newline becomes "%0A" and ';'
        // becomes "%3B". Encoding '%' itself keeps every encoded detail readable back in one way.
        if (c == ';' || c == '%' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f)
            detail += '%' + QByteArray::number(static_cast<unsigned char>(c), 16)
                                .rightJustified(2, '0')
                                .toUpper();
        else
            detail += c;
    }
    return QByteArrayLiteral("EVENEMENT;NUMERO=") + QByteArray::number(e.numero) +
           QByteArrayLiteral(";DATE=") + date(e.quand) + QByteArrayLiteral(";GENRE=") +
           e.genre.toUtf8() + QByteArrayLiteral(";DETAIL=") + detail + precedente(e.precedente);
}

QByteArray texte(const Cloture& c) {
    // The version is written only above 1, so a version-1 closure is rebuilt byte for byte as it
    // was signed, and versionCloture reads the absence as 1.
    const QByteArray version = c.version > 1
                                   ? QByteArrayLiteral(";VERSION=") + QByteArray::number(c.version)
                                   : QByteArray();
    QByteArray s = QByteArrayLiteral("CLOTURE") + version + QByteArrayLiteral(";NUMERO=") +
                   QByteArray::number(c.numero) + caisse(c.caisse) + QByteArrayLiteral(";GENRE=") +
                   c.genre.toUtf8() + QByteArrayLiteral(";DEBUT=") + jour(c.debut) +
                   QByteArrayLiteral(";FIN=") + jour(c.fin) + QByteArrayLiteral(";PREMIER=") +
                   QByteArray::number(c.premier) + QByteArrayLiteral(";DERNIER=") +
                   QByteArray::number(c.dernier) + QByteArrayLiteral(";DATE=") + date(c.quand) +
                   QByteArrayLiteral(";TICKETS=") + QByteArray::number(c.tickets) +
                   QByteArrayLiteral(";TTC=") + montant(c.totalTtc) + QByteArrayLiteral(";HT=") +
                   montant(c.totalHt);
    // Entries whose rates give the same hundredths are added together, and the map's key order
    // writes them by increasing rate whatever order parTaux holds. Two 5.5 entries of 10 and 2 TTC
    // become one field, TVA_5.50=12.0000:HT.
    QMap<qint64, TauxCloture> parTaux;
    for (const TauxCloture& t : c.parTaux) {
        TauxCloture& cumul = parTaux[centiemesDeTaux(t.taux)];
        cumul.taux = t.taux;
        cumul.ttc += t.ttc;
        cumul.ht += t.ht;
    }
    for (const TauxCloture& t : parTaux)
        s += QByteArrayLiteral(";TVA_") + taux(t.taux) + '=' + montant(t.ttc) + ':' + montant(t.ht);
    // Payment means are written in the list's own order, each under its own name as the key, and
    // are neither merged nor sorted.
    for (const auto& [moyen, m] : c.payes)
        s += ';' + moyen.toUtf8() + '=' + montant(m);
    s += QByteArrayLiteral(";RENDU=") + montant(c.rendu) + QByteArrayLiteral(";REMISES=") +
         montant(c.remises) + QByteArrayLiteral(";RETOURS=") + montant(c.retours) +
         QByteArrayLiteral(";ANNULATIONS=") + QByteArray::number(c.annulations) + ':' +
         montant(c.annule) + QByteArrayLiteral(";DUPLICATAS=") + QByteArray::number(c.duplicatas) +
         QByteArrayLiteral(";EVENEMENTS=") + QByteArray::number(c.dernierEvenement) +
         QByteArrayLiteral(";GRANDTOTAL=") + montant(c.grandTotal) + precedente(c.precedente);
    return s;
}

QByteArray texte(const Ticket& t) {
    QMap<qint64, Montant> parTaux;
    // Only the TTC amount is kept per rate, with amounts of equal hundredths added together.
    for (const MontantParTaux& m : t.parTaux)
        parTaux[centiemesDeTaux(m.taux)] += m.ttc;
    QByteArray s = QByteArrayLiteral("TICKET;NUMERO=") + QByteArray::number(t.numero) +
                   caisse(t.caisse) + QByteArrayLiteral(";GENRE=") +
                   nomDuGenre(t.genre).toLatin1() + QByteArrayLiteral(";DATE=") + date(t.cloture) +
                   QByteArrayLiteral(";TOTAL=") + montant(t.total);
    for (auto i = parTaux.cbegin(); i != parTaux.cend(); ++i) {
        // The hundredths key is turned back into a percent for taux(), so 1960 is written as
        // "19.60".
        s += QByteArrayLiteral(";TVA_") + taux(double(i.key()) / 100) + '=' + montant(i.value());
    }
    s += precedente(t.precedente);
    return s;
}

} // namespace textefiscal
