// Renders the program's windows over a sample database to PNG files, so that their look
// can be compared and the help pages made from the real windows on any machine.
//
//   snapshots <output folder>
//
// Runs on the offscreen platform unless another one is asked for. The shots named
// "-help" are the ones the help pages are made from (see help/pagecomposer/main.cpp).

#include "appfolder.h"
#include "baserecord.h"
#include "constants.h"
#include "form1.h"
#include "frmimport.h"
#include "frmload.h"
#include "frmmain.h"
#include "frmnewrec.h"
#include "recordfile.h"
#include "shellexec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

const QVector<BaseRecord> kSample = {
    {Kez::MakerCallsign, QStringLiteral("0128"), Kez::MakerPostalAddress},
    {QStringLiteral("UA9YAB"), QStringLiteral("0215"), QStringLiteral("Красноярский край, Кежма")},
    {QStringLiteral("RA0AM"), QStringLiteral("0102"), QStringLiteral("Богучаны")},
    {QStringLiteral("RW0AR"), QStringLiteral("0128"), QStringLiteral("Кодинск")},
};

bool save(QWidget *window, const QString &folder, const QString &name)
{
    if (!window)
        return false;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// The folder the import dialog of the help shot opens in: the folder tree shows its path,
// so it gets a plain name of its own under the temporary folder when that name is free,
// and a made-up one otherwise. It is removed again at the end.
class SampleImportFolder
{
public:
    SampleImportFolder()
    {
        const QDir temp(QDir::tempPath());
        if (temp.mkdir(QStringLiteral("KEZ"))) {  // fails when it exists: never reuse one
            m_path = temp.filePath(QStringLiteral("KEZ"));
        } else {
            m_fallback.emplace();
            m_path = m_fallback->path();
        }
    }
    ~SampleImportFolder()
    {
        if (!m_fallback)
            QDir(m_path).removeRecursively();
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::optional<QTemporaryDir> m_fallback;
};

} // namespace

// Each further window of the program adds a line here: a name and how to open it from
// the main window; the window is grabbed as it shows and closed again.
struct Shot
{
    const char *name;
    std::function<QWidget *(frmMain *)> open;
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: snapshots <output folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir folder;
    AppFolder::setPathForTesting(folder.path());
    QByteArray bytes;
    RecordFile::encode(kSample, bytes);
    QFile db(folder.filePath(Kez::DatabaseFileName));
    if (!db.open(QIODevice::WriteOnly) || db.write(bytes) != bytes.size())
        return 1;
    db.close();

    if (!Main())
        return 1;
    frmMain *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<frmMain *>(w))
            main = m;
    if (!main)
        return 1;
    main->tmrRecCount_Timer();
    // For the help page: the first record, the maker's own, as the window opens on it.
    bool ok = save(main, out, QStringLiteral("frmMain-help"));

    main->Command2_Click();  // a record with Cyrillic notes
    main->tmrRecCount_Timer();
    ok = save(main, out, QStringLiteral("frmMain")) && ok;

    SampleImportFolder importFolder;

    const Shot shots[] = {
        {"frmLoad", [](frmMain *) -> QWidget * {
             // The splash window lives only during start-up: build one to look at.
             auto *w = new frmLoad;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             return w;
         }},
        {"frmAbout", [](frmMain *m) -> QWidget * {
             m->mnuAbout_Click();
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (w->objectName() == QLatin1String("frmAbout"))
                     return w;
             return nullptr;
         }},
        {"frmNEWRec", [](frmMain *m) -> QWidget * {
             // Modal in the program; shown modeless here so that it can be grabbed.
             auto *w = new frmNEWRec(m);
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             return w;
         }},
        {"frmImport", [](frmMain *m) -> QWidget * {
             // The dialog opens where the process stands: there, a folder and two files.
             const QDir here(AppFolder::path());
             here.mkpath(QStringLiteral("Archive"));
             QByteArray bytes;
             RecordFile::encode(kSample, bytes);
             for (const char *name : {"Kezhma.kez", "RA0AM 2024.kez"}) {
                 QFile f(here.filePath(QString::fromLatin1(name)));
                 if (f.open(QIODevice::WriteOnly))
                     f.write(bytes);
             }
             QDir::setCurrent(here.path());
             m->Command8_Click();
             return m->importDialog();
         }},
        {"Form1", [](frmMain *m) -> QWidget * {
             QWidget *w = m->loadWaitWindow();
             w->show();
             return w;
         }},
        {"frmImport-help", [&importFolder](frmMain *m) -> QWidget * {
             // For the help page: a short folder tree and one record file.
             const QDir here(importFolder.path());
             here.mkpath(QStringLiteral("Archive"));
             QByteArray bytes;
             RecordFile::encode(kSample, bytes);
             QFile f(here.filePath(QStringLiteral("Kezhma.kez")));
             if (f.open(QIODevice::WriteOnly))
                 f.write(bytes);
             f.close();
             QDir::setCurrent(here.path());
             m->Command8_Click();
             return m->importDialog();
         }},
    };
    for (const Shot &shot : shots) {
        QWidget *w = shot.open(main);
        ok = save(w, out, QString::fromLatin1(shot.name)) && ok;
        if (w && w != main)
            w->close();
    }
    main->close();
    QDir::setCurrent(QDir::tempPath());  // out of the sample folders before they go
    return ok ? 0 : 1;
}
