/*
 * Maps each fault class to the fixed upper-case name shown in the fault report.
 */
#include "core/faults/fault_class.hpp"

namespace tarnek {

std::string_view describe(FaultClass fault_class) {
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a class added without a name.
    switch (fault_class) {
        case FaultClass::integer_range:
            return "INTEGER RANGE";
        case FaultClass::integer_domain:
            return "INTEGER DOMAIN";
        case FaultClass::floating_point_range:
            return "FLOATING POINT RANGE";
        case FaultClass::floating_point_domain:
            return "FLOATING POINT DOMAIN";
        case FaultClass::character_variable:
            return "CHARACTER VARIABLE";
        case FaultClass::consistency:
            return "CONSISTENCY";
        case FaultClass::bounds:
            return "BOUNDS";
        case FaultClass::heap:
            return "HEAP";
        case FaultClass::conversion_or_format:
            return "I/O CONVERSION OR FORMAT";
        case FaultClass::file_programming:
            return "FILE PROGRAMMING";
        case FaultClass::os_file:
            return "OPERATING SYSTEM FILE";
        case FaultClass::miscellaneous:
            return "MISCELLANEOUS";
        case FaultClass::user_defined:
            return "USER DEFINED";
    }
    // Reached only by a value cast from a number that is no class, such as 14; the view is then
    // empty.
    return {};
}

}  // namespace tarnek
