#pragma once
// The classes of run-time faults, with the names the fault report gives them.

#include <array>
#include <string_view>

namespace tarnek {

// A fault's class. Its value is the class number: the fault report shows it,
// and a console run that a fault ends exits with it. The classes with
// subclasses of their own name them in core/faults/fault_subclasses.hpp.
enum class FaultClass {
    integer_range = 1,
    integer_domain = 2,
    floating_point_range = 3,
    floating_point_domain = 4,  // FloatingPointDomainFault
    character_variable = 5,
    consistency = 6,
    bounds = 7,  // BoundsFault
    heap = 8,
    conversion_or_format = 9,  // ConversionFault: of input text, and of a format
    file_programming = 10,     // FileProgrammingFault
    os_file = 11,              // OsFileFault: the host refused a file operation
    miscellaneous = 12,        // MiscellaneousFault
    user_defined = 13,
};

// Every class, in increasing order of its number.
inline constexpr std::array<FaultClass, 13> fault_classes = {
    FaultClass::integer_range,
    FaultClass::integer_domain,
    FaultClass::floating_point_range,
    FaultClass::floating_point_domain,
    FaultClass::character_variable,
    FaultClass::consistency,
    FaultClass::bounds,
    FaultClass::heap,
    FaultClass::conversion_or_format,
    FaultClass::file_programming,
    FaultClass::os_file,
    FaultClass::miscellaneous,
    FaultClass::user_defined,
};

constexpr int class_number(FaultClass fault_class) { return static_cast<int>(fault_class); }

// The class name as the fault report shows it ("I/O CONVERSION OR FORMAT");
// empty for a value that is no class.
std::string_view describe(FaultClass fault_class);

}  // namespace tarnek
