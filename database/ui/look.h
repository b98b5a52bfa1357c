#pragma once

#include "constants.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small helpers for the fixed, pixel-placed look that every window of the program has.
namespace Look {

constexpr int twips(int t) { return t / Kez::TwipsPerPixel; }

// The e-mail link's colour while the mouse is not over it.
inline const QColor MailColor(249, 70, 119);

// The pointing hand over the links; its hot spot is the fingertip.
QCursor linkPointer();

// A picture of the program's resources, by its path.
QPixmap picture(const QString &path);

// Places a control by its left, top, width and height in twips.
void placeTwips(QWidget *w, int left, int top, int width, int height);

// A font of the layout, by the name and size the layout gives. The faces come from the
// program's resources, so captions measure the same on every machine, and the size is
// in pixels as at 96 dots per inch, because the controls are placed in pixels too.
QFont font(const QString &family, double points, bool bold = false, bool italic = false);

// The font every window starts with: "MS Sans Serif" of 8.25 points.
QFont windowFont();

// Gives the windows that the program does not lay out itself (message boxes, pop-up
// menus, tooltips) the windows' face too, so that they look alike on every machine.
void useWindowFontEverywhere();

// The colour of a window, frame or label behind its controls. Boxes and lists inside keep
// their own paper: give them setBoxColor.
void setBackground(QWidget *w, const QColor &color);
// The paper of a text box, list or drop-down list. A drop-down list shows the end of a
// path that does not fit, and a dotted rectangle while it has the focus.
void setBoxColor(QWidget *w, const QColor &color);
void setTextColor(QWidget *w, const QColor &color);

// A button drawn in the graphical style: its face is the flat colour given, in a classic
// bevel, on every platform style, with a dotted rectangle inside it while it has the focus.
void setButtonColor(QPushButton *button, const QColor &color);

// A frame without caption: exactly the colour given inside a plain etched edge.
void setFrameColor(QWidget *frame, const QColor &color);

// Single-line boxes keep any length of text: the toolkit's default would cut a field.
void makeUnlimited(QLineEdit *box);

} // namespace Look
