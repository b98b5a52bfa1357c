/*
 * Opens links through the desktop's URL handler and starts the help program without waiting for
 * it. When a start fails, it looks at the program file afterwards to give the caller a reason it
 * can show.
 */
#include "desktop.h"

#include "appfolder.h"
#include "constants.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Desktop {

void openTarget(const QString &target)
{
    QDesktopServices::openUrl(QUrl(target));
}

QString helpProgramPath()
{
#ifdef Q_OS_WIN
    // On Windows the program's file name carries the .exe suffix; elsewhere the name is used
    // alone.
    return AppFolder::path() + QLatin1Char('/') + Kez::HelpProgramName + QStringLiteral(".exe");
#else
    return AppFolder::path() + QLatin1Char('/') + Kez::HelpProgramName;
#endif
}

bool startProgram(const QString &path, QString *reason)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments({});
    if (process.startDetached())
        return true;

    // QProcess gives no reason for a failed detached start, so look at the file now that
    // the start has failed.
    if (reason) {
        const QFileInfo file(path);
        // The checks run from the most basic to the least: a missing file, then a folder, then a
        // file that may not be run. Only after those comes Qt's own error text, and a general text
        // when Qt has none.
        if (!file.exists())
            *reason = QStringLiteral("the file does not exist.");
        else if (file.isDir())
            *reason = QStringLiteral("it is a folder, not a program.");
        else if (!file.isExecutable())
            *reason = QStringLiteral("the file may not be run as a program.");
        else if (process.error() != QProcess::UnknownError)
            *reason = process.errorString() + QLatin1Char('.');
        else
            *reason = QStringLiteral("the system could not run it as a program.");
    }
    return false;
}

} // namespace Desktop
