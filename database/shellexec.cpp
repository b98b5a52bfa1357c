#include "shellexec.h"

#include "appfolder.h"
#include "constants.h"
#include "frmload.h"
#include "frmmain.h"
#include "safewrite.h"

#include <QApplication>

bool Main()
{
    auto *splash = new frmLoad;
    splash->show();
    // The load holds the thread until it ends: let the splash window be drawn first.
    QApplication::processEvents();
    splash->repaint();

    // A rewrite cut off by a crash may have left its temporary file beside the database.
    SafeWrite::removeLeftovers(AppFolder::path() + QLatin1Char('/') + Kez::DatabaseFileName);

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
