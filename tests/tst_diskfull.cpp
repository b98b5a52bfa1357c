// A disk that fills while a writer rewrites the database: the file keeps every byte it
// had, nothing is left beside it, the user is told why, and what the user typed and the
// store held stay for another try.

#include "filesizelimit.h"
#include "kezfixture.h"
#include "userdialogs.h"
#include "userinput.h"

#include "constants.h"
#include "form1.h"
#include "frmimport.h"

#include <cerrno>
#include <cstring>
#include <functional>

using namespace Fixture;
using namespace UserDialogs;

namespace {

enum class Writer { Save, AddNew, Delete, ClearAll, ImportMerge };
enum class FillPoint { BeforeFirstByte, Middle, LastPiece };

// Large enough that the new file goes to the disk in more than one write.
QVector<BaseRecord> baseRecords()
{
    QVector<BaseRecord> records;
    for (int i = 0; i < 900; ++i)
        records.append({QStringLiteral("UA9X%1").arg(i), QString::number(1000 + i),
                        QStringLiteral("Красноярский край, Кежма %1").arg(i)});
    return records;
}

// The room the disk has left, in bytes, for a new file of the given size.
qint64 roomFor(FillPoint fill, qint64 newFileSize)
{
    switch (fill) {
    case FillPoint::BeforeFirstByte:
        return 0;
    case FillPoint::Middle:
        return newFileSize / 2;
    case FillPoint::LastPiece:
        return newFileSize - 1;
    }
    return 0;
}

// For as long as it lives, answers every question Yes and closes every other message
// box, noting its title and text; it answers nothing once gone, so a box that a fault
// leaves unanswered cannot be taken for a later one.
class BoxCatcher
{
public:
    struct Box
    {
        QString title;
        QString text;
    };

    BoxCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            m_boxes.append({box->windowTitle(), box->text()});
            box->done(QMessageBox::Ok);
        });
        m_timer.start(10);
    }

    const QList<Box> &boxes() const { return m_boxes; }
    QString texts() const
    {
        QStringList all;
        for (const Box &b : m_boxes)
            all.append(b.text);
        return all.join(QLatin1Char('\n'));
    }

private:
    QTimer m_timer;
    QList<Box> m_boxes;
};

QStringList filesBeside(const Program &program)
{
    return QDir(program.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class tst_DiskFull : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void writerKeepsEverything_data();
    void writerKeepsEverything();
};

void tst_DiskFull::writerKeepsEverything_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<FillPoint>("fill");

    const std::pair<Writer, const char *> writers[] = {
        {Writer::Save, "Save"},
        {Writer::AddNew, "Add new"},
        {Writer::Delete, "Delete"},
        {Writer::ClearAll, "Clear all base"},
        {Writer::ImportMerge, "import merge"},
    };
    const std::pair<FillPoint, const char *> fills[] = {
        {FillPoint::BeforeFirstByte, "before the first byte"},
        {FillPoint::Middle, "in the middle"},
        {FillPoint::LastPiece, "in the last piece"},
    };
    for (const auto &[writer, writerName] : writers) {
        for (const auto &[fill, fillName] : fills)
            QTest::addRow("%s, %s", writerName, fillName) << writer << fill;
    }
}

void tst_DiskFull::writerKeepsEverything()
{
    QFETCH(Writer, writer);
    QFETCH(FillPoint, fill);

    Program program;
    const QVector<BaseRecord> base = baseRecords();
    QVERIFY(program.writeDatabase(base));
    const QByteArray before = program.database();
    ImportFolder folder;
    const QVector<BaseRecord> imported = numbered(300, QStringLiteral("IMP"));
    folder.write(QStringLiteral("in.kez"), imported);

    frmMain *m = program.start();
    QVERIFY(m);
    const int current = 2;
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);

    // What the user does, and the records the file holds once it has gone through.
    const BaseRecord added{QStringLiteral("R0NEW"), QStringLiteral("77"), QStringLiteral("Кежма")};
    QVector<BaseRecord> expected;
    std::function<void()> act;
    BaseRecord typed;
    switch (writer) {
    case Writer::Save:
        QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton);
        box(m, "txtadr")->setFocus();
        UserInput::erase(box(m, "txtadr"));
        UserInput::type(box(m, "txtadr"), QStringLiteral("Эвенкия, до востребования"));
        typed = shown(m);
        expected = base;
        expected[current] = typed;
        act = [m] { QTest::mouseClick(button(m, "cmdEoR"), Qt::LeftButton); };
        break;
    case Writer::AddNew:
        expected = base + QVector<BaseRecord>{added};
        act = [m] {
            answerNewRecord(m, typeAndOk(QStringLiteral("r0new"), QStringLiteral("77"),
                                         QStringLiteral("Кежма")));
            QTest::mouseClick(button(m, "Command6"), Qt::LeftButton);
        };
        break;
    case Writer::Delete:
        expected = base;
        expected.remove(current);
        act = [m] { QTest::mouseClick(button(m, "Command7"), Qt::LeftButton); };
        break;
    case Writer::ClearAll:
        expected = {Kez::defaultRecord()};
        act = [m] { QTest::mouseClick(button(m, "cmdDelAll"), Qt::LeftButton); };
        break;
    case Writer::ImportMerge:
        expected = base + imported;
        act = [m] {
            frmImport *d = openImport(m);
            clickItem(control<QListWidget>(d, "File1"), QStringLiteral("in.kez"));
            QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
            QTRY_VERIFY(!control<QTimer>(m, "tmr1")->isActive());
        };
        break;
    }
    const qint64 newFileSize = fileBytes(expected).size();

    BoxCatcher boxes;
    {
        const FileSizeLimit full{rlim_t(roomFor(fill, newFileSize))};
        QVERIFY(full.active());
        act();
    }
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(boxes.boxes().size() == 1, qPrintable(boxes.texts()));
    const BoxCatcher::Box failure = boxes.boxes().first();
    QCOMPARE(failure.title, QStringLiteral("Attention"));
    QVERIFY2(failure.text.contains(QDir::toNativeSeparators(program.databasePath())),
             qPrintable(failure.text));
    QVERIFY2(failure.text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(failure.text));

    QCOMPARE(program.database(), before);
    QCOMPARE(filesBeside(program), QStringList{QStringLiteral("Mainbase.dat")});
    QCOMPARE(m->store().records(), base);
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
    switch (writer) {
    case Writer::Save:
        // Still editing, with the typing in the open boxes.
        QCOMPARE(button(m, "cmdEoR")->text(), QStringLiteral("Save"));
        QVERIFY(button(m, "cmdcancel")->isEnabled());
        QVERIFY(!box(m, "txtadr")->isReadOnly());
        QCOMPARE(shown(m), typed);
        QCOMPARE(m->store().listIndex(), current);
        break;
    case Writer::ImportMerge:
        QVERIFY(!m->waitWindow()->isVisible());
        QVERIFY(!m->readerWindow());
        QCOMPARE(label(m->importDialog(), "TAGnum")->text(), QStringLiteral("0"));
        QCOMPARE(shown(m), base.at(0));
        break;
    default:
        QCOMPARE(m->store().listIndex(), current);
        QCOMPARE(shown(m), base.at(current));
        break;
    }

    // Once the disk has room for exactly the new file, the same action goes through.
    BoxCatcher unexpected;
    {
        const FileSizeLimit justEnough{rlim_t(newFileSize)};
        QVERIFY(justEnough.active());
        act();
    }
    QVERIFY2(unexpected.texts().isEmpty(), qPrintable(unexpected.texts()));
    QCOMPARE(program.database(), fileBytes(expected));
    QCOMPARE(filesBeside(program), QStringList{QStringLiteral("Mainbase.dat")});
    QCOMPARE(m->store().records(), expected);
}

KEZ_TEST_MAIN(tst_DiskFull)
#include "tst_diskfull.moc"
