/*
 * Builds the journals tab: a read-only field with today's date and two buttons. One prints this
 * till's cash journal for that date on the A4 printer; the other makes the day's closure (Z). The
 * closure runs in order: the operator confirms, reglerTicketsOuverts settles or lists the till's
 * open tickets, and clotures::clotureDuJour makes the closures. The daily closure's report is then
 * built with the shop's totals and printed on A4, then, if asked, on the receipt printer. All
 * database, key, clock, dialog and printer access goes through the shared `services_`.
 */
#include "journals/ui/journauxtab.h"

#include "common/formats.h"
#include "common/ui/twips.h"
#include "frame/dialogues.h"
#include "frame/services.h"
#include "journals/clotures.h"
#include "journals/journalcaisse.h"
#include "journals/rapportcloture.h"
#include "platform/horloge.h"
#include "printing/rolesimprimantes.h"
#include "printing/serviceimpression.h"
#include "printing/surface.h"
#include "register/tickets.h"
#include "register/ticketsouverts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr double kTaillePolice = 10;
// A sheet is printed edge to edge: a centimetre clear around; a receipt keeps 2 mm.
constexpr double kMargeA4 = 567;
// A receipt keeps a smaller margin than an A4 sheet.
constexpr double kMargeRecu = 113;

// "n° 13 : total 20,00 €, reste dû 20,00 €"
QString decrire(const TicketOuvert& t) {
    // Describes a ticket by its number, its total and what is still due, both taken from the
    // ticket's totals.
    return QStringLiteral("n° %1 : total %2, reste dû %3")
        .arg(t.numero)
        .arg(formatEuros(t.totaux.totalTtc), formatEuros(t.totaux.restant));
}

// One bulleted line per ticket, with "(payé)" added after the paid ones.
QString liste(const QList<TicketOuvert>& tickets) {
    QStringList l;
    for (const TicketOuvert& t : tickets)
        l << QStringLiteral("• Ticket ") + decrire(t) +
                 (t.paye() ? QStringLiteral(" (payé)") : QString());
    return l.join(u'\n');
}

QString numeros(const QList<TicketOuvert>& tickets) {
    QStringList n;
    for (const TicketOuvert& t : tickets)
        n << QString::number(t.numero);
    return n.join(QStringLiteral(", "));
}
} // namespace

// Widgets are placed at fixed positions. The label is made the field's buddy, so its shortcut
// moves focus to the date. The field is read-only; only setAujourdhui fills it.
JournauxTab::JournauxTab(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    auto* titre = creerLabel(this, QStringLiteral("LabelAujourdhui"), QStringLiteral("Aujourd'hui"),
                             240, 300, 1500, 255);
    aujourd = new QLineEdit(this);
    aujourd->setObjectName(QStringLiteral("aujourd"));
    aujourd->setReadOnly(true);
    placer(aujourd, 1800, 240, 1500, 375);
    titre->setBuddy(aujourd);

    journalAujourdhui = new QPushButton(QStringLiteral("Journal de Caisse d'aujourd'hui"), this);
    journalAujourdhui->setObjectName(QStringLiteral("journalAujourdhui"));
    placer(journalAujourdhui, 240, 840, 3900, 615);
    connect(journalAujourdhui, &QPushButton::clicked, this, &JournauxTab::journalAujourdhui_Click);

    clotureDuJour = new QPushButton(QStringLiteral("Clôture du jour"), this);
    clotureDuJour->setObjectName(QStringLiteral("clotureDuJour"));
    placer(clotureDuJour, 240, 1680, 3900, 615);
    connect(clotureDuJour, &QPushButton::clicked, this, &JournauxTab::clotureDuJour_Click);
}

void JournauxTab::setAujourdhui(const QString& date) {
    aujourd->setText(date);
}

// The journal's day comes from the text shown in the field, not from the clock. Every failure is
// shown as a stop dialog and ends the print.
void JournauxTab::journalAujourdhui_Click() {
    auto echec = [&](const QString& raison) {
        services_.dialogues.message(
            QStringLiteral("Le journal de caisse n'a pas pu être imprimé : ") + raison,
            titres::programme(), Dialogues::Boutons::Ok, Dialogues::Icone::Arret);
    };
    // Parsed as dd/MM/yyyy; empty or malformed text gives an invalid date and stops with the text
    // quoted.
    const QDate jour = QDate::fromString(aujourd->text(), QStringLiteral("dd/MM/yyyy"));
    if (!jour.isValid())
        return echec(QStringLiteral("la date « %1 » n'est pas une date").arg(aujourd->text()));
    const Resultat<QList<qint64>> tickets =
        ticketsDuJour(services_.bdd, jour, numeroCaisse(services_.reglages()));
    if (!tickets)
        return echec(
            QStringLiteral("les tickets ne peuvent pas être lus (%1)").arg(tickets.raison()));
    // The A4 role's printer is selected before the job begins, so the failure message's
    // imprimanteCourante names that printer.
    services_.imprimantes.SelectPrinter(services_.roles().a4());
    auto travail = services_.imprimantes.commencer(FormatPapier::A4);
    if (!travail)
        return echec(QStringLiteral("l'imprimante %1 n'est pas disponible")
                         .arg(services_.imprimantes.imprimanteCourante()));
    Surface& page = travail->surface();
    page.setFontName(QStringLiteral("Arial"));
    page.setFontSize(kTaillePolice);
    const JournalImprime journal =
        imprimerJournal(page, services_.bdd, *tickets, jour, services_.horloge.maintenant());
    // The warning about unreadable tickets is shown only after the document has ended
    // successfully. A failed EndDoc reports only that failure.
    if (Resultat<> r = travail->EndDoc(); !r)
        return echec(r.raison());
    if (!journal.ticketsSansLignes.isEmpty()) {
        QStringList numeros;
        for (qint64 n : journal.ticketsSansLignes)
            numeros << QString::number(n);
        services_.dialogues.message(
            QStringLiteral("Le journal de caisse est imprimé, mais il est incomplet : les lignes "
                           "des tickets n° %1 n'ont pas pu être lues.")
                .arg(numeros.join(QStringLiteral(", "))),
            titres::programme(), Dialogues::Boutons::Ok, Dialogues::Icone::Avertissement);
    }
}

// Defaults to Non, so the closure is made only on an explicit Oui.
void JournauxTab::clotureDuJour_Click() {
    auto echec = [&](const QString& raison) {
        services_.dialogues.message(raison, titres::programme(), Dialogues::Boutons::Ok,
                                    Dialogues::Icone::Arret);
    };
    if (services_.dialogues.message(
            QStringLiteral("Faire la clôture du jour (Z) ? Les tickets clos depuis la dernière "
                           "clôture y seront arrêtés définitivement."),
            titres::programme(), Dialogues::Boutons::OuiNon, Dialogues::Icone::Question,
            Dialogues::Reponse::Non) != Dialogues::Reponse::Oui)
        return;
    const QString caisse = numeroCaisse(services_.reglages());
    // nullopt means the operator stopped or a ticket could not be terminated. The dialog has
    // already been shown, and no closure is made.
    const std::optional<QStringList> restesOuverts = reglerTicketsOuverts(caisse);
    if (!restesOuverts)
        return;
    const Resultat<QList<textefiscal::Cloture>> faites = clotures::clotureDuJour(
        services_.bdd, services_.cle, services_.horloge.maintenant(), caisse);
    if (!faites)
        return echec(
            QStringLiteral("La clôture du jour n'a pas pu être faite : %1.").arg(faites.raison()));
    // Today's is the last daily closure made.
    const textefiscal::Cloture* z = nullptr;
    for (const textefiscal::Cloture& c : *faites)
        if (c.genre == clotures::jour())
            z = &c;
    if (!z)
        return;
    // Failing to read the signature or the shop's totals does not stop the report. It then gets an
    // empty signature extract, or no shop section.
    const Resultat<QByteArray> signature = clotures::signature(services_.bdd, z->numero);
    const QString boutique =
        services_.reglages().lire({QStringLiteral("boutique"), QStringLiteral("nom"), QString()});
    // The shop's total of the day as far as its tills have closed it; without it, this till's.
    const Resultat<QList<clotures::PartCaisse>> parCaisse =
        clotures::totalBoutique(services_.bdd, z->genre, z->debut, z->fin);
    QStringList lignes = lignesRapport(*z, boutique, signature ? *signature : QByteArray(),
                                       parCaisse ? *parCaisse : QList<clotures::PartCaisse>());
    // The lines about tickets left open come after the report; this list is empty when none stayed
    // open.
    lignes << *restesOuverts;
    // ::echec names the global failure maker, since the local `echec` lambda hides it here. A4
    // prints with page breaks and the 1 cm margin; a receipt prints without breaks and with the 2
    // mm margin.
    auto imprimer = [&](const QString& imprimante, FormatPapier format) -> Resultat<> {
        services_.imprimantes.SelectPrinter(imprimante);
        auto travail = services_.imprimantes.commencer(format);
        if (!travail)
            return ::echec(QStringLiteral("l'imprimante %1 n'est pas disponible")
                               .arg(services_.imprimantes.imprimanteCourante()));
        Surface& page = travail->surface();
        page.setFontName(QStringLiteral("Arial"));
        page.setFontSize(kTaillePolice);
        const bool a4 = format == FormatPapier::A4;
        imprimerRapport(page, lignes, a4 ? kMargeA4 : kMargeRecu, a4);
        return travail->EndDoc();
    };
    // The closure is already stored, so an A4 printing failure is only reported, and the receipt
    // copy is still offered.
    if (Resultat<> r = imprimer(services_.roles().a4(), FormatPapier::A4); !r)
        echec(QStringLiteral("La clôture n° %1 est faite, mais son rapport n'a pas pu être "
                             "imprimé : %2.")
                  .arg(z->numero)
                  .arg(r.raison()));
    // Defaults to Non: without an explicit Oui, only the A4 report is printed.
    if (services_.dialogues.message(
            QStringLiteral("Imprimer aussi le rapport de la clôture sur l'imprimante à tickets ?"),
            titres::programme(), Dialogues::Boutons::OuiNon, Dialogues::Icone::Question,
            Dialogues::Reponse::Non) != Dialogues::Reponse::Oui)
        return;
    if (Resultat<> r = imprimer(services_.roles().ticket(), FormatPapier::Ticket); !r)
        echec(QStringLiteral("Le rapport de la clôture n° %1 n'a pas pu être imprimé sur "
                             "l'imprimante à tickets : %2.")
                  .arg(z->numero)
                  .arg(r.raison()));
}

// Returns an empty list when no ticket stays open, or report lines naming the tickets left out
// when the operator closes without them. It returns nullopt to stop the closure, after the
// operator's refusal or a failed termination.
std::optional<QStringList> JournauxTab::reglerTicketsOuverts(const QString& caisse) {
    const auto arret = [&](const QString& raison) {
        services_.dialogues.message(raison, titres::programme(), Dialogues::Boutons::Ok,
                                    Dialogues::Icone::Arret);
        return std::optional<QStringList>();
    };
    const Resultat<QList<TicketOuvert>> ouverts = ticketsOuverts(services_.bdd, caisse);
    if (!ouverts)
        return arret(QStringLiteral("La clôture du jour n'est pas faite : les tickets encore "
                                    "ouverts de cette caisse n'ont pas pu être lus (%1).")
                         .arg(ouverts.raison()));
    QList<TicketOuvert> restes = *ouverts;
    QList<TicketOuvert> payes;
    for (const TicketOuvert& t : restes)
        if (t.paye())
            payes << t;
    // A paid ticket is a sale made: terminated as it stands, it is in the closure and the
    // drawer agrees with the report.
    if (!payes.isEmpty() &&
        services_.dialogues.message(
            QStringLiteral("Des tickets de cette caisse sont encore ouverts :\n%1\n\nLes tickets "
                           "payés (n° %2) peuvent être terminés maintenant, tels qu'ils sont, "
                           "pour être dans cette clôture. Les terminer ?")
                .arg(liste(restes), numeros(payes)),
            titres::programme(), Dialogues::Boutons::OuiNon, Dialogues::Icone::Question,
            Dialogues::Reponse::Oui) == Dialogues::Reponse::Oui) {
        QString refus;
        bool termine = false;
        // Paid tickets are terminated one by one, stopping at the first failure. Those already
        // terminated stay terminated, and each one leaves `restes`.
        for (const TicketOuvert& t : payes) {
            const Resultat<QByteArray> r = terminerTicketPaye(
                services_.bdd, services_.cle, t.numero, caisse, services_.horloge.maintenant());
            if (!r) {
                refus = QStringLiteral("Le ticket n° %1 n'a pas pu être terminé (%2) : la clôture "
                                       "du jour n'est pas faite.")
                            .arg(t.numero)
                            .arg(r.raison());
                break;
            }
            termine = true;
            restes.removeIf([&t](const TicketOuvert& o) { return o.numero == t.numero; });
        }
        // Runs when at least one ticket was terminated, even if a later one failed, before the
        // stop dialog.
        if (termine && apresTicketsTermines_)
            apresTicketsTermines_();
        if (!refus.isEmpty())
            return arret(refus);
    }
    // Nothing stays open, so nothing is added to the report.
    if (restes.isEmpty())
        return QStringList();
    // Defaults to Non, which stops the closure so the tickets can be finished at the till first.
    if (services_.dialogues.message(
            QStringLiteral("Ces tickets de cette caisse restent ouverts :\n%1\n\nIls ne seront "
                           "pas dans cette clôture. Faire la clôture sans eux ?\n\nNon : "
                           "terminez-les d'abord à la caisse, puis refaites la clôture du jour.")
                .arg(liste(restes)),
            titres::programme(), Dialogues::Boutons::OuiNon, Dialogues::Icone::Avertissement,
            Dialogues::Reponse::Non) != Dialogues::Reponse::Oui)
        return std::nullopt;
    // Made without them by the operator's choice: the report says which stayed open.
    QStringList rapport{QString(), QStringLiteral("Tickets restés ouverts, hors de cette "
                                                  "clôture :")};
    // Each ticket left open is named with its total and what is still due, after a blank line and
    // a heading.
    for (const TicketOuvert& t : restes)
        rapport << QStringLiteral("Ticket ") + decrire(t);
    return rapport;
}
