#include "common/formats.h"
#include "journals/clotures.h"
#include "printing/rolesimprimantes.h"
#include "printing/serviceimpression.h"
#include "support/e2e/programmereel.h"
#include "support/testmain.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// A shop's first week at the real till, under a window manager, typed into as a scanner and an
// operator type: discounts after discounts, a discount on the ticket after a payment, a return
// sold at a new price and refunded, a quantity left typed when a ticket closes. The amounts
// stored are the sound ones, each receipt (PDF) says what is stored, and a day's closure over
// these tickets is their lines per rate and per means.
class TestRemisesReelles : public QObject {
    Q_OBJECT

    static QString boite() { return QStringLiteral("^TALMIR Vestimentaire$"); }

    // The lines of ticket `numero`, "code|amount|VAT|qt", in order.
    static QStringList lignes(ProgrammeReel& p, qint64 numero) {
        QStringList r;
        const int n =
            p.valeur("SELECT count(*) FROM VENTES WHERE NumeroTicket = ?", {numero}).toInt();
        for (int i = 0; i < n; ++i)
            r << p.valeur("SELECT CodeArticle || '|' || printf('%.2f', PrixVenteTTC) || '|' || "
                          "printf('%.2f', TVA) || '|' || printf('%g', qt) FROM VENTES WHERE "
                          "NumeroTicket = ? ORDER BY Id LIMIT 1 OFFSET ?",
                          {numero, i})
                     .toString();
        return r;
    }
    static qint64 ouvert(ProgrammeReel& p) {
        return p.valeur("SELECT max(NumeroTicket) FROM TICKETS WHERE TicketClos = 0").toLongLong();
    }
    static int nombreDeLignes(ProgrammeReel& p) {
        return p.valeur("SELECT count(*) FROM VENTES").toInt();
    }
    static QString echec(ProgrammeReel& p, const QString& quoi) {
        const QString image = QStringLiteral("/tmp/e2e_remises_%1.png").arg(quoi);
        p.capture(image);
        return QStringLiteral("%1 ; fenêtre active : « %2 » ; écran : %3")
            .arg(quoi, p.fenetreActive(), image);
    }
    // The id of the active window.
    static QByteArray active(ProgrammeReel& p) {
        QByteArray id;
        return p.xdotool({QStringLiteral("getactivewindow")}, 5000, &id) ? id.trimmed()
                                                                         : QByteArray();
    }

    // Types a word of the till (or a code), then waits for what it records: `lignes` more lines.
    static bool saisir(ProgrammeReel& p, const QString& texte, int lignesEnPlus = 1) {
        const int avant = nombreDeLignes(p);
        return p.scanner(texte) &&
               p.attendre([&] { return nombreDeLignes(p) >= avant + lignesEnPlus; });
    }
    // A word whose box asks an amount: the box is answered with `reponse` (empty: its default)
    // and Return, and what it records is waited for.
    static bool repondre(ProgrammeReel& p, const QString& mot, const QString& reponse,
                         int lignesEnPlus = 1) {
        const int avant = nombreDeLignes(p);
        const QByteArray principale = active(p);
        if (!p.scanner(mot) || !p.attendre([&] {
                const QByteArray id = active(p);
                return !id.isEmpty() && id != principale &&
                       QRegularExpression(boite()).match(p.fenetreActive()).hasMatch();
            }))
            return false;
        // The operator types the answer over the default, at a person's pace.
        if (!reponse.isEmpty() &&
            !(p.touches({QStringLiteral("ctrl+a")}, 100) && p.taper(reponse, 100)))
            return false;
        return p.touches({QStringLiteral("Return")}, 100) &&
               p.attendre([&] { return nombreDeLignes(p) >= avant + lignesEnPlus; });
    }
    // The closing offer that follows a payment, accepted: the ticket is closed and printed.
    static bool accepterLOffre(ProgrammeReel& p, qint64 ticket) {
        if (!p.attendreFenetreActive(boite()))
            return false;
        QTest::qWait(2 * 50); // (an Enter within a scanner's key gap would end the last scan)
        return p.touches({QStringLiteral("Return")}, 100) && p.attendre([&] {
            return p.valeur("SELECT TicketClos FROM TICKETS WHERE NumeroTicket = ?", {ticket})
                       .toInt() == 1;
        });
    }

    // The text of the receipts printed into the PDF printer's folder, oldest first.
    static QStringList recus(ProgrammeReel& p) {
        QStringList textes;
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QDir dossier(p.dossier() + QStringLiteral("/Impressions"));
        for (const QString& f :
             dossier.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
            QProcess t;
            t.start(pdftotext,
                    {QStringLiteral("-layout"), dossier.filePath(f), QStringLiteral("-")});
            t.waitForFinished(20000);
            textes << QString::fromUtf8(t.readAllStandardOutput()).replace(QChar(0xA0), u' ');
        }
        return textes;
    }

  private slots:
    void init() {
        if (const QString manque = ProgrammeReel::manque(); !manque.isEmpty())
            QSKIP(qPrintable(QStringLiteral("manque pour lancer le programme : ") + manque));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext absent (paquet poppler-utils)");
    }

    void semaineDUneBoutique() {
        ProgrammeReel p(BoutiqueTest::Base::Vide);
        BoutiqueTest& b = p.boutique();
        QVERIFY(b.ouvrir());
        QVERIFY(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, "
                      "EnStock) VALUES ('A40', 'Veste ', 40, 20, 9), ('B1055', 'Livre ', 10.55, "
                      "5.5, 9), ('C7990', 'Manteau ', 79.90, 20, 9)"));
        b.bdd.fermer();
        const Reglages reglages = b.services().reglages();
        reglages.ecrire(RolesImprimantes::reglageTicket(QString()),
                        ServiceImpression::nomImprimantePdf());
        QVERIFY2(p.demarrer(), qPrintable(p.erreur()));

        // A discount after a discount acts on the article at the price it has now.
        const qint64 t1 = ouvert(p);
        QVERIFY(saisir(p, QStringLiteral("A40")));
        QVERIFY2(repondre(p, QStringLiteral("PRIX REMISE"), QStringLiteral("30")),
                 qPrintable(echec(p, "prix_solde")));
        QVERIFY2(repondre(p, QStringLiteral("REMISE sur ARTICLE"), QStringLiteral("10")),
                 qPrintable(echec(p, "pourcentage_dernier")));
        QVERIFY2(repondre(p, QStringLiteral("PRIX REMISE"), QStringLiteral("25")),
                 qPrintable(echec(p, "second_prix_solde")));
        QVERIFY2(repondre(p, QStringLiteral("CB"), QString()), qPrintable(echec(p, "cb")));
        QVERIFY2(accepterLOffre(p, t1), qPrintable(echec(p, "offre_1")));

        // A discount on the ticket after a payment: a share of the articles, each rate its own.
        const qint64 t2 = ouvert(p);
        QVERIFY(saisir(p, QStringLiteral("B1055")));
        QVERIFY(saisir(p, QStringLiteral("A40")));
        QVERIFY2(repondre(p, QStringLiteral("REMISE EXCEPTIONNELLE"), QStringLiteral("5"), 2),
                 qPrintable(echec(p, "remise")));
        QVERIFY2(repondre(p, QStringLiteral("ESPECES"), QStringLiteral("20")),
                 qPrintable(echec(p, "especes")));
        QVERIFY2(repondre(p, QStringLiteral("REMISE sur SOUSTOTAL"), QStringLiteral("10"), 2),
                 qPrintable(echec(p, "pourcentage_total")));
        QVERIFY2(repondre(p, QStringLiteral("CB"), QString()), qPrintable(echec(p, "cb_2")));
        QVERIFY2(accepterLOffre(p, t2), qPrintable(echec(p, "offre_2")));

        // A return sold at a new price is refunded at that price.
        const qint64 t3 = ouvert(p);
        QVERIFY(p.scanner(QStringLiteral("-1")));
        QVERIFY(saisir(p, QStringLiteral("A40")));
        QVERIFY2(repondre(p, QStringLiteral("PRIX REMISE"), QStringLiteral("30")),
                 qPrintable(echec(p, "prix_solde_retour")));
        QVERIFY2(repondre(p, QStringLiteral("ESPECES"), QString()),
                 qPrintable(echec(p, "remboursement")));
        QVERIFY2(accepterLOffre(p, t3), qPrintable(echec(p, "offre_3")));

        // A quantity typed and left when the ticket closes is not the next customer's.
        const qint64 t4 = ouvert(p);
        QVERIFY(saisir(p, QStringLiteral("C7990")));
        QVERIFY(p.scanner(QStringLiteral("3")));
        QVERIFY2(repondre(p, QStringLiteral("CB"), QString()), qPrintable(echec(p, "cb_4")));
        QVERIFY2(accepterLOffre(p, t4), qPrintable(echec(p, "offre_4")));
        const qint64 t5 = ouvert(p);
        QVERIFY(saisir(p, QStringLiteral("B1055")));
        QVERIFY(p.arreter());

        QCOMPARE(lignes(p, t1), (QStringList{"A40|40.00|6.67|1", "REMISE|-10.00|-1.67|1",
                                             "REMISE sur ARTICLE 10 %|-3.00|-0.50|1",
                                             "REMISE|-2.00|-0.33|1", "CB|-25.00|0.00|0"}));
        QCOMPARE(lignes(p, t2),
                 (QStringList{"B1055|10.55|0.55|1", "A40|40.00|6.67|1", "REMISE|-1.04|-0.05|1",
                              "REMISE|-3.96|-0.66|1", "ESPECES|-20.00|0.00|0",
                              "REMISE sur SOUSTOTAL 10 %|-0.95|-0.05|1",
                              "REMISE sur SOUSTOTAL 10 %|-3.61|-0.60|1", "CB|-20.99|0.00|0"}));
        QCOMPARE(lignes(p, t3), (QStringList{"A40|-40.00|-6.67|-1", "REMISE|10.00|1.67|1",
                                             "ESPECES|30.00|0.00|0"}));
        QCOMPARE(lignes(p, t4), (QStringList{"C7990|79.90|13.32|1", "CB|-79.90|0.00|0"}));
        QCOMPARE(lignes(p, t5), QStringList{"B1055|10.55|0.55|1"});

        // Each receipt says what is stored: its number, each line's amount, its total.
        const QStringList textes = recus(p);
        QCOMPARE(textes.size(), 4);
        const QList<QPair<qint64, QStringList>> attendus = {
            {t1, {"-10,00 €", "-3,00 €", "-2,00 €", "Total ttc : 25,00 €", "CB : 25,00 €"}},
            {t2,
             {"REMISE (TVA 5,5 %)", "REMISE (TVA 20 %)", "-1,04 €", "-3,96 €", "-0,95 €", "-3,61 €",
              "Total ttc : 40,99 €", "ESPECES : 20,00 €", "CB : 20,99 €"}},
            {t3,
             {"-40,00 €", "10,00 €", "Remboursement ESPECES : 30,00 €", "Total ttc : -30,00 €"}},
            {t4, {"79,90 €", "Total ttc : 79,90 €", "CB : 79,90 €"}}};
        for (qsizetype i = 0; i < attendus.size(); ++i) {
            const QString& texte = textes[i];
            QVERIFY2(texte.contains(QStringLiteral("Ticket n° %1").arg(attendus[i].first)),
                     qPrintable(texte));
            QVERIFY2(texte.contains(QStringLiteral("Restant dû : 0,00 €")), qPrintable(texte));
            for (const QString& montant : attendus[i].second)
                QVERIFY2(texte.contains(montant), qPrintable(montant + u'\n' + texte));
        }

        // A day's closure over these tickets: per rate and per means, their lines.
        QVERIFY(b.ouvrir());
        // (signed with the shop's own key, which the program made in its folder)
        const Resultat<CleFiscale> cle = CleFiscale::chargerOuCreer(p.dossier());
        QVERIFY2(cle, qPrintable(cle ? QString() : cle.raison()));
        const Resultat<QList<textefiscal::Cloture>> z = clotures::clotureDuJour(
            b.bdd, *cle, QDateTime::currentDateTime().addSecs(60), QStringLiteral("1"));
        QVERIFY2(z, qPrintable(z ? QString() : z.raison()));
        const textefiscal::Cloture& jour = z->constLast();
        QCOMPARE(jour.tickets, 4);
        QCOMPARE(jour.totalTtc, Montant::depuisCentimes(2500 + 4099 - 3000 + 7990));
        QCOMPARE(jour.parTaux.size(), 2);
        QCOMPARE(jour.parTaux[0].ttc, Montant::depuisCentimes(1055 - 104 - 95));
        QCOMPARE(jour.parTaux[0].ht, Montant::depuisCentimes(1055 - 104 - 95 - (55 - 5 - 5)));
        QCOMPARE(jour.parTaux[1].ttc,
                 Montant::depuisCentimes(2500 + 4000 - 396 - 361 - 3000 + 7990));
        for (const auto& [moyen, paye] : jour.payes)
            QCOMPARE(paye, moyen == QStringLiteral("CB")        ? Montant::depuisCentimes(12589)
                           : moyen == QStringLiteral("ESPECES") ? Montant::depuisCentimes(-1000)
                                                                : Montant());
    }
};

TALMIR_TEST(TestRemisesReelles)
#include "tst_remisesreelles.moc"
