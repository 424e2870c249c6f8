/*
 * Plays back scripted input and gathers output in public fields, which a test fills in before the
 * code under test runs and inspects afterwards.
 */
#include "fake_console.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarnek::testing {

bool FakeConsole::write_stdout(std::string_view bytes) {
    if (stdout_error != 0) {
        // The bytes are dropped, and errno carries the cause as after a failed system write.
        errno = stdout_error;
        return false;
    }
    out.append(bytes);
    return true;
}

bool FakeConsole::write_stderr(std::string_view bytes) {
    err.append(bytes);
    return true;
}

std::ptrdiff_t FakeConsole::read_stdin(char* buffer, std::size_t capacity) {
    if (stdin_reads.empty()) return 0;
    std::string& chunk = stdin_reads.front();
    // The empty chunk must be removed here, or later reads would never get past it.
    if (chunk.empty()) {
        stdin_reads.pop_front();
        return 0;
    }
    const std::size_t n = std::min(capacity, chunk.size());
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    // A drained chunk goes at once; left in the queue, it would count as an extra end of input.
    if (chunk.empty()) stdin_reads.pop_front();
    return static_cast<std::ptrdiff_t>(n);
}

int FakeConsole::read_key() {
    if (keys_read >= keys.size()) return -1;
    if (!in_key_wait) ++keys_outside_wait;
    // The cast keeps byte 0xFF at 255, distinct from the -1 for no key.
    return static_cast<unsigned char>(keys[keys_read++]);
}

void FakeConsole::restore_terminal() {
    in_key_wait = false;
    ++terminal_restores;
}

}  // namespace tarnek::testing
