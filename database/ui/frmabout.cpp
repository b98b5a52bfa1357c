/*
 * Builds the About window: a fixed tool window with a caption only, painted with a texture. It
 * shows the icon, the title, the version, a web row and a mail row, and an OK button under an
 * etched line. The constructor places every control in twips and ends with Form_Load, which fills
 * in the title and version text. A left-button release on the web or mail address opens it through
 * the desktop. OK, Escape, Enter and Return all close the window, which then deletes itself.
 */
#include "frmabout.h"

#include "constants.h"
#include "controls.h"
#include "desktop.h"
#include "look.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// One of the two rules that together draw the etched line above "OK".
class Rule : public QWidget
{
public:
    Rule(const QColor &color, QWidget *parent) : QWidget(parent)
    {
        // The rule is only decoration, so clicks pass through it to the window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Auto-fill paints the widget in its palette's window colour, and that colour is all the
        // rule shows.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
};

// A label sized to its caption, as the link rows are.
void placeAutoSized(QLabel *label, int leftTwips, int topTwips)
{
    label->move(Look::twips(leftTwips), Look::twips(topTwips));
    // Calling adjustSize after the move makes the label exactly as large as its caption in its
    // font.
    label->adjustSize();
}

} // namespace

frmAbout::frmAbout() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFont(Look::windowFont());
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed dialog frame with a caption only: no close box, no system menu, no minimize
    // or maximize button, and no button in the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QIcon(QStringLiteral(":/images/about_icon.png")));
    m_texture = QPixmap(QStringLiteral(":/images/about_texture.png"));

    const QFont linkFont = Look::font(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QCursor linkPointer = Look::linkPointer();

    Image1 = Controls::makeLabel(this, "Image1", QString());
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/about_icon.png")));
    Look::placeTwips(Image1, 240, 240, 480, 480);

    lblTitle = Controls::makeLabel(this, "lblTitle", QString(),
                                   Look::font(QStringLiteral("Arial"), 20.25, true));
    Look::placeTwips(lblTitle, 1050, 240, 3885, 480);
    lblVersion = Controls::makeLabel(this, "lblVersion", QString(),
                                     Look::font(QStringLiteral("MS Serif"), 12, true));
    Look::setTextColor(lblVersion, QColor(0, 0, 192));
    Look::placeTwips(lblVersion, 1050, 780, 3885, 345);

    Label1 = Controls::makeLabel(this, "Label1", QStringLiteral("WEB-page"), linkFont);
    placeAutoSized(Label1, 120, 1920);
    Label3 = Controls::makeLabel(this, "Label3", QStringLiteral(":"), linkFont);
    placeAutoSized(Label3, 1080, 1920);
    Label5 = Controls::makeLabel(this, "Label5", Kez::MakerWebPage, linkFont);
    placeAutoSized(Label5, 1200, 1920);
    Label5->setCursor(linkPointer);

    Label2 = Controls::makeLabel(this, "Label2", QStringLiteral("E-Mail"), linkFont);
    placeAutoSized(Label2, 120, 2160);
    Label4 = Controls::makeLabel(this, "Label4", QStringLiteral(":"), linkFont);
    placeAutoSized(Label4, 1080, 2160);
    Label6 = Controls::makeLabel(this, "Label6", Kez::MakerEmail, linkFont);
    placeAutoSized(Label6, 1200, 2160);
    Label6->setCursor(linkPointer);

    Line1_1 = new Rule(QColor(224, 224, 224), this);
    Line1_1->setObjectName(QStringLiteral("Line1(1)"));
    // The rules lie a pixel apart: a light one-pixel rule above a darker two-pixel rule, which
    // gives the etched look. Each runs to 5040 twips, so this one is 5040 - 90 = 4950 twips long.
    Line1_1->setGeometry(Look::twips(90), Look::twips(2445), Look::twips(5040 - 90), 1);
    Line1_0 = new Rule(QColor(192, 192, 192), this);
    Line1_0->setObjectName(QStringLiteral("Line1(0)"));
    Line1_0->setGeometry(Look::twips(105), Look::twips(2460), Look::twips(5040 - 105), 2);

    cmdOK = Controls::makeButton(this, "cmdOK", QStringLiteral("OK"), QColor(224, 224, 224));
    // With auto-default off, the focused button does not act on Return or Enter itself, so those
    // keys reach the window's keyPressEvent.
    cmdOK->setAutoDefault(false);
    Look::placeTwips(cmdOK, 2040, 2520, 1260, 345);

    lblDisclaimer = Controls::makeLabel(this, "lblDisclaimer", QStringLiteral("Warning: ..."),
                                        font());
    Look::placeTwips(lblDisclaimer, 255, 2625, 3870, 825);
    lblDisclaimer->hide();

    // Every text label is set to black here, not left to the desktop palette.
    for (QLabel *l : {lblTitle, Label1, Label3, Label5, Label2, Label4, Label6, lblDisclaimer})
        Look::setTextColor(l, Qt::black);

    // Client area 5085 x 2910 twips, its corner at 2340, 1935 twips on the screen.
    QPoint screenCorner;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screenCorner = screen->geometry().topLeft();
    // The window is set at a fixed offset from the primary screen's corner rather than centred: a
    // screen whose corner is at 0,0 puts it at twips(2340), twips(1935). With no primary screen,
    // the offset counts from 0,0.
    setGeometry(QRect(screenCorner + QPoint(Look::twips(2340), Look::twips(1935)),
                      QSize(Look::twips(5085), Look::twips(2910))));
    // Fixing the size to the geometry just set keeps the window from being resized.
    setFixedSize(size());

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    Label5->installEventFilter(this);
    Label6->installEventFilter(this);
    cmdOK->setFocus();

    // Form_Load runs last, because it writes into lblTitle and lblVersion, which must exist by
    // then.
    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + Kez::AppTitle);
    // The numbers are the project's version, compiled in, so the window carries no
    // version text of its own.
    const int major = KEZ_VERSION_MAJOR;
    const int minor = KEZ_VERSION_MINOR;
    const int revision = KEZ_VERSION_PATCH;
    // Each arg call fills the lowest remaining marker in turn, so 1, 2 and 3 give "Version 1.2.3".
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision));
    lblTitle->setText(Kez::AppTitle);
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::Label5_Click()
{
    // The address the label shows is the target.
    Desktop::openTarget(Label5->text());
}

void frmAbout::Label6_Click()
{
    // The mail row opens a mailto link built from the address constant, not from the label's text.
    Desktop::openTarget(QStringLiteral("mailto:") + Kez::MakerEmail);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = static_cast<QWidget *>(watched);
        if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
            // The filter is installed only on these two labels, so a watched object that is not
            // Label5 is Label6.
            if (watched == Label5)
                Label5_Click();
            else
                Label6_Click();
            // The release is consumed, so the link opens once and the event goes no further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // "OK" is the window's cancel button, and the only control that takes the focus, so
    // Esc, Enter and Return all press it.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdOK->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmAbout::paintEvent(QPaintEvent *)
{
    // The texture is drawn from the corner at its own size and is not scaled to the window.
    QPainter(this).drawPixmap(0, 0, m_texture);
}
