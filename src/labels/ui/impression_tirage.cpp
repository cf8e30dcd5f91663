#include "labels/ui/impression.h"

#include "frame/dialogues.h"
#include "frame/services.h"
#include "printing/rolesimprimantes.h"
#include "printing/serviceimpression.h"

#include <QProgressDialog>

#include <algorithm>
#include <limits>
#include <memory>

// The printer run from the label window: the run prints, the window asks the operator before
// and after it and tells what happened.

namespace {
// The progress of a long printer run, with a button that stops it after the sheet in hand.
class SuiviFenetre : public SuiviTirage {
  public:
    explicit SuiviFenetre(QWidget* parent) : parent_(parent) {}
    bool continuer(qint64 faites, qint64 total) override {
        if (total <= TirageEtiquettes::feuillesSansQuestion)
            return true;
        constexpr qint64 plafond = std::numeric_limits<int>::max();
        if (!dialogue_) {
            dialogue_ = std::make_unique<QProgressDialog>(parent_);
            dialogue_->setWindowTitle(titres::programme());
            dialogue_->setCancelButtonText(QStringLiteral("Arrêter"));
            dialogue_->setWindowModality(Qt::ApplicationModal);
            dialogue_->setMinimumDuration(0);
            dialogue_->setAutoClose(false);
            dialogue_->setAutoReset(false);
            dialogue_->setRange(0, int(std::min(total, plafond)));
        }
        dialogue_->setLabelText(
            QStringLiteral("Impression des étiquettes : feuille %1 sur %2").arg(faites).arg(total));
        dialogue_->setValue(int(std::min(faites, plafond)));
        return !dialogue_->wasCanceled();
    }
    // The progress window goes before anything is told or asked at the end of the run.
    void terminer() { dialogue_.reset(); }

  private:
    QWidget* parent_;
    std::unique_ptr<QProgressDialog> dialogue_;
};

void signaler(Dialogues& dialogues, const QString& texte, Dialogues::Icone icone) {
    dialogues.message(texte, titres::programme(), Dialogues::Boutons::Ok, icone);
}
} // namespace

BilanTirage Impression::imprimer(ServiceImpression& imprimante) {
    Dialogues& dialogues = services_.dialogues;
    TirageEtiquettes tirage(services_.bdd, services_.installation);
    if (Resultat<> lu = tirage.lire(image_); !lu) {
        signaler(dialogues, lu.raison(), Dialogues::Icone::Arret);
        BilanTirage bilan;
        bilan.fin = BilanTirage::Fin::ErreurLecture;
        bilan.raison = lu.raison();
        return bilan;
    }
    const bool accord =
        tirage.demandeAccord() &&
        dialogues.message(QStringLiteral("Il y a %1 étiquettes à imprimer, soit %2 feuilles.\n"
                                         "Voulez-vous lancer l'impression de toutes ces feuilles ?")
                              .arg(tirage.etiquettesAImprimer())
                              .arg(tirage.feuillesAImprimer()),
                          titres::programme(), Dialogues::Boutons::OuiNon,
                          Dialogues::Icone::Question,
                          Dialogues::Reponse::Non) == Dialogues::Reponse::Oui;
    SuiviFenetre suivi(this);
    tirage.setSuivi(&suivi);
    BilanTirage bilan = tirage.imprimer(imprimante, accord);
    suivi.terminer();
    if (bilan.fin == BilanTirage::Fin::ErreurImprimante)
        signaler(dialogues, bilan.raison, Dialogues::Icone::Arret);
    if (!bilan.aConfirmer())
        return bilan;
    if (const QString avertissement = bilan.avertissementSansCodeBarre(); !avertissement.isEmpty())
        signaler(dialogues, avertissement, Dialogues::Icone::Avertissement);
    // Only the operator knows whether the sheets came out of the printer as they should.
    if (dialogues.message(QStringLiteral("Est-ce que les Etiquettes sont correctement imprimées ?"),
                          titres::programme(), Dialogues::Boutons::OuiNon,
                          Dialogues::Icone::Question,
                          Dialogues::Reponse::Oui) == Dialogues::Reponse::Oui) {
        if (Resultat<> r = tirage.enregistrer(bilan); !r)
            signaler(dialogues, r.raison(), Dialogues::Icone::Arret);
        bilan.enregistre = true;
    }
    return bilan;
}

void Impression::imprimerToutesLesEtiquettes() {
    // The sheets go to the A4 printer; a name no longer installed leaves the current printer.
    services_.imprimantes.SelectPrinter(services_.roles().a4());
    imprimer(services_.imprimantes);
}
