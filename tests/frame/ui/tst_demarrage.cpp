#include "database/creation.h"
#include "database/versionschema.h"
#include "frame/ui/form1.h"
#include "platform/signauxarret.h"
#include "settings/ini32.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <csignal>

namespace {
QString lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

QStringList elements(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}
} // namespace

// Start-up, the rotating backup and the two ways of stopping, on a temporary shop folder.
class TestDemarrage : public QObject {
    Q_OBJECT
  private slots:
    void premierDemarrage() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.sauvegarderEnFond();
        f.attendreSauvegarde();
        // The title names the program and the version this build was made as.
        const QRegularExpressionMatch titre =
            QRegularExpression(QStringLiteral("^Point de Vente \\(v (\\d+)\\.(\\d+)\\.(\\d+)\\)$"))
                .match(f.windowTitle());
        QVERIFY2(titre.hasMatch(), qPrintable(f.windowTitle()));
        QCOMPARE(titre.captured(1).toInt(), TALMIR_VERSION_MAJOR);
        QCOMPARE(titre.captured(2).toInt(), TALMIR_VERSION_MINOR);
        QCOMPARE(titre.captured(3).toInt(), TALMIR_VERSION_PATCH);
        QCOMPARE(f.findChild<QLineEdit*>("aujourd")->text(), QStringLiteral("05/03/2024"));
        const QString ini = b.installation().fichierIni();
        // The slot is written with its leading blank.
        QVERIFY(lire(ini).contains("sauvegardes numero= 1\r\n"));
        QCOMPARE(parametre("system", "sauvegardes nombre", "?", ini, 1), QStringLiteral("30"));
        QCOMPARE(parametre("systeme", "Base de donnees", "?", ini, 1),
                 b.installation().baseParDefaut());
        QCOMPARE(parametre("imprimante", "imprimanteticket", "?", ini, 1),
                 QStringLiteral("Imprimante PDF"));
        QCOMPARE(parametre("imprimante", "imprimanteA4", "?", ini, 1),
                 QStringLiteral("Imprimante PDF"));
        QVERIFY(QFile::exists(b.chemin("Sauvegardes/TALMIR_vestimentaire_1.db")));
        QCOMPARE(b.lignesJournal(), QStringList{"DEMARRAGE |  | 2024-03-05 09:01:22 |  | "});
        // Start-up showed the splash and closed it.
        QVERIFY(b.progression.montree >= 1);
        QVERIFY(!b.progression.visible);
        QVERIFY(b.dialogues.boites.isEmpty());
        QCOMPARE(elements(f.findChild<QListWidget*>("ListImprimantes")),
                 QStringList{"Imprimante PDF"});
        QCOMPARE(f.findChild<QLabel*>("ImprimanteTicket")->text(),
                 QStringLiteral("Imprimante PDF"));
    }

    void huitOnglets() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QTabWidget* t = f.findChild<QTabWidget*>("SSTab1");
        QStringList titres;
        for (int i = 0; i < t->count(); ++i)
            titres << t->tabText(i);
        QCOMPARE(titres, (QStringList{"Caisse", "Gen Codes", "Arrivages", "Fournisseurs",
                                      "Parametres", "Inventaire", "Journaux", "Clôture"}));
        QVERIFY(f.findChild<QPushButton*>("Quitter"));
    }

    void changementOngletRecompte() {
        // Every change of tab, by a click or by program, recounts the stock.
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        QLabel* total = f.findChild<QLabel*>("nbreinventairetotal");
        QTabWidget* onglets = f.findChild<QTabWidget*>("SSTab1");
        QVERIFY(b.sql("UPDATE ARTICLES SET EnStock = 0"));
        QVERIFY(b.sql("UPDATE ARTICLES SET EnStock = 7 WHERE rowid = 1"));
        onglets->setCurrentIndex(5);
        QCOMPARE(total->text(), QStringLiteral("7"));
        QVERIFY(b.sql("UPDATE ARTICLES SET EnStock = 2.5 WHERE rowid = 2"));
        onglets->tabBar()->setCurrentIndex(2);
        QCOMPARE(total->text(), QStringLiteral("9,5"));
    }

    void rotation_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("emplacement");
        QTest::newRow("suivant") << " 5"
                                 << "30" << 6;
        QTest::newRow("retour a zero") << " 30"
                                       << "30" << 0;
        QTest::newRow("un seul emplacement") << " 0"
                                             << "0" << 0;
        QTest::newRow("reglage abaisse") << " 12"
                                         << "5" << 0;
        QTest::newRow("lettres") << "abc"
                                 << "30" << 1;
        QTest::newRow("negatif") << "-10"
                                 << "30" << 0;
        QTest::newRow("enorme") << "99999999"
                                << "30" << 0;
        QTest::newRow("nombre negatif") << " 3"
                                        << "-4" << 0;
        QTest::newRow("arrondi pair") << "1.5"
                                      << "30" << 2;
        QTest::newRow("virgule") << "2,9"
                                 << "30" << 3;
    }
    void rotation() {
        QFETCH(QString, numero);
        QFETCH(QString, nombre);
        QFETCH(int, emplacement);
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        const QString ini = b.installation().fichierIni();
        parametre("system", "sauvegardes numero", numero, ini, 0);
        parametre("system", "sauvegardes nombre", nombre, ini, 0);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.sauvegarderEnFond();
        f.attendreSauvegarde();
        QVERIFY(lire(ini).contains(QStringLiteral("sauvegardes numero= %1\r\n").arg(emplacement)));
        QVERIFY(QFile::exists(
            b.chemin(QStringLiteral("Sauvegardes/TALMIR_vestimentaire_%1.db").arg(emplacement))));
    }

    void rotationSurPlusieursDemarrages() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        const QString ini = b.installation().fichierIni();
        parametre("system", "sauvegardes nombre", "2", ini, 0);
        QStringList vus;
        for (int i = 0; i < 4; ++i) {
            Form1 f(b.services());
            QVERIFY(f.demarrer());
            // Not awaited: the window that goes waits for its copy.
            f.sauvegarderEnFond();
            vus << parametre("system", "sauvegardes numero", "?", ini, 1);
        }
        QCOMPARE(vus, (QStringList{"1", "2", "0", "1"}));
        QCOMPARE(QDir(b.chemin("Sauvegardes")).entryList(QDir::Files).size(), 3);
    }

    void sauvegardeDeLaBaseEnUsage_data() {
        QTest::addColumn<bool>("baseAuProgramme");
        QTest::newRow("rien a cote du programme") << false;
        QTest::newRow("une base perimee a cote du programme") << true;
    }
    void sauvegardeDeLaBaseEnUsage() {
        // The shop works in a database elsewhere: the backup is a copy of that database, never
        // of a file that happens to lie beside the program.
        QFETCH(bool, baseAuProgramme);
        BoutiqueTest b(baseAuProgramme ? BoutiqueTest::Base::Vide : BoutiqueTest::Base::Aucune);
        BoutiqueTest ailleurs(BoutiqueTest::Base::Demo);
        const QString base = ailleurs.installation().baseParDefaut();
        parametre("systeme", "Base de donnees", base, b.installation().fichierIni(), 0);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.sauvegarderEnFond();
        f.attendreSauvegarde();
        QCOMPARE(b.bdd.chemin(), base);
        const QString copie = b.chemin("Sauvegardes/TALMIR_vestimentaire_1.db");
        Database sauvegarde;
        QVERIFY(sauvegarde.ouvrir(copie));
        QSqlQuery q(sauvegarde.connexion());
        QVERIFY(q.exec("SELECT count(*) FROM ARTICLES") && q.next());
        QVERIFY(q.value(0).toInt() > 0);
        QCOMPARE(q.value(0).toInt(), b.valeur("SELECT count(*) FROM ARTICLES").toInt());
    }

    void dossierHorsWindows1252_data() {
        QTest::addColumn<bool>("reglagesUtf8");
        QTest::newRow("premier demarrage") << false;
        QTest::newRow("reglages en UTF-8 avec BOM") << true;
    }
    void dossierHorsWindows1252() {
        // A shop in a folder whose name Windows-1252 cannot hold, its settings made by the
        // program or saved by a Linux editor: every start finds the shop.
        QFETCH(bool, reglagesUtf8);
        BoutiqueTest b(BoutiqueTest::Base::Aucune);
        Services s = b.services();
        s.installation = {b.chemin("Boutique_Łódź"), QStringLiteral("TALMIR_vestimentaire")};
        const QString base = s.installation.baseParDefaut();
        QVERIFY(QDir().mkpath(s.installation.dossier));
        QVERIFY(creation::creerBase(base));
        QVERIFY(creation::remplirDemo(base));
        const QString ini = s.installation.fichierIni();
        if (reglagesUtf8) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\xEF\xBB\xBF[systeme]\nBase de donnees=" + base.toUtf8() + "\n");
        }
        for (int demarrage = 0; demarrage < 2; ++demarrage) {
            Form1 f(s);
            QVERIFY(f.demarrer());
            QVERIFY2(b.dialogues.boites.isEmpty(), qPrintable(b.dialogues.textes().join('|')));
            QCOMPARE(b.bdd.chemin(), base);
        }
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray octets = f.readAll();
        QVERIFY(octets.contains(base.toUtf8()));
        QCOMPARE(octets.count("[systeme]"), 1);
    }

    void sauvegardeImpossible() {
        // "Sauvegardes" is a file: the copy fails, the slot still advances, the till goes on and
        // the operator is told why.
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        QFile bouchon(b.chemin("Sauvegardes"));
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        bouchon.close();
        Form1 f(b.services());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^sauvegarde tournante : .*Sauvegardes existe déjà "
                                                "et n'est pas un dossier$"));
        QVERIFY(f.demarrer());
        QVERIFY(b.dialogues.boites.isEmpty());
        f.sauvegarderEnFond();
        f.attendreSauvegarde();
        QCOMPARE(b.dialogues.textes().size(), 1);
        QVERIFY2(b.dialogues.textes().first().startsWith(
                     "La copie de sauvegarde de la base n'a pas pu être faite : "),
                 qPrintable(b.dialogues.textes().first()));
        QVERIFY(lire(b.installation().fichierIni()).contains("sauvegardes numero= 1\r\n"));
        QVERIFY(QFileInfo(b.chemin("Sauvegardes")).isFile());
    }

    // The close box ends the program with its other windows (the labels' preview): one left
    // open would keep the program, and its lock on the database, alive.
    void fermetureAvecLesAutresFenetres() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.show();
        QWidget apercu;
        apercu.setWindowTitle(QStringLiteral("Impression"));
        apercu.show();
        QVERIFY(f.close());
        QVERIFY(!apercu.isVisible());
    }

    // A start line that cannot be written does not stop the start; the log keeps the reason.
    void journalImpossible() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        QVERIFY(QDir(b.dossier()).mkdir("inventaire.txt"));
        Form1 f(b.services());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^ligne DEMARRAGE du journal : .*inventaire.txt "
                                                "est un dossier, pas un fichier$"));
        QVERIFY(f.demarrer());
        QVERIFY(b.dialogues.boites.isEmpty());
    }

    void baseAbsente() {
        // A newcomer's folder without a shop: the message, why, with the path, and how to make a
        // shop; nothing is written there, not even the settings or the journal.
        BoutiqueTest b(BoutiqueTest::Base::Aucune);
        Form1 f(b.services());
        QVERIFY(!f.demarrer());
        const QString base = b.installation().baseParDefaut();
        QCOMPARE(b.dialogues.textes(),
                 QStringList{"problème d'ouverture de la table ARTICLES\n\nla base de données " +
                             base +
                             " est introuvable.\n\nPour créer une boutique à cet endroit, "
                             "lancez :\ncreer_base --demo \"" +
                             base + "\"   (boutique de démonstration)\ncreer_base \"" + base +
                             "\"   (boutique vide)\npuis redémarrez le programme."});
        QCOMPARE(b.dialogues.boites.first().titre, QStringLiteral("TALMIR_vestimentaire"));
        QCOMPARE(
            QDir(b.dossier()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    void baseNommeeAbsente() {
        // The same for a database named by the settings; the settings file is left as it was.
        BoutiqueTest b(BoutiqueTest::Base::Aucune);
        const QString ini = b.installation().fichierIni();
        const QString ailleurs = b.chemin("Łódź/boutique.db");
        parametre("systeme", "Base de donnees", ailleurs, ini, 0);
        const QString avant = lire(ini);
        Form1 f(b.services());
        QVERIFY(!f.demarrer());
        QCOMPARE(b.dialogues.boites.size(), 1);
        QVERIFY(b.dialogues.textes().first().contains("--demo \"" + ailleurs + '"'));
        QCOMPARE(lire(ini), avant);
        QCOMPARE(
            QDir(b.dossier()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"TALMIR_vestimentaire.ini"});
    }

    void baseIllisible() {
        BoutiqueTest b(BoutiqueTest::Base::Aucune);
        QFile f0(b.installation().baseParDefaut());
        QVERIFY(f0.open(QIODevice::WriteOnly));
        f0.write(QByteArray(5000, 'x'));
        f0.close();
        Form1 f(b.services());
        QVERIFY(!f.demarrer());
        QCOMPARE(b.dialogues.textes(),
                 QStringList{"problème d'ouverture de la table ARTICLES\n\n" +
                             b.installation().baseParDefaut() +
                             " n'est pas une base de données utilisable : le fichier n'est pas "
                             "une base de données."});
    }

    // A shop made by an older program gets today's tables at start-up, its rotating copy made
    // first and left as it was; a shop made by a newer program is refused and left untouched.
    void versionDeLaBase() {
        {
            BoutiqueTest b(BoutiqueTest::Base::Demo);
            QVERIFY(b.ouvrir());
            QVERIFY(b.sql("ALTER TABLE VENTES DROP COLUMN TauxTVA"));
            QVERIFY(b.sql("PRAGMA user_version = 0"));
            b.bdd.fermer();
            Form1 f(b.services());
            QVERIFY(f.demarrer());
            QCOMPARE(b.valeur("PRAGMA user_version").toInt(), versionschema::kActuelle);
            QVERIFY(b.valeur("SELECT count(*) FROM pragma_table_info('VENTES') WHERE name = "
                             "'TauxTVA'")
                        .toInt() == 1);
            Database copie;
            QVERIFY(copie.ouvrir(b.chemin("Sauvegardes/TALMIR_vestimentaire_1.db")));
            QCOMPARE(versionschema::lire(copie).valeurOu(-1), 0);
        }
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        QVERIFY(b.ouvrir());
        QVERIFY(b.sql("PRAGMA user_version = 99"));
        b.bdd.fermer();
        Form1 f(b.services());
        QVERIFY(!f.demarrer());
        QCOMPARE(b.dialogues.textes().size(), 1);
        QVERIFY2(b.dialogues.textes().first().contains("version plus récente du programme"),
                 qPrintable(b.dialogues.textes().first()));
        QVERIFY(!b.bdd.estOuverte());
        QVERIFY(b.ouvrir());
        QCOMPARE(b.valeur("PRAGMA user_version").toInt(), 99);
    }

    void fournisseursAbsents() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        QVERIFY(b.ouvrir());
        QVERIFY(b.sql("DROP TABLE FOURNISSEURS"));
        b.bdd.fermer();
        Form1 f(b.services());
        QVERIFY(!f.demarrer());
        QCOMPARE(b.dialogues.textes(),
                 QStringList{"problème d'ouverture de la table FOURNISSEURS\n\nla table "
                             "FOURNISSEURS est absente de la base de données."});
        QCOMPARE(b.dialogues.boites.first().titre, QStringLiteral("TALMIR_vestimentaire"));
        QCOMPARE(b.lignesJournal().size(), 1);
    }

    void fournisseursVidesEtNuls() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, fournisseur, EnStock) "
                      "VALUES ('A', 'a', NULL, 1), ('B', 'b', 'Martin', 1)"));
        b.bdd.fermer();
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        QCOMPARE(f.findChild<QListWidget*>("listefournisseur")->count(), 0);
        QComboBox* fourn = f.findChild<QComboBox*>("fourn");
        QStringList noms;
        for (int i = 0; i < fourn->count(); ++i)
            noms << fourn->itemText(i);
        QCOMPARE(noms, (QStringList{"", "Martin"}));
    }

    void fournisseursListes() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        const QStringList entrees = elements(f.findChild<QListWidget*>("listefournisseur"));
        QCOMPARE(entrees.size(), 5);
        QCOMPARE(entrees.first(), QStringLiteral("1 | Textiles Martin"));
    }

    void quitter() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.show();
        b.horloge.regler(QDateTime(QDate(2024, 3, 5), QTime(19, 2, 10)));
        f.findChild<QPushButton*>("Quitter")->click();
        QCOMPARE(b.fin.appels, 1);
        QVERIFY(!b.bdd.estOuverte());
        f.close(); // the window goes away: no second stop line
        QCOMPARE(b.lignesJournal().last(),
                 QStringLiteral("ARRET QUITTER |  | 2024-03-05 19:02:10 |  | "));
        QCOMPARE(b.lignesJournal().size(), 2);
    }

    // The signing key is made beside the shop database, readable by its user alone; the demo's
    // tickets are sealed; the start, a clock read before the last ticket and the stop are in
    // the signed events journal.
    void registresFiscaux() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        {
            Form1 f(b.services());
            QVERIFY(f.demarrer());
            f.show();
            b.horloge.regler(QDateTime(QDate(2024, 3, 5), QTime(19, 2, 10)));
            f.findChild<QPushButton*>("Quitter")->click();
        }
        QCOMPARE(QFile::permissions(b.chemin("cle_fiscale.pem")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        QVERIFY(QFile::exists(b.chemin("cle_fiscale_publique.pem")));
        QVERIFY(b.ouvrir());
        QStringList genres;
        QSqlQuery q(b.bdd.connexion());
        QVERIFY(executer(q, "SELECT Genre FROM EVENEMENTS ORDER BY Numero"));
        while (q.next())
            genres << q.value(0).toString();
        QCOMPARE(genres, (QStringList{"SCELLEMENT", "HORLOGE EN ARRIERE", "DEMARRAGE", "ARRET"}));
        QCOMPARE(b.valeur("SELECT count(*) FROM TICKETS WHERE TicketClos <> 0 AND Signature IS "
                          "NULL")
                     .toInt(),
                 0);
        QVERIFY(b.valeur("SELECT count(*) FROM TICKETS WHERE Chainage IS NOT NULL").toInt() > 0);
    }

    // A key file that cannot be read is never replaced (what it signed would no longer check):
    // the start stops and says why.
    void cleAbimee() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        QFile cle(b.chemin("cle_fiscale.pem"));
        QVERIFY(cle.open(QIODevice::WriteOnly));
        cle.write("-----BEGIN PRIVATE KEY-----\nabîmée\n");
        cle.close();
        Form1 f(b.services());
        QVERIFY(!f.demarrer());
        QCOMPARE(b.dialogues.boites.size(), 1);
        QVERIFY2(b.dialogues.boites[0].texte.contains("clé de signature"),
                 qPrintable(b.dialogues.boites[0].texte));
        QVERIFY(cle.open(QIODevice::ReadOnly));
        QVERIFY(cle.readAll().contains("abîmée"));
        QCOMPARE(b.valeur("SELECT count(*) FROM TICKETS WHERE Signature IS NOT NULL").toInt(), 0);
    }

    void caseDeFermeture() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.show();
        QVERIFY(f.close());
        QCOMPARE(b.lignesJournal(),
                 (QStringList{"DEMARRAGE |  | 2024-03-05 09:01:22 |  | ",
                              "ARRET CROIX ROUGE |  | 2024-03-05 09:01:22 |  | "}));
        QCOMPARE(b.fin.appels, 0);
    }

    void arretParLeSysteme() {
        // A system shutdown (SIGTERM) stops the program as the close box does: the stop line,
        // every window closed.
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        f.show();
        SignauxArret signaux;
        connect(&signaux, &SignauxArret::arretDemande, &f, &Form1::arretSysteme);
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_VERIFY(f.arrete());
        QVERIFY(!f.isVisible());
        QCOMPARE(b.lignesJournal(),
                 (QStringList{"DEMARRAGE |  | 2024-03-05 09:01:22 |  | ",
                              "ARRET CROIX ROUGE |  | 2024-03-05 09:01:22 |  | "}));
        QCOMPARE(b.fin.appels, 0);
    }

    void arretParLeSystemePendantLeDemarrage() {
        // The request comes while the splash is up: the start ends first (its start line),
        // then the program stops in order, its window never shown.
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        struct ProgressionSignal : ProgressionTest {
            void montrer() override {
                ProgressionTest::montrer();
                if (montree == 1) {
                    ::raise(SIGTERM);
                    QCoreApplication::processEvents();
                }
            }
        } progression;
        Services s{b.installation(), b.bdd,       b.dialogues, b.imprimantes, b.lanceur,
                   b.horloge,        progression, b.fin,       b.cle};
        Form1 f(s);
        SignauxArret signaux;
        connect(&signaux, &SignauxArret::arretDemande, &f, &Form1::arretSysteme);
        QVERIFY(f.demarrer());
        QVERIFY(f.arrete());
        QVERIFY(!f.isVisible());
        QCOMPARE(b.lignesJournal().size(), 2);
        QVERIFY(b.lignesJournal().last().startsWith("ARRET CROIX ROUGE |"));
    }

    void arretSansJournal() {
        // A journal that cannot be written is reported at the stop, and the stop goes on.
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        QFile::remove(b.chemin("inventaire.txt"));
        QVERIFY(QDir().mkdir(b.chemin("inventaire.txt")));
        f.findChild<QPushButton*>("Quitter")->click();
        QCOMPARE(b.fin.appels, 1);
        QCOMPARE(b.dialogues.boites.size(), 1);
        QVERIFY(b.dialogues.boites.first().texte.startsWith("Erreur "));
    }

    void verrouLaisse_data() {
        // What a lock file left behind may hold: it never keeps the shop closed.
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("illisible") << QByteArray("\xff\x00\x81\n\n\n", 6);
        QTest::newRow("autre poste") << QByteArray("4242\nTALMIR_vestimentaire\nvieux-pc\n");
        QTest::newRow("ce programme sur ce poste")
            << QStringLiteral("%1\nTALMIR_vestimentaire\n%2\n")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QSysInfo::machineHostName())
                   .toUtf8();
    }
    void verrouLaisse() {
        QFETCH(QByteArray, contenu);
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        QFile verrou(b.installation().baseParDefaut() + ".verrou");
        QVERIFY(verrou.open(QIODevice::WriteOnly) && verrou.write(contenu) == contenu.size());
        verrou.close();
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        QVERIFY(b.dialogues.boites.isEmpty());
    }

    void verrouRelacheALaFinDuProgramme() {
        // Another program holds the lock: the start is refused while it runs, and allowed as
        // soon as it is gone, even killed without a chance to clean up.
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        const QString verrou = b.installation().baseParDefaut() + ".verrou";
        QProcess autre;
        autre.start("sh", {"-c", "exec 9>\"$1\" && flock -x 9 && echo pris && exec sleep 600", "sh",
                           verrou});
        QVERIFY(autre.waitForStarted());
        QVERIFY(autre.waitForReadyRead(60000));
        QCOMPARE(autre.readAll(), QByteArray("pris\n"));
        {
            Form1 f(b.services());
            QVERIFY(!f.demarrer());
            QVERIFY(b.dialogues.textes().value(0).contains("déjà ouvert"));
        }
        autre.kill();
        QVERIFY(autre.waitForFinished());
        b.dialogues.boites.clear();
        Form1 f(b.services());
        QVERIFY(f.demarrer());
        QVERIFY(b.dialogues.boites.isEmpty());
    }

    void deuxiemeCaisseRefusee() {
        BoutiqueTest b(BoutiqueTest::Base::Demo);
        Form1 premiere(b.services());
        QVERIFY(premiere.demarrer());
        const QStringList journal = b.lignesJournal();
        const QString reglages = lire(b.installation().fichierIni());
        BoutiqueTest autre(BoutiqueTest::Base::Aucune);
        Services s = autre.services();
        s.installation = b.installation(); // same shop folder, same database
        Form1 seconde(s);
        QVERIFY(!seconde.demarrer());
        QCOMPARE(autre.dialogues.boites.size(), 1);
        QVERIFY(autre.dialogues.textes().first().contains("déjà ouvert"));
        QCOMPARE(b.lignesJournal(), journal);
        QCOMPARE(lire(b.installation().fichierIni()), reglages);
        QVERIFY(!autre.bdd.estOuverte());
    }
};

TALMIR_TEST(TestDemarrage)
#include "tst_demarrage.moc"
