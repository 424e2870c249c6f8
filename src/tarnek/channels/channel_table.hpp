#pragma once
// Channels 0 to 255: the keyboard (5), the screen (6) and files opened by name.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/faults/fault_subclasses.hpp"
#include "tarnek/free_form/record_source.hpp"
#include "tarnek/record_format/record_sink.hpp"

namespace tarnek {

class Console;
class FaultReporter;
class LineReader;

inline constexpr int keyboard_channel = 5;
inline constexpr int screen_channel = 6;

class ChannelTable {
public:
    ChannelTable(Console& console, FaultReporter& faults);
    ~ChannelTable();
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;

    // Connects `unit` to the file `name`: an existing file is opened at its
    // first use (a first write empties it); a missing one is created empty now.
    void open_channel(int unit, std::string_view name);
    // Disconnects `unit` and keeps its file; nothing happens when it is free.
    void close_channel(int unit);
    // Closes every connected channel and ends the screen's last line when the
    // screen is a terminal and anything was written to it.
    void close_all();

    // Next line of an input channel (line end removed; at most 253 characters,
    // a longer line is FileProgrammingFault::line_too_long and keeps its first 253).
    InputStatus next_input_record(int unit, std::string_view& record);
    // One finished record to an output channel: to a file with CR LF, to a
    // terminal screen with its first character as line control.
    void put_output_record(int unit, std::string_view record);

    // The file name of `unit`, empty for the console and free channels.
    std::string_view file_name(int unit) const;

    struct Channel;

private:
    InputStatus read_keyboard(std::string_view& record);
    InputStatus read_file(Channel& channel, std::string_view& record);
    void write_screen(std::string_view record);
    void write_file(Channel& channel, std::string_view record);
    void raise(FileProgrammingFault subclass, std::string_view file_name = {});
    void raise(OsFileFault subclass, int os_error, std::string_view file_name = {});

    Console& console_;
    FaultReporter& faults_;
    std::array<std::unique_ptr<Channel>, 256> channels_;
    std::unique_ptr<LineReader> keyboard_;  // channel 5 while no file is connected to it
    std::string record_bytes_;              // one record with its line end, reused
    bool screen_written_ = false;
};

// A channel seen as a record sink or source, for the writer and the reader.
class ChannelSink final : public RecordSink {
public:
    ChannelSink(ChannelTable& table, int unit) : table_(table), unit_(unit) {}
    void put_record(std::string_view record) override { table_.put_output_record(unit_, record); }
    std::string_view file_name() const override { return table_.file_name(unit_); }

private:
    ChannelTable& table_;
    int unit_;
};

class ChannelSource final : public RecordSource {
public:
    ChannelSource(ChannelTable& table, int unit) : table_(table), unit_(unit) {}
    InputStatus next_record(std::string_view& record) override { return table_.next_input_record(unit_, record); }
    std::string_view file_name() const override { return table_.file_name(unit_); }

private:
    ChannelTable& table_;
    int unit_;
};

}  // namespace tarnek
