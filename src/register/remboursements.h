#pragma once

#include "common/montant.h"
#include "register/ligneticket.h"

#include <QList>
#include <QString>

// What a ticket hands back to the customer, by payment means. A payment line of a positive
// amount is money handed back by its means (a return refunded, a cancelled sale's payments); a
// change line of a negative amount (a cancelled sale's change) is cash the customer had been
// given back already, taken off the cash handed back now. The cash is thus handed back net: a
// sale paid 400,01 € in cash with 91,21 € of change, cancelled, hands back 308,80 € in cash.
class Remboursements {
  public:
    struct ParMoyen {
        QString moyen;   // as recorded: "CB", "ESPECES", ...
        Montant montant; // handed back (below zero: taken in)
    };

    // Whether the line is money handed back (or change taken back) rather than a payment or
    // the change of a sale.
    static bool estRemboursement(const LigneTicket& ligne);

    // Counts the line when it is one.
    void ajouter(const LigneTicket& ligne);
    // Each means in the order it first comes on the ticket; a means whose lines add up to
    // nothing is left out.
    QList<ParMoyen> parMoyen() const;

  private:
    QList<ParMoyen> moyens_;
};

Remboursements remboursements(const QList<LigneTicket>& lignes);
