#pragma once
// The figures of one family of compared data sets: its forest plot and its
// fitted curves drawn together, written beside the data sets' own figures.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/command_line/command_line.hpp"
#include "tarnek_fit/figures/family_figure_member.hpp"
#include "tarnek_fit/results/comparison.hpp"

namespace tarnek {

// What the figures draw of a data set the comparisons kept.
FamilyFigureMember family_figure_member(const ComparisonMember& member);

// `stem`-forest and `stem`-curves in the figures' directory, in every format
// of the command line, from the family's members and its comparisons. Why a
// file was not written, a line each.
std::vector<std::string> write_family_figures(const std::string& family, std::span<const ComparisonMember> members,
                                              std::span<const Comparison> comparisons, const std::string& stem,
                                              const CommandLine& line, std::int64_t date);

}  // namespace tarnek
