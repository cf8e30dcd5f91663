/*
 * Drives the label window through the article form's tab over a test shop and a set of test
 * printers, and checks its preview, layout, scrolling and printer runs. Each test builds an Onglet
 * and fills ARTICLES from a compact spec such as "A*2". It clicks the tab's print-labels button to
 * open or refresh the Impression window, then reads that window's widgets by object name. Runs are
 * judged by three things: the jobs the test printers recorded, the boxes the scripted dialogues
 * saw and answered in order, and the counts and start position left in the shop. A sheet holds
 * label positions 0 to 35, as the expectations show.
 */
#include "catalogue/ui/gencodestab.h"
#include "labels/etiquettestest.h"
#include "labels/ui/impression.h"
#include "printing/surface.h"
#include "printing/ui/parametrestab.h"
#include "printing/ui/picturebox.h"
#include "settings/ini32.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace etiquettestest;

namespace {
constexpr auto mm = Surface::Echelle::Millimetres;
// Whole text of the closing question on whether the labels came out right; tirageSurLImprimante
// also uses it to tell this question from the long-run one.
const QString question = QStringLiteral("Est-ce que les Etiquettes sont correctement imprimées ?");

// A printer that goes away at a given sheet of a run and stays away.
class ImprimantesQuiLachent : public ImprimantesTest {
  public:
    using ImprimantesTest::ImprimantesTest;
    // With feuilleEnPanne 3, the third call sees two recorded jobs, 2 + 1 >= 3, and sets enPanne
    // before the base starts that job. Nothing here clears the flag, so every later sheet of the
    // run finds the printer gone too. The third-sheet rows expect three recorded jobs.
    std::unique_ptr<TravailImpression> commencer(FormatPapier format) override {
        if (feuilleEnPanne > 0 && travaux.size() + 1 >= feuilleEnPanne)
            enPanne = true;
        return ImprimantesTest::commencer(format);
    }
    int feuilleEnPanne = 0; // 0: never
};

// The article form's tab with the printer roles, over a test shop whose A4 printer is
// "Bureau A4", the second of two printers.
struct Onglet {
    // Declared before services, which is built from its members and from imprimantes: members are
    // constructed in declaration order, so moving these below services would hand it unconstructed
    // objects.
    BoutiqueTest boutique;
    ImprimantesQuiLachent imprimantes{
        {QStringLiteral("Imprimante PDF"), QStringLiteral("Bureau A4")}};
    Services services{boutique.installation(),
                      boutique.bdd,
                      boutique.dialogues,
                      imprimantes,
                      boutique.lanceur,
                      boutique.horloge,
                      boutique.progression,
                      boutique.fin,
                      boutique.cle};
    // ParametresTab's chargerRoles takes the printer roles from the ini, so imprimanteA4Absente
    // rewrites the role and calls it again.
    std::unique_ptr<ParametresTab> parametres;
    std::unique_ptr<GenCodesTab> genCodes;

    // Returns false, leaving both tabs null, when the shop does not open or the spec cannot be
    // added. Otherwise it writes the A4 role into the ini before ParametresTab loads its roles,
    // then builds the tab that holds the button. An empty spec adds nothing, which
    // controlesALOuverture relies on.
    bool ouvrir(const QString& articles) {
        if (!boutique.ouvrir() || !ajouterTous(boutique, articles))
            return false;
        parametre("imprimante", "imprimanteA4", "Bureau A4", boutique.installation().fichierIni(),
                  0);
        parametres = std::make_unique<ParametresTab>(services);
        parametres->chargerRoles();
        genCodes = std::make_unique<GenCodesTab>(services);
        return true;
    }
    // The lookup's result is dereferenced unchecked, so this needs a successful ouvrir.
    void cliquer() { genCodes->findChild<QPushButton*>("imprimerlesetiquettes")->click(); }
    // The label window is a window of its own, not a child of the tab.
    Impression* fenetre() const {
        // Returns the first Impression among the top-level widgets, or null when none is open.
        for (QWidget* f : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<Impression*>(f))
                return i;
        return nullptr;
    }
    // Dereferences fenetre(), so it may only be called while the window exists: after cliquer and
    // before a close has been processed.
    template <typename T> T* w(const char* nom) const { return fenetre()->findChild<T*>(nom); }
    PictureBox* fond() const { return w<PictureBox>("fond"); }
};

int nombreFenetres(const QWidget*) {
    int n = 0;
    for (QWidget* f : QApplication::topLevelWidgets())
        n += qobject_cast<Impression*>(f) != nullptr;
    return n;
}

// Gray levels of 250 and above count as white, so near-white pixels pass; an image without pixels
// is white.
bool toutBlanc(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 250)
                return false;
    return true;
}
} // namespace

// The label window: one window, the preview of the first sheet, the page's scrolling and
// layout, the print button.
class TestImpression : public QObject {
    Q_OBJECT
  private slots:
    void gardeLeProgrammeOuvert() {
        // While the label window is open, closing the main window does not end the program;
        // closing the label window then does.
        Onglet o;
        QVERIFY(o.ouvrir("A*1"));
        o.genCodes->show();
        o.cliquer();
        bool encoreOuvert = false;
        // If closing the tab ended the loop, exec would return before the 100 ms timer fired and
        // encoreOuvert would stay false. If closing the label window did not end it, the 5 s timer
        // makes exec return 1.
        QTimer::singleShot(0, [&] { o.genCodes->close(); });
        QTimer::singleShot(100, [&] {
            encoreOuvert = true;
            o.fenetre()->close();
        });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // never hang
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(encoreOuvert);
        // Delivers the deletions queued by the closes, so the windows are destroyed here while o
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void uneSeuleFenetreNonModale() {
        Onglet o;
        QVERIFY(o.ouvrir("A*2"));
        o.cliquer();
        Impression* f = o.fenetre();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(f->isWindow());
        QVERIFY(!f->isModal());
        QCOMPARE(f->windowTitle(), QStringLiteral("Impression"));
        // Two labels from the default start fill positions 0 and 1.
        QCOMPARE(placements(o.fond()->surface()), QStringLiteral("0:A 1:A"));
        // A second click draws the latest state in the same window.
        QVERIFY(ajouter(o.boutique, "B", 1));
        o.cliquer();
        QCOMPARE(nombreFenetres(o.genCodes.get()), 1);
        QCOMPARE(o.fenetre(), f);
        QCOMPARE(placements(o.fond()->surface()), QStringLiteral("0:A 1:A 2:B"));
        // Closing it unloads it; the next click makes it again.
        f->close();
        // Closing only queues the deletion; the count drops to 0 once deferred deletes are
        // delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(nombreFenetres(o.genCodes.get()), 0);
        o.cliquer();
        QCOMPARE(nombreFenetres(o.genCodes.get()), 1);
        QVERIFY(o.fenetre()->isVisible());
        QVERIFY(o.boutique.dialogues.boites.isEmpty());
    }

    void fenetreReduiteRevient() {
        // The operator minimised the label window: the button brings it back, in front.
        Onglet o;
        QVERIFY(o.ouvrir("A*2"));
        o.cliquer();
        Impression* f = o.fenetre();
        f->showMinimized();
        QVERIFY(f->isMinimized());
        o.cliquer();
        QCOMPARE(o.fenetre(), f);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isMinimized());
    }

    void controlesALOuverture() {
        Onglet o;
        QVERIFY(o.ouvrir(""));
        o.cliquer();
        QCOMPARE(o.w<QPushButton>("imprim")->text(), QStringLiteral("Imprimer"));
        QCOMPARE(o.w<QLabel>("clef")->text(), QStringLiteral("Clef"));
        QVERIFY(o.w<QWidget>("fondpage"));
        QVERIFY(o.w<QWidget>("images"));
        auto* pages = o.w<QComboBox>("numeropage");
        QCOMPARE(pages->count(), 0);
        QCOMPARE(o.w<QScrollBar>("scrollverticale")->minimum(), 0);
        // The bar's range is the A4 height in millimetres, so its value is how far down the page
        // the view has moved, in mm.
        QCOMPARE(o.w<QScrollBar>("scrollverticale")->maximum(), 297);
        // The page is an A4 sheet against the frame's left edge, inside the frame.
        PictureBox* fond = o.fond();
        QCOMPARE(fond->parentWidget(), o.w<QWidget>("fondpage"));
        QCOMPARE(fond->Left(mm), 0.0);
        QVERIFY(qAbs(fond->Width(mm) - 210) < 0.3);
        QVERIFY(qAbs(fond->Height(mm) - 297) < 0.3);
        // Nothing to print: a blank page.
        QVERIFY(fond->surface().textes().isEmpty());
        QVERIFY(toutBlanc(fond->grab().toImage()));
    }

    // Worked rows: with 5 positions skipped, two A labels fill 5 and 6. With 34 skipped, five A
    // labels fill 34 and 35, and the other three fall on a sheet that is not previewed. From
    // position 0, thirty A fill 0 to 29 and the first six B fill 30 to 35.
    void apercuDeLaPremiereFeuille_data() {
        QTest::addColumn<QString>("sautees");
        QTest::addColumn<QString>("articles");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("cinq sautees") << "5"
                                      << "A*2"
                                      << "5-6:A";
        QTest::newRow("plus d'une feuille") << "0"
                                            << "A*30 B*30"
                                            << "0-29:A 30-35:B";
        QTest::newRow("fin de feuille") << "34"
                                        << "A*5"
                                        << "34-35:A";
    }
    void apercuDeLaPremiereFeuille() {
        QFETCH(QString, sautees);
        QFETCH(QString, articles);
        QFETCH(QString, attendu);
        Onglet o;
        QVERIFY(o.ouvrir(articles));
        reglerSautees(o.boutique, sautees);
        o.cliquer();
        // The compact expectation goes through etendre to compare with placements. Showing the
        // preview sends no job and shows no box.
        QCOMPARE(placements(o.fond()->surface()), etendre(attendu));
        QVERIFY(o.imprimantes.travaux.isEmpty());
        QVERIFY(o.boutique.dialogues.boites.isEmpty());
    }

    // Hiding and showing the window, then scrolling 120 mm away and back, must give back the same
    // pixels: the drawing survives being covered or moved.
    void dessinGardeAuRecouvrementEtAuDefilement() {
        Onglet o;
        QVERIFY(o.ouvrir("A*36"));
        o.cliquer();
        const QImage avant = o.fond()->grab().toImage();
        QVERIFY(!toutBlanc(avant));
        o.fenetre()->hide();
        o.fenetre()->show();
        auto* barre = o.w<QScrollBar>("scrollverticale");
        barre->setValue(120);
        barre->setValue(0);
        QCOMPARE(o.fond()->grab().toImage(), avant);
    }

    void defilement() {
        Onglet o;
        QVERIFY(o.ouvrir("A*1"));
        o.cliquer();
        auto* barre = o.w<QScrollBar>("scrollverticale");
        PictureBox* fond = o.fond();
        barre->setValue(100);
        // At 100 the page's top sits 100 mm above the frame's, so Top is about -100.
        QVERIFY(qAbs(fond->Top(mm) + 100) < 0.3);
        barre->setValue(0);
        QCOMPARE(fond->y(), 0);
        // At 297 the page has gone fully above the frame.
        barre->setValue(297);
        // The page's bottom edge ends at or above the frame's top; one pixel is allowed for
        // rounding.
        QVERIFY(fond->y() + fond->height() <= 1);
    }

    // The last two sizes are smaller than the row above the frame, so the frame and bar sizes must
    // clamp at 0 instead of going negative.
    void redimensionnement_data() {
        QTest::addColumn<QSize>("taille");
        QTest::newRow("plus etroite") << QSize(300, 400);
        QTest::newRow("plus grande") << QSize(1200, 900);
        QTest::newRow("plus petite que la rangee du haut") << QSize(10, 12);
        QTest::newRow("reduite a rien") << QSize(0, 0);
    }
    void redimensionnement() {
        QFETCH(QSize, taille);
        Onglet o;
        QVERIFY(o.ouvrir("A*1"));
        o.cliquer();
        Impression* f = o.fenetre();
        f->resize(taille);
        auto* cadre = o.w<QWidget>("fondpage");
        auto* barre = o.w<QScrollBar>("scrollverticale");
        // The rule checked: the frame starts at x 0 under the top row and takes the window's width
        // less the bar's and the height left under the row, each clamped at 0. The bar sits right
        // of the frame with the same top and height, and ends flush with the window only when the
        // window is at least as wide as it.
        const int haut = cadre->y();
        QVERIFY(haut > 0);
        QCOMPARE(cadre->x(), 0);
        QCOMPARE(cadre->width(), std::max(0, f->width() - barre->width()));
        QCOMPARE(cadre->height(), std::max(0, f->height() - haut));
        QCOMPARE(barre->x(), cadre->width());
        QCOMPARE(barre->y(), haut);
        QCOMPARE(barre->height(), cadre->height());
        if (f->width() >= barre->width())
            QCOMPARE(barre->x() + barre->width(), f->width());
    }

    // Forty labels from position 0 take two sheets, 36 then 4. After Yes, the counts go to 0 and
    // the next start becomes 4, where the second sheet ended.
    void imprimerSurLImprimanteA4() {
        Onglet o;
        QVERIFY(o.ouvrir("A*40"));
        o.cliquer();
        const QString apercu = placements(o.fond()->surface());
        o.boutique.dialogues.reponses = {Dialogues::Reponse::Oui};
        o.w<QPushButton>("imprim")->click();
        QCOMPARE(o.imprimantes.travaux.size(), 2);
        for (const ImprimantesTest::Travail& t : o.imprimantes.travaux) {
            QCOMPARE(t.imprimante, QStringLiteral("Bureau A4"));
            QCOMPARE(t.format, FormatPapier::A4);
        }
        // The preview matches the first sheet and is not drawn again after printing.
        QCOMPARE(placements(*o.imprimantes.travaux[0].surface), apercu);
        QCOMPARE(placements(o.fond()->surface()), apercu);
        QCOMPARE(o.boutique.dialogues.textes(),
                 QStringList{"Est-ce que les Etiquettes sont correctement imprimées ?"});
        QCOMPARE(o.boutique.valeur("select nbraimprimer from ARTICLES").toInt(), 0);
        QCOMPARE(ligneSautees(o.boutique), QStringLiteral("etiquettes sautees= 4"));
        // The page list is read again: the preview shows the next run, now empty.
        emit o.w<QComboBox>("numeropage")->activated(0);
        QVERIFY(o.fond()->surface().textes().isEmpty());
    }

    // What the operator is asked and told around a printer run, and what is recorded: agreement
    // to a long run, a printer that goes away, labels without bars, the confirmation.
    void tirageSurLImprimante_data() {
        QTest::addColumn<QString>("articles");
        QTest::addColumn<QString>("panne"); // "lecture": ARTICLES unreadable; "remise": no update
        QTest::addColumn<int>("feuilleEnPanne");
        QTest::addColumn<QList<Dialogues::Reponse>>("reponses");
        QTest::addColumn<QStringList>("boites"); // the beginning of each box's text, in order
        QTest::addColumn<int>("travaux");
        QTest::addColumn<bool>("enregistre");
        QTest::addColumn<QString>("reste"); // the counts, in code order
        QTest::addColumn<QString>("sautees");
        using R = Dialogues::Reponse;
        // After this Ok box, the closing question is still asked about the two sheets that went
        // out.
        const QString arret3 = QStringLiteral(
            "L'impression des étiquettes s'est arrêtée à la feuille 3 (l'imprimante ne répond "
            "pas).\nLes 2 feuilles précédentes ont été envoyées à l'imprimante ; les étiquettes "
            "des feuilles suivantes restent à imprimer.");
        QTest::newRow("rien a imprimer, la question quand meme")
            << ""
            << "" << 0 << QList<R>{R::Oui} << QStringList{question} << 0 << true << ""
            << "etiquettes sautees= 2";
        // The test sets the start to 2. Six labels fill positions 2 to 7, so the next start is 8
        // and both counts are 0.
        QTest::newRow("oui") << "A*5 B*1"
                             << "" << 0 << QList<R>{R::Oui} << QStringList{question} << 1 << true
                             << "0,0"
                             << "etiquettes sautees= 8";
        QTest::newRow("non: rien n'est enregistre")
            << "A*5"
            << "" << 0 << QList<R>{R::Non} << QStringList{question} << 1 << false << "5"
            << "etiquettes sautees=2";
        // The update trigger refuses: the counts stay 2, yet the run is recorded and the start
        // moves to 4. A second box carries the database's reason.
        QTest::newRow("remise a zero refusee: la position quand meme")
            << "A*2"
            << "remise" << 0 << QList<R>{R::Oui}
            << QStringList{question, "Les nombres d'étiquettes à imprimer n'ont pas pu être remis "
                                     "à zéro : "}
            << 1 << true << "2"
            << "etiquettes sautees= 4";
        QTest::newRow("articles illisibles")
            << "A*2"
            << "lecture" << 0 << QList<R>{}
            << QStringList{"Les articles à étiqueter n'ont pas pu être lus : "} << 0 << false << "2"
            << "etiquettes sautees=2";
        // Nothing went out, so no closing question is asked, and the counts and start stay as they
        // were.
        QTest::newRow("imprimante absente des la premiere feuille: pas de question")
            << "A*40"
            << "" << 1 << QList<R>{}
            << QStringList{"L'impression des étiquettes n'a pas abouti (l'imprimante ne répond "
                           "pas).\nLes étiquettes restent à imprimer et la position de départ sur "
                           "la feuille n'a pas changé."}
            << 1 << false << "40"
            << "etiquettes sautees=2";
        // From position 2, sheet 1 holds 34 labels and sheet 2 holds 36, 70 in all. Sheet 3 fails,
        // so Yes leaves 30. The next start is 0 because 2 + 70 = 72 fills two sheets exactly.
        QTest::newRow("imprimante absente a la troisieme feuille, oui")
            << "A*100"
            << "" << 3 << QList<R>{R::Ok, R::Oui} << QStringList{arret3, question} << 3 << true
            << "30"
            << "etiquettes sautees= 0";
        QTest::newRow("imprimante absente a la troisieme feuille, non")
            << "A*100"
            << "" << 3 << QList<R>{R::Ok, R::Non} << QStringList{arret3, question} << 3 << false
            << "100"
            << "etiquettes sautees=2";
        // 1000003 labels plus 2 skipped positions make 1000005; 27777 sheets hold 999972, so 27778
        // are needed. That is over fifty, so the operator is asked first, and No sends nothing.
        QTest::newRow("plus de cinquante feuilles refusees")
            << "A*1000000 B*3"
            << "" << 0 << QList<R>{R::Non}
            << QStringList{"Il y a 1000003 étiquettes à imprimer, soit 27778 "
                           "feuilles.\nVoulez-vous "
                           "lancer l'impression de toutes ces feuilles ?"}
            << 0 << false << "1000000,3"
            << "etiquettes sautees=2";
        // 34 + 49 × 36 = 1798 fills exactly fifty sheets, which runs without the long-run
        // question.
        QTest::newRow("cinquante feuilles sans accord")
            << "A*1798"
            << "" << 0 << QList<R>{R::Oui} << QStringList{question} << 50 << true << "0"
            << "etiquettes sautees= 0";
        QTest::newRow("article sans code-barre")
            << "É1*2"
            << "" << 0 << QList<R>{R::Ok, R::Oui}
            << QStringList{"Le code-barres de ces articles ne peut pas être imprimé (caractères "
                           "autres que chiffres, lettres, espace et - . $ / + %, ou code trop "
                           "long pour l'étiquette) ; leurs étiquettes n'ont pas de code-barres :"
                           "\n« É1 »",
                           question}
            << 1 << true << "0"
            << "etiquettes sautees= 4";
    }
    void tirageSurLImprimante() {
        QFETCH(QString, articles);
        QFETCH(QString, panne);
        QFETCH(int, feuilleEnPanne);
        QFETCH(QList<Dialogues::Reponse>, reponses);
        QFETCH(QStringList, boites);
        QFETCH(int, travaux);
        QFETCH(bool, enregistre);
        QFETCH(QString, reste);
        QFETCH(QString, sautees);
        Onglet o;
        QVERIFY(o.ouvrir(articles));
        reglerSautees(o.boutique, "2");
        // The preview is drawn before the fault is set up, so only the run meets it. The table is
        // renamed back after the run so the count query can read it.
        o.cliquer();
        const QString cachees = QStringLiteral("alter table ARTICLES_CACHES rename to ARTICLES");
        if (panne == "lecture")
            QVERIFY(o.boutique.sql("alter table ARTICLES rename to ARTICLES_CACHES"));
        if (panne == "remise")
            QVERIFY(
                o.boutique.panne("refus", "BEFORE UPDATE ON ARTICLES", "base en lecture seule"));
        o.imprimantes.feuilleEnPanne = feuilleEnPanne;
        o.boutique.dialogues.reponses = reponses;
        // Calling imprimer directly gives the run's BilanTirage; the dialogues take their answers
        // from reponses.
        const BilanTirage bilan = o.fenetre()->imprimer(o.imprimantes);
        if (panne == "lecture")
            QVERIFY(o.boutique.sql(cachees));
        const QList<DialoguesScript::Boite>& vues = o.boutique.dialogues.boites;
        QCOMPARE(vues.size(), boites.size());
        for (int i = 0; i < boites.size(); ++i) {
            QVERIFY2(vues[i].texte.startsWith(boites[i]), qPrintable(vues[i].texte));
            QCOMPARE(vues[i].titre, QStringLiteral("TALMIR_vestimentaire"));
            // The questions wait for Yes or No: Enter prints a long run only when asked for,
            // and confirms the labels printed.
            const bool estQuestion =
                vues[i].texte == question || vues[i].texte.startsWith("Il y a");
            QCOMPARE(vues[i].boutons,
                     estQuestion ? Dialogues::Boutons::OuiNon : Dialogues::Boutons::Ok);
            if (estQuestion)
                QCOMPARE(vues[i].parDefaut, vues[i].texte == question ? Dialogues::Reponse::Oui
                                                                      : Dialogues::Reponse::Non);
        }
        if (panne == "remise")
            QVERIFY(vues.last().texte.contains("base en lecture seule"));
        QCOMPARE(o.imprimantes.travaux.size(), travaux);
        QCOMPARE(bilan.enregistre, enregistre);
        // Counts in CodeArticle order joined by commas, so "0,0" means both A and B went to 0.
        QCOMPARE(o.boutique
                     .valeur("select group_concat(nbraimprimer) from (select nbraimprimer from "
                             "ARTICLES order by CodeArticle)")
                     .toString(),
                 reste);
        QCOMPARE(ligneSautees(o.boutique), sautees);
    }

    void apercuIllisible() {
        // The articles cannot be read: the operator is told, and the page stays blank.
        Onglet o;
        QVERIFY(o.ouvrir("A*2"));
        QVERIFY(o.boutique.sql("alter table ARTICLES rename to ARTICLES_CACHES"));
        o.cliquer();
        QCOMPARE(o.boutique.dialogues.boites.size(), 1);
        QVERIFY(o.boutique.dialogues.boites[0].texte.startsWith(
            "Les articles à étiqueter n'ont pas pu être lus : "));
        QCOMPARE(o.boutique.dialogues.boites[0].boutons, Dialogues::Boutons::Ok);
        QVERIFY(o.fond()->surface().textes().isEmpty());
        QVERIFY(o.fenetre()->isVisible());
    }

    void imprimanteA4Absente() {
        Onglet o;
        QVERIFY(o.ouvrir("A*1"));
        // The role now names "bureau a4", which differs in case from the listed "Bureau A4";
        // reloading the roles makes the tab take it up.
        parametre("imprimante", "imprimanteA4", "bureau a4", o.boutique.installation().fichierIni(),
                  0);
        o.parametres->chargerRoles();
        o.cliquer();
        o.w<QPushButton>("imprim")->click();
        // No such printer: the sheet goes to the current one.
        QCOMPARE(o.imprimantes.travaux.size(), 1);
        QCOMPARE(o.imprimantes.travaux[0].imprimante, QStringLiteral("Imprimante PDF"));
    }

    void progressionFermeeAvantLaQuestion() {
        // A long run shows its progress; the window is gone when the operator is asked whether
        // the labels came out right.
        Onglet o;
        QVERIFY(o.ouvrir("A*1900"));
        o.cliquer();
        o.boutique.dialogues.reponses = {Dialogues::Reponse::Oui, Dialogues::Reponse::Non};
        QStringList progressionsVisibles;
        bool progressionVue = false;
        // Polled whenever the run lets events through, to see whether a progress window was ever
        // visible.
        QTimer regard;
        QObject::connect(&regard, &QTimer::timeout, [&] {
            if (auto* d = o.fenetre()->findChild<QProgressDialog*>())
                progressionVue = progressionVue || d->isVisible();
        });
        regard.start(0);
        // Runs as each box is shown and records its text if a progress window is still visible.
        o.boutique.dialogues.aLAffichage = [&](const DialoguesScript::Boite& boite) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                    progressionsVisibles << boite.texte;
        };
        o.w<QPushButton>("imprim")->click();
        regard.stop();
        // 1900 labels from position 0 need 53 sheets, over fifty. The first Yes answers the
        // long-run question; No answers the closing one.
        QCOMPARE(o.imprimantes.travaux.size(), 53);
        QVERIFY(progressionVue);
        QCOMPARE(o.boutique.dialogues.boites.size(), 2);
        QCOMPARE(progressionsVisibles, QStringList());
    }

    void longueImpressionArretee() {
        Onglet o;
        QVERIFY(o.ouvrir("A*1000000"));
        o.cliquer();
        o.boutique.dialogues.reponses = {Dialogues::Reponse::Oui, Dialogues::Reponse::Oui};
        // The operator presses "Arrêter" as soon as the progress window shows.
        QTimer arret;
        // Fires whenever the run lets events through, and cancels the progress window as soon as
        // it exists.
        QObject::connect(&arret, &QTimer::timeout, [&o] {
            if (auto* d = o.fenetre()->findChild<QProgressDialog*>())
                d->cancel();
        });
        arret.start(0);
        o.w<QPushButton>("imprim")->click();
        arret.stop();
        // Stopped after the sheet in hand; the sheets printed are recorded on Yes.
        const int feuilles = int(o.imprimantes.travaux.size());
        // Up to three sheets allow for when the cancel lands. Each sheet is full, so each takes 36
        // from the count and the next start stays 0.
        QVERIFY(feuilles >= 1 && feuilles <= 3);
        QCOMPARE(o.boutique.dialogues.boites.size(), 2);
        QCOMPARE(o.boutique.valeur("select nbraimprimer from ARTICLES").toInt(),
                 1000000 - 36 * feuilles);
        QCOMPARE(ligneSautees(o.boutique), QStringLiteral("etiquettes sautees= 0"));
    }
};

TALMIR_TEST(TestImpression)
#include "tst_impression.moc"
