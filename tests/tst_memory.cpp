// A change that cannot get the memory for the new file: the preloaded fault library
// refuses every allocation above a bound while the change runs. The change is refused
// with a box, the file keeps its bytes, and the program goes on (for "Save" in edit mode
// with the typed text, which saves once memory is there again).

#include "childrow.h"
#include "kezfixture.h"
#include "modalanswers.h"
#include "userinput.h"

#include <QTimer>

using namespace Fixture;

namespace {

const char kBoundVariable[] = "FAULT_MALLOC_ABOVE";
// Above what the windows ask for at once, below the base.
constexpr qint64 kBound = 3 << 20;

// Record 0 is short, to be typed over; the others make a base of some 8 MB.
QVector<BaseRecord> largeBase()
{
    QVector<BaseRecord> records = numbered(4000);
    for (int i = 1; i < records.size(); ++i)
        records[i].Adr = QString(2000, QLatin1Char('a' + i % 26));
    return records;
}

// The title and text of every box of a change, in order. Memory comes back before the
// box that refuses the change is answered, as when the user has closed other programs
// meanwhile.
struct Boxes
{
    QStringList seen;
    ModalAnswers answers{[this](QMessageBox *box) {
        seen.append(box->windowTitle() + QLatin1Char('\n') + box->text());
        if (box->text().contains(QStringLiteral("too large")))
            qputenv(kBoundVariable, "0");
    }};

    int refusals() const { return int(seen.filter(QStringLiteral("too large")).size()); }
};

} // namespace

class tst_Memory : public QObject
{
    Q_OBJECT

public:
    enum class Change { Save, Delete, AddNew, Import };
    Q_ENUM(Change)

private slots:
    void cleanup() { Program::closeAll(); }
    void changeWithoutMemory_data();
    void changeWithoutMemory();
};

void tst_Memory::changeWithoutMemory_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("Save") << Change::Save;
    QTest::newRow("Delete") << Change::Delete;
    QTest::newRow("Add new") << Change::AddNew;
    QTest::newRow("Import") << Change::Import;
}

void tst_Memory::changeWithoutMemory()
{
    QFETCH(Change, change);
    // The bound is in the environment from the start (see the fault library).
    if (!ChildRow::inChild()) {
        ChildRow::run({}, {{QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_LIBRARY_PATH)},
                           {QString::fromLatin1(kBoundVariable), QStringLiteral("0")}});
        return;
    }

    Program program;
    const QVector<BaseRecord> records = largeBase();
    const QByteArray before = fileBytes(records);
    QVERIFY(before.size() > 2 * kBound);
    QVERIFY(program.writeDatabase(before));
    QTemporaryDir importFolder;
    const QString importFile = importFolder.filePath(QStringLiteral("few.kez"));
    QVERIFY(writeFile(importFile, fileBytes(numbered(3, QStringLiteral("IM")))));

    frmMain *m = program.start();
    QVERIFY(m);
    auto button = [m](const char *name) { return m->findChild<QPushButton *>(QLatin1String(name)); };
    auto *notes = m->findChild<QLineEdit *>(QStringLiteral("txtadr"));
    const QString typed = QStringLiteral("typed while memory was short");

    Boxes boxes;
    // From the click that makes the change: "Import" itself reloads the base.
    auto memoryShort = [] { qputenv(kBoundVariable, QByteArray::number(kBound)); };
    switch (change) {
    case Change::Save:
        QTest::mouseClick(button("cmdEoR"), Qt::LeftButton);
        notes->setFocus();
        UserInput::erase(notes);
        UserInput::type(notes, typed);
        memoryShort();
        QTest::mouseClick(button("cmdEoR"), Qt::LeftButton);
        break;
    case Change::Delete:
        memoryShort();
        QTest::mouseClick(button("Command7"), Qt::LeftButton);
        break;
    case Change::AddNew:
        memoryShort();
        QTest::mouseClick(button("Command6"), Qt::LeftButton);
        break;
    case Change::Import: {
        QTest::mouseClick(button("Command8"), Qt::LeftButton);
        QWidget *dialog = Program::topLevel(QStringLiteral("frmImport"));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtSource"))->setText(importFile);
        memoryShort();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        // The merge runs on the timer's ticks; the last switches it off.
        QTRY_VERIFY(boxes.refusals() > 0);
        QTRY_VERIFY(!m->findChild<QTimer *>(QStringLiteral("tmr1"))->isActive());
        break;
    }
    }
    qputenv(kBoundVariable, "0");

    // One box tells why, after the question of "Delete".
    QCOMPARE(boxes.refusals(), 1);
    QCOMPARE(boxes.seen.size(), change == Change::Delete ? 2 : 1);
    const QString expected = QStringLiteral("Attention\nThe database file\n%1\ncannot be saved: %2\n\n"
                                            "Nothing was changed.")
                                 .arg(program.databasePath(), RecordFile::tooLarge(before.size()));
    QCOMPARE(boxes.seen.last(), expected);
    QCOMPARE(program.database(), before);
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mainbase.dat"});
    QCOMPARE(m->store().count(), int(records.size()));

    if (change == Change::Save) {
        // Still in edit mode with the text typed, which saves once there is memory.
        QCOMPARE(button("cmdEoR")->text(), QStringLiteral("Save"));
        QVERIFY(button("cmdcancel")->isEnabled());
        QVERIFY(!notes->isReadOnly());
        QCOMPARE(notes->text(), typed);
        QTest::mouseClick(button("cmdEoR"), Qt::LeftButton);
        QCOMPARE(button("cmdEoR")->text(), QStringLiteral("Edit"));
        QVector<BaseRecord> saved = records;
        saved[0].Adr = typed;
        QCOMPARE(program.database(), fileBytes(saved));
        QCOMPARE(boxes.seen.size(), 1);
    }
}

KEZ_TEST_MAIN(tst_Memory)

#include "tst_memory.moc"
