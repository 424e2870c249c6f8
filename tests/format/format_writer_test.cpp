// Whole writes: a format and its values against the exact records they give
// ('_' stands for one blank), and the faults a write can raise.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faults/fault.hpp"
#include "format/format_notation.hpp"
#include "format/format_value.hpp"
#include "format/format_writer.hpp"
#include "runtime/run_ended.hpp"
#include "support/memory_records.hpp"

namespace tarnek {
namespace {

using testing::MemorySink;
using testing::RecordingFaults;

// Every underscore becomes a blank, so an expected record cannot ask for a real underscore: 'a_b'
// is compared as 'a b'.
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

// The format is only a view, so it must point at text that outlives the case, as the string
// literals below do. The expected records keep their underscores until records() converts them for
// the comparison.
struct WriteCase {
    std::string_view format;
    std::vector<FormatValue> values;
    std::vector<std::string> expected;
};

// GoogleTest builds a new fixture for every test, so no fault or record passes from one test to
// the next. The writer is given the fault recorder when it is built, so faults has to be declared
// ahead of it.
class FormatWriterTest : public ::testing::Test {
protected:
    // Empties the sink but not the fault list: the result holds this write's records alone, while
    // faults add up over a test until it clears them itself.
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
    // For a value from 0.1 up to 1, G13.5 prints five decimals in the first 9 columns and leaves
    // the last 4, the place of an exponent, blank: 2 + 7 + 4 = 13 characters.
    const std::string half = "__0.50000____";  // G13.5 of 0.5
    const std::vector<WriteCase> cases = {
        {"(1x,'Analysis is based on ',i3,' data points',/,/,          "
         "1x,'These are listed below in order:',                            "
         "1x,'substrate concentration, CH4 production rate and carbon type',/,/)",
         {std::int32_t{24}},
         {"_Analysis_is_based_on__24_data_points", "_",
          "_These_are_listed_below_in_order:_substrate_concentration,_CH4_production_rate_and_carbon_type",
          "_", "_"}},
        {"(1x,2f20.6,i4)", {0.5, 1.25, std::int32_t{12}},
         {"_____________0.500000____________1.250000__12"}},
        {"(1x,3f8.4,i4)", {-0.0123, 0.15, 2.3456, std::int32_t{13}},
         {"__-0.0123__0.1500__2.3456__13"}},
        {"(1X,6G13.5)", {1.0, -0.25, 12345.678, 0.0, 0.0015, 2.0E+7, -7.5, 0.333333333},
         {"____1.0000_____-0.25000_______12346.______0.00000E+00__0.15000E-02__0.20000E+08",
          "___-7.5000______0.33333____"}},
        {"(/I4, 2X, G12.5, 2X, 5G12.5, 3(/20X, 5G12.5))", {std::int32_t{17}, 3.5, 0.15, 0.05, 1.2},
         {"_", "__17____3.5000_______0.15000_____0.50000E-01__1.2000____"}},
        {"(/,/,1x,'Percentage of contribution of acetoclastic',/,     "
         "1x,'methanogenesis to total methane production is 100B/A',/,      "
         "1x,'This has value ',f6.1,'% and standard error ',f6.1,'%')",
         {46.25, 3.04},
         {"_", "_", "_Percentage_of_contribution_of_acetoclastic",
          "_methanogenesis_to_total_methane_production_is_100B/A",
          "_This_has_value___46.2%_and_standard_error____3.0%"}},
        {"(1x,'Please enter starting value for B  ',/)", {},
         {"_Please_enter_starting_value_for_B__", "_"}},
        {"(/)", {}, {"_", "_"}},
        {"(1x,/,/)", {}, {"_", "_", "_"}},
        {"()", {}, {"_"}},
        // Past the last first-level group's repeat count the write goes back
        // to that group, on a new record.
        {"(' CENTROID OF LAST SIMPLEX =',4(/1X,6G13.5))", std::vector<FormatValue>(30, 0.5),
         {"_CENTROID_OF_LAST_SIMPLEX_=", "_" + half + half + half + half + half + half,
          "_" + repeat(half, 6), "_" + repeat(half, 6), "_" + repeat(half, 6), "_",
          "_" + repeat(half, 6), "_"}},
        {"('A',2(I2),'B',(I3,'C'))",
         {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}, std::int32_t{5}},
         {"A_1_2B__3C", "__4C", "__5C"}},
        // Blanks outside literals and the case of letters do not matter; "/"
        // needs no comma, nor does the item after "("; text after ")" is ignored.
        {"  ( 1 x , 2 F 2 0 . 6 , i 4 ) trailing text", {0.5, 1.25, std::int32_t{12}},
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
    // No write above clears the faults, so this one check covers every case, even a fault raised
    // by a write whose records were right.
    EXPECT_TRUE(faults.faults.empty());
}

TEST_F(FormatWriterTest, EveryFormatTheReportsUseIsValid) {
    const std::string_view formats[] = {
        "(' CENTROID OF LAST SIMPLEX =',4(/1X,6G13.5))",
        "(' FUNCTION VALUE AT CENTROID =',G14.6)",
        "(' FUNCTION VALUE AT MINIMUM =',G14.6)",
        "(' IF THIS DIFFERS BY MUCH FROM THE MINIMUM ESTIMATED',     1X,'FROM THE MINIMIZATION,'/                                      ' THE MINIMUM MAY BE FALSE &/OR THE INFORMATION MATRIX MAY BE',   1X,'INACCURATE'/)",
        "(' INFORMATION MATRIX:-'/)",
        "(' MINIMUM AT',4(/1X,6G13.6))",
        "(' MINIMUM OF QUADRATIC SURFACE =',G14.6,' AT',             4(/1X,6G13.5))",
        "(' NO. OF FUNCTION EVALUATIONS EXCEEDS',I5)",
        "(' PROGRESS REPORT EVERY',I4,' FUNCTION EVALUATIONS'/,      ' EVAL.  FUNC.',15X,'PARAMETER VALUES')",
        "(' RANK OF INFORMATION MATRIX =',I3/                        ' GENERALIZED INVERSE OF INFORMATION MATRIX:-')",
        "(' RMS OF FUNCTION VALUES OF LAST SIMPLEX =',G14.6)",
        "(' True func. value at minimum of quadratic = ', g14.6/)",
        "(/' A FURTHER',I4,' FUNCTION EVALUATIONS HAVE BEEN USED'/)",
        "(/' CORRELATION MATRIX:-')",
        "(/' EVIDENCE OF CONVERGENCE')",
        "(/' IF THE FUNCTION MINIMIZED WAS -LOG(LIKELIHOOD),'/       ' THIS IS THE COVARIANCE MATRIX OF THE PARAMETERS'/               ' IF THE FUNCTION WAS A SUM OF SQUARES OF RESIDUALS'/             ' THIS MATRIX MUST BE MULTIPLIED BY TWICE THE ESTIMATED',         1X,'RESIDUAL VARIANCE'/' TO OBTAIN THE COVARIANCE MATRIX.'/)",
        "(/' MATRIX OF ESTIMATED SECOND DERIVATIVES NOT +VE DEFN.'/  ' MINIMUM PROBABLY NOT FOUND'/)",
        "(/' QUADRATIC SURFACE FITTING ABOUT SUPPOSED MINIMUM'/)",
        "(/)",
        "(/,/,1x,'**** Likelihood ratio tests ****',/,               1x,'Test for equal residual variances:',/,                        1x,'likelihood ratio statistic = ',f15.4,' P-value = ',f8.4,/,/,  1x,'Test for non-constant total methane production:',/,           1x,'likelihood ratio statistic = ',f15.4,' P-value = ',f8.4,/)",
        "(/,/,1x,'**** Results from fitting Model II ****',/,/,      1x,'Parameter    Estimate    Standard error',/,/,                 1x,'   A     ',f12.4,f15.4,/,                                     1x,'   B     ',f12.4,f15.4,/,                                     1x,'   K     ',f12.4,f15.4,/,/,                                   1x,' Residual variance for 12C data is ',f18.8,/                  1x,' Residual variance for 13C data is ',f18.8,/,/,/)",
        "(/,/,1x,'Percentage of contribution of acetoclastic',/,     1x,'methanogenesis to total methane production is 100B/A',/,      1x,'This has value ',f6.1,'% and standard error ',f6.1,'%')",
        "(/,/,1x,'When fitting model 1, a non-zero ifault (=',i3,    ') was obtained: results may be unreliable')",
        "(/,/,1x,'When fitting model 2, a non-zero ifault (=',i3,    ') was obtained: results may be unreliable')",
        "(/,/,1x,'When fitting model 3, a non-zero ifault (=',i3,    ') was obtained: results may be unreliable')",
        "(/,1x,'Please enter starting value for K  ',/)",
        "(/,1x,'Starting value for B = ',f15.6,/,                    1x,'Starting value for K = ',f15.6,/)",
        "(//' MINIMUM FOUND AFTER',I5,' FUNCTION EVALUATIONS')",
        "(/I4, 2X, G12.5, 2X, 5G12.5, 3(/20X, 5G12.5))",
        "(1X,6G13.5)",
        "(1x,'**********   TARNEK   **********',/,/,                 1x,'A program to fit linked equations of Michaelis-Menten type',/,1x,'to data on methane production',/,/,/)",
        "(1x,'Analysis is based on ',i3,' data points',/,/,          1x,'These are listed below in order:',                            1x,'substrate concentration, CH4 production rate and carbon type',/,/)",
        "(1x,'Nullity is ',i2, ' which is not zero so information',/,1x,'matrix is singular and standard errors are not available.',/, 1x,'This should only happen for ill-conditioned or, more likely',/,1x,'small datasets.  Too few points for one of the types of ',/, 1x,'methane production will make data set small in this sense.',/,1x,'The program now stops.')",
        "(1x,'Please enter starting value for B  ',/)",
        "(1x,'The fitting procedure requires the user to supply ',   /,1x,'starting values for the numerical method.',/,/,             1x,'Please see the relevant document on the website for',/,       1x,'guidance on choosing these.',/,/,                             1x,'For the test data try starting values of 0.15 (B) and 0.05 (K)')",
        "(1x,/,/)",
        "(1x,2f20.6,i4)",
        "(1x,3f8.4,i4)",
    };
    for (std::string_view format : formats) {
        EXPECT_TRUE(parse_format(format).valid) << format;
    }
}

// Parsing has to settle the matter before output starts: "(I3,)" opens with a field that the value
// 1 would fit, and still no record may appear.
TEST_F(FormatWriterTest, InvalidSpecificationIsFault9AndWritesNothing) {
    const std::string_view invalid[] = {
        "(I0)",            // width 0
        "(0(I3))",         // group repeat count 0
        "(0I3)",           // field repeat count 0
        "(F256.2)",        // width above 255
        "(E12.5)",         // letters that name no descriptor
        "(1X,Q3)",
        "(1P,F8.2)",
        "(F8)",            // no "." and d
        "(G12.)",
        "(F3.4)",          // d above w
        "(I4.2)",
        "(3'abc')",        // a number before a literal, "/" or ")"
        "(2/)",
        "(I3,2)",
        "(1X I3)",         // two items without a comma
        "('a'I3)",
        "(I3'a')",
        "('a' 'b')",
        "(2(I3)I4)",
        "I3",              // not beginning with "("
        "x(I3)",
        "",
        "   ",
        "(1(1(1(1(1(1(1(1(I3)))))))))",  // eight levels of groups
        "('abc)",          // unterminated literal
        "((I3)",           // unbalanced
        "(,I3)",           // empty items
        "(I3,)",
        "(I3,,I4)",
        "(I3;I4)",
        "(99999999999X)",  // count out of range
    };
    for (std::string_view format : invalid) {
        // write() leaves old faults in place, so without this the count of 1 below would fail from
        // the second format on.
        faults.faults.clear();
        EXPECT_TRUE(write(format, {std::int32_t{1}, 2.0}).empty()) << format;
        ASSERT_EQ(faults.faults.size(), 1u) << format;
        EXPECT_EQ(faults.faults[0].klass, 9) << format;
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
        EXPECT_EQ(fault.klass, 9);
        EXPECT_EQ(fault.subclass, 0);
    }
}

TEST_F(FormatWriterTest, ValuesLeftWithNoFieldToTakeThemIsFault9) {
    // The format ends with the value unused and no field to go back to, so the unfinished record
    // 'abc' is not written.
    EXPECT_TRUE(write("('abc')", {std::int32_t{1}}).empty());
    // Here "/" had completed 'abc' before the fault, so it stays, and only 'def' is lost.
    EXPECT_EQ(write("('abc',/,'def')", {1.0}), records({"abc"}));
    // The reversion would go to a group without a field.
    EXPECT_TRUE(write("(I3,2('x'))", {std::int32_t{1}, std::int32_t{2}}).empty());
    // In the last write, I3 takes 1, and the value 2 would send the walk back to 2('x'). That
    // group could be repeated for ever without using the value, so it has to count as a fault.
    ASSERT_EQ(faults.faults.size(), 3u);
    for (const Fault& fault : faults.faults) {
        EXPECT_EQ(fault.klass, 9);
        EXPECT_EQ(fault.subclass, 0);
    }
}

TEST_F(FormatWriterTest, RecordPast256CharactersIsFault10_40AndKeepsTheFirst256) {
    sink.name = "logfile.txt";
    // 250 blanks leave room for 6 of the 10 letters, so the record ends in 'abcdef'. The I3 field
    // then starts beyond the limit, yet only one fault is expected.
    EXPECT_EQ(write("(250X,'abcdefghij',I3)", {std::int32_t{5}}),
              std::vector<std::string>{std::string(250, ' ') + "abcdef"});
    ASSERT_EQ(faults.faults.size(), 1u);
    EXPECT_EQ(faults.faults[0].klass, 10);
    EXPECT_EQ(faults.faults[0].subclass, 40);
    EXPECT_EQ(faults.faults[0].file_name, "logfile.txt");

    // Each record that passes the limit is reported once, a skip past it too;
    // exactly 256 characters is no fault.
    faults.faults.clear();
    // The first record is exactly 256 blanks. The second passes the limit at 257X, and the 'a' and
    // the field after it raise nothing more. The third passes it in the second round of 2(200X),
    // at 400. That makes three records of 256 blanks and two faults.
    EXPECT_EQ(write("(256X,''/257X,'a',I3/2(200X))", {std::int32_t{5}}),
              std::vector<std::string>(3, std::string(256, ' ')));
    EXPECT_EQ(faults.faults.size(), 2u);
}

TEST_F(FormatWriterTest, RunEndingAtAFaultLeavesTheWriterUsable) {
    // With this off, a fault leaves the write as a RunEnded exception. The three writes below end
    // at different points: a value of the wrong kind, a record that is too long, and a format that
    // does not parse.
    faults.continue_run = false;
    EXPECT_THROW(write("(I3,'x')", {1.0}), RunEnded);
    EXPECT_THROW(write("(300X)", {}), RunEnded);
    EXPECT_THROW(write("(bad)", {}), RunEnded);
    // A write that throws returns nothing, so the sink is read directly; write() empties it first,
    // so it shows what the last of the three left.
    EXPECT_TRUE(sink.records.empty());
    faults.continue_run = true;
    // Anything kept from a broken-off record, such as the blanks of 300X, would show up in this
    // one.
    EXPECT_EQ(write("(I3,'x')", {std::int32_t{1}}), records({"__1x"}));
}

TEST_F(FormatWriterTest, FormatsStayCorrectAcrossRepeatedAndInterleavedUse) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(write("(1x,3f8.4,i4)", {-0.0123, 0.15, 2.3456, std::int32_t{13}}),
                  records({"__-0.0123__0.1500__2.3456__13"}));
        EXPECT_EQ(write("(I2)", {std::int32_t{i}}), std::vector<std::string>{" " + std::to_string(i)});
        // Differs from the valid "(I2)" only by the missing parenthesis, and the two must not be
        // taken for each other. It raises one fault in each of the 3 rounds.
        EXPECT_TRUE(write("(I2", {std::int32_t{i}}).empty());
    }
    // Many distinct formats: past the cache's size they are parsed afresh.
    for (int width = 1; width <= 255; ++width) {
        // At width 255 the record, with its 1X, is exactly 256 characters and still within the
        // limit. The string dies at the end of each pass, so a writer that kept only a view of it
        // would be left with freed memory.
        const std::string format = "(1X,I" + std::to_string(width) + ")";
        const std::string field = std::string(static_cast<std::size_t>(width - 1), ' ') + "7";
        EXPECT_EQ(write(format, {std::int32_t{7}}), std::vector<std::string>{" " + field}) << format;
        // The added blank follows the closing parenthesis, so the meaning is the same but the text
        // differs, which makes 510 distinct texts in all.
        EXPECT_EQ(write(format + " ", {std::int32_t{7}}), std::vector<std::string>{" " + field});
    }
    // All three come from "(I2" in the first loop; the 510 writes after it add none.
    EXPECT_EQ(faults.faults.size(), 3u);
}

TEST_F(FormatWriterTest, ACopyOfAWriterOutlivesTheOriginal) {
    std::optional<FormatWriter> original(std::in_place, faults);
    // The original is used before it is copied, so it has already parsed "(I2)". A copy that
    // merely pointed into the original would be left dangling by the reset.
    original->write_formatted(sink, "(I2)", {std::int32_t{1}});
    const FormatWriter copy = *original;
    original.reset();
    // A second copy, taken from a const writer after the original is gone; it writes the same
    // format, so that anything still tied to the original would be touched.
    FormatWriter again = copy;
    again.write_formatted(sink, "(I2)", {std::int32_t{2}});
    EXPECT_EQ(sink.records, (std::vector<std::string>{" 1", " 2"}));
}

}  // namespace
}  // namespace tarnek
