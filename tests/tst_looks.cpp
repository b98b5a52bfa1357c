// What the user sees of every window: the faces, that every caption fits its control,
// and the colours as they come out on the screen.

#include "kezfixture.h"

#include "constants.h"
#include "form1.h"
#include "frmimport.h"
#include "frmload.h"
#include "frmnewrec.h"
#include "look.h"

#include <QComboBox>
#include <QFontInfo>
#include <QMenu>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

using namespace Fixture;

namespace {

// Counts as a neighbour only what paints text or a field: a label only when it has text, but any
// button, line edit, combo box or item view even when empty. misfits uses it to decide which
// siblings a caption with no edge must keep clear of.
bool showsText(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return !l->text().isEmpty();
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
        || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w);
}

// Where a label paints its one line of text, as QLabel lays it out: across, the text's
// advance; up and down, the ink of its letters, descenders included, as drawn.
QRect labelTextRect(QLabel *l)
{
    const QFontMetrics fm(l->font());
    // Same start as QLabel's own layout: the contents rect shrunk by the margin on all four sides.
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    int indent = l->indent();
    // A negative indent on a framed label becomes half the advance of 'x' less the margin; with
    // 'x' at 6 px and margin 0 that is 3 px. Without a frame a negative indent stays negative and
    // no indent is applied below.
    if (indent < 0 && l->frameWidth())
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
    if (indent > 0) {
        // The indent only eats into the side the text is aligned to; centred text keeps the full
        // width.
        if (align & Qt::AlignLeft)
            cr.setLeft(cr.left() + indent);
        if (align & Qt::AlignRight)
            cr.setRight(cr.right() - indent);
    }
    // Only the across extent of this rect is kept; its height is the font's line box, which the
    // ink scan below replaces.
    const QRect line = l->style()->itemTextRect(fm, cr, int(align), true, l->text());

    // The text drawn as the label draws it, on a sheet with room all round.
    const int room = 2 * fm.height();
    // The sheet is the label plus two line heights on every side, so ink that falls outside the
    // label is still caught rather than clipped; after the translate, the label's origin is at
    // (room, room).
    QImage sheet(l->size() + QSize(2 * room, 2 * room), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.translate(room, room);
    painter.setFont(l->font());
    l->style()->drawItemText(&painter, cr, int(align), l->palette(), true, l->text(),
                             QPalette::WindowText);
    painter.end();
    // top ends as the first row holding any non-transparent pixel and bottom as the last; one
    // inked pixel is enough per row, hence the break.
    int top = sheet.height(), bottom = -1;
    for (int y = 0; y < sheet.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(sheet.constScanLine(y));
        for (int x = 0; x < sheet.width(); ++x) {
            if (qAlpha(row[x])) {
                top = qMin(top, y);
                bottom = y;
                break;
            }
        }
    }
    // Nothing drawn at all, such as a text of spaces, falls back to the laid-out line.
    if (bottom < 0)
        return line;
    // Rows are in sheet coordinates, so room is taken off; with room 26 and ink on rows 29 to 38
    // the result has top 3 and height 10.
    return QRect(line.left(), top - room, line.width(), bottom - top + 1);
}

// Every caption of the window that is cut, or that touches its control's edge or a
// neighbouring control, with the font the control uses.
QStringList misfits(QWidget *window)
{
    QStringList found;
    // Each entry reads as object name, quoted text, then the reason.
    const auto report = [&found](QWidget *w, const QString &text, const QString &why) {
        found << QStringLiteral("%1 \"%2\": %3").arg(w->objectName(), text, why);
    };
    // findChildren searches all levels, so controls inside frames are checked too.
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // Skips controls hidden themselves or under a hidden parent, since they paint nothing.
        if (!w->isVisibleTo(window))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text().isEmpty())
                continue;
            const QRect text = labelTextRect(l);
            const QString place = QStringLiteral("%1 x %2 at %3, %4 in %5 x %6")
                                      .arg(text.width()).arg(text.height()).arg(text.x())
                                      .arg(text.y()).arg(l->width()).arg(l->height());
            // A cut caption is reported once and its edge and neighbours are not checked.
            if (!l->rect().contains(text)) {
                report(l, l->text(), QStringLiteral("cut: ") + place);
                continue;
            }
            // A label with a frame or a filled background must keep its text frameWidth + 1 pixels
            // inside; a 1 px frame leaves 2 px of clearance. Such labels skip the neighbour check.
            const bool edged = l->frameWidth() > 0 || l->autoFillBackground();
            const int clear = l->frameWidth() + 1;
            if (edged) {
                if (!l->rect().adjusted(clear, clear, -clear, -clear).contains(text))
                    report(l, l->text(), QStringLiteral("touches its edge: ") + place);
                continue;
            }
            // A caption with no edge of its own must keep clear of its neighbours.
            const QRect onParent = text.translated(l->pos()).adjusted(-1, 0, 1, 0);
            // Only direct children of the same parent are compared; controls under other parents
            // are never checked against this caption.
            const auto siblings = l->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (QWidget *other : siblings) {
                if (other != l && other->isVisibleTo(window) && showsText(other)
                    && other->geometry().intersects(onParent))
                    report(l, l->text(), QStringLiteral("touches ") + other->objectName());
            }
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            // The face is the style's contents rect for this button's state; the text needs its
            // advance plus 2 px across and one line height up and down, so a 75 px caption needs
            // 77 px.
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect face = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            const QFontMetrics fm(b->font());
            const QSize needed(fm.horizontalAdvance(b->text()) + 2, fm.height());
            if (needed.width() > face.width() || needed.height() > face.height())
                report(b, b->text(), QStringLiteral("needs %1 x %2 on a face of %3 x %4")
                                         .arg(needed.width()).arg(needed.height())
                                         .arg(face.width()).arg(face.height()));
        }
    }
    // An empty list means every visible caption fits.
    return found;
}

QColor pixel(QWidget *w, const QPoint &at)
{
    // Reads the widget as rendered, at a point in its own coordinates; each call grabs the whole
    // widget again.
    return w->grab().toImage().pixelColor(at);
}

// Starts the program and opens one of its windows as it opens over the main window: the
// import dialog on the program's folder, where its lists hold a few lines only; the
// new-record dialog shown without blocking.
QWidget *startAndOpen(Program &program, const QString &window)
{
    // Unless the name is one of the two dialogs, the main window itself is returned.
    frmMain *m = program.start();
    if (!m)
        return nullptr;
    // The working folder is switched only around Command8_Click, so the dialog opens on the
    // program's folder and later tests see the old one again.
    if (window == QLatin1String("frmImport")) {
        const QString before = QDir::currentPath();
        QDir::setCurrent(program.folder());
        m->Command8_Click();
        QDir::setCurrent(before);
        return m->importDialog();
    }
    // Made with no parent and deleted on close; show() rather than exec() lets the test go on
    // while it is open.
    if (window == QLatin1String("frmNEWRec")) {
        auto *w = new frmNEWRec;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }
    return m;
}

// Where the first dark ink of a text stands below the top of a box, its edge left aside.
int inkTop(QWidget *box)
{
    // Two rows at top and bottom and three columns at each side are skipped to leave the box's
    // edge out; the first pixel darker than grey 128 marks the ink, and -1 means none was found.
    const QImage image = box->grab().toImage();
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return y;
        }
    }
    return -1;
}

} // namespace

class tst_Looks : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function so no window carries over into the next.
    void cleanup() { Program::closeAll(); }

    void facesStandInForTheLayoutFonts_data();
    void facesStandInForTheLayoutFonts();
    void everyCaptionFits();
    void coloursOnScreen_data();
    void coloursOnScreen();
    void buttonRowsAreEven();
    void focusShowsInsideTheFace_data();
    void focusShowsInsideTheFace();
    void framesInTheWindowColour_data();
    void framesInTheWindowColour();
    void notesStandAtTheTop_data();
    void notesStandAtTheTop();
    void messageBoxesUseTheWindowFace_data();
    void messageBoxesUseTheWindowFace();
    void logoMenuUsesTheWindowFace();
};

// Each row names a requested family, point size and weight, and the face and pixel size it must
// resolve to; the pixels are the points times 4/3, rounded, so 8.25 gives 11.
void tst_Looks::facesStandInForTheLayoutFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");

    QTest::newRow("window font") << "MS Sans Serif" << 8.25 << false << "Liberation Sans" << 11;
    QTest::newRow("field labels") << "MS Sans Serif" << 8.25 << true << "Liberation Sans" << 11;
    QTest::newRow("status") << "Arial" << 11.25 << true << "Liberation Sans" << 15;
    QTest::newRow("e-mail") << "System" << 9.75 << true << "Liberation Sans" << 13;
    QTest::newRow("version") << "MS Serif" << 12.0 << true << "Liberation Serif" << 16;
}

void tst_Looks::facesStandInForTheLayoutFonts()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QString, face);
    QFETCH(int, pixels);

    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    // QFontInfo reports the font actually matched, not the one asked for, so these checks test the
    // substitution.
    const QFontInfo info(Look::font(family, points, bold));
    QCOMPARE(info.family(), face);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.pixelSize(), pixels);
    // Text boxes and buttons use the window's default font.
    for (QWidget *w : {control<QWidget>(m, "Command2"), control<QWidget>(m, "txtText")}) {
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(w->font()).pixelSize(), 11);
    }
}

void tst_Looks::everyCaptionFits()
{
    // A full base whose records all share a district number: the counters and the status
    // line show their longest texts.
    QVector<BaseRecord> records;
    // Every record gets its own callsign but the same district, so one search for that district
    // finds them all.
    records.reserve(Kez::RecordLimit);
    for (int i = 0; i < Kez::RecordLimit; ++i)
        records.append({QStringLiteral("UA%1").arg(i), QStringLiteral("0128"), QStringLiteral("Kezhma")});
    Program program;
    QVERIFY(program.writeDatabase(records));
    frmMain *m = program.start();
    QVERIFY(m);
    box(m, "txtText")->setText(QStringLiteral("0128"));
    m->cmdenter_Click();
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("32735 finded records"));
    m->Command4_Click();
    QCOMPARE(label(m, "lbltotal")->text(), QStringLiteral("Total records :32735"));
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 32735"));

    // Misfits from every state and window are collected into one list so a single run reports all
    // of them.
    QStringList found = misfits(m);
    box(m, "txtText")->setText(QString());
    m->cmdenter_Click();  // the other status texts
    found += misfits(m);
    // A search that matches nothing gives a further status text.
    box(m, "txtText")->setText(QStringLiteral("NOTHING"));
    m->cmdenter_Click();
    found += misfits(m);

    // Each extra window is shown, checked and deleted straight away.
    auto *splash = new frmLoad;
    splash->show();
    found += misfits(splash);
    delete splash;

    auto *newRecord = new frmNEWRec;
    newRecord->show();
    found += misfits(newRecord);
    delete newRecord;

    m->Command8_Click();
    QVERIFY(m->importDialog());
    found += misfits(m->importDialog());

    Form1 *wait = m->loadWaitWindow();
    wait->show();
    found += misfits(wait);

    m->mnuAbout_Click();
    // The about window is found among top-level windows by its object name.
    QWidget *about = Program::topLevel(QStringLiteral("frmAbout"));
    QVERIFY(about);
    found += misfits(about);

    m->cmdEoR_Click();  // edit mode renames "Edit" to "Save"
    found += misfits(m);
    // Cancelling leaves edit mode before the final check.
    m->cmdcancel_Click();

    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void tst_Looks::coloursOnScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");

    // Expected colours as grabbed, for points chosen clear of each control's caption and border.
    const QColor white(255, 255, 255);
    const QColor grey(224, 224, 224);
    const QColor light(240, 240, 240);
    const QColor dialog(230, 231, 232);
    // Points on the face or the paper of each control, clear of its caption and border.
    QTest::newRow("search box") << "frmMain" << "txtText" << QPoint(100, 10) << white;
    QTest::newRow("locked callsign box") << "frmMain" << "txtDX" << QPoint(160, 10) << grey;
    QTest::newRow("record button") << "frmMain" << "Command3" << QPoint(4, 4) << grey;
    QTest::newRow("disabled search button") << "frmMain" << "cmdBACK" << QPoint(4, 4) << grey;
    QTest::newRow("Clear all base") << "frmMain" << "cmdDelAll" << QPoint(4, 4) << grey;
    QTest::newRow("Help") << "frmMain" << "cmdhelp" << QPoint(4, 4) << light;
    QTest::newRow("See updates") << "frmMain" << "cmdUpdate" << QPoint(4, 4) << light;
    QTest::newRow("drive list") << "frmImport" << "Drive1" << QPoint(45, 10) << white;
    QTest::newRow("import Cancel") << "frmImport" << "cmdcancel" << QPoint(4, 4) << dialog;
    QTest::newRow("import Ok") << "frmImport" << "Command1" << QPoint(4, 12) << dialog;
    QTest::newRow("folder list") << "frmImport" << "Dir1" << QPoint(100, 200) << QColor(254, 253, 245);
    QTest::newRow("source box") << "frmImport" << "txtSource" << QPoint(200, 10) << white;
    QTest::newRow("new record box") << "frmNEWRec" << "MGR" << QPoint(200, 10) << white;
}

void tst_Looks::coloursOnScreen()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);

    Program program;
    QWidget *w = startAndOpen(program, window);
    QVERIFY(w);
    QWidget *c = w->findChild<QWidget *>(control);
    QVERIFY(c);
    // Guards the read: a point outside the control would make pixelColor return an invalid colour
    // instead of a real pixel.
    QVERIFY(c->rect().contains(at));
    QCOMPARE(pixel(c, at), expected);
}

void tst_Looks::buttonRowsAreEven()
{
    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    // 1200 twips each; only "Help" is 1215.
    for (const char *name : {"Command3", "Command1", "Command2", "Command4", "cmdEoR", "cmdcancel",
                             "Command8", "Command6", "Command7", "cmdDelAll", "cmdUpdate"})
        QCOMPARE(button(m, name)->size(), QSize(80, 25));
    // Sizes are compared exactly, so a change of one pixel fails.
    QCOMPARE(button(m, "cmdhelp")->size(), QSize(81, 25));
}

void tst_Looks::focusShowsInsideTheFace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");

    for (const char *name : {"cmdenter", "Command3", "Command1", "Command2", "Command4", "cmdEoR",
                             "Command8", "cmdhelp", "Command6", "Command7", "cmdDelAll", "cmdUpdate"})
        QTest::newRow(name) << "frmMain" << name;
    QTest::newRow("import Cancel") << "frmImport" << "cmdcancel";
    QTest::newRow("import Ok") << "frmImport" << "Command1";
    QTest::newRow("drive list") << "frmImport" << "Drive1";
}

void tst_Looks::focusShowsInsideTheFace()
{
    QFETCH(QString, window);
    QFETCH(QString, control);

    Program program;
    QWidget *w = startAndOpen(program, window);
    QVERIFY(w);
    // The window must be active before Tab presses reach its focus chain.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *c = w->findChild<QWidget *>(control);
    QVERIFY(c);
    // If the control started with the focus the two grabs would show the same state and the
    // comparison would prove nothing.
    QVERIFY(!c->hasFocus());
    const QImage without = c->grab().toImage();

    // The user tabs to the control.
    for (int i = 0; i < 30 && !c->hasFocus(); ++i)
        QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
    // Fails when thirty Tab presses never reach the control.
    QVERIFY(c->hasFocus());
    const QImage with = c->grab().toImage();

    QVERIFY(with != without);
    // The mark lies inside the face: the edge stays as it was.
    const QRect face = c->rect().adjusted(2, 2, -2, -2);
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                QVERIFY2(face.contains(x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }
}

void tst_Looks::framesInTheWindowColour_data()
{
    QTest::addColumn<QString>("frame");
    QTest::newRow("actions") << "Frame1";
    QTest::newRow("search") << "Frame2";
    QTest::newRow("logo") << "Frame3";
}

void tst_Looks::framesInTheWindowColour()
{
    QFETCH(QString, frame);

    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    auto *f = m->findChild<QWidget *>(frame);
    QVERIFY(f);
    const QColor window = m->palette().color(QPalette::Window);
    // The window colour is checked first, as the frame's inside is compared against it.
    QCOMPARE(window, QColor(170, 217, 185));
    const QImage image = f->grab().toImage();

    // Inside the edge, wherever no control stands, the frame is the window's colour.
    QList<QRect> controls;
    // Only visible direct children mask the frame; pixels they cover are not checked.
    for (QWidget *child : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            controls.append(child->geometry());
    }
    const QRect inside = f->rect().adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const bool covered = std::any_of(controls.begin(), controls.end(),
                                             [&](const QRect &r) { return r.contains(x, y); });
            // Stops at the first wrong pixel, naming its place and colour.
            if (!covered && image.pixelColor(x, y) != window)
                QFAIL(qPrintable(QStringLiteral("%1, %2 is %3").arg(x).arg(y)
                                     .arg(image.pixelColor(x, y).name())));
        }
    }
    // The edge is etched: a dark grey line and a light one inside it.
    const int middle = f->width() / 2;
    // Rows 0 and 1 at the middle column are the two edge lines; both must be grey, the outer
    // darker and the inner lighter than the window by HSV value.
    const QColor outer = image.pixelColor(middle, 0);
    const QColor inner = image.pixelColor(middle, 1);
    for (const QColor &c : {outer, inner})
        QVERIFY2(c.red() == c.green() && c.green() == c.blue(), qPrintable(c.name()));
    QVERIFY(outer.value() < window.value());
    QVERIFY(inner.value() > window.value());
}

void tst_Looks::notesStandAtTheTop_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::newRow("main window") << "frmMain" << "txtadr" << "lbladdress";
    QTest::newRow("new record") << "frmNEWRec" << "Adr" << "Label3";
}

void tst_Looks::notesStandAtTheTop()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, label);

    Program program;
    QVERIFY(program.writeDatabase(QVector<BaseRecord>{{"UA9XX", "101", "Notes of a record"}}));
    QWidget *w = startAndOpen(program, window);
    QVERIFY(w);
    auto *notes = w->findChild<QLineEdit *>(box);
    // A box over 50 px tall, so text centred in it would stand well below the 6 px allowed below.
    QVERIFY(notes && notes->height() > 50);
    notes->setText(QStringLiteral("Notes of a record"));
    const QString held = notes->text();

    const int top = inkTop(notes);
    QVERIFY2(top >= 0 && top <= 6, qPrintable(QString::number(top)));
    // Level with the top of its label "Notes :".
    auto *caption = w->findChild<QLabel *>(label);
    QVERIFY(caption);
    const int captionTop = caption->y() + labelTextRect(caption).top();
    // Both y values are taken in each widget's parent, with 3 px of play.
    QVERIFY2(qAbs(notes->y() + top - captionTop) <= 3,
             qPrintable(QStringLiteral("%1 against %2").arg(notes->y() + top).arg(captionTop)));
    // Grabbing must not change what the box holds.
    QCOMPARE(notes->text(), held);
}

void tst_Looks::messageBoxesUseTheWindowFace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Delete asks") << "frmMain" << "Command7" << QMessageBox::No;
    QTest::newRow("import Ok with no file") << "frmImport" << "Command1" << QMessageBox::Ok;
}

void tst_Looks::messageBoxesUseTheWindowFace()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QMessageBox::StandardButton, answer);

    Program program;
    QWidget *w = startAndOpen(program, window);
    QVERIFY(w);
    // Only the import dialog has this box; clearing it makes Ok meet an empty source. The main
    // window has none and is left as it is.
    if (auto *source = w->findChild<QLineEdit *>(QStringLiteral("txtSource")))
        source->clear();
    auto *b = w->findChild<QPushButton *>(button);
    QVERIFY(b);
    // Set up before the click, since the click is what opens the box; shown is then polled until
    // it is set.
    auto seen = answerNextBox(answer);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    const QFontInfo face(seen->textFont);
    QCOMPARE(face.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(face.pixelSize(), 11);
}

void tst_Looks::logoMenuUsesTheWindowFace()
{
    Program program;
    frmMain *m = program.start();
    QVERIFY(m);
    auto *logo = m->findChild<QWidget *>(QStringLiteral("Frame3"));
    QVERIFY(logo);
    // Clicks 5 px in from the logo frame's corner; the menu it opens is found as the active popup.
    QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(5, 5));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("helpmnu"));
    const QFontInfo face(menu->font());
    QCOMPARE(face.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(face.pixelSize(), 11);
    // Closed here so no popup is left open.
    menu->close();
}

KEZ_TEST_MAIN(tst_Looks)
#include "tst_looks.moc"
