#include "safewrite.h"

#include "systemreason.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace {

// The temporary file of a rewrite is "<name>.KEZ-rewrite-XXXXXX": a name nobody gives a
// file of their own, so that clearing leftovers can never take one.
const QString kTempMark = QStringLiteral(".KEZ-rewrite-");

// The file a rewrite replaces: the one a symbolic link points to, so the link stays.
QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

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

// After the rename, the folder entry itself must reach the disk too.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool sameFile(int fd, const QByteArray &name)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Creates the temporary file beside target, locked (flock) for as long as it is open:
// a copy of the program that starts meanwhile sees the lock and leaves the file alone,
// and the lock goes with the process, however it ends. Returns -1 with errno set.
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
        // A copy starting between the creation and the lock may have taken the file for
        // a leftover and removed it: then take another name.
        if (::flock(fd, LOCK_EX) == 0 && sameFile(fd, *name))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Where no file can be made beside it, the file is written in place; its old bytes are
// held meanwhile and put back if the write fails.
bool writeInPlace(const QString &target, const QByteArray &content, const QString &folderProblem,
                  QString *error)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = QStringLiteral("%1 The file itself cannot be written either: %2")
                     .arg(folderProblem, systemReason(errno));
        return false;
    }
    struct stat st;
    QByteArray old;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        errno = EINVAL;
    }
    if (ok) {
        old.resize(st.st_size);
        qint64 done = 0;
        while (ok && done < old.size()) {
            const ssize_t n = ::pread(fd, old.data() + done, size_t(old.size() - done), done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                done += n;
        }
        old.truncate(done);
    }
    if (!ok) {
        *error = QStringLiteral("%1 The file itself cannot be read before it is written in "
                                "place: %2")
                     .arg(folderProblem, systemReason(errno));
        ::close(fd);
        return false;
    }

    // Written over the old bytes first and cut to length last, so that a disk that fills
    // up meets only the part beyond the old file's length.
    ok = writeAll(fd, content.constData(), content.size(), 0)
         && ::ftruncate(fd, content.size()) == 0 && syncToDisk(fd);
    if (ok) {
        ::close(fd);
        return true;
    }
    const QString reason = systemReason(errno);
    const bool restored = writeAll(fd, old.constData(), old.size(), 0)
                          && ::ftruncate(fd, old.size()) == 0 && syncToDisk(fd);
    ::close(fd);
    *error = QStringLiteral("%1 %2 The file was therefore written in place; %3")
                 .arg(reason, folderProblem,
                      restored ? QStringLiteral("its old content has been put back.")
                               : QStringLiteral("its old content could not be put back: %1")
                                     .arg(systemReason(errno)));
    return false;
}

} // namespace

namespace SafeWrite {

bool replaceFile(const QString &path, const QByteArray &content, QString *error)
{
    QString reason;
    const QString target = replacedFile(path);
    const QString folder = QFileInfo(target).absolutePath();

    QByteArray tempName;
    const int fd = createTemporary(target, &tempName);
    if (fd < 0) {
        const int why = errno;
        const QString folderProblem = QStringLiteral("The folder\n%1\ntakes no new file: %2")
                                          .arg(nativePath(folder), systemReason(why));
        bool ok = false;
        if (why == EACCES || why == EPERM || why == EROFS)
            ok = writeInPlace(target, content, folderProblem, &reason);
        else
            reason = folderProblem;
        if (!ok && error)
            *error = reason;
        return ok;
    }

    // The new file is the old one's in all but its content: permissions, and the owner
    // and group where this user may give them (root may; others keep their own).
    struct stat old;
    const QByteArray targetName = QFile::encodeName(target);
    if (::stat(targetName.constData(), &old) == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }

    bool ok = writeAll(fd, content.constData(), content.size(), 0) && syncToDisk(fd)
              && ::rename(tempName.constData(), targetName.constData()) == 0;
    if (!ok) {
        reason = systemReason(errno);
        ::unlink(tempName.constData());
    }
    ::close(fd);  // only now: the lock stands until the file has its place
    if (!ok) {
        if (error)
            *error = reason;
        return false;
    }
    syncFolder(folder);
    return true;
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
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        // A lock held means a copy of the program is writing it right now.
        struct stat st;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
            && sameFile(fd, name))
            ::unlink(name.constData());
        ::close(fd);
    }
}

} // namespace SafeWrite
#else
namespace SafeWrite {

bool replaceFile(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(replacedFile(path));
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    qsizetype done = 0;
    while (ok && done < content.size()) {
        const qint64 n = file.write(content.constData() + done, content.size() - done);
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && file.flush() && file.error() == QFileDevice::NoError;
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void removeLeftovers(const QString &)
{
    // Qt's own temporary files carry no mark of this program: none is removed.
}

} // namespace SafeWrite
#endif
