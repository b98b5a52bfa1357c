// Importing a file of 32735 records into a full base of 32735: from "Ok" to the end of
// the second tick of the merge. Figures only: nothing here fails on time.
//
// The merged file goes past the store's limit, so the first tick tells the user so in a
// message box; the box is answered at once and the time it stood open is left out.

#include "benchdata.h"

#include "appfolder.h"
#include "frmimport.h"
#include "frmmain.h"
#include "shellexec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// Answers every message box as it shows and keeps the time the boxes stood open.
class BoxAnswerer : public QObject
{
public:
    qint64 openNs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            m_shown.start();
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        } else if (box && event->type() == QEvent::Hide && m_shown.isValid()) {
            openNs += m_shown.nsecsElapsed();
            m_shown.invalidate();
        }
        return false;
    }

private:
    QElapsedTimer m_shown;
};

} // namespace

class bench_Import : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void import_data();
    void import();

private:
    QTemporaryDir m_diskFolder;
    QTemporaryDir m_memoryFolder{QStringLiteral("/dev/shm/bench_import-XXXXXX")};
    QByteArray m_base;
    QString m_importPath;
    frmMain *m_main = nullptr;
};

void bench_Import::initTestCase()
{
    QVERIFY(RecordFile::encode(BenchData::realisticRecords(Kez::RecordLimit, 1), m_base));
    m_importPath = m_diskFolder.filePath("import.kez");
    QVERIFY(BenchData::writeDatabase(m_importPath, BenchData::realisticRecords(Kez::RecordLimit, 2)));
}

void bench_Import::cleanupTestCase()
{
    delete m_main;
}

void bench_Import::import_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("on disk, flush included") << m_diskFolder.path();
    // Memory has no flush to wait for: what is left is the program's own work.
    if (m_memoryFolder.isValid())
        QTest::newRow("in memory") << m_memoryFolder.path();
}

void bench_Import::import()
{
    QFETCH(QString, folder);
    AppFolder::setPathForTesting(folder);
    const QString database = folder + QStringLiteral("/Mainbase.dat");
    auto writeBase = [&] {
        QFile f(database);
        return f.open(QIODevice::WriteOnly) && f.write(m_base) == m_base.size();
    };
    QVERIFY(writeBase());
    delete m_main;
    QVERIFY(Main());
    m_main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<frmMain *>(w))
            m_main = m;
    QVERIFY(m_main);

    BoxAnswerer answerer;
    qApp->installEventFilter(&answerer);
    const int rounds = 10;
    QTimer *tmr1 = Fixture::control<QTimer>(m_main, "tmr1");
    QVector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QVERIFY(writeBase());
        m_main->Command8_Click();
        frmImport *dialog = m_main->importDialog();
        Fixture::box(dialog, "txtSource")->setText(m_importPath);
        answerer.openNs = 0;

        QElapsedTimer clock;
        clock.start();
        dialog->Command1_Click();
        // The ticks are given by hand: the timer's 5 ms waits are not the program's work.
        tmr1->stop();
        m_main->tmr1_Timer();
        tmr1->stop();
        m_main->tmr1_Timer();
        ms.append((clock.nsecsElapsed() - answerer.openNs) / 1e6);

        QCOMPARE(m_main->store().count(), Kez::RecordLimit);
        QCOMPARE(m_main->store().overflowRecords(), Kez::RecordLimit);
    }
    qApp->removeEventFilter(&answerer);

    std::sort(ms.begin(), ms.end());
    qInfo("%s: median %.1f ms, best %.1f ms, worst %.1f ms over %d rounds",
          QTest::currentDataTag(), ms.at(rounds / 2), ms.first(), ms.last(), rounds);
    QTest::setBenchmarkResult(ms.at(rounds / 2), QTest::WalltimeMilliseconds);
}

KEZ_BENCH_MAIN(bench_Import)

#include "bench_import.moc"
