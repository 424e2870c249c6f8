#include "tarnek_fit/reports/streamed_file.hpp"

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/process_run.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

using testing::names_in;

StreamedFile opened(const fs::path& path) {
    std::variant<StreamedFile, std::string> file = StreamedFile::open(path.string());
    if (const std::string* error = std::get_if<std::string>(&file)) ADD_FAILURE() << *error;
    return std::move(std::get<StreamedFile>(file));
}

// A piece of `size` bytes that tells where it stands: piece 7 of 40 bytes is
// "7:" followed by letters from 'a' on.
std::string piece(std::size_t number, std::size_t size) {
    std::string text = std::to_string(number) + ":";
    for (std::size_t i = 0; text.size() < size; ++i) text += static_cast<char>('a' + i % 26);
    text.resize(size);
    return text;
}

// How the pieces of a case are given: copied from a view, or taken whole.
enum class Given { viewed, taken, alternately };

struct PiecesCase {
    const char* what;
    std::vector<std::size_t> sizes;
    Given given;
};

std::vector<std::size_t> repeated(std::initializer_list<std::size_t> pattern, std::size_t times) {
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < times; ++i) sizes.insert(sizes.end(), pattern);
    return sizes;
}

std::vector<PiecesCase> pieces_cases() {
    return {
        {"nothing", {}, Given::taken},
        {"one small piece", {5}, Given::viewed},
        {"rows of a CSV file, copied together past several MiB", repeated({450}, 12000), Given::taken},
        {"a comma before each object of a JSON document", repeated({1, 12000}, 400), Given::taken},
        {"the same, viewed", repeated({1, 12000}, 400), Given::viewed},
        {"pieces just below and at the size that is taken whole", repeated({4095, 4096, 4097, 0}, 700),
         Given::alternately},
        {"one piece larger than a batch between small ones", {10, 3000000, 10, 1 << 20, 3}, Given::alternately},
        {"many empty pieces", repeated({0, 0, 1}, 5000), Given::alternately},
    };
}

// Every byte lands in order, in one file of the output's name, whatever
// the sizes of the pieces and how they are given.
TEST(StreamedFile, WritesThePiecesInOrderWhateverTheirSizes) {
    for (const PiecesCase& c : pieces_cases()) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path path = dir.path() / "out.json";
        std::string expected;
        {
            StreamedFile file = opened(path);
            for (std::size_t i = 0; i < c.sizes.size(); ++i) {
                std::string text = piece(i, c.sizes[i]);
                expected += text;
                const bool taken = c.given == Given::taken || (c.given == Given::alternately && i % 2 == 1);
                if (taken) {
                    file.append(std::move(text));
                } else {
                    file.append(std::string_view(text));
                }
            }
            EXPECT_EQ(std::nullopt, file.finish());
        }
        EXPECT_EQ(expected, read_file(path));
        EXPECT_EQ(std::set<std::string>{"out.json"}, names_in(dir.path()));
    }
}

// A file that is not finished, as when the batch stops short, leaves no
// temporary, and the file it would have replaced stays as it was.
TEST(StreamedFile, AFileNeverFinishedLeavesTheOldOne) {
    const TempDir dir;
    const fs::path path = dir.path() / "out.csv";
    write_file(path, "old\n");
    {
        StreamedFile file = opened(path);
        for (std::size_t i = 0; i < 2000; ++i) file.append(piece(i, 5000));
    }
    EXPECT_EQ("old\n", read_file(path));
    EXPECT_EQ(std::set<std::string>{"out.csv"}, names_in(dir.path()));
}

// The file-size limit makes the writes stop part way, as a full disk would:
// the failure is said when the file is finished, and the old file stays.
TEST(StreamedFile, AWriteThatFailsIsSaidAtTheEndAndKeepsTheOldFile) {
    const TempDir dir;
    const fs::path path = dir.path() / "out.json";
    write_file(path, "old\n");
    rlimit before{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
    rlimit small = before;
    small.rlim_cur = 100000;
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    std::optional<std::string> error;
    {
        StreamedFile file = opened(path);
        for (std::size_t i = 0; i < 1000; ++i) file.append(piece(i, 12000));
        error = file.finish();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(path.string() + ": cannot write: File too large", error.value_or("none"));
    EXPECT_EQ("old\n", read_file(path));
    EXPECT_EQ(std::set<std::string>{"out.json"}, names_in(dir.path()));
}

// Standard output takes the same pieces in the same order.
TEST(StreamedFile, DashWritesStandardOutputInOrder) {
    const TempDir dir;
    const fs::path report = dir.path() / "stdout";
    const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    std::string expected;
    std::optional<std::string> error;
    {
        StreamedFile file = opened("-");
        for (std::size_t i = 0; i < 3000; ++i) {
            std::string text = piece(i, i % 3 == 0 ? 9000 : 700);
            expected += text;
            file.append(std::move(text));
        }
        error = file.finish();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_EQ(std::nullopt, error);
    EXPECT_EQ(expected, read_file(report));
}

}  // namespace
}  // namespace tarnek
