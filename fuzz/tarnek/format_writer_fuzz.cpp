// Fuzzes the format-directed writer with arbitrary format texts and values.
//
// Input layout: one flag byte (bit 0: a fault ends the run instead of letting
// it continue), the format text up to the first NUL byte, then the values,
// each a tag byte (odd: a 32-bit integer of 4 raw bytes; even: a double of 8
// raw bytes, any bit pattern).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/faults/fault.hpp"
#include "tarnek/record_format/format_notation.hpp"
#include "tarnek/record_format/format_value.hpp"
#include "tarnek/record_format/format_writer.hpp"
#include "tarnek/record_format/output_editing.hpp"
#include "tarnek/record_format/record_sink.hpp"
#include "tarnek/run_time/run_ended.hpp"

namespace {

using tarnek::FormatItem;
using tarnek::FormatItemKind;

class CheckingSink final : public tarnek::RecordSink {
public:
    void put_record(std::string_view record) override {
        // Every record holds 1 to 256 characters.
        if (record.empty() || record.size() > 256) std::abort();
        bytes += record.size();
    }
    std::string_view file_name() const override { return "fuzz.txt"; }
    std::size_t bytes = 0;
};

class Faults final : public tarnek::FaultReporter {
public:
    explicit Faults(bool end_run) : end_run_(end_run) {}
    void report_fault(const tarnek::Fault& fault) override {
        const bool known = fault.is(tarnek::ConversionFault::malformed_format) ||
                           fault.is(tarnek::FileProgrammingFault::record_too_long);
        if (!known) std::abort();
        if (end_run_) throw tarnek::RunEnded{tarnek::class_number(fault.fault_class)};
    }

private:
    bool end_run_;
};

// An upper bound on the items one walk of [begin, end) visits, saturating.
// Fields count once per repetition that can take a value.
std::uint64_t walk_cost(const std::vector<FormatItem>& items, std::size_t begin, std::size_t end,
                        std::uint64_t values) {
    constexpr std::uint64_t cap = std::uint64_t{1} << 40;
    std::uint64_t cost = 0;
    for (std::size_t i = begin; i < end && cost < cap; ++i) {
        const FormatItem& item = items[i];
        if (item.kind == FormatItemKind::group_open) {
            const std::uint64_t body = walk_cost(items, i + 1, item.partner, values) + 1;
            cost += body > cap / static_cast<std::uint64_t>(item.count) ? cap
                                                                        : body * static_cast<std::uint64_t>(item.count);
            i = item.partner;
        } else if (item.kind == FormatItemKind::field) {
            cost += std::min<std::uint64_t>(static_cast<std::uint64_t>(item.count), values + 1);
        } else {
            cost += 1;
        }
    }
    return cost < cap ? cost : cap;
}

// Every field width and decimal count renders exactly w characters.
void check_fields(double real, std::int32_t integer, int width, int decimals) {
    char buffer[tarnek::max_field_width + 1];
    buffer[width] = '\x7f';
    tarnek::edit_integer(integer, width, buffer);
    tarnek::edit_fixed(real, width, decimals, buffer);
    tarnek::edit_general(real, width, decimals, buffer);
    if (buffer[width] != '\x7f') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool end_run = (data[0] & 1) != 0;
    const auto* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t rest = size - 1;
    const void* nul = std::memchr(text, '\0', rest);
    const std::size_t format_size =
        nul == nullptr ? rest : static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    const std::string_view format(text, format_size);

    std::vector<tarnek::FormatValue> values;
    std::size_t at = format_size + 1;
    while (at < rest && values.size() < 64) {
        const std::uint8_t tag = static_cast<std::uint8_t>(text[at++]);
        if ((tag & 1) != 0 && at + 4 <= rest) {
            std::int32_t integer;
            std::memcpy(&integer, text + at, 4);
            at += 4;
            values.emplace_back(integer);
        } else if ((tag & 1) == 0 && at + 8 <= rest) {
            double real;
            std::memcpy(&real, text + at, 8);
            at += 8;
            values.emplace_back(real);
            const int width = 1 + tag % 255;
            check_fields(real, static_cast<std::int32_t>(tag) - 128, width, (tag * 7) % (width + 1));
        } else {
            break;
        }
    }

    // Repeat counts may ask for more work than a fuzz run can wait for; such
    // formats are valid but not interesting here.
    const tarnek::FormatProgram program = tarnek::parse_format(format);
    if (program.valid &&
        walk_cost(program.items, 0, program.items.size(), values.size()) * (values.size() + 1) > 200000) {
        return 0;
    }

    CheckingSink sink;
    Faults faults(end_run);
    tarnek::FormatWriter writer(faults);
    try {
        writer.write_formatted(sink, format, values);
        writer.write_formatted(sink, format, values);  // the second time from the cache
    } catch (const tarnek::RunEnded&) {
    }
    return 0;
}
