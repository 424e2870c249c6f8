#include "tarnek/record_format/format_writer.hpp"

#include <array>
#include <cstring>

#include "core/faults/fault.hpp"
#include "tarnek/record_format/output_editing.hpp"
#include "tarnek/record_format/record_sink.hpp"

namespace tarnek {
namespace {

constexpr std::size_t record_capacity = 256;

// One record under construction. Places are only ever added at the end (no
// item moves the position back), so the record is always its first `used_`
// characters; skipped places are written as blanks.
class RecordBuilder {
public:
    RecordBuilder(RecordSink& sink, FaultReporter& faults) : sink_(sink), faults_(faults) {}

    void place(const char* chars, std::size_t count) {
        const std::size_t room = record_capacity - used_;
        std::memcpy(buffer_.data() + used_, chars, count < room ? count : room);
        if (count <= room) {
            used_ += count;
            return;
        }
        used_ = record_capacity;
        overflow();
    }

    void skip(std::int32_t places) {
        const auto count = static_cast<std::size_t>(places);
        const std::size_t room = record_capacity - used_;
        std::memset(buffer_.data() + used_, ' ', count < room ? count : room);
        if (count <= room) {
            used_ += count;
            return;
        }
        used_ = record_capacity;
        overflow();
    }

    // Where a field of `width` characters is rendered: in place when it fits,
    // otherwise aside, to be cut at the end of the record by `place_field`.
    char* field_slot(int width) {
        if (used_ + static_cast<std::size_t>(width) <= record_capacity) return buffer_.data() + used_;
        return aside_.data();
    }
    void place_field(const char* slot, int width) {
        if (slot == aside_.data()) {
            place(slot, static_cast<std::size_t>(width));
        } else {
            used_ += static_cast<std::size_t>(width);
        }
    }

    // Hands the record to the sink (an empty one as a single blank) and
    // starts the next.
    void emit() {
        const std::string_view record = used_ == 0 ? std::string_view(" ", 1) : std::string_view(buffer_.data(), used_);
        used_ = 0;
        overflow_reported_ = false;
        sink_.put_record(record);
    }

private:
    // Reported once, at the first character beyond the capacity; the rest of
    // the record is dropped.
    void overflow() {
        if (overflow_reported_) return;
        overflow_reported_ = true;
        faults_.report_fault(Fault(FileProgrammingFault::record_too_long, sink_.file_name()));
    }

    RecordSink& sink_;
    FaultReporter& faults_;
    std::array<char, record_capacity> buffer_;
    std::array<char, max_field_width> aside_;
    std::size_t used_ = 0;
    bool overflow_reported_ = false;
};

void render(const FormatItem& item, const FormatValue& value, char* out) {
    switch (item.field) {
        case FieldKind::integer:
            edit_integer(value.integer, item.width, out);
            break;
        case FieldKind::fixed:
            edit_fixed(value.real, item.width, item.decimals, out);
            break;
        case FieldKind::general:
            edit_general(value.real, item.width, item.decimals, out);
            break;
    }
}

void report_format_fault(FaultReporter& faults) { faults.report_fault(Fault(ConversionFault::malformed_format)); }

}  // namespace

void FormatWriter::write_formatted(RecordSink& sink, std::string_view format, std::span<const FormatValue> values) {
    FormatProgram scratch;
    const FormatProgram& program = formats_.find(format, scratch);
    if (!program.valid) {
        report_format_fault(faults_);
        return;
    }

    struct OpenGroup {
        std::int32_t remaining;
        std::size_t open;
    };
    std::array<OpenGroup, max_group_depth> groups;
    int depth = 0;

    RecordBuilder record(sink, faults_);
    const std::vector<FormatItem>& items = program.items;
    std::size_t next_value = 0;
    std::size_t at = 0;
    for (;;) {
        if (at == items.size()) {
            // The final ")": done when the values are, else the reversion.
            if (next_value == values.size()) break;
            if (!program.restart_has_field) {
                report_format_fault(faults_);
                return;
            }
            record.emit();
            at = program.restart;
            continue;
        }
        const FormatItem& item = items[at];
        switch (item.kind) {
            case FormatItemKind::literal:
                record.place(program.text.data() + item.text_begin, item.text_size);
                ++at;
                break;
            case FormatItemKind::skip:
                record.skip(item.count);
                ++at;
                break;
            case FormatItemKind::record_end:
                record.emit();
                ++at;
                break;
            case FormatItemKind::group_open:
                groups[static_cast<std::size_t>(depth++)] = {item.count, at};
                ++at;
                break;
            case FormatItemKind::group_close: {
                OpenGroup& group = groups[static_cast<std::size_t>(depth - 1)];
                if (--group.remaining > 0) {
                    at = group.open + 1;
                } else {
                    --depth;
                    ++at;
                }
                break;
            }
            case FormatItemKind::field:
                for (std::int32_t repetition = 0; repetition < item.count; ++repetition) {
                    // With the values used up, the walk ends at the next field.
                    if (next_value == values.size()) {
                        record.emit();
                        return;
                    }
                    const FormatValue& value = values[next_value];
                    const bool wants_integer = item.field == FieldKind::integer;
                    if ((value.kind == FormatValue::Kind::integer) != wants_integer) {
                        report_format_fault(faults_);
                        return;
                    }
                    char* slot = record.field_slot(item.width);
                    render(item, value, slot);
                    record.place_field(slot, item.width);
                    ++next_value;
                }
                ++at;
                break;
        }
    }
    record.emit();
}

}  // namespace tarnek
