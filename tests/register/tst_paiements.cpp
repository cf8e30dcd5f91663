#include "sequencecaisse.h"
#include "support/testmain.h"

#include <QtTest>

namespace {
Montant euros(double v) {
    return Montant::depuisDouble(v);
}
} // namespace

// What the till takes as a payment: on a ticket that owes the customer money (returns worth more
// than the sales) the amount handed back, never more than owed; a correction of a means, never
// more than it paid; nothing on a ticket that has nothing to pay, but cash handed over before the
// first article. Each read back from the database.
class TestPaiements : public QObject {
    Q_OBJECT
  private slots:
    void paiements_data() {
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<QString>("paiement");
        QTest::addColumn<QString>("refus"); // a part of the reason; empty: recorded
        QTest::addColumn<Montant>("restant");
        QTest::addColumn<QStringList>("codes");
        const QString ok;
        QTest::newRow("un retour rembourse en especes")
            << QStringList{"qt -1", "A40"} << "ESPECES 30" << ok << euros(-10)
            << QStringList{"A40", "ESPECES"};
        QTest::newRow("un retour rembourse sur la carte")
            << QStringList{"qt -1", "A40"} << "CB 40" << ok << Montant()
            << QStringList{"A40", "CB"};
        QTest::newRow("rembourser plus que du")
            << QStringList{"qt -1", "A40"} << "CB 50"
            << "Il n'est dû que 40,00 €" << euros(-40) << QStringList{"A40"};
        QTest::newRow("echange: retour de 79,90, vente de 40")
            << QStringList{"qt -1", "C7990", "A40"} << "ESPECES 39.90" << ok << Montant()
            << QStringList{"C7990", "A40", "ESPECES"};
        QTest::newRow("carte sur un ticket vide")
            << QStringList{} << "CB 50"
            << "ne peut pas dépasser le restant dû" << Montant() << QStringList{};
        // Cash before the first article is recorded as it is: no change line, nothing being due.
        QTest::newRow("especes avant le premier article")
            << QStringList{} << "ESPECES 50" << ok << euros(-50) << QStringList{"ESPECES"};
        QTest::newRow("puis l'article: la monnaie rendue")
            << QStringList{"ESPECES 50", "A40"} << "ESPECES 10" << ok << Montant()
            << QStringList{"ESPECES", "A40", "ESPECES"};
        QTest::newRow("rien a payer sur un ticket solde")
            << QStringList{"A40", "CB 40"} << "ESPECES 5"
            << "Il ne reste rien à payer" << Montant() << QStringList{"A40", "CB"};
        QTest::newRow("correction d'un paiement") << QStringList{"A40", "CB 30"} << "CB -10" << ok
                                                  << euros(20) << QStringList{"A40", "CB", "CB"};
        QTest::newRow("reprendre plus que paye")
            << QStringList{"A40", "CB 30"} << "CB -40"
            << "ne peuvent pas être repris" << euros(10) << QStringList{"A40", "CB"};
        QTest::newRow("reprendre sur un autre moyen")
            << QStringList{"A40", "CB 30"} << "ESPECES -10"
            << "ne peuvent pas être repris" << euros(10) << QStringList{"A40", "CB"};
        QTest::newRow("paiement de 0") << QStringList{"A40"} << "CB 0"
                                       << "0,00 €" << euros(40) << QStringList{"A40"};
    }
    void paiements() {
        QFETCH(QStringList, avant);
        QFETCH(QString, paiement);
        QFETCH(QString, refus);
        QFETCH(Montant, restant);
        QFETCH(QStringList, codes);
        MagasinCaisse m;
        Caisse c = m.caisse();
        const QString joue = jouerTout(c, avant);
        QVERIFY2(joue.isEmpty(), qPrintable(joue));
        const QString raison = jouer(c, paiement);
        QVERIFY2(raison.contains(refus), qPrintable(raison));
        QCOMPARE(raison.isEmpty(), refus.isEmpty());
        if (!refus.isEmpty())
            QVERIFY2(raison.contains(QStringLiteral("Rien n'est enregistré"), Qt::CaseInsensitive),
                     qPrintable(raison));
        // As stored.
        exiger(c.relire(), "lignes relues");
        QStringList stockes;
        for (const LigneTicket& l : c.lignes())
            stockes << l.codeArticle;
        QCOMPARE(stockes, codes);
        QCOMPARE(c.totaux().restant, restant);
        QCOMPARE(Montant::depuisVariant(m.b.valeur(
                     "SELECT coalesce(sum(PrixVenteTTC), 0) FROM VENTES WHERE NumeroTicket = ?",
                     {*c.ticket()})),
                 restant);
    }

    // A return refunded closes on its negative total; what the drawer gave back is the refund.
    void retourRembourseEtClos() {
        MagasinCaisse m;
        Caisse c = m.caisse();
        QVERIFY(jouerTout(c, {"qt -1", "A40", "ESPECES 40"}).isEmpty());
        const qint64 ticket = *c.ticket();
        const Resultat<Caisse::Cloture> clos =
            c.terminer(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        QVERIFY2(clos && !clos->vide, qPrintable(clos ? QString() : clos.raison()));
        QCOMPARE(Montant::depuisVariant(
                     m.b.valeur("SELECT TotalTTC FROM TICKETS WHERE NumeroTicket = ?", {ticket})),
                 euros(-40));
        QCOMPARE(m.b.valeur("SELECT EnStock FROM ARTICLES WHERE CodeArticle = 'A40'").toDouble(),
                 6.0);
    }
};

TALMIR_TEST(TestPaiements)
#include "tst_paiements.moc"
