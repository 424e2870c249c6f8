/* The floor for the whole-run benchmark: a process that only writes the bytes
 * of a finished run, one write call per record, and does nothing else.
 *
 * usage: record_replay <directory of a finished run>
 * Reads stdout, stderr, logfile.txt, output.txt and resids.dat from that
 * directory, then writes each of them record by record (a record ends with
 * CR LF) to standard output, standard error or a file of the same name in the
 * working directory. */

#define _POSIX_C_SOURCE 200809L

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum { max_bytes = 1 << 20 };

/* Reads the whole file into `buffer`; returns its size, or -1. */
static long slurp(const char* dir, const char* name, char* buffer) {
    char path[4096];
    if (snprintf(path, sizeof path, "%s/%s", dir, name) >= (int)sizeof path) return -1;
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return -1;
    long size = 0;
    while (size < max_bytes) {
        const ssize_t got = read(fd, buffer + size, (size_t)(max_bytes - size));
        if (got < 0) {
            close(fd);
            return -1;
        }
        if (got == 0) break;
        size += got;
    }
    close(fd);
    return size;
}

static int replay(int fd, const char* bytes, long size) {
    long start = 0;
    while (start < size) {
        long end = start + 1;
        while (end < size && !(bytes[end - 1] == '\r' && bytes[end] == '\n')) ++end;
        end = end < size ? end + 1 : size;
        if (write(fd, bytes + start, (size_t)(end - start)) != (ssize_t)(end - start)) return 0;
        start = end;
    }
    return 1;
}

int main(int argc, char** argv) {
    static const char* const names[5] = {"stdout", "stderr", "logfile.txt", "output.txt", "resids.dat"};
    static char contents[5][max_bytes];
    long sizes[5];
    if (argc != 2) return 2;
    for (int i = 0; i < 5; ++i) {
        sizes[i] = slurp(argv[1], names[i], contents[i]);
        if (sizes[i] < 0) return 1;
    }
    int ok = replay(1, contents[0], sizes[0]) && replay(2, contents[1], sizes[1]);
    for (int i = 2; i < 5 && ok; ++i) {
        const int fd = open(names[i], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ok = fd >= 0 && replay(fd, contents[i], sizes[i]) && close(fd) == 0;
    }
    return ok ? 0 : 1;
}
