#include "frame/ui/form1.h"
#include "printing/surface.h"
#include "register/caisse.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {
Montant euros(double v) {
    return Montant::depuisDouble(v);
}

QString offre(qint64 numero, const QString& total) {
    return QStringLiteral("Le ticket n° %1 (%2) est payé, mais il n'a pas été terminé avant "
                          "l'arrêt du programme : il est terminé maintenant.\n\nImprimer son "
                          "ticket ?")
        .arg(numero)
        .arg(total);
}

// A shop whose till stopped with its current ticket as a fixture leaves it.
struct Boutique {
    BoutiqueTest b;
    qint64 ticket = 0;

    Boutique() {
        exiger(b.ouvrir(), "ouverture de la boutique");
        exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                     "EnStock) VALUES ('ROBE', 'Robe ', 55, 20, 5), ('JUPE', 'Jupe ', 30, 20, 5)"),
               "articles");
    }
    // The current ticket: a dress sold, `paye` paid by card, then a discount of `remise`.
    void laisser(std::optional<double> paye, double remise = 0) {
        Caisse c(b.bdd, b.cle, QStringLiteral("1"), 1);
        exiger(c.ouvrirTicket(), "ticket");
        exiger(c.vendre(*c.lire(QStringLiteral("ROBE"))->article), "article");
        if (remise != 0)
            exiger(c.remiseEnEuros(euros(remise)), "remise");
        if (paye)
            exiger(c.payer(QStringLiteral("CB"), euros(*paye)), "paiement");
        ticket = *c.ticket();
        b.bdd.fermer(); // the program stops there
    }
    QStringList codes(qint64 numero) {
        QStringList r;
        const int n =
            b.valeur("SELECT count(*) FROM VENTES WHERE NumeroTicket = ?", {numero}).toInt();
        for (int i = 0; i < n; ++i)
            r << b.valeur("SELECT CodeArticle FROM VENTES WHERE NumeroTicket = ? ORDER BY Id "
                          "LIMIT 1 OFFSET ?",
                          {numero, i})
                     .toString();
        return r;
    }
    bool clos(qint64 numero) {
        return b.valeur("SELECT TicketClos FROM TICKETS WHERE NumeroTicket = ? AND Signature IS "
                        "NOT NULL",
                        {numero})
                   .toInt() == 1;
    }
};
} // namespace

// A sale paid and left open, through the main window. The till stopped between a payment and
// the ticket's closing: at the next start, once the window shows, the paid ticket is closed
// before anything else, and the next customer's scans go to a new ticket. Terminated at the
// day's closure instead, the till shows its next ticket.
class TestTicketPayeOuvert : public QObject {
    Q_OBJECT
  private slots:
    void termineAuDemarrage_data() {
        QTest::addColumn<Dialogues::Reponse>("reponse");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("imprimé et terminé") << Dialogues::Reponse::Oui << true;
        QTest::newRow("terminé sans impression") << Dialogues::Reponse::Non << false;
    }
    void termineAuDemarrage() {
        QFETCH(Dialogues::Reponse, reponse);
        QFETCH(bool, imprime);
        Boutique s;
        s.laisser(55);
        Form1 f(s.b.services());
        QVERIFY(f.demarrer());
        QVERIFY(s.b.dialogues.boites.isEmpty());
        // The next customer's code, scanned while the question is up: it is no answer.
        auto* saisie = f.findChild<QLineEdit*>(QStringLiteral("saisie"));
        bool scanne = false;
        s.b.dialogues.aLAffichage = [&](const DialoguesScript::Boite&) {
            if (std::exchange(scanne, true))
                return;
            QVERIFY(f.isVisible());
            QTest::keyClicks(saisie, QStringLiteral("JUPE"));
            QTest::keyClick(saisie, Qt::Key_Return);
        };
        s.b.dialogues.reponses = {reponse};
        f.afficher();
        QCOMPARE(s.b.dialogues.textes(), QStringList{offre(s.ticket, QStringLiteral("55,00 €"))});
        const DialoguesScript::Boite& question = s.b.dialogues.boites.first();
        QCOMPARE(question.boutons, Dialogues::Boutons::OuiNon);
        QCOMPARE(question.parDefaut, Dialogues::Reponse::Oui);
        QVERIFY(s.clos(s.ticket));
        QCOMPARE(s.codes(s.ticket), (QStringList{"ROBE", "CB"}));
        QCOMPARE(s.b.imprimantes.travaux.size(), imprime ? 1 : 0);
        if (imprime) {
            QStringList textes;
            for (const auto& t : s.b.imprimantes.travaux[0].surface->textes())
                textes << t.texte;
            QVERIFY2(textes.contains(QStringLiteral("Ticket n° %1").arg(s.ticket)),
                     qPrintable(textes.join('\n')));
        }
        // The scan went to the next ticket, which the till shows.
        const qint64 suivant =
            f.findChild<QLabel*>(QStringLiteral("numticket"))->text().toLongLong();
        QVERIFY(suivant > s.ticket);
        QCOMPARE(s.codes(suivant), QStringList{"JUPE"});
        QVERIFY(!s.clos(suivant));
    }

    void termineALaCloture() {
        Boutique s;
        s.laisser(55);
        Form1 f(s.b.services());
        QVERIFY(f.demarrer());
        auto* numticket = f.findChild<QLabel*>(QStringLiteral("numticket"));
        QCOMPARE(numticket->text().toLongLong(), s.ticket);
        // The Z asked for, the paid ticket terminated as it stands, no report on the receipts.
        s.b.dialogues.reponses = {Dialogues::Reponse::Oui, Dialogues::Reponse::Oui,
                                  Dialogues::Reponse::Non};
        f.findChild<QPushButton*>(QStringLiteral("clotureDuJour"))->click();
        QVERIFY(s.clos(s.ticket));
        QCOMPARE(s.b.valeur("SELECT Tickets FROM CLOTURES WHERE Genre = 'JOUR'").toInt(), 1);
        const qint64 suivant = numticket->text().toLongLong();
        QVERIFY(suivant > s.ticket);
        QCOMPARE(
            s.b.valeur("SELECT TicketClos FROM TICKETS WHERE NumeroTicket = ?", {suivant}).toInt(),
            0);
    }

    // What is not a sale made is not closed: the ticket is resumed as it was, without a word.
    void pasDeVenteFaite_data() {
        QTest::addColumn<std::optional<double>>("paye");
        QTest::addColumn<double>("remise");
        QTest::newRow("rien de payé") << std::optional<double>() << 0.0;
        QTest::newRow("en partie payé") << std::optional<double>(20) << 0.0;
        QTest::newRow("total nul") << std::optional<double>() << 55.0;
    }
    void pasDeVenteFaite() {
        QFETCH(std::optional<double>, paye);
        QFETCH(double, remise);
        Boutique s;
        s.laisser(paye, remise);
        Form1 f(s.b.services());
        QVERIFY(f.demarrer());
        f.afficher();
        QVERIFY(s.b.dialogues.boites.isEmpty());
        QVERIFY(!s.clos(s.ticket));
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("numticket"))->text().toLongLong(), s.ticket);
    }
};

TALMIR_TEST(TestTicketPayeOuvert)
#include "tst_ticketpayeouvert.moc"
