/*
 * Runs a function in a forked child without root's rights and brings its findings back through a
 * pipe. The child changes identity first, then calls the function, joins the lines into one string
 * and leaves with a status that tells how far it got. The parent drains the pipe, reaps the child,
 * and turns the status into flags and the bytes back into lines.
 */
#include "support/ordinary_user.hpp"

#include <cerrno>
#include <string_view>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/text_io/write_all.hpp"

namespace tarnek::testing {

namespace {

constexpr uid_t nobody_user = 65534;
constexpr gid_t nobody_group = 65534;

// Exit statuses of the child besides 0.
constexpr int could_not_drop = 125;
// Also used when the lines could not be written to the pipe in full.
constexpr int body_failed = 124;

bool become_ordinary_user(const std::filesystem::path& dir) {
    if (geteuid() == 0) {
        if (chown(dir.c_str(), nobody_user, nobody_group) != 0) return false;
        if (setgroups(0, nullptr) != 0) return false;
        // The groups go first: once the user has changed, they no longer can.
        if (setgid(nobody_group) != 0 || setuid(nobody_user) != 0) return false;
        // The way back to root must be closed, or nothing was dropped.
        if (geteuid() == 0 || setuid(0) == 0) return false;
    }
    // Every directory above `dir` must let the user through, too.
    return access(dir.c_str(), R_OK | W_OK | X_OK) == 0;
}

// Never returns into the caller's code: _exit skips destructors and exit handlers, so the child's
// copies of the caller's objects cannot clean up what the parent still uses.
[[noreturn]] void run_child(int pipe_out, const std::filesystem::path& dir,
                            const std::function<std::vector<std::string>()>& body) {
    if (!become_ordinary_user(dir)) _exit(could_not_drop);
    int status = 0;
    try {
        std::string bytes;
        for (const std::string& line : body()) {
            bytes += line;
            bytes += '\n';
        }
        if (write_all(pipe_out, bytes) != bytes.size()) status = body_failed;
    } catch (...) {
        status = body_failed;
    }
    _exit(status);
}

// Text after the last line feed is dropped, so a line cut short does not appear: "a\nb" gives only
// "a".
std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', begin)) {
        lines.emplace_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

OrdinaryUserRun run_as_ordinary_user(const std::filesystem::path& dir,
                                     const std::function<std::vector<std::string>()>& body) {
    OrdinaryUserRun run;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        run_child(pipe_ends[1], dir, body);
    }
    // The parent must give up its own write end, or the read below would never see the end of the
    // pipe.
    close(pipe_ends[1]);
    if (pid < 0) {
        close(pipe_ends[0]);
        return run;
    }

    std::string bytes;
    char buffer[4096];
    // Draining comes before waitpid: a child with more bytes than the pipe holds would block in
    // its write while the parent waited for its exit.
    for (;;) {
        const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    // Death by a signal leaves both flags false; lines that arrived before it are still returned.
    const bool exited = WIFEXITED(status);
    run.no_ordinary_user = exited && WEXITSTATUS(status) == could_not_drop;
    run.completed = exited && WEXITSTATUS(status) == 0;
    run.lines = split_lines(bytes);
    return run;
}

}  // namespace tarnek::testing
