/*
 * Accumulates run-time faults and words the report shown to the user. record keeps a set of class
 * numbers plus details of the latest fault, report_text turns them into lines, and clear empties
 * everything once the user continues.
 */
#include "tarnek/run_time/fault_state.hpp"

namespace tarnek {

namespace {

bool names_a_file(FaultClass fault_class) {
    return fault_class == FaultClass::file_programming || fault_class == FaultClass::os_file;
}

}  // namespace

void FaultState::record(const Fault& fault) {
    recent_ = fault;
    const int number = class_number(fault.fault_class);
    // The set has 14 bits, and bitset::set throws for a position outside it. Number 0 is left out
    // as well.
    if (number >= 1 && number < static_cast<int>(classes_.size())) {
        classes_.set(static_cast<std::size_t>(number));
    }
    // Kept apart from recent_, so a later fault of another class does not wipe the details of an
    // earlier file fault.
    if (fault.fault_class == FaultClass::os_file) os_error_ = fault.os_error;
    if (names_a_file(fault.fault_class)) file_name_ = fault.file_name;
}

void FaultState::clear() {
    classes_.reset();
    recent_.reset();
    os_error_ = 0;
    file_name_.clear();
}

std::string FaultState::report_text() const {
    std::string text = "\r\n\r\nRuntime Error(s) detected --\r\n";
    for (const FaultClass fault_class : fault_classes) {
        if (fault_class == FaultClass::user_defined) continue;  // user-defined faults get no class line
        const int number = class_number(fault_class);
        if (!classes_.test(static_cast<std::size_t>(number))) continue;
        text += "Class ";
        text += std::to_string(number);
        text += " -- ";
        text += describe(fault_class);
        text += " ERROR";
        // Just the latest fault's subclass is stored, so other classes in the set are listed
        // without one.
        if (recent_ && fault_class == recent_->fault_class) {
            text += " subclass ";
            text += std::to_string(recent_->subclass);
        }
        text += "\r\n";
        if (fault_class == FaultClass::os_file) {
            text += "  OS error code: ";
            text += std::to_string(os_error_);
            text += "\r\n";
        }
        // Both file classes share one name: after a class 10 and then a class 11 fault, both
        // entries show the file of the second.
        if (names_a_file(fault_class) && !file_name_.empty()) {
            text += "  The most recent file error involved: ";
            text += file_name_;
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace tarnek
