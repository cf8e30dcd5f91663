/*
 * Draws a label's text whole inside its contents area. ajustement works out the reduced font and
 * the text to draw, possibly cut, and caches them in ajustement_ for one text, font, zone and
 * flags. paintEvent and the two properties read that cache. Wrapping labels are measured and drawn
 * with the same layout setup (preparer, then disposer), so what tient accepts is what paintEvent
 * draws.
 */
#include "common/ui/labelentier.h"

#include "common/ui/policeajustee.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

namespace {
// The lines of a wrapping label: broken between words, or inside a word longer than a line.
void preparer(QTextLayout& lignes, Qt::Alignment alignement) {
    // Only the horizontal part of the alignment goes to the layout; paintEvent places the lines
    // vertically itself.
    QTextOption option(alignement & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lignes.setTextOption(option);
}

// Breaks the text into lines of `largeur`, one below the other; the size they take.
QSizeF disposer(QTextLayout& lignes, double largeur) {
    double hauteur = 0, large = 0;
    lignes.beginLayout();
    // createLine gives an invalid line once the text is used up. Each line is placed just below
    // the previous one.
    for (QTextLine ligne = lignes.createLine(); ligne.isValid(); ligne = lignes.createLine()) {
        ligne.setLineWidth(largeur);
        ligne.setPosition(QPointF(0, hauteur));
        hauteur += ligne.height();
        large = std::max(large, ligne.naturalTextWidth());
    }
    lignes.endLayout();
    return {large, hauteur};
}
} // namespace

LabelEntier::LabelEntier(const QString& nom, const QString& texte, QWidget* parent)
    : QLabel(texte, parent) {
    setObjectName(nom);
}

bool LabelEntier::tient(const QFont& police, const QString& texte) const {
    const Ajustement& a = ajustement_;
    if (!wordWrap())
        return texteTient(police, a.zone, a.drapeaux, texte);
    QTextLayout lignes(texte, police);
    preparer(lignes, alignment());
    const QSizeF taille = disposer(lignes, a.zone.width());
    // Both the widest line and the lines' total height must fit the zone.
    return taille.width() <= a.zone.width() && taille.height() <= a.zone.height();
}

const LabelEntier::Ajustement& LabelEntier::ajustement() const {
    const int m = margin();
    const QRect zone = contentsRect().adjusted(m, m, -m, -m);
    const int drapeaux = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    Ajustement& a = ajustement_;
    // With the same text, font, zone and flags, the stored result is returned without measuring
    // again.
    if (a.source == text() && a.base == font() && a.zone == zone && a.drapeaux == drapeaux)
        return a;
    a = {text(), font(), zone, drapeaux, font(), text()};
    const bool enPoints = a.base.pointSizeF() > 0;
    const double taille = enPoints ? a.base.pointSizeF() : a.base.pixelSize();
    // The floor is half the label's own size: a 12-point font is tried down to 6 points.
    a.police = policeAjustee(a.base, taille / 2,
                             [this](const QFont& f) { return tient(f, ajustement_.source); });
    if (tient(a.police, a.source))
        return a;
    // Even the smallest size is too large: as much of the text as fits, then "…".
    qsizetype entre = 0, tropLong = a.source.size();
    // A binary search for the longest prefix that fits with the ellipsis. entre is the longest
    // length known to fit and tropLong the shortest known not to. A 200-character text takes about
    // 8 trials.
    while (tropLong - entre > 1) {
        const qsizetype n = (entre + tropLong) / 2;
        if (tient(a.police, a.source.left(n) + u'…'))
            entre = n;
        else
            tropLong = n;
    }
    a.texte = a.source.left(entre) + u'…';
    return a;
}

void LabelEntier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const Ajustement& a = ajustement();
    // The tooltip holds the whole text only when it was cut. It is set only when it changes, not
    // on every paint.
    if (const QString bulle = a.texte == a.source ? QString() : a.source; toolTip() != bulle)
        setToolTip(bulle);
    p.setFont(a.police);
    if (!wordWrap()) {
        style()->drawItemText(&p, a.zone, a.drapeaux, palette(), isEnabled(), a.texte,
                              foregroundRole());
        return;
    }
    QTextLayout lignes(a.texte, a.police);
    preparer(lignes, alignment());
    const QSizeF taille = disposer(lignes, a.zone.width());
    // The block of lines goes at the top, the bottom or the centre of the zone.
    double haut = a.zone.top();
    if (alignment() & Qt::AlignBottom)
        haut += a.zone.height() - taille.height();
    else if (alignment() & Qt::AlignVCenter)
        haut += (a.zone.height() - taille.height()) / 2;
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    lignes.draw(&p, QPointF(a.zone.left(), haut));
}
