#pragma once

#include <QString>
#include <QStringList>

// What a user calls a drive: the root folder and the mounted volumes that hold files.
// The system's own mounts (processes, devices, control groups, run-time folders, the
// insides of containers and packages) are not drives.
namespace Drives {

// The folders at which the drives are mounted, sorted.
QStringList list();

// The drive a folder lies on: the deepest drive whose folder holds it; empty when no
// drive does.
QString of(const QString &folder);

// For tests and the help pictures: the mounts are read from this file, in the form of
// /proc/self/mountinfo, rather than from the system's. An empty path restores the system's.
void setMountTableForTesting(const QString &path);

} // namespace Drives
