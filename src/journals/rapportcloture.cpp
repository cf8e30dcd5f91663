/*
 * Turns a closure into the lines of its printed report and prints those lines on a surface.
 * lignesRapport gives the lines as a list before anything is printed, so a caller can add its own
 * lines, such as the tickets left open, before passing them to imprimerRapport. When other tills
 * share the shop's closure figures, the report ends with a per-till breakdown and the shop's
 * total.
 */
#include "journals/rapportcloture.h"

#include "common/formats.h"
#include "database/chainecaisse.h"
#include "printing/surface.h"
#include "register/motscaisse.h"
#include "register/remboursements.h"
#include "register/signatureticket.h"

#include <algorithm>

namespace {
// Any kind other than MOIS or ANNEE, JOUR included, is titled as a daily closure.
QString titre(const QString& genre) {
    if (genre == QStringLiteral("MOIS"))
        return QStringLiteral("Clôture mensuelle");
    if (genre == QStringLiteral("ANNEE"))
        return QStringLiteral("Clôture annuelle");
    return QStringLiteral("Clôture journalière (Z)");
}

// The means' name at the start of a line: "Carte bancaire", "Espèces".
QString moyen(const QString& code) {
    // Only the first letter is raised to upper case; an empty name stays empty, without indexing.
    QString nom = nomDuMoyen(code);
    if (!nom.isEmpty())
        nom[0] = nom[0].toUpper();
    return nom;
}
} // namespace

// The shop's name line appears only when the name is not blank. A closure with an empty `caisse`
// is reported as the first till's. A one-day period prints a single date, and a longer one prints
// its two ends.
QStringList lignesRapport(const textefiscal::Cloture& c, const QString& boutique,
                          const QByteArray& signature,
                          const QList<clotures::PartCaisse>& parCaisse) {
    QStringList l;
    if (!boutique.trimmed().isEmpty())
        l << boutique.trimmed();
    l << QStringLiteral("%1 n° %2").arg(titre(c.genre)).arg(c.numero);
    const QString caisse = c.caisse.isEmpty() ? premiereCaisse() : c.caisse;
    l << QStringLiteral("Caisse %1").arg(caisse);
    l << (c.debut == c.fin
              ? QStringLiteral("Journée du %1").arg(dateCourte(c.debut))
              : QStringLiteral("Du %1 au %2").arg(dateCourte(c.debut), dateCourte(c.fin)));
    l << QStringLiteral("Faite le %1").arg(dateLongue(c.quand));
    // Without tickets, the chain places `premier`..`dernier` mean nothing and are not shown.
    l << (c.tickets > 0 ? QStringLiteral("Tickets n° %1 à %2 de la chaîne : %3 tickets")
                              .arg(c.premier)
                              .arg(c.dernier)
                              .arg(c.tickets)
                        : QStringLiteral("Aucun ticket"));
    l << QString();
    // TVA is derived as TTC minus HT for each rate and for the total. A negative rate prints as
    // "?".
    for (const textefiscal::TauxCloture& t : c.parTaux)
        l << QStringLiteral("TVA %1 % : HT %2  TVA %3  TTC %4")
                 .arg(t.taux < 0 ? QStringLiteral("?") : nombreCourt(t.taux), formatEuros(t.ht),
                      formatEuros(t.ttc - t.ht), formatEuros(t.ttc));
    l << QStringLiteral("Total HT : %1").arg(formatEuros(c.totalHt));
    l << QStringLiteral("Total TVA : %1").arg(formatEuros(c.totalTtc - c.totalHt));
    l << QStringLiteral("Total TTC : %1").arg(formatEuros(c.totalTtc));
    l << QString();
    for (const auto& [code, montant] : c.payes)
        l << QStringLiteral("%1 : %2").arg(moyen(code), formatEuros(montant));
    l << QStringLiteral("Rendu monnaie : %1").arg(formatEuros(c.rendu));
    l << QStringLiteral("Remises : %1").arg(formatEuros(c.remises));
    l << QStringLiteral("Retours : %1").arg(formatEuros(c.retours));
    l << QStringLiteral("Annulations : %1 pour %2").arg(c.annulations).arg(formatEuros(c.annule));
    l << QStringLiteral("Duplicatas imprimés : %1").arg(c.duplicatas);
    l << QString();
    l << QStringLiteral("Grand total perpétuel : %1").arg(formatEuros(c.grandTotal));
    l << QStringLiteral("Signature : %1").arg(signatureticket::extrait(signature));
    // The shop section is added only when `parCaisse` names some other till. An empty list, or one
    // holding only this till, ends the report here. Example: for till 1 with parts for tills 1 and
    // 2, the section is added.
    const bool autres =
        std::any_of(parCaisse.cbegin(), parCaisse.cend(),
                    [&](const clotures::PartCaisse& p) { return p.caisse != caisse; });
    if (!autres)
        return l;
    l << QString();
    l << QStringLiteral("Boutique, toutes caisses :");
    qint64 tickets = 0;
    Montant total;
    // The sum covers every part, this till's own included, so it is the shop's total over the
    // tills that have closed.
    for (const clotures::PartCaisse& p : parCaisse) {
        l << QStringLiteral("Caisse %1 : %2 tickets, %3")
                 .arg(p.caisse)
                 .arg(p.tickets)
                 .arg(formatEuros(p.totalTtc));
        tickets += p.tickets;
        total += p.totalTtc;
    }
    l << QStringLiteral("Total boutique TTC : %1 (%2 tickets)")
             .arg(formatEuros(total))
             .arg(tickets);
    l << QStringLiteral("(une caisse qui n'a pas encore fait sa clôture n'y est pas)");
    return l;
}

// Starts at the top margin. Page breaks happen only when `parPages` is set; otherwise lines run on
// without a break, as on a receipt roll. As in the journal, a line at the top of a page never
// triggers a break.
void imprimerRapport(Surface& page, const QStringList& lignes, double marge, bool parPages) {
    page.setCurrentY(marge);
    for (const QString& ligne : lignes) {
        if (parPages && page.CurrentY() > marge &&
            page.CurrentY() + page.TextHeight() > page.ScaleHeight() - marge) {
            page.NouvellePage();
            page.setCurrentY(marge);
        }
        page.setCurrentX(marge);
        page.Print(ligne);
    }
}
