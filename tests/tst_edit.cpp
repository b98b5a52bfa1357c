// Editing a record in place: the two modes, "Save" and "Cancel", the typed capitals, and
// how edit mode and the search live beside each other.

#include "filesizelimit.h"
#include "kezfixture.h"
#include "userinput.h"

#include <QPalette>

#include <optional>

using namespace Fixture;
using namespace UserInput;

namespace {

const QColor kLockedGrey(224, 224, 224);
const QColor kOpenWhite(255, 255, 255);

// The buttons that edit mode shuts off, and some that stay open in both modes.
const char *const kShutInEditMode[] = {"Command1", "Command2", "Command3", "Command4",
                                       "cmdBACK",  "cmdNEXT",  "cmdenter", "Command8",
                                       "Command7", "Command6", "cmdDelAll"};
const char *const kAlwaysOpen[] = {"cmdEoR", "cmdUpdate", "cmdhelp"};

frmMain *startOn(Program &program, const QVector<BaseRecord> &records)
{
    if (!program.writeDatabase(records))
        return nullptr;
    return program.start();
}

QPushButton *button(frmMain *m, const char *name)
{
    return m->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Moves to the record with the record buttons, as the user does.
void browseTo(frmMain *m, int index)
{
    // Two ways in: the last record takes a single click on Command4, and any other takes Command3
    // and then one click on Command2 per step. Index 2 of 5 records is Command3 followed by two
    // clicks on Command2. The test counts against store().count(), not the file. In the "file
    // beyond the limit" row the store holds 32735 of the 32737 records, so index 32734 is its last
    // and is reached with one click.
    if (index == m->store().count() - 1) {
        QTest::mouseClick(button(m, "Command4"), Qt::LeftButton);
        return;
    }
    QTest::mouseClick(button(m, "Command3"), Qt::LeftButton);
    for (int i = 0; i < index; ++i)
        QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
}

// The focus comes first so that the erase and the typing land in this box and not in whichever box
// held the focus before.
void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    erase(box);
    type(box, text);
}

// Browsing or editing, as the user sees it. Returns an empty text when all is as expected.
QString modeMismatch(frmMain *m, bool editing)
{
    // The checks run in a fixed order and the first mismatch is the one returned. The caption
    // flips between "Edit" and "Save", so it tells the two modes apart before anything else is
    // looked at.
    if (button(m, "cmdEoR")->text() != (editing ? QStringLiteral("Save") : QStringLiteral("Edit")))
        return QStringLiteral("caption ") + button(m, "cmdEoR")->text();
    // cmdcancel is enabled exactly while editing and disabled while browsing.
    if (button(m, "cmdcancel")->isEnabled() != editing)
        return QStringLiteral("cmdcancel");
    // Each of the three record boxes must be writable and white while editing, and read-only and
    // grey while browsing. Both the lock and the colour are checked, and the colour must match the
    // exact RGB value.
    for (QLineEdit *box : {box(m, "txtDX"), box(m, "txtMGR"), box(m, "txtadr")}) {
        if (box->isReadOnly() == editing)
            return box->objectName() + QStringLiteral(" locked");
        if (box->palette().color(QPalette::Base) != (editing ? kOpenWhite : kLockedGrey))
            return box->objectName() + QStringLiteral(" colour");
    }
    // Every button in kShutInEditMode must be disabled exactly when editing and enabled when
    // browsing.
    for (const char *name : kShutInEditMode) {
        if (button(m, name)->isEnabled() == editing)
            return QString::fromLatin1(name);
    }
    // These stay enabled in both modes; cmdEoR is the one button that changes only its caption.
    for (const char *name : kAlwaysOpen) {
        if (!button(m, name)->isEnabled())
            return QString::fromLatin1(name);
    }
    // The search box stays enabled and writable whichever mode is on.
    if (!box(m, "txtText")->isEnabled() || box(m, "txtText")->isReadOnly())
        return QStringLiteral("txtText");
    // An empty result means all matched, so callers compare with QString() and a failure prints
    // the name of the first wrong control.
    return QString();
}

} // namespace

class tst_Edit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void editOpensTheBoxes();
    void leavingEditMode_data();
    void leavingEditMode();
    void saveWritesRecordInPlace_data();
    void saveWritesRecordInPlace();
    void saveUnchangedKeepsBytes();
    void failedSaveKeepsTyping_data();
    void failedSaveKeepsTyping();
    void typedCapitals_data();
    void typedCapitals();
    void searchLivesBesideEditMode();
    void reloadLeavesEditModeOn();
    void closingInEditModeWritesNothing();
};

void tst_Edit::editOpensTheBoxes()
{
    Program program;
    const QVector<BaseRecord> records = numbered(5);
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    browseTo(m, 2);
    // Locked, the boxes take neither keys nor pasted text.
    for (QLineEdit *box : {box(m, "txtDX"), box(m, "txtMGR"), box(m, "txtadr")}) {
        box->setFocus();
        erase(box);
        type(box, QStringLiteral("x ж"));
        paste(box, QStringLiteral("y"));
    }
    QCOMPARE(shown(m), records.at(2));

    // CursorLog notes each cursor shape the window takes from here on, so the click must show a
    // wait cursor and then return to the arrow.
    CursorLog cursor(m);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QCOMPARE(modeMismatch(m, true), QString());
    QCOMPARE(m->store().listIndex(), 2);
    QCOMPARE(shown(m), records.at(2));
    QCOMPARE(cursor.shapes, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    // Entering edit mode alone writes nothing to the file.
    QCOMPARE(program.database(), fileBytes(records));
}

void tst_Edit::leavingEditMode_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save") << true;
    QTest::newRow("Cancel") << false;
}

void tst_Edit::leavingEditMode()
{
    QFETCH(bool, save);

    Program program;
    const QVector<BaseRecord> records = numbered(5);
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    browseTo(m, 3);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    // Typed in lower case, the callsign is saved as "UA9XX": the callsign box turns letters into
    // capitals.
    retype(box(m, "txtDX"), QStringLiteral("ua9xx"));
    retype(box(m, "txtadr"), QStringLiteral("Новые заметки"));
    // The window is moved before leaving edit mode. Save keeps it at (30, 40) and stores its place
    // as 450 and 600, which is 15 per pixel: 30 × 15 = 450 and 40 × 15 = 600. Cancel puts it back
    // at (0, 0).
    m->move(30, 40);

    CursorLog cursor(m);
    QTest::mouseClick(save ? button(m, "cmdEoR") : button(m, "cmdcancel"), Qt::LeftButton);

    QCOMPARE(modeMismatch(m, false), QString());
    QCOMPARE(cursor.shapes, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    QVERIFY(label(m, "lblStatus")->text().isEmpty());
    QVERIFY(m->recnum().isEmpty());
    if (save) {
        QVector<BaseRecord> saved = records;
        saved[3] = {"UA9XX", records.at(3).MGR, QStringLiteral("Новые заметки")};
        QCOMPARE(program.database(), fileBytes(saved));
        QCOMPARE(m->store().records(), saved);
        QCOMPARE(m->store().listIndex(), 3);
        QCOMPARE(shown(m), saved.at(3));
        // The place was stored before the write, so the reload leaves the window there.
        QCOMPARE(m->pos(), QPoint(30, 40));
        QCOMPARE(storedSetting("left"), QStringLiteral("450"));
        QCOMPARE(storedSetting("top"), QStringLiteral("600"));
    } else {
        QCOMPARE(program.database(), fileBytes(records));
        // Cancel reloads the file and lands on record 0, so the counter reads "Record : 1". Save
        // stays on index 3, which the counter shows counted from one as "Record : 4".
        QCOMPARE(m->store().listIndex(), 0);
        QCOMPARE(shown(m), records.at(0));
        QCOMPARE(m->pos(), QPoint(0, 0));
    }
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : %1").arg(save ? 4 : 1));

    // The hit buttons are open again though no search was made, and do nothing.
    const int current = m->store().listIndex();
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QTest::mouseClick(button(m, "cmdBACK"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), current);
}

void tst_Edit::saveWritesRecordInPlace_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("typed");  // callsign, district number, notes
    QTest::addColumn<QStringList>("saved");

    // Only the callsign gains capitals; the leading zero of "077" and the notes are kept as typed.
    const QStringList typed = {"r0aa", "077", "Kezhma, ул. Ленина"};
    const QStringList saved = {"R0AA", "077", "Kezhma, ул. Ленина"};
    QTest::newRow("first of several") << 4 << 0 << typed << saved;
    QTest::newRow("in the middle") << 4 << 2 << typed << saved;
    QTest::newRow("last") << 4 << 3 << typed << saved;
    QTest::newRow("the only record") << 1 << 0 << typed << saved;
    QTest::newRow("all boxes emptied") << 3 << 1 << QStringList{"", "", ""}
                                       << QStringList{"", "", ""};
    QTest::newRow("letters of the code page") << 3 << 1
                                              << QStringList{"ra0ё", "№ 12", "Взнос 5 € — «да»"}
                                              << QStringList{"RA0Ё", "№ 12", "Взнос 5 € — «да»"};
    QTest::newRow("spaces kept") << 2 << 1 << QStringList{" r0b ", "  ", " x "}
                                 << QStringList{" R0B ", "  ", " x "};
    // The two records past the store's limit stay in the file after it.
    QTest::newRow("file beyond the limit") << 32737 << 32734 << typed << saved;
}

void tst_Edit::saveWritesRecordInPlace()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, saved);

    Program program;
    const QVector<BaseRecord> records = numbered(count);
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    browseTo(m, index);
    // The row stops here if browseTo did not reach the index, before anything is edited.
    QCOMPARE(m->store().listIndex(), index);

    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    retype(box(m, "txtDX"), typed.at(0));
    retype(box(m, "txtMGR"), typed.at(1));
    retype(box(m, "txtadr"), typed.at(2));
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);

    // The whole file is compared, so any byte outside the edited record that changed also fails
    // the row.
    QVector<BaseRecord> expected = records;
    expected[index] = {saved.at(0), saved.at(1), saved.at(2)};
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(m->store().listIndex(), index);
    QCOMPARE(shown(m), expected.at(index));
    QCOMPARE(modeMismatch(m, false), QString());
}

void tst_Edit::saveUnchangedKeepsBytes()
{
    Program program;
    // Empty fields, padded spaces, a euro sign and a line feed must survive a load and an
    // unchanged save byte for byte.
    const QVector<BaseRecord> records = {
        {"UA9XX", "101", "Кежма"}, {"", "", ""}, {" R0AA ", "€", "line\nwith LF"}};
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    const QByteArray before = program.database();
    // Index 2 is the last record, so this loop also covers the single-click path of browseTo.
    for (int index : {0, 2}) {
        browseTo(m, index);
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
        QCOMPARE(program.database(), before);
    }
}

void tst_Edit::failedSaveKeepsTyping_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("diskFull");
    // Named holds what the message must contain: the field's label for bad text, and the file name
    // for a full disk.
    QTest::addColumn<QString>("named");  // what the box must name

    // Each row pastes text the save must refuse: a letter outside the code page, or a line break
    // in the district number.
    QTest::newRow("callsign beyond the code page") << "txtDX" << "DL1ÜX" << false << "Callsign";
    QTest::newRow("notes beyond the code page") << "txtadr" << "Dvořák" << false << "Notes";
    QTest::newRow("line break pasted") << "txtMGR" << "12\r\n13" << false << "KEZ num";
    QTest::newRow("full disk") << "txtadr" << "kept" << true << "Mainbase.dat";
}

void tst_Edit::failedSaveKeepsTyping()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(bool, diskFull);
    QFETCH(QString, named);

    Program program;
    const QVector<BaseRecord> records = numbered(40);
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    const QByteArray before = program.database();
    browseTo(m, 2);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    auto *edited = m->findChild<QLineEdit *>(box);
    edited->setFocus();
    erase(edited);
    // Paste rather than typing puts characters into the box that the keyboard path would not
    // produce, such as a line break.
    paste(edited, pasted);
    const BaseRecord typed = shown(m);

    // Only the full-disk row limits file sizes, to 256 bytes, which leaves the rewritten file no
    // room; the other rows fail on their text alone.
    std::optional<FileSizeLimit> limit;
    if (diskFull) {
        limit.emplace(256);
        QVERIFY(limit->active());
    }
    // The answer is armed before the click that raises the message, and QTRY_VERIFY then waits
    // until the message has been shown.
    auto seen = answerNextBox(QMessageBox::Ok, m);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    // The limit is lifted before the second save, so the mended try has room.
    limit.reset();

    QCOMPARE(seen->title, QStringLiteral("Attention"));
    QVERIFY2(seen->text.contains(named), qPrintable(seen->text));
    QCOMPARE(program.database(), before);
    QCOMPARE(modeMismatch(m, true), QString());
    QCOMPARE(shown(m), typed);
    QCOMPARE(m->store().listIndex(), 2);

    // Mended, the same edit saves.
    if (!diskFull)
        retype(edited, QStringLiteral("OK"));
    const BaseRecord mended = shown(m);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QVector<BaseRecord> expected = records;
    expected[2] = mended;
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(modeMismatch(m, false), QString());
}

void tst_Edit::typedCapitals_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("expected");

    // What is typed, then composed through an input method, then pasted: see below.
    const QString capitals = QStringLiteral("UA9 ЖЁЛТЫЙ Ђµ-1Ў ab ёж");
    const QString asTyped = QStringLiteral("ua9 жёлтый ђµ-1ў ab ёж");
    QTest::newRow("search box") << "txtText" << false << capitals;
    QTest::newRow("search box in edit mode") << "txtText" << true << capitals;
    QTest::newRow("callsign") << "txtDX" << true << capitals;
    QTest::newRow("district number") << "txtMGR" << true << asTyped;
    QTest::newRow("notes") << "txtadr" << true << asTyped;
    QTest::newRow("callsign, locked") << "txtDX" << false << "R0AA";
}

void tst_Edit::typedCapitals()
{
    QFETCH(QString, box);
    QFETCH(bool, editing);
    QFETCH(QString, expected);

    Program program;
    frmMain *m = startOn(program, {{"R0AA", "5", "Notes"}});
    QVERIFY(m);
    if (editing)
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    auto *target = m->findChild<QLineEdit *>(box);
    target->setFocus();
    erase(target);
    // µ has no capital in the code page, so it stays as typed.
    type(target, QStringLiteral("ua9 жёлтый ђµ-1"));
    // An input-method commit brings text without key events, so the capitals must come from the
    // text that arrives and not from the keys.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ў"));
    QCoreApplication::sendEvent(target, &composed);
    // The pasted part must be turned into capitals like typed text, where the box gives capitals
    // at all.
    paste(target, QStringLiteral(" ab ёж"));
    QCOMPARE(target->text(), expected);
}

void tst_Edit::searchLivesBesideEditMode()
{
    Program program;
    QVector<BaseRecord> records = numbered(12);
    // Records 3, 7 and 10 match "077". After the search, cmdNEXT moves from the first hit to the
    // second, index 7, so recnumIndex is 1.
    for (int i : {3, 7, 10})
        records[i].MGR = QStringLiteral("077");
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    box(m, "txtText")->setFocus();
    QTest::keyClicks(box(m, "txtText"), "077");
    QTest::mouseClick(button(m, "cmdenter"), Qt::LeftButton);
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 7);

    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    // The search box takes text in edit mode; only "Go" is shut.
    box(m, "txtText")->setFocus();
    QTest::keyClicks(box(m, "txtText"), "x");
    // In edit mode the search box still turns typed letters into capitals: "077" followed by "x"
    // becomes "077X".
    QCOMPARE(box(m, "txtText")->text(), QStringLiteral("077X"));
    retype(box(m, "txtadr"), QStringLiteral("edited"));
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);

    QCOMPARE(m->store().at(7).Adr, QStringLiteral("edited"));
    QCOMPARE(box(m, "txtText")->text(), QStringLiteral("077X"));
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("3 finded records"));
    QCOMPARE(m->recnum(), (QVector<int>{3, 7, 10}));
    QCOMPARE(m->recnumIndex(), 1);

    // Cancel keeps them too, and the hit buttons go on from the hit.
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QTest::mouseClick(button(m, "cmdcancel"), Qt::LeftButton);
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("3 finded records"));
    // Cancel reloads to record 0 but keeps the hits and their position. cmdNEXT then goes on from
    // hit 1 to hit 2, which is record 10, not record 3.
    QCOMPARE(m->store().listIndex(), 0);
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 10);
}

void tst_Edit::reloadLeavesEditModeOn()
{
    Program program;
    const QVector<BaseRecord> records = numbered(4);
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    browseTo(m, 2);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    retype(box(m, "txtDX"), QStringLiteral("lost"));

    // A reload from elsewhere, as the import ends with.
    QVERIFY(m->Form_Load());
    QCOMPARE(modeMismatch(m, true), QString());
    QCOMPARE(shown(m), records.at(0));

    retype(box(m, "txtDX"), QStringLiteral("r0new"));
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QVector<BaseRecord> expected = records;
    expected[0].DX = QStringLiteral("R0NEW");
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(m->store().listIndex(), 0);
}

void tst_Edit::closingInEditModeWritesNothing()
{
    Program program;
    const QVector<BaseRecord> records = numbered(3);
    frmMain *m = startOn(program, records);
    QVERIFY(m);
    browseTo(m, 1);
    QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    box(m, "txtDX")->setFocus();
    erase(box(m, "txtDX"));
    type(box(m, "txtDX"), QStringLiteral("dropped"));
    // Closing in edit mode drops the typing without a save, so the file keeps the bytes it was
    // given.
    m->close();
    QCOMPARE(program.database(), fileBytes(records));

    // The next start shows the records as they were last saved.
    m = program.start();
    QVERIFY(m);
    QCOMPARE(m->store().records(), records);
    QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Edit"));
}

KEZ_TEST_MAIN(tst_Edit)
#include "tst_edit.moc"
