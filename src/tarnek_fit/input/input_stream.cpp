#include "tarnek_fit/input/input_stream.hpp"

#include <utility>

namespace tarnek {

InputDataSets::InputDataSets(std::vector<std::string> paths, const InputOptions& options)
    : paths_(std::move(paths)), options_(options) {}

std::optional<InputDataSet> InputDataSets::next() {
    for (;;) {
        if (file_) {
            if (std::optional<InputDataSet> set = file_->next()) return set;
            file_.reset();
        }
        if (next_path_ == paths_.size()) return std::nullopt;
        file_.emplace(paths_[next_path_++], options_);
    }
}

}  // namespace tarnek
