#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the new content goes to a temporary file beside it, which
// takes the old file's place only when every byte is written and on the disk. On any
// failure the old file stays as it was and error says why.
namespace SafeWrite {

bool replaceFile(const QString &path, const QByteArray &content, QString *error);

// Removes what a rewrite of path that was cut off (the program killed, the power lost)
// may have left beside it: temporary files named after it with a suffix of six letters
// or digits. path itself is never touched.
void removeLeftovers(const QString &path);

} // namespace SafeWrite
