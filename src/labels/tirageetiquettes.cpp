#include "labels/tirageetiquettes.h"

#include "catalogue/article.h"
#include "common/formats.h"
#include "common/journalisation.h"
#include "common/valeur.h"
#include "database/database.h"
#include "printing/image.h"
#include "printing/serviceimpression.h"
#include "printing/surface.h"
#include "settings/reglage.h"

#include <QSqlQuery>

#include <cmath>

namespace {
// The labels already used on the sheet left in the printer: the next run starts after them.
const Reglage kSautees{QStringLiteral("imprimer"), QStringLiteral("etiquettes sautees"),
                       QStringLiteral("0")};
const QString fichierFond = QStringLiteral("fondetiquette.wmf");
// A count beyond this is taken as this: the run is stopped long before anyway.
constexpr qint64 nombreMaximum = qint64(1) << 50;
// Codes named in one message at most.
constexpr int codesMontres = 20;

qint64 nombreEtiquettes(const QVariant& v) {
    const double n = quantiteOuZero(v);
    if (!(n > 0))
        return 0;
    return n >= double(nombreMaximum) ? nombreMaximum : std::llround(n);
}
} // namespace

// The articles of a run and where the run stands.
struct TirageEtiquettes::Lot {
    bool lu = false;
    QList<ArticleEtiquette> articles;
    qsizetype courant = 0; // the article being drawn
    qint64 copies = 0;     // labels of it drawn so far
    qint64 total = 0;      // labels of the whole run
    int depart = 0;        // the first position of the first sheet
    Image fond;            // the label background read with the articles
    grille::Position position;
    QList<bool> signale; // articles already named for their missing bars

    bool reste() const { return courant < articles.size(); }

    // Draws labels from the current position until the sheet is full or nothing is left; the
    // number of labels drawn. The current article's further copies go on the next sheet.
    qint64 remplirFeuille(Surface& s, QStringList& sansCodeBarre) {
        qint64 n = 0;
        while (reste()) {
            const ArticleEtiquette& a = articles[courant];
            if (!etiquette::dessiner(s, fond, a, position.x(), position.y()) && !signale[courant]) {
                signale[courant] = true;
                sansCodeBarre << sansNullTexte(a.code);
            }
            ++n;
            if (++copies >= a.nombre) {
                ++courant;
                copies = 0;
            }
            if (position.avancer())
                break;
        }
        return n;
    }
};

bool BilanTirage::aConfirmer() const {
    switch (fin) {
    case Fin::Complet:
    case Fin::Interrompu:
        return true;
    case Fin::ErreurImprimante:
        return feuilles > 0;
    case Fin::Refuse:
    case Fin::ErreurLecture:
        break;
    }
    return false;
}

QString BilanTirage::avertissementSansCodeBarre() const {
    if (sansCodeBarre.isEmpty())
        return {};
    QStringList montres;
    for (const QString& code : sansCodeBarre.mid(0, codesMontres))
        montres << QStringLiteral("« %1 »").arg(code);
    if (sansCodeBarre.size() > codesMontres)
        montres << QStringLiteral("et %1 autres").arg(sansCodeBarre.size() - codesMontres);
    return QStringLiteral("Le code-barres de ces articles ne peut pas être imprimé (caractères "
                          "autres que chiffres, lettres, espace et - . $ / + %, ou code trop long "
                          "pour l'étiquette) ; leurs étiquettes n'ont pas de code-barres :\n%1")
        .arg(montres.join(u'\n'));
}

TirageEtiquettes::TirageEtiquettes(const Database& bdd, Installation installation)
    : bdd_(bdd), installation_(std::move(installation)), lot_(std::make_unique<Lot>()) {}

TirageEtiquettes::~TirageEtiquettes() = default;

Resultat<> TirageEtiquettes::lire(Image& images) {
    *lot_ = Lot();
    QSqlQuery q(bdd_.connexion());
    q.setForwardOnly(true);
    if (Resultat<> r = executer(q, QStringLiteral("select rowid, CodeArticle, taille, libelle, "
                                                  "PrixVenteTTC, nbraimprimer from ARTICLES where "
                                                  "(nbraimprimer > 0) order by codearticle;"));
        !r)
        return echec(
            QStringLiteral("Les articles à étiqueter n'ont pas pu être lus : %1").arg(r.raison()));
    while (q.next()) {
        ArticleEtiquette a{
            q.value(0).toLongLong(),     q.value(1), q.value(2), q.value(3), q.value(4),
            nombreEtiquettes(q.value(5))};
        if (a.nombre <= 0)
            continue;
        lot_->total = std::min(lot_->total + a.nombre, nombreMaximum * 1024);
        lot_->articles.append(std::move(a));
    }
    lot_->signale.fill(false, lot_->articles.size());

    // A picture that cannot be read leaves the previous one (or none): the labels still print,
    // and the log says why.
    consigner(images.LoadPicture(installation_.chemin(fichierFond)),
              QStringLiteral("fond des étiquettes"));
    lot_->fond = images;

    const QString sautees = Reglages(installation_.fichierIni()).lireOuInitialiser(kSautees);
    lot_->depart = grille::positionDepart(sautees);
    lot_->position = grille::Position::depuisNumero(lot_->depart);
    lot_->lu = true;
    return {};
}

qint64 TirageEtiquettes::etiquettesAImprimer() const {
    return lot_->total;
}

qint64 TirageEtiquettes::feuillesAImprimer() const {
    return grille::nombreFeuilles(lot_->depart, lot_->total);
}

BilanTirage TirageEtiquettes::apercu(Surface& fond, Image& images) {
    fond.Cls();
    fond.setScaleMode(Surface::Echelle::Millimetres);
    BilanTirage bilan;
    if (Resultat<> lu = lire(images); !lu) {
        bilan.fin = BilanTirage::Fin::ErreurLecture;
        bilan.raison = lu.raison();
        return bilan;
    }
    bilan.depart = lot_->depart;
    bilan.etiquettes = lot_->remplirFeuille(fond, bilan.sansCodeBarre);
    bilan.feuilles = bilan.etiquettes > 0 ? 1 : 0;
    bilan.positionFinale = lot_->position.numero();
    return bilan;
}

BilanTirage TirageEtiquettes::imprimer(ServiceImpression& imprimante, bool accord) {
    BilanTirage bilan;
    if (!lot_->lu) {
        bilan.fin = BilanTirage::Fin::ErreurLecture;
        bilan.raison = QStringLiteral("Les articles à étiqueter n'ont pas été lus.");
        return bilan;
    }
    Lot& lot = *lot_;
    bilan.depart = lot.depart;
    const qint64 feuilles = feuillesAImprimer();
    if (demandeAccord() && !accord) {
        bilan.fin = BilanTirage::Fin::Refuse;
        return bilan;
    }
    while (lot.reste()) {
        // Where the run stands before this sheet: a sheet that does not reach the printer
        // leaves its labels to print.
        const qsizetype courant = lot.courant;
        const qint64 copies = lot.copies;
        const grille::Position position = lot.position;
        std::unique_ptr<TravailImpression> travail = imprimante.commencer(FormatPapier::A4);
        Resultat<> envoi = echec(QStringLiteral("l'imprimante n'a pas pu commencer l'impression"));
        qint64 dessinees = 0;
        if (travail) {
            Surface& s = travail->surface();
            s.Cls();
            s.setScaleMode(Surface::Echelle::Millimetres);
            dessinees = lot.remplirFeuille(s, bilan.sansCodeBarre);
            envoi = travail->EndDoc();
        }
        if (!envoi) {
            bilan.fin = BilanTirage::Fin::ErreurImprimante;
            lot.courant = courant;
            lot.copies = copies;
            lot.position = position;
            bilan.raison =
                bilan.feuilles == 0
                    ? QStringLiteral("L'impression des étiquettes n'a pas abouti (%1).\nLes "
                                     "étiquettes restent à imprimer et la position de départ sur "
                                     "la feuille n'a pas changé.")
                          .arg(envoi.raison())
                    // The sheets already printed are the operator's to confirm, as after
                    // "Arrêter".
                    : QStringLiteral(
                          "L'impression des étiquettes s'est arrêtée à la feuille %1 (%2).\n"
                          "Les %3 feuilles précédentes ont été envoyées à l'imprimante ; "
                          "les étiquettes des feuilles suivantes restent à imprimer.")
                          .arg(bilan.feuilles + 1)
                          .arg(envoi.raison())
                          .arg(bilan.feuilles);
            break;
        }
        bilan.etiquettes += dessinees;
        ++bilan.feuilles;
        if (lot.reste() && suivi_ && !suivi_->continuer(bilan.feuilles, feuilles)) {
            bilan.fin = BilanTirage::Fin::Interrompu;
            break;
        }
    }
    bilan.positionFinale = lot.position.numero();
    return bilan;
}

Resultat<> TirageEtiquettes::enregistrer(const BilanTirage& bilan) {
    if (!lot_->lu || !bilan.aConfirmer())
        return echec(QStringLiteral("Aucune étiquette n'a été imprimée : rien n'est enregistré."));
    const Resultat<> remis = remettreAZero(bilan);
    // The sheet left in the printer is used up to here, whatever became of the counts.
    Reglages(installation_.fichierIni()).ecrire(kSautees, nombreReglage(bilan.positionFinale));
    if (!remis)
        return echec(QStringLiteral("Les nombres d'étiquettes à imprimer n'ont pas pu être remis "
                                    "à zéro : %1")
                         .arg(remis.raison()));
    return {};
}

Resultat<> TirageEtiquettes::remettreAZero(const BilanTirage& bilan) {
    const Lot& lot = *lot_;
    Transaction t(bdd_);
    if (!t.debut())
        return t.debut();
    const bool complet = bilan.fin == BilanTirage::Fin::Complet;
    QSqlQuery q(bdd_.connexion());
    // The labels printed are taken off each article's count as it is now: labels that another
    // till asked for during the run stay to print (a run stopped half-way: those of the sheets
    // printed).
    for (qsizetype i = 0; i < lot.articles.size() && (complet || i <= lot.courant); ++i) {
        const ArticleEtiquette& a = lot.articles[i];
        const qint64 imprimees = complet || i < lot.courant ? a.nombre : lot.copies;
        if (imprimees == 0)
            continue;
        if (Resultat<> r = executer(q,
                                    QStringLiteral("select nbraimprimer from ARTICLES where "
                                                   "rowid=?") +
                                        bdd_.pourModifier(),
                                    {a.rowid});
            !r)
            return r;
        const qint64 maintenant = q.next() ? nombreEtiquettes(q.value(0)) : 0;
        q.finish();
        if (Resultat<> r =
                executer(q, QStringLiteral("update ARTICLES set nbraimprimer=? where rowid=?;"),
                         {std::max<qint64>(maintenant - imprimees, 0), a.rowid});
            !r)
            return r;
    }
    // A whole run also clears the counts that ask for no label (below zero, a fraction below
    // one half, a text, none).
    if (complet)
        if (Resultat<> r = executer(q, QStringLiteral("update ARTICLES set nbraimprimer=0 where "
                                                      "nbraimprimer is null or not "
                                                      "(nbraimprimer + 0 >= 0.5);"));
            !r)
            return r;
    return t.valider();
}
