#include "recordfile.h"

#include "codepage.h"
#include "systemreason.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct LineReader
{
    LineReader(const char *data, qsizetype size, qsizetype from = 0) : data(data), size(size), pos(from) {}

    const char *data;
    qsizetype size;
    qsizetype pos;

    bool atEnd() const { return pos >= size; }

    // Returns the line's bytes [begin, end); false when the data had already ended. Each
    // line but the last ends at the next CR.
    bool next(qsizetype &begin, qsizetype &end)
    {
        if (pos >= size) {
            begin = end = size;
            return false;
        }
        begin = pos;
        const void *cr = std::memchr(data + pos, '\r', size_t(size - pos));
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

Image::Image(const QByteArray &bytes, int limit) : m_bytes(bytes)
{
    split(limit);
}

Image::Image(PageRoom room, qsizetype size, int limit)
    : m_room(std::make_shared<const PageRoom>(std::move(room))),
      m_bytes(QByteArray::fromRawData(m_room->data(), size))
{
    split(limit);
}

// One pass over the bytes: the start of every line of the stored records, whether they
// all end in CR LF, and the count of the records beyond the limit.
void Image::split(int limit)
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    m_lines.clear();
    m_plain = true;
    m_overflowPlain = true;
    m_overflowRecords = 0;
    m_cutShort = false;

    // Room for every line the file can hold; room never touched costs no memory.
    m_lines.reserve(std::min<qsizetype>(qsizetype(limit) * 3, size + 3) + 1);

    LineReader reader(data, size);
    qsizetype b = 0, e = 0;
    int records = 0;
    while (!reader.atEnd() && records < limit) {
        for (int i = 0; i < 3; ++i) {
            if (reader.next(b, e)) {
                m_lines.append(b);
                // A plain line ends in CR LF.
                if (reader.pos != e + 2)
                    m_plain = false;
            } else {
                m_lines.append(size);
                m_plain = false;
                m_cutShort = true;
            }
        }
        ++records;
    }
    m_lines.append(reader.pos);

    while (!reader.atEnd()) {
        for (int i = 0; i < 3; ++i) {
            if (!reader.next(b, e)) {
                m_overflowPlain = false;
                m_cutShort = true;
            } else if (reader.pos != e + 2) {
                m_overflowPlain = false;
            }
        }
        ++m_overflowRecords;
    }
}

// A line ends at its CR, which with a following LF makes its end: the start of the next
// line tells which. A line at the end of the data has no end mark.
qsizetype Image::lineEnd(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    const qsizetype next = lineStart(line + 1);
    const char *data = m_bytes.constData();
    if (next == start)
        return start;
    if (data[next - 1] == '\n' && next - 2 >= start && data[next - 2] == '\r')
        return next - 2;
    if (data[next - 1] == '\r')
        return next - 1;
    return next;
}

BaseRecord Image::record(int index) const
{
    Q_ASSERT(index >= 0 && index < count());
    const char *data = m_bytes.constData();
    const qsizetype first = qsizetype(index) * 3;
    auto field = [&](qsizetype line) {
        const qsizetype b = lineStart(line);
        return CodePage::decode(data + b, lineEnd(line) - b);
    };
    return {field(first), field(first + 1), field(first + 2)};
}

void Image::appendPlainLines(QByteArray &out, qsizetype from, qsizetype to) const
{
    const char *data = m_bytes.constData();
    for (qsizetype line = from; line < to; ++line) {
        const qsizetype b = lineStart(line);
        out.append(data + b, lineEnd(line) - b);
        out.append(kLineEnd, 2);
    }
}

void Image::appendRecords(QByteArray &out, int first, int last) const
{
    Q_ASSERT(0 <= first && first <= last && last <= count());
    const qsizetype from = qsizetype(first) * 3;
    const qsizetype to = qsizetype(last) * 3;
    if (m_plain) {
        const qsizetype b = lineStart(from);
        out.append(m_bytes.constData() + b, lineStart(to) - b);
    } else {
        appendPlainLines(out, from, to);
    }
}

void Image::appendOverflow(QByteArray &out) const
{
    const qsizetype start = lineStart(lines());
    if (m_overflowPlain) {
        out.append(m_bytes.constData() + start, m_bytes.size() - start);
        return;
    }
    // What lies beyond the limit is written with each line given its CR LF, and a last
    // record cut short is completed with empty lines, as a read would see it.
    LineReader reader(m_bytes.constData(), m_bytes.size(), start);
    qsizetype b = 0, e = 0;
    while (!reader.atEnd()) {
        for (int i = 0; i < 3; ++i) {
            if (reader.next(b, e))
                out.append(m_bytes.constData() + b, e - b);
            out.append(kLineEnd, 2);
        }
    }
}

QByteArray Image::overflow() const
{
    QByteArray out;
    appendOverflow(out);
    return out;
}

qsizetype Image::plainSizeEstimate() const
{
    // Plain lines take the bytes they have; others at most one more for a CR LF, and a
    // missing field two.
    const qsizetype size = m_bytes.size();
    if (m_plain && m_overflowPlain)
        return size;
    return size + 2 * (lines() + 3 * qsizetype(m_overflowRecords) + 3);
}

QVector<int> Image::find(const QByteArray &field) const
{
    const char *data = m_bytes.constData();
    const qsizetype length = field.size();
    auto equal = [&](qsizetype line) {
        const qsizetype b = m_lines[line];
        return lineEnd(line) - b == length && memcmp(data + b, field.constData(), size_t(length)) == 0;
    };
    QVector<int> hits;
    for (qsizetype line = 0; line < lines(); line += 3) {
        if (equal(line) || equal(line + 1) || equal(line + 2))
            hits.append(int(line / 3));
    }
    return hits;
}

void parse(const QByteArray &bytes, int limit, ReadResult &result)
{
    const Image image(bytes, limit);
    result.records.clear();
    result.records.reserve(image.count());
    for (int i = 0; i < image.count(); ++i)
        result.records.append(image.record(i));
    result.overflow = image.overflow();
    result.overflowRecords = image.overflowRecords();
    result.cutShort = image.cutShort();
}

QString tooLarge(qint64 size)
{
    return QStringLiteral("It is too large to be held in memory (%1 bytes).").arg(size);
}

namespace {

// A file larger than the machine's memory cannot be held, whatever an allocator that
// promises more than it has would say.
qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize
                                     : std::numeric_limits<qint64>::max();
}

// Room of this size holding the first used bytes of room. Throws std::bad_alloc when there
// is none.
void grow(PageRoom &room, qint64 size, qint64 used)
{
    PageRoom more(size);
    if (used > 0)
        std::memcpy(more.data(), room.data(), size_t(used));
    room = std::move(more);
}

} // namespace

ReadResult read(const QString &path, int limit, Image *image, Beyond beyond)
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
    // A copy of the program that writes the base in place holds its lock meanwhile: what is
    // read is the whole of one write, never a part of it.
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }

    // The database is held whole, the records beyond the limit included; an import is
    // read only as far as the limit, so its buffer grows as it is needed.
    const qint64 memory = physicalMemory();
    if (beyond == Beyond::Keep && st.st_size >= memory)
        return fail(tooLarge(st.st_size));
    const qint64 lineLimit = qint64(limit) * 3;
    constexpr qint64 kPiece = 1024 * 1024;
    PageRoom bytes;
    qint64 used = 0;
    try {
        // One byte more than the file holds, so that the read which meets the end needs
        // no room.
        bytes = PageRoom(beyond == Beyond::Keep ? st.st_size + 1
                                                : std::min<qint64>(st.st_size + 1, kPiece));
        qint64 lines = 0;
        bool atLimit = false;
        while (!atLimit) {
            if (used == bytes.size()) {
                const qint64 wanted = used + std::max(used / 2, kPiece);
                if (wanted >= memory)
                    return fail(tooLarge(std::max<qint64>(st.st_size, used)));
                grow(bytes, wanted, used);
            }
            char *data = bytes.data();
            const qint64 n = ::read(fd, data + used, size_t(std::min<qint64>(bytes.size() - used, 16 * kPiece)));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(systemReason(errno));
            }
            if (n == 0)
                break;
            const qint64 begin = used;
            used += n;
            if (beyond == Beyond::Skip) {
                // Every CR ends a line; the reading stops right after the last line of the
                // record at the limit.
                for (qint64 at = begin; at < used; ++at) {
                    const void *cr = std::memchr(data + at, '\r', size_t(used - at));
                    if (!cr)
                        break;
                    at = static_cast<const char *>(cr) - data;
                    if (++lines == lineLimit) {
                        // The LF of a CR LF is kept when it has been read, so that the
                        // lines stay plain.
                        used = at + 1 + (at + 1 < used && data[at + 1] == '\n');
                        atLimit = true;
                        break;
                    }
                }
            }
        }
        if (used == 0) {
            result.status = ReadResult::Empty;
            return result;
        }
        *image = Image(std::move(bytes), used, limit);
    } catch (const std::bad_alloc &) {
        return fail(tooLarge(std::max<qint64>(st.st_size, used)));
    }
    result.overflowRecords = image->overflowRecords();
    result.cutShort = image->cutShort();
    return result;
}

ReadResult read(const QString &path, int limit, Beyond beyond)
{
    Image image;
    ReadResult result = read(path, limit, &image, beyond);
    if (result.status != ReadResult::Ok)
        return result;
    try {
        result.records.reserve(image.count());
        for (int i = 0; i < image.count(); ++i)
            result.records.append(image.record(i));
        result.overflow = image.overflow();
    } catch (const std::bad_alloc &) {
        result = ReadResult();
        result.status = ReadResult::Unreadable;
        result.error = tooLarge(QFileInfo(path).size());
    }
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
