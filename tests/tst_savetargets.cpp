// What a save does to whatever stands at the path of the base by then: a regular file is
// replaced and a missing one made, as far as opening the path for writing would allow;
// a device, a FIFO, a socket and a circle of links are refused, and so is a file the user
// may not write. Each refusal shows why, writes nothing, and keeps the edit open with the
// typed text. The table runs as root and again as a user without root's rights over
// files (a child under setpriv).

#include "childrow.h"
#include "kezfixture.h"
#include "userinput.h"

#include "constants.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Fixture;

namespace {

enum class Target { Regular, Missing, Empty, Device, Fifo, Socket, LinkLoop, ReadOnly, OthersFile };

const uid_t kOtherUser = 4242;

// What stands at a path: its kind, and what tells one of that kind from another (a file's
// bytes, a device's number, a link's target).
struct Standing
{
    mode_t kind = 0;  // 0: nothing
    QByteArray what;
    mode_t mode = 0;
    uid_t owner = 0;
};

Standing standingAt(const QString &path)
{
    Standing s;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return s;
    s.kind = st.st_mode & S_IFMT;
    s.mode = st.st_mode & 07777;
    s.owner = st.st_uid;
    if (S_ISREG(st.st_mode)) {
        s.what = readFile(path);
    } else if (S_ISCHR(st.st_mode)) {
        s.what = QByteArray::number(quint64(st.st_rdev));
    } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        s.what = QByteArray(target, int(std::max<ssize_t>(n, 0)));
    }
    return s;
}

bool bindSocket(const QByteArray &name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);  // the socket's name stays in the folder
    return ok;
}

// Puts the target at the path, where nothing stands. allowed turns false where this
// process has not the right to make it.
bool make(Target target, const QString &path, const QByteArray &bytes, bool *allowed)
{
    const QByteArray name = QFile::encodeName(path);
    switch (target) {
    case Target::Missing:
        return true;
    case Target::Empty:
        return writeFile(path, {});
    case Target::Device:
        // The number of the null device, made in the test's own folder.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
            return true;
        *allowed = errno != EPERM;
        return false;
    case Target::Fifo:
        return ::mkfifo(name.constData(), 0666) == 0;
    case Target::Socket:
        return bindSocket(name);
    case Target::LinkLoop:
        return QFile::link(QStringLiteral("loop"), path)
               && QFile::link(QFileInfo(path).fileName(), QFileInfo(path).absolutePath() + "/loop");
    case Target::ReadOnly:
        return writeFile(path, bytes) && ::chmod(name.constData(), 0444) == 0;
    case Target::OthersFile:
        if (!writeFile(path, bytes))
            return false;
        if (::chown(name.constData(), kOtherUser, kOtherUser) == 0)
            return true;
        *allowed = errno != EPERM;
        return false;
    case Target::Regular:
        break;
    }
    return writeFile(path, bytes);
}

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                               | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Target)

class tst_SaveTargets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }
    void save_data();
    void save();
};

void tst_SaveTargets::save_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("asUser");   // without root's rights over files
    QTest::addColumn<QString>("refusal");  // the reason shown; empty where the save goes through

    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    for (const bool asUser : {false, true}) {
        const char *who = asUser ? ", as another user" : ", as root";
        const auto row = [&](const char *name, Target target, const QString &refusal) {
            QTest::newRow((QByteArray(name) + who).constData()) << target << asUser << refusal;
        };
        row("a regular file", Target::Regular, {});
        row("no file", Target::Missing, {});
        row("an empty file", Target::Empty, {});
        row("a device node", Target::Device, QStringLiteral("It is a character device, not a file."));
        row("a FIFO", Target::Fifo, QStringLiteral("It is a FIFO (a named pipe), not a file."));
        row("a socket", Target::Socket, QStringLiteral("It is a socket, not a file."));
        row("a circle of links", Target::LinkLoop,
            QStringLiteral("It is a symbolic link that leads round in a circle, not to a file."));
        // Root may open these for writing, so root may save them; a user may not.
        row("a read-only file", Target::ReadOnly, asUser ? denied : QString());
        row("another user's file", Target::OthersFile, asUser ? denied : QString());
    }
}

void tst_SaveTargets::save()
{
    QFETCH(Target, target);
    QFETCH(bool, asUser);
    QFETCH(QString, refusal);
    if (asUser && ChildRow::ranWithoutFileRights())
        return;
    if (!asUser && ::geteuid() != 0)
        QSKIP("the test does not run as root");

    Program program;
    const QString path = program.databasePath();
    QVector<BaseRecord> records = numbered(3);
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);
    // What stands at the path changes while the program runs.
    QVERIFY(QFile::remove(path));
    bool allowed = true;
    const bool made = make(target, path, fileBytes(numbered(2, QStringLiteral("OTHER"))), &allowed);
    if (!allowed)
        QSKIP("this process may not make such a file");
    QVERIFY(made);
    const Standing before = standingAt(path);
    const QStringList entriesBefore = entries(program.folder());

    QPushButton *edit = button(m, "cmdEoR");
    QLineEdit *notes = box(m, "txtadr");
    QTest::mouseClick(edit, Qt::LeftButton);
    notes->setFocus();
    UserInput::erase(notes);
    UserInput::type(notes, QStringLiteral("typed"));
    {
        BoxesAnswered boxes;
        QTest::mouseClick(edit, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QVERIFY2(boxes.seen().isEmpty(), qPrintable(boxes.seen().value(0).text));
        } else {
            QCOMPARE(boxes.seen().size(), 1);
            const BoxSeen &box = boxes.seen().first();
            QCOMPARE(box.title, QStringLiteral("Attention"));
            QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)) && box.text.contains(refusal),
                     qPrintable(box.text));
        }
    }

    const Standing after = standingAt(path);
    if (!refusal.isEmpty()) {
        QCOMPARE(edit->text(), QStringLiteral("Save"));
        QCOMPARE(notes->text(), QStringLiteral("typed"));
        QCOMPARE(after.kind, before.kind);
        QCOMPARE(after.what, before.what);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.owner, before.owner);
        QCOMPARE(entries(program.folder()), entriesBefore);
        return;
    }
    QCOMPARE(edit->text(), QStringLiteral("Edit"));
    records[0].Adr = QStringLiteral("typed");
    QCOMPARE(after.kind, mode_t(S_IFREG));
    QCOMPARE(after.what, fileBytes(records));
    if (target != Target::Missing) {
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.owner, before.owner);
    }
    QCOMPARE(entries(program.folder()), QStringList{Kez::DatabaseFileName});
}

KEZ_TEST_MAIN(tst_SaveTargets)
#include "tst_savetargets.moc"
