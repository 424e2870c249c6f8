#pragma once
// The data sets of a batch's input files, one at a time, in input order, and
// how far through the files the batch is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/data_set_to_read.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/input_stream.hpp"

namespace tarnek {

class DataSetSource {
public:
    // `stream_start`: whether a streamed CSV file's samples may come before
    // the first pass over the file has ended, on the condition it passes.
    DataSetSource(std::vector<std::string> files, const InputOptions& options,
                  StreamStart stream_start = StreamStart::after_first_pass);

    // The next data set of the files, in order; nothing once all are read. A
    // sample of a CSV file read as a stream comes as its records, left to the
    // caller to read, so that the numbers are read in parallel.
    std::optional<DataSetToRead> next();

    // The share of the input's bytes in the files read to their end, from 0
    // to 1: known only with several files whose sizes are known (not
    // standard input or a device), as a file's own progress is not told.
    std::optional<double> fraction_done() const;

private:
    InputDataSets sets_;
    std::vector<std::string> files_;
    std::vector<std::uint64_t> sizes_;  // of each file; 0 where not known
    std::uint64_t total_bytes_ = 0;
    bool sizes_known_ = true;
};

}  // namespace tarnek
