/*
 * Starts the help program: names the application from helpinfo.h, shows the single frmMain window
 * and runs the event loop until it quits.
 */
#include "frmmain.h"
#include "helpinfo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(HELP_TITLE));
    QCoreApplication::setApplicationVersion(QStringLiteral(HELP_VERSION));

    frmMain window;
    window.show();
    return app.exec();
}
