#include "shellexec.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A file-size limit then fails a write with a reason that the program reports, rather
    // than killing it in the middle of one (a save in place would be left half done).
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    if (!Main())
        return 1;
    return app.exec();
}
