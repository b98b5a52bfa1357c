#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the new content goes to a temporary file beside it, which
// takes the old file's place only when every byte is written and on the disk. On any
// failure the old file stays as it was and error says why.
namespace SafeWrite {

// A symbolic link stays a link: the file it points to is the one replaced, and the
// temporary file lies beside that one. The new file gets the old one's permissions and,
// where the program may set them, its owner and group. Where the folder takes no new
// file, the file is written in place, its old bytes kept in memory and put back if the
// write fails.
bool replaceFile(const QString &path, const QByteArray &content, QString *error);

// Removes what a rewrite of path that was cut off (the program killed, the power lost)
// left beside the file it replaces: temporary files with the name only this program
// gives them, and only those that no running copy of the program is still writing.
void removeLeftovers(const QString &path);

} // namespace SafeWrite
