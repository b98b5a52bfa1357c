// The help pages show the windows as they are: the pictures they are made from are taken
// again from the real windows and must come out the same, pixel for pixel, and the pages
// must be the ones drawn from those pictures.
//
// When a window's look changes on purpose, take the pictures and draw the pages afresh:
//   cmake --build <build folder> --target help_pages

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPages = QStringLiteral(KEZ_SOURCE_DIR "/help/pages");

// Empty when the two pictures are the same; otherwise what differs.
QString difference(const QString &expectedPath, const QString &seenPath)
{
    const QImage expected = QImage(expectedPath).convertToFormat(QImage::Format_RGB32);
    const QImage seen = QImage(seenPath).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull() || seen.isNull())
        return QStringLiteral("cannot read %1 or %2").arg(expectedPath, seenPath);
    if (expected.size() != seen.size())
        return QStringLiteral("%1 is %2 x %3, now %4 x %5")
            .arg(expectedPath).arg(expected.width()).arg(expected.height())
            .arg(seen.width()).arg(seen.height());
    int pixels = 0;
    QPoint first;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            if (seen.pixel(x, y) != expected.pixel(x, y) && pixels++ == 0)
                first = QPoint(x, y);
        }
    }
    if (pixels == 0)
        return QString();
    return QStringLiteral("%1: %2 pixels differ from %3, the first at %4, %5")
        .arg(expectedPath).arg(pixels).arg(seenPath).arg(first.x()).arg(first.y());
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
    return QString();
}

} // namespace

class tst_HelpShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesShowTheWindows_data();
    void picturesShowTheWindows();
    void pagesAreDrawnFromThePictures_data();
    void pagesAreDrawnFromThePictures();

private:
    QTemporaryDir m_out;
};

void tst_HelpShots::initTestCase()
{
    QVERIFY(m_out.isValid());
    const QString failure = run(QStringLiteral(SNAPSHOTS_PATH),
                                {QStringLiteral("--help"), m_out.path()});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_HelpShots::picturesShowTheWindows_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("main window") << "main";
    QTest::newRow("new-record dialog") << "newrec";
    QTest::newRow("import dialog") << "import";
}

void tst_HelpShots::picturesShowTheWindows()
{
    QFETCH(QString, name);
    const QString d = difference(kPages + QStringLiteral("/shots/") + name + QStringLiteral(".png"),
                                 m_out.filePath(name + QStringLiteral(".png")));
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

void tst_HelpShots::pagesAreDrawnFromThePictures_data()
{
    picturesShowTheWindows_data();
}

void tst_HelpShots::pagesAreDrawnFromThePictures()
{
    QFETCH(QString, name);
    const QString drawn = m_out.filePath(name + QStringLiteral("-page.png"));
    const QString failure = run(QStringLiteral(PAGECOMPOSER_PATH),
                                {kPages + QLatin1Char('/') + name + QStringLiteral(".json"), drawn});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString d = difference(kPages + QLatin1Char('/') + name + QStringLiteral(".png"), drawn);
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

QTEST_MAIN(tst_HelpShots)
#include "tst_helpshots.moc"
