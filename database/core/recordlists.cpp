#include "recordlists.h"

RecordFile::ReadResult RecordLists::load(const QString &path, int limit, RecordFile::Beyond beyond)
{
    RecordFile::ReadResult result = RecordFile::read(path, limit, beyond);
    if (result.status == RecordFile::ReadResult::Ok)
        assign(std::move(result.records), std::move(result.overflow), result.overflowRecords);
    return result;
}

void RecordLists::assign(QVector<BaseRecord> records, QByteArray overflow, int overflowRecords)
{
    m_records = std::move(records);
    m_overflow = std::move(overflow);
    m_overflowRecords = overflowRecords;
    m_listIndex = m_records.isEmpty() ? -1 : 0;
}

void RecordLists::setListIndex(int index)
{
    Q_ASSERT(index >= 0 && index < m_records.size());
    m_listIndex = index;
}

QVector<int> RecordLists::find(const QString &text) const
{
    QVector<int> hits;
    for (int i = 0; i < m_records.size(); ++i) {
        const BaseRecord &r = m_records.at(i);
        if (r.Adr == text || r.MGR == text || r.DX == text)
            hits.append(i);
    }
    return hits;
}

bool RecordLists::bytesWithReplaced(int index, const BaseRecord &record, QByteArray &out,
                                    int *badField) const
{
    Q_ASSERT(index >= 0 && index < m_records.size());
    if (const int bad = RecordFile::unencodableField(record); bad >= 0) {
        if (badField)
            *badField = bad;
        return false;
    }
    QVector<BaseRecord> records = m_records;
    records[index] = record;
    out.clear();
    RecordFile::encode(records, out);
    out.append(m_overflow);
    return true;
}

bool RecordLists::bytesWithAppended(const QVector<BaseRecord> &added, QByteArray &out,
                                    int *badField) const
{
    for (const BaseRecord &r : added) {
        if (const int bad = RecordFile::unencodableField(r); bad >= 0) {
            if (badField)
                *badField = bad;
            return false;
        }
    }
    out.clear();
    RecordFile::encode(m_records, out);
    out.append(m_overflow);
    RecordFile::encode(added, out);
    return true;
}

QByteArray RecordLists::bytesWithout(int index) const
{
    Q_ASSERT(index >= 0 && index < m_records.size());
    QVector<BaseRecord> records = m_records;
    records.remove(index);
    QByteArray out;
    RecordFile::encode(records, out);
    out.append(m_overflow);
    return out;
}
