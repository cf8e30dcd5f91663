#include "common/ui/miseaechelle.h"
#include "frame/ui/dialoguesqt.h"
#include "frame/ui/form1.h"
#include "register/ui/caissetab.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

namespace {
// The amount boxes as Qt shows them; the other boxes answered by script.
class DialoguesMontants : public Dialogues {
  public:
    DialoguesScript script;
    DialoguesQt qt;

    Reponse message(const QString& texte, const QString& titre, Boutons boutons, Icone icone,
                    Reponse parDefaut) override {
        return script.message(texte, titre, boutons, icone, parDefaut);
    }
    std::optional<QString> saisie(const QString& invite, const QString& titre,
                                  const QString& defaut,
                                  const Verification& verification) override {
        return qt.saisie(invite, titre, defaut, verification);
    }
};

// The main window on the demo shop with a few articles of the longest texts, shown at one of
// the counter screens' sizes.
struct Fenetre {
    BoutiqueTest b{BoutiqueTest::Base::Demo};
    DialoguesMontants dialogues;
    Services services{b.installation(), b.bdd,         dialogues, b.imprimantes, b.lanceur,
                      b.horloge,        b.progression, b.fin,     b.cle};
    Form1 f{services};

    Fenetre() {
        exiger(f.demarrer(), "start-up");
        exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                     "EnStock) VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)",
                     {QStringLiteral("TESTZERO"), QStringLiteral("Cintre "), 0, 20, 5, codeLong(),
                      QStringLiteral("Cintre "), 0, 20, 5, QStringLiteral("LONG"), libelleLong(),
                      12.5, 20, 5}),
               "the articles of long texts");
        dialogues.qt.setParent(&f);
        f.resize(680, 540);
        f.show();
        exiger(QTest::qWaitForWindowExposed(&f), "showing the window");
    }
    template <typename T = QLabel> T* controle(const QString& nom) const {
        T* c = f.onglets()->widget(0)->findChild<T*>(nom);
        if (!c)
            qWarning("controle absent : %s", qPrintable(nom));
        return c;
    }
    QLineEdit* saisie() const { return controle<QLineEdit>(QStringLiteral("saisie")); }
    void taper(const QString& t) const {
        saisie()->setText(t);
        QTest::keyClick(saisie(), Qt::Key_Return);
    }

    // A long code of the shop's own, and a description of several lines ending with a
    // supplier's reference longer than a line.
    static QString codeLong() { return QStringLiteral("GRATUIT-CINTRE-VELOURS-NOIR-2024-LOT-12"); }
    static QString libelleLong() {
        return QStringLiteral(
            "Pull col roulé en laine mérinos extra-fine tricoté main, coloris bleu nuit chiné, "
            "doublure soie, boutons nacre (édition limitée), réf. "
            "MERINOSCOLROULEBLEUNUITCHINE2024AH000123 ");
    }
};

QList<QSize> tailles() {
    return {QSize(680, 540), QSize(1366, 768), QSize(1920, 1080)};
}

// The size a text takes broken into lines of `largeur` between words, and inside a word longer
// than a line.
QSizeF enLignes(const QFont& police, double largeur, const QString& texte) {
    QTextLayout lignes(texte, police);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lignes.setTextOption(option);
    QSizeF taille;
    lignes.beginLayout();
    for (QTextLine ligne = lignes.createLine(); ligne.isValid(); ligne = lignes.createLine()) {
        ligne.setLineWidth(largeur);
        taille = QSizeF(std::max(taille.width(), ligne.naturalTextWidth()),
                        taille.height() + ligne.height());
    }
    lignes.endLayout();
    return taille;
}

// Why the text of a display is not shown whole in it, or an empty text: the text as drawn,
// in the face it is drawn at (a display that makes a text smaller to fit says so), must lie
// inside the display, and be the whole text. A label of the till's that wraps breaks a word
// longer than a line; Qt's own, only between words.
QString texteCoupe(const QLabel* l) {
    const QVariant p = l->property("policeAffichee");
    const QFont police = p.isValid() ? p.value<QFont>() : l->font();
    const QVariant t = l->property("texteAffiche");
    const QString affiche = t.isValid() ? t.toString() : l->text();
    const QString nom = QStringLiteral("%1 « %2 » : ").arg(l->objectName(), l->text());
    // A display of digits draws the decimal comma as its face's point.
    if (QString(affiche).replace(u',', u'.') != QString(l->text()).replace(u',', u'.'))
        return nom + QStringLiteral("montré « %1 »").arg(affiche);
    const QFontMetricsF m(police);
    const QRectF zone =
        QRectF(l->contentsRect()).adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    QSizeF taille(m.horizontalAdvance(affiche), m.height());
    if (l->wordWrap() && l->inherits("LabelEntier"))
        taille = enLignes(police, zone.width(), affiche);
    else if (l->wordWrap())
        taille = m.boundingRect(zone, Qt::TextWordWrap | int(l->alignment()), affiche).size();
    if (taille.width() > zone.width() + 0.01 || taille.height() > zone.height() + 0.01)
        return nom + QStringLiteral("%1 x %2 pixels pour %3 x %4")
                         .arg(taille.width())
                         .arg(taille.height())
                         .arg(zone.width())
                         .arg(zone.height());
    // Made smaller, but still read at a glance: not below 5 points of the design's screen.
    const double facteur = MiseAEchelle::facteur(l);
    if (police.pointSizeF() < 5 * facteur)
        return nom + QStringLiteral("%1 points").arg(police.pointSizeF());
    return {};
}

// The first size of the window at which the text of `l` is not shown whole, with its fault;
// an empty text when it is whole at every size.
QString coupeAUneTaille(Fenetre& w, const QLabel* l) {
    for (const QSize& taille : tailles()) {
        w.f.resize(taille);
        if (const QString coupe = texteCoupe(l); !coupe.isEmpty())
            return QStringLiteral("%1 x %2 : %3")
                .arg(taille.width())
                .arg(taille.height())
                .arg(coupe);
    }
    return {};
}
} // namespace

// The till's texts at every size of its window: each amount, notice and description is read
// whole, made smaller where it must be, never cut; an amount box's refusal is read whole and
// leaves its buttons clear.
class TestTextesEntiers : public QObject {
    Q_OBJECT
  private slots:
    // The longest amounts the till shows (its limit is 999 999 999,99 € a line; a ticket's
    // totals may be negative) and the words of the big display.
    void affichagesEntiers_data() {
        QTest::addColumn<QString>("affichage");
        QTest::addColumn<QString>("texte");
        QTest::newRow("total TVA") << "totaltva"
                                   << "-999999999,99 €";
        QTest::newRow("total ttc") << "totalttc"
                                   << "-999999999,99 €";
        QTest::newRow("restant") << "total"
                                 << "-999999999,99 ";
        QTest::newRow("rendu") << "total"
                               << "Rendu : 999999999,99 €";
        QTest::newRow("à rendre") << "total"
                                  << "À rendre : 999999999,99 €";
        QTest::newRow("prix") << "prix"
                              << "-999999999,999 ";
        QTest::newRow("tva") << "tva"
                             << "-999999999,99 ";
        QTest::newRow("quantité") << "nombre"
                                  << "-99.999";
        QTest::newRow("dernière quantité") << "dernierequantite"
                                           << "-99,999";
        QTest::newRow("description de deux fois plus")
            << "DetailAchat" << Fenetre::libelleLong() + Fenetre::libelleLong();
    }
    void affichagesEntiers() {
        QFETCH(QString, affichage);
        QFETCH(QString, texte);
        Fenetre w;
        QLabel* l = w.controle(affichage);
        QVERIFY(l);
        l->setText(texte);
        const QString coupe = coupeAUneTaille(w, l);
        QVERIFY2(coupe.isEmpty(), qPrintable(coupe));
    }

    // The notices under the code box, as the till writes them: the whole sentence, with at most
    // 40 characters of a code.
    void avisEntiers_data() {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("avis");
        QTest::addColumn<QString>("nouveauJour"); // the notice of the day's first entry
        QTest::newRow("sans prix") << "TESTZERO"
                                   << "Article sans prix : TESTZERO n'est pas vendu"
                                   << "";
        QTest::newRow("sans prix, code long")
            << Fenetre::codeLong()
            << QStringLiteral("Article sans prix : %1 n'est pas vendu").arg(Fenetre::codeLong())
            << "";
        QTest::newRow("inconnu") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"
                                 << "Code inconnu : ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"
                                 << "";
        QTest::newRow("inconnu, de lettres larges, trop long")
            << QString(300, u'W') << QStringLiteral("Code inconnu : ") + QString(40, u'W') + u'…'
            << "";
        QTest::newRow("inconnu, caractères de contrôle")
            << QStringLiteral("ART\x01\r\nX") << "Code inconnu : ART   X"
            << "";
        QTest::newRow("hors limites") << "-1E+20"
                                      << "Quantité hors limites : -1E+20"
                                      << "";
        const QString cloture =
            QStringLiteral("Clôture des jours précédents impossible : la base de données est en "
                           "lecture seule (/home/boutique/TALMIR_vestimentaire.db)");
        QTest::newRow("clôture impossible") << "ART000001" << cloture << cloture;
    }
    void avisEntiers() {
        QFETCH(QString, tape);
        QFETCH(QString, avis);
        QFETCH(QString, nouveauJour);
        Fenetre w;
        if (!nouveauJour.isEmpty())
            w.f.findChild<CaisseTab*>()->setAuNouveauJour([nouveauJour] { return nouveauJour; });
        w.taper(tape);
        QLabel* l = w.controle(QStringLiteral("avis"));
        QCOMPARE(l->text(), avis);
        const QString coupe = coupeAUneTaille(w, l);
        QVERIFY2(coupe.isEmpty(), qPrintable(coupe));
    }

    // A notice too long to be read whole even in small letters ends with "…", and is whole in
    // its tooltip.
    void avisTropLong() {
        Fenetre w;
        QString raison;
        for (int i = 0; i < 60; ++i)
            raison += QStringLiteral("la base est occupée ");
        w.f.findChild<CaisseTab*>()->setAuNouveauJour([raison] { return raison; });
        w.taper(QStringLiteral("ART000001"));
        QLabel* l = w.controle(QStringLiteral("avis"));
        QCOMPARE(l->text(), raison);
        const QString affiche = l->property("texteAffiche").toString();
        QVERIFY(affiche.endsWith(u'…'));
        QVERIFY(raison.startsWith(affiche.chopped(1)));
        l->repaint();
        QCOMPARE(l->toolTip(), raison);
    }

    // A description sold from the till is shown whole beside its amount.
    void descriptionVendue() {
        Fenetre w;
        w.taper(QStringLiteral("LONG"));
        QLabel* l = w.controle(QStringLiteral("DetailAchat"));
        QCOMPARE(l->text(), Fenetre::libelleLong());
        const QString coupe = coupeAUneTaille(w, l);
        QVERIFY2(coupe.isEmpty(), qPrintable(coupe));
    }

    // What an amount box says of an answer it refuses is read whole, between the answer and the
    // buttons, at every size of the window it belongs to.
    void refusDansLaBoite_data() {
        QTest::addColumn<QSize>("taille");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("reponse");
        for (const QSize& t : tailles()) {
            const QString s = QStringLiteral("%1 x %2, ").arg(t.width()).arg(t.height());
            QTest::newRow(qPrintable(s + "montant")) << t << "paiement_1"
                                                     << "abc";
            QTest::newRow(qPrintable(s + "montant d'un mot long"))
                << t << "paiement_1"
                << "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";
            QTest::newRow(qPrintable(s + "pourcentage")) << t << "Command7"
                                                         << "dix";
        }
    }
    void refusDansLaBoite() {
        QFETCH(QSize, taille);
        QFETCH(QString, bouton);
        QFETCH(QString, reponse);
        Fenetre w;
        w.f.resize(taille);
        w.taper(QStringLiteral("ART000001"));
        QString faute = QStringLiteral("pas de boîte");
        QString refus;
        QTimer::singleShot(0, this, [&] {
            QWidget* boite = QApplication::activeModalWidget();
            if (!boite)
                return;
            auto fermer = qScopeGuard([boite] { boite->close(); });
            auto* texte = boite->findChild<QLineEdit*>(QStringLiteral("texteSaisi"));
            auto* message = boite->findChild<QLabel*>(QStringLiteral("refus"));
            auto* boutons = boite->findChild<QDialogButtonBox*>();
            texte->setText(reponse);
            QTest::mouseClick(boutons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            QApplication::processEvents();
            refus = message->text();
            const QRect place = message->geometry();
            faute = texteCoupe(message);
            if (!message->isVisible())
                faute = QStringLiteral("refus caché");
            else if (place.intersects(boutons->geometry()))
                faute = QStringLiteral("le refus chevauche les boutons");
            else if (place.intersects(texte->geometry()))
                faute = QStringLiteral("le refus chevauche la réponse");
            else if (!boite->rect().contains(place))
                faute = QStringLiteral("le refus dépasse de la boîte");
        });
        QTest::mouseClick(w.controle<QPushButton>(bouton), Qt::LeftButton);
        QVERIFY2(faute.isEmpty(), qPrintable(faute));
        QVERIFY2(refus.contains(reponse), qPrintable(refus));
    }
};

TALMIR_TEST(TestTextesEntiers)
#include "tst_textesentiers.moc"
