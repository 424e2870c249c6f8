/*
 * Runs a program in a child process inside a given directory, with its standard streams tied to
 * files there, then waits and returns its exit status and output.
 */
#include "command_run.hpp"

#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_run.hpp"

namespace tarnek::testing {

CommandRun run_command(const std::string& binary, const std::vector<std::string>& arguments,
                       const std::filesystem::path& dir, const std::string& stdin_bytes) {
    write_file(dir / "stdin", stdin_bytes);
    std::vector<std::string> args{binary};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The child leaves by _exit, so it never runs the parent's exit handlers; 120 to 122 tell
        // which step before the program failed.
        if (chdir(dir.c_str()) != 0) _exit(120);
        const int in = open("stdin", O_RDONLY);
        const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(121);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(binary.c_str(), argv.data());
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CommandRun run;
    // Death by a signal is reported the way shells do: signal 11 gives 139.
    run.exit_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    run.out = read_file(dir / "stdout");
    run.err = read_file(dir / "stderr");
    return run;
}

}  // namespace tarnek::testing
