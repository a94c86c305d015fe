/* The least a generator run can cost: the same mod script call as the server, then two small
   files written as the server writes them (exclusive temporary, fsync, rename, directory fsync). */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { MAP_BYTES = 5100 };

static int replace_file(const char* dir, const char* name, const char* content, size_t size) {
    char path[256], temp[256];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    snprintf(temp, sizeof temp, "%s/.%s.%d.tmp", dir, name, (int)getpid());
    int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    int ok = write(fd, content, size) == (ssize_t)size && fsync(fd) == 0;
    ok = close(fd) == 0 && ok && rename(temp, path) == 0;
    int dirfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dirfd >= 0 && fsync(dirfd) == 0;
    if (dirfd >= 0)
        close(dirfd);
    return ok ? 0 : -1;
}

int main(void) {
    static char map[MAP_BYTES];
    if (system("lua builtin/init.lua") == -1)
        return 1;
    for (size_t i = 0; i < MAP_BYTES; i++)
        map[i] = i % 101 == 100 ? '\n' : i % 2 ? ' ' : '1';
    if (replace_file("world", "seed", "1700000000", 10) != 0 || replace_file("world", "map", map, MAP_BYTES) != 0) {
        perror("baseline_writer");
        return 1;
    }
    return 0;
}
