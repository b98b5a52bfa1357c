// A rewrite killed at any moment leaves the whole old file or the whole new one, and
// the next start of the program clears away what the cut-off rewrite left beside it.

#include "kezfixture.h"

#include "safewrite.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace Fixture;

namespace {

const int kSize = 16 * 1024 * 1024;  // large enough that a kill can land inside the write

QStringList besideDatabase(const Program &program)
{
    return QDir(program.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Starts the writer and waits until it says that it begins its first rewrite.
bool startWriter(QProcess &child, const Program &program)
{
    child.start(QStringLiteral(CRASH_CHILD_PATH),
                {program.databasePath(), QString::number(kSize), QStringLiteral("N")});
    if (!child.waitForStarted())
        return false;
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(10000))
            return false;
    }
    return child.readLine() == "writing\n";
}

} // namespace

class tst_Crash : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }
    void killedRewrite_data();
    void killedRewrite();
    void leftoversGoAtStart();
};

void tst_Crash::killedRewrite_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("before the first byte") << "before";
    QTest::newRow("during the write") << "during";
    QTest::newRow("right after the replacement") << "after";
}

void tst_Crash::killedRewrite()
{
    QFETCH(QString, when);
    const QByteArray oldContent(1000, 'O');
    const QByteArray newContent(kSize, 'N');

    // The kills inside the write land at moments spread over how long one rewrite takes.
    qint64 rewriteNs = 0;
    if (when == "during") {
        Program program;
        QVERIFY(program.writeDatabase(oldContent));
        QProcess child;
        QVERIFY(startWriter(child, program));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(child.waitForReadyRead(30000));
        rewriteNs = clock.nsecsElapsed();
        child.kill();
        child.waitForFinished();
    }

    const int rounds = when == "during" ? 12 : 3;
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < rounds; ++round) {
        Program program;
        QVERIFY(program.writeDatabase(oldContent));
        QProcess child;
        QVERIFY(startWriter(child, program));
        if (when == "during") {
            const qint64 at = rewriteNs * (round + 1) / (rounds + 1);
            QThread::usleep(quint64(at / 1000));
        } else if (when == "after") {
            while (!child.readAll().contains("replaced"))
                QVERIFY(child.waitForReadyRead(30000));
        }
        child.kill();  // SIGKILL: no chance to tidy up
        QVERIFY(child.waitForFinished());

        const QByteArray now = program.database();
        QVERIFY2(now == oldContent || now == newContent,
                 qPrintable(QStringLiteral("a mixture of %1 bytes").arg(now.size())));
        (now == oldContent ? sawOld : sawNew)++;
        if (when == "after")
            QCOMPARE(now, newContent);

        // Whatever the rewrite left beside the file goes at the next start.
        frmMain *m = program.start();
        QVERIFY(m);
        QCOMPARE(besideDatabase(program), QStringList{QStringLiteral("Mainbase.dat")});
        QCOMPARE(program.database(), now);
        Program::closeAll();
    }
    if (when == "before")
        QCOMPARE(sawOld, rounds);
    qInfo("%s: %d kills left the old file, %d the new one", qPrintable(when), sawOld, sawNew);
}

void tst_Crash::leftoversGoAtStart()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    // What a cut-off rewrite leaves, and files that only look alike, which stay.
    const QStringList leftovers = {"Mainbase.dat.KEZ-rewrite-aB3xZ9", "Mainbase.dat.KEZ-rewrite-000000"};
    const QStringList others = {"Mainbase.dat.bak", "Mainbase.dat.1234567", "mainbase.dat.aB3xZ9",
                                "Mainbase.dat.ab-def", "notes.kez", "Mainbase.dat.aB3xZ9",
                                "Mainbase.dat.KEZ-rewrite-aB3xZ", "Mainbase.dat.KEZ-rewrite-aB3xZ9.bak"};
    for (const QString &name : leftovers + others)
        QVERIFY(writeFile(program.folder() + '/' + name, "x"));
    QVERIFY(QDir(program.folder()).mkdir("Mainbase.dat.folder"));

    QVERIFY(program.start());
    QStringList expected = others + QStringList{"Mainbase.dat"};
    expected.sort();
    QStringList left = besideDatabase(program);
    left.sort();
    QCOMPARE(left, expected);
    QVERIFY(QFileInfo(program.folder() + "/Mainbase.dat.folder").isDir());
    QCOMPARE(program.database(), fileBytes(numbered(2)));
}

KEZ_TEST_MAIN(tst_Crash)
#include "tst_crash.moc"
