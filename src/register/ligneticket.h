#pragma once

#include "common/montant.h"
#include "common/quantite.h"

#include <QString>
#include <QVariant>
#include <optional>

// One stored line of a ticket as the receipt reads it: the line itself and, for an article
// line, the article's description (Null for discounts, payments, sub-total markers and
// articles deleted since).
struct LigneTicket {
    qint64 id = 0;
    QString codeArticle;
    Montant prix; // signed amount including VAT
    Montant tva;
    Quantite qt;                // 0 for payments and sub-total markers
    std::optional<double> taux; // the VAT rate of an article's line or of its discount
    qint64 remisee = 0;         // for a discount on one article's line, that line's id
    QVariant libelle;
    QVariant taille;
    QVariant couleur;
    // The article's price as it is now, for an article line (none when it has no price).
    std::optional<Montant> prixArticle;

    // Articles and discounts carry a quantity; they count in the ticket's total.
    bool estPrixee() const { return !qt.estNul(); }

    // The unit price a priced line prints: the article's own when it gives the line's amount
    // at that quantity to the cent (0,5 of a ribbon at 0,01 € is recorded as 0,01 €, and its
    // unit price is still 0,01 €); otherwise (its price changed since, the article deleted, a
    // discount) the amount divided by the quantity.
    Montant prixUnitaire() const {
        if (prixArticle && prixArticle->fois(qt).arrondiCentime() == prix)
            return *prixArticle;
        return prix.divisePar(qt);
    }
};
