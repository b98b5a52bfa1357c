#include "typedcapitals.h"

#include "codepage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace {

class CapitalsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.isEmpty())
            return false;
        QString upper = text;
        for (QChar &ch : upper)
            ch = CodePage::toUpper(ch);
        if (upper == text)
            return false;
        // The box gets the same key with the capital instead.
        QKeyEvent capital(QEvent::KeyPress, key->key(), key->modifiers(), upper,
                          key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(watched, &capital);
        return true;
    }
};

} // namespace

namespace TypedCapitals {

void install(QLineEdit *box)
{
    box->installEventFilter(new CapitalsFilter(box));
}

} // namespace TypedCapitals
