// The read path and the memory of a change on bases beyond the full one: each figure is
// taken in a process of its own, so that the memory it touches is fresh. Figures only.
//
//   bench_change make <folder>                  bases of about 2, 14, 68 and 200 MB (records
//                                               beyond the limit), and change-2MB, change-68MB
//   bench_change load <file>                    "cold <ms>" (first load), "warm <ms>" (median of 9 more)
//   bench_change import <folder>                import of <folder>/import.kez into <folder>/Mainbase.dat,
//                                               from "Ok" to the end of the merge: "wall <ms>", "cpu <ms>"
//   bench_change change <save|add|delete> <folder>
//                                               "peak <KiB>": the growth of the peak resident memory
//                                               over the change, "file <bytes>"
//
// The controls are reached by their names and clicked, as a user would; the boxes and the
// new-record dialog are answered as soon as they show (tests/modalanswers.h).

#include "benchdata.h"
#include "modalanswers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Bases of the realistic records, the full base's bytes repeated beyond the limit.
bool makeBases(const QString &folder)
{
    QByteArray full;
    if (!RecordFile::encode(BenchData::realisticRecords(), full))
        return false;
    const struct
    {
        const char *name;
        int copies;
    } bases[] = {{"2MB", 1}, {"14MB", 7}, {"68MB", 34}, {"200MB", 99}};
    for (const auto &base : bases) {
        const QString dir = folder + QLatin1Char('/') + QLatin1String(base.name);
        QFile f(dir + QStringLiteral("/Mainbase.dat"));
        if (!QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly))
            return false;
        for (int i = 0; i < base.copies; ++i) {
            if (f.write(full) != full.size())
                return false;
        }
    }
    // The 200 MB base also takes a full file of other records in.
    if (!BenchData::writeDatabase(folder + QStringLiteral("/200MB/import.kez"),
                                  BenchData::realisticRecords(Kez::RecordLimit, 2)))
        return false;

    // For the changes, bases that "Add new" can still add to: the full base less one
    // record, and as many records with notes of some 2 KB.
    QVector<BaseRecord> records = BenchData::realisticRecords(Kez::RecordLimit - 1);
    if (!QDir().mkpath(folder + QStringLiteral("/change-2MB"))
        || !BenchData::writeDatabase(folder + QStringLiteral("/change-2MB/Mainbase.dat"), records))
        return false;
    for (BaseRecord &r : records) {
        const QString notes = r.Adr;
        while (r.Adr.size() < 2000)
            r.Adr += QLatin1Char(' ') + notes;
    }
    return QDir().mkpath(folder + QStringLiteral("/change-68MB"))
           && BenchData::writeDatabase(folder + QStringLiteral("/change-68MB/Mainbase.dat"), records);
}

qint64 statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Lets the peak resident memory start again from what is resident now.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

frmMain *startIn(const QString &folder)
{
    AppFolder::setPathForTesting(folder);
    if (!Main())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<frmMain *>(w))
            return m;
    }
    return nullptr;
}

int load(const QString &file)
{
    QVector<double> ms;
    for (int i = 0; i < 10; ++i) {
        RecordLists store;
        QElapsedTimer clock;
        clock.start();
        if (store.load(file).status != RecordFile::ReadResult::Ok)
            return 1;
        ms.append(clock.nsecsElapsed() / 1e6);
    }
    std::printf("cold %.3f\n", ms.takeFirst());
    std::sort(ms.begin(), ms.end());
    std::printf("warm %.3f\n", ms.at(ms.size() / 2));
    return 0;
}

int import(const QString &folder)
{
    frmMain *m = startIn(folder);
    if (!m)
        return 1;
    ModalAnswers answers({}, 1);
    m->findChild<QPushButton *>(QStringLiteral("Command8"))->click();
    QWidget *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frmImport"))
            dialog = w;
    }
    if (!dialog)
        return 1;
    dialog->findChild<QLineEdit *>(QStringLiteral("txtSource"))->setText(folder + QStringLiteral("/import.kez"));
    auto *tmr1 = m->findChild<QTimer *>(QStringLiteral("tmr1"));
    const double cpuBefore = cpuMs();
    QElapsedTimer clock;
    clock.start();
    dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    while (tmr1->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("wall %.1f\ncpu %.1f\n", clock.nsecsElapsed() / 1e6, cpuMs() - cpuBefore);
    return 0;
}

int change(const QString &which, const QString &folder)
{
    frmMain *m = startIn(folder);
    if (!m)
        return 1;
    ModalAnswers answers({}, 1);
    auto button = [m](const char *name) { return m->findChild<QPushButton *>(QLatin1String(name)); };
    const qint64 before = statusKiB("VmRSS:");
    if (!resetPeak())
        return 1;
    if (which == QStringLiteral("save")) {
        button("cmdEoR")->click();
        m->findChild<QLineEdit *>(QStringLiteral("txtadr"))->setText(QStringLiteral("edited"));
        button("cmdEoR")->click();
    } else if (which == QStringLiteral("add")) {
        button("Command6")->click();
    } else if (which == QStringLiteral("delete")) {
        button("Command7")->click();
    } else {
        return 1;
    }
    std::printf("peak %lld\nfile %lld\n", statusKiB("VmHWM:") - before,
                QFileInfo(folder + QStringLiteral("/Mainbase.dat")).size());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QStringLiteral("make"))
        return makeBases(args.at(2)) ? 0 : 1;
    if (args.size() == 3 && args.at(1) == QStringLiteral("load"))
        return load(args.at(2));
    if (args.size() == 3 && args.at(1) == QStringLiteral("import"))
        return import(args.at(2));
    if (args.size() == 4 && args.at(1) == QStringLiteral("change"))
        return change(args.at(2), args.at(3));
    std::fprintf(stderr, "usage: bench_change make|load|import|change ... (see the source)\n");
    return 2;
}
