/*
 * Wraps the input files' data sets and tells how far through them the batch is, judging by the
 * files opened so far and the sizes taken at construction.
 */
#include "tarnek_fit/command_line/data_set_source.hpp"

#include <utility>

#include <sys/stat.h>

namespace tarnek {

// `sets_` is declared before `files_`, so it is built from `files` before that is moved from.
DataSetSource::DataSetSource(std::vector<std::string> files, const InputOptions& options, StreamStart stream_start)
    : sets_(files, options, stream_start), files_(std::move(files)) {
    for (const std::string& file : files_) {
        struct stat info {};
        const bool sized = file != "-" && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        sizes_.push_back(sized ? static_cast<std::uint64_t>(info.st_size) : 0);
        sizes_known_ = sizes_known_ && sized;
        total_bytes_ += sizes_.back();
    }
}

std::optional<DataSetToRead> DataSetSource::next() { return sets_.next_to_read(); }

std::optional<double> DataSetSource::fraction_done() const {
    if (!sizes_known_ || total_bytes_ == 0 || files_.size() < 2) return std::nullopt;
    std::uint64_t done = 0;
    const std::size_t opened = sets_.files_opened();
    // The file opened last is not counted: with sizes 100, 100 and 200 and two opened, the share
    // is 0.25.
    for (std::size_t i = 0; i + 1 < opened && i < sizes_.size(); ++i) done += sizes_[i];
    return static_cast<double>(done) / static_cast<double>(total_bytes_);
}

}  // namespace tarnek
