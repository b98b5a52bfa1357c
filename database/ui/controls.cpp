/*
 * Builds the buttons and labels that several windows share. Each control gets its parent, its
 * caption and an object name read as Latin-1; a button also gets its flat face colour through
 * Look.
 */
#include "controls.h"

#include "look.h"

#include <QLabel>
#include <QPushButton>

namespace Controls {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QColor &face)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    Look::setButtonColor(b, face);
    return b;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Builds the plain label first, then sets the given font in place of the one it would take from
// its parent.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QFont &font)
{
    QLabel *l = makeLabel(parent, name, caption);
    l->setFont(font);
    return l;
}

} // namespace Controls
