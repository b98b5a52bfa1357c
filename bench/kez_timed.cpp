// KEZ as a user starts it, with one addition: it notes the end of the main window's first
// paint and then ends. bench_startup copies it beside each database, where KEZ would lie.
//
//   KEZ-timed <output file> <records the window must hold>
//
// Writes "<end of the first paint> <call of Main()>" in nanoseconds of the monotonic clock.

#include "firstpaint.h"

#include "frmmain.h"
#include "shellexec.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);  // as KEZ's own main() does
#endif
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int records = QByteArray(argv[2]).toInt();
    FirstPaint::Watcher watcher(
        QString::fromLocal8Bit(argv[1]), [](QObject *o) { return qobject_cast<frmMain *>(o) != nullptr; },
        [records](QObject *o) { return static_cast<frmMain *>(o)->store().count() == records; });
    watcher.startedAt = FirstPaint::monotonicNs();
    if (!Main())
        return 2;
    return app.exec();
}
