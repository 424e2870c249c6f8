// The fault catalogue: every class with its number and the name the fault
// report shows, every named subclass with its class and number, and the
// faults built from them.

#include <cstddef>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "core/faults/fault.hpp"
#include "core/faults/fault_class.hpp"
#include "core/faults/fault_subclasses.hpp"

namespace tarnek {
namespace {

// The table is matched by position as well as by value, so a class added to fault_classes needs a
// row here at the same index.
TEST(FaultClass, NumbersAndNamesAreThoseOfTheReport) {
    struct Case {
        FaultClass fault_class;
        int number;
        std::string_view name;
    };
    const Case cases[] = {
        {FaultClass::integer_range, 1, "INTEGER RANGE"},
        {FaultClass::integer_domain, 2, "INTEGER DOMAIN"},
        {FaultClass::floating_point_range, 3, "FLOATING POINT RANGE"},
        {FaultClass::floating_point_domain, 4, "FLOATING POINT DOMAIN"},
        {FaultClass::character_variable, 5, "CHARACTER VARIABLE"},
        {FaultClass::consistency, 6, "CONSISTENCY"},
        {FaultClass::bounds, 7, "BOUNDS"},
        {FaultClass::heap, 8, "HEAP"},
        {FaultClass::conversion_or_format, 9, "I/O CONVERSION OR FORMAT"},
        {FaultClass::file_programming, 10, "FILE PROGRAMMING"},
        {FaultClass::os_file, 11, "OPERATING SYSTEM FILE"},
        {FaultClass::miscellaneous, 12, "MISCELLANEOUS"},
        {FaultClass::user_defined, 13, "USER DEFINED"},
    };
    // Must stop the test on a mismatch: the loop runs to fault_classes.size() and would read past
    // the end of a shorter table.
    ASSERT_EQ(std::size(cases), fault_classes.size());
    for (std::size_t i = 0; i < fault_classes.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(fault_classes[i], c.fault_class) << "in increasing order";
        EXPECT_EQ(class_number(c.fault_class), c.number);
        EXPECT_EQ(describe(c.fault_class), c.name);
    }
    // A number that is no class has no name.
    EXPECT_EQ(describe(static_cast<FaultClass>(0)), "");
    // 14 is one past the last number and 0, tried above, one before the first, so both ends of the
    // range are covered.
    EXPECT_EQ(describe(static_cast<FaultClass>(14)), "");
}

// A named subclass as a fault: its class and subclass numbers.
struct Numbers {
    int fault_class;
    int subclass;
};

// Goes round the whole loop for one enumerator: builds the fault, checks that is() and
// named_subclass() both give the enumerator back, and only then returns the plain numbers for the
// caller to compare.
template <NamedSubclass Subclass>
Numbers numbers_of(Subclass subclass) {
    const Fault fault(subclass);
    EXPECT_TRUE(fault.is(subclass));
    EXPECT_EQ(fault.named_subclass<Subclass>(), subclass);
    return {class_number(fault.fault_class), fault.subclass};
}

// Being no template, this overload is preferred to the one above for an OsFileFault, which is
// built here with a host error. The 0 has no bearing on the result, as only the class and subclass
// numbers are returned.
Numbers numbers_of(OsFileFault subclass) {
    const Fault fault(subclass, 0);
    EXPECT_TRUE(fault.is(subclass));
    return {class_number(fault.fault_class), fault.subclass};
}

// A failure is reported at these lines and not at the caller's, so the failing row has to be found
// from the numbers printed.
void expect_numbers(Numbers got, int fault_class, int subclass) {
    EXPECT_EQ(got.fault_class, fault_class);
    EXPECT_EQ(got.subclass, subclass);
}

// Subclass numbers are unique only within a class: 37 appears under classes 4 and 9, and 39 under
// 9 and 10. The class number must therefore be checked along with the subclass.
TEST(FaultSubclasses, NumbersAreThoseOfTheReport) {
    expect_numbers(numbers_of(FloatingPointDomainFault::sqrt_of_negative), 4, 35);
    expect_numbers(numbers_of(FloatingPointDomainFault::log_out_of_domain), 4, 37);
    expect_numbers(numbers_of(BoundsFault::capacity_exceeded), 7, 1);
    // 0 is a real subclass number, here and in class 12, so it cannot be read as "no subclass".
    expect_numbers(numbers_of(ConversionFault::malformed_format), 9, 0);
    expect_numbers(numbers_of(ConversionFault::no_integer_digits), 9, 37);
    expect_numbers(numbers_of(ConversionFault::unexpected_after_integer), 9, 39);
    expect_numbers(numbers_of(ConversionFault::integer_too_large), 9, 42);
    expect_numbers(numbers_of(ConversionFault::unexpected_in_real), 9, 54);
    expect_numbers(numbers_of(ConversionFault::zero_repeat_count), 9, 65);
    expect_numbers(numbers_of(ConversionFault::repeat_of_other_kind), 9, 66);
    expect_numbers(numbers_of(ConversionFault::exponent_too_large), 9, 69);
    expect_numbers(numbers_of(ConversionFault::real_too_large), 9, 70);
    expect_numbers(numbers_of(FileProgrammingFault::read_of_created_file), 10, 36);
    expect_numbers(numbers_of(FileProgrammingFault::line_too_long), 10, 39);
    expect_numbers(numbers_of(FileProgrammingFault::record_too_long), 10, 40);
    expect_numbers(numbers_of(FileProgrammingFault::unit_out_of_range), 10, 45);
    expect_numbers(numbers_of(FileProgrammingFault::unit_not_usable), 10, 46);
    expect_numbers(numbers_of(FileProgrammingFault::end_of_input), 10, 52);
    // From here to class 12 the calls go through the OsFileFault overload.
    expect_numbers(numbers_of(OsFileFault::cannot_open_for_reading), 11, 124);
    expect_numbers(numbers_of(OsFileFault::cannot_create_for_writing), 11, 125);
    expect_numbers(numbers_of(OsFileFault::record_incomplete), 11, 127);
    expect_numbers(numbers_of(OsFileFault::line_end_incomplete), 11, 128);
    expect_numbers(numbers_of(OsFileFault::cannot_create_missing), 11, 139);
    expect_numbers(numbers_of(OsFileFault::cannot_examine_missing), 11, 140);
    expect_numbers(numbers_of(MiscellaneousFault::ends_without_question), 12, 0);
}

// Tries four ways of building a fault, from the most specific to the general one, and checks that
// whatever a constructor is not given stays 0 or empty.
TEST(Fault, CarriesTheFileAndTheHostErrorItIsGiven) {
    const Fault os_fault(OsFileFault::record_incomplete, 28, "output.txt");
    EXPECT_EQ(os_fault.os_error, 28);
    EXPECT_EQ(os_fault.file_name, "output.txt");

    // A file programming fault takes a file name but no host error, so os_error keeps its 0.
    const Fault file_fault(FileProgrammingFault::read_of_created_file, "ch4mm.dat");
    EXPECT_EQ(file_fault.os_error, 0);
    EXPECT_EQ(file_fault.file_name, "ch4mm.dat");

    const Fault arithmetic(FloatingPointDomainFault::sqrt_of_negative);
    EXPECT_EQ(arithmetic.os_error, 0);
    EXPECT_EQ(arithmetic.file_name, "");

    // The general form takes a bare class and number. It accepts 200, for which no enumerator is
    // involved, and stores all four arguments unchanged.
    const Fault any(FaultClass::user_defined, 200, 5, "f");
    EXPECT_EQ(any.fault_class, FaultClass::user_defined);
    EXPECT_EQ(any.subclass, 200);
    EXPECT_EQ(any.os_error, 5);
    EXPECT_EQ(any.file_name, "f");
}

// The number 37 is used throughout because two classes share it, which shows that is() compares
// the class too and not the number alone.
TEST(Fault, IsTellsClassAndSubclassApart) {
    const Fault fault(ConversionFault::no_integer_digits);
    EXPECT_TRUE(fault.is(ConversionFault::no_integer_digits));
    EXPECT_FALSE(fault.is(ConversionFault::unexpected_after_integer));
    // The same subclass number in another class is another fault.
    EXPECT_FALSE(fault.is(FloatingPointDomainFault::log_out_of_domain));
    // The reverse case: the number matches but the class is bounds, built from bare numbers
    // instead of an enumerator.
    EXPECT_FALSE(Fault(FaultClass::bounds, 37).is(ConversionFault::no_integer_digits));
}

// named_subclass() compares the class first. A fault of another class gives no value, while one of
// the right class gives its number cast to the enumeration.
TEST(Fault, NamedSubclassOnlyForItsOwnClass) {
    const Fault conversion(ConversionFault::real_too_large);
    EXPECT_EQ(conversion.named_subclass<ConversionFault>(), ConversionFault::real_too_large);
    EXPECT_EQ(conversion.named_subclass<FileProgrammingFault>(), std::nullopt);
    // A number the list does not name still comes back, as that number.
    const std::optional<ConversionFault> unnamed =
        Fault(FaultClass::conversion_or_format, 99).named_subclass<ConversionFault>();
    // Guards the dereference below, which would be undefined on an empty optional.
    ASSERT_TRUE(unnamed.has_value());
    // Code that switches on the result must therefore allow for values outside the enumerators.
    EXPECT_EQ(static_cast<int>(*unnamed), 99);
}

}  // namespace
}  // namespace tarnek
