// What needs a process of its own: the start-up to the shown main window, the load of the
// store, the peak resident memory and the idle CPU use of KEZ, each with the full base of
// 32735 records, with a larger base of 40000 (Cyrillic notes, 7265 records beyond the
// limit) and with one record; the start-up of the floor, a minimal Qt window with a label
// and a line edit; and, on those very database files, the time of two plain tools, so
// that every figure of the speed report reads as a ratio on any machine.
// Figures only: nothing here fails on time. A child that cannot start or ends badly is a
// run error (exit status 1).
//
//   bench_startup [-o results.csv] [-rounds n] [-idle seconds] [-kez path/to/KEZ]
//
// Start-ups and loads take the median of -rounds (21), the tools of twice as many
// runs; idle CPU is measured over -idle (3) seconds. The bases and the floor take turns
// round by round, so that a machine that gets busier or quieter meanwhile weighs on all of
// them alike, and ratios are the medians of the ratios of each round's pair.
//
// A start-up is a fresh process of KEZ-timed (KEZ, ending at the end of its main
// window's first paint) in the base's folder, or of the floor; the launcher's clock and
// the child's are the same monotonic clock. The database file is in the page cache, as
// after any earlier start. It is timed from the launch and from the call of Main() (the
// floor: from its application object on); the data's share is the difference from the
// start-up with one record of the same round. The first load is the first load of the
// store in a fresh process, file in the page cache; the second load and the later ones of the
// same process are given beside it. Memory and idle CPU are those of the real KEZ, copied
// into a program folder of its own beside a Mainbase.dat.

#include "benchdata.h"
#include "benchreport.h"
#include "firstpaint.h"

#include "appfolder.h"
#include "frmmain.h"
#include "recordfile.h"
#include "recordlists.h"
#include "shellexec.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

const char LoadChildOption[] = "--load-child";
const QString TimedKez = QStringLiteral("KEZ-timed");

using FirstPaint::monotonicNs;
using BenchReport::median;
using BenchReport::Report;

// ---- The child that times the load ----------------------------------------------------

// Loads the base into a store again and again in one fresh process and writes the times
// of the first load, of the second and the median of the later ones.
int runLoadChild(char **argv)
{
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int expectedRecords = QByteArray(argv[3]).toInt();
    RecordLists store;
    QVector<double> ms;
    for (int i = 0; i < 9; ++i) {
        const qint64 start = monotonicNs();
        const RecordFile::ReadResult result = store.load(path);
        const qint64 end = monotonicNs();
        if (result.status != RecordFile::ReadResult::Ok || store.count() != expectedRecords)
            return 5;
        ms.append((end - start) / 1e6);
    }
    const QByteArray line = QByteArray::number(ms.at(0), 'f', 4) + ' ' + QByteArray::number(ms.at(1), 'f', 4)
                            + ' ' + QByteArray::number(median(ms.mid(2)), 'f', 4);
    QFile out(QString::fromLocal8Bit(argv[4]));
    return out.open(QIODevice::WriteOnly) && out.write(line) == line.size() ? 0 : 4;
}

// ---- Child processes -------------------------------------------------------------------

// Starts a program with stdout to outputPath (or nowhere) and stderr to errorPath, with
// the given variables added to this process's environment.
pid_t spawn(const QStringList &args, const QStringList &extraEnv, const QString &outputPath,
            const QString &errorPath)
{
    QList<QByteArray> argBytes;
    for (const QString &a : args)
        argBytes.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QList<QByteArray> envBytes;
    for (const QString &e : extraEnv)
        envBytes.append(e.toLocal8Bit());
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        const bool overridden = std::any_of(envBytes.cbegin(), envBytes.cend(),
                                            [&](const QByteArray &x) { return x.startsWith(name); });
        if (!overridden)
            envBytes.append(entry);
    }
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const QByteArray out = outputPath.isEmpty() ? QByteArray("/dev/null") : outputPath.toLocal8Bit();
    const QByteArray err = errorPath.isEmpty() ? QByteArray("/dev/null") : errorPath.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The exit status, or 128 plus the signal that ended it.
int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reaps the child if it has ended; its exit status then goes to *exitStatus.
bool hasEnded(pid_t pid, int *exitStatus = nullptr)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return false;
    if (exitStatus)
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// CPU time of each thread of a process, in nanoseconds, from the scheduler's own account.
// Threads that end between two readings take their share with them, which at idle is
// nothing worth counting.
QHash<QString, qint64> threadCpuNs(pid_t pid)
{
    QHash<QString, qint64> times;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(tid + QStringLiteral("/schedstat")));
        bool ok = false;
        qint64 ns = 0;
        if (f.open(QIODevice::ReadOnly))
            ns = f.readAll().split(' ').value(0).toLongLong(&ok);
        if (ok)
            times.insert(tid, ns);
    }
    return times;
}

// Kernels without the scheduler's account: the clock ticks of the whole process.
qint64 processTickNs(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // utime and stime are the 14th and 15th fields; the name in brackets may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    return ticks * 1000000000 / sysconf(_SC_CLK_TCK);
}

qint64 cpuNsSince(pid_t pid, const QHash<QString, qint64> &before, qint64 beforeTicks)
{
    const QHash<QString, qint64> now = threadCpuNs(pid);
    if (now.isEmpty())
        return processTickNs(pid) - beforeTicks;
    qint64 used = 0;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        used += it.value() - before.value(it.key(), 0);
    return used;
}

qint64 peakResidentKiB(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool containsSettingsFile(const QString &configFolder)
{
    QDirIterator it(configFolder, {QStringLiteral("*.conf")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

// KEZ is up once its load has stored the window position (the settings file appears just
// before the main window is shown) and it has then kept almost still for a quarter second.
// False when it ended; a program that never keeps still is taken as up after the timeout,
// and the idle figure then shows it.
bool waitUntilUp(pid_t pid, const QString &configFolder, bool *settled, int *exitStatus)
{
    const int stepMs = 25;
    const int stillSteps = 10;
    QElapsedTimer clock;
    clock.start();
    int still = 0;
    QHash<QString, qint64> last;
    qint64 lastTicks = 0;
    *settled = false;
    while (clock.elapsed() < 20000) {
        if (hasEnded(pid, exitStatus))
            return false;
        if (containsSettingsFile(configFolder)) {
            const qint64 used = last.isEmpty() && lastTicks == 0 ? stepMs * 1000000
                                                                 : cpuNsSince(pid, last, lastTicks);
            still = used < stepMs * 1000000 / 20 ? still + 1 : 0;
            if (still >= stillSteps) {
                *settled = true;
                return true;
            }
            last = threadCpuNs(pid);
            lastTicks = processTickNs(pid);
        }
        QThread::msleep(stepMs);
    }
    return true;
}

// ---- The report ------------------------------------------------------------------------

bool fail(const QString &what)
{
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(what));
    return false;
}

QString tail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll().right(2000));
}

// A database the figures are taken on, in a program folder of its own.
struct Base
{
    QString tag;
    QString folder;
    int records;  // the records the store holds: at most the limit
    QString database() const { return folder + QStringLiteral("/Mainbase.dat"); }
};

class Bench
{
public:
    QString kez;
    QString kezTimed;
    QString floor;
    QString work;
    int rounds = 21;
    int idleSeconds = 3;
    Report report;
    QVector<Base> bases;

    bool preparePrograms();
    bool timeReferenceTools();
    bool timeStartups();
    bool timeLoads();
    bool measureKez(const QString &tag, const QString &folder, bool idle);

private:
    bool timeTool(const QString &tag, const QStringList &args, const QString &output, int expectedStatus);
    // One run of a child of this program with the given options; false when it failed.
    bool runChild(const QStringList &options, const QString &errors, const QString &what);
    QString m_callsign;
};

bool Bench::preparePrograms()
{
    const QVector<BaseRecord> full = BenchData::realisticRecords();
    // The callsign the search benchmark looks for: one near the end of the file.
    m_callsign = full.at(Kez::RecordLimit - 10).DX;
    // The larger base goes on where the full one ends, past the limit.
    const QVector<BaseRecord> large = full + BenchData::realisticRecords(40000 - Kez::RecordLimit, 3);
    const struct
    {
        Base base;
        QVector<BaseRecord> records;
    } made[] = {{{QStringLiteral("full base"), work + QStringLiteral("/full"), Kez::RecordLimit}, full},
                {{QStringLiteral("one record"), work + QStringLiteral("/one"), 1}, full.mid(0, 1)},
                {{QStringLiteral("40000 records"), work + QStringLiteral("/large"), Kez::RecordLimit}, large}};
    for (const auto &m : made) {
        if (!QDir().mkpath(m.base.folder))
            return fail(QStringLiteral("cannot create %1").arg(m.base.folder));
        if (!BenchData::writeDatabase(m.base.database(), m.records))
            return fail(QStringLiteral("cannot write the database in %1").arg(m.base.folder));
        // KEZ finds Mainbase.dat beside its own executable, whose link the system resolves:
        // a copy, not a link.
        for (const auto &[program, name] : {std::pair(kez, QStringLiteral("KEZ")), std::pair(kezTimed, TimedKez)}) {
            if (!QFile::copy(program, m.base.folder + QLatin1Char('/') + name))
                return fail(QStringLiteral("cannot copy %1 into %2").arg(program, m.base.folder));
        }
        const qint64 size = QFileInfo(m.base.database()).size();
        report.add(QStringLiteral("database"), m.base.tag, QStringLiteral("Bytes"), size,
                   QStringLiteral("%1 bytes, %2 records").arg(size).arg(m.records.size()));
        bases.append(m.base);
    }
    return true;
}

bool Bench::timeTool(const QString &tag, const QStringList &args, const QString &output, int expectedStatus)
{
    const QString errors = work + QStringLiteral("/tool-stderr.txt");
    QVector<double> ms;
    // The first run only warms the caches.
    for (int i = 0; i <= 2 * rounds + 1; ++i) {
        const qint64 start = monotonicNs();
        const pid_t pid = spawn(args, {QStringLiteral("LC_ALL=C")}, output, errors);
        const int status = pid < 0 ? -1 : waitFor(pid);
        const qint64 end = monotonicNs();
        if (status != expectedStatus)
            return fail(QStringLiteral("%1 ended with status %2\n%3").arg(args.join(QLatin1Char(' '))).arg(status).arg(tail(errors)));
        if (i > 0)
            ms.append((end - start) / 1e6);
    }
    const double m = median(ms);
    report.add(QStringLiteral("reference"), tag, QStringLiteral("WalltimeMilliseconds"), m,
               QStringLiteral("%1 ms (median of %2 runs)").arg(m, 0, 'f', 2).arg(ms.size()));
    return true;
}

bool Bench::timeReferenceTools()
{
    const QString database = bases.at(0).database();
    const QString count = work + QStringLiteral("/grep-count.txt");
    // Every line ends in CR LF, so the whole line is the callsign and its CR. The count
    // goes to a file: grep stops at the first hit when its output goes nowhere.
    if (!timeTool(QStringLiteral("grep -c -x -F"),
                  {QStringLiteral("grep"), QStringLiteral("-c"), QStringLiteral("-x"), QStringLiteral("-F"),
                   m_callsign + QLatin1Char('\r'), database},
                  count, 0))
        return false;
    QFile counted(count);
    if (!counted.open(QIODevice::ReadOnly) || counted.readAll().trimmed().toInt() < 1)
        return fail(QStringLiteral("grep did not find %1 in %2").arg(m_callsign, database));
    // iconv decodes the whole of each file, as a whole process: the full base keeps the
    // old tag, the other files get theirs after it.
    for (const Base &base : bases) {
        if (base.records == 1)
            continue;
        const QString tag = base.tag == QLatin1String("full base")
                                ? QStringLiteral("iconv -f CP1251 -t UTF-8")
                                : QStringLiteral("iconv -f CP1251 -t UTF-8, ") + base.tag;
        if (!timeTool(tag, {QStringLiteral("iconv"), QStringLiteral("-f"), QStringLiteral("CP1251"),
                            QStringLiteral("-t"), QStringLiteral("UTF-8"), base.database()},
                      QString(), 0))
            return false;
    }
    return true;
}

bool Bench::runChild(const QStringList &args, const QString &errors, const QString &what)
{
    const QStringList env = {QStringLiteral("XDG_CONFIG_HOME=") + work + QStringLiteral("/config-startup"),
                             QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    const pid_t pid = spawn(args, env, QString(), errors);
    const int status = pid < 0 ? -1 : waitFor(pid);
    if (status != 0)
        return fail(QStringLiteral("%1 ended with status %2\n%3").arg(what).arg(status).arg(tail(errors)));
    return true;
}

bool Bench::timeStartups()
{
    // KEZ with each base, and the floor: a minimal window with a label and a line edit.
    struct Start
    {
        QString tag;
        QStringList args;
        QString shownAt;
        QVector<double> fromLaunch, fromMain;
    };
    QVector<Start> starts;
    for (const Base &base : std::as_const(bases)) {
        const QString shownAt = base.folder + QStringLiteral("/shown-at");
        starts.append({base.tag, {base.folder + QLatin1Char('/') + TimedKez, shownAt, QString::number(base.records)},
                       shownAt, {}, {}});
    }
    const QString floorShownAt = work + QStringLiteral("/floor-shown-at");
    starts.append({QStringLiteral("floor"), {floor, floorShownAt}, floorShownAt, {}, {}});

    // From the launch of the process, and from the call of the program's Main() in it
    // (the floor: from its application object on), to the end of the first paint. The
    // first round warms the caches and writes the settings, as any first start does.
    for (int round = 0; round <= rounds; ++round) {
        for (int k = 0; k < starts.size(); ++k) {
            Start &start = starts[(round + k) % starts.size()];
            QFile::remove(start.shownAt);
            const qint64 launched = monotonicNs();
            if (!runChild(start.args, work + QStringLiteral("/startup-stderr.txt"),
                          QStringLiteral("the start-up with the %1").arg(start.tag)))
                return false;
            QFile shown(start.shownAt);
            const QList<QByteArray> times = shown.open(QIODevice::ReadOnly) ? shown.readAll().split(' ') : QList<QByteArray>();
            if (times.size() != 2)
                return fail(QStringLiteral("the start-up with the %1 noted no first paint").arg(start.tag));
            if (round == 0)
                continue;
            start.fromLaunch.append((times.at(0).toLongLong() - launched) / 1e6);
            start.fromMain.append((times.at(0).toLongLong() - times.at(1).toLongLong()) / 1e6);
        }
    }
    for (const Start &start : std::as_const(starts)) {
        const double launch = median(start.fromLaunch);
        const double inProcess = median(start.fromMain);
        report.add(QStringLiteral("startup"), start.tag, QStringLiteral("WalltimeMilliseconds"), launch,
                   QStringLiteral("%1 ms from the launch (median of %2 starts)").arg(launch, 0, 'f', 1).arg(start.fromLaunch.size()));
        report.add(QStringLiteral("startupMain"), start.tag, QStringLiteral("WalltimeMilliseconds"), inProcess,
                   QStringLiteral("%1 ms from Main()").arg(inProcess, 0, 'f', 1));
    }
    const auto find = [&](const QString &tag) -> const Start & {
        return *std::find_if(starts.cbegin(), starts.cend(), [&](const Start &s) { return s.tag == tag; });
    };
    const Start &one = find(QStringLiteral("one record"));
    const Start &floorStart = find(QStringLiteral("floor"));
    // Pairs of the same round, so that a machine busier in one round than in another
    // weighs on both sides alike: the median of the differences and of the ratios.
    const auto paired = [](const QVector<double> &a, const QVector<double> &b, bool ratio) {
        QVector<double> values;
        for (int i = 0; i < a.size(); ++i)
            values.append(ratio ? a.at(i) / b.at(i) : a.at(i) - b.at(i));
        return median(values);
    };
    for (const Start &start : std::as_const(starts)) {
        if (&start == &floorStart)
            continue;
        if (&start != &one) {
            // The data's share: from Main() on, where the launch adds nothing but noise.
            const double m = paired(start.fromMain, one.fromMain, false);
            report.add(QStringLiteral("startupShare"), start.tag, QStringLiteral("WalltimeMilliseconds"), m,
                       QStringLiteral("%1 ms beyond one record (median of %2 rounds)").arg(m, 0, 'f', 2).arg(rounds));
        }
        const struct
        {
            const char *function;
            const Start &over;
        } ratios[] = {{"startupOverFloor", floorStart}, {"startupOverOne", one}};
        for (const auto &r : ratios) {
            if (&start == &r.over)
                continue;
            const double launch = paired(start.fromLaunch, r.over.fromLaunch, true);
            const double inProcess = paired(start.fromMain, r.over.fromMain, true);
            report.add(QString::fromLatin1(r.function), start.tag, QStringLiteral("Ratio"), launch,
                       QStringLiteral("%1 x the %2 from the launch (median of %3 pairs)").arg(launch, 0, 'f', 2).arg(r.over.tag).arg(rounds));
            report.add(QString::fromLatin1(r.function) + QStringLiteral("Main"), start.tag, QStringLiteral("Ratio"), inProcess,
                       QStringLiteral("%1 x the %2 from Main()").arg(inProcess, 0, 'f', 2).arg(r.over.tag));
        }
    }
    return true;
}

bool Bench::timeLoads()
{
    QVector<Base> loaded;
    for (const Base &base : bases) {
        if (base.records > 1)
            loaded.append(base);
    }
    struct Times
    {
        QVector<double> cold, second, warm;
    };
    QVector<Times> times(loaded.size());
    for (int round = 0; round <= rounds; ++round) {
        for (int k = 0; k < loaded.size(); ++k) {
            const int b = (round + k) % loaded.size();
            const Base &base = loaded.at(b);
            const QString output = base.folder + QStringLiteral("/load-times.txt");
            if (!runChild({QCoreApplication::applicationFilePath(), QString::fromLatin1(LoadChildOption), base.database(),
                           QString::number(base.records), output},
                          base.folder + QStringLiteral("/load-stderr.txt"),
                          QStringLiteral("the load of the %1").arg(base.tag)))
                return false;
            QFile f(output);
            const QList<QByteArray> values = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
            if (values.size() != 3)
                return fail(QStringLiteral("the load of the %1 gave no times").arg(base.tag));
            if (round == 0)
                continue;
            times[b].cold.append(values.at(0).toDouble());
            times[b].second.append(values.at(1).toDouble());
            times[b].warm.append(values.at(2).toDouble());
        }
    }
    for (int b = 0; b < loaded.size(); ++b) {
        const struct
        {
            const char *function;
            const QVector<double> &values;
        } figures[] = {{"loadCold", times.at(b).cold}, {"loadSecond", times.at(b).second}, {"loadWarm", times.at(b).warm}};
        for (const auto &f : figures) {
            const double m = median(f.values);
            report.add(QString::fromLatin1(f.function), loaded.at(b).tag, QStringLiteral("WalltimeMilliseconds"), m,
                       QStringLiteral("%1 ms (median of %2 processes)").arg(m, 0, 'f', 2).arg(f.values.size()));
        }
    }
    return true;
}

bool Bench::measureKez(const QString &tag, const QString &folder, bool idle)
{
    // A settings folder of its own: its settings file appearing tells that the load is over.
    const QString config = folder + QStringLiteral("/config");
    const QString errors = folder + QStringLiteral("/kez-stderr.txt");
    QDir(config).removeRecursively();
    const pid_t pid = spawn({folder + QStringLiteral("/KEZ")},
                            {QStringLiteral("XDG_CONFIG_HOME=") + config, QStringLiteral("QT_QPA_PLATFORM=offscreen")},
                            QString(), errors);
    if (pid < 0)
        return fail(QStringLiteral("cannot start %1/KEZ").arg(folder));
    bool settled = false;
    int status = -1;
    if (!waitUntilUp(pid, config, &settled, &status))
        return fail(QStringLiteral("KEZ with the %1 ended at start-up (status %2)\n%3")
                        .arg(tag).arg(status).arg(tail(errors)));
    if (!settled)
        std::printf("note: KEZ with the %s never kept still after its start-up\n", qPrintable(tag));

    bool ok = true;
    bool ended = false;
    if (idle) {
        const QHash<QString, qint64> before = threadCpuNs(pid);
        const qint64 beforeTicks = processTickNs(pid);
        const qint64 start = monotonicNs();
        QThread::sleep(idleSeconds);
        const qint64 used = cpuNsSince(pid, before, beforeTicks);
        const qint64 elapsed = monotonicNs() - start;
        ended = hasEnded(pid, &status);
        if (ended) {
            ok = fail(QStringLiteral("KEZ ended while idle (status %1)\n%2").arg(status).arg(tail(errors)));
        } else {
            const double percent = 100.0 * used / elapsed;
            report.add(QStringLiteral("idleCpu"), tag, QStringLiteral("PercentOfOneCore"), percent,
                       QStringLiteral("%1 % of one core over %2 s").arg(percent, 0, 'f', 2).arg(elapsed / 1e9, 0, 'f', 1));
        }
    }
    if (ok) {
        const qint64 kib = peakResidentKiB(pid);
        if (kib < 0)
            ok = fail(QStringLiteral("cannot read the peak memory of KEZ"));
        else
            report.add(QStringLiteral("peakMemory"), tag, QStringLiteral("PeakResidentKiB"), kib,
                       QStringLiteral("%1 MiB resident at most").arg(kib / 1024.0, 0, 'f', 1));
    }
    if (!ended && !hasEnded(pid)) {
        kill(pid, SIGKILL);
        waitFor(pid);
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], LoadChildOption) == 0)
        return runLoadChild(argv);

    QCoreApplication app(argc, argv);
    Bench bench;
    bench.kez = QStringLiteral(KEZ_EXECUTABLE);
    bench.kezTimed = QStringLiteral(KEZ_TIMED_EXECUTABLE);
    bench.floor = QStringLiteral(FLOOR_EXECUTABLE);
    QString csv;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("-o") && hasValue)
            csv = args.at(++i);
        else if (a == QLatin1String("-rounds") && hasValue)
            bench.rounds = qMax(1, args.at(++i).toInt());
        else if (a == QLatin1String("-idle") && hasValue)
            bench.idleSeconds = qMax(1, args.at(++i).toInt());
        else if (a == QLatin1String("-kez") && hasValue)
            bench.kez = args.at(++i);
        else {
            std::fprintf(stderr, "usage: bench_startup [-o results.csv] [-rounds n] [-idle seconds] [-kez path/to/KEZ]\n");
            return 2;
        }
    }

    // Beside the build rather than in TMPDIR, which may forbid running programs.
    QTemporaryDir work(QFileInfo(bench.kez).absolutePath() + QStringLiteral("/../bench-startup-XXXXXX"));
    if (!work.isValid()) {
        fail(QStringLiteral("cannot create a work folder beside %1").arg(bench.kez));
        return 1;
    }
    bench.work = work.path();

    bool ok = bench.preparePrograms() && bench.timeReferenceTools() && bench.timeStartups() && bench.timeLoads();
    for (int b = 0; ok && b < bench.bases.size(); ++b) {
        const Base &base = bench.bases.at(b);
        // Idle CPU once, with the full base.
        ok = bench.measureKez(base.tag, base.folder, b == 0);
    }
    if (!csv.isEmpty() && !bench.report.writeCsv(csv)) {
        fail(QStringLiteral("cannot write %1").arg(csv));
        return 1;
    }
    return ok ? 0 : 1;
}
