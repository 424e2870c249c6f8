/*
 * Evaluates the log-likelihood at a given (A, B, K), alone or with its gradient and Hessian. Each
 * series gathers its own residual sum of squares and that sum's derivatives, which are then turned
 * into log-likelihood terms; the two series have separate variances, so their terms simply add.
 * Evaluations only read the stored series and leave no state behind.
 */
#include "tarnek_fit/analysis/model2_likelihood.hpp"

#include <cmath>

#include "tarnek_fit/analysis/normal_series.hpp"

namespace tarnek {

namespace {

// One series' sum of squares S with its derivatives in (A, B, K):
// dS = -2 sum e dmu and d2S = 2 sum (dmu dmu' - e d2mu).
struct SeriesSums {
    double s = 0.0;
    std::array<double, 3> ds{};
    std::array<double, 9> d2s{};

    // Takes one residual e with the first derivatives of its mean. The mean is linear in A and B,
    // so only the BK and KK second derivatives are passed.
    void add(double e, const std::array<double, 3>& dmu, double d2mu_bk, double d2mu_kk) {
        s += e * e;
        for (int i = 0; i < 3; ++i) {
            ds[i] -= 2.0 * e * dmu[i];
            for (int j = 0; j < 3; ++j) d2s[i * 3 + j] += 2.0 * dmu[i] * dmu[j];
        }
        // Only the curve's (B, K) block has second derivatives.
        d2s[1 * 3 + 2] -= 2.0 * e * d2mu_bk;
        d2s[2 * 3 + 1] -= 2.0 * e * d2mu_bk;
        d2s[2 * 3 + 2] -= 2.0 * e * d2mu_kk;
    }

    // Adds this series' -(N/2) ln S terms to the log-likelihood's derivatives.
    void contribute(double n, LikelihoodDerivatives& out) const {
        // With w = N / (2 S), the chain rule gives the gradient -w dS and the Hessian -w d2S + (w
        // / S) dS dS'. Both divide by S, so it must be positive.
        const double w = n / (2.0 * s);
        for (int i = 0; i < 3; ++i) {
            out.gradient[i] -= w * ds[i];
            for (int j = 0; j < 3; ++j) out.hessian[i * 3 + j] += -w * d2s[i * 3 + j] + (w / s) * ds[i] * ds[j];
        }
        out.log_lik += series_log_lik(n, s);
    }
};

}  // namespace

Model2Likelihood::Model2Likelihood(std::span<const Observation> data) : series_(data) {}

double Model2Likelihood::log_lik(double a, double b, double k) const {
    double s12 = 0.0, s13 = 0.0;
    for (std::size_t i = 0; i < series_.conc12.size(); ++i) {
        const double e = series_.rate12[i] - (a - b * series_.conc12[i] / (k + series_.conc12[i]));
        s12 += e * e;
    }
    for (std::size_t j = 0; j < series_.conc13.size(); ++j) {
        const double e = series_.rate13[j] - b * series_.conc13[j] / (k + series_.conc13[j]);
        s13 += e * e;
    }
    return series_log_lik(static_cast<double>(series_.conc12.size()), s12) +
           series_log_lik(static_cast<double>(series_.conc13.size()), s13);
}

LikelihoodDerivatives Model2Likelihood::derivatives(double a, double b, double k) const {
    SeriesSums sums12, sums13;
    for (std::size_t i = 0; i < series_.conc12.size(); ++i) {
        const double c = series_.conc12[i];
        const double denom = k + c;
        const double df_db = c / denom;
        const double f = b * df_db;
        const double df_dk = -f / denom;
        // The 12C mean is A - f.
        const double e = series_.rate12[i] - (a - f);
        // The mean falls as the curve rises, so the curve's derivatives enter with their signs
        // reversed. For B = 4, K = 2 and c = 2, f is 2, df_db 0.5 and df_dk -0.5; the second
        // derivatives passed are 0.125 and -0.25.
        sums12.add(e, {1.0, -df_db, -df_dk}, df_db / denom, -2.0 * f / (denom * denom));
    }
    for (std::size_t j = 0; j < series_.conc13.size(); ++j) {
        const double c = series_.conc13[j];
        const double denom = k + c;
        const double df_db = c / denom;
        const double f = b * df_db;
        const double df_dk = -f / denom;
        const double e = series_.rate13[j] - f;
        // A does not enter the 13C mean, so its derivative is 0 and this series adds nothing to
        // A's gradient.
        sums13.add(e, {0.0, df_db, df_dk}, -df_db / denom, 2.0 * f / (denom * denom));
    }
    LikelihoodDerivatives out;
    sums12.contribute(static_cast<double>(series_.conc12.size()), out);
    sums13.contribute(static_cast<double>(series_.conc13.size()), out);
    return out;
}

}  // namespace tarnek
