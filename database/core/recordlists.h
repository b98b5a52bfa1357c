#pragma once

#include "baserecord.h"
#include "recordfile.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// A window's record store: the records of one file in file order and the current record.
// The main window holds the database in one, the import reader the chosen file in another.
// The records stay the bytes the file held (RecordFile::Image); a record is decoded when
// it is asked for.
class RecordLists
{
public:
    // Reads the file into the store and makes record 0 current. On anything but
    // ReadResult::Ok the store keeps what it held. The result holds no records: they are
    // in the store.
    RecordFile::ReadResult load(const QString &path, int limit = Kez::RecordLimit,
                                RecordFile::Beyond beyond = RecordFile::Beyond::Keep);
    // Takes bytes as a file's content, as a load of that file would, and makes record 0
    // current.
    void assignBytes(const QByteArray &bytes, int limit = Kez::RecordLimit);

    int count() const { return m_image.count(); }
    bool isEmpty() const { return count() == 0; }
    // Every record, decoded: for small stores and checks, not for a full base.
    QVector<BaseRecord> records() const;
    BaseRecord at(int index) const { return m_image.record(index); }

    // The current record's index (ListIndex); -1 only while the store is empty.
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index);
    BaseRecord current() const { return at(m_listIndex); }

    // Records the file held beyond the limit; every rewrite puts them back.
    QByteArray overflow() const { return m_image.overflow(); }
    int overflowRecords() const { return m_image.overflowRecords(); }

    // The positions of the records of which one field equals text exactly, ascending.
    QVector<int> find(const QString &text) const;

    // What came of building the bytes of a change.
    enum class Built {
        Ok,
        Unencodable,  // the new text holds a character the file cannot hold (see badField)
        NoMemory      // the new bytes found no memory; out is left empty
    };

    // The whole content of the file for the store with one change applied, the records
    // beyond the limit after the store's own. badField says which field of the new text
    // the code page cannot hold.
    Built bytesWithReplaced(int index, const BaseRecord &record, QByteArray &out,
                            int *badField = nullptr) const;
    Built bytesWithAppended(const QVector<BaseRecord> &added, QByteArray &out,
                            int *badField = nullptr) const;
    // The same with the records of another store appended (the import merge): they were
    // read from a file, so the file can always hold them.
    Built bytesWithAppended(const RecordLists &added, QByteArray &out) const;
    Built bytesWithout(int index, QByteArray &out) const;

    // The size of the file the store was read from, or of the bytes it was given.
    qint64 byteSize() const { return m_image.byteSize(); }
    // Drops the records and their memory, as when a rewrite has superseded them.
    void release();

    // Test and benchmark seam: fill the store without a file.
    void assign(const QVector<BaseRecord> &records, const QByteArray &overflow = {},
                int overflowRecords = 0);

private:
    static void startBytes(QByteArray &out, qsizetype size);
    // The file's bytes for all but the record at skip (-1: all), into out.
    void appendAllBut(int skip, QByteArray &out, qsizetype extra) const;

    RecordFile::Image m_image;
    int m_listIndex = -1;
};
