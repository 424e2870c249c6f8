#pragma once
// Run-time faults: what is raised, and who is told of it.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "core/faults/fault_class.hpp"
#include "core/faults/fault_subclasses.hpp"

namespace tarnek {

// A run-time fault: a class and a subclass from 0 to 255. `os_error` is the
// host's errno of the failed file operation (class 11 only); `file_name` names
// the file of the channel involved (classes 10 and 11; empty for the keyboard
// and the screen).
struct Fault {
    // A fault of the subclass lists; an operating-system file fault carries
    // the host's error number as well.
    template <NamedSubclass Subclass>
    explicit Fault(Subclass named, std::string_view file = {}) requires(!std::same_as<Subclass, OsFileFault>)
        : fault_class(class_of(named)), subclass(subclass_number(named)), file_name(file) {}
    Fault(OsFileFault named, int host_error, std::string_view file = {})
        : fault_class(class_of(named)), subclass(subclass_number(named)), os_error(host_error), file_name(file) {}
    // Any class and subclass, named or not.
    Fault(FaultClass of_class, int number, int host_error = 0, std::string_view file = {})
        : fault_class(of_class), subclass(number), os_error(host_error), file_name(file) {}

    // Whether this is the fault `named`.
    template <NamedSubclass Subclass>
    bool is(Subclass named) const {
        return fault_class == class_of(named) && subclass == subclass_number(named);
    }
    // The subclass as one of the list `Subclass`, when the fault is of that
    // list's class (its number need not be one the list names).
    template <NamedSubclass Subclass>
    std::optional<Subclass> named_subclass() const {
        if (fault_class != class_of(Subclass{})) return std::nullopt;
        return static_cast<Subclass>(subclass);
    }

    FaultClass fault_class;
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
