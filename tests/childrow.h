#pragma once

// Runs the current test row again in a child process of the test: under setpriv without
// the capabilities that let root pass permission bits, with a preloaded library, or with
// a resource limit that the test process itself must not take on.

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace ChildRow {

inline constexpr char kVariable[] = "KEZ_TEST_CHILD_ROW";

inline bool inChild()
{
    return !qEnvironmentVariableIsEmpty(kVariable);
}

// Permission bits do not stop root: a row that relies on them runs in a child.
inline bool permissionsNeedChild()
{
    return ::geteuid() == 0 && !inChild();
}

// The command that runs a program without root's rights over files; empty (and the row
// skipped) where setpriv is missing.
inline QStringList withoutFileRights()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {};
    return {setpriv, QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner")};
}

// Runs the current test function with the current row in a child, through wrapper (a
// command and its arguments, or nothing) and with extra variables, and fails the row
// if the child does.
inline void run(const QStringList &wrapper = {},
                const QList<QPair<QString, QString>> &variables = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariable), QStringLiteral("1"));
    for (const auto &v : variables)
        env.insert(v.first, v.second);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = wrapper;
    arguments << QCoreApplication::applicationFilePath()
              << QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                             QString::fromLatin1(QTest::currentDataTag()));
    const QString program = arguments.takeFirst();
    child.start(program, arguments);
    // A row that hangs fails here rather than at the test's own time limit.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        QFAIL(("the child did not end: " + child.readAll()).constData());
    }
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

// Runs a row that relies on permission bits in a child without root's rights over files
// (or skips it where setpriv is missing) and returns true: the caller then returns. False
// where the row can run here.
inline bool ranWithoutFileRights()
{
    if (!permissionsNeedChild())
        return false;
    const QStringList wrapper = withoutFileRights();
    if (wrapper.isEmpty())
        QTest::qSkip("setpriv is needed to drop root's rights over files", __FILE__, __LINE__);
    else
        run(wrapper);
    return true;
}

} // namespace ChildRow
