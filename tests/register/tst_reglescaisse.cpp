/*
 * Checks the till's rules against a test shop database: the amount, VAT and quantity of a computed
 * line, finding an article from a typed code, sales that also change stock, refusals on a closed
 * ticket, choosing each till's highest open ticket, and reading a ticket's lines back. Magasin
 * opens a BoutiqueTest and fills ARTICLES. clore signs a ticket closed for till "1" and seller
 * "1". Each slot builds its own Magasin, so no state passes between tests. Each `_data` table
 * supplies rows that the slot of the same name fetches and checks.
 */
#include "register/motscaisse.h"
#include "register/signatureticket.h"
#include "register/tickets.h"
#include "register/ventes.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QtTest>
#include <functional>

// Lets LigneCalculee be a column of a QTest data table and be read back with QFETCH in lignes().
Q_DECLARE_METATYPE(LigneCalculee)

namespace {
// Every article built here has the code ART000001 and the name "Pull ", so only the price and the
// VAT rate differ between rows.
ArticleCaisse article(double prix, double taux) {
    ArticleCaisse a;
    a.code = QStringLiteral("ART000001");
    a.libelle = QStringLiteral("Pull ");
    a.prix = Montant::depuisDouble(prix);
    a.taux = taux;
    return a;
}

// A shop with a few articles, one of them without a name, one with a quote in its code.
struct Magasin {
    BoutiqueTest b;
    Magasin() {
        exiger(b.ouvrir(), "ouverture de la boutique");
        // 'O''NEIL 7' is SQL quoting for a code that holds one apostrophe. 'EAN 1  ' keeps its
        // trailing blanks in storage. ART000010's NULL stock is used to check that a sale leaves a
        // NULL stock NULL.
        exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                     "EnStock) VALUES ('ART000001', 'Pull ', 40, 19.6, 5), ('O''NEIL 7', 'Veste ', "
                     "80, 19.6, 2), ('ART000009', NULL, 10, 19.6, 1), ('ART000010', 'Sans stock ', "
                     "10, 19.6, NULL), ('EAN 1  ', 'Chaussettes ', 9.99, 5.5, 3)"),
               "articles");
    }
};
// Closes an open ticket as the till does, signed.
Resultat<QByteArray> clore(Magasin& m, qint64 numero, Montant total, const QDateTime& quand) {
    signatureticket::Fermeture f;
    f.numero = numero;
    f.total = total;
    f.quand = quand;
    f.caisse = QStringLiteral("1");
    f.vendeur = QStringLiteral("1");
    // The signature is made with the shop's test key and the open connection. A second call on the
    // same ticket fails, as rienSousUnTicketClos checks.
    return signatureticket::clore(m.b.bdd, m.b.cle, f, {});
}
} // namespace

// The till's rules without a window: the lines its words record, the ticket store and the
// recording of lines.
class TestReglesCaisse : public QObject {
    Q_OBJECT
  private slots:
    // Expected values are integers, prices and VAT in ten-thousandths and quantities in
    // thousandths, so rows compare exactly, with no floating-point error.
    void lignes_data() {
        QTest::addColumn<LigneCalculee>("ligne");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("prix"); // ten-thousandths
        QTest::addColumn<qint64>("tva");
        QTest::addColumn<qint64>("qt"); // thousandths
        const auto e = [](double v) { return Montant::depuisDouble(v); };
        const auto q = [](double v) { return *Quantite::depuisDouble(v); };
        // The VAT inside a price that includes it: 40,00 at 19,6 % holds 6,56, not 7,84.
        QTest::newRow("article") << ligneArticle(article(40, 19.6), q(1)) << "ART000001"
                                 << qint64(400000) << qint64(65600) << qint64(1000);
        // The VAT is taken from the line's whole amount, not multiplied per unit: 100,00 at 19,6 %
        // holds 16,388, rounded to 16,39. 2,5 × 6,56 would give 16,40.
        QTest::newRow("article x 2,5") << ligneArticle(article(40, 19.6), q(2.5)) << "ART000001"
                                       << qint64(1000000) << qint64(163900) << qint64(2500);
        // A negative quantity records a return, so the price and the VAT both change sign.
        QTest::newRow("retour") << ligneArticle(article(40, 19.6), q(-1)) << "ART000001"
                                << qint64(-400000) << qint64(-65600) << qint64(-1000);
        // Money lines carry no VAT and no quantity. A payment is stored negative and a refund
        // positive. Cash given back is a negative payment, so it is stored positive (+4,80).
        QTest::newRow("paiement") << lignePaiement("CB", e(45.2)) << "CB" << qint64(-452000)
                                  << qint64(0) << qint64(0);
        QTest::newRow("remboursement")
            << ligneRemboursement("CB", e(30)) << "CB" << qint64(300000) << qint64(0) << qint64(0);
        QTest::newRow("rendu") << lignePaiement("ESPECES", e(-4.8)) << "ESPECES" << qint64(48000)
                               << qint64(0) << qint64(0);
        // The code of a sub-total line is the label "SOUSTOTAL : " followed by the text passed in,
        // and its amounts are zero.
        QTest::newRow("sous-total") << ligneSousTotal("45,20 ") << "SOUSTOTAL : 45,20 " << qint64(0)
                                    << qint64(0) << qint64(0);
    }
    // Every row must be admitted before its fields are compared.
    void lignes() {
        QFETCH(LigneCalculee, ligne);
        QFETCH(QString, code);
        QFETCH(qint64, prix);
        QFETCH(qint64, tva);
        QFETCH(qint64, qt);
        QVERIFY(ligne.admise);
        QCOMPARE(ligne.code, code);
        QCOMPARE(ligne.prix.dixMilliemes(), prix);
        QCOMPARE(ligne.tva.dixMilliemes(), tva);
        QCOMPARE(ligne.qt.milliemes(), qt);
    }

    // An amount of 9e14 is refused on its own, and so is 9e14 times 99. The same 99 units at 40,00
    // pass, so the limit applies to the size of the amount, not to the quantity.
    void montantsHorsLimites() {
        QVERIFY(!lignePaiement("CB", Montant::depuisDouble(9e14)).admise);
        QVERIFY(!ligneArticle(article(9e14, 19.6), Quantite::unites(99)).admise);
        QVERIFY(ligneArticle(article(40, 19.6), Quantite::unites(99)).admise);
        // The displays show an article line to the ten-thousandth, the line keeps it to the
        // cent.
        const LigneCalculee l = ligneArticle(article(19.99, 19.6), Quantite::depuisMilliemes(2500));
        // 19,99 × 2,5 = 49,975: the displayed price keeps 499750 ten-thousandths, while the stored
        // price rounds up to 4998 cents.
        QCOMPARE(l.prix, Montant::depuisCentimes(4998));
        QCOMPARE(l.prixAffiche, Montant::depuisDixMilliemes(499750));
    }

    // The rows show that a typed code is upper-cased and its trailing blanks dropped. A code
    // stored with trailing blanks still matches, but a leading blank does not. An article with a
    // NULL name is not offered for sale.
    void rechercheDArticle_data() {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("stocke"); // empty: not sold at the till
        QTest::newRow("exact") << "ART000001"
                               << "ART000001";
        QTest::newRow("minuscules et blancs") << "art000001   "
                                              << "ART000001";
        QTest::newRow("apostrophe") << "o'neil 7"
                                    << "O'NEIL 7";
        QTest::newRow("code stocke avec blancs") << "ean 1"
                                                 << "EAN 1  ";
        QTest::newRow("sans libelle") << "ART000009"
                                      << "";
        QTest::newRow("inconnu") << "ART999999"
                                 << "";
        QTest::newRow("vide") << ""
                              << "";
        QTest::newRow("blancs") << "   "
                                << "";
        // A typed code holding quotes and an OR condition finds no article.
        QTest::newRow("injection") << "x' OR '1'='1"
                                   << "";
        QTest::newRow("blanc en tete") << " ART000001"
                                       << "";
        QTest::newRow("tres long") << QString(10000, u'A') << "";
        QTest::newRow("controle") << "ART\t000001\x01"
                                  << "";
    }
    void rechercheDArticle() {
        QFETCH(QString, tape);
        QFETCH(QString, stocke);
        Magasin m;
        // The lookup must succeed even when nothing matches. Whether an article was found is
        // carried by the optional inside the result.
        const Resultat<std::optional<ArticleCaisse>> a = Ventes(m.b.bdd).chercher(tape);
        QVERIFY(a);
        QCOMPARE(a->has_value(), !stocke.isEmpty());
        if (*a)
            QCOMPARE((*a)->code, stocke);
    }

    void venteEtStockEnUneFois() {
        Magasin m;
        Tickets tickets(m.b.bdd);
        Ventes ventes(m.b.bdd);
        const Resultat<qint64> n = tickets.creer("1", 1);
        QVERIFY(n);
        const ArticleCaisse a = **ventes.chercher("ART000001");
        // Selling 2 units takes the stock of ART000001 from 5 to 3.
        QCOMPARE(ventes.vendre(*n, a, Quantite::unites(2), Montant::depuisCentimes(8000),
                               Montant::depuisCentimes(1311)),
                 Ecriture::Faite);
        QCOMPARE(
            m.b.valeur("SELECT EnStock FROM ARTICLES WHERE CodeArticle = 'ART000001'").toDouble(),
            3.0);
        // A return raises the stock; a Null stock stays Null.
        QCOMPARE(ventes.vendre(*n, a, Quantite::unites(-1), Montant::depuisCentimes(-4000), {}),
                 Ecriture::Faite);
        QCOMPARE(
            m.b.valeur("SELECT EnStock FROM ARTICLES WHERE CodeArticle = 'ART000001'").toDouble(),
            4.0);
        // ART000010 has a NULL stock, and the sale still succeeds.
        QCOMPARE(ventes.vendre(*n, **ventes.chercher("ART000010"), Quantite::unites(1), {}, {}),
                 Ecriture::Faite);
        QVERIFY(
            m.b.valeur("SELECT EnStock FROM ARTICLES WHERE CodeArticle = 'ART000010'").isNull());
        // The stock change fails: the line is not kept either.
        QVERIFY(m.b.panne("refus", "BEFORE UPDATE ON ARTICLES", "disque plein"));
        const Resultat<Ecriture> refus =
            ventes.vendre(*n, a, Quantite::unites(1), Montant::depuisCentimes(4000), {});
        QVERIFY(!refus);
        QVERIFY(refus.raison().contains("disque plein"));
        // Three lines were written before the failure, and none was added by the refused sale. The
        // line is therefore dropped together with its failed stock change.
        QCOMPARE(m.b.valeur("SELECT count(*) FROM VENTES").toInt(), 3);
    }

    void rienSousUnTicketClos() {
        Magasin m;
        Tickets tickets(m.b.bdd);
        Ventes ventes(m.b.bdd);
        const qint64 n = *tickets.creer("1", 1);
        // The ticket is closed before anything is put on it.
        QVERIFY(clore(m, n, Montant(), QDateTime(QDate(2024, 3, 5), QTime(9, 0))));
        QCOMPARE(ventes.ajouterLigne(n, "ESPECES", Montant::depuisCentimes(-100), {}, {}),
                 Ecriture::TicketFerme);
        QCOMPARE(ventes.vendre(n, **ventes.chercher("ART000001"), Quantite::unites(1), {}, {}),
                 Ecriture::TicketFerme);
        // Both refusals left VENTES empty, and the stock of ART000001 is still the 5 it was seeded
        // with.
        QCOMPARE(m.b.valeur("SELECT count(*) FROM VENTES").toInt(), 0);
        QCOMPARE(
            m.b.valeur("SELECT EnStock FROM ARTICLES WHERE CodeArticle = 'ART000001'").toDouble(),
            5.0);
        // A closed ticket is not closed twice.
        QVERIFY(!clore(m, n, Montant(), QDateTime::currentDateTime()));
    }

    void ticketsOuverts() {
        Magasin m;
        Tickets tickets(m.b.bdd);
        // With no tickets at all, there is no open ticket to resume.
        QCOMPARE(tickets.ouvertLePlusHaut(QStringLiteral("1")), std::optional<qint64>());
        QVERIFY(m.b.sql("INSERT INTO TICKETS (NumeroTicket, TicketClos, caisse, vendeur) VALUES "
                        "(7, 0, '1', 1), (8, 1, '1', 1), (9, 0, '1', 1)"));
        QCOMPARE(*tickets.ouvertLePlusHaut(QStringLiteral("1")), 9);
        // Closing ticket 9 leaves 7 as the highest open ticket, because 8 was already closed.
        QVERIFY(clore(m, 9, Montant::depuisCentimes(12345),
                      QDateTime(QDate(2024, 3, 5), QTime(9, 1, 22))));
        QCOMPARE(*tickets.ouvertLePlusHaut(QStringLiteral("1")), 7);
        // The closing stores the date as text to the second and the total in euros: 12345 cents is
        // read back as 123,45.
        QCOMPARE(m.b.valeur("SELECT Date FROM TICKETS WHERE NumeroTicket = 9").toString(),
                 QStringLiteral("2024-03-05 09:01:22"));
        QCOMPARE(m.b.valeur("SELECT TotalTTC FROM TICKETS WHERE NumeroTicket = 9").toDouble(),
                 123.45);
        QCOMPARE(m.b.valeur("SELECT vendeur FROM TICKETS WHERE NumeroTicket = 9").toString(),
                 QStringLiteral("1"));
        // The new ticket is numbered 10, after the highest number already in the table (9, now
        // closed).
        QCOMPARE(*tickets.creer("1", 1), 10);
        // Each till has its own highest open ticket; one written before tills were numbered
        // is till 1's.
        QVERIFY(m.b.sql("INSERT INTO TICKETS (NumeroTicket, TicketClos, caisse, vendeur) VALUES "
                        "(11, 0, '2', 1), (12, 0, NULL, 1)"));
        // Ticket 12, which has a NULL till, counts as till 1's. Ticket 11 belongs only to till 2,
        // and till 3 has no open ticket.
        QCOMPARE(*tickets.ouvertLePlusHaut(QStringLiteral("1")), 12);
        QCOMPARE(*tickets.ouvertLePlusHaut(QStringLiteral("2")), 11);
        QCOMPARE(tickets.ouvertLePlusHaut(QStringLiteral("3")), std::optional<qint64>());
    }

    void lignesDansLOrdre() {
        Magasin m;
        Tickets tickets(m.b.bdd);
        const qint64 n = *tickets.creer("1", 1);
        // Two articles share a code: the line still reads once, with the first one's name.
        QVERIFY(m.b.sql(
            "INSERT INTO ARTICLES (CodeArticle, libelle) VALUES ('art000001', 'Doublon ')"));
        // The row on ticket 99 must not appear among ticket n's lines.
        QVERIFY(
            m.b.sql("INSERT INTO VENTES (NumeroTicket, CodeArticle, PrixVenteTTC, TVA, qt) VALUES "
                    "(?, 'ART000001', 40, 6.56, 1), (?, 'ESPECES', -40, 0, 0), "
                    "(?, 'ART000404', 5, 0.82, 1), (99, 'ART000001', 40, 6.56, 1)",
                    {n, n, n}));
        const Resultat<QList<LigneTicket>> l = tickets.lignes(n);
        QVERIFY(l);
        // Three lines come back even though two articles share a code, so the article join did not
        // duplicate a line.
        QCOMPARE(l->size(), 3);
        QCOMPARE(l->at(0).libelle.toString(), QStringLiteral("Pull "));
        QCOMPARE(l->at(1).codeArticle, QStringLiteral("ESPECES"));
        // A payment line has no article, so its name is NULL. The same holds for ART000404, which
        // is in no article row.
        QVERIFY(l->at(1).libelle.isNull());
        QVERIFY(l->at(2).libelle.isNull()); // an article deleted since
        // The stored price of 5 is read back as 500 cents.
        QCOMPARE(l->at(2).prix, Montant::depuisCentimes(500));
    }
};

TALMIR_TEST(TestReglesCaisse)
#include "tst_reglescaisse.moc"
