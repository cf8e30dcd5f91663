/*
 * Writes and checks a signed archive of a period's fiscal records. creer reads, in one
 * transaction, each till's stretch of chained tickets, the lines of those tickets, and the
 * period's closures and events, and writes them as four CSV files. Beside them it writes a
 * manifest holding the period, each till's chain starting point, the previous event's signature
 * and each file's SHA-256, then the manifest's signature and the public key, and it records an
 * archive event. verifier reads the same layout back: it checks the manifest's signature and each
 * file's hash, replays the ticket chain with ChaineTickets, then checks each event's signature,
 * chained to the one before. A change to the manifest's lines in creer needs the same change in
 * verifier.
 */
#include "controle/archive.h"

#include "controle/chainetickets.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "fiscal/clefiscale.h"
#include "fiscal/evenements.h"
#include "fiscal/textefiscal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace archive {

namespace {

// The data files in the order of contenus in creer and of the hash lines. verifier finds the
// tables by these positions: 0 tickets, 1 lines, 2 closures, 3 events.
const QStringList kFichiers = {QStringLiteral("tickets.csv"), QStringLiteral("lignes.csv"),
                               QStringLiteral("clotures.csv"), QStringLiteral("evenements.csv")};

// A Null gives an empty unquoted field, and any other value is quoted with its inner quotes
// doubled (a"b becomes "a""b"). This lets lireCsv tell Null from an empty text.
QByteArray champ(const QVariant& v) {
    if (v.isNull())
        return {};
    QByteArray t = v.toString().toUtf8();
    t.replace('"', "\"\"");
    return '"' + t + '"';
}

// A column's name as the shop's file spells it: a server gives the names in small letters.
QString nomDuFichier(const QString& nom) {
    // The comparison ignores case, so a server's numeroticket is written NumeroTicket. A name not
    // in the list is written as the server gives it.
    static const QStringList noms = {
        QStringLiteral("NumeroTicket"), QStringLiteral("Date"),
        QStringLiteral("TotalTTC"),     QStringLiteral("TicketClos"),
        QStringLiteral("Genre"),        QStringLiteral("TicketAnnule"),
        QStringLiteral("Chainage"),     QStringLiteral("Signature"),
        QStringLiteral("Id"),           QStringLiteral("CodeArticle"),
        QStringLiteral("PrixVenteTTC"), QStringLiteral("TVA"),
        QStringLiteral("TauxTVA"),      QStringLiteral("Numero"),
        QStringLiteral("Debut"),        QStringLiteral("Fin"),
        QStringLiteral("Premier"),      QStringLiteral("Dernier"),
        QStringLiteral("Tickets"),      QStringLiteral("GrandTotal"),
        QStringLiteral("Texte"),        QStringLiteral("Detail"),
        QStringLiteral("ChaineCaisse"), QStringLiteral("LigneRemisee")};
    for (const QString& n : noms)
        if (n.compare(nom, Qt::CaseInsensitive) == 0)
            return n;
    return nom;
}

// The rows of `sql` as CSV, the columns' names first.
Resultat<QByteArray> csv(const Database& bdd, const QString& sql, const QVariantList& valeurs) {
    QSqlQuery q(bdd.connexion());
    // The rows are read once, in order.
    q.setForwardOnly(true);
    if (Resultat<> r = executer(q, sql, valeurs); !r)
        return r.echec();
    QByteArray sortie;
    const QSqlRecord colonnes = q.record();
    // Only PostgreSQL names are mapped back; other engines' names are written as they come.
    const bool serveur = bdd.moteur() == Database::Moteur::PostgreSQL;
    for (int i = 0; i < colonnes.count(); ++i)
        sortie += (i ? ";" : "") +
                  champ(serveur ? nomDuFichier(colonnes.fieldName(i)) : colonnes.fieldName(i));
    // Each row ends with CRLF, the only line end lireCsv accepts.
    sortie += "\r\n";
    if (Resultat<> r = parcourir(q,
                                 [&](const QSqlQuery& l) {
                                     for (int i = 0; i < colonnes.count(); ++i)
                                         sortie += (i ? ";" : "") + champ(l.value(i));
                                     sortie += "\r\n";
                                 });
        !r)
        return r.echec();
    return sortie;
}

Resultat<> ecrire(const QString& chemin, const QByteArray& contenu) {
    // QSaveFile writes to a temporary file and puts it under the final name only on commit, so a
    // failed write leaves no partial file there.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size() || !f.commit())
        return echec(QStringLiteral("le fichier %1 ne peut pas être écrit : %2")
                         .arg(QDir::toNativeSeparators(chemin), f.errorString()));
    return {};
}

QByteArray sha256(const QByteArray& contenu) {
    // 64 lower-case hex characters. verifier relies on that width to find the hash lines in the
    // manifest.
    return QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex();
}

// A CSV file read back: each field, Null when empty and unquoted.
struct Table {
    QHash<QString, int> colonne;
    QList<QList<QVariant>> lignes;
};

// Reads strictly what csv writes: fields separated by ';', lines ended by CRLF, quotes only around
// a whole field, with doubled quotes inside. Anything else, such as a lone LF or unquoted text,
// fails as malformed.
Resultat<Table> lireCsv(const QByteArray& contenu, const QString& nom) {
    Table t;
    QList<QVariant> ligne;
    QByteArray valeur;
    bool guillemets = false, entre = false;
    qsizetype i = 0;
    const qsizetype n = contenu.size();
    auto finChamp = [&] {
        ligne << (entre ? QVariant(QString::fromUtf8(valeur)) : QVariant());
        valeur.clear();
        entre = false;
    };
    while (i < n) {
        const char c = contenu[i];
        if (guillemets) {
            // A doubled quote inside a quoted field is a literal quote.
            if (c == '"' && i + 1 < n && contenu[i + 1] == '"') {
                valeur += '"';
                i += 2;
                continue;
            }
            if (c == '"')
                guillemets = false;
            else
                valeur += c;
            ++i;
            continue;
        }
        if (c == '"') {
            // A quote may only open a field.
            if (entre || !valeur.isEmpty())
                return echec(QStringLiteral("le fichier %1 est mal formé").arg(nom));
            // entre marks the field as present, so an empty quoted field reads back as an empty
            // text rather than Null.
            guillemets = entre = true;
        } else if (c == ';') {
            finChamp();
        } else if (c == '\r' && i + 1 < n && contenu[i + 1] == '\n') {
            finChamp();
            t.lignes << ligne;
            ligne.clear();
            ++i;
        } else {
            // Unquoted text is refused: champ quotes every value that is not Null.
            return echec(QStringLiteral("le fichier %1 est mal formé").arg(nom));
        }
        ++i;
    }
    // The content must end with a CRLF outside quotes. A last line without it leaves a field or a
    // quote open and fails.
    if (guillemets || !ligne.isEmpty() || entre)
        return echec(QStringLiteral("le fichier %1 est mal formé").arg(nom));
    if (t.lignes.isEmpty())
        return echec(QStringLiteral("le fichier %1 n'a pas de ligne d'en-tête").arg(nom));
    // The header maps each column name to its index. A duplicated name keeps its last index.
    const QList<QVariant> entete = t.lignes.takeFirst();
    for (int k = 0; k < entete.size(); ++k)
        t.colonne.insert(entete[k].toString(), k);
    // Every row has as many fields as the header, so each column index is valid in every row.
    for (const QList<QVariant>& l : std::as_const(t.lignes))
        if (l.size() != entete.size())
            return echec(QStringLiteral("le fichier %1 est mal formé").arg(nom));
    return t;
}

// The stretch of a till's chain in an archive: its first and last places, and the signature
// of the ticket before the first (empty when it is the chain's first ticket).
struct Troncon {
    QString caisse;
    // These defaults are place 0 with an empty precedente, which the manifest writes for the first
    // till when it has no ticket in the period.
    qint64 premier = 0;
    qint64 dernier = -1;
    QByteArray precedente;
};

// A till's name the manifest can hold in its line as it is.
bool nomDeCaisseLisible(const QString& caisse) {
    // ';', '=' and line ends would break the CAISSE= line as lireTroncon splits it.
    return !caisse.isEmpty() && !caisse.contains(u';') && !caisse.contains(u'=') &&
           !caisse.contains(u'\n') && !caisse.contains(u'\r');
}

// "CAISSE=2;PREMIER=5;PRECEDENTE=<signature>"
Resultat<Troncon> lireTroncon(const QByteArray& ligne) {
    // Exactly three fields in this order. The prefixes are 7, 8 and 11 bytes long, which the mid
    // calls skip.
    const QList<QByteArray> champs = ligne.split(';');
    if (champs.size() != 3 || !champs[0].startsWith("CAISSE=") ||
        !champs[1].startsWith("PREMIER=") || !champs[2].startsWith("PRECEDENTE="))
        return echec(
            QStringLiteral("le manifeste est mal formé : %1").arg(QString::fromUtf8(ligne)));
    Troncon tr;
    tr.caisse = QString::fromUtf8(champs[0].mid(7));
    // A PREMIER value that is not a number reads as 0.
    tr.premier = champs[1].mid(8).toLongLong();
    tr.precedente = champs[2].mid(11);
    return tr;
}

QString nomArchive(QDate du, QDate au) {
    // Both ends are written as yyyyMMdd, so a period has one folder name, and creer refuses a
    // second archive of the same period.
    return QStringLiteral("archive_%1_%2")
        .arg(du.toString(QStringLiteral("yyyyMMdd")), au.toString(QStringLiteral("yyyyMMdd")));
}

} // namespace

Resultat<QString> creer(const Database& bdd, const CleFiscale& cle, const QString& dossier,
                        QDate du, QDate au, const QDateTime& quand) {
    // Both ends are included, so au equal to du is a one-day period.
    if (!du.isValid() || !au.isValid() || au < du)
        return echec(QStringLiteral("la période de l'archive n'est pas valable"));
    const QString nom = nomArchive(du, au);
    const QString chemin = QDir(dossier).filePath(nom);
    // An existing archive is never overwritten.
    if (QFileInfo::exists(chemin))
        return echec(
            QStringLiteral("l'archive %1 existe déjà").arg(QDir::toNativeSeparators(chemin)));
    const QString debut = du.toString(QStringLiteral("yyyy-MM-dd"));
    // The end bound is the day after au and is excluded, so with Date >= ? AND Date < ? every time
    // of the last day is included.
    const QString fin = au.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // One read transaction: every file shows the database at one moment.
    Transaction t(bdd);
    if (!t.debut())
        return t.debut().echec();
    // The stretch of each till's chain closed in the period, whole, in the tills' numbers order.
    QList<Troncon> troncons;
    // Tickets with a Chainage belong to a chain. The smallest and largest place of each till among
    // the period's tickets give its stretch. The stretch is archived whole below, by place alone,
    // so a ticket between the two places is included whatever its date.
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT ") + chaineCaisseSql() +
                QStringLiteral(", min(Chainage), max(Chainage) FROM TICKETS WHERE Chainage IS NOT "
                               "NULL AND Date >= ? AND Date < ? GROUP BY ") +
                chaineCaisseSql(),
            {debut, fin},
            [&](const QSqlQuery& q) {
                troncons << Troncon{
                    q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(), {}};
            });
        !r)
        return r.echec();
    // GROUP BY fixes no order. avantCaisse puts the CAISSE lines of the manifest in the tills'
    // order.
    std::sort(troncons.begin(), troncons.end(),
              [](const Troncon& a, const Troncon& b) { return avantCaisse(a.caisse, b.caisse); });
    for (Troncon& tr : troncons) {
        if (!nomDeCaisseLisible(tr.caisse))
            return echec(QStringLiteral("la caisse « %1 » a un nom que l'archive ne peut pas "
                                        "écrire")
                             .arg(tr.caisse));
        // A stretch starting at place 1 opens its till's chain: no ticket comes before it, and
        // precedente stays empty.
        if (tr.premier <= 1)
            continue;
        // This reads the same till's ticket at place premier - 1: for premier 5, place 4. If no
        // row is found, precedente stays empty.
        const Resultat<std::optional<QByteArray>> precedente =
            premiereLigne(bdd,
                          QStringLiteral("SELECT Signature FROM TICKETS WHERE ") +
                              chaineCaisseSql() + QStringLiteral(" = ? AND Chainage = ?"),
                          {tr.caisse, tr.premier - 1},
                          [](const QSqlQuery& q) { return q.value(0).toString().toLatin1(); });
        if (!precedente)
            return precedente.echec();
        tr.precedente = precedente->value_or(QByteArray());
    }
    // The event before the period's first one, whose signature the first one is chained to.
    const Resultat<std::optional<QByteArray>> lu = premiereLigne(
        bdd,
        QStringLiteral("SELECT Signature FROM EVENEMENTS WHERE Numero = (SELECT "
                       "min(Numero) - 1 FROM EVENEMENTS WHERE Date >= ? AND Date < ?)"),
        {debut, fin}, [](const QSqlQuery& q) { return q.value(0).toString().toLatin1(); });
    if (!lu)
        return lu.echec();
    // The subquery gives the number just before the period's first event: 41 when the first is 42.
    // With no event in the period, or when no row has that number, the value stays empty.
    const QByteArray evenementPrecedent = lu->value_or(QByteArray());
    // The tickets of every stretch, and their lines.
    QStringList parCaisse;
    QVariantList valeurs;
    for (const Troncon& tr : std::as_const(troncons)) {
        // Each till adds one condition and three bound values (till, first, last) in the order of
        // troncons, which keeps parCaisse and valeurs aligned. %1 stays in the text and takes a
        // table prefix in dansLesTroncons.
        parCaisse << QStringLiteral("(") + chaineCaisseSql(QStringLiteral("%1")) +
                         QStringLiteral(" = ? AND %1Chainage BETWEEN ? AND ?)");
        valeurs << tr.caisse << tr.premier << tr.dernier;
    }
    // With no stretch, 1 = 0 selects nothing, so tickets.csv and lignes.csv hold only their
    // header. Otherwise arg puts the prefix into every %1: an empty one for TICKETS, T. for the
    // join.
    auto dansLesTroncons = [&](const QString& table) {
        return troncons.isEmpty() ? QStringLiteral("1 = 0")
                                  : QStringLiteral("%1Chainage IS NOT NULL AND (").arg(table) +
                                        parCaisse.join(QStringLiteral(" OR ")).arg(table) + u')';
    };
    QList<Resultat<QByteArray>> contenus;
    // The ticket query and the line query both use dansLesTroncons, so both bind the same valeurs.
    contenus << csv(bdd,
                    QStringLiteral("SELECT * FROM TICKETS WHERE ") + dansLesTroncons(QString()) +
                        QStringLiteral(" ORDER BY ") + chaineCaisseSql() +
                        QStringLiteral(", Chainage"),
                    valeurs);
    // Lines are chosen through the join with their tickets, so every archived line belongs to an
    // archived ticket. They are ordered by ticket, then by Id.
    contenus << csv(bdd,
                    QStringLiteral("SELECT V.* FROM VENTES V JOIN TICKETS T ON T.NumeroTicket = "
                                   "V.NumeroTicket WHERE ") +
                        dansLesTroncons(QStringLiteral("T.")) +
                        QStringLiteral(" ORDER BY V.NumeroTicket, V.Id"),
                    valeurs);
    // Closures and events are chosen by date alone, not by stretch.
    contenus << csv(bdd,
                    QStringLiteral("SELECT * FROM CLOTURES WHERE Date >= ? AND Date < ? ORDER BY "
                                   "Numero"),
                    {debut, fin});
    contenus << csv(bdd,
                    QStringLiteral("SELECT * FROM EVENEMENTS WHERE Date >= ? AND Date < ? ORDER "
                                   "BY Numero"),
                    {debut, fin});
    // The manifest is built in memory and signed whole before it is written. verifier tells its
    // lines apart by their prefixes.
    QByteArray manif = "ARCHIVE;DU=" + debut.toLatin1() +
                       ";AU=" + au.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "\n";
    // The first till's stretch as a shop of one till has always written it (none: place 0),
    // then each other till's.
    Troncon premiere;
    // When the first till has no ticket in the period, premiere keeps place 0 and an empty
    // precedente.
    premiere.caisse = premiereCaisse();
    for (const Troncon& tr : std::as_const(troncons))
        if (tr.caisse == premiere.caisse)
            premiere = tr;
    // The first till's stretch takes two lines of its own, without CAISSE=, and verifier reads
    // them back into its premiere.
    manif += "PREMIER=" + QByteArray::number(premiere.premier) + "\n";
    manif += "PRECEDENTE=" + premiere.precedente + "\n";
    for (const Troncon& tr : std::as_const(troncons))
        if (tr.caisse != premiere.caisse)
            manif += "CAISSE=" + tr.caisse.toUtf8() + ";PREMIER=" + QByteArray::number(tr.premier) +
                     ";PRECEDENTE=" + tr.precedente + "\n";
    // When there is no earlier event, nothing follows the =.
    manif += "EVENEMENT_PRECEDENT=" + evenementPrecedent + "\n";
    // A failed query shows here, before anything is written to disk. Each hash line is 64 hex
    // characters, two spaces, then the file name, the layout verifier matches.
    for (int i = 0; i < kFichiers.size(); ++i) {
        if (!contenus[i])
            return contenus[i].echec();
        manif += sha256(*contenus[i]) + "  " + kFichiers[i].toLatin1() + "\n";
    }
    // The signing happens before the folder is made, so a signing failure leaves no folder.
    const Resultat<QByteArray> signature = cle.signer(manif);
    if (!signature)
        return signature.echec();
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(chemin))
        return echec(QStringLiteral("le dossier %1 ne peut pas être créé")
                         .arg(QDir::toNativeSeparators(chemin)));
    const QDir d(chemin);
    for (int i = 0; i < kFichiers.size(); ++i)
        if (Resultat<> r = ecrire(d.filePath(kFichiers[i]), *contenus[i]); !r)
            return r.echec();
    // The public key file lets the archive be checked without a key given to verifier. The
    // signature file ends with a newline that verifier trims.
    for (const auto& [fichier, contenu] :
         {std::pair{manifeste(), manif}, std::pair{signatureManifeste(), *signature + "\n"},
          std::pair{CleFiscale::fichierPublic(), cle.publiquePem()}})
        if (Resultat<> r = ecrire(d.filePath(fichier), contenu); !r)
            return r.echec();
    // The read transaction is validated only after every file is written. The archive is then
    // recorded as an event carrying the folder name and the manifest's hash.
    if (Resultat<> r = t.valider(); !r)
        return r.echec();
    if (Resultat<qint64> e = evenements::consigner(
            bdd, cle, evenements::archive(),
            QStringLiteral("%1 SHA256=%2").arg(nom, QString::fromLatin1(sha256(manif))), quand);
        !e)
        return e.echec();
    // On success, the archive folder's path is returned.
    return chemin;
}

// Unreadable or malformed input gives an error. Otherwise a Bilan is returned, whose echec names
// the first mismatch found.
Resultat<verification::Bilan> verifier(const QString& dossier,
                                       const std::optional<ClePublique>& cle) {
    const QDir d(dossier);
    auto lire = [&](const QString& nom) -> Resultat<QByteArray> {
        QFile f(d.filePath(nom));
        if (!f.open(QIODevice::ReadOnly))
            return echec(QStringLiteral("le fichier %1 de l'archive ne peut pas être lu : %2")
                             .arg(nom, f.errorString()));
        return f.readAll();
    };
    // A key given by the caller is used first. Without one, the public key stored in the archive
    // is read.
    std::optional<ClePublique> publique = cle;
    if (!publique) {
        const Resultat<QByteArray> pem = lire(CleFiscale::fichierPublic());
        if (!pem)
            return pem.echec();
        Resultat<ClePublique> c = ClePublique::lire(*pem);
        if (!c)
            return c.echec();
        publique = *c;
    }
    const Resultat<QByteArray> manif = lire(manifeste());
    if (!manif)
        return manif.echec();
    const Resultat<QByteArray> sig = lire(signatureManifeste());
    if (!sig)
        return sig.echec();
    verification::Bilan bilan;
    // trimmed drops the newline that creer puts after the signature.
    const Resultat<bool> signe = publique->verifier(*manif, sig->trimmed());
    if (!signe)
        return signe.echec();
    // A signature that does not match is a result, not an error, and nothing more is read.
    if (!*signe) {
        bilan.echec = QStringLiteral("manifeste : sa signature ne correspond pas");
        return bilan;
    }
    // Each till's stretch: the first till's in its lines of old, each other's in one line.
    QMap<QString, Troncon> troncons;
    Troncon premiere;
    premiere.caisse = premiereCaisse();
    QByteArray evenementPrecedent;
    QHash<QString, QByteArray> empreinte;
    // Each line is told by its prefix. The ARCHIVE line and the empty last line match none and are
    // skipped.
    for (const QByteArray& l : manif->split('\n')) {
        if (l.startsWith("PREMIER="))
            premiere.premier = l.mid(8).toLongLong();
        else if (l.startsWith("PRECEDENTE="))
            premiere.precedente = l.mid(11);
        else if (l.startsWith("CAISSE=")) {
            const Resultat<Troncon> tr = lireTroncon(l);
            if (!tr)
                return tr.echec();
            troncons.insert(tr->caisse, *tr);
        } else if (l.startsWith("EVENEMENT_PRECEDENT="))
            evenementPrecedent = l.mid(20);
        else if (l.size() > 66 && l.mid(64, 2) == "  ")
            empreinte.insert(QString::fromUtf8(l.mid(66)), l.left(64));
    }
    QHash<QString, Table> tables;
    for (const QString& nom : kFichiers) {
        const Resultat<QByteArray> contenu = lire(nom);
        if (!contenu)
            return contenu.echec();
        // A file absent from the manifest fails like a wrong hash.
        if (!empreinte.contains(nom) || sha256(*contenu) != empreinte.value(nom)) {
            bilan.echec = QStringLiteral("fichier %1 : son empreinte SHA-256 ne correspond pas au "
                                         "manifeste")
                              .arg(nom);
            return bilan;
        }
        // Each file is hashed before it is parsed, so only a file matching the signed manifest is
        // parsed.
        Resultat<Table> t = lireCsv(*contenu, nom);
        if (!t)
            return t.echec();
        tables.insert(nom, *t);
    }
    // The tickets' chain, made again from the files.
    ChaineTickets chaine(*publique);
    // The first till's stretch comes from the PREMIER and PRECEDENTE lines. Inserted last, it
    // replaces any CAISSE line carrying the first till's name.
    troncons.insert(premiere.caisse, premiere);
    // All starting points are set before any ticket is added.
    for (const Troncon& tr : std::as_const(troncons))
        chaine.commencerA(tr.caisse, tr.premier, tr.precedente);
    const Table& tk = tables[kFichiers[0]];
    const Table& lg = tables[kFichiers[1]];
    // The required columns are checked first. c() reads a row at the index stored for a name, and
    // for a missing name QHash::value gives 0, which would silently read the first column.
    for (const QString& col :
         {QStringLiteral("NumeroTicket"), QStringLiteral("Genre"), QStringLiteral("Date"),
          QStringLiteral("TotalTTC"), QStringLiteral("Chainage"), QStringLiteral("Signature")})
        if (!tk.colonne.contains(col))
            return echec(QStringLiteral("le fichier tickets.csv n'a pas de colonne %1").arg(col));
    for (const QString& col : {QStringLiteral("NumeroTicket"), QStringLiteral("CodeArticle"),
                               QStringLiteral("PrixVenteTTC"), QStringLiteral("TVA"),
                               QStringLiteral("qt"), QStringLiteral("TauxTVA")})
        if (!lg.colonne.contains(col))
            return echec(QStringLiteral("le fichier lignes.csv n'a pas de colonne %1").arg(col));
    // c reads a field by column name. The checks above make sure the name exists.
    auto c = [](const Table& t, const QList<QVariant>& l, const char* nom) {
        return l[t.colonne.value(QString::fromLatin1(nom))];
    };
    // (a shop's file without tills: every ticket is the first till's)
    const bool parCaisse = tk.colonne.contains(QStringLiteral("ChaineCaisse"));
    // Without a ChaineCaisse column, each ticket is given a Null till through caisseStockee.
    for (const QList<QVariant>& l : tk.lignes)
        chaine.ajouter(ChaineTickets::Ticket{
            c(tk, l, "NumeroTicket").toLongLong(), c(tk, l, "Genre").toString(),
            c(tk, l, "Date").toString(), Montant::depuisVariant(c(tk, l, "TotalTTC")),
            c(tk, l, "Chainage").toLongLong(), c(tk, l, "Signature").toString().toLatin1(),
            textefiscal::caisseStockee(parCaisse ? c(tk, l, "ChaineCaisse") : QVariant())});
    for (const QList<QVariant>& l : lg.lignes) {
        LigneTicket li;
        li.codeArticle = c(lg, l, "CodeArticle").toString();
        li.prix = Montant::depuisVariant(c(lg, l, "PrixVenteTTC"));
        li.tva = Montant::depuisVariant(c(lg, l, "TVA"));
        li.qt = Quantite::depuisVariant(c(lg, l, "qt"));
        // An empty TauxTVA field reads as Null, and taux then keeps its default.
        if (!c(lg, l, "TauxTVA").isNull())
            li.taux = c(lg, l, "TauxTVA").toDouble();
        // Each line is attached to its ticket by ticket number.
        chaine.ligne(c(lg, l, "NumeroTicket").toLongLong(), li);
    }
    // bilan.echec takes what terminer returns, and the counts are filled either way. A bilan that
    // is not sain stops here, before the events are checked.
    bilan.echec = chaine.terminer();
    bilan.tickets = chaine.tickets();
    bilan.lignes = chaine.lignes();
    bilan.clotures = tables[kFichiers[2]].lignes.size();
    if (!bilan.sain())
        return bilan;
    // The events of the period, each chained to the one before it.
    const Table& ev = tables[kFichiers[3]];
    for (const QString& col :
         {QStringLiteral("Numero"), QStringLiteral("Date"), QStringLiteral("Genre"),
          QStringLiteral("Detail"), QStringLiteral("Signature")})
        if (!ev.colonne.contains(col))
            return echec(
                QStringLiteral("le fichier evenements.csv n'a pas de colonne %1").arg(col));
    // attendu 0 means no event has been seen yet. The first event may have any number, and each
    // later one must be exactly one more than the one before.
    qint64 attendu = 0;
    for (const QList<QVariant>& l : ev.lignes) {
        textefiscal::Evenement e;
        e.numero = c(ev, l, "Numero").toLongLong();
        if (attendu != 0 && e.numero != attendu) {
            bilan.echec = QStringLiteral("événement n° %1 : l'événement n° %2 qui le précède "
                                         "manque dans evenements.csv")
                              .arg(e.numero)
                              .arg(attendu);
            return bilan;
        }
        e.quand = textefiscal::dateStockee(c(ev, l, "Date").toString());
        e.genre = c(ev, l, "Genre").toString();
        e.detail = c(ev, l, "Detail").toString();
        // An event's signed text includes the previous signature. The period's first event uses
        // EVENEMENT_PRECEDENT from the manifest, and each later one the signature of the row
        // before it.
        e.precedente = evenementPrecedent;
        const QByteArray signature = c(ev, l, "Signature").toString().toLatin1();
        const Resultat<bool> bon = publique->verifier(textefiscal::texte(e), signature);
        if (!bon)
            return bon.echec();
        // The event is counted before its signature result is tested, so an event with a bad
        // signature is included in bilan.evenements.
        ++bilan.evenements;
        if (!*bon) {
            bilan.echec =
                QStringLiteral("événement n° %1 : la signature ne correspond pas").arg(e.numero);
            return bilan;
        }
        evenementPrecedent = signature;
        attendu = e.numero + 1;
    }
    // Reaching this point, the manifest, the files, the tickets, the lines and the events have all
    // matched.
    return bilan;
}

} // namespace archive
