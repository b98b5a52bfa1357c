/*
 * Makes typed text come out in capitals in a line edit: a filter owned by the box catches key
 * presses and input-method commits, maps each character through CodePage::toUpper, and when that
 * changes anything sends a copy carrying the capitals to the same box and swallows the original.
 */
#include "typedcapitals.h"

#include "codepage.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include <memory>

namespace {

QString capitals(const QString &text)
{
    QString upper = text;
    for (QChar &ch : upper)
        ch = CodePage::toUpper(ch);
    return upper;
}

class CapitalsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString upper = capitals(key->text());
            // Text already in capitals, or empty as with arrows and shortcuts, passes unchanged;
            // the resent copy also passes here, so it is not filtered again.
            if (upper == key->text())
                return false;
            // The box gets the same key with the capital instead.
            QKeyEvent capital(QEvent::KeyPress, key->key(), key->modifiers(), upper,
                              key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(watched, &capital);
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            // Dead keys and compose sequences arrive as text committed by the input
            // method; that text is typed too.
            auto *composed = static_cast<QInputMethodEvent *>(event);
            const QString upper = capitals(composed->commitString());
            if (upper == composed->commitString())
                return false;
            std::unique_ptr<QInputMethodEvent> capital(composed->clone());
            // Only the commit text is replaced; the replacement range and everything else cloned
            // from the original stay as they were.
            capital->setCommitString(upper, composed->replacementStart(),
                                     composed->replacementLength());
            QCoreApplication::sendEvent(watched, capital.get());
            return true;
        }
        return false;
    }
};

} // namespace

namespace TypedCapitals {

void install(QLineEdit *box)
{
    box->installEventFilter(new CapitalsFilter(box));
}

} // namespace TypedCapitals
