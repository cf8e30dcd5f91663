/*
 * Sums what a ticket hands back, per payment means, in the order each means first appears. Priced
 * lines never count. A change line counts only when negative, and any other line only when
 * positive.
 */
#include "register/remboursements.h"

#include "register/motscaisse.h"

bool Remboursements::estRemboursement(const LigneTicket& ligne) {
    if (ligne.estPrixee())
        return false;
    return ligne.codeArticle == mots::rendu() ? ligne.prix < Montant() : ligne.prix > Montant();
}

void Remboursements::ajouter(const LigneTicket& ligne) {
    if (!estRemboursement(ligne))
        return;
    // Change is filed under cash, so a cancelled sale's 400,01 € cash line and its -91,21 € change
    // line add up to 308,80 €.
    const QString moyen = ligne.codeArticle == mots::rendu() ? mots::especes() : ligne.codeArticle;
    for (ParMoyen& m : moyens_) {
        if (m.moyen == moyen) {
            m.montant += ligne.prix;
            return;
        }
    }
    moyens_ << ParMoyen{moyen, ligne.prix};
}

QList<Remboursements::ParMoyen> Remboursements::parMoyen() const {
    QList<ParMoyen> r;
    for (const ParMoyen& m : moyens_)
        if (!m.montant.estNul())
            r << m;
    return r;
}

Remboursements remboursements(const QList<LigneTicket>& lignes) {
    Remboursements r;
    for (const LigneTicket& l : lignes)
        r.ajouter(l);
    return r;
}
