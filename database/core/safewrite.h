#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the new content goes to a temporary file beside it, which
// takes the old file's place only when every byte is written and on the disk. On any
// failure the old file stays as it was and error says why.
namespace SafeWrite {

// A save does to the file only what opening it for writing would be allowed to do: only
// a regular file that this user may write is replaced, and a missing one is created;
// a folder, device, FIFO, socket or a circle of symbolic links is refused, and nothing
// is written. A symbolic link stays a link: the file it points to is the one replaced,
// and the temporary file lies beside that one. The new file gets the old one's
// permissions and extended attributes (its ACLs among them) and, where the program may
// set them, its owner and group. Where the folder takes no new file, the file is written
// in place under its lock, after a copy of its old bytes has reached the disk in the
// settings folder (see recoverCutWrite); the old bytes are put back if the write fails.
bool replaceFile(const QString &path, const QByteArray &content, QString *error);

// Gives an empty or missing file its first content, at the start of the program, without
// ever putting a new file in place of one that stands there: an empty file is written in
// place, a missing one created only while it is still missing. content is one short
// record, written by one call, which a crash leaves whole or not at all. Returns true
// also when the file proves to hold bytes meanwhile: then nothing was written.
bool writeIfEmpty(const QString &path, const QByteArray &content, QString *error);

// Removes what a rewrite of path that was cut off (the program killed, the power lost)
// left beside the file it replaces: temporary files with the name only this program
// gives them, and only those that no running copy of the program is still writing.
void removeLeftovers(const QString &path);

// What the start of the program found of a write in place that was cut off.
struct Recovery
{
    enum Outcome {
        Nothing,   // no write was cut off, or it had not touched the file yet
        Restored,  // the file held neither its old bytes nor its new ones: the old are back
        Failed     // the old bytes could not be put back: the copy stays, error says why
    };
    Outcome outcome = Nothing;
    QString error;
    QString copyPath;  // where the copy of the old bytes lies
};

// Puts back the old bytes of path where a write in place was cut off before its end,
// from the copy that the write kept of them. A copy that a running copy of the program is
// still writing by is left alone, and so is a file that is no longer the one written.
Recovery recoverCutWrite(const QString &path);

} // namespace SafeWrite
