// The Enter processing of the till: articles, words and quantities.
#include "register/ui/caissetab.h"

#include "catalogue/lecturesaisie.h"
#include "common/formats.h"
#include "common/texte.h"
#include "common/ui/affichageaccessible.h"
#include "frame/dialogues.h"
#include "frame/services.h"
#include "platform/horloge.h"
#include "printing/ui/picturebox.h"
#include "register/motscaisse.h"
#include "register/remises.h"
#include "register/ui/afficheurlcd.h"
#include "register/ui/capturescanner.h"
#include "register/ui/codebarreaffichage.h"
#include "register/ui/zonesaisie.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {
// Lets the running flag go even if an action ends early.
class Drapeau {
  public:
    // The flag is set on construction and cleared in the destructor, so any way out of the scope
    // that holds the Drapeau, an early return included, clears it; it keeps a reference to the
    // flag and must not outlive it.
    explicit Drapeau(bool& d) : d_(d) { d_ = true; }
    ~Drapeau() { d_ = false; }

  private:
    bool& d_;
};

// A typed text or a code as a notice shows it: on one line, shortened past 40 characters.
QString cite(const QString& texte) {
    // Control characters are stripped before the length is measured, so the 40-character cut
    // counts what is shown; a 50-character code shows as its first 40 characters followed by an
    // ellipsis.
    const QString t = sansCaracteresDeControle(texte);
    return t.size() > 40 ? t.left(40) + u'…' : t;
}

// "1,5" typed with the French decimal comma reads as "1.5" would, within the same limits, when
// it is written as a quantity; nothing when it is not one (nor when an article bears the code
// with a point: the comma does not make it a sale).
std::optional<Caisse::Lecture> quantiteAVirgule(Caisse& caisse, const QString& texte) {
    // Only the copy has its commas replaced; a text without a comma returns at once, so it is
    // never read a second time.
    const QString pointe = QString(texte).replace(u',', u'.');
    if (!texte.contains(u',') || !estQuantiteCanonique(pointe))
        return std::nullopt;
    // The till reads the pointed copy itself, so if an article bears the code "1.5" the reading is
    // Article and is refused below; only the two quantity readings are passed on.
    const Resultat<Caisse::Lecture> lu = caisse.lire(pointe);
    using Genre = Caisse::Lecture::Genre;
    if (!lu || (lu->genre != Genre::Quantite && lu->genre != Genre::QuantiteHorsLimites))
        return std::nullopt;
    return *lu;
}
} // namespace

// Every action goes through the queue, even when none is running, so actions run in the order they
// arrive.
void CaisseTab::executer(std::function<void()> action) {
    attente_.enqueue(std::move(action));
    if (enCours_)
        return; // the action under way runs this one when it is done
    // The flag stays set while the queue drains: an action that opens a box lets the event loop
    // run, and an Enter or button handled there is only queued instead of running inside that
    // action.
    Drapeau enCours(enCours_);
    // The offer is made only once the queue is empty; offreDue_ is cleared before proposerCloture,
    // which may run traiter and queue more actions, so the loop drains again and offers again only
    // if a later redraw set the flag anew.
    for (;;) {
        while (!attente_.isEmpty())
            attente_.dequeue()();
        if (!offreDue_)
            break;
        offreDue_ = false;
        proposerCloture();
    }
}

void CaisseTab::saisie_KeyPress(int touche) {
    if (touche != 13)
        return;
    // The text is taken now; what the scanner types next replaces it, even while this Enter
    // waits for its turn.
    const QString texte = saisie->text();
    // The box is marked untouched here: if the scanner types into it before traiter ends,
    // isModified turns true and traiter leaves that text unselected.
    saisie->setModified(false);
    saisie->selectAll();
    executer([this, texte] { traiter(texte); });
}

void CaisseTab::saisie_GotFocus() {
    saisie->selectAll();
}

// A button takes the same path as a typed Enter: the word is put in saisie, so the box shows what
// was asked, and it waits its turn like a scan; the focus then goes back to the box the click took
// it from.
void CaisseTab::mot(const QString& texte) {
    saisie->setText(texte);
    saisie_KeyPress(13);
    saisie->setFocus();
}

void CaisseTab::demanderRemiseSurTotal() {
    mot(mots::remiseSurSousTotal());
}

void CaisseTab::demanderRemiseSurDernier() {
    mot(mots::remiseSurArticle());
}

void CaisseTab::demanderRemiseEnEuros() {
    mot(mots::remiseExceptionnelle());
}

void CaisseTab::demanderPrixSolde() {
    mot(mots::prixRemise());
}

void CaisseTab::demanderSousTotal() {
    mot(mots::sousTotal());
}

// A rank outside the row is ignored; the button's caption is the text processed, so its routing is
// decided by traiter.
void CaisseTab::payer(int rang) {
    if (rang >= 0 && rang < paiements_.size())
        mot(paiements_[rang]->text());
}

// The last article's label, the notice and the change are cleared first, so each entry shows only
// its own outcome.
void CaisseTab::traiter(const QString& texte) {
    DetailAchat->clear();
    avis->clear();
    rendu_.reset();
    if (const QDate jour = services_.horloge.maintenant().date();
        auNouveauJour_ && jour != jourVerifie_) {
        // The day is recorded before the action runs, so a failing action is tried once per day:
        // the first entry after midnight runs it, the next ones do not.
        jourVerifie_ = jour;
        if (const QString notice = auNouveauJour_(); !notice.isEmpty())
            avertir(notice);
    }
    // An empty Enter records nothing but still redraws the ticket below.
    if (!texte.isEmpty()) {
        Resultat<Caisse::Lecture> lu = caisse_.lire(texte);
        using Genre = Caisse::Lecture::Genre;
        // Only an unknown code gets the comma reading, so a code that an article bears is never
        // taken for a quantity.
        if (lu && lu->genre == Genre::Inconnu)
            if (std::optional<Caisse::Lecture> q = quantiteAVirgule(caisse_, texte))
                *lu = *q;
        // Readings are tested before words; a word that matches none of the tests ends the ticket,
        // printing it only for the print-and-close word.
        if (!lu)
            signaler(lu.raison() + QStringLiteral(" : rien n'est enregistré."));
        else if (lu->genre == Genre::Article)
            vendreArticle(*lu->article);
        else if (lu->genre == Genre::ArticleSansPrix)
            avertir(QStringLiteral("Article sans prix : %1 n'est pas vendu")
                        .arg(cite(lu->article->code)));
        else if (lu->genre == Genre::Quantite) {
            // The model keeps the quantity for the next article and the typed text is kept for the
            // display, so "1,5" is shown as typed until an article takes it.
            caisse_.fixerQuantite(lu->quantite);
            texteQuantite_ = texte;
        } else if (lu->genre == Genre::QuantiteHorsLimites)
            avertir(QStringLiteral("Quantité hors limites : ") + cite(texte));
        else if (lu->genre == Genre::Inconnu)
            avertir(QStringLiteral("Code inconnu : ") + cite(texte));
        else if (texte == mots::sousTotal()) {
            if (Resultat<LigneCalculee> r = caisse_.sousTotal(); !r)
                signaler(r.raison());
        } else if (texte == mots::prixRemise() || texte == mots::remiseExceptionnelle() ||
                   texte == mots::remiseSurArticle() || texte == mots::remiseSurSousTotal())
            remise(texte);
        else if (mots::paiements().contains(texte))
            paiement(texte);
        else
            terminer(texte == mots::imprimeEtTermine());
    }
    // The ticket is redrawn after every entry, failed ones included; the redraw also decides
    // offreDue_ for executer.
    imprimerTicket(ticket->surface(), false);
    // Ready for the next scan, unless the operator has already begun typing it.
    if (!saisie->isModified())
        saisie->selectAll();
}

void CaisseTab::signaler(const QString& texte) {
    // While the box is up, keys are taken as a scan; a scan cut short by the box is handed back to
    // saisie afterwards.
    scanner_->ouvrirBoite();
    services_.dialogues.message(texte, titres::caisse(), Dialogues::Boutons::Ok,
                                Dialogues::Icone::Avertissement);
    scanner_->reprendre(scanner_->fermerBoite());
}

void CaisseTab::avertir(const QString& texte) {
    avis->setText(texte);
    QApplication::beep();
}

std::optional<QString> CaisseTab::demanderMontant(const QString& invite, const QString& defaut,
                                                  bool pourcentage) {
    // Only what reads as an amount (or a rate) closes the box; a scan typed into it is a scan.
    const auto verification = [pourcentage](const QString& t) -> QString {
        // An empty text passes the check so the box can close; remise and paiement then treat it
        // as a cancel.
        if (t.trimmed().isEmpty())
            return {};
        // Only the first 40 characters of the rejected text are quoted in the message.
        if (!lecturesaisie::nombre(t))
            return pourcentage ? QStringLiteral("« %1 » n'est pas un pourcentage : tapez un "
                                                "nombre, par exemple 10 ou 12,5.")
                                     .arg(t.left(40))
                               : QStringLiteral("« %1 » n'est pas un montant : tapez un nombre, "
                                                "par exemple 12,50.")
                                     .arg(t.left(40));
        return {};
    };
    scanner_->ouvrirBoite();
    std::optional<QString> reponse =
        services_.dialogues.saisie(invite, titres::caisse(), defaut, verification);
    scanner_->reprendre(scanner_->fermerBoite());
    return reponse;
}

void CaisseTab::montrerLigne(const LigneCalculee& ligne) {
    montrerValeur(tva, formatDeuxDecimales(ligne.tvaAffichee));
    montrerValeur(prix, formatPrixDetail(ligne.prixAffiche));
}

void CaisseTab::vendreArticle(const ArticleCaisse& article) {
    const Resultat<LigneCalculee> ligne = caisse_.vendre(article);
    if (!ligne) {
        signaler(ligne.raison());
        return;
    }
    DetailAchat->setText(article.libelle);
    montrerLigne(*ligne);
}

void CaisseTab::remise(const QString& mot) {
    // The ticket is checked before anything is asked, so a till without a ready ticket gives its
    // reason without showing a box.
    if (Resultat<> pret = caisse_.ticketPret(); !pret) {
        signaler(pret.raison());
        return;
    }
    // What the discount acts on, from the lines as stored: nothing is read back from a display.
    const QList<LigneTicket>& lignes = caisse_.lignes();
    const std::optional<remises::ArticleRemise> article = remises::dernierArticle(lignes);
    // A discount needs something to discount: said before any box is shown.
    if (!article) {
        signaler(refusCaisse::remiseSansArticle());
        return;
    }
    const bool pourcentage = mot == mots::remiseSurArticle() || mot == mots::remiseSurSousTotal();
    // A returned article has a negative price; the prompt shows its size, so -12,00 is offered as
    // 12,00 with the returned mention.
    const Montant prixActuel = article->prix < Montant() ? -article->prix : article->prix;
    QString invite, defaut = QStringLiteral("10");
    if (mot == mots::prixRemise()) {
        invite = QStringLiteral("Entrez le nouveau prix au lieu de ") +
                 formatPrixDetail(prixActuel) +
                 (article->prix < Montant() ? QStringLiteral("(article retourné)") : QString());
        defaut = QStringLiteral("0");
    } else if (mot == mots::remiseExceptionnelle()) {
        invite = QStringLiteral("Entrez le montant à déduire");
        defaut = QStringLiteral("0");
    } else if (mot == mots::remiseSurArticle()) {
        invite = QStringLiteral("Entrez % de remise sur le dernier article : ") +
                 formatPrixDetail(article->prix);
    } else {
        invite = QStringLiteral("Entrez % de remise sur le total : ") +
                 formatDeuxDecimales(caisse_.totaux().totalTtc);
    }
    const std::optional<QString> reponse = demanderMontant(invite, defaut, pourcentage);
    // A box cancelled, or closed empty, records nothing.
    if (!reponse || reponse->trimmed().isEmpty())
        return;
    // For a rate, x itself goes to remises and the Montant's readability is not checked, so only
    // amounts are refused here as out of limits.
    const double x = texteVersNombre(*reponse, 2);
    bool lisible = true;
    const Montant montant = Montant::depuisDouble(x, &lisible);
    if (!pourcentage && !lisible) {
        signaler(refusCaisse::horsLimites());
        return;
    }
    const Resultat<remises::Remise> r =
        mot == mots::prixRemise()             ? remises::prixSolde(lignes, montant)
        : mot == mots::remiseExceptionnelle() ? remises::enEuros(lignes, montant)
        : mot == mots::remiseSurArticle()     ? remises::surDernier(lignes, x)
                                              : remises::surTotal(lignes, x);
    if (!r) {
        signaler(r.raison());
        return;
    }
    // Only a discount beyond the threshold from the settings is asked about, with Non as the
    // default answer; any answer other than Oui abandons it.
    if (remises::aConfirmer(*r, remises::seuil(services_.reglages()))) {
        scanner_->ouvrirBoite();
        const Dialogues::Reponse accord = services_.dialogues.message(
            remises::question(*r), titres::caisse(), Dialogues::Boutons::OuiNon,
            Dialogues::Icone::Question, Dialogues::Reponse::Non);
        scanner_->reprendre(scanner_->fermerBoite());
        if (accord != Dialogues::Reponse::Oui) {
            avertir(QStringLiteral("Remise abandonnée : rien n'est enregistré"));
            return;
        }
    }
    const Resultat<LigneCalculee> ligne = caisse_.enregistrerRemise(*r);
    if (!ligne) {
        signaler(ligne.raison());
        return;
    }
    montrerLigne(*ligne);
}

void CaisseTab::paiement(const QString& moyen) {
    if (Resultat<> pret = caisse_.ticketPret(); !pret) {
        signaler(pret.raison());
        return;
    }
    // A ticket that owes the customer money (returns worth more than the sales): the box asks
    // what is handed back, as a positive amount.
    const Montant restant = caisse_.totaux().restant;
    // A negative remainder means the customer is owed: with a remainder of -5,00 the box offers
    // 5,00, and the positive amount typed goes to payer unchanged.
    const bool aRendre = restant < Montant();
    const std::optional<QString> reponse = demanderMontant(
        aRendre ? QStringLiteral("Entrez le montant rendu au client (%1)").arg(moyen)
                : QStringLiteral("Entrez le montant réglé"),
        formatDeuxDecimales(aRendre ? -restant : restant), false);
    if (!reponse || reponse->trimmed().isEmpty())
        return;
    bool lisible = true;
    const Montant montant = Montant::depuisDouble(texteVersNombre(*reponse, 2), &lisible);
    // A zero amount records nothing and says nothing; an unreadable one is refused with a reason.
    if (lisible && montant.estNul())
        return;
    if (!lisible) {
        signaler(refusCaisse::horsLimites());
        return;
    }
    // A negative amount is refused only when the customer is owed; otherwise it goes to payer,
    // which decides.
    if (aRendre && montant < Montant()) {
        signaler(QStringLiteral("Tapez le montant rendu au client sans signe moins : rien n'est "
                                "enregistré."));
        return;
    }
    const Resultat<Caisse::Paiement> p = caisse_.payer(moyen, montant);
    if (!p) {
        signaler(p.raison());
        return;
    }
    // The change is kept only when it is not zero; afficherTotaux shows it until the next entry
    // clears it.
    if (!p->rendu.estNul())
        rendu_ = p->rendu;
}
