/*
 * Builds a borderless wait window centred on the primary screen, with a framed yellow panel and a
 * red "Please wait ..." label, and draws its own one-pixel border. A left click released on the
 * window or on the label runs Form_Click, which emits clicked and then closes the window. Because
 * the window deletes itself on close, closeEvent sets m_unloading, and Form_Click checks it so
 * that a later click does nothing.
 */
#include "form1.h"

#include "controls.h"
#include "look.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// A filled rectangle with a two-pixel outline; clicks go through it to the window.
class FilledShape : public QWidget
{
public:
    explicit FilledShape(QWidget *parent) : QWidget(parent)
    {
        // The panel is only drawn, so clicks on it reach the window's own release handler.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 192));
        QPen pen(QColor(0, 0, 255));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        // Insetting by one pixel keeps the whole two-pixel pen inside the widget; a pen centred on
        // the edge would lose half its width outside.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

bool isLeftClick(QWidget *w, QMouseEvent *e)
{
    // A release counts only when it is the left button and lands inside the widget, so moving off
    // the widget before letting go cancels the click.
    return e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}

// The thin border around the client area, drawn by the window itself since it has no
// title bar from the window manager.
constexpr int kBorder = 1;

} // namespace

Form1::Form1()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setFont(Look::windowFont());
    setWindowTitle(QString());
    setAttribute(Qt::WA_DeleteOnClose);
    // The layout sizes are in twips; the drawn border adds one pixel on each side.
    setFixedSize(Look::twips(4305) + 2 * kBorder, Look::twips(720) + 2 * kBorder);
    Look::setBackground(this, QColor(0, 192, 192));

    Shape1 = new FilledShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Look::placeTwips(Shape1, 105, 105, 4110, 510);
    // Children are shifted by the border width so that they keep their places inside the frame the
    // window draws.
    Shape1->move(Shape1->pos() + QPoint(kBorder, kBorder));

    Label1 = Controls::makeLabel(this, "Label1", QStringLiteral("Please wait ..."),
                                 Look::font(QStringLiteral("Arial"), 18, false, true));
    Label1->setAlignment(Qt::AlignCenter);
    Look::setTextColor(Label1, QColor(192, 0, 0));
    Look::placeTwips(Label1, 240, 120, 3855, 375);
    Label1->move(Label1->pos() + QPoint(kBorder, kBorder));
    Label1->installEventFilter(this);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
}

void Form1::Form_Click()
{
    // After close the window lives until the event loop deletes it; any click in that time is
    // ignored.
    if (m_unloading)
        return;
    emit clicked();
    close();  // deletes the window once this handler has returned
}

void Form1::closeEvent(QCloseEvent *event)
{
    m_unloading = true;
    QWidget::closeEvent(event);
}

void Form1::Label1_Click()
{
    Form_Click();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease
        && isLeftClick(Label1, static_cast<QMouseEvent *>(event))) {
        Label1_Click();
        // Returning true stops the release here, so it does not also reach the window's own
        // release handler.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (isLeftClick(this, event))
        Form_Click();
    QWidget::mouseReleaseEvent(event);
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(64, 64, 64));
    // The rectangle is one pixel short at the right and bottom because a one-pixel pen draws a
    // rectangle one pixel wider and taller than its size.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
