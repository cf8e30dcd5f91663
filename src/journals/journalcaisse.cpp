/*
 * Prints one till's cash journal for one day on a page surface. ticketsDuJour finds the day's
 * closed tickets of the till, and imprimerJournal prints each ticket's lines followed by its TVA
 * and totals and the printing time. The helpers placeLigne, imprimer and aMoitie run before every
 * printed line, so each line stays inside the centimetre margin and moves to a new page when it
 * would cross the bottom. Tickets whose lines cannot be read are listed in the returned
 * JournalImprime, so the caller can warn after printing.
 */
#include "journals/journalcaisse.h"

#include "common/formats.h"
#include "database/chainecaisse.h"
#include "database/database.h"
#include "database/lecture.h"
#include "printing/surface.h"
#include "register/tickets.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A sheet of paper is printed edge to edge: the journal keeps a centimetre clear around it.
constexpr double kMarge = 567;

// Moves to a new page when the next line would not fit on this one.
void placeLigne(Surface& s) {
    // A line above the top margin, such as one at the very top of a fresh surface, is first
    // brought down to it.
    if (s.CurrentY() < kMarge)
        s.setCurrentY(kMarge);
    // The CurrentY() > kMarge test stops a line that already sits at the top of a page from
    // forcing yet another page. Example: with ScaleHeight 16000 and TextHeight 230, a line at
    // 15300 would end at 15530, past 16000 - 567 = 15433, so it moves to a new page.
    if (s.CurrentY() > kMarge && s.CurrentY() + s.TextHeight() > s.ScaleHeight() - kMarge) {
        s.NouvellePage();
        s.setCurrentY(kMarge);
    }
}

// Left-aligned text at the margin.
void imprimer(Surface& s, const QString& texte) {
    placeLigne(s);
    s.setCurrentX(kMarge);
    s.Print(texte);
}

// Amounts: placed like every other line, then ended just left of the page's middle.
void aMoitie(Surface& s, const QString& texte) {
    placeLigne(s);
    imprimerADroiteDuMilieu(s, texte);
}

// A null column gives an empty string without its prefix, so an article without a label prints as
// "code : " with nothing after it.
QString texteOuVide(const QVariant& v, const QString& prefixe) {
    return v.isNull() ? QString() : prefixe + v.toString();
}

// The size and colour line appears only when at least one of the two is set. A priced line shows
// unit price times quantity equals price; any other line (payment, change) shows only its amount.
void imprimerLigne(Surface& s, const LigneTicket& l) {
    const QString taille = texteOuVide(l.taille, QStringLiteral("Taille : "));
    const QString couleur = texteOuVide(l.couleur, QStringLiteral("Couleur : "));
    imprimer(s, QStringLiteral("   ") + l.codeArticle + QStringLiteral(" : ") +
                    texteOuVide(l.libelle, QString()));
    if (!taille.isEmpty() || !couleur.isEmpty())
        imprimer(s, QStringLiteral("   > ") + taille + u' ' + couleur);
    if (l.estPrixee())
        aMoitie(s, formatEuros(l.prixUnitaire()) + QStringLiteral(" x ") + nombreCourt(l.qt) +
                       QStringLiteral(" =     ") + formatEuros(l.prix));
    else
        aMoitie(s, formatEuros(l.prix));
}

} // namespace

// Only closed tickets of till `caisse` are kept, in number order. The range is half-open on the
// text: any time of day D compares at or above D's bare date and below the next day's, so a ticket
// at midnight of the next day is left out.
Resultat<QList<qint64>> ticketsDuJour(const Database& bdd, const QDate& jour,
                                      const QString& caisse) {
    // Dates are stored as "yyyy-mm-dd hh:nn:ss": the day is a range of that text.
    QList<qint64> numeros;
    if (Resultat<> r = parcourir(
            bdd,
            QStringLiteral("SELECT NumeroTicket FROM TICKETS WHERE TicketClos <> 0 AND Date >= ? "
                           "AND Date < ? AND ") +
                caisseTicketSql() + QStringLiteral(" = ? ORDER BY NumeroTicket"),
            {jour.toString(Qt::ISODate), jour.addDays(1).toString(Qt::ISODate), caisse},
            [&](const QSqlQuery& q) { numeros << q.value(0).toLongLong(); });
        !r)
        return r.echec();
    return numeros;
}

// X = half the width - the text's width - 40, so the text ends 40 units before the middle.
// Example: width 11000 and text 1500 give X 3960, and the text ends at 5460.
void imprimerADroiteDuMilieu(Surface& ticket, const QString& texte) {
    ticket.setCurrentX(ticket.ScaleWidth() / 2 - ticket.TextWidth(texte) - 40);
    ticket.Print(texte);
}

// An empty list prints a one-line notice and the time instead. A ticket whose lines cannot be read
// is recorded and flagged in bold, then gets an empty line list, so printing goes on with the next
// ticket. Each ticket ends with a blank line, TVA, totals and the time of printing (`maintenant`),
// not the ticket's own time.
JournalImprime imprimerJournal(Surface& page, const Database& bdd, const QList<qint64>& tickets,
                               const QDate& jour, const QDateTime& maintenant) {
    JournalImprime journal;
    TotauxTicket& totaux = journal.totaux; // never reset between tickets
    if (tickets.isEmpty()) {
        imprimer(page, QStringLiteral("   Aucun ticket clos le ") + dateCourte(jour) +
                           QStringLiteral(" : le journal de caisse est vide."));
        imprimer(page, QStringLiteral("   ") + dateLongue(maintenant));
        return journal;
    }
    const Tickets table(bdd);
    for (qint64 numero : tickets) {
        const Resultat<QList<LigneTicket>> lignes = table.lignes(numero);
        if (!lignes) {
            journal.ticketsSansLignes << numero;
            page.setFontBold(true);
            imprimer(page, QStringLiteral("   *** Ticket n° %1 : lignes illisibles (%2) ; ce "
                                          "journal est incomplet ***")
                               .arg(numero)
                               .arg(lignes.raison()));
            page.setFontBold(false);
        }
        for (const LigneTicket& l : lignes.valeurOu({})) {
            imprimerLigne(page, l);
            totaux.ajouter(l);
        }
        // The blank separating line goes through placeLigne too, so it also breaks to a new page
        // when needed.
        placeLigne(page);
        page.Print();
        aMoitie(page, QStringLiteral("TVA : ") + formatEuros(totaux.totalTva));
        page.setFontBold(true);
        aMoitie(page, QStringLiteral("Total ttc : ") + formatEuros(totaux.totalTtc));
        aMoitie(page, QStringLiteral("Total ttc dû : ") + formatEuros(totaux.restant));
        page.setFontBold(false);
        imprimer(page, QStringLiteral("   ") + dateLongue(maintenant));
    }
    return journal;
}
