/*
 * Splits CSV text in single passes over a line. A reader first finds the delimiter from the
 * header, then adds lines to a record while ends_inside_quotes says that a quoted field is open,
 * and only then splits the whole record. The joining and the splitting must therefore agree on
 * where a quote opens and closes: a change to one needs the same change in the other.
 */
#include "tarnek_fit/input/csv_fields.hpp"

#include <utility>

namespace tarnek {

namespace {

// A tab that delimits is no blank, or skipping blanks would swallow the empty fields of a
// tab-delimited line.
bool is_blank(char c, char delimiter) { return (c == ' ' || c == '\t') && c != delimiter; }

std::size_t skip_blanks(std::string_view line, std::size_t at, char delimiter) {
    while (at < line.size() && is_blank(line[at], delimiter)) ++at;
    return at;
}

// Reads the quoted field whose opening quote is at line[at]; returns the
// offset after its closing quote, or line.size() + 1 when it has none.
std::size_t read_quoted(std::string_view line, std::size_t at, std::string& text) {
    // For "a""b",c from offset 0, the pair at 2 and 3 adds one quote, the quote at 5 closes the
    // field, and 6 is returned.
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            text += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            return i + 1;
        }
    }
    // One past the size, since a field closed by the line's last character already returns the
    // size itself.
    return line.size() + 1;
}

}  // namespace

CsvLine split_csv_line(std::string_view line, std::size_t kept_fields, char delimiter) {
    CsvLine out;
    split_csv_line(line, kept_fields, delimiter, out);
    return out;
}

void split_csv_line(std::string_view line, std::size_t kept_fields, char delimiter, CsvLine& out) {
    out.field_count = 0;
    out.error.clear();
    out.error_at = 0;
    std::size_t kept = 0;
    // The next field is read into a kept one, or into `spare` past them.
    CsvField spare;
    std::size_t at = 0;
    for (;;) {
        // Grown one field at a time as the line needs them, so a huge `kept_fields` reserves
        // nothing.
        if (kept < kept_fields && kept == out.fields.size()) out.fields.emplace_back();
        CsvField& field = kept < kept_fields ? out.fields[kept] : spare;
        field.text.clear();
        at = skip_blanks(line, at, delimiter);
        field.start = at;
        if (at < line.size() && line[at] == '"') {
            const std::size_t after = read_quoted(line, at, field.text);
            if (after > line.size()) {
                // Drops the broken field and any left from an earlier line; the fields before it
                // stay.
                out.fields.resize(kept);
                out.error = "unterminated quoted field";
                out.error_at = at;
                return;
            }
            at = skip_blanks(line, after, delimiter);
            if (at < line.size() && line[at] != delimiter) {
                out.fields.resize(kept);
                out.error = "text after a closing quote";
                out.error_at = at;
                return;
            }
        } else {
            const std::size_t next = line.find(delimiter, at);
            std::size_t end = next == std::string_view::npos ? line.size() : next;
            at = end;
            while (end > field.start && is_blank(line[end - 1], delimiter)) --end;
            // Fields past the kept ones are only counted.
            if (kept < kept_fields) field.text.assign(line.substr(field.start, end - field.start));
        }
        ++out.field_count;
        if (kept < kept_fields) ++kept;
        // Tested before stepping over a delimiter: in "a," the first field ends at 1, the step
        // leads to 2, and an empty second field is read there before the line ends.
        if (at >= line.size()) {
            out.fields.resize(kept);
            return;
        }
        ++at;  // past the delimiter: a field follows, if only an empty one
    }
}

bool ends_inside_quotes(std::string_view line, char delimiter, bool inside) {
    // Most lines hold no quote at all.
    if (!inside && line.find('"') == std::string_view::npos) return false;
    enum class State { field_start, unquoted, quoted, after_quote };
    // A continued line starts within its field, so its first quote closes that field or begins a
    // doubled one.
    State state = inside ? State::quoted : State::field_start;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        switch (state) {
            case State::field_start:
                if (c == '"') {
                    state = State::quoted;
                } else if (c != delimiter && !is_blank(c, delimiter)) {
                    state = State::unquoted;
                }
                break;
            case State::quoted:
                if (c != '"') break;
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    ++i;  // "" is a quote within the field
                } else {
                    state = State::after_quote;
                }
                break;
            // A quote inside unquoted text opens nothing. Text after a closing quote is let pass
            // here, as split_csv_line reports it.
            case State::unquoted:
            case State::after_quote:
                if (c == delimiter) state = State::field_start;
                break;
        }
    }
    return state == State::quoted;
}

char detect_delimiter(std::string_view header) {
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : header) {
        // A doubled quote flips this twice and so leaves it as it was.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    // A tie with commas goes to the comma, and one between semicolons and tabs to the semicolon:
    // counts of 1, 2 and 2 give a semicolon.
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

}  // namespace tarnek
