/*
 * Tests recognition of well-formed UTF-8 and a function that writes a whole buffer to a file
 * descriptor. The UTF-8 checks cover single sequences first, then whole strings. The write tests
 * use real pipes, one drained by a second thread and one whose read end is already closed.
 */
#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "core/text_io/utf8_text.hpp"
#include "core/text_io/write_all.hpp"

namespace tarnek {
namespace {

struct SequenceCase {
    const char* what;
    std::string_view bytes;
    std::size_t length;  // of the sequence at the start; 0: not well-formed
};

TEST(Utf8Text, SequenceLengthsAndWhatIsNotWellFormed) {
    using namespace std::string_view_literals;
    // The NUL entry needs the sv suffix: converted from a plain literal, the view would end at the
    // first NUL and be empty.
    const SequenceCase cases[] = {
        {"ASCII", "a", 1},
        {"NUL is a character", "\0"sv, 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x88\x92", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"largest code point", "\xF4\x8F\xBF\xBF", 4},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0},
        {"overlong two bytes", "\xC0\xAF", 0},
        {"overlong two bytes, C1", "\xC1\xBF", 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"last before the surrogates", "\xED\x9F\xBF", 3},
        {"lone continuation byte", "\x80", 0},
        {"truncated", "\xE2\x88", 0},
        {"continuation missing", "\xE2\x28\xA1", 0},
    };
    for (const SequenceCase& c : cases) EXPECT_EQ(utf8_sequence_length(c.bytes, 0), c.length) << c.what;
    EXPECT_EQ(utf8_sequence_length("ab", 2), 0u) << "past the end";
}

TEST(Utf8Text, ValidTextIsValidThroughout) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("12C \xE2\x86\x92 13C \xC2\xB5M"));
    // A lone B5 is a continuation byte without a lead byte, whereas C2 B5 in the line above is a
    // complete sequence.
    EXPECT_FALSE(is_valid_utf8("conc \xB5M"));
    EXPECT_FALSE(is_valid_utf8("ends inside \xE2\x86"));
}

// More bytes than a pipe holds, read by another thread: the writes are partial.
TEST(WriteAll, WritesEveryByteThroughPartialWrites) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes(1 << 20, 'x');
    std::string read_back;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) read_back.append(buffer, buffer + n);
    });
    EXPECT_EQ(write_all(fds[1], bytes), bytes.size());
    ::close(fds[1]);
    // The write end must be closed before this join: read() returns 0 only once no writer is left,
    // so the thread would otherwise wait forever. Joining first also makes read_back safe to
    // compare.
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(read_back, bytes);
}

TEST(WriteAll, AFailedWriteReportsWhatWasWrittenAndWhy) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    // By default SIGPIPE would end the test process; ignored, it lets the write fail with EPIPE
    // instead. The earlier handler is put back below.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    EXPECT_EQ(write_all(fds[1], "lost"), 0u);
    EXPECT_EQ(errno, EPIPE);
    std::signal(SIGPIPE, previous);
    ::close(fds[1]);
}

}  // namespace
}  // namespace tarnek
