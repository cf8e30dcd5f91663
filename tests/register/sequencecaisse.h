#pragma once

#include "register/caisse.h"
#include "support/testsupport.h"

#include <QString>

// A shop whose articles make the till's sums easy to follow: 40 € and 79,90 € at 20 %, 10,55 €
// at 5,5 %, three articles of 10 € at three rates, and 0,01 € at 20 %.
struct MagasinCaisse {
    BoutiqueTest b;
    MagasinCaisse();
    // A till on the shop's current ticket.
    Caisse caisse(const QString& numero = QStringLiteral("1"));
};

// One step of what an operator keys at the till: "A40" (a scan), "qt -1" (the next quantity),
// "solde 30" (Prix Soldé), "dernier 10", "euros 5", "total 10" (the other discounts), "CB 70"
// (a payment, a refund on a ticket that owes the customer). Gives the step's refusal, empty when
// it was recorded.
QString jouer(Caisse& c, const QString& etape);
// The steps in order: the first refusal, with its step ("solde 45 : …"), or empty.
QString jouerTout(Caisse& c, const QStringList& etapes);
