#include "showpainted.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Notes the expose of a window, and ends an event loop when it comes.
class ExposeWait : public QObject
{
public:
    ExposeWait(QWindow *window, QEventLoop *loop) : m_window(window), m_loop(loop)
    {
        window->installEventFilter(this);
    }
    bool exposed() const { return m_exposed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_exposed = true;
            m_loop->quit();  // after this event, which paints the window
        }
        return false;
    }

private:
    QWindow *m_window;
    QEventLoop *m_loop;
    bool m_exposed = false;
};

// Longer than any window system takes to expose a window it has just mapped; a window it
// never exposes (another desktop) only delays what follows by this much.
constexpr int kExposeWaitMs = 1000;

} // namespace

void showPainted(QWidget *window)
{
    const bool wasShown = window->isVisible();
    window->winId();  // the window system's window, to be watched from the start
    QWindow *handle = window->windowHandle();
    QEventLoop loop;
    ExposeWait wait(handle, &loop);
    window->show();
    window->raise();
    // A window that is shown is only mapped; the window system, or the window manager,
    // exposes it a moment later. Until then nothing it paints reaches the screen.
    if (!wasShown && !wait.exposed()) {
        QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    window->repaint();
}
