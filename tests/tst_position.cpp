// Where the main window opens from its stored position: it keeps any place from which
// the user can still take hold of its top, and opens at the primary screen's top-left
// corner from any other.

#include "kezfixture.h"

#include <QScreen>

using namespace Fixture;

class tst_Position : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { Program::closeAll(); }

    void storedPosition_data();
    void storedPosition();
};

void tst_Position::initTestCase()
{
    // Run a second time with a second screen beside the first (see CMakeLists.txt).
    if (qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile")))
        QCOMPARE(QGuiApplication::screens().size(), 2);
}

void tst_Position::storedPosition_data()
{
    QTest::addColumn<QPoint>("stored");  // in pixels; stored as twips
    QTest::addColumn<bool>("kept");

    // The main window's size; the frame is not known before the first showing.
    const int w = 386;
    const int h = 342;
    // Far enough in to take hold of the window: 40 pixels of its top, 20 high.
    const int grip = 40;
    const int bar = 20;
    const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
    const int right = s.right() + 1;
    const int bottom = s.bottom() + 1;

    QTest::newRow("inside") << QPoint(200, 200) << true;
    QTest::newRow("1 pixel at the top-left corner") << QPoint(1 - w, 1 - h) << false;
    QTest::newRow("1 pixel at the top-right corner") << QPoint(right - 1, 1 - h) << false;
    QTest::newRow("1 pixel at the bottom-left corner") << QPoint(1 - w, bottom - 1) << false;
    QTest::newRow("1 pixel at the bottom-right corner") << QPoint(right - 1, bottom - 1) << false;
    QTest::newRow("sliver at the left edge") << QPoint(grip - 1 - w, 100) << false;
    QTest::newRow("grip at the left edge") << QPoint(grip - w, 100) << true;
    QTest::newRow("sliver at the right edge") << QPoint(right - grip + 1, 100) << false;
    QTest::newRow("grip at the right edge") << QPoint(right - grip, 100) << true;
    QTest::newRow("top above the top edge") << QPoint(100, -1) << false;
    QTest::newRow("at the top edge") << QPoint(100, 0) << true;
    QTest::newRow("sliver at the bottom edge") << QPoint(100, bottom - bar + 1) << false;
    QTest::newRow("bar at the bottom edge") << QPoint(100, bottom - bar) << true;
    QTest::newRow("grip at the bottom-left corner") << QPoint(grip - w, bottom - bar) << true;

    if (QGuiApplication::screens().size() < 2)
        return;
    // The second screen touches the first only at its bottom-right corner, so that the
    // rows above hold on both layouts.
    const QRect second = QGuiApplication::screens().at(1)->availableGeometry();
    QTest::newRow("on the second screen") << second.topLeft() + QPoint(100, 100) << true;
    QTest::newRow("grip at the second screen's left edge")
        << QPoint(second.left() + grip - w, second.top() + 100) << true;
    QTest::newRow("sliver at the second screen's right edge")
        << QPoint(second.right() + 1 - grip + 1, second.top() + 100) << false;
    QTest::newRow("sliver at the second screen's bottom edge")
        << QPoint(second.left() + 100, second.bottom() + 1 - bar + 1) << false;
    QTest::newRow("between the screens") << QPoint(second.left() + 100, 100) << false;
}

void tst_Position::storedPosition()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, kept);

    Program program;
    QVERIFY(program.writeDatabase(numbered(2)));
    storeSetting("left", QString::number(stored.x() * 15));
    storeSetting("top", QString::number(stored.y() * 15));
    frmMain *m = program.start();
    QVERIFY(m);
    const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    QCOMPARE(m->pos(), kept ? stored : corner);
    QCOMPARE(storedSetting("left"), QString::number(m->pos().x() * 15));
    QCOMPARE(storedSetting("top"), QString::number(m->pos().y() * 15));
}

KEZ_TEST_MAIN(tst_Position)
#include "tst_position.moc"
