#pragma once

// A full base of realistic records for the benchmarks: callsigns of the region,
// four-digit district numbers and 30 to 60 characters of Cyrillic notes.

#include "baserecord.h"
#include "constants.h"
#include "recordfile.h"

#include <QFile>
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

} // namespace BenchData
