/* Test shim, loaded with LD_PRELOAD: makes one call on a chosen file fail or stop the process,
   faults that no permission (root's included) can get around.
     FAULT_CALL  open, fopen, write, fsync, close, rename or link
     FAULT_PATH  fnmatch pattern for the absolute path (the fd's file, or the source of rename
                 and link)
     FAULT_AT    which matching call, counted from 1 (default 1)
     FAULT_DO    ENOSPC, EIO or EACCES to fail with that error; STOP to raise SIGSTOP first,
                 so the test can act at that moment and then continue or kill the process
   While FAULT_CALL is write, writes to matching files are cut to WRITE_CHUNK bytes, so a later
   call fails part-way through the file.
     FSYNC_DELAY_US  every fsync first waits this many microseconds, as on a slow disk */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { WRITE_CHUNK = 1024 };

static const struct {
    const char* name;
    int error;
} ACTIONS[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}, {"STOP", 0}};

static int matching_calls;

/* The absolute path of `path`, or of the file open as `fd` when `path` is null; "" if unknown. */
static void resolve(const char* path, int fd, char* out, size_t size) {
    char cwd[PATH_MAX], fd_path[64];
    out[0] = '\0';
    if (!path) {
        snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", fd);
        ssize_t length = readlink(fd_path, out, size - 1);
        out[length < 0 ? 0 : length] = '\0';
    } else if (path[0] == '/' || !getcwd(cwd, sizeof cwd)) {
        snprintf(out, size, "%s", path);
    } else if (snprintf(out, size, "%s/%s", cwd, path) >= (int)size) {
        out[0] = '\0'; /* too long to match anything */
    }
}

static int wanted(const char* call) {
    const char* want = getenv("FAULT_CALL");
    return want && strcmp(want, call) == 0;
}

/* Whether a call of the wanted kind is on a file that FAULT_PATH matches. */
static int selected(const char* path) {
    const char* pattern = getenv("FAULT_PATH");
    return pattern && fnmatch(pattern, path, 0) == 0;
}

/* For a selected call: 0 to go on with the real call, or the errno to fail it with. */
static int fault(void) {
    const char* at = getenv("FAULT_AT");
    const char* action = getenv("FAULT_DO");
    if (++matching_calls != (at ? atoi(at) : 1) || !action)
        return 0;
    for (size_t i = 0; i < sizeof ACTIONS / sizeof ACTIONS[0]; i++)
        if (strcmp(action, ACTIONS[i].name) == 0) {
            if (ACTIONS[i].error == 0)
                raise(SIGSTOP);
            return ACTIONS[i].error;
        }
    return 0;
}

static int fault_on(const char* call, const char* path, int fd) {
    if (!wanted(call))
        return 0;
    char full[PATH_MAX];
    resolve(path, fd, full, sizeof full);
    return selected(full) ? fault() : 0;
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))
#define FAIL_WITH(error, result) \
    do {                         \
        errno = (error);         \
        return (result);         \
    } while (0)

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    int error = fault_on("open", path, -1);
    if (error)
        FAIL_WITH(error, -1);
    return REAL(open)(path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    int error = fault_on("fopen", path, -1);
    if (error)
        FAIL_WITH(error, NULL);
    return REAL(fopen)(path, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    char full[PATH_MAX];
    if (wanted("write")) {
        resolve(NULL, fd, full, sizeof full);
        if (selected(full)) {
            int error = fault();
            if (error)
                FAIL_WITH(error, -1);
            if (size > WRITE_CHUNK)
                size = WRITE_CHUNK;
        }
    }
    return REAL(write)(fd, data, size);
}

int fsync(int fd) {
    const char* delay = getenv("FSYNC_DELAY_US");
    if (delay)
        usleep((useconds_t)atoi(delay));
    int error = fault_on("fsync", NULL, fd);
    if (error)
        FAIL_WITH(error, -1);
    return REAL(fsync)(fd);
}

int close(int fd) {
    int error = fault_on("close", NULL, fd);
    /* A failing close still releases the descriptor, as the kernel's does. */
    int result = REAL(close)(fd);
    if (error)
        FAIL_WITH(error, -1);
    return result;
}

int rename(const char* from, const char* to) {
    int error = fault_on("rename", from, -1);
    if (error)
        FAIL_WITH(error, -1);
    return REAL(rename)(from, to);
}

int link(const char* from, const char* to) {
    int error = fault_on("link", from, -1);
    if (error)
        FAIL_WITH(error, -1);
    return REAL(link)(from, to);
}
