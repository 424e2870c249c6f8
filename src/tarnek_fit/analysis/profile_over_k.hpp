#pragma once
// A linked model's profile log-likelihood over K alone: for each K, B and
// the rest take their exact maximum-likelihood values. The two limits of K
// are models of their own: as K -> 0 the curve is the plateau B wherever
// conc > 0; as K -> infinity it is the line beta conc, beta = B / K.

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/inner_maximum.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"
#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/k_limit.hpp"

namespace tarnek {

struct ProfileValue {
    double b = 0.0;        // B; at K -> infinity the initial slope B / K
    double log_lik = 0.0;  // with all its terms; infinite when unbounded
    bool unbounded = false;
    // A series' residual sum of squares below 1E-4 of its total: near a K
    // where the curve may fit it exactly.
    bool nearly_exact = false;
    double share12 = 1.0, share13 = 1.0;  // each series' own best share (SeriesQuadratics)
    double inner_b = 0.0;                 // B as the inner step holds it: a start at the next K
};

// Models 1, 2 and 3 at one K, in that order; a model not asked for is left at
// its defaults.
using ProfileValues = std::array<ProfileValue, 3>;
using ModelChoice = std::array<bool, 3>;

struct LimitValue {
    ProfileValue value;
    ProfilePoint point;  // the closed-form parameters and sums of squares
};

// The data are held scaled (concentrations by their largest value, rates by
// their root mean square) and what does not depend on K is computed once.
class ProfileOverK {
public:
    // `data` holds 12C and 13C observations only, with a positive
    // concentration among them.
    explicit ProfileOverK(std::span<const Observation> data);

    // The range of ln K the scans cover: far beyond the concentrations.
    double log_k_low() const { return log_k_low_; }
    double log_k_high() const { return log_k_high_; }
    // ln of the smallest positive and of the largest concentration.
    double log_conc_low() const { return log_conc_low_; }
    double log_conc_high() const { return log_conc_high_; }
    double n12() const { return static_cast<double>(conc12_.size()); }
    double n13() const { return static_cast<double>(conc13_.size()); }

    // One pass over the data, the sums taken in the form that keeps their
    // digits at small and at large K.
    ProfileValue at(LinkedModel model, double log_k) const;
    // All the models from one pass: they share every sum but model 3's.
    // `near`: each model's inner_b at a neighbouring K, where there is one.
    ProfileValues at_each(double log_k, const ModelChoice& models, const ProfileValues* near = nullptr) const;
    // The smaller of the two series' shares min_B Q / (Q at B = 0) at one K,
    // each series alone, with residuals formed one by one: 0 where the
    // curve fits a series exactly. Also the B of that series' fit.
    std::pair<double, double> exact_share(LinkedModel model, double log_k) const;
    // The limit's exact supremum, with residuals formed one by one.
    LimitValue at_limit(LinkedModel model, KLimit limit) const;

private:
    struct Quadratics {
        SeriesQuadratics mean;  // models 1 and 2: the 12C series about its mean
        SeriesQuadratics line;  // model 3: about its line on conc
        double g_scale = 1.0;   // g is held divided by it
    };
    Quadratics quadratics(double log_k, bool with_line) const;
    ProfileValue value(LinkedModel model, const Quadratics& quadratics,
                       std::optional<double> near = std::nullopt) const;

    // The observations at one concentration, summed: replicates cost the
    // scan one term, and the two series share its division.
    struct Level {
        double conc = 0.0;  // scaled
        double n12 = 0.0, centred_rates12 = 0.0, line_residuals12 = 0.0, centred_concs12 = 0.0;
        double n13 = 0.0, rates13 = 0.0;
    };
    std::vector<Level> levels_;
    std::vector<double> conc12_, conc13_, rate13_;
    std::vector<double> centred_conc12_;   // conc - its mean, for model 3
    std::vector<double> centred_rate12_;   // rate - its mean, for models 1 and 2
    std::vector<double> line_residual12_;  // rate less its line on conc, for model 3
    double conc_scale_ = 1.0, rate_scale_ = 1.0;
    double middle_conc_ = 1.0;  // below it sums are taken of K / (K + c)
    double max_conc13_ = 1.0;
    double mean_conc12_ = 0.0, mean_rate12_ = 0.0;
    double conc_squares12_ = 0.0;  // of the centred concentrations
    double ee_ = 0.0, ee_line_ = 0.0, rr13_ = 0.0;
    double log_k_low_ = 0.0, log_k_high_ = 0.0;
    double log_conc_low_ = 0.0, log_conc_high_ = 0.0;
};

}  // namespace tarnek
