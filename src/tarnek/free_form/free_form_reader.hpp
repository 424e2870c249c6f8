#pragma once
// Free-form numeric input: values separated by blanks, commas or line ends.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnek {

class FaultReporter;
class RecordSource;

// One item of a read: the variable that receives the value, and its kind.
struct FreeFormItem {
    FreeFormItem(double& v) : real(&v) {}           // NOLINT(implicit)
    FreeFormItem(std::int32_t& v) : integer(&v) {}  // NOLINT(implicit)

    double* real = nullptr;
    std::int32_t* integer = nullptr;
};

class FreeFormReader {
public:
    explicit FreeFormReader(FaultReporter& faults) : faults_(faults) {}

    // Fills `items` in order from `source`, starting at its next record.
    // Returns true when the read ended at the end of the file; that can happen
    // only when `eof_outcome` is set, otherwise the end is
    // FileProgrammingFault::end_of_input.
    // Items that receive no value keep what they held.
    bool read_free_form(RecordSource& source, std::span<const FreeFormItem> items, bool eof_outcome);

    // Where the entry last begun starts, as an offset into the record the
    // source delivered last, so that a fault report can point at it.
    std::size_t entry_start() const { return entry_start_; }

private:
    FaultReporter& faults_;
    std::size_t entry_start_ = 0;
};

}  // namespace tarnek
