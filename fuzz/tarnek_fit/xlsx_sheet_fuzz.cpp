// Feeds arbitrary bytes to the reading of a workbook's sheet. The first byte
// chooses what the rest is: the whole archive, or one part (the sheet, the
// shared strings, the styles, the workbook) of a workbook whose other parts
// are sound, zipped here with libzip so that the fuzzer reaches the XML at
// once; or the rows of the sheet, where the bytes below 32 stand for pieces
// of a sheet's markup, so that rows and cells are reached without a corpus. Whatever the bytes, the result keeps its
// promises: an error and no rows, or rows ascending, none empty, cells ascending within the sheet's bounds, and each
// cell's text what its kind says.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zip.h>

#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace {

// Aborts on a broken promise, which the fuzzer records as a crash together with the input. Unlike
// assert, the check stays in builds that define NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::string_view main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relationships_namespace = "http://schemas.openxmlformats.org/package/2006/relationships";
// relationship() appends the kind to this prefix, so the trailing slash is needed: "styles" must
// come out as a path segment of its own.
constexpr std::string_view type_prefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The arguments go into the attributes unescaped, so they must hold no quote, ampersand or angle
// bracket; the callers here pass plain literals.
std::string relationship(std::string_view id, std::string_view kind, std::string_view target) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type_prefix) + std::string(kind) +
           "\" Target=\"" + std::string(target) + "\"/>";
}

// Pairs of member name and contents. The names must match the entries of `parts` in the fuzz entry
// point exactly, or the fuzzed bytes replace nothing. The sheets cover several paths: shared
// strings both plain and in a rich text run, cells without a reference, a custom date format
// (style 1) and a built-in one (style 2), and relationship targets both relative and absolute. The
// second sheet has no rows at all.
std::vector<std::pair<std::string, std::string>> sound_workbook() {
    const std::string ns(main_namespace);
    return {
        {"_rels/.rels", "<Relationships xmlns=\"" + std::string(relationships_namespace) + "\">" +
                            relationship("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + std::string(type_prefix) +
                                "\"><sheets><sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "<sheet name=\"Two\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + std::string(relationships_namespace) + "\">" +
                                           relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                           relationship("rId2", "worksheet", "/xl/worksheets/sheet2.xml") +
                                           relationship("rId3", "sharedStrings", "sharedStrings.xml") +
                                           relationship("rId4", "styles", "styles.xml") + "</Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + ns +
             "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"
             "<c s=\"1\"><v>46174.5</v></c><c s=\"2\"><v>60</v></c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml", "<worksheet xmlns=\"" + ns + "\"/>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\"><si><t>a</t></si><si><r><t>b</t></r></si></sst>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + ns +
                              "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"22\"/></cellXfs>"
                              "</styleSheet>"},
    };
}

// The members stored (not compressed) in one archive, by libzip in memory.
std::string zipped(const std::vector<std::pair<std::string, std::string>>& members) {
    // The error object has to be initialised before libzip writes to it and is released at the end
    // with zip_error_fini.
    zip_error_t error;
    zip_error_init(&error);
    // A null pointer and zero length give an empty in-memory source that grows as the archive is
    // written into it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    require(buffer != nullptr);
    // Opening hands the archive a reference to the buffer, and zip_close drops it. Without this
    // extra reference the buffer would be freed there, before its bytes are read.
    zip_source_keep(buffer);  // kept past the archive's close, to be read back
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    require(archive != nullptr);
    for (const auto& [name, contents] : members) {
        // The last argument 0 leaves the memory with the caller: libzip neither copies nor frees
        // it, so `members` must stay alive and unchanged until zip_close.
        zip_source_t* member = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        require(member != nullptr);
        // On success the archive takes over the member's source, so it is not freed here.
        const zip_int64_t index = zip_file_add(archive, name.c_str(), member, ZIP_FL_OVERWRITE);
        require(index >= 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The contents are read and the archive is written only now; `archive` must not be used
    // afterwards.
    require(zip_close(archive) == 0);
    // A source has to be opened before it can be read; this starts at the first byte of the
    // finished archive.
    require(zip_source_open(buffer) == 0);
    std::string bytes;
    char chunk[1 << 14];
    for (zip_int64_t got; (got = zip_source_read(buffer, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    zip_source_close(buffer);
    // Gives back the reference taken by zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// The sheet data with each byte below 32 written as the piece of markup it stands for.
std::string sheet_from_pieces(std::string_view bytes) {
    // Indexed by byte value, so the order is part of the input format: moving a piece changes what
    // saved inputs mean. Pieces that start with a quote close an attribute left open by piece 1 or
    // 4. For example, bytes 4, 30, 29, 9, 6, 28, 7, 5 spell a cell at A1 of type s with the value
    // 0. XFD and 1048576 are the last column and row of a sheet.
    static constexpr const char* pieces[32] = {"<row>",
                                               "<row r=\"",
                                               "</row>",
                                               "<c>",
                                               "<c r=\"",
                                               "</c>",
                                               "<v>",
                                               "</v>",
                                               "\">",
                                               "\" t=\"s\">",
                                               "\" t=\"b\">",
                                               "\" t=\"e\">",
                                               "\" t=\"d\">",
                                               "\" t=\"str\">",
                                               "\" t=\"inlineStr\">",
                                               "<is><t>",
                                               "</t></is>",
                                               "\" s=\"1\">",
                                               "\" s=\"2\">",
                                               "<f>A1</f>",
                                               "<c/>",
                                               "<row/>",
                                               "XFD",
                                               "1048576",
                                               "2026-06-01T12:30:00",
                                               "46174.5",
                                               "-1",
                                               "1e308",
                                               "0",
                                               "1",
                                               "A",
                                               "B"};
    std::string sheet = "<worksheet xmlns=\"" + std::string(main_namespace) + "\"><sheetData>";
    for (const char byte : bytes) {
        // Where char is signed, a byte from 128 up would be negative, pass the test below and
        // index before the table.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 32) {
            sheet += pieces[code];
        } else {
            // Other bytes go in unescaped, angle brackets and ampersands included, so the sheet
            // can still be malformed XML.
            sheet += byte;
        }
    }
    return sheet + "</sheetData></worksheet>";
}

// Checks that a cell's text agrees with its kind; text and error cells may hold anything.
void check_cell(const tarnek::XlsxCell& cell) {
    switch (cell.kind) {
        case tarnek::CellKind::number: {
            double read = 0.0;
            const auto [end, error] = std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), read);
            // The whole text must parse, with nothing left over, to exactly the stored number. A
            // not-a-number fails too, since it never equals itself.
            require(error == std::errc{} && end == cell.text.data() + cell.text.size() && read == cell.number);
            break;
        }
        case tarnek::CellKind::boolean:
            require(cell.text == "TRUE" || cell.text == "FALSE");
            break;
        case tarnek::CellKind::date:
            // Either a date such as 2026-06-01, 10 characters, or one with a time such as
            // 2026-06-01T12:30:00, 19 characters. The length is checked first, so the indexing
            // stays within the text.
            require(cell.text.size() == 10 || (cell.text.size() == 19 && cell.text[10] == 'T'));
            require(cell.text[4] == '-' && cell.text[7] == '-');
            break;
        case tarnek::CellKind::text:
        case tarnek::CellKind::error:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    static constexpr const char* parts[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                            "xl/workbook.xml"};
    // 0 to 3 pick the entry of `parts` to replace, 4 takes the input as the whole archive, and 5
    // builds the first sheet from pieces. The quotient by 6 picks the sheet name below: a first
    // byte of 17 gives choice 5 and naming 2, so pieces read under the name "two".
    const unsigned choice = data[0] % 6;
    std::string bytes;
    if (choice == 4) {
        bytes = rest;
    } else {
        std::vector<std::pair<std::string, std::string>> members = sound_workbook();
        // Choice 5 has no entry in `parts`, which ends at index 3, so it is mapped to the first
        // sheet.
        const char* part = choice == 5 ? parts[0] : parts[choice];
        for (auto& [name, contents] : members) {
            if (name == part) contents = choice == 5 ? sheet_from_pieces(rest) : rest;
        }
        bytes = zipped(members);
    }
    // Mostly the first sheet; else the second by a name in other case, or a sheet that is not there.
    const unsigned naming = data[0] / 6 % 4;
    const std::optional<std::string> sheet =
        naming < 2 ? std::nullopt : std::optional<std::string>(naming == 2 ? "two" : "Three");

    const tarnek::XlsxSheet read = tarnek::read_xlsx_sheet(bytes, sheet, std::size_t{8} << 20);
    // Failing is a valid outcome for arbitrary bytes, provided no rows come with the error.
    if (!read.error.empty()) {
        require(read.rows.empty());
        return 0;
    }
    // Row numbers start at 1, so 0 lets the first row pass; the strict comparison also rules out
    // duplicates.
    int last_row = 0;
    for (const tarnek::XlsxRow& row : read.rows) {
        require(row.row > last_row && row.row <= 1048576 && !row.cells.empty());
        last_row = row.row;
        // Columns count from 0, so the start is -1 and the last valid column, XFD, is 16383.
        int last_column = -1;
        for (const tarnek::XlsxCell& cell : row.cells) {
            require(cell.column > last_column && cell.column < 16384);
            last_column = cell.column;
            check_cell(cell);
        }
    }
    return 0;
}
