#pragma once
// The data sets of a batch's input files, one at a time, in input order.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

class DataSetSource {
public:
    DataSetSource(std::vector<std::string> files, InputOptions options);

    // The next data set of the files, in order; nothing once all are read.
    std::optional<InputDataSet> next();

    // How much of the input has been handed out, from 0 to 1, by the bytes
    // of the files; nothing when a file's size cannot be known (standard
    // input, a device).
    std::optional<double> fraction_done() const;

private:
    std::vector<std::string> files_;
    InputOptions options_;
    std::size_t next_file_ = 0;
    std::deque<InputDataSet> pending_;  // the rest of the file being handed out
    std::size_t pending_total_ = 0;     // of that file's data sets
    std::vector<std::uint64_t> sizes_;  // of each file; 0 where not known
    std::uint64_t total_bytes_ = 0;
    std::uint64_t bytes_before_ = 0;  // of the files before the one being handed out
    bool sizes_known_ = true;
};

}  // namespace tarnek
