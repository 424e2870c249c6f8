/*
 * Puts into words why numbers of an estimate are blank or infinite, for one term or for a whole
 * data set. estimate_note gathers parts in a fixed order, from the estimate or its standard error
 * through the profile and bootstrap intervals to the calibrated one, and joins them. summary_note
 * gives a single reason, with a limit of K taking precedence over a list of missing terms. Both
 * return an empty string when there is nothing to explain, and neither keeps state between calls.
 */
#include "tarnek_fit/workbook/estimate_notes.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += "; ";
        out += part;
    }
    return out;
}

std::string note_number(double x) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.6g", x);
    return buffer.data();
}

std::string bound_text(const std::optional<double>& bound) { return bound ? note_number(*bound) : "open"; }

// Where the likelihood is highest, and what the 13C series' curve is there.
std::string limit_words(KLimit limit) {
    if (limit == KLimit::zero) return "the likelihood is highest as K \u2192 0, where the 13C curve is the plateau B";
    // Any limit other than zero is worded as infinity, so a further value of KLimit would need its
    // own branch above.
    return "the likelihood is highest as K \u2192 \u221e, where the 13C curve is the line of slope B/K";
}

// "not bounded below" and the like, or nothing for a closed interval; K
// open below reaches its limit K -> 0.
std::optional<std::string> open_words(std::string_view term, const ProfileInterval& interval) {
    const bool low = !interval.low;
    const bool high = !interval.high;
    // The term arrives as text, so K is recognised by comparing names; the label passed in must be
    // the one name() gives.
    if (term == name(Term::K) && low)
        return high ? "reaches K \u2192 0 and is not bounded above" : "reaches K \u2192 0";
    if (low && high) return "is not bounded below or above";
    if (low) return "is not bounded below";
    if (high) return "is not bounded above";
    // No value tells the caller to add no part, so a closed interval leaves no trace in the note.
    return std::nullopt;
}

std::string pieces_text(const std::vector<ProfilePiece>& pieces) {
    std::string out;
    for (const ProfilePiece& piece : pieces) {
        if (!out.empty()) out += ", ";
        out += '[';
        out += bound_text(piece.low);
        out += ", ";
        out += bound_text(piece.high);
        out += ']';
    }
    return out;
}

}  // namespace

std::string estimate_note(std::string_view term, const Estimate& e, const std::optional<RunsTo>& runs_to) {
    std::vector<std::string> parts;
    const std::string label(term);
    // The sentence needs both the direction and the limit; with one of them missing, the
    // finiteness checks below decide. The chain adds one part at most, so a missing standard error
    // is mentioned only beside a finite estimate.
    if (runs_to && e.limit) {
        parts.push_back(label + " " + std::string(arrow_text(*runs_to)) + ": cannot be estimated; " +
                        limit_words(*e.limit));
    } else if (!std::isfinite(e.estimate)) {
        parts.push_back(label + " cannot be estimated");
    } else if (!std::isfinite(e.std_error)) {
        parts.push_back("the standard error cannot be formed (an edge of the model, or a singular information matrix)");
    }
    if (e.profile) {
        if (e.profile->pieces.size() > 1) {
            parts.push_back("the profile confidence set is made of " + pieces_text(e.profile->pieces) +
                            "; its outer bounds are shown");
        }
        // Independent of the pieces above: a set in pieces that is also open on one side gets both
        // parts.
        if (auto open = open_words(term, *e.profile)) parts.push_back("the profile interval " + *open);
    }
    if (e.bootstrap) {
        // These ends are plain numbers, unlike the optional profile bounds, so an open end shows
        // as an infinity. A finite low with an infinite high gives "the bootstrap interval's upper
        // end is infinite".
        const bool low = std::isinf(e.bootstrap->low);
        const bool high = std::isinf(e.bootstrap->high);
        if (low || high) {
            parts.push_back(std::string("the bootstrap interval's ") +
                            (low && high ? "ends are"
                             : low       ? "lower end is"
                                         : "upper end is") +
                            " infinite (replicates at a limit of K)");
        }
    }
    if (e.calibrated) {
        if (auto open = open_words(term, e.calibrated->interval)) parts.push_back("the calibrated interval " + *open);
    }
    return joined(parts);
}

std::string summary_note(const DataSetFit& fit) {
    if (!fit.estimates) return "";
    const Model2Estimates& estimates = *fit.estimates;
    // K's limit speaks for the whole row, so this returns before the terms are looked at one by
    // one.
    if (const std::optional<KLimit>& limit = estimates.terms[Term::K].limit) {
        const std::string which = *limit == KLimit::zero ? "K cannot be estimated" : "B, K and P cannot be estimated";
        // Placed after limit_words, whose text then ends in "the line of slope B/K", so the
        // bracket refers to that slope.
        const std::string instead = *limit == KLimit::zero ? "" : " (estimated in Estimates)";
        std::string note = "K ";
        note += arrow_text(runs_to(*limit, 1.0));
        return note + ": " + which + "; " + limit_words(*limit) + instead;
    }
    std::string missing;
    for (const Term term : all_terms) {
        // Infinities count as missing, as not-a-number does. With A and K missing, the result is
        // "no estimate of " and the two names, separated by a comma.
        if (std::isfinite(estimates.terms[term].estimate)) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(name(term));
    }
    return missing.empty() ? "" : "no estimate of " + missing;
}

}  // namespace tarnek
