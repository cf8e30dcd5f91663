#include "controle/verification.h"
#include "database/versionschema.h"
#include "journals/clotures.h"
#include "register/caisse.h"
#include "register/tvapartaux.h"
#include "support/testmain.h"
#include "support/testsupport.h"

#include <QFile>
#include <QtTest>

namespace {
// A shop made and signed by the program of schema 4 (tests/data/boutique_v4, with its test key):
// discounts on the whole ticket over two rates recorded as one line without a rate, discounts of
// discounts, a cancellation, a day's closure, a sale of the next day, and an open ticket with a
// discount of 3 € on two rates.
QString donnee(const QString& nom) {
    return QStringLiteral(TALMIR_TEST_DATA "/boutique_v4/") + nom;
}

struct BoutiqueAncienne {
    BoutiqueTest b{BoutiqueTest::Base::Aucune};
    BoutiqueAncienne() {
        exiger(
            QFile::copy(donnee(QStringLiteral("boutique_v4.db")), b.installation().baseParDefaut()),
            "la boutique de schéma 4");
        QFile::setPermissions(b.installation().baseParDefaut(),
                              QFile::ReadOwner | QFile::WriteOwner);
        for (const QString& cle : {CleFiscale::fichierPrive(), CleFiscale::fichierPublic()})
            exiger(QFile::copy(donnee(cle), b.chemin(cle)), "sa clé");
        exiger(b.ouvrir(), "ouverture de la boutique");
    }
    QString verifier() {
        const Resultat<ClePublique> cle =
            verification::lireCle(donnee(CleFiscale::fichierPublic()));
        exiger(cle, "la clé publique");
        const Resultat<verification::Bilan> bilan = verification::verifier(b.bdd, *cle);
        exiger(bilan, "la vérification");
        return bilan->sain() ? QString() : bilan->echec;
    }
};
} // namespace

// What a shop signed before discounts on the whole ticket were recorded per rate keeps verifying,
// once brought to this version and after it goes on selling.
class TestBoutiqueAncienne : public QObject {
    Q_OBJECT
  private slots:
    void resteVerifiable() {
        BoutiqueAncienne a;
        QCOMPARE(versionschema::lire(a.b.bdd).valeurOu(-1), 4);
        QCOMPARE(a.verifier(), QString());
        const Resultat<> niveau = versionschema::mettreANiveau(a.b.bdd);
        QVERIFY2(niveau, qPrintable(niveau.raison()));
        QCOMPARE(a.verifier(), QString());
        QVERIFY(a.b.valeur("SELECT count(*) FROM CLOTURES").toInt() >= 1);
        QVERIFY(a.b.valeur("SELECT count(*) FROM VENTES WHERE CodeArticle = 'REMISE' AND TauxTVA "
                           "IS NULL")
                    .toInt() >= 2);

        // The open ticket of the old program goes on: a percentage of its total, shared among
        // its rates, its old discount's share counted in each.
        const Resultat<CleFiscale> cle = CleFiscale::chargerOuCreer(a.b.dossier());
        QVERIFY2(cle, qPrintable(cle ? QString() : cle.raison()));
        Caisse c(a.b.bdd, *cle, QStringLiteral("1"), 1);
        QVERIFY(c.ouvrirTicket());
        QCOMPARE(c.totaux().totalTtc, Montant::depuisCentimes(7310));
        const Resultat<LigneCalculee> remise = c.remiseSurTotal(10);
        QVERIFY2(remise, qPrintable(remise ? QString() : remise.raison()));
        QCOMPARE(remise->prix, Montant::depuisCentimes(-731));
        Montant ttc;
        for (const TotalTaux& t : totauxParTaux(c.lignes())) {
            QVERIFY(t.taux != kTauxInconnu);
            ttc += t.ttc;
        }
        QCOMPARE(ttc, c.totaux().totalTtc);
        QVERIFY(c.payer(QStringLiteral("ESPECES"), Montant::euros(100)));
        const QDateTime demain(QDate(2026, 12, 12), QTime(10, 0));
        const Resultat<Caisse::Cloture> clos = c.terminer(demain);
        QVERIFY2(clos, qPrintable(clos ? QString() : clos.raison()));
        QVERIFY(clotures::clotureDuJour(a.b.bdd, *cle, demain.addSecs(600), QStringLiteral("1")));
        QCOMPARE(a.verifier(), QString());
    }
};

TALMIR_TEST(TestBoutiqueAncienne)
#include "tst_boutiqueancienne.moc"
