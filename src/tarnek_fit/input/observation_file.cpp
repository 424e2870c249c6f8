#include "tarnek_fit/input/observation_file.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/faults/fault.hpp"
#include "tarnek/free_form/free_form_reader.hpp"
#include "tarnek/free_form/record_source.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/text_lines.hpp"

namespace tarnek {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_entry(char c) { return is_blank(c) || c == ',' || c == '/'; }

// A fault of the reader, carried out of the read it interrupts.
struct ReadFault {
    Fault fault;
};

// Every fault ends the reading of the file: no value is ever made up.
class ThrowingFaults final : public FaultReporter {
public:
    void report_fault(const Fault& fault) override { throw ReadFault{fault}; }
};

// The lines of the text as records, remembering where each read found its
// first entry: the line an observation starts on, and the proof that a read
// which met the end of the file had begun an observation.
class TextRecords final : public RecordSource {
public:
    TextRecords(std::string_view name, std::string_view text) : name_(name), lines_(text) {}

    InputStatus next_record(std::string_view& record) override {
        if (!lines_.next(record_)) {
            record_ = {};
            return InputStatus::end_of_file;
        }
        // Anything but blanks is an entry (or a separator that makes one),
        // since the reader passes over nothing else.
        if (first_entry_line_ == 0 && record_.find_first_not_of(" \t") != std::string_view::npos) {
            first_entry_line_ = lines_.line_number();
        }
        record = record_;
        return InputStatus::record;
    }
    std::string_view file_name() const override { return name_; }

    void begin_read() { first_entry_line_ = 0; }
    // 0 while the current read has found nothing.
    int first_entry_line() const { return first_entry_line_; }
    std::string_view record() const { return record_; }
    int line_number() const { return lines_.line_number(); }

private:
    std::string_view name_;
    TextLines lines_;
    std::string_view record_;
    int first_entry_line_ = 0;
};

std::string_view fault_problem(const Fault& fault) {
    if (const std::optional<ConversionFault> conversion = fault.named_subclass<ConversionFault>()) {
        switch (*conversion) {
            case ConversionFault::unexpected_in_real:
                return number_problem(NumberFault::none, false);
            case ConversionFault::no_integer_digits:
            case ConversionFault::unexpected_after_integer:
                return number_problem(NumberFault::none, true);
            case ConversionFault::integer_too_large:
                return number_problem(NumberFault::integer_too_large, true);
            case ConversionFault::exponent_too_large:
                return number_problem(NumberFault::exponent_too_large, false);
            case ConversionFault::real_too_large:
                return number_problem(NumberFault::magnitude_too_large, false);
            case ConversionFault::zero_repeat_count:
                return "repeat count of zero";
            case ConversionFault::repeat_of_other_kind:
                return "a repeated number cannot be the carbon type";
            default:
                break;
        }
    }
    return "unreadable value";
}

// The message for a fault met in the record the source delivered last, at
// the entry that begins at `entry_start`.
std::string describe_fault(std::string_view name, const TextRecords& records, const Fault& fault,
                           std::size_t entry_start) {
    const std::string_view record = records.record();
    const std::size_t start = entry_start < record.size() ? entry_start : record.size();
    std::size_t end = start;
    while (end < record.size() && !ends_entry(record[end])) ++end;
    std::string message = at_column(name, records.line_number(), character_column(record, start));
    message += fault_problem(fault);
    message += ", found ";
    message += shown_field(record.substr(start, end - start));
    return message;
}

}  // namespace

InputDataSet read_observation_file(std::string_view name, std::string_view contents) {
    InputDataSet out;
    out.name = std::string(name);
    ThrowingFaults faults;
    FreeFormReader reader(faults);
    TextRecords records(name, contents);
    for (;;) {
        records.begin_read();
        Observation scratch;
        const FreeFormItem items[] = {scratch.conc, scratch.rate, scratch.carbon_type};
        bool at_end = false;
        try {
            at_end = reader.read_free_form(records, items, true);
        } catch (const ReadFault& read_fault) {
            return unreadable_input(name, describe_fault(name, records, read_fault.fault, reader.entry_start()));
        }
        if (at_end) {
            if (records.first_entry_line() != 0) {
                return unreadable_input(
                    name, at_line(name, records.first_entry_line()) + "incomplete observation at the end of the file");
            }
            break;
        }
        // Stricter than the console program, which passes over the rest of
        // the line: an observation's line holds its three values and no more.
        const std::string_view record = records.record();
        std::size_t at = std::min(reader.entry_start(), record.size());
        while (at < record.size() && !ends_entry(record[at])) ++at;
        while (at < record.size() && is_blank(record[at])) ++at;
        if (at < record.size() && record[at] == ',') ++at;
        while (at < record.size() && is_blank(record[at])) ++at;
        if (at < record.size() && record[at] != '/') {
            std::size_t end = at;
            while (end < record.size() && !ends_entry(record[end])) ++end;
            return unreadable_input(name, at_column(name, records.line_number(), character_column(record, at)) +
                                              "more than the three values of an observation on the line, found " +
                                              shown_field(record.substr(at, std::max(end, at + 1) - at)));
        }
        if (scratch.conc < 0.0) {
            char value[32];
            std::snprintf(value, sizeof value, "%.6g", scratch.conc);
            return unreadable_input(name, at_line(name, records.first_entry_line()) +
                                              "a concentration cannot be negative, found " + shown_field(value));
        }
        out.observations.push_back(scratch);
        out.lines.push_back(records.first_entry_line());
    }
    if (out.observations.empty()) return unreadable_input(name, std::string(name) + ": no observations");
    return out;
}

}  // namespace tarnek
