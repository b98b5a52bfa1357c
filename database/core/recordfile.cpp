#include "recordfile.h"

#include "codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_UNIX
namespace {

// The system's reasons come without a full stop; the messages show them as sentences.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

// A file larger than the machine's memory cannot be held, whatever an allocator that
// promises more than it has would say.
qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize
                                     : std::numeric_limits<qint64>::max();
}

QString tooLarge(qint64 size)
{
    return QStringLiteral("It is too large to be held in memory (%1 bytes).").arg(size);
}

struct Buffer
{
    char *data = nullptr;
    qint64 capacity = 0;
    qint64 used = 0;
    ~Buffer() { std::free(data); }

    bool grow(qint64 wanted)
    {
        char *more = static_cast<char *>(std::realloc(data, size_t(wanted)));
        if (!more)
            return false;
        data = more;
        capacity = wanted;
        return true;
    }
};

} // namespace

ReadResult read(const QString &path, int limit, Beyond beyond)
{
    ReadResult result;
    auto fail = [&result](const QString &why) {
        result.status = ReadResult::Unreadable;
        result.error = why;
        return result;
    };

    const QByteArray name = QFile::encodeName(path);
    int fd;
    // Not blocking: a pipe where the file should be must not hold the program.
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Only the system's "no such file" is a missing file: a failing disk or a share
        // that does not answer must never look like one, or the base would be replaced.
        if (errno == ENOENT) {
            result.status = ReadResult::Missing;
            return result;
        }
        return fail(systemReason(errno));
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    struct stat st;
    if (::fstat(fd, &st) != 0)
        return fail(systemReason(errno));
    if (S_ISDIR(st.st_mode))
        return fail(QStringLiteral("It is a folder, not a file."));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("It is not a regular file."));

    // The database is held whole, the records beyond the limit included; an import is
    // read only as far as the limit, so the buffer grows as it is needed.
    const qint64 memory = physicalMemory();
    const qint64 lineLimit = qint64(limit) * 3;
    constexpr qint64 kPiece = 1024 * 1024;
    Buffer buffer;
    if (beyond == Beyond::Keep && st.st_size >= memory)
        return fail(tooLarge(st.st_size));
    // One byte more than the file holds, so that the read which meets the end needs no room.
    const qint64 first = beyond == Beyond::Keep ? st.st_size + 1 : std::min<qint64>(st.st_size + 1, kPiece);
    if (!buffer.grow(std::max<qint64>(first, 1)))
        return fail(tooLarge(st.st_size));

    qint64 lines = 0;
    bool atLimit = false;
    while (!atLimit) {
        if (buffer.used == buffer.capacity) {
            const qint64 wanted = buffer.capacity + std::max(buffer.capacity / 2, kPiece);
            if (wanted >= memory || !buffer.grow(wanted))
                return fail(tooLarge(std::max<qint64>(st.st_size, buffer.used)));
        }
        const qint64 n = ::read(fd, buffer.data + buffer.used,
                                size_t(std::min(buffer.capacity - buffer.used, 16 * kPiece)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemReason(errno));
        }
        if (n == 0)
            break;
        const qint64 begin = buffer.used;
        buffer.used += n;
        if (beyond == Beyond::Skip) {
            // Every CR ends a line; the reading stops right after the last line of the
            // record at the limit.
            for (qint64 at = begin; at < buffer.used; ++at) {
                const void *cr = std::memchr(buffer.data + at, '\r', size_t(buffer.used - at));
                if (!cr)
                    break;
                at = static_cast<const char *>(cr) - buffer.data;
                if (++lines == lineLimit) {
                    buffer.used = at + 1;
                    atLimit = true;
                    break;
                }
            }
        }
    }
    if (buffer.used == 0) {
        result.status = ReadResult::Empty;
        return result;
    }
    try {
        parse(QByteArray::fromRawData(buffer.data, buffer.used), limit, result);
    } catch (const std::bad_alloc &) {
        result = ReadResult();
        return fail(tooLarge(buffer.used));
    }
    return result;
}
#else
ReadResult read(const QString &path, int limit, Beyond)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadResult::Missing;
        return result;
    }
    if (!info.isFile()) {
        result.status = ReadResult::Unreadable;
        result.error = info.isDir() ? QStringLiteral("It is a folder, not a file.")
                                    : QStringLiteral("It is not a regular file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Unreadable;
        result.error = file.errorString() + QLatin1Char('.');
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = ReadResult::Unreadable;
        result.error = file.errorString() + QLatin1Char('.');
        return result;
    }
    if (bytes.isEmpty()) {
        result.status = ReadResult::Empty;
        return result;
    }
    parse(bytes, limit, result);
    return result;
}
#endif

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
