#include "tarnek_fit/command_line/batch_outputs.hpp"

#include <utility>
#include <variant>

#include <unistd.h>

#include "core/text_io/write_all.hpp"
#include "tarnek_fit/command_line/output_date.hpp"
#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/html/html_data_set_part.hpp"
#include "tarnek_fit/html/html_report_writer.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/reports/csv_report.hpp"
#include "tarnek_fit/reports/curves_csv.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "tarnek_fit/reports/text_report.hpp"
#include "tarnek_fit/workbook/workbook.hpp"

namespace tarnek {

namespace {

void say(const std::string& message) { (void)write_all(STDERR_FILENO, "tarnek-fit: " + message + "\n"); }

// What the workbook's About sheet says of this run.
WorkbookRun workbook_run(const CommandLine& line) {
    WorkbookRun run{
        std::string(fit_version()), output_date_from_environment(), {}, line.options, line.input.decimal_comma, {}};
    for (const std::string& file : line.files) run.input_files.push_back(safe_name(file));
    for (const ColumnAlias& alias : line.input.columns) {
        run.column_names.push_back(alias.column + "=" + safe_name(alias.header));
    }
    return run;
}

}  // namespace

BatchOutputs::BatchOutputs(const CommandLine& line) : line_(line) {
    if (!line.quiet) open(text_, std::string("-"), "");
    open(json_, line.json, json_document_head(line.options, fit_version()));
    open(jsonl_, line.jsonl, json_lines_head(line.options, fit_version()));
    open(csv_, line.csv, csv_header());
    open(curves_, line.curves_csv, curves_csv_header());
}

void BatchOutputs::open(std::optional<Output>& output, const std::optional<std::string>& path, std::string_view head) {
    if (!path) return;
    std::variant<StreamedFile, std::string> opened = StreamedFile::open(*path);
    if (std::string* error = std::get_if<std::string>(&opened)) {
        say(*error);
        written_ = false;
        return;
    }
    output.emplace();
    output->file.emplace(std::move(std::get<StreamedFile>(opened)));
    output->file->append(head);
}

bool BatchOutputs::keeps_results() const { return line_.xlsx || line_.html; }

void BatchOutputs::add(FormattedDataSet pieces, std::optional<DataSetFit> fit) {
    const bool first = added_ == 0;
    ++added_;
    if (text_) {
        if (!first) text_->file->append(text_report_separator());
        text_->file->append(pieces.text);
    }
    if (json_) {
        json_->file->append(first ? "\n" : ",\n");
        json_->file->append(pieces.json);
    }
    if (jsonl_) jsonl_->file->append(pieces.jsonl);
    if (csv_) csv_->file->append(pieces.csv);
    if (curves_) curves_->file->append(pieces.curves);
    for (const std::string& error : pieces.figure_errors) {
        say(error);
        written_ = false;
    }
    if (pieces.failure) failures_.push_back(std::move(*pieces.failure));
    if (fit && keeps_results()) kept_.push_back(std::move(*fit));
}

BatchOutputs::Finished BatchOutputs::finish() {
    if (json_) json_->file->append(json_document_tail(added_ > 0));
    for (std::optional<Output>* output : {&text_, &json_, &jsonl_, &csv_, &curves_}) {
        if (!*output) continue;
        if (const std::optional<std::string> error = (*output)->file->finish()) {
            say(*error);
            written_ = false;
        }
    }
    if (line_.xlsx) {
        if (const std::optional<std::string> error = write_workbook(*line_.xlsx, kept_, workbook_run(line_))) {
            say(*error);
            written_ = false;
        }
    }
    if (line_.html) {
        std::variant<HtmlReportWriter, std::string> html =
            HtmlReportWriter::open(*line_.html, line_.options, std::string(fit_version()), line_.html_all);
        std::optional<std::string> error;
        if (auto* writer = std::get_if<HtmlReportWriter>(&html)) {
            for (std::size_t i = 0; i < kept_.size(); ++i) {
                writer->add(html_data_set_part(kept_[i], i, line_.options.bootstrap > 0, line_.figures));
            }
            error = writer->finish();
        } else {
            error = std::get<std::string>(html);
        }
        if (error) {
            say(*error);
            written_ = false;
        }
    }
    for (const std::string& failure : failures_) say(failure);
    return {written_, !failures_.empty()};
}

}  // namespace tarnek
