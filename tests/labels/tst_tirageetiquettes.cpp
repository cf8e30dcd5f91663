/*
 * Checks the label run from start to finish on a test shop. It reads the articles that need
 * labels, prints sheets of 36 positions to the test printers, previews the first sheet, and
 * records a confirmed run. The order is lire, then imprimer, which returns a BilanTirage, then
 * enregistrer with that summary. The checks look at the sheets each print job carries, the
 * nbraimprimer counts left in ARTICLES, and the "etiquettes sautees" line that keeps the next free
 * position. Objects derived from SuiviTirage, set through setSuivi, are called with the count of
 * sheets done so far. They can stop the run, change the database or break the printer partway
 * through.
 */
#include "labels/etiquettestest.h"
#include "labels/tirageetiquettes.h"
#include "printing/image.h"
#include "printing/surface.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QFile>
#include <QtTest>

using namespace etiquettestest;

namespace {
// A preview page of 210 x 297 mm at the screen's usual resolution.
std::unique_ptr<Surface> page() {
    // 210 / 25.4 × 96 ≈ 794 pixels across and about 1123 down.
    return std::make_unique<Surface>(210 / 25.4 * 96, 297 / 25.4 * 96, 96);
}

// Stops the run after a given number of sheets.
class ArretApres : public SuiviTirage {
  public:
    // feuilles_ is the number of sheets after which the run stops.
    explicit ArretApres(qint64 feuilles) : feuilles_(feuilles) {}
    // Records every call; returns false once faites reaches the limit, so ArretApres(2) lets the
    // run go on after sheet 1 and stops it after sheet 2.
    bool continuer(qint64 faites, qint64 total) override {
        appels << QPair<qint64, qint64>(faites, total);
        return faites < feuilles_;
    }
    // Each (sheets done, sheets in all) pair, in call order.
    QList<QPair<qint64, qint64>> appels;

  private:
    qint64 feuilles_;
};

// The printer run of the shop as the label window starts it: the articles read, then printed
// (with the operator's agreement to a long run when `accord`).
BilanTirage imprimer(TirageEtiquettes& tirage, ImprimantesTest& imprimantes, bool accord = false) {
    Image images;
    exiger(tirage.lire(images), "lecture des articles à étiqueter");
    // Without accord, a run that asks for the operator's agreement is refused.
    return tirage.imprimer(imprimantes, accord);
}

// One placements string per print job, in job order; with one sheet per job this lists the sheets.
QStringList feuilles(const ImprimantesTest& imprimantes) {
    QStringList r;
    for (const ImprimantesTest::Travail& t : imprimantes.travaux)
        r << placements(*t.surface);
    return r;
}
} // namespace

// The label run on the printer and on the preview page: where the labels go, which sheets
// are printed, what a confirmed run records.
class TestTirageEtiquettes : public QObject {
    Q_OBJECT
  private slots:
    // Rows give the stored skipped position, the articles as "code*count" separated by spaces, the
    // expected sheets in short form, and the value stored after confirming. A stored value reads
    // as its remainder by 36: 36 gives 0 and 40 gives 4, while a negative, non-numeric or too
    // large value gives 0. The stored result is the position after the last label: from 34 with
    // five copies, 34-35 then 0-2, so 3 is stored. Labels go in code order, so A1 comes before A2
    // whatever order they were added in.
    void feuillesImprimees_data() {
        QTest::addColumn<QString>("sautees");
        QTest::addColumn<QString>("articles");
        QTest::addColumn<QStringList>("attendues");
        QTest::addColumn<QString>("stocke");
        QTest::newRow("trois copies") << "0"
                                      << "A*3" << QStringList{"0-2:A"} << " 3";
        QTest::newRow("suite sur la feuille suivante")
            << "34"
            << "A*5" << QStringList{"34-35:A", "0-2:A"} << " 3";
        QTest::newRow("quarante copies") << "0"
                                         << "A*40" << QStringList{"0-35:A", "0-3:A"} << " 4";
        QTest::newRow("derniere position 35") << "31"
                                              << "A*5" << QStringList{"31-35:A"} << " 0";
        QTest::newRow("feuille entiere") << "0"
                                         << "A*36" << QStringList{"0-35:A"} << " 0";
        QTest::newRow("36 comme 0") << "36"
                                    << "A*1" << QStringList{"0:A"} << " 1";
        QTest::newRow("negatif comme 0") << "-5"
                                         << "A*1" << QStringList{"0:A"} << " 1";
        QTest::newRow("40 comme 4") << "40"
                                    << "A*1" << QStringList{"4:A"} << " 5";
        QTest::newRow("lettres comme 0") << "abc"
                                         << "A*1" << QStringList{"0:A"} << " 1";
        QTest::newRow("enorme comme 0") << "123456789012345678901234567890"
                                        << "A*1" << QStringList{"0:A"} << " 1";
        QTest::newRow("ordre des codes") << "0"
                                         << "A2*1 A1*2" << QStringList{"0-1:A1 2:A2"} << " 3";
        QTest::newRow("articles a cheval")
            << "33"
            << "B*2 C*3 A*1" << QStringList{"33:A 34-35:B", "0-2:C"} << " 3";
        // With nothing to print, the position read (40, taken as 4) is still written back.
        QTest::newRow("rien a imprimer") << "40"
                                         << "" << QStringList{} << " 4";
    }
    void feuillesImprimees() {
        QFETCH(QString, sautees);
        QFETCH(QStringList, attendues);
        QFETCH(QString, articles);
        QFETCH(QString, stocke);
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, articles));
        reglerSautees(b, sautees);
        TirageEtiquettes tirage(b.bdd, b.installation());
        const BilanTirage bilan = imprimer(tirage, b.imprimantes);
        // Expands each short form in place, so the comparison is made on full placement strings.
        for (QString& f : attendues)
            f = etendre(f);
        // One print job a sheet, each on A4 paper and ended.
        QCOMPARE(feuilles(b.imprimantes), attendues);
        for (const ImprimantesTest::Travail& t : b.imprimantes.travaux) {
            QVERIFY(t.termine);
            QCOMPARE(t.format, FormatPapier::A4);
            QCOMPARE(t.surface->nombrePages(), 1);
        }
        // The summary's sheet count equals the number of jobs.
        QCOMPARE(bilan.feuilles, qint64(attendues.size()));
        // The operator confirms even when nothing was printed; the record keeps the position
        // reached.
        QVERIFY(bilan.aConfirmer());
        QVERIFY(tirage.enregistrer(bilan));
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees=") + stocke);
        // After confirming, no article keeps any count to print.
        QCOMPARE(b.valeur("select count(*) from ARTICLES where nbraimprimer <> 0").toInt(), 0);
    }

    void confirmeRemetToutesLesQuantitesAZero() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*2 B*1"));
        // The negative count is printed as nothing, yet confirming sets it to 0.
        QVERIFY(ajouter(b, "C", -3)); // never printed, cleared all the same
        TirageEtiquettes tirage(b.bdd, b.installation());
        QVERIFY(tirage.enregistrer(imprimer(tirage, b.imprimantes)));
        QCOMPARE(b.valeur("select group_concat(nbraimprimer) from ARTICLES").toString(),
                 QStringLiteral("0,0,0"));
        // Two copies of A and one of B from position 0 leave position 3 next.
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees= 3"));
    }

    // Labels asked for on another till while the sheets print stay to print once the run is
    // confirmed; only those printed are taken off.
    void demandeesPendantLeTirage() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // 41 labels from position 0 need two sheets, which gives the other till a moment between
        // them.
        QVERIFY(ajouterTous(b, "A*40 B*1"));
        QVERIFY(ajouter(b, "C", 0));
        class AutreCaisse : public SuiviTirage {
          public:
            explicit AutreCaisse(BoutiqueTest& b) : b(b) {}
            // After sheet 1, the other till adds 5 to A, which is still printing, and to C, which
            // had none to print.
            bool continuer(qint64 faites, qint64) override {
                if (faites == 1)
                    ok = b.sql("update ARTICLES set nbraimprimer = nbraimprimer + 5 where "
                               "CodeArticle in ('A', 'C')");
                return true;
            }
            BoutiqueTest& b;
            bool ok = false;
        } autre(b);
        TirageEtiquettes tirage(b.bdd, b.installation());
        tirage.setSuivi(&autre);
        const BilanTirage bilan = imprimer(tirage, b.imprimantes);
        QVERIFY(autre.ok);
        // 40 of A and 1 of B; the 5 added during the run are not printed.
        QCOMPARE(bilan.etiquettes, 41);
        QVERIFY(tirage.enregistrer(bilan));
        // In code order A, B, C: A keeps only the 5 added after reading, B is cleared, and C keeps
        // its 5.
        QCOMPARE(b.valeur("select group_concat(nbraimprimer) from (select nbraimprimer from "
                          "ARTICLES order by CodeArticle)")
                     .toString(),
                 QStringLiteral("5,0,5"));
    }

    void nonConfirmeNEnregistreRien() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*5"));
        reglerSautees(b, "34");
        TirageEtiquettes tirage(b.bdd, b.installation());
        // From 34, five labels need two sheets: 34-35, then 0-2.
        const BilanTirage bilan = imprimer(tirage, b.imprimantes);
        QCOMPARE(b.imprimantes.travaux.size(), 2);
        QVERIFY(bilan.aConfirmer());
        QCOMPARE(b.valeur("select nbraimprimer from ARTICLES").toInt(), 5);
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees=34"));
        // The same run can be made again, to the same places.
        TirageEtiquettes encore(b.bdd, b.installation());
        // The second run starts from the same unchanged state, adding two more jobs.
        QVERIFY(encore.enregistrer(imprimer(encore, b.imprimantes)));
        // Jobs three and four carry exactly what jobs one and two did.
        QCOMPARE(feuilles(b.imprimantes).mid(2), feuilles(b.imprimantes).mid(0, 2));
    }

    void remiseAZeroRefusee() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*2"));
        // The trigger makes every update of ARTICLES fail with this message.
        QVERIFY(b.sql("create trigger refus before update on ARTICLES "
                      "begin select raise(abort, 'base en lecture seule'); end"));
        TirageEtiquettes tirage(b.bdd, b.installation());
        const Resultat<> r = tirage.enregistrer(imprimer(tirage, b.imprimantes));
        // The operator is told why; the sheet in the printer is used all the same.
        QVERIFY(!r);
        QVERIFY(r.raison().startsWith(
            "Les nombres d'étiquettes à imprimer n'ont pas pu être remis à zéro : "));
        QVERIFY(r.raison().contains("base en lecture seule"));
        QCOMPARE(b.valeur("select nbraimprimer from ARTICLES").toInt(), 2);
        // The next position is still written, although the counts could not be reset.
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees= 2"));
    }

    void imprimanteDisparue() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*40"));
        reglerSautees(b, "3");
        // The printer fails from the first sheet.
        b.imprimantes.enPanne = true;
        TirageEtiquettes tirage(b.bdd, b.installation());
        const BilanTirage bilan = imprimer(tirage, b.imprimantes);
        QCOMPARE(bilan.fin, BilanTirage::Fin::ErreurImprimante);
        // Stopped at the first sheet, told why; nothing to confirm, nothing recorded.
        QCOMPARE(b.imprimantes.travaux.size(), 1);
        QVERIFY(bilan.raison.contains("l'imprimante ne répond pas"));
        QVERIFY(!bilan.aConfirmer());
        QVERIFY(!tirage.enregistrer(bilan));
        QCOMPARE(b.valeur("select nbraimprimer from ARTICLES").toInt(), 40);
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees=3"));
    }

    void panneEnCoursDeTirage_data() {
        QTest::addColumn<bool>("confirme");
        QTest::addColumn<int>("reste");
        QTest::addColumn<QString>("sautees");
        // Confirmed: sheet 1 fills 2-35 (34 labels) and sheet 2 fills 0-35 (36), so 70 are taken
        // off 100 and position 0 is next.
        QTest::newRow("confirme: les feuilles imprimees sont enregistrees")
            << true << 30 << "etiquettes sautees= 0";
        // Not confirmed: the count and the position stay as they were.
        QTest::newRow("non confirme: rien n'est enregistre")
            << false << 100 << "etiquettes sautees=2";
    }
    void panneEnCoursDeTirage() {
        // The printer goes away at the third sheet: the two sheets printed are the operator's
        // to confirm, as after "Arrêter"; the labels of the third stay to print.
        QFETCH(bool, confirme);
        QFETCH(int, reste);
        QFETCH(QString, sautees);
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*100"));
        reglerSautees(b, "2");
        class PanneApres : public SuiviTirage {
          public:
            explicit PanneApres(ImprimantesTest& i) : imprimantes(i) {}
            bool continuer(qint64 faites, qint64) override {
                // Only after the second sheet does the printer fail, so the third sheet is the one
                // refused.
                imprimantes.enPanne = faites == 2;
                return true;
            }
            ImprimantesTest& imprimantes;
        } panne(b.imprimantes);
        TirageEtiquettes tirage(b.bdd, b.installation());
        tirage.setSuivi(&panne);
        const BilanTirage bilan = imprimer(tirage, b.imprimantes);
        QCOMPARE(bilan.fin, BilanTirage::Fin::ErreurImprimante);
        QCOMPARE(bilan.feuilles, 2);
        QCOMPARE(bilan.etiquettes, 70);
        QCOMPARE(bilan.raison,
                 QStringLiteral("L'impression des étiquettes s'est arrêtée à la feuille 3 "
                                "(l'imprimante ne répond pas).\nLes 2 feuilles précédentes ont "
                                "été envoyées à l'imprimante ; les étiquettes des feuilles "
                                "suivantes restent à imprimer."));
        QVERIFY(bilan.aConfirmer());
        if (confirme)
            QVERIFY(tirage.enregistrer(bilan));
        QCOMPARE(b.valeur("select nbraimprimer from ARTICLES").toInt(), reste);
        QCOMPARE(ligneSautees(b), sautees);
    }

    void plusDeCinquanteFeuillesRefusees() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*1000000 B*3"));
        TirageEtiquettes tirage(b.bdd, b.installation());
        Image images;
        QVERIFY(tirage.lire(images));
        // One million A plus three B.
        QCOMPARE(tirage.etiquettesAImprimer(), 1000003);
        // 1000003 / 36 = 27777.9, rounded up to 27778 sheets.
        QCOMPARE(tirage.feuillesAImprimer(), 27778);
        // Runs over 50 sheets need the operator's agreement.
        QVERIFY(tirage.demandeAccord());
        // Without the operator's agreement nothing is printed, and there is nothing to confirm.
        const BilanTirage bilan = tirage.imprimer(b.imprimantes);
        QCOMPARE(bilan.fin, BilanTirage::Fin::Refuse);
        QVERIFY(!bilan.aConfirmer());
        QVERIFY(!tirage.enregistrer(bilan));
        QVERIFY(b.imprimantes.travaux.isEmpty());
        QCOMPARE(b.valeur("select sum(nbraimprimer) from ARTICLES").toLongLong(), 1000003);
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees=0"));
    }

    void cinquanteFeuillesSansQuestion() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*1800"));
        TirageEtiquettes tirage(b.bdd, b.installation());
        Image images;
        QVERIFY(tirage.lire(images));
        // 1800 / 36 = 50 sheets exactly, the largest run printed without asking.
        QCOMPARE(tirage.feuillesAImprimer(), 50);
        QVERIFY(!tirage.demandeAccord());
        const BilanTirage bilan = tirage.imprimer(b.imprimantes);
        QCOMPARE(bilan.fin, BilanTirage::Fin::Complet);
        QCOMPARE(b.imprimantes.travaux.size(), 50);
    }

    void interrompuNEnregistreQueLImprime() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // Starting from position 2, the 1000040 labels take 1000042 positions, which is 27779
        // sheets.
        QVERIFY(ajouterTous(b, "A*30 B*10 C*1000000"));
        reglerSautees(b, "2");
        ArretApres arret(2);
        TirageEtiquettes tirage(b.bdd, b.installation());
        tirage.setSuivi(&arret);
        // Agreement is given so the long run starts, and ArretApres then stops it.
        const BilanTirage bilan = imprimer(tirage, b.imprimantes, true);
        QCOMPARE(bilan.fin, BilanTirage::Fin::Interrompu);
        QCOMPARE(b.imprimantes.travaux.size(), 2);
        QCOMPARE(arret.appels.last(), (QPair<qint64, qint64>(2, 27779)));
        // Sheet 1: A at 2-31, B at 32-35; sheet 2: 6 of B, then 30 of C.
        QCOMPARE(feuilles(b.imprimantes),
                 (QStringList{etendre("2-31:A 32-35:B"), etendre("0-5:B 6-35:C")}));
        QVERIFY(bilan.aConfirmer());
        QVERIFY(tirage.enregistrer(bilan));
        // A and B were printed in full; C loses the 30 printed, leaving 999970.
        QCOMPARE(b.valeur("select group_concat(nbraimprimer) from (select nbraimprimer from "
                          "ARTICLES order by CodeArticle)")
                     .toString(),
                 QStringLiteral("0,0,999970"));
        // Sheet 2 ended at position 35, so position 0 is next.
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees= 0"));
    }

    void apercuPremiereFeuilleSeulement() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouterTous(b, "A*5 B*1000000"));
        reglerSautees(b, "34");
        auto fond = page();
        Image images;
        // The preview draws only the first sheet: from 34, two positions.
        const BilanTirage bilan = TirageEtiquettes(b.bdd, b.installation()).apercu(*fond, images);
        QCOMPARE(placements(*fond), etendre("34-35:A"));
        QCOMPARE(bilan.etiquettes, qint64(2));
        // Nothing printed, nothing recorded.
        QVERIFY(b.imprimantes.travaux.isEmpty());
        QCOMPARE(b.valeur("select nbraimprimer from ARTICLES where CodeArticle='A'").toInt(), 5);
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees=34"));
        // A new preview clears the page first.
        QVERIFY(b.sql("update ARTICLES set nbraimprimer=0 where CodeArticle='A'"));
        TirageEtiquettes(b.bdd, b.installation()).apercu(*fond, images);
        // The same page now shows B alone at 34-35, so A's earlier labels were erased.
        QCOMPARE(placements(*fond), etendre("34-35:B"));
        QVERIFY(b.sql("update ARTICLES set nbraimprimer=0"));
        TirageEtiquettes(b.bdd, b.installation()).apercu(*fond, images);
        // With nothing to print, the cleared page has no text at all.
        QVERIFY(fond->textes().isEmpty());
    }

    void quantitesBizarres() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouter(b, "A", 0));
        QVERIFY(b.sql("insert into ARTICLES (CodeArticle, nbraimprimer) values ('B', 2.6), "
                      "('C', 'beaucoup'), ('D', 0.2), ('E', 1e300)"));
        auto fond = page();
        Image images;
        TirageEtiquettes(b.bdd, b.installation()).apercu(*fond, images);
        // 2.6 labels are 3; a text or a fraction below one half is none; a huge count fills
        // the sheet.
        QCOMPARE(placements(*fond), etendre("0-2:B 3-35:E"));
    }

    void baseFermee() {
        // ouvrir is never called, so reading the articles fails.
        BoutiqueTest b;
        reglerSautees(b, "7");
        TirageEtiquettes tirage(b.bdd, b.installation());
        Image images;
        const Resultat<> lu = tirage.lire(images);
        QVERIFY(!lu);
        QVERIFY(lu.raison().startsWith("Les articles à étiqueter n'ont pas pu être lus : "));
        // Nothing read, nothing printed, nothing to confirm.
        const BilanTirage bilan = tirage.imprimer(b.imprimantes);
        // Printing after a failed read reports that failure and sends no job.
        QCOMPARE(bilan.fin, BilanTirage::Fin::ErreurLecture);
        QVERIFY(!bilan.aConfirmer());
        QVERIFY(!tirage.enregistrer(bilan));
        QVERIFY(b.imprimantes.travaux.isEmpty());
        // The preview tells the same.
        auto fond = page();
        const BilanTirage apercu = tirage.apercu(*fond, images);
        QCOMPARE(apercu.fin, BilanTirage::Fin::ErreurLecture);
        QCOMPARE(apercu.raison, lu.raison());
        // The stored position 7 is left as it was.
        QCOMPARE(ligneSautees(b), QStringLiteral("etiquettes sautees=7"));
    }
};

TALMIR_TEST(TestTirageEtiquettes)
#include "tst_tirageetiquettes.moc"
