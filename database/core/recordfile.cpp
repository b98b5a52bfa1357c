#include "recordfile.h"

#include "codepage.h"

#include <QFile>
#include <QFileInfo>

namespace {

struct LineReader
{
    const char *data;
    qsizetype size;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= size; }

    // Returns the line's bytes [begin, end); false when the data had already ended.
    bool next(qsizetype &begin, qsizetype &end)
    {
        if (pos >= size) {
            begin = end = size;
            return false;
        }
        begin = pos;
        const void *cr = memchr(data + pos, '\r', size_t(size - pos));
        if (!cr) {
            end = pos = size;
            return true;
        }
        end = static_cast<const char *>(cr) - data;
        pos = end + 1;
        if (pos < size && data[pos] == '\n')
            ++pos;
        return true;
    }
};

const char kLineEnd[] = "\r\n";

} // namespace

namespace RecordFile {

void parse(const QByteArray &bytes, int limit, ReadResult &result)
{
    result.records.clear();
    result.overflow.clear();
    result.overflowRecords = 0;
    result.cutShort = false;

    LineReader reader{bytes.constData(), bytes.size()};
    qsizetype b = 0, e = 0;
    while (!reader.atEnd()) {
        if (result.records.size() == limit)
            break;
        BaseRecord record;
        QString *fields[3] = {&record.DX, &record.MGR, &record.Adr};
        for (QString *field : fields) {
            if (reader.next(b, e))
                *field = CodePage::decode(bytes.constData() + b, e - b);
            else
                result.cutShort = true;
        }
        result.records.append(std::move(record));
    }

    // What lies beyond the limit is kept as bytes, each line given its CR LF, and a
    // last record cut short is completed with empty lines, as a read would see it.
    while (!reader.atEnd()) {
        for (int i = 0; i < 3; ++i) {
            if (reader.next(b, e))
                result.overflow.append(bytes.constData() + b, e - b);
            else
                result.cutShort = true;
            result.overflow.append(kLineEnd, 2);
        }
        ++result.overflowRecords;
    }
}

ReadResult read(const QString &path, int limit)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadResult::Missing;
        return result;
    }
    // A folder or a pipe where the file should be would fail or block a plain open.
    if (!info.isFile()) {
        result.status = ReadResult::Unreadable;
        result.error = info.isDir() ? QStringLiteral("It is a folder, not a file.")
                                    : QStringLiteral("It is not a regular file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Unreadable;
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = ReadResult::Unreadable;
        result.error = file.errorString();
        return result;
    }
    if (bytes.isEmpty()) {
        result.status = ReadResult::Empty;
        return result;
    }
    parse(bytes, limit, result);
    return result;
}

namespace {

// A CR would end the line early and split the record: the format cannot hold one.
bool storable(const QString &field)
{
    return !field.contains(QLatin1Char('\r')) && CodePage::canEncode(field);
}

} // namespace

bool appendRecord(QByteArray &out, const BaseRecord &record, int *badField)
{
    const qsizetype start = out.size();
    const QString *fields[3] = {&record.DX, &record.MGR, &record.Adr};
    for (int i = 0; i < 3; ++i) {
        if (fields[i]->contains(QLatin1Char('\r')) || !CodePage::encodeAppend(*fields[i], out)) {
            out.truncate(start);
            if (badField)
                *badField = i;
            return false;
        }
        out.append(kLineEnd, 2);
    }
    return true;
}

int unencodableField(const BaseRecord &record)
{
    const QString *fields[3] = {&record.DX, &record.MGR, &record.Adr};
    for (int i = 0; i < 3; ++i) {
        if (!storable(*fields[i]))
            return i;
    }
    return -1;
}

bool encode(const QVector<BaseRecord> &records, QByteArray &out, int *badRecord, int *badField)
{
    const qsizetype start = out.size();
    qsizetype estimate = 0;
    for (const BaseRecord &r : records)
        estimate += r.DX.size() + r.MGR.size() + r.Adr.size() + 6;
    out.reserve(start + estimate);
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!appendRecord(out, records.at(i), badField)) {
            out.truncate(start);
            if (badRecord)
                *badRecord = int(i);
            return false;
        }
    }
    return true;
}

} // namespace RecordFile
