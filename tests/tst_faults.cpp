// Faults of the system meet the database: read errors at the start and at a reload, a
// file that goes away or is emptied while the program runs, files too large for memory,
// an import file in a folder that may not be searched. Each row compares the exact bytes
// of Mainbase.dat before and after: a failure to read never becomes a write.

#include "childrow.h"
#include "kezfixture.h"
#include "userdialogs.h"
#include "userinput.h"

#include "constants.h"
#include "form1.h"
#include "frmimport.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

using namespace Fixture;
using namespace UserDialogs;

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

// Arms the preloaded fault library for one path until it goes out of scope.
class InjectedFault
{
public:
    InjectedFault(const QString &path, const char *at, int error = EIO)
    {
        qputenv("FAULT_PATH", QFile::encodeName(path));
        qputenv("FAULT_AT", at);
        qputenv("FAULT_ERRNO", QByteArray::number(error));
    }
    ~InjectedFault() { lift(); }
    void lift()
    {
        qunsetenv("FAULT_PATH");
        qunsetenv("FAULT_AT");
        qunsetenv("FAULT_ERRNO");
    }
};

bool faultLibraryLoaded()
{
    return qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral(FAULT_LIBRARY_NAME));
}

// The address space this process may still take: what it uses now and a little more.
bool limitAddressSpace(qint64 headroom)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QRegularExpression vm(QStringLiteral("VmSize:\\s+(\\d+) kB"));
    const auto match = vm.match(QString::fromLatin1(status.readAll()));
    if (!match.hasMatch())
        return false;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(match.captured(1).toLongLong() * 1024 + headroom);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// A file of the records followed by a sparse run of zero bytes up to size.
bool writeWithSparseTail(const QString &path, const QByteArray &records, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(records) == records.size() && f.resize(size);
}

void editNotesAndSave(frmMain *m, const QString &notes)
{
    QTest::mouseClick(m->cmdEoR, Qt::LeftButton);
    m->txtadr->setFocus();
    UserInput::erase(m->txtadr);
    UserInput::type(m->txtadr, notes);
    QTest::mouseClick(m->cmdEoR, Qt::LeftButton);
}

void cancelEdit(frmMain *m)
{
    QTest::mouseClick(m->cmdEoR, Qt::LeftButton);
    QTest::mouseClick(m->cmdcancel, Qt::LeftButton);
}

enum class Fault { LookupEio, ReadEio, Removed, Emptied };
enum class When { Start, Reload, ReloadAfterAdd };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(When)

class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void readFailures_data();
    void readFailures();
    void tooLargeForMemory_data();
    void tooLargeForMemory();
    void importStopsAtTheLimit();
    void importFromFolderNotSearchable();
};

void tst_Faults::readFailures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<When>("when");

    // A failing disk fails the lookup of the file (stat) as well as its opening.
    QTest::newRow("EIO at the start, looking the file up") << Fault::LookupEio << When::Start;
    QTest::newRow("EIO at the start, reading") << Fault::ReadEio << When::Start;
    QTest::newRow("EIO at a reload, looking the file up") << Fault::LookupEio << When::Reload;
    QTest::newRow("EIO at a reload, reading") << Fault::ReadEio << When::Reload;
    QTest::newRow("removed during the run") << Fault::Removed << When::Reload;
    QTest::newRow("emptied during the run") << Fault::Emptied << When::Reload;
    QTest::newRow("EIO at the reload after a written Add new") << Fault::ReadEio << When::ReloadAfterAdd;
}

void tst_Faults::readFailures()
{
    QFETCH(Fault, fault);
    QFETCH(When, when);
    const bool injected = fault == Fault::LookupEio || fault == Fault::ReadEio;
    if (injected && !faultLibraryLoaded()) {
        ChildRow::run({}, {{QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH)}});
        return;
    }

    Program program;
    const QString path = program.databasePath();
    const QVector<BaseRecord> records = numbered(7);
    const QByteArray before = fileBytes(records);
    QVERIFY(program.writeDatabase(before));
    const char *at = fault == Fault::LookupEio ? "open" : "read";
    const QString why = fault == Fault::Removed ? reason(ENOENT)
                        : fault == Fault::Emptied ? QStringLiteral("The file is empty.")
                                                  : reason(EIO);

    if (when == When::Start) {
        InjectedFault eio(path, at);
        auto seen = answerNextBox(QMessageBox::Ok);
        QVERIFY(!program.start());
        eio.lift();
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Attention"));
        QVERIFY2(seen->text.contains(path) && seen->text.contains(why), qPrintable(seen->text));
        QCOMPARE(program.database(), before);
        QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mainbase.dat"});
        return;
    }

    frmMain *m = program.start();
    QVERIFY(m);
    QVector<BaseRecord> expected = records;
    QByteArray during = before;  // what the file holds while the fault stands
    std::unique_ptr<InjectedFault> eio;
    if (injected)
        eio = std::make_unique<InjectedFault>(path, at);
    else if (fault == Fault::Removed)
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(writeFile(path, {}));
    if (fault == Fault::Removed || fault == Fault::Emptied)
        during.clear();

    auto seen = answerNextBox(QMessageBox::Ok);
    if (when == When::ReloadAfterAdd) {
        // The record reaches the disk; only the reading back fails.
        const BaseRecord added{"R0ADD", "777", "added"};
        QVERIFY(m->addRecord(added));
        expected.append(added);
        during = fileBytes(expected);
    } else {
        cancelEdit(m);
    }
    QTRY_VERIFY(seen->shown);
    if (eio)
        eio->lift();
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    QVERIFY2(seen->text.contains(path) && seen->text.contains(why), qPrintable(seen->text));
    QCOMPARE(m->store().records(), expected);  // nothing in memory lost
    // "Add new" goes on to the record added; the reload of "Cancel" shows record 0.
    const int current = when == When::ReloadAfterAdd ? int(expected.size()) - 1 : 0;
    QCOMPARE(m->store().listIndex(), current);
    QCOMPARE(shown(m), expected.at(current));
    if (fault == Fault::Removed)
        QVERIFY(!QFile::exists(path));  // nothing written in its place
    else
        QCOMPARE(program.database(), during);

    // The next change writes the records back, the change included.
    editNotesAndSave(m, QStringLiteral("saved again"));
    QCOMPARE(m->cmdEoR->text(), QStringLiteral("Edit"));
    expected[current].Adr = QStringLiteral("saved again");
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(m->store().records(), expected);
}

void tst_Faults::tooLargeForMemory_data()
{
    QTest::addColumn<bool>("asDatabase");
    QTest::newRow("the database") << true;
    QTest::newRow("an import file") << false;
}

// A file larger than the memory this process may take: a child process with an
// address-space limit of what it uses now and 256 MiB more, and a sparse file of 1 GiB.
void tst_Faults::tooLargeForMemory()
{
    QFETCH(bool, asDatabase);
    if (!ChildRow::inChild()) {
        ChildRow::run();
        return;
    }
    const qint64 size = qint64(1) << 30;
    Program program;
    const QByteArray base = fileBytes(numbered(3));
    ImportFolder folder;
    const QString large = asDatabase ? program.databasePath() : folder.file(QStringLiteral("large.kez"));
    if (!asDatabase)
        QVERIFY(program.writeDatabase(base));
    QVERIFY(writeWithSparseTail(large, base, size));
    QVERIFY(limitAddressSpace(256 << 20));

    const QString why = QStringLiteral("It is too large to be held in memory (%1 bytes).").arg(size);
    if (asDatabase) {
        auto seen = answerNextBox(QMessageBox::Ok);
        QVERIFY(!program.start());
        QVERIFY(seen->shown);
        QVERIFY2(seen->text.contains(large) && seen->text.contains(why), qPrintable(seen->text));
        QCOMPARE(QFileInfo(large).size(), size);
        QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mainbase.dat"});
        return;
    }
    frmMain *m = program.start();
    QVERIFY(m);
    auto seen = answerNextBox(QMessageBox::Ok);
    importTyped(m, large);
    QTRY_VERIFY(seen->shown);
    QVERIFY2(seen->text.contains(large) && seen->text.contains(why), qPrintable(seen->text));
    QVERIFY(!m->tmr1->isActive());
    QCOMPARE(program.database(), base);
}

// The import reads no further than the record at the limit: a file that holds a
// gigabyte beyond it imports within 256 MiB more than the program uses.
void tst_Faults::importStopsAtTheLimit()
{
    if (!ChildRow::inChild()) {
        ChildRow::run();
        return;
    }
    Program program;
    const QVector<BaseRecord> base = numbered(1);
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    const QVector<BaseRecord> imported = numbered(Kez::RecordLimit, QStringLiteral("IMP"));
    const QString path = folder.file(QStringLiteral("long.kez"));
    QVERIFY(writeWithSparseTail(path, fileBytes(imported + numbered(1, QStringLiteral("PAST"))),
                                qint64(1) << 30));
    frmMain *m = program.start();
    QVERIFY(m);
    QVERIFY(limitAddressSpace(256 << 20));

    auto beyond = answerNextBox(QMessageBox::Ok);  // one imported record lies past the limit
    importTyped(m, path);
    QTRY_VERIFY(beyond->shown);
    QTRY_VERIFY(!m->tmr1->isActive());
    QCOMPARE(program.database(), fileBytes(base + imported));
}

// A file in a folder that may not be searched: the system's reason, as a sentence.
void tst_Faults::importFromFolderNotSearchable()
{
    if (ChildRow::permissionsNeedChild()) {
        const QStringList wrapper = ChildRow::withoutFileRights();
        if (wrapper.isEmpty())
            QSKIP("setpriv is needed to drop root's right to search any folder");
        ChildRow::run(wrapper);
        return;
    }
    Program program;
    const QByteArray base = fileBytes(numbered(2));
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    const QString closed = folder.mkdir(QStringLiteral("closed"));
    const QString path = closed + QStringLiteral("/in.kez");
    QVERIFY(writeFile(path, fileBytes(numbered(2, QStringLiteral("IMP")))));
    QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    frmMain *m = program.start();
    QVERIFY(m);

    auto seen = answerNextBox(QMessageBox::Ok);
    importTyped(m, path);
    QTRY_VERIFY(seen->shown);
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(seen->text, QStringLiteral("The file\n%1\ncannot be imported. %2\n\nNothing was imported.")
                             .arg(path, reason(EACCES)));
    QCOMPARE(program.database(), base);
}

KEZ_TEST_MAIN(tst_Faults)
#include "tst_faults.moc"
