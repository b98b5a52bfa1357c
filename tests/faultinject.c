/* Errors the system gives on a bad day, injected into a test's own process or child
 * when this library is preloaded. Nothing happens unless the test sets these:
 *   FAULT_PATH   the exact path to fail
 *   FAULT_ERRNO  the error number to give
 *   FAULT_AT     "open" (opening the path fails), "read" (reading it fails), "end" (pread
 *                of it finds the end of the file at once) or "flock" (the file system under
 *                the folder FAULT_PATH gives no locks: flock fails on every file in it)
 *   FAULT_STOP_RENAME  the new name of a rename: the process stops itself (SIGSTOP)
 *                      just before that rename, in the middle of a save.
 *   FAULT_STOP_CALL, FAULT_STOP_NTH  the process stops itself just before its nth call
 *                (counted from 1) of pwrite, ftruncate, fdatasync, fsync or unlink.
 * The environment is read at every call, so a test can arm and disarm a fault at will. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

static int faulty_fd = -1;

static int armed(const char *path, const char *at)
{
    const char *fault_path = getenv("FAULT_PATH");
    const char *fault_at = getenv("FAULT_AT");
    return path && fault_path && fault_at && strcmp(path, fault_path) == 0
           && strcmp(fault_at, at) == 0;
}

static int fault_errno(void)
{
    const char *e = getenv("FAULT_ERRNO");
    return e ? atoi(e) : EIO;
}

static int after_open(const char *path, int fd)
{
    if (fd >= 0 && armed(path, "read"))
        faulty_fd = fd;
    return fd;
}

static mode_t mode_of(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

/* Every way of opening a file goes through the openat form of the real call: open(path)
 * is openat(AT_FDCWD, path). */
static int open_in(const char *real_name, int dirfd, const char *path, int flags, mode_t mode)
{
    int (*real)(int, const char *, int, ...) = dlsym(RTLD_NEXT, real_name);
    if (armed(path, "open")) {
        errno = fault_errno();
        return -1;
    }
    return after_open(path, real(dirfd, path, flags, mode));
}

#define MODE_OF(flags, mode) \
    do { \
        va_list ap; \
        va_start(ap, flags); \
        mode = mode_of(flags, ap); \
        va_end(ap); \
    } while (0)

int open(const char *path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return open_in("openat", AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return open_in("openat64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return open_in("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return open_in("openat64", dirfd, path, flags, mode);
}

ssize_t read(int fd, void *buf, size_t count)
{
    static ssize_t (*real)(int, void *, size_t);
    if (!real)
        real = dlsym(RTLD_NEXT, "read");
    if (fd >= 0 && fd == faulty_fd && getenv("FAULT_PATH")) {
        errno = fault_errno();
        return -1;
    }
    return real(fd, buf, count);
}

int close(int fd)
{
    static int (*real)(int);
    if (!real)
        real = dlsym(RTLD_NEXT, "close");
    if (fd == faulty_fd)
        faulty_fd = -1;
    return real(fd);
}

static void maybe_stop(const char *newpath)
{
    const char *stop = getenv("FAULT_STOP_RENAME");
    if (stop && newpath && strcmp(stop, newpath) == 0)
        raise(SIGSTOP);
}

int rename(const char *oldpath, const char *newpath)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = dlsym(RTLD_NEXT, "rename");
    maybe_stop(newpath);
    return real(oldpath, newpath);
}

int renameat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath)
{
    static int (*real)(int, const char *, int, const char *);
    if (!real)
        real = dlsym(RTLD_NEXT, "renameat");
    maybe_stop(newpath);
    return real(olddirfd, oldpath, newdirfd, newpath);
}

int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath,
              unsigned int flags)
{
    static int (*real)(int, const char *, int, const char *, unsigned int);
    if (!real)
        real = dlsym(RTLD_NEXT, "renameat2");
    maybe_stop(newpath);
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

/* A disk that fails at "open" fails the lookup of the path too: stat and its kin. */
#define FAIL_LOOKUP(path)                                                                    \
    do {                                                                                     \
        if (armed((path), "open")) {                                                         \
            errno = fault_errno();                                                           \
            return -1;                                                                       \
        }                                                                                    \
    } while (0)

#define LOOKUP(name, ...)                                                                    \
    {                                                                                        \
        static int (*real)(__VA_ARGS__);                                                     \
        if (!real)                                                                           \
            real = dlsym(RTLD_NEXT, #name);                                                  \
        FAIL_LOOKUP(path);                                                                   \
        return real

int stat(const char *path, void *buf) LOOKUP(stat, const char *, void *)(path, buf); }
int stat64(const char *path, void *buf) LOOKUP(stat64, const char *, void *)(path, buf); }
int lstat(const char *path, void *buf) LOOKUP(lstat, const char *, void *)(path, buf); }
int lstat64(const char *path, void *buf) LOOKUP(lstat64, const char *, void *)(path, buf); }
int fstatat(int dirfd, const char *path, void *buf, int flags)
    LOOKUP(fstatat, int, const char *, void *, int)(dirfd, path, buf, flags); }
int fstatat64(int dirfd, const char *path, void *buf, int flags)
    LOOKUP(fstatat64, int, const char *, void *, int)(dirfd, path, buf, flags); }
int statx(int dirfd, const char *path, int flags, unsigned int mask, void *buf)
    LOOKUP(statx, int, const char *, int, unsigned int, void *)(dirfd, path, flags, mask, buf); }

int __open_2(const char *path, int flags)
{
    return open(path, flags);
}

int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

/* The path of the file an open descriptor stands for, as the system names it. */
static int fd_path(int fd, char *buf, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, buf, size - 1);
    if (n < 0)
        return 0;
    buf[n] = '\0';
    return 1;
}

static int fd_armed(int fd, const char *at)
{
    char path[4096];
    return getenv("FAULT_PATH") && fd_path(fd, path, sizeof path) && armed(path, at);
}

static int fd_in_folder(int fd, const char *folder)
{
    char path[4096];
    const size_t n = strlen(folder);
    return fd_path(fd, path, sizeof path) && strncmp(path, folder, n) == 0 && path[n] == '/';
}

int flock(int fd, int operation)
{
    static int (*real)(int, int);
    if (!real)
        real = dlsym(RTLD_NEXT, "flock");
    const char *at = getenv("FAULT_AT");
    const char *folder = getenv("FAULT_PATH");
    if (at && folder && strcmp(at, "flock") == 0 && fd_in_folder(fd, folder)) {
        errno = fault_errno();
        return -1;
    }
    return real(fd, operation);
}

static void maybe_stop_call(const char *name)
{
    static int calls;
    const char *call = getenv("FAULT_STOP_CALL");
    const char *nth = getenv("FAULT_STOP_NTH");
    if (call && nth && strcmp(call, name) == 0 && ++calls == atoi(nth))
        raise(SIGSTOP);
}

static ssize_t pwrite_as(const char *real_name, int fd, const void *buf, size_t count, off_t offset)
{
    ssize_t (*real)(int, const void *, size_t, off_t) = dlsym(RTLD_NEXT, real_name);
    maybe_stop_call("pwrite");
    return real(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    return pwrite_as("pwrite", fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset)
{
    return pwrite_as("pwrite64", fd, buf, count, offset);
}

static ssize_t pread_as(const char *real_name, int fd, void *buf, size_t count, off_t offset)
{
    ssize_t (*real)(int, void *, size_t, off_t) = dlsym(RTLD_NEXT, real_name);
    if (fd_armed(fd, "end"))
        return 0;
    return real(fd, buf, count, offset);
}

ssize_t pread(int fd, void *buf, size_t count, off_t offset)
{
    return pread_as("pread", fd, buf, count, offset);
}

ssize_t pread64(int fd, void *buf, size_t count, off_t offset)
{
    return pread_as("pread64", fd, buf, count, offset);
}

#define STOPPING(name, ...)                                                                  \
    {                                                                                        \
        static int (*real)(__VA_ARGS__);                                                     \
        if (!real)                                                                           \
            real = dlsym(RTLD_NEXT, #name);                                                  \
        maybe_stop_call(#name);                                                              \
        return real

int ftruncate(int fd, off_t length) STOPPING(ftruncate, int, off_t)(fd, length); }
int ftruncate64(int fd, off_t length) STOPPING(ftruncate, int, off_t)(fd, length); }
int fdatasync(int fd) STOPPING(fdatasync, int)(fd); }
int fsync(int fd) STOPPING(fsync, int)(fd); }
int unlink(const char *path) STOPPING(unlink, const char *)(path); }

/* Memory that is not there: with FAULT_MALLOC_ABOVE set to a number of bytes, every
 * malloc, realloc and calloc of more than that fails with ENOMEM, and so does every
 * anonymous mmap (the program maps large rooms itself); unset or 0, none does.
 * A GUI process cannot be given an address-space limit (the painter's threads would find
 * no stack), so the one large buffer is refused instead. A test that changes the bound
 * while the process runs should start it with the variable already set, so that the
 * environment is only rewritten in place, never moved under another thread's lookup. */
extern void *__libc_malloc(size_t size);
extern void *__libc_realloc(void *old, size_t size);
extern void *__libc_calloc(size_t count, size_t size);

static int beyond_bound(size_t size)
{
    /* Small blocks are never refused, and cost no lookup. */
    if (size < 65536)
        return 0;
    const char *bound = getenv("FAULT_MALLOC_ABOVE");
    const unsigned long long most = bound ? strtoull(bound, NULL, 10) : 0;
    if (most == 0 || size <= most)
        return 0;
    errno = ENOMEM;
    return 1;
}

void *malloc(size_t size)
{
    return beyond_bound(size) ? NULL : __libc_malloc(size);
}

void *realloc(void *old, size_t size)
{
    return beyond_bound(size) ? NULL : __libc_realloc(old, size);
}

void *calloc(size_t count, size_t size)
{
    if (size != 0 && count > (size_t)-1 / size)
        return __libc_calloc(count, size); /* the real one reports the overflow */
    return beyond_bound(count * size) ? NULL : __libc_calloc(count, size);
}

static void *mmap_as(const char *real_name, void *addr, size_t length, int prot, int flags, int fd,
                     off_t offset)
{
    void *(*real)(void *, size_t, int, int, int, off_t) = dlsym(RTLD_NEXT, real_name);
    if ((flags & MAP_ANONYMOUS) && beyond_bound(length))
        return MAP_FAILED;
    return real(addr, length, prot, flags, fd, offset);
}

void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    return mmap_as("mmap", addr, length, prot, flags, fd, offset);
}

void *mmap64(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    return mmap_as("mmap64", addr, length, prot, flags, fd, offset);
}
