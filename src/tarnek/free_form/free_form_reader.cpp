#include "tarnek/free_form/free_form_reader.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/faults/fault.hpp"
#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek/free_form/record_source.hpp"

namespace tarnek {

namespace {

// Counts beyond this stand for "every item still to come".
constexpr std::uint64_t repeat_count_cap = 1'000'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The subclass of a scanner's fault; the reader asks only about a fault.
ConversionFault subclass_of(NumberFault fault) {
    switch (fault) {
        case NumberFault::exponent_too_large:
            return ConversionFault::exponent_too_large;
        case NumberFault::magnitude_too_large:
            return ConversionFault::real_too_large;
        case NumberFault::no_digits:
            return ConversionFault::no_integer_digits;
        case NumberFault::integer_too_large:
            return ConversionFault::integer_too_large;
        case NumberFault::none:
            break;
    }
    return ConversionFault::malformed_format;  // not reached
}

// A value read for an item, kept so that a repeat count can hand it on.
struct ReadValue {
    bool integer = false;
    double real = 0.0;
    std::int32_t whole = 0;
};

void store(const FreeFormItem& item, const ReadValue& value) {
    if (item.integer != nullptr) {
        *item.integer = value.whole;
    } else {
        *item.real = value.real;
    }
}

// One read operation in progress: the current record and the position in it,
// the blank-separator flag and the repeat state.
class ReadInProgress {
public:
    ReadInProgress(FaultReporter& faults, RecordSource& source, bool eof_outcome, std::size_t& entry_start)
        : faults_(faults), source_(source), eof_outcome_(eof_outcome), entry_start_(entry_start) {}

    bool run(std::span<const FreeFormItem> items);

private:
    enum class Step { next_item, read_ended, end_of_file };
    enum class Entry { starts, empty, slash, end_of_file, abandoned };

    Step fill(const FreeFormItem& item);
    Step fill_from_repeat(const FreeFormItem& item);
    Entry find_entry();
    Step read_repeat_count(const FreeFormItem& item, std::size_t star);
    bool read_value(const FreeFormItem& item, ReadValue& value);
    bool value_ended_well(std::size_t end, ConversionFault fault_subclass);

    InputStatus fetch();
    bool at_end_of_file();
    template <NamedSubclass Subclass>
    void fault(Subclass subclass) {
        faults_.report_fault(Fault(subclass, source_.file_name()));
    }

    FaultReporter& faults_;
    RecordSource& source_;
    const bool eof_outcome_;
    std::size_t& entry_start_;

    std::string_view record_;
    std::size_t pos_ = 0;
    bool blank_separator_ = false;

    // The repeat state: how many further items the current repeated entry
    // supplies, and whether it is empty or the value it supplies.
    std::uint64_t repeats_left_ = 0;
    bool repeat_empty_ = false;
    ReadValue repeat_value_;
};

bool ReadInProgress::run(std::span<const FreeFormItem> items) {
    // Every read starts on a new record.
    switch (fetch()) {
        case InputStatus::record:
            break;
        case InputStatus::end_of_file:
            return at_end_of_file();
        case InputStatus::abandoned:
            return false;
    }
    for (const FreeFormItem& item : items) {
        switch (fill(item)) {
            case Step::next_item:
                break;
            case Step::read_ended:
                return false;
            case Step::end_of_file:
                return at_end_of_file();
        }
    }
    // The rest of the current record is never looked at.
    return false;
}

InputStatus ReadInProgress::fetch() {
    const InputStatus status = source_.next_record(record_);
    pos_ = 0;
    if (status != InputStatus::record) record_ = {};
    return status;
}

bool ReadInProgress::at_end_of_file() {
    if (eof_outcome_) return true;
    fault(FileProgrammingFault::end_of_input);
    return false;
}

ReadInProgress::Step ReadInProgress::fill(const FreeFormItem& item) {
    if (repeats_left_ > 0) return fill_from_repeat(item);

    switch (find_entry()) {
        case Entry::starts:
            break;
        case Entry::empty:
            return Step::next_item;
        case Entry::slash:
            return Step::read_ended;
        case Entry::end_of_file:
            return Step::end_of_file;
        case Entry::abandoned:
            return Step::read_ended;
    }

    std::size_t digits_end = pos_;
    while (digits_end < record_.size() && is_digit(record_[digits_end])) ++digits_end;
    if (digits_end > pos_ && digits_end < record_.size() && record_[digits_end] == '*') {
        return read_repeat_count(item, digits_end);
    }

    ReadValue value;
    if (!read_value(item, value)) return Step::read_ended;
    store(item, value);
    return Step::next_item;
}

ReadInProgress::Step ReadInProgress::fill_from_repeat(const FreeFormItem& item) {
    --repeats_left_;
    if (repeat_empty_) return Step::next_item;
    if ((item.integer != nullptr) != repeat_value_.integer) {
        fault(ConversionFault::repeat_of_other_kind);
        return Step::read_ended;
    }
    store(item, repeat_value_);
    return Step::next_item;
}

ReadInProgress::Entry ReadInProgress::find_entry() {
    for (;;) {
        if (pos_ >= record_.size()) {
            switch (fetch()) {
                case InputStatus::record:
                    continue;  // an empty record is waited past
                case InputStatus::end_of_file:
                    return Entry::end_of_file;
                case InputStatus::abandoned:
                    return Entry::abandoned;
            }
        }
        const char c = record_[pos_];
        if (is_blank(c)) {
            ++pos_;
        } else if (c == ',') {
            ++pos_;
            if (!blank_separator_) return Entry::empty;
            // A comma after blanks belongs to the same separator.
            blank_separator_ = false;
        } else if (c == '/') {
            return Entry::slash;
        } else {
            entry_start_ = pos_;
            return Entry::starts;
        }
    }
}

// The entry r*... whose star is at `star`.
ReadInProgress::Step ReadInProgress::read_repeat_count(const FreeFormItem& item, std::size_t star) {
    std::uint64_t count = 0;
    for (std::size_t i = pos_; i < star; ++i) {
        if (count < repeat_count_cap) count = count * 10 + static_cast<std::uint64_t>(record_[i] - '0');
    }
    if (count == 0) {
        fault(ConversionFault::zero_repeat_count);
        return Step::read_ended;
    }
    pos_ = star + 1;

    // r* alone is r empty entries; this item is the first of them.
    const bool at_record_end = pos_ >= record_.size();
    const char after = at_record_end ? ' ' : record_[pos_];
    if (after == ' ' || after == '\t' || after == ',' || after == '/') {
        if (after != '/' && !at_record_end) ++pos_;  // a slash stays to end the read
        if (after != '/') blank_separator_ = after != ',';
        repeats_left_ = count - 1;
        repeat_empty_ = true;
        return Step::next_item;
    }

    // r*value: the value serves this item and the next r-1 without being read again.
    ReadValue value;
    if (!read_value(item, value)) return Step::read_ended;
    store(item, value);
    repeats_left_ = count - 1;
    repeat_empty_ = false;
    repeat_value_ = value;
    return Step::next_item;
}

// Reads a value of the item's kind at the read position, with the character
// that ends it. False when a fault was reported: the read then ends.
bool ReadInProgress::read_value(const FreeFormItem& item, ReadValue& value) {
    if (item.integer != nullptr) {
        const ScannedInteger scanned = scan_integer(record_, pos_);
        if (scanned.fault != NumberFault::none) {
            fault(subclass_of(scanned.fault));
            return false;
        }
        if (!value_ended_well(scanned.end, ConversionFault::unexpected_after_integer)) return false;
        value.integer = true;
        value.whole = scanned.value;
        return true;
    }
    const ScannedReal scanned = scan_real(record_, pos_);
    if (scanned.fault != NumberFault::none) {
        fault(subclass_of(scanned.fault));
        return false;
    }
    if (!value_ended_well(scanned.end, ConversionFault::unexpected_in_real)) return false;
    value.integer = false;
    value.real = scanned.value;
    return true;
}

// Looks at the character that ended a value and moves past it. Any fault ends
// the whole read, so the rest of a malformed entry need not be skipped.
bool ReadInProgress::value_ended_well(std::size_t end, ConversionFault fault_subclass) {
    if (end >= record_.size()) {
        pos_ = end;
        blank_separator_ = true;
        return true;
    }
    const char c = record_[end];
    if (is_blank(c)) {
        pos_ = end + 1;
        blank_separator_ = true;
        return true;
    }
    if (c == ',') {
        pos_ = end + 1;
        blank_separator_ = false;
        return true;
    }
    if (c == '/') {
        pos_ = end;  // ends the read at the next item
        return true;
    }
    fault(fault_subclass);
    return false;
}

}  // namespace

bool FreeFormReader::read_free_form(RecordSource& source, std::span<const FreeFormItem> items, bool eof_outcome) {
    ReadInProgress read(faults_, source, eof_outcome, entry_start_);
    return read.run(items);
}

}  // namespace tarnek
