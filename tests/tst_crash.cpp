// A rewrite killed at any moment leaves the whole old file or the whole new one, and
// the next start of the program clears away what the cut-off rewrite left beside it.
// Where the folder takes no new file and the base is written in place, the start puts
// the old bytes back from their copy when the kill cut the write off halfway; two
// copies writing in place take turns, and what is read meanwhile is one whole file.

#include "childrow.h"
#include "kezfixture.h"

#include "recordfile.h"
#include "safewrite.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <unistd.h>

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

// The base's content as the writer makes it: the pattern repeated up to the size.
QByteArray content(const QByteArray &pattern, int size)
{
    return pattern.repeated(size / pattern.size() + 1).left(size);
}

// Starts a writer that saves the base in place rewrites times: with the fault library
// and the variables given, and without root's rights over files, so that a closed
// folder stops it as it stops a user.
bool startInPlaceWriter(QProcess &child, const Program &program, const QByteArray &pattern,
                        int size, int rewrites, const QList<QPair<QString, QString>> &variables = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH));
    for (const auto &v : variables)
        env.insert(v.first, v.second);
    child.setProcessEnvironment(env);
    QStringList command;
    if (::geteuid() == 0) {
        command = ChildRow::withoutFileRights();
        if (command.isEmpty())
            return false;
    }
    command << QStringLiteral(CRASH_CHILD_PATH) << program.databasePath() << QString::number(size)
            << QString::fromLatin1(pattern) << QString::number(rewrites);
    child.start(command.takeFirst(), command);
    return child.waitForStarted();
}

// Starts the program after a kill: what the base holds then, and the boxes it showed.
QVector<BoxSeen> startAfterKill(Program &program)
{
    BoxesAnswered boxes;
    if (!program.start())
        qWarning("the program did not start");
    return boxes.seen();
}

const QByteArray kOldLine("OOOOOOOOOO\r\n");
const QByteArray kNewLine("NNNNNNNNNN\r\n");

} // namespace

class tst_Crash : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }
    void killedRewrite_data();
    void killedRewrite();
    void leftoversGoAtStart();
    void killedInPlace_data();
    void killedInPlace();
    void killedInPlaceAtRandom();
    void copyLeftBesideWholeReadOnlyBase();
    void twoCopiesInPlace();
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

void tst_Crash::killedInPlace_data()
{
    QTest::addColumn<QString>("call");  // the writer is killed right before its nth call of it
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("endsNew");  // the start finds the new bytes; else the old ones
    QTest::addColumn<bool>("putBack");  // the start puts the old bytes back, and says so

    QTest::newRow("before the copy of the old bytes is written") << "pwrite" << 1 << false << false;
    QTest::newRow("before the copy is on the disk") << "fdatasync" << 1 << false << false;
    QTest::newRow("before the copy's name is on the disk") << "fsync" << 1 << false << false;
    QTest::newRow("before the first byte of the base") << "pwrite" << 2 << false << false;
    QTest::newRow("before the base is cut to its new length") << "ftruncate" << 2 << false << true;
    QTest::newRow("before the base is on the disk") << "fdatasync" << 2 << true << false;
    QTest::newRow("before the copy is removed") << "unlink" << 1 << true << false;
    QTest::newRow("before the copy's removal is on the disk") << "fsync" << 2 << true << false;
}

// A write in place killed at each of its steps: the next start finds the old bytes or the
// new ones, whole, and no copy or temporary file is left.
void tst_Crash::killedInPlace()
{
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(bool, endsNew);
    QFETCH(bool, putBack);
    Program program;
    const QByteArray oldContent = content(kOldLine, 300000);
    const QByteArray newContent = content(kNewLine, 200000);
    QVERIFY(program.writeDatabase(oldContent));
    {
        const ClosedFolder closed(program.folder());
        QProcess writer;
        QVERIFY(startInPlaceWriter(writer, program, kNewLine, newContent.size(), 1,
                                   {{QStringLiteral("FAULT_STOP_CALL"), call},
                                    {QStringLiteral("FAULT_STOP_NTH"), QString::number(nth)}}));
        QTRY_VERIFY_WITH_TIMEOUT(processStopped(writer.processId()), 30000);
        writer.kill();
        QVERIFY(writer.waitForFinished());
    }
    const QByteArray cut = program.database();
    if (putBack)
        QVERIFY2(cut != oldContent && cut != newContent, "the kill should have cut the write");

    const QVector<BoxSeen> boxes = startAfterKill(program);
    QVERIFY(Program::mainWindow());
    QCOMPARE(program.database(), endsNew ? newContent : oldContent);
    QCOMPARE(boxes.size(), putBack ? 1 : 0);
    if (putBack) {
        QCOMPARE(boxes.first().title, QStringLiteral("Attention"));
        QVERIFY2(boxes.first().text.contains(program.databasePath())
                     && boxes.first().text.contains(QStringLiteral("put back")),
                 qPrintable(boxes.first().text));
    }
    QCOMPARE(besideDatabase(program), QStringList{QStringLiteral("Mainbase.dat")});
    QCOMPARE(rollbackCopies(), QStringList());
}

// A base that a cut write left whole and that has since been made read-only needs nothing
// put back: the start goes on, and the copy goes.
void tst_Crash::copyLeftBesideWholeReadOnlyBase()
{
    if (ChildRow::ranWithoutFileRights())
        return;
    Program program;
    const QByteArray oldContent = content(kOldLine, 300000);
    const QByteArray newContent = content(kNewLine, 200000);
    QVERIFY(program.writeDatabase(oldContent));
    {
        const ClosedFolder closed(program.folder());
        QProcess writer;
        QVERIFY(startInPlaceWriter(writer, program, kNewLine, newContent.size(), 1,
                                   {{QStringLiteral("FAULT_STOP_CALL"), QStringLiteral("unlink")},
                                    {QStringLiteral("FAULT_STOP_NTH"), QStringLiteral("1")}}));
        QTRY_VERIFY_WITH_TIMEOUT(processStopped(writer.processId()), 30000);
        writer.kill();
        QVERIFY(writer.waitForFinished());
    }
    QCOMPARE(rollbackCopies().size(), 1);
    QVERIFY(QFile::setPermissions(program.databasePath(), QFile::ReadOwner | QFile::ReadGroup));

    const QVector<BoxSeen> boxes = startAfterKill(program);
    QVERIFY(Program::mainWindow());
    QCOMPARE(boxes.size(), 0);
    QCOMPARE(program.database(), newContent);
    QCOMPARE(rollbackCopies(), QStringList());
}

// Writes in place killed at random moments: every start finds the old bytes or the new
// ones, whole.
void tst_Crash::killedInPlaceAtRandom()
{
    const int oldSize = 6 << 20;
    const int newSize = 4 << 20;
    const QByteArray oldContent = content(kOldLine, oldSize);
    const QByteArray newContent = content(kNewLine, newSize);

    // The kills land at moments spread over how long one write in place takes.
    qint64 writeNs = 0;
    {
        Program program;
        QVERIFY(program.writeDatabase(oldContent));
        const ClosedFolder closed(program.folder());
        QProcess writer;
        QVERIFY(startInPlaceWriter(writer, program, kNewLine, newSize, 1));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(writer.waitForFinished(30000));
        writeNs = clock.nsecsElapsed();
        QCOMPARE(program.database(), newContent);
    }

    const int rounds = 40;
    int torn = 0, sawOld = 0, sawNew = 0;
    for (int round = 0; round < rounds; ++round) {
        Program program;
        QVERIFY(program.writeDatabase(oldContent));
        {
            const ClosedFolder closed(program.folder());
            QProcess writer;
            QVERIFY(startInPlaceWriter(writer, program, kNewLine, newSize, 1));
            QThread::usleep(QRandomGenerator::global()->bounded(quint64(writeNs / 1000) + 1));
            writer.kill();  // SIGKILL: no chance to tidy up
            QVERIFY(writer.waitForFinished());
        }
        const QByteArray cut = program.database();
        torn += cut != oldContent && cut != newContent;
        startAfterKill(program);
        QVERIFY(Program::mainWindow());
        const QByteArray now = program.database();
        QVERIFY2(now == oldContent || now == newContent,
                 qPrintable(QStringLiteral("round %1: a mixture of %2 bytes").arg(round).arg(now.size())));
        (now == oldContent ? sawOld : sawNew)++;
        QCOMPARE(rollbackCopies(), QStringList());
        Program::closeAll();
    }
    qInfo("%d kills: %d cut a write halfway, %d left the old base, %d the new one", rounds, torn,
          sawOld, sawNew);
}

// Two copies of the program writing one base in place, again and again: they take turns,
// the base ends as the last one wrote it, and every read meanwhile finds one whole file.
void tst_Crash::twoCopiesInPlace()
{
    Program program;
    const QByteArray oldContent = content(kOldLine, 100000);
    const QByteArray lineA("AAAAAAAAAA\r\n"), lineB("BBBBBBBBBB\r\n");
    const QByteArray contentA = content(lineA, 3 << 20), contentB = content(lineB, 2 << 20);
    QVERIFY(program.writeDatabase(oldContent));
    QVector<RecordFile::ReadResult> whole(3);
    RecordFile::parse(oldContent, Kez::RecordLimit, whole[0]);
    RecordFile::parse(contentA, Kez::RecordLimit, whole[1]);
    RecordFile::parse(contentB, Kez::RecordLimit, whole[2]);

    const ClosedFolder closed(program.folder());
    QProcess a, b;
    QVERIFY(startInPlaceWriter(a, program, lineA, contentA.size(), 40));
    QVERIFY(startInPlaceWriter(b, program, lineB, contentB.size(), 40));
    int reads = 0;
    while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
        const RecordFile::ReadResult now = RecordFile::read(program.databasePath());
        QCOMPARE(now.status, RecordFile::ReadResult::Ok);
        const bool isWhole = std::any_of(whole.cbegin(), whole.cend(), [&](const RecordFile::ReadResult &w) {
            return now.records == w.records && now.overflow == w.overflow && now.cutShort == w.cutShort;
        });
        QVERIFY2(isWhole, qPrintable(QStringLiteral("read %1 was a mixture").arg(reads)));
        ++reads;
        QCoreApplication::processEvents();
    }
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    const QByteArray last = program.database();
    QVERIFY2(last == contentA || last == contentB, qPrintable(QStringLiteral("%1 bytes").arg(last.size())));
    QCOMPARE(besideDatabase(program), QStringList{QStringLiteral("Mainbase.dat")});
    QCOMPARE(rollbackCopies(), QStringList());
    qInfo("%d whole reads while two copies wrote in place", reads);
}

KEZ_TEST_MAIN(tst_Crash)
#include "tst_crash.moc"
