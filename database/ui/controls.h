#pragma once

#include <QString>

class QColor;
class QFont;
class QLabel;
class QPushButton;
class QWidget;

// The controls that several windows build alike, each known by its name as the layout
// gives it.
namespace Controls {

// A button in the graphical style: its face is the flat colour given.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QColor &face);

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption);
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QFont &font);

} // namespace Controls
