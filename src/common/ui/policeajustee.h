#pragma once

#include <functional>

class QFont;
class QRect;
class QString;

// Whether `texte`, drawn in `zone` with the flags `drapeaux` (alignment, word wrap) in `police`,
// lies inside the zone.
bool texteTient(const QFont& police, const QRect& zone, int drapeaux, const QString& texte);

// `police` made smaller by half points (half pixels for a font sized in pixels) until the text
// it is for fits (`tient`), but not below `minimum` (in the font's own unit): the size at which
// a caption is read whole. `police` itself when the text fits as it is.
QFont policeAjustee(QFont police, double minimum, const std::function<bool(const QFont&)>& tient);
