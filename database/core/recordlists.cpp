#include "recordlists.h"

#include "codepage.h"

#include <new>

RecordFile::ReadResult RecordLists::load(const QString &path, int limit, RecordFile::Beyond beyond)
{
    RecordFile::Image image;
    RecordFile::ReadResult result = RecordFile::read(path, limit, &image, beyond);
    if (result.status == RecordFile::ReadResult::Ok) {
        m_image = std::move(image);
        m_listIndex = isEmpty() ? -1 : 0;
    }
    return result;
}

void RecordLists::assignBytes(const QByteArray &bytes, int limit)
{
    m_image = RecordFile::Image(bytes, limit);
    m_listIndex = isEmpty() ? -1 : 0;
}

void RecordLists::assign(const QVector<BaseRecord> &records, const QByteArray &overflow,
                         int overflowRecords)
{
    QByteArray bytes;
    const bool encoded = RecordFile::encode(records, bytes);
    Q_ASSERT_X(encoded, "RecordLists::assign", "records the file cannot hold");
    Q_UNUSED(encoded);
    bytes.append(overflow);
    m_image = RecordFile::Image(bytes, int(records.size()));
    Q_ASSERT(m_image.overflowRecords() == overflowRecords);
    Q_UNUSED(overflowRecords);
    m_listIndex = isEmpty() ? -1 : 0;
}

QVector<BaseRecord> RecordLists::records() const
{
    QVector<BaseRecord> all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all.append(at(i));
    return all;
}

void RecordLists::setListIndex(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    m_listIndex = index;
}

QVector<int> RecordLists::find(const QString &text) const
{
    // The code page gives every character one byte and every byte one character, so a
    // field equals the text exactly when its bytes equal the text's. Text the code page
    // cannot hold, or a CR, which ends every line, is in no field.
    QByteArray wanted;
    if (!CodePage::encodeAppend(text, wanted) || wanted.contains('\r'))
        return {};
    return m_image.find(wanted);
}

void RecordLists::release()
{
    m_image = RecordFile::Image();
    m_listIndex = -1;
}

namespace {

// Runs the building of a change's bytes. A change that cannot get its memory is refused:
// a base that loaded may still be too large to be held twice.
template <typename Build>
RecordLists::Built building(QByteArray &out, Build build)
{
    try {
        return build();
    } catch (const std::bad_alloc &) {
        out = QByteArray();
        return RecordLists::Built::NoMemory;
    }
}

} // namespace

// Room for the new file's bytes, laid out as the store's own: on this kind of machine
// the first touch of fresh memory a page at a time costs more than copying into it.
void RecordLists::startBytes(QByteArray &out, qsizetype size)
{
    out.clear();
    out.reserve(size);
    PageRoom::prepare(out.data(), out.capacity());
}

void RecordLists::appendAllBut(int skip, QByteArray &out, qsizetype extra) const
{
    startBytes(out, m_image.plainSizeEstimate() + extra);
    if (skip < 0) {
        m_image.appendRecords(out, 0, count());
    } else {
        m_image.appendRecords(out, 0, skip);
        m_image.appendRecords(out, skip + 1, count());
    }
}

RecordLists::Built RecordLists::bytesWithReplaced(int index, const BaseRecord &record,
                                                  QByteArray &out, int *badField) const
{
    Q_ASSERT(index >= 0 && index < count());
    return building(out, [&] {
        QByteArray replaced;
        if (!RecordFile::appendRecord(replaced, record, badField))
            return Built::Unencodable;
        startBytes(out, m_image.plainSizeEstimate() + replaced.size());
        m_image.appendRecords(out, 0, index);
        out.append(replaced);
        m_image.appendRecords(out, index + 1, count());
        m_image.appendOverflow(out);
        return Built::Ok;
    });
}

RecordLists::Built RecordLists::bytesWithAppended(const QVector<BaseRecord> &added,
                                                  QByteArray &out, int *badField) const
{
    return building(out, [&] {
        QByteArray appended;
        if (!RecordFile::encode(added, appended, nullptr, badField))
            return Built::Unencodable;
        appendAllBut(-1, out, appended.size());
        m_image.appendOverflow(out);
        out.append(appended);
        return Built::Ok;
    });
}

RecordLists::Built RecordLists::bytesWithAppended(const RecordLists &added, QByteArray &out) const
{
    return building(out, [&] {
        appendAllBut(-1, out, added.m_image.plainSizeEstimate());
        m_image.appendOverflow(out);
        added.m_image.appendRecords(out, 0, added.count());
        return Built::Ok;
    });
}

RecordLists::Built RecordLists::bytesWithout(int index, QByteArray &out) const
{
    Q_ASSERT(index >= 0 && index < count());
    return building(out, [&] {
        appendAllBut(index, out, 0);
        m_image.appendOverflow(out);
        return Built::Ok;
    });
}
