// Whole writes: a format and its values against the exact records they give
// ('_' stands for one blank), and the faults a write can raise.

#include "tarnek/record_format/format_writer.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/faults/fault.hpp"
#include "support/memory_records.hpp"
#include "tarnek/record_format/format_notation.hpp"
#include "tarnek/record_format/format_value.hpp"
#include "tarnek/run_time/run_ended.hpp"

namespace tarnek {
namespace {

using testing::MemorySink;
using testing::RecordingFaults;

std::string blanks(std::string_view marked) {
    std::string text(marked);
    for (char& c : text) {
        if (c == '_') c = ' ';
    }
    return text;
}

std::vector<std::string> records(const std::vector<std::string>& marked) {
    std::vector<std::string> records;
    for (const std::string& record : marked) records.push_back(blanks(record));
    return records;
}

std::string repeat(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

struct WriteCase {
    std::string_view format;
    std::vector<FormatValue> values;
    std::vector<std::string> expected;
};

class FormatWriterTest : public ::testing::Test {
protected:
    std::vector<std::string> write(std::string_view format, const std::vector<FormatValue>& values) {
        sink.records.clear();
        writer.write_formatted(sink, format, values);
        return sink.records;
    }

    RecordingFaults faults;
    FormatWriter writer{faults};
    MemorySink sink;
};

TEST_F(FormatWriterTest, WritesEveryRecordExactly) {
    const std::string half = "__0.50000____";  // G13.5 of 0.5
    const std::vector<WriteCase> cases = {
        // Without a "/" between them two literals share one record; blanks
        // between items are not part of either.
        {"(1x,'Count is ',i3,' items',/,/,     1x,'Listed below:',     1x,'one per line',/,/)",
         {std::int32_t{24}},
         {"_Count_is__24_items", "_", "_Listed_below:_one_per_line", "_", "_"}},
        {"(1x,2f20.6,i4)", {0.5, 1.25, std::int32_t{12}}, {"_____________0.500000____________1.250000__12"}},
        {"(1x,3f8.4,i4)", {-0.0123, 0.15, 2.3456, std::int32_t{13}}, {"__-0.0123__0.1500__2.3456__13"}},
        {"(1X,6G13.5)",
         {1.0, -0.25, 12345.678, 0.0, 0.0015, 2.0E+7, -7.5, 0.333333333},
         {"____1.0000_____-0.25000_______12346.______0.00000E+00__0.15000E-02__0.20000E+08",
          "___-7.5000______0.33333____"}},
        {"(/I4, 2X, G12.5, 2X, 4G12.5, 2(/9X, 4G12.5))",
         {std::int32_t{17}, 3.5, 0.15, 0.05, 1.2},
         {"_", "__17____3.5000_______0.15000_____0.50000E-01__1.2000____"}},
        {"(/,/,1x,'Share',/,1x,'is ',f6.1,'% give or take ',f6.1,'%')",
         {46.25, 3.04},
         {"_", "_", "_Share", "_is___46.2%_give_or_take____3.0%"}},
        {"(1x,'Trailing blanks kept  ',/)", {}, {"_Trailing_blanks_kept__", "_"}},
        {"(/)", {}, {"_", "_"}},
        {"(1x,/,/)", {}, {"_", "_", "_"}},
        {"()", {}, {"_"}},
        // Past the last first-level group's repeat count the write goes back
        // to that group, on a new record.
        {"(' HEAD',4(/1X,6G13.5))",
         std::vector<FormatValue>(30, 0.5),
         {"_HEAD", "_" + half + half + half + half + half + half, "_" + repeat(half, 6), "_" + repeat(half, 6),
          "_" + repeat(half, 6), "_", "_" + repeat(half, 6), "_"}},
        {"('A',2(I2),'B',(I3,'C'))",
         {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}, std::int32_t{5}},
         {"A_1_2B__3C", "__4C", "__5C"}},
        // Blanks outside literals and the case of letters do not matter; "/"
        // needs no comma, nor does the item after "("; text after ")" is ignored.
        {"  ( 1 x , 2 F 2 0 . 6 , i 4 ) trailing text",
         {0.5, 1.25, std::int32_t{12}},
         {"_____________0.500000____________1.250000__12"}},
        {"(I2/I2//'x')", {std::int32_t{1}, std::int32_t{2}}, {"_1", "_2", "_", "x"}},
        {"('it''s',' '' ',''''''   , '  a  ')", {}, {"it's_'_''__a__"}},
        {"(2(3('ab'),'|'),X)", {}, {"ababab|ababab|_"}},
        {"(x, 3x, 2('.'))", {}, {"____.."}},
        // The walk after the last value stops at the next field or the end.
        {"(I2,'a',/,'b',I2,'c')", {std::int32_t{1}}, {"_1a", "b"}},
        {"(F4.1,' %')", {2.0}, {"_2.0_%"}},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(write(c.format, c.values), records(c.expected)) << c.format;
    }
    EXPECT_TRUE(faults.faults.empty());
}

TEST_F(FormatWriterTest, InvalidFormatIsFault9AndWritesNothing) {
    const std::string_view invalid[] = {
        "(I0)",      // width 0
        "(0(I3))",   // group repeat count 0
        "(0I3)",     // field repeat count 0
        "(F256.2)",  // width above 255
        "(E12.5)",   // letters that name no descriptor
        "(1X,Q3)",
        "(1P,F8.2)",
        "(F8)",  // no "." and d
        "(G12.)",
        "(F3.4)",  // d above w
        "(I4.2)",
        "(3'abc')",  // a number before a literal, "/" or ")"
        "(2/)",
        "(I3,2)",
        "(1X I3)",  // two items without a comma
        "('a'I3)",
        "(I3'a')",
        "('a' 'b')",
        "(2(I3)I4)",
        "I3",  // not beginning with "("
        "x(I3)",
        "",
        "   ",
        "(1(1(1(1(1(1(1(1(I3)))))))))",  // eight levels of groups
        "('abc)",                        // unterminated literal
        "((I3)",                         // unbalanced
        "(,I3)",                         // empty items
        "(I3,)",
        "(I3,,I4)",
        "(I3;I4)",
        "(99999999999X)",  // count out of range
    };
    for (std::string_view format : invalid) {
        faults.faults.clear();
        EXPECT_TRUE(write(format, {std::int32_t{1}, 2.0}).empty()) << format;
        ASSERT_EQ(faults.faults.size(), 1u) << format;
        EXPECT_EQ(faults.faults[0].fault_class, FaultClass::conversion_or_format) << format;
        EXPECT_EQ(faults.faults[0].subclass, 0) << format;
    }
    // Seven levels below the outer parentheses are allowed.
    EXPECT_TRUE(parse_format("(1(1(1(1(1(1(1(I3))))))))").valid);
}

TEST_F(FormatWriterTest, WrongKindOfValueIsFault9AndEndsTheWrite) {
    EXPECT_EQ(write("(I3,/,F5.1,'x')", {std::int32_t{7}, std::int32_t{8}}), records({"__7"}));
    EXPECT_EQ(write("(F5.1,/,I3,'x')", {7.0, 8.0}), records({"__7.0"}));
    ASSERT_EQ(faults.faults.size(), 2u);
    for (const Fault& fault : faults.faults) {
        EXPECT_EQ(fault.fault_class, FaultClass::conversion_or_format);
        EXPECT_EQ(fault.subclass, 0);
    }
}

TEST_F(FormatWriterTest, ValuesLeftWithNoFieldToTakeThemIsFault9) {
    EXPECT_TRUE(write("('abc')", {std::int32_t{1}}).empty());
    EXPECT_EQ(write("('abc',/,'def')", {1.0}), records({"abc"}));
    // The reversion would go to a group without a field.
    EXPECT_TRUE(write("(I3,2('x'))", {std::int32_t{1}, std::int32_t{2}}).empty());
    ASSERT_EQ(faults.faults.size(), 3u);
    for (const Fault& fault : faults.faults) {
        EXPECT_EQ(fault.fault_class, FaultClass::conversion_or_format);
        EXPECT_EQ(fault.subclass, 0);
    }
}

TEST_F(FormatWriterTest, RecordPast256CharactersIsFault10_40AndKeepsTheFirst256) {
    sink.name = "logfile.txt";
    EXPECT_EQ(write("(250X,'abcdefghij',I3)", {std::int32_t{5}}),
              std::vector<std::string>{std::string(250, ' ') + "abcdef"});
    ASSERT_EQ(faults.faults.size(), 1u);
    EXPECT_EQ(faults.faults[0].fault_class, FaultClass::file_programming);
    EXPECT_EQ(faults.faults[0].subclass, 40);
    EXPECT_EQ(faults.faults[0].file_name, "logfile.txt");

    // Each record that passes the limit is reported once, a skip past it too;
    // exactly 256 characters is no fault.
    faults.faults.clear();
    EXPECT_EQ(write("(256X,''/257X,'a',I3/2(200X))", {std::int32_t{5}}),
              std::vector<std::string>(3, std::string(256, ' ')));
    EXPECT_EQ(faults.faults.size(), 2u);
}

TEST_F(FormatWriterTest, RunEndingAtAFaultLeavesTheWriterUsable) {
    faults.continue_run = false;
    EXPECT_THROW(write("(I3,'x')", {1.0}), RunEnded);
    EXPECT_THROW(write("(300X)", {}), RunEnded);
    EXPECT_THROW(write("(bad)", {}), RunEnded);
    EXPECT_TRUE(sink.records.empty());
    faults.continue_run = true;
    EXPECT_EQ(write("(I3,'x')", {std::int32_t{1}}), records({"__1x"}));
}

TEST_F(FormatWriterTest, FormatsStayCorrectAcrossRepeatedAndInterleavedUse) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(write("(1x,3f8.4,i4)", {-0.0123, 0.15, 2.3456, std::int32_t{13}}),
                  records({"__-0.0123__0.1500__2.3456__13"}));
        EXPECT_EQ(write("(I2)", {std::int32_t{i}}), std::vector<std::string>{" " + std::to_string(i)});
        EXPECT_TRUE(write("(I2", {std::int32_t{i}}).empty());
    }
    // Many distinct formats: past the cache's size they are parsed afresh.
    for (int width = 1; width <= 255; ++width) {
        const std::string format = "(1X,I" + std::to_string(width) + ")";
        const std::string field = std::string(static_cast<std::size_t>(width - 1), ' ') + "7";
        EXPECT_EQ(write(format, {std::int32_t{7}}), std::vector<std::string>{" " + field}) << format;
        EXPECT_EQ(write(format + " ", {std::int32_t{7}}), std::vector<std::string>{" " + field});
    }
    EXPECT_EQ(faults.faults.size(), 3u);
}

TEST_F(FormatWriterTest, ACopyOfAWriterOutlivesTheOriginal) {
    std::optional<FormatWriter> original(std::in_place, faults);
    original->write_formatted(sink, "(I2)", {std::int32_t{1}});
    const FormatWriter copy = *original;
    original.reset();
    FormatWriter again = copy;
    again.write_formatted(sink, "(I2)", {std::int32_t{2}});
    EXPECT_EQ(sink.records, (std::vector<std::string>{" 1", " 2"}));
}

}  // namespace
}  // namespace tarnek
