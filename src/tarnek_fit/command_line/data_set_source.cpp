#include "tarnek_fit/command_line/data_set_source.hpp"

#include <iterator>
#include <utility>

#include <sys/stat.h>

#include "tarnek_fit/input/read_input.hpp"

namespace tarnek {

DataSetSource::DataSetSource(std::vector<std::string> files, InputOptions options)
    : files_(std::move(files)), options_(std::move(options)) {
    for (const std::string& file : files_) {
        struct stat info {};
        const bool sized = file != "-" && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        sizes_.push_back(sized ? static_cast<std::uint64_t>(info.st_size) : 0);
        sizes_known_ = sizes_known_ && sized;
        total_bytes_ += sizes_.back();
    }
}

std::optional<InputDataSet> DataSetSource::next() {
    while (pending_.empty()) {
        if (next_file_ >= files_.size()) return std::nullopt;
        if (next_file_ > 0) bytes_before_ += sizes_[next_file_ - 1];
        std::vector<InputDataSet> read = read_input_file(files_[next_file_], options_);
        ++next_file_;
        pending_total_ = read.size();
        pending_.insert(pending_.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    }
    InputDataSet set = std::move(pending_.front());
    pending_.pop_front();
    return set;
}

std::optional<double> DataSetSource::fraction_done() const {
    if (!sizes_known_ || total_bytes_ == 0 || next_file_ == 0) return std::nullopt;
    const double file = static_cast<double>(sizes_[next_file_ - 1]);
    const double within = pending_total_ == 0 ? 1.0
                                              : static_cast<double>(pending_total_ - pending_.size()) /
                                                    static_cast<double>(pending_total_);
    return (static_cast<double>(bytes_before_) + within * file) / static_cast<double>(total_bytes_);
}

}  // namespace tarnek
