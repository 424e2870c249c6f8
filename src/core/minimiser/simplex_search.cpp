#include "core/minimiser/simplex_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnek {

namespace {

constexpr double reflection_coefficient = 1.0;
constexpr double expansion_coefficient = 2.0;
constexpr double contraction_coefficient = 0.5;
constexpr double shrink_factor = 0.5;

// Calls the objective, counts the call and writes the progress records.
class CountedObjective {
public:
    CountedObjective(const Objective& objective, MinimiserObserver* observer, std::int32_t print_every)
        : objective_(objective), observer_(print_every > 0 ? observer : nullptr), print_every_(print_every) {}

    // An evaluation of the starting simplex: every one is reported while the
    // progress report is on.
    void evaluate_initial(std::span<const double> point, double& value) {
        objective_(point, value);
        ++n_evals_;
        if (observer_ != nullptr) observer_->progress(n_evals_, value, point);
    }

    // Any later evaluation: reported when its number is a multiple of
    // print_every.
    void evaluate(std::span<const double> point, double& value) {
        objective_(point, value);
        ++n_evals_;
        if (observer_ != nullptr && n_evals_ % print_every_ == 0) {
            observer_->progress(n_evals_, value, point);
        }
    }

    std::int32_t n_evals() const { return n_evals_; }

private:
    const Objective& objective_;
    MinimiserObserver* observer_;  // null when no progress is reported
    std::int32_t print_every_;
    std::int32_t n_evals_ = 0;
};

// The worst vertex (largest value) and the best (smallest value). Vertex 0
// starts as both; a later vertex takes over only with a value strictly above
// the largest or, failing that, strictly below the smallest, so ties keep the
// lower-numbered vertex.
struct Extremes {
    std::size_t worst = 0;
    std::size_t best = 0;
    double largest = 0.0;
    double smallest = 0.0;
};

Extremes find_extremes(const Simplex& simplex) {
    Extremes extremes{0, 0, simplex.value(0), simplex.value(0)};
    for (std::size_t k = 1; k < simplex.n_vertices(); ++k) {
        const double value = simplex.value(k);
        if (value > extremes.largest) {
            extremes.worst = k;
            extremes.largest = value;
        } else if (value < extremes.smallest) {
            extremes.best = k;
            extremes.smallest = value;
        }
    }
    return extremes;
}

// The mean of all vertices but the worst: in each varied coordinate the sum
// over the vertices in index order, divided by n_varied. A fixed coordinate
// holds its starting value in every vertex and keeps it exactly here, so that
// every trial point built from the centroid keeps it too (a sum of three equal
// values divided by 3 need not give the value back).
void centroid_without(const Simplex& simplex, std::size_t worst, std::span<double> centroid) {
    const double divisor = static_cast<double>(simplex.n_varied);
    for (std::size_t c = 0; c < centroid.size(); ++c) {
        if (!simplex.is_varied(c)) {
            centroid[c] = simplex.vertex(0)[c];
            continue;
        }
        double sum = 0.0;
        for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
            if (k != worst) sum += simplex.vertex(k)[c];
        }
        centroid[c] = sum / divisor;
    }
}

bool below_some_vertex_other_than(const Simplex& simplex, std::size_t worst, double value) {
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
        if (k != worst && value < simplex.value(k)) return true;
    }
    return false;
}

// Moves every vertex but the best halfway towards the best, in its varied
// coordinates, and evaluates it at `params`.
void shrink_towards(Simplex& simplex, std::size_t best, std::span<double> params, CountedObjective& objective) {
    const std::span<const double> best_vertex = simplex.vertex(best);
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
        if (k == best) continue;
        const std::span<double> vertex = simplex.vertex(k);
        for (std::size_t c = 0; c < vertex.size(); ++c) {
            if (simplex.is_varied(c)) {
                vertex[c] = (vertex[c] + best_vertex[c]) * shrink_factor;
            }
        }
        std::copy(vertex.begin(), vertex.end(), params.begin());
        objective.evaluate(params, simplex.value(k));
    }
}

// One iteration: the worst vertex is replaced by its reflection through the
// centroid of the others, by the expanded or the contracted point, or the
// whole simplex shrinks towards the best vertex.
class Iteration {
public:
    explicit Iteration(std::size_t n_params) : centroid_(n_params), reflected_(n_params), second_(n_params) {}

    void run(Simplex& simplex, std::span<double> params, CountedObjective& objective) {
        Extremes extremes = find_extremes(simplex);
        const std::span<const double> worst = simplex.vertex(extremes.worst);
        centroid_without(simplex, extremes.worst, centroid_);
        const std::size_t n = centroid_.size();

        // Reflected point: (centroid - worst) x 1.0 + centroid.
        for (std::size_t c = 0; c < n; ++c) {
            reflected_[c] = (centroid_[c] - worst[c]) * reflection_coefficient + centroid_[c];
        }
        double reflected_value = 0.0;
        objective.evaluate(reflected_, reflected_value);

        if (reflected_value < extremes.smallest) {
            // Better than the best: try going twice as far,
            // (reflected - centroid) x 2.0 + centroid, and keep the expanded
            // point only if it too is below the smallest value.
            for (std::size_t c = 0; c < n; ++c) {
                second_[c] = (reflected_[c] - centroid_[c]) * expansion_coefficient + centroid_[c];
            }
            double expanded_value = 0.0;
            objective.evaluate(second_, expanded_value);
            if (expanded_value < extremes.smallest) {
                simplex.replace(extremes.worst, second_, expanded_value);
            } else {
                simplex.replace(extremes.worst, reflected_, reflected_value);
            }
            return;
        }

        if (below_some_vertex_other_than(simplex, extremes.worst, reflected_value)) {
            simplex.replace(extremes.worst, reflected_, reflected_value);
            return;
        }

        // The reflection is at least as bad as every other vertex. It still
        // replaces the worst vertex when it is no worse than that; then
        // contract the (possibly new) worst vertex towards the centroid:
        // 0.5 x worst + (1.0 - 0.5) x centroid.
        if (reflected_value <= extremes.largest) {
            simplex.replace(extremes.worst, reflected_, reflected_value);
            extremes.largest = reflected_value;
        }
        for (std::size_t c = 0; c < n; ++c) {
            second_[c] = contraction_coefficient * worst[c] + (1.0 - contraction_coefficient) * centroid_[c];
        }
        double contracted_value = 0.0;
        objective.evaluate(second_, contracted_value);
        if (contracted_value <= extremes.largest) {
            simplex.replace(extremes.worst, second_, contracted_value);
        } else {
            shrink_towards(simplex, extremes.best, params, objective);
        }
    }

private:
    std::vector<double> centroid_;
    std::vector<double> reflected_;
    std::vector<double> second_;  // the expanded or the contracted point
};

// Mean and root mean square deviation of the vertex values.
struct ValueSpread {
    double mean = 0.0;
    double spread = 0.0;
};

ValueSpread spread_of_values(const Simplex& simplex) {
    const double count = static_cast<double>(simplex.n_vertices());
    double sum = 0.0;
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) sum += simplex.value(k);
    const double mean = sum / count;
    double squares = 0.0;
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
        const double deviation = simplex.value(k) - mean;
        squares += deviation * deviation;
    }
    return {mean, std::sqrt(squares / count)};
}

// The varied coordinates of `params` become the mean of all vertices, the
// worst included (the sum in index order, divided by n_varied + 1); the fixed
// ones keep their starting value.
void set_to_centroid(const Simplex& simplex, std::span<double> params) {
    const double count = static_cast<double>(simplex.n_vertices());
    for (std::size_t c = 0; c < params.size(); ++c) {
        if (!simplex.is_varied(c)) continue;
        double sum = 0.0;
        for (std::size_t k = 0; k < simplex.n_vertices(); ++k) sum += simplex.vertex(k)[c];
        params[c] = sum / count;
    }
}

}  // namespace

SearchOutcome simplex_search(Simplex& simplex, std::span<double> params, double& f_min, const SearchSettings& settings,
                             const Objective& objective, MinimiserObserver* observer) {
    CountedObjective counted(objective, observer, settings.print_every);
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
        const std::span<const double> vertex = simplex.vertex(k);
        std::copy(vertex.begin(), vertex.end(), params.begin());
        counted.evaluate_initial(params, simplex.value(k));
    }

    // The convergence test runs every check_every iterations. A test passes
    // when the spread of the vertex values is at most stop_tol or the
    // evaluations have passed max_evals; each passing test evaluates the
    // centroid. The search has converged at the second passing test in a row
    // whose mean differs from the previous one by less than stop_tol; a test
    // that does not pass clears the evidence.
    Iteration iteration(simplex.n_coordinates());
    bool evidence = false;
    double previous_mean = 0.0;
    std::int32_t iterations = 0;
    for (;;) {
        ++iterations;
        iteration.run(simplex, params, counted);
        if (iterations < settings.check_every) continue;
        iterations = 0;

        const ValueSpread values = spread_of_values(simplex);
        if (values.spread > settings.stop_tol && counted.n_evals() <= settings.max_evals) {
            evidence = false;
            continue;
        }

        set_to_centroid(simplex, params);
        counted.evaluate(params, f_min);
        if (counted.n_evals() > settings.max_evals) {
            if (observer != nullptr) {
                observer->limit_passed(settings.max_evals, values.spread, params, f_min);
            }
            return {SearchEnd::limit_passed, counted.n_evals()};
        }
        if (observer != nullptr) observer->convergence_evidence(params, f_min);

        if (!evidence) {
            evidence = true;
            previous_mean = values.mean;
            continue;
        }
        if (std::abs(previous_mean - values.mean) >= settings.stop_tol) {
            previous_mean = values.mean;
            continue;
        }
        if (observer != nullptr) observer->minimum_found(counted.n_evals(), params, f_min);
        return {SearchEnd::converged, counted.n_evals()};
    }
}

}  // namespace tarnek
