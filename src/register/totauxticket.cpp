/*
 * Sums a ticket's lines into TotauxTicket and tells an empty ticket from one worth closing.
 */
#include "register/totauxticket.h"

void TotauxTicket::ajouter(const LigneTicket& ligne) {
    if (ligne.estPrixee()) {
        totalTtc += ligne.prix;
        aLignePrixee = true;
        derniereQuantite = ligne.qt;
        dernierCode = ligne.codeArticle;
    }
    // Every line, priced or not, counts toward what remains and the VAT.
    restant += ligne.prix;
    totalTva += ligne.tva;
}

TotauxTicket totaliser(const QList<LigneTicket>& lignes) {
    TotauxTicket t;
    for (const LigneTicket& l : lignes)
        t.ajouter(l);
    return t;
}

bool ticketVide(const QList<LigneTicket>& lignes) {
    for (const LigneTicket& l : lignes)
        if (l.estPrixee() || !l.prix.estNul())
            return false;
    return true;
}
