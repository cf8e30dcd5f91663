#pragma once

#include "common/resultat.h"
#include "frame/installation.h"
#include "labels/etiquette.h"
#include "labels/grilleetiquettes.h"

#include <QList>
#include <QStringList>
#include <memory>

class Database;
class Image;
class ServiceImpression;
class Surface;

// Follows a printer run sheet by sheet (a progress window with a stop button).
class SuiviTirage {
  public:
    virtual ~SuiviTirage() = default;
    // Called after each printed sheet but the last; false stops the run there.
    virtual bool continuer(qint64 feuillesImprimees, qint64 feuillesEnTout) = 0;
};

// How a label run ended.
struct BilanTirage {
    enum class Fin {
        Complet,          // every label drawn (the preview: its first sheet)
        Refuse,           // the operator did not want that many sheets: nothing printed
        Interrompu,       // stopped by the operator between two sheets
        ErreurImprimante, // a sheet did not reach the printer (the sheets before it did)
        ErreurLecture     // the articles could not be read
    };
    Fin fin = Fin::Complet;
    qint64 feuilles = 0;       // sheets drawn (on the printer: sheets sent)
    qint64 etiquettes = 0;     // labels drawn
    int depart = 0;            // first position used on the first sheet
    int positionFinale = 0;    // first free position after the last label
    QStringList sansCodeBarre; // codes of the articles whose labels have no bars
    // Why the run stopped short (the articles unread, a sheet that did not reach the printer),
    // as the operator is told; empty otherwise.
    QString raison;
    bool enregistre = false; // the operator confirmed: the run was recorded (set by the window)

    // After a printer run: whether the operator is to say if the labels came out right. Asked
    // even when there was nothing to print, but not when nothing could reach the printer (the
    // run refused, the articles unread, the printer failing at the first sheet).
    bool aConfirmer() const;
    // The warning that names the articles whose labels came out without bars; empty when every
    // label has its bars.
    QString avertissementSansCodeBarre() const;
};

// The label run: every article with labels to print, in code order, on sheets of 4 x 9 labels,
// starting at the first free position of the sheet left in the printer. It asks nothing: the
// window asks the operator between its steps and shows what it returns.
class TirageEtiquettes {
  public:
    // The installation gives the settings file, which keeps the start position, and the label
    // background picture.
    TirageEtiquettes(const Database& bdd, Installation installation);
    ~TirageEtiquettes();
    TirageEtiquettes(const TirageEtiquettes&) = delete;
    TirageEtiquettes& operator=(const TirageEtiquettes&) = delete;

    // Above this many sheets the operator agrees before anything is printed.
    static constexpr qint64 feuillesSansQuestion = 50;

    void setSuivi(SuiviTirage* suivi) { suivi_ = suivi; }

    // The preview: the first sheet that the next printer run would print, on the page `fond`
    // (cleared first). `images` receives the label background. Nothing is recorded.
    BilanTirage apercu(Surface& fond, Image& images);

    // A printer run, in three steps.
    // 1. Reads what is to print: the articles, the start position; `images` receives the label
    //    background. Fails with the operator's message.
    Resultat<> lire(Image& images);
    qint64 etiquettesAImprimer() const;
    qint64 feuillesAImprimer() const;
    // More sheets than feuillesSansQuestion: printed only with the operator's agreement.
    bool demandeAccord() const { return feuillesAImprimer() > feuillesSansQuestion; }
    // 2. Prints what was read on the current printer, one print job a sheet (once a run). A run
    //    that needs the operator's agreement and has not got it prints nothing.
    BilanTirage imprimer(ServiceImpression& imprimante, bool accord = false);
    // 3. Once the operator says the labels came out right: the labels printed are no longer to
    //    print, and the next run starts at the first free position of the last sheet. That
    //    position is kept even when the counts cannot be changed; the reason comes back. A run
    //    that has nothing to confirm records nothing.
    Resultat<> enregistrer(const BilanTirage& bilan);

  private:
    struct Lot;
    // The labels printed are no longer to print, in one transaction.
    Resultat<> remettreAZero(const BilanTirage& bilan);

    const Database& bdd_;
    Installation installation_;
    SuiviTirage* suivi_ = nullptr;
    std::unique_ptr<Lot> lot_; // the run read, until the next reading
};
