/*
 * Checks the receipt drawing by reading back the texts a Surface logs: lines are built by hand, or
 * read from a ticket a Caisse stored, then drawn with imprimerTicket, TicketAffiche::dessiner or
 * imprimerMentions. The helpers `ligne` and `numerotee` make lines, `imprime` draws a whole ticket
 * at the fixed time kMaintenant and can hand back its totals, and `textes` and `traces` flatten
 * the log so that two drawings compare as lists of strings. The on-screen TicketAffiche keeps
 * state between calls on one surface, and each of its drawings is compared with a whole drawing of
 * the same lines on a new surface.
 */
#include "printing/image.h"
#include "printing/surface.h"
#include "register/caisse.h"
#include "register/recu.h"
#include "register/tickets.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {
// The quantity's result is dereferenced unchecked, so callers pass only quantities it accepts;
// label, size and colour stay null QVariants unless given.
LigneTicket ligne(const QString& code, double prix, double tva, double qt,
                  const QVariant& libelle = {}, const QVariant& taille = {},
                  const QVariant& couleur = {}) {
    LigneTicket l;
    l.codeArticle = code;
    l.prix = Montant::depuisDouble(prix);
    l.tva = Montant::depuisDouble(tva);
    l.qt = *Quantite::depuisDouble(qt);
    l.libelle = libelle;
    l.taille = taille;
    l.couleur = couleur;
    return l;
}

// Prints as "mardi 5 mars 2024 09:01" at the foot of each ticket; the seconds are not shown.
const QDateTime kMaintenant(QDate(2024, 3, 5), QTime(9, 1, 22));

// The texts printed after the twelve empty header lines.
QList<Surface::TexteImprime> imprime(Surface& s, const QList<LigneTicket>& lignes,
                                     TotauxTicket* totaux = nullptr) {
    // The texts returned are the surface's whole log, so callers pass a new surface to get this
    // ticket's texts only.
    const TotauxTicket t = imprimerTicket(s, lignes, Image(), kMaintenant);
    if (totaux)
        *totaux = t;
    return s.textes();
}

QStringList textes(const QList<Surface::TexteImprime>& l) {
    QStringList r;
    for (const auto& t : l)
        r << t.texte;
    return r;
}

// The texts of a drawing with where and how they are printed.
QStringList traces(const Surface& s) {
    QStringList r;
    for (const auto& t : s.textes())
        r << QStringLiteral("%1|%2|%3|%4").arg(t.texte).arg(t.x).arg(t.y).arg(t.gras);
    return r;
}

// A line with its stored number.
LigneTicket numerotee(qint64 id, const QString& code, double prix, double qt,
                      const QVariant& libelle = {}) {
    // The VAT is a sixth of the price, the VAT part of a price at 20 % tax included: 55 gives
    // 9,17.
    LigneTicket l = ligne(code, prix, prix / 6, qt, libelle);
    l.id = id;
    return l;
}
} // namespace

// Lets QList<LigneTicket> be a column of remboursements_data.
Q_DECLARE_METATYPE(LigneTicket)

// The receipt drawn from a ticket's lines, read back from the surface's text log.
class TestRecu : public QObject {
    Q_OBJECT
  private slots:
    // The ticket on the screen goes on from what it shows; each drawing is the one a whole
    // drawing of the same lines gives, whatever came before it.
    void ticketAfficheCommeImprime() {
        const LigneTicket robe = numerotee(1, "ROBE", 55, 1, "Robe d'été");
        const LigneTicket pull = numerotee(2, "PULL", 14.99, 2, "Pull");
        const LigneTicket cb = numerotee(3, "CB", -40, 0);
        const LigneTicket livre = numerotee(5, "LIVRE", 21.10, 1, "Livre");
        const LigneTicket long_ = numerotee(
            6, "ECHARPE", 9.5, 1, QString("Écharpe en laine d'agneau tricotée main ").repeated(4));
        // The list grows, loses its payment, has one line replaced by another with a gap in the
        // ids (1 then 5), is drawn twice unchanged, then emptied: each kind of change the display
        // has to follow.
        const QList<QList<LigneTicket>> etapes = {{},
                                                  {robe},
                                                  {robe, pull},
                                                  {robe, pull, cb},
                                                  {robe, pull},
                                                  {robe, livre},
                                                  {robe, livre, long_},
                                                  {robe, livre, long_},
                                                  {}};
        Surface ecran(257, 233, 96);
        TicketAffiche affiche;
        for (const QList<LigneTicket>& lignes : etapes) {
            // `affiche` and `ecran` carry over from the step before, while `entiere` is new each
            // time, so the check is that the step-by-step drawing equals a drawing from scratch.
            const TotauxTicket t = affiche.dessiner(ecran, lignes, Image(), kMaintenant);
            Surface entiere(257, 233, 96);
            const TotauxTicket attendu = imprimerTicket(entiere, lignes, Image(), kMaintenant);
            QCOMPARE(traces(ecran), traces(entiere));
            // The bottom of the drawing and the pen position are compared as well, since the next
            // drawing goes on from them.
            QCOMPARE(ecran.basDessin(), entiere.basDessin());
            QCOMPARE(ecran.CurrentY(), entiere.CurrentY());
            QCOMPARE(t.totalTtc, attendu.totalTtc);
            QCOMPARE(t.restant, attendu.restant);
        }
        // Someone else's Cls: drawn whole again.
        ecran.Cls();
        // The surface was cleared behind the display's back, so this drawing must cover all of it
        // again rather than append.
        affiche.dessiner(ecran, {robe}, Image(), kMaintenant);
        Surface entiere(257, 233, 96);
        imprimerTicket(entiere, {robe}, Image(), kMaintenant);
        QCOMPARE(traces(ecran), traces(entiere));
    }

    void ticketVide() {
        Surface s(257, 233, 96);
        TotauxTicket t;
        const auto l = imprime(s, {}, &t);
        QCOMPARE(textes(l), QStringList({"TVA : 0,00 €", "Total ttc : 0,00 €",
                                         "Restant dû : 0,00 €", "mardi 5 mars 2024 09:01"}));
        // Twelve empty lines, then one more, before the VAT.
        const double ligneTwips = s.TextHeight();
        QCOMPARE(qRound(l[0].y), qRound(13 * ligneTwips));
        QVERIFY(!l[0].gras);
        QVERIFY(l[1].gras && l[2].gras);
        QVERIFY(!l[3].gras);
        QCOMPARE(l[3].x, margeRecu()); // 2 mm
        // With no line at all there is no priced line, and both the total and the amount left are
        // zero.
        QVERIFY(t.restant.estNul() && t.totalTtc.estNul() && !t.aLignePrixee);
    }

    void lignesDuTicket() {
        // A tall surface, so every line fits.
        Surface s(257, 2000, 96);
        TotauxTicket t;
        const auto l = imprime(s,
                               {ligne("ART000001", 39.98, 6.55, 2, "Pull ", "M ", QVariant()),
                                ligne("ART000002", 45.0, 7.37, 1, "Jean ", "40 ", "Bleu "),
                                ligne("REMISE", -5, -0.82, 1), ligne("SOUSTOTAL : 79,98 ", 0, 0, 0),
                                ligne("ESPECES", -20, 0, 0), ligne("CB", -59.98, 0, 0)},
                               &t);
        // The unit price 19,99 is 39,98 over 2. Lines with no quantity (sub-total, payments) print
        // their code followed by asterisks, and a payment adds a bold line with its sign turned:
        // -20 prints as 20,00 €. The VAT 13,10 is 6,55 + 7,37 - 0,82, and the total 79,98 is 39,98
        // + 45 - 5.
        QCOMPARE(textes(l),
                 QStringList({"ART000001 : Pull ", "   > Taille : M  ", "19,99 € x 2 =     39,98 €",
                              "ART000002 : Jean ", "   > Taille : 40  Couleur : Bleu ",
                              "45,00 € x 1 =     45,00 €", "REMISE *********",
                              "-5,00 € x 1 =     -5,00 €", "SOUSTOTAL : 79,98  *********",
                              "ESPECES *********", "ESPECES : 20,00 €", "CB *********",
                              "CB : 59,98 €", "TVA : 13,10 €", "Total ttc : 79,98 €",
                              "Restant dû : 0,00 €", "mardi 5 mars 2024 09:01"}));
        // Amounts end at the 2 mm margin before the right edge; payments are bold.
        const auto& montant = l[2];
        QVERIFY(!montant.gras);
        // A right-aligned text ends at ScaleWidth less the margin; 0,01 allows for floating-point
        // error.
        QVERIFY(qAbs(montant.x + s.TextWidth(montant.texte) + margeRecu() - s.ScaleWidth()) < 0.01);
        QVERIFY(l[10].gras && l[12].gras);
        QVERIFY(!l[9].gras && !l[11].gras);
        // Bold text is wider, so a bold payment line is measured in bold, and the font is set back
        // afterwards.
        s.setFontBold(true);
        QVERIFY(qAbs(l[10].x + s.TextWidth(l[10].texte) + margeRecu() - s.ScaleWidth()) < 0.01);
        s.setFontBold(false);
        QCOMPARE(t.restant, Montant());
        QCOMPARE(t.totalTtc, Montant::depuisCentimes(7998));
        QCOMPARE(t.totalTva, Montant::depuisCentimes(1310));
        // The last code and quantity come from the last priced line, REMISE, and not from the
        // payments after it.
        QCOMPARE(t.dernierCode, QStringLiteral("REMISE"));
        QCOMPARE(t.derniereQuantite, Quantite::unites(1));
    }

    void quantiteNulleEtNegative() {
        Surface s(257, 2000, 96);
        TotauxTicket t;
        const auto l = imprime(s,
                               {ligne("ART000001", -39.98, -6.55, -2, "Pull "),
                                ligne("ART000003", 0, 0, 0, "Gilet "),
                                ligne("ART000004", 2.5, 0.41, 0.5, "Ruban ")},
                               &t);
        // The zero-quantity Gilet prints only its label, with no price line; the return's unit
        // price 19,99 is -39,98 over -2.
        QCOMPARE(
            textes(l).mid(0, 5),
            QStringList({"ART000001 : Pull ", "19,99 € x -2 =     -39,98 €", "ART000003 : Gilet ",
                         "ART000004 : Ruban ", "5,00 € x 0,5 =     2,50 €"}));
        QCOMPARE(t.derniereQuantite, Quantite::depuisMilliemes(500));
        QCOMPARE(t.dernierCode, QStringLiteral("ART000004"));
    }

    // The unit price printed is the article's own, when it gives the line's amount at that
    // quantity to the cent; otherwise (the price changed since, the article deleted) the amount
    // divided by the quantity.
    void prixUnitaire_data() {
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("apres"); // what becomes of the article after the sale
        QTest::addColumn<QString>("attendu");
        // 0,01 × 0,5 is 0,005, which rounds to the line's 0,01 €, so the article's own price is
        // printed.
        QTest::newRow("demi centime") << 0.01 << 0.5 << ""
                                      << "0,01 € x 0,5 =     0,01 €";
        // 2,99 × 0,333 is 0,99567, which rounds to 1,00 and matches the line.
        QTest::newRow("tiers de metre") << 2.99 << 0.333 << ""
                                        << "2,99 € x 0,333 =     1,00 €";
        QTest::newRow("retour") << 19.99 << -1.0 << ""
                                << "19,99 € x -1 =     -19,99 €";
        // At 25 €, 2 units make 50 €, not the stored 39,98, so the price printed is 39,98 / 2 =
        // 19,99.
        QTest::newRow("prix change depuis")
            << 19.99 << 2.0 << "UPDATE ARTICLES SET PrixVenteTTC = 25"
            << "19,99 € x 2 =     39,98 €";
        // With no article to read, the price printed is 0,01 / 0,5 = 0,02.
        QTest::newRow("article supprime") << 0.01 << 0.5 << "DELETE FROM ARTICLES"
                                          << "0,02 € x 0,5 =     0,01 €";
    }
    void prixUnitaire() {
        QFETCH(double, prix);
        QFETCH(double, quantite);
        QFETCH(QString, apres);
        QFETCH(QString, attendu);
        BoutiqueTest b;
        exiger(b.ouvrir(), "ouverture de la boutique");
        exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                     "EnStock) VALUES ('RUBAN', 'Ruban', ?, 20, 5)",
                     {prix}),
               "article");
        Caisse c(b.bdd, b.cle, QStringLiteral("1"), 1);
        exiger(c.ouvrirTicket(), "ticket ouvert");
        c.fixerQuantite(*Quantite::depuisDouble(quantite));
        exiger(c.vendre(*c.lire(QStringLiteral("RUBAN"))->article), "article vendu");
        if (!apres.isEmpty())
            exiger(b.sql(apres), "après la vente");
        Surface s(257, 2000, 96);
        // The lines are read back from the stored ticket after `apres` has run, so the printing
        // sees the article table as changed.
        const QStringList t = textes(imprime(s, *Tickets(b.bdd).lignes(*c.ticket())));
        QVERIFY2(t.contains(attendu), qPrintable(t.join(u'|')));
    }

    // Money handed back prints as a refund of its means: a return refunded by card, a cancelled
    // sale's card and cash, the cash net of the change the sale had given; never a negative
    // change.
    void remboursements_data() {
        QTest::addColumn<QList<LigneTicket>>("lignes");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("retour rembourse par carte")
            << QList<LigneTicket>{ligne("PULL", -40, -6.67, -1, "Pull"), ligne("CB", 40, 0, 0)}
            << QStringList{
                   "PULL : Pull",   "40,00 € x -1 =     -40,00 €", "Remboursement CB : 40,00 €",
                   "TVA : -6,67 €", "Total ttc : -40,00 €",        "Restant dû : 0,00 €"};
        // The cash refund is 100,01 + 300 - 91,21 = 308,80; with the card's 149 it matches the
        // 457,80 total, which leaves nothing due.
        QTest::newRow("vente annulee")
            << QList<LigneTicket>{ligne("MANTEAU", -457.80, -76.30, -1, "Manteau"),
                                  ligne("CB", 149, 0, 0), ligne("ESPECES", 100.01, 0, 0),
                                  ligne("ESPECES", 300, 0, 0), ligne("RENDU", -91.21, 0, 0)}
            << QStringList{"MANTEAU : Manteau",
                           "457,80 € x -1 =     -457,80 €",
                           "Remboursement CB : 149,00 €",
                           "Remboursement ESPECES : 308,80 €",
                           "TVA : -76,30 €",
                           "Total ttc : -457,80 €",
                           "Restant dû : 0,00 €"};
    }
    void remboursements() {
        QFETCH(QList<LigneTicket>, lignes);
        QFETCH(QStringList, attendus);
        Surface s(257, 2000, 96);
        TotauxTicket t;
        QStringList imprimes = textes(imprime(s, lignes, &t));
        // The date line is dropped because `attendus` does not include it.
        imprimes.removeLast(); // the date
        QCOMPARE(imprimes, attendus);
        QVERIFY(t.restant.estNul());
        // Drawn on the screen line after line, the same.
        Surface ecran(257, 2000, 96);
        TicketAffiche affiche;
        for (qsizetype n = 1; n <= lignes.size(); ++n) {
            QList<LigneTicket> debut = lignes.mid(0, n);
            // Ids follow the order of the lines, as stored lines would have, since `ligne` leaves
            // them unset.
            for (qsizetype i = 0; i < debut.size(); ++i)
                debut[i].id = i + 1;
            affiche.dessiner(ecran, debut, Image(), kMaintenant);
        }
        // Drawing the lines one prefix at a time must end with exactly the texts of one whole
        // printing.
        QCOMPARE(traces(ecran), traces(s));
    }

    // A discount on a ticket of several rates is one line per rate: each says its rate. A
    // discount on a ticket of one rate, or on one article, is printed as it always was.
    void partsDUneRemise() {
        // Builds a one-unit discount line with its rate, the `remisee` value is given as 2 for the
        // VESTE line's id.
        const auto part = [](qint64 id, const QString& code, double prix, double taux,
                             qint64 remisee = 0) {
            LigneTicket l = numerotee(id, code, prix, 1);
            l.taux = taux;
            l.remisee = remisee;
            return l;
        };
        LigneTicket livre = numerotee(1, "LIVRE", 10.55, 1, "Livre ");
        livre.taux = 5.5;
        LigneTicket veste = numerotee(2, "VESTE", 40, 1, "Veste ");
        veste.taux = 20;
        Surface s(257, 3000, 96);
        const QStringList t = textes(
            imprime(s, {livre, veste, part(3, "REMISE", -1.04, 5.5), part(4, "REMISE", -3.96, 20),
                        part(5, "REMISE sur ARTICLE 10 %", -3.6, 20, 2),
                        part(6, "REMISE sur SOUSTOTAL 10 %", -4.55, 20)}));
        // Plain REMISE lines on a ticket of two rates gain their rate, written as 5,5 and 20; the
        // lines whose code already says what they discount print that code unchanged.
        QVERIFY(t.contains(QStringLiteral("REMISE (TVA 5,5 %) *********")));
        QVERIFY(t.contains(QStringLiteral("REMISE (TVA 20 %) *********")));
        QVERIFY(t.contains(QStringLiteral("REMISE sur ARTICLE 10 % *********")));
        QVERIFY(t.contains(QStringLiteral("REMISE sur SOUSTOTAL 10 % *********")));
    }

    void fractionDeCentime() {
        Surface s(257, 2000, 96);
        TotauxTicket t;
        imprime(s,
                {ligne("ART000001", 19.99, 3.28, 1, "Pull "),
                 ligne("REMISE sur ARTICLE 12,5 %", -2.4988, -0.41, 1),
                 ligne("ESPECES", -17.49, 0, 0)},
                &t);
        // 19,99 - 2,4988 - 17,49 leaves 0,0012, kept in ten-thousandths rather than rounded away.
        QCOMPARE(t.restant, Montant::depuisDixMilliemes(12));
        QVERIFY(t.soldeAuCentime());
        QVERIFY(s.textes().last().texte.startsWith("mardi"));
        // Short of a whole cent, what is left prints as 0,00, just before the date.
        QCOMPARE(s.textes()[s.textes().size() - 2].texte, QStringLiteral("Restant dû : 0,00 €"));
    }

    // What a printed receipt says below the ticket: its number, the VAT of each rate (a discount
    // on the whole ticket shared between the rates), the shop's identity lines that are set and
    // the program; lines without a rate on a ticket without rates come apart.
    void mentions() {
        Surface s(300, 3000, 96);
        s.setFontSize(8);
        LigneTicket robe = ligne("ROBE", 55, 9.17, 1, "Robe");
        robe.taux = 20;
        LigneTicket livre = ligne("LIVRE", 21.10, 1.10, 1, "Livre");
        livre.taux = 5.5;
        const QList<LigneTicket> lignes{robe, livre, ligne("REMISE", -7.61, -1.03, 1),
                                        ligne("CB", -68.49, 0, 0)};
        MentionsRecu m;
        m.numero = 46;
        // The blank entry is not printed, and the tab in the address prints as a space.
        m.boutique = {"Mode & Cie", "  ", "12 rue\tdu Port", "SIRET : 123 456 789 00012"};
        m.programme = "TALMIR_vestimentaire 1.0.0";
        imprimerMentions(s, lignes, m);
        // The 7,61 discount is shared between the rates: 2,11 at 5,5 % leaves 18,99 TTC, and 5,50
        // at 20 % leaves 49,50 TTC.
        QCOMPARE(textes(s.textes()),
                 QStringList({"Ticket n° 46", "TVA 5,5 % : HT 18,18 €  TVA 0,81 €  TTC 18,99 €",
                              "TVA 20 % : HT 41,07 €  TVA 8,43 €  TTC 49,50 €", "Mode & Cie",
                              "12 rue du Port", "SIRET : 123 456 789 00012",
                              "TALMIR_vestimentaire 1.0.0"}));

        Surface sansTaux(600, 3000, 96);
        // With no rate on any line, one line adds them up: HT 45,83 is 55 - 9,17.
        imprimerMentions(sansTaux, {ligne("ROBE", 55, 9.17, 1, "Robe")}, {});
        QCOMPARE(textes(sansTaux.textes()),
                 QStringList({"TVA (taux non enregistré) : HT 45,83 €  TVA 9,17 €  TTC 55,00 €"}));
    }
};

TALMIR_TEST(TestRecu)
#include "tst_recu.moc"
