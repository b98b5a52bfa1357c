// The About box, the maker's links, the e-mail label's hover colour, the logo's help menu
// and starting the help program.

#include "kezfixture.h"

#include "constants.h"
#include "frmabout.h"

#include <QDesktopServices>
#include <QFileDevice>
#include <QGroupBox>
#include <QSignalSpy>
#include <QUrl>

using namespace Fixture;

namespace {

// Stands for the desktop's browser and mail program: keeps every address handed over.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to the catcher, as its string form and in click order; init empties it, so
    // a test's comparison sees only its own clicks.
    QStringList opened;

public slots:
    // init registers this as the handler for http, https and mailto, so QDesktopServices::openUrl
    // lands here instead of a desktop program; setUrlHandler finds it by the name "open", so it
    // must stay a slot.
    void open(const QUrl &url) { opened.append(url.toString()); }
};

// A click as the user makes it: through the window, so the toolkit finds the control
// under the pointer (outlines that take no clicks included).
void clickAt(QWidget *w, QPoint p = QPoint())
{
    // A null point means the caller gave none, and the click goes to the control's centre; the
    // top-left corner (0, 0) cannot be asked for this way.
    if (p.isNull())
        p = w->rect().center();
    // The click goes to the top-level window's QWindow at the point mapped into that window, so
    // the toolkit's own hit test picks the receiver; sent straight to w it would reach w even
    // where a sibling or frame lies on top.
    QWidget *window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, p));
}

// Null when no top-level widget is named "frmAbout", or when the first one so named is not an
// frmAbout.
frmAbout *aboutBox()
{
    return qobject_cast<frmAbout *>(Program::topLevel(QStringLiteral("frmAbout")));
}

// Counts every top-level frmAbout, visible or not, so a second box shows up even though aboutBox
// stops at the first match.
int aboutBoxCount()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<frmAbout *>(w) != nullptr;
    return n;
}

// Pops up the logo's menu with a click on the logo picture.
QMenu *popUpLogoMenu(frmMain *m)
{
    // Returns whatever popup is active right after the click; null if the click opened none, which
    // callers check before choosing.
    clickAt(label(m, "Image2"));
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Clicks the centre of the entry's rectangle, so the choice goes through the menu's own mouse
// handling as a user's would, triggering the action and closing the menu.
void choose(QMenu *menu, QAction *entry)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// The mail label's text colour while the pointer is elsewhere, and below it the colour while
// hovering; mailHoverColour compares against both.
const QColor kMailAtRest(249, 70, 119);
const QColor kMailHover(0, 0, 255);

QColor mailColor(frmMain *m)
{
    // Reads the palette's WindowText role, so only a colour set through the palette is seen here.
    return label(m, "Mail")->palette().color(QPalette::WindowText);
}

// A stand-in for the help program: it notes each start, with its number of arguments.
bool writeHelpScript(const QString &folder)
{
    // The script appends its argument count to a file "started" beside itself, so two starts
    // without arguments leave "0\n0\n"; true only if both the write and the owner execute bit
    // succeed.
    const QString path = folder + QStringLiteral("/Help");
    return writeFile(path, "#!/bin/sh\necho \"$#\" >> \"$(dirname \"$0\")/started\"\n")
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
}

// What a link must leave alone: edit mode, the boxes and the record store.
struct MainState
{
    // The edit button's caption, which tells whether the window is in edit mode.
    QString editCaption;
    bool cancelEnabled;
    // Whether the callsign box is read-only.
    bool locked;
    BaseRecord boxes;
    // The store's list index; records holds the whole list.
    int current;
    QVector<BaseRecord> records;

    // Taken in one go, so a snapshot before a step and one after it show whether the step touched
    // any of these.
    explicit MainState(frmMain *m)
        : editCaption(button(m, "cmdEoR")->text()),
          cancelEnabled(button(m, "cmdcancel")->isEnabled()),
          locked(box(m, "txtDX")->isReadOnly()), boxes(shown(m)), current(m->store().listIndex()),
          records(m->store().records())
    {
    }
    // All six fields must match; records compares the whole vector, so an added, dropped or
    // changed record counts.
    bool operator==(const MainState &o) const
    {
        return editCaption == o.editCaption && cancelEnabled == o.cancelEnabled
            && locked == o.locked && boxes == o.boxes && current == o.current
            && records == o.records;
    }
};

} // namespace

// Each test builds its own Program, so folder and settings start fresh; cleanup closes every
// window after each test, passed or failed.
class tst_AboutLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linksOpenTheirTargets_data();
    void linksOpenTheirTargets();
    void failedLinksShowNothing();
    void mailHoverColour_data();
    void mailHoverColour();
    void logoClicksPopUpHelpMenu_data();
    void logoClicksPopUpHelpMenu();
    void aboutBoxFromMenu();
    void aboutBoxIsOneAtATime();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void aboutBoxOtherLabelsDoNothing();
    void linksWorkInEditMode();
    void helpProgramStarts_data();
    void helpProgramStarts();
    void helpProgramCannotStart_data();
    void helpProgramCannotStart();

private:
    // Registered by address with QDesktopServices in init, so it must outlive each test; as a
    // member it lives as long as the test object.
    UrlCatcher m_catcher;
};

void tst_AboutLinks::init()
{
    // Emptied before the handlers are set, so each data row starts with no URLs.
    m_catcher.opened.clear();
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
}

void tst_AboutLinks::cleanup()
{
    // Windows go first, then the handlers are unset, so no test inherits a window or a handler
    // from the one before.
    Program::closeAll();
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void tst_AboutLinks::linksOpenTheirTargets_data()
{
    // True: the control is looked up in the About box, which is opened first; false: in the main
    // window.
    QTest::addColumn<bool>("inAbout");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("newCaption");  // the label's text changed before the click
    QTest::addColumn<QString>("target");

    const QString mailto = QStringLiteral("mailto:") + Kez::MakerEmail;
    QTest::newRow("See updates") << false << "cmdUpdate" << "" << Kez::MakerUpdatePage;
    // The label shows the address in capitals; the link takes it in small letters.
    QTest::newRow("e-mail label") << false << "Mail" << "" << mailto;
    // A changed caption on Label5 changes the target, since that link opens what it shows.
    QTest::newRow("About: web address") << true << "Label5" << "" << Kez::MakerWebPage;
    QTest::newRow("About: web address as shown") << true << "Label5"
                                                 << "https://mirror.example.net/kez/"
                                                 << "https://mirror.example.net/kez/";
    QTest::newRow("About: e-mail address") << true << "Label6" << "" << mailto;
    // Label6 opens the fixed address whatever its text says.
    QTest::newRow("About: e-mail target is fixed") << true << "Label6" << "other@example.net"
                                                   << mailto;
}

void tst_AboutLinks::linksOpenTheirTargets()
{
    QFETCH(bool, inAbout);
    QFETCH(QString, control);
    QFETCH(QString, newCaption);
    QFETCH(QString, target);

    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    // The label shows the constant in capitals, per the row comment above.
    QCOMPARE(label(m, "Mail")->text(), Kez::MakerEmail.toUpper());
    QWidget *window = m;
    if (inAbout) {
        // Opened by a direct call; the way through the menu has its own test.
        m->mnuAbout_Click();
        window = aboutBox();
        QVERIFY(window);
    }
    auto *w = window->findChild<QWidget *>(control);
    QVERIFY(w);
    // Only label rows carry a caption, so the cast here is to QLabel.
    if (!newCaption.isEmpty())
        qobject_cast<QLabel *>(w)->setText(newCaption);

    clickAt(w);
    // Exactly one URL, the target; none or a second one fails.
    QCOMPARE(m_catcher.opened, QStringList{target});
    // The link opens and nothing more: the window stays, no box shows.
    QVERIFY(window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::activePopupWidget());
}

void tst_AboutLinks::failedLinksShowNothing()
{
    // No browser and no mail program: the offscreen desktop opens nothing.
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    Program program;
    // Three records and one Command2 step leave a known position, index 1, that the link clicks
    // must not move.
    QVERIFY(program.writeDatabase(numbered(3)));
    frmMain *m = program.start();
    QVERIFY(m);
    m->Command2_Click();
    m->mnuAbout_Click();
    frmAbout *about = aboutBox();
    QVERIFY(about);

    // Two links of the main window and two of the About box; with no handler set, none may raise a
    // modal box.
    for (QWidget *link : {static_cast<QWidget *>(button(m, "cmdUpdate")),
                          static_cast<QWidget *>(label(m, "Mail")),
                          static_cast<QWidget *>(label(about, "Label5")),
                          static_cast<QWidget *>(label(about, "Label6"))}) {
        clickAt(link);
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(link->objectName()));
    }
    QVERIFY(about->isVisible());
    QCOMPARE(m->store().listIndex(), 1);
    QCOMPARE(shown(m), numbered(3).at(1));
}

void tst_AboutLinks::mailHoverColour_data()
{
    QTest::addColumn<QStringList>("path");  // where the pointer moves, in order
    QTest::addColumn<QColor>("colour");

    QTest::newRow("at start") << QStringList{} << kMailAtRest;
    QTest::newRow("onto the label") << QStringList{"Mail"} << kMailHover;
    QTest::newRow("on to the window") << QStringList{"Mail", "frmMain"} << kMailAtRest;
    QTest::newRow("on into Frame1") << QStringList{"Mail", "Frame1"} << kMailAtRest;
    // Leaving the label across buttons, boxes, Frame3, lblStatus and Frame2 keeps the hover
    // colour; only the window's or Frame1's own surface restores the rest colour.
    QTest::newRow("over other controls only")
        << QStringList{"Mail", "cmdEoR", "Command2", "txtDX", "Frame3", "lblStatus", "Frame2"}
        << kMailHover;
    QTest::newRow("back onto the label") << QStringList{"Mail", "Frame1", "Mail"} << kMailHover;
    QTest::newRow("through a button to Frame1") << QStringList{"Mail", "cmdEoR", "Frame1"}
                                                << kMailAtRest;
}

void tst_AboutLinks::mailHoverColour()
{
    QFETCH(QStringList, path);
    QFETCH(QColor, colour);

    // The pointer starts off every window, so each move below is a real one.
    QCursor::setPos(-500, -500);
    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    QCOMPARE(mailColor(m), kMailAtRest);

    // A spot of each surface that no child control covers.
    const QMap<QString, QPoint> freeSpot = {{"frmMain", QPoint(4, 4)}, {"Frame1", QPoint(4, 4)},
                                            {"Frame3", QPoint(2, 2)}, {"Frame2", QPoint(2, 2)}};
    for (const QString &name : path) {
        // "frmMain" names the window itself, which findChild would not return since it searches
        // only descendants.
        QWidget *w = name == QLatin1String("frmMain") ? m : m->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // Names missing from freeSpot are hit at their centre.
        const QPoint p = freeSpot.value(name, w->rect().center());
        // Checks the point really lies on w, or on no child for the window, so a layout that
        // covers the spot fails here rather than giving a misleading colour.
        QCOMPARE(m->childAt(w->mapTo(m, p)), name == QLatin1String("frmMain") ? nullptr : w);
        // Moves in order and checks the colour only at the end, so each row tests the state after
        // its whole path.
        QTest::mouseMove(w, p);
    }
    QCOMPARE(mailColor(m), colour);
}

void tst_AboutLinks::logoClicksPopUpHelpMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("spot");  // "centre", "top edge" or "bottom right" of it

    QTest::newRow("frame surface") << "Frame3" << "top edge";
    QTest::newRow("logo picture") << "Image2" << "centre";
    QTest::newRow("callsign") << "Label3" << "centre";
    QTest::newRow("caption line") << "Label5" << "centre";
    // The outlines take no clicks of their own: their corners lie over the frame.
    QTest::newRow("white outline") << "Shape1(0)" << "top edge";
    QTest::newRow("green outline") << "Shape1(1)" << "bottom right";
}

void tst_AboutLinks::logoClicksPopUpHelpMenu()
{
    QFETCH(QString, control);
    QFETCH(QString, spot);

    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    // Qualified because the local QString named control hides the template.
    QGroupBox *frame3 = Fixture::control<QGroupBox>(m, "Frame3");
    QMenu *helpmnu = Fixture::control<QMenu>(m, "helpmnu");
    QWidget *w = control == QLatin1String("Frame3") ? frame3
                                                   : frame3->findChild<QWidget *>(control);
    QVERIFY(w);
    // "centre" gives the middle, "top edge" (width / 2, 0), anything else the bottom-right pixel;
    // a 100 by 20 control gives (50, 0) or (99, 19).
    const QPoint p = spot == QLatin1String("centre") ? w->rect().center()
                   : spot == QLatin1String("top edge") ? QPoint(w->width() / 2, 0)
                                                        : w->rect().bottomRight();
    // For edge points no child of Frame3 may lie under the point, so the click lands on the
    // frame's surface even when aimed at w.
    if (spot != QLatin1String("centre"))
        QCOMPARE(frame3->childAt(w->mapTo(frame3, p)), nullptr);

    // Hovering alone must not pop anything up.
    QTest::mouseMove(w, p);
    QVERIFY(!QApplication::activePopupWidget());
    // One click must show the menu once; two would mean both the control and the frame handled it.
    QSignalSpy shows(helpmnu, &QMenu::aboutToShow);
    clickAt(w, p);
    QCOMPARE(shows.count(), 1);

    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu, helpmnu);
    // The menu's top-left is the clicked point in screen coordinates.
    QCOMPARE(menu->pos(), w->mapToGlobal(p));
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), QStringLiteral("About"));
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QStringLiteral("Help"));

    // Closing the menu without a choice does nothing.
    QTest::keyClick(menu, Qt::Key_Escape);
    // QTRY because the popup may be torn down through the event loop after Escape.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!aboutBox());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_AboutLinks::aboutBoxFromMenu()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    frmMain *m = program.start();
    QVERIFY(m);
    QMenu *menu = popUpLogoMenu(m);
    QVERIFY(menu);
    choose(menu, control<QAction>(m, "mnuAbout"));

    frmAbout *about = aboutBox();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("About KEZ search"));
    QCOMPARE(label(about, "lblTitle")->text(), QStringLiteral("KEZ search"));
    QCOMPARE(label(about, "lblVersion")->text(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(label(about, "Label5")->text(), Kez::MakerWebPage);
    QCOMPARE(label(about, "Label6")->text(), Kez::MakerEmail);
    QVERIFY(!label(about, "lblDisclaimer")->isVisible());

    // Modeless and without an owner, its client area at 2340, 1935 twips.
    QVERIFY(!about->parentWidget());
    QVERIFY(!about->isModal());
    // A fixed position and size; equal minimum and maximum sizes mean it cannot be resized.
    QCOMPARE(about->geometry(), QRect(156, 129, 339, 194));
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(about->focusWidget(), button(about, "cmdOK"));

    // The links show the pointing hand with its hot spot at the fingertip and stay black.
    for (QLabel *link : {label(about, "Label5"), label(about, "Label6"), label(m, "Mail")}) {
        // A bitmap cursor with hot spot (12, 1) and a real pixmap, for all three links including
        // the main window's.
        QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(link->cursor().hotSpot(), QPoint(12, 1));
        QVERIFY(!link->cursor().pixmap().isNull());
    }
    QTest::mouseMove(label(about, "Label5"));
    // Hover must not recolour the About box's links.
    QCOMPARE(label(about, "Label5")->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The main window goes on working beside it.
    clickAt(button(m, "Command2"));
    QCOMPARE(shown(m), numbered(3).at(1));
    QVERIFY(about->isVisible());

    // Closing the main window takes the About box with it.
    QPointer<frmAbout> watched(about);
    m->close();
    // QTRY since the box may be deleted only once the event loop runs.
    QTRY_VERIFY(watched.isNull());
}

void tst_AboutLinks::aboutBoxIsOneAtATime()
{
    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    m->mnuAbout_Click();
    QPointer<frmAbout> first = aboutBox();
    QVERIFY(first);

    // "About" again while the box is open shows that box, without loading it anew.
    label(first, "lblVersion")->setText(QStringLiteral("still the first box"));
    choose(popUpLogoMenu(m), control<QAction>(m, "mnuAbout"));
    QCOMPARE(aboutBoxCount(), 1);
    QCOMPARE(aboutBox(), first.data());
    QCOMPARE(label(first, "lblVersion")->text(), QStringLiteral("still the first box"));

    // "OK" unloads it; the next "About" loads a box whose texts are written again.
    clickAt(button(first, "cmdOK"));
    // OK unloads the box; the guarded pointer goes null once it is deleted.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(aboutBoxCount(), 0);
    choose(popUpLogoMenu(m), control<QAction>(m, "mnuAbout"));
    QCOMPARE(aboutBoxCount(), 1);
    QCOMPARE(label(aboutBox(), "lblVersion")->text(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(aboutBox()->windowTitle(), QStringLiteral("About KEZ search"));
}

void tst_AboutLinks::aboutBoxCloses_data()
{
    // Keys are stored as int, converted back to Qt::Key when sent.
    QTest::addColumn<int>("key");  // 0: a click on "OK"

    QTest::newRow("OK clicked") << 0;
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("space bar") << int(Qt::Key_Space);
}

void tst_AboutLinks::aboutBoxCloses()
{
    QFETCH(int, key);

    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    m->mnuAbout_Click();
    QPointer<frmAbout> about = aboutBox();
    QVERIFY(about);
    if (key == 0)
        clickAt(button(about, "cmdOK"));
    else
        QTest::keyClick(about->focusWidget(), Qt::Key(key));  // keys go to the focused "OK"
    QTRY_VERIFY(about.isNull());
    QVERIFY(m->isVisible());
}

void tst_AboutLinks::aboutBoxOtherLabelsDoNothing()
{
    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    m->mnuAbout_Click();
    frmAbout *about = aboutBox();
    QVERIFY(about);
    // Image1 is looked up as a QLabel too; none of these clicks may open a URL or replace or hide
    // the box.
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "lblTitle", "lblVersion", "Image1"})
        clickAt(label(about, name));
    QVERIFY(m_catcher.opened.isEmpty());
    QCOMPARE(aboutBox(), about);
    QVERIFY(about->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_AboutLinks::linksWorkInEditMode()
{
    Program program;
    QVERIFY(program.writeDatabase(numbered(3)));
    frmMain *m = program.start();
    QVERIFY(m);
    // Moves to a record, enters edit mode and types into txtadr before the snapshot, so the links
    // are tried with unsaved typing on screen.
    clickAt(button(m, "Command2"));
    clickAt(button(m, "cmdEoR"));
    QTest::keyClicks(box(m, "txtadr"), "typed");
    const MainState before(m);

    clickAt(button(m, "cmdUpdate"));
    clickAt(label(m, "Mail"));
    QVERIFY(button(m, "cmdUpdate")->isEnabled());
    QMenu *menu = popUpLogoMenu(m);
    QVERIFY(menu);
    choose(menu, control<QAction>(m, "mnuAbout"));

    // Both URLs in click order; the About choice adds none.
    QCOMPARE(m_catcher.opened,
             (QStringList{Kez::MakerUpdatePage, QStringLiteral("mailto:") + Kez::MakerEmail}));
    QVERIFY(aboutBox());
    QVERIFY(MainState(m) == before);
    // The file still holds exactly the three records, so nothing was saved.
    QCOMPARE(program.database(), fileBytes(numbered(3)));
}

void tst_AboutLinks::helpProgramStarts_data()
{
    QTest::addColumn<bool>("fromButton");

    QTest::newRow("menu entry Help") << false;
    QTest::newRow("button Help") << true;
}

void tst_AboutLinks::helpProgramStarts()
{
    QFETCH(bool, fromButton);

    Program program;
    // The script must be in the program's folder before the start.
    QVERIFY(writeHelpScript(program.folder()));
    frmMain *m = program.start();
    QVERIFY(m);

    // Twice: each choice starts a help program of its own, with no arguments.
    for (int i = 0; i < 2; ++i) {
        if (fromButton) {
            clickAt(button(m, "cmdhelp"));
        } else {
            QMenu *menu = popUpLogoMenu(m);
            QVERIFY(menu);
            choose(menu, control<QAction>(m, "mnuHelp"));
        }
        QVERIFY(!QApplication::activeModalWidget());
    }
    const QString marker = program.folder() + QStringLiteral("/started");
    // QTRY because the script runs as its own process and may finish after the clicks return;
    // "0\n0\n" is two starts with no arguments each.
    QTRY_COMPARE(readFile(marker), QByteArray("0\n0\n"));
}

void tst_AboutLinks::helpProgramCannotStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // The reason must end the box's text; "missing" creates nothing at the path.
    QTest::newRow("missing") << "missing" << "the file does not exist.";
    QTest::newRow("a folder") << "folder" << "it is a folder, not a program.";
    QTest::newRow("not executable") << "plain" << "the file may not be run as a program.";
    // Here the system's own reason is the one to give.
    QTest::newRow("not a program") << "garbage" << "Exec format error.";
}

void tst_AboutLinks::helpProgramCannotStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    Program program;
    const QString path = program.folder() + QStringLiteral("/Help");
    const auto exe = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("plain"))
        QVERIFY(writeFile(path, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n"));
    if (kind == QLatin1String("garbage"))
        QVERIFY(writeFile(path, QByteArray("\x7f\x01not a program\n", 16))
                && QFile::setPermissions(path, exe));
    frmMain *m = program.start();
    QVERIFY(m);
    const QByteArray database = program.database();

    // Armed before the choice, since the modal box blocks inside the click until its timer answers
    // it.
    auto seen = answerNextBox(QMessageBox::Ok);
    QMenu *menu = popUpLogoMenu(m);
    QVERIFY(menu);
    choose(menu, control<QAction>(m, "mnuHelp"));
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Attention"));
    // The path appears with native separators.
    QVERIFY2(seen->text.contains(QDir::toNativeSeparators(path)), qPrintable(seen->text));
    QVERIFY2(seen->text.endsWith(reason), qPrintable(seen->text));
    QVERIFY(m->isVisible());
    // A failed start must leave the database bytes as they were and run nothing.
    QCOMPARE(program.database(), database);
    QVERIFY(!QFile::exists(program.folder() + QStringLiteral("/started")));
}

// Expands to main, which points the settings store at a temporary folder before the application
// starts.
KEZ_TEST_MAIN(tst_AboutLinks)
#include "tst_about_links.moc"
