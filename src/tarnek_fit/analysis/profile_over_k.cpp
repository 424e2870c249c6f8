/*
 * Gives a linked model's log-likelihood as a function of ln K, with B and the other parameters at
 * their best for each K. The constructor splits the observations by carbon type, scales them and
 * folds replicates into concentration levels, so that one pass over the levels yields the sums for
 * a given K. `quadratics` forms those sums, and `value` maximises over B from them and returns to
 * the data's units. `exact_share` and `at_limit` work on the single residuals instead, the latter
 * for the suprema as K runs out to zero or infinity. After construction the stored sums are only
 * read.
 */
#include "tarnek_fit/analysis/profile_over_k.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnek_fit/analysis/data_scale.hpp"
#include "tarnek_fit/analysis/inner_maximum.hpp"
#include "tarnek_fit/analysis/normal_series.hpp"
#include "tarnek_fit/analysis/two_series.hpp"

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// Below this share of a series' sum of squares, the residual sum is a small difference of large
// terms and has lost digits to cancellation.
constexpr double nearly_exact_share = 1.0E-4;

double mean_of(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

double squares_of(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return sum;
}

// The residuals of v after least squares on 1 and the centred `conc`.
std::vector<double> line_residuals(const std::vector<double>& v, const std::vector<double>& centred_conc,
                                   double conc_squares) {
    const double mean = mean_of(v);
    double cross = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) cross += (v[i] - mean) * centred_conc[i];
    // When the concentrations are all equal no slope can be told from the mean, and the residuals
    // are then those about the mean alone.
    const double slope = conc_squares > 0.0 ? cross / conc_squares : 0.0;
    std::vector<double> r(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) r[i] = (v[i] - mean) - slope * centred_conc[i];
    return r;
}

// The level of `conc`, made when there is none yet; the levels stay in
// ascending order of concentration.
template <class Level>
Level& level_at(std::vector<Level>& levels, double conc) {
    // Exact comparison is enough to join replicates, since equal concentrations stay equal after
    // division by the same scale. The reference returned points into the vector, so a later
    // insertion may invalidate it: finish with one level before asking for the next.
    auto at = std::lower_bound(levels.begin(), levels.end(), conc,
                               [](const Level& level, double c) { return level.conc < c; });
    if (at == levels.end() || at->conc != conc) {
        at = levels.insert(at, Level{});
        at->conc = conc;
    }
    return *at;
}

double log_lik_of(LinkedModel model, double n12, double n13, double s12, double s13) {
    // With one variance the counts and sums are pooled before the logarithm is taken; otherwise
    // each series has a variance of its own.
    if (model == LinkedModel::one_variance) return series_log_lik(n12 + n13, s12 + s13);
    return series_log_lik(n12, s12) + series_log_lik(n13, s13);
}

}  // namespace

ProfileOverK::ProfileOverK(std::span<const Observation> data) {
    std::vector<double> rate12;
    for (const Observation& o : data) {
        if (o.carbon_type != carbon12 && o.carbon_type != carbon13) continue;
        (o.carbon_type == carbon12 ? conc12_ : conc13_).push_back(o.conc);
        (o.carbon_type == carbon12 ? rate12 : rate13_).push_back(o.rate);
    }
    const DataScale scale = data_scale_of(data);
    conc_scale_ = scale.conc_scale;
    rate_scale_ = scale.rate_scale;
    log_conc_low_ = scale.log_conc_low;
    log_conc_high_ = scale.log_conc_high;
    log_k_low_ = scale.log_k_low;
    log_k_high_ = scale.log_k_high;
    // This is the geometric mean of `min_conc` and the scale, in scaled units: 1 and 100 give 0.1.
    // `quadratics` changes the form of its sums there.
    middle_conc_ = std::sqrt(scale.min_conc / conc_scale_);
    // Everything stored from here on is in scaled units: K must be divided by `conc_scale_` on the
    // way in, and sums of squares multiplied by `rate_scale_` squared on the way out.
    for (double& c : conc12_) c /= conc_scale_;
    for (double& c : conc13_) c /= conc_scale_;
    for (double& r : rate12) r /= rate_scale_;
    for (double& r : rate13_) r /= rate_scale_;
    max_conc13_ = conc13_.empty() ? 1.0 : *std::max_element(conc13_.begin(), conc13_.end());

    mean_conc12_ = mean_of(conc12_);
    mean_rate12_ = mean_of(rate12);
    for (double c : conc12_) centred_conc12_.push_back(c - mean_conc12_);
    for (double r : rate12) centred_rate12_.push_back(r - mean_rate12_);
    conc_squares12_ = squares_of(centred_conc12_);
    line_residual12_ = line_residuals(rate12, centred_conc12_, conc_squares12_);
    for (std::size_t i = 0; i < conc12_.size(); ++i) {
        // A weight that depends on concentration alone is the same for every replicate, so their
        // sum suffices: centred rates of -1 and 3 at one concentration enter as 2.
        Level& level = level_at(levels_, conc12_[i]);
        level.n12 += 1.0;
        level.centred_rates12 += centred_rate12_[i];
        level.line_residuals12 += line_residual12_[i];
        level.centred_concs12 += centred_conc12_[i];
    }
    for (std::size_t j = 0; j < conc13_.size(); ++j) {
        Level& level = level_at(levels_, conc13_[j]);
        level.n13 += 1.0;
        level.rates13 += rate13_[j];
    }
    ee_ = squares_of(centred_rate12_);
    ee_line_ = squares_of(line_residual12_);
    // The 13C rates are not centred, because their curve B c / (K + c) has no constant term to
    // take out.
    rr13_ = squares_of(rate13_);
}

ProfileOverK::Quadratics ProfileOverK::quadratics(double log_k, bool with_line) const {
    const double k = std::exp(log_k) / conc_scale_;
    const double n12 = static_cast<double>(conc12_.size());
    // h = g - mean g, g = c / (K + c). Below the middle concentration the sums
    // are of u = K / (K + c) = 1 - g, whose deviations are h's with their sign
    // changed and keep their digits as K -> 0. For model 3 above it they are
    // of c g / K: g = c / K - c g / K, and the line takes out c / K.
    const bool small = k < middle_conc_;
    const double inverse_k = 1.0 / k;
    double s1 = 0.0, s2 = 0.0, se = 0.0;            // of w, for models 1 and 2
    double t1 = 0.0, t2 = 0.0, tc = 0.0, te = 0.0;  // of w3, for model 3
    double gg = 0.0, gr = 0.0;                      // of g over 13C, scaled as below
    // g scaled by its largest 13C value, so that B stays of order one
    // whatever K is: (k + max c) / (k + c) * c / max c.
    const double g_scale = max_conc13_ / (k + max_conc13_);
    const double to_scaled = (k + max_conc13_) / max_conc13_;
    for (const Level& level : levels_) {
        const double c = level.conc;
        const double d = 1.0 / (k + c);
        if (level.n12 > 0.0) {
            const double w = small ? k * d : c * d;
            s1 += level.n12 * w;
            s2 += level.n12 * (w * w);
            se += w * level.centred_rates12;
            if (with_line) {
                // With c = 1 and k = 4, g = 0.2 is c / k = 0.25 less this weight of 0.05; the
                // fitted line absorbs the 0.25.
                const double w3 = small ? w : c * w * inverse_k;
                t1 += level.n12 * w3;
                t2 += level.n12 * (w3 * w3);
                tc += w3 * level.centred_concs12;
                te += w3 * level.line_residuals12;
            }
        }
        if (level.n13 > 0.0) {
            // With k = 99 and a largest 13C concentration of 1, c = 0.5 gives about 0.503 here,
            // where the plain g would be about 0.005.
            const double g = c * to_scaled * d;
            gg += level.n13 * (g * g);
            gr += g * level.rates13;
        }
    }
    Quadratics out;
    out.g_scale = g_scale;
    SeriesQuadratics& q = out.mean;
    q.n12 = n12;
    q.n13 = static_cast<double>(conc13_.size());
    q.rr = rr13_;
    q.gg = gg;
    q.gr = gr;
    // The copy hands the 13C sums to model 3, which shares them. Its 12C sums are filled in only
    // when `with_line` is set, so `line` must not be read otherwise.
    out.line = q;
    q.ee = ee_;
    // The centred rates sum to zero, so the weights need no centring in this product. The minus
    // undoes the change of sign from g to 1 - g.
    q.eh = (small ? -se : se) / out.g_scale;
    // Weights 0.2 and 0.6 give 0.40 - 0.64 / 2 = 0.08. Rounding can take the difference just below
    // zero when the weights hardly vary, hence the floor.
    q.hh = std::max(s2 - s1 * s1 / n12, 0.0) / (out.g_scale * out.g_scale);
    if (with_line) {
        SeriesQuadratics& l = out.line;
        l.ee = ee_line_;
        l.eh = -te / out.g_scale;
        // The constant and the centred concentration are orthogonal, so the part of the weights
        // along each can be subtracted separately.
        const double hh = t2 - t1 * t1 / n12 - (conc_squares12_ > 0.0 ? tc * tc / conc_squares12_ : 0.0);
        l.hh = std::max(hh, 0.0) / (out.g_scale * out.g_scale);
    }
    return out;
}

ProfileValue ProfileOverK::value(LinkedModel model, const Quadratics& quadratics, std::optional<double> near) const {
    const SeriesQuadratics& q = model == LinkedModel::linear_total ? quadratics.line : quadratics.mean;
    const InnerMaximum m = inner_maximum(model, q, RootPolish::none, near);
    ProfileValue v;
    // The scaled B is kept as well, because `at_each` takes its `near` values in that scale and
    // not in the data's units.
    v.inner_b = m.b;
    v.b = m.b / quadratics.g_scale * rate_scale_;
    v.unbounded = m.unbounded;
    v.nearly_exact = m.q12 < nearly_exact_share * q.ee || m.q13 < nearly_exact_share * q.rr;
    v.share12 = q.share12();
    v.share13 = q.share13();
    const double scale2 = rate_scale_ * rate_scale_;
    // Without the return to the data's units the log-likelihood would be shifted by n
    // ln(`rate_scale_`). An unbounded maximum is reported as infinity instead of passing a
    // vanishing sum to the logarithm.
    v.log_lik = m.unbounded ? infinite : log_lik_of(model, q.n12, q.n13, scale2 * m.q12, scale2 * m.q13);
    return v;
}

ProfileValue ProfileOverK::at(LinkedModel model, double log_k) const {
    return value(model, quadratics(log_k, model == LinkedModel::linear_total));
}

ProfileValues ProfileOverK::at_each(double log_k, const ModelChoice& models, const ProfileValues* near) const {
    // One set of sums serves all the models asked for; the extra ones for the line are made only
    // when model 3 is among them.
    const Quadratics q = quadratics(log_k, models[2]);
    ProfileValues values;
    for (const LinkedModel model : {LinkedModel::one_variance, LinkedModel::two_variances, LinkedModel::linear_total}) {
        const std::size_t i = static_cast<std::size_t>(model) - 1;
        if (models[i]) values[i] = value(model, q, near ? std::optional<double>((*near)[i].inner_b) : std::nullopt);
    }
    return values;
}

// Fits each series alone at this K and returns the smaller share of its sum of squares left over,
// with the B that attains it; on a tie the 13C series is returned.
std::pair<double, double> ProfileOverK::exact_share(LinkedModel model, double log_k) const {
    const double k = std::exp(log_k) / conc_scale_;
    const bool line = model == LinkedModel::linear_total;
    std::vector<double> g12(conc12_.size());
    for (std::size_t i = 0; i < conc12_.size(); ++i) g12[i] = conc12_[i] / (k + conc12_[i]);
    std::vector<double> h = line ? line_residuals(g12, centred_conc12_, conc_squares12_) : g12;
    if (!line) {
        const double mean = mean_of(g12);
        for (double& x : h) x -= mean;
    }
    const std::vector<double>& e = line ? line_residual12_ : centred_rate12_;
    double eh = 0.0, hh = 0.0, gr = 0.0, gg = 0.0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        eh += e[i] * h[i];
        hh += h[i] * h[i];
    }
    for (std::size_t j = 0; j < conc13_.size(); ++j) {
        const double g = conc13_[j] / (k + conc13_[j]);
        gg += g * g;
        gr += g * rate13_[j];
    }
    // The 12C residual is e + B h, so its least-squares B carries a minus: e = (1, -1) and h =
    // (-0.5, 0.5) give B = 2 and no residual.
    const double b12 = hh > 0.0 ? -eh / hh : 0.0, b13 = gg > 0.0 ? gr / gg : 0.0;
    double s12 = 0.0, s13 = 0.0;
    for (std::size_t i = 0; i < h.size(); ++i) s12 += (e[i] + b12 * h[i]) * (e[i] + b12 * h[i]);
    for (std::size_t j = 0; j < conc13_.size(); ++j) {
        const double r = rate13_[j] - b13 * conc13_[j] / (k + conc13_[j]);
        s13 += r * r;
    }
    const double share12 = s12 / (line ? ee_line_ : ee_), share13 = s13 / rr13_;
    return share12 < share13 ? std::pair{share12, b12 * rate_scale_} : std::pair{share13, b13 * rate_scale_};
}

LimitValue ProfileOverK::at_limit(LinkedModel model, KLimit limit) const {
    const bool line = model == LinkedModel::linear_total;
    // As K -> 0, c / (K + c) tends to 1 for a positive c and stays 0 at c = 0. As K -> infinity it
    // tends to c / K, and the 1 / K is taken into B, which becomes the initial slope.
    const auto shape = [&](double c) { return limit == KLimit::zero ? (c > 0.0 ? 1.0 : 0.0) : c; };
    std::vector<double> g12(conc12_.size());
    for (std::size_t i = 0; i < conc12_.size(); ++i) g12[i] = shape(conc12_[i]);
    std::vector<double> h = line ? line_residuals(g12, centred_conc12_, conc_squares12_) : g12;
    if (!line) {
        const double mean = mean_of(g12);
        for (double& x : h) x -= mean;
    }
    const std::vector<double>& e = line ? line_residual12_ : centred_rate12_;
    SeriesQuadratics q;
    q.n12 = static_cast<double>(conc12_.size());
    q.n13 = static_cast<double>(conc13_.size());
    q.ee = line ? ee_line_ : ee_;
    q.rr = rr13_;
    for (std::size_t i = 0; i < h.size(); ++i) {
        q.eh += e[i] * h[i];
        q.hh += h[i] * h[i];
    }
    const double g_scale = shape(max_conc13_);
    for (std::size_t j = 0; j < conc13_.size(); ++j) {
        const double g = shape(conc13_[j]) / g_scale;
        q.gg += g * g;
        q.gr += g * rate13_[j];
    }
    const InnerMaximum m = inner_maximum(model, q, RootPolish::newton);
    const double b = m.b / g_scale;  // scaled

    // The sums of squares again, residual by residual.
    double s12 = 0.0, s13 = 0.0, mean_y = 0.0, cross = 0.0;
    // Summed squares cannot turn negative, and they keep their digits near an exact fit, where ee
    // + 2 b eh + b^2 hh cancels.
    for (std::size_t i = 0; i < h.size(); ++i) {
        const double r = e[i] + b * h[i];
        s12 += r * r;
    }
    for (std::size_t j = 0; j < conc13_.size(); ++j) {
        const double r = rate13_[j] - b * shape(conc13_[j]);
        s13 += r * r;
    }
    // The 12C series' own parameters: the mean, or the line, of rate + f.
    for (std::size_t i = 0; i < g12.size(); ++i) mean_y += b * g12[i];
    mean_y = mean_rate12_ + (g12.empty() ? 0.0 : mean_y / static_cast<double>(g12.size()));
    for (std::size_t i = 0; i < g12.size(); ++i) cross += b * g12[i] * centred_conc12_[i];
    const double centred_rates_cross = [&] {
        double sum = 0.0;
        for (std::size_t i = 0; i < g12.size(); ++i) sum += centred_rate12_[i] * centred_conc12_[i];
        return sum;
    }();
    // The slope stays zero for models 1 and 2, so that A below reduces to the mean of rate + f.
    const double slope = line && conc_squares12_ > 0.0 ? (centred_rates_cross + cross) / conc_squares12_ : 0.0;

    LimitValue out;
    const double scale2 = rate_scale_ * rate_scale_;
    // A shared variance vanishes only when both series are fitted exactly; with separate variances
    // one such series is enough. The negated comparison also catches not-a-number.
    out.value.unbounded = model == LinkedModel::one_variance ? !(s12 + s13 > 0.0) : !(s12 > 0.0) || !(s13 > 0.0);
    // With a rate scale of 10 and a concentration scale of 100, a scaled b of 2 is a plateau of 20
    // or an initial slope of 0.2.
    out.value.b = limit == KLimit::zero ? b * rate_scale_ : b * rate_scale_ / conc_scale_;
    out.value.log_lik = out.value.unbounded ? infinite : log_lik_of(model, q.n12, q.n13, scale2 * s12, scale2 * s13);
    ProfilePoint& p = out.point;
    p.log_lik = out.value.log_lik;
    p.slope = slope * rate_scale_ / conc_scale_;
    // The fitted line passes through the mean concentration and mean rate + f; stepping back to
    // zero concentration gives the intercept A.
    p.a = (mean_y - slope * mean_conc12_) * rate_scale_;
    p.s12 = scale2 * s12;
    p.s13 = scale2 * s13;
    p.n12 = static_cast<int>(conc12_.size());
    p.n13 = static_cast<int>(conc13_.size());
    return out;
}

}  // namespace tarnek
