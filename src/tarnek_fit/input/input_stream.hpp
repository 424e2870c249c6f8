#pragma once
// The data sets of every input of a batch, one at a time, so that memory is
// bounded by the data sets in hand rather than by the batch.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_file_stream.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// Every data set of every file, in the order of the files and, within each,
// the order read_input_file gives, with the same contents; one file is open
// at a time. "-" is standard input.
class InputDataSets {
public:
    // `stream_start`: whether a streamed CSV file's samples may be given
    // before the first pass over it has ended (see InputFileDataSets).
    InputDataSets(std::vector<std::string> paths, const InputOptions& options,
                  StreamStart stream_start = StreamStart::after_first_pass);

    // The next data set; none once every file has been read.
    std::optional<InputDataSet> next();

    // The same, a sample's data set of a streamed CSV file handed over as
    // its records, to be read by the caller, on any thread.
    std::optional<DataSetToRead> next_to_read();

    // How many files have been opened: those before the last are read to
    // their end.
    std::size_t files_opened() const { return next_path_; }

private:
    std::vector<std::string> paths_;
    InputOptions options_;
    StreamStart stream_start_;
    std::size_t next_path_ = 0;
    std::optional<InputFileDataSets> file_;  // the file being read
};

}  // namespace tarnek
