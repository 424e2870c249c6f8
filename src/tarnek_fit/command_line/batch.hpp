#pragma once
// The analysis of every data set of a batch, in parallel.

#include <functional>
#include <span>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// Told how many data sets are done, from any thread, as they finish.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

// One data set's analysis: its result, or the input's error; an exception
// of the analysis is its error, never the batch's.
DataSetFit analyse_one(const InputDataSet& input, const FitOptions& options);

// One result per input, in input order whatever the number of threads
// (0: all cores). A data set that cannot be read or analysed comes back with
// its error; it never stops the others.
std::vector<DataSetFit> analyse_batch(std::span<const InputDataSet> inputs, const FitOptions& options, int threads,
                                      const ProgressCallback& progress = {});

}  // namespace tarnek
