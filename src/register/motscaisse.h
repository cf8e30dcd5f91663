#pragma once

#include "common/montant.h"
#include "register/ventes.h"

#include <QString>
#include <QStringList>

// The words of the till (typed into the entry box or put there by its buttons) and the lines
// they record.
namespace mots {
inline QString sousTotal() {
    return QStringLiteral("SOUSTOTAL");
}
inline QString prixRemise() {
    return QStringLiteral("PRIX REMISE");
}
inline QString remiseExceptionnelle() {
    return QStringLiteral("REMISE EXCEPTIONNELLE");
}
inline QString remiseSurArticle() {
    return QStringLiteral("REMISE sur ARTICLE");
}
inline QString remiseSurSousTotal() {
    return QStringLiteral("REMISE sur SOUSTOTAL");
}
inline QString remise() {
    return QStringLiteral("REMISE");
}
inline QString termine() {
    return QStringLiteral("TERMINE");
}
inline QString imprimeEtTermine() {
    return QStringLiteral("IMPRIME et TERMINE");
}
// The change given back in cash when the cash paid exceeds what was due.
inline QString rendu() {
    return QStringLiteral("RENDU");
}
inline QString especes() {
    return QStringLiteral("ESPECES");
}
// A discount line's code: "REMISE", or a percentage's word and rate ("REMISE sur ARTICLE 10 %");
// the words themselves on lines recorded by earlier versions.
inline bool estRemise(const QString& code) {
    return code == remise() || code == prixRemise() || code == remiseExceptionnelle() ||
           code.startsWith(remiseSurArticle() + u' ') ||
           code.startsWith(remiseSurSousTotal() + u' ');
}
// The payment means, in the order of the payment buttons.
inline QStringList paiements() {
    return {QStringLiteral("CHEQUE"), QStringLiteral("ESPECES"), QStringLiteral("CB"),
            QStringLiteral("AVOIR")};
}
} // namespace mots

// The refusals that several of the till's entries give.
namespace refusCaisse {
// An amount beyond kLimiteCaisse.
inline QString horsLimites() {
    return QStringLiteral("Ce montant dépasse ce que la caisse peut enregistrer : rien n'est "
                          "enregistré.");
}
// A discount on a ticket without an article.
inline QString remiseSansArticle() {
    return QStringLiteral("Aucun article n'est sur ce ticket : la remise n'est pas enregistrée.");
}
} // namespace refusCaisse

// A payment means as the operator is told it: "carte bancaire", "espèces", "chèque", "avoir";
// another code as it is.
QString nomDuMoyen(const QString& moyen);

// A line ready to be recorded, with what the last-line displays show for it.
struct LigneCalculee {
    QString code;
    Montant prix;
    Montant tva;
    Quantite qt = Quantite::unites(1);
    // The VAT rate in percent of an article's line, and of a discount on one article's line.
    std::optional<double> taux;
    Montant prixAffiche; // `prix`
    Montant tvaAffichee; // `tva`
    // False when an amount is beyond what the till records.
    bool admise = true;
};

// An article line: quantity × unit price and its VAT, recorded to the cent; the displays show
// them to the ten-thousandth.
LigneCalculee ligneArticle(const ArticleCaisse& article, Quantite quantite);
// A payment: minus the amount paid, no VAT, quantity 0.
LigneCalculee lignePaiement(const QString& moyen, Montant montant);
// Money handed back by `moyen` to a customer owed it (a return): a line of plus the amount.
LigneCalculee ligneRemboursement(const QString& moyen, Montant montant);
// The change given back in cash: a cash line of minus the change, marked "RENDU".
LigneCalculee ligneRendu(Montant monnaie);
// A sub-total marker: the remaining amount written into its code.
LigneCalculee ligneSousTotal(const QString& totalAffiche);
