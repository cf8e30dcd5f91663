#pragma once

#include "common/montant.h"
#include "common/resultat.h"
#include "register/ligneticket.h"
#include "register/ventes.h"
#include "settings/reglage.h"

#include <QList>
#include <QString>
#include <optional>

// The till's four discounts, reckoned from the ticket's stored lines.
//
// "Prix Soldé" and "% de Remise sur dernier" act on the last article of the ticket at the price
// it has now: its own amount and the discounts already made on it (never on a discount line,
// whatever was keyed last). On a returned article (a line of negative quantity) a new price is
// the refund at that price. "Remise" and "% de Remise sur total" act on the ticket's total: its
// articles with every discount already made, never its payments. A discount brings what it acts
// on towards zero and never past it: a new price above the price now, a negative amount or rate,
// more than 100 % or more than the ticket are refused, and nothing is recorded.
//
// Each share of a discount carries the VAT of its own rate: a discount on one article is at that
// article's rate; a discount on the ticket is recorded as one line per VAT rate of the ticket,
// each rate's share in proportion to that rate's amount (to the cent, the shares adding up to
// the discount), so that each rate's VAT is reckoned on that rate's own amount.
namespace remises {

// The last article line of the ticket and the price it has now.
struct ArticleRemise {
    LigneTicket ligne;
    Montant prix; // its amount and the discounts made on it since
    Montant tva;
};
std::optional<ArticleRemise> dernierArticle(const QList<LigneTicket>& lignes);

// A discount ready to be recorded.
struct Remise {
    QString mot;                 // the till's word
    QList<NouvelleLigne> lignes; // its lines: one, or one per VAT rate for the ticket
    Montant montant;             // the lines' sum (below zero, or above on a returned article)
    Montant tva;
    Montant base;        // what it acts on, before it: the article's price now, the ticket's total
    Montant totalTicket; // the ticket's total before it
    bool prixAZero = false; // "Prix Soldé" at 0: the whole article given
    QString libelle;        // the article's description, for a discount on one article
};

Resultat<Remise> prixSolde(const QList<LigneTicket>& lignes, Montant nouveauPrix);
Resultat<Remise> surDernier(const QList<LigneTicket>& lignes, double pourcent);
Resultat<Remise> enEuros(const QList<LigneTicket>& lignes, Montant montant);
Resultat<Remise> surTotal(const QList<LigneTicket>& lignes, double pourcent);

// The share of the ticket beyond which the till asks before recording a discount, in percent
// of the ticket's total: the setting "Remise a confirmer" (section "systeme"), 50 by default.
Reglage reglageSeuil();
double seuil(const Reglages& reglages);

// Whether the operator is asked before the discount is recorded: more than `seuil` % of the
// ticket, or an article given for nothing; and the question asked.
bool aConfirmer(const Remise& r, double seuil);
QString question(const Remise& r);

} // namespace remises
