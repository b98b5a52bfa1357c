// Renders the program's windows over a sample database to PNG files, so that their look
// can be compared and the help pages made from the real windows on any machine.
//
//   snapshots <output folder>          every window, to look at
//   snapshots --help <output folder>   the three pictures the help pages are made from:
//                                      main.png, newrec.png and import.png
//
// Runs on the offscreen platform unless another one is asked for. The help pictures
// live in help/pages/shots; `cmake --build <build> --target help_pages` takes them
// afresh and draws the pages from them (see help/pagecomposer/main.cpp), and the test
// tst_helpshots checks that they still show the windows as they are.

#include "appfolder.h"
#include "baserecord.h"
#include "constants.h"
#include "drives.h"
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
#include <QLockFile>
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

// The folder the import dialog of the help picture opens in. The folder tree shows its
// path, so it is always /tmp/KEZ: runs that take the pictures at the same time wait for
// each other, and a folder left by a run that died is known by its mark and made afresh.
// A /tmp/KEZ without the mark is someone else's and is left alone.
class SampleImportFolder
{
public:
    bool open(QString *error)
    {
        const QDir temp(QStringLiteral("/tmp"));
        m_lock.emplace(temp.filePath(QStringLiteral("KEZ-snapshots.lock")));
        if (!m_lock->tryLock(120000)) {
            *error = QStringLiteral("another run holds /tmp/KEZ-snapshots.lock");
            return false;
        }
        const QString path = temp.filePath(QStringLiteral("KEZ"));
        if (QFileInfo::exists(path)) {
            if (!QFileInfo::exists(QDir(path).filePath(kMark))) {
                *error = path + QStringLiteral(" is in the way: it was not made by snapshots");
                return false;
            }
            QDir(path).removeRecursively();
        }
        QFile mark(QDir(path).filePath(kMark));
        if (!temp.mkdir(QStringLiteral("KEZ")) || !mark.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot make ") + path;
            return false;
        }
        m_path = path;
        return true;
    }
    ~SampleImportFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    QString path() const { return m_path; }

private:
    static inline const QString kMark = QStringLiteral(".snapshots");
    std::optional<QLockFile> m_lock;
    QString m_path;
};

} // namespace

// Each further window of the program adds a line here: a name and how to open it from
// the main window; the window is grabbed as it shows and closed again.
struct Shot
{
    const char *name;
    std::function<QWidget *(frmMain *)> open;
};

QWidget *openNewRecord(frmMain *)
{
    // Modal in the program; shown modeless here so that it can be grabbed.
    auto *w = new frmNEWRec;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

// Opens the import dialog on the folder: its tree shows the folder's path.
QWidget *openImport(frmMain *m, const QString &folder, const QStringList &files)
{
    const QDir here(folder);
    here.mkpath(QStringLiteral("Archive"));
    QByteArray bytes;
    RecordFile::encode(kSample, bytes);
    for (const QString &name : files) {
        QFile f(here.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QDir::setCurrent(here.path());
    m->Command8_Click();
    return m->importDialog();
}

// The pictures of the help pages: the main window on the maker's record, as it opens,
// the empty new-record dialog, and the import dialog on a short tree with one file.
// Wherever this machine mounts /tmp, the import dialog sees one drive, the root, which
// holds the sample folder: the picture is the same on every machine.
bool helpShots(frmMain *main, const QString &out)
{
    SampleImportFolder importFolder;
    QString error;
    if (!importFolder.open(&error)) {
        QTextStream(stderr) << "snapshots: " << error << '\n';
        return false;
    }
    const QString mounts = QDir(importFolder.path()).filePath(QStringLiteral(".mounts"));
    QFile table(mounts);
    if (!table.open(QIODevice::WriteOnly) || table.write("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n") < 0
        || !table.flush()) {
        QTextStream(stderr) << "snapshots: cannot write " << mounts << '\n';
        return false;
    }
    Drives::setMountTableForTesting(mounts);
    bool ok = save(main, out, QStringLiteral("main"));
    const Shot shots[] = {
        {"newrec", openNewRecord},
        {"import", [&importFolder](frmMain *m) {
             return openImport(m, importFolder.path(), {QStringLiteral("Kezhma.kez")});
         }},
    };
    for (const Shot &shot : shots) {
        QWidget *w = shot.open(main);
        ok = save(w, out, QString::fromLatin1(shot.name)) && ok;
        if (w)
            w->close();
    }
    QDir::setCurrent(QDir::tempPath());  // out of the sample folder before it goes
    return ok;
}

// Every window, for a look.
bool allShots(frmMain *main, const QString &out)
{
    main->Command2_Click();  // a record with Cyrillic notes
    main->tmrRecCount_Timer();
    bool ok = save(main, out, QStringLiteral("frmMain"));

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
        {"frmNEWRec", openNewRecord},
        {"frmImport", [](frmMain *m) {
             // The dialog opens where the process stands: there, a folder and two files.
             return openImport(m, AppFolder::path(),
                               {QStringLiteral("Kezhma.kez"), QStringLiteral("RA0AM 2024.kez")});
         }},
        {"Form1", [](frmMain *m) -> QWidget * {
             QWidget *w = m->loadWaitWindow();
             w->show();
             return w;
         }},
    };
    for (const Shot &shot : shots) {
        QWidget *w = shot.open(main);
        ok = save(w, out, QString::fromLatin1(shot.name)) && ok;
        if (w && w != main)
            w->close();
    }
    QDir::setCurrent(QDir::tempPath());  // out of the sample folder before it goes
    return ok;
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool forHelp = !args.isEmpty() && args.first() == QLatin1String("--help");
    if (forHelp)
        args.removeFirst();
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: snapshots [--help] <output folder>\n";
        return 2;
    }
    const QString out = args.first();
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
    const bool ok = forHelp ? helpShots(main, out) : allShots(main, out);
    main->close();
    return ok ? 0 : 1;
}
