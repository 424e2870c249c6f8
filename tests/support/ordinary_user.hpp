#pragma once
// Part of a test run in a child process as an ordinary user, for checks that
// the superuser would pass straight through (file permissions). Tests run as
// root in CI, so such checks cannot simply be skipped there.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnek::testing {

struct OrdinaryUserRun {
    // The child could not become an ordinary user able to work in the
    // directory: the check cannot be made on this host.
    bool no_ordinary_user = false;
    // False when the child died, or `body` threw, before all lines were sent.
    bool completed = false;
    std::vector<std::string> lines;  // what `body` returned, in order
};

// Forks. A child running as root hands `dir` over to user and group 65534
// (nobody) and takes that identity; an ordinary user stays who it is. The
// child then runs `body` and sends the lines it returns (none may hold a line
// feed) to the parent through a pipe. `body` sees a copy of the test's state,
// so what it finds must come back in those lines.
OrdinaryUserRun run_as_ordinary_user(const std::filesystem::path& dir,
                                     const std::function<std::vector<std::string>()>& body);

}  // namespace tarnek::testing
