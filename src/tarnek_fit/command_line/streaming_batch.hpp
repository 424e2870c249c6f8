#pragma once
// A batch as a stream: data sets read one at a time, analysed and formatted
// in parallel with a bounded number in flight, and handed to the outputs in
// input order as soon as each and all before it are done. Memory is bounded
// by the data sets in flight, not by the batch; the outputs are the same
// bytes whatever the number of threads.

#include <functional>
#include <optional>

#include "tarnek_fit/command_line/batch_outputs.hpp"
#include "tarnek_fit/command_line/data_set_source.hpp"
#include "tarnek_fit/command_line/formatted_data_set.hpp"

namespace tarnek {

// Told, in input order, how many data sets are done, and the share of the
// input read (as DataSetSource::fraction_done() told it) when the last of
// them was taken from its file.
using StreamProgress = std::function<void(std::size_t done, std::optional<double> share)>;

void run_streaming_batch(DataSetSource& source, BatchOutputs& outputs, const FormatOptions& options, int threads,
                         const StreamProgress& progress = {});

}  // namespace tarnek
