#include "recordfile.h"

#include "codepage.h"
#include "systemreason.h"

#include <QFile>
#include <QFileInfo>
#include <QtAlgorithms>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Finds the CRs of the data in order. Where the processor compares 16 bytes at once it
// takes 64 bytes a step and keeps a mask of their CRs: a full base has some hundred
// thousand short lines, and a search for each line's end alone would cost more than the
// rest of the load.
class CrFinder
{
public:
    CrFinder(const char *data, qsizetype size, qsizetype from) : m_data(data), m_size(size)
    {
        m_block = from - from % kBlock;
        m_mask = m_block < size ? maskAt(m_block) & (~quint64(0) << (from - m_block)) : 0;
    }

    // The place of the next CR, or the size of the data when there is none.
    qsizetype next()
    {
        while (m_mask == 0) {
            m_block += kBlock;
            if (m_block >= m_size)
                return m_size;
            m_mask = maskAt(m_block);
        }
        const qsizetype at = m_block + qCountTrailingZeroBits(m_mask);
        m_mask &= m_mask - 1;
        return at;
    }

private:
    static constexpr qsizetype kBlock = 64;

    quint64 maskAt(qsizetype block) const
    {
        quint64 mask = 0;
#ifdef __SSE2__
        if (block + kBlock <= m_size) {
            const __m128i cr = _mm_set1_epi8('\r');
            for (int i = 0; i < 4; ++i) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_data + block + 16 * i));
                mask |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) << (16 * i);
            }
            return mask;
        }
#endif
        const qsizetype end = std::min(block + kBlock, m_size);
        for (qsizetype at = block; at < end; ++at) {
            if (m_data[at] == '\r')
                mask |= quint64(1) << (at - block);
        }
        return mask;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_block;
    quint64 m_mask;
};

struct LineReader
{
    LineReader(const char *data, qsizetype size, qsizetype from = 0)
        : data(data), size(size), pos(from), crs(data, size, from)
    {
    }

    const char *data;
    qsizetype size;
    qsizetype pos;
    CrFinder crs;  // each line but the last ends at the next CR

    bool atEnd() const { return pos >= size; }

    // Returns the line's bytes [begin, end); false when the data had already ended.
    bool next(qsizetype &begin, qsizetype &end)
    {
        if (pos >= size) {
            begin = end = size;
            return false;
        }
        begin = pos;
        end = crs.next();
        if (end == size) {
            pos = size;
            return true;
        }
        pos = end + 1;
        if (pos < size && data[pos] == '\n')
            ++pos;
        return true;
    }
};

const char kLineEnd[] = "\r\n";

// Maps the pages of a large room in one call rather than one fault at a time, where the
// system offers that (see mapRoom).
void prefault(void *room, qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    const quintptr pageSize = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(room) + pageSize - 1) / pageSize * pageSize;
    const quintptr last = (quintptr(room) + quintptr(bytes)) / pageSize * pageSize;
    if (bytes >= qsizetype(64 * pageSize) && last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(room);
    Q_UNUSED(bytes);
#endif
}

} // namespace

namespace RecordFile {

Image::Image(const QByteArray &bytes, int limit, std::shared_ptr<void> owner)
    : m_bytes(bytes), m_owner(std::move(owner))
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
    m_wide.clear();
    m_plain = true;
    m_overflowPlain = true;
    m_overflowRecords = 0;
    m_cutShort = false;

    // Room for every line the file can hold, but untouched room costs nothing.
    const qsizetype most = std::min<qsizetype>(qsizetype(limit) * 3, size + 3) + 1;
    const bool wide = size > qsizetype(std::numeric_limits<quint32>::max());
    if (wide) {
        m_wide.reserve(most);
        prefault(m_wide.data(), most * qsizetype(sizeof(qsizetype)));
    } else {
        m_lines.reserve(most);
        prefault(m_lines.data(), most * qsizetype(sizeof(quint32)));
    }
    auto addLine = [&](qsizetype start) {
        if (wide)
            m_wide.append(start);
        else
            m_lines.append(quint32(start));
    };

    LineReader reader(data, size);
    qsizetype b = 0, e = 0;
    int records = 0;
    while (!reader.atEnd() && records < limit) {
        for (int i = 0; i < 3; ++i) {
            if (reader.next(b, e)) {
                addLine(b);
                // A plain line ends in CR LF.
                if (reader.pos != e + 2)
                    m_plain = false;
            } else {
                addLine(size);
                m_plain = false;
                m_cutShort = true;
            }
        }
        ++records;
    }
    addLine(reader.pos);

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

namespace {

// The search over a plain file, where each line ends two bytes before the next begins:
// one pass over the line starts, and the bytes are compared only where the length fits.
template <typename Offset>
QVector<int> findPlain(const Offset *starts, qsizetype lines, const char *data, const QByteArray &field)
{
    QVector<int> hits;
    const qsizetype length = field.size();
    const Offset span = Offset(length + 2);
    auto equal = [&](Offset b) { return memcmp(data + b, field.constData(), size_t(length)) == 0; };
    for (qsizetype line = 0; line < lines; line += 3) {
        const Offset s0 = starts[line], s1 = starts[line + 1], s2 = starts[line + 2], s3 = starts[line + 3];
        if ((s1 - s0 == span && equal(s0)) || (s2 - s1 == span && equal(s1)) || (s3 - s2 == span && equal(s2)))
            hits.append(int(line / 3));
    }
    return hits;
}

} // namespace

QVector<int> Image::find(const QByteArray &field) const
{
    const char *data = m_bytes.constData();
    if (m_plain) {
        return m_wide.isEmpty() ? findPlain(m_lines.constData(), lines(), data, field)
                                : findPlain(m_wide.constData(), lines(), data, field);
    }
    QVector<int> hits;
    const qsizetype length = field.size();
    for (qsizetype line = 0; line < lines(); ++line) {
        const qsizetype b = lineStart(line);
        if (lineEnd(line) - b == length && memcmp(data + b, field.constData(), size_t(length)) == 0) {
            const int record = int(line / 3);
            hits.append(record);
            line = qsizetype(record) * 3 + 2;
        }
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

namespace {

QString tooLarge(qint64 size)
{
    return QStringLiteral("It is too large to be held in memory (%1 bytes).").arg(size);
}

} // namespace

#ifdef Q_OS_UNIX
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

// Room for a database file's bytes, of the size the file has. On a virtual machine the
// first touch of each 4 KiB page of a freshly read base costs more than reading and
// splitting it, so a big file's room is laid on large pages (2 MiB) where the system
// offers them, and the rest is mapped in one call rather than page by page. A last large
// page is taken only when the file fills most of it, so the memory used stays close to
// the file's size. False where that does not apply, or the system has no room.
bool mapRoom(qint64 size, char *&room, std::shared_ptr<void> &owner)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr qint64 kLargePage = qint64(2) << 20;
    if (size < kLargePage / 8)
        return false;
    const qint64 large = size / kLargePage * kLargePage + (size % kLargePage >= kLargePage / 4 * 3 ? kLargePage : 0);
    const qint64 pageSize = ::sysconf(_SC_PAGESIZE);
    const qint64 used = (size + pageSize - 1) / pageSize * pageSize;
    const size_t length = size_t(std::max(large, used));
    const size_t mapped = length + size_t(kLargePage);
    void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    auto *base = static_cast<char *>(p);
    const quintptr misalignment = quintptr(base) % quintptr(kLargePage);
    char *aligned = base + (misalignment ? kLargePage - qint64(misalignment) : 0);
    if (aligned > base)
        ::munmap(base, size_t(aligned - base));
    if (base + mapped > aligned + length)
        ::munmap(aligned + length, size_t(base + mapped - (aligned + length)));
    if (large > 0)
        ::madvise(aligned, size_t(large), MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // Older systems refuse the advice; their pages then come one by one.
    ::madvise(aligned, length, MADV_POPULATE_WRITE);
#endif
    owner = std::shared_ptr<void>(aligned, [length](void *q) { ::munmap(q, length); });
    room = aligned;
    return true;
#else
    Q_UNUSED(size);
    Q_UNUSED(room);
    Q_UNUSED(owner);
    return false;
#endif
}

struct Buffer
{
    char *data = nullptr;
    qint64 capacity = 0;
    qint64 used = 0;
    std::shared_ptr<void> mapped;  // the memory of a mapped room
    ~Buffer()
    {
        if (!mapped)
            std::free(data);
    }

    // The first room: mapped where that pays, else ordinary memory.
    bool room(qint64 wanted, bool mapIt)
    {
        if (mapIt && mapRoom(wanted, data, mapped)) {
            capacity = wanted;
            return true;
        }
        return grow(wanted);
    }

    bool grow(qint64 wanted)
    {
        if (mapped) {
            // A file that has grown since its size was taken goes on in ordinary memory.
            char *more = static_cast<char *>(std::malloc(size_t(wanted)));
            if (!more)
                return false;
            std::memcpy(more, data, size_t(used));
            mapped.reset();
            data = more;
            capacity = wanted;
            return true;
        }
        char *more = static_cast<char *>(std::realloc(data, size_t(wanted)));
        if (!more)
            return false;
        data = more;
        capacity = wanted;
        return true;
    }

    // Gives the bytes read to an image, which keeps their memory from then on.
    Image takeImage(int limit)
    {
        std::shared_ptr<void> owner = std::move(mapped);
        if (!owner)
            owner = std::shared_ptr<void>(data, std::free);
        const QByteArray bytes = QByteArray::fromRawData(data, qsizetype(used));
        data = nullptr;
        capacity = used = 0;
        return Image(bytes, limit, std::move(owner));
    }
};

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
    // read only as far as the limit, so the buffer grows as it is needed.
    const qint64 memory = physicalMemory();
    const qint64 lineLimit = qint64(limit) * 3;
    constexpr qint64 kPiece = 1024 * 1024;
    Buffer buffer;
    if (beyond == Beyond::Keep && st.st_size >= memory)
        return fail(tooLarge(st.st_size));
    // One byte more than the file holds, so that the read which meets the end needs no room.
    const qint64 first = beyond == Beyond::Keep ? st.st_size + 1 : std::min<qint64>(st.st_size + 1, kPiece);
    if (!buffer.room(std::max<qint64>(first, 1), beyond == Beyond::Keep))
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
                    // The LF of a CR LF is kept when it has been read, so that the
                    // lines stay plain.
                    buffer.used = at + 1 + (at + 1 < buffer.used && buffer.data[at + 1] == '\n');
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
    const qint64 size = buffer.used;
    try {
        *image = buffer.takeImage(limit);
    } catch (const std::bad_alloc &) {
        return fail(tooLarge(size));
    }
    result.overflowRecords = image->overflowRecords();
    result.cutShort = image->cutShort();
    return result;
}
#else
ReadResult read(const QString &path, int limit, Image *image, Beyond)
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
    *image = Image(bytes, limit);
    result.overflowRecords = image->overflowRecords();
    result.cutShort = image->cutShort();
    return result;
}
#endif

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
