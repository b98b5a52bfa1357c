#pragma once

#include <QPushButton>

// A push button in the old "graphical" style: flat colour from the palette's Button role,
// a classic raised bevel, and a caption that wraps inside the button, as the narrow
// page buttons of the help window need. Drawing it ourselves keeps the colour on every
// platform style (some native styles ignore the palette).
class GraphicalButton : public QPushButton
{
    Q_OBJECT

public:
    GraphicalButton(const QString &caption, const QColor &backColor, QWidget *parent = nullptr);

    // Where the caption goes: the face inside the two-pixel bevel.
    QRect captionRect() const;
    // The button's font, made smaller where the fonts of this system would not let the
    // whole wrapped caption fit on the face.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
