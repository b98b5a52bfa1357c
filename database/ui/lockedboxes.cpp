/*
 * An application-wide filter, parented to owner, swallows input-method events aimed at a read-only
 * QLineEdit and lets all other events through.
 */
#include "lockedboxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace {

class InputMethodGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::InputMethod)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        // qobject_cast gives null for other widgets, so they and writable boxes keep their
        // input-method text.
        return box && box->isReadOnly();
    }
};

} // namespace

namespace LockedBoxes {

void guard(QObject *owner)
{
    QCoreApplication::instance()->installEventFilter(new InputMethodGuard(owner));
}

} // namespace LockedBoxes
