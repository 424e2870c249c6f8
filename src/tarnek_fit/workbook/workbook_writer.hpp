#pragma once
// The workbook of a batch (write_workbook's), written as the data sets' rows
// arrive in input order. Each sheet's rows are put aside on the disk as they
// come, with the facts of their columns (notations, widths); at the end the
// sheets are read back in order into the workbook, which is put in place
// whole or not at all ("-" is standard output). What is held in memory while
// the batch runs is those facts, the counts and the units: the same for any
// number of data sets. The library holds the whole workbook only while it
// writes it, at the end: its constant-memory mode would write other bytes
// (each text in its cell rather than in the shared table).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "tarnek_fit/reports/scratch_file.hpp"
#include "tarnek_fit/reports/streamed_file.hpp"
#include "tarnek_fit/workbook/about_sheet.hpp"
#include "tarnek_fit/workbook/column_facts.hpp"
#include "tarnek_fit/workbook/comparisons_sheet.hpp"
#include "tarnek_fit/workbook/workbook_rows.hpp"
#include "tarnek_fit/workbook/workbook_run.hpp"

namespace tarnek {

class WorkbookWriter {
public:
    // Opens the output's temporary file and the scratch files of the
    // sheets' rows, or says why it cannot ("book.xlsx: cannot write: No such
    // file or directory").
    static std::variant<WorkbookWriter, std::string> open(const std::string& path, WorkbookRun run);

    // The next data set's rows, in input order.
    void add(const WorkbookRows& rows);

    // Writes the workbook and puts it in place; nullopt, or why it failed
    // ("book.xlsx: cannot write: Residuals would have 1048577 rows, more
    // than a sheet holds (1048576)"). With the run's `comparisons` the
    // Comparisons sheet (and with pairwise tests the Pairwise sheet) comes
    // before About. Nothing is left of a failure, nor of a writer never
    // finished. Once only.
    std::optional<std::string> finish(const std::optional<WorkbookComparisons>& comparisons = std::nullopt);

private:
    struct PutAside {
        std::optional<ScratchFile> rows;  // none once more than a sheet holds
        std::size_t count = 0;
        ColumnFacts facts;
    };
    WorkbookWriter(StreamedFile out, WorkbookRun run);
    std::optional<std::string> write(const std::optional<WorkbookComparisons>& comparisons);
    std::string cannot_write(const std::string& reason) const;

    std::optional<StreamedFile> out_;  // gone once finished
    std::string path_;
    WorkbookRun run_;
    std::array<PutAside, all_data_sheets.size()> sheets_;
    WorkbookBatch batch_;
    bool finished_ = false;
};

}  // namespace tarnek
