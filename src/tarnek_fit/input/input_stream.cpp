/*
 * Chains the data sets of several paths: next() reads on the spot what next_to_read() hands over,
 * so both move through the same open file and path index, and calls to them may be mixed.
 */
#include "tarnek_fit/input/input_stream.hpp"

#include <utility>

namespace tarnek {

InputDataSets::InputDataSets(std::vector<std::string> paths, const InputOptions& options, StreamStart stream_start)
    : paths_(std::move(paths)), options_(options), stream_start_(stream_start) {}

std::optional<InputDataSet> InputDataSets::next() {
    std::optional<DataSetToRead> set = next_to_read();
    if (!set) return std::nullopt;
    return std::move(*set).read();
}

std::optional<DataSetToRead> InputDataSets::next_to_read() {
    for (;;) {
        if (file_) {
            if (std::optional<DataSetToRead> set = file_->next_to_read()) return set;
            // Let go before the path check, so that after the last file further calls still return
            // none.
            file_.reset();
        }
        if (next_path_ == paths_.size()) return std::nullopt;
        file_.emplace(paths_[next_path_++], options_, stream_start_);
    }
}

}  // namespace tarnek
