#include "common/formats.h"
#include "fiscal/clefiscale.h"
#include "fiscal/textefiscal.h"
#include "register/caisse.h"
#include "register/signatureticket.h"
#include "register/tickets.h"
#include "register/ticketsouverts.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
const QDateTime kQuand(QDate(2026, 3, 5), QTime(18, 30));

Montant euros(double v) {
    return Montant::depuisDouble(v);
}

// A shop whose tills left tickets open in every state: the open ticket of a till is filled
// through the till itself, then left as it is.
struct Magasin {
    BoutiqueTest b;
    Magasin() {
        exiger(b.ouvrir(), "ouverture de la boutique");
        exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                     "EnStock) VALUES ('ROBE', 'Robe ', 55, 20, 5), ('LIVRE', 'Livre ', 21.10, "
                     "5.5, 5)"),
               "articles");
    }
    // Till `caisse`'s current ticket: `codes` sold, `paye` paid by card (nothing: no payment);
    // a sub-total marker alone with no code.
    qint64 laisserOuvert(const QStringList& codes, std::optional<double> paye,
                         const QString& caisse = QStringLiteral("1")) {
        Caisse c(b.bdd, b.cle, caisse, 1);
        exiger(c.ouvrirTicket(), "ticket ouvert");
        for (const QString& code : codes)
            exiger(c.vendre(*c.lire(code)->article), "article vendu");
        if (codes.isEmpty())
            exiger(c.sousTotal(), "sous-total");
        if (paye)
            exiger(c.payer(QStringLiteral("CB"), euros(*paye)), "paiement");
        return *c.ticket();
    }
    // A new open ticket of till 1, above the others.
    qint64 nouveau() {
        exiger(b.sql("INSERT INTO TICKETS (caisse, vendeur) VALUES ('1', '1')"), "ticket créé");
        return b.valeur("SELECT max(NumeroTicket) FROM TICKETS").toLongLong();
    }
    // What the closing wrote into the ticket's row, the same on either engine.
    QString ligne(qint64 numero) {
        QSqlQuery q(b.bdd.connexion());
        if (!executer(q,
                      "SELECT TicketClos, TotalTTC, caisse, vendeur, Genre, ChaineCaisse, "
                      "Chainage, Date FROM TICKETS WHERE NumeroTicket = ?",
                      {numero}) ||
            !q.next())
            return {};
        QStringList l;
        for (int i = 0; i < 8; ++i)
            l << (i == 1 && !q.value(i).isNull() ? formatEuros(Montant::depuisVariant(q.value(i)))
                                                 : q.value(i).toString());
        return l.join(u'|');
    }
    // The ticket's signed text made again from what is stored, and whether its signature holds.
    bool signatureValide(qint64 numero) {
        QSqlQuery q(b.bdd.connexion());
        exiger(executer(q,
                        "SELECT T.Date, T.TotalTTC, T.Signature, coalesce(P.Signature, "
                        "'PREMIERE') FROM TICKETS T LEFT JOIN TICKETS P ON P.Chainage = "
                        "T.Chainage - 1 WHERE T.NumeroTicket = ?",
                        {numero}) &&
                   q.next(),
               "ticket lu");
        const QByteArray texte = textefiscal::texte(signatureticket::figures(
            numero, QStringLiteral("1"), textefiscal::Genre::Vente,
            textefiscal::dateStockee(q.value(0).toString()), Montant::depuisVariant(q.value(1)),
            *Tickets(b.bdd).lignes(numero), q.value(3).toString().toLatin1()));
        return b.cle.publique().verifier(texte, q.value(2).toString().toLatin1()).valeurOu(false);
    }
};
} // namespace

// The open tickets a day's closure must name, and the closing of the paid ones as they stand.
class TestTicketsOuverts : public QObject {
    Q_OBJECT
  private slots:
    // Tickets open with something on them, in their order; an empty ticket, one with a sub-total
    // marker alone and another till's tickets are not the till's business here.
    void ouvertsDeLaCaisse() {
        Magasin m;
        const qint64 sousTotalSeul = m.laisserOuvert({}, std::nullopt);
        const qint64 enCours = m.nouveau();
        m.laisserOuvert({"ROBE", "LIVRE"}, 20);
        const qint64 paye = m.nouveau();
        m.laisserOuvert({"ROBE"}, 55);
        m.laisserOuvert({"LIVRE"}, 21.10, QStringLiteral("2"));
        m.nouveau(); // empty, the till's current one
        const Resultat<QList<TicketOuvert>> ouverts = ticketsOuverts(m.b.bdd, QStringLiteral("1"));
        QVERIFY2(ouverts, qPrintable(ouverts.raison()));
        QCOMPARE(ouverts->size(), 2);
        QVERIFY(sousTotalSeul < enCours);
        const TicketOuvert& a = ouverts->at(0);
        QCOMPARE(a.numero, enCours);
        QCOMPARE(a.totaux.totalTtc, euros(76.10));
        QCOMPARE(a.totaux.restant, euros(56.10));
        QVERIFY(!a.paye());
        QCOMPARE(a.lignes.size(), 3);
        const TicketOuvert& b = ouverts->at(1);
        QCOMPARE(b.numero, paye);
        QCOMPARE(b.totaux.totalTtc, euros(55));
        QVERIFY(b.totaux.restant.estNul());
        QVERIFY(b.paye());
    }

    // A paid ticket terminated here is closed as the till's TERMINE closes one: the same
    // columns, the next place of the till's chain, a signature that holds on its lines.
    void termineCommeTERMINE() {
        Magasin m;
        Caisse c(m.b.bdd, m.b.cle, QStringLiteral("1"), 1);
        QVERIFY(c.ouvrirTicket());
        QVERIFY(c.vendre(*c.lire(QStringLiteral("ROBE"))->article));
        QVERIFY(c.payer(QStringLiteral("CB"), euros(55)));
        const Resultat<Caisse::Cloture> parLaCaisse = c.terminer(kQuand);
        QVERIFY(parLaCaisse && !parLaCaisse->vide);
        const qint64 ouvert = m.laisserOuvert({"ROBE"}, 55);
        const Resultat<QByteArray> signature =
            terminerTicketPaye(m.b.bdd, m.b.cle, ouvert, QStringLiteral("1"), kQuand);
        QVERIFY2(signature, qPrintable(signature.raison()));
        QCOMPARE(m.ligne(ouvert), QStringLiteral("1|55,00 €|1|1|VENTE|1|2|2026-03-05 18:30:00"));
        QCOMPARE(m.ligne(parLaCaisse->numero),
                 QStringLiteral("1|55,00 €|1|1|VENTE|1|1|2026-03-05 18:30:00"));
        QCOMPARE(m.b.valeur("SELECT Signature FROM TICKETS WHERE NumeroTicket = ?", {ouvert})
                     .toString()
                     .toLatin1(),
                 *signature);
        QVERIFY(m.signatureValide(parLaCaisse->numero));
        QVERIFY(m.signatureValide(ouvert));
    }

    // Refused, changing nothing: what TERMINE would refuse, and a ticket not open on this till.
    void refus_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("raison");
        QTest::newRow("reste dû") << "reste"
                                  << "il reste 20,00 € à payer sur le ticket n° 1";
        QTest::newRow("trop payé") << "trop"
                                   << "il reste -5,00 € à payer sur le ticket n° 1";
        QTest::newRow("vide") << "vide"
                              << "le ticket n° 1 est vide";
        QTest::newRow("autre caisse") << "autre"
                                      << "le ticket n° 1 n'est pas ouvert";
        QTest::newRow("déjà clos") << "clos"
                                   << "le ticket n° 1 n'est pas ouvert";
        QTest::newRow("inconnu") << "inconnu"
                                 << "le ticket n° 99 n'est pas ouvert";
    }
    void refus() {
        QFETCH(QString, cas);
        QFETCH(QString, raison);
        Magasin m;
        qint64 numero = 1;
        if (cas == "reste") {
            m.laisserOuvert({"ROBE"}, 35);
        } else if (cas == "trop") {
            // More than the total: only a correcting line would let it be closed.
            m.laisserOuvert({"ROBE"}, std::nullopt);
            QVERIFY(m.b.sql("INSERT INTO VENTES (NumeroTicket, CodeArticle, PrixVenteTTC, TVA, "
                            "qt) VALUES (1, 'AVOIR', -60, 0, 0)"));
        } else if (cas == "vide") {
            m.laisserOuvert({}, std::nullopt);
        } else if (cas == "autre") {
            m.laisserOuvert({"ROBE"}, 55, QStringLiteral("2"));
        } else if (cas == "clos") {
            QVERIFY(terminerTicketPaye(m.b.bdd, m.b.cle, m.laisserOuvert({"ROBE"}, 55),
                                       QStringLiteral("1"), kQuand));
        } else {
            numero = 99;
        }
        const QString avant = m.ligne(1);
        const Resultat<QByteArray> r =
            terminerTicketPaye(m.b.bdd, m.b.cle, numero, QStringLiteral("1"), kQuand.addSecs(60));
        QVERIFY(!r);
        QCOMPARE(r.raison(), raison);
        QCOMPARE(m.ligne(1), avant);
    }
};

TALMIR_TEST(TestTicketsOuverts)
#include "tst_ticketsouverts.moc"
