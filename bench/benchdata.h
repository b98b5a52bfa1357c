#pragma once

// A full base of realistic records for the benchmarks: callsigns of the region,
// four-digit district numbers and 30 to 60 characters of Cyrillic notes.

#include "appfolder.h"
#include "baserecord.h"
#include "constants.h"
#include "frmmain.h"
#include "kezfixture.h"
#include "recordfile.h"
#include "shellexec.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QRandomGenerator>
#include <QVector>

namespace BenchData {

inline QVector<BaseRecord> realisticRecords(int count = Kez::RecordLimit, quint32 seed = 1)
{
    static const char *prefixes[] = {"UA9", "RA0", "RW0", "UA0", "RV9", "R0", "RZ9", "UI0"};
    static const QString words[] = {
        QStringLiteral("Красноярский"), QStringLiteral("край"), QStringLiteral("Кежма"),
        QStringLiteral("Богучаны"), QStringLiteral("Кодинск"), QStringLiteral("улица"),
        QStringLiteral("Ленина"), QStringLiteral("дом"), QStringLiteral("связь"),
        QStringLiteral("QSL"), QStringLiteral("через"), QStringLiteral("бюро"),
        QStringLiteral("Ангара"), QStringLiteral("экспедиция"), QStringLiteral("№"),
    };
    QRandomGenerator rng(seed);
    QVector<BaseRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        BaseRecord r;
        r.DX = QString::fromLatin1(prefixes[rng.bounded(8)]);
        for (int k = 0; k < 3; ++k)
            r.DX += QChar('A' + rng.bounded(26));
        r.MGR = QStringLiteral("%1").arg(rng.bounded(1, 300), 4, 10, QLatin1Char('0'));
        const int length = 30 + int(rng.bounded(31));
        while (r.Adr.size() < length) {
            if (!r.Adr.isEmpty())
                r.Adr += QLatin1Char(' ');
            r.Adr += words[rng.bounded(int(std::size(words)))];
        }
        r.Adr.truncate(length);
        records.append(r);
    }
    return records;
}

inline bool writeDatabase(const QString &path, const QVector<BaseRecord> &records)
{
    QByteArray bytes;
    if (!RecordFile::encode(records, bytes))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Starts the program, as a user does, on a database of these records in folder.
inline frmMain *startProgram(const QString &folder, const QVector<BaseRecord> &records)
{
    AppFolder::setPathForTesting(folder);
    if (!writeDatabase(folder + QStringLiteral("/Mainbase.dat"), records) || !Main())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<frmMain *>(w))
            return m;
    return nullptr;
}

} // namespace BenchData

// The benchmarks' main(): settings in a folder of their own beside the benchmark, on the
// build's disk as a user's settings are on theirs (not in a TMPDIR in memory), offscreen
// unless told.
#define KEZ_BENCH_MAIN(BenchClass)                                                        \
    int main(int argc, char *argv[])                                                      \
    {                                                                                     \
        QTemporaryDir config(QFileInfo(QFile::decodeName(argv[0])).absolutePath()         \
                             + QStringLiteral("/settings-XXXXXX"));                       \
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                          \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                               \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                      \
        QApplication app(argc, argv);                                                     \
        BenchClass bench;                                                                 \
        return QTest::qExec(&bench, argc, argv);                                          \
    }
