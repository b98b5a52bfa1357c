// The rewrite of a file as a whole: on a full disk or any other failure the old file
// stays byte for byte, and no temporary file is left beside it.

#include "filesizelimit.h"
#include "safewrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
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
};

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
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Mainbase.dat"});
}

void tst_SafeWrite::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("room");  // bytes the disk takes before it is full
    QTest::addColumn<int>("size");  // bytes to write

    QTest::newRow("full before the first byte") << 0 << 1000;
    QTest::newRow("full in the middle") << 500 << 1000;
    QTest::newRow("full in the last piece") << 999 << 1000;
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
        const FileSizeLimit limit{rlim_t(room)};
        ok = SafeWrite::replaceFile(path, QByteArray(size, 'x'), &error);
    }
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mainbase.dat"});
}

void tst_SafeWrite::folderInTheWay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Mainbase.dat");
    QVERIFY(QDir(dir.path()).mkdir("Mainbase.dat"));
    QString error;
    QVERIFY(!SafeWrite::replaceFile(path, "x\r\n", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(tst_SafeWrite)
#include "tst_safewrite.moc"
