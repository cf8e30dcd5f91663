// The current ticket found paid and open at start: a stop came between its payment and its
// closing.
#include "register/ui/caissetab.h"

#include "common/formats.h"
#include "frame/dialogues.h"
#include "frame/services.h"
#include "printing/ui/picturebox.h"
#include "register/motscaisse.h"
#include "register/ui/capturescanner.h"
#include "register/ui/zonesaisie.h"

void CaisseTab::proposerTicketPaye() {
    executer([this] {
        // Its payments cover its total: the sale is made, whatever the answer. Left open, the
        // next customer's articles would be added to this customer's paid ticket.
        const TotauxTicket& t = caisse_.totaux();
        if (!caisse_.ticket() || !t.soldeAuCentime() || t.totalTtc.estNul())
            return;
        // Scans typed while the question is up, or while it appears, are the next customer's:
        // they are processed once this ticket is closed, on the next one.
        scanner_->ouvrirBoite();
        const Dialogues::Reponse reponse = services_.dialogues.message(
            QStringLiteral("Le ticket n° %1 (%2) est payé, mais il n'a pas été terminé avant "
                           "l'arrêt du programme : il est terminé maintenant.\n\nImprimer son "
                           "ticket ?")
                .arg(*caisse_.ticket())
                .arg(formatEuros(t.totalTtc)),
            titres::caisse(), Dialogues::Boutons::OuiNon, Dialogues::Icone::Question,
            Dialogues::Reponse::Oui);
        const QString debutDeScan = scanner_->fermerBoite();
        const bool imprimer = reponse == Dialogues::Reponse::Oui;
        saisie->setText(imprimer ? mots::imprimeEtTermine() : mots::termine());
        terminer(imprimer);
        imprimerTicket(ticket->surface(), false);
        saisie->selectAll();
        scanner_->reprendre(debutDeScan);
    });
}
