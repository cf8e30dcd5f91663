/*
 * Tests the journals tab's day-closure button by scripting each dialog answer in the order the
 * boxes appear and recording every print job instead of printing. Boutique builds a test shop with
 * two articles, three printers, the printer and shop-name settings, a clock at 19:00 on the sales
 * day and two closed sales, and it creates the tab last. Each test may add open tickets or another
 * till's sales. It then clicks the button and checks the boxes shown, the rows stored in CLOTURES
 * and TICKETS, and the texts drawn on each print job's surface.
 */
#include "common/formats.h"
#include "journals/clotures.h"
#include "journals/ui/journauxtab.h"
#include "printing/surface.h"
#include "register/caisse.h"
#include "settings/ini32.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {
Montant euros(double v) {
    return Montant::depuisDouble(v);
}

// Gathers the text of every element drawn on a surface, in drawing order, so a report's lines can
// be matched whole with contains.
QStringList textes(const Surface& s) {
    QStringList t;
    for (const auto& e : s.textes())
        t << e.texte;
    return t;
}

// A shop with a receipt printer and an A4 printer, and a day of sales.
struct Boutique {
    BoutiqueTest b;
    // Initialised from b, which is declared above it, so the test shop exists before its services
    // are taken.
    Services s = b.services();
    std::unique_ptr<JournauxTab> tab;

    Boutique() {
        // Set before ouvrir, so the shop opens with these three printers; two of them are then
        // chosen by the settings below.
        b.imprimantes = ImprimantesTest({"Ticket 80", "Laser A4", "Imprimante PDF"});
        exiger(b.ouvrir(), "ouverture de la boutique");
        exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                     "EnStock) VALUES ('ROBE', 'Robe', 55, 19.6, 50), ('LIVRE', 'Livre', 21.10, "
                     "5.5, 50)"),
               "articles");
        parametre("imprimante", "imprimanteA4", "Laser A4", b.installation().fichierIni(), 0);
        parametre("imprimante", "imprimanteticket", "Ticket 80", b.installation().fichierIni(), 0);
        parametre("boutique", "nom", "Mode & Cie", b.installation().fichierIni(), 0);
        // Fixes "now" at 19:00 on the day of the sales, so the button's closure covers them.
        b.horloge.regler(QDateTime(QDate(2026, 3, 5), QTime(19, 0)));
        // Robe 55 + Livre 21,10 = 76,10 paid with 100 in cash, so 23,90 in change; with the 55
        // card sale the day totals 131,10.
        vendre({"ROBE", "LIVRE"}, "ESPECES", 100, QTime(10, 0));
        vendre({"ROBE"}, "CB", 55, QTime(11, 0));
        // Created after the settings and sales above.
        tab = std::make_unique<JournauxTab>(s);
    }
    // One ticket terminated on till caisse at quand on 2026-03-05: each code sold once and the
    // whole amount paid by moyen.
    void vendre(const QStringList& codes, const QString& moyen, double montant, QTime quand,
                const QString& caisse = QStringLiteral("1")) {
        Caisse c(b.bdd, b.cle, caisse, 1);
        exiger(c.ouvrirTicket(), "ticket");
        for (const QString& code : codes)
            exiger(c.vendre(*c.lire(code)->article), "article");
        exiger(c.payer(moyen, euros(montant)), "paiement");
        exiger(c.terminer(QDateTime(QDate(2026, 3, 5), quand)), "ticket terminé");
    }
    // Till `caisse`'s current ticket: `codes` sold, `montant` paid by card (none: no payment),
    // left open.
    qint64 laisserOuvert(const QStringList& codes, std::optional<double> montant,
                         const QString& caisse = QStringLiteral("1")) {
        Caisse c(b.bdd, b.cle, caisse, 1);
        exiger(c.ouvrirTicket(), "ticket");
        for (const QString& code : codes)
            exiger(c.vendre(*c.lire(code)->article), "article");
        // With no amount the ticket stays wholly due, so the tab does not offer to terminate it.
        if (montant)
            exiger(c.payer(QStringLiteral("CB"), euros(*montant)), "paiement");
        // Never terminated, so TicketClos stays 0 until the closure flow acts on it.
        return *c.ticket();
    }
    // Finds the button by its object name; the whole flow, dialogs and printing included, has run
    // by the time click returns.
    void cliquer() { tab->findChild<QPushButton*>("clotureDuJour")->click(); }
    qint64 clotures() { return b.valeur("SELECT count(*) FROM CLOTURES").toLongLong(); }
};
} // namespace

// The "Clôture du jour" button: asked first, the Z made and its report printed.
class TestClotureDuJour : public QObject {
    Q_OBJECT
  private slots:
    // Answering Non to the first question stops everything: one box, no Z stored, nothing printed.
    void refusee() {
        Boutique z;
        z.b.dialogues.reponses = {Dialogues::Reponse::Non};
        z.cliquer();
        QCOMPARE(z.b.dialogues.boites.size(), 1);
        QCOMPARE(z.clotures(), 0);
        QVERIFY(z.b.imprimantes.travaux.isEmpty());
    }

    // The second answer decides whether the report is also printed on the receipt printer.
    void rapportA4EtTicket_data() {
        QTest::addColumn<bool>("surTicket");
        QTest::newRow("A4 seulement") << false;
        QTest::newRow("A4 et ticket") << true;
    }
    // Expected figures: total and grand total are both 131,10 because this is the first Z; at 5,5
    // % the book's 21,10 TTC is 20 HT plus 1,10 of VAT.
    void rapportA4EtTicket() {
        QFETCH(bool, surTicket);
        Boutique z;
        z.b.dialogues.reponses = {Dialogues::Reponse::Oui,
                                  surTicket ? Dialogues::Reponse::Oui : Dialogues::Reponse::Non};
        z.cliquer();
        QCOMPARE(z.clotures(), 1);
        QCOMPARE(z.b.imprimantes.travaux.size(), surTicket ? 2 : 1);
        const auto& a4 = z.b.imprimantes.travaux[0];
        QCOMPARE(a4.imprimante, QStringLiteral("Laser A4"));
        QCOMPARE(a4.format, FormatPapier::A4);
        QVERIFY(a4.termine);
        const QStringList t = textes(*a4.surface);
        QVERIFY2(t.contains("Mode & Cie"), qPrintable(t.join('\n')));
        QVERIFY(t.contains("Clôture journalière (Z) n° 1"));
        QVERIFY(t.contains("Espèces : " + formatEuros(euros(100))));
        QVERIFY(t.contains("Carte bancaire : " + formatEuros(euros(55))));
        QVERIFY(t.contains("Chèque : " + formatEuros(Montant())));
        QVERIFY(t.contains("Rendu monnaie : " + formatEuros(euros(23.90))));
        QVERIFY(t.contains("Total TTC : " + formatEuros(euros(131.10))));
        QVERIFY(t.contains("Grand total perpétuel : " + formatEuros(euros(131.10))));
        QVERIFY(t.contains("TVA 5,5 % : HT " + formatEuros(euros(20)) + "  TVA " +
                           formatEuros(euros(1.10)) + "  TTC " + formatEuros(euros(21.10))));
        if (surTicket) {
            QCOMPARE(z.b.imprimantes.travaux[1].imprimante, QStringLiteral("Ticket 80"));
            QCOMPARE(z.b.imprimantes.travaux[1].format, FormatPapier::Ticket);
            // The receipt copy carries exactly the same lines as the A4 report.
            QCOMPARE(textes(*z.b.imprimantes.travaux[1].surface), t);
        }
    }

    // The second till of the shop closes its own day, after the first: its report gives its
    // own figures, then the shop's.
    void deuxiemeCaisse() {
        Boutique z;
        // Makes this installation till 2, so the button closes till 2's day.
        parametre("systeme", "Caisse", "2", z.b.installation().fichierIni(), 0);
        z.vendre({"ROBE"}, "CB", 55, QTime(12, 0), QStringLiteral("2"));
        // Till 1 is closed first, so it takes Z number 1 and till 2's Z is number 2.
        QVERIFY(clotures::clotureDuJour(
            z.b.bdd, z.b.cle, QDateTime(QDate(2026, 3, 5), QTime(18, 0)), QStringLiteral("1")));
        z.b.dialogues.reponses = {Dialogues::Reponse::Oui, Dialogues::Reponse::Non};
        z.cliquer();
        // Premier is 1 because till 2 numbers its own tickets from 1.
        QCOMPARE(z.b.valeur("SELECT ChaineCaisse || ':' || Tickets || ':' || Premier FROM CLOTURES "
                            "WHERE Numero = 2")
                     .toString(),
                 QStringLiteral("2:1:1"));
        const QStringList t = textes(*z.b.imprimantes.travaux.value(0).surface);
        QVERIFY2(t.contains("Caisse 2"), qPrintable(t.join('\n')));
        QVERIFY(t.contains("Total TTC : " + formatEuros(euros(55))));
        // The shop part adds till 1's 2 tickets and 131,10 to till 2's 55: 186,10 for 3 tickets.
        QVERIFY(t.contains("Caisse 1 : 2 tickets, " + formatEuros(euros(131.10))));
        QVERIFY(t.contains("Total boutique TTC : " + formatEuros(euros(186.10)) + " (3 tickets)"));
    }

    // A sale paid and never terminated (the closing offer answered Non) is named by the
    // closure and, as the operator chooses, terminated as it stands and counted in the Z: the
    // drawer holds what the report says. The till then goes on to its next ticket.
    void ticketPayeTermineAvantLaCloture() {
        Boutique z;
        const qint64 paye = z.laisserOuvert({"ROBE"}, 55);
        int suites = 0;
        // Runs once the open paid tickets are terminated; the check inside shows that this happens
        // before any Z is stored.
        z.tab->setApresTicketsTermines([&] {
            ++suites;
            // Terminated before the closure is made: the till's next ticket is shown at once.
            QCOMPARE(z.clotures(), 0);
        });
        // Confirm, yes to terminating the paid ticket, no to the receipt copy: three boxes.
        z.b.dialogues.reponses = {Dialogues::Reponse::Oui, Dialogues::Reponse::Oui,
                                  Dialogues::Reponse::Non};
        z.cliquer();
        QCOMPARE(z.b.dialogues.boites.size(), 3);
        const DialoguesScript::Boite& question = z.b.dialogues.boites[1];
        QVERIFY2(question.texte.contains(QStringLiteral("• Ticket n° %1 : total %2, reste dû %3 "
                                                        "(payé)")
                                             .arg(paye)
                                             .arg(formatEuros(euros(55)), formatEuros(Montant()))),
                 qPrintable(question.texte));
        QCOMPARE(question.boutons, Dialogues::Boutons::OuiNon);
        QCOMPARE(question.parDefaut, Dialogues::Reponse::Oui);
        QCOMPARE(suites, 1);
        QCOMPARE(
            z.b.valeur("SELECT TicketClos FROM TICKETS WHERE NumeroTicket = ?", {paye}).toInt(), 1);
        QVERIFY(
            !z.b.valeur("SELECT Signature FROM TICKETS WHERE NumeroTicket = ?", {paye}).isNull());
        // The terminated ticket is counted: 131,10 + 55 = 186,1 over 3 tickets.
        QCOMPARE(z.b.valeur("SELECT Tickets || '|' || TotalTTC FROM CLOTURES").toString(),
                 QStringLiteral("3|186.1"));
        const QStringList t = textes(*z.b.imprimantes.travaux.value(0).surface);
        // Card total 55 + 55, the earlier card sale plus the terminated ticket.
        QVERIFY2(t.contains("Carte bancaire : " + formatEuros(euros(110))),
                 qPrintable(t.join('\n')));
        QVERIFY(!t.join('\n').contains("restés ouverts"));
    }

    // Left open by the operator's choice: the Z is made without them only when asked for, and
    // its report names them; otherwise no Z is made until they are finished. Another till's
    // tickets are its own closure's business.
    void ticketsLaissesOuverts_data() {
        QTest::addColumn<std::optional<double>>("paye");
        QTest::addColumn<QString>("caisse");
        QTest::addColumn<QList<Dialogues::Reponse>>("reponses");
        QTest::addColumn<int>("boites");
        QTest::addColumn<bool>("faite");
        using R = Dialogues::Reponse;
        const std::optional<double> rien;
        // Confirm, decline to terminate, then decline a Z without it: no Z is made and nothing is
        // printed.
        QTest::newRow("payé, terminé d'abord à la caisse")
            << std::optional<double>(55) << "1" << QList<R>{R::Oui, R::Non, R::Non} << 3 << false;
        // As above, but the Z without it is accepted; the last Non declines the receipt copy.
        QTest::newRow("payé, Z sans lui") << std::optional<double>(55) << "1"
                                          << QList<R>{R::Oui, R::Non, R::Oui, R::Non} << 4 << true;
        // An unpaid ticket gets no offer to terminate, so the second box already asks about a Z
        // without it.
        QTest::newRow("à payer, terminé d'abord")
            << rien << "1" << QList<R>{R::Oui, R::Non} << 2 << false;
        // 20 of 55 paid is handled like an unpaid ticket: 35 remains due and the Z is made without
        // it.
        QTest::newRow("en partie payé, Z sans lui")
            << std::optional<double>(20) << "1" << QList<R>{R::Oui, R::Oui, R::Non} << 3 << true;
        // Till 2's open ticket is never raised by till 1's closure: confirm, then no receipt copy.
        QTest::newRow("payé sur une autre caisse")
            << std::optional<double>(55) << "2" << QList<R>{R::Oui, R::Non} << 2 << true;
    }
    void ticketsLaissesOuverts() {
        QFETCH(std::optional<double>, paye);
        QFETCH(QString, caisse);
        QFETCH(QList<Dialogues::Reponse>, reponses);
        QFETCH(int, boites);
        QFETCH(bool, faite);
        Boutique z;
        const qint64 ouvert = z.laisserOuvert({"ROBE"}, paye, caisse);
        int suites = 0;
        z.tab->setApresTicketsTermines([&] { ++suites; });
        z.b.dialogues.reponses = reponses;
        z.cliquer();
        QCOMPARE(z.b.dialogues.boites.size(), boites);
        // The open ticket is never terminated in any row, so the callback never runs.
        QCOMPARE(suites, 0);
        QCOMPARE(
            z.b.valeur("SELECT TicketClos FROM TICKETS WHERE NumeroTicket = ?", {ouvert}).toInt(),
            0);
        QCOMPARE(z.clotures(), faite ? 1 : 0);
        if (!faite) {
            QVERIFY(z.b.imprimantes.travaux.isEmpty());
            return;
        }
        // Only the two terminated sales from the constructor are counted.
        QCOMPARE(z.b.valeur("SELECT Tickets FROM CLOTURES").toInt(), 2);
        const QStringList t = textes(*z.b.imprimantes.travaux.value(0).surface);
        const QString ouvertNomme =
            QStringLiteral("Ticket n° %1 : total %2, reste dû %3")
                .arg(ouvert)
                .arg(formatEuros(euros(55)), formatEuros(euros(55 - paye.value_or(0))));
        if (caisse == "1") {
            // The question named it with what remains due, and the choice it leads to.
            const DialoguesScript::Boite& question = z.b.dialogues.boites[boites - 2];
            QVERIFY2(question.texte.contains("• " + ouvertNomme) &&
                         question.texte.contains("Faire la clôture sans eux ?"),
                     qPrintable(question.texte));
            // Defaults to Non, so a Z is made without open tickets only when the operator asks for
            // it.
            QCOMPARE(question.parDefaut, Dialogues::Reponse::Non);
            QVERIFY2(t.contains("Tickets restés ouverts, hors de cette clôture :") &&
                         t.contains(ouvertNomme),
                     qPrintable(t.join('\n')));
        } else {
            QVERIFY(!t.join('\n').contains("restés ouverts"));
        }
    }

    // A printer gone: the closure stays made, the operator is told.
    void imprimanteEnPanne() {
        Boutique z;
        z.b.imprimantes.enPanne = true;
        // Confirm, Ok to acknowledge the print failure, then no receipt copy.
        z.b.dialogues.reponses = {Dialogues::Reponse::Oui, Dialogues::Reponse::Ok,
                                  Dialogues::Reponse::Non};
        z.cliquer();
        // The Z stays stored even though its report could not be printed.
        QCOMPARE(z.clotures(), 1);
        QVERIFY(z.b.dialogues.textes().join('\n').contains("n'a pas pu être imprimé"));
    }
};

TALMIR_TEST(TestClotureDuJour)
#include "tst_cloturedujour.moc"
