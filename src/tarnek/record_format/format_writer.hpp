#pragma once
// Format-directed output: one write turns a format text and an
// ordered list of values into one or more records.

#include <initializer_list>
#include <span>
#include <string_view>

#include "tarnek/record_format/format_cache.hpp"
#include "tarnek/record_format/format_value.hpp"

namespace tarnek {

class FaultReporter;
class RecordSink;

class FormatWriter {
public:
    explicit FormatWriter(FaultReporter& faults) : faults_(faults) {}

    // Walks `format` with `values`, handing every finished record to `sink`.
    // An invalid format or a value of the wrong kind is
    // ConversionFault::malformed_format and ends the write; a record passing
    // 256 characters is FileProgrammingFault::record_too_long and keeps its
    // first 256 characters.
    void write_formatted(RecordSink& sink, std::string_view format, std::span<const FormatValue> values);
    void write_formatted(RecordSink& sink, std::string_view format, std::initializer_list<FormatValue> values = {}) {
        write_formatted(sink, format, std::span<const FormatValue>(values.begin(), values.size()));
    }

private:
    FaultReporter& faults_;
    FormatCache formats_;  // every format is parsed once
};

}  // namespace tarnek
