#pragma once
// Where input records come from. The channel table provides one for each of
// its channels; tests use in-memory ones.

#include <string_view>

namespace tarnek {

enum class InputStatus {
    record,       // `record` holds the next line, without its line end
    end_of_file,  // no more lines
    abandoned,    // a fault was reported and the user let the run continue
};

class RecordSource {
public:
    // Delivers the next input record. The view stays valid until the next call.
    virtual InputStatus next_record(std::string_view& record) = 0;
    // The file behind the source, named in fault reports; empty for the keyboard.
    virtual std::string_view file_name() const = 0;

protected:
    ~RecordSource() = default;
};

}  // namespace tarnek
