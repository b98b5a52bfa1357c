/*
 * Times a safe replace of one file: plain_replace writes the bytes to "<name>.new" beside the
 * target, syncs its data, renames it over the target and syncs the folder, timing the two parts
 * apart with nowMs.
 */
#define _GNU_SOURCE
#include "plainwrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    /* Monotonic milliseconds with fractions: 2 s and 500000 ns give 2000.5. */
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int plain_replace(const char *folder, const char *name, const void *bytes, size_t size,
                  double *writeMs, double *folderMs)
{
    char temporary[4096], target[4096];
    snprintf(temporary, sizeof temporary, "%s/%s.new", folder, name);
    snprintf(target, sizeof target, "%s/%s", folder, name);

    const double start = nowMs();
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    const char *p = bytes;
    size_t left = size;
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        /* An interrupted write wrote nothing and is simply retried. */
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int why = errno;
            close(fd);
            unlink(temporary);
            return why;
        }
        /* A short write advances past the bytes taken, so the loop ends only when all size bytes
           are written. */
        p += n;
        left -= (size_t)n;
    }
    if (fdatasync(fd) != 0 || close(fd) != 0 || rename(temporary, target) != 0)
        return errno;
    const double written = nowMs();

    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0)
        return errno;
    close(dir);
    *writeMs = written - start;
    *folderMs = nowMs() - written;
    return 0;
}
