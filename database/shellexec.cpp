// The start-up of the program: Main, run once before the event loop.

#include "shellexec.h"

#include "appfolder.h"
#include "constants.h"
#include "frmload.h"
#include "frmmain.h"
#include "messages.h"
#include "safewrite.h"

#include <QApplication>

bool Main()
{
    auto *splash = new frmLoad;
    splash->show();
    // The load holds the thread until it ends: let the splash window be drawn first.
    QApplication::processEvents();
    splash->repaint();

    // The database is the file beside the program and no other: where that folder cannot
    // be known, nothing is read or written.
    const QString folder = AppFolder::path();
    if (folder.isEmpty()) {
        delete splash;
        Messages::attention(nullptr, QStringLiteral("The folder of the program cannot be found, so "
                                                    "its database file cannot be opened.\n\n"
                                                    "Nothing was written."),
                            QMessageBox::Critical);
        return false;
    }

    // A rewrite cut off by a crash may have left its temporary file beside the database.
    SafeWrite::removeLeftovers(folder + QLatin1Char('/') + Kez::DatabaseFileName);

    auto *main = new frmMain;
    main->setSplash(splash);
    const bool loaded = main->Form_Load();
    delete splash;
    if (!loaded) {
        delete main;
        return false;
    }
    main->show();
    return true;
}
