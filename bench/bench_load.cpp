// The load, a rewrite with its reload, and stepping through a full base of 32735 records.
// Figures only: nothing here fails on time.

#include "benchdata.h"

#include "appfolder.h"
#include "frmmain.h"
#include "shellexec.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Starts one program on a full base in initTestCase and then times, on that same window, the
// form's load, the file read alone, the position step alone, a rewrite of the file with its
// reload, and clicks on three navigation buttons. Every benchmark shares m_main, so each starts
// from the store and record the one before it left.
class bench_Load : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void load();
    void readFileOnly();
    void positionOnly();
    void rewriteAndReload();
    void firstRecord();
    void nextRecord();
    void lastRecord();

private:
    QTemporaryDir m_folder;
    frmMain *m_main = nullptr;
};

void bench_Load::initTestCase()
{
    m_main = BenchData::startProgram(m_folder.path(), BenchData::realisticRecords());
    QVERIFY(m_main);
    // Exactly the limit, so every figure below is taken on a full base.
    QCOMPARE(m_main->store().count(), Kez::RecordLimit);
}

void bench_Load::cleanupTestCase()
{
    delete m_main;
}

void bench_Load::load()
{
    QBENCHMARK {
        m_main->Form_Load();
    }
}

void bench_Load::readFileOnly()
{
    QBENCHMARK {
        RecordFile::read(m_main->databasePath());
    }
}

void bench_Load::positionOnly()
{
    QBENCHMARK {
        m_main->storePosition();
    }
}

void bench_Load::rewriteAndReload()
{
    // The disk's flush is part of this figure.
    QBENCHMARK {
        QByteArray content;
        m_main->store().bytesWithReplaced(0, m_main->store().at(0), content);
        m_main->rewriteDatabase(content);
        m_main->Form_Load();
    }
}

void bench_Load::firstRecord()
{
    QPushButton *button = Fixture::button(m_main, "Command3");
    QBENCHMARK {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void bench_Load::nextRecord()
{
    // Runs the Command3 handler first, so the stepping starts from a known record rather than
    // wherever earlier benchmarks left it.
    m_main->Command3_Click();
    QPushButton *button = Fixture::button(m_main, "Command2");
    QBENCHMARK {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void bench_Load::lastRecord()
{
    QPushButton *button = Fixture::button(m_main, "Command4");
    QBENCHMARK {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

KEZ_BENCH_MAIN(bench_Load)

#include "bench_load.moc"
