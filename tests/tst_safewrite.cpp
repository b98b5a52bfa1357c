// The rewrite of a file as a whole: on a full disk or any other failure the old file
// stays byte for byte, and no temporary file is left beside it.

#include "filesizelimit.h"
#include "safewrite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>


namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unopenable or missing file reads as an empty array, the same as an empty file, so the
    // listing checks below are what prove the file still exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_SafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void folderInTheWay();
    void attributesStay_data();
    void attributesStay();
};

// Writes a short text, then a longer one, then nothing, so each replace must cut the file to the
// new length rather than overwrite in place.
void tst_SafeWrite::replacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Mainbase.dat");
    QString error;
    QVERIFY(SafeWrite::replaceFile(path, "first\r\n", &error));
    QVERIFY(SafeWrite::replaceFile(path, "second, longer\r\n", &error));
    QCOMPARE(readAll(path), QByteArray("second, longer\r\n"));
    QVERIFY(SafeWrite::replaceFile(path, "", &error));
    QCOMPARE(readAll(path), QByteArray());
    // Without this, a file that vanished after the empty write would still pass the comparison
    // just above.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Mainbase.dat"});
}

void tst_SafeWrite::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("room");  // bytes the disk takes before it is full
    QTest::addColumn<int>("size");  // bytes to write

    QTest::newRow("full before the first byte") << 0 << 1000;
    QTest::newRow("full in the middle") << 500 << 1000;
    // With room 999 and size 1000, every byte but the last fits, so the failure comes at the very
    // end of the write.
    QTest::newRow("full in the last piece") << 999 << 1000;
    // 3 MiB of room against 5 MiB of data makes the failure come well into a write far larger than
    // the old file.
    QTest::newRow("full in a large write") << 3 * 1024 * 1024 << 5 * 1024 * 1024;
}

void tst_SafeWrite::fullDiskKeepsOldFile()
{
    QFETCH(int, room);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("Mainbase.dat");
    const QByteArray old("old\r\n\r\nrecord\r\n");
    QVERIFY(SafeWrite::replaceFile(path, old, nullptr));

    QString error;
    bool ok = true;
    {
        // The inner block ends the limit object's life right after the one call, before the checks
        // read the file and list the folder.
        const FileSizeLimit limit{rlim_t(room)};
        ok = SafeWrite::replaceFile(path, QByteArray(size, 'x'), &error);
    }
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), old);
    // Hidden is included so that a dot-named temporary file left in the folder would also fail the
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mainbase.dat"});
}

void tst_SafeWrite::folderInTheWay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Mainbase.dat");
    // A folder at the target path must make the save fail and stay a folder.
    QVERIFY(QDir(dir.path()).mkdir("Mainbase.dat"));
    QString error;
    QVERIFY(!SafeWrite::replaceFile(path, "x\r\n", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
}

void tst_SafeWrite::attributesStay_data()
{
    QTest::addColumn<QString>("tool");          // sets it on a file: "<tool> <arguments> <file>"
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("attribute");  // where the file system keeps it

    QTest::newRow("a user attribute") << "setfattr" << QStringList{"-n", "user.x", "-v", "kept"}
                                      << QByteArray("user.x");
    // The named user entry 4242 cannot be shown by mode bits alone, so the file system keeps the
    // ACL as an extended attribute.
    QTest::newRow("an ACL") << "setfacl" << QStringList{"-m", "u:4242:rw,g::r,m::rw"}
                            << QByteArray("system.posix_acl_access");
}

// Extended attributes and ACLs of the base go to the new file of a save.
void tst_SafeWrite::attributesStay()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, attribute);
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + " is not installed"));
    QTemporaryDir dir;
    const QString path = dir.filePath("Mainbase.dat");
    QVERIFY(SafeWrite::replaceFile(path, "old\r\n", nullptr));
    QProcess set;
    set.setProcessChannelMode(QProcess::MergedChannels);
    // The path goes last, as the tool column's form requires; the appending changes only the
    // fetched copy.
    set.start(program, arguments << path);
    QVERIFY(set.waitForFinished());
    // A non-zero exit means the file system refused the attribute; merged channels put the tool's
    // own message into the skip reason.
    if (set.exitCode() != 0)
        QSKIP(qPrintable("the test's file system takes no such attribute: " + set.readAll()));

    const QByteArray name = QFile::encodeName(path);
    const auto value = [&] {
        char buffer[4096];
        const ssize_t n = ::getxattr(name.constData(), attribute.constData(), buffer, sizeof buffer);
        // A failed read becomes readable text, so a comparison that fails prints the reason.
        return n < 0 ? QByteArray("none: ") + std::strerror(errno) : QByteArray(buffer, int(n));
    };
    const QByteArray before = value();
    // With an ACL, the group bits of the mode show the ACL mask, so the permissions are checked as
    // well.
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    QString error;
    QVERIFY2(SafeWrite::replaceFile(path, "new\r\n", &error), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("new\r\n"));
    QCOMPARE(value(), before);
    QCOMPARE(QFile::permissions(path), permissions);
}

QTEST_GUILESS_MAIN(tst_SafeWrite)
#include "tst_safewrite.moc"
