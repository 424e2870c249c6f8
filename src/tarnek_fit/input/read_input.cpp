#include "tarnek_fit/input/read_input.hpp"

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek_fit/input/csv_file.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/observation_file.hpp"
#include "tarnek_fit/input/text_lines.hpp"
#include "tarnek_fit/input/workbook_file.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view standard_input_name = "stdin";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A field the free-form reader takes for a number, even one it then finds
// too large: the observation reader's message says more than "unknown
// column" would.
bool scans_as_number(std::string_view field) {
    const ScannedReal scanned = scan_real(field, 0);
    return scanned.fault != NumberFault::none || scanned.end == field.size();
}

// A number, or a repeat count r* with or without a number after it, which
// the free-form reader also takes as the start of an observation.
bool is_free_form_value(std::string_view field) {
    std::size_t digits = 0;
    while (digits < field.size() && is_digit(field[digits])) ++digits;
    if (digits > 0 && digits < field.size() && field[digits] == '*') {
        return scans_as_number(field.substr(digits + 1));
    }
    return scans_as_number(field);
}

// What a file that is neither text nor a workbook is, said so that its user
// knows what to do; nothing when it may be text. Only its start is looked at:
// a stray zero byte later on is a bad field of its own row.
std::optional<std::string> binary_file_kind(std::string_view contents) {
    constexpr std::string_view compound_file = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    constexpr std::string_view utf16_little = "\xFF\xFE", utf16_big = "\xFE\xFF";
    if (contents.starts_with(compound_file)) {
        return "neither text nor an .xlsx workbook: an older .xls workbook, or one with a password, is not read; "
               "save it as .xlsx or as CSV";
    }
    if (contents.starts_with(utf16_little) || contents.starts_with(utf16_big)) {
        return "UTF-16 text, which is not read: save it as CSV in UTF-8";
    }
    if (looks_like_zip(contents)) return std::nullopt;
    constexpr std::size_t looked_at = 8000;
    if (contents.substr(0, looked_at).find('\0') != std::string_view::npos) {
        return "neither text nor an .xlsx workbook (it holds zero bytes)";
    }
    return std::nullopt;
}

std::string os_error_text(int error) { return std::generic_category().message(error); }

// Closes the descriptor however the reading ends.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// How reading to the end of an input went: the errno of a failed read, or
// the line that grew past the limit.
struct ReadEnd {
    int error = 0;
    int long_line = 0;                // 1-based; 0 when every line was within the limit
    bool too_large_workbook = false;  // a zip archive larger than its parts may be unpacked
};

// Reads to the end of the input, or to the first line longer than
// `options.max_line`. A workbook has no lines: it is bounded by the size its
// parts may have unpacked, which its archive cannot exceed.
ReadEnd read_all(int fd, std::string& contents, const InputOptions& options) {
    constexpr std::size_t chunk = 64 * 1024;
    std::size_t line_length = 0;
    int line = 1;
    for (;;) {
        if (looks_like_zip(contents)) {
            if (contents.size() > options.max_decompressed) return {0, 0, true};
            line_length = 0;
        }
        const std::size_t used = contents.size();
        contents.resize(used + chunk);
        const ssize_t n = ::read(fd, contents.data() + used, chunk);
        if (n < 0) {
            contents.resize(used);
            if (errno == EINTR) continue;
            return {errno, 0};
        }
        contents.resize(used + static_cast<std::size_t>(n));
        if (n == 0) return {};
        if (looks_like_zip(contents)) continue;
        for (std::size_t i = used; i < contents.size(); ++i) {
            const char c = contents[i];
            if (c == '\n' || c == '\r') {
                // CR LF is one line end.
                if (!(c == '\n' && i > 0 && contents[i - 1] == '\r')) ++line;
                line_length = 0;
            } else if (++line_length > options.max_line) {
                return {0, line};
            }
        }
    }
}

std::vector<InputDataSet> read_descriptor(std::string_view name, int fd, const InputOptions& options) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        return {unreadable_input(name, std::string(name) + ": is a directory")};
    }
    std::string contents;
    const ReadEnd end = read_all(fd, contents, options);
    if (end.error != 0) {
        return {unreadable_input(name, std::string(name) + ": cannot read: " + os_error_text(end.error))};
    }
    if (end.too_large_workbook) {
        return {unreadable_input(name, std::string(name) + ": a workbook larger than " +
                                           std::to_string(options.max_decompressed) + " bytes")};
    }
    if (end.long_line != 0) {
        return {unreadable_input(name, at_line(name, end.long_line) + "a line longer than " +
                                           std::to_string(options.max_line) + " bytes (--max-line sets the limit)")};
    }
    return read_data_sets(name, contents, options);
}

}  // namespace

bool begins_with_header(std::string_view contents) {
    TextLines lines(contents);
    std::string_view line;
    while (lines.next(line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) continue;
        const std::size_t end = line.find_first_of(" \t,/", start);
        const std::size_t length = end == std::string_view::npos ? line.size() - start : end - start;
        return !is_free_form_value(line.substr(start, length));
    }
    return false;
}

std::vector<InputDataSet> read_data_sets(std::string_view name, std::string_view contents,
                                         const InputOptions& options) {
    if (contents.starts_with(byte_order_mark)) contents.remove_prefix(byte_order_mark.size());
    if (const std::optional<std::string> not_text = binary_file_kind(contents)) {
        return {unreadable_input(name, std::string(name) + ": " + *not_text)};
    }
    std::vector<InputDataSet> sets = looks_like_zip(contents) ? read_workbook_file(name, contents, options)
                                     : begins_with_header(contents)
                                         ? read_csv_file(name, contents, options)
                                         : std::vector{read_observation_file(name, contents)};
    for (InputDataSet& set : sets) {
        if (set.error.empty() && set.observations.size() > options.max_observations) {
            set.error = set.name + ": more than " + std::to_string(options.max_observations) +
                        " observations (--max-observations sets the limit)";
            set.observations = {};
            set.lines = {};
        }
    }
    return sets;
}

std::vector<InputDataSet> read_input_file(const std::string& path, const InputOptions& options) {
    // The path as every output shows it; the file is opened by its own bytes.
    const std::string name = path == "-" ? std::string(standard_input_name) : safe_name(path);
    try {
        if (path == "-") return read_descriptor(name, STDIN_FILENO, options);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {unreadable_input(name, name + ": cannot open: " + os_error_text(errno))};
        const OpenFile file(fd);
        return read_descriptor(name, file.fd(), options);
    } catch (const std::bad_alloc&) {
        // What was read so far is given back; the other files are still read.
        return {unreadable_input(name, name + ": out of memory while reading it")};
    }
}

}  // namespace tarnek
