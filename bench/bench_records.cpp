// "Add new" once the dialog has returned and "Delete" once confirmed, each on a full base:
// rewrite of the file, reload of the store, the new current record shown.
// Figures only: nothing here fails on time. The rewrite waits for the disk's flush; run
// with TMPDIR on a memory file system to see the figures without it.

#include "benchdata.h"

#include "appfolder.h"
#include "frmmain.h"
#include "recordlists.h"
#include "shellexec.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

class bench_Records : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void addNew();
    void deleteRecord();

private:
    QTemporaryDir m_folder;
    QVector<BaseRecord> m_full;
    frmMain *m_main = nullptr;
};

void bench_Records::initTestCase()
{
    m_full = BenchData::realisticRecords();
    m_main = BenchData::startProgram(m_folder.path(), m_full);
    QVERIFY(m_main);
    QCOMPARE(m_main->store().count(), Kez::RecordLimit);
}

void bench_Records::cleanupTestCase()
{
    delete m_main;
}

void bench_Records::addNew()
{
    // The largest store that still takes a record: it ends full.
    RecordLists base;
    base.assign(m_full.mid(0, Kez::RecordLimit - 1));
    const BaseRecord added{QStringLiteral("UA9XYZ"), QStringLiteral("0128"),
                           QStringLiteral("Красноярский край, Кежма, улица Ленина, дом 5")};
    QBENCHMARK {
        // Sharing the store's bytes costs nothing; the store the last reload filled is
        // freed here instead of in the reload below.
        m_main->store() = base;
        m_main->addRecord(added);
    }
    QCOMPARE(m_main->store().count(), Kez::RecordLimit);
    QCOMPARE(m_main->store().listIndex(), Kez::RecordLimit - 1);
}

void bench_Records::deleteRecord()
{
    RecordLists full;
    full.assign(m_full);
    QBENCHMARK {
        m_main->store() = full;
        m_main->selectRecord(Kez::RecordLimit / 2);
        m_main->deleteCurrentRecord();
    }
    QCOMPARE(m_main->store().count(), Kez::RecordLimit - 1);
}

KEZ_BENCH_MAIN(bench_Records)

#include "bench_records.moc"
