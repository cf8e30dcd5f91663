/*
 * Checks what one label shows by running a preview of the label run for a test shop onto an A4
 * surface at 300 dpi. The checks then read either the texts that the surface recorded, with their
 * places and fonts, or the picture rendered from it. The helpers turn millimetres into pixels (mm
 * / 25.4 * 300) and scan a row or a column of that picture for dark points, which locates bars and
 * backgrounds. Each test opens a fresh BoutiqueTest, adds articles, and may set the skipped
 * positions or a background file before calling apercu.
 */
#include "labels/etiquette.h"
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
// Used both to build the surfaces and to render them, so one millimetre always maps to the same
// pixel count: 53 mm gives 53 / 25.4 * 300 = 625.98, truncated to 625 by sombre and blanc.
constexpr double dpi = 300;

// Grey below 128 counts as ink; the millimetre position is truncated to a whole pixel.
bool sombre(const QImage& image, double xmm, double ymm) {
    return qGray(image.pixel(int(xmm / 25.4 * dpi), int(ymm / 25.4 * dpi))) < 128;
}

// Stricter than not sombre: greys from 128 to 250, such as softened edges, are neither dark nor
// white.
bool blanc(const QImage& image, double xmm, double ymm) {
    return qGray(image.pixel(int(xmm / 25.4 * dpi), int(ymm / 25.4 * dpi))) > 250;
}

// The first and last dark points along a line of the page, in millimetres (-1 when none).
QPair<double, double> partieSombre(const QImage& image, bool horizontale, double fixe, double debut,
                                   double fin) {
    // One pixel in millimetres, about 0.0847 mm, so the scan meets every pixel along the line.
    const double pas = 25.4 / dpi;
    // -1 stays when no point is dark, which callers compare against.
    double premier = -1, dernier = -1;
    for (double v = debut; v <= fin; v += pas) {
        if (horizontale ? sombre(image, v, fixe) : sombre(image, fixe, v)) {
            // Only the first dark point sets premier; dernier follows every later one.
            if (premier < 0)
                premier = v;
            dernier = v;
        }
    }
    return {premier, dernier};
}

// The page sits behind a unique_ptr so that a Sortie can be returned by value whatever Surface's
// own copy rules are.
struct Sortie {
    std::unique_ptr<Surface> fond =
        std::make_unique<Surface>(210 / 25.4 * dpi, 297 / 25.4 * dpi, dpi);
    BilanTirage bilan;
};

// A preview run of the shop as it stands.
Sortie apercu(BoutiqueTest& b) {
    Sortie s;
    Image images;
    // The run is a temporary; only what it drew on the page and its summary are kept.
    s.bilan = TirageEtiquettes(b.bdd, b.installation()).apercu(*s.fond, images);
    return s;
}

// Keeps only the strings, in the order the surface recorded them, which is the label's line order:
// article, code, price.
QStringList textes(const Surface& s) {
    QStringList t;
    for (const Surface::TexteImprime& l : s.textes())
        t << l.texte;
    return t;
}
} // namespace

// What one label shows: its texts and their places, the bar code, the background.
class TestEtiquette : public QObject {
    Q_OBJECT
  private slots:
    // The expected lines show how fields are formatted: a null size or name leaves its side of " :
    // " empty, a null price leaves "Prix : " bare, and prices use a comma and at least two
    // decimals while a third is kept (12.505). A CR LF pair in the name becomes two spaces.
    void textes_data() {
        QTest::addColumn<QVariant>("taille");
        QTest::addColumn<QVariant>("libelle");
        QTest::addColumn<QVariant>("prix");
        QTest::addColumn<QStringList>("attendus");
        // A variant typed as a string but holding no value, as a NULL column would read.
        const QVariant nul{QMetaType(QMetaType::QString)};
        QTest::newRow("prix entier") << QVariant("M") << QVariant("Pull") << QVariant(7.0)
                                     << QStringList{"M : Pull", "code : AB12", "Prix : 7,00 €"};
        QTest::newRow("deux decimales")
            << QVariant("42") << QVariant("Jean") << QVariant(12.5)
            << QStringList{"42 : Jean", "code : AB12", "Prix : 12,50 €"};
        QTest::newRow("trois decimales")
            << QVariant("S") << QVariant("Gilet") << QVariant(12.505)
            << QStringList{"S : Gilet", "code : AB12", "Prix : 12,505 €"};
        QTest::newRow("taille nulle") << nul << QVariant("Pull") << QVariant(7.0)
                                      << QStringList{" : Pull", "code : AB12", "Prix : 7,00 €"};
        QTest::newRow("prix nul") << QVariant("M") << QVariant("Pull") << nul
                                  << QStringList{"M : Pull", "code : AB12", "Prix : "};
        QTest::newRow("tout nul") << nul << nul << nul
                                  << QStringList{" : ", "code : AB12", "Prix : "};
        QTest::newRow("fin de ligne dans le nom")
            << QVariant("M") << QVariant("Pull\r\nlaine") << QVariant(0.0)
            << QStringList{"M : Pull  laine", "code : AB12", "Prix : 0,00 €"};
    }
    void textes() {
        QFETCH(QVariant, taille);
        QFETCH(QVariant, libelle);
        QFETCH(QVariant, prix);
        QFETCH(QStringList, attendus);
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // One copy of code AB12, with this row's size, name and price.
        QVERIFY(ajouter(b, "AB12", 1, taille, libelle, prix));
        Sortie s = apercu(b);
        // The leading :: reaches the helper in the anonymous namespace, which this slot of the
        // same name hides.
        QCOMPARE(::textes(*s.fond), attendus);
    }

    void placesEtPolices() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouter(b, "AB12", 1));
        // The leading space is kept in the stored value; the label still lands at x 53, y 30 mm.
        reglerSautees(b, " 5"); // column 1 of row 1
        Sortie s = apercu(b);
        const QList<Surface::TexteImprime>& t = s.fond->textes();
        QCOMPARE(t.size(), 3);
        struct Attendu {
            double y;
            double taille;
        } attendus[] = {{36, 8}, {48, 8}, {51, 10}};
        for (int i = 0; i < 3; ++i) {
            // Every line starts at the label's left edge.
            QCOMPARE(t[i].x, 53.0);
            QCOMPARE(t[i].y, attendus[i].y);
            QCOMPARE(t[i].police, QStringLiteral("Arial"));
            QCOMPARE(t[i].taille, attendus[i].taille);
            QVERIFY(!t[i].gras);
            QCOMPARE(t[i].echelle, Surface::Echelle::Millimetres);
        }
    }

    void nomTropLongCoupeALaLargeur() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // A 300-character name and a seven-digit price test both width and number formatting.
        QVERIFY(ajouter(b, "AB12", 1, "XL", QString(300, u'W'), 1234567.891));
        Sortie s = apercu(b);
        const QList<Surface::TexteImprime>& t = s.fond->textes();
        QVERIFY(t[0].texte.startsWith("XL : WWW"));
        // The cut is made in the text itself, not left to clipping.
        QVERIFY(t[0].texte.size() < 100);
        // A small surface used only to measure widths in millimetres with the label's font.
        Surface mesure(100, 100, dpi);
        mesure.setScaleMode(Surface::Echelle::Millimetres);
        mesure.setFontName("Arial");
        mesure.setFontSize(8);
        QVERIFY(mesure.TextWidth(t[0].texte) <= 53);
        // One more W would pass the 53 mm width, so the cut keeps as many characters as fit.
        QVERIFY(mesure.TextWidth(t[0].texte + u'W') > 53);
        // A large price is written without thousands separators and keeps its third decimal.
        QCOMPARE(t[2].texte, QStringLiteral("Prix : 1234567,891 €"));
    }

    void codeBarreDansLaCellule() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // Invalid variants for size and name; only the bars matter here.
        QVERIFY(ajouter(b, "A", 1, QVariant(), QVariant()));
        reglerSautees(b, "6"); // column 2 of row 1: x0 = 106, y0 = 30
        Sortie s = apercu(b);
        QVERIFY(s.bilan.sansCodeBarre.isEmpty());
        const QImage image = rendre(*s.fond, dpi);
        // A white zone one 13-point "*" wide (16 modules of 0.229 mm) before the first bar.
        const auto [gauche, droite] = partieSombre(image, true, 30 + 13, 106, 159);
        // The module is 0.2293 mm, so the quiet zone ends at 106 + 16 × 0.2293 = 109.67 mm; 0.15
        // mm is under two pixels.
        QVERIFY2(qAbs(gauche - (106 + 16 * 0.2293)) < 0.15, qPrintable(QString::number(gauche)));
        // *A*: three characters of 16 modules less the last gap.
        QVERIFY2(qAbs(droite - gauche - 47 * 0.2293) < 0.15, qPrintable(QString::number(droite)));
        // The bars run from under the article line to the foot of the third row, clear of the
        // code line at 18 mm.
        const auto [haut, bas] = partieSombre(image, false, gauche + 0.05, 30, 30 + 17.95);
        // Bars start between 8.5 and 10 mm down, below the 8-point article line at 6 mm.
        QVERIFY2(haut > 30 + 8.5 && haut < 30 + 10, qPrintable(QString::number(haut)));
        // Bars end between 17.3 and 18 mm down, above the code line at 18 mm.
        QVERIFY2(bas > 30 + 17.3 && bas < 30 + 18, qPrintable(QString::number(bas)));
    }

    void codeLongAuxBarresPlusFines() {
        const QString ean = QStringLiteral("3760000000925");
        // A 13-digit code needs a narrower module than the 0.2293 mm of short codes.
        const double module = etiquette::moduleCodeBarre(ean);
        QVERIFY(module >= 0.19 && module < 0.2293);
        // The symbol ends 3 mm before the label's right border, on the page in the fourth
        // column.
        QVERIFY(16 * 0.2293 + (15 * 16 - 1) * module <= 49.2001);
        // A 13-point character, 0.8 of it used, divided into 16 modules and turned from points
        // into millimetres: 13 / 72 × 0.8 / 16 × 25.4 ≈ 0.2293 mm.
        QCOMPARE(etiquette::moduleCodeBarre("ART000017"), 13 / 72.0 * 0.8 / 16 * 25.4);
    }

    // Codes that can get no bar code: an accented letter, an underscore, the asterisk itself, a
    // code too long for the label, and an empty code.
    void sansCodeBarre_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("accent") << "É1";
        QTest::newRow("souligne") << "A_1";
        QTest::newRow("etoile") << "A*1";
        QTest::newRow("trop long pour l'etiquette") << "ABCDEFGHIJKLMN";
        QTest::newRow("vide") << "";
    }
    void sansCodeBarre() {
        QFETCH(QString, code);
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // Two copies of one article check that the warning still names it only once.
        QVERIFY(ajouter(b, code, 2));
        TirageEtiquettes tirage(b.bdd, b.installation());
        Image images;
        QVERIFY(tirage.lire(images));
        const BilanTirage bilan = tirage.imprimer(b.imprimantes);
        // The labels are there, without bars; the warning names the article once.
        QCOMPARE(bilan.sansCodeBarre, QStringList{code});
        // Both labels are still placed, at positions 0 and 1.
        QCOMPARE(placements(*b.imprimantes.travaux[0].surface),
                 QStringLiteral("0:%1 1:%1").arg(code));
        QVERIFY(bilan.avertissementSansCodeBarre().endsWith(QStringLiteral("\n« %1 »").arg(code)));
        const QImage image = rendre(*b.imprimantes.travaux[0].surface, dpi);
        // A row 13 mm down the whole page crosses the bar zone of the first row of labels and
        // finds nothing dark.
        QCOMPARE(partieSombre(image, true, 13, 0, 210).first, -1.0);
    }

    void petitesLettresEnCapitales() {
        ArticleEtiquette a;
        a.code = QStringLiteral("ab12-xé");
        // Only the plain letters are raised; é is kept as it is.
        QCOMPARE(etiquette::texteCodeBarre(a), QStringLiteral("AB12-Xé"));
        a.code = QStringLiteral("straße");
        // ß is kept rather than expanded to SS.
        QCOMPARE(etiquette::texteCodeBarre(a), QStringLiteral("STRAßE"));
        // A module of 0.0 marks a text that cannot be drawn as bars.
        QCOMPARE(etiquette::moduleCodeBarre(etiquette::texteCodeBarre(a)), 0.0);
    }

    void fondEtireDansLaCellule() {
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // Position 5 lies at x 53, y 30 mm.
        QVERIFY(ajouter(b, "A", 1, QVariant(), QVariant()));
        reglerSautees(b, "5"); // x0 = 53, y0 = 30
        QVERIFY(QFile::copy(QStringLiteral(TALMIR_TESTS "/labels/carre.wmf"),
                            b.chemin("fondetiquette.wmf")));
        // The temporary Sortie lives until the end of this statement, so its page is rendered
        // before it is destroyed.
        const QImage image = rendre(*apercu(b).fond, dpi);
        // The 20 x 20 mm picture's black middle square, stretched to 53 x 30 mm, covers
        // 13.25 to 39.75 mm across and 7.5 to 22.5 mm down.
        QVERIFY(!blanc(image, 53 + 30, 30 + 20));
        // Near the square's lower-left corner (13.25, 22.5), about 0.35 mm inside it on each side.
        QVERIFY(!blanc(image, 53 + 13.6, 30 + 22.2));
        // Just left of 13.25 mm.
        QVERIFY(blanc(image, 53 + 12.9, 30 + 20));
        // Just right of 39.75 mm.
        QVERIFY(blanc(image, 53 + 40.1, 30 + 20));
        // Just below 22.5 mm.
        QVERIFY(blanc(image, 53 + 30, 30 + 22.9));
    }

    void fondDeLaBoutiqueHorsDesTextes() {
        // The shop's label background leaves the texts and the bars clear: nothing of it
        // within the box of any text (the whole width of the label for a long name) nor near
        // any dark point of the texts and bars.
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        // No skipped positions are set, so the label takes position 0, the page's top-left 53 x 30
        // mm, where the background is painted alone below.
        QVERIFY(ajouter(b, "ART000123", 1, QStringLiteral("WWWWW"),
                        QStringLiteral("Manteau long en laine mérinos, doublure matelassée"),
                        9999.99));
        // A first preview without a background gives the text places and the dark points to keep
        // clear.
        Sortie sansFond = apercu(b);
        const QImage textes = rendre(*sansFond.fond, dpi);
        QVERIFY(QFile::copy(QStringLiteral(TALMIR_TEST_DATA "/../../resources/fondetiquette.wmf"),
                            b.chemin("fondetiquette.wmf")));
        Image image;
        QVERIFY(image.LoadPicture(b.chemin("fondetiquette.wmf")));
        Surface seul(210 / 25.4 * dpi, 297 / 25.4 * dpi, dpi);
        seul.setScaleMode(Surface::Echelle::Millimetres);
        // The background alone, stretched into the same 53 x 30 mm box as label 0.
        seul.PaintPicture(image, 0, 0, 53, 30);
        const QImage fond = rendre(seul, dpi);
        // The background is drawn at all.
        int encre = 0;
        for (int y = 0; y < int(30 / 25.4 * dpi); ++y)
            for (int x = 0; x < int(53 / 25.4 * dpi); ++x)
                encre += qGray(fond.pixel(x, y)) < 240;
        // More than 100 pixels greyer than 240 prove the background was drawn at all, so the
        // checks below cannot pass on a blank picture.
        QVERIFY(encre > 100);

        // Rounds rather than truncates: 0.3 mm gives 3.54, rounded to 4 pixels.
        auto pixel = [](double mm) { return int(std::lround(mm / 25.4 * dpi)); };
        Surface mesure(100, 100, dpi);
        mesure.setScaleMode(Surface::Echelle::Millimetres);
        for (const Surface::TexteImprime& t : sansFond.fond->textes()) {
            mesure.setFontName(t.police);
            mesure.setFontSize(t.taille);
            // The box runs from the text's top-left over its measured height and its width, capped
            // at 53 mm because a long name is cut to the label.
            const QRect boite(QPoint(pixel(t.x), pixel(t.y)),
                              QPoint(pixel(t.x + std::min(53.0, mesure.TextWidth(t.texte))),
                                     pixel(t.y + mesure.TextHeight(t.texte))));
            for (int y = boite.top(); y <= boite.bottom(); ++y)
                for (int x = boite.left(); x <= boite.right(); ++x)
                    if (qGray(fond.pixel(x, y)) <= 240)
                        QFAIL(qPrintable(QStringLiteral("« %1 » : fond à %2 × %3 mm")
                                             .arg(t.texte)
                                             .arg(x * 25.4 / dpi, 0, 'f', 2)
                                             .arg(y * 25.4 / dpi, 0, 'f', 2)));
        }
        // Each dark point of the texts and bars must have no background ink within 4 pixels in any
        // direction.
        const int marge = pixel(0.3);
        for (int y = 0; y < pixel(30); ++y)
            for (int x = 0; x < pixel(53); ++x) {
                // Only points darker than 128 in the text picture are checked.
                if (qGray(textes.pixel(x, y)) >= 128)
                    continue;
                for (int dy = -marge; dy <= marge; ++dy)
                    for (int dx = -marge; dx <= marge; ++dx) {
                        const QPoint p(x + dx, y + dy);
                        // Neighbours outside the picture are skipped at its top and left edges.
                        if (fond.rect().contains(p) && qGray(fond.pixel(p)) <= 240)
                            QFAIL(qPrintable(QStringLiteral("le fond touche le texte à %1 × %2 mm")
                                                 .arg(x * 25.4 / dpi, 0, 'f', 2)
                                                 .arg(y * 25.4 / dpi, 0, 'f', 2)));
                    }
            }
    }

    void fondAbsentOuIllisible_data() {
        QTest::addColumn<QByteArray>("contenu");
        // A null array means no file is written at all.
        QTest::newRow("absent") << QByteArray();
        // Bytes that are not a picture.
        QTest::newRow("illisible") << QByteArray("\xd7\xcd\xc6\x9a pas une image");
        // An empty file; unlike the null array, it is written.
        QTest::newRow("vide") << QByteArray("");
    }
    void fondAbsentOuIllisible() {
        QFETCH(QByteArray, contenu);
        BoutiqueTest b;
        QVERIFY(b.ouvrir());
        QVERIFY(ajouter(b, "A", 2));
        // QByteArray("") is empty but not null, so the "vide" row still creates the file.
        if (!contenu.isNull()) {
            QFile f(b.chemin("fondetiquette.wmf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        }
        Sortie s = apercu(b);
        // Both labels are placed even when the background cannot be loaded.
        QCOMPARE(placements(*s.fond), QStringLiteral("0:A 1:A"));
        const QImage image = rendre(*s.fond, dpi);
        QVERIFY(!sombre(image, 30, 20));                     // no picture
        // The first bar of the second label, at x 53.
        QVERIFY(sombre(image, 53 + 16 * 0.2293 + 0.05, 13)); // the first bar
    }
};

TALMIR_TEST(TestEtiquette)
#include "tst_etiquette.moc"
