// "Save", "Add new" and "Delete" against the disk's own cost: each change on the full base
// and on a base of 68 MB (about a million records, all but 32735 beyond the limit) is
// paired, in the same round, with a plain write of the bytes it writes to a new file in
// the same folder, fdatasync and rename (plainwrite.c), and with the sync of the folder
// that the program adds so that the rename itself reaches the disk. The ratios are the
// medians of each round's pair. The settings lie on the same disk, as a user's do, so
// that the figures hold whatever a change writes to them.
// Figures only: nothing here fails on time. A change that fails is a run error (status 1).
//
//   bench_save [-o results.csv] [-rounds n]     (the work folder in TMPDIR)
//
// The large base takes a third of the rounds (at least 3): each of its rounds writes
// 68 MB nine times.

#include "benchdata.h"
#include "benchreport.h"
#include "plainwrite.h"

#include "appfolder.h"
#include "frmmain.h"
#include "shellexec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

using BenchReport::median;

struct Pairs
{
    QVector<double> program, plain, withFolder;
};

bool fail(const QString &what)
{
    std::fprintf(stderr, "bench_save: %s\n", qPrintable(what));
    return false;
}

// The 68 MB base: the full base, then copies of a block of further records beyond it,
// up to the first block that reaches 68 MB.
QByteArray largeBase(const QByteArray &full)
{
    QByteArray block;
    RecordFile::encode(BenchData::realisticRecords(2000, 3), block);
    QByteArray bytes = full;
    bytes.reserve(68 * 1000 * 1000 + block.size());
    while (bytes.size() < 68 * 1000 * 1000)
        bytes += block;
    return bytes;
}

class Bench
{
public:
    QString folder;
    BenchReport::Report report;

    bool run(const QString &tag, const QByteArray &base, int rounds);

private:
    bool plainWrite(Pairs &pairs);
    frmMain *m_main = nullptr;
};

bool Bench::plainWrite(Pairs &pairs)
{
    QFile written(folder + QStringLiteral("/Mainbase.dat"));
    if (!written.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read back %1").arg(written.fileName()));
    const QByteArray bytes = written.readAll();
    double writeMs = 0, folderMs = 0;
    if (const int error = plain_replace(QFile::encodeName(folder).constData(), "plain.dat",
                                        bytes.constData(), size_t(bytes.size()), &writeMs, &folderMs))
        return fail(QStringLiteral("the plain write failed: %1").arg(QString::fromLocal8Bit(strerror(error))));
    pairs.plain.append(writeMs);
    pairs.withFolder.append(writeMs + folderMs);
    return true;
}

bool Bench::run(const QString &tag, const QByteArray &base, int rounds)
{
    QFile db(folder + QStringLiteral("/Mainbase.dat"));
    if (!db.open(QIODevice::WriteOnly | QIODevice::Truncate) || db.write(base) != base.size() || !db.flush())
        return fail(QStringLiteral("cannot write %1").arg(db.fileName()));
    db.close();
    if (!Main())
        return fail(QStringLiteral("the program did not start with the %1").arg(tag));
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<frmMain *>(w))
            m_main = m;
    }
    auto *edit = m_main->findChild<QPushButton *>(QStringLiteral("cmdEoR"));
    auto *notes = m_main->findChild<QLineEdit *>(QStringLiteral("txtadr"));
    if (!edit || !notes)
        return fail(QStringLiteral("no \"Edit\" button or notes box"));

    const BaseRecord added{QStringLiteral("UA9XYZ"), QStringLiteral("0128"),
                           QStringLiteral("Красноярский край, Кежма, улица Ленина, дом 5")};
    const QString texts[2] = {QStringLiteral("Красноярский край, Кежма, улица Ленина, дом 5"),
                              QStringLiteral("Богучаны, через бюро")};
    // Each change as the user's click runs it; "Add new" once its dialog has returned, and
    // "Delete" once confirmed. The base keeps its size: one record in, one out.
    const struct
    {
        const char *name;
        std::function<bool(int)> change;
    } changes[] = {
        {"save",
         [&](int round) {
             QTest::mouseClick(edit, Qt::LeftButton);
             notes->setText(texts[round % 2]);
             QTest::mouseClick(edit, Qt::LeftButton);
             return edit->text() == QLatin1String("Edit") && notes->text() == texts[round % 2];
         }},
        {"addNew", [&](int) { return m_main->addRecord(added); }},
        {"deleteRecord", [&](int) { return m_main->deleteCurrentRecord(); }},
    };
    QVector<Pairs> pairs(std::size(changes));
    // The first round warms the caches and is not counted. The plain write comes after
    // the change in even rounds and before it in odd ones (then with the bytes the file
    // holds, one record more or less): memory that one of them has just let go is
    // quicker to take again, and neither side should always have it.
    for (int round = 0; round <= rounds; ++round) {
        for (size_t c = 0; c < std::size(changes); ++c) {
            Pairs &p = pairs[c];
            if (round % 2 == 1 && !plainWrite(p))
                return false;
            QElapsedTimer clock;
            clock.start();
            const bool changed = changes[c].change(round);
            const double ms = clock.nsecsElapsed() / 1e6;
            if (!changed || m_main->store().count() != Kez::RecordLimit)
                return fail(QStringLiteral("%1 failed on the %2").arg(QLatin1String(changes[c].name), tag));
            p.program.append(ms);
            if (round % 2 == 0 && !plainWrite(p))
                return false;
            if (round == 0)
                p = Pairs();
        }
    }
    delete m_main;
    m_main = nullptr;

    for (size_t c = 0; c < std::size(changes); ++c) {
        const Pairs &p = pairs.at(c);
        QVector<double> overPlain, overFolder;
        for (int i = 0; i < p.program.size(); ++i) {
            overPlain.append(p.program.at(i) / p.plain.at(i));
            overFolder.append(p.program.at(i) / p.withFolder.at(i));
        }
        const QString name = QLatin1String(changes[c].name);
        const QString rounds = QStringLiteral(" (median of %1 rounds)").arg(p.program.size());
        const QString ms = QStringLiteral("WalltimeMilliseconds");
        report.add(name, tag, ms, median(p.program), QStringLiteral("%1 ms").arg(median(p.program), 0, 'f', 2) + rounds);
        report.add(name + QStringLiteral("Plain"), tag, ms, median(p.plain),
                   QStringLiteral("%1 ms the plain write, fdatasync and rename").arg(median(p.plain), 0, 'f', 2));
        report.add(name + QStringLiteral("PlainFolder"), tag, ms, median(p.withFolder),
                   QStringLiteral("%1 ms with the folder's sync").arg(median(p.withFolder), 0, 'f', 2));
        report.add(name + QStringLiteral("OverPlain"), tag, QStringLiteral("Ratio"), median(overPlain),
                   QStringLiteral("%1 x the plain write").arg(median(overPlain), 0, 'f', 2));
        report.add(name + QStringLiteral("OverPlainFolder"), tag, QStringLiteral("Ratio"), median(overFolder),
                   QStringLiteral("%1 x the plain write with the folder's sync").arg(median(overFolder), 0, 'f', 2));
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QString csv;
    int rounds = 21;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-o" && i + 1 < argc) {
            csv = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "-rounds" && i + 1 < argc) {
            rounds = qMax(1, QByteArray(argv[++i]).toInt());
        } else {
            std::fprintf(stderr, "usage: bench_save [-o results.csv] [-rounds n]\n");
            return 2;
        }
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        fail(QStringLiteral("cannot create a work folder in %1").arg(QDir::tempPath()));
        return 1;
    }
    // The settings on the same disk as the base, where a user's lie.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + QStringLiteral("/config")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    Bench bench;
    bench.folder = work.path() + QStringLiteral("/program");
    if (!QDir().mkpath(bench.folder)) {
        fail(QStringLiteral("cannot create %1").arg(bench.folder));
        return 1;
    }
    AppFolder::setPathForTesting(bench.folder);
    QByteArray full;
    RecordFile::encode(BenchData::realisticRecords(), full);
    const QByteArray large = largeBase(full);
    bench.report.add(QStringLiteral("database"), QStringLiteral("68 MB base"), QStringLiteral("Bytes"), large.size(),
                     QStringLiteral("%1 bytes").arg(large.size()));
    const bool ok = bench.run(QStringLiteral("full base"), full, rounds)
                    && bench.run(QStringLiteral("68 MB base"), large, qMax(3, rounds / 3));
    if (!csv.isEmpty() && !bench.report.writeCsv(csv)) {
        fail(QStringLiteral("cannot write %1").arg(csv));
        return 1;
    }
    return ok ? 0 : 1;
}
