/*
 * Draws a push button itself: a classic bevel in the Button colour set by the constructor, a
 * centred word-wrapped caption, and a dotted focus frame. On each paint, paintEvent asks
 * captionRect for the face and captionFont for a size that fits there.
 */
#include "graphicalbutton.h"

#include <QFontInfo>
#include <QPainter>
#include <qdrawutil.h>

namespace {
constexpr int captionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int smallestPixelSize = 8;
}

GraphicalButton::GraphicalButton(const QString &caption, const QColor &backColor, QWidget *parent)
    : QPushButton(caption, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, backColor);
    setPalette(pal);
}

QRect GraphicalButton::captionRect() const
{
    return rect().adjusted(2, 2, -2, -2);
}

QFont GraphicalButton::captionFont() const
{
    QFont f = font();
    const QRect area = captionRect();
    // Shrinks one pixel at a time from the font's real pixel size and keeps the first size whose
    // wrapped caption lies inside the face. From 11, it tries 11, 10 and 9; if none fits, the size
    // stays at 9, because 8 is never tried. A font of 8 pixels or less is left as it is.
    for (int size = QFontInfo(f).pixelSize(); size > smallestPixelSize; --size) {
        f.setPixelSize(size);
        if (area.contains(QFontMetrics(f).boundingRect(area, captionFlags, text())))
            break;
    }
    return f;
}

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette pal = palette();
    const bool sunken = isDown();

    qDrawWinButton(&painter, rect(), pal, sunken, &pal.button());

    // A pressed button's caption moves down and right with the face.
    QRect textRect = captionRect();
    if (sunken)
        textRect.translate(1, 1);
    painter.setFont(captionFont());
    painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::ButtonText));
    painter.drawText(textRect, captionFlags, text());

    // The dotted frame is inset 3 pixels at the top left and 4 at the bottom right. A one-pixel
    // pen draws a rectangle one pixel wider and taller than its size, so the frame stays 3 pixels
    // in on every side.
    if (hasFocus()) {
        painter.setPen(QPen(pal.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}
