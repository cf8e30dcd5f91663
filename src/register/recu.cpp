/*
 * Prints a ticket's lines and totals onto a Surface, either as a paper receipt or as the on-screen
 * ticket. imprimerTicket draws the header, each line in order while totalling it in TotauxTicket
 * and Remboursements, then the end section; imprimerRecu adds the titles from titresRecu and,
 * after the end, the mentions. TicketAffiche::dessiner keeps, in a Dessine state between calls,
 * what it has already drawn. When the same lines come back with more added, it draws only the new
 * ones and redraws the end.
 */
#include "register/recu.h"

#include "common/formats.h"
#include "common/unites.h"
#include "printing/image.h"
#include "printing/surface.h"
#include "register/motscaisse.h"
#include "register/remboursements.h"
#include "register/tvapartaux.h"

#include <QLocale>

namespace {
// Blank lines printed after the header picture, before anything else.
constexpr int kLignesEntete = 12;

// The text's lines within the receipt's width between its margins: cut between words, a word
// longer than the width cut where it must.
QStringList enLignes(const Surface& s, const QString& texte, double largeur) {
    // Shortens the text one character at a time until it fits, then moves the cut back to the last
    // space before that point. The `reste.size() > 1` test ends the loop when a single character
    // is wider than the width.
    QStringList lignes;
    QString reste = texte;
    while (s.TextWidth(reste) > largeur && reste.size() > 1) {
        qsizetype n = reste.size() - 1;
        while (n > 1 && s.TextWidth(reste.left(n)) > largeur)
            --n;
        // A space at position 0 is ignored, so a cut never yields an empty line.
        const qsizetype blanc = reste.lastIndexOf(u' ', n);
        const qsizetype coupe = blanc > 0 ? blanc : n;
        lignes << reste.left(coupe);
        // trimmed drops the space the cut started on.
        reste = reste.mid(coupe).trimmed();
    }
    lignes << reste;
    return lignes;
}

// A text from the left margin, on as many lines as it needs.
void imprimerAGauche(Surface& s, const QString& texte) {
    const double marge = margeRecu();
    for (const QString& ligne : enLignes(s, texte, s.ScaleWidth() - 2 * marge)) {
        s.setCurrentX(marge);
        s.Print(ligne);
    }
}

// Whether line `i` is one rate's share of a discount on the whole ticket that spans several
// rates (its shares are recorded together, one after the other).
bool partDUneRemise(const QList<LigneTicket>& lignes, qsizetype i) {
    const LigneTicket& l = lignes[i];
    const auto part = [&l](const LigneTicket& autre) {
        return autre.codeArticle == l.codeArticle && autre.remisee == 0 && autre.taux &&
               autre.estPrixee() && autre.taux != l.taux;
    };
    if (!mots::estRemise(l.codeArticle) || l.remisee != 0 || !l.taux || !l.estPrixee())
        return false;
    return (i > 0 && part(lignes[i - 1])) || (i + 1 < lignes.size() && part(lignes[i + 1]));
}

// Line `i` of the ticket.
void imprimerLigne(Surface& s, const QList<LigneTicket>& lignes, qsizetype i) {
    // Lines are printed by index, not by value, because partDUneRemise needs the neighbouring
    // lines.
    const LigneTicket& l = lignes[i];
    // Money handed back prints with the refunds, by means, after the lines.
    if (Remboursements::estRemboursement(l))
        return;
    const QString taille =
        l.taille.isNull() ? QString() : QStringLiteral("Taille : ") + l.taille.toString();
    const QString couleur =
        l.couleur.isNull() ? QString() : QStringLiteral("Couleur : ") + l.couleur.toString();
    // A line of one rate's share of a discount gets the rate; any other line without a description
    // gets stars; a line with a description gets it after its code.
    if (partDUneRemise(lignes, i)) {
        // A discount on a ticket of several rates says which rate each of its shares is at.
        const QLocale francais(QLocale::French, QLocale::France);
        imprimerAGauche(s, l.codeArticle + QStringLiteral(" (TVA ") +
                               francais.toString(*l.taux, 'g', 6) +
                               QStringLiteral(" %) *********"));
    } else if (l.libelle.isNull()) {
        imprimerAGauche(s, l.codeArticle + QStringLiteral(" *********"));
    } else {
        imprimerAGauche(s, l.codeArticle + QStringLiteral(" : ") + l.libelle.toString());
    }
    if (!taille.isEmpty() || !couleur.isEmpty())
        imprimerAGauche(s, QStringLiteral("   > ") + taille + u' ' + couleur);
    // The last figures: priced lines print unit price × quantity = amount, the change prints as
    // given back, and a payment prints its amount negated; other lines print no amount.
    if (l.estPrixee()) {
        imprimerADroite(s, formatEuros(l.prixUnitaire()) + QStringLiteral(" x ") +
                               nombreCourt(l.qt) + QStringLiteral(" =     ") + formatEuros(l.prix));
    } else if (l.codeArticle == mots::rendu()) {
        // The change handed back in cash.
        s.setFontBold(true);
        imprimerADroite(s, QStringLiteral("Rendu : ") + formatEuros(l.prix));
        s.setFontBold(false);
    } else if (!l.prix.estNul()) {
        // A payment: the means and the amount paid.
        s.setFontBold(true);
        imprimerADroite(s, l.codeArticle + QStringLiteral(" : ") + formatEuros(-l.prix));
        s.setFontBold(false);
    }
}
} // namespace

double margeRecu() {
    return unites::convertir(2, unites::Unite::Millimetres, unites::Unite::Twips);
}

void imprimerADroite(Surface& ticket, const QString& texte) {
    // Right-aligned: the text ends one margin before the right edge.
    ticket.setCurrentX(ticket.ScaleWidth() - ticket.TextWidth(texte) - margeRecu());
    ticket.Print(texte);
}

namespace {
void imprimerEntete(Surface& ticket, const Image& entete, const QStringList& titres) {
    // Clears the surface, then paints the header picture across the full width at its own height.
    ticket.Cls();
    if (!entete.estNulle())
        ticket.PaintPicture(entete, 0, 0, ticket.ScaleWidth(), entete.tailleTwips().height());
    for (int i = 0; i < kLignesEntete; ++i)
        ticket.Print();
    ticket.setFontBold(true);
    for (const QString& titre : titres)
        imprimerAGauche(ticket, titre);
    ticket.setFontBold(false);
}

// What follows the lines: what is handed back by each means, the VAT, the total and the
// remaining amount, the date.
void imprimerFin(Surface& ticket, const TotauxTicket& totaux, const Remboursements& rendus,
                 const QDateTime& maintenant) {
    ticket.setFontBold(true);
    // Per means: a positive total is money handed back; a negative one is printed negated.
    for (const Remboursements::ParMoyen& m : rendus.parMoyen())
        imprimerADroite(ticket, m.montant > Montant()
                                    ? QStringLiteral("Remboursement ") + m.moyen +
                                          QStringLiteral(" : ") + formatEuros(m.montant)
                                    : m.moyen + QStringLiteral(" : ") + formatEuros(-m.montant));
    ticket.setFontBold(false);
    ticket.Print();
    imprimerADroite(ticket, QStringLiteral("TVA : ") + formatEuros(totaux.totalTva));
    ticket.setFontBold(true);
    imprimerADroite(ticket, QStringLiteral("Total ttc : ") + formatEuros(totaux.totalTtc));
    imprimerADroite(ticket, QStringLiteral("Restant dû : ") + formatEuros(totaux.restant));
    ticket.setFontBold(false);
    imprimerAGauche(ticket, dateLongue(maintenant));
}
} // namespace

// Returns the ticket's totals, computed from the same lines it prints.
TotauxTicket imprimerTicket(Surface& ticket, const QList<LigneTicket>& lignes, const Image& entete,
                            const QDateTime& maintenant, const QStringList& titres) {
    imprimerEntete(ticket, entete, titres);
    TotauxTicket totaux;
    Remboursements rendus;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        imprimerLigne(ticket, lignes, i);
        totaux.ajouter(lignes[i]);
        rendus.ajouter(lignes[i]);
    }
    imprimerFin(ticket, totaux, rendus, maintenant);
    return totaux;
}

// What the last dessiner call drew: the header and width it used, the ids of the lines in order,
// their running totals, and the mark where the end section began.
struct TicketAffiche::Dessine {
    Image entete;
    double largeur = 0;
    QList<qint64> lignes; // the lines drawn, by their number
    TotauxTicket totaux;
    Remboursements rendus;
    Surface::Marque finDesLignes;
};

TotauxTicket TicketAffiche::dessiner(Surface& ecran, const QList<LigneTicket>& lignes,
                                     const Image& entete, const QDateTime& maintenant) {
    // Taken out of dessine_, which is set again only at the end of the call.
    std::shared_ptr<Dessine> d = std::move(dessine_);
    // Only a continuation qualifies: same header, same width, and the lines drawn before are the
    // first lines now, id for id. Otherwise everything is redrawn.
    bool suite = d && d->entete == entete && d->largeur == ecran.ScaleWidth() &&
                 d->lignes.size() <= lignes.size();
    for (qsizetype i = 0; suite && i < d->lignes.size(); ++i)
        suite = d->lignes[i] == lignes[i].id;
    // revenirA returns the surface to the mark before the old end section; if it cannot, the whole
    // ticket is redrawn.
    if (suite)
        suite = ecran.revenirA(d->finDesLignes);
    if (!suite) {
        d = std::make_shared<Dessine>();
        d->entete = entete;
        d->largeur = ecran.ScaleWidth();
        imprimerEntete(ecran, entete, {});
    }
    for (qsizetype i = d->lignes.size(); i < lignes.size(); ++i) {
        imprimerLigne(ecran, lignes, i);
        d->totaux.ajouter(lignes[i]);
        d->rendus.ajouter(lignes[i]);
        d->lignes << lignes[i].id;
    }
    // Marked before the end section, so the next call can draw its new lines over it.
    d->finDesLignes = ecran.marque();
    imprimerFin(ecran, d->totaux, d->rendus, maintenant);
    dessine_ = d;
    return d->totaux;
}

// Titles in a set order: the duplicate's number, with the reprint date when there is one; the
// cancelled ticket; and for an unsettled ticket, two lines saying it is not a receipt.
QStringList titresRecu(const MentionsRecu& m) {
    QStringList titres;
    if (m.duplicata) {
        titres << QStringLiteral("DUPLICATA n° %1").arg(*m.duplicata);
        if (m.reimpression.isValid())
            titres << QStringLiteral("Réimprimé le ") + dateLongue(m.reimpression);
    }
    if (m.annule)
        titres << QStringLiteral("ANNULATION du ticket n° %1").arg(*m.annule);
    if (m.nonSolde) {
        titres << QStringLiteral("TICKET NON SOLDÉ");
        titres
            << (m.numero
                    ? QStringLiteral("Ticket n° %1 en cours : ce n'est pas un reçu").arg(*m.numero)
                    : QStringLiteral("Ticket en cours : ce n'est pas un reçu"));
    }
    return titres;
}

// An unsettled ticket gets no number line, no VAT per rate and no signature; the shop's lines and
// the program line print for all tickets. Blank shop lines are skipped.
void imprimerMentions(Surface& ticket, const QList<LigneTicket>& lignes, const MentionsRecu& m) {
    ticket.Print();
    if (m.duplicata || m.nonSolde) {
        ticket.setFontBold(true);
        imprimerAGauche(ticket, m.nonSolde
                                    ? QStringLiteral("TICKET NON SOLDÉ : ce n'est pas un reçu")
                                    : QStringLiteral("DUPLICATA n° %1").arg(*m.duplicata));
        ticket.setFontBold(false);
    }
    // An open ticket's figures may change yet: no VAT per rate, no signature.
    if (m.numero && !m.nonSolde)
        imprimerAGauche(ticket, QStringLiteral("Ticket n° %1").arg(*m.numero));
    const QLocale francais(QLocale::French, QLocale::France);
    // kTauxInconnu collects lines recorded without a rate, printed as "taux non enregistré".
    for (const TotalTaux& t : m.nonSolde ? QList<TotalTaux>() : totauxParTaux(lignes)) {
        const QString taux =
            t.taux == kTauxInconnu
                ? QStringLiteral("TVA (taux non enregistré)")
                : QStringLiteral("TVA ") + francais.toString(t.taux, 'g', 6) + QStringLiteral(" %");
        imprimerAGauche(ticket, taux + QStringLiteral(" : HT ") + formatEuros(t.ht()) +
                                    QStringLiteral("  TVA ") + formatEuros(t.tva) +
                                    QStringLiteral("  TTC ") + formatEuros(t.ttc));
    }
    for (const QString& ligne : m.boutique)
        if (!ligne.simplified().isEmpty())
            imprimerAGauche(ticket, ligne.simplified());
    if (!m.programme.isEmpty())
        imprimerAGauche(ticket, m.programme);
    if (!m.signature.isEmpty() && !m.nonSolde)
        imprimerAGauche(ticket, QStringLiteral("Signature : ") + m.signature);
}

// The receipt: titles above the lines, then the mentions after the end section.
TotauxTicket imprimerRecu(Surface& ticket, const QList<LigneTicket>& lignes, const Image& entete,
                          const QDateTime& date, const MentionsRecu& m) {
    const TotauxTicket totaux = imprimerTicket(ticket, lignes, entete, date, titresRecu(m));
    imprimerMentions(ticket, lignes, m);
    return totaux;
}
