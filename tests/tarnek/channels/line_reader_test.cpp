// Splitting bytes into input lines, with buffers small enough that every line
// end and every long line crosses a buffer boundary somewhere.

#include "tarnek/channels/line_reader.hpp"

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// Delivers the chunks one per read (at most the reader's capacity at a time);
// a chunk marked as an error makes that read fail with EIO.
class ScriptedInput final : public ByteInput {
public:
    struct Chunk {
        std::string bytes;
        bool error = false;
    };
    explicit ScriptedInput(std::deque<Chunk> chunks) : chunks_(std::move(chunks)) {}

    std::ptrdiff_t read_bytes(char* buffer, std::size_t capacity) override {
        ++reads;
        if (chunks_.empty()) return 0;
        Chunk& chunk = chunks_.front();
        if (chunk.error) {
            chunks_.pop_front();
            errno = EIO;
            return -1;
        }
        const std::size_t n = std::min(capacity, chunk.bytes.size() - taken_);
        std::memcpy(buffer, chunk.bytes.data() + taken_, n);
        taken_ += n;
        if (taken_ == chunk.bytes.size()) {
            chunks_.pop_front();
            taken_ = 0;
        }
        return static_cast<std::ptrdiff_t>(n);
    }

    int reads = 0;

private:
    std::deque<Chunk> chunks_;
    std::size_t taken_ = 0;  // bytes of the first chunk already delivered
};

// Every line up to the end, long lines marked with a leading "!".
std::vector<std::string> all_lines(const std::string& bytes, std::size_t buffer_size) {
    ScriptedInput input({{bytes}});
    LineReader reader(buffer_size);
    std::vector<std::string> lines;
    std::string_view line;
    for (;;) {
        const LineStatus status = reader.next_line(input, line);
        if (status == LineStatus::end_of_file) break;
        if (status == LineStatus::read_error) {
            ADD_FAILURE() << "unexpected read error";
            break;
        }
        std::string entry = status == LineStatus::too_long ? "!" : "";
        entry += line;
        lines.push_back(entry);
    }
    EXPECT_EQ(reader.next_line(input, line), LineStatus::end_of_file) << "the end is sticky";
    return lines;
}

struct SplitCase {
    std::string bytes;
    std::vector<std::string> lines;
};

const std::string ctrl_z = "\x1a";

TEST(LineReader, SplitsAtEveryKindOfLineEndWithAnyBufferSize) {
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nbc", {"a", "bc"}},        // Linux line ends; last line unterminated
        {"a\rb\r", {"a", "b"}},        // lone CR
        {"a\r\r\nb", {"a", "", "b"}},  // CR, then CR LF
        {"a\n\r\n", {"a", ""}},        // LF, then an empty CR LF line
        {"a\n\rb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {" 1.5, 2 \t12\r\n", {" 1.5, 2 \t12"}},
        {"a\r\n" + ctrl_z + "\r\nb\r\n", {"a"}},  // a line beginning with Ctrl-Z ends the file
        {ctrl_z, {}},
        {ctrl_z + "a\nb\n", {}},
        {"a" + ctrl_z + ctrl_z, {"a"}},           // dropped at the very end of an unterminated line
        {"a" + ctrl_z + "\r\n", {"a" + ctrl_z}},  // kept in a terminated line
        {"a" + ctrl_z + "b", {"a" + ctrl_z + "b"}},
    };
    for (const auto& c : cases) {
        for (std::size_t size : {1u, 2u, 3u, 5u, 8u, 65536u}) {
            EXPECT_EQ(all_lines(c.bytes, size), c.lines) << "input \"" << c.bytes << "\" with a buffer of " << size;
        }
    }
}

TEST(LineReader, KeepsTheFirst253CharactersOfALongerLineAndSkipsTheRest) {
    const std::string longest(253, 'a');
    const std::string one_more = std::string(253, 'b') + "X";
    const std::string huge = std::string(200000, 'c');
    for (std::size_t size : {1u, 7u, 253u, 254u, 65536u}) {
        EXPECT_EQ(all_lines(longest + "\r\n" + one_more + "\r\nnext\r\n" + huge + "\nlast", size),
                  (std::vector<std::string>{longest, "!" + std::string(253, 'b'), "next", "!" + std::string(253, 'c'),
                                            "last"}))
            << "buffer of " << size;
        EXPECT_EQ(all_lines(huge, size), (std::vector<std::string>{"!" + std::string(253, 'c')}));
        // A CR LF split by the end of a skipped line is still one line end.
        EXPECT_EQ(all_lines(one_more + "\r\n\r\n", size), (std::vector<std::string>{"!" + std::string(253, 'b'), ""}));
    }
}

TEST(LineReader, DoesNotReadAheadAfterALineEnd) {
    // On a keyboard the next read waits for the next line: a line must be
    // delivered without it, even when it ended at a CR that an LF may follow.
    for (const std::string line_end : {"\r", "\n", "\r\n"}) {
        ScriptedInput input({{"0.15" + line_end}, {"\n0.05\n"}});
        LineReader reader;
        std::string_view line;
        ASSERT_EQ(reader.next_line(input, line), LineStatus::line);
        EXPECT_EQ(line, "0.15");
        EXPECT_EQ(input.reads, 1);
        ASSERT_EQ(reader.next_line(input, line), LineStatus::line);
        // Only after a lone CR does the LF at the start of the next read belong to it.
        EXPECT_EQ(line, line_end == "\r" ? "0.05" : "");
    }
}

TEST(LineReader, EndOfInputIsStickyEvenIfMoreBytesWouldCome) {
    ScriptedInput input({{"a\n"}, {""}, {"b\n"}});
    LineReader reader;
    std::string_view line;
    ASSERT_EQ(reader.next_line(input, line), LineStatus::line);
    EXPECT_EQ(reader.next_line(input, line), LineStatus::end_of_file);
    EXPECT_EQ(reader.next_line(input, line), LineStatus::end_of_file);
}

TEST(LineReader, AReadErrorIsReportedAndTheLineSoFarIsKeptForTheRetry) {
    ScriptedInput input({{"ab"}, {"", true}, {"c\nd\n"}});
    LineReader reader(4);
    std::string_view line;
    ASSERT_EQ(reader.next_line(input, line), LineStatus::read_error);
    EXPECT_EQ(reader.last_error(), EIO);
    ASSERT_EQ(reader.next_line(input, line), LineStatus::line);
    EXPECT_EQ(line, "abc");
    ASSERT_EQ(reader.next_line(input, line), LineStatus::line);
    EXPECT_EQ(line, "d");
}

}  // namespace
}  // namespace tarnek
