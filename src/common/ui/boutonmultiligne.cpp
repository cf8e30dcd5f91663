/*
 * A push button whose caption wraps over several lines and shrinks until it fits. The style draws
 * the button itself, then the caption is drawn word-wrapped in the contents area, in a font
 * reduced by policeAjustee.
 */
#include "common/ui/boutonmultiligne.h"

#include "common/ui/policeajustee.h"

#include <QStyleOptionButton>
#include <QStylePainter>

BoutonMultiligne::BoutonMultiligne(const QString& nom, const QString& texte, QWidget* parent)
    : QPushButton(texte, parent) {
    setObjectName(nom);
    setAccessibleName(texte);
}

void BoutonMultiligne::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style gets an empty text, so it draws the frame without a caption of its own.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect zone =
        style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The caption is made smaller until its lines fit the button.
    const int drapeaux = Qt::AlignCenter | Qt::TextWordWrap;
    // The floor is 6 for a font sized in points and 8 for one sized in pixels.
    p.setFont(policeAjustee(font(), font().pointSizeF() > 0 ? 6 : 8,
                            [&](const QFont& f) { return texteTient(f, zone, drapeaux, text()); }));
    p.drawText(zone, drapeaux, text());
}
