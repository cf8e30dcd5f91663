/*
 * Checks the system printer set. This covers the printer list built from an injected system
 * source, with "Imprimante PDF" added, the default and current printer, name matching in
 * SelectPrinter, and the PDF files jobs leave in the shop folder's "Impressions". Each test starts
 * a job with commencer, draws on its Surface and ends it with EndDoc, whose Resultat carries any
 * failure reason; the files are then read back by a small regex scan. Two tests run this test
 * binary again as a child process, chosen by an environment variable: one checks a read-only mount
 * as root, the other a process killed while writing.
 */
#include "printing/surface.h"
#include "printing/systeme/imprimantessysteme.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// What a PDF file holds that the tests look at: its pages and their sizes in points.
struct Pdf {
    int pages = 0;
    QList<QSizeF> tailles;
};

// Reads the file as Latin-1 so each byte maps to one character for the regexes. Page objects are
// "/Type /Page" not followed by "s", which leaves out the "/Pages" tree node; each MediaBox with a
// 0 0 origin gives a width and height in points. A file that cannot be opened gives 0 pages and no
// sizes.
Pdf lirePdf(const QString& chemin) {
    QFile f(chemin);
    Pdf pdf;
    if (!f.open(QIODevice::ReadOnly))
        return pdf;
    const QByteArray octets = f.readAll();
    const QString texte = QString::fromLatin1(octets);
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    static const QRegularExpression boite(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    pdf.pages = int(texte.count(page));
    for (auto it = boite.globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        pdf.tailles.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return pdf;
}

// 72 points per inch over 25.4 mm per inch, about 2.835: 210 mm is about 595.3 points.
constexpr double pointsParMm = 72.0 / 25.4;

// Returns the same list and default on every call. Tests that need a printer to vanish mid-job
// pass their own lambda instead.
ImprimantesSysteme::SourceSysteme systeme(QStringList noms, QString defaut) {
    return [noms, defaut] { return ImprimantesSysteme::Systeme{noms, defaut}; };
}
} // namespace

class ImprimantesSystemeTest : public QObject {
    Q_OBJECT

    // Set in the private mount namespace where the shop folder's "Impressions" is read-only.
    static constexpr const char* kVariableLectureSeule = "TALMIR_IMPRESSIONS_LECTURE_SEULE";
    // Set in the program that prints a long job and is killed while its file is being written.
    static constexpr const char* kVariableTue = "TALMIR_IMPRESSION_TUEE";
    // Pages of 60 lines in the killed child's journal; any file found afterwards must hold all of
    // them.
    static constexpr int kPagesLongues = 600;

    // A job ending in a shop folder whose "Impressions" cannot be written into fails, with the
    // system's reason, and leaves no file.
    void refuseDansLeDossier(const QString& dossier) {
        // No system printer leaves only Imprimante PDF, so the job goes to a file in dossier's
        // Impressions.
        ImprimantesSysteme imprimantes(dossier, systeme({}, {}));
        auto travail = imprimantes.commencer(FormatPapier::A4);
        travail->surface().Print(QStringLiteral("Journal"));
        const Resultat<> r = travail->EndDoc();
        QVERIFY(!r);
        QVERIFY(!r.raison().isEmpty());
        QVERIFY(fichiers(dossier).isEmpty());
    }

    // Only .pdf files, in name order, which nomsDansLOrdreDesImpressions compares with the order
    // the jobs ran in.
    QStringList fichiers(const QString& dossier) const {
        return QDir(QDir(dossier).filePath(QStringLiteral("Impressions")))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

  private slots:
    void listeEtImprimanteParDefaut() {
        ImprimantesSysteme avec(QDir::tempPath(),
                                systeme({QStringLiteral("Caisse"), QStringLiteral("Bureau A4")},
                                        QStringLiteral("Bureau A4")));
        // The system's printers keep their order, with Imprimante PDF after them; with no system
        // printer it is the only entry and becomes both default and current.
        QCOMPARE(avec.imprimantes(),
                 (QStringList{QStringLiteral("Caisse"), QStringLiteral("Bureau A4"),
                              QStringLiteral("Imprimante PDF")}));
        QCOMPARE(avec.imprimanteParDefaut(), QStringLiteral("Bureau A4"));
        QCOMPARE(avec.imprimanteCourante(), QStringLiteral("Bureau A4"));

        ImprimantesSysteme sans(QDir::tempPath(), systeme({}, {}));
        QCOMPARE(sans.imprimantes(), QStringList{QStringLiteral("Imprimante PDF")});
        QCOMPARE(sans.imprimanteParDefaut(), QStringLiteral("Imprimante PDF"));
        QCOMPARE(sans.imprimanteCourante(), QStringLiteral("Imprimante PDF"));
    }

    // Matching ignores case and keeps the listed spelling, but does not trim: a trailing space, an
    // unknown name and an empty one all leave the default, Bureau A4, current.
    void SelectPrinter_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("courante");
        QTest::newRow("exact") << "Caisse"
                               << "Caisse";
        QTest::newRow("virtuelle") << "Imprimante PDF"
                                   << "Imprimante PDF";
        QTest::newRow("casse differente") << "bureau a4"
                                          << "Bureau A4";
        QTest::newRow("blanc en trop") << "Caisse "
                                       << "Bureau A4";
        QTest::newRow("inconnue") << "Imprimante du fond"
                                  << "Bureau A4";
        QTest::newRow("vide") << ""
                              << "Bureau A4";
    }
    void SelectPrinter() {
        QFETCH(QString, nom);
        QFETCH(QString, courante);
        ImprimantesSysteme imprimantes(
            QDir::tempPath(), systeme({QStringLiteral("Caisse"), QStringLiteral("Bureau A4")},
                                      QStringLiteral("Bureau A4")));
        imprimantes.SelectPrinter(nom);
        QCOMPARE(imprimantes.imprimanteCourante(), courante);
    }

    void travailPdfA4() {
        QTemporaryDir dossier;
        ImprimantesSysteme imprimantes(dossier.path(), systeme({}, {}));
        auto travail = imprimantes.commencer(FormatPapier::A4);
        Surface& s = travail->surface();
        QVERIFY(s.estImprimante());
        s.setScaleMode(Surface::Echelle::Millimetres);
        QCOMPARE(qRound(s.ScaleWidth()), 210);
        QCOMPARE(qRound(s.ScaleHeight()), 297);
        s.Print(QStringLiteral("Feuille 1"));
        s.NouvellePage();
        s.Print(QStringLiteral("Feuille 2"));
        s.NouvellePage(); // a new page left blank at the end is not sent
        const Resultat<> envoi = travail->EndDoc();
        QVERIFY2(envoi, qPrintable(envoi.raison()));
        const QStringList pdf = fichiers(dossier.path());
        QCOMPARE(pdf.size(), 1);
        const Pdf lu = lirePdf(dossier.filePath(QStringLiteral("Impressions/") + pdf.first()));
        // Only the two drawn pages, each MediaBox converting back to 210 by 297 mm.
        QCOMPARE(lu.pages, 2);
        for (const QSizeF& t : lu.tailles) {
            QCOMPARE(qRound(t.width() / pointsParMm), 210);
            QCOMPARE(qRound(t.height() / pointsParMm), 297);
        }
    }

    void ticketAussiLongQueLeDessin() {
        QTemporaryDir dossier;
        ImprimantesSysteme imprimantes(dossier.path(), systeme({}, {}));
        auto travail = imprimantes.commencer(FormatPapier::Ticket);
        Surface& s = travail->surface();
        // The ticket surface's default scale has 1440 units per inch, so × 25.4 / 1440 gives the
        // 80 mm paper width.
        QCOMPARE(qRound(s.ScaleWidth() * 25.4 / 1440), 80);
        for (int i = 0; i < 30; ++i)
            s.Print(QStringLiteral("Ligne %1").arg(i));
        s.setScaleMode(Surface::Echelle::Millimetres);
        // Bottom of the drawing in mm; the PDF page must be longer than this by less than 10 mm,
        // so the ticket's length follows what was drawn.
        const double longueur = s.basDessin();
        QVERIFY(longueur > 40);
        QVERIFY(travail->EndDoc());
        const QStringList pdf = fichiers(dossier.path());
        QCOMPARE(pdf.size(), 1);
        const Pdf lu = lirePdf(dossier.filePath(QStringLiteral("Impressions/") + pdf.first()));
        QCOMPARE(lu.pages, 1);
        QCOMPARE(lu.tailles.size(), 1);
        QCOMPARE(qRound(lu.tailles[0].width() / pointsParMm), 80);
        const double hauteurMm = lu.tailles[0].height() / pointsParMm;
        QVERIFY2(hauteurMm > longueur && hauteurMm < longueur + 10,
                 qPrintable(QStringLiteral("%1 mm pour %2 mm").arg(hauteurMm).arg(longueur)));
    }

    void nomsDansLOrdreDesImpressions() {
        QTemporaryDir dossier;
        ImprimantesSysteme imprimantes(dossier.path(), systeme({}, {}));
        QStringList ordre;
        // Each EndDoc must add exactly one file, found by removing the names present before. Names
        // follow a date, a time and a three-digit part, and sorting them must give the order the
        // jobs ran in.
        for (int i = 0; i < 4; ++i) {
            const QStringList avant = fichiers(dossier.path());
            auto travail = imprimantes.commencer(FormatPapier::Ticket);
            travail->surface().Print(QStringLiteral("Ticket %1").arg(i));
            QVERIFY(travail->EndDoc());
            QStringList apres = fichiers(dossier.path());
            for (const QString& n : avant)
                apres.removeOne(n);
            QCOMPARE(apres.size(), 1);
            QVERIFY(QRegularExpression(
                        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_\\d{3}\\.pdf$"))
                        .match(apres.first())
                        .hasMatch());
            ordre << apres.first();
        }
        QStringList trie = ordre;
        trie.sort();
        QCOMPARE(trie, ordre);
    }

    void travailVideNeSortRien() {
        QTemporaryDir dossier;
        ImprimantesSysteme imprimantes(dossier.path(), systeme({}, {}));
        auto travail = imprimantes.commencer(FormatPapier::A4);
        QVERIFY(travail->EndDoc());
        QVERIFY(fichiers(dossier.path()).isEmpty());
    }

    // Sent or refused, a job leaves its surface empty: nothing of it goes out a second time.
    void surfaceVideeApresLeTravail_data() {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("envoye");
        QTest::newRow("Imprimante PDF") << true << true;
        QTest::newRow("file disparue") << false << false;
    }
    // The source reads installee by reference, so clearing it after drawing removes the system
    // printer before EndDoc. The PDF printer still sends; Caisse TM-T20 fails. Either way the
    // surface is left with one blank page, and a second EndDoc succeeds without writing another
    // file.
    void surfaceVideeApresLeTravail() {
        QFETCH(bool, pdf);
        QFETCH(bool, envoye);
        QTemporaryDir dossier;
        bool installee = true;
        ImprimantesSysteme imprimantes(dossier.path(), [&installee] {
            return ImprimantesSysteme::Systeme{
                installee ? QStringList{QStringLiteral("Caisse TM-T20")} : QStringList{}, {}};
        });
        imprimantes.SelectPrinter(pdf ? ImprimantesSysteme::nomImprimantePdf()
                                      : QStringLiteral("Caisse TM-T20"));
        auto travail = imprimantes.commencer(FormatPapier::A4);
        travail->surface().Print(QStringLiteral("Journal"));
        travail->surface().NouvellePage();
        travail->surface().Print(QStringLiteral("page 2"));
        installee = false;
        QCOMPARE(travail->EndDoc().ok(), envoye);
        QCOMPARE(travail->surface().nombrePages(), 1);
        QVERIFY(travail->surface().pageVide(0));
        QVERIFY(travail->EndDoc());
        QCOMPARE(fichiers(dossier.path()).size(), envoye ? 1 : 0);
    }

    void dossierImpossibleAEcrire() {
        QTemporaryDir dossier;
        // A file where the folder should be: even root cannot write into it.
        QFile gene(dossier.filePath(QStringLiteral("Impressions")));
        QVERIFY(gene.open(QIODevice::WriteOnly));
        gene.close();
        ImprimantesSysteme imprimantes(dossier.path(), systeme({}, {}));
        auto travail = imprimantes.commencer(FormatPapier::Ticket);
        travail->surface().Print(QStringLiteral("Ticket"));
        // The regular file blocks the folder, and the failure reason names Impressions.
        const Resultat<> r = travail->EndDoc();
        QVERIFY(!r);
        QVERIFY(r.raison().contains(QStringLiteral("Impressions")));
    }

    // A folder the program may not write into. Permissions do not stop root: as root, the
    // folder is mounted read-only in a private mount namespace, where this test runs again.
    void dossierEnLectureSeule() {
        // Set only in the child started below, where Impressions is already mounted read-only.
        const QString monte = qEnvironmentVariable(kVariableLectureSeule);
        if (!monte.isEmpty()) {
            refuseDansLeDossier(monte); // inside the namespace
            return;
        }
        QTemporaryDir dossier;
        const QString impressions = dossier.filePath(QStringLiteral("Impressions"));
        QVERIFY(QDir().mkpath(impressions));
        // Without root, removing write permission is enough; it is given back before returning.
        if (geteuid() != 0) {
            QVERIFY(QFile::setPermissions(impressions, QFile::ReadOwner | QFile::ExeOwner));
            refuseDansLeDossier(dossier.path());
            QFile::setPermissions(impressions,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return;
        }
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("root sans unshare : le dossier en lecture seule n'est pas vérifié");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kVariableLectureSeule, dossier.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // unshare runs the shell in a private mount namespace, where Impressions is bind-mounted
        // onto itself and remounted read-only. The shell prints a marker and then runs this binary
        // on this class and function only, with the variable set. sh takes the next argument as
        // $0, so impressions and the three after it are $1 to $4.
        p.start(unshare,
                {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                 QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount --bind \"$1\" \"$1\" && "
                                "mount -o remount,bind,ro \"$1\" \"$1\" && "
                                "echo espace-monte && exec \"$2\" \"$3\" \"$4\""),
                 QStringLiteral("sh"), impressions, QCoreApplication::applicationFilePath(),
                 QString::fromLatin1(metaObject()->className()),
                 QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(p.waitForFinished(-1));
        const QByteArray sortie = p.readAll();
        // No marker means the mount did not happen, so the test skips and shows the output.
        // Otherwise exit code 0 means the child's check passed.
        if (!sortie.contains("espace-monte"))
            QSKIP(qPrintable(QStringLiteral("root sans montage privé en lecture seule (unshare "
                                            "--mount) : le dossier n'est pas vérifié. ") +
                             QString::fromLocal8Bit(sortie)));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, sortie.constData());
    }

    // A program killed while its job is being written leaves no partial file among the
    // printed ones: what bears a printed job's name is a whole PDF.
    void tueEnCoursDEcriture() {
        // Child branch: a 600-page journal sent by a single EndDoc.
        if (const QString dossier = qEnvironmentVariable(kVariableTue); !dossier.isEmpty()) {
            // The program that is killed: a long journal, written page after page.
            ImprimantesSysteme imprimantes(dossier, systeme({}, {}));
            auto travail = imprimantes.commencer(FormatPapier::A4);
            Surface& s = travail->surface();
            for (int page = 0; page < kPagesLongues; ++page) {
                if (page > 0)
                    s.NouvellePage();
                for (int ligne = 0; ligne < 60; ++ligne)
                    s.Print(QStringLiteral("Page %1, ligne %2 : ticket n° %3, 19,99 €")
                                .arg(page)
                                .arg(ligne)
                                .arg(page * 60 + ligne));
            }
            QVERIFY(travail->EndDoc());
            return;
        }
        QTemporaryDir dossier;
        const QDir impressions(dossier.filePath(QStringLiteral("Impressions")));
        QVERIFY(QDir().mkpath(impressions.path()));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kVariableTue, dossier.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(metaObject()->className()),
                 QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(p.waitForStarted());
        // Killed as soon as it holds a file of the folder open, whatever its name (one the
        // system names only once it is whole included): its job is being written.
        const auto ecrit = [&] {
            const QDir fd(QStringLiteral("/proc/%1/fd").arg(p.processId()));
            for (const QFileInfo& f : fd.entryInfoList(QDir::Files | QDir::System))
                if (f.symLinkTarget().startsWith(impressions.path() + u'/'))
                    return true;
            return false;
        };
        // Waits up to two minutes for the child to hold such a file or to end; if it ended by
        // itself, the CrashExit check below fails.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() != QProcess::Running || ecrit(), 120000);
        p.kill();
        QVERIFY(p.waitForFinished());
        QVERIFY2(p.exitStatus() == QProcess::CrashExit, p.readAll().constData());
        // Each PDF name left must be a whole file: it starts with %PDF-, ends with %%EOF after
        // trimming, and holds all 600 pages. Finding no file also passes.
        for (const QString& nom : fichiers(dossier.path())) {
            QFile f(impressions.filePath(nom));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray octets = f.readAll();
            QVERIFY2(
                octets.startsWith("%PDF-") && octets.trimmed().endsWith("%%EOF"),
                qPrintable(QStringLiteral("%1 : %2 octets, coupé").arg(nom).arg(octets.size())));
            QCOMPARE(lirePdf(impressions.filePath(nom)).pages, kPagesLongues);
        }
    }

    void imprimanteDisparue() {
        // Listed when selected, gone from the system when the job ends.
        QTemporaryDir dossier;
        bool installee = true;
        ImprimantesSysteme imprimantes(dossier.path(), [&installee] {
            return ImprimantesSysteme::Systeme{
                installee ? QStringList{QStringLiteral("Caisse TM-T20")} : QStringList{}, {}};
        });
        imprimantes.SelectPrinter(QStringLiteral("Caisse TM-T20"));
        QCOMPARE(imprimantes.imprimanteCourante(), QStringLiteral("Caisse TM-T20"));
        auto travail = imprimantes.commencer(FormatPapier::Ticket);
        travail->surface().Print(QStringLiteral("Ticket"));
        // The printer was listed when selected and is gone before EndDoc, which must fail with
        // this exact reason and write nothing.
        installee = false;
        const Resultat<> r = travail->EndDoc();
        QVERIFY(!r);
        QCOMPARE(r.raison(), QStringLiteral("l'imprimante « Caisse TM-T20 » n'est plus installée"));
        QVERIFY(fichiers(dossier.path()).isEmpty());
    }
};

TALMIR_TEST(ImprimantesSystemeTest)
#include "tst_imprimantes.moc"
