#pragma once
// The sheets of the comparisons between data sets: "Comparisons", a row per
// family and hypothesis, and "Pairwise", a row per test between two of a
// family's data sets.

#include <string>
#include <vector>

#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {

inline constexpr const char* comparisons_sheet_name = "Comparisons";
inline constexpr const char* pairwise_sheet_name = "Pairwise";

// What a run that compared data sets gives the workbook at its end.
struct WorkbookComparisons {
    std::vector<Comparison> comparisons;  // in the order of the families and their hypotheses
    bool pairwise = false;                // asked for: the Pairwise sheet, rows or none
};

// "Comparisons": the family, its hypothesis and data sets, the result in
// words, each shared term's estimate with its profile interval at `level`
// under headings with the `units` every data set shares, the
// log-likelihoods, the test and its bootstrap, the warnings and a note of
// why a cell is blank. A comparison that did not end in a shared fit has its
// result in words and no number of the shared fit.
std::vector<std::string> comparisons_headings(const SheetUnits& units, double level);
SheetTable comparisons_sheet(const std::vector<Comparison>& comparisons, const SheetUnits& units, double level);

// "Pairwise": each pair's test, with Holm's adjusted P-value over the
// family's pairs.
SheetTable pairwise_sheet(const std::vector<Comparison>& comparisons);

// Family and hypothesis stay in view.
inline constexpr int comparisons_frozen_columns = 2;

}  // namespace tarnek
