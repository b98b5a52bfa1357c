// Importing a record file: the dialog and its lists, "Ok" and its refusals, the reader,
// the wait window and the two ticks of the merge.

#include "filesizelimit.h"
#include "kezfixture.h"
#include "userdialogs.h"
#include "userinput.h"

#include "constants.h"
#include "drives.h"
#include "form1.h"
#include "form2.h"
#include "frmimport.h"

#include <QComboBox>
#include <QListWidget>
#include <QStorageInfo>

using namespace Fixture;
using namespace UserDialogs;

namespace {

// Gathers the item texts in row order, so a comparison against it checks both which entries are
// shown and their order; an empty list gives an empty QStringList.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// A single click comes first, so the item is selected before the double-click lands on it, as it
// is when a user double-clicks. If no item has the text, QVERIFY2 records the failure with that
// text and returns from this helper.
void doubleClickItem(QListWidget *list, const QString &text)
{
    QListWidgetItem *item = itemNamed(list, text);
    QVERIFY2(item, qPrintable(text));
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Returns the last count records of the main window's store. For example, with 10 records and
// count 3, mid(7) gives the records at 7, 8 and 9. Its only caller passes a count above zero that
// is no larger than the part of the store the import filled.
QVector<BaseRecord> storeTail(frmMain *m, int count)
{
    const QVector<BaseRecord> &all = m->store().records();
    return all.mid(all.size() - count);
}

} // namespace

// Each test function checks one behaviour of the import path. The data functions give rows that
// QTest runs one by one through the function of the same name without the suffix.
class tst_Import : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls cleanup after each test function and after each data row, so every row starts
    // with no windows left open by the one before.
    void cleanup()
    {
        Program::closeAll();
        // driveListHoldsWhatUsersCallDrives sets a mount table of its own for each row; calling
        // the setter again here keeps that table from reaching the tests that follow.
        Drives::setMountTableForTesting(QString());
    }

    void importOpensFreshDialogAndReloads();
    void browsingFillsSourceBox();
    void driveList_data();
    void driveList();
    void driveListHoldsWhatUsersCallDrives_data();
    void driveListHoldsWhatUsersCallDrives();
    void okStartsImport_data();
    void okStartsImport();
    void emptySourceIsRefused_data();
    void emptySourceIsRefused();
    void cancelAndEscape_data();
    void cancelAndEscape();
    void unusableImportFile_data();
    void unusableImportFile();
    void twoTicksAppendInFileOrder_data();
    void twoTicksAppendInFileOrder();
    void secondImportAddsAgainAndReusesWaitWindow();
    void waitWindowClick_data();
    void waitWindowClick();
    void closingMainWindowEndsImportWindows();
    void flagDownAtFirstTickWritesNothing();
    void okBeforeFinishImportsNewFile();
    void recordsBeyondLimitAreKeptAndTold_data();
    void recordsBeyondLimitAreKeptAndTold();
    void failedWriteLeavesDatabase();
    void editModeAndHitsAreLeftAlone();
};

// Opening the dialog is checked in three parts: its fixed look and starting state, the folder and
// file lists it builds, and what it does to the main window. Opening it a second time must give a
// new dialog.
void tst_Import::importOpensFreshDialogAndReloads()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    ImportFolder folder;
    // The files differ in the case of their extension, in having another extension and in being
    // hidden. The expected file list {"A.KEZ", "b.kez"} therefore shows that the extension is
    // matched without regard to case, and that hidden files and other extensions are left out.
    folder.write("b.kez", numbered(1));
    folder.write("A.KEZ", numbered(1));
    folder.write("notes.txt", numbered(1));
    folder.write(".hidden.kez", numbered(1));
    folder.mkdir("sub");
    folder.mkdir("Another");
    // The stored values are fifteen times the pixel position: 300 and 450 give the (20, 30)
    // checked below.
    storeSetting("left", "300");
    storeSetting("top", "450");

    frmMain *m = program.start();
    QVERIFY(m);
    // Command4 is clicked and the window is moved away from its stored place, so the later checks
    // on position and record pass only if opening the dialog sets them again.
    QTest::mouseClick(button(m, "Command4"), Qt::LeftButton);
    m->move(90, 90);

    frmImport *d = openImport(m);
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowTitle(), QStringLiteral("Import... - [ KEZ search ]"));
    QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
    // The size is fixed to the pixel, so any layout change to the dialog shows up here.
    QCOMPARE(d->size(), QSize(341, 289));
    // TAGnum is the hidden flag of the dialog. It starts at "0", and "Ok" raises it to "1";
    // okStartsImport checks the raised value.
    QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("0"));
    QVERIFY(!label(d, "TAGnum")->isVisible());
    // The box starts with the design text "*.kez", which is not a usable path: unusableImportFile
    // refuses it with "There is no such file.".
    QCOMPARE(box(d, "txtSource")->text(), QStringLiteral("*.kez"));
    QCOMPARE(d->focusWidget(), box(d, "txtSource"));

    // The lists stand at the current folder: the path down to it, then its folders.
    QCOMPARE(d->dir1Path(), QDir(folder.path()).canonicalPath());
    const QStringList folders = texts(control<QListWidget>(d, "Dir1"));
    QCOMPARE(folders.first(), QStringLiteral("/"));
    QCOMPARE(folders.mid(folders.size() - 3),
             QStringList({QFileInfo(d->dir1Path()).fileName(), "Another", "sub"}));
    // The current row is the current folder's own entry, three from the end, because its two
    // subfolders follow it.
    QCOMPARE(control<QListWidget>(d, "Dir1")->currentRow(), int(folders.size()) - 3);
    QCOMPARE(texts(control<QListWidget>(d, "File1")), QStringList({"A.KEZ", "b.kez"}));
    // The drive chosen is the one whose root, as QStorageInfo reports it, holds the import folder.
    QCOMPARE(control<QComboBox>(d, "Drive1")->currentData().toString(),
             QStorageInfo(folder.path()).rootPath());

    // The main window went back to its stored place and shows the first record.
    QCOMPARE(m->pos(), QPoint(20, 30));
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), numbered(3).at(0));
    // Putting the window back at its stored place leaves the stored setting unchanged.
    QCOMPARE(storedSetting("left"), QStringLiteral("300"));

    // "Import" again: the open dialog, with what was chosen in it, makes way for a fresh one.
    QPointer<frmImport> old = d;
    // Both the text and the flag are changed. If the dialog were shown again rather than made
    // anew, the defaults checked below would fail. The QPointer becomes null only once the old
    // dialog is deleted.
    box(d, "txtSource")->setText("x");
    label(d, "TAGnum")->setText("1");
    frmImport *fresh = openImport(m);
    QVERIFY(!old);
    QVERIFY(fresh->isVisible());
    QCOMPARE(box(fresh, "txtSource")->text(), QStringLiteral("*.kez"));
    QCOMPARE(label(fresh, "TAGnum")->text(), QStringLiteral("0"));
}

// Clicking, or moving by keys, in the file list writes the full path into the source box. Moving
// through folders changes the lists only.
void tst_Import::browsingFillsSourceBox()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder folder;
    folder.write("one.kez", numbered(1));
    folder.write("two.kez", numbered(1));
    const QString sub = folder.mkdir("sub");
    folder.write("sub/three.kez", numbered(1));
    folder.mkdir("sub/deeper");
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    // The starting folder is taken once, and every expected path below is built from it.
    const QString here = d->dir1Path();
    QListWidget *files = control<QListWidget>(d, "File1");
    QListWidget *folders = control<QListWidget>(d, "Dir1");
    QLineEdit *source = box(d, "txtSource");

    clickItem(files, "one.kez");
    QCOMPARE(source->text(), here + "/one.kez");

    // Selecting by keys counts as a click.
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(source->text(), here + "/two.kez");

    // A box emptied by hand fills again from the file already selected.
    UserInput::erase(source);
    QVERIFY(source->text().isEmpty());
    // The item is already current, so the click alone has to refill the box.
    clickItem(files, "two.kez");
    QCOMPARE(source->text(), here + "/two.kez");

    // A single click on a folder only selects it; a double-click opens it.
    clickItem(folders, "sub");
    QCOMPARE(d->dir1Path(), here);
    doubleClickItem(folders, "sub");
    QCOMPARE(d->dir1Path(), here + "/sub");
    // The file list follows the folder list into the folder that was opened.
    QCOMPARE(d->file1Path(), here + "/sub");
    QCOMPARE(texts(files), QStringList({"three.kez"}));
    // After opening sub, the folder list ends with the folder itself followed by its one child.
    QCOMPARE(texts(folders).mid(texts(folders).size() - 2), QStringList({"sub", "deeper"}));
    clickItem(files, "three.kez");
    QCOMPARE(source->text(), here + "/sub/three.kez");

    // And back up by the folder above.
    doubleClickItem(folders, QFileInfo(here).fileName());
    QCOMPARE(d->dir1Path(), here);
    QCOMPARE(texts(files), QStringList({"one.kez", "two.kez"}));
    // Browsing itself writes nothing into the box.
    QCOMPARE(source->text(), here + "/sub/three.kez");
}

// Two kinds of vanished volume: an absolute path that does not exist, and a relative name that
// becomes an empty folder inside the import folder. The second exists and is a folder, so the
// refusal must rest on more than whether the path is a folder.
void tst_Import::driveList_data()
{
    QTest::addColumn<QString>("gone");
    QTest::newRow("no such folder") << "/kez-unplugged";
    QTest::newRow("an empty mount point") << "mnt";  // made in the import folder
}

void tst_Import::driveList()
{
    QFETCH(QString, gone);
    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder folder;
    folder.write("one.kez", numbered(1));
    // Only relative names are made into real folders; absolute paths are used as they stand.
    if (!gone.startsWith('/'))
        gone = folder.mkdir(gone);
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    const QString here = d->dir1Path();
    QComboBox *drives = control<QComboBox>(d, "Drive1");
    // The index is remembered so the check below can see that the refused choice is undone.
    const int before = drives->currentIndex();

    // Every drive offered can be opened.
    for (int i = 0; i < drives->count(); ++i)
        QVERIFY2(QFileInfo(drives->itemData(i).toString()).isDir(),
                 qPrintable(drives->itemText(i)));

    // A volume that went away after the list was made: the lists stay, the user is told.
    drives->addItem(gone, gone);
    // The answer is set up before the selection changes, because that change raises the message
    // box. QTRY_VERIFY waits in case the box appears after the call returns.
    auto seen = answerNextBox(QMessageBox::Ok);
    drives->setCurrentIndex(drives->count() - 1);
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    QVERIFY2(seen->text.contains(gone), qPrintable(seen->text));
    // After the refusal, the combo box is back at the earlier drive and both lists are as they
    // were.
    QCOMPARE(drives->currentIndex(), before);
    QCOMPARE(d->dir1Path(), here);
    QCOMPARE(texts(control<QListWidget>(d, "File1")), QStringList({"one.kez"}));
}

void tst_Import::driveListHoldsWhatUsersCallDrives_data()
{
    // A mount beside the root: at a folder of the test's own (a relative name) or at a
    // folder of the system; of what type; whether it is a drive.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("drive");

    // Rows with a relative folder are mounts at folders the test makes; rows with an absolute
    // folder point at folders the system already has.
    QTest::newRow("a disk") << "disk" << "ext4" << true;
    QTest::newRow("a memory stick") << "STICK" << "vfat" << true;
    QTest::newRow("a network share") << "share" << "nfs4" << true;
    QTest::newRow("a name with spaces") << "My Disk 2" << "ntfs3" << true;
    // Compared with /dev/shm and /run, which are also tmpfs but are not drives, this row shows
    // that the type alone does not decide.
    QTest::newRow("/tmp in memory") << "/tmp" << "tmpfs" << true;
    QTest::newRow("a container's overlay") << "merged" << "overlay" << false;
    QTest::newRow("control groups") << "cgroup" << "cgroup" << false;
    QTest::newRow("a package image") << "snapcore" << "squashfs" << false;
    QTest::newRow("processes") << "/proc" << "proc" << false;
    QTest::newRow("system objects") << "/sys" << "sysfs" << false;
    QTest::newRow("terminals") << "/dev/pts" << "devpts" << false;
    QTest::newRow("shared memory") << "/dev/shm" << "tmpfs" << false;
    QTest::newRow("run-time folder") << "/run" << "tmpfs" << false;
}

void tst_Import::driveListHoldsWhatUsersCallDrives()
{
    QFETCH(QString, folder);
    QFETCH(QString, type);
    QFETCH(bool, drive);

    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder files;
    // The dialog opens in a folder on the mount, where the mount is the test's own.
    if (!folder.startsWith('/')) {
        // For the test's own mounts, a subfolder "inside" is made the current folder, so the
        // dialog opens on the mount.
        folder = files.mkdir(folder);
        QVERIFY(QDir(folder).mkdir("inside"));
        QVERIFY(QDir::setCurrent(folder + "/inside"));
    }
    QVERIFY(QFileInfo(folder).isDir());
    QString escaped = folder;
    // In mountinfo, a space in a mount point is written as \040. "My Disk 2" must be escaped that
    // way for the table to name the folder.
    escaped.replace(' ', "\\040");
    // The first line is the root, an ext4 mount with ID 21. The second line is the mount under
    // test, with ID 30 and parent 21; its type field follows the "-" separator.
    const QString table = files.write(".mountinfo",
                                      "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                      "30 21 0:5 / " + escaped.toUtf8() + " rw - " + type.toUtf8()
                                          + " none rw\n");
    Drives::setMountTableForTesting(table);
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    QVERIFY(d);

    QComboBox *drives = control<QComboBox>(d, "Drive1");
    QStringList offered;
    for (int i = 0; i < drives->count(); ++i)
        offered.append(drives->itemData(i).toString());
    // The list is compared exactly: the root always comes first, followed by the mount only when
    // the row counts it as a drive.
    QCOMPARE(offered, drive ? QStringList({"/", folder}) : QStringList({"/"}));
    // The drive shown is the one the dialog's folder lies on.
    const bool onMount = drive && (d->dir1Path() + '/').startsWith(folder + '/');
    QCOMPARE(drives->currentData().toString(), onMount ? folder : QStringLiteral("/"));
}

// Each value is either a single word or a key kind followed by the object name of the widget that
// gets the key.
void tst_Import::okStartsImport_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ok button") << "button";
    QTest::newRow("Enter in the source box") << "enter txtSource";
    QTest::newRow("Enter in the file list") << "enter File1";
    QTest::newRow("Enter in the folder list") << "enter Dir1";
    // Enter with Cancel focused is expected to import, just as Ok does.
    QTest::newRow("Enter on Cancel") << "enter cmdcancel";
    QTest::newRow("keypad Enter on the drive list") << "keypad Drive1";
    QTest::newRow("double-click after emptying the box") << "double-click";
    // The typed file ends in .txt, so the path is used whatever its extension, even though the
    // list shows only .kez files.
    QTest::newRow("path typed by hand, any extension") << "typed";
}

// Every way to "Ok" imports the chosen file once.
void tst_Import::okStartsImport()
{
    QFETCH(QString, how);
    Program program;
    const QVector<BaseRecord> base = numbered(2);
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    // The chosen records hold Cyrillic text and empty fields, so the reading and the append are
    // tested on both.
    const QVector<BaseRecord> chosen = {{"UA9XX", "0215", "Кежма"}, {"R0AA", "", ""}};
    const QVector<BaseRecord> typed = {{"TYPED", "1", "by hand"}};
    folder.write("chosen.kez", chosen);
    const QString typedPath = folder.write("list.txt", typed);

    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    // The QPointer lets the check below tell a hidden dialog apart from a deleted one.
    QPointer<frmImport> dialog = d;

    if (how == "typed") {
        UserInput::erase(box(d, "txtSource"));
        QTest::keyClicks(box(d, "txtSource"), typedPath);
        QTest::keyClick(box(d, "txtSource"), Qt::Key_Return);
    } else if (how == "double-click") {
        UserInput::erase(box(d, "txtSource"));
        doubleClickItem(control<QListWidget>(d, "File1"), "chosen.kez");
    } else {
        clickItem(control<QListWidget>(d, "File1"), "chosen.kez");
        if (how == "button") {
            QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        } else {
            // For example, "keypad Drive1" splits into "keypad", which sends Key_Enter with
            // KeypadModifier, and "Drive1", the widget that gets the key. Every other key kind
            // sends Key_Return.
            const QStringList parts = how.split(' ');
            auto *target = d->findChild<QWidget *>(parts.at(1));
            QVERIFY(target);
            QTest::keyClick(target, parts.at(0) == "keypad" ? Qt::Key_Enter : Qt::Key_Return,
                            parts.at(0) == "keypad" ? Qt::KeypadModifier : Qt::NoModifier);
        }
    }
    const QVector<BaseRecord> expected = how == "typed" ? typed : chosen;

    // "Ok" has read the file, raised the flag and started the merge, and no more.
    QVERIFY(dialog);
    QVERIFY(!d->isVisible());
    QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("1"));
    // The merge runs on tmr1 with a 5 ms interval. "Ok" only starts it.
    QVERIFY(control<QTimer>(m, "tmr1")->isActive());
    QCOMPARE(control<QTimer>(m, "tmr1")->interval(), 5);
    QVERIFY(m->waitWindow() && m->waitWindow()->isVisible());
    QCOMPARE(label(m->waitWindow(), "Label1")->text(), QStringLiteral("Please wait ..."));
    // The reader window is hidden, holds every record of the chosen file and shows the first of
    // them.
    Form2 *reader = m->readerWindow();
    QVERIFY(reader);
    QVERIFY(!reader->isVisible());
    QCOMPARE(reader->store().records(), expected);
    QCOMPARE(reader->store().listIndex(), 0);
    QCOMPARE(box(reader, "txtDX")->text(), expected.at(0).DX);
    QCOMPARE(box(reader, "txtadr")->text(), expected.at(0).Adr);
    // Until the timer has ticked, the database file still holds only the base records.
    QCOMPARE(program.database(), fileBytes(base));

    // After the timer has stopped, the imported records come after the base records, in the order
    // they have in the file.
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QCOMPARE(program.database(), fileBytes(base + expected));
    QCOMPARE(m->store().records(), base + expected);
}

// The empty box is refused both from the Ok button and from Enter.
void tst_Import::emptySourceIsRefused_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Ok button") << false;
    QTest::newRow("Enter") << true;
}

void tst_Import::emptySourceIsRefused()
{
    QFETCH(bool, byEnter);
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    ImportFolder folder;
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    UserInput::erase(box(d, "txtSource"));

    auto seen = answerNextBox(QMessageBox::Ok);
    if (byEnter)
        QTest::keyClick(box(d, "txtSource"), Qt::Key_Return);
    else
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    QCOMPARE(seen->text, QStringLiteral("Please choose file to import."));
    // The box is an Information box with an Ok button only.
    QCOMPARE(seen->icon, QMessageBox::Information);
    QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // After the refusal the dialog stays open with its flag down. No timer is running and no wait
    // or reader window was made.
    QVERIFY(d->isVisible());
    QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("0"));
    QVERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QVERIFY(!m->waitWindow());
    QVERIFY(!m->readerWindow());
    QCOMPARE(program.database(), fileBytes(numbered(2)));
}

// Cancel and Esc are both checked after a file has been selected, so the selection alone must not
// start an import.
void tst_Import::cancelAndEscape_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Esc in the source box") << "txtSource";
    QTest::newRow("Esc in the file list") << "File1";
}

void tst_Import::cancelAndEscape()
{
    QFETCH(QString, how);
    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    ImportFolder folder;
    // The "IMP" records differ from the base records, so any import by mistake would show in the
    // database comparison.
    folder.write("one.kez", numbered(2, "IMP"));
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "one.kez");

    if (how == "button")
        QTest::mouseClick(button(d, "cmdcancel"), Qt::LeftButton);
    else
        QTest::keyClick(d->findChild<QWidget *>(how), Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    // The dialog is hidden at once, but the main window lets go of it only later, so QTRY_VERIFY
    // waits for that.
    QTRY_VERIFY(!m->importDialog());
    QVERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QVERIFY(!m->waitWindow());
    QCOMPARE(program.database(), fileBytes(numbered(3)));
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), numbered(3).at(0));
}

void tst_Import::unusableImportFile_data()
{
    // A blank text and the design text are covered as well as real paths, so the check does not
    // rely on the box having been filled from the list.
    QTest::addColumn<QString>("source");  // relative to the import folder
    QTest::addColumn<QString>("reason");

    QTest::newRow("the design text") << "*.kez" << "There is no such file.";
    QTest::newRow("a missing file") << "gone.kez" << "There is no such file.";
    // The message must hold "\n  \n", so the source is shown on a line of its own exactly as
    // typed, blanks included.
    QTest::newRow("blanks") << "  " << "There is no such file.";
    QTest::newRow("a folder") << "folder.kez" << "It is a folder, not a file.";
    QTest::newRow("an empty file") << "empty.kez" << "It holds no record.";
}

void tst_Import::unusableImportFile()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    ImportFolder folder;
    folder.mkdir("folder.kez");
    folder.write("empty.kez", QByteArray());
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    // The text is set directly, with no list click, so the value reaches "Ok" untouched.
    box(d, "txtSource")->setText(source);

    auto seen = answerNextBox(QMessageBox::Ok);
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    QVERIFY2(seen->text.contains("\n" + source + "\n"), qPrintable(seen->text));
    QVERIFY2(seen->text.contains(reason), qPrintable(seen->text));

    // Unlike an empty box, a bad file hides the dialog. The wait window exists but is hidden, no
    // reader window is made and the flag stays down.
    QVERIFY(!d->isVisible());
    QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("0"));
    QVERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QVERIFY(m->waitWindow() && !m->waitWindow()->isVisible());
    QVERIFY(!m->readerWindow());
    QCOMPARE(program.database(), fileBytes(numbered(2)));
}

void tst_Import::twoTicksAppendInFileOrder_data()
{
    QTest::addColumn<QByteArray>("importBytes");
    QTest::addColumn<QVector<BaseRecord>>("imported");

    // The record of blanks, the DX with padding spaces and the pair of duplicates must all be
    // appended exactly as they are.
    const QVector<BaseRecord> mixed = {
        {"DX1", "101", "Notes 1"},  // the same as a current record: kept twice
        {"", "", ""},
        {" UA9XX ", "0215", "Красноярский край, Кежма"},
        {"UA9XX", "0215", "Красноярский край, Кежма"},
    };
    QTest::newRow("one record") << fileBytes({{"R0AA", "7", "x"}})
                                << QVector<BaseRecord>{{"R0AA", "7", "x"}};
    QTest::newRow("duplicates, empty fields, Cyrillic") << fileBytes(mixed) << mixed;
    QTest::newRow("a copy of the base") << fileBytes(numbered(3)) << numbered(3);
    // A record is three lines separated by CRLF. Here the lines "A", "1" and "notes" make the
    // first record, and "B" and "2" with nothing after them make {"B", "2", ""}.
    QTest::newRow("ends inside a record") << QByteArray("A\r\n1\r\nnotes\r\nB\r\n2")
                                          << QVector<BaseRecord>{{"A", "1", "notes"}, {"B", "2", ""}};
}

// Each tick driven by hand, to see the states between them.
void tst_Import::twoTicksAppendInFileOrder()
{
    QFETCH(QByteArray, importBytes);
    QFETCH(QVector<BaseRecord>, imported);
    Program program;
    const QVector<BaseRecord> base = numbered(3);
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    folder.write("in.kez", importBytes);
    storeSetting("left", "150");
    storeSetting("top", "150");
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QVERIFY(control<QTimer>(m, "tmr1")->isActive());
    control<QTimer>(m, "tmr1")->stop();  // the ticks are ours to give here

    // The window is moved away so the tick's return to (10, 10), which is 150 / 15, can be seen.
    QTest::mouseClick(button(m, "Command4"), Qt::LeftButton);
    m->move(200, 200);

    // The tick with the flag up: the append, one reload, the wait window hidden.
    m->tmr1_Timer();
    QCOMPARE(program.database(), fileBytes(base + imported));
    QCOMPARE(m->store().records(), base + imported);
    // The first tick lowers the flag but leaves the timer running, so a second tick comes. The
    // dialog is kept, hidden.
    QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("0"));
    QVERIFY(control<QTimer>(m, "tmr1")->isActive());
    QVERIFY(!m->waitWindow()->isVisible());
    QVERIFY(m->readerWindow());
    QVERIFY(m->importDialog() == d && !d->isVisible());
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(m->pos(), QPoint(10, 10));

    // The tick with the flag down: the finish.
    m->move(200, 200);
    m->tmr1_Timer();
    QVERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QVERIFY(!m->readerWindow());
    QVERIFY(!m->waitWindow()->isVisible());
    QCOMPARE(label(d, "TAGnum")->text(), QStringLiteral("0"));
    QCOMPARE(program.database(), fileBytes(base + imported));
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), base.at(0));
    // The total counts every record in the file. For the one-record row, that is 3 + 1 = 4.
    QCOMPARE(label(m, "lbltotal")->text(),
             QStringLiteral("Total records :%1").arg(base.size() + imported.size()));
    QCOMPARE(m->pos(), QPoint(10, 10));
    // Putting the window back does not write its position into the settings.
    QCOMPARE(storedSetting("left"), QStringLiteral("150"));
}

void tst_Import::secondImportAddsAgainAndReusesWaitWindow()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder folder;
    const QVector<BaseRecord> twice = numbered(2, "IMP");
    folder.write("in.kez", twice);
    frmMain *m = program.start();
    QVERIFY(m);

    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    // The QPointer makes sure the wait window of the second import is the same object, shown
    // again.
    QPointer<Form1> wait = m->waitWindow();
    QVERIFY(wait && !wait->isVisible());

    // The hidden dialog of the first import goes; the hidden wait window comes back.
    QPointer<frmImport> first = d;
    d = openImport(m);
    QVERIFY(!first);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QVERIFY(m->waitWindow() == wait && wait->isVisible());
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    // Each import appends the two records once: 1 + 2 + 2 = 5 records, in that order.
    QCOMPARE(program.database(), fileBytes(numbered(1) + twice + twice));
}

void tst_Import::waitWindowClick_data()
{
    QTest::addColumn<bool>("onLabel");
    QTest::newRow("the window") << false;
    QTest::newRow("its caption") << true;
}

void tst_Import::waitWindowClick()
{
    QFETCH(bool, onLabel);
    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder folder;
    folder.write("in.kez", numbered(1, "IMP"));
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QPointer<Form1> wait = m->waitWindow();
    QVERIFY(wait && wait->isVisible());
    // The wait window is frameless, so a click is the only way offered to dismiss it.
    QVERIFY(wait->windowFlags() & Qt::FramelessWindowHint);
    m->move(40, 60);

    if (onLabel)
        QTest::mouseClick(label(wait, "Label1"), Qt::LeftButton);
    else
        QTest::mouseClick(wait, Qt::LeftButton, {}, QPoint(3, 3));  // beside the caption
    // The click writes the main window's position into the settings at fifteen times its pixels:
    // (40, 60) becomes 600 and 900. It does not move the window, and it hides the wait window,
    // which is then deleted.
    QCOMPARE(storedSetting("left"), QStringLiteral("600"));
    QCOMPARE(storedSetting("top"), QStringLiteral("900"));
    QCOMPARE(m->pos(), QPoint(40, 60));
    QVERIFY(m->isVisible());
    QVERIFY(!wait->isVisible());
    QTRY_VERIFY(!wait);

    // The merge goes on without it; the next import shows a new wait window.
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    // The merge still finishes without the wait window: 1 base record + 1 imported = 2.
    QCOMPARE(m->store().count(), 2);
    QCOMPARE(m->pos(), QPoint(40, 60));
    d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QVERIFY(m->waitWindow() && m->waitWindow()->isVisible());
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
}

void tst_Import::closingMainWindowEndsImportWindows()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder folder;
    folder.write("in.kez", numbered(1, "IMP"));
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    // The QPointers turn null as each window is deleted, so closing the main window can be seen to
    // delete all three.
    QPointer<QWidget> windows[] = {m->importDialog(), m->waitWindow(), m->readerWindow()};
    control<QTimer>(m, "tmr1")->stop();  // the user is quicker than the merge

    m->close();
    for (const QPointer<QWidget> &w : windows)
        QTRY_VERIFY(!w);
    // The timer never ticked, so closing the main window leaves the database as it was.
    QCOMPARE(program.database(), fileBytes(numbered(1)));
}

void tst_Import::flagDownAtFirstTickWritesNothing()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    ImportFolder folder;
    folder.write("in.kez", numbered(2, "IMP"));
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    control<QTimer>(m, "tmr1")->stop();

    // An "Import" that came in before the first tick: its fresh dialog's flag is down.
    frmImport *fresh = openImport(m);
    // The first tick now finds the fresh dialog with its flag down. It writes nothing and goes
    // straight to the finish, which drops the reader and hides the wait window, while the fresh
    // dialog stays open.
    control<QTimer>(m, "tmr1")->start();
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QCOMPARE(program.database(), fileBytes(numbered(2)));
    QVERIFY(!m->readerWindow());
    QVERIFY(!m->waitWindow()->isVisible());
    QVERIFY(fresh->isVisible());
    QCOMPARE(label(fresh, "TAGnum")->text(), QStringLiteral("0"));
}

// A new "Ok" between the two ticks of an import reads its own file, and that is what
// the next tick appends: never the earlier file a second time.
void tst_Import::okBeforeFinishImportsNewFile()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(1)));
    ImportFolder folder;
    folder.write("a.kez", numbered(2, "A"));
    folder.write("b.kez", numbered(3, "B"));
    frmMain *m = program.start();
    QVERIFY(m);

    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "a.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    control<QTimer>(m, "tmr1")->stop();
    m->tmr1_Timer();  // merged; the finish is still to come
    QVERIFY(m->readerWindow());

    // The second "Ok" loads its own file into the reader in place of the first file's records.
    d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "b.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QCOMPARE(m->readerWindow()->store().records(), numbered(3, "B"));
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    // Each file is appended exactly once, after the base: 1 + 2 + 3 records, in that order.
    QCOMPARE(program.database(), fileBytes(numbered(1) + numbered(2, "A") + numbered(3, "B")));
    QVERIFY(!m->readerWindow());
}

void tst_Import::recordsBeyondLimitAreKeptAndTold_data()
{
    QTest::addColumn<int>("inFile");    // records of the database file
    QTest::addColumn<int>("importing"); // records of the import file
    QTest::addColumn<int>("read");      // of them, read by the reader
    QTest::addColumn<int>("beyond");    // imported records the store cannot show

    const int limit = Kez::RecordLimit;
    // For example, in "straddles the limit", limit − 2 base records plus 5 imported fill the
    // store, which leaves 3 of the 5 beyond it. For the last row the reader reads only limit
    // records, so 1 + limit records exist and 1 is beyond.
    QTest::newRow("fills the store exactly") << limit - 5 << 5 << 5 << 0;
    QTest::newRow("straddles the limit") << limit - 2 << 5 << 5 << 3;
    QTest::newRow("a full base") << limit << 3 << 3 << 3;
    QTest::newRow("a base already past the limit") << limit + 4 << 2 << 2 << 2;
    QTest::newRow("an import file past the limit") << 1 << limit + 2 << limit << 1;
}

void tst_Import::recordsBeyondLimitAreKeptAndTold()
{
    QFETCH(int, inFile);
    QFETCH(int, importing);
    QFETCH(int, read);
    QFETCH(int, beyond);
    Program program;
    const QVector<BaseRecord> base = numbered(inFile);
    const QVector<BaseRecord> incoming = numbered(importing, "IMP");
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    folder.write("in.kez", incoming);
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    // The reader holds at most Kez::RecordLimit records, whatever the size of the file.
    QCOMPARE(m->readerWindow()->store().count(), read);

    std::shared_ptr<BoxSeen> seen;
    // The answer is set up only for rows that expect the notice, before the merge ticks that raise
    // it.
    if (beyond > 0)
        seen = answerNextBox(QMessageBox::Ok);
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    if (seen) {
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Attention"));
        // For example, the straddling row's notice begins "3 of the 5 imported records ".
        QVERIFY2(seen->text.startsWith(QStringLiteral("%1 of the %2 imported records ")
                                           .arg(beyond)
                                           .arg(read)),
                 qPrintable(seen->text));
    }

    // Every record is in the file, in order; the store shows the first of them.
    const QVector<BaseRecord> all = base + incoming.mid(0, read);
    QCOMPARE(program.database(), fileBytes(all));
    // The file gets every record, but the store is capped at the limit.
    QCOMPARE(m->store().count(), std::min<int>(all.size(), Kez::RecordLimit));
    // These are the imported records that still fit in the store. In the straddling row, 5 − 3 =
    // 2, so the store's last two records are the first two imported. In the full-base row, 3 − 3 =
    // 0 and the comparison is skipped.
    const int shownImported = read - beyond;
    if (shownImported > 0)
        QCOMPARE(storeTail(m, shownImported), incoming.mid(0, shownImported));
}

void tst_Import::failedWriteLeavesDatabase()
{
    Program program;
    const QVector<BaseRecord> base = numbered(5);
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    // 400 records make the merged file larger than the 4096-byte limit set below.
    folder.write("in.kez", numbered(400, "IMP"));
    frmMain *m = program.start();
    QVERIFY(m);
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    control<QTimer>(m, "tmr1")->stop();

    // A disk that takes no file above 4 KiB: the merged base does not fit.
    FileSizeLimit limit(4096);
    QVERIFY(limit.active());
    auto seen = answerNextBox(QMessageBox::Ok);
    m->tmr1_Timer();
    // The limit is lifted right after the tick, so that later writes and the cleanup can go ahead.
    limit.lift();

    QVERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    // The notice names the database file, and both the file and the store still hold only the base
    // records.
    QVERIFY2(seen->text.contains(program.databasePath()), qPrintable(seen->text));
    QCOMPARE(program.database(), fileBytes(base));
    QCOMPARE(m->store().records(), base);
    QVERIFY(!m->waitWindow()->isVisible());

    // The failed tick does not stop the timer. The second tick still comes and drops the reader
    // window.
    QVERIFY(control<QTimer>(m, "tmr1")->isActive());
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
    QVERIFY(!m->readerWindow());
    QCOMPARE(program.database(), fileBytes(base));
    // The folder holds Mainbase.dat and nothing else once the failed write is over.
    QVERIFY(QDir(program.folder()).entryList(QDir::Files) == QStringList{"Mainbase.dat"});
}

void tst_Import::editModeAndHitsAreLeftAlone()
{
    Program program;
    const QVector<BaseRecord> base = {{"UA9XX", "1", "a"}, {"R0AA", "2", "b"}, {"UA9XX", "3", "c"}};
    QVERIFY(program.writeDatabase(base));
    ImportFolder folder;
    folder.write("in.kez", QVector<BaseRecord>{{"UA9XX", "4", "d"}});
    frmMain *m = program.start();
    QVERIFY(m);

    // The search for UA9XX finds records 0 and 2, and the status text is kept so the same hits and
    // status can be compared after the import.
    QTest::keyClicks(box(m, "txtText"), "UA9XX");
    QTest::mouseClick(button(m, "cmdenter"), Qt::LeftButton);
    QCOMPARE(m->recnum(), QVector<int>({0, 2}));
    const QString status = label(m, "lblStatus")->text();

    // The dialog does not block the main window: it can be put in edit mode meanwhile.
    frmImport *d = openImport(m);
    clickItem(control<QListWidget>(d, "File1"), "in.kez");
    // Clicking cmdEoR puts the main window into edit mode, and its caption turns into "Save". The
    // edit typed into txtDX is then left unsaved while the import runs.
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Save"));
    UserInput::erase(box(m, "txtDX"));
    QTest::keyClicks(box(m, "txtDX"), "EDITED");
    QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());

    // Only the imported record is added to the file, after the base records; the unsaved "EDITED"
    // text is not written.
    QCOMPARE(program.database(), fileBytes(base + QVector<BaseRecord>{{"UA9XX", "4", "d"}}));
    QCOMPARE(shown(m), base.at(0));
    // Edit mode is still on after the import: the caption reads "Save", cmdcancel is enabled,
    // Command8 is disabled and txtDX can still be typed in.
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Save"));
    QVERIFY(button(m, "cmdcancel")->isEnabled());
    QVERIFY(!button(m, "Command8")->isEnabled());
    QVERIFY(!box(m, "txtDX")->isReadOnly());
    QCOMPARE(m->recnum(), QVector<int>({0, 2}));
    QCOMPARE(label(m, "lblStatus")->text(), status);
}

KEZ_TEST_MAIN(tst_Import)
#include "tst_import.moc"
