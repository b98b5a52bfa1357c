// pagecomposer: draws a page of the help program from a page description.
//
//   pagecomposer <page.json> <page.png>
//
// All three pages at once, written into help/pages/ of the source tree:
//
//   cmake --build <build folder> --target help_pages
//
// The descriptions are help/pages/main.json, newrec.json and import.json; their format
// is described in pagecomposer.h. Each names the window snapshots it uses
// (help/pages/shots/*.png, client areas as QWidget::grab() gives them) and draws a
// labelled placeholder for any snapshot that is not there yet. After redrawing, rebuild
// Help so that the new pages go into its resources.
//
// Remaking the pages from the program's real windows:
//
//   1. cmake --build <build folder> --target snapshots
//      <build folder>/tools/snapshots/snapshots <out folder>
//   2. copy the shots made for the help into help/pages/shots/:
//        <out folder>/frmMain-help.png    ->  shots/main.png    (the maker's record)
//        <out folder>/frmNEWRec.png       ->  shots/newrec.png  (empty boxes)
//        <out folder>/frmImport-help.png  ->  shots/import.png  (one record file)
//   3. cmake --build <build folder> --target help_pages, then look at each page: when the
//      windows changed, mend the crops and boxes in the descriptions until no warning is
//      left and nothing overlaps.
//   4. rebuild Help.

#include "pagecomposer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Text needs a GUI application, but this tool needs no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const char *face : {"LiberationSans-Regular", "LiberationSans-Bold", "LiberationSans-Italic"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(face)));

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: pagecomposer <page.json> <page.png>\n");
        return 2;
    }
    const QString descriptionPath = args.at(1);
    const QString outputPath = args.at(2);

    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pagecomposer: cannot read %s: %s\n", qPrintable(descriptionPath),
                     qPrintable(file.errorString()));
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        std::fprintf(stderr, "pagecomposer: %s: %s at offset %d\n", qPrintable(descriptionPath),
                     qPrintable(parseError.errorString()), parseError.offset);
        return 1;
    }

    const ComposedPage page = composePage(document.object(), QFileInfo(descriptionPath).dir());
    for (const QString &warning : page.warnings)
        std::fprintf(stderr, "pagecomposer: %s: %s\n", qPrintable(descriptionPath), qPrintable(warning));
    if (page.image.isNull()) {
        std::fprintf(stderr, "pagecomposer: %s: %s\n", qPrintable(descriptionPath), qPrintable(page.error));
        return 1;
    }
    if (!page.image.save(outputPath, "PNG")) {
        std::fprintf(stderr, "pagecomposer: cannot write %s\n", qPrintable(outputPath));
        return 1;
    }
    return 0;
}
