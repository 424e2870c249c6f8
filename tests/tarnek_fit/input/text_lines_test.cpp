// The lines of an in-memory text are the records the console program's
// channels make of the same bytes in a file.

#include "tarnek_fit/input/text_lines.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek/channels/line_reader.hpp"

namespace tarnek {
namespace {

class StringInput final : public ByteInput {
public:
    explicit StringInput(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read_bytes(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min(capacity, bytes_.size());
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
};

std::vector<std::string> channel_lines(std::string_view text) {
    StringInput input(text);
    LineReader reader;
    std::vector<std::string> out;
    std::string_view line;
    while (reader.next_line(input, line) == LineStatus::line) out.emplace_back(line);
    return out;
}

std::vector<std::string> text_lines(std::string_view text) {
    TextLines lines(text);
    std::vector<std::string> out;
    std::string_view line;
    while (lines.next(line)) {
        out.emplace_back(line);
        EXPECT_EQ(lines.line_number(), static_cast<int>(out.size()));
    }
    return out;
}

TEST(TextLines, AreTheRecordsOfTheConsoleProgram) {
    const std::string cases[] = {
        "",
        "a",
        "a\n",
        "a\r\nb\rc\n\nd",
        "\r\n\r\r\n\n",
        "\n\r",
        "x\x1a\x1a",
        "x\n\x1ay\n",
        "a\x1a b\x1a\n",
        "\x1a\n1 2 12\n",
        std::string("nul\0byte\n", 9),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text_lines(text), channel_lines(text));
    }
}

// Lines found in the first bytes of a longer text, as it is read, are the
// lines of the whole text: a line whose end is not yet read is incomplete.
TEST(TextLines, AreTheSameWhenTheTextIsReadAPieceAtATime) {
    const std::string cases[] = {
        "", "a", "a\r\nb\rc\n\nd", "\r\n\r\r\n\n", "\n\r", "x\x1a\x1a", "x\n\x1ay\n", "a\x1a b\x1a\n", "\r",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Each prefix of the text, then the whole, as a reader finds them.
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t read = 0; read <= text.size(); ++read) {
            const bool more_to_come = read < text.size();
            for (;;) {
                const FoundLine found = find_line(std::string_view(text).substr(0, read), at, more_to_come);
                if (found.found != LineFound::line) break;
                lines.emplace_back(found.line);
                at = found.next;
            }
            if (!more_to_come) break;
        }
        EXPECT_EQ(lines, text_lines(text));
    }
}

// line_end finds the first CR or LF as a plain search would, however far
// it is and whichever comes first, past any block it searches at a time.
TEST(TextLines, LineEndIsTheFirstCrOrLf) {
    const std::string cases[] = {
        "",
        "abc",
        "a\nb",
        "a\rb",
        "a\r\nb",
        "\n",
        "\r",
        std::string(1000, 'x') + "\r" + std::string(300, 'y') + "\n",
        std::string(600, '\r'),
        std::string(255, 'x') + "\n\r",
        std::string(256, 'x') + "\r\n",
        std::string(700, 'x'),
    };
    for (const std::string& text : cases) {
        for (std::size_t start = 0; start <= text.size(); ++start) {
            std::size_t plain = start;
            while (plain < text.size() && text[plain] != '\n' && text[plain] != '\r') ++plain;
            ASSERT_EQ(line_end(text, start), plain) << text.size() << " bytes, from " << start;
        }
    }
}

TEST(TextLines, NeverCutALineShort) {
    const std::string long_line(100000, '7');
    EXPECT_EQ(text_lines(long_line + "\nend"), (std::vector<std::string>{long_line, "end"}));
}

}  // namespace
}  // namespace tarnek
