#pragma once
// The data sets of one input file, one at a time, holding no more of the
// file than they must.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/data_set_to_read.hpp"
#include "tarnek_fit/input/input_bytes.hpp"
#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// Gives exactly the data sets that reading the whole file with
// read_data_sets gives (after the limits on a line checked as it is read),
// in the same order:
// - an observation file or a workbook is read whole, then its data sets given;
// - a CSV file is read a chunk at a time, never held whole. On a regular
//   file a first pass reads only each row's sample; when each sample's rows
//   come together, a second pass gives each sample's data set as soon as its
//   rows end (to next_to_read(), as its records, whose numbers are read by
//   the caller). Interleaved samples, standard input and other files that
//   cannot be read twice are gathered whole (their data sets, not their
//   text) before the first is given.
// A file that fails as a whole (it cannot be opened or read, a line is too
// long, a quote is never closed) gives one data set with the error and
// nothing else, because the first pass finds all of these before any data
// set is given. Only a file that changes between the passes, a read that
// fails in the second, or memory that runs out in it, can fail after data
// sets of it were given: the failure is then its last data set, named after
// the file.
// With StreamStart::during_first_pass, next_to_read() gives the samples as
// the second pass cuts them while the first still runs, on a thread of its
// own: those data sets are conditional (DataSetToRead::condition()), and
// when the first pass fails the file, they are followed by the file's data
// sets as the first pass would have had them given.
// "-" is standard input, named "stdin".
enum class StreamStart {
    after_first_pass,
    during_first_pass,
};

class InputFileDataSets {
public:
    InputFileDataSets(const std::string& path, const InputOptions& options,
                      StreamStart stream_start = StreamStart::after_first_pass);
    ~InputFileDataSets();
    InputFileDataSets(const InputFileDataSets&) = delete;
    InputFileDataSets& operator=(const InputFileDataSets&) = delete;

    std::optional<InputDataSet> next();

    // The same, but a sample's data set of a streamed CSV file is handed
    // over as its records, to be read by the caller, on any thread.
    std::optional<DataSetToRead> next_to_read();

private:
    struct Stream;

    void start();
    void gather(InputBytes&& bytes);
    void take_first_pass_outcome();

    std::string path_, name_;
    InputOptions options_;
    StreamStart stream_start_;
    // The first pass, while its outcome has not been acted on.
    std::shared_ptr<const FirstPass> first_pass_;
    bool started_ = false, ended_ = false;
    std::vector<InputDataSet> ready_;  // read, not yet given
    std::size_t next_ready_ = 0;
    std::unique_ptr<Stream> stream_;  // the open file, while its data sets are given as read
};

}  // namespace tarnek
