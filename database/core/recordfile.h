#pragma once

#include "baserecord.h"
#include "constants.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The text format of Mainbase.dat and of the *.kez import files: three lines a record
// (callsign, district number, notes), every line ended by CR LF, Windows-1251 text.
namespace RecordFile {

struct ReadResult
{
    enum Status {
        Ok,         // the file was read (it may still have been cut short, see cutShort)
        Missing,    // no file at the path (the system said so: ENOENT, nothing else)
        Empty,      // a file of 0 bytes
        Unreadable  // a file that cannot be read, or is too large to hold; error says why
    };
    Status status = Ok;
    QString error;

    QVector<BaseRecord> records;  // at most the limit, in file order

    // Records that the file holds beyond the limit, as the bytes of whole records with
    // their lines ended by CR LF; the text itself is kept byte for byte so that a rewrite
    // can put them back after the stored records without ever decoding them.
    QByteArray overflow;
    int overflowRecords = 0;

    // The file ended inside a record; its missing fields were read as empty.
    bool cutShort = false;
};

// Splits the bytes of a record file. A CR LF pair or a lone CR ends a line, a lone LF
// stays in the text, and the end of the data ends the last line. The end is tested only
// before a record: a file that ends inside one gives that record empty missing fields.
void parse(const QByteArray &bytes, int limit, ReadResult &result);

// What a read does with the records beyond the limit: the database keeps them for the
// next rewrite; an import stops reading there, so the rest costs neither time nor memory.
enum class Beyond { Keep, Skip };

ReadResult read(const QString &path, int limit = Kez::RecordLimit, Beyond beyond = Beyond::Keep);

// Appends one record in the file's line form. Returns false and appends nothing when a
// field holds a character the code page cannot hold, or a CR, which would split the
// record; badField then gets its index (0 callsign, 1 district number, 2 notes).
bool appendRecord(QByteArray &out, const BaseRecord &record, int *badField = nullptr);

// The index of the first field that the file cannot hold (see appendRecord), or -1.
int unencodableField(const BaseRecord &record);

// Appends the file's bytes for all the records. Returns false, with out as it was, when a
// record holds text the code page cannot hold (never true of records read from a file);
// badRecord and badField then say where.
bool encode(const QVector<BaseRecord> &records, QByteArray &out, int *badRecord = nullptr,
            int *badField = nullptr);

} // namespace RecordFile
