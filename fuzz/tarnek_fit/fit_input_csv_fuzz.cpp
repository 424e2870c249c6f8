// Feeds arbitrary bytes to the reading of tarnek-fit's inputs. The first byte
// chooses whether a CSV header comes first, with or without a sample column,
// so that rows are reached at once; the rest is the file. Whatever the bytes,
// the result must keep its promises: a failed data set (the file's, or one
// sample's) holds its error alone, a read one holds observations each with
// its line and no negative concentration, and names, warnings and messages are
// valid UTF-8. The same bytes in a file, read a few bytes at a time as a
// stream of data sets, give the very data sets of the text read whole (a
// line past the limit failing the file).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/text_io/utf8_text.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/input_stream.hpp"
#include "tarnek_fit/input/read_input.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace {

constexpr std::string_view name = "fuzz.csv";

void require(bool condition) {
    if (!condition) std::abort();
}

// The bytes in a file of their own, removed when the object goes.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view bytes) {
        const int fd = ::mkstemp(path_.data());
        require(fd >= 0);
        require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    ~TemporaryFile() { ::unlink(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_ = "/tmp/fit-input-fuzz-XXXXXX";
};

// The first line longer than `max_line` bytes, as a file is checked while it
// is read (CR, LF and CR LF end a line; a zip archive has none); 0 when none is.
int long_line(std::string_view bytes, std::size_t max_line) {
    if (tarnek::looks_like_zip(bytes)) return 0;
    int line = 1;
    std::size_t length = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (!(bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r')) ++line;
            length = 0;
        } else if (++length > max_line) {
            return line;
        }
    }
    return 0;
}

void require_same(const std::vector<tarnek::InputDataSet>& a, const std::vector<tarnek::InputDataSet>& b) {
    require(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        require(a[i].name == b[i].name && a[i].error == b[i].error && a[i].warnings == b[i].warnings);
        require(a[i].lines == b[i].lines && a[i].conc_unit == b[i].conc_unit && a[i].rate_unit == b[i].rate_unit);
        require(a[i].observations.size() == b[i].observations.size());
        for (std::size_t k = 0; k < a[i].observations.size(); ++k) {
            const tarnek::Observation &x = a[i].observations[k], &y = b[i].observations[k];
            require(std::bit_cast<std::uint64_t>(x.conc) == std::bit_cast<std::uint64_t>(y.conc));
            require(std::bit_cast<std::uint64_t>(x.rate) == std::bit_cast<std::uint64_t>(y.rate));
            require(x.carbon_type == y.carbon_type);
        }
    }
}

// The file read as a stream, `chunk` bytes at a time, against its text read
// whole, after the check of its lines that reading a file makes.
void check_streamed(std::string_view contents, std::size_t chunk) {
    const TemporaryFile file(contents);
    tarnek::InputOptions options;
    options.max_line = 64;
    options.read_chunk = chunk;
    std::vector<tarnek::InputDataSet> whole;
    if (const int line = long_line(contents, options.max_line)) {
        whole.push_back(tarnek::unreadable_input(
            file.path(),
            file.path() + ":" + std::to_string(line) + ": a line longer than 64 bytes (--max-line sets the limit)"));
    } else {
        whole = tarnek::read_data_sets(file.path(), contents, options);
    }
    tarnek::InputDataSets stream({file.path()}, options);
    std::vector<tarnek::InputDataSet> streamed;
    while (std::optional<tarnek::InputDataSet> set = stream.next()) streamed.push_back(std::move(*set));
    require_same(streamed, whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::string_view headers[] = {"", "conc,rate,type\n", "Sample, conc ,RATE,carbon_type\r\n"};
    std::string contents(headers[data[0] % 3]);
    contents.append(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto sets = tarnek::read_data_sets(name, contents);
    require(!sets.empty());
    // The first 8 KB of a file are read before its kind is told: blank lines
    // after the header make the rows be read as the stream goes, a few
    // dozen bytes at a time, across every boundary between reads.
    const std::size_t chunk = 1 + data[0] / 3 % 5;
    if ((data[0] & 0xC0) == 0xC0 && data[0] % 3 != 0) {
        std::string padded(headers[data[0] % 3]);
        padded += std::string(8200, '\n');
        padded.append(reinterpret_cast<const char*>(data + 1), size - 1);
        check_streamed(padded, 60 + chunk);
    } else {
        check_streamed(contents, chunk);
    }
    for (const tarnek::InputDataSet& set : sets) {
        require(std::string_view(set.name).starts_with(name));
        require(tarnek::is_valid_utf8(set.name));
        for (const std::string& warning : set.warnings) require(tarnek::is_valid_utf8(warning));
        if (!set.error.empty()) {
            // A failed data set (the whole file's, or one sample's) holds its error alone.
            require(set.observations.empty() && set.lines.empty());
            require(std::string_view(set.error).starts_with(std::string(name) + ":"));
            require(tarnek::is_valid_utf8(set.error));
            continue;
        }
        require(!set.observations.empty());
        require(set.lines.size() == set.observations.size());
        for (std::size_t i = 0; i < set.lines.size(); ++i) {
            require(set.lines[i] >= 1);
            require(i == 0 || set.lines[i] > set.lines[i - 1]);
            require(!(set.observations[i].conc < 0.0));
        }
    }
    return 0;
}
