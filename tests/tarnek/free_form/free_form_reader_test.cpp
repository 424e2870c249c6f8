/*
 * Runs FreeFormReader over records held in memory and checks which items receive values, which
 * fault is reported and whether the end of the file is returned. The tables of cases go through
 * check, which calls read_observation for a fresh source, fault recorder and reader, so no state
 * passes from one row to the next. Tests that need several reads, keyboard input or a run that
 * ends build these objects themselves. The conversion of digits to a double is also tested alone,
 * through scan_real, against strtod.
 */
#include "tarnek/free_form/free_form_reader.hpp"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/faults/fault.hpp"
#include "support/memory_records.hpp"
#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek/free_form/record_source.hpp"
#include "tarnek/record_format/record_sink.hpp"
#include "tarnek/run_time/run_ended.hpp"

namespace tarnek {
namespace {

using testing::MemorySource;
using testing::RecordingFaults;

// Starting values of the items, so that an item that receives nothing shows.
constexpr double first_start = -111.25;
constexpr double second_start = -222.5;
constexpr std::int32_t integer_start = -333;

// The numbers the fault report shows.
struct ClassAndSubclass {
    // Both members are plain ints, so the order in the braces matters: {9, 66} is class 9,
    // subclass 66, and swapped numbers would still compile.
    int fault_class;
    int subclass;
};

// Two doubles and one integer, as one observation is read.
struct ObservationCase {
    const char* what;
    std::vector<std::string> lines;
    // Expected contents of the items after the read; an item that the read must not touch is given
    // as its starting value.
    double first;
    double second;
    std::int32_t integer;
    // Empty when the read must report nothing; otherwise exactly one fault with these numbers is
    // expected.
    std::optional<ClassAndSubclass> fault;
    bool end_of_file;
};

// What one read leaves behind. The items begin at their starting values, so a value still equal to
// its start shows that nothing was assigned.
struct ObservationRead {
    double first = first_start;
    double second = second_start;
    std::int32_t integer = integer_start;
    bool end_of_file = false;
    std::vector<Fault> faults;
    std::size_t records_used = 0;
};

ObservationRead read_observation(const std::vector<std::string>& lines) {
    MemorySource source(lines);
    RecordingFaults faults;
    FreeFormReader reader(faults);
    ObservationRead out;
    // The items refer to the members of out, so the reader writes straight into the result. The
    // array order is the order in which values are assigned: two doubles, then the integer.
    const FreeFormItem items[] = {out.first, out.second, out.integer};
    // With true the end of the input is an ordinary result, returned as true; the keyboard tests
    // pass false, which turns it into a fault.
    out.end_of_file = reader.read_free_form(source, items, true);
    out.faults = faults.faults;
    // The source's position after the read, which is the number of records taken from it, empty
    // ones included.
    out.records_used = source.next;
    return out;
}

void check(const ObservationCase& c) {
    // Adds the row's label to every failure below, since all rows share the same expectations.
    SCOPED_TRACE(c.what);
    const ObservationRead got = read_observation(c.lines);
    // Doubles are compared exactly, with no tolerance. As -0.0 equals 0.0 here, the sign of a zero
    // goes unnoticed and has a test of its own.
    EXPECT_EQ(got.first, c.first);
    EXPECT_EQ(got.second, c.second);
    EXPECT_EQ(got.integer, c.integer);
    EXPECT_EQ(got.end_of_file, c.end_of_file);
    if (c.fault) {
        // Stops this row before faults[0] is used on an empty list. An ASSERT leaves only the
        // enclosing void function, so the rows that follow are still checked.
        ASSERT_EQ(got.faults.size(), 1u);
        EXPECT_EQ(class_number(got.faults[0].fault_class), c.fault->fault_class);
        EXPECT_EQ(got.faults[0].subclass, c.fault->subclass);
    } else {
        EXPECT_TRUE(got.faults.empty());
    }
}

// Short names that keep each table row on one line; in an expected result they mean that the item
// was skipped or never reached.
constexpr double u1 = first_start;          // first double unchanged
constexpr double u2 = second_start;         // second double unchanged
constexpr std::int32_t ui = integer_start;  // integer unchanged
constexpr std::nullopt_t no_fault = std::nullopt;

// The usual layouts, with one fault of each common kind. In "3*1.5" the count covers all three
// items: both doubles become 1.5, then the third repetition meets the integer, which gives 9, 66
// and leaves it at -333.
TEST(FreeFormReader, ObservationLayouts) {
    const ObservationCase cases[] = {
        {"blanks", {"0.5 1.2 12"}, 0.5, 1.2, 12, no_fault, false},
        {"commas", {"0.5,1.2,12"}, 0.5, 1.2, 12, no_fault, false},
        {"blanks around commas", {"0.5 ,  1.2 , 12"}, 0.5, 1.2, 12, no_fault, false},
        {"two lines", {"0.5 ", " 1.2 12"}, 0.5, 1.2, 12, no_fault, false},
        {"rest of line ignored", {"0.5 1.2 12 13 99"}, 0.5, 1.2, 12, no_fault, false},
        {"point first, exponent", {".5 1.2E-1 13"}, 0.5, 0.12, 13, no_fault, false},
        {"D and e exponents, signs", {"1.5D2, -3.0e-1, +12"}, 150.0, -0.3, 12, no_fault, false},
        {"repeated value", {"2*0.5 12"}, 0.5, 0.5, 12, no_fault, false},
        {"empty entry", {"0.5,,12"}, 0.5, u2, 12, no_fault, false},
        {"slash", {"0.5 /"}, 0.5, u2, ui, no_fault, false},
        {"repeat into an integer", {"3*1.5"}, 1.5, 1.5, ui, ClassAndSubclass{9, 66}, false},
        {"point in an integer", {"0.5 1.2 12.0"}, 0.5, 1.2, ui, ClassAndSubclass{9, 39}, false},
        {"letters for a real", {"0.5 abc 12"}, 0.5, u2, ui, ClassAndSubclass{9, 54}, false},
        {"integer too large", {"0.5 1.2 2147483648"}, 0.5, 1.2, ui, ClassAndSubclass{9, 42}, false},
        {"repeat count zero", {"0*1.5 1.2 12"}, u1, u2, ui, ClassAndSubclass{9, 65}, false},
        {"empty line first", {"", "0.5 1.2 12"}, 0.5, 1.2, 12, no_fault, false},
        {"end of file mid-list", {"0.5 1.2"}, 0.5, 1.2, ui, no_fault, true},
    };
    for (const ObservationCase& c : cases) check(c);
}

// Limits and rare forms. 1e31999 is accepted as an exponent and then overflows (subclass 70),
// while 1e32000 is already refused as an exponent (69). In "2*,7" the comma only closes the two
// empty entries, so 7 goes to the integer.
TEST(FreeFormReader, Edges) {
    const double largest = std::numeric_limits<double>::max();
    // About 4.94e-324. The row with 4.9e-324 must round to it, while 2e-324 lies below its half,
    // about 2.47e-324, and must give 0 without a fault.
    const double smallest = std::numeric_limits<double>::denorm_min();
    const ObservationCase cases[] = {
        // Separators.
        {"tabs", {"0.5\t1.2\t12"}, 0.5, 1.2, 12, no_fault, false},
        {"tab before, comma after tab", {"\t 0.5\t,\t1.2 12"}, 0.5, 1.2, 12, no_fault, false},
        {"comma after blank separator, then empty", {"0.5 , , 3"}, 0.5, u2, 3, no_fault, false},
        {"leading comma is empty", {", 1.5 2"}, u1, 1.5, 2, no_fault, false},
        {"only empty lines", {"", "", ""}, u1, u2, ui, no_fault, true},
        {"empty file", {}, u1, u2, ui, no_fault, true},
        // Exponents.
        {"exponent 31999 passes, then overflows", {"1e31999"}, u1, u2, ui, ClassAndSubclass{9, 70}, false},
        {"exponent -31999 underflows", {"1e-31999 0e31999 1"}, 0.0, 0.0, 1, no_fault, false},
        {"exponent 32000", {"1e32000"}, u1, u2, ui, ClassAndSubclass{9, 69}, false},
        {"exponent -32000", {"1.0e-32000"}, u1, u2, ui, ClassAndSubclass{9, 69}, false},
        {"leading exponent zeros", {"1e000000000000002 1D-00000001 0"}, 100.0, 0.1, 0, no_fault, false},
        {"sign as exponent", {"1.5-3 2.0+2 7"}, 1.5e-3, 200.0, 7, no_fault, false},
        {"letter without digits", {"1.5E 2D+ 7"}, 1.5, 2.0, 7, no_fault, false},
        {"sign without digits", {"1.5- 1 1"}, u1, u2, ui, ClassAndSubclass{9, 54}, false},
        {"second point", {"1.2.3 1 1"}, u1, u2, ui, ClassAndSubclass{9, 54}, false},
        {"lone sign and point", {"- . 5"}, 0.0, 0.0, 5, no_fault, false},
        // Magnitudes.
        {"largest double",
         {"1.7976931348623157e308 -1.7976931348623157D+308 0"},
         largest,
         -largest,
         0,
         no_fault,
         false},
        {"beyond the largest", {"0.5 1.8e308 0"}, 0.5, u2, ui, ClassAndSubclass{9, 70}, false},
        {"far beyond, negative", {"-1e400"}, u1, u2, ui, ClassAndSubclass{9, 70}, false},
        {"subnormals kept",
         {"4.9e-324 2.2250738585072011e-308 0"},
         smallest,
         2.2250738585072011e-308,
         0,
         no_fault,
         false},
        {"below half the smallest", {"2e-324 1e-400 0"}, 0.0, 0.0, 0, no_fault, false},
        // Integers.
        {"largest integer", {"0 0 2147483647"}, 0.0, 0.0, 2147483647, no_fault, false},
        {"leading zeros", {"0 0 -0002147483647"}, 0.0, 0.0, -2147483647, no_fault, false},
        {"most negative cannot be read", {"0 0 -2147483648"}, 0.0, 0.0, ui, ClassAndSubclass{9, 42}, false},
        {"integer without digits", {"0 0 +"}, 0.0, 0.0, ui, ClassAndSubclass{9, 37}, false},
        {"letters for an integer", {"0 0 x"}, 0.0, 0.0, ui, ClassAndSubclass{9, 37}, false},
        {"exponent in an integer", {"0 0 1e2"}, 0.0, 0.0, ui, ClassAndSubclass{9, 39}, false},
        // Repeat counts.
        {"repeat then slash", {"2*5/"}, 5.0, 5.0, ui, no_fault, false},
        {"repeated empties at record end", {"3*", "1 2 3"}, u1, u2, ui, no_fault, false},
        {"repeated empties then slash", {"2*/ 7"}, u1, u2, ui, no_fault, false},
        {"blank after r* joins the comma", {"2* ,7"}, u1, u2, 7, no_fault, false},
        {"comma after r* is its separator", {"2*,7"}, u1, u2, 7, no_fault, false},
        {"repeat count larger than the list", {"99999999999999999999*4"}, 4.0, 4.0, ui, ClassAndSubclass{9, 66}, false},
        {"repeat across kinds after a read", {"1*0.5 2*3"}, 0.5, 3.0, ui, ClassAndSubclass{9, 66}, false},
        {"repeated integer", {"0.5 1.5 1*12"}, 0.5, 1.5, 12, no_fault, false},
        {"zeros as count", {"00*1"}, u1, u2, ui, ClassAndSubclass{9, 65}, false},
        {"signed digits are no count", {"+2*1"}, u1, u2, ui, ClassAndSubclass{9, 54}, false},
    };
    for (const ObservationCase& c : cases) check(c);
}

TEST(FreeFormReader, SignOfZeroFollowsTheEntry) {
    // The first entry is too small for a double and the second is a written zero; both must keep
    // their minus sign, which only signbit can show.
    const ObservationRead got = read_observation({"-1e-400 -0 0"});
    EXPECT_TRUE(std::signbit(got.first));
    EXPECT_TRUE(std::signbit(got.second));
}

TEST(FreeFormReader, ReadUsesOnlyTheRecordsItNeeds) {
    // A value ended by the record end completes the read without a look at the next record.
    EXPECT_EQ(read_observation({"0.5 1.2 12", "9 9 9"}).records_used, 1u);
    // The three empty entries of "3*" satisfy all three items, so the second record stays unread
    // for the next read.
    EXPECT_EQ(read_observation({"3*", "9 9 9"}).records_used, 1u);
    // The empty record counts as used although it supplies no value: three values, four records.
    EXPECT_EQ(read_observation({"0.5", "", "1.2", "12"}).records_used, 4u);
}

TEST(FreeFormReader, DigitsBeyondThoseKeptStillDecideTheRounding) {
    // 1 + 2^-53 lies halfway between 1 and the next double: it rounds to 1, and
    // anything above it, however far down, rounds up.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    // The only digit that tells this text from the halfway one stands 901 places further on, so a
    // reader that just dropped surplus digits would round it down to 1.
    const std::string above = halfway + std::string(900, '0') + "1";
    const ObservationRead got = read_observation({halfway + " " + above + " 0"});
    EXPECT_EQ(got.first, 1.0);
    // nextafter gives the double directly above 1, which is 1 + 2^-52.
    EXPECT_EQ(got.second, std::nextafter(1.0, 2.0));
}

// The C library's conversion, in the C locale, is the independent reference:
// it rounds correctly, and it shares no code with the reader.
TEST(FreeFormNumber, AgreesWithCorrectRounding) {
    // A null locale only asks for the current setting. strtod takes its decimal point from
    // LC_NUMERIC, so another locale would spoil the reference.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Short and long digit strings over the whole exponent range, including the
    // boundaries of exact integers (2^53) and exact powers of ten (10^22).
    std::vector<std::string> texts = {
        "9007199254740992", "9007199254740993",   "9007199254740992e-22", "9007199254740993e22",  "1e22", "1e23",
        "4.35e-23",         "123456789012345678", "1234567890123456789",  "12345678901234567890", "0.1",  "0.3"};
    // The fixed seed makes the same texts come up on each run, so a failure can be repeated.
    std::uint64_t state = 12345;
    auto next = [&state] {
        // The product wraps modulo 2^64, as unsigned arithmetic does; the shift then keeps the
        // upper 31 bits, because the low bits of such a generator repeat after short periods.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text(1 + next() % 25, '0');
        for (char& c : text) c = static_cast<char>('0' + next() % 10);
        // Exponents run from -340 to 319, which with 1 to 25 digits reaches past both ends of the
        // range of a double. The cast must come before the subtraction, or 0 - 340 would wrap to a
        // huge unsigned number.
        text += 'e' + std::to_string(static_cast<int>(next() % 660) - 340);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &end);
        // Makes sure that the reference itself took in the whole text before it is used to judge
        // the reader.
        ASSERT_EQ(end, text.c_str() + text.size()) << text;
        const ScannedReal got = scan_real(text, 0);
        // The end position is checked before the overflow case is split off, so even a number that
        // is too large must be scanned to its last character.
        ASSERT_EQ(got.end, text.size()) << text;
        if (std::isinf(expected)) {
            EXPECT_EQ(got.fault, NumberFault::magnitude_too_large) << text;
        } else {
            // Underflow gives 0 or a subnormal value, as the C library does.
            ASSERT_EQ(got.fault, NumberFault::none) << text;
            EXPECT_EQ(got.value, expected) << text;
        }
    }
}

TEST(FreeFormReader, KeyboardAnswersOneValuePerRead) {
    // Two values on the first answer's line: the second read starts on the next line.
    MemorySource keyboard({"0.15 0.05", "", "0.2"});
    RecordingFaults faults;
    FreeFormReader reader(faults);
    double b = 0.0;
    double k = 0.0;
    const FreeFormItem first_answer[] = {b};
    const FreeFormItem second_answer[] = {k};
    // Takes 0.15 and drops the rest of that record, so 0.05 must not turn up in k. The next read
    // passes over the empty record and finds 0.2.
    EXPECT_FALSE(reader.read_free_form(keyboard, first_answer, false));
    EXPECT_FALSE(reader.read_free_form(keyboard, second_answer, false));
    EXPECT_EQ(b, 0.15);
    EXPECT_EQ(k, 0.2);
    EXPECT_TRUE(faults.faults.empty());
}

TEST(FreeFormReader, EndOfKeyboardIsAFaultWithoutFileName) {
    MemorySource keyboard({"0.5"});
    RecordingFaults faults;
    FreeFormReader reader(faults);
    double b = 1.0;
    double k = 2.0;
    const FreeFormItem items[] = {b, k};
    // The end of the input comes while k is still waiting. With false this is reported as a fault,
    // and the return value stays false.
    EXPECT_FALSE(reader.read_free_form(keyboard, items, false));
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(k, 2.0);
    ASSERT_EQ(faults.faults.size(), 1u);
    EXPECT_EQ(faults.faults[0].fault_class, FaultClass::file_programming);
    EXPECT_EQ(faults.faults[0].subclass, 52);
    EXPECT_EQ(faults.faults[0].file_name, "");
}

TEST(FreeFormReader, FileFaultsNameTheFile) {
    // The integer entry "12x" is there only to provoke a fault; which one it is does not matter
    // here.
    MemorySource file({"0.5 1.2 12x"});
    file.name = "ch4mm.dat";
    RecordingFaults faults;
    FreeFormReader reader(faults);
    double conc = 0.0;
    double rate = 0.0;
    std::int32_t type = 0;
    const FreeFormItem items[] = {conc, rate, type};
    EXPECT_FALSE(reader.read_free_form(file, items, true));
    ASSERT_EQ(faults.faults.size(), 1u);
    EXPECT_EQ(faults.faults[0].file_name, "ch4mm.dat");
}

TEST(FreeFormReader, ObservationFileReadUntilItsEnd) {
    // After a fault the run goes on and the next read starts on the next record.
    MemorySource file({"0.5 1.2 12", "0.6 abc 13", "0.7 1.4 13"});
    RecordingFaults faults;
    FreeFormReader reader(faults);
    std::vector<std::int32_t> types;
    // The limit keeps the test from looping forever if the end were never reported; four reads are
    // enough.
    for (int reads = 0; reads < 10; ++reads) {
        // Declared inside the loop so that each read starts from zeros; otherwise the failed
        // second read would show the 12 of the first.
        double conc = 0.0;
        double rate = 0.0;
        std::int32_t type = 0;
        const FreeFormItem items[] = {conc, rate, type};
        // Leaves before push_back, so the read that only finds the end adds no type.
        if (reader.read_free_form(file, items, true)) break;
        types.push_back(type);
    }
    // The 0 belongs to "0.6 abc 13": the fault at abc ends that read before the integer is
    // reached.
    EXPECT_EQ(types, (std::vector<std::int32_t>{12, 0, 13}));
    ASSERT_EQ(faults.faults.size(), 1u);
    EXPECT_EQ(faults.faults[0].subclass, 54);
}

TEST(FreeFormReader, RunEndingFaultLeavesEarlierItemsFilled) {
    const std::vector<std::string> lines{"0.5 abc 12"};
    MemorySource file(lines);
    RecordingFaults faults;
    // Makes the fault end the run, so the read leaves by throwing RunEnded instead of returning.
    faults.continue_run = false;
    FreeFormReader reader(faults);
    double conc = 0.0;
    // Nonzero starting values for rate and type, so that clearing them by mistake would show as
    // well as filling them.
    double rate = 7.0;
    std::int32_t type = 3;
    const FreeFormItem items[] = {conc, rate, type};
    try {
        reader.read_free_form(file, items, true);
        ADD_FAILURE() << "the run should have ended";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exit_status, 9);
    }
    EXPECT_EQ(conc, 0.5);
    EXPECT_EQ(rate, 7.0);
    EXPECT_EQ(type, 3);
}

// Delivers its lines, then reports `abandoned` as a channel does after a fault
// that the user let pass.
class AbandoningSource final : public RecordSource {
public:
    explicit AbandoningSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    InputStatus next_record(std::string_view& record) override {
        if (next_ >= lines_.size()) return InputStatus::abandoned;
        // The caller gets a view into lines_, not a copy. It stays valid because the lines are
        // never changed after construction and live as long as the source.
        record = lines_[next_++];
        return InputStatus::record;
    }
    std::string_view file_name() const override { return "ch4mm.dat"; }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

TEST(FreeFormReader, AbandonedChannelReadEndsTheRead) {
    // The channel gives up either before the first value or between the first and the second.
    for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{"0.5"}}) {
        AbandoningSource file(lines);
        RecordingFaults faults;
        FreeFormReader reader(faults);
        double conc = 1.0;
        double rate = 2.0;
        const FreeFormItem items[] = {conc, rate};
        // Being abandoned is not the end of the file, so the result is false even though true was
        // passed.
        EXPECT_FALSE(reader.read_free_form(file, items, true));
        EXPECT_EQ(conc, lines.empty() ? 1.0 : 0.5);
        EXPECT_EQ(rate, 2.0);
        // The source stands for a channel whose fault has already been dealt with, so the reader
        // must not report a second one.
        EXPECT_TRUE(faults.faults.empty());
    }
}

}  // namespace
}  // namespace tarnek
