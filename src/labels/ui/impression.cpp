/*
 * Builds the label preview window: a row of controls at the top, a dark frame holding an A4
 * picture box that scrolls vertically, and a hidden picture box holding the label background.
 * Every size is given in millimetres and turned into pixels at the window's logical DPI.
 * montrerApercu sizes the window to its caller and redraws through imprimer(Surface&), which runs
 * a fresh TirageEtiquettes preview each time and copies the background it read into the hidden
 * box. Scrolling moves the page's top, and resizing refits the frame and the scroll bar.
 */
#include "labels/ui/impression.h"

#include "common/ui/miseaechelle.h"
#include "common/unites.h"
#include "frame/dialogues.h"
#include "frame/services.h"
#include "labels/grilleetiquettes.h"
#include "printing/serviceimpression.h"
#include "printing/ui/picturebox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
constexpr auto mm = Surface::Echelle::Millimetres;
// The page: an A4 sheet.
constexpr double largeurPage = 210;
constexpr double hauteurPage = 297;
// The window's design client area and the row of controls along its top.
constexpr double largeurFenetre = 240;
constexpr double hauteurFenetre = 155;
// The frame starts 9 mm down, just below the controls, which sit from 1 to 8 mm.
constexpr double hautCadre = 9;
} // namespace

Impression::Impression(Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
    setObjectName(QStringLiteral("Impression"));
    setWindowTitle(QStringLiteral("Impression"));
    setAttribute(Qt::WA_DeleteOnClose);

    imprim = new QPushButton(QStringLiteral("Imprimer"), this);
    imprim->setObjectName(QStringLiteral("imprim"));
    placerDessin(imprim, QRectF(pixels(1), pixels(1), pixels(25), pixels(7)));

    clef = new QLabel(QStringLiteral("Clef"), this);
    clef->setObjectName(QStringLiteral("clef"));
    placerDessin(clef, QRectF(pixels(30), pixels(1), pixels(14), pixels(7)));

    numeropage = new QComboBox(this);
    numeropage->setObjectName(QStringLiteral("numeropage"));
    numeropage->setEditable(true);
    numeropage->setEditText(QStringLiteral("1"));
    numeropage->setAccessibleName(QStringLiteral("Page"));
    placerDessin(numeropage, QRectF(pixels(45), pixels(1), pixels(25), pixels(7)));
    clef->setBuddy(numeropage);

    fondpage = new QWidget(this);
    fondpage->setObjectName(QStringLiteral("fondpage"));
    fondpage->setAutoFillBackground(true);
    QPalette p = fondpage->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark)); // the application workspace
    fondpage->setPalette(p);
    placerDessin(fondpage,
                 QRectF(0, pixels(hautCadre), pixels(largeurFenetre), pixels(hauteurFenetre)));

    fond = new PictureBox(fondpage);
    fond->setObjectName(QStringLiteral("fond"));
    fond->setAccessibleName(QStringLiteral("Aperçu de la feuille d'étiquettes"));

    scrollverticale = new QScrollBar(Qt::Vertical, this);
    scrollverticale->setObjectName(QStringLiteral("scrollverticale"));
    scrollverticale->setAccessibleName(QStringLiteral("Défilement de la page"));
    // The 100 mm height only lasts until placerPage, whose adapterAuxDimensions sets the bar's
    // real geometry.
    placerDessin(scrollverticale,
                 QRectF(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), pixels(100)));
    // The bar's value is the number of millimetres scrolled down the page, in 1 mm steps and 10 mm
    // pages.
    scrollverticale->setRange(0, int(hauteurPage));
    scrollverticale->setSingleStep(1);
    scrollverticale->setPageStep(10);

    // Holds the label background of the last run; not part of the layout.
    images = new PictureBox(this);
    images->setObjectName(QStringLiteral("images"));
    images->placer(0, 0, grille::largeurEtiquette, grille::hauteurEtiquette, mm);
    images->hide();

    connect(imprim, &QPushButton::clicked, this, &Impression::imprimerToutesLesEtiquettes);
    // Choosing a page redraws the preview from a fresh reading of the articles.
    connect(numeropage, &QComboBox::activated, this, &Impression::redessinerApercu);
    connect(scrollverticale, &QScrollBar::valueChanged, this, &Impression::defilerPage);

    resize(pixels(largeurFenetre), pixels(hauteurFenetre));
    // The controls, the page and its drawing follow the window's size.
    echelle_ = new MiseAEchelle(this, size(), false);
    placerPage();
}

int Impression::pixels(double millimetres) const {
    // A DPI of zero or less falls back to 96, so conversions never multiply by zero.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return int(std::lround(unites::versPixels(millimetres, unites::Unite::Millimetres, dpi)));
}

void Impression::placerPage() {
    // The current Top is passed back in, so re-placing the page keeps the scroll position.
    fond->placer(0, fond->Top(mm), largeurPage, hauteurPage, mm);
    scrollverticale->setMaximum(int(hauteurPage));
    adapterAuxDimensions();
}

void Impression::montrerApercu() {
    // Opened at the scale of the window it is opened from, inside its screen.
    if (!isVisible())
        if (const QWidget* appelant = QApplication::activeWindow(); appelant && appelant != this) {
            // The design size is scaled by the calling window's factor and then held within 90% of
            // that screen's free area.
            QSize taille = echelle_->tailleDessin() * MiseAEchelle::facteur(appelant);
            if (const QScreen* ecran = appelant->screen())
                taille = taille.boundedTo(ecran->availableGeometry().size() * 0.9);
            resize(taille);
        }
    numeropage->clear();
    imprimer(fond->surface());
    // A window the operator minimised comes back as it was before, in front.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

BilanTirage Impression::imprimer(Surface& destination) {
    const BilanTirage bilan =
        TirageEtiquettes(services_.bdd, services_.installation).apercu(destination, image_);
    // A read failure is the only outcome reported here; the codes without bars are not shown in
    // the preview.
    if (bilan.fin == BilanTirage::Fin::ErreurLecture)
        services_.dialogues.message(bilan.raison, titres::programme(), Dialogues::Boutons::Ok,
                                    Dialogues::Icone::Arret);
    Surface& s = images->surface();
    s.Cls();
    s.setScaleMode(mm);
    // The background is repainted even after a failed read, and image_ then keeps whatever picture
    // it already held.
    s.PaintPicture(image_, 0, 0, grille::largeurEtiquette, grille::hauteurEtiquette);
    return bilan;
}

void Impression::redessinerApercu() {
    imprimer(fond->surface());
}

void Impression::defilerPage(int valeur) {
    // Scrolling down by N mm moves the page's top to -N mm inside the frame.
    fond->setTop(-valeur, mm);
}

void Impression::adapterAuxDimensions() {
    // A window made smaller than its top row and scroll bar leaves the frame and the bar empty
    // rather than negative.
    const int haut = fondpage->y();
    // The height is measured from the frame's own top; for example, a 400 px window with the frame
    // at 34 px gives 366 px.
    const int hauteur = std::max(0, height() - haut);
    const int largeur = std::max(0, width() - scrollverticale->width());
    fondpage->setGeometry(0, haut, largeur, hauteur);
    // The scroll bar sits just to the right of the frame and takes the same height.
    scrollverticale->setGeometry(fondpage->width(), haut, scrollverticale->width(), hauteur);
}

void Impression::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so height() and width() already hold the new size.
    QWidget::resizeEvent(event);
    adapterAuxDimensions();
}
