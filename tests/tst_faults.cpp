// Faults of the system and of other programs meet the database: read errors at the start
// and at a reload, a file that goes away or is emptied while the program runs, files too
// large for memory, an import file in a folder that may not be searched, the user's own
// files beside the base, a second copy starting during a save, a program folder whose
// name is not UTF-8, a stale settings lock, a folder that takes no new file, root saving
// a user's file. Each compares the exact bytes of Mainbase.dat before and after: a
// failure to read never becomes a write, and no file the program did not make goes.

#include "childrow.h"
#include "kezfixture.h"
#include "userdialogs.h"
#include "userinput.h"

#include "constants.h"
#include "form1.h"
#include "frmimport.h"

#include "filesizelimit.h"

#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    box(m, "txtadr")->setFocus();
    UserInput::erase(box(m, "txtadr"));
    UserInput::type(box(m, "txtadr"), notes);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
}

QVector<BaseRecord> withNotes(QVector<BaseRecord> records, int index, const QString &notes)
{
    records[index].Adr = notes;
    return records;
}

void cancelEdit(frmMain *m)
{
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QTest::mouseClick(button(m, "cmdcancel"), Qt::LeftButton);
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// What a rewrite cut off in an earlier run left: a file with the rewrite's own name that
// no running copy holds.
const QString kLeftoverSuffix = QStringLiteral(".KEZ-rewrite-Zz9Zz9");

// Byte paths for names Qt cannot hold.
bool writeBytesAt(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

QByteArray readBytesAt(const QByteArray &path, bool *exists = nullptr)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (exists)
        *exists = fd >= 0;
    if (fd < 0)
        return out;
    char piece[65536];
    ssize_t n;
    while ((n = ::read(fd, piece, sizeof piece)) > 0)
        out.append(piece, n);
    ::close(fd);
    return out;
}

enum class Fault { LookupEio, ReadEio, Removed, Emptied };
enum class InPlace { Written, DiskFills, EndsEarly, NoCopy };
enum class When { Start, Reload, ReloadAfterAdd };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(When)
Q_DECLARE_METATYPE(InPlace)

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
    void lookAlikeFilesStay_data();
    void lookAlikeFilesStay();
    void secondCopyStartsDuringSave();
    void folderNameNotUtf8_data();
    void folderNameNotUtf8();
    void staleSettingsLock();
    void folderTakesNoNewFile_data();
    void folderTakesNoNewFile();
    void rootKeepsTheOwner();
    void noLocks_data();
    void noLocks();
    void baseAppearsAtFirstStart();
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
    const QString why = fault == Fault::Removed ? QStringLiteral("There is no such file.")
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
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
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
    QVERIFY(!control<QTimer>(m, "tmr1")->isActive());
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
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QCOMPARE(program.database(), fileBytes(base + imported));
}

// A file in a folder that may not be searched: the system's reason, as a sentence.
void tst_Faults::importFromFolderNotSearchable()
{
    if (ChildRow::ranWithoutFileRights())
        return;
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

void tst_Faults::lookAlikeFilesStay_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("beside the base") << false;
    QTest::newRow("beside the file a linked base points to") << true;
}

// The user's files with names like the base's, across a start and a save; what a cut-off
// rewrite left goes, from where the rewrite makes it.
void tst_Faults::lookAlikeFilesStay()
{
    QFETCH(bool, linked);
    Program program;
    QTemporaryDir elsewhere;
    const QString target = linked ? elsewhere.filePath(QStringLiteral("real.dat")) : program.databasePath();
    const QString targetFolder = QFileInfo(target).absolutePath();
    const QVector<BaseRecord> records = numbered(3);
    QVERIFY(writeFile(target, fileBytes(records)));
    if (linked)
        QVERIFY(QFile::link(target, program.databasePath()));

    const QString base = QFileInfo(target).fileName();
    QMap<QString, QByteArray> users;
    for (const char *suffix : {".backup", ".201214", ".before", ".aB3xZ9", ".KEZ-rewrite-Zz9"})
        users.insert(base + suffix, (QStringLiteral("the user's own ") + suffix).toUtf8());
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        QVERIFY(writeFile(targetFolder + '/' + it.key(), it.value()));
    QVERIFY(writeFile(target + kLeftoverSuffix, "half a rewrite"));
    const QStringList besideProgram = filesIn(program.folder());

    frmMain *m = program.start();
    QVERIFY(m);
    editNotesAndSave(m, QStringLiteral("saved"));
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));

    QCOMPARE(readFile(target), fileBytes(withNotes(records, 0, QStringLiteral("saved"))));
    QCOMPARE(QFileInfo(program.databasePath()).isSymLink(), linked);
    QStringList expectedNames = users.keys() + QStringList{base};
    expectedNames.sort();
    QCOMPARE(filesIn(targetFolder), expectedNames);  // the leftover went, nothing else
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        QCOMPARE(readFile(targetFolder + '/' + it.key()), it.value());
    if (linked)
        QCOMPARE(filesIn(program.folder()), besideProgram);
}

// A copy of the program that starts while another is in the middle of a save leaves
// the other's temporary file alone, and the save goes through.
void tst_Faults::secondCopyStartsDuringSave()
{
    Program program;
    const QByteArray before = fileBytes(numbered(3));
    QVERIFY(program.writeDatabase(before));
    const QByteArray saved(4 * 1024 * 1024, 'N');

    // The writer stops itself right before its temporary file takes the base's place.
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH));
    env.insert(QStringLiteral("FAULT_STOP_RENAME"), program.databasePath());
    writer.setProcessEnvironment(env);
    writer.start(QStringLiteral(CRASH_CHILD_PATH),
                 {program.databasePath(), QString::number(saved.size()), QStringLiteral("N")});
    QVERIFY(writer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(processStopped(writer.processId()), 30000);
    const QStringList during = filesIn(program.folder());
    QCOMPARE(during.size(), 2);  // the base and the writer's temporary file

    QVERIFY(program.start());
    QCOMPARE(filesIn(program.folder()), during);
    Program::closeAll();

    ::kill(pid_t(writer.processId()), SIGCONT);
    while (!writer.readAllStandardOutput().contains("replaced"))
        QVERIFY2(writer.waitForReadyRead(30000), writer.readAllStandardError().constData());
    writer.kill();
    writer.waitForFinished();
    QCOMPARE(program.database(), saved);
}

void tst_Faults::folderNameNotUtf8_data()
{
    QTest::addColumn<bool>("baseThere");
    QTest::newRow("the base beside the program") << true;
    QTest::newRow("no base yet") << false;
}

// The real program in a folder named in Windows-1251, which Qt cannot name: it uses the
// file beside it and no other.
void tst_Faults::folderNameNotUtf8()
{
    QFETCH(bool, baseThere);
    QTemporaryDir top;
    QTemporaryDir config;
    const QByteArray folder = QFile::encodeName(top.path()) + "/\xCA\xE5\xE6\xEC\xE0";  // "Кежма"
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(writeBytesAt(folder + "/KEZ", readFile(QStringLiteral(KEZ_PROGRAM_PATH)), 0755));
    const QByteArray base = folder + "/Mainbase.dat";
    const QByteArray before = fileBytes(numbered(3));
    if (baseThere)
        QVERIFY(writeBytesAt(base, before));
    bool rootBaseBefore = false;
    const QByteArray rootBase = readBytesAt("/Mainbase.dat", &rootBaseBefore);

    // The load ends by storing the window's place, after the base is read (and made). A
    // stored place of 151 twips puts the window at 10 pixels, which is stored back as 150:
    // once the file says 150 the program stands. (A fresh settings file would not do: the
    // load's first step writes it, before the base is read.)
    const QString settings = config.path() + QStringLiteral("/KEZ/KEZ.conf");
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/KEZ")));
    QVERIFY(writeFile(settings, "[frmMainPos]\nleft=151\ntop=151\n"));

    // Started as a user starts it, by the bytes of its path.
    const QByteArray program = folder + "/KEZ";
    const QByteArray configVar = "XDG_CONFIG_HOME=" + QFile::encodeName(config.path());
    const QByteArray platformVar = "QT_QPA_PLATFORM=offscreen";
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    char *envp[] = {const_cast<char *>(configVar.constData()),
                    const_cast<char *>(platformVar.constData()), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(program.constData(), argv, envp);
        ::_exit(127);
    }
    QVERIFY(pid > 0);
    const bool stood = QTest::qWaitFor([&] { return readFile(settings).contains("left=150"); }, 30000);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    QVERIFY2(stood, "the program never finished its start-up");

    bool rootBaseAfter = false;
    const QByteArray rootBaseNow = readBytesAt("/Mainbase.dat", &rootBaseAfter);
    if (rootBaseAfter && !rootBaseBefore)
        ::unlink("/Mainbase.dat");  // made by the program under test
    QCOMPARE(rootBaseAfter, rootBaseBefore);
    QCOMPARE(rootBaseNow, rootBase);
    QCOMPARE(readBytesAt(base), baseThere ? before : fileBytes({Kez::defaultRecord()}));
}

// A settings folder that cannot be written, with a stale lock of the settings file in
// it: the program starts and saves all the same.
void tst_Faults::staleSettingsLock()
{
    if (ChildRow::ranWithoutFileRights())
        return;
    Program program;
    const QVector<BaseRecord> records = numbered(3);
    QVERIFY(program.writeDatabase(records));
    const QString settings = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("KEZ"), QStringLiteral("KEZ")).fileName();
    const QString settingsFolder = QFileInfo(settings).absolutePath();
    const QByteArray stored("[frmMainPos]\nleft=150\ntop=300\n");
    QVERIFY(QDir().mkpath(settingsFolder));
    QVERIFY(writeFile(settings, stored));
    QVERIFY(writeFile(settings + QStringLiteral(".lock"), "999999\nKEZ\nno-such-host\n"));
    QVERIFY(QFile::setPermissions(settingsFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(settingsFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner);
    });

    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(m->pos(), QPoint(10, 20));
    editNotesAndSave(m, QStringLiteral("saved"));
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
    QCOMPARE(program.database(), fileBytes(withNotes(records, 0, QStringLiteral("saved"))));
    Program::closeAll();
    QCOMPARE(readFile(settings), stored);
}

void tst_Faults::folderTakesNoNewFile_data()
{
    QTest::addColumn<InPlace>("fault");
    QTest::newRow("written in place") << InPlace::Written;
    QTest::newRow("the disk fills up in place") << InPlace::DiskFills;
    QTest::newRow("the file ends early while it is read") << InPlace::EndsEarly;
    QTest::newRow("no room for a copy of the old bytes") << InPlace::NoCopy;
}

// A writable base in a folder that takes no new file is written in place, after a copy
// of its old bytes has gone to the settings folder; should the write fail, its old bytes
// are put back, and the message names the folder and the reason. Where the old bytes
// cannot be read whole or kept, nothing is written.
void tst_Faults::folderTakesNoNewFile()
{
    QFETCH(InPlace, fault);
    if (fault == InPlace::EndsEarly && !faultLibraryLoaded()) {
        ChildRow::run(ChildRow::permissionsNeedChild() ? ChildRow::withoutFileRights() : QStringList(),
                      {{QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH)}});
        return;
    }
    if (ChildRow::ranWithoutFileRights())
        return;
    Program program;
    const QVector<BaseRecord> records = numbered(3);
    const QByteArray before = fileBytes(records);
    QVERIFY(program.writeDatabase(before));
    const ClosedFolder closed(program.folder());
    frmMain *m = program.start();
    QVERIFY(m);
    const QString settings = settingsFolder();

    const QString notes(500, QLatin1Char('n'));
    if (fault == InPlace::Written) {
        editNotesAndSave(m, notes);
        QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
        QCOMPARE(program.database(), fileBytes(withNotes(records, 0, notes)));
        QCOMPARE(filesIn(program.folder()), QStringList{Kez::DatabaseFileName});
        QCOMPARE(rollbackCopies(), QStringList());
        return;
    }
    QStringList expected{program.folder()};
    auto seen = answerNextBox(QMessageBox::Ok);
    if (fault == InPlace::DiskFills) {
        // Room for the copy of the old bytes that goes first (they and a few hundred bytes
        // about them), not for the longer new file.
        const FileSizeLimit limit{rlim_t(before.size() + 400)};
        QVERIFY(limit.active());
        editNotesAndSave(m, notes);
    } else if (fault == InPlace::EndsEarly) {
        InjectedFault cut(program.databasePath(), "end");
        editNotesAndSave(m, notes);
        expected << QStringLiteral("It ended before its length while it was read");
    } else {
        const ClosedFolder noCopy(settings);
        editNotesAndSave(m, notes);
        expected << settings << reason(EACCES).chopped(1) << QStringLiteral("not written in place");
    }
    QVERIFY(seen->shown);
    for (const QString &part : expected)
        QVERIFY2(seen->text.contains(part), qPrintable(seen->text));
    if (fault == InPlace::DiskFills) {
        // Each of the system's reasons reads as a sentence of its own.
        QCOMPARE(seen->text, QStringLiteral("The database file\n%1\ncannot be saved: %2 The folder\n%3\n"
                                            "takes no new file: %4 The file was therefore written in "
                                            "place; its old content has been put back.\n\n"
                                            "Nothing was changed.")
                                 .arg(program.databasePath(), reason(EFBIG), program.folder(),
                                      reason(EACCES)));
    }
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Save"));  // the typed text stays for another try
    QCOMPARE(box(m, "txtadr")->text(), notes);
    QCOMPARE(program.database(), before);
    QCOMPARE(rollbackCopies(), QStringList());
}

// Root saving a user's base leaves it the user's, with its permissions.
void tst_Faults::rootKeepsTheOwner()
{
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    Program program;
    const QVector<BaseRecord> records = numbered(3);
    QVERIFY(program.writeDatabase(records));
    const QByteArray path = QFile::encodeName(program.databasePath());
    QVERIFY(::chown(path.constData(), 4242, 4243) == 0);
    QVERIFY(::chmod(path.constData(), 0640) == 0);

    frmMain *m = program.start();
    QVERIFY(m);
    editNotesAndSave(m, QStringLiteral("saved by root"));
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
    QCOMPARE(program.database(), fileBytes(withNotes(records, 0, QStringLiteral("saved by root"))));
    struct stat st;
    QVERIFY(::stat(path.constData(), &st) == 0);
    QCOMPARE(st.st_uid, uid_t(4242));
    QCOMPARE(st.st_gid, gid_t(4243));
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

void tst_Faults::noLocks_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a save beside the base") << "save";
    QTest::newRow("a save in place") << "in place";
    QTest::newRow("a start after a cut-off save") << "start";
}

// A file system that gives no locks (a share without a lock service): a save goes through
// without them and leaves no file of its own behind, and a start still clears what a
// cut-off save left.
void tst_Faults::noLocks()
{
    QFETCH(QString, what);
    const bool inPlace = what == QStringLiteral("in place");
    if (!faultLibraryLoaded()) {
        ChildRow::run(inPlace && ChildRow::permissionsNeedChild() ? ChildRow::withoutFileRights()
                                                                   : QStringList(),
                      {{QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH)}});
        return;
    }
    Program program;
    const QVector<BaseRecord> records = numbered(3);
    QVERIFY(program.writeDatabase(records));
    if (what == QStringLiteral("start"))
        QVERIFY(writeFile(program.databasePath() + kLeftoverSuffix, "half a rewrite"));
    InjectedFault noLocks(program.folder(), "flock", ENOLCK);
    const std::unique_ptr<ClosedFolder> closed(inPlace ? new ClosedFolder(program.folder()) : nullptr);

    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(filesIn(program.folder()), QStringList{Kez::DatabaseFileName});
    editNotesAndSave(m, QStringLiteral("saved"));
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
    QCOMPARE(program.database(), fileBytes(withNotes(records, 0, QStringLiteral("saved"))));
    QCOMPARE(filesIn(program.folder()), QStringList{Kez::DatabaseFileName});
    QCOMPARE(rollbackCopies(), QStringList());
}

// A base that another program puts in place while the first start makes one (a backup
// copied back at that moment) is the one that stays, and the one read.
void tst_Faults::baseAppearsAtFirstStart()
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("KEZ"));
    const QString base = folder.filePath(Kez::DatabaseFileName);
    QVERIFY(QFile::copy(QStringLiteral(KEZ_PROGRAM_PATH), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(QStringLiteral(KEZ_PROGRAM_PATH))));

    // The program stops itself right before its new base would take the name.
    QProcess kez;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH));
    env.insert(QStringLiteral("FAULT_STOP_RENAME"), base);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kez.setProcessEnvironment(env);
    kez.start(program, {});
    QVERIFY(kez.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(processStopped(kez.processId()), 30000);

    const QByteArray backup = fileBytes(numbered(5, QStringLiteral("BACKUP")));
    QVERIFY(writeFile(base, backup));
    ::kill(pid_t(kez.processId()), SIGCONT);
    // Its own new file goes, unused.
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(folder.path()), (QStringList{QStringLiteral("KEZ"), Kez::DatabaseFileName}),
                              30000);
    kez.terminate();
    kez.waitForFinished();
    QCOMPARE(readFile(base), backup);
}

KEZ_TEST_MAIN(tst_Faults)
#include "tst_faults.moc"
