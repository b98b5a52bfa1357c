#pragma once

#include "baserecord.h"
#include "recordfile.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// A window's record store: the records of one file in file order and the current record.
// The main window holds the database in one, the import reader the chosen file in another.
class RecordLists
{
public:
    // Reads the file into the store and makes record 0 current. On anything but
    // ReadResult::Ok the store keeps what it held.
    RecordFile::ReadResult load(const QString &path, int limit = Kez::RecordLimit,
                                RecordFile::Beyond beyond = RecordFile::Beyond::Keep);

    int count() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const QVector<BaseRecord> &records() const { return m_records; }
    const BaseRecord &at(int index) const { return m_records.at(index); }

    // The current record's index (ListIndex); -1 only while the store is empty.
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index);
    const BaseRecord &current() const { return m_records.at(m_listIndex); }

    // Records the file held beyond the limit; every rewrite puts them back.
    const QByteArray &overflow() const { return m_overflow; }
    int overflowRecords() const { return m_overflowRecords; }

    // The positions of the records of which one field equals text exactly, ascending.
    QVector<int> find(const QString &text) const;

    // The whole content of the file for the store with one change applied, the records
    // beyond the limit after the store's own. They return false when the new text holds
    // a character the code page cannot hold; badField then says which.
    bool bytesWithReplaced(int index, const BaseRecord &record, QByteArray &out,
                           int *badField = nullptr) const;
    bool bytesWithAppended(const QVector<BaseRecord> &added, QByteArray &out,
                           int *badField = nullptr) const;
    QByteArray bytesWithout(int index) const;

    // Test and benchmark seam: fill the store without a file.
    void assign(QVector<BaseRecord> records, QByteArray overflow = {}, int overflowRecords = 0);

private:
    QVector<BaseRecord> m_records;
    QByteArray m_overflow;
    int m_overflowRecords = 0;
    int m_listIndex = -1;
};
