#include "register/tvapartaux.h"
#include "sequencecaisse.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {
Montant euros(double v) {
    return Montant::depuisDouble(v);
}

// The lines of a ticket after the first `n`, added up.
struct Somme {
    Montant prix;
    Montant tva;
};
Somme apres(const QList<LigneTicket>& lignes, qsizetype n) {
    Somme s;
    for (qsizetype i = n; i < lignes.size(); ++i) {
        s.prix += lignes[i].prix;
        s.tva += lignes[i].tva;
    }
    return s;
}
} // namespace

// The discounts as an operator keys them one after the other: what each records (its amount and
// VAT, as stored) or why it is refused, with nothing recorded.
class TestRemises : public QObject {
    Q_OBJECT
  private slots:
    void sequences_data() {
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<Montant>("montant");
        QTest::addColumn<Montant>("tva");
        QTest::addColumn<QString>("refus"); // a part of the reason; empty: recorded
        const QString ok;
        // A discount after a discount acts on the article at the price it has now.
        QTest::newRow("prix solde 30 sur 40")
            << QStringList{"A40"} << "solde 30" << euros(-10) << euros(-1.67) << ok;
        QTest::newRow("10 % apres un prix solde: 10 % de 30")
            << QStringList{"A40", "solde 30"} << "dernier 10" << euros(-3) << euros(-0.50) << ok;
        QTest::newRow("prix solde apres prix solde et 10 %: 27 -> 25")
            << QStringList{"A40", "solde 30", "dernier 10"} << "solde 25" << euros(-2)
            << euros(-0.33) << ok;
        QTest::newRow("prix solde apres 10 % du total: sur le dernier article")
            << QStringList{"A40", "B1055", "total 10"} << "solde 8" << euros(-2.55) << euros(-0.13)
            << ok;
        QTest::newRow("10 % du dernier apres une remise en euros: sur l'article")
            << QStringList{"A40", "euros 5"} << "dernier 10" << euros(-4) << euros(-0.67) << ok;
        QTest::newRow("100 % du dernier")
            << QStringList{"A40"} << "dernier 100" << euros(-40) << euros(-6.67) << ok;
        QTest::newRow("prix solde a 0: l'article offert")
            << QStringList{"A40"} << "solde 0" << euros(-40) << euros(-6.67) << ok;
        // The VAT of a discount is that of its amount rounded to the cent: 0,25 % of 10 € is
        // 0,025 €, recorded 0,03 €, whose VAT at 20 % is 0,005, so 0,01 (0,00 from 0,025).
        QTest::newRow("tva du montant arrondi (dernier)")
            << QStringList{"F10"} << "dernier 0.25" << euros(-0.03) << euros(-0.01) << ok;
        QTest::newRow("tva du montant arrondi (total)")
            << QStringList{"F10"} << "total 0.25" << euros(-0.03) << euros(-0.01) << ok;
        // A returned article is refunded at its new price.
        QTest::newRow("prix solde sur un retour: rembourse 30")
            << QStringList{"qt -1", "A40"} << "solde 30" << euros(10) << euros(1.67) << ok;
        QTest::newRow("10 % sur un retour")
            << QStringList{"qt -1", "A40"} << "dernier 10" << euros(4) << euros(0.67) << ok;
        // A ticket discount is a share of the articles and their discounts, never of payments.
        QTest::newRow("10 % du total apres un paiement")
            << QStringList{"C7990", "CB 70"} << "total 10" << euros(-7.99) << euros(-1.33) << ok;
        QTest::newRow("10 % du total sur un ticket paye d'avance")
            << QStringList{"ESPECES 100", "C7990"} << "total 10" << euros(-7.99) << euros(-1.33)
            << ok;
        // Each rate's share at its own rate: 5 € off 50,55 € is 1,04 € at 5,5 % (VAT 0,05) and
        // 3,96 € at 20 % (VAT 0,66).
        QTest::newRow("remise en euros sur deux taux")
            << QStringList{"B1055", "A40"} << "euros 5" << euros(-5) << euros(-0.71) << ok;
        QTest::newRow("10 % du total sur deux taux, apres une remise")
            << QStringList{"B1055", "A40", "euros 5"} << "total 10" << euros(-4.56) << euros(-0.65)
            << ok;
        // Refused, nothing recorded.
        QTest::newRow("prix au-dessus du prix actuel")
            << QStringList{"A40", "solde 30"} << "solde 35" << Montant() << Montant()
            << "dépasse le prix du dernier article";
        QTest::newRow("prix egal")
            << QStringList{"A40"} << "solde 40" << Montant() << Montant() << "déjà à 40,00";
        QTest::newRow("prix negatif")
            << QStringList{"A40"} << "solde -5" << Montant() << Montant() << "négatif";
        QTest::newRow("article deja a zero") << QStringList{"A40", "solde 0"} << "dernier 10"
                                             << Montant() << Montant() << "déjà à 0,00";
        QTest::newRow("remise plus grande que le ticket")
            << QStringList{"B1055"} << "euros 20" << Montant() << Montant() << "dépasse le total";
        QTest::newRow("150 % du total")
            << QStringList{"B1055"} << "total 150" << Montant() << Montant() << "100 %";
        QTest::newRow("pourcentage demesure")
            << QStringList{"B1055"} << "total 1e300" << Montant() << Montant() << "100 %";
        QTest::newRow("remise demesuree")
            << QStringList{"B1055"} << "euros 2e9" << Montant() << Montant() << "dépasse le total";
        QTest::newRow("remise negative")
            << QStringList{"B1055"} << "euros -5" << Montant() << Montant() << "négative";
        QTest::newRow("pourcentage negatif")
            << QStringList{"B1055"} << "total -10" << Montant() << Montant() << "négatif";
        QTest::newRow("0 % du dernier")
            << QStringList{"B1055"} << "dernier 0" << Montant() << Montant() << "0 %";
        QTest::newRow("remise de 0 EUR")
            << QStringList{"B1055"} << "euros 0" << Montant() << Montant() << "0,00 €";
        QTest::newRow("moins d'un centime")
            << QStringList{"B1055"} << "dernier 0.01" << Montant() << Montant() << "centime";
        QTest::newRow("remise sur un ticket de retours")
            << QStringList{"qt -1", "A40"} << "total 10" << Montant() << Montant()
            << "rien à remiser";
        QTest::newRow("remise sans article")
            << QStringList{"ESPECES 10"} << "solde 5" << Montant() << Montant() << "Aucun article";
    }
    void sequences() {
        QFETCH(QStringList, avant);
        QFETCH(QString, remise);
        QFETCH(Montant, montant);
        QFETCH(Montant, tva);
        QFETCH(QString, refus);
        MagasinCaisse m;
        Caisse c = m.caisse();
        const QString joue = jouerTout(c, avant);
        QVERIFY2(joue.isEmpty(), qPrintable(joue));
        const qsizetype n = c.lignes().size();
        const Montant du = c.totaux().restant;
        const QString raison = jouer(c, remise);
        QVERIFY2(raison.contains(refus), qPrintable(raison));
        QCOMPARE(raison.isEmpty(), refus.isEmpty());
        // What is stored, read back from the database.
        exiger(c.relire(), "lignes relues");
        const Somme s = apres(c.lignes(), n);
        QCOMPARE(s.prix, montant);
        QCOMPARE(s.tva, tva);
        if (refus.isEmpty()) {
            // A discount never raises what is due on a sale, and brings a returned article's
            // refund down, never past zero.
            QVERIFY(montant < Montant() ? c.totaux().restant < du : c.totaux().restant > du);
            QVERIFY(remises::dernierArticle(c.lignes())->prix.estNul() ||
                    (remises::dernierArticle(c.lignes())->prix < Montant()) ==
                        (remises::dernierArticle(c.lignes())->ligne.prix < Montant()));
        } else {
            QVERIFY(raison.contains(QStringLiteral("rien n'est enregistré")) ||
                    raison.contains(QStringLiteral("n'est pas enregistrée")));
        }
    }

    // A discount on the ticket is one line per rate, so each rate's VAT is reckoned on that
    // rate's own amount: on the receipt and the Z, HT + TVA = TTC per rate, each rate's VAT is
    // its amount's VAT to the cent, and the rates add up to the ticket.
    void tvaParTaux_data() {
        QTest::addColumn<QStringList>("etapes");
        QTest::addColumn<QList<Montant>>("ttc"); // per rate, by increasing rate
        QTest::addColumn<QList<Montant>>("tva");
        QTest::newRow("5,5 % et 20 %, remise 5 puis 10 % du total")
            << QStringList{"B1055", "A40", "euros 5", "total 10"}
            << QList<Montant>{euros(8.56), euros(32.43)}
            << QList<Montant>{euros(0.45), euros(5.41)};
        // -1 € over three rates of 10 €: -0,33, -0,33 and the last rate takes -0,34.
        QTest::newRow("trois taux, remise de 1 EUR")
            << QStringList{"E10", "D10", "F10", "euros 1"}
            << QList<Montant>{euros(9.67), euros(9.67), euros(9.66)}
            << QList<Montant>{euros(0.50), euros(0.88), euros(1.61)};
        QTest::newRow("un retour et une vente") << QStringList{"A40", "qt -1", "B1055", "total 50"}
                                                << QList<Montant>{euros(-5.27), euros(19.99)}
                                                << QList<Montant>{euros(-0.27), euros(3.33)};
    }
    void tvaParTaux() {
        QFETCH(QStringList, etapes);
        QFETCH(QList<Montant>, ttc);
        QFETCH(QList<Montant>, tva);
        MagasinCaisse m;
        Caisse c = m.caisse();
        const QString joue = jouerTout(c, etapes);
        QVERIFY2(joue.isEmpty(), qPrintable(joue));
        exiger(c.relire(), "lignes relues");
        const QList<TotalTaux> parTaux = totauxParTaux(c.lignes());
        QCOMPARE(parTaux.size(), ttc.size());
        Montant somme, sommeTva;
        for (qsizetype i = 0; i < parTaux.size(); ++i) {
            QCOMPARE(parTaux[i].ttc, ttc[i]);
            QCOMPARE(parTaux[i].tva, tva[i]);
            QCOMPARE(parTaux[i].ttc.tvaContenue(parTaux[i].taux).arrondiCentime(), tva[i]);
            somme += parTaux[i].ttc;
            sommeTva += parTaux[i].tva;
        }
        QCOMPARE(somme, c.totaux().totalTtc);
        QCOMPARE(sommeTva, c.totaux().totalTva);
        // Every share of a discount is stored with its rate.
        for (const LigneTicket& l : c.lignes())
            QVERIFY(l.taux.has_value());
    }

    // Above the shop's threshold of the ticket (50 % unless set), or an article given for
    // nothing, the till asks first.
    void confirmation_data() {
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<double>("seuil");
        QTest::addColumn<bool>("demandee");
        QTest::newRow("20 EUR sur 40") << QStringList{"A40"} << "euros 20" << 50.0 << false;
        QTest::newRow("20,01 EUR sur 40") << QStringList{"A40"} << "euros 20.01" << 50.0 << true;
        QTest::newRow("60 % du dernier") << QStringList{"A40"} << "dernier 60" << 50.0 << true;
        QTest::newRow("60 % du dernier, seuil 70 %")
            << QStringList{"A40"} << "dernier 60" << 70.0 << false;
        QTest::newRow("60 % du dernier, sur un ticket de 79,90 + 40")
            << QStringList{"C7990", "A40"} << "dernier 60" << 50.0 << false;
        QTest::newRow("prix solde a 0, seuil 100 %")
            << QStringList{"C7990", "A40"} << "solde 0" << 100.0 << true;
    }
    void confirmation() {
        QFETCH(QStringList, avant);
        QFETCH(QString, remise);
        QFETCH(double, seuil);
        QFETCH(bool, demandee);
        MagasinCaisse m;
        Caisse c = m.caisse();
        const QString joue = jouerTout(c, avant);
        QVERIFY2(joue.isEmpty(), qPrintable(joue));
        const QString mot = remise.section(u' ', 0, 0);
        const double v = remise.section(u' ', 1).toDouble();
        const Resultat<remises::Remise> r =
            mot == QStringLiteral("euros")     ? remises::enEuros(c.lignes(), euros(v))
            : mot == QStringLiteral("dernier") ? remises::surDernier(c.lignes(), v)
                                               : remises::prixSolde(c.lignes(), euros(v));
        QVERIFY2(r, qPrintable(r.raison()));
        QCOMPARE(remises::aConfirmer(*r, seuil), demandee);
        QVERIFY(!remises::question(*r).isEmpty());
    }

    void seuilDuReglage_data() {
        QTest::addColumn<QString>("ecrit");
        QTest::addColumn<double>("seuil");
        QTest::newRow("absent") << QString() << 50.0;
        QTest::newRow("30") << "30" << 30.0;
        QTest::newRow("virgule") << "12,5" << 12.5;
        QTest::newRow("au-dela de 100") << "150" << 50.0;
        QTest::newRow("negatif") << "-1" << 50.0;
        QTest::newRow("texte") << "beaucoup" << 50.0;
    }
    void seuilDuReglage() {
        QFETCH(QString, ecrit);
        QFETCH(double, seuil);
        MagasinCaisse m;
        const Reglages reglages = m.b.services().reglages();
        if (!ecrit.isNull())
            reglages.ecrire(remises::reglageSeuil(), ecrit);
        QCOMPARE(remises::seuil(reglages), seuil);
    }
};

TALMIR_TEST(TestRemises)
#include "tst_remises.moc"
