#include "appfolder.h"

#include <QCoreApplication>

namespace {
QString &testFolder()
{
    static QString folder;
    return folder;
}
} // namespace

namespace AppFolder {

QString path()
{
    if (!testFolder().isEmpty())
        return testFolder();
    return QCoreApplication::applicationDirPath();
}

void setPathForTesting(const QString &folder)
{
    testFolder() = folder;
}

} // namespace AppFolder
