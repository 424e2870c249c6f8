// Feeds arbitrary lines to the free-form reader. The first byte chooses the
// item list (0 to 6 items, doubles and integers mixed) and whether the end of
// the file is an outcome; the rest, split at line feeds, is the input.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/faults/fault.hpp"
#include "tarnek/free_form/free_form_reader.hpp"
#include "tarnek/free_form/record_source.hpp"
#include "tarnek/record_format/record_sink.hpp"

namespace {

class LineSource final : public tarnek::RecordSource {
public:
    explicit LineSource(std::string_view text) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                if (start < text.size()) lines_.push_back(text.substr(start));
                break;
            }
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    tarnek::InputStatus next_record(std::string_view& record) override {
        if (next_ >= lines_.size()) return tarnek::InputStatus::end_of_file;
        record = lines_[next_++];
        return tarnek::InputStatus::record;
    }
    std::string_view file_name() const override { return "ch4mm.dat"; }
    std::size_t line_count() const { return lines_.size(); }

private:
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

// Lets the run continue after every fault, and checks that each one is a
// fault the reader may raise.
class ContinuingFaults final : public tarnek::FaultReporter {
public:
    void report_fault(const tarnek::Fault& fault) override {
        using tarnek::ConversionFault;
        const bool known =
            fault.is(ConversionFault::no_integer_digits) || fault.is(ConversionFault::unexpected_after_integer) ||
            fault.is(ConversionFault::integer_too_large) || fault.is(ConversionFault::unexpected_in_real) ||
            fault.is(ConversionFault::zero_repeat_count) || fault.is(ConversionFault::repeat_of_other_kind) ||
            fault.is(ConversionFault::exponent_too_large) || fault.is(ConversionFault::real_too_large) ||
            fault.is(tarnek::FileProgrammingFault::end_of_input);
        if (!known) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::size_t item_count = std::min<std::size_t>(choice & 7u, 6);
    const bool eof_outcome = (choice & 8u) != 0;
    const unsigned kinds = choice >> 4;  // bit (i mod 4) set: item i is an integer

    LineSource source(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    ContinuingFaults faults;
    tarnek::FreeFormReader reader(faults);

    double reals[6] = {};
    std::int32_t integers[6] = {};
    std::vector<tarnek::FreeFormItem> items;
    for (std::size_t i = 0; i < item_count; ++i) {
        if ((kinds >> (i % 4)) & 1u) {
            items.emplace_back(integers[i]);
        } else {
            items.emplace_back(reals[i]);
        }
    }

    // Every read uses at least one record, so this many reads reach the end.
    const std::size_t read_limit = source.line_count() + 2;
    for (std::size_t reads = 0; reads < read_limit; ++reads) {
        const bool at_end = reader.read_free_form(source, items, eof_outcome);
        if (at_end && !eof_outcome) std::abort();
        // An overflow is a fault, so a real never receives an infinity or a not-a-number.
        for (double r : reals) {
            if (!std::isfinite(r)) std::abort();
        }
        if (at_end) break;
    }
    return 0;
}
