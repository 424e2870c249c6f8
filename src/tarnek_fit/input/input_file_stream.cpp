#include "tarnek_fit/input/input_file_stream.hpp"

#include <cerrno>
#include <functional>
#include <new>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarnek_fit/input/csv_row_samples.hpp"
#include "tarnek_fit/input/csv_rows.hpp"
#include "tarnek_fit/input/input_bytes.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/read_input.hpp"
#include "tarnek_fit/input/record_lines.hpp"
#include "tarnek_fit/input/sample_cutter.hpp"
#include "tarnek_fit/input/table_file.hpp"

namespace tarnek {

namespace {

constexpr std::string_view standard_input_name = "stdin";

// A header is looked for within the first MiB: a file that begins with more
// blank lines than that is read whole, as an observation file would be.
constexpr std::size_t kind_told_within = std::size_t{1} << 20;

// Reads the start of an input, enough to tell its kind.
void read_start(InputBytes& bytes) {
    while (!bytes.ended() && !tells_its_kind(bytes.text()) && bytes.text().size() < kind_told_within) {
        bytes.read_more();
    }
}

// Whether the input whose start `bytes` holds is a CSV file.
bool is_csv(const InputBytes& bytes) {
    return (bytes.ended() || tells_its_kind(bytes.text())) && reads_as_csv(bytes.text());
}

// The rows of a CSV file read a chunk at a time, from what `bytes` has read
// of its start on.
struct CsvReading {
    CsvReading(std::string_view name, InputBytes&& start, const InputOptions& options)
        : bytes(std::move(start)), lines(bytes, byte_order_mark_size(bytes.text())), rows(name, lines, options) {}
    CsvReading(const CsvReading&) = delete;
    CsvReading& operator=(const CsvReading&) = delete;

    InputBytes bytes;
    StreamedRecordLines lines;
    CsvRows rows;
};

}  // namespace

// Closes the descriptor however the reading ends.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    int fd() const { return fd_; }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_;
};

// A CSV file whose data sets are given as its rows are read.
struct InputFileDataSets::Stream {
    Stream(std::string_view name, InputBytes&& start, const InputOptions& options, std::unique_ptr<OpenFile> open)
        : file(std::move(open)),
          reading(name, std::move(start), options),
          samples(name, reading.lines, reading.rows, options) {}

    std::unique_ptr<OpenFile> file;
    CsvReading reading;
    SampleCutter samples;
};

namespace {

// The first pass over the CSV file open as `fd`, which it closes: only each
// row's sample read, and the file read to its end.
std::function<FirstPassOutcome()> first_pass_over(const std::string& name, int fd, const InputOptions& options) {
    return [name, fd, options] {
        const OpenFile closed_at_end(fd);
        FirstPassOutcome outcome;
        try {
            InputBytes bytes(fd, options);
            read_start(bytes);
            CsvReading first(name, std::move(bytes), options);
            outcome.together = samples_come_together(first.lines, first.rows, options);
            if (outcome.together) {
                // Every failure of the file as a whole is found before its data sets stand.
                first.bytes.read_to_end();
                outcome.failure = read_failure(name, first.bytes.end(), options);
            }
        } catch (const std::bad_alloc&) {
            outcome.together = true;
            outcome.failure = name + ": out of memory while reading it";
        }
        return outcome;
    };
}

}  // namespace

InputFileDataSets::InputFileDataSets(const std::string& path, const InputOptions& options, StreamStart stream_start)
    // The path as every output shows it; the file is opened by its own bytes.
    : path_(path),
      name_(path == "-" ? std::string(standard_input_name) : safe_name(path)),
      options_(options),
      stream_start_(stream_start) {}

InputFileDataSets::~InputFileDataSets() = default;

std::optional<InputDataSet> InputFileDataSets::next() {
    std::optional<DataSetToRead> set = next_to_read();
    if (!set) return std::nullopt;
    return std::move(*set).read();
}

std::optional<DataSetToRead> InputFileDataSets::next_to_read() {
    if (ended_) return std::nullopt;
    try {
        if (!started_) {
            started_ = true;
            start();
        }
        for (;;) {
            if (next_ready_ < ready_.size()) return std::move(ready_[next_ready_++]);
            if (!stream_) break;
            // A first pass that fails the file: what was given of it does not stand.
            if (first_pass_ && first_pass_->passed_yet() == false) {
                take_first_pass_outcome();
                continue;
            }
            std::optional<DataSetToRead> set = stream_->samples.next();
            if (const std::optional<std::string> error = read_failure(name_, stream_->reading.bytes.end(), options_)) {
                // The first pass finds it too, unless the file changed since it read it.
                if (first_pass_ && !first_pass_->passed()) {
                    take_first_pass_outcome();
                    continue;
                }
                ended_ = true;
                stream_.reset();
                first_pass_.reset();
                return unreadable_input(name_, *error);
            }
            if (set) {
                if (first_pass_ && first_pass_->passed_yet() == true) first_pass_.reset();
                if (first_pass_) set->set_condition(first_pass_);
                return set;
            }
            // The samples given stand only once the first pass has passed.
            if (first_pass_ && !first_pass_->passed()) {
                take_first_pass_outcome();
                continue;
            }
            break;
        }
    } catch (const std::bad_alloc&) {
        ended_ = true;
        stream_.reset();
        first_pass_.reset();
        ready_ = {};
        // What was read so far is given back; the other files are still read.
        return unreadable_input(name_, name_ + ": out of memory while reading it");
    }
    ended_ = true;
    stream_.reset();
    first_pass_.reset();
    ready_ = {};
    return std::nullopt;
}

// The file's data sets as the first pass, which failed it, has them given:
// its one failure, or, when its samples are interleaved, gathered whole.
void InputFileDataSets::take_first_pass_outcome() {
    const FirstPassOutcome outcome = first_pass_->outcome();
    first_pass_.reset();
    const std::unique_ptr<OpenFile> file = std::move(stream_->file);
    stream_.reset();
    ready_.clear();
    next_ready_ = 0;
    if (outcome.failure) {
        ready_.push_back(unreadable_input(name_, *outcome.failure));
        return;
    }
    if (::lseek(file->fd(), 0, SEEK_SET) != 0) {
        ready_.push_back(unreadable_input(name_, name_ + ": cannot read: " + os_error_text(errno)));
        return;
    }
    InputBytes again(file->fd(), options_);
    read_start(again);
    gather(std::move(again));
}

void InputFileDataSets::start() {
    const bool standard_input = path_ == "-";
    const int fd = standard_input ? STDIN_FILENO : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ready_.push_back(unreadable_input(name_, name_ + ": cannot open: " + os_error_text(errno)));
        return;
    }
    auto file = std::make_unique<OpenFile>(standard_input ? -1 : fd);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ready_.push_back(unreadable_input(name_, name_ + ": is a directory"));
        return;
    }
    InputBytes bytes(fd, options_);
    read_start(bytes);
    if (!is_csv(bytes)) {
        // An observation file or a workbook is read whole, as are bytes that are neither.
        bytes.read_to_end();
        if (const std::optional<std::string> error = read_failure(name_, bytes.end(), options_)) {
            ready_.push_back(unreadable_input(name_, *error));
        } else {
            ready_ = read_data_sets(name_, bytes.text(), options_);
        }
        return;
    }
    // What cannot be read twice is gathered in one pass.
    if (standard_input || !S_ISREG(info.st_mode)) {
        gather(std::move(bytes));
        return;
    }
    if (stream_start_ == StreamStart::during_first_pass) {
        // The first pass reads the same file through a description of its own.
        const int twice = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat same {};
        if (twice >= 0 && ::fstat(twice, &same) == 0 && same.st_dev == info.st_dev && same.st_ino == info.st_ino) {
            first_pass_ = std::make_shared<const FirstPass>(first_pass_over(name_, twice, options_));
            stream_ = std::make_unique<Stream>(name_, std::move(bytes), options_, std::move(file));
            return;
        }
        // Another file by now: both passes read the one opened, one after the other.
        if (twice >= 0) ::close(twice);
    }
    bool together = false;
    {
        CsvReading first(name_, std::move(bytes), options_);
        together = samples_come_together(first.lines, first.rows, options_);
        if (together) {
            // Every failure of the file as a whole is found before any data set is given.
            first.bytes.read_to_end();
            if (const std::optional<std::string> error = read_failure(name_, first.bytes.end(), options_)) {
                ready_.push_back(unreadable_input(name_, *error));
                return;
            }
        }
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        ready_.push_back(unreadable_input(name_, name_ + ": cannot read: " + os_error_text(errno)));
        return;
    }
    InputBytes again(fd, options_);
    read_start(again);
    if (!together) {
        gather(std::move(again));
        return;
    }
    stream_ = std::make_unique<Stream>(name_, std::move(again), options_, std::move(file));
}

void InputFileDataSets::gather(InputBytes&& bytes) {
    CsvReading reading(name_, std::move(bytes), options_);
    std::vector<InputDataSet> sets = read_table(name_, reading.rows, options_);
    // A line too long after the table's end fails the file too.
    reading.bytes.read_to_end();
    if (const std::optional<std::string> error = read_failure(name_, reading.bytes.end(), options_)) {
        ready_.push_back(unreadable_input(name_, *error));
        return;
    }
    for (InputDataSet& set : sets) limit_observations(set, options_);
    ready_ = std::move(sets);
}

}  // namespace tarnek
