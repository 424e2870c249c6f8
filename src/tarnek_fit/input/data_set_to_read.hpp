#pragma once
// A data set as the inputs hand it over: read already, or one sample's
// records still to be read, on whichever thread reads them.

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "tarnek_fit/input/first_pass.hpp"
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

    // The first pass over its file when the data set was given before that
    // pass ended: it stands only if the pass passes; when not, the file's
    // data sets are given again, after it, as the pass found them. Null for
    // a data set that stands.
    const std::shared_ptr<const FirstPass>& condition() const { return condition_; }
    void set_condition(std::shared_ptr<const FirstPass> pass) { condition_ = std::move(pass); }

private:
    std::variant<InputDataSet, SampleRecords> data_;
    std::shared_ptr<const FirstPass> condition_;
};

}  // namespace tarnek
