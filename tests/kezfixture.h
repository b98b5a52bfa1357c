#pragma once

// Shared pieces of the window tests: a program folder of its own for every test, a
// private settings store, the start of the program exactly as a user starts it, and a
// way to answer the modal boxes it shows.

#include "appfolder.h"
#include "baserecord.h"
#include "frmmain.h"
#include "recordfile.h"
#include "shellexec.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace Fixture {

// A control of a window found by its object name, as a user's tool finds it. A control
// that is not there ends the test with its name.
template<class T>
T *control(const QObject *window, const char *name)
{
    T *found = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control \"%s\" of the kind asked for in %s", name,
               window ? qPrintable(window->objectName()) : "a window that is not there");
    return found;
}

inline QPushButton *button(const QObject *window, const char *name)
{
    return control<QPushButton>(window, name);
}

inline QLineEdit *box(const QObject *window, const char *name)
{
    return control<QLineEdit>(window, name);
}

inline QLabel *label(const QObject *window, const char *name)
{
    return control<QLabel>(window, name);
}

inline QByteArray fileBytes(const QVector<BaseRecord> &records)
{
    QByteArray out;
    if (!RecordFile::encode(records, out))
        qFatal("fixture records must be encodable");
    return out;
}

inline QVector<BaseRecord> numbered(int n, const QString &prefix = QStringLiteral("DX"))
{
    QVector<BaseRecord> records;
    for (int i = 0; i < n; ++i)
        records.append({prefix + QString::number(i), QString::number(100 + i),
                        QStringLiteral("Notes %1").arg(i)});
    return records;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

inline void clearSettings()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KEZ"),
                QStringLiteral("KEZ"));
    s.clear();
    s.sync();
}

inline QString storedSetting(const QString &key)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KEZ"),
                QStringLiteral("KEZ"));
    return s.value(QStringLiteral("frmMainPos/") + key).toString();
}

inline void storeSetting(const QString &key, const QString &value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KEZ"),
                QStringLiteral("KEZ"));
    s.setValue(QStringLiteral("frmMainPos/") + key, value);
    s.sync();
}

// What a message box showed, and the button that answered it.
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::CursorShape mainCursor = Qt::ArrowCursor;  // the main window's pointer meanwhile
    QFont textFont;  // the font its text was drawn in
};

// Answers the next modal message box with the given button, recording what it showed.
// Returns a shared record that fills in when the box has been answered.
inline std::shared_ptr<BoxSeen> answerNextBox(QMessageBox::StandardButton button,
                                              QWidget *mainWindow = nullptr)
{
    auto seen = std::make_shared<BoxSeen>();
    QPointer<QWidget> watchedMain(mainWindow);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, button, watchedMain, poll]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, *poll);
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        if (QPushButton *d = box->defaultButton())
            seen->defaultButton = box->standardButton(d);
        if (watchedMain)
            seen->mainCursor = watchedMain->cursor().shape();
        const auto labels = box->findChildren<QLabel *>();
        for (const QLabel *l : labels) {
            if (l->text() == box->text())
                seen->textFont = l->font();
        }
        QAbstractButton *b = box->button(button);
        if (!b)
            qFatal("the message box has no such button");
        b->click();
        *poll = nullptr;  // break the self-reference
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

// Answers every message box shown while it lives with its first button, noting what each
// showed: for steps that may or may not show one, where a box never shown must not leave
// a watcher behind that would answer the next test's box.
class BoxesAnswered
{
public:
    BoxesAnswered()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->buttons().isEmpty())
                return;
            BoxSeen seen;
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            m_seen.append(seen);
            box->buttons().first()->click();
        });
        m_timer.start(10);
    }
    const QVector<BoxSeen> &seen() const { return m_seen; }

private:
    QTimer m_timer;
    QVector<BoxSeen> m_seen;
};

// A program folder and a settings store of its own for one test.
class Program
{
public:
    Program() : m_folderPath(m_folder.path())
    {
        AppFolder::setPathForTesting(m_folderPath);
        clearSettings();
    }
    ~Program() { closeAll(); }

    QString folder() const { return m_folderPath; }
    QString databasePath() const { return m_folderPath + QStringLiteral("/Mainbase.dat"); }

    bool writeDatabase(const QByteArray &bytes) const { return writeFile(databasePath(), bytes); }
    bool writeDatabase(const QVector<BaseRecord> &records) const
    {
        return writeDatabase(fileBytes(records));
    }
    QByteArray database() const { return readFile(databasePath()); }

    // Starts the program as a user does; null when it did not start.
    frmMain *start()
    {
        if (!Main())
            return nullptr;
        return mainWindow();
    }

    static frmMain *mainWindow()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (auto *m = qobject_cast<frmMain *>(w))
                return m;
        }
        return nullptr;
    }

    static QWidget *topLevel(const QString &name)
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (w->objectName() == name)
                return w;
        }
        return nullptr;
    }

    // Closes and deletes every window, so that the next test starts from nothing.
    static void closeAll()
    {
        if (frmMain *m = mainWindow()) {
            m->close();
        }
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->parentWidget())
                windows.append(w);
        }
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir m_folder;
    QString m_folderPath;
};

// The folder of the settings file, where a write in place keeps the old bytes meanwhile.
inline QString settingsFolder()
{
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KEZ"),
                      QStringLiteral("KEZ"));
    return QFileInfo(s.fileName()).absolutePath();
}

// The copies of old bytes that writes in place left in the settings folder.
inline QStringList rollbackCopies()
{
    return QDir(settingsFolder()).entryList({QStringLiteral("*.KEZ-rollback-*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
}

// True while the process stands stopped (by SIGSTOP).
inline bool processStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) == "T";
}

// While it lives, the folder takes no new file from a user (root's rights pass it by):
// a save of a base in it goes in place.
class ClosedFolder
{
public:
    explicit ClosedFolder(const QString &folder) : m_folder(folder)
    {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ClosedFolder()
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
    }
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;

private:
    QString m_folder;
};

// The three boxes of the main window as a record.
inline BaseRecord shown(frmMain *m)
{
    return {box(m, "txtDX")->text(), box(m, "txtMGR")->text(), box(m, "txtadr")->text()};
}

} // namespace Fixture

// A test main that keeps the tests' settings away from the user's: the settings store
// is put in a folder of the test's own before anything reads it.
#define KEZ_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char *argv[])                                                      \
    {                                                                                     \
        QTemporaryDir configHome;                                                         \
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());                      \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                               \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                      \
        QApplication app(argc, argv);                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                          \
        TestClass tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                        \
        return QTest::qExec(&tc, argc, argv);                                             \
    }
