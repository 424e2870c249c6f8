/*
 * Gathers, column by column, what is needed to choose a notation and a width, without keeping the
 * rows. A visitor folds each cell into its column's fact, and facts gathered separately can be
 * merged, in any order, since they combine by maximum and by "or". Once the rows are in, notations
 * comes first, because longest takes its result.
 */
#include "tarnek_fit/workbook/column_facts.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "tarnek_fit/workbook/number_format.hpp"

namespace tarnek {
namespace {

// Each cell's facts, for the column it stands in.
struct CellFacts {
    void operator()(std::monostate) const {}
    void operator()(const std::string& text) const {
        fact.longest_text = std::max(fact.longest_text, characters(text));
    }
    void operator()(const SheetNumber& number) const {
        // Zero lies below least_fixed and would otherwise turn its column scientific.
        if (number.value != 0.0) {
            const double size = std::abs(number.value);
            if (size < least_fixed || size >= least_scientific) fact.scientific = true;
        }
        // Both lengths are kept because a later row can still change the column's notation.
        fact.longest_fixed = std::max(fact.longest_fixed, number_format(number, Notation::fixed).shown.size());
        fact.longest_scientific =
            std::max(fact.longest_scientific, number_format(number, Notation::scientific).shown.size());
    }

    // A reference, so the const call operators can still update the column's fact.
    ColumnFact& fact;
};

}  // namespace

std::size_t characters(std::string_view text) {
    // Every byte but a UTF-8 continuation starts one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void ColumnFacts::add(const std::vector<SheetCell>& row) {
    // Rows may differ in length; the list grows to the longest and does not shrink for a shorter
    // one.
    if (columns_.size() < row.size()) columns_.resize(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) std::visit(CellFacts{columns_[c]}, row[c]);
}

void ColumnFacts::add(const ColumnFacts& other) {
    if (columns_.size() < other.columns_.size()) columns_.resize(other.columns_.size());
    for (std::size_t c = 0; c < other.columns_.size(); ++c) {
        ColumnFact& mine = columns_[c];
        const ColumnFact& theirs = other.columns_[c];
        mine.scientific = mine.scientific || theirs.scientific;
        mine.longest_text = std::max(mine.longest_text, theirs.longest_text);
        mine.longest_fixed = std::max(mine.longest_fixed, theirs.longest_fixed);
        mine.longest_scientific = std::max(mine.longest_scientific, theirs.longest_scientific);
    }
}

std::vector<Notation> ColumnFacts::notations(std::size_t columns) const {
    std::vector<Notation> out(columns, Notation::fixed);
    // A column that no row reached has no facts and stays fixed.
    for (std::size_t c = 0; c < columns && c < columns_.size(); ++c) {
        if (columns_[c].scientific) out[c] = Notation::scientific;
    }
    return out;
}

std::vector<std::size_t> ColumnFacts::longest(const std::vector<Notation>& notations) const {
    std::vector<std::size_t> out(notations.size(), 0);
    // The result has one entry for each notation given, and 0 where no cell was seen.
    for (std::size_t c = 0; c < notations.size() && c < columns_.size(); ++c) {
        const ColumnFact& fact = columns_[c];
        out[c] =
            std::max(fact.longest_text, notations[c] == Notation::fixed ? fact.longest_fixed : fact.longest_scientific);
    }
    return out;
}

}  // namespace tarnek
