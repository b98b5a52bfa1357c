// Replays the committed fuzz corpus through the fuzz target, as an ordinary test:
//   fuzz_replay <corpus folder>...

#include <QDirIterator>
#include <QFile>

#include <cstdint>
#include <cstdio>

// Declared with C linkage so that this program links to the fuzz target's own definition, which
// each corpus file is handed to once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char *argv[])
{
    int files = 0;
    // Each argument is a folder walked with all its subfolders; one file that cannot be opened
    // stops the run with exit code 1.
    for (int i = 1; i < argc; ++i) {
        QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   size_t(bytes.size()));
            ++files;
        }
    }
    // Finding no files at all also fails, so a wrong or empty corpus path cannot pass.
    if (files == 0) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    // The target's return value is ignored, so reaching this line means every file went through
    // without the process ending.
    std::printf("%d passed, 0 failed\n", files);
    return 0;
}
