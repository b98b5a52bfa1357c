#pragma once

// A window manager maps a new window a moment after the program shows it, and only then
// exposes it: what the program paints before that never reaches the screen. This watch
// holds back a window's expose after each showing for such a moment, and notes whether
// the window was painted once exposed before a second window came to life, which is
// when the work that holds the thread begins.

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

class LateExposeWatch : public QObject
{
public:
    LateExposeWatch(const QString &window, const QString &next) : m_window(window), m_next(next)
    {
        qApp->installEventFilter(this);
    }
    ~LateExposeWatch() override { qApp->removeEventFilter(this); }

    bool nextCameToLife = false;
    bool paintedBefore = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QString name = watched->objectName();
        if (name == m_window && watched->isWidgetType()) {
            if (event->type() == QEvent::Show) {
                m_handle = static_cast<QWidget *>(watched)->windowHandle();
                m_held = false;
                m_exposed = false;
            } else if (event->type() == QEvent::Paint && m_exposed && m_handle
                       && m_handle->isExposed()) {
                m_painted = true;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose) {
            if (!m_held) {
                m_held = true;
                QPointer<QWindow> handle = m_handle;
                QTimer::singleShot(kLateMs, handle, [handle] {
                    QExposeEvent late(QRect(QPoint(), handle->size()));
                    QCoreApplication::sendEvent(handle, &late);
                });
                return true;
            }
            m_exposed = m_handle->isExposed();
        } else if (name == m_next && !nextCameToLife) {
            nextCameToLife = true;
            paintedBefore = m_painted;
        }
        return false;
    }

private:
    static constexpr int kLateMs = 50;
    QString m_window;
    QString m_next;
    QPointer<QWindow> m_handle;
    bool m_held = false;
    bool m_exposed = false;
    bool m_painted = false;
};
