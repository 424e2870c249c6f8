#pragma once
// The fault state and the text of a fault report.

#include <bitset>
#include <optional>
#include <string>

#include "core/faults/fault.hpp"

namespace tarnek {

class FaultState {
public:
    // Records `fault` as the most recent and adds its class to the set.
    void record(const Fault& fault);
    // Clears the set and the recorded fault (the user let the run continue).
    void clear();
    // The report's text up to the question: CR LF, CR LF, the heading and one
    // line per class in the set, with the OS error and file lines.
    std::string report_text() const;

private:
    std::bitset<14> classes_;  // by class number
    std::optional<Fault> recent_;
    int os_error_ = 0;       // of the most recent class 11 fault
    std::string file_name_;  // of the most recent class 10 or 11 fault
};

}  // namespace tarnek
