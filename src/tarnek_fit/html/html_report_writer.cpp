/*
 * Takes the parts one at a time and writes the report only at the end. Each add keeps the summary
 * row and may put the section's markup in the scratch file; finish then writes the head, the
 * summary, any comparisons, the kept sections and the tail, in that order. sections_ doubles as
 * the open flag: once finish has reset it, add and a second finish return without effect.
 */
#include "tarnek_fit/html/html_report_writer.hpp"

#include <system_error>
#include <utility>

#include "tarnek_fit/html/comparisons_section.hpp"
#include "tarnek_fit/html/report_frame.hpp"

namespace tarnek {

std::variant<HtmlReportWriter, std::string> HtmlReportWriter::open(const std::string& path, const FitOptions& options,
                                                                   std::string version, bool every_section) {
    std::variant<StreamedFile, std::string> out = StreamedFile::open(path);
    if (std::string* error = std::get_if<std::string>(&out)) return std::move(*error);
    std::variant<ScratchFile, std::string> sections = ScratchFile::beside(path);
    if (std::string* error = std::get_if<std::string>(&sections)) return std::move(*error);
    return HtmlReportWriter(std::move(std::get<StreamedFile>(out)), std::move(std::get<ScratchFile>(sections)), options,
                            std::move(version), every_section);
}

HtmlReportWriter::HtmlReportWriter(StreamedFile out, ScratchFile sections, const FitOptions& options,
                                   std::string version, bool every_section)
    : out_(std::move(out)),
      sections_(std::move(sections)),
      options_(options),
      version_(std::move(version)),
      every_section_(every_section) {}

void HtmlReportWriter::add(HtmlDataSetPart part) {
    if (!sections_) return;  // finished
    const DataSetStatus status = part.summary.status;
    const bool among_first = rows_.size() < every_section_up_to;
    // An ok data set past the first ones is not put aside at all unless every section is wanted;
    // its row still enters the summary.
    if (every_section_ || among_first || status != DataSetStatus::ok) {
        // The offset is the scratch file's size before the append below, so this has to come
        // first: sections of 100 and 50 bytes get offsets 0 and 100.
        if (among_first && !every_section_) first_sections_.push_back({sections_->size(), part.section.size(), status});
        sections_->append(part.section);
    }
    if (status == DataSetStatus::failed) ++failed_;
    notations_.add(part.summary);
    rows_.push_back(std::move(part.summary));
}

bool HtmlReportWriter::copy_sections(SectionsKept kept) {
    const auto sink = [this](std::string_view bytes) { out_->append(bytes); };
    if (kept == SectionsKept::all) return sections_->copy(0, sections_->size(), sink);
    // Past the first sections every one put aside is kept.
    std::uint64_t rest = 0;
    // Sections lie back to back, so rest moves on even past a skipped one and ends where the last
    // of the first sections does. With lengths 100 and 50 it ends at 150, and the final copy takes
    // everything from there.
    for (const PutAside& section : first_sections_) {
        if (section_kept(kept, section.status) && !sections_->copy(section.offset, section.length, sink)) return false;
        rest = section.offset + section.length;
    }
    return sections_->copy(rest, sections_->size() - rest, sink);
}

std::optional<std::string> HtmlReportWriter::finish(const std::optional<std::vector<Comparison>>& comparisons) {
    if (!sections_) return std::nullopt;
    // Settled only here, since it depends on the final number of data sets.
    const SectionsKept kept = sections_kept(rows_.size(), every_section_);
    out_->append(report_head(options_, version_, rows_.size(), failed_, comparisons.has_value()));
    write_summary_section(
        rows_, notations_, kept, [this](std::string_view bytes) { out_->append(bytes); }, comparisons.has_value());
    if (comparisons) out_->append(comparisons_section(*comparisons, options_.level));
    if (!copy_sections(kept)) {
        // The message is built before the resets, as it needs the path from out_ and the error
        // code from sections_.
        const std::string name = out_->path() == "-" ? "standard output" : out_->path();
        const std::string error = name + ": cannot write: the sections put aside cannot be read back: " +
                                  std::generic_category().message(sections_->error());
        sections_.reset();
        out_.reset();  // and its temporary file with it
        return error;
    }
    sections_.reset();
    out_->append(report_tail());
    std::optional<std::string> error = out_->finish();
    out_.reset();
    return error;
}

}  // namespace tarnek
