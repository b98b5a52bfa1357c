#include "appfolder.h"

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
QString &testFolder()
{
    static QString folder;
    return folder;
}

#ifdef Q_OS_LINUX
// Qt names no folder whose name is not valid UTF-8 (an old archive unpacked with names in
// another code page): the folder is then opened by the bytes of its name and reached
// through the open handle, which the system names in plain ASCII.
QString folderByHandle()
{
    static QString path = [] {
        char exe[4096];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
        if (n <= 0 || n == ssize_t(sizeof exe))
            return QString();
        QByteArray folder(exe, int(n));
        folder.truncate(folder.lastIndexOf('/'));
        if (folder.isEmpty())
            folder = "/";
        const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return QString();
        // Kept open for the whole run: it is the folder.
        return QStringLiteral("/proc/self/fd/%1").arg(fd);
    }();
    return path;
}
#endif
} // namespace

namespace AppFolder {

QString path()
{
    if (!testFolder().isEmpty())
        return testFolder();
    const QString folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    if (folder.isEmpty())
        return folderByHandle();
#endif
    return folder;
}

void setPathForTesting(const QString &folder)
{
    testFolder() = folder;
}

} // namespace AppFolder
