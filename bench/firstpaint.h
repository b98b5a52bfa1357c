#pragma once

// The end of a start-up: the moment the first paint of a program's window has been
// delivered. The start-up children of bench_startup (KEZ itself and the floor, a minimal
// window) note it with the same watcher and the same clock, the launcher's.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <time.h>

namespace FirstPaint {

inline qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Watches every object of the application for the first paint of the window that
// isWatched accepts; once that paint is over, writes "<end of the paint> <startedAt>" in
// nanoseconds to the output file and ends the event loop. A window that shows not what
// it should (isRight false) ends it with status 5; a run of a minute, with status 3.
class Watcher : public QObject
{
public:
    Watcher(const QString &outputPath, std::function<bool(QObject *)> isWatched,
            std::function<bool(QObject *)> isRight = nullptr)
        : m_outputPath(outputPath), m_isWatched(std::move(isWatched)), m_isRight(std::move(isRight))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(60000, this, [] { QCoreApplication::exit(3); });
    }

    qint64 startedAt = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && m_isWatched(watched)) {
            m_seen = true;
            // A zero timer runs once the paint of the whole window has been delivered.
            QTimer::singleShot(0, this, [this, watched] {
                const qint64 shownAt = monotonicNs();
                if (m_isRight && !m_isRight(watched)) {
                    QCoreApplication::exit(5);
                    return;
                }
                QFile out(m_outputPath);
                const QByteArray times = QByteArray::number(shownAt) + ' ' + QByteArray::number(startedAt);
                const bool written = out.open(QIODevice::WriteOnly) && out.write(times) == times.size();
                QCoreApplication::exit(written ? 0 : 4);
            });
        }
        return false;
    }

private:
    QString m_outputPath;
    std::function<bool(QObject *)> m_isWatched;
    std::function<bool(QObject *)> m_isRight;
    bool m_seen = false;
};

} // namespace FirstPaint
