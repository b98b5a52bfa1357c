// A writer to be killed: it rewrites the database file again and again with new
// content, saying on standard output when each rewrite begins and when it has ended.
//   crashchild <database path> <size in bytes> <fill character>

#include "safewrite.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray content(std::atoi(argv[2]), argv[3][0]);
    for (;;) {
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
