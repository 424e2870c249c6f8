#include "tarnek/run_time/fault_state.hpp"

#include <array>

namespace tarnek {

namespace {

constexpr std::array<std::string_view, 14> class_names = {
    "",
    "INTEGER RANGE",
    "INTEGER DOMAIN",
    "FLOATING POINT RANGE",
    "FLOATING POINT DOMAIN",
    "CHARACTER VARIABLE",
    "CONSISTENCY",
    "BOUNDS",
    "HEAP",
    "I/O CONVERSION OR FORMAT",
    "FILE PROGRAMMING",
    "OPERATING SYSTEM FILE",
    "MISCELLANEOUS",
    "USER DEFINED",
};

constexpr int file_programming = 10;
constexpr int os_file = 11;
constexpr int last_reported_class = 12;  // user-defined faults get no class line

}  // namespace

std::string_view fault_class_name(int klass) {
    if (klass < 1 || klass >= static_cast<int>(class_names.size())) return {};
    return class_names[static_cast<std::size_t>(klass)];
}

void FaultState::record(const Fault& fault) {
    recent_ = fault;
    if (fault.klass >= 1 && fault.klass < static_cast<int>(classes_.size())) {
        classes_.set(static_cast<std::size_t>(fault.klass));
    }
    if (fault.klass == os_file) os_error_ = fault.os_error;
    if (fault.klass == file_programming || fault.klass == os_file) file_name_ = fault.file_name;
}

void FaultState::clear() {
    classes_.reset();
    recent_ = Fault{};
    os_error_ = 0;
    file_name_.clear();
}

std::string FaultState::report_text() const {
    std::string text = "\r\n\r\nRuntime Error(s) detected --\r\n";
    for (int klass = 1; klass <= last_reported_class; ++klass) {
        if (!classes_.test(static_cast<std::size_t>(klass))) continue;
        text += "Class ";
        text += std::to_string(klass);
        text += " -- ";
        text += fault_class_name(klass);
        text += " ERROR";
        if (klass == recent_.klass) {
            text += " subclass ";
            text += std::to_string(recent_.subclass);
        }
        text += "\r\n";
        if (klass == os_file) {
            text += "  OS error code: ";
            text += std::to_string(os_error_);
            text += "\r\n";
        }
        if ((klass == file_programming || klass == os_file) && !file_name_.empty()) {
            text += "  The most recent file error involved: ";
            text += file_name_;
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace tarnek
