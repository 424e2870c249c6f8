/*
 * Routes numbered units to files, the keyboard or the screen. A unit with a `Channel` goes to its
 * file; without one, unit 5 reads the keyboard and unit 6 writes the screen. Opening an existing
 * file only records its name, and the first read or write then opens the descriptor and sets the
 * direction in the channel's state. Failures go to the fault reporter through `raise`, and the
 * code after it still leaves the channel consistent in case the report returns.
 */
#include "tarnek/channels/channel_table.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/faults/fault.hpp"
#include "core/text_io/write_all.hpp"
#include "tarnek/channels/line_reader.hpp"
#include "tarnek/terminal/console.hpp"

namespace tarnek {

namespace {

constexpr std::string_view line_end = "\r\n";

// Matches the 256 entries of `channels_`, so it has to be checked before the array is indexed.
bool valid_unit(int unit) { return unit >= 0 && unit <= 255; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z are folded; other bytes must match exactly. Names differing just in case count as
// one file here, even on a host that tells them apart.
bool same_file_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// The line movement a terminal screen makes for a record's first character.
std::string_view line_control(char c) {
    // The movement is sent before the text, so the cursor stays at the end of the last record. '0'
    // leaves a blank line, '+' goes back to overwrite the current line, and '&' continues where
    // the cursor stands.
    switch (c) {
        case '0':
            return "\r\n\n";
        case '1':
            return "\r\n\f";
        case '+':
            return "\r";
        case '&':
            return "";
        default:
            return "\r\n";
    }
}

// Borrows the descriptor; the `Channel` owns it and closes it.
class FileInput final : public ByteInput {
public:
    explicit FileInput(int fd) : fd_(fd) {}
    std::ptrdiff_t read_bytes(char* buffer, std::size_t capacity) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, capacity);
            // A read interrupted by a signal is repeated; other errors go back with `errno`
            // untouched.
            if (n >= 0 || errno != EINTR) return n;
        }
    }

private:
    int fd_;
};

class KeyboardInput final : public ByteInput {
public:
    explicit KeyboardInput(Console& console) : console_(console) {}
    std::ptrdiff_t read_bytes(char* buffer, std::size_t capacity) override {
        return console_.read_stdin(buffer, capacity);
    }

private:
    Console& console_;
};

}  // namespace

// One file connected to a unit. `fd` is -1 only in `opened_at_first_use`, and `lines` exists only
// in `reading`. Reading can turn into writing, but writing does not turn back until the unit is
// closed and opened again.
struct ChannelTable::Channel {
    enum class State {
        opened_at_first_use,  // the file existed (or its open failed): opened by its first read or write
        created_empty,        // the open created the file; `fd` holds it open for writing
        reading,
        writing,
    };

    ~Channel() {
        if (fd >= 0) ::close(fd);
    }

    std::string name;
    State state = State::opened_at_first_use;
    int fd = -1;
    std::unique_ptr<LineReader> lines;
};

ChannelTable::ChannelTable(Console& console, FaultReporter& faults) : console_(console), faults_(faults) {}

ChannelTable::~ChannelTable() = default;

void ChannelTable::raise(FileProgrammingFault subclass, std::string_view file_name) {
    faults_.report_fault(Fault(subclass, file_name));
}

void ChannelTable::raise(OsFileFault subclass, int os_error, std::string_view file_name) {
    faults_.report_fault(Fault(subclass, os_error, file_name));
}

void ChannelTable::open_channel(int unit, std::string_view name) {
    if (!valid_unit(unit)) {
        raise(FileProgrammingFault::unit_out_of_range);
        return;
    }
    // Opening the same name again keeps the state and the position: it neither rewinds nor empties
    // the file.
    if (channels_[unit] && same_file_name(channels_[unit]->name, name)) return;
    // The old file is disconnected here, even if the new name is then refused.
    close_channel(unit);

    // The host calls stop at the first NUL, so a name with one inside would reach a different,
    // shorter name.
    const std::string path(name);
    if (path.find('\0') != std::string::npos) {
        // No host file can have this name; the channel stays free.
        raise(OsFileFault::cannot_examine_missing, EINVAL, name);
        return;
    }
    auto channel = std::make_unique<Channel>();
    channel->name = path;
    Channel& connected = *channel;
    // Connected before the file is examined, so the unit keeps its name after a failed `stat` or
    // creation, and a later read or write tries to open it again.
    channels_[unit] = std::move(channel);

    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return;  // opened at its first use
    if (errno != ENOENT) {
        raise(OsFileFault::cannot_examine_missing, errno, name);
        return;
    }
    // `O_EXCL` ensures that `created_empty` stands only for a file made by this very call.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        connected.fd = fd;
        connected.state = Channel::State::created_empty;
    } else if (errno != EEXIST) {  // EEXIST: it appeared meanwhile, so it exists
        raise(OsFileFault::cannot_create_missing, errno, name);
    }
}

void ChannelTable::close_channel(int unit) {
    if (!valid_unit(unit)) {
        raise(FileProgrammingFault::unit_out_of_range);
        return;
    }
    channels_[unit].reset();
}

void ChannelTable::close_all() {
    for (auto& channel : channels_) channel.reset();
    if (screen_written_ && console_.stdout_is_terminal()) {
        console_.write_stdout(line_end);  // the run is ending: a failure has nobody left to tell
    }
    // Cleared so that a second call does not end the line again.
    screen_written_ = false;
}

// The view points into the channel and is valid only until the unit is closed or connected to
// another file.
std::string_view ChannelTable::file_name(int unit) const {
    if (!valid_unit(unit) || !channels_[unit]) return {};
    return channels_[unit]->name;
}

InputStatus ChannelTable::next_input_record(int unit, std::string_view& record) {
    if (!valid_unit(unit)) {
        raise(FileProgrammingFault::unit_out_of_range);
        return InputStatus::abandoned;
    }
    Channel* channel = channels_[unit].get();
    // A connected file takes precedence, so unit 5 reads the keyboard only while it has no file.
    if (channel) return read_file(*channel, record);
    if (unit == keyboard_channel) return read_keyboard(record);
    raise(FileProgrammingFault::unit_not_usable);
    return InputStatus::abandoned;
}

InputStatus ChannelTable::read_keyboard(std::string_view& record) {
    // Kept between calls because it may already hold bytes of the following lines, which a new
    // reader would lose.
    if (!keyboard_) keyboard_ = std::make_unique<LineReader>();
    KeyboardInput input(console_);
    switch (keyboard_->next_line(input, record)) {
        case LineStatus::line:
            return InputStatus::record;
        case LineStatus::too_long:
            raise(FileProgrammingFault::line_too_long);
            return InputStatus::record;
        case LineStatus::end_of_file:
            return InputStatus::end_of_file;
        case LineStatus::read_error:
            break;
    }
    // A keyboard that cannot be read has nothing more to give; a later read tries again.
    return InputStatus::end_of_file;
}

InputStatus ChannelTable::read_file(Channel& channel, std::string_view& record) {
    switch (channel.state) {
        case Channel::State::created_empty:
            raise(FileProgrammingFault::read_of_created_file, channel.name);
            return InputStatus::abandoned;
        case Channel::State::writing:
            return InputStatus::end_of_file;  // positioned after the last record written
        case Channel::State::opened_at_first_use: {
            const int fd = ::open(channel.name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                raise(OsFileFault::cannot_open_for_reading, errno, channel.name);
                return InputStatus::abandoned;  // a later read tries again
            }
            // A directory can be opened read-only without an error, so it is turned away here
            // rather than at the first read.
            struct stat info {};
            if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
                ::close(fd);
                raise(OsFileFault::cannot_open_for_reading, EISDIR, channel.name);
                return InputStatus::abandoned;
            }
            // Set only after the checks passed; a failed attempt leaves the channel in
            // `opened_at_first_use`.
            channel.fd = fd;
            channel.state = Channel::State::reading;
            channel.lines = std::make_unique<LineReader>();
            break;
        }
        case Channel::State::reading:
            break;
    }

    FileInput input(channel.fd);
    switch (channel.lines->next_line(input, record)) {
        case LineStatus::line:
            return InputStatus::record;
        case LineStatus::too_long:
            raise(FileProgrammingFault::line_too_long, channel.name);
            return InputStatus::record;
        case LineStatus::end_of_file:
            return InputStatus::end_of_file;
        case LineStatus::read_error:
            break;
    }
    // The state stays `reading` and the reader keeps what it gathered, so the next call retries.
    raise(OsFileFault::cannot_open_for_reading, channel.lines->last_error(), channel.name);
    return InputStatus::abandoned;
}

void ChannelTable::put_output_record(int unit, std::string_view record) {
    if (!valid_unit(unit)) {
        raise(FileProgrammingFault::unit_out_of_range);
        return;
    }
    // `write_screen` also needs this, as it takes `record.front()`.
    if (record.empty()) record = " ";  // an empty record is shown as one blank
    Channel* channel = channels_[unit].get();
    if (channel) {
        write_file(*channel, record);
    } else if (unit == screen_channel) {
        write_screen(record);
    } else {
        raise(FileProgrammingFault::unit_not_usable);
    }
}

void ChannelTable::write_screen(std::string_view record) {
    record_bytes_.clear();
    // On a terminal "0ABC" becomes CR LF LF and "ABC"; on redirected output the '0' stays as data
    // and CR LF follows.
    if (console_.stdout_is_terminal()) {
        record_bytes_.append(line_control(record.front()));
        record_bytes_.append(record.substr(1));
    } else {
        record_bytes_.append(record);
        record_bytes_.append(line_end);
    }
    // Set before the write, so `close_all` ends the line even if only part of the record got out.
    screen_written_ = true;
    if (!console_.write_stdout(record_bytes_)) raise(OsFileFault::record_incomplete, errno);
}

void ChannelTable::write_file(Channel& channel, std::string_view record) {
    if (channel.state == Channel::State::reading) {
        // Writing after reading starts the file anew, as a first write does.
        ::close(channel.fd);
        channel.fd = -1;
        // Buffered input not yet delivered is dropped along with the reader.
        channel.lines.reset();
        channel.state = Channel::State::opened_at_first_use;
    }
    if (channel.state == Channel::State::opened_at_first_use) {
        // Only now are the old contents discarded.
        const int fd = ::open(channel.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            raise(OsFileFault::cannot_create_for_writing, errno, channel.name);
            return;  // the record is dropped; a later write tries again
        }
        channel.fd = fd;
    }
    // A `created_empty` channel comes straight here, as its descriptor already writes to an empty
    // file.
    channel.state = Channel::State::writing;

    // The record and its line end in one write, so that a run killed at any
    // moment leaves every record written so far complete in the file.
    record_bytes_.assign(record);
    record_bytes_.append(line_end);
    const std::size_t written = write_all(channel.fd, record_bytes_);
    // For a 10-byte record 12 bytes are due: 9 written means the record is cut, 10 or 11 that only
    // its line end is.
    if (written < record.size()) {
        raise(OsFileFault::record_incomplete, errno, channel.name);
    } else if (written < record_bytes_.size()) {
        raise(OsFileFault::line_end_incomplete, errno, channel.name);
    }
}

}  // namespace tarnek
