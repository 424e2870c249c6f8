#pragma once
// The fault state and the text of a fault report.

#include <bitset>
#include <string>
#include <string_view>

#include "core/faults/fault.hpp"

namespace tarnek {

// The class name as the report shows it ("I/O CONVERSION OR FORMAT").
std::string_view fault_class_name(int klass);

class FaultState {
public:
    // Records `fault` as the most recent and adds its class to the set.
    void record(const Fault& fault);
    // Clears the set and the recorded fault (the user let the run continue).
    void clear();
    // The report's text up to the question: CR LF, CR LF, the heading and one
    // line per class in the set, with the OS error and file lines.
    std::string report_text() const;
    // The exit status after the report: the class of the most recent fault.
    int most_recent_class() const { return recent_.klass; }
    const Fault& most_recent() const { return recent_; }

private:
    std::bitset<14> classes_;
    Fault recent_;
    int os_error_ = 0;       // of the most recent class 11 fault
    std::string file_name_;  // of the most recent class 10 or 11 fault
};

}  // namespace tarnek
