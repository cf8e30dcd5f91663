/*
 * Tests the till's closed-ticket history window. The Historique fixture rings up two sales before
 * each test, then clears the printer jobs so each test counts only its own prints. Each test opens
 * the window, searches it, and checks the list, the receipt preview, reprints as numbered
 * duplicates, and cancellation. Dialogue answers are queued in dialogues.reponses before the click
 * that asks for them. Widgets are reached by their object names.
 */
#include "caissetest.h"
#include "fiscal/evenements.h"
#include "printing/rolesimprimantes.h"
#include "register/ui/capturescanner.h"
#include "register/ui/historiquetickets.h"
#include "support/testmain.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>

namespace {
// A till that closed two tickets: n° 1 (Pull, CB) and n° 2 (Chaussettes, CB), the third open.
struct Historique : CaisseTest {
    // Each sale pays with paiement_2. The Oui queued just before it answers the question asked
    // when the ticket closes, so tickets 1 and 2 end up closed with the third left open.
    Historique() {
        for (const char* code : {"ART000001", "ART000003"}) {
            taper(QString::fromLatin1(code));
            dialogues.reponses << Dialogues::Reponse::Oui; // closed and printed
            cliquer("paiement_2");
        }
        // Setup stops here unless tickets 1 and 2 are both closed, because every test relies on
        // those numbers.
        exiger(clos(1) && clos(2), "deux tickets terminés");
        // The sales' receipts are dropped so printer counts in the tests start at zero.
        imprimantes.travaux.clear();
    }
    // The test owns the window, and the unique_ptr destroys it when the test ends.
    std::unique_ptr<HistoriqueTickets> fenetre() {
        auto f =
            std::make_unique<HistoriqueTickets>(services, QStringLiteral("1"), QStringLiteral("1"));
        f->show();
        return f;
    }
    static QTableWidget* liste(HistoriqueTickets& f) {
        return f.findChild<QTableWidget*>(QStringLiteral("tickets"));
    }
    // Reads column 0 row by row in display order, so comparisons also check the order of the list.
    static QStringList numeros(HistoriqueTickets& f) {
        QStringList r;
        for (int i = 0; i < liste(f)->rowCount(); ++i)
            r << liste(f)->item(i, 0)->text();
        return r;
    }
    // Focus goes to the box first so the Return lands on it. setText puts the whole text in at
    // once, with no typed keystrokes.
    static void chercher(HistoriqueTickets& f, const QString& texte) {
        auto* boite = f.findChild<QLineEdit*>(QStringLiteral("recherche"));
        boite->setFocus();
        boite->setText(texte);
        QTest::keyClick(boite, Qt::Key_Return);
    }
    // Yields an empty list when no ticket is shown.
    static QStringList recu(HistoriqueTickets& f) {
        return textes(f.findChild<PictureBox*>(QStringLiteral("recu"))->surface());
    }
};
} // namespace

// The closed tickets' window of the till: opened from the Caisse tab, searched, the selected
// ticket shown as its receipt, printed again as numbered duplicates, cancelled.
class TestHistoriqueTickets : public QObject {
    Q_OBJECT
  private slots:
    // The window is modal, so cliquer returns only after it closes. The zero-delay timer therefore
    // runs inside the modal loop, while the window is up.
    void bouton() {
        Historique h;
        QString titre;
        QStringList liste;
        // The till's current ticket and entry text are saved to prove the window disturbed
        // neither.
        const qint64 courant = *h.tab->ticketCourant();
        const QString avant = h.saisie()->text();
        // The window is modal: it is looked at, then closed with Escape, while it is up.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<HistoriqueTickets*>(QApplication::activeModalWidget());
            // Without a modal window the lambda does nothing, leaving titre empty so the title
            // comparison fails instead of crashing.
            if (!f)
                return;
            titre = f->windowTitle();
            // Typed by a person (keys apart), the search is the window's, not the till's.
            auto* recherche = f->findChild<QLineEdit*>(QStringLiteral("recherche"));
            recherche->setFocus();
            // Each key waits 30 ms more than CaptureScanner::ecartMaximal, and so does the pause
            // before Return. Every gap between keys therefore stays above that limit.
            QTest::keyClicks(recherche, QStringLiteral("1"), Qt::NoModifier,
                             CaptureScanner::ecartMaximal + 30);
            QTest::qWait(CaptureScanner::ecartMaximal + 30);
            QTest::keyClick(recherche, Qt::Key_Return);
            liste = Historique::numeros(*f);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        h.cliquer("historique");
        QCOMPARE(titre, QStringLiteral("Historique des tickets"));
        // The search for "1" lists ticket 1 alone, not ticket 2.
        QCOMPARE(liste, QStringList({"1"}));
        QCOMPARE(h.saisie()->text(), avant);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(*h.tab->ticketCourant(), courant);
        // The till goes on: the entry box has the keys again.
        h.taper("ART000002");
        QCOMPARE(h.codes(courant), QStringList({"ART000002"}));
    }

    void rechercheEtRecu() {
        Historique h;
        // Days later: the receipt is dated when the ticket closed.
        h.b.horloge.regler(QDateTime(QDate(2024, 3, 9), QTime(18, 0, 0)));
        auto f = h.fenetre();
        // An amount with a decimal comma matches ticket 1's 40,00 total. The single match is then
        // shown without a click.
        Historique::chercher(*f, "40,00");
        QCOMPARE(Historique::numeros(*f), QStringList({"1"}));
        QCOMPARE(f->ticketMontre(), std::optional<qint64>(1));
        const QStringList recu = Historique::recu(*f);
        QVERIFY2(recu.contains("ART000001 : Pull ") && recu.contains("Total ttc : 40,00 €") &&
                     recu.contains("mardi 5 mars 2024 09:01") && recu.contains("Ticket n° 1"),
                 qPrintable(recu.join(u'|')));
        // A text that names nothing says why, and lists nothing.
        Historique::chercher(*f, "12,5x'; DROP TABLE TICKETS; --");
        QCOMPARE(Historique::numeros(*f), QStringList());
        QVERIFY(!f->findChild<QLabel*>(QStringLiteral("avis"))->text().isEmpty());
        QVERIFY(Historique::recu(*f).isEmpty());
        QVERIFY(!f->findChild<QPushButton*>(QStringLiteral("reimprimer"))->isEnabled());
        // A date matches both tickets, listed newest first.
        Historique::chercher(*f, "05/03/2024");
        QCOMPARE(Historique::numeros(*f), QStringList({"2", "1"}));
    }

    void duplicatas() {
        Historique h;
        // The ticket printer role is set so every reprint job must name "Ticket 80".
        h.services.roles().choisirTicket(QStringLiteral("Ticket 80"));
        h.b.horloge.regler(QDateTime(QDate(2024, 3, 9), QTime(18, 0, 0)));
        auto f = h.fenetre();
        Historique::chercher(*f, "1");
        // Two clicks give duplicate 1, then duplicate 2, which the loop matches as i + 1.
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("reimprimer")), Qt::LeftButton);
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("reimprimer")), Qt::LeftButton);
        QCOMPARE(h.imprimantes.travaux.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(h.imprimantes.travaux[i].imprimante, QStringLiteral("Ticket 80"));
            QVERIFY(h.imprimantes.travaux[i].termine);
            const QStringList t = CaisseTest::textes(*h.imprimantes.travaux[i].surface);
            QVERIFY2(t.contains(QStringLiteral("DUPLICATA n° %1").arg(i + 1)) &&
                         t.contains("ART000001 : Pull ") && t.contains("Ticket n° 1") &&
                         t.contains("mardi 5 mars 2024 09:01"),
                     qPrintable(t.join(u'|')));
            // "Signature : " is 12 characters, so a length above 14 requires at least three
            // characters of signature after it.
            QVERIFY(std::any_of(t.cbegin(), t.cend(), [](const QString& l) {
                return l.startsWith(QStringLiteral("Signature : ")) && l.size() > 14;
            }));
        }
        // Each duplicate writes one journal event; group_concat joins their details with '|'.
        QCOMPARE(h.b.valeur("SELECT group_concat(Detail, '|') FROM EVENEMENTS WHERE Genre = ?",
                            {evenements::duplicata()})
                     .toString(),
                 QStringLiteral("ticket n° 1, duplicata n° 1|ticket n° 1, duplicata n° 2"));
        // The journal is written before the paper: a printer that fails still counts it.
        h.imprimantes.enPanne = true;
        // Ok answers the printing error message. That message naming duplicata n° 3 shows the
        // count advanced despite the failed print.
        h.dialogues.reponses << Dialogues::Reponse::Ok;
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("reimprimer")), Qt::LeftButton);
        QVERIFY(h.dialogues.textes().last().contains(QStringLiteral("duplicata n° 3")));
    }

    void annulation() {
        Historique h;
        const qint64 courant = *h.tab->ticketCourant();
        // A line on the till's open ticket lets the test check that cancelling uses a new ticket
        // and leaves this one alone.
        h.taper("ART000002"); // the till's ticket under way
        auto f = h.fenetre();
        Historique::chercher(*f, "1");
        // Refused at the question: nothing.
        h.dialogues.reponses << Dialogues::Reponse::Non;
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("annulerTicket")),
                          Qt::LeftButton);
        QCOMPARE(h.b.valeur("SELECT count(*) FROM TICKETS WHERE Genre = 'ANNULATION'").toInt(), 0);
        // Oui confirms the cancellation and Ok acknowledges the message that follows.
        h.dialogues.reponses << Dialogues::Reponse::Oui << Dialogues::Reponse::Ok;
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("annulerTicket")),
                          Qt::LeftButton);
        // The cancelling ticket is found by the number it cancels. It is numbered after the till's
        // open ticket.
        const qint64 annulant =
            h.b.valeur("SELECT NumeroTicket FROM TICKETS WHERE TicketAnnule = 1").toLongLong();
        QVERIFY(annulant > courant);
        QVERIFY(h.clos(annulant));
        // The cancelling ticket repeats the sale with its signs reversed: the article and its
        // quantity go negative and the card payment positive.
        QCOMPARE(h.lignes(annulant), QStringList({"ART000001|-40|-6.56|-1", "CB|40|0|0"}));
        QCOMPARE(
            h.b.valeur("SELECT EnStock FROM ARTICLES WHERE CodeArticle = 'ART000001'").toDouble(),
            5.0);
        // The window shows the cancelling ticket; the till keeps its ticket and its line.
        QCOMPARE(f->ticketMontre(), std::optional<qint64>(annulant));
        // A cancelling ticket cannot itself be cancelled, so its button is disabled.
        QVERIFY(!f->findChild<QPushButton*>(QStringLiteral("annulerTicket"))->isEnabled());
        QCOMPARE(*h.tab->ticketCourant(), courant);
        QCOMPARE(h.codes(courant), QStringList({"ART000002"}));
        QVERIFY(!h.clos(courant));
    }

    // A coat paid 149 by card, then 100,01 and 300 in cash (91,21 of change), cancelled: the
    // cancelling ticket prints its own receipt, says what it cancels and what goes back by each
    // means; the operator is told the same; a reprint is that receipt's first duplicate.
    void annulationImprimee() {
        Historique h;
        h.services.roles().choisirTicket(QStringLiteral("Ticket 80"));
        // Priced 457,80 with 20 % TVA, the coat carries 457,80 − 457,80 / 1,2 = 76,30 of TVA, as
        // its line shows.
        exiger(h.b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                       "EnStock) VALUES ('MANTEAU', 'Manteau ', 457.8, 20, 3)"),
               "manteau");
        h.taper("MANTEAU");
        // The three amounts answer the three payment clicks in order: 149 by card, then 100,01 and
        // 300 in cash. They total 549,01, so 91,21 is given back. The cash refund is then 100,01 +
        // 300 − 91,21 = 308,80.
        h.dialogues.saisies << QStringLiteral("149") << QStringLiteral("100,01")
                            << QStringLiteral("300");
        // Oui answers the closing question once the ticket is paid.
        h.dialogues.reponses << Dialogues::Reponse::Oui;
        h.cliquer("paiement_2");
        h.cliquer("paiement_1");
        h.cliquer("paiement_1");
        exiger(h.clos(3), "manteau vendu");
        QCOMPARE(h.lignes(3),
                 QStringList({"MANTEAU|457.8|76.3|1", "CB|-149|0|0", "ESPECES|-100.01|0|0",
                              "ESPECES|-300|0|0", "RENDU|91.21|0|0"}));
        h.imprimantes.travaux.clear();
        h.b.horloge.regler(QDateTime(QDate(2024, 3, 9), QTime(18, 0, 0)));
        auto f = h.fenetre();
        Historique::chercher(*f, "3");
        h.dialogues.reponses << Dialogues::Reponse::Oui << Dialogues::Reponse::Ok;
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("annulerTicket")),
                          Qt::LeftButton);
        const qint64 annulant =
            h.b.valeur("SELECT NumeroTicket FROM TICKETS WHERE TicketAnnule = 3").toLongLong();
        QVERIFY(h.clos(annulant));

        // Cancelling prints exactly one job, the cancelling ticket's own receipt.
        QCOMPARE(h.imprimantes.travaux.size(), 1);
        QCOMPARE(h.imprimantes.travaux[0].imprimante, QStringLiteral("Ticket 80"));
        QVERIFY(h.imprimantes.travaux[0].termine);
        const QStringList original = CaisseTest::textes(*h.imprimantes.travaux[0].surface);
        const QString annule = QStringLiteral("ANNULATION du ticket n° 3");
        QCOMPARE(original.mid(0, 2), QStringList({annule, "MANTEAU : Manteau "}));
        for (const QString& attendu :
             {QStringLiteral("Remboursement CB : 149,00 €"),
              QStringLiteral("Remboursement ESPECES : 308,80 €"),
              QStringLiteral("Total ttc : -457,80 €"), QStringLiteral("Restant dû : 0,00 €"),
              QStringLiteral("samedi 9 mars 2024 18:00"),
              QStringLiteral("Ticket n° %1").arg(annulant)})
            QVERIFY2(original.contains(attendu), qPrintable(original.join(u'|')));
        // The sale's payment and change lines are replaced by refund lines, and the first print is
        // no duplicate.
        for (const QString& l : original)
            QVERIFY2(!l.startsWith("DUPLICATA") && !l.startsWith("Rendu") &&
                         !l.startsWith("ESPECES : ") && !l.startsWith("CB : "),
                     qPrintable(l));
        // The signature line comes last.
        QVERIFY(original.last().startsWith(QStringLiteral("Signature : ")));
        const QString message = h.dialogues.textes().last();
        QVERIFY2(message.contains(QStringLiteral("annulé par le ticket n° %1").arg(annulant)) &&
                     message.contains(QStringLiteral("carte bancaire : 149,00 €")) &&
                     message.contains(QStringLiteral("espèces : 308,80 €")),
                 qPrintable(message));
        // The window shows the cancelling ticket as printed.
        QCOMPARE(Historique::recu(*f).mid(0, 2), original.mid(0, 2));

        // Reprinted a day later: its first duplicate, said at the top with the reprint's date.
        h.b.horloge.regler(QDateTime(QDate(2024, 3, 10), QTime(10, 30, 0)));
        // Reprinted the next day, the duplicate must carry both dates: the reprint's at the top
        // and the ticket's own below.
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("reimprimer")), Qt::LeftButton);
        QCOMPARE(h.imprimantes.travaux.size(), 2);
        const QStringList duplicata = CaisseTest::textes(*h.imprimantes.travaux[1].surface);
        QCOMPARE(duplicata.mid(0, 4),
                 QStringList({"DUPLICATA n° 1", "Réimprimé le dimanche 10 mars 2024 10:30", annule,
                              "MANTEAU : Manteau "}));
        QVERIFY(duplicata.contains(QStringLiteral("Remboursement ESPECES : 308,80 €")));
        QVERIFY(duplicata.contains(QStringLiteral("samedi 9 mars 2024 18:00")));
        // Only one duplicate event exists, and it names the cancelling ticket, not ticket 3.
        QCOMPARE(
            h.b.valeur("SELECT Detail FROM EVENEMENTS WHERE Genre = ?", {evenements::duplicata()})
                .toString(),
            QStringLiteral("ticket n° %1, duplicata n° 1").arg(annulant));
    }
};

TALMIR_TEST(TestHistoriqueTickets)
#include "tst_historiquetickets.moc"
