// The record file: how lines are split, what a cut-short file gives, the limit, the code
// page, and that reading and writing again gives back the same bytes.

#include "codepage.h"
#include "recordfile.h"
#include "recordlists.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Records = QVector<BaseRecord>;

// Runs RecordFile::parse into a fresh ReadResult and hands back only its records. The cut-short
// flag is copied out only when a pointer is given, so most callers pass just the bytes and get the
// default Kez::RecordLimit.
Records parse(const QByteArray &bytes, int limit = Kez::RecordLimit, bool *cutShort = nullptr)
{
    RecordFile::ReadResult r;
    RecordFile::parse(bytes, limit, r);
    if (cutShort)
        *cutShort = r.cutShort;
    return r.records;
}

// Builds expected file bytes from records. qFatal ends the whole run if encode returns false;
// every record this file passes here is plain ASCII or bytes read back from a file, so each one is
// encodable.
QByteArray encode(const Records &records)
{
    QByteArray out;
    if (!RecordFile::encode(records, out))
        qFatal("not encodable");
    return out;
}

} // namespace

// Works without any window, hence the GUI-less main. It covers RecordFile's parsing, encoding and
// reading, the code page, and the file bytes that RecordLists builds.
class tst_RecordFile : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void everyByteComesBack();
    void codePageMatchesQtsConverter();
    void unencodableTextIsRefused_data();
    void unencodableTextIsRefused();
    void limitKeepsTheRestForRewrites();
    void readReportsWhatIsWrong();
    void rewriteBytes();
};

// Each row gives raw bytes, the records expected and whether parse must flag the file as cut
// short. CR LF and a lone CR end a line, a lone LF is field text, and each three lines make a
// record. For example "A\r\nB\r\nC\r\nD\r\nE\r\n" gives a second record {"D", "E", ""} with
// cutShort true, while a missing final CR LF after three complete lines is not flagged.
void tst_RecordFile::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Records>("records");
    QTest::addColumn<bool>("cutShort");

    QTest::newRow("one record") << QByteArray("A\r\nB\r\nC\r\n") << Records{{"A", "B", "C"}} << false;
    QTest::newRow("two records in order")
        << QByteArray("A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n") << Records{{"A", "B", "C"}, {"D", "E", "F"}}
        << false;
    QTest::newRow("last line without CR LF") << QByteArray("A\r\nB\r\nC") << Records{{"A", "B", "C"}}
                                             << false;
    QTest::newRow("empty fields") << QByteArray("\r\n\r\n\r\n") << Records{{"", "", ""}} << false;
    QTest::newRow("spaces stay") << QByteArray(" A \r\n  \r\nC \r\n") << Records{{" A ", "  ", "C "}}
                                 << false;
    QTest::newRow("lone CR ends a line") << QByteArray("A\rB\rC\r") << Records{{"A", "B", "C"}} << false;
    QTest::newRow("lone LF stays in the field")
        << QByteArray("A\nB\r\nC\r\nD\r\n") << Records{{"A\nB", "C", "D"}} << false;
    // With LF only, nothing ends a line, so the whole file lands in the first field and the two
    // missing lines make the record cut short.
    QTest::newRow("LF line ends: one line, cut short")
        << QByteArray("A\nB\nC\n") << Records{{"A\nB\nC\n", "", ""}} << true;
    // The trailing CR LF after the empty line completes a fourth line, which starts a second
    // record padded with empty fields and flagged as cut short.
    QTest::newRow("extra empty line starts a record")
        << QByteArray("A\r\nB\r\nC\r\n\r\n") << Records{{"A", "B", "C"}, {"", "", ""}} << true;
    QTest::newRow("ends after two fields")
        << QByteArray("A\r\nB\r\nC\r\nD\r\nE\r\n") << Records{{"A", "B", "C"}, {"D", "E", ""}} << true;
    // The explicit length 9 is needed because the const char * constructor would stop at the NUL
    // byte.
    QTest::newRow("NUL bytes are text") << QByteArray("A\0B\r\n\r\n\r\n", 9)
                                        << Records{{QString("A") + QChar(0) + "B", "", ""}} << false;
    // Bytes above 0x7F go through the code page, not Latin-1 or UTF-8.
    QTest::newRow("Cyrillic") << QByteArray("\xd0\xc0\r\n1\r\n\xca\xe5\xe6\xec\xe0\r\n")
                              << Records{{"РА", "1", "Кежма"}} << false;
}

void tst_RecordFile::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Records, records);
    QFETCH(bool, cutShort);
    bool wasCut = false;
    QCOMPARE(parse(bytes, Kez::RecordLimit, &wasCut), records);
    QCOMPARE(wasCut, cutShort);
}

void tst_RecordFile::everyByteComesBack()
{
    // Every byte but CR and LF, in every field, survives a read and a write.
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    // Three identical lines make exactly one record, so each field holds all 254 bytes. Comparing
    // the DX size shows that no byte was dropped or widened, and re-encoding must give the file
    // back including its final CR LF.
    const QByteArray file = all + "\r\n" + all + "\r\n" + all + "\r\n";
    const Records records = parse(file);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).DX.size(), all.size());
    QCOMPARE(encode(records), file);
}

void tst_RecordFile::codePageMatchesQtsConverter()
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        QSKIP("this Qt has no Windows-1251 converter");
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;  // unassigned; kept as U+0098 so that no byte is lost
        const QByteArray byte(1, char(b));
        // A fresh decoder for each byte keeps any state from carrying over between single-byte
        // inputs.
        QStringDecoder d("windows-1251");
        QCOMPARE(CodePage::decode(byte), QString(d(byte)));
    }
    QCOMPARE(CodePage::decode(QByteArray("\x98")), QString(QChar(0x98)));
}

// field is the index of the first field that cannot be written, or -1 when all of them fit. The
// rows show that the euro sign and № are accepted, a CR is refused because it would end the line,
// and an LF is kept.
void tst_RecordFile::unencodableTextIsRefused_data()
{
    QTest::addColumn<BaseRecord>("record");
    QTest::addColumn<int>("field");
    QTest::newRow("all encodable") << BaseRecord{"R0AA", "€", "Кежма №5"} << -1;
    QTest::newRow("umlaut in notes") << BaseRecord{"R0AA", "1", "Müller"} << 2;
    QTest::newRow("Czech letter in district") << BaseRecord{"R0AA", "ř", ""} << 1;
    QTest::newRow("CR would split the record") << BaseRecord{"R0AA", "", "a\rb"} << 2;
    QTest::newRow("LF is kept as text") << BaseRecord{"R0AA\nX", "", ""} << -1;
    QTest::newRow("emoji in callsign") << BaseRecord{QString::fromUtf8("\xf0\x9f\x93\xbb"), "", ""} << 0;
}

// appendRecord must return true only when every field fits, report the bad field through its
// pointer, and leave out untouched on refusal. bad starts at -2 so that a pointer left unwritten
// cannot pass as a field index.
void tst_RecordFile::unencodableTextIsRefused()
{
    QFETCH(BaseRecord, record);
    QFETCH(int, field);
    QCOMPARE(RecordFile::unencodableField(record), field);
    QByteArray out("kept");
    int bad = -2;
    QCOMPARE(RecordFile::appendRecord(out, record, &bad), field < 0);
    if (field >= 0) {
        QCOMPARE(bad, field);
        QCOMPARE(out, QByteArray("kept"));  // nothing half written
    }
}

// Seven records with a limit of 4: parse keeps four, counts 3 in overflowRecords and holds their
// bytes in overflow. The file's last CR LF is chopped, so matching encode of the last three shows
// that the overflow gets its final line ending back.
void tst_RecordFile::limitKeepsTheRestForRewrites()
{
    const int limit = 4;
    Records records;
    for (int i = 0; i < 7; ++i)
        records.append({QString("DX%1").arg(i), QString::number(i), "n"});
    QByteArray file = encode(records);
    file.chop(2);  // the last line without its CR LF

    RecordFile::ReadResult r;
    RecordFile::parse(file, limit, r);
    QCOMPARE(r.records, records.mid(0, limit));
    QCOMPARE(r.overflowRecords, 3);
    QCOMPARE(r.overflow, encode(records.mid(limit)));

    // Exactly at the limit nothing is left over.
    RecordFile::parse(encode(records.mid(0, limit)), limit, r);
    // r is reused from the first parse, so this also checks that parse replaces the earlier
    // records and overflow rather than adding to them.
    QCOMPARE(r.records.size(), limit);
    QVERIFY(r.overflow.isEmpty());
}

// read tells apart a path that does not exist, a zero-byte file and a path that cannot be read as
// a file (a folder). Only the last case is checked for an error text.
void tst_RecordFile::readReportsWhatIsWrong()
{
    QTemporaryDir dir;
    using R = RecordFile::ReadResult;
    QCOMPARE(RecordFile::read(dir.filePath("none")).status, R::Missing);
    QFile empty(dir.filePath("empty"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(RecordFile::read(dir.filePath("empty")).status, R::Empty);
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const R folder = RecordFile::read(dir.filePath("folder"));
    QCOMPARE(folder.status, R::Unreadable);
    QVERIFY(!folder.error.isEmpty());
}

// Each bytesWith call builds a whole file in out and leaves the store as it was. The append after
// a replace and a delete still shows the original three records. The bytes beyond the limit always
// follow the store's own records, and appended records come after them.
void tst_RecordFile::rewriteBytes()
{
    RecordLists store;
    const Records records = {{"A", "1", "a"}, {"B", "2", "b"}, {"C", "3", "c"}};
    const QByteArray beyond = encode(Records{{"Z", "9", "z"}});
    store.assign(records, beyond, 1);

    using Built = RecordLists::Built;
    QByteArray out;
    QCOMPARE(store.bytesWithReplaced(1, {"X", "", "x"}, out), Built::Ok);
    QCOMPARE(out, encode({{"A", "1", "a"}, {"X", "", "x"}, {"C", "3", "c"}}) + beyond);
    QCOMPARE(store.bytesWithout(0, out), Built::Ok);
    QCOMPARE(out, encode({{"B", "2", "b"}, {"C", "3", "c"}}) + beyond);
    QCOMPARE(store.bytesWithAppended({{"N", "", ""}}, out), Built::Ok);
    QCOMPARE(out, encode(records) + beyond + encode({{"N", "", ""}}));

    // On a refused replacement the result is Unencodable, bad names field 2 (the notes), and out
    // keeps its earlier content.
    int bad = -1;
    out = "untouched";
    QCOMPARE(store.bytesWithReplaced(0, {"A", "1", "ü"}, out, &bad), Built::Unencodable);
    QCOMPARE(bad, 2);
    QCOMPARE(out, QByteArray("untouched"));

    // "B" and "b" both hit record 1, through its callsign and through its notes. "3" hits record 2
    // through its district. A leading space makes " B" match nothing, so the search text is not
    // trimmed.
    QCOMPARE(store.find("B"), QVector<int>{1});
    QCOMPARE(store.find("b"), QVector<int>{1});
    QCOMPARE(store.find("3"), QVector<int>{2});
    QVERIFY(store.find(" B").isEmpty());
}

QTEST_GUILESS_MAIN(tst_RecordFile)
#include "tst_recordfile.moc"
