/*
 * Renders one help page from a JSON description onto a white image. First come the pictures, in
 * order: each is loaded relative to baseDir, cropped, framed with a painted title bar, and scaled
 * into its box, or drawn as a dashed placeholder when its file is missing. Then come the notes,
 * each a bold heading over wrapped text, so notes lie on top of pictures. Problems that still give
 * a page are added to warnings. A bad box or crop sets error and returns at once with a null
 * image.
 */
#include "pagecomposer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>

namespace {

const QColor headingColor(0, 0, 128);
const QColor frameGrey(192, 192, 192);

// A value that is not a four-element array fails. Non-numbers read as 0, so [10, 20, "x", 5] gives
// a zero width, which isValid rejects, as it does any negative size.
bool readRect(const QJsonValue &value, QRect *rect)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return false;
    *rect = QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    return rect->isValid();
}

// A plain window frame of the classic desktop: a raised grey border and a dark blue
// title bar. Snapshots taken with QWidget::grab() hold only the client area, and the
// pages should show the caption the user sees.
constexpr int borderWidth = 4;
constexpr int titleHeight = 18;

void drawWindowFrame(QPainter &p, const QRect &outer, const QString &caption, const QFont &font)
{
    // The whole outer rect is filled grey first, with a light top and left edge and a dark bottom
    // and right edge for the raised look. Callers paint the client picture or placeholder over the
    // middle afterwards.
    p.fillRect(outer, frameGrey);
    p.setPen(Qt::white);
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());

    // For a 200 x 100 outer rect, the title bar is 192 x 18 at (4, 4), so the client area starts
    // at row 22.
    const QRect title(outer.left() + borderWidth, outer.top() + borderWidth,
                      outer.width() - 2 * borderWidth, titleHeight);
    QLinearGradient gradient(title.topLeft(), title.topRight());
    gradient.setColorAt(0, QColor(0, 0, 128));
    gradient.setColorAt(1, QColor(16, 132, 208));
    p.fillRect(title, gradient);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

QImage inWindowFrame(const QImage &client, const QString &caption, const QFont &font)
{
    // A 300 x 200 client gives a 308 x 226 image: 4 pixels of border on each side and 18 of title.
    // The image is not cleared because drawWindowFrame fills all of it.
    QImage framed(client.width() + 2 * borderWidth,
                  client.height() + 2 * borderWidth + titleHeight, QImage::Format_RGB32);
    QPainter p(&framed);
    drawWindowFrame(p, framed.rect(), caption, font);
    p.drawImage(borderWidth, borderWidth + titleHeight, client);
    return framed;
}

void drawPlaceholder(QPainter &p, const QRect &box, const QString &caption,
                     const QString &words, const QFont &font)
{
    QRect inner = box;
    // Without a caption, the placeholder takes the whole box. With one, the frame is drawn first
    // and the placeholder fills only the part inside the border and title, as a framed picture
    // would.
    if (!caption.isEmpty()) {
        drawWindowFrame(p, box, caption, font);
        inner = box.adjusted(borderWidth, borderWidth + titleHeight, -borderWidth, -borderWidth);
    }
    p.fillRect(inner, QColor(246, 246, 246));
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel because drawRect with a one-pixel pen reaches one pixel past the rect's
    // width and height.
    p.drawRect(inner.adjusted(0, 0, -1, -1));
    QFont italic = font;
    italic.setItalic(true);
    // One pixel smaller than the note font but never below 8: 11 gives 10.
    italic.setPixelSize(qMax(8, font.pixelSize() - 1));
    p.setFont(italic);
    p.setPen(QColor(96, 96, 96));
    p.drawText(inner.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, words);
}

} // namespace

ComposedPage composePage(const QJsonObject &description, const QDir &baseDir)
{
    ComposedPage result;
    // Missing or non-numeric keys fall back to a 561 x 410 page and an 11-pixel font.
    const QSize size(description.value(QLatin1String("width")).toInt(561),
                     description.value(QLatin1String("height")).toInt(410));
    // The faces come with the tool (main.cpp), so a page drawn on any machine is the same.
    QFont font(description.value(QLatin1String("font")).toString(QStringLiteral("Liberation Sans")));
    font.setPixelSize(description.value(QLatin1String("fontSize")).toInt(11));

    // A box is warned about when its bottom row reaches visibleHeight. With 377 rows shown, box
    // [0, 360, 100, 20] ends at row 379 and is reported.
    const int visibleHeight = description.value(QLatin1String("visibleHeight")).toInt(size.height());
    const auto checkVisible = [&](const QRect &box, const QString &what) {
        if (box.bottom() >= visibleHeight)
            result.warnings << QStringLiteral("%1 reaches row %2, below the %3 rows shown")
                                   .arg(what).arg(box.bottom()).arg(visibleHeight);
    };

    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QJsonArray pictures = description.value(QLatin1String("pictures")).toArray();
    for (const QJsonValue &value : pictures) {
        const QJsonObject picture = value.toObject();
        QRect box;
        if (!readRect(picture.value(QLatin1String("box")), &box)) {
            result.error = QStringLiteral("a picture has no valid \"box\"");
            return result;
        }
        const QString caption = picture.value(QLatin1String("caption")).toString();
        const QString file = picture.value(QLatin1String("file")).toString();
        checkVisible(box, QStringLiteral("picture %1").arg(file));
        QImage shot;
        if (!file.isEmpty() && QFileInfo::exists(baseDir.filePath(file)))
            shot.load(baseDir.filePath(file));
        if (shot.isNull()) {
            const QString warning = QStringLiteral("no picture %1: drawing placeholders")
                                        .arg(file.isEmpty() ? caption : file);
            // Several pictures naming the same missing file give only one warning, because
            // identical text is not added twice.
            if (!result.warnings.contains(warning))
                result.warnings << warning;
            drawPlaceholder(p, box, caption,
                            picture.value(QLatin1String("placeholder")).toString(), font);
            continue;
        }
        QRect crop;
        if (picture.contains(QLatin1String("crop"))) {
            if (!readRect(picture.value(QLatin1String("crop")), &crop)) {
                result.error = QStringLiteral("picture %1 has an invalid \"crop\"").arg(file);
                return result;
            }
            // A crop that reaches past the image is only warned about; the copy is still taken.
            if (!shot.rect().contains(crop))
                result.warnings << QStringLiteral("crop of %1 reaches past its %2 x %3 pixels")
                                       .arg(file).arg(shot.width()).arg(shot.height());
            shot = shot.copy(crop);
        }
        // The frame goes on after cropping, so it surrounds only the kept part, and before
        // scaling, so it shrinks with the picture.
        if (!caption.isEmpty())
            shot = inWindowFrame(shot, caption, font);
        // The aspect ratio is kept, so a 308 x 226 picture in a 200 x 200 box becomes about 200 x
        // 147 at the box's top left; the rest of the box keeps what was painted there before.
        const QImage fitted = shot.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(box.topLeft(), fitted);
    }

    QFont headingFont = font;
    headingFont.setBold(true);
    const QJsonArray notes = description.value(QLatin1String("notes")).toArray();
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        QRect box;
        if (!readRect(note.value(QLatin1String("box")), &box)) {
            result.error = QStringLiteral("a note has no valid \"box\"");
            return result;
        }
        const QString heading = note.value(QLatin1String("heading")).toString();
        const QString text = note.value(QLatin1String("text")).toString();
        int top = box.top();
        if (!heading.isEmpty()) {
            p.setFont(headingFont);
            p.setPen(headingColor);
            QRect used;
            p.drawText(QRect(box.left(), top, box.width(), box.bottom() - top + 1),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, heading, &used);
            // used is the rect the heading's wrapped lines took, so the text starts 2 pixels below
            // its last line.
            top = used.bottom() + 2;
        }
        p.setFont(font);
        p.setPen(Qt::black);
        // qMax keeps the height from going negative when the heading already fills the box.
        const QRect textBox(box.left(), top, box.width(), qMax(0, box.bottom() - top + 1));
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        // Measured against a 10000-pixel-tall rect to learn the full height the wrapped text
        // needs, not only what fits.
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(textBox.topLeft(), QSize(box.width(), 10000)), flags, text);
        checkVisible(box, QStringLiteral("note \"%1\"").arg(heading));
        // With a box bottom of 199 and text needing rows down to 230, the warning says 31 px.
        if (needed.bottom() > box.bottom() || top > box.bottom())
            result.warnings << QStringLiteral("note \"%1\" runs %2 px past its box")
                                   .arg(heading.isEmpty() ? text.left(20) : heading)
                                   .arg(needed.bottom() - box.bottom());
        // The rect is at least as tall as the text needs, so lines past the box are still drawn,
        // as the header promises.
        p.drawText(QRect(textBox.topLeft(), needed.size().expandedTo(textBox.size())), flags, text);
    }
    // The painter is ended before page is converted.
    p.end();

    // Converts to the 24-bit format that ComposedPage::image documents.
    result.image = page.convertToFormat(QImage::Format_RGB888);
    return result;
}
