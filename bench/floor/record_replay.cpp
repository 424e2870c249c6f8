// The floor for the whole-run benchmark: a process that only writes the bytes
// of a finished run, one write call per record, and does nothing else.
//
// usage: record_replay <directory of a finished run>
// Reads stdout, stderr, logfile.txt, output.txt and resids.dat from that
// directory, then writes each of them record by record (a record ends with
// CR LF) to standard output, standard error or a file of the same name in the
// working directory.

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool replay(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t end = bytes.find("\r\n");
        end = end == std::string_view::npos ? bytes.size() : end + 2;
        if (write(fd, bytes.data(), end) != static_cast<ssize_t>(end)) return false;
        bytes.remove_prefix(end);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const std::string streams[] = {slurp(dir + "/stdout"), slurp(dir + "/stderr")};
    const char* files[] = {"logfile.txt", "output.txt", "resids.dat"};
    std::string contents[3];
    for (int i = 0; i < 3; ++i) contents[i] = slurp(dir + "/" + files[i]);

    bool ok = replay(1, streams[0]) && replay(2, streams[1]);
    for (int i = 0; i < 3 && ok; ++i) {
        const int fd = open(files[i], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ok = fd >= 0 && replay(fd, contents[i]) && close(fd) == 0;
    }
    return ok ? 0 : 1;
}
