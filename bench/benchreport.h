#pragma once

// The figures of the benchmarks that run in processes of their own, in the CSV layout
// that QtTest writes, so that bench/report.sh reads them all alike.

#include <QFile>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace BenchReport {

inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Figure
{
    QString function;
    QString tag;
    QString metric;
    double value;
};

class Report
{
public:
    void add(const QString &function, const QString &tag, const QString &metric, double value,
             const QString &shown)
    {
        m_figures.append({function, tag, metric, value});
        std::printf("%-34s %s\n", qPrintable(function + QLatin1Char(' ') + tag), qPrintable(shown));
        std::fflush(stdout);
    }

    // The layout of QtTest's CSV: "function","tag","metric",value,total,iterations.
    bool writeCsv(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (const Figure &x : m_figures) {
            const QByteArray value = QByteArray::number(x.value, 'f', 6);
            f.write("\"" + x.function.toUtf8() + "\",\"" + x.tag.toUtf8() + "\",\"" + x.metric.toUtf8()
                    + "\"," + value + "," + value + ",1\n");
        }
        return f.error() == QFile::NoError;
    }

private:
    QVector<Figure> m_figures;
};

} // namespace BenchReport
