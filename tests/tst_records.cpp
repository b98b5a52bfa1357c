// Adding a record through the new-record dialog, deleting a record, clearing the base.

#include "filesizelimit.h"
#include "kezfixture.h"
#include "userdialogs.h"

#include "constants.h"
#include "frmnewrec.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>


using namespace Fixture;
using namespace UserDialogs;
using UserInput::erase;
using UserInput::type;

namespace {

// Gives each record a district of "0" plus the callsign's length and notes of "Кежма " plus the
// callsign. For example "B" gives {"B", "01", "Кежма B"}. Deleting by position can then be checked
// against whole, predictable records, even when two callsigns are the same.
QVector<BaseRecord> withCallsigns(const QStringList &callsigns)
{
    QVector<BaseRecord> records;
    for (const QString &dx : callsigns)
        records.append({dx, QStringLiteral("0%1").arg(dx.size()), QStringLiteral("Кежма ") + dx});
    return records;
}

// Starts the program without writing a database first and takes the file it leaves. That file is
// what "Clear all base" must reproduce. The windows are closed so that the test's own Program
// starts clean, and empty bytes mean the start failed.
QByteArray firstRunBytes()
{
    Program fresh;
    if (!fresh.start())
        return QByteArray();
    const QByteArray bytes = fresh.database();
    Program::closeAll();
    return bytes;
}

} // namespace

// Every test starts from a database written by the fixture, drives the main window by clicking its
// named buttons, and compares the file bytes, the store and the labels afterwards.
class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void dialogAsLaidOut();
    void addAppendsRecord_data();
    void addAppendsRecord();
    void addStoresNothing_data();
    void addStoresNothing();
    void dialogLoadsOnceAndOpensEmpty();
    void addRefusedOnFullStore();
    void addRefusesTextTheFileCannotHold_data();
    void addRefusesTextTheFileCannotHold();
    void failedRewriteChangesNothing_data();
    void failedRewriteChangesNothing();
    void deleteRemovesCurrentRecord_data();
    void deleteRemovesCurrentRecord();
    void deleteRefusesOnlyRecord();
    void deleteKeepsRecordsBeyondLimit();
    void answeredNo_data();
    void answeredNo();
    void clearLeavesDefaultRecord_data();
    void clearLeavesDefaultRecord();
};

// Tabs from the widget that has focus once the dialog is active and records each name. The
// expected list shows that Tab goes from cmdcancel back to DX. After Cancel, the dialog must still
// exist but be hidden, keep a fixed size with no title-bar buttons, and make neither button a
// default.
void tst_Records::dialogAsLaidOut()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    frmMain *m = program.start();
    QVERIFY(m);

    QStringList focusOrder;
    auto seen = answerNewRecord(m, [&](frmNEWRec *d, DialogSeen &) {
        // The focus arrives with the window's activation.
        QTRY_VERIFY(d->isActiveWindow() && QApplication::focusWidget());
        QWidget *w = QApplication::focusWidget();
        // The && w stops the walk if focus is lost. Six steps give five widgets plus the wrap back
        // to the first.
        for (int i = 0; i < 6 && w; ++i) {
            focusOrder << w->objectName();
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
        }
        QTest::mouseClick(button(d, "cmdcancel"), Qt::LeftButton);
    });
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QVERIFY(seen->shown);
    QCOMPARE(focusOrder, QStringList({"DX", "MGR", "Adr", "Command1", "cmdcancel", "DX"}));

    // The dialog stays a top-level widget after Cancel. Only its visibility changes.
    auto *d = qobject_cast<frmNEWRec *>(Program::topLevel("frmNEWRec"));
    QVERIFY(d);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("New record - [ KEZ search ]"));
    QCOMPARE(d->size(), QSize(322, 194));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(d->palette().color(QPalette::Window), QColor(209, 235, 218));
    QCOMPARE(box(d, "Adr")->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(label(d, "Label4")->text(), QStringLiteral("NEW RECORD"));
    QCOMPARE(label(d, "Label1")->text(), QStringLiteral("Calsign :"));
    QCOMPARE(label(d, "Label2")->text(), QStringLiteral("KEZ num :"));
    QCOMPARE(label(d, "Label3")->text(), QStringLiteral("Notes :"));
    QCOMPARE(button(d, "Command1")->text(), QStringLiteral("Ok"));
    QCOMPARE(button(d, "cmdcancel")->text(), QStringLiteral("Cancel"));
    QVERIFY(!button(d, "Command1")->isDefault() && !button(d, "cmdcancel")->isDefault());
    QVERIFY(!button(d, "Command1")->autoDefault() && !button(d, "cmdcancel")->autoDefault());
}

// The callsign and district are stored in capitals, while the notes are kept as typed. Enter in
// any box, or on Cancel while Cancel has the focus, stores the record just as Ok does.
void tst_Records::addAppendsRecord_data()
{
    QTest::addColumn<QString>("dx");
    QTest::addColumn<QString>("mgr");
    QTest::addColumn<QString>("adr");
    QTest::addColumn<QString>("finish");  // "Ok", or the control that gets Enter
    QTest::addColumn<QString>("storedDX");
    QTest::addColumn<QString>("storedMGR");

    QTest::newRow("typed letters become capitals, not in the notes")
        << "ua9xx" << "kz12" << "kezhma, box 5" << "Ok" << "UA9XX" << "KZ12";
    QTest::newRow("Cyrillic too") << "ра0аа" << "ёж" << "улица Ленина" << "Ok" << "РА0АА" << "ЁЖ";
    QTest::newRow("only the notes") << "" << "" << "just notes" << "Ok" << "" << "";
    QTest::newRow("blanks are a field") << "  " << "" << "" << "Ok" << "  " << "";
    QTest::newRow("same callsign as a stored record") << "dx1" << "101" << "Notes 1" << "Ok"
                                                      << "DX1" << "101";
    QTest::newRow("Enter in the callsign") << "r0a" << "" << "" << "DX" << "R0A" << "";
    QTest::newRow("Enter in the district") << "r0a" << "7" << "" << "MGR" << "R0A" << "7";
    QTest::newRow("Enter in the notes") << "r0a" << "" << "x" << "Adr" << "R0A" << "";
    QTest::newRow("Enter on Cancel") << "r0a" << "" << "" << "cmdcancel" << "R0A" << "";
}

// One Command2 click moves the view to index 1 first. After the add, the view must be on the
// appended record at index 3, while the labels count from 1.
void tst_Records::addAppendsRecord()
{
    QFETCH(QString, dx);
    QFETCH(QString, mgr);
    QFETCH(QString, adr);
    QFETCH(QString, finish);
    QFETCH(QString, storedDX);
    QFETCH(QString, storedMGR);

    Program program;
    const QVector<BaseRecord> records = numbered(3);
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);

    // Captures by value because the handler runs later, from inside the dialog's showing.
    auto seen = answerNewRecord(m, [=](frmNEWRec *d, DialogSeen &) {
        type(box(d, "DX"), dx);
        type(box(d, "MGR"), mgr);
        type(box(d, "Adr"), adr);
        if (finish == "Ok")
            QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        else
            QTest::keyClick(d->findChild<QWidget *>(finish), Qt::Key_Return);
    });
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QVERIFY(seen->shown);
    // The dialog must open with its three boxes empty and tag "0", while the main window shows a
    // wait cursor. The cursor goes back to an arrow at the end.
    QCOMPARE(seen->texts, QStringLiteral("||"));
    QCOMPARE(seen->tag, QStringLiteral("0"));
    QCOMPARE(seen->mainCursor, Qt::WaitCursor);

    const QVector<BaseRecord> expected = records + QVector<BaseRecord>{{storedDX, storedMGR, adr}};
    // The file must hold exactly the old records followed by the new one.
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(m->store().records(), expected);
    QCOMPARE(m->store().listIndex(), 3);
    QCOMPARE(shown(m), expected.last());
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 4"));
    QCOMPARE(label(m, "lbltotal")->text(), QStringLiteral("Total records :4"));
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

// Empty boxes store nothing, whether finished with Ok or with Enter. Esc must leave the dialog
// open, so that row finishes with Cancel.
void tst_Records::addStoresNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Ok with three empty boxes") << "empty";
    QTest::newRow("Enter with three empty boxes") << "empty enter";
    QTest::newRow("Esc does nothing, then Cancel") << "esc";
    QTest::newRow("closed by the desktop") << "close";
}

// Two Command2 clicks put the view on index 2, and the window is moved to 30,40 so that any move
// or reload would show in the checks at the end.
void tst_Records::addStoresNothing()
{
    QFETCH(QString, how);

    Program program;
    QVERIFY(program.writeDatabase(numbered(4)));
    frmMain *m = program.start();
    QVERIFY(m);
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
    m->move(30, 40);
    const QByteArray before = program.database();

    // The empty cases return right after Ok or Enter, so those alone must end the showing without
    // storing anything.
    auto seen = answerNewRecord(m, [how](frmNEWRec *d, DialogSeen &s) {
        if (how.startsWith("empty")) {
            if (how.endsWith("enter"))
                QTest::keyClick(box(d, "MGR"), Qt::Key_Return);
            else
                QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
            return;
        }
        type(box(d, "DX"), "UA0ZZ");
        type(box(d, "Adr"), "typed");
        if (how == "esc") {
            // Esc goes to two boxes and to the Ok button. stillOpen records whether the dialog
            // survived all three.
            for (const char *name : {"DX", "Adr", "Command1"})
                QTest::keyClick(control<QWidget>(d, name), Qt::Key_Escape);
            s.stillOpen = d->isVisible();
        }
        if (how == "close")
            d->close();
        else
            QTest::mouseClick(button(d, "cmdcancel"), Qt::LeftButton);
    });
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QVERIFY(seen->shown);
    if (how == "esc")
        QVERIFY(seen->stillOpen);

    QCOMPARE(program.database(), before);
    QCOMPARE(m->store().count(), 4);
    QCOMPARE(m->store().listIndex(), 2);
    QCOMPARE(shown(m), numbered(4).at(2));
    QCOMPARE(m->pos(), QPoint(30, 40));
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

// The dialog is loaded by the first "Add new" only, and its load stores the main
// window's place: that first reload leaves the window where the user put it, while a
// later one moves it back there.
void tst_Records::dialogLoadsOnceAndOpensEmpty()
{
    Program program;
    const QVector<BaseRecord> records = numbered(2);
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);
    // With no stored position the window opens at 0,0.
    QCOMPARE(m->pos(), QPoint(0, 0));

    m->move(50, 60);
    auto first = answerNewRecord(m, typeAndOk("r0aa", "", "first"));
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QVERIFY(first->shown);
    QCOMPARE(m->pos(), QPoint(50, 60));
    // 50 pixels are stored as 750, at 15 twips per pixel, from the first load.
    QCOMPARE(storedSetting("left"), QStringLiteral("750"));
    QPointer<QWidget> dialog = Program::topLevel("frmNEWRec");
    QVERIFY(dialog);

    m->move(70, 80);
    auto cancelled = answerNewRecord(m, [](frmNEWRec *d, DialogSeen &) {
        type(box(d, "DX"), "gone");
        type(box(d, "MGR"), "gone");
        type(box(d, "Adr"), "gone");
        QTest::mouseClick(button(d, "cmdcancel"), Qt::LeftButton);
    });
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QCOMPARE(cancelled->texts, QStringLiteral("||"));
    // Cancel does not reload the dialog, so the window stays at 70,80.
    QCOMPARE(m->pos(), QPoint(70, 80));  // no reload

    auto again = answerNewRecord(m, typeAndOk("r0aa", "", "second"));
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QCOMPARE(again->texts, QStringLiteral("||"));
    QCOMPARE(again->tag, QStringLiteral("0"));
    // The Ok after that showing moves the window from 70,80 back to the stored 50,60.
    QCOMPARE(m->pos(), QPoint(50, 60));
    // The QPointer would be null if the dialog had been deleted, so the same object must be
    // reused.
    QCOMPARE(Program::topLevel("frmNEWRec"), dialog.data());

    const QVector<BaseRecord> expected =
        records + QVector<BaseRecord>{{"R0AA", "", "first"}, {"R0AA", "", "second"}};
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(m->store().listIndex(), 3);
}

// The store is full at RecordLimit, with two more records past it in the file. The refusal box
// comes before the dialog is ever created, which is why no frmNEWRec top-level exists afterwards.
void tst_Records::addRefusedOnFullStore()
{
    Program program;
    // Two records more than the store holds: neither may be lost.
    QVERIFY(program.writeDatabase(numbered(Kez::RecordLimit + 2)));
    const QByteArray before = program.database();
    frmMain *m = program.start();
    QVERIFY(m);

    auto box = answerNextBox(QMessageBox::Ok, m);
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QVERIFY(box->shown);
    QCOMPARE(box->title, QStringLiteral("Attention"));
    QVERIFY2(box->text.contains("32735"), qPrintable(box->text));
    QVERIFY(!Program::topLevel("frmNEWRec"));
    QCOMPARE(program.database(), before);
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

// Each case runs twice, finishing with a click on Ok or with Enter on Ok. field is the label the
// refusal box must quote in double quotes.
void tst_Records::addRefusesTextTheFileCannotHold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("byEnter");

    for (bool byEnter : {false, true}) {
        const char *key = byEnter ? "Enter" : "Ok";
        QTest::addRow("%s, a letter outside the code page", key)
            << "DX" << "UA\u4E2D" << false << "Callsign" << byEnter;
        QTest::addRow("%s, an umlaut in the notes", key)
            << "Adr" << "Müller" << false << "Notes" << byEnter;
        QTest::addRow("%s, a pasted line break", key)
            << "Adr" << "line one\r\nline two" << true << "Notes" << byEnter;
        QTest::addRow("%s, a pasted lone CR", key) << "MGR" << "12\r3" << true << "KEZ num" << byEnter;
    }
}

// Good values go into all three boxes, then the target box is replaced. After the refusal the
// dialog must still be shown, with the same texts, the focus in the offending box and the file
// unchanged. Typing "9" there then stores the record in the same showing.
void tst_Records::addRefusesTextTheFileCannotHold()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, field);
    QFETCH(bool, byEnter);

    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    const QByteArray before = program.database();
    frmMain *m = program.start();
    QVERIFY(m);

    // These are filled inside the dialog handler and read only after the dialog has closed.
    std::shared_ptr<BoxSeen> refusal;
    QString typed;
    QString kept;
    QWidget *focusAfter = nullptr;
    QByteArray fileAfter;
    auto seen = answerNewRecord(m, [&](frmNEWRec *d, DialogSeen &s) {
        // A good record in the other boxes, which must not be lost either.
        type(Fixture::box(d, "DX"), QStringLiteral("R0AA"));
        type(Fixture::box(d, "MGR"), QStringLiteral("77"));
        type(Fixture::box(d, "Adr"), QStringLiteral("Kezhma"));
        auto *target = d->findChild<QLineEdit *>(box);
        target->setFocus();
        erase(target);
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else {
            type(target, text);
        }
        typed = newRecordTexts(d);
        // The answer is armed just before Ok, so it catches the refusal box and no earlier one.
        refusal = answerNextBox(QMessageBox::Ok, m);
        button(d, "Command1")->setFocus();
        if (byEnter)
            QTest::keyClick(button(d, "Command1"), Qt::Key_Return);
        else
            QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);

        // Refused while the dialog stands, with the typed text and the focus in the field.
        s.stillOpen = d->isVisible();
        kept = newRecordTexts(d);
        focusAfter = d->focusWidget();
        fileAfter = program.database();
        // Mended, the same showing stores the record.
        erase(target);
        type(target, QStringLiteral("9"));
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
    });
    QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
    QVERIFY(seen->shown);
    QVERIFY(refusal && refusal->shown);
    QCOMPARE(refusal->title, QStringLiteral("Attention"));
    QVERIFY2(refusal->text.contains('"' + field + '"'), qPrintable(refusal->text));
    QVERIFY(seen->stillOpen);
    QCOMPARE(kept, typed);
    QCOMPARE(focusAfter ? focusAfter->objectName() : QString(), box);
    QCOMPARE(fileAfter, before);

    BaseRecord stored{QStringLiteral("R0AA"), QStringLiteral("77"), QStringLiteral("Kezhma")};
    (box == QLatin1String("DX") ? stored.DX : box == QLatin1String("MGR") ? stored.MGR : stored.Adr) =
        QStringLiteral("9");
    QCOMPARE(m->store().records(), numbered(3) << stored);
    // The new record is appended after the old bytes, and the rest of the file is left as it was.
    QCOMPARE(program.database(), before + fileBytes({stored}));
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

void tst_Records::failedRewriteChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Add new") << "Command6";
    QTest::newRow("Delete") << "Command7";
    QTest::newRow("Clear all base") << "cmdDelAll";
}

// The view is first moved to index 1. Add gets its dialog answered, while Delete and Clear get a
// Yes answer. The failure box is armed after those, so it answers the box that follows. Afterwards
// the file, the folder listing (no leftover file), the store and the index must all be unchanged.
void tst_Records::failedRewriteChangesNothing()
{
    QFETCH(QString, button);

    Program program;
    const QVector<BaseRecord> records = numbered(3);
    QVERIFY(program.writeDatabase(records));
    const QByteArray before = program.database();
    frmMain *m = program.start();
    QVERIFY(m);
    QTest::mouseClick(Fixture::button(m, "Command2"), Qt::LeftButton);

    // This stays null for Delete and Clear, so the check below only applies to "Add new".
    std::shared_ptr<DialogSeen> dialog;
    if (button == "Command6")
        dialog = answerNewRecord(m, typeAndOk("R0NEW"));
    else
        answerNextBox(QMessageBox::Yes, m);
    auto failure = answerNextBox(QMessageBox::Ok, m);
    {
        // The limit holds only inside this scope, that is, for the one click.
        const FileSizeLimit full{1};  // every rewrite fails part-way
        QTest::mouseClick(m->findChild<QPushButton *>(button), Qt::LeftButton);
    }
    QVERIFY(!dialog || dialog->shown);
    QVERIFY(failure->shown);
    QCOMPARE(failure->title, QStringLiteral("Attention"));
    QVERIFY2(failure->text.contains(QDir::toNativeSeparators(program.databasePath())),
             qPrintable(failure->text));

    QCOMPARE(program.database(), before);
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files), QStringList{"Mainbase.dat"});
    QCOMPARE(m->store().records(), records);
    QCOMPARE(m->store().listIndex(), 1);
    QCOMPARE(shown(m), records.at(1));
}

// The twin rows show that deletion goes by position. At index 1 the first "B" goes and the later
// one stays, and at index 3 the last record goes.
void tst_Records::deleteRemovesCurrentRecord_data()
{
    QTest::addColumn<QStringList>("callsigns");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("left");

    const QStringList abc{"A", "B", "C"};
    QTest::newRow("first of three") << abc << 0 << QStringList{"B", "C"};
    QTest::newRow("middle of three") << abc << 1 << QStringList{"A", "C"};
    QTest::newRow("last of three") << abc << 2 << QStringList{"A", "B"};
    QTest::newRow("first of two") << QStringList{"A", "B"} << 0 << QStringList{"B"};
    QTest::newRow("second of two") << QStringList{"A", "B"} << 1 << QStringList{"A"};
    const QStringList twins{"A", "B", "C", "B"};
    QTest::newRow("a record with a later twin") << twins << 1 << QStringList{"A", "C", "B"};
    QTest::newRow("a record with an earlier twin") << twins << 3 << QStringList{"A", "B", "C"};
}

// Steps current times with Command2, then sets a search text and a status that must survive.
// Afterwards the view is back on the first record, and the confirmation must have no icon, Yes and
// No buttons with Yes as default, and a wait cursor meanwhile.
void tst_Records::deleteRemovesCurrentRecord()
{
    QFETCH(QStringList, callsigns);
    QFETCH(int, current);
    QFETCH(QStringList, left);

    Program program;
    QVERIFY(program.writeDatabase(withCallsigns(callsigns)));
    frmMain *m = program.start();
    QVERIFY(m);
    for (int i = 0; i < current; ++i)
        QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
    // The search's state is not the delete's business.
    box(m, "txtText")->setText(QStringLiteral("B"));
    label(m, "lblStatus")->setText(QStringLiteral("kept"));
    m->move(40, 50);

    auto box = answerNextBox(QMessageBox::Yes, m);
    QTest::mouseClick(button(m, "Command7"), Qt::LeftButton);
    QVERIFY(box->shown);
    QCOMPARE(box->title, QStringLiteral("Attention"));
    QCOMPARE(box->text, QStringLiteral("Are you sure to delete this record?"));
    QCOMPARE(box->icon, QMessageBox::NoIcon);
    QCOMPARE(box->buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box->defaultButton, QMessageBox::Yes);
    QCOMPARE(box->mainCursor, Qt::WaitCursor);

    const QVector<BaseRecord> expected = withCallsigns(left);
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(m->store().records(), expected);
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), expected.first());
    QCOMPARE(label(m, "lbltotal")->text(), QStringLiteral("Total records :%1").arg(left.size()));
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 1"));
    QCOMPARE(m->pos(), QPoint(0, 0));  // the place stored last
    QCOMPARE(Fixture::box(m, "txtText")->text(), QStringLiteral("B"));
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("kept"));
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

// The first delete leaves one record. The next delete still asks for confirmation, then refuses
// with a Critical box, and the file and the count stay the same. The two answers are armed in the
// order their boxes appear.
void tst_Records::deleteRefusesOnlyRecord()
{
    Program program;
    QVERIFY(program.writeDatabase(withCallsigns({"A", "B"})));
    frmMain *m = program.start();
    QVERIFY(m);

    answerNextBox(QMessageBox::Yes, m);
    QTest::mouseClick(button(m, "Command7"), Qt::LeftButton);
    const QByteArray one = program.database();
    QCOMPARE(one, fileBytes(withCallsigns({"B"})));

    auto confirmation = answerNextBox(QMessageBox::Yes, m);
    auto refusal = answerNextBox(QMessageBox::Ok, m);
    QTest::mouseClick(button(m, "Command7"), Qt::LeftButton);
    QVERIFY(confirmation->shown);
    QCOMPARE(confirmation->text, QStringLiteral("Are you sure to delete this record?"));
    QVERIFY(refusal->shown);
    QCOMPARE(refusal->title, QStringLiteral("Can't delete..."));
    QCOMPARE(refusal->text, QStringLiteral("It must't be 0 record in database."));
    QCOMPARE(refusal->icon, QMessageBox::Critical);
    QCOMPARE(refusal->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(refusal->defaultButton, QMessageBox::Ok);
    QCOMPARE(refusal->mainCursor, Qt::WaitCursor);

    QCOMPARE(program.database(), one);
    QCOMPARE(m->store().count(), 1);
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

// Records that the file holds past the limit stay in it, after the store's own.
void tst_Records::deleteKeepsRecordsBeyondLimit()
{
    Program program;
    QVector<BaseRecord> records = numbered(Kez::RecordLimit + 2);
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);

    answerNextBox(QMessageBox::Yes, m);
    QTest::mouseClick(button(m, "Command7"), Qt::LeftButton);
    // RecordLimit + 2 records less the first leaves RecordLimit + 1. The store is filled back up
    // to RecordLimit, so one record from beyond the limit moves into it and one stays past it.
    records.removeFirst();
    QCOMPARE(program.database(), fileBytes(records));
    QCOMPARE(m->store().count(), Kez::RecordLimit);
    QCOMPARE(m->store().records().last(), records.at(Kez::RecordLimit - 1));
}

// The two confirmations differ in icon and in the main window's pointer while they are shown:
// Delete shows a wait cursor, Clear an arrow.
void tst_Records::answeredNo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<Qt::CursorShape>("cursor");  // the main window's pointer meanwhile

    QTest::newRow("Delete") << "Command7" << "Are you sure to delete this record?"
                            << QMessageBox::NoIcon << Qt::WaitCursor;
    QTest::newRow("Clear all base") << "cmdDelAll" << "Are you really want to clear all database?"
                                    << QMessageBox::Question << Qt::ArrowCursor;
}

// Answering No must change nothing. The index stays 1 and the window stays at 30,40.
void tst_Records::answeredNo()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(Qt::CursorShape, cursor);

    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    const QByteArray before = program.database();
    frmMain *m = program.start();
    QVERIFY(m);
    QTest::mouseClick(Fixture::button(m, "Command2"), Qt::LeftButton);
    m->move(30, 40);

    auto box = answerNextBox(QMessageBox::No, m);
    QTest::mouseClick(m->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(box->shown);
    QCOMPARE(box->title, QStringLiteral("Attention"));
    QCOMPARE(box->text, text);
    QCOMPARE(box->icon, icon);
    QCOMPARE(box->buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box->defaultButton, QMessageBox::Yes);
    QCOMPARE(box->mainCursor, cursor);

    QCOMPARE(program.database(), before);
    QCOMPARE(m->store().count(), 3);
    QCOMPARE(m->store().listIndex(), 1);
    QCOMPARE(m->pos(), QPoint(30, 40));
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

void tst_Records::clearLeavesDefaultRecord_data()
{
    QTest::addColumn<int>("count");  // 0: the base holds the default record only
    QTest::newRow("several records") << 5;
    QTest::newRow("the default record only") << 0;
    QTest::newRow("records beyond the limit") << Kez::RecordLimit + 2;
}

void tst_Records::clearLeavesDefaultRecord()
{
    QFETCH(int, count);

    const QByteArray firstRun = firstRunBytes();
    // Three CR LF pairs mean that the first-run file holds exactly one record.
    QCOMPARE(firstRun.count("\r\n"), 3);

    Program program;
    // A count of 0 writes the first-run file itself, so the base starts with the default record
    // only.
    QVERIFY(count ? program.writeDatabase(numbered(count)) : program.writeDatabase(firstRun));
    frmMain *m = program.start();
    QVERIFY(m);
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
    m->move(30, 40);

    auto box = answerNextBox(QMessageBox::Yes, m);
    QTest::mouseClick(button(m, "cmdDelAll"), Qt::LeftButton);
    QVERIFY(box->shown);
    QCOMPARE(box->mainCursor, Qt::ArrowCursor);

    // Whatever the count was before, including records past the limit, clearing must leave the
    // first-run bytes. The store then holds only the default record, and the window moves back to
    // 0,0.
    QCOMPARE(program.database(), firstRun);
    QCOMPARE(m->store().count(), 1);
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), Kez::defaultRecord());
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 1"));
    QCOMPARE(label(m, "lbltotal")->text(), QStringLiteral("Total records :1"));
    QCOMPARE(m->pos(), QPoint(0, 0));
}

KEZ_TEST_MAIN(tst_Records)
#include "tst_records.moc"
