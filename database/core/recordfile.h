#pragma once

#include "baserecord.h"
#include "constants.h"
#include "pageroom.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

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

// A record file as it was read: its bytes, where each line of its first records begins,
// and the records beyond them. The store keeps the base this way and decodes a field
// only when it is asked for: a full base costs about its own size in memory, and a
// rewrite copies the bytes of the records it does not change.
class Image
{
public:
    Image() = default;
    // Splits bytes as parse() does and keeps them.
    Image(const QByteArray &bytes, int limit);
    // The same for the first size bytes of room, which the image keeps.
    Image(PageRoom room, qsizetype size, int limit);

    int count() const { return int(lines() / 3); }
    BaseRecord record(int index) const;

    int overflowRecords() const { return m_overflowRecords; }
    bool cutShort() const { return m_cutShort; }
    QByteArray overflow() const;

    // Appends records [first, last) in the file's line form.
    void appendRecords(QByteArray &out, int first, int last) const;
    void appendOverflow(QByteArray &out) const;
    // The size of what appendRecords(0, count()) and appendOverflow() write, at most.
    qsizetype plainSizeEstimate() const;
    qsizetype byteSize() const { return m_bytes.size(); }

    // The positions of the records of which one field holds exactly these bytes.
    QVector<int> find(const QByteArray &field) const;

private:
    void split(int limit);
    qsizetype lines() const { return m_lines.size() - 1; }
    qsizetype lineStart(qsizetype line) const { return m_lines[line]; }
    qsizetype lineEnd(qsizetype line) const;
    void appendPlainLines(QByteArray &out, qsizetype from, qsizetype to) const;

    // The memory of bytes read into a room; copies of the image share it, as they share
    // the bytes of a QByteArray.
    std::shared_ptr<const PageRoom> m_room;
    QByteArray m_bytes;
    // Where each line of the stored records begins, and then where they end. At most
    // three a record up to the limit, so 64-bit places cost little and hold any file.
    QVector<qsizetype> m_lines{0};
    bool m_plain = true;            // every stored line ends in CR LF, no field is missing
    bool m_overflowPlain = true;
    int m_overflowRecords = 0;
    bool m_cutShort = false;
};

// Splits the bytes of a record file. A CR LF pair or a lone CR ends a line, a lone LF
// stays in the text, and the end of the data ends the last line. The end is tested only
// before a record: a file that ends inside one gives that record empty missing fields.
void parse(const QByteArray &bytes, int limit, ReadResult &result);

// What a read does with the records beyond the limit: the database keeps them for the
// next rewrite; an import stops reading there, so the rest costs neither time nor memory.
enum class Beyond { Keep, Skip };

// Why a file could not be held: it, or what a change would make of it, is larger than
// the memory the program can get.
QString tooLarge(qint64 size);

ReadResult read(const QString &path, int limit = Kez::RecordLimit, Beyond beyond = Beyond::Keep);

// Reads the file into image instead of decoding it: the result then holds no records and
// no overflow, only how the read went (with cutShort and overflowRecords).
ReadResult read(const QString &path, int limit, Image *image, Beyond beyond = Beyond::Keep);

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
