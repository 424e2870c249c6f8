#pragma once
// File names for the figures of a batch. Data-set names come from the input
// (file names and sample values), so they never reach a path as they are.

#include <set>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// One stem per data set, in order: the name's ASCII letters, digits, '.',
// '-' and '_' and its other UTF-8 letters kept ("Teich_Süd"), every other
// character (a path separator, a space, a shell's metacharacter, an invisible
// mark) replaced by '_', never beginning with '.', at most 100 bytes. A
// stem's figures (stem.svg, stem-profile.svg, in every format) are reserved
// together: a stem that would take a name already reserved, in any case of
// its ASCII letters, gets "-2", "-3", ... until all of its names are free.
std::vector<std::string> figure_file_stems(const std::vector<DataSetFit>& fits);

// The same, one data set at a time in input order, for a streamed batch.
class FigureStems {
public:
    std::string reserve(const std::string& name);

    // The stem of a family's figures (stem-forest, stem-curves, in every
    // format): "family-" and the family's name made safe as a data set's,
    // its two names reserved together by the same rule, after the data sets'
    // ("family-all-2" when a data set took "family-all-forest").
    std::string reserve_family(const std::string& family);

private:
    std::set<std::string> reserved_;  // every figure's name without its format, ASCII case folded
};

}  // namespace tarnek
