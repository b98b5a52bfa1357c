#include "safewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// QSaveFile ignores a failed sync, which is how some full disks show themselves.
bool syncToDisk(int fd, QString *error)
{
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EINVAL || errno == EROFS)  // the file system does not sync: nothing lost
            return true;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// After the rename, the folder entry itself must reach the disk too.
void syncFolder(const QString &path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace

namespace SafeWrite {

bool replaceFile(const QString &path, const QByteArray &content, QString *error)
{
    QString reason;
    QSaveFile file(path);
    // Unbuffered: a buffered flush that the disk takes only in part reports no reason
    // ("Unknown error"); written directly, the write after a short one fails with the
    // system's own reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }

    // Qt 6.4's commit() can report success after a short write or a failed flush, and
    // would then put a cut-short file in place of the good one: check every step.
    bool ok = true;
    qsizetype done = 0;
    while (ok && done < content.size()) {
        const qint64 n = file.write(content.constData() + done, content.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    if (ok && !file.flush())
        ok = false;
#ifdef Q_OS_UNIX
    if (ok && !syncToDisk(file.handle(), &reason))
        ok = false;
#endif
    if (ok && file.error() != QFileDevice::NoError)
        ok = false;

    if (!ok) {
        if (reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting();
        file.commit();  // with writing cancelled this only removes the temporary file
        if (error)
            *error = reason;
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    syncFolder(path);
#endif
    return true;
}

void removeLeftovers(const QString &path)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    // The temporary file of a rewrite is "<name>.XXXXXX"; it is only named while it
    // takes the old file's place, or all along where the file system cannot keep a
    // file without a name.
    const QRegularExpression pattern(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                         .arg(QRegularExpression::escape(target.fileName())));
    const QStringList candidates =
        folder.entryList({target.fileName() + QStringLiteral(".??????")},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (pattern.match(name).hasMatch())
            folder.remove(name);
    }
}

} // namespace SafeWrite
