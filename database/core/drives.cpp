#include "drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString &testTable()
{
    static QString path;
    return path;
}

// The table escapes a space, tab, line end and backslash in a folder's name as three
// octal digits after a backslash.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int byte = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && byte < 256) {
                out.append(char(byte));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

bool under(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool isDrive(const QString &folder, const QByteArray &type)
{
    if (folder == QLatin1String("/"))
        return true;  // whatever it is, the root holds the files
    // File systems that hold no files of a user's, or only those of the system's own
    // machinery (an overlay is a container's, squashfs a package's).
    static const char *const notFiles[] = {
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs",
        "devpts", "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs",
        "overlay", "proc", "pstore", "rpc_pipefs", "securityfs", "selinuxfs", "squashfs",
        "sysfs", "tracefs",
    };
    if (std::any_of(std::begin(notFiles), std::end(notFiles),
                    [&type](const char *t) { return type == t; }))
        return false;
    // The system's own places; removable media mount under /run/media on some systems.
    if (under(folder, QStringLiteral("/run/media")))
        return true;
    static const char *const systemPlaces[] = {
        "/dev", "/proc", "/run", "/snap", "/sys", "/var/lib/containers", "/var/lib/docker",
    };
    return std::none_of(std::begin(systemPlaces), std::end(systemPlaces),
                        [&folder](const char *place) { return under(folder, QLatin1String(place)); });
}

} // namespace

namespace Drives {

QStringList list()
{
    const QString tablePath =
        testTable().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : testTable();
    QFile table(tablePath);
    QStringList drives;
    if (!table.open(QIODevice::ReadOnly))
        return drives;
    // A line: id, parent, device, root within the volume, mount folder, options, optional
    // fields up to "-", then the file system's type, the source and its options.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-", 6);
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
            continue;
        const QString folder = unescape(fields.at(4));
        if (isDrive(folder, fields.at(dash + 1)) && !drives.contains(folder))
            drives.append(folder);
    }
    drives.sort();
    return drives;
}

QString of(const QString &folder)
{
    // A folder reached through a link lies where the link leads.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    QString deepest;
    for (const QString &drive : list()) {
        if ((drive == QLatin1String("/") || under(path, drive)) && drive.size() > deepest.size())
            deepest = drive;
    }
    return deepest;
}

void setMountTableForTesting(const QString &path)
{
    testTable() = path;
}

} // namespace Drives
