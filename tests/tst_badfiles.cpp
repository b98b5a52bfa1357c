// Bad files where the database or an import file should be: missing, empty, a folder,
// unreadable, cut short, foreign line ends, NUL bytes, a huge line, UTF-8 with a
// byte-order mark. Each either loads soundly or is refused with a message naming the
// file, and no later rewrite drops a byte of what was read.

#include "childrow.h"
#include "kezfixture.h"
#include "userdialogs.h"
#include "userinput.h"

#include "codepage.h"
#include "constants.h"
#include "form1.h"
#include "frmimport.h"

#include <cerrno>
#include <cstring>

using namespace Fixture;
using namespace UserDialogs;

namespace {

enum class Kind { Missing, Empty, Folder, Unreadable, Readable };

QByteArray cp1251(const QString &text)
{
    QByteArray out;
    if (!CodePage::encodeAppend(text, out))
        qFatal("fixture text must be in the code page");
    return out;
}

// A table of bad files; the database test and the import test both take it whole.
void badFiles()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<BaseRecord>>("read");  // the records a reader gives

    const QVector<BaseRecord> none;
    const QVector<BaseRecord> two = {{"UA9XX", "101", "Кежма"}, {"R0AA", "202", "Box 5"}};

    QTest::newRow("missing") << Kind::Missing << QByteArray() << none;
    QTest::newRow("empty") << Kind::Empty << QByteArray() << none;
    QTest::newRow("a folder") << Kind::Folder << QByteArray() << none;
    QTest::newRow("unreadable") << Kind::Unreadable << fileBytes(two) << none;

    QTest::newRow("cut short inside a line")
        << Kind::Readable << cp1251("UA9XX\r\n101\r\nКежма\r\nR0AA\r\n20")
        << QVector<BaseRecord>{{"UA9XX", "101", "Кежма"}, {"R0AA", "20", ""}};
    QTest::newRow("cut short after a line end")
        << Kind::Readable << QByteArray("UA9XX\r\n101\r\nx\r\nR0AA\r\n")
        << QVector<BaseRecord>{{"UA9XX", "101", "x"}, {"R0AA", "", ""}};

    // LF alone ends no line: the whole file is the callsign of one record cut short.
    const QByteArray lfOnly("UA9XX\n101\nKezhma\nR0AA\n202\nBox 5\n");
    QTest::newRow("LF line ends only")
        << Kind::Readable << lfOnly
        << QVector<BaseRecord>{{QString::fromLatin1(lfOnly), "", ""}};

    const QString nul(QChar(0));
    static const char withNul[] = "UA\0009XX\r\n\000\r\nno\000tes\000\r\nR0AA\r\n1\r\n\r\n";
    QTest::newRow("NUL bytes")
        << Kind::Readable << QByteArray(withNul, sizeof withNul - 1)
        << QVector<BaseRecord>{{"UA" + nul + "9XX", nul, "no" + nul + "tes" + nul},
                               {"R0AA", "1", ""}};

    QString huge;
    const QString piece = QStringLiteral("Красноярский край, Кежемский район, с. Кежма. ");
    while (huge.size() < 3 * 1024 * 1024)
        huge += piece;
    const QVector<BaseRecord> withHuge = {{"UA9XX", "101", huge}, {"R0AA", "202", "Box 5"}};
    QTest::newRow("a line of several megabytes") << Kind::Readable << fileBytes(withHuge) << withHuge;

    // Read as the code page, UTF-8 is other letters, but every byte comes back.
    const QByteArray utf8Lines[] = {"\xEF\xBB\xBFРА9ХХ", "0215", "Иркутск, ул. Ленина",
                                    "UA0SИ", "", "Шилка № 5"};
    QByteArray utf8;
    QVector<BaseRecord> utf8Read;
    for (int i = 0; i < 6; i += 3) {
        BaseRecord r;
        QString *fields[3] = {&r.DX, &r.MGR, &r.Adr};
        for (int f = 0; f < 3; ++f) {
            utf8 += utf8Lines[i + f] + "\r\n";
            *fields[f] = CodePage::decode(utf8Lines[i + f]);
        }
        utf8Read.append(r);
    }
    QTest::newRow("UTF-8 text with a byte-order mark") << Kind::Readable << utf8 << utf8Read;
}

// Puts the bad file at the path.
bool make(Kind kind, const QString &path, const QByteArray &bytes)
{
    switch (kind) {
    case Kind::Missing:
        return !QFileInfo::exists(path);
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Unreadable:
        if (!writeFile(path, bytes) || !QFile::setPermissions(path, QFileDevice::Permissions()))
            return false;
        // Proof that the bits stop this process, which root's would not.
        return !QFile(path).open(QIODevice::ReadOnly);
    default:
        return writeFile(path, bytes);
    }
}

QString reasonFor(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("There is no such file.");
    case Kind::Empty:
        return QStringLiteral("It holds no record.");
    case Kind::Folder:
        return QStringLiteral("It is a folder, not a file.");
    case Kind::Unreadable:
        return QString::fromLocal8Bit(std::strerror(EACCES));
    default:
        return QString();
    }
}

// Edit and Save with nothing changed, on each of the records: what goes through the
// boxes must come back as it was read.
void saveUnchanged(frmMain *m, const QList<int> &indexes)
{
    for (int index : indexes) {
        QTest::mouseClick(button(m, "Command3"), Qt::LeftButton);
        for (int i = 0; i < index; ++i)
            QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
        QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Save"));
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
        QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
    }
}

} // namespace

class tst_BadFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void database_data() { badFiles(); }
    void database();
    void importFile_data() { badFiles(); }
    void importFile();
};

void tst_BadFiles::database()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<BaseRecord>, read);
    // Permission bits do not stop root: such a row runs in a child without its rights.
    if (kind == Kind::Unreadable && ChildRow::ranWithoutFileRights())
        return;

    Program program;
    const QString path = program.databasePath();
    QVERIFY(make(kind, path, bytes));

    if (kind == Kind::Folder || kind == Kind::Unreadable) {
        auto seen = answerNextBox(QMessageBox::Ok);
        QVERIFY(!program.start());
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Attention"));
        QVERIFY2(seen->text.contains(QDir::toNativeSeparators(path)), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(reasonFor(kind)), qPrintable(seen->text));
        QVERIFY(!Program::mainWindow());
        // Nothing was written in its place.
        if (kind == Kind::Folder) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(program.database(), bytes);
        }
        QCOMPARE(QDir(program.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                  | QDir::Hidden | QDir::System),
                 QStringList{Kez::DatabaseFileName});
        return;
    }

    frmMain *m = program.start();
    QVERIFY(m);
    QVERIFY(m->isVisible());
    if (kind == Kind::Missing || kind == Kind::Empty) {
        QCOMPARE(program.database(), fileBytes({Kez::defaultRecord()}));
        QCOMPARE(m->store().records(), QVector<BaseRecord>{Kez::defaultRecord()});
        QCOMPARE(shown(m), Kez::defaultRecord());
        return;
    }

    QCOMPARE(m->store().records(), read);
    QCOMPARE(shown(m), read.first());  // whole, however long

    saveUnchanged(m, {0, int(read.size()) - 1});
    const QByteArray saved = program.database();
    QVERIFY2(saved.startsWith(bytes), "a byte that was read did not come back");
    QCOMPARE(saved, fileBytes(read));

    ImportFolder folder;
    const QVector<BaseRecord> more = numbered(2, QStringLiteral("IMP"));
    importTyped(m, folder.write(QStringLiteral("more.kez"), more));
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QCOMPARE(program.database(), fileBytes(read + more));
    QCOMPARE(m->store().records(), read + more);
}

void tst_BadFiles::importFile()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<BaseRecord>, read);
    // Permission bits do not stop root: such a row runs in a child without its rights.
    if (kind == Kind::Unreadable && ChildRow::ranWithoutFileRights())
        return;

    Program program;
    const QVector<BaseRecord> base = numbered(2);
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    const QString path = folder.file(QStringLiteral("in.kez"));
    QVERIFY(make(kind, path, bytes));
    frmMain *m = program.start();
    QVERIFY(m);

    if (kind != Kind::Readable) {
        auto seen = answerNextBox(QMessageBox::Ok);
        frmImport *d = importTyped(m, path);
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Attention"));
        QVERIFY2(seen->text.contains(QDir::toNativeSeparators(path)), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(reasonFor(kind)), qPrintable(seen->text));
        QVERIFY(!d->isVisible());
        QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("0"));
        QVERIFY(!control<QTimer>(m, "tmr1")->isActive());
        QVERIFY(m->waitWindow() && !m->waitWindow()->isVisible());
        QVERIFY(!m->readerWindow());
        QCOMPARE(program.database(), fileBytes(base));
        QCOMPARE(m->store().records(), base);
        return;
    }

    importTyped(m, path);
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QCOMPARE(program.database(), fileBytes(base + read));
    QCOMPARE(m->store().records(), base + read);
    QVERIFY(!m->waitWindow()->isVisible());

    // The imported records go through the boxes and come back as they were read.
    const QByteArray merged = program.database();
    QVERIFY2(merged.mid(fileBytes(base).size()).startsWith(bytes),
             "a byte that was read did not come back");
    saveUnchanged(m, {int(base.size()), int(base.size() + read.size()) - 1});
    QCOMPARE(program.database(), merged);
}

KEZ_TEST_MAIN(tst_BadFiles)
#include "tst_badfiles.moc"
