// The search, from the click on "Go" to the first hit shown, and "Save" of one edited
// record, each on a full base.
// Figures only: nothing here fails on time. "Save" waits for the disk's flush; the file
// replacement alone is measured beside it, so the program's own share is the difference
// (or run with TMPDIR on a memory file system).

#include "benchdata.h"

#include "appfolder.h"
#include "frmmain.h"
#include "safewrite.h"
#include "shellexec.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class bench_SearchEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void search_data();
    void search();
    void save();
    void fileReplacementAlone();

private:
    QTemporaryDir m_folder;
    QVector<BaseRecord> m_full;
    frmMain *m_main = nullptr;
};

void bench_SearchEdit::initTestCase()
{
    m_full = BenchData::realisticRecords();
    m_main = BenchData::startProgram(m_folder.path(), m_full);
    QVERIFY(m_main);
    QCOMPARE(m_main->store().count(), Kez::RecordLimit);
}

void bench_SearchEdit::cleanupTestCase()
{
    delete m_main;
}

void bench_SearchEdit::search_data()
{
    QTest::addColumn<QString>("text");
    // A callsign near the end, a district number that many records share, and a text no
    // record holds: every search is one pass over the whole store.
    QTest::newRow("callsign") << m_full.at(Kez::RecordLimit - 10).DX;
    QTest::newRow("district number") << m_full.at(0).MGR;
    QTest::newRow("no hit") << QStringLiteral("NOWHERE");
}

void bench_SearchEdit::search()
{
    QFETCH(QString, text);
    Fixture::box(m_main, "txtText")->setText(text);
    QPushButton *go = Fixture::button(m_main, "cmdenter");
    QBENCHMARK {
        QTest::mouseClick(go, Qt::LeftButton);
    }
    if (!m_main->recnum().isEmpty())
        QCOMPARE(Fixture::box(m_main, "txtDX")->text(), m_full.at(m_main->recnum().first()).DX);
}

void bench_SearchEdit::save()
{
    const int index = Kez::RecordLimit / 2;
    m_main->selectRecord(index);
    const QString notes[2] = {QStringLiteral("Красноярский край, Кежма, улица Ленина, дом 5"),
                              QStringLiteral("Богучаны, через бюро")};
    int round = 0;
    QPushButton *editOrSave = Fixture::button(m_main, "cmdEoR");
    QLineEdit *notesBox = Fixture::box(m_main, "txtadr");
    // Entering edit mode costs microseconds beside the rewrite and reload of "Save".
    QBENCHMARK {
        QTest::mouseClick(editOrSave, Qt::LeftButton);
        notesBox->setText(notes[round++ % 2]);
        QTest::mouseClick(editOrSave, Qt::LeftButton);
    }
    QCOMPARE(editOrSave->text(), QStringLiteral("Edit"));
    QCOMPARE(m_main->store().listIndex(), index);
    QCOMPARE(m_main->store().count(), Kez::RecordLimit);
}

void bench_SearchEdit::fileReplacementAlone()
{
    QByteArray bytes;
    QVERIFY(RecordFile::encode(m_full, bytes));
    const QString path = m_folder.filePath("replaced.dat");
    QBENCHMARK {
        QString error;
        QVERIFY2(SafeWrite::replaceFile(path, bytes, &error), qPrintable(error));
    }
}

KEZ_BENCH_MAIN(bench_SearchEdit)

#include "bench_search_edit.moc"
