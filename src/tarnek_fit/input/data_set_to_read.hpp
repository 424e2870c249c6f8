#pragma once
// A data set as the inputs hand it over: read already, or one sample's
// records still to be read, on whichever thread reads them.

#include <string>
#include <utility>
#include <variant>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/sample_records.hpp"

namespace tarnek {

class DataSetToRead {
public:
    DataSetToRead(InputDataSet set) : data_(std::move(set)) {}           // NOLINT(implicit)
    DataSetToRead(SampleRecords records) : data_(std::move(records)) {}  // NOLINT(implicit)

    // The data set's name, known before it is read.
    const std::string& name() const;

    // The data set, read now if it was not yet.
    InputDataSet read() &&;

private:
    std::variant<InputDataSet, SampleRecords> data_;
};

}  // namespace tarnek
