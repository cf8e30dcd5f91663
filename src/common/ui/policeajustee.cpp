/*
 * Font-fitting helpers: texteTient measures a text's box in a zone, and policeAjustee steps a font
 * down until the caller's test accepts it.
 */
#include "common/ui/policeajustee.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <algorithm>

bool texteTient(const QFont& police, const QRect& zone, int drapeaux, const QString& texte) {
    return zone.contains(QFontMetrics(police).boundingRect(zone, drapeaux, texte));
}

QFont policeAjustee(QFont police, double minimum, const std::function<bool(const QFont&)>& tient) {
    const bool enPoints = police.pointSizeF() > 0;
    double taille = enPoints ? police.pointSizeF() : police.pixelSize();
    while (taille > minimum && !tient(police)) {
        // The last step lands on minimum exactly: 6.8, then 6.3, then 6 for a minimum of 6.
        taille = std::max(minimum, taille - 0.5);
        if (enPoints)
            police.setPointSizeF(taille);
        else
            police.setPixelSize(int(taille));
    }
    return police;
}
