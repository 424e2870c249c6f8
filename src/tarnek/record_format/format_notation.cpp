/*
 * Turns a format text into the flat item list in one pass from left to right, without ever
 * stepping back. The item loop handles separators and groups itself and hands literals and fields
 * to their own routines, all of which share one read position. Outside literals a character is
 * peeked at before it is taken, because peeking is what steps over blanks. Anything that breaks
 * the notation ends the walk with false, and the caller then gets an empty program with valid
 * unset.
 */
#include "tarnek/record_format/format_notation.hpp"

#include <algorithm>
#include <optional>

namespace tarnek {
namespace {

constexpr int end_of_text = -1;
constexpr std::int64_t max_count = 2147483647;

class Parser {
public:
    explicit Parser(std::string_view format) : format_(format) {}

    FormatProgram parse() {
        FormatProgram program;
        if (peek() != '(') return program;
        advance();
        // A failed walk can leave groups whose partner was never set, so the partly filled program
        // is dropped for a fresh one.
        if (!parse_items(program)) return FormatProgram{};
        program.valid = true;
        // Has to wait for the end of the walk, since each group at the first level moves restart.
        program.restart_has_field =
            std::any_of(program.items.begin() + static_cast<std::ptrdiff_t>(program.restart), program.items.end(),
                        [](const FormatItem& item) { return item.kind == FormatItemKind::field; });
        return program;
    }

private:
    // What was read last, which decides what may come next. A comma needs an item or a slash
    // before it, so "(,i4)" and "(i4,,i4)" fail; a ")" may not follow a comma, yet "()" passes
    // with no items.
    enum class After { open, comma, item, slash };

    // Walks from just after the outer "(" to its matching ")".
    bool parse_items(FormatProgram& program) {
        // Indices of the groups still open, innermost last; indices, because the item vector may
        // reallocate as it grows.
        std::vector<std::uint32_t> open_groups;
        After after = After::open;
        for (;;) {
            const int c = peek();
            if (c == end_of_text) return false;
            if (c == ',') {
                if (after != After::item && after != After::slash) return false;
                advance();
                after = After::comma;
                continue;
            }
            if (c == ')') {
                if (after == After::comma) return false;
                advance();
                if (open_groups.empty()) return true;  // the outer ")": the rest is ignored
                const std::uint32_t open = open_groups.back();
                open_groups.pop_back();
                FormatItem close;
                close.kind = FormatItemKind::group_close;
                close.partner = open;
                // Taken before the push, when the size is still the index the closing item is
                // about to get.
                program.items[open].partner = static_cast<std::uint32_t>(program.items.size());
                program.items.push_back(close);
                after = After::item;
                continue;
            }
            // An item begins here; only "/" may follow another item without a comma.
            if (after == After::item && c != '/') return false;
            if (c == '/') {
                advance();
                FormatItem item;
                item.kind = FormatItemKind::record_end;
                program.items.push_back(item);
                after = After::slash;
                continue;
            }
            if (c == '\'') {
                if (!parse_literal(program)) return false;
                after = After::item;
                continue;
            }
            const std::optional<std::int64_t> count = number();
            // Rejects a written zero and the saturated value, so the cast to 32 bits below cannot
            // overflow.
            if (count && (*count < 1 || *count > max_count)) return false;
            const auto repeat = static_cast<std::int32_t>(count.value_or(1));
            FormatItem item;
            item.count = repeat;
            switch (peek()) {
                case 'x':
                case 'X':
                    advance();
                    item.kind = FormatItemKind::skip;
                    break;
                case 'i':
                case 'I':
                    advance();
                    if (!parse_field(item, FieldKind::integer)) return false;
                    break;
                case 'f':
                case 'F':
                    advance();
                    if (!parse_field(item, FieldKind::fixed)) return false;
                    break;
                case 'g':
                case 'G':
                    advance();
                    if (!parse_field(item, FieldKind::general)) return false;
                    break;
                case '(':
                    advance();
                    // The writer's array of open groups has max_group_depth entries and relies on
                    // this limit.
                    if (static_cast<int>(open_groups.size()) + 1 > max_group_depth) return false;
                    item.kind = FormatItemKind::group_open;
                    // An empty stack means a group at the first level, and a later one overwrites
                    // an earlier one. In "(i4,2(f8.2),3(i2))" the groups open at items 1 and 4, so
                    // restart ends as 4.
                    if (open_groups.empty()) program.restart = program.items.size();
                    open_groups.push_back(static_cast<std::uint32_t>(program.items.size()));
                    program.items.push_back(item);
                    after = After::open;
                    continue;
                default:
                    // A count before a literal, "/", ")" or ",", or a character
                    // that starts no item.
                    return false;
            }
            program.items.push_back(item);
            after = After::item;
        }
    }

    // w, or w.d for F and G; the letter is already read.
    bool parse_field(FormatItem& item, FieldKind kind) {
        item.kind = FormatItemKind::field;
        item.field = kind;
        const std::optional<std::int64_t> width = number();
        if (!width || *width < 1 || *width > 255) return false;
        item.width = static_cast<int>(*width);
        if (kind == FieldKind::integer) return true;
        if (peek() != '.') return false;
        advance();
        const std::optional<std::int64_t> decimals = number();
        // The digits after the point are required but may be zero: "f5.0" passes, "f5." fails.
        if (!decimals || *decimals > item.width) return false;
        item.decimals = static_cast<int>(*decimals);
        return true;
    }

    // Text between apostrophes, read as written; '' stands for one apostrophe.
    bool parse_literal(FormatProgram& program) {
        advance();  // the opening apostrophe
        FormatItem item;
        item.kind = FormatItemKind::literal;
        item.text_begin = static_cast<std::uint32_t>(program.text.size());
        for (;;) {
            if (next_ >= format_.size()) return false;
            const char c = format_[next_++];
            if (c == '\'') {
                // Two apostrophes in a row add one to the text and the literal goes on, so 'it''s'
                // gives it's; a single one ends it. Characters are read directly because peek()
                // would lose the blanks.
                if (next_ < format_.size() && format_[next_] == '\'') {
                    ++next_;
                } else {
                    break;
                }
            }
            program.text.push_back(c);
        }
        item.text_size = static_cast<std::uint32_t>(program.text.size() - item.text_begin);
        program.items.push_back(item);
        return true;
    }

    // Unsigned decimal number, blanks between its digits ignored; nothing when
    // no digit stands here. Large numbers saturate above every valid count.
    std::optional<std::int64_t> number() {
        int c = peek();
        if (c < '0' || c > '9') return std::nullopt;
        std::int64_t value = 0;
        while (c >= '0' && c <= '9') {
            // Capped at each digit, so a long run of digits cannot overflow: 99999999999 stops at
            // 2147483648, one above max_count, and fails the caller's range check.
            value = std::min<std::int64_t>(value * 10 + (c - '0'), max_count + 1);
            advance();
            c = peek();
        }
        return value;
    }

    // The next character other than a blank, without taking it.
    int peek() {
        while (next_ < format_.size() && format_[next_] == ' ') ++next_;
        if (next_ >= format_.size()) return end_of_text;
        return static_cast<unsigned char>(format_[next_]);
    }

    // Only correct right after a peek(), which leaves the position on the character to take.
    void advance() { ++next_; }

    // A view, not a copy: the text must outlive the parse.
    std::string_view format_;
    std::size_t next_ = 0;
};

}  // namespace

FormatProgram parse_format(std::string_view format) { return Parser(format).parse(); }

}  // namespace tarnek
