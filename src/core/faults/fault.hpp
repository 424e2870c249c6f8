#pragma once
// Run-time faults: what is raised, and who is told of it.

#include <cstdint>
#include <string>

namespace tarnek {

// A run-time fault: a class from 1 to 13 and a subclass from 0 to 255.
// `os_error` is the host's errno of the failed file operation (class 11 only);
// `file_name` names the file of the channel involved (classes 10 and 11; empty
// for the keyboard and the screen).
struct Fault {
    int klass = 0;
    int subclass = 0;
    int os_error = 0;
    std::string file_name;
};

// Whoever can be told of a fault. `report_fault` returns only when the user
// lets the run continue; the operation that raised the fault then completes as
// its own rules say for that case.
class FaultReporter {
public:
    virtual void report_fault(const Fault& fault) = 0;

protected:
    ~FaultReporter() = default;
};

}  // namespace tarnek
