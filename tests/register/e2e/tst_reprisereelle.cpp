#include "register/caisse.h"
#include "support/e2e/programmereel.h"
#include "support/testmain.h"

#include <QDir>
#include <QtTest>

// The real till restarted after a stop between a payment and the ticket's closing, typed into as
// a keyboard-wedge scanner types while its first question appears.
class TestRepriseReelle : public QObject {
    Q_OBJECT

    static QString principale() { return QStringLiteral("^Point de Vente"); }
    static QString boite() { return QStringLiteral("^TALMIR Vestimentaire$"); }

    // Fails with a picture of the screen and the active window's title.
    static QString echec(ProgrammeReel& p, const char* quoi) {
        const QString image = QStringLiteral("/tmp/e2e_reprise_%1.png").arg(QLatin1String(quoi));
        p.capture(image);
        return QStringLiteral("%1 ; fenêtre active : « %2 » ; écran : %3")
            .arg(QLatin1String(quoi), p.fenetreActive(), image);
    }

    // The codes of a ticket's lines, in order.
    static QStringList codes(ProgrammeReel& p, qint64 ticket) {
        QStringList c;
        const int n =
            p.valeur("SELECT count(*) FROM VENTES WHERE NumeroTicket = ?", {ticket}).toInt();
        for (int i = 0; i < n; ++i)
            c << p.valeur("SELECT CodeArticle FROM VENTES WHERE NumeroTicket = ? ORDER BY Id "
                          "LIMIT 1 OFFSET ?",
                          {ticket, i})
                     .toString();
        return c;
    }

  private slots:
    void init() {
        if (const QString manque = ProgrammeReel::manque(); !manque.isEmpty())
            QSKIP(qPrintable(QStringLiteral("manque pour lancer le programme : ") + manque));
    }

    // The current ticket is paid and open when the program starts: it is offered for closing
    // before anything else. A code scanned while the question appears, or once it is up, is the
    // next customer's: it is no answer, and it is sold on the new ticket once the paid one is
    // closed and signed, printed or not as answered.
    void scanPendantLaQuestion_data() {
        QTest::addColumn<bool>("questionAffichee"); // scanned once the question has the keyboard
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("pendant qu'elle apparaît, imprimé") << false << "Return" << true;
        QTest::newRow("une fois affichée, sans impression") << true << "Escape" << false;
    }
    void scanPendantLaQuestion() {
        QFETCH(bool, questionAffichee);
        QFETCH(QString, reponse);
        QFETCH(bool, imprime);
        ProgrammeReel p;
        // The last customer's dress, paid by card; the program stopped before its closing.
        qint64 paye = 0;
        {
            BoutiqueTest& b = p.boutique();
            QVERIFY(b.ouvrir());
            Caisse c(b.bdd, b.cle, QStringLiteral("1"), 1);
            QVERIFY(c.ouvrirTicket());
            const Resultat<Caisse::Lecture> article = c.lire(QStringLiteral("ART000001"));
            QVERIFY(article && article->article);
            QVERIFY(c.vendre(*article->article));
            QVERIFY(c.payer(QStringLiteral("CB"), c.totaux().restant));
            paye = *c.ticket();
            b.bdd.fermer();
        }
        QVERIFY2(p.demarrerSansAttendre(), qPrintable(p.erreur()));
        // The next customer's code, as soon as the program has the keyboard.
        const QString attendue = questionAffichee ? boite() : principale() + u'|' + boite();
        if (!p.attendreFenetreActive(attendue, 30000))
            QFAIL(qPrintable(echec(p, "demarrage")));
        QVERIFY(p.scanner(QStringLiteral("ART000003")));
        if (!p.attendreFenetreActive(boite()))
            QFAIL(qPrintable(echec(p, "question")));
        // The operator answers as a person does, after the scanner's beep: the answer's key is
        // not the other half of the scan's line end.
        QVERIFY(p.touches({QStringLiteral("Shift_L"), reponse}, 150));
        // The paid ticket closed and signed, the scan the first line of the next one.
        const auto suivant = [&] {
            return p.valeur("SELECT max(NumeroTicket) FROM TICKETS WHERE TicketClos = 0")
                .toLongLong();
        };
        const bool fait = p.attendre([&] {
            return p.valeur("SELECT count(*) FROM TICKETS WHERE NumeroTicket = ? AND TicketClos "
                            "= 1 AND Signature IS NOT NULL",
                            {paye})
                           .toInt() == 1 &&
                   suivant() > paye && !codes(p, suivant()).isEmpty();
        });
        if (!fait)
            QFAIL(qPrintable(echec(p, "fermeture") +
                             QStringLiteral(" ; ticket payé : %1 ; suivant n° %2 : %3")
                                 .arg(codes(p, paye).join(u','))
                                 .arg(suivant())
                                 .arg(codes(p, suivant()).join(u','))));
        QCOMPARE(codes(p, paye), (QStringList{"ART000001", "CB"}));
        QCOMPARE(codes(p, suivant()), QStringList{"ART000003"});
        const QDir impressions(p.dossier() + QStringLiteral("/Impressions"));
        if (imprime)
            QVERIFY(p.attendre([&] {
                return impressions.entryList({QStringLiteral("*.pdf")}, QDir::Files).size() == 1;
            }));
        QVERIFY(p.arreter());
        QCOMPARE(codes(p, suivant()), QStringList{"ART000003"});
        QCOMPARE(impressions.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(),
                 imprime ? 1 : 0);
    }
};

TALMIR_TEST(TestRepriseReelle)
#include "tst_reprisereelle.moc"
