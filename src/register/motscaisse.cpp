#include "register/motscaisse.h"

#include "common/formats.h"

namespace {
// Both signs are checked, so an amount of either sign counts as beyond the limit once its size
// reaches kLimiteCaisse.
bool dansLesLimites(Montant v) {
    return v < kLimiteCaisse && -v < kLimiteCaisse;
}

// A line whose amounts are kept to the ten-thousandth, the scale of the money columns.
LigneCalculee ligne(const QString& code, Montant prix, Montant tva, Quantite qt) {
    LigneCalculee l;
    l.code = code;
    l.qt = qt;
    // A line that is not admitted keeps default (zero) amounts, so nothing beyond the limit is
    // ever recorded.
    l.admise = dansLesLimites(prix) && dansLesLimites(tva);
    if (l.admise) {
        l.prix = prix;
        l.tva = tva;
    }
    l.prixAffiche = l.prix;
    l.tvaAffichee = l.tva;
    return l;
}
} // namespace

LigneCalculee ligneArticle(const ArticleCaisse& article, Quantite quantite) {
    const Montant montant = article.prix.fois(quantite);
    const Montant tva = montant.tvaContenue(article.taux);
    // The recorded amounts are rounded to the cent, while the displays keep the unrounded
    // ten-thousandths.
    LigneCalculee l = ligne(article.code, montant.arrondiCentime(), tva.arrondiCentime(), quantite);
    l.taux = article.taux;
    if (l.admise) {
        l.prixAffiche = montant;
        l.tvaAffichee = tva;
    }
    return l;
}

LigneCalculee lignePaiement(const QString& moyen, Montant montant) {
    // The amount paid is recorded negated, with default VAT and quantity, so a payment counts down
    // what is due.
    return ligne(moyen, -montant, {}, {});
}

LigneCalculee ligneRemboursement(const QString& moyen, Montant montant) {
    return ligne(moyen, montant, {}, {});
}

LigneCalculee ligneRendu(Montant monnaie) {
    // The cash handed back: stored as a payment of minus the change.
    return ligne(mots::rendu(), monnaie, {}, {});
}

LigneCalculee ligneSousTotal(const QString& totalAffiche) {
    return ligne(mots::sousTotal() + QStringLiteral(" : ") + totalAffiche, {}, {}, {});
}

// Codes other than these four come back unchanged.
QString nomDuMoyen(const QString& moyen) {
    if (moyen == QStringLiteral("CB"))
        return QStringLiteral("carte bancaire");
    if (moyen == mots::especes())
        return QStringLiteral("espèces");
    if (moyen == QStringLiteral("CHEQUE"))
        return QStringLiteral("chèque");
    if (moyen == QStringLiteral("AVOIR"))
        return QStringLiteral("avoir");
    return moyen;
}
