#include "look.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QResource>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace Look {

namespace {

// The faces of the layout are not on this system: free faces with the same metrics
// stand in for them, taken from the resources. Registering a face costs about a
// millisecond, so each is registered when a window first asks for it: a start-up pays
// only for the faces of the splash and the main window. Returns the stand-in's family.
QString standIn(const QString &family, bool bold, bool italic)
{
    const QString sans = QStringLiteral("Liberation Sans");
    const QString serif = QStringLiteral("Liberation Serif");
    // A font that names a layout's family elsewhere finds the stand-in too.
    static const bool substituted = [&] {
        for (const char *layoutFamily : {"MS Sans Serif", "Arial", "System"})
            QFont::insertSubstitution(QLatin1String(layoutFamily), sans);
        QFont::insertSubstitution(QStringLiteral("MS Serif"), serif);
        return true;
    }();
    Q_UNUSED(substituted);
    // The serif face is carried in bold only, the one the layout uses.
    static const char *const files[] = {"LiberationSans-Regular", "LiberationSans-Bold",
                                        "LiberationSans-Italic", "LiberationSans-BoldItalic",
                                        "LiberationSerif-Bold"};
    static bool loaded[std::size(files)] = {};
    const bool isSerif = family == QLatin1String("MS Serif");
    const size_t face = isSerif ? 4 : size_t(bold) + 2 * size_t(italic);
    if (!std::exchange(loaded[face], true)) {
        // The face is read where the program holds it, not copied first.
        const QResource file(QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(files[face])));
        QFontDatabase::addApplicationFontFromData(
            file.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()), file.size())
                : file.uncompressedData());
    }
    return isSerif ? serif : sans;
}

// The classic mark of the focus: a rectangle of dots, every other pixel.
void drawFocusDots(QPainter *painter, const QRect &r, const QColor &color)
{
    painter->save();
    painter->setPen(color);
    const auto dot = [&](int x, int y) {
        if ((x - r.left() + y - r.top()) % 2 == 0)
            painter->drawPoint(x, y);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        dot(r.right(), y);
    }
    painter->restore();
}

// Draws button faces flat in the palette's colour in a classic bevel, a drop-down list's
// field in its paper colour and a frame in its own colour inside an etched edge, with
// the classic dotted focus mark; all else as the platform style draws it.
class GraphicalStyle : public QProxyStyle
{
public:
    GraphicalStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const QPalette &pal = option->palette;
        switch (element) {
        case PE_PanelButtonCommand:
            if (qobject_cast<const QComboBox *>(widget)) {
                qDrawWinPanel(painter, option->rect, pal, true, &pal.brush(QPalette::Base));
            } else {
                const bool sunken = option->state & (State_Sunken | State_On);
                qDrawWinButton(painter, option->rect, pal, sunken, &pal.brush(QPalette::Button));
            }
            return;
        case PE_FrameGroupBox:
            qDrawShadeRect(painter, option->rect, pal, true, 1, 0);
            return;
        case PE_FrameFocusRect:
            return;  // the dots of drawControl stand in for the platform's focus mark
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (element == CE_ComboBoxLabel && box) {
            const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
            // A path too long for the field shows its end, which names the volume.
            QStyleOptionComboBox shortened(*box);
            shortened.currentText = box->fontMetrics.elidedText(box->currentText, Qt::ElideLeft,
                                                                field.width() - 4);
            QProxyStyle::drawControl(element, &shortened, painter, widget);
            if (box->state & State_HasFocus)
                drawFocusDots(painter, field.adjusted(1, 1, -1, -1), box->palette.color(QPalette::Text));
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus))
            drawFocusDots(painter, option->rect.adjusted(4, 4, -4, -4),
                          option->palette.color(QPalette::ButtonText));
    }
};

QStyle *graphicalStyle()
{
    static QPointer<GraphicalStyle> style;
    if (!style) {
        style = new GraphicalStyle;
        style->setParent(qApp);  // lives as long as the application
    }
    return style;
}

} // namespace

QCursor linkPointer()
{
    return QCursor(picture(QStringLiteral(":/images/hand.png")), 12, 1);
}

QPixmap picture(const QString &path)
{
    // Told the format, the reader takes its own; otherwise it loads every image plugin of
    // the system to ask whether it knows the file first, a cost at every start-up.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

QFont font(const QString &family, double points, bool bold, bool italic)
{
    // Named by the stand-in itself: for a family it does not have, the toolkit asks the
    // system for fallbacks (a slow query) before it tries the substitute.
    QFont f(standIn(family, bold, italic));
    f.setPixelSize(int(std::lround(points * 96 / 72)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont windowFont()
{
    return font(QStringLiteral("MS Sans Serif"), 8.25);
}

void useWindowFontEverywhere()
{
    QApplication::setFont(windowFont());
}

void setBackground(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setBoxColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
    if (qobject_cast<QComboBox *>(w))
        w->setStyle(graphicalStyle());
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

void setFrameColor(QWidget *frame, const QColor &color)
{
    setBackground(frame, color);
    frame->setStyle(graphicalStyle());
}

void setButtonColor(QPushButton *button, const QColor &color)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, color);
    button->setPalette(p);
    button->setStyle(graphicalStyle());
}

void makeUnlimited(QLineEdit *box)
{
    box->setMaxLength(std::numeric_limits<int>::max());
}

} // namespace Look
