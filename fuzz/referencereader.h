#pragma once

// The record file read byte by byte, its rules in one place and nothing shared with the
// program's reader, so that the fuzz target can hold that reader against it:
// - a line is the bytes up to the next CR; a CR LF pair or a lone CR ends it and is not
//   part of it; a lone LF is text; the end of the data ends the last line;
// - a record is three lines; the end of the data is looked for only before a record, so
//   the lines missing from a record cut short read as empty fields;
// - the first limit records are read; the rest are counted and kept as their lines each
//   ended by CR LF, a record cut short completed with empty lines.

#include <QByteArray>
#include <QVector>

#include <array>

namespace ReferenceReader {

using Fields = std::array<QByteArray, 3>;

struct File
{
    QVector<Fields> records;
    int overflowRecords = 0;
    QByteArray overflow;
    bool cutShort = false;
};

inline File read(const QByteArray &bytes, int limit)
{
    File file;
    qsizetype at = 0;
    auto readLine = [&](QByteArray &text) {
        if (at == bytes.size()) {
            file.cutShort = true;
            return;
        }
        while (at < bytes.size()) {
            const char byte = bytes.at(at++);
            if (byte == '\r') {
                if (at < bytes.size() && bytes.at(at) == '\n')
                    ++at;
                return;
            }
            text.append(byte);
        }
    };
    while (at < bytes.size()) {
        Fields record;
        for (QByteArray &field : record)
            readLine(field);
        if (file.records.size() < limit) {
            file.records.append(record);
            continue;
        }
        ++file.overflowRecords;
        for (const QByteArray &field : record)
            file.overflow += field + "\r\n";
    }
    return file;
}

} // namespace ReferenceReader
