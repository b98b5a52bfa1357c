// A writer to be killed: it rewrites the database file again and again with new
// content, saying on standard output when each rewrite begins and when it has ended.
//   crashchild <database path> <size in bytes> <pattern> [rewrites]
// The content is the pattern (one character, or a line) repeated up to the size; without
// a number of rewrites the writer goes on until it is killed.

#include "safewrite.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray pattern(argv[3]);
    const QByteArray content = pattern.repeated(std::atoi(argv[2]) / pattern.size() + 1)
                                   .left(std::atoi(argv[2]));
    const int rewrites = argc == 5 ? std::atoi(argv[4]) : -1;
    for (int done = 0; done != rewrites; ++done) {
        std::puts("writing");
        std::fflush(stdout);
        QString error;
        if (!SafeWrite::replaceFile(path, content, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::puts("replaced");
        std::fflush(stdout);
    }
}
