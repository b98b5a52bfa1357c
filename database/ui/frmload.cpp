/*
 * Builds the splash window: a fixed-size frameless window with the splash picture at its top and a
 * blue "Loading" band filling the rest, centred on the primary screen.
 */
#include "frmload.h"

#include "look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

frmLoad::frmLoad() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLoad"));
    setFont(Look::windowFont());
    setFixedSize(Look::twips(3225), Look::twips(2025));
    Look::setBackground(this, QColor(224, 224, 224));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Look::picture(QStringLiteral(":/images/splash.bmp")));
    Image1->setGeometry(0, 0, 216, 107);

    Label1 = new QLabel(QStringLiteral(" Loading . . ."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Look::font(QStringLiteral("Arial"), 20.25, true, true));
    Look::setBackground(Label1, QColor(0, 0, 255));
    Look::setTextColor(Label1, QColor(255, 255, 0));
    // The band takes all the height left under the 107-pixel picture.
    Label1->setGeometry(0, 107, width(), height() - 107);
    // The face's line is taller than the band: centre the letters themselves, descenders
    // included, or the "g" would stand on the bottom edge.
    const QFontMetrics metrics(Label1->font());
    const QRect ink = metrics.tightBoundingRect(Label1->text());
    const int gap = (Label1->height() - ink.height()) / 2;
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // With bottom alignment the baseline sits one descent above the contents' bottom, so this
    // margin leaves exactly gap pixel rows under the lowest ink row.
    Label1->setContentsMargins(0, 0, 0, gap - metrics.descent() + ink.bottom() + 1);

    // Without a primary screen the window keeps its default place.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
}
