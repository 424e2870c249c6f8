#pragma once
// The subclasses this system raises, one list per class. Each value is the
// subclass number the fault report shows.

#include <concepts>

#include "core/faults/fault_class.hpp"

namespace tarnek {

// The checked square root and logarithm.
enum class FloatingPointDomainFault {
    sqrt_of_negative = 35,   // the square root of a negative number
    log_out_of_domain = 37,  // the logarithm of zero, of a negative number or of a not-a-number
};

enum class BoundsFault {
    capacity_exceeded = 1,  // more observations than the observation set holds
};

// The free-form reader's faults in a value, and the format writer's own.
enum class ConversionFault {
    malformed_format = 0,           // a format the writer cannot follow, or a value of the wrong kind for it
    no_integer_digits = 37,         // an integer entry without a digit
    unexpected_after_integer = 39,  // a character that cannot end an integer, as in 12.0
    integer_too_large = 42,         // an integer beyond 2147483647 in magnitude
    unexpected_in_real = 54,        // a character after or instead of a real number
    zero_repeat_count = 65,         // the repeat count 0*
    repeat_of_other_kind = 66,      // a repeated value for an item of the other kind
    exponent_too_large = 69,        // an exponent of 32000 or more
    real_too_large = 70,            // a magnitude beyond the largest double
};

// The program's own use of channels and files.
enum class FileProgrammingFault {
    read_of_created_file = 36,  // the first use of a file the open had to create is a read
    line_too_long = 39,         // an input line longer than 253 characters
    record_too_long = 40,       // an output record longer than 256 characters
    unit_out_of_range = 45,     // a channel number outside 0 to 255
    unit_not_usable = 46,       // a channel neither opened nor the keyboard (read) or the screen (written)
    end_of_input = 52,          // the end of the keyboard input, or of a file read without the end-of-file outcome
};

// File operations the host refused; the fault carries the host's error number.
enum class OsFileFault {
    cannot_open_for_reading = 124,    // an existing file cannot be opened, or read
    cannot_create_for_writing = 125,  // a file cannot be created for its first write
    record_incomplete = 127,          // a record cannot be written completely
    line_end_incomplete = 128,        // the line end after a record cannot be written
    cannot_create_missing = 139,      // the open cannot create a missing file
    cannot_examine_missing = 140,     // the open cannot tell whether the file exists
};

enum class MiscellaneousFault {
    ends_without_question = 0,  // ends even an interactive run without asking whether to go on
};

constexpr FaultClass class_of(FloatingPointDomainFault) { return FaultClass::floating_point_domain; }
constexpr FaultClass class_of(BoundsFault) { return FaultClass::bounds; }
constexpr FaultClass class_of(ConversionFault) { return FaultClass::conversion_or_format; }
constexpr FaultClass class_of(FileProgrammingFault) { return FaultClass::file_programming; }
constexpr FaultClass class_of(OsFileFault) { return FaultClass::os_file; }
constexpr FaultClass class_of(MiscellaneousFault) { return FaultClass::miscellaneous; }

// One of the lists above.
template <typename Subclass>
concept NamedSubclass = requires(Subclass subclass) {
    { class_of(subclass) } -> std::same_as<FaultClass>;
};

template <NamedSubclass Subclass>
constexpr int subclass_number(Subclass subclass) {
    return static_cast<int>(subclass);
}

}  // namespace tarnek
