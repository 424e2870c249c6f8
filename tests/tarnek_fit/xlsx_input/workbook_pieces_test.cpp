// The pieces a workbook's parts are read with: number formats, relationship
// targets and the escapes of strings.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/xlsx_input/cell_styles.hpp"
#include "tarnek_fit/xlsx_input/relationships.hpp"
#include "tarnek_fit/xlsx_input/shared_strings.hpp"

namespace tarnek {
namespace {

// A format is a date if a date letter of either case is left once quoted text, brackets and
// escaped characters are set aside, in whichever section it stands. "0\d" and "0_h" are numbers
// because the backslash and the underscore take the next character with them. "[h]:mm:ss" is a
// date by its m and s. A quote or bracket that is never closed runs to the end, so the d after it
// does not count.
TEST(XlsxNumberFormats, DatesByTheirLettersOutsideTextAndBrackets) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"yyyy-mm-dd", true},
        {"d/m/yy", true},
        {"YYYY-MM-DD", true},
        {"h:mm AM/PM", true},
        {"[h]:mm:ss", true},
        {"mm:ss.0", true},
        {"[$-409]mmmm d, yyyy;@", true},
        {"[Red][<0]0.00;yyyy", true},
        {"\"Date: \"dd/mm", true},
        {"General", false},
        {"0.00E+00", false},
        {"#,##0.00;[Red]-#,##0.00", false},
        {"0.0\" days\"", false},
        {"\"Day \"0", false},
        {"0\\d", false},
        {"[h]\"h\"", false},
        {"_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-", false},
        {"0_h", false},
        {"\"unclosed d", false},
        {"[unclosed d", false},
        {"@", false},
        {"", false},
    };
    for (const auto& [code, is_date] : cases) EXPECT_EQ(is_date_format_code(code), is_date) << code;
}

// The ids on either side of both ranges, 13, 23, 44 and 48, are among those that must be false.
TEST(XlsxNumberFormats, BuiltInDatesAreFourteenToTwentyTwoAndFortyFiveToFortySeven) {
    for (unsigned id = 0; id < 200; ++id) {
        EXPECT_EQ(is_built_in_date_format(id), (id >= 14 && id <= 22) || (id >= 45 && id <= 47)) << id;
    }
}

// An empty `source` is the package itself, whose targets start at the root. No `part` means that
// the target leads out of the package or names nothing.
struct TargetCase {
    std::string source;
    std::string target;
    std::optional<std::string> part;
};

// A target is resolved from the folder of its source: from "xl/", "../docProps/app.xml" drops "xl"
// and gives "docProps/app.xml". A second ".." would climb above the root, so "../../outside.xml"
// has no part. A leading "/" starts at the root, where a single ".." is already too many. "%20" is
// decoded, but a "%" without two hex digits after it stays as it is, and "#A1" is cut off.
TEST(XlsxRelationships, TargetsRelativeAndAbsolute) {
    const std::vector<TargetCase> cases = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "./worksheets/../worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../docProps/app.xml", "docProps/app.xml"},
        {"xl/workbook.xml", "worksheets/my%20sheet.xml", "xl/worksheets/my sheet.xml"},
        {"xl/workbook.xml", "worksheets/100%.xml", "xl/worksheets/100%.xml"},
        {"xl/workbook.xml", "worksheets/sheet1.xml#A1", "xl/worksheets/sheet1.xml"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "/xl/workbook.xml", "xl/workbook.xml"},
        {"workbook.xml", "sheet.xml", "sheet.xml"},
        {"xl/workbook.xml", "../../outside.xml", std::nullopt},
        {"xl/workbook.xml", "/../outside.xml", std::nullopt},
        {"xl/workbook.xml", "", std::nullopt},
        {"xl/workbook.xml", "..", std::nullopt},
    };
    for (const TargetCase& c : cases) EXPECT_EQ(target_part(c.source, c.target), c.part) << c.source << " " << c.target;
}

TEST(XlsxRelationships, PartThatListsThoseOfAPart) {
    EXPECT_EQ(relationships_part_of(""), "_rels/.rels");
    EXPECT_EQ(relationships_part_of("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(relationships_part_of("book/sheets/main.xml"), "book/sheets/_rels/main.xml.rels");
}

TEST(XlsxRelationships, KindIsTheLastSegmentOfTheType) {
    // Only the type varies, so the results below can depend on nothing else.
    const auto of_type = [](const std::string& type) { return Relationship{"rId1", type, "x.xml", false}; };
    EXPECT_TRUE(is_of_kind(of_type("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"),
                           "worksheet"));
    EXPECT_TRUE(is_of_kind(of_type("http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet"), "worksheet"));
    EXPECT_FALSE(is_of_kind(of_type("http://example.invalid/relationships/chartsheet"), "worksheet"));
    // The segment has to match as a whole, slash included: a test for the ending "worksheet" alone
    // would accept this one.
    EXPECT_FALSE(is_of_kind(of_type("http://example.invalid/relationships/notworksheet"), "worksheet"));
    EXPECT_FALSE(is_of_kind(of_type("worksheet"), "worksheet"));
}

// "_x", four hex digits and "_" stand for one UTF-16 unit. "_x005F_" is an underscore, and the
// result is not scanned again, so "_x005F_x000D_" stays the text "_x000D_". D83D and DE00 join
// into U+1F600, four bytes of UTF-8; a lone half becomes U+FFFD. The digits may be of either case,
// the "x" may not.
TEST(XlsxSharedStrings, EscapesOfCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a_x000D__x000A_b", "a\r\nb"},
        {"_x0009_", "\t"},
        {"_x005F_x000D_", "_x000D_"},
        {"_x00e9_", "\xC3\xA9"},
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},  // a pair of surrogates is one character
        {"_xD83D_", "\xEF\xBF\xBD"},             // half of one is not
        {"_xDE00_x", "\xEF\xBF\xBDx"},
        {"_x00G0_", "_x00G0_"},
        {"_x000D", "_x000D"},
        {"x000D_", "x000D_"},
        {"_X000D_", "_X000D_"},
    };
    for (const auto& [escaped, plain] : cases) EXPECT_EQ(unescaped_text(escaped), plain) << escaped;
}

}  // namespace
}  // namespace tarnek
