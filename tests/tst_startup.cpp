// Start-up, the load and the reload, the stored position, browsing and the counters.

#include "kezfixture.h"
#include "lateexpose.h"

#include "constants.h"

#include <QGuiApplication>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

using namespace Fixture;

// Each test starts its own Program, and cleanup closes every window after each test and data row.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void firstRunWritesDefaultRecordAndPosition();
    void emptyBaseIsFilledInPlace();
    void loadsRecordsAndShowsFirst();
    void browsing_data();
    void browsing();
    void counters();
    void positionIsRestoredAndStoredOnClose();
    void unchangedPositionLeavesSettingsFileAlone();
    void positionText_data();
    void positionText();
    void reloadMovesBackAndSelectsFirst();
    void unreadableDatabaseEndsWithMessage_data();
    void unreadableDatabaseEndsWithMessage();
    void longFieldsShowWhole();
    void closingEndsEveryWindow();
    void splashIsPaintedBeforeTheLoad();
};

// The test writes no database, so this is the first run. The program writes one default record and
// stores left and top as 0. The window opens at 0,0 with a fixed size of 386 by 342.
void tst_Startup::firstRunWritesDefaultRecordAndPosition()
{
    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    QVERIFY(m->isVisible());
    QCOMPARE(m->windowTitle(), QStringLiteral("KEZ search"));
    QCOMPARE(m->pos(), QPoint(0, 0));
    // Fixed in size, with a close box and a minimize button but no maximize button.
    QCOMPARE(m->size(), QSize(386, 342));
    QCOMPARE(m->minimumSize(), m->maximumSize());
    QVERIFY(m->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(m->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!m->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Each field is one line ending in CRLF: the callsign, the empty district, then
    // Kez::MakerPostalAddress.
    QCOMPARE(program.database(),
             QByteArray("QZ9KVP\r\n\r\n") + Kez::MakerPostalAddress.toLatin1() + "\r\n");
    QCOMPARE(shown(m).DX, QStringLiteral("QZ9KVP"));
    QCOMPARE(storedSetting("left"), QStringLiteral("0"));
    QCOMPARE(storedSetting("top"), QStringLiteral("0"));
    // The splash window is gone once the main window shows.
    QVERIFY(!Program::topLevel("frmLoad"));
}

// An empty base gets the default record in the file itself, never a new file in its
// place: another program may be writing it at that moment.
void tst_Startup::emptyBaseIsFilledInPlace()
{
    // The empty base gets a second name by a hard link. If the program wrote a new file under the
    // database name, the other name would keep the old empty bytes, so equal bytes under both
    // names show the write went into the same file.
    Program program;
    QVERIFY(program.writeDatabase(QByteArray()));
    const QString otherName = program.folder() + QStringLiteral("/other name.dat");
    QVERIFY(::link(QFile::encodeName(program.databasePath()).constData(),
                   QFile::encodeName(otherName).constData()) == 0);

    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(shown(m), Kez::defaultRecord());
    const QByteArray expected = fileBytes({Kez::defaultRecord()});
    QCOMPARE(program.database(), expected);
    QCOMPARE(readFile(otherName), expected);  // the same file under its other name
}

// Fields keep their leading and trailing spaces, and a record with three empty fields is kept. The
// store must equal the written records exactly.
void tst_Startup::loadsRecordsAndShowsFirst()
{
    Program program;
    const QVector<BaseRecord> records = {
        {"UA9XX", "101", "Kezhma"}, {" R0AA ", "", "  spaced  "}, {"", "", ""}};
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(m->store().records(), records);
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), records.at(0));
    // Locked and grey outside edit mode.
    QVERIFY(box(m, "txtDX")->isReadOnly() && box(m, "txtMGR")->isReadOnly()
            && box(m, "txtadr")->isReadOnly());
    // The read-only boxes are painted grey (224, 224, 224).
    QCOMPARE(box(m, "txtDX")->palette().color(QPalette::Base), QColor(224, 224, 224));
    QVERIFY(!button(m, "cmdcancel")->isEnabled());
    QVERIFY(!button(m, "cmdBACK")->isEnabled() && !button(m, "cmdNEXT")->isEnabled());
    QVERIFY(label(m, "lblStatus")->text().isEmpty());
}

// As the rows trace, Command1 steps back, Command2 steps on, Command3 goes to the first record and
// Command4 to the last. Each stops at the end: three records give 1, 2, 2 for three clicks of
// Command2.
void tst_Startup::browsing_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("clicks");   // buttons by name, in order
    QTest::addColumn<QList<int>>("after"); // the current record after each click

    QTest::newRow("one record") << 1 << "Command1 Command2 Command3 Command4"
                                << QList<int>{0, 0, 0, 0};
    QTest::newRow("three records") << 3 << "Command2 Command2 Command2 Command4 Command3 Command1"
                                   << QList<int>{1, 2, 2, 2, 0, 0};
    QTest::newRow("back from the end") << 4 << "Command4 Command1 Command1 Command3 Command3"
                                       << QList<int>{3, 2, 1, 0, 0};
}

// Records come from numbered(count). Every button must stay enabled even at either end, and after
// each click the current record, the shown fields and the one-based counter are checked.
void tst_Startup::browsing()
{
    QFETCH(int, count);
    QFETCH(QString, clicks);
    QFETCH(QList<int>, after);

    Program program;
    const QVector<BaseRecord> records = numbered(count);
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);
    const QStringList buttons = clicks.split(' ');
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = m->findChild<QPushButton *>(buttons.at(i));
        QVERIFY2(b, qPrintable(buttons.at(i)));
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m->store().listIndex(), after.at(i));
        QCOMPARE(shown(m), records.at(after.at(i)));
        QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : %1").arg(after.at(i) + 1));
    }
}

// The record counter is one-based, and the total label has no space after its colon.
void tst_Startup::counters()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(12)));
    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 1"));
    QCOMPARE(label(m, "lbltotal")->text(), QStringLiteral("Total records :12"));
    QTest::mouseClick(button(m, "Command4"), Qt::LeftButton);
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 12"));
}

// Settings hold fifteen times the pixel position. The stored 1500 and 750 place the window at
// 100,50. Closing at 40,60 stores 600 and 900, and the next start restores 40,60.
void tst_Startup::positionIsRestoredAndStoredOnClose()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    storeSetting("left", "1500");
    storeSetting("top", "750");
    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(m->pos(), QPoint(100, 50));

    m->move(40, 60);
    m->close();
    QCOMPARE(storedSetting("left"), QStringLiteral("600"));
    QCOMPARE(storedSetting("top"), QStringLiteral("900"));

    m = program.start();
    QVERIFY(m);
    QCOMPARE(m->pos(), QPoint(40, 60));
}

// A load, a save and a close that find the window where the settings hold it write
// nothing to them: the file keeps its bytes and is not replaced by a new one.
void tst_Startup::unchangedPositionLeavesSettingsFileAlone()
{
    // untouched() compares the settings file's inode and bytes with those taken before start-up. A
    // rewrite through a new file would change the inode even with equal bytes.
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    storeSetting("left", "1500");
    storeSetting("top", "750");
    const QString settings = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("KEZ"), QStringLiteral("KEZ")).fileName();
    const QByteArray bytes = readFile(settings);
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(settings).constData(), &before), 0);
    const auto untouched = [&] {
        struct stat now;
        return ::stat(QFile::encodeName(settings).constData(), &now) == 0
               && now.st_ino == before.st_ino && readFile(settings) == bytes;
    };

    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(m->pos(), QPoint(100, 50));
    QVERIFY(untouched());

    auto *edit = m->findChild<QPushButton *>("cmdEoR");
    auto *notes = m->findChild<QLineEdit *>("txtadr");
    QVERIFY(edit && notes);
    QTest::mouseClick(edit, Qt::LeftButton);
    notes->setText(QStringLiteral("saved"));
    QTest::mouseClick(edit, Qt::LeftButton);
    // The first click on cmdEoR enters edit mode and the second saves, so record 0 keeps its
    // callsign and district and takes the new notes.
    QCOMPARE(program.database(), fileBytes({{"DX0", "100", "saved"}, numbered(2).at(1)}));
    QVERIFY(untouched());

    m->close();
    QVERIFY(untouched());
}

// A key stored as "Left" is still read: 300 and 150 give 20 and 10. Text that is not a number
// gives 0. A position partly off the left edge is kept at -100. Positions off every screen or
// above every screen fall back to 0,0.
void tst_Startup::positionText_data()
{
    QTest::addColumn<QString>("leftKey");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("key in capitals") << "Left" << "300" << "150" << QPoint(20, 10);
    QTest::newRow("not a number") << "left" << "abc" << "x1" << QPoint(0, 0);
    QTest::newRow("partly off the left edge") << "left" << "-1500" << "0" << QPoint(-100, 0);
    QTest::newRow("wholly off every screen") << "left" << "9000000" << "9000000" << QPoint(0, 0);
    QTest::newRow("above every screen") << "left" << "0" << "-60000" << QPoint(0, 0);
}

void tst_Startup::positionText()
{
    QFETCH(QString, leftKey);
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, expected);

    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    storeSetting(leftKey, left);
    storeSetting("top", top);
    frmMain *m = program.start();
    QVERIFY(m);
    const QPoint screenOrigin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    // An expected 0,0 means the window lands at the primary screen's available top-left; every
    // other expected position is compared exactly.
    QCOMPARE(m->pos(), expected + (expected == QPoint(0, 0) ? screenOrigin : QPoint()));
    // One key "left", whatever case it was stored in, holding what the window shows.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "KEZ", "KEZ");
    s.beginGroup("frmMainPos");
    // Exactly two keys remain, so a "Left" stored in capitals is replaced by "left" rather than
    // kept beside it.
    QCOMPARE(s.childKeys().size(), 2);
    // The stored value follows the shown position, for example x = -100 stores -1500.
    QCOMPARE(s.value("left").toString(), QString::number(m->pos().x() * 15));
}

// Form_Load moves the window back to 0,0, reads the changed file and shows its first record with
// the new total. The status text is left as it was.
void tst_Startup::reloadMovesBackAndSelectsFirst()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(5)));
    frmMain *m = program.start();
    QVERIFY(m);
    label(m, "lblStatus")->setText(QStringLiteral("kept"));
    QTest::mouseClick(button(m, "Command4"), Qt::LeftButton);
    m->move(70, 80);

    // The file changed behind the program's back: the reload shows what it holds now.
    QVERIFY(program.writeDatabase(numbered(3, "NEW")));
    QVERIFY(m->Form_Load());
    QCOMPARE(m->pos(), QPoint(0, 0));
    QCOMPARE(m->store().count(), 3);
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m).DX, QStringLiteral("NEW0"));
    QCOMPARE(label(m, "lbltotal")->text(), QStringLiteral("Total records :3"));
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("kept"));
}

void tst_Startup::unreadableDatabaseEndsWithMessage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe") << "fifo";
}

// The database path is made a folder or a named pipe, so it cannot be read as a record file. The
// start then fails after an "Attention" box that names the path, with no main window left and no
// splash.
void tst_Startup::unreadableDatabaseEndsWithMessage()
{
    QFETCH(QString, kind);
    Program program;
    if (kind == "folder")
        QVERIFY(QDir().mkdir(program.databasePath()));
    else
        QCOMPARE(::system(qPrintable("mkfifo '" + program.databasePath() + "'")), 0);

    // The answer is armed before start because the box appears during the start itself.
    auto seen = answerNextBox(QMessageBox::Ok);
    QVERIFY(!program.start());
    QVERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    QVERIFY2(seen->text.contains(program.databasePath()), qPrintable(seen->text));
    QVERIFY(!Program::mainWindow());
    QVERIFY(!Program::topLevel("frmLoad"));
    // Nothing was written in its place.
    QVERIFY(!QFileInfo(program.databasePath()).isFile());
}

// Reading back all 100000 characters passes only if the notes box allows more than QLineEdit's
// default maximum length of 32767.
void tst_Startup::longFieldsShowWhole()
{
    Program program;
    const QString longNotes = QString(100000, QChar(0x0416));  // far past 32767
    QVERIFY(program.writeDatabase(QVector<BaseRecord>{{"A", "1", longNotes}}));
    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(box(m, "txtadr")->text().size(), longNotes.size());
}

// Closing the main window must also close an unrelated open top-level window; the check fails
// naming any window still visible.
void tst_Startup::closingEndsEveryWindow()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    frmMain *m = program.start();
    QVERIFY(m);
    QWidget other;  // stands for any other window of the program that is open
    other.show();
    m->close();
    // With no window left open, the application's event loop ends.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// The watch follows frmLoad and frmMain. The test needs the main window to have come to life, the
// splash to have been painted before it, and the splash to be gone once start returns.
void tst_Startup::splashIsPaintedBeforeTheLoad()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    // The main window comes to life just before it reads the database.
    LateExposeWatch watch(QStringLiteral("frmLoad"), QStringLiteral("frmMain"));
    QVERIFY(program.start());
    QVERIFY(watch.nextCameToLife);
    QVERIFY(watch.paintedBefore);
    QVERIFY(!Program::topLevel("frmLoad"));
}

KEZ_TEST_MAIN(tst_Startup)
#include "tst_startup.moc"
