#include "fiscal/clefiscale.h"
#include "fiscal/textefiscal.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
textefiscal::Ticket ticketExemple() {
    textefiscal::Ticket t;
    t.numero = 46;
    t.cloture = QDateTime(QDate(2026, 12, 10), QTime(20, 37, 5));
    t.total = Montant::depuisCentimes(14980);
    t.parTaux = {{19.6, Montant::depuisCentimes(9490)},
                 {5.5, Montant::depuisCentimes(1000)},
                 {19.600000001, Montant::depuisCentimes(4490)}};
    return t;
}
} // namespace

// The till's signing key and the texts its signatures cover.
class TestFiscal : public QObject {
    Q_OBJECT
  private slots:
    // Made once, kept private, read again the next time; its signatures check with the public
    // key only for the text signed.
    void cleDeLInstallation() {
        QTemporaryDir d;
        const Resultat<CleFiscale> cle = CleFiscale::chargerOuCreer(d.path());
        QVERIFY2(cle, qPrintable(cle.raison()));
        const QString prive = QDir(d.path()).filePath(CleFiscale::fichierPrive());
        QCOMPARE(QFile::permissions(prive), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser);
        QFile publique(QDir(d.path()).filePath(CleFiscale::fichierPublic()));
        QVERIFY(publique.open(QIODevice::ReadOnly));
        const QByteArray pem = publique.readAll();
        QCOMPARE(pem, cle->publiquePem());

        const Resultat<CleFiscale> relue = CleFiscale::chargerOuCreer(d.path());
        QVERIFY(relue);
        QCOMPARE(relue->publiquePem(), pem);

        const QByteArray texte = textefiscal::texte(ticketExemple());
        const Resultat<QByteArray> signature = relue->signer(texte);
        QVERIFY(signature);
        const Resultat<ClePublique> verif = ClePublique::lire(pem);
        QVERIFY(verif);
        QCOMPARE(verif->verifier(texte, *signature).valeurOu(false), true);
        QByteArray change = texte;
        change.replace("TOTAL=149.8000", "TOTAL=149.7000");
        QCOMPARE(verif->verifier(change, *signature).valeurOu(true), false);

        // Another installation's key does not vouch for this one's records.
        QTemporaryDir autre;
        const Resultat<CleFiscale> autreCle = CleFiscale::chargerOuCreer(autre.path());
        QVERIFY(autreCle);
        QCOMPARE(
            ClePublique::lire(autreCle->publiquePem())->verifier(texte, *signature).valeurOu(true),
            false);
        // A damaged signature is no signature; a damaged key is a failure that says so.
        QCOMPARE(verif->verifier(texte, "pas une signature !").valeurOu(true), false);
        QCOMPARE(verif->verifier(texte, QByteArray()).valeurOu(true), false);
        QCOMPARE(verif->verifier(texte, QByteArray("AAAA")).valeurOu(true), false);
        const Resultat<ClePublique> abimee =
            ClePublique::lire("-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----\n");
        QVERIFY(!abimee);
        QVERIFY(abimee.raison().contains(QStringLiteral("clé publique")));
    }

    // A key file that cannot be read stops the signing rather than being replaced by a new key;
    // a lost public key is written again from the private one.
    void cleAbimee() {
        QTemporaryDir d;
        const QString prive = QDir(d.path()).filePath(CleFiscale::fichierPrive());
        QFile f(prive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN PRIVATE KEY-----\nabîmée\n-----END PRIVATE KEY-----\n");
        f.close();
        const Resultat<CleFiscale> cle = CleFiscale::chargerOuCreer(d.path());
        QVERIFY(!cle);
        QVERIFY2(cle.raison().contains(QStringLiteral("clé de signature")),
                 qPrintable(cle.raison()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("abîmée"));
        f.close();

        QTemporaryDir d2;
        const Resultat<CleFiscale> neuve = CleFiscale::chargerOuCreer(d2.path());
        QVERIFY(neuve);
        QVERIFY(QFile::remove(QDir(d2.path()).filePath(CleFiscale::fichierPublic())));
        const Resultat<CleFiscale> relue = CleFiscale::chargerOuCreer(d2.path());
        QVERIFY(relue);
        QVERIFY(QFile::exists(QDir(d2.path()).filePath(CleFiscale::fichierPublic())));
        QCOMPARE(relue->publiquePem(), neuve->publiquePem());
    }

    // The text signed: every field in a fixed form, rates in order and merged.
    void texteDUnTicket() {
        textefiscal::Ticket t = ticketExemple();
        QCOMPARE(textefiscal::texte(t),
                 QByteArray("TICKET;NUMERO=46;GENRE=VENTE;DATE=20261210203705;TOTAL=149.8000;"
                            "TVA_5.50=10.0000;TVA_19.60=139.8000;PRECEDENTE=PREMIERE"));
        t.genre = textefiscal::Genre::Annulation;
        t.total = -t.total;
        t.parTaux = {{19.6, Montant::depuisDixMilliemes(-1)}};
        t.precedente = "MEUCIQ==";
        QCOMPARE(textefiscal::texte(t),
                 QByteArray("TICKET;NUMERO=46;GENRE=ANNULATION;DATE=20261210203705;"
                            "TOTAL=-149.8000;TVA_19.60=-0.0001;PRECEDENTE=MEUCIQ=="));
    }

    // The till's number stands right after the ticket's number, for a till other than the
    // first; the first till's texts are those signed before tills were numbered.
    void caisseDuTicket_data() {
        QTest::addColumn<QString>("caisse");
        QTest::addColumn<QByteArray>("debut");
        QTest::newRow("sans caisse") << QString() << QByteArray("TICKET;NUMERO=46;GENRE=VENTE;");
        QTest::newRow("caisse 1") << "1" << QByteArray("TICKET;NUMERO=46;GENRE=VENTE;");
        QTest::newRow("caisse 2") << "2" << QByteArray("TICKET;NUMERO=46;CAISSE=2;GENRE=VENTE;");
        QTest::newRow("caisse 12") << "12" << QByteArray("TICKET;NUMERO=46;CAISSE=12;GENRE=VENTE;");
    }
    void caisseDuTicket() {
        QFETCH(QString, caisse);
        QFETCH(QByteArray, debut);
        textefiscal::Ticket t = ticketExemple();
        t.caisse = caisse;
        QCOMPARE(textefiscal::texte(t), debut +
                                            "DATE=20261210203705;TOTAL=149.8000;TVA_5.50=10.0000;"
                                            "TVA_19.60=139.8000;PRECEDENTE=PREMIERE");
    }

    // Each field the signature covers changes the text.
    void chaqueChampCompte_data() {
        QTest::addColumn<int>("champ");
        const char* noms[] = {"numéro",     "genre", "date", "total", "taux", "montant d'un taux",
                              "précédente", "caisse"};
        for (int i = 0; i < 8; ++i)
            QTest::newRow(noms[i]) << i;
    }
    void chaqueChampCompte() {
        QFETCH(int, champ);
        textefiscal::Ticket t = ticketExemple();
        const QByteArray avant = textefiscal::texte(t);
        switch (champ) {
        case 0:
            t.numero = 47;
            break;
        case 1:
            t.genre = textefiscal::Genre::Annulation;
            break;
        case 2:
            t.cloture = t.cloture.addSecs(1);
            break;
        case 3:
            t.total += Montant::depuisDixMilliemes(1);
            break;
        case 4:
            t.parTaux[1].taux = 5.51;
            break;
        case 5:
            t.parTaux[0].ttc += Montant::depuisCentimes(1);
            break;
        case 6:
            t.precedente = "x";
            break;
        case 7:
            t.caisse = QStringLiteral("2");
            break;
        }
        QVERIFY(textefiscal::texte(t) != avant);
    }
};

TALMIR_TEST(TestFiscal)
#include "tst_fiscal.moc"
