#include "tarnek_fit/analysis/linked_models.hpp"

#include <cmath>

#include "tarnek_fit/analysis/normal_series.hpp"

namespace tarnek {

int parameter_count(LinkedModel model) {
    switch (model) {
        case LinkedModel::one_variance:
            return 4;
        case LinkedModel::two_variances:
            return 5;
        case LinkedModel::linear_total:
            return 6;
    }
    return 0;
}

ProfileLikelihood::ProfileLikelihood(std::span<const Observation> data) : series_(data) {
    double sum = 0.0;
    for (double c : series_.conc12) sum += c;
    mean_conc12_ = series_.conc12.empty() ? 0.0 : sum / static_cast<double>(series_.conc12.size());
    for (double c : series_.conc12) centred_conc_squares12_ += (c - mean_conc12_) * (c - mean_conc12_);
    f12_.resize(series_.conc12.size());
    y12_.resize(series_.conc12.size());
}

// The 12C series' fit of rate + f (its mean, or its line on conc), leaving
// the residuals' sum of squares and what the gradient needs.
struct ProfileLikelihood::Residuals {
    double a = 0.0;
    double slope = 0.0;
    double mean_y = 0.0;
    double s12 = 0.0;
    double s13 = 0.0;
};

ProfileLikelihood::Residuals ProfileLikelihood::residuals(LinkedModel model, double b, double k) {
    Residuals r;
    const std::size_t n12 = series_.conc12.size();
    double sum_y = 0.0;
    for (std::size_t i = 0; i < n12; ++i) {
        f12_[i] = b * series_.conc12[i] / (k + series_.conc12[i]);
        y12_[i] = series_.rate12[i] + f12_[i];
        sum_y += y12_[i];
    }
    r.mean_y = sum_y / static_cast<double>(n12);
    if (model == LinkedModel::linear_total) {
        double syy = 0.0, sxy = 0.0;
        for (std::size_t i = 0; i < n12; ++i) {
            const double dy = y12_[i] - r.mean_y;
            syy += dy * dy;
            sxy += (series_.conc12[i] - mean_conc12_) * dy;
        }
        r.slope = sxy / centred_conc_squares12_;
        r.a = r.mean_y - r.slope * mean_conc12_;
        r.s12 = syy - r.slope * sxy;
        // The difference loses the digits the line explains; a second pass
        // would give them back, but the loss stays far below what the
        // likelihood needs unless the line fits almost exactly.
        if (!(r.s12 > 1.0E-8 * syy)) {
            r.s12 = 0.0;
            for (std::size_t i = 0; i < n12; ++i) {
                const double e = (y12_[i] - r.mean_y) - r.slope * (series_.conc12[i] - mean_conc12_);
                r.s12 += e * e;
            }
        }
    } else {
        r.a = r.mean_y;
        for (std::size_t i = 0; i < n12; ++i) {
            const double e = y12_[i] - r.mean_y;
            r.s12 += e * e;
        }
    }
    for (std::size_t j = 0; j < series_.conc13.size(); ++j) {
        const double e = series_.rate13[j] - b * series_.conc13[j] / (k + series_.conc13[j]);
        r.s13 += e * e;
    }
    return r;
}

ProfilePoint ProfileLikelihood::at(LinkedModel model, double b, double k) {
    const Residuals r = residuals(model, b, k);
    ProfilePoint p;
    p.a = r.a;
    p.slope = r.slope;
    p.s12 = r.s12;
    p.s13 = r.s13;
    p.n12 = n12();
    p.n13 = n13();
    if (model == LinkedModel::one_variance) {
        p.log_lik = series_log_lik(p.n12 + p.n13, p.s12 + p.s13);
    } else {
        p.log_lik = series_log_lik(p.n12, p.s12) + series_log_lik(p.n13, p.s13);
    }
    return p;
}

std::array<double, 2> ProfileLikelihood::gradient(LinkedModel model, double b, double k) {
    const Residuals r = residuals(model, b, k);
    // d S12 / d theta = 2 sum e df/dtheta (the 12C mean is total - f);
    // d S13 / d theta = -2 sum e df/dtheta.
    double d12_b = 0.0, d12_k = 0.0, d13_b = 0.0, d13_k = 0.0;
    for (std::size_t i = 0; i < series_.conc12.size(); ++i) {
        const double e = (y12_[i] - r.mean_y) - r.slope * (series_.conc12[i] - mean_conc12_);
        const double df_db = series_.conc12[i] / (k + series_.conc12[i]);
        d12_b += e * df_db;
        d12_k -= e * f12_[i] / (k + series_.conc12[i]);
    }
    for (std::size_t j = 0; j < series_.conc13.size(); ++j) {
        const double denom = k + series_.conc13[j];
        const double df_db = series_.conc13[j] / denom;
        const double f = b * df_db;
        const double e = series_.rate13[j] - f;
        d13_b -= e * df_db;
        d13_k += e * f / denom;
    }
    // l = -(N12/2) ln S12 - (N13/2) ln S13 + const, or -(n/2) ln(S12 + S13).
    if (model == LinkedModel::one_variance) {
        const double w = -static_cast<double>(n12() + n13()) / (r.s12 + r.s13);
        return {w * (d12_b + d13_b), w * (d12_k + d13_k)};
    }
    const double w12 = -static_cast<double>(n12()) / r.s12;
    const double w13 = -static_cast<double>(n13()) / r.s13;
    return {w12 * d12_b + w13 * d13_b, w12 * d12_k + w13 * d13_k};
}

}  // namespace tarnek
