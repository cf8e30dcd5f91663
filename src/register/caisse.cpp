/*
 * Keeps the till's current ticket, its lines and totals as read from the database, and applies the
 * rules of every entry: reading a typed text, selling, discounts, payments and closing. Each write
 * goes through ecrire, which calls a write function with the current ticket number. When the
 * connection was lost, ecrire reads the ticket again to see whether the write landed. When the
 * ticket was closed elsewhere, it moves to the next ticket. On success it appends the newly stored
 * lines through lireNouvelles. ecrire dereferences ticket_, so every path into it calls ticketPret
 * first; ouvrirTicket is the one place that clears lignes_ and totaux_ and resets quantite_ when
 * the ticket changes.
 */
#include "register/caisse.h"

#include "common/formats.h"
#include "common/journalisation.h"
#include "common/texte.h"
#include "database/database.h"
#include "register/signatureticket.h"

// tickets_ and ventes_ are built on the same database; bdd_ and cle_ are held as references, so
// both objects must outlive the Caisse.
Caisse::Caisse(const Database& bdd, const CleFiscale& cle, QString numero, int vendeur)
    : bdd_(bdd), cle_(cle), tickets_(bdd), ventes_(bdd), numero_(std::move(numero)),
      vendeur_(vendeur) {}

// Exact, case-sensitive comparisons against the till's words and the payment means; a word with a
// stray space is not a word.
bool Caisse::estMot(const QString& texte) {
    return texte == mots::sousTotal() || texte == mots::prixRemise() ||
           texte == mots::remiseExceptionnelle() || texte == mots::remiseSurArticle() ||
           texte == mots::remiseSurSousTotal() || mots::paiements().contains(texte) ||
           texte == mots::termine() || texte == mots::imprimeEtTermine();
}

Resultat<bool> Caisse::reprendre() {
    // The current ticket is read again only when the connection came back and a ticket is open; a
    // failure of that read is only logged and does not change what is returned.
    const Resultat<bool> repris = bdd_.retablir();
    if (repris && *repris && ticket_)
        consigner(relire(), QStringLiteral("ticket relu après la reconnexion"));
    return repris;
}

Resultat<Caisse::Lecture> Caisse::lire(const QString& texte) {
    Lecture l;
    Resultat<std::optional<ArticleCaisse>> article = ventes_.chercher(texte);
    // A failed look-up gets one reconnection attempt; only when the connection is back is the
    // search run a second time, and a failed reconnection's reason replaces the search's.
    if (!article) {
        const Resultat<bool> repris = reprendre();
        if (!repris)
            article = repris.echec();
        else if (*repris)
            article = ventes_.chercher(texte);
    }
    if (!article)
        return echec(QStringLiteral("« %1 » n'a pas pu être cherché dans les articles (%2)")
                         .arg(texte.left(40), article.raison()));
    // An article is tested first, then a word, then a quantity; a text matching none keeps the
    // default genre Inconnu.
    if (*article) {
        l.article = **article;
        l.genre =
            (*article)->prix.estNul() ? Lecture::Genre::ArticleSansPrix : Lecture::Genre::Article;
    } else if (estMot(texte)) {
        l.genre = Lecture::Genre::Mot;
    } else if (estQuantiteCanonique(texte)) {
        // Thousandths are the finest quantity: a finer one is no quantity.
        const std::optional<Quantite> q = Quantite::depuisDouble(lireNombre(texte));
        // When depuisDouble gives nothing, or a value that differs from the typed number, the
        // entry is reported out of limits rather than silently rounded.
        if (q && q->enDouble() == lireNombre(texte)) {
            l.genre = Lecture::Genre::Quantite;
            l.quantite = *q;
        } else {
            l.genre = Lecture::Genre::QuantiteHorsLimites;
        }
    }
    return l;
}

Resultat<qint64> Caisse::ouvrirTicket() {
    // A failed query skips creation; when the query answers "none open", a ticket is created (a
    // creation failure is only logged) and the query is asked again.
    Resultat<std::optional<qint64>> numero = tickets_.ouvertLePlusHaut(numero_);
    if (numero && !*numero) {
        consigner(tickets_.creer(numero_, vendeur_), QStringLiteral("nouveau ticket"));
        numero = tickets_.ouvertLePlusHaut(numero_);
    }
    // A quantity typed for one customer is never used on the next one's ticket.
    if (!numero || *numero != ticket_)
        quantite_ = Quantite::unites(1);
    // On failure ticket_ becomes empty, so the next ticketPret tries to open a ticket again.
    ticket_ = numero.valeurOu(std::nullopt);
    // Lines and totals are cleared before any failure returns, so the previous ticket's figures
    // never remain under a new or missing ticket.
    lignes_.clear();
    totaux_ = TotauxTicket();
    if (!numero)
        return numero.echec();
    // The query succeeded but still finds no open ticket: the creation was refused.
    if (!ticket_)
        return echec(QStringLiteral("la base de données refuse le nouveau ticket"));
    if (Resultat<> r = relire(); !r)
        return r.echec();
    return *ticket_;
}

Resultat<> Caisse::relire() {
    if (!ticket_)
        return echec(QStringLiteral("aucun ticket n'est ouvert"));
    Resultat<QList<LigneTicket>> lues = tickets_.lignes(*ticket_);
    if (!lues)
        return lues.echec();
    // Replaces the lines wholesale and recomputes the totals from scratch, unlike lireNouvelles,
    // which only adds.
    lignes_ = std::move(*lues);
    totaux_ = totaliser(lignes_);
    return {};
}

std::optional<LigneTicket> Caisse::dernierePrixee() const {
    // Walks from the newest line backwards and returns a copy.
    for (auto l = lignes_.crbegin(); l != lignes_.crend(); ++l)
        if (l->estPrixee())
            return *l;
    return std::nullopt;
}

bool Caisse::estVide() const {
    return ticketVide(lignes_);
}

Resultat<> Caisse::ticketPret() {
    // Opens a ticket only when none is current; the opening's own failure is logged, and ticket_
    // alone decides the answer.
    if (!ticket_)
        consigner(ouvrirTicket(), QStringLiteral("ticket en cours"));
    if (ticket_)
        return {};
    return echec(QStringLiteral("Aucun ticket n'est ouvert : la base de données refuse le nouveau "
                                "ticket. Rien n'est enregistré ; vérifiez la base de données, puis "
                                "recommencez."));
}

Resultat<LigneCalculee> Caisse::enregistrer(const LigneCalculee& ligne,
                                            const ArticleCaisse* article) {
    if (Resultat<> pret = ticketPret(); !pret)
        return pret.echec();
    // The ticket is made ready before the limit check, so a refused line still leaves an open
    // ticket behind.
    if (!ligne.admise)
        return echec(refusCaisse::horsLimites());
    Resultat<> ecrit = ecrire(
        [&](qint64 numero) {
            // With an article the sale goes through vendre; without one a free line is written
            // from the code, price, VAT, quantity and rate.
            return article ? ventes_.vendre(numero, *article, ligne.qt, ligne.prix, ligne.tva)
                           : ventes_.ajouterLigne(numero, ligne.code, ligne.prix, ligne.tva,
                                                  ligne.qt, ligne.taux);
        },
        [&](const QString& raison) {
            return QStringLiteral("La ligne « %1 » n'est pas enregistrée (%2). Recommencez la "
                                  "saisie.")
                .arg(ligne.code.left(40), raison);
        });
    if (!ecrit)
        return ecrit.echec();
    return ligne;
}

Resultat<> Caisse::ecrire(const std::function<Resultat<Ecriture>(qint64)>& ecriture,
                          const std::function<QString(const QString&)>& refus) {
    // Precondition: ticket_ is set; every caller has passed ticketPret before.
    const qint64 numero = *ticket_;
    const Resultat<Ecriture> e = ecriture(numero);
    QString raison = e.raison();
    if (!e) {
        // The server went away: its answer may have been lost after the line was recorded. The
        // ticket read again tells.
        const qsizetype avant = lignes_.size();
        const Resultat<bool> repris = reprendre();
        // For example, 3 lines are held, the write reports a failure, the connection comes back
        // and the same ticket now has 4 lines: the write is taken as done. A changed ticket or no
        // new line keeps the failure.
        if (repris && *repris && ticket_ == numero && lignes_.size() > avant)
            return {};
    }
    // The refusal still follows below; only the reason is replaced and the till moves to the next
    // open ticket.
    if (e && *e == Ecriture::TicketFerme) {
        // Closed elsewhere meanwhile: the next entries go to the next ticket.
        raison = QStringLiteral("le ticket n° %1 n'est plus ouvert").arg(numero);
        consigner(ouvrirTicket(), QStringLiteral("ticket en cours"));
    }
    if (!e || *e != Ecriture::Faite)
        return echec(refus(raison));
    // A failure to read the new lines is only logged: the write itself stands.
    consigner(lireNouvelles(), QStringLiteral("lignes du ticket n° %1").arg(numero));
    return {};
}

Resultat<> Caisse::lireNouvelles() {
    if (!ticket_)
        return echec(QStringLiteral("aucun ticket n'est ouvert"));
    // The lines held are those stored; the ones just written follow them.
    const qint64 derniere = lignes_.isEmpty() ? 0 : lignes_.constLast().id;
    Resultat<QList<LigneTicket>> lues = tickets_.lignes(*ticket_, derniere);
    if (!lues)
        return lues.echec();
    for (const LigneTicket& l : *lues) {
        totaux_.ajouter(l);
        lignes_.append(l);
    }
    return {};
}

Resultat<LigneCalculee> Caisse::vendre(const ArticleCaisse& article) {
    const LigneCalculee ligne = ligneArticle(article, quantite_);
    // A refused amount resets the quantity to 1; a failed write keeps it, so the operator can
    // retry the same sale.
    if (!ligne.admise) {
        quantite_ = Quantite::unites(1);
        return echec(QStringLiteral("Le montant de cette ligne dépasse ce que la caisse peut "
                                    "enregistrer : l'article n'est pas vendu et la quantité "
                                    "revient à 1."));
    }
    Resultat<LigneCalculee> r = enregistrer(ligne, &article);
    if (r)
        quantite_ = Quantite::unites(1);
    return r;
}

Resultat<LigneCalculee> Caisse::sousTotal() {
    // The sub-total line carries the remaining amount, formatted with two decimals.
    return enregistrer(ligneSousTotal(formatDeuxDecimales(totaux_.restant)));
}

Resultat<LigneCalculee> Caisse::enregistrerRemise(const remises::Remise& remise) {
    if (Resultat<> pret = ticketPret(); !pret)
        return pret.echec();
    if (remise.lignes.isEmpty())
        return echec(QStringLiteral("La remise est de 0,00 € : rien n'est enregistré."));
    // The returned line is for display: it takes the first line's code, and a rate only when the
    // discount is a single line.
    LigneCalculee ligne;
    ligne.code = remise.lignes.constFirst().code;
    ligne.prix = ligne.prixAffiche = remise.montant;
    ligne.tva = ligne.tvaAffichee = remise.tva;
    if (remise.lignes.size() == 1)
        ligne.taux = remise.lignes.constFirst().taux;
    Resultat<> ecrit =
        ecrire([&](qint64 numero) { return ventes_.ajouterLignes(numero, remise.lignes); },
               [&](const QString& raison) {
                   return QStringLiteral("La remise « %1 » n'est pas enregistrée "
                                         "(%2). Recommencez la saisie.")
                       .arg(ligne.code.left(40), raison);
               });
    if (!ecrit)
        return ecrit.echec();
    return ligne;
}

namespace {
Resultat<LigneCalculee> enregistree(Caisse& caisse, const Resultat<remises::Remise>& remise) {
    // A discount that could not be prepared is passed back without touching the ticket.
    if (!remise)
        return remise.echec();
    return caisse.enregistrerRemise(*remise);
}
} // namespace

Resultat<LigneCalculee> Caisse::prixSolde(Montant nouveauPrix) {
    return enregistree(*this, remises::prixSolde(lignes_, nouveauPrix));
}

Resultat<LigneCalculee> Caisse::remiseEnEuros(Montant montant) {
    return enregistree(*this, remises::enEuros(lignes_, montant));
}

Resultat<LigneCalculee> Caisse::remiseSurDernier(double pourcent) {
    return enregistree(*this, remises::surDernier(lignes_, pourcent));
}

Resultat<LigneCalculee> Caisse::remiseSurTotal(double pourcent) {
    return enregistree(*this, remises::surTotal(lignes_, pourcent));
}

// The cases are checked in this order: zero, negative (correction), shop owing the customer,
// nothing left to pay, within what remains, then more than remains.
Resultat<Caisse::Paiement> Caisse::payer(const QString& moyen, Montant montant) {
    Paiement p{lignePaiement(moyen, montant), {}};
    const Montant restant = totaux_.restant;
    const QString rien = QStringLiteral(" Rien n'est enregistré.");
    if (montant.estNul())
        return echec(QStringLiteral("Un paiement de 0,00 € ne change rien :") + rien);
    if (montant < Montant()) {
        // A correction: part of what was paid by that means on this ticket is taken back.
        Montant paye;
        // Payment lines are the unpriced lines whose code is the means, and their prices are
        // subtracted. For example, card lines at -20 and -10 give paye 30: a correction of -40 is
        // refused, one of -25 is recorded.
        for (const LigneTicket& l : lignes_)
            if (l.codeArticle == moyen && !l.estPrixee())
                paye -= l.prix;
        if (-montant > paye)
            return echec(QStringLiteral("%1 ont été payés par %2 sur ce ticket : %3 ne peuvent "
                                        "pas être repris.")
                             .arg(formatEuros(paye), nomDuMoyen(moyen), formatEuros(-montant)) +
                         rien);
        Resultat<LigneCalculee> r = enregistrer(p.ligne);
        if (!r)
            return r.echec();
        return p;
    }
    // For example, with restant at -15 the customer is owed 15: handing back 20 is refused, while
    // 10 is recorded as a refund line.
    if (restant < Montant()) {
        // The shop owes the customer (returns worth more than the sales): what is handed back.
        if (montant > -restant)
            return echec(QStringLiteral("Il n'est dû que %1 au client : %2 ne peuvent pas lui être "
                                        "rendus.")
                             .arg(formatEuros(-restant), formatEuros(montant)) +
                         rien);
        p.ligne = ligneRemboursement(moyen, montant);
        p.rembourse = true;
        Resultat<LigneCalculee> r = enregistrer(p.ligne);
        if (!r)
            return r.echec();
        return p;
    }
    if (restant.estNul()) {
        // Cash may be handed over before the first article is scanned; nothing else is paid on
        // a ticket that has nothing to pay.
        if (!estVide())
            return echec(QStringLiteral("Il ne reste rien à payer sur ce ticket.") + rien);
        if (moyen != mots::especes())
            return echec(QStringLiteral("Un paiement par %1 ne peut pas dépasser le restant dû "
                                        "(%2).")
                             .arg(nomDuMoyen(moyen), formatEuros(restant)) +
                         rien);
        Resultat<LigneCalculee> r = enregistrer(p.ligne);
        if (!r)
            return r.echec();
        return p;
    }
    if (montant <= restant) {
        Resultat<LigneCalculee> r = enregistrer(p.ligne);
        if (!r)
            return r.echec();
        return p;
    }
    if (moyen != mots::especes())
        return echec(QStringLiteral("Un paiement par %1 ne peut pas dépasser le restant dû (%2) : "
                                    "seules les espèces donnent lieu à un rendu de monnaie. Rien "
                                    "n'est enregistré.")
                         .arg(nomDuMoyen(moyen), formatEuros(restant)));
    // This path writes through ecrire directly, not enregistrer, so the limit check and ticketPret
    // are repeated here.
    if (!p.ligne.admise)
        return echec(refusCaisse::horsLimites());
    if (Resultat<> pret = ticketPret(); !pret)
        return pret.echec();
    // For example, 17,50 remaining and 20,00 in cash give a rendu of 2,50; both lines go in one
    // ajouterLignes call.
    p.rendu = montant - restant;
    const LigneCalculee rendu = ligneRendu(p.rendu);
    // The payment and its change, together or not at all.
    Resultat<> ecrit = ecrire(
        [&](qint64 numero) {
            return ventes_.ajouterLignes(
                numero,
                {{p.ligne.code, p.ligne.prix, p.ligne.tva, p.ligne.qt, std::nullopt, std::nullopt},
                 {rendu.code, rendu.prix, rendu.tva, rendu.qt, std::nullopt, std::nullopt}});
        },
        [&](const QString& raison) {
            return QStringLiteral("Le paiement « %1 » n'est pas enregistré (%2). Recommencez "
                                  "la saisie.")
                .arg(moyen, raison);
        });
    if (!ecrit)
        return ecrit.echec();
    return p;
}

Resultat<Caisse::Cloture> Caisse::terminer(const QDateTime& quand) {
    if (Resultat<> pret = ticketPret(); !pret)
        return pret.echec();
    const qint64 numero = *ticket_;
    // The stored lines decide, not the displays, so a ticket is never closed on stale totals.
    if (Resultat<> lu = relire(); !lu)
        return echec(QStringLiteral("Le ticket n° %1 ne peut pas être terminé : ses lignes n'ont "
                                    "pas pu être relues (%2).")
                         .arg(numero)
                         .arg(lu.raison()));
    Cloture c;
    c.numero = numero;
    // An empty ticket stays open and unsigned; the caller learns it from `vide`.
    if (estVide()) {
        c.vide = true;
        return c;
    }
    if (!totaux_.soldeAuCentime())
        return echec(messageRestantDu());
    signatureticket::Fermeture f;
    f.numero = numero;
    // The signed total is rounded to the cent, matching the solde check just above.
    f.total = totaux_.totalTtc.arrondiCentime();
    f.quand = quand;
    f.caisse = numero_;
    f.vendeur = QString::number(vendeur_);
    const Resultat<QByteArray> clos = signatureticket::clore(bdd_, cle_, f, lignes_);
    if (!clos) {
        // After a signing failure the highest open ticket is reloaded, so the lines and totals
        // match the database again before the error is returned.
        consigner(ouvrirTicket(), QStringLiteral("ticket en cours"));
        return echec(QStringLiteral("Le ticket n° %1 n'a pas pu être terminé (%2).")
                         .arg(numero)
                         .arg(clos.raison()));
    }
    // The lines are copied before ouvrirTicket clears lignes_ for the next ticket; reversing the
    // order would hand the receipt an empty list.
    c.lignes = lignes_;
    c.signature = *clos;
    consigner(ouvrirTicket(), QStringLiteral("ticket suivant"));
    return c;
}
