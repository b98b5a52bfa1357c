// The help program as its user meets it: the window, its three pages, its buttons and
// how it ends.

#include "frmmain.h"
#include "graphicalbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// What picCont can show of a page: the window clips every page to the box's size.
const QSize visiblePage(561, 377);

// Loads a page from the Qt resource system and converts it to 32-bit RGB, so both sides of every
// page comparison share one pixel format and compare by pixels alone. A missing resource yields a
// null image.
QImage page(const QString &name)
{
    return QImage(QStringLiteral(":/help/pages/%1.png").arg(name))
        .convertToFormat(QImage::Format_RGB32);
}

// Searches every descendant of the window, not just direct children. It returns null when no
// QAbstractButton has that object name, so tests that need the button check it with QVERIFY before
// using it.
QAbstractButton *button(QWidget &window, const char *name)
{
    return window.findChild<QAbstractButton *>(QLatin1String(name));
}

QLabel *pictureBox(QWidget &window)
{
    return window.findChild<QLabel *>(QStringLiteral("picCont"));
}

// The page as the user sees it in the picture box.
QImage shownPage(QWidget &window)
{
    // grab renders the label at its own size, 561 x 377 as controlsInPlace checks. The result
    // therefore equals visiblePart only when the label shows the page from its top-left corner.
    return pictureBox(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage visiblePart(const QString &name)
{
    // Pages are 561 x 410 and the box is 561 x 377, so the bottom 33 rows never show and are left
    // out of every comparison.
    return page(name).copy(QRect(QPoint(0, 0), visiblePage));
}

} // namespace

// Each private slot runs as one Qt Test case. A slot ending in _data supplies rows, and the slot
// of the same name without that suffix runs once per row, reading them with QFETCH.
class tst_Help : public QObject
{
    Q_OBJECT

private slots:
    void pagesAreWholeAndDistinct();
    void opensOnMainPageWithCloseFocused();
    void windowIsFixedWithoutCloseBox();
    void controlsInPlace_data();
    void controlsInPlace();
    void colours_data();
    void colours();
    void pageButtons_data();
    void pageButtons();
    void tabOrder();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void programEnds_data();
    void programEnds();
    void eachStartIsAProgramOfItsOwn();
};

void tst_Help::pagesAreWholeAndDistinct()
{
    const QStringList names{QStringLiteral("main"), QStringLiteral("newrec"), QStringLiteral("import")};
    for (const QString &name : names) {
        // The raw image is checked before conversion, because converting to RGB32 would drop any
        // alpha channel and hide it.
        const QImage raw(QStringLiteral(":/help/pages/%1.png").arg(name));
        QVERIFY2(!raw.isNull(), qPrintable(name));
        QCOMPARE(raw.size(), QSize(561, 410));
        QVERIFY2(!raw.hasAlphaChannel(), qPrintable(name));
    }
    // Otherwise the page checks below could not tell one page from another.
    QVERIFY(visiblePart(names[0]) != visiblePart(names[1]));
    // The three pairwise checks cover every pair of the three pages.
    QVERIFY(visiblePart(names[1]) != visiblePart(names[2]));
    QVERIFY(visiblePart(names[0]) != visiblePart(names[2]));
}

void tst_Help::opensOnMainPageWithCloseFocused()
{
    // Every test builds its own window, so no focus, page or geometry state carries over from one
    // test to the next.
    frmMain window;
    window.show();
    // The test waits for activation rather than mere exposure, because QApplication::focusWidget
    // reports focus only inside the active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // tabOrder and the Enter rows with no focused button start from this focus on Close.
    QCOMPARE(QApplication::focusWidget(), button(window, "cmdclose"));
    QCOMPARE(shownPage(window), visiblePart(QStringLiteral("main")));
}

void tst_Help::windowIsFixedWithoutCloseBox()
{
    frmMain window;
    window.show();
    // Exposure is enough here because nothing in this test depends on focus.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Help"));
    const Qt::WindowFlags flags = window.windowFlags();
    // With CustomizeWindowHint, only the hints that are set appear. Title hint without the
    // system-menu, close, minimize and maximize hints gives a bare title bar; the failure message
    // prints any stray hint in hex.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY2(!flags.testFlag(hint), qPrintable(QString::number(int(hint), 16)));

    const QSize client(567, 425); // 8505 x 6375 twips
    // Equal size, minimum and maximum size mean the window cannot be resized.
    QCOMPARE(window.size(), client);
    QCOMPARE(window.minimumSize(), client);
    QCOMPARE(window.maximumSize(), client);

    // The icon must carry both a 16 x 16 and a 32 x 32 image.
    const QList<QSize> iconSizes = window.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
}

void tst_Help::controlsInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place"); // pixels: the layout's twips divided by 15

    // The band runs from x = -8 to x = 568 (-8 + 577), past both edges of the 567-pixel-wide
    // window, and down to y = 40.
    QTest::newRow("band") << "Shape1" << QString() << QRect(-8, 0, 577, 41);
    // The page buttons step 64 pixels but are 65 wide, so neighbours overlap by one pixel. Close
    // is 8 pixels shorter.
    QTest::newRow("Main window") << "cmdmain" << "Main window" << QRect(0, 0, 65, 33);
    QTest::newRow("New record window") << "cmdadd" << "New record window" << QRect(64, 0, 65, 33);
    QTest::newRow("Import window") << "cmdimport" << "Import window" << QRect(128, 0, 65, 33);
    QTest::newRow("Close") << "cmdclose" << "Close" << QRect(488, 0, 65, 25);
    // The box's bottom edge is at 40 + 377 = 417, leaving 8 pixels of window below it.
    QTest::newRow("picture box") << "picCont" << QString() << QRect(0, 40, 561, 377);
}

void tst_Help::controlsInPlace()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);

    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QWidget rather than a button type, so the band and picture box rows are found too.
    QWidget *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QCOMPARE(control->geometry(), place);
    // Rows with an empty caption are not buttons and skip the caption checks.
    if (!caption.isEmpty()) {
        auto *shown = qobject_cast<GraphicalButton *>(control);
        QVERIFY(shown);
        QCOMPARE(shown->text(), caption);
        // The whole caption shows, wrapped if need be, on the face, in the window's font.
        const QFont font = shown->captionFont();
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(font).pixelSize(), 11);
        // The bounding rect is where the word-wrapped caption lands when centred in captionRect.
        // If it spills outside, part of the caption would be clipped.
        const QRect needed = QFontMetrics(font).boundingRect(
            shown->captionRect(), Qt::AlignCenter | Qt::TextWordWrap, caption);
        QVERIFY2(shown->captionRect().contains(needed),
                 qPrintable(QStringLiteral("%1 x %2 needed").arg(needed.width()).arg(needed.height())));
    }
}

void tst_Help::colours_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");

    const QColor band(255, 252, 227);
    const QColor buttonFace(224, 224, 224);
    // x = 300 lies between Import's right edge (193) and Close's left edge (488), inside the
    // band's height.
    QTest::newRow("band between the page buttons and Close") << QPoint(300, 20) << band;
    // Close ends at y = 25, so y = 30 is below it but still in the band, which reaches 41.
    QTest::newRow("band under Close, which is lower") << QPoint(490, 30) << band;
    QTest::newRow("band at the right edge") << QPoint(565, 5) << band;
    // (3, 30) lies within Main window's 0..33 rows, so the button is painted over the band there.
    QTest::newRow("page button above the band") << QPoint(3, 30) << buttonFace;
    QTest::newRow("Close button above the band") << QPoint(490, 12) << buttonFace;
    // The picture box ends at x = 561, so x = 564 is bare window.
    QTest::newRow("window right of the picture box") << QPoint(564, 300) << QColor(Qt::white);
    // The picture box ends at y = 417, so y = 421 is bare window.
    QTest::newRow("window below the picture box") << QPoint(300, 421) << QColor(Qt::white);
}

void tst_Help::colours()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);

    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage seen = window.grab().toImage();
    QCOMPARE(seen.pixelColor(at), expected);
}

void tst_Help::pageButtons_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("pages"); // the page shown after each click

    QTest::newRow("the three pages in turn")
        << QStringList{"cmdadd", "cmdimport", "cmdmain"} << QStringList{"newrec", "import", "main"};
    QTest::newRow("New record window twice")
        << QStringList{"cmdadd", "cmdadd"} << QStringList{"newrec", "newrec"};
    QTest::newRow("Import window twice")
        << QStringList{"cmdimport", "cmdimport"} << QStringList{"import", "import"};
    QTest::newRow("Main window on the main page")
        << QStringList{"cmdmain", "cmdmain"} << QStringList{"main", "main"};
    QTest::newRow("back and forth")
        << QStringList{"cmdimport", "cmdadd", "cmdimport"} << QStringList{"import", "newrec", "import"};
}

void tst_Help::pageButtons()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, pages);

    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Kept so that a move or resize caused by any click fails the comparison below.
    const QRect place = window.geometry();

    for (int i = 0; i < clicks.size(); ++i) {
        QAbstractButton *clicked = button(window, qPrintable(clicks[i]));
        QVERIFY(clicked);
        // mouseClick presses and releases at the button's centre.
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(shownPage(window), visiblePart(pages[i]));
        // Nothing else changes: no button stays pressed, the window keeps its place.
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), place);
        for (const char *name : {"cmdmain", "cmdadd", "cmdimport", "cmdclose"}) {
            // Checking both isDown and isChecked after the release catches a button left pressed
            // or acting as a toggle.
            QVERIFY(!button(window, name)->isDown());
            QVERIFY(!button(window, name)->isChecked());
        }
    }
}

void tst_Help::tabOrder()
{
    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Five Tabs from Close run through the three page buttons and the picture box, then wrap back
    // to Close, completing the cycle.
    QWidget *const expected[] = {button(window, "cmdmain"), button(window, "cmdadd"),
                                 button(window, "cmdimport"), pictureBox(window),
                                 button(window, "cmdclose")};
    QCOMPARE(QApplication::focusWidget(), button(window, "cmdclose"));
    for (QWidget *next : expected) {
        // Each Tab goes to whichever widget holds the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_Help::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("focused");  // empty: the focus as the window opens
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("page");     // the page shown afterwards; empty: the window closed

    // Every case runs twice, once with Return and once with keypad Enter carrying KeypadModifier.
    for (bool keypad : {false, true}) {
        const char *key = keypad ? "keypad Enter" : "Enter";
        // With no focus set, Close keeps its opening focus, so Enter must close the window.
        QTest::addRow("%s as the window opens", key) << "" << keypad << "";
        QTest::addRow("%s on New record window", key) << "cmdadd" << keypad << "newrec";
        QTest::addRow("%s on Import window", key) << "cmdimport" << keypad << "import";
    }
}

void tst_Help::enterPressesFocusedButton()
{
    QFETCH(QString, focused);
    QFETCH(bool, keypad);
    QFETCH(QString, page);

    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!focused.isEmpty())
        button(window, qPrintable(focused))->setFocus();
    // This fails if the focus is not on a button.
    auto *target = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    QVERIFY(target);
    // The spy proves that one keypress gives exactly one click.
    QSignalSpy clicks(target, &QAbstractButton::clicked);

    // Through the window, as the window system hands keys in.
    QTest::keyClick(window.windowHandle(), keypad ? Qt::Key_Enter : Qt::Key_Return,
                    keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks.count(), 1);
    if (page.isEmpty()) {
        // In the rows with an empty page, the clicked button must be Close and the window must be
        // hidden.
        QCOMPARE(target, button(window, "cmdclose"));
        QVERIFY(!window.isVisible());
    } else {
        QCOMPARE(shownPage(window), visiblePart(page));
    }
}

void tst_Help::programEnds_data()
{
    QTest::addColumn<bool>("byCloseButton");

    QTest::newRow("Close clicked") << true;
    QTest::newRow("window closed by the system") << false;
}

void tst_Help::programEnds()
{
    QFETCH(bool, byCloseButton);

    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // aboutToQuit is emitted once as the application's event loop ends, so the count shows that
    // the program itself quit.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

    // Run the program's event loop, as main() does, and end the program from inside it.
    QTimer::singleShot(0, &window, [&] {
        if (byCloseButton)
            QTest::mouseClick(button(window, "cmdclose"), Qt::LeftButton);
        else
            window.close();
    });
    // Only a guard against hanging the whole test run when the program fails to end.
    QTimer guard;
    guard.setSingleShot(true);
    // exit(-1) makes exec return -1, so a program that never ends fails the comparison below
    // instead of stalling the run.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(30000);

    // Only 0 passes, which rules out an end forced by the guard.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(quitting.count(), 1);
    QVERIFY(!window.isVisible());
}

void tst_Help::eachStartIsAProgramOfItsOwn()
{
#ifndef HELP_PROGRAM_PATH
    // HELP_PROGRAM_PATH comes from the build; without it this case is skipped rather than failed.
    QSKIP("this build does not say where the Help program is");
#else
    const QString program = QStringLiteral(HELP_PROGRAM_PATH);
    QVERIFY2(QFileInfo::exists(program), qPrintable(program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the started programs run with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // Started as KEZ starts it: no arguments, not waited for.
    QProcess first;
    QProcess second;
    // Both programs start back to back, and neither waits for the other to end; waitForStarted
    // confirms only the launch.
    for (QProcess *help : {&first, &second}) {
        help->setProcessEnvironment(environment);
        help->setProgram(program);
        help->start();
        QVERIFY(help->waitForStarted());
    }
    // Different process ids show two separate processes, not one program reused.
    QVERIFY(first.processId() != second.processId());

    first.kill();
    QVERIFY(first.waitForFinished());
    // Killing the first must leave the second running, so the two instances do not share a
    // lifetime.
    QCOMPARE(second.state(), QProcess::Running);
    second.kill();
    // The second is killed too, so no process outlives the test.
    QVERIFY(second.waitForFinished());
#endif
}

// QTEST_MAIN builds the QApplication and runs every slot in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_Help)
#include "tst_help.moc"
