#pragma once
// Format-directed output: one write turns a format specification and an
// ordered list of values into one or more records.

#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "recordio/format_notation.hpp"
#include "recordio/format_value.hpp"

namespace tarnek {

class FaultReporter;
class RecordSink;

class FormatWriter {
public:
    explicit FormatWriter(FaultReporter& faults) : faults_(faults) {}

    // Walks `format` with `values`, handing every finished record to `sink`.
    // An invalid specification or a value of the wrong kind is fault 9/0 and
    // ends the write; a record passing 256 characters is fault 10/40 and keeps
    // its first 256 characters.
    void write_formatted(RecordSink& sink, std::string_view format,
                         std::span<const FormatValue> values);
    void write_formatted(RecordSink& sink, std::string_view format,
                         std::initializer_list<FormatValue> values = {}) {
        write_formatted(sink, format, std::span<const FormatValue>(values.begin(), values.size()));
    }

private:
    // The parsed form of `format`, from the cache or parsed into `scratch`.
    const FormatProgram& program_for(std::string_view format, FormatProgram& scratch);

    FaultReporter& faults_;
    // Every format is parsed once; the program's formats are a few dozen
    // constant texts, and the cache stops growing at `max_cached_formats`.
    static constexpr std::size_t max_cached_formats = 256;
    std::map<std::string, FormatProgram, std::less<>> programs_;
    const std::string* last_format_ = nullptr;
    const FormatProgram* last_program_ = nullptr;
};

}  // namespace tarnek
