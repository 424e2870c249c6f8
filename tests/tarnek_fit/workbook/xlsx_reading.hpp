#pragma once
// Reads back what a workbook holds, from the XML of its parts, for tests to
// check cell by cell.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tarnek::testing {

// One member of the zip file, as `unzip -p` gives it; throws when it cannot.
std::string unzipped(const std::filesystem::path& archive, const std::string& member);

// Nothing (a blank cell), a text or a number, as the file holds it.
using ReadValue = std::variant<std::monostate, std::string, double>;

struct ReadCell {
    ReadValue value;            // a shared string resolved to its text
    int style = 0;              // the cell's s attribute, an index into cellXfs
    std::string number_format;  // its style's format code, "" for the general one
};

struct ReadSheet {
    std::string name;
    std::string xml;                          // the whole worksheet part
    std::vector<std::vector<ReadCell>> rows;  // from row 1, every row as wide as the widest
};

struct ReadWorkbook {
    std::vector<ReadSheet> sheets;  // in the order of the workbook
    std::string styles_xml;
    std::string shared_strings_xml;
    std::string core_xml;  // the document's properties
};

ReadWorkbook read_workbook(const std::filesystem::path& archive);

// Whether the cell format at `style` in styles.xml uses a bold font.
bool bold_style(const std::string& styles_xml, int style);

}  // namespace tarnek::testing
