#pragma once

// What a user does with the keyboard and the clipboard, and what the main window's mouse
// pointer showed meanwhile.

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace UserInput {

// Types text key by key; QTest::keyClicks cannot type letters beyond ASCII.
inline void type(QWidget *box, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Selects everything in the box and deletes it, as a user would.
inline void erase(QWidget *box)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
}

inline void paste(QWidget *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Every change of a window's pointer shape, in order.
class CursorLog : public QObject
{
public:
    explicit CursorLog(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~CursorLog() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    QList<Qt::CursorShape> shapes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt announces one change more than once.
        if (watched == m_window && event->type() == QEvent::CursorChange
            && (shapes.isEmpty() || shapes.last() != m_window->cursor().shape()))
            shapes.append(m_window->cursor().shape());
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace UserInput
