// The search over the three fields, its status texts and the stepping from hit to hit.

#include "kezfixture.h"
#include "userinput.h"

using namespace Fixture;
using namespace UserInput;

namespace {

// "077" stands in the district number of records 3 and 10 and in the notes of record 7;
// the other records hold near misses: other case, part of a field, spaces around it.
const QVector<BaseRecord> kBase = {
    {"RA9XX", "101", "Kezhma"},
    {"UA0AAA", "102", "UA0AAA"},
    {"ua9kvp", "103", " Tura "},
    {"R0AB", "077", "Vanavara"},
    {"R0AC", "", ""},
    {"UA9KVP", "105", "Ербогачён"},
    {"R0AD", "106", "Байкит"},
    {"R0AE", "107", "077"},
    {"R0AF", "108", "077 "},
    {"R0AG", "10", "Kodinsk"},
    {"R0AH", "077", "Boguchany"},
    {"R0AI", "111", "Motygino"},
};

// Returns null both when the database cannot be written and when the start fails, so one
// QVERIFY(m) in the caller catches either.
frmMain *startOn(Program &program, const QVector<BaseRecord> &records)
{
    if (!program.writeDatabase(records))
        return nullptr;
    return program.start();
}

// Clears the box before pasting so that no earlier text joins the new search. Pasting through the
// clipboard also carries the Cyrillic text, which QTest::keyClicks cannot type.
void searchFor(frmMain *m, const QString &text)
{
    erase(box(m, "txtText"));
    paste(box(m, "txtText"), text);
    QTest::mouseClick(button(m, "cmdenter"), Qt::LeftButton);
}

} // namespace

// Every test builds its own Program over its own records, and cleanup closes every window after
// each test function and data row, so no window or hit list carries over.
class tst_Search : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Program::closeAll(); }

    void search_data();
    void search();
    void stepping_data();
    void stepping();
    void emptySearchBoxChangesNothing();
    void enterDoesNotSearch();
    void newSearchReplacesHitList();
    void hitListAndStatusOutliveReload();
    void hitsPastTheEndAreNotShown();
};

// Each row gives the search text, the expected hit list as record indexes in ascending order, and
// the status text. Matching is exact, case-sensitive and whole-field. "10" finds only record 9,
// although "101" and other districts begin with it. " Tura " matches record 2 only together with
// its spaces.
void tst_Search::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("hits");
    QTest::addColumn<QString>("status");

    // Record 8 holds "077 " with a trailing space and so is not a hit, while records 3, 7 and 10
    // are.
    QTest::newRow("any of the three fields") << "077" << QVector<int>{3, 7, 10}
                                             << "3 finded records";
    // Record 1 holds the text in two fields, yet it appears once in the hit list.
    QTest::newRow("two fields of one record") << "UA0AAA" << QVector<int>{1} << "1 finded record";
    QTest::newRow("capitals") << "UA9KVP" << QVector<int>{5} << "1 finded record";
    QTest::newRow("small letters") << "ua9kvp" << QVector<int>{2} << "1 finded record";
    QTest::newRow("whole field only") << "10" << QVector<int>{9} << "1 finded record";
    QTest::newRow("Cyrillic") << "Ербогачён" << QVector<int>{5} << "1 finded record";
    QTest::newRow("spaces belong to the field") << " Tura " << QVector<int>{2} << "1 finded record";
    QTest::newRow("without its spaces") << "Tura" << QVector<int>{} << "No find record's";
    QTest::newRow("part of a field") << "UA0" << QVector<int>{} << "No find record's";
    QTest::newRow("other case") << "БАЙКИТ" << QVector<int>{} << "No find record's";
    // Record 4 has an empty district and empty notes; a lone space matches neither.
    QTest::newRow("a space never finds an empty field") << " " << QVector<int>{}
                                                        << "No find record's";
}

// Before searching, the test moves to record 11, so the checks can tell a jump to the first hit
// from staying put. With no hits, the current record becomes 0 and the hit index -1. With "077" it
// becomes record 3, hit index 0, shown as "Record : 4".
void tst_Search::search()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, hits);
    QFETCH(QString, status);

    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);
    // The database bytes are taken here so the last check can prove the search only reads the
    // file.
    const QByteArray before = program.database();
    // Start away from both record 0 and every hit.
    QTest::mouseClick(button(m, "Command4"), Qt::LeftButton);

    // The log starts only after start-up and the move to record 11, so it holds just the search's
    // wait and arrow shapes.
    CursorLog cursor(m);
    searchFor(m, text);

    QCOMPARE(m->recnum(), hits);
    QCOMPARE(label(m, "lblStatus")->text(), status);
    QCOMPARE(button(m, "cmdBACK")->isEnabled(), !hits.isEmpty());
    QCOMPARE(button(m, "cmdNEXT")->isEnabled(), !hits.isEmpty());
    const int current = hits.isEmpty() ? 0 : hits.first();
    QCOMPARE(m->recnumIndex(), hits.isEmpty() ? -1 : 0);
    QCOMPARE(m->store().listIndex(), current);
    QCOMPARE(shown(m), kBase.at(current));
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : %1").arg(current + 1));
    QCOMPARE(cursor.shapes, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    QCOMPARE(box(m, "txtText")->text(), text);
    QCOMPARE(program.database(), before);
}

void tst_Search::stepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicks");    // buttons by name, in order
    QTest::addColumn<QList<int>>("after");  // the current record after each click

    // With several hits, cmdNEXT stops at the last hit (10) and cmdBACK at the first (3). Both
    // stay enabled there, since each click first checks that its button is enabled.
    QTest::newRow("through the hits and back")
        << "077" << "cmdNEXT cmdNEXT cmdNEXT cmdBACK cmdBACK cmdBACK"
        << QList<int>{7, 10, 10, 7, 3, 3};
    // Browsing moves the record, not the current hit: the hit buttons go on from the hit.
    QTest::newRow("from the current hit, not the record")
        << "077"
        << "cmdNEXT Command4 cmdBACK Command3 cmdNEXT Command2 cmdNEXT Command1 cmdNEXT cmdBACK"
        << QList<int>{7, 11, 3, 0, 7, 8, 10, 9, 9, 7};
    // From record 11, cmdNEXT shows the only hit, 1, again. At record 0, cmdBACK leaves record 0
    // shown, and a later cmdNEXT returns to 1.
    QTest::newRow("one hit is brought back")
        << "UA0AAA" << "Command4 cmdNEXT cmdNEXT Command3 cmdBACK cmdNEXT"
        << QList<int>{11, 1, 1, 0, 0, 1};
}

// Searches once, then clicks the buttons in order. After each click it checks the current record,
// the shown fields and the counter. At the end it checks that stepping changed neither the status
// text nor the hit list.
void tst_Search::stepping()
{
    QFETCH(QString, text);
    QFETCH(QString, clicks);
    QFETCH(QList<int>, after);

    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);
    searchFor(m, text);
    const QString status = label(m, "lblStatus")->text();
    const QVector<int> hits = m->recnum();

    const QStringList buttons = clicks.split(' ');
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = m->findChild<QPushButton *>(buttons.at(i));
        // The button's name is the failure message, so a missing or disabled button is named.
        QVERIFY2(b && b->isEnabled(), qPrintable(buttons.at(i)));
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m->store().listIndex(), after.at(i));
        QCOMPARE(shown(m), kBase.at(after.at(i)));
        QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : %1").arg(after.at(i) + 1));
    }
    QCOMPARE(label(m, "lblStatus")->text(), status);
    QCOMPARE(m->recnum(), hits);
}

// A search with an empty box only shows "Please, input text". It changes no pointer shape, no hit
// list, no hit index, no button state and no current record, whether or not a search came before.
void tst_Search::emptySearchBoxChangesNothing()
{
    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);

    // Before any search.
    CursorLog cursor(m);
    QTest::mouseClick(button(m, "cmdenter"), Qt::LeftButton);
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("Please, input text"));
    QVERIFY(!button(m, "cmdBACK")->isEnabled() && !button(m, "cmdNEXT")->isEnabled());
    QVERIFY(m->recnum().isEmpty());
    QCOMPARE(m->store().listIndex(), 0);

    // After one, with the user moved on to the second hit and then to another record.
    searchFor(m, QStringLiteral("077"));
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QTest::mouseClick(button(m, "Command2"), Qt::LeftButton);
    erase(box(m, "txtText"));
    // Shapes logged during the earlier search are dropped, so the check after the click sees only
    // the empty search.
    cursor.shapes.clear();
    QTest::mouseClick(button(m, "cmdenter"), Qt::LeftButton);
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("Please, input text"));
    QVERIFY(cursor.shapes.isEmpty());
    QCOMPARE(m->recnum(), (QVector<int>{3, 7, 10}));
    QCOMPARE(m->recnumIndex(), 1);
    QVERIFY(button(m, "cmdBACK")->isEnabled() && button(m, "cmdNEXT")->isEnabled());
    QCOMPARE(m->store().listIndex(), 8);
    QCOMPARE(shown(m), kBase.at(8));
    // Stepping goes on from hit index 1 (record 7), not from the browsed record 8, so it reaches
    // record 10.
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 10);
}

// Return and Enter in the search box must not start a search: the status stays empty and no hits
// are kept. keyClicks suffices here because "077" is ASCII.
void tst_Search::enterDoesNotSearch()
{
    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);
    box(m, "txtText")->setFocus();
    QTest::keyClicks(box(m, "txtText"), "077");
    QTest::keyClick(box(m, "txtText"), Qt::Key_Return);
    QTest::keyClick(box(m, "txtText"), Qt::Key_Enter);
    QVERIFY(label(m, "lblStatus")->text().isEmpty());
    QVERIFY(m->recnum().isEmpty());
    // The button itself answers the keyboard when it has the focus.
    button(m, "cmdenter")->setFocus();
    // Space on the focused button clicks it, and the status shows that the search over kBase ran.
    QTest::keyClick(button(m, "cmdenter"), Qt::Key_Space);
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("3 finded records"));
}

// A search without hits empties the list, sets the hit index to -1, disables both hit buttons and
// goes to record 0. A repeated "077" search then starts again at hit index 0, so cmdNEXT goes from
// 3 to 7 rather than resuming at 10.
void tst_Search::newSearchReplacesHitList()
{
    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);
    searchFor(m, QStringLiteral("077"));
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 10);

    searchFor(m, QStringLiteral("NOWHERE"));
    QVERIFY(m->recnum().isEmpty());
    QCOMPARE(m->recnumIndex(), -1);
    QVERIFY(!button(m, "cmdBACK")->isEnabled() && !button(m, "cmdNEXT")->isEnabled());
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("No find record's"));
    QCOMPARE(m->store().listIndex(), 0);

    searchFor(m, QStringLiteral("077"));
    QCOMPARE(m->recnumIndex(), 0);
    QCOMPARE(m->store().listIndex(), 3);
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 7);
}

// Form_Load goes back to record 0 but keeps the status and the hit list. The hits are not searched
// again, so position 10 is still stepped to after its record no longer holds "077".
void tst_Search::hitListAndStatusOutliveReload()
{
    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);
    searchFor(m, QStringLiteral("077"));
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);

    // The file changes and the store is reloaded, as every change of the data ends.
    QVector<BaseRecord> changed = kBase;
    // Replaces record 10 with a record that contains no "077" in any field.
    changed[10] = {"R0ZZ", "999", "changed since"};
    QVERIFY(program.writeDatabase(changed));
    QVERIFY(m->Form_Load());
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(label(m, "lblStatus")->text(), QStringLiteral("3 finded records"));
    QCOMPARE(m->recnum(), (QVector<int>{3, 7, 10}));

    // The stored positions name whatever stands there now.
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(shown(m), changed.at(10));
    QTest::mouseClick(button(m, "cmdBACK"), Qt::LeftButton);
    QCOMPARE(shown(m), changed.at(7));
}

// After the reload, only the first five records (0 to 4) remain, so only hit 3 is in range. The
// current hit is still index 2 (record 10).
void tst_Search::hitsPastTheEndAreNotShown()
{
    Program program;
    frmMain *m = startOn(program, kBase);
    QVERIFY(m);
    searchFor(m, QStringLiteral("077"));
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 10);

    // Records were deleted since the search: only hit 3 still lies in the store.
    const QVector<BaseRecord> shorter = kBase.mid(0, 5);
    QVERIFY(program.writeDatabase(shorter));
    QVERIFY(m->Form_Load());

    // At the last hit, cmdNEXT leaves record 0, where the reload put the store.
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 0);
    QTest::mouseClick(button(m, "cmdBACK"), Qt::LeftButton);  // 7 lies beyond the end
    QCOMPARE(m->store().listIndex(), 0);
    QCOMPARE(shown(m), shorter.at(0));
    QCOMPARE(label(m, "lblRecCount")->text(), QStringLiteral("Record : 1"));
    // The hit index still moved on the previous click: this cmdBACK reaches hit 3.
    QTest::mouseClick(button(m, "cmdBACK"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 3);
    QCOMPARE(shown(m), shorter.at(3));
    // The next hit, 7, lies past the end, so record 3 stays shown.
    QTest::mouseClick(button(m, "cmdNEXT"), Qt::LeftButton);
    QCOMPARE(m->store().listIndex(), 3);
}

KEZ_TEST_MAIN(tst_Search)
#include "tst_search.moc"
