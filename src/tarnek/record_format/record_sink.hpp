#pragma once
// Where finished output records go. The channel table provides one for each
// of its channels; tests use in-memory ones.

#include <string_view>

namespace tarnek {

class RecordSink {
public:
    // Hands one finished record (without line end) to its destination. A
    // failure is reported as a fault by the sink itself.
    virtual void put_record(std::string_view record) = 0;
    // The file behind the sink, named in fault reports; empty for the screen.
    virtual std::string_view file_name() const = 0;

protected:
    ~RecordSink() = default;
};

}  // namespace tarnek
