#include "safewrite.h"

#include "constants.h"
#include "systemreason.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The temporary file of a rewrite is "<name>.KEZ-rewrite-XXXXXX": a name nobody gives a
// file of their own, so that clearing leftovers can never take one.
const QString kTempMark = QStringLiteral(".KEZ-rewrite-");
// The copy of the old bytes of a write in place: "<name>.KEZ-rollback-<16 hex digits>"
// in the settings folder, the digits telling apart bases of the same name.
const QByteArray kRollbackMark = ".KEZ-rollback-";
const QByteArray kRollbackHeading = "KEZ rollback copy 1";

// The file a rewrite replaces: the one a symbolic link points to, so the link stays.
QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString folderTakesNoFile(const QString &target, int error)
{
    return QStringLiteral("The folder\n%1\ntakes no new file: %2")
        .arg(nativePath(folderOf(target)), systemReason(error));
}

class FileHandle
{
public:
    explicit FileHandle(int fd = -1) : fd(fd) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd;
};

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes.constData(), bytes.size(), 0);
}

// A full disk may show itself only at the sync.
bool syncToDisk(int fd)
{
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EINVAL || errno == EROFS;  // the file system does not sync: nothing lost
    }
    return true;
}

// Writes bytes over the file from its start and cuts it to their length last, so that a
// disk that fills up meets only the part beyond the old length; then syncs.
bool overwrite(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 && syncToDisk(fd);
}

// A new or removed name in a folder must reach the disk too.
bool syncFolder(const QString &folder)
{
    const FileHandle fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0)
        return false;
    while (::fsync(fd.fd) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EINVAL || errno == EROFS;
    }
    return true;
}

bool sameFile(int fd, const QByteArray &name)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A network share without a lock service, and some file systems, give no locks at all.
bool noLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// Takes a lock (flock) on an open file, waiting for it unless LOCK_NB says otherwise.
// Where the file system gives no locks there is nothing to wait for, and the work goes on
// unlocked: true all the same.
bool lockFile(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        return noLocksHere(errno);
    }
    return true;
}

// Reads a whole regular file from its start. A file that ends before the length it gave
// is being cut by another program: that is no state to keep or to write over.
bool readWhole(int fd, QByteArray *out, QString *reason)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    try {
        out->resize(qsizetype(st.st_size));
    } catch (const std::bad_alloc &) {
        *reason = QStringLiteral("It is too large to be held in memory (%1 bytes).").arg(st.st_size);
        return false;
    }
    qint64 done = 0;
    while (done < out->size()) {
        const ssize_t n = ::pread(fd, out->data() + done, size_t(out->size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *reason = systemReason(errno);
            return false;
        }
        if (n == 0) {
            *reason = QStringLiteral("It ended before its length while it was read: another "
                                     "program is changing it.");
            return false;
        }
        done += n;
    }
    return true;
}

// What stands where a file is to be written, looked at without opening it: a device or a
// FIFO is never opened, since opening one can act on it.
struct Existing
{
    FileHandle handle;  // O_PATH: a name for the very file, nothing more
    struct stat st {};
    bool missing = false;
};

QString notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISCHR(mode))
        return QStringLiteral("It is a character device, not a file.");
    if (S_ISBLK(mode))
        return QStringLiteral("It is a block device, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a FIFO (a named pipe), not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file.");
    return QStringLiteral("It is not a regular file.");
}

// True for a regular file and for no file at all; false, with the reason, for anything
// that a save must not replace.
bool inspect(const QByteArray &target, Existing *found, QString *reason)
{
    found->handle.fd = ::open(target.constData(), O_PATH | O_CLOEXEC);
    if (found->handle.fd < 0) {
        if (errno == ENOENT) {
            found->missing = true;
            return true;
        }
        *reason = errno == ELOOP
                      ? QStringLiteral("It is a symbolic link that leads round in a circle, not to a file.")
                      : systemReason(errno);
        return false;
    }
    if (::fstat(found->handle.fd, &found->st) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    if (!S_ISREG(found->st.st_mode)) {
        *reason = notAFile(found->st.st_mode);
        return false;
    }
    return true;
}

// Opens the very file that was looked at, with the same check of rights as opening it by
// its name, and never whatever may have taken that name meanwhile.
int reopen(const Existing &found, int flags)
{
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(found.handle.fd);
    return ::open(handle.constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

QByteArrayList attributeNames(int fd)
{
    QByteArray names;
    ssize_t size;
    do {
        size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0)
            return {};
        names.resize(size);
        size = ::flistxattr(fd, names.data(), size_t(names.size()));
    } while (size < 0 && errno == ERANGE);  // grown meanwhile
    if (size < 0)
        return {};
    names.truncate(size);
    QByteArrayList list = names.split('\0');
    list.removeAll(QByteArray());
    return list;
}

// Extended attributes go with the file, its POSIX ACLs among them; those the file system
// does not take, or this user may not set, stay behind.
void copyAttributes(int from, int to)
{
    const QByteArrayList names = attributeNames(from);
    for (const QByteArray &name : names) {
        QByteArray value;
        ssize_t size;
        do {
            size = ::fgetxattr(from, name.constData(), nullptr, 0);
            if (size < 0)
                break;
            value.resize(size);
            size = ::fgetxattr(from, name.constData(), value.data(), size_t(value.size()));
        } while (size < 0 && errno == ERANGE);
        if (size >= 0)
            (void)::fsetxattr(to, name.constData(), value.constData(), size_t(size), 0);
    }
    // An ACL that the folder's default gave the new file is not the old file's.
    const QByteArrayList given = attributeNames(to);
    for (const QByteArray &name : given) {
        if (!names.contains(name))
            (void)::fremovexattr(to, name.constData());
    }
}

// The new file is the old one's in all but its content: permissions, attributes, and
// the owner and group where this user may give them (root may; others keep their own).
void takeOver(const struct stat &old, int from, int to)
{
    if (::fchown(to, old.st_uid, old.st_gid) != 0)
        (void)::fchown(to, uid_t(-1), old.st_gid);
    copyAttributes(from, to);
    ::fchmod(to, old.st_mode & 07777);
}

// Creates the temporary file beside target, locked (flock) for as long as it is open:
// a copy of the program that starts meanwhile sees the lock and leaves the file alone,
// and the lock goes with the process, however it ends. Where the file system gives no
// locks the file stays unlocked. Returns -1 with errno set, and leaves no file then.
int createTemporary(const QString &target, QByteArray *name)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = target + kTempMark;
        for (int i = 0; i < 6; ++i)
            candidate += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
        *name = QFile::encodeName(candidate);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (!lockFile(fd, LOCK_EX)) {
            const int why = errno;
            ::unlink(name->constData());
            ::close(fd);
            errno = why;
            return -1;
        }
        // A copy starting between the creation and the lock may have taken the file for
        // a leftover and removed it: then take another name.
        if (sameFile(fd, *name))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary file target's name only while no file has it.
bool placeNew(const QByteArray &tempName, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, tempName.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: link() too fails on a name that is taken.
    if (::link(tempName.constData(), target.constData()) != 0)
        return false;
    ::unlink(tempName.constData());
    return true;
}

// Fills the temporary file and puts it in target's place: over the old file (open as
// old, -1 where there was none) only while that still stands there, and otherwise only
// where no file stands. appeared tells that a file took the name meanwhile.
bool placeTemporary(int fd, const QByteArray &tempName, const QByteArray &target,
                    const QByteArray &content, const Existing &found, int old, QString *reason,
                    bool *appeared = nullptr)
{
    if (old >= 0)
        takeOver(found.st, old, fd);
    bool ok = writeAll(fd, content) && syncToDisk(fd);
    if (ok && old >= 0) {
        if (!sameFile(old, target)) {
            ::unlink(tempName.constData());
            *reason = QStringLiteral("Another program put a file in its place meanwhile.");
            return false;
        }
        ok = ::rename(tempName.constData(), target.constData()) == 0;
    } else if (ok) {
        ok = placeNew(tempName, target);
        if (!ok && appeared)
            *appeared = errno == EEXIST;
    }
    if (!ok) {
        *reason = systemReason(errno);
        ::unlink(tempName.constData());
        return false;
    }
    syncFolder(folderOf(QFile::decodeName(target)));
    return true;
}

// ---- The copy of the old bytes of a write in place ----------------------------------

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

// Names the base by its folder's real path, which stays the same from run to run even
// where the program reaches its folder by a handle.
QByteArray identity(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    char real[PATH_MAX];
    if (::realpath(folder.constData(), real))
        folder = real;
    return folder + '/' + target.mid(slash + 1);
}

QString rollbackFolder()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             Kez::SettingsOrganization, Kez::SettingsApplication);
    return folderOf(settings.fileName());
}

QString rollbackPath(const QByteArray &identity)
{
    const QByteArray name = identity.mid(identity.lastIndexOf('/') + 1);
    return rollbackFolder() + QLatin1Char('/')
           + QFile::decodeName(name + kRollbackMark + checksum(identity).left(16));
}

// The copy: a heading, the file it belongs to, the lengths and checksums of the old and
// the new bytes, then the old bytes. From it a start can tell a whole copy from one cut
// short, and the file's old or new state from a write cut off in between.
struct RollbackCopy
{
    QByteArray target;
    QByteArray old;
    qint64 newSize = 0;
    QByteArray newChecksum;

    QByteArray bytes() const
    {
        return kRollbackHeading + '\n' + target.toPercentEncoding() + '\n'
               + QByteArray::number(old.size()) + ' ' + checksum(old) + ' '
               + QByteArray::number(newSize) + ' ' + newChecksum + '\n' + old;
    }

    // False for anything but a whole copy.
    bool read(const QByteArray &bytes)
    {
        qsizetype at = 0;
        QByteArrayList lines;
        for (int i = 0; i < 3; ++i) {
            const qsizetype end = bytes.indexOf('\n', at);
            if (end < 0)
                return false;
            lines.append(bytes.mid(at, end - at));
            at = end + 1;
        }
        const QByteArrayList figures = lines[2].split(' ');
        if (lines[0] != kRollbackHeading || figures.size() != 4)
            return false;
        target = QByteArray::fromPercentEncoding(lines[1]);
        old = bytes.mid(at);
        newSize = figures[2].toLongLong();
        newChecksum = figures[3];
        return figures[0].toLongLong() == old.size() && figures[1] == checksum(old);
    }
};

bool removeRollback(const QString &copyPath)
{
    return ::unlink(QFile::encodeName(copyPath).constData()) == 0 && syncFolder(folderOf(copyPath));
}

// Opens the copy and locks it (flock) for as long as it is open: a start never puts back
// bytes while a copy of the program still writes by them, and two writers take turns even
// where the base's own file system gives no locks. -1 with errno set (ENOENT: no copy).
int lockCopy(const QString &copyPath, bool create)
{
    const QByteArray name = QFile::encodeName(copyPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileHandle fd(::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600));
        if (fd.fd < 0 || !lockFile(fd.fd, LOCK_EX))
            return -1;
        // The one that held the lock before may have removed the copy meanwhile.
        if (sameFile(fd.fd, name))
            return std::exchange(fd.fd, -1);
        if (!create)
            break;
    }
    errno = ENOENT;
    return -1;
}

// Writes the copy and brings it, and its name, to the disk.
bool writeRollback(int fd, const RollbackCopy &copy, const QString &copyPath)
{
    return ::ftruncate(fd, 0) == 0 && writeAll(fd, copy.bytes()) && syncToDisk(fd)
           && syncFolder(folderOf(copyPath));
}

// Where no file can be made beside it, the file is written in place, under its lock so
// that two copies of the program write one after the other. Its old bytes go first to a
// copy in the settings folder, so that a start after a crash can put them back, and are
// put back at once if the write fails.
bool writeInPlace(const Existing &found, const QByteArray &target, const QByteArray &content,
                  const QString &folderProblem, QString *reason)
{
    const FileHandle fd(reopen(found, O_RDWR));
    if (fd.fd < 0 || !lockFile(fd.fd, LOCK_EX)) {
        *reason = QStringLiteral("%1 The file itself cannot be written either: %2")
                      .arg(folderProblem, systemReason(errno));
        return false;
    }
    RollbackCopy copy{identity(target), {}, content.size(), checksum(content)};
    const QString copyPath = rollbackPath(copy.target);
    QDir().mkpath(folderOf(copyPath));
    const FileHandle copyFd(lockCopy(copyPath, true));
    QString why;
    if (copyFd.fd >= 0 && !readWhole(fd.fd, &copy.old, &why)) {
        removeRollback(copyPath);
        *reason = QStringLiteral("%1 The file itself cannot be read before it is written in "
                                 "place: %2")
                      .arg(folderProblem, why);
        return false;
    }
    if (copyFd.fd < 0 || !writeRollback(copyFd.fd, copy, copyPath)) {
        why = systemReason(errno);
        if (copyFd.fd >= 0)
            removeRollback(copyPath);
        *reason = QStringLiteral("%1 No copy of its content can be kept in the settings "
                                 "folder\n%2\neither: %3 It was therefore not written in place.")
                      .arg(folderProblem, nativePath(folderOf(copyPath)), why);
        return false;
    }

    if (overwrite(fd.fd, content)) {
        removeRollback(copyPath);
        return true;
    }
    const QString failure = systemReason(errno);
    const bool restored = overwrite(fd.fd, copy.old);
    if (restored)
        removeRollback(copyPath);
    *reason = QStringLiteral("%1 %2 The file was therefore written in place; %3")
                  .arg(failure, folderProblem,
                       restored ? QStringLiteral("its old content has been put back.")
                                : QStringLiteral("its old content could not be put back: %1 "
                                                 "The next start of the program puts it back "
                                                 "from the copy\n%2")
                                      .arg(systemReason(errno), nativePath(copyPath)));
    return false;
}

} // namespace

namespace SafeWrite {

bool replaceFile(const QString &path, const QByteArray &content, QString *error)
{
    const QString targetPath = replacedFile(path);
    const QByteArray target = QFile::encodeName(targetPath);
    QString reason;
    Existing found;
    FileHandle old;
    bool ok = inspect(target, &found, &reason);
    if (ok && !found.missing) {
        // Opening the file for writing is the honest test of whether this user may
        // change it, root's rights included.
        old.fd = reopen(found, O_WRONLY);
        ok = old.fd >= 0;
        if (!ok)
            reason = systemReason(errno);
    }
    if (ok) {
        QByteArray tempName;
        const FileHandle fd(createTemporary(targetPath, &tempName));
        const int why = errno;
        if (fd.fd >= 0) {
            ok = placeTemporary(fd.fd, tempName, target, content, found, old.fd, &reason);
        } else if (!found.missing && (why == EACCES || why == EPERM || why == EROFS)) {
            old.close();
            ok = writeInPlace(found, target, content, folderTakesNoFile(targetPath, why), &reason);
        } else {
            ok = false;
            reason = folderTakesNoFile(targetPath, why);
        }
    }
    if (!ok && error)
        *error = reason;
    return ok;
}

bool writeIfEmpty(const QString &path, const QByteArray &content, QString *error)
{
    const QString targetPath = replacedFile(path);
    const QByteArray target = QFile::encodeName(targetPath);
    QString reason;
    Existing found;
    bool ok = inspect(target, &found, &reason);
    if (ok && found.missing) {
        QByteArray tempName;
        const FileHandle fd(createTemporary(targetPath, &tempName));
        if (fd.fd < 0) {
            ok = false;
            reason = folderTakesNoFile(targetPath, errno);
        } else {
            bool appeared = false;
            ok = placeTemporary(fd.fd, tempName, target, content, found, -1, &reason, &appeared)
                 || appeared;
        }
    } else if (ok) {
        // Written into the file itself, which keeps its name, links and attributes; only
        // while it is still empty, so that bytes another program put there stay.
        const FileHandle fd(reopen(found, O_WRONLY));
        struct stat st;
        ok = fd.fd >= 0 && lockFile(fd.fd, LOCK_EX) && ::fstat(fd.fd, &st) == 0;
        if (ok && st.st_size == 0 && !(writeAll(fd.fd, content) && syncToDisk(fd.fd))) {
            ok = false;
            const int why = errno;
            (void)::ftruncate(fd.fd, 0);
            errno = why;
        }
        if (!ok)
            reason = systemReason(errno);
    }
    if (!ok && error)
        *error = reason;
    return ok;
}

void removeLeftovers(const QString &path)
{
    const QFileInfo target(replacedFile(path));
    const QDir folder = target.absoluteDir();
    const QRegularExpression pattern(QStringLiteral("^%1%2[A-Za-z0-9]{6}$")
                                         .arg(QRegularExpression::escape(target.fileName()),
                                              QRegularExpression::escape(kTempMark)));
    const QStringList candidates =
        folder.entryList({target.fileName() + kTempMark + QStringLiteral("??????")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &entry : candidates) {
        if (!pattern.match(entry).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(folder.filePath(entry));
        const FileHandle fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        if (fd.fd < 0)
            continue;
        // A lock held means a copy of the program is writing it right now. Where the file
        // system gives no locks, that cannot be told, and the file goes.
        struct stat st;
        if (lockFile(fd.fd, LOCK_EX | LOCK_NB) && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode)
            && sameFile(fd.fd, name))
            ::unlink(name.constData());
    }
}

Recovery recoverCutWrite(const QString &path)
{
    Recovery result;
    const QByteArray target = QFile::encodeName(replacedFile(path));
    const QByteArray id = identity(target);
    result.copyPath = rollbackPath(id);
    const QByteArray copyName = QFile::encodeName(result.copyPath);
    if (::access(copyName.constData(), F_OK) != 0)
        return result;  // the usual start

    const auto fail = [&result](const QString &why) {
        result.outcome = Recovery::Failed;
        result.error = why;
        return result;
    };
    Existing found;
    QString why;
    if (!inspect(target, &found, &why) || found.missing)
        return result;  // no file to put the bytes back into: the copy stays
    // Read first: a file that needs nothing put back starts even where it may no longer
    // be written.
    const FileHandle fd(reopen(found, O_RDONLY));
    if (fd.fd < 0 || !lockFile(fd.fd, LOCK_EX))
        return fail(systemReason(errno));
    // A copy of the program writing in place holds the copy's lock until it has removed it.
    const FileHandle copyFd(lockCopy(result.copyPath, false));
    if (copyFd.fd < 0)
        return errno == ENOENT ? result : fail(systemReason(errno));
    QByteArray bytes;
    if (!readWhole(copyFd.fd, &bytes, &why))
        return fail(why);
    RollbackCopy copy;
    if (!copy.read(bytes)) {
        // Cut off while the copy itself was written: the file was not touched yet.
        removeRollback(result.copyPath);
        return result;
    }
    if (copy.target != id)
        return result;

    QByteArray now;
    if (!readWhole(fd.fd, &now, &why))
        return fail(why);
    if (now == copy.old || (now.size() == copy.newSize && checksum(now) == copy.newChecksum)) {
        removeRollback(result.copyPath);  // cut off before the first byte or after the last
        return result;
    }
    // A cut write leaves a length between the old and the new one: a file of any other
    // length has been put there since, and is not written over.
    if (now.size() < std::min<qint64>(copy.old.size(), copy.newSize)
        || now.size() > std::max<qint64>(copy.old.size(), copy.newSize))
        return result;
    const FileHandle out(reopen(found, O_WRONLY));
    if (out.fd < 0 || !overwrite(out.fd, copy.old))
        return fail(systemReason(errno));
    removeRollback(result.copyPath);
    result.outcome = Recovery::Restored;
    return result;
}

} // namespace SafeWrite
