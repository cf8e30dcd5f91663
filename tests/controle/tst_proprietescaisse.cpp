/*
 * A single article shop is built once by Modele and copied for every seed. Sequence then drives
 * one Caisse through random steps, each step chosen by etape from a draw out of 100. After each
 * step the ticket is compared with its stored rows (verifierTicket), which goes on to the stock
 * check (verifierStock). Closures check the Z against SQL sums and then the signed registers
 * (verifierRegistres). The steps share a minute clock, a list of closed tickets that can still be
 * cancelled, a flag for an empty last closure, and a journal that is printed when a check fails.
 */
#include "common/formats.h"
#include "common/tauxtva.h"
#include "controle/verification.h"
#include "database/creation.h"
#include "journals/clotures.h"
#include "register/caisse.h"
#include "register/historique.h"
#include "register/tvapartaux.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

// Seeded random sequences of what an operator does at the till (scans, quantities, returns,
// every discount with odd answers, every payment means, closings, restarts of the till from the
// database, cancellations, the day's closure), checked after every step against the shop's
// rules: the ticket is its stored lines; a discount never raises what is due and never takes a
// line past zero; per VAT rate the shares add up to the ticket and each rate's VAT is its
// amount's; a ticket closes only when nothing is due, and the next one starts empty at quantity
// 1; the stock moved by exactly the pieces sold; every signed record verifies; a Z is its
// tickets, per rate and per means. A failing sequence gives its seed and its steps.
//
// The ordinary run plays a few thousand sequences; TALMIR_SEQUENCES=n plays n of them from seed
// TALMIR_GRAINE (1 by default).

namespace {
// Each step moves the clock one minute on from here, so a whole sequence stays within one day and
// every closure covers that day.
const QDateTime kMatin(QDate(2026, 3, 5), QTime(8, 0));
// Number of steps per sequence, so the last one plays at 8:24.
constexpr int kEtapes = 24;
constexpr int kSequences = 1500;

// An article to insert: price TTC in euros and VAT rate in percent, both doubles as the ARTICLES
// columns take them.
struct ArticleTest {
    const char* code;
    double prix;
    double taux;
};
// The prices include one cent and awkward amounts, and the rates include 5.5 and 2.1, so that
// rounding per line and per rate is exercised.
const ArticleTest kArticles[] = {{"A40", 40, 20},    {"B1055", 10.55, 5.5}, {"C7990", 79.9, 20},
                                 {"D10", 10, 10},    {"E333", 3.33, 5.5},   {"F1999", 19.99, 20},
                                 {"CENT", 0.01, 20}, {"G2", 2.1, 2.1}};
// Every article starts with this many pieces; verifierStock compares against it.
constexpr double kStock = 1000;

// Absolute value through Montant's own ordering and negation, used to compare sizes of amounts
// that may be returns.
Montant abs(Montant m) {
    return m < Montant() ? -m : m;
}

// The price an article line has now: itself and the discounts made on it.
std::optional<remises::ArticleRemise> dernier(const Caisse& c) {
    return remises::dernierArticle(c.lignes());
}

// The shop every sequence starts from, made once: its articles, no ticket. Always a file, even
// when the tests' shops are on a server: a new database on the server for each of thousands of
// sequences would take minutes, and the rules tried are the till's, the same on both engines.
class Modele {
  public:
    // Builds the shop file with its articles and closes it, so copier can copy one self-contained
    // file.
    Modele() {
        exiger(creation::creerBase(b_.installation().baseParDefaut()), "la boutique");
        exiger(b_.ouvrir(), "ouverture de la boutique");
        for (const ArticleTest& a : kArticles)
            exiger(
                b_.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, "
                       "tauxTVAvente, EnStock) VALUES (?, ?, ?, ?, ?)",
                       {a.code, QStringLiteral("Article %1 ").arg(a.code), a.prix, a.taux, kStock}),
                "article");
        // Truncating the write-ahead log moves every inserted article into the main database file,
        // which is the only file copier copies.
        exiger(b_.sql("PRAGMA wal_checkpoint(TRUNCATE)"), "boutique écrite");
        // Closed so that the file is no longer written while copies are taken from it.
        b_.bdd.fermer();
    }
    // A copy of it as the shop of `b`.
    void copier(BoutiqueTest& b) const {
        // The target BoutiqueTest must have no database of its own yet, so the copy can take the
        // default path before it is opened.
        exiger(QFile::copy(b_.installation().baseParDefaut(), b.installation().baseParDefaut()),
               "copie de la boutique");
        exiger(b.ouvrir(), "ouverture de la boutique");
    }

  private:
    BoutiqueTest b_{BoutiqueTest::Base::Aucune};
};

// One seeded run: its own copy of the shop, its own till, and the state the checks need across
// steps.
class Sequence {
  public:
    Sequence(const Modele& modele, quint32 graine)
        : b_(BoutiqueTest::Base::Aucune), hasard_(graine) {
        modele.copier(b_);
        // (what is checked here is the till's arithmetic, not the disk's durability)
        exiger(b_.sql("PRAGMA synchronous = OFF"), "écriture rapide");
        redemarrer();
    }

    // Plays the sequence; the first rule broken, with the steps that led to it, or empty.
    QString jouer(int etapes) {
        for (int i = 0; i < etapes; ++i) {
            // The clock advances before every step, so each record gets a later time than the one
            // before.
            maintenant_ = maintenant_.addSecs(60);
            // The first rule broken ends the sequence; the steps played so far are appended so the
            // failure can be read back.
            const QString ecart = etape();
            if (!ecart.isEmpty())
                return ecart + QStringLiteral("\n  étapes : ") +
                       journal_.join(QStringLiteral(" ; "));
        }
        // Registers are verified once more at the end, even when no closure step was drawn.
        const QString ecart = verifierRegistres();
        return ecart.isEmpty()
                   ? ecart
                   : ecart + QStringLiteral("\n  étapes : ") + journal_.join(QStringLiteral(" ; "));
    }

  private:
    Montant euros(double v) const { return Montant::depuisDouble(v); }
    // Uniform pick from the listed values, driven by the sequence's seeded generator.
    template <typename T> T parmi(std::initializer_list<T> valeurs) {
        return *(valeurs.begin() + hasard_.bounded(int(valeurs.size())));
    }

    // Replaces the till with a new one read back from the database, as after a restart;
    // ouvrirTicket must pick up the ticket left open.
    void redemarrer() {
        caisse_ = std::make_unique<Caisse>(b_.bdd, b_.cle, QStringLiteral("1"), 1);
        exiger(caisse_->ouvrirTicket(), "ticket ouvert");
    }

    QString etape() {
        Caisse& c = *caisse_;
        // Bands of the draw: 0–33 sale (34 %), 34–41 quantity, 42–61 discount, 62–81 payment,
        // 82–90 finish ticket, 91–94 restart, 95–97 cancellation, 98–99 day's closure.
        const int tirage = hasard_.bounded(100);
        // Lines, totals, last article and per-rate totals are saved before acting, so a refusal or
        // a discount can be judged against them.
        const qsizetype lignesAvant = c.lignes().size();
        const TotauxTicket avant = c.totaux();
        const std::optional<remises::ArticleRemise> articleAvant = dernier(c);
        const QList<TotalTaux> tauxAvant = totauxParTaux(c.lignes());
        QString refus;
        bool remiseSurLigne = false, remiseSurTicket = false, cloture = false;
        if (tirage < 34) {
            const ArticleTest& a = kArticles[hasard_.bounded(int(std::size(kArticles)))];
            journal_ << QStringLiteral("%1 x %2").arg(a.code, nombreCourt(c.quantite()));
            const Resultat<LigneCalculee> l =
                c.vendre(*c.lire(QString::fromLatin1(a.code))->article);
            refus = l ? QString() : l.raison();
        } else if (tirage < 42) {
            // Includes zero, negatives (returns) and fractions. Only the till's pending quantity
            // changes and no line is written, so the ticket check follows at once.
            const double q = parmi({2.0, 3.0, -1.0, -2.0, 0.5, 2.5, 0.0, -0.25});
            journal_ << QStringLiteral("quantité %1").arg(q);
            c.fixerQuantite(*Quantite::depuisDouble(q));
            return verifierTicket();
        } else if (tirage < 62) {
            const int mot = hasard_.bounded(4);
            // The last article's price as a positive amount, so the offered sale prices sit just
            // above, at and below it. With no article line yet it is zero.
            const Montant prix = articleAvant ? abs(articleAvant->prix) : Montant();
            const Montant total = avant.totalTtc;
            const Montant cent = Montant::depuisCentimes(1);
            // Starts as a failure; each of the four branches below replaces it.
            Resultat<LigneCalculee> l = echec(QString());
            if (mot == 0) {
                const Montant v =
                    parmi({Montant(), euros(-5), euros(5), euros(25), prix, prix - cent,
                           prix + cent, euros(1e12), prix.pourcentage(50)});
                journal_ << QStringLiteral("prix soldé %1").arg(formatEuros(v));
                l = c.prixSolde(v);
                remiseSurLigne = true;
            } else if (mot == 1 || mot == 3) {
                // The same percentages serve for the last line (mot 1) and for the whole ticket
                // (mot 3). They include negatives, values over 100 and 1e300 to test refusals.
                const double p = parmi({0.0, -10.0, 0.01, 10.0, 12.5, 33.33, 50.0, 99.99, 100.0,
                                        100.01, 150.0, 1e300});
                journal_ << (mot == 1 ? QStringLiteral("remise sur dernier %1 %")
                                      : QStringLiteral("remise sur total %1 %"))
                                .arg(p);
                l = mot == 1 ? c.remiseSurDernier(p) : c.remiseSurTotal(p);
                remiseSurLigne = mot == 1;
                remiseSurTicket = mot == 3;
            } else {
                // Fixed amounts, plus the ticket total and one cent above it, to try a discount
                // that empties or overshoots the ticket.
                const Montant v = parmi({Montant(), euros(-5), cent, euros(1), euros(5), euros(20),
                                         euros(1e9), total, total + cent});
                journal_ << QStringLiteral("remise %1").arg(formatEuros(v));
                l = c.remiseEnEuros(v);
                remiseSurTicket = true;
            }
            refus = l ? QString() : l.raison();
        } else if (tirage < 82) {
            // A means drawn among the first four payment words. The amounts are set around what
            // remains due, with its opposite, half, overpayment and absurd values.
            const QString moyen = mots::paiements().at(hasard_.bounded(4));
            const Montant r = avant.restant;
            const Montant v =
                parmi({r, -r, r.pourcentage(50).arrondiCentime(), r + euros(10), euros(20),
                       euros(-5), Montant(), euros(1e12), Montant::depuisCentimes(1)});
            journal_ << QStringLiteral("%1 %2").arg(moyen, formatEuros(v));
            const Resultat<Caisse::Paiement> p = c.payer(moyen, v);
            refus = p ? QString() : p.raison();
        } else if (tirage < 91) {
            journal_ << QStringLiteral("terminer");
            return terminer();
        } else if (tirage < 95) {
            journal_ << QStringLiteral("redémarrage");
            redemarrer();
            if (caisse_->quantite() != Quantite::unites(1))
                return QStringLiteral("après un redémarrage, la quantité n'est pas 1");
            return verifierTicket();
        } else if (tirage < 98) {
            return annuler();
        } else {
            journal_ << QStringLiteral("clôture du jour");
            cloture = true;
        }
        if (cloture)
            return clotureDuJour();
        // A refused action may not leave any line behind; it is only marked in the journal.
        if (!refus.isEmpty()) {
            if (c.lignes().size() != lignesAvant)
                return QStringLiteral("refusé (%1) mais des lignes ont été enregistrées")
                    .arg(refus);
            journal_.last() += QStringLiteral(" [refusé]");
        } else {
            if (remiseSurLigne) {
                const std::optional<remises::ArticleRemise> apres = dernier(c);
                // A line discount must land on the same article line that was last before it.
                if (!articleAvant || !apres || apres->ligne.id != articleAvant->ligne.id)
                    return QStringLiteral("la remise n'a pas porté sur le dernier article");
                const Montant p0 = articleAvant->prix, p1 = apres->prix;
                // The price must shrink in size and keep its sign unless it reaches zero. For
                // example 40 → 20 passes, 40 → −1 fails, and a return of −10 → −5 passes.
                if (!(abs(p1) < abs(p0)) || (!p1.estNul() && (p1 < Montant()) != (p0 < Montant())))
                    return QStringLiteral("la remise a porté l'article de %1 à %2")
                        .arg(formatEuros(p0), formatEuros(p1));
            }
            if (remiseSurTicket) {
                const Montant t1 = c.totaux().totalTtc;
                // A ticket discount must lower the total strictly and not take it below zero.
                if (!(t1 < avant.totalTtc) || t1 < Montant())
                    return QStringLiteral("la remise a porté le ticket de %1 à %2")
                        .arg(formatEuros(avant.totalTtc), formatEuros(t1));
                // Each rate's amount goes towards zero, never past it.
                for (const TotalTaux& t : totauxParTaux(c.lignes()))
                    for (const TotalTaux& t0 : tauxAvant)
                        if (t0.taux == t.taux &&
                            (abs(t.ttc) > abs(t0.ttc) ||
                             (!t.ttc.estNul() && (t.ttc < Montant()) != (t0.ttc < Montant()))))
                            return QStringLiteral("la remise a porté le taux %1 de %2 à %3")
                                .arg(t.taux)
                                .arg(formatEuros(t0.ttc), formatEuros(t.ttc));
            }
        }
        return verifierTicket();
    }

    QString terminer() {
        Caisse& c = *caisse_;
        // The number is taken before terminer, because after it the till holds the next ticket.
        const qint64 numero = *c.ticket();
        const bool vide = c.estVide();
        const bool solde = c.totaux().soldeAuCentime();
        const Resultat<Caisse::Cloture> r = c.terminer(maintenant_);
        if (!r) {
            // A refusal is accepted only for an empty ticket or one with something still due. A
            // non-empty ticket paid to the cent must close.
            if (solde && !vide)
                return QStringLiteral("un ticket soldé n'a pas été terminé : ") + r.raison();
            journal_.last() += QStringLiteral(" [refusé]");
            return verifierTicket();
        }
        if (r->vide != vide)
            return QStringLiteral("ticket vide mal reconnu");
        if (vide)
            return verifierTicket();
        if (!solde)
            return QStringLiteral("un ticket avec un restant dû a été terminé");
        // A zero TicketClos means the ticket was not marked closed.
        if (b_.valeur("SELECT TicketClos FROM TICKETS WHERE NumeroTicket = ?", {numero}).toInt() ==
            0)
            return QStringLiteral("le ticket n° %1 n'est pas clos").arg(numero);
        // Payment rows are stored negative, so over all rows of a closed ticket the sum must round
        // to zero.
        const Montant reste = Montant::depuisVariant(b_.valeur(
            "SELECT coalesce(sum(PrixVenteTTC), 0) FROM VENTES WHERE NumeroTicket = ?", {numero}));
        if (!reste.arrondiCentime().estNul())
            return QStringLiteral("le ticket clos n° %1 laisse %2 à payer")
                .arg(numero)
                .arg(formatEuros(reste));
        const Montant total = Montant::depuisVariant(
            b_.valeur("SELECT TotalTTC FROM TICKETS WHERE NumeroTicket = ?", {numero}));
        // Rows with qt = 0 are the payment rows, so the stored total must be the sum of the other
        // rows only.
        const Montant lignes = Montant::depuisVariant(
            b_.valeur("SELECT coalesce(sum(PrixVenteTTC), 0) FROM VENTES WHERE NumeroTicket = ? "
                      "AND qt <> 0",
                      {numero}));
        if (total != lignes)
            return QStringLiteral("le ticket clos n° %1 a un total de %2 pour des lignes de %3")
                .arg(numero)
                .arg(formatEuros(total), formatEuros(lignes));
        // After closing, the till must hold a different ticket with no lines and quantity 1.
        if (!c.ticket() || *c.ticket() == numero || !c.lignes().isEmpty() ||
            c.quantite() != Quantite::unites(1))
            return QStringLiteral("le ticket suivant n'est pas neuf et vide à la quantité 1");
        // Recorded for a later cancellation; a closed ticket also means the next closure will not
        // be empty.
        clos_ << numero;
        zVide_ = false;
        return verifierTicket();
    }

    QString annuler() {
        if (clos_.isEmpty()) {
            journal_ << QStringLiteral("annulation (aucun ticket)");
            return {};
        }
        // Removed from the list when drawn, so no ticket is cancelled twice.
        const qint64 numero = clos_.takeAt(hasard_.bounded(int(clos_.size())));
        journal_ << QStringLiteral("annulation du ticket n° %1").arg(numero);
        historique::Annulation a;
        a.numero = numero;
        a.quand = maintenant_;
        a.caisse = QStringLiteral("1");
        a.vendeur = QStringLiteral("1");
        const Resultat<qint64> r = historique::annuler(b_.bdd, b_.cle, a);
        if (!r)
            return QStringLiteral("l'annulation du ticket n° %1 a échoué : %2")
                .arg(numero)
                .arg(r.raison());
        // After a cancellation the next closure is not expected to be empty, so its refusal for
        // having no ticket will not be accepted.
        zVide_ = false;
        return verifierStock();
    }

    // The day's closure, against its tickets' lines added up by SQL.
    QString clotureDuJour() {
        const Resultat<QList<textefiscal::Cloture>> z =
            clotures::clotureDuJour(b_.bdd, b_.cle, maintenant_, QStringLiteral("1"));
        // An empty day's closure is made once: pressed again with no ticket closed since, it
        // says so.
        if (!z && zVide_ && z.raison().contains(QStringLiteral("aucun ticket n'a été terminé"))) {
            journal_.last() += QStringLiteral(" [déjà faite]");
            return {};
        }
        if (!z)
            return QStringLiteral("la clôture du jour a échoué : ") + z.raison();
        // The range of chaining numbers is empty when no ticket was included; for example premier
        // 5 and dernier 4.
        zVide_ = z->constLast().premier > z->constLast().dernier;
        const textefiscal::Cloture& c = z->constLast();
        const QString dans = QStringLiteral(
            "FROM VENTES V JOIN TICKETS T ON T.NumeroTicket = V.NumeroTicket WHERE T.Chainage "
            "BETWEEN ? AND ?");
        // Bound first to the BETWEEN placeholders; the lambda puts them before the condition's own
        // values, so they match the order of placeholders.
        const QVariantList bornes{c.premier, c.dernier};
        const auto somme = [&](const QString& colonne, const QString& condition,
                               QVariantList valeurs) {
            valeurs = bornes + valeurs;
            return Montant::depuisVariant(
                b_.valeur(QStringLiteral("SELECT coalesce(sum(V.%1), 0) ").arg(colonne) + dans +
                              QStringLiteral(" AND ") + condition,
                          valeurs));
        };
        if (c.totalTtc != somme(QStringLiteral("PrixVenteTTC"), QStringLiteral("V.qt <> 0"), {}))
            return QStringLiteral("le Z n° %1 n'a pas le total de ses tickets").arg(c.numero);
        // Each means' amount in the Z must be the opposite of its payment rows, which are stored
        // negative.
        for (const auto& [moyen, paye] : c.payes)
            if (paye != -somme(QStringLiteral("PrixVenteTTC"),
                               QStringLiteral("V.qt = 0 AND V.CodeArticle = ?"), {moyen}))
                return QStringLiteral("le Z n° %1 n'a pas les paiements %2 de ses tickets")
                    .arg(c.numero)
                    .arg(moyen);
        Montant ttc;
        for (const textefiscal::TauxCloture& t : c.parTaux) {
            // Rates are compared as rounded hundredths (5.5 → 550), which avoids testing doubles
            // for equality.
            const QString taux = QStringLiteral("V.qt <> 0 AND round(V.TauxTVA * 100) = ?");
            const QVariantList valeur{qint64(std::llround(t.taux * 100))};
            // The ht of each rate must be its TTC less the summed VAT of its rows.
            if (t.ttc != somme(QStringLiteral("PrixVenteTTC"), taux, valeur) ||
                t.ht != t.ttc - somme(QStringLiteral("TVA"), taux, valeur))
                return QStringLiteral("le Z n° %1 n'a pas les montants à %2 % de ses tickets")
                    .arg(c.numero)
                    .arg(t.taux);
            ttc += t.ttc;
        }
        if (ttc != c.totalTtc)
            return QStringLiteral("les taux du Z n° %1 ne font pas son total").arg(c.numero);
        // A consistent Z must also leave the whole signed chain verifiable.
        return verifierRegistres();
    }

    // The ticket held by the till is its stored lines; its rates add up to it, each rate's VAT
    // being its amount's.
    QString verifierTicket() {
        const Caisse& c = *caisse_;
        QSqlQuery q(b_.bdd.connexion());
        q.prepare(QStringLiteral(
            "SELECT Id, PrixVenteTTC, TVA, qt FROM VENTES WHERE NumeroTicket = ? ORDER BY Id"));
        // Rows are read back in Id order, which must be the till's own order of lines.
        q.addBindValue(*c.ticket());
        if (!q.exec())
            return QStringLiteral("lignes illisibles");
        TotauxTicket stocke;
        qsizetype n = 0;
        while (q.next()) {
            LigneTicket l;
            l.id = q.value(0).toLongLong();
            l.prix = Montant::depuisVariant(q.value(1));
            l.tva = Montant::depuisVariant(q.value(2));
            l.qt = Quantite::depuisVariant(q.value(3));
            // The stored rows must be exactly the till's lines, one for one, with no extra row.
            if (n >= c.lignes().size() || c.lignes()[n].id != l.id)
                return QStringLiteral("la caisse ne tient pas les lignes stockées");
            stocke.ajouter(l);
            ++n;
        }
        if (n != c.lignes().size() || stocke.restant != c.totaux().restant ||
            stocke.totalTtc != c.totaux().totalTtc || stocke.totalTva != c.totaux().totalTva)
            return QStringLiteral("les totaux de la caisse ne sont pas ceux des lignes stockées");
        Montant ttc, tva;
        for (const TotalTaux& t : totauxParTaux(c.lignes())) {
            ttc += t.ttc;
            tva += t.tva;
            qint64 lignes = 0;
            for (const LigneTicket& l : c.lignes())
                if (l.estPrixee() && l.taux && centiemesDeTaux(*l.taux) == centiemesDeTaux(t.taux))
                    ++lignes;
            // Each line's VAT is its own amount's, to the cent: the rate's is within half a cent
            // a line of its amount's.
            const Montant ecart = abs(t.tva - t.ttc.tvaContenue(t.taux));
            // The tolerance is 50 ten-thousandths per priced line at that rate, so 3 lines allow
            // 1.5 cents. A rate that could not be resolved (kTauxInconnu) fails on its own.
            if (t.taux == kTauxInconnu || ecart > Montant::depuisDixMilliemes(50 * lignes))
                return QStringLiteral("au taux de %1 %, %2 de TVA pour %3")
                    .arg(t.taux)
                    .arg(formatEuros(t.tva), formatEuros(t.ttc));
        }
        // The per-rate TTC and VAT must add up exactly to the till's totals.
        if (ttc != c.totaux().totalTtc || tva != c.totaux().totalTva)
            return QStringLiteral("les taux ne font pas le ticket");
        return verifierStock();
    }

    // Every article's stock is what it was less every piece of it on every ticket.
    QString verifierStock() {
        QSqlQuery q(b_.bdd.connexion());
        // For each article, the quantities on all its rows; returns count negative and add pieces
        // back.
        if (!q.exec(QStringLiteral("SELECT A.CodeArticle, A.EnStock, (SELECT coalesce(sum(V.qt), "
                                   "0) FROM VENTES V WHERE V.CodeArticle = A.CodeArticle) FROM "
                                   "ARTICLES A")))
            return QStringLiteral("stock illisible");
        while (q.next()) {
            const Quantite stock = Quantite::depuisVariant(q.value(1));
            const Quantite vendu = Quantite::depuisVariant(q.value(2));
            // The stock must equal the starting 1000 less that sum; for example 3 sold and 1
            // returned leave 998.
            if (stock != Quantite::unites(qint64(kStock)) - vendu)
                return QStringLiteral("le stock de %1 est %2 après %3 pièces vendues")
                    .arg(q.value(0).toString(), nombreCourt(stock), nombreCourt(vendu));
        }
        return {};
    }

    QString verifierRegistres() {
        // The public key comes from the shop's own key, not from a file on disk.
        const Resultat<ClePublique> cle = ClePublique::lire(b_.cle.publiquePem());
        if (!cle)
            return cle.raison();
        const Resultat<verification::Bilan> bilan = verification::verifier(b_.bdd, *cle);
        if (!bilan)
            return QStringLiteral("vérification impossible : ") + bilan.raison();
        if (!bilan->sain())
            return QStringLiteral("les registres ne se vérifient pas : ") + bilan->echec;
        return {};
    }

    BoutiqueTest b_;
    QRandomGenerator hasard_;
    std::unique_ptr<Caisse> caisse_;
    QDateTime maintenant_ = kMatin;
    QList<qint64> clos_; // the closed sales not cancelled yet
    bool zVide_ = false; // the last day's closure closed no ticket
    QStringList journal_;
};
} // namespace

class TestProprietesCaisse : public QObject {
    Q_OBJECT
    std::unique_ptr<Modele> modele_;

  private slots:
    // Must run before the Modele is made, so that the model and every copy of it go to the memory
    // file system when there is one.
    void initTestCase() {
        // The sequences' shops are made in memory when the machine has a memory file system.
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            qputenv("TMPDIR", "/dev/shm");
        modele_ = std::make_unique<Modele>();
    }
    void cleanupTestCase() { modele_.reset(); }

    void sequences_data() {
        QTest::addColumn<quint32>("premiere");
        QTest::addColumn<int>("combien");
        // An unset or non-numeric variable reads as 0, which falls back to kSequences.
        const int demandees = qEnvironmentVariableIntValue("TALMIR_SEQUENCES");
        const bool graineDonnee = qEnvironmentVariableIsSet("TALMIR_GRAINE");
        // One row only; the seed is the first of a run of consecutive seeds.
        QTest::newRow("au hasard")
            << (graineDonnee ? quint32(qEnvironmentVariableIntValue("TALMIR_GRAINE")) : 1u)
            << (demandees > 0 ? demandees : kSequences);
    }
    void sequences() {
        QFETCH(quint32, premiere);
        QFETCH(int, combien);
        for (int i = 0; i < combien; ++i) {
            // Consecutive seeds, so a reported seed g replays alone with TALMIR_GRAINE=g and
            // TALMIR_SEQUENCES=1.
            const quint32 graine = premiere + quint32(i);
            Sequence s(*modele_, graine);
            const QString ecart = s.jouer(kEtapes);
            // The first failing sequence stops the test, and its message names the seed.
            if (!ecart.isEmpty())
                QFAIL(qPrintable(QStringLiteral("graine %1 : %2").arg(graine).arg(ecart)));
        }
    }
};

TALMIR_TEST(TestProprietesCaisse)
#include "tst_proprietescaisse.moc"
