// Fuzz target for the record file: any bytes must read without a crash into at most
// the limit of records, and what is read must write and read back to the same records.
// The store's form of a file, its bytes kept as they are, and parse() must read, show,
// find and write the same records as a reader written apart, byte by byte.

#include "codepage.h"
#include "recordfile.h"
#include "referencereader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "record file fuzz: %s\n", what);
        std::abort();
    }
}

void roundTrip(const QByteArray &bytes, int limit)
{
    RecordFile::ReadResult first;
    RecordFile::parse(bytes, limit, first);
    check(first.records.size() <= limit, "more records than the limit");
    check(first.overflow.isEmpty() || first.records.size() == limit,
          "records kept beyond the limit before it was reached");

    QByteArray written;
    check(RecordFile::encode(first.records, written), "records read cannot be written");
    written.append(first.overflow);

    RecordFile::ReadResult second;
    RecordFile::parse(written, limit, second);
    check(second.records == first.records, "read, write, read changed the records");
    check(second.overflow == first.overflow, "read, write, read changed the records beyond the limit");
    check(!second.cutShort, "a written file ends inside a record");

    QByteArray again;
    RecordFile::encode(second.records, again);
    again.append(second.overflow);
    check(again == written, "a written file does not write back byte for byte");
}

// The records of which one field equals text, by comparing the decoded records.
QVector<int> hitsOf(const QVector<BaseRecord> &records, const QString &text)
{
    QVector<int> hits;
    for (int i = 0; i < records.size(); ++i) {
        const BaseRecord &r = records.at(i);
        if (r.DX == text || r.MGR == text || r.Adr == text)
            hits.append(i);
    }
    return hits;
}

// The store's split of the bytes, and what parse() makes of them, against the reader that
// goes byte by byte.
void splitAgrees(const QByteArray &bytes, int limit)
{
    const ReferenceReader::File reference = ReferenceReader::read(bytes, limit);
    QVector<BaseRecord> records;
    QVector<QByteArray> lines;  // each reference record with every line ended by CR LF
    for (const ReferenceReader::Fields &f : reference.records) {
        records.append({CodePage::decode(f[0]), CodePage::decode(f[1]), CodePage::decode(f[2])});
        lines.append(f[0] + "\r\n" + f[1] + "\r\n" + f[2] + "\r\n");
    }
    auto plainBut = [&lines](int skip) {
        QByteArray out;
        for (int i = 0; i < lines.size(); ++i) {
            if (i != skip)
                out += lines.at(i);
        }
        return out;
    };

    RecordFile::ReadResult read;
    RecordFile::parse(bytes, limit, read);
    check(read.records == records, "parse() reads other records than the byte by byte reader");
    check(read.overflow == reference.overflow && read.overflowRecords == reference.overflowRecords
              && read.cutShort == reference.cutShort,
          "parse() tells another story of the records beyond the limit");

    const RecordFile::Image image(bytes, limit);
    check(image.count() == records.size(), "the kept bytes hold another number of records");
    check(image.overflowRecords() == reference.overflowRecords && image.cutShort() == reference.cutShort,
          "the kept bytes tell another story of the records beyond the limit");
    for (int i = 0; i < image.count(); ++i)
        check(image.record(i) == records.at(i), "a record shown from the kept bytes differs");

    QByteArray written;
    image.appendRecords(written, 0, image.count());
    image.appendOverflow(written);
    check(written == plainBut(-1) + reference.overflow, "the kept bytes write back otherwise than the records read");

    if (image.count() == 0)
        return;
    const int middle = image.count() / 2;
    written.clear();
    image.appendRecords(written, 0, middle);
    image.appendRecords(written, middle + 1, image.count());
    check(written == plainBut(middle), "the kept bytes around a record write otherwise");

    // Every field of the first and the last record is searched for.
    for (const int index : {0, image.count() - 1}) {
        for (const QByteArray &wanted : reference.records.at(index)) {
            const QString text = CodePage::decode(wanted);
            check(image.find(wanted) == hitsOf(records, text), "the search in the kept bytes finds other records");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    // A small limit reaches the records beyond it with small inputs; the real one too.
    roundTrip(bytes, 2);
    roundTrip(bytes, Kez::RecordLimit);
    splitAgrees(bytes, 2);
    splitAgrees(bytes, Kez::RecordLimit);
    return 0;
}
