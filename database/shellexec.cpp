// The start-up of the program: Main, run once before the event loop.

#include "shellexec.h"

#include "appfolder.h"
#include "constants.h"
#include "frmload.h"
#include "frmmain.h"
#include "look.h"
#include "messages.h"
#include "safewrite.h"
#include "showpainted.h"

#include <QDir>

bool Main()
{
    Look::useWindowFontEverywhere();
    auto *splash = new frmLoad;
    // The load holds the thread until it ends: the splash window is drawn first.
    showPainted(splash);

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

    const QString database = folder + QLatin1Char('/') + Kez::DatabaseFileName;
    // A write in place that a crash cut off: the old bytes go back before anything reads
    // the file, or nothing goes on.
    const SafeWrite::Recovery recovery = SafeWrite::recoverCutWrite(database);
    const QString shownPath = QDir::toNativeSeparators(database);
    if (recovery.outcome == SafeWrite::Recovery::Restored) {
        Messages::attention(nullptr, QStringLiteral("The last save of the database file\n%1\nwas cut "
                                                    "off before it ended. The file has been put "
                                                    "back as it was before that save.")
                                         .arg(shownPath));
    } else if (recovery.outcome == SafeWrite::Recovery::Failed) {
        delete splash;
        Messages::attention(nullptr, QStringLiteral("The last save of the database file\n%1\nwas cut "
                                                    "off before it ended, and the file cannot be "
                                                    "put back as it was: %2\n\nIts old content is "
                                                    "kept in\n%3")
                                         .arg(shownPath, recovery.error,
                                              QDir::toNativeSeparators(recovery.copyPath)),
                            QMessageBox::Critical);
        return false;
    }

    // A rewrite cut off by a crash may have left its temporary file beside the database.
    SafeWrite::removeLeftovers(database);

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
