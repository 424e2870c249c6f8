// Checks tarnek-fit's analysis of generated data sets against the brute-force
// reference: every model's log-likelihood, every profile bound's deviance,
// every open bound, and which sets may be fitted at all.
//
//   brute_force_check [--sets N] [--seed S] [--kinds KIND,KIND,...]
//
// One line per failure, a summary per kind; exit status 1 when anything failed.
// The summary also counts the notes (a log-likelihood the analysis found
// above the reference: the reference fell short), the finite and the open
// profile bounds checked, and the largest gap |reported - reference| / (|l| + 1)
// between the log-likelihoods.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/reference/brute_force.hpp"
#include "tarnek_fit/reference/generated_sets.hpp"

namespace {

using namespace tarnek::reference;

// The chi-square quantile of 1 degree of freedom at the default level 0.95.
constexpr double cutoff = 3.841458820694124;
constexpr double log_lik_tolerance = 1e-9;  // relative to |l| + 1
constexpr double deviance_tolerance = 1e-6;
// An open bound counts as closed only when the reference's deviance clears the cut-off by this much.
constexpr double closed_margin = 1e-3;

// Each value is both a key of KindSummary::failures and a column, (a) to (d), of the final table.
enum class Check { log_lik, bound_deviance, open_bound, fitted_or_failed };

// The return after the switch serves values outside the enumerators, for which no case applies.
constexpr std::string_view label(Check c) {
    switch (c) {
        case Check::log_lik:
            return "(a) log-likelihood below the reference";
        case Check::bound_deviance:
            return "(b) profile bound off the cut-off";
        case Check::open_bound:
            return "(c) open bound the reference closes";
        case Check::fitted_or_failed:
            return "(d) fitted though unbounded, or failed though bounded";
    }
    return "";
}

// Totals for one kind of set, added to by each SetChecker that runs on that kind and printed by
// main at the end.
struct KindSummary {
    int sets = 0;
    int failed_sets = 0;  // the analysis failed them
    int unbounded_model2 = 0;
    // Holds only checks that failed at least once; a missing key means zero.
    std::map<Check, int> failures;
    int reference_short = 0;   // the analysis found more than the reference: a note, not a failure
    int bounds_checked = 0;    // finite profile bounds
    int open_checked = 0;      // open profile bounds
    double largest_gap = 0.0;  // of |reported - reference| / (|reference| + 1) over the log-likelihoods
};

struct Options {
    int sets = 300;
    std::uint64_t seed = 1;
    // Empty means that no kinds were named; parse then fills in all of them.
    std::vector<SetKind> kinds;
};

// Arguments are read as pairs of option and value. A missing value, an unknown option or an
// unknown kind gives nullopt, which main answers with the usage text.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Tested before the option's name is looked at, so a lone last argument is rejected
        // whatever it says.
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (arg == "--sets") {
            o.sets = std::atoi(value.c_str());
        } else if (arg == "--seed") {
            o.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (arg == "--kinds") {
            std::size_t from = 0;
            // Splits at commas. When no comma is left, min turns npos into the length, so the last
            // name is read and from moves past the end. For "a,b" from goes 0, 2, 4 and the loop
            // stops. The <= means a trailing comma yields one more, empty name.
            while (from <= value.size()) {
                const std::size_t comma = std::min(value.find(',', from), value.size());
                const std::optional<SetKind> kind = set_kind_named(std::string_view(value).substr(from, comma - from));
                if (!kind) return std::nullopt;
                // Repeats are kept, so a kind named twice gets a double share of the sets.
                o.kinds.push_back(*kind);
                from = comma + 1;
            }
        } else {
            return std::nullopt;
        }
    }
    // main takes the set's index modulo the number of kinds, so the list must not stay empty.
    if (o.kinds.empty()) o.kinds.assign(std::begin(all_set_kinds), std::end(all_set_kinds));
    return o;
}

// The analysis and the reference have enums of their own, and this maps one to the other by name.
// A new term needs a case here, or it would be checked as A.
HeldTerm held_term(tarnek::Term t) {
    switch (t) {
        case tarnek::Term::A:
            return HeldTerm::A;
        case tarnek::Term::B:
            return HeldTerm::B;
        case tarnek::Term::K:
            return HeldTerm::K;
        case tarnek::Term::P:
            return HeldTerm::P;
    }
    return HeldTerm::A;
}

// Compares the analysis of one set with the reference. Build one per set and call run once; the
// other methods read data_, which run fills, and record their results in the shared summary.
class SetChecker {
public:
    SetChecker(const GeneratedSet& set, KindSummary& summary) : set_(set), summary_(summary) {}

    void run() {
        std::vector<tarnek::Observation> observations;
        // The analysis and the reference get the same observations, each in its own form.
        for (const ReferenceObservation& o : set_.observations) observations.push_back({o.conc, o.rate, o.carbon_type});
        const tarnek::DataSetFit fit = tarnek::analyse_data_set(set_.name, observations, tarnek::FitOptions{});
        // Must come before the checks, since all the reference's likelihoods below are computed
        // from data_.
        data_ = split_series(set_.observations);
        const Supremum ref1 = model_supremum(data_, Model::one_variance);
        const Supremum ref2 = model_supremum(data_, Model::two_variances);
        const Supremum ref3 = model_supremum(data_, Model::linear_total);
        ++summary_.sets;
        if (ref2.bound == Boundedness::unbounded) ++summary_.unbounded_model2;
        if (fit.failed()) {
            ++summary_.failed_sets;
            // Model 2 alone decides whether a failure was justified: a failed set is right when
            // its likelihood is unbounded and an error when it is finite.
            if (ref2.bound == Boundedness::finite)
                fail(Check::fitted_or_failed, "set failed (" + *fit.error + ")", "", ref2.log_lik);
            return;
        }
        // A model that the analysis did not report is passed as nullopt, which check_model skips.
        check_model("model 1", fit.model1 ? std::optional<double>(fit.model1->log_lik) : std::nullopt, ref1);
        check_model("model 2", fit.model2 ? std::optional<double>(fit.model2->log_lik) : std::nullopt, ref2);
        check_model("model 3", fit.model3 ? std::optional<double>(fit.model3->log_lik) : std::nullopt, ref3);
        // Deviances need a finite maximum to be measured from, and it is the higher of the two
        // found. If the reference stopped at -50.0 and the reported fit reaches -49.9, measuring
        // from -50.0 would make every deviance 0.2 too small.
        if (ref2.bound == Boundedness::finite && fit.model2 && fit.estimates)
            check_profiles(fit, std::max(ref2.log_lik, reported_log_lik(*fit.model2)));
    }

private:
    // Counts the failure and prints it at once. An empty reported drops that part of the line, for
    // callers that already put the numbers in what.
    void fail(Check check, const std::string& what, const std::string& reported, double reference) {
        ++summary_.failures[check];
        std::printf("FAIL %s: %s: %s%s%s reference %.15g\n", set_.name.c_str(), std::string(label(check)).c_str(),
                    what.c_str(), reported.empty() ? "" : ": reported ", reported.c_str(), reference);
    }

    // Fifteen significant digits keep differences near the tolerances visible. The longest such
    // text, with sign and exponent, fits well within the buffer.
    static std::string number(double x) {
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", x);
        return text;
    }

    // The meaning of t changes with the shape, so each edge has its own wording; at the flat edge
    // neither parameter is left to print.
    static std::string where(const Location& at) {
        switch (at.shape) {
            case Shape::finite_k:
                return "B " + number(at.t) + ", K " + number(at.k);
            case Shape::k_to_zero:
                return "K -> 0, B " + number(at.t);
            case Shape::k_to_infinity_linear:
                return "K -> infinity, B / K " + number(at.t);
            case Shape::k_to_infinity_flat:
                return "K -> infinity, f = 0";
        }
        return "";
    }

    // One-sided on purpose: a value below the reference is a failure, while one above it only
    // shows that the reference fell short and is printed as a note.
    void check_model(const char* model, std::optional<double> reported, const Supremum& ref) {
        if (!reported) return;
        if (ref.bound == Boundedness::unbounded) {
            // The reference's log_lik is not a number here, so infinity is printed in its place.
            fail(Check::fitted_or_failed, std::string(model) + " fitted though its likelihood is unbounded",
                 number(*reported), HUGE_VAL);
            return;
        }
        // A reference of -99 allows a shortfall of 1e-7.
        const double tolerance = log_lik_tolerance * (std::fabs(ref.log_lik) + 1.0);
        // Updated before the verdict, so the gap covers passes, failures and notes alike.
        summary_.largest_gap =
            std::max(summary_.largest_gap, std::fabs(*reported - ref.log_lik) / (std::fabs(ref.log_lik) + 1.0));
        // Written as a negation so that a reported value that is not a number fails too.
        if (!(*reported >= ref.log_lik - tolerance))
            fail(Check::log_lik, model, number(*reported) + " (the reference's at " + where(ref.at) + ")", ref.log_lik);
        else if (*reported > ref.log_lik + tolerance) {
            ++summary_.reference_short;
            std::printf("note %s: %s reported %.15g above the reference %.15g\n", set_.name.c_str(), model, *reported,
                        ref.log_lik);
        }
    }

    // The reference's likelihood at the fit the analysis reports: its (B, K),
    // or at a limit of K the limit model's supremum.
    double reported_log_lik(const tarnek::Model2Fit& m2) const {
        // Recomputed with the reference's own formula instead of taking the reported log_lik, so
        // that it can be compared directly with the profile values.
        if (!m2.k_limit) return log_likelihood_at(data_, Model::two_variances, m2.parameters.b, m2.parameters.k);
        // The flat edge needs no case of its own here: any limit other than zero is treated as the
        // linear edge.
        const Shape limit = *m2.k_limit == tarnek::KLimit::zero ? Shape::k_to_zero : Shape::k_to_infinity_linear;
        return shape_supremum(data_, FitProblem{Model::two_variances, std::nullopt}, limit, 0.0).log_lik;
    }

    // Twice the drop from the maximum to the best fit with the term held at value. A drop from -50
    // to -51.92 gives 3.84, about the cut-off.
    double deviance(HeldTerm term, double value, double l_hat) const {
        return 2.0 * (l_hat - profile_supremum(data_, HeldValue{term, value}).log_lik);
    }

    // The largest deviance the reference finds on one side of the estimate,
    // as far as the term's edge; stops at the first that clears the cut-off.
    double deviance_towards_edge(HeldTerm term, double estimate, double scale, int side, double l_hat,
                                 double& where) const {
        // Below any real deviance, so the first point visited sets both largest and where.
        double largest = -HUGE_VAL;
        if (term == HeldTerm::K) {
            double smallest_c = HUGE_VAL, largest_c = 0.0;
            for (const SeriesValues* s : {&data_.c12, &data_.c13})
                for (double c : s->conc)
                    if (c > 0.0) smallest_c = std::min(smallest_c, c), largest_c = std::max(largest_c, c);
            // The edges lie as far out as the default k_margin of SearchGrid, so the walk covers
            // the same K as the reference's own grid.
            const double edge = side < 0 ? std::log(smallest_c) - 15.0 : std::log(largest_c) + 15.0;
            // An estimate at a limit of K (not-a-number) is walked from that
            // limit's edge, across every K.
            const double from = std::isfinite(estimate) ? std::log(estimate)
                                : side < 0              ? std::log(largest_c) + 15.0
                                                        : std::log(smallest_c) - 15.0;
            // Steps of 0.25 in ln K multiply K by about 1.28. With concentrations 1 to 100 and an
            // estimate of 10, the upward walk runs from 2.3 to 19.6 in 70 steps.
            for (double ln_k = from; side < 0 ? ln_k > edge : ln_k < edge; ln_k += side * 0.25) {
                const double d = deviance(term, std::exp(ln_k), l_hat);
                if (d > largest) {
                    largest = d;
                    where = std::exp(ln_k);
                }
                // One point above the cut-off already proves that the bound should be closed, so
                // the rest of the walk is spared.
                if (largest > cutoff + closed_margin) return largest;
            }
            // The walk stops short of the limit, where the deviance may be highest, so the limit
            // model is evaluated as well. Its place is recorded as K = 0 or infinity.
            const Shape limit = side < 0 ? Shape::k_to_zero : Shape::k_to_infinity_linear;
            const double at_limit =
                2.0 *
                (l_hat - shape_supremum(data_, FitProblem{Model::two_variances, std::nullopt}, limit, 0.0).log_lik);
            if (at_limit > largest) where = side < 0 ? 0.0 : HUGE_VAL;
            return std::max(largest, at_limit);
        }
        // Offsets are measured from the estimate and double each time: a scale of 10 gives 0.2,
        // 0.4, 0.8 and so on. Forty of them reach about 1e10 times the scale, fine near the
        // estimate and coarse far out.
        double step = 0.02 * scale;
        for (int i = 0; i < 40; ++i, step *= 2.0) {
            const double d = deviance(term, estimate + side * step, l_hat);
            if (d > largest) {
                largest = d;
                where = estimate + side * step;
            }
            if (largest > cutoff + closed_margin) break;
        }
        return largest;
    }

    // Each finite end of a profile must have a deviance equal to the cut-off, and on an open side
    // the reference must find none clearly above it. Both are measured from the same l_hat.
    void check_profiles(const tarnek::DataSetFit& fit, double l_hat) {
        for (tarnek::Term t : tarnek::all_terms) {
            const tarnek::Estimate& e = fit.estimates->terms[t];
            if (!e.profile) continue;
            const HeldTerm term = held_term(t);
            const std::string term_name(tarnek::name(t));
            // The inner ends of a set in pieces are crossings too.
            const std::vector<tarnek::ProfilePiece>& pieces = e.profile->pieces;
            // Takes the two ends that face each gap between neighbouring pieces; the outermost
            // ends are checked below as low and high. Writing i + 1 < size keeps an empty list
            // from wrapping around.
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
                for (const std::optional<double>& end : {pieces[i].high, pieces[i + 1].low}) {
                    if (!end) continue;
                    ++summary_.bounds_checked;
                    const double d = deviance(term, *end, l_hat);
                    // The negated form makes a deviance that is not a number count as a failure.
                    if (!(std::fabs(d - cutoff) <= deviance_tolerance))
                        fail(Check::bound_deviance,
                             term_name + " end of a piece " + number(*end) + " deviance " + number(d), "", cutoff);
                }
            for (int side : {-1, 1}) {
                // An estimate at a limit of K lies at that end itself.
                if (e.limit && side == (*e.limit == tarnek::KLimit::zero ? -1 : 1)) continue;
                const std::optional<double>& bound = side < 0 ? e.profile->low : e.profile->high;
                const std::string which = term_name + (side < 0 ? " low" : " high");
                if (bound) {
                    ++summary_.bounds_checked;
                    const double d = deviance(term, *bound, l_hat);
                    if (!(std::fabs(d - cutoff) <= deviance_tolerance))
                        fail(Check::bound_deviance, which + " bound " + number(*bound) + " deviance " + number(d), "",
                             cutoff);
                    continue;
                }
                // The length from which the outward steps are built. The small constant keeps it
                // above zero when the estimate is 0 and has no usable error. The walk over K does
                // not read it.
                const double scale = std::fabs(e.estimate) + (std::isfinite(e.std_error) ? e.std_error : 0.0) + 1e-12;
                ++summary_.open_checked;
                // Overwritten by deviance_towards_edge with the place of the largest deviance, for
                // the message.
                double where = e.estimate;
                const double d = deviance_towards_edge(term, e.estimate, scale, side, l_hat, where);
                if (d > cutoff + closed_margin)
                    fail(Check::open_bound,
                         which + " bound open; deviance " + number(d) + " at " + number(where) + " (estimate " +
                             number(e.estimate) + ")",
                         "", cutoff);
            }
        }
    }

    // References, so the set and the summary must outlive the checker; main uses a temporary
    // checker within one turn of its loop.
    const GeneratedSet& set_;
    KindSummary& summary_;
    TwoSeriesValues data_;
};

}  // namespace

// Exit status 2 is kept for bad arguments, so that a caller can tell them from failed checks.
int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: brute_force_check [--sets N] [--seed S] [--kinds KIND,KIND,...]\nkinds:");
        for (SetKind kind : all_set_kinds) std::fprintf(stderr, " %s", std::string(name(kind)).c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Ordered by kind, so the table has the same row order whatever order the command line named
    // the kinds in.
    std::map<SetKind, KindSummary> summaries;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < options->sets; ++i) {
        // Kinds take turns: 300 sets over 3 kinds give 100 each, and a count that does not divide
        // evenly favours the first ones named.
        const SetKind kind = options->kinds[i % options->kinds.size()];
        const GeneratedSet set = generate_set(kind, i, options->seed);
        SetChecker(set, summaries[kind]).run();
        // Keeps the failures and notes so far visible during a long run, even if a later set ends
        // the program early.
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    int failures = 0;
    std::printf("\n%-22s %6s %7s %9s %5s %5s %5s %5s %6s\n", "kind", "sets", "failed", "unbounded", "(a)", "(b)", "(c)",
                "(d)", "notes");
    for (const auto& entry : summaries) {
        const SetKind kind = entry.first;
        const KindSummary& s = entry.second;
        auto count = [&](Check c) {
            // find is needed because s is const and operator[] would have to insert the missing
            // key.
            const auto it = s.failures.find(c);
            return it == s.failures.end() ? 0 : it->second;
        };
        std::printf("%-22s %6d %7d %9d %5d %5d %5d %5d %6d %7d %6d %10.2e\n", std::string(name(kind)).c_str(), s.sets,
                    s.failed_sets, s.unbounded_model2, count(Check::log_lik), count(Check::bound_deviance),
                    count(Check::open_bound), count(Check::fitted_or_failed), s.reference_short, s.bounds_checked,
                    s.open_checked, s.largest_gap);
        // Adds up the four checks only; notes are left out and so do not affect the exit status.
        for (const auto& [check, n] : s.failures) failures += n;
    }
    // The max avoids a division by zero when no sets were asked for.
    std::printf("%d sets, seed %llu, %.1f s (%.1f ms a set); %d failures\n", options->sets,
                static_cast<unsigned long long>(options->seed), seconds, 1000.0 * seconds / std::max(options->sets, 1),
                failures);
    return failures ? 1 : 0;
}
