#include "frmmain.h"

#include "appfolder.h"
#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "frmimport.h"
#include "frmnewrec.h"
#include "constants.h"
#include "controls.h"
#include "lockedboxes.h"
#include "look.h"
#include "messages.h"
#include "safewrite.h"
#include "settingsstore.h"
#include "typedcapitals.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

const QColor kWindowGreen(170, 217, 185);
const QColor kButtonGrey(224, 224, 224);
const QColor kButtonLight(240, 240, 240);

// A rectangle outline drawn over the logo; clicks go through it to the frame.
class ShapeOutline : public QWidget
{
public:
    ShapeOutline(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_color);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor m_color;
};

QGroupBox *makeFrame(QWidget *parent, const char *name)
{
    auto *f = new QGroupBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    Look::setFrameColor(f, kWindowGreen);
    return f;
}

// A stored position is the text of a number of twips; anything else counts as 0.
int twipsTextToPixels(const QString &text)
{
    bool ok = false;
    double twips = text.trimmed().toDouble(&ok);
    if (!ok)
        twips = QLocale::system().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(twips))
        twips = 0;
    // Far beyond any screen; the caller moves such a window back onto one.
    twips = std::clamp(twips, -1.0e8, 1.0e8);
    return int(std::lround(twips / Kez::TwipsPerPixel));
}

// True when a strip of the window's top, wide enough to take hold of and as high as a
// title bar, lies inside the free area of one screen.
bool canBeGrabbed(const QRect &frame)
{
    constexpr int gripWidth = 40;
    constexpr int gripHeight = 20;
    const QRect top(frame.left(), frame.top(), frame.width(), gripHeight);
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        const QRect inside = screen->availableGeometry().intersected(top);
        return inside.width() >= gripWidth && inside.height() >= gripHeight;
    });
}

QString pixelsToTwipsText(int pixels)
{
    return QString::number(float(pixels) * Kez::TwipsPerPixel, 'g', 9);
}

} // namespace

frmMain::frmMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(Look::windowFont());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Kez::AppTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(Look::picture(QStringLiteral(":/images/envelope.png"))));
    setFixedSize(Look::twips(5790), Look::twips(5130));
    Look::setBackground(this, kWindowGreen);

    // Every other window of the program lives no longer than this one.
    LockedBoxes::guard(this);
    buildControls();
    connectHandlers();
}

frmMain::~frmMain()
{
    // The other windows of the program live no longer than the main window.
    delete m_frmNEWRec.data();
    delete m_frmImport.data();
    delete m_form1.data();
    delete m_form2.data();
    delete m_frmAbout.data();
}

frmImport *frmMain::importDialog() const
{
    return m_frmImport;
}

Form1 *frmMain::waitWindow() const
{
    return m_form1;
}

Form2 *frmMain::readerWindow() const
{
    return m_form2;
}

void frmMain::buildControls()
{
    const QFont fieldFont = Look::font(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont arialBold = Look::font(QStringLiteral("Arial"), 8.25, true);

    // The search row; its buttons come with the others below.
    Frame2 = makeFrame(this, "Frame2");
    Look::placeTwips(Frame2, 1170, 60, 4560, 480);
    Label2 = Controls::makeLabel(Frame2, "Label2", QStringLiteral("Text to find :"), fieldFont);
    Look::placeTwips(Label2, 90, 165, 1215, 210);
    txtText = new QLineEdit(Frame2);
    txtText->setObjectName(QStringLiteral("txtText"));
    Look::makeUnlimited(txtText);
    Look::setBoxColor(txtText, Qt::white);
    Look::placeTwips(txtText, 1320, 105, 1680, 285);
    TypedCapitals::install(txtText);

    // The record boxes, each after its label; locked and grey until "Edit".
    struct Row { QLabel *frmMain::*label; QLineEdit *frmMain::*box; const char *labelName;
                 const char *boxName; const char *caption; int top; int height; };
    const Row rows[] = {
        {&frmMain::lblDX, &frmMain::txtDX, "lblDX", "txtDX", "Callsign :", 675, 285},
        {&frmMain::lblMGR, &frmMain::txtMGR, "lblMGR", "txtMGR", "KEZ num :", 1020, 285},
        {&frmMain::lbladdress, &frmMain::txtadr, "lbladdress", "txtadr", "Notes :", 1365, 765},
    };
    for (const Row &row : rows) {
        QLabel *label = Controls::makeLabel(this, row.labelName, QString::fromLatin1(row.caption),
                                            fieldFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Look::placeTwips(label, 60, row.top + 45, 990, 195);
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(row.boxName));
        Look::makeUnlimited(box);
        Look::placeTwips(box, 1080, row.top, 2640, row.height);
        this->*row.label = label;
        this->*row.box = box;
    }
    TypedCapitals::install(txtDX);
    // The notes box is tall but holds one line, which stands at its top.
    txtadr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lockRecordBoxes(true);

    // The logo.
    Frame3 = makeFrame(this, "Frame3");
    Look::placeTwips(Frame3, 3840, 600, 1830, 1560);
    Frame3->setCursor(QCursor(Look::picture(QStringLiteral(":/images/question.png"))));
    Shape1_1 = new ShapeOutline(QColor(38, 183, 41), Frame3);
    Shape1_1->setObjectName(QStringLiteral("Shape1(1)"));
    Look::placeTwips(Shape1_1, 135, 150, 1650, 840);
    Shape1_0 = new ShapeOutline(Qt::white, Frame3);
    Shape1_0->setObjectName(QStringLiteral("Shape1(0)"));
    Look::placeTwips(Shape1_0, 90, 105, 1650, 840);
    Image2 = Controls::makeLabel(Frame3, "Image2", QString());
    Image2->setPixmap(Look::picture(QStringLiteral(":/images/logo.bmp")));
    Image2->setScaledContents(true);
    Look::placeTwips(Image2, 105, 120, 1620, 810);
    Shape1_0->raise();
    Label3 = Controls::makeLabel(Frame3, "Label3", Kez::MakerCallsign, arialBold);
    Label3->setAlignment(Qt::AlignCenter);
    Look::placeTwips(Label3, 0, 1020, 1830, 240);
    Label5 = Controls::makeLabel(Frame3, "Label5", QStringLiteral("KEZ award helper"), arialBold);
    Label5->setAlignment(Qt::AlignCenter);
    Look::placeTwips(Label5, 0, 1290, 1830, 240);

    // The action frame.
    Frame1 = makeFrame(this, "Frame1");
    Look::placeTwips(Frame1, 120, 2220, 5550, 1560);

    // The buttons. Those of the action row are children of the frame; the four record
    // buttons and "See updates" stand on the window over the frame's area. The rewrite
    // step of "Save" is bound to "Update", which stands out of sight.
    struct ButtonRow { QPushButton *frmMain::*button; QGroupBox *frmMain::*frame; const char *name;
                       const char *caption; const char *tip; int left; int top; int width;
                       int height; bool light; };
    const ButtonRow buttons[] = {
        {&frmMain::cmdenter, &frmMain::Frame2, "cmdenter", "Go", "Find", 3045, 75, 600, 345, false},
        {&frmMain::cmdBACK, &frmMain::Frame2, "cmdBACK", "<", "Find previous", 3660, 75, 420, 345, false},
        {&frmMain::cmdNEXT, &frmMain::Frame2, "cmdNEXT", ">", "Find Next", 4095, 75, 420, 345, false},
        {&frmMain::cmdEoR, &frmMain::Frame1, "cmdEoR", "Edit", "Edit/Save this record", 180, 615, 1200, 375, false},
        {&frmMain::cmdcancel, &frmMain::Frame1, "cmdcancel", "Cancel", "Cancel editing of record", 1500, 615, 1200, 375, false},
        {&frmMain::Command8, &frmMain::Frame1, "Command8", "Import", "Import records", 2820, 615, 1200, 375, false},
        {&frmMain::cmdhelp, &frmMain::Frame1, "cmdhelp", "Help", "", 4140, 615, 1215, 375, true},
        {&frmMain::Command6, &frmMain::Frame1, "Command6", "Add new", "Add new record to database", 180, 1050, 1200, 375, false},
        {&frmMain::Command7, &frmMain::Frame1, "Command7", "Delete", "Delete this record from database", 1500, 1050, 1200, 375, false},
        {&frmMain::cmdDelAll, &frmMain::Frame1, "cmdDelAll", "Clear all base", "", 2820, 1050, 1200, 375, false},
        {&frmMain::Command5, &frmMain::Frame1, "Command5", "Update", "", -2000, 1050, 1200, 375, false},
        {&frmMain::Command3, nullptr, "Command3", "<<", "First record", 300, 2400, 1200, 375, false},
        {&frmMain::Command1, nullptr, "Command1", "<", "Previous record", 1620, 2400, 1200, 375, false},
        {&frmMain::Command2, nullptr, "Command2", ">", "Next record", 2940, 2400, 1200, 375, false},
        {&frmMain::Command4, nullptr, "Command4", ">>", "Last record", 4260, 2400, 1200, 375, false},
        {&frmMain::cmdUpdate, nullptr, "cmdUpdate", "See updates", "", 4260, 3270, 1200, 375, true},
    };
    for (const ButtonRow &row : buttons) {
        QWidget *parent = row.frame ? static_cast<QWidget *>(this->*row.frame) : this;
        QPushButton *b = Controls::makeButton(parent, row.name, QString::fromLatin1(row.caption),
                                              row.light ? kButtonLight : kButtonGrey);
        b->setToolTip(QString::fromLatin1(row.tip));
        // Enter presses the button that has the focus, as Space does. The window has no
        // default button, so Enter elsewhere (in the search box) presses nothing.
        b->setAutoDefault(true);
        Look::placeTwips(b, row.left, row.top, row.width, row.height);
        this->*row.button = b;
    }
    cmdBACK->setEnabled(false);
    cmdNEXT->setEnabled(false);
    cmdcancel->setEnabled(false);
    // Only "Save" may run the rewrite step: no Tab, key or click reaches its button.
    Command5->setFocusPolicy(Qt::NoFocus);
    Command5->hide();

    // The e-mail link.
    Mail = Controls::makeLabel(this, "Mail", Kez::MakerEmail.toUpper(),
                               Look::font(QStringLiteral("System"), 9.75, true));
    Look::setTextColor(Mail, Look::MailColor);
    Mail->setCursor(Look::linkPointer());
    Mail->move(Look::twips(120), Look::twips(3900));
    Mail->adjustSize();

    // The status line.
    lblStatus = Controls::makeLabel(this, "lblStatus", QString(),
                                    Look::font(QStringLiteral("Arial"), 11.25, true));
    lblStatus->setAlignment(Qt::AlignCenter);
    Look::setTextColor(lblStatus, QColor(255, 0, 0));
    Look::placeTwips(lblStatus, 0, 4785, 2895, 345);
    lblRecCount = Controls::makeLabel(this, "lblRecCount", QString());
    Look::setTextColor(lblRecCount, QColor(0, 0, 255));
    // The other half of the line is shared so that the longest counts fit.
    Look::placeTwips(lblRecCount, 2895, 4785, 1275, 345);
    lbltotal = Controls::makeLabel(this, "lbltotal", QString());
    Look::setTextColor(lbltotal, QColor(0, 0, 255));
    Look::placeTwips(lbltotal, 4170, 4785, 1620, 345);
    for (QLabel *l : {lblStatus, lblRecCount, lbltotal})
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // The merge timer of the import; only the import dialog switches it on.
    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(5);

    // The hidden help menu, shown only as a pop-up from the logo.
    helpmnu = new QMenu(QStringLiteral("help"), this);
    helpmnu->setObjectName(QStringLiteral("helpmnu"));
    mnuAbout = helpmnu->addAction(QStringLiteral("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnudefis = helpmnu->addSeparator();
    mnudefis->setObjectName(QStringLiteral("mnudefis"));
    mnuHelp = helpmnu->addAction(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));

    // Keyboard order follows the window from top to bottom.
    QWidget *const tabOrder[] = {txtText, cmdenter, cmdBACK, cmdNEXT, txtDX, txtMGR, txtadr,
                                 Command3, Command1, Command2, Command4, cmdEoR, cmdcancel,
                                 Command8, cmdhelp, Command6, Command7, cmdDelAll, cmdUpdate};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void frmMain::connectHandlers()
{
    connect(Command3, &QPushButton::clicked, this, &frmMain::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMain::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMain::Command4_Click);

    connect(cmdenter, &QPushButton::clicked, this, &frmMain::cmdenter_Click);
    connect(cmdNEXT, &QPushButton::clicked, this, &frmMain::cmdNEXT_Click);
    connect(cmdBACK, &QPushButton::clicked, this, &frmMain::cmdBACK_Click);

    connect(cmdEoR, &QPushButton::clicked, this, &frmMain::cmdEoR_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmMain::cmdcancel_Click);

    connect(Command6, &QPushButton::clicked, this, &frmMain::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmMain::Command7_Click);
    connect(cmdDelAll, &QPushButton::clicked, this, &frmMain::cmdDelAll_Click);

    connect(Command8, &QPushButton::clicked, this, &frmMain::Command8_Click);
    connect(tmr1, &QTimer::timeout, this, &frmMain::tmr1_Timer);

    connect(cmdUpdate, &QPushButton::clicked, this, &frmMain::cmdUpdate_Click);
    connect(cmdhelp, &QPushButton::clicked, this, &frmMain::cmdhelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmMain::mnuHelp_Click);

    // Clicks and mouse moves on labels and frames come in through the event filter.
    for (QWidget *w : {static_cast<QWidget *>(Mail), static_cast<QWidget *>(Frame1),
                       static_cast<QWidget *>(Frame3), static_cast<QWidget *>(Image2),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label5)})
        w->installEventFilter(this);
    setMouseTracking(true);
    Frame1->setMouseTracking(true);
    Mail->setMouseTracking(true);
}

// ---- The load -----------------------------------------------------------------------

void frmMain::moveToStoredPosition()
{
    const QString &section = Kez::PositionSection;
    SettingsStore settings;
    // The first run finds nothing stored: the window then opens at the top-left corner.
    if (settings.get(section, Kez::PositionLeftKey).isEmpty())
        settings.save(section, Kez::PositionLeftKey, QStringLiteral("0"));
    if (settings.get(section, Kez::PositionTopKey).isEmpty())
        settings.save(section, Kez::PositionTopKey, QStringLiteral("0"));

    QPoint pos(twipsTextToPixels(settings.get(section, Kez::PositionLeftKey)),
               twipsTextToPixels(settings.get(section, Kez::PositionTopKey)));

    // Partly off an edge is the user's own choice and stays, as long as the window can
    // still be taken hold of by its top; otherwise it could never be moved back.
    if (!canBeGrabbed(QRect(pos, frameGeometry().size()))) {
        if (QScreen *primary = QGuiApplication::primaryScreen())
            pos = primary->availableGeometry().topLeft();
    }
    move(pos);
}

void frmMain::storePosition()
{
    SettingsStore settings;
    settings.save(Kez::PositionSection, Kez::PositionLeftKey, pixelsToTwipsText(pos().x()));
    settings.save(Kez::PositionSection, Kez::PositionTopKey, pixelsToTwipsText(pos().y()));
}

bool frmMain::Form_Load()
{
    moveToStoredPosition();

    // The separator is added even at a root folder; the system reads "//" as "/".
    m_databasePath = AppFolder::path() + QLatin1Char('/') + Kez::DatabaseFileName;

    // What the last rewrite put in the file. Should the file not read back, the store
    // holds that, so that no later change undoes the write.
    const QByteArray written = std::exchange(m_written, QByteArray());
    // Only the first load of a run meets an empty store; every later one is a reload.
    const bool firstLoad = m_store.isEmpty();
    // The file now holds what the store held, changed: the old records go before the
    // reading, so that a change holds no more than two copies of the base.
    if (!written.isEmpty())
        m_store.release();

    using Read = RecordFile::ReadResult;
    Read result = m_store.load(m_databasePath);
    if (firstLoad && (result.status == Read::Missing || result.status == Read::Empty)) {
        // A first run, or a base emptied outside the program: start from the default
        // record so that there is always one record to show. It goes into the empty file
        // itself; a file that another program puts there meanwhile is read instead.
        QByteArray bytes;
        RecordFile::appendRecord(bytes, Kez::defaultRecord());
        QString error;
        if (!SafeWrite::writeIfEmpty(m_databasePath, bytes, &error)) {
            Messages::attention(this, QStringLiteral("The database file\n%1\ncannot be %2: %3")
                                          .arg(QDir::toNativeSeparators(m_databasePath),
                                               result.status == Read::Missing
                                                   ? QStringLiteral("created")
                                                   : QStringLiteral("written"),
                                               error),
                                QMessageBox::Critical);
            return false;
        }
        result = m_store.load(m_databasePath);
    }
    if (result.status != Read::Ok) {
        const QString file = QDir::toNativeSeparators(m_databasePath);
        const QString reason =
            Messages::readFailureReason(result, QStringLiteral("The file is empty."));
        if (firstLoad) {
            Messages::attention(this, QStringLiteral("The database file\n%1\ncannot be read: %2")
                                          .arg(file, reason),
                                QMessageBox::Critical);
            return false;
        }
        // A reload that cannot read the file throws nothing away and writes nothing:
        // the records stay in view, and the next change writes them back.
        if (!written.isEmpty())
            m_store.assignBytes(written);
        Messages::attention(this, QStringLiteral("The database file\n%1\ncannot be read: %2\n\n"
                                                 "The records shown are kept; the next change "
                                                 "writes them to the file.")
                                      .arg(file, reason));
    }

    selectRecord(0);
    storePosition();
    if (m_splash)
        m_splash->hide();
    return true;
}

namespace {

void tellNotSaved(QWidget *window, const QString &path, const QString &reason)
{
    Messages::attention(window, QStringLiteral("The database file\n%1\ncannot be saved: %2\n\n"
                                               "Nothing was changed.")
                                    .arg(QDir::toNativeSeparators(path), reason),
                        QMessageBox::Critical);
}

} // namespace

bool frmMain::rewriteDatabase(const QByteArray &content)
{
    QString error;
    if (SafeWrite::replaceFile(m_databasePath, content, &error)) {
        m_written = content;
        return true;
    }
    tellNotSaved(this, m_databasePath, error);
    return false;
}

bool frmMain::changeBuilt(RecordLists::Built built, int badField)
{
    switch (built) {
    case RecordLists::Built::Ok:
        return true;
    case RecordLists::Built::Unencodable:
        Messages::refuseUnencodable(this, badField);
        return false;
    case RecordLists::Built::NoMemory:
        tellNotSaved(this, m_databasePath, RecordFile::tooLarge(m_store.byteSize()));
        return false;
    }
    return false;
}

// ---- Record display and browsing ------------------------------------------------------

void frmMain::selectRecord(int index)
{
    m_store.setListIndex(index);
    sbGetTXT();
    tmrRecCount_Timer();
}

void frmMain::sbGetTXT()
{
    const BaseRecord &r = m_store.current();
    txtDX->setText(r.DX);
    txtMGR->setText(r.MGR);
    txtadr->setText(r.Adr);
    // Show each field from its start, not scrolled to its end.
    for (QLineEdit *box : {txtDX, txtMGR, txtadr})
        box->setCursorPosition(0);
}

// The record counters. They are written after every change of the current record or
// of the store, which shows the same as a timer polling the store would, without the
// cost of one running all the time.
void frmMain::tmrRecCount_Timer()
{
    lblRecCount->setText(QStringLiteral("Record : ") + QString::number(m_store.listIndex() + 1));
    lbltotal->setText(QStringLiteral("Total records :") + QString::number(m_store.count()));
}

void frmMain::Command3_Click()
{
    selectRecord(0);
}

void frmMain::Command1_Click()
{
    if (m_store.listIndex() == 0)
        return;
    selectRecord(m_store.listIndex() - 1);
}

void frmMain::Command2_Click()
{
    if (m_store.listIndex() == m_store.count() - 1)
        return;
    selectRecord(m_store.listIndex() + 1);
}

void frmMain::Command4_Click()
{
    selectRecord(m_store.count() - 1);
}

void frmMain::lockRecordBoxes(bool locked)
{
    const QColor color = locked ? kButtonGrey : QColor(Qt::white);
    for (QLineEdit *box : {txtDX, txtMGR, txtadr}) {
        box->setReadOnly(locked);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, color);
        box->setPalette(p);
    }
}

// ---- Closing ---------------------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent *event)
{
    // QueryUnload: the place is kept for the next start; an edit in progress is dropped.
    storePosition();
    // Every other window of the program goes with the main window.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w != this && w->isVisible())
            w->close();
    }
    event->accept();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Labels and frames pass mouse events they do not use on to their parent: an event
    // handled here goes no further, or a move over Mail would reach the window's own
    // handler and a click on the logo picture would reach Frame3 a second time.
    if (event->type() == QEvent::MouseMove) {
        if (watched == Mail) {
            Mail_MouseMove();
            return true;
        }
        if (watched == Frame1) {
            Frame1_MouseMove();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint())) {
            if (watched == Mail) {
                Mail_Click();
                return true;
            }
            if (watched == Frame3 || watched == Image2 || watched == Label3 || watched == Label5) {
                Frame3_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::mouseMoveEvent(QMouseEvent *event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}
