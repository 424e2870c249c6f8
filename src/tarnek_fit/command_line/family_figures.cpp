/*
 * Turns the compared members of a family into what its figures draw, then writes two figures from
 * that one list. The forest plot also takes the comparisons, while the curves need the members
 * alone. Both writes add to the same list of errors, so the second is tried even when the first
 * failed.
 */
#include "tarnek_fit/command_line/family_figures.hpp"

#include <filesystem>

#include "tarnek_fit/command_line/figure_writing.hpp"
#include "tarnek_fit/figures/family_curves_figure.hpp"
#include "tarnek_fit/figures/forest_figure.hpp"

namespace tarnek {

FamilyFigureMember family_figure_member(const ComparisonMember& member) {
    FamilyFigureMember out;
    out.name = member.name;
    out.failure = member.failure;
    for (const Observation& o : member.observations) {
        // Observations of another carbon type belong to neither series and are left out of the
        // figures.
        if (o.carbon_type != carbon12 && o.carbon_type != carbon13) continue;
        out.observations.push_back({o.conc, o.rate, o.carbon_type == carbon12 ? Series::c12 : Series::c13});
    }
    out.a = member.estimates[Term::A].estimate;
    out.curve = member.curve;
    out.estimates = member.estimates;
    out.conc_unit = member.conc_unit;
    out.rate_unit = member.rate_unit;
    return out;
}

std::vector<std::string> write_family_figures(const std::string& family, std::span<const ComparisonMember> members,
                                              std::span<const Comparison> comparisons, const std::string& stem,
                                              const CommandLine& line, std::int64_t date) {
    std::vector<std::string> errors;
    // Without a figures directory nothing is drawn, and the empty list means no error.
    if (!line.plots) return errors;
    std::vector<FamilyFigureMember> drawn;
    drawn.reserve(members.size());
    for (const ComparisonMember& member : members) drawn.push_back(family_figure_member(member));
    // The stem is joined as it stands, so it must already be reserved.
    const std::string base = (std::filesystem::path(*line.plots) / stem).string();
    write_figure(base + "-forest", forest_figure_svg(family, drawn, comparisons, line.figures),
                 "Comparison of family " + family, line, date, errors);
    write_figure(base + "-curves", family_curves_svg(family, drawn, line.figures), "Fitted curves of family " + family,
                 line, date, errors);
    return errors;
}

}  // namespace tarnek
