#pragma once

#include "common/montant.h"
#include "common/quantite.h"

#include <QString>
#include <optional>

// The numbers typed into the article form, read strictly: a box holds one number written as
// the shop writes it, or it is refused (the form then says which box is wrong) rather than
// read as a part of it or as 0. Blanks are ignored (groups of thousands, "1 234,50"); the
// decimal separator is a comma or a point; an empty box is 0.
namespace lecturesaisie {

// A number as it is typed into any of the program's amount or rate boxes: a sign, digits, one
// decimal comma or point, blanks ignored, an optional "€" or "%" after it. Nothing for text, an
// exponent, two separators, no digit or a number too long to be one.
std::optional<double> nombre(const QString& texte);
// A price in euros, an optional "€" after it: "29,90", "12.5", "12,50 €", "-3". Nothing for
// text, an exponent ("1e3"), two separators ("12.345,67") or a price the till refuses.
std::optional<Montant> prix(const QString& texte);
// A VAT rate in percent, from 0 to 100, "%" signs ignored: "19,6 %", "5.5%", "20".
std::optional<double> taux(const QString& texte);
// Pieces received, negative to take some off: "3", "-1", "2,5" (a length of cloth).
std::optional<Quantite> pieces(const QString& texte);
// A number of labels to print: a whole number, 0 or more.
std::optional<qint64> etiquettes(const QString& texte);

} // namespace lecturesaisie
