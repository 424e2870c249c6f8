/*
 * Serves a data set from whichever of its two forms is held; a set already read is moved out, so
 * read() is for one call.
 */
#include "tarnek_fit/input/data_set_to_read.hpp"

namespace tarnek {

const std::string& DataSetToRead::name() const {
    if (const InputDataSet* set = std::get_if<InputDataSet>(&data_)) return set->name;
    return std::get<SampleRecords>(data_).name();
}

InputDataSet DataSetToRead::read() && {
    if (InputDataSet* set = std::get_if<InputDataSet>(&data_)) return std::move(*set);
    return std::get<SampleRecords>(data_).read();
}

}  // namespace tarnek
