// What the user presses in the main window: where Tab goes, what Enter presses, what a
// locked box takes, and the wait window that an import shows before it reads.

#include "kezfixture.h"
#include "lateexpose.h"
#include "userdialogs.h"

#include "form1.h"
#include "form2.h"
#include "frmimport.h"
#include "frmnewrec.h"

#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QWindow>

#include <QSet>

using namespace Fixture;
using namespace UserDialogs;

namespace {

// Keys as the window system hands them in: to the window, which gives them to the
// control that has the focus.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

frmMain *startShown(Program &program, const QVector<BaseRecord> &records)
{
    if (!program.writeDatabase(records))
        return nullptr;
    frmMain *m = program.start();
    if (!m || !QTest::qWaitForWindowActive(m))
        return nullptr;
    return m;
}

// Answers every modal window that a pressed button opens with its way out: No or OK in
// a message box, "Cancel" in the new-record dialog.
class ModalDismisser : public QObject
{
public:
    ModalDismisser()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                ++answered;
                box->done(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
            } else if (auto *d = qobject_cast<frmNEWRec *>(modal)) {
                ++answered;
                button(d, "cmdcancel")->click();
            }
        });
        m_timer.start();
    }
    int answered = 0;

private:
    QTimer m_timer;
};

} // namespace

class tst_Keys : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void tabNeverReachesUpdateButton_data();
    void tabNeverReachesUpdateButton();
    void lockedBoxesTakeNoComposedText_data();
    void lockedBoxesTakeNoComposedText();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void waitWindowIsPaintedBeforeTheRead();
};

void tst_Keys::tabNeverReachesUpdateButton_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("backwards");

    QTest::newRow("browsing, Tab") << false << false;
    QTest::newRow("browsing, Shift+Tab") << false << true;
    QTest::newRow("editing, Tab") << true << false;
    QTest::newRow("editing, Shift+Tab") << true << true;
}

void tst_Keys::tabNeverReachesUpdateButton()
{
    QFETCH(bool, editing);
    QFETCH(bool, backwards);

    Program program;
    frmMain *m = startShown(program, numbered(3));
    QVERIFY(m);
    if (editing)
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QSignalSpy rewrites(button(m, "Command5"), &QPushButton::clicked);
    const QByteArray before = program.database();

    box(m, "txtText")->setFocus();
    QSet<QWidget *> reached;
    for (int i = 0; i < 60 && !(i > 0 && m->focusWidget() == box(m, "txtText")); ++i) {
        QWidget *w = m->focusWidget();
        QVERIFY(w);
        reached.insert(w);
        // Space presses whatever button has the focus; it must never be the hidden one.
        if (w == button(m, "Command5"))
            press(m, Qt::Key_Space);
        press(m, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
              backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCOMPARE(m->focusWidget(), box(m, "txtText"));  // the walk went round the whole window
    QVERIFY(!reached.contains(button(m, "Command5")));
    for (const char *name : {"txtDX", "cmdEoR", "cmdhelp", "cmdUpdate"})
        QVERIFY2(reached.contains(control<QWidget>(m, name)), name);
    QCOMPARE(rewrites.count(), 0);
    QCOMPARE(program.database(), before);
    QCOMPARE(button(m, "cmdEoR")->text(), editing ? QStringLiteral("Save") : QStringLiteral("Edit"));
}

void tst_Keys::lockedBoxesTakeNoComposedText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("expected");

    // Browsing locks the three record boxes; the reader's boxes are always locked.
    QTest::newRow("callsign, browsing") << "frmMain" << "txtDX" << false << "R0AA";
    QTest::newRow("district, browsing") << "frmMain" << "txtMGR" << false << "101";
    QTest::newRow("notes, browsing") << "frmMain" << "txtadr" << false << "Kezhma";
    QTest::newRow("reader callsign") << "Form2" << "txtDX" << false << "";
    QTest::newRow("reader district") << "Form2" << "txtMGR" << false << "";
    QTest::newRow("reader notes") << "Form2" << "txtadr" << false << "";
    // Open boxes take composed text; the callsign box in capitals where the code page has
    // them (it has no "É").
    QTest::newRow("callsign, editing") << "frmMain" << "txtDX" << true << "R0AAé€Ё";
    QTest::newRow("district, editing") << "frmMain" << "txtMGR" << true << "101é€ё";
    QTest::newRow("notes, editing") << "frmMain" << "txtadr" << true << "Kezhmaé€ё";
}

void tst_Keys::lockedBoxesTakeNoComposedText()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(bool, editing);
    QFETCH(QString, expected);

    Program program;
    frmMain *m = startShown(program, {{"R0AA", "101", "Kezhma"}});
    QVERIFY(m);
    if (editing)
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
    QWidget *owner = m;
    if (window == QLatin1String("Form2"))
        owner = m->loadReaderWindow();
    auto *target = owner->findChild<QLineEdit *>(box);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(target->isReadOnly(), !editing);

    // Dead keys and the Compose key hand their text in as committed input-method text,
    // to whatever has the focus; a hidden window's boxes get it directly.
    QObject *receiver = target->isVisible() ? QGuiApplication::focusObject() : target;
    QCOMPARE(receiver, target);
    QTest::keyClick(target, Qt::Key_End);
    for (const QString &composed : {QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("ё")}) {
        QInputMethodEvent event;
        event.setCommitString(composed);
        QCoreApplication::sendEvent(receiver, &event);
    }
    // A commit that would replace the whole text.
    if (!editing) {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("X"), -100, 200);
        QCoreApplication::sendEvent(receiver, &event);
    }
    QCOMPARE(target->text(), expected);
}

void tst_Keys::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("before");  // what makes the button usable first
    QTest::addColumn<bool>("keypad");

    const char *const plain[] = {"Command3", "Command1", "Command2", "Command4", "cmdEoR",
                                 "Command8", "cmdhelp", "Command6", "Command7", "cmdDelAll",
                                 "cmdUpdate", "cmdenter"};
    for (bool keypad : {false, true}) {
        const char *key = keypad ? "keypad Enter" : "Enter";
        for (const char *b : plain)
            QTest::addRow("%s on %s", key, b) << b << "" << keypad;
        QTest::addRow("%s on cmdcancel", key) << "cmdcancel" << "edit" << keypad;
        QTest::addRow("%s on cmdEoR, saving", key) << "cmdEoR" << "edit" << keypad;
        QTest::addRow("%s on cmdBACK", key) << "cmdBACK" << "search" << keypad;
        QTest::addRow("%s on cmdNEXT", key) << "cmdNEXT" << "search" << keypad;
    }
}

void tst_Keys::enterPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(QString, before);
    QFETCH(bool, keypad);

    Program program;
    QVector<BaseRecord> records = numbered(5);
    records[1].MGR = records[3].MGR = QStringLiteral("077");
    frmMain *m = startShown(program, records);
    QVERIFY(m);
    QTest::mouseClick(Fixture::button(m, "Command2"), Qt::LeftButton);
    if (before == QLatin1String("edit"))
        QTest::mouseClick(Fixture::button(m, "cmdEoR"), Qt::LeftButton);
    box(m, "txtText")->setText(QStringLiteral("077"));
    if (before == QLatin1String("search"))
        QTest::mouseClick(Fixture::button(m, "cmdenter"), Qt::LeftButton);

    auto *target = m->findChild<QPushButton *>(button);
    QVERIFY(target && target->isEnabled());
    target->setFocus();
    QCOMPARE(m->focusWidget(), target);
    QSignalSpy clicks(target, &QPushButton::clicked);
    ModalDismisser dismisser;
    press(m, keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks.count(), 1);
}

void tst_Keys::waitWindowIsPaintedBeforeTheRead()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    ImportFolder folder;
    folder.write("more.kez", numbered(3, "IM"));
    frmMain *m = program.start();
    QVERIFY(m);

    // The second import shows the wait window that the first one left hidden.
    for (int round = 0; round < 2; ++round) {
        frmImport *d = openImport(m);
        QVERIFY(d);
        box(d, "txtSource")->setText(folder.file("more.kez"));
        LateExposeWatch watch(QStringLiteral("Form1"), QStringLiteral("Form2"));
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        QVERIFY(watch.nextCameToLife);
        QVERIFY2(watch.paintedBefore, qPrintable(QString::number(round)));
        QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
        QCOMPARE(m->store().count(), 2 + 3 * (round + 1));
        QVERIFY(!m->waitWindow()->isVisible());
    }
}

KEZ_TEST_MAIN(tst_Keys)
#include "tst_keys.moc"
