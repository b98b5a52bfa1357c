// Fuzz target for the record file: any bytes must read without a crash into at most
// the limit of records, and what is read must write and read back to the same records.

#include "recordfile.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    // A small limit reaches the records beyond it with small inputs; the real one too.
    roundTrip(bytes, 2);
    roundTrip(bytes, Kez::RecordLimit);
    return 0;
}
