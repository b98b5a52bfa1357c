// The floor of every start-up: a minimal Qt Widgets program, one window with a label and
// a line edit, built with the same flags as KEZ, that ends at the end of its first paint.
//
//   bench_floor <output file>
//
// Writes "<end of the first paint> <after the application object>" in nanoseconds of the
// monotonic clock, as the start-up child of KEZ does.

#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    FirstPaint::Watcher watcher(QString::fromLocal8Bit(argv[1]),
                                [&window](QObject *o) { return o == &window; });
    watcher.startedAt = FirstPaint::monotonicNs();
    auto *label = new QLabel(QStringLiteral("Callsign :"), &window);
    label->setGeometry(8, 8, 80, 20);
    auto *box = new QLineEdit(&window);
    box->setGeometry(96, 8, 160, 20);
    window.resize(264, 36);
    window.show();
    return app.exec();
}
