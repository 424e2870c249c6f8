#include "tarnek_fit/analysis/shared_curve_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "tarnek_fit/analysis/bracketed_maximum.hpp"
#include "tarnek_fit/analysis/global_k_search.hpp"
#include "tarnek_fit/analysis/inner_maximum.hpp"
#include "tarnek_fit/analysis/normal_series.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// Newton's method in (A, B), scaled: at most so many steps, each halved at
// most so many times until F falls; done when a step moves both by less
// than `settled` (relative to 1 + |value|).
constexpr int newton_steps = 60;
constexpr int halvings = 40;
constexpr double settled = 1.0E-13;
// The steps of the scan over ln K scanned again finely: those with an end
// within so much of the scan's highest log-likelihood, each in so many
// steps; the local maxima of the finer scan within as much refined by
// Brent's search.
constexpr double fine_margin = 4.0;
constexpr int fine_steps = 8;
// The highest maxima in (A, B) found at one K that are carried to the next
// as starts: on a ridge Newton's ends can all differ a little, and carrying
// every one would multiply them along the scan.
constexpr std::size_t carried_maxima = 4;
// Where the profile is flat (a K that the data hardly tell), at most so many
// steps scanned finely, the highest, and so many local maxima refined.
constexpr std::size_t fine_scanned_steps = 8;
constexpr std::size_t refined_peaks = 4;
constexpr int refine_bits = 26;
// A point of the scan where the members' own suprema sum to this far below
// the best reached is not searched: the curve there cannot come near it.
constexpr double every_start_margin = 10.0;
constexpr std::uintmax_t refine_steps = 60;

// One member's observations at one concentration, summed; rates scaled,
// the 12C level means less the member's own 12C mean.
struct Level {
    double conc = 0.0;
    double n12 = 0.0, e12 = 0.0;
    double n13 = 0.0, m13 = 0.0;
};

struct Member {
    std::vector<Level> levels;
    double n12 = 0.0, n13 = 0.0;
    double mean12 = 0.0;                    // scaled
    double within12 = 0.0, within13 = 0.0;  // the sums of squares within levels
    double see = 0.0;                       // sum n12 e12^2
    double srr = 0.0;                       // within13 + sum n13 m13^2
};

// A member's sums at one shape of the curve: Q12(A, B) = ee + 2 B eh + B^2 hh
// + n12 (mean12 + B mean_g - A)^2 and Q13(B) = rr - 2 B gr + B^2 gg.
struct MemberSums {
    double n12 = 0.0, n13 = 0.0, mean12 = 0.0, mean_g = 0.0;
    double ee = 0.0, eh = 0.0, hh = 0.0;
    double rr = 0.0, gr = 0.0, gg = 0.0;
    // The second derivatives of Q12 and Q13, the same everywhere.
    double qaa = 0.0, qab = 0.0, qbb = 0.0, rbb = 0.0;
};

// g = c / (K + c) at each level of each member and u = 1 - g, apart so
// that both keep their digits; at the limits the plateau's or the line's.
struct Shape {
    std::vector<std::vector<double>> g, u;
};

struct Candidate {
    double a = 0.0, b = 0.0;  // scaled
    double f = infinite;      // sum N ln Q, from the sums
};

// A maximum that Newton's method reached, and its exact likelihood.
struct Found {
    Candidate at;
    double log_lik = -infinite;
    bool settled = true;  // false where Newton ran out of steps on the way
};

// Two of Newton's ends this close (relative to 1 + |value|) are one maximum.
constexpr double same_maximum = 1.0E-8;

// Newton's iterates this close to a settled maximum already found are on
// their way to it: no other lies this near but where a series is fitted
// exactly to within 1E-10 of its sum of squares, and wells of ln Q narrow
// to such widths.
constexpr double near_known_maximum = 1.0E-5;

bool same_place(const Candidate& x, const Candidate& y, double within = same_maximum) {
    return std::fabs(x.a - y.a) <= within * (1.0 + std::fabs(x.a)) &&
           std::fabs(x.b - y.b) <= within * (1.0 + std::fabs(x.b));
}

class CurveProblem {
public:
    explicit CurveProblem(std::span<const PreparedMember* const> members) {
        double max_conc = 0.0, squares = 0.0, count = 0.0;
        for (const PreparedMember* m : members)
            for (const Observation& o : m->series.data) {
                if (o.conc > 0.0) max_conc = std::max(max_conc, o.conc);
                squares += o.rate * o.rate;
                count += 1.0;
            }
        conc_scale_ = max_conc > 0.0 ? max_conc : 1.0;
        rate_scale_ = squares > 0.0 ? std::sqrt(squares / count) : 1.0;
        for (const PreparedMember* m : members) members_.push_back(member_of(m->series));
        group_by_count();
    }

    double conc_scale() const { return conc_scale_; }
    double rate_scale() const { return rate_scale_; }

    Shape finite_shape(double log_k) const {
        Shape s;
        fill_finite_shape(log_k, s);
        return s;
    }
    // The same into `s`, its room reused along a search.
    void fill_finite_shape(double log_k, Shape& s) const {
        const double k = std::exp(log_k) / conc_scale_;
        s.g.resize(members_.size());
        s.u.resize(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const std::vector<Level>& levels = members_[i].levels;
            std::vector<double>& g = s.g[i];
            std::vector<double>& u = s.u[i];
            g.resize(levels.size());
            u.resize(levels.size());
            for (std::size_t l = 0; l < levels.size(); ++l) {
                const double d = 1.0 / (k + levels[l].conc);
                g[l] = levels[l].conc * d;
                u[l] = k * d;
            }
        }
    }

    Shape limit_shape(KLimit limit) const {
        Shape s;
        for (const Member& m : members_) {
            std::vector<double> g, u;
            for (const Level& level : m.levels) {
                const double c = level.conc;
                g.push_back(limit == KLimit::zero ? (c > 0.0 ? 1.0 : 0.0) : c);
                u.push_back(limit == KLimit::zero ? (c > 0.0 ? 0.0 : 1.0) : 1.0 - c);
            }
            s.g.push_back(std::move(g));
            s.u.push_back(std::move(u));
        }
        return s;
    }

    std::vector<MemberSums> sums(const Shape& shape) const {
        std::vector<MemberSums> out;
        out.reserve(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const Member& m = members_[i];
            const std::vector<double>& g = shape.g[i];
            const std::vector<double>& u = shape.u[i];
            MemberSums s;
            s.n12 = m.n12;
            s.n13 = m.n13;
            s.mean12 = m.mean12;
            double sum_g = 0.0, sum_u = 0.0;
            for (std::size_t l = 0; l < m.levels.size(); ++l) {
                sum_g += m.levels[l].n12 * g[l];
                sum_u += m.levels[l].n12 * u[l];
            }
            s.mean_g = sum_g / m.n12;
            const double mean_u = sum_u / m.n12;
            // g less its mean, from u where g is near 1.
            const bool from_u = s.mean_g > 0.5;
            s.ee = m.within12 + m.see;
            s.rr = m.srr;
            for (std::size_t l = 0; l < m.levels.size(); ++l) {
                const Level& level = m.levels[l];
                const double h = from_u ? mean_u - u[l] : g[l] - s.mean_g;
                s.eh += level.n12 * level.e12 * h;
                s.hh += level.n12 * h * h;
                s.gr += level.n13 * level.m13 * g[l];
                s.gg += level.n13 * g[l] * g[l];
            }
            s.qaa = 2.0 * s.n12;
            s.qab = -2.0 * s.n12 * s.mean_g;
            s.qbb = 2.0 * (s.hh + s.n12 * s.mean_g * s.mean_g);
            s.rbb = 2.0 * s.gg;
            out.push_back(s);
        }
        return out;
    }

    // The exact log-likelihood at (a, b), scaled, from the residuals of
    // each level; each member's contribution and sums of squares in `q`.
    double log_lik(const Shape& shape, const std::vector<MemberSums>& sums, double a, double b,
                   std::vector<std::pair<double, double>>* q = nullptr) const {
        const double scale2 = rate_scale_ * rate_scale_;
        double total = 0.0;
        if (q) q->clear();
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const Member& m = members_[i];
            const MemberSums& s = sums[i];
            const std::vector<double>& g = shape.g[i];
            const std::vector<double>& u = shape.u[i];
            const bool from_u = s.mean_g > 0.5;
            double mean_u = 0.0;
            if (from_u) {
                for (std::size_t l = 0; l < m.levels.size(); ++l) mean_u += m.levels[l].n12 * u[l];
                mean_u /= m.n12;
            }
            const double d = (m.mean12 - a) + b * s.mean_g;
            double q12 = m.within12, q13 = m.within13;
            for (std::size_t l = 0; l < m.levels.size(); ++l) {
                const Level& level = m.levels[l];
                const double h = from_u ? mean_u - u[l] : g[l] - s.mean_g;
                const double r12 = (level.e12 + b * h) + d, r13 = level.m13 - b * g[l];
                q12 += level.n12 * r12 * r12;
                q13 += level.n13 * r13 * r13;
            }
            if (q) q->emplace_back(q12 * scale2, q13 * scale2);
            total += series_log_lik(m.n12, q12 * scale2) + series_log_lik(m.n13, q13 * scale2);
        }
        return std::isnan(total) ? -infinite : total;
    }

    // Newton from each start: the separate maxima it reached and those
    // `known` already, the highest (by its exact likelihood) first, and of
    // equal ones the first reached.
    std::vector<Found> maxima_from(const Shape& shape, const std::vector<MemberSums>& sums,
                                   const std::vector<Candidate>& starts, std::vector<Found> known = {}) const {
        std::vector<Found> out = std::move(known);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const Candidate& start = starts[i];
            // A start where an earlier one was goes where it went.
            if (std::any_of(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(i),
                            [&](const Candidate& earlier) { return same_place(earlier, start); }))
                continue;
            const std::optional<NewtonEnd> end = newton(sums, start, out);
            if (!end || !std::isfinite(end->at.f)) continue;
            const Candidate& c = end->at;
            if (std::any_of(out.begin(), out.end(), [&](const Found& f) { return same_place(f.at, c); })) continue;
            out.push_back(Found{c, log_lik(shape, sums, c.a, c.b), end->settled});
        }
        std::stable_sort(out.begin(), out.end(), [](const Found& x, const Found& y) { return x.log_lik > y.log_lik; });
        return out;
    }

    // Each member's own optimum at this shape and the pooled least-squares
    // values, after `starts`.
    void add_every_start(const std::vector<MemberSums>& sums, std::vector<Candidate>& starts) const {
        Pooled pooled;
        for (const MemberSums& s : sums) {
            const InnerMaximum own = own_optimum(s);
            starts.push_back(Candidate{s.mean12 + own.b * s.mean_g, own.b});
            pooled.add(s, own.q12 > 0.0 ? s.n12 / own.q12 : 0.0, own.q13 > 0.0 ? s.n13 / own.q13 : 0.0);
        }
        if (const std::optional<Candidate> start = pooled.start()) starts.push_back(*start);
    }

    // The sum of the members' own suprema at this shape: the shared curve,
    // which holds their A and B equal, is nowhere above it.
    double separate_bound(const std::vector<MemberSums>& sums) const {
        const double scale2 = rate_scale_ * rate_scale_;
        double total = 0.0;
        for (const MemberSums& s : sums) {
            const InnerMaximum own = own_optimum(s);
            total += series_log_lik(s.n12, own.q12 * scale2) + series_log_lik(s.n13, own.q13 * scale2);
        }
        return std::isnan(total) ? infinite : total;
    }

private:
    // A member's own best B at this shape, its A free, by the cubic.
    static InnerMaximum own_optimum(const MemberSums& s) {
        SeriesQuadratics q;
        q.n12 = s.n12;
        q.n13 = s.n13;
        q.ee = s.ee;
        q.eh = s.eh;
        q.hh = s.hh;
        q.rr = s.rr;
        q.gr = s.gr;
        q.gg = s.gg;
        return inner_maximum(LinkedModel::two_variances, q, RootPolish::none);
    }

    // The member's levels of concentration, ascending, scaled.
    Member member_of(const TwoSeries& series) const {
        Member m;
        std::vector<double> sums12, sums13;
        for (const Observation& o : series.data) {
            const double c = o.conc / conc_scale_;
            auto at = std::lower_bound(m.levels.begin(), m.levels.end(), c,
                                       [](const Level& level, double x) { return level.conc < x; });
            const std::ptrdiff_t i = at - m.levels.begin();
            if (at == m.levels.end() || at->conc != c) {
                m.levels.insert(at, Level{c});
                sums12.insert(sums12.begin() + i, 0.0);
                sums13.insert(sums13.begin() + i, 0.0);
            }
            const std::size_t index = static_cast<std::size_t>(i);
            const double r = o.rate / rate_scale_;
            if (o.carbon_type == carbon12) {
                m.levels[index].n12 += 1.0;
                sums12[index] += r;
                m.n12 += 1.0;
                m.mean12 += r;
            } else {
                m.levels[index].n13 += 1.0;
                sums13[index] += r;
                m.n13 += 1.0;
            }
        }
        m.mean12 /= m.n12;
        for (std::size_t i = 0; i < m.levels.size(); ++i) {
            Level& level = m.levels[i];
            if (level.n12 > 0.0) level.e12 = sums12[i] / level.n12 - m.mean12;
            if (level.n13 > 0.0) level.m13 = sums13[i] / level.n13;
            m.see += level.n12 * level.e12 * level.e12;
            m.srr += level.n13 * level.m13 * level.m13;
        }
        for (const Observation& o : series.data) {
            const double c = o.conc / conc_scale_;
            const auto at = std::lower_bound(m.levels.begin(), m.levels.end(), c,
                                             [](const Level& level, double x) { return level.conc < x; });
            const double r = o.rate / rate_scale_;
            const double d = o.carbon_type == carbon12 ? (r - m.mean12) - at->e12 : r - at->m13;
            (o.carbon_type == carbon12 ? m.within12 : m.within13) += d * d;
        }
        m.srr += m.within13;
        return m;
    }

    // The gradient and Hessian in (a, b) of F = sum N12 ln Q12 + N13 ln Q13;
    // `defined` false where a sum of squares is not positive.
    struct Derivatives {
        bool defined = true;
        double ga = 0.0, gb = 0.0;
        double haa = 0.0, hab = 0.0, hbb = 0.0;
    };
    // F = sum N ln Q with one log for each distinct N: the sums of squares
    // that share a count are multiplied, the product kept between 2^-500 and
    // 2^500 by exact powers of two, and a sum of squares outside that range
    // taken by its own log.
    double objective(const std::vector<MemberSums>& sums, double a, double b) const {
        constexpr double big = 0x1p500, small = 0x1p-500;
        constexpr double log_big = 500.0 * std::numbers::ln2;
        double f = 0.0;
        for (const CountGroup& group : groups_) {
            double product = 1.0, apart = 0.0, powers = 0.0;
            for (const SeriesOf& term : group.terms) {
                const MemberSums& s = sums[term.member];
                double q = 0.0;
                if (term.series == Series::c12) {
                    const double d = (s.mean12 - a) + b * s.mean_g;
                    q = s.ee + b * (2.0 * s.eh + b * s.hh) + s.n12 * d * d;
                } else {
                    q = s.rr + b * (b * s.gg - 2.0 * s.gr);
                }
                if (!(q > 0.0)) return infinite;
                if (!(q >= small && q <= big)) {
                    apart += std::log(q);
                    continue;
                }
                product *= q;
                if (product > big) {
                    product *= small;
                    powers += 1.0;
                } else if (product < small) {
                    product *= big;
                    powers -= 1.0;
                }
            }
            f += group.count * ((std::log(product) + powers * log_big) + apart);
        }
        return std::isnan(f) ? infinite : f;
    }
    static Derivatives derivatives(const std::vector<MemberSums>& sums, double a, double b) {
        Derivatives out;
        for (const MemberSums& s : sums) {
            const double d = (s.mean12 - a) + b * s.mean_g;
            const double q12 = s.ee + b * (2.0 * s.eh + b * s.hh) + s.n12 * d * d;
            const double q13 = s.rr + b * (b * s.gg - 2.0 * s.gr);
            if (!(q12 > 0.0) || !(q13 > 0.0)) {
                out.defined = false;
                return out;
            }
            const double inv12 = 1.0 / q12, inv13 = 1.0 / q13;
            const double w12 = s.n12 * inv12, w13 = s.n13 * inv13;
            const double qa = -2.0 * s.n12 * d, qb = 2.0 * (s.eh + b * s.hh + s.n12 * d * s.mean_g);
            const double rb = 2.0 * (b * s.gg - s.gr);
            out.ga += w12 * qa;
            out.gb += w12 * qb + w13 * rb;
            out.haa += w12 * (s.qaa - qa * qa * inv12);
            out.hab += w12 * (s.qab - qa * qb * inv12);
            out.hbb += w12 * (s.qbb - qb * qb * inv12) + w13 * (s.rbb - rb * rb * inv13);
        }
        return out;
    }

    // Newton's method with a line search; where the Hessian is not positive
    // definite it is shifted until it is. Empty where an iterate, or the
    // point a full step from it, comes as close to one of the maxima `known`
    // as two ends of one maximum: it would end there.
    struct NewtonEnd {
        Candidate at;
        bool settled = false;
    };
    std::optional<NewtonEnd> newton(const std::vector<MemberSums>& sums, Candidate c,
                                    const std::vector<Found>& known) const {
        const auto is_known = [&](const Candidate& x) {
            return std::any_of(known.begin(), known.end(), [&](const Found& f) {
                return same_place(f.at, x, f.settled ? near_known_maximum : same_maximum);
            });
        };
        if (is_known(c)) return std::nullopt;
        c.f = objective(sums, c.a, c.b);
        if (!std::isfinite(c.f)) return NewtonEnd{c, false};
        for (int step = 0; step < newton_steps; ++step) {
            const Derivatives d = derivatives(sums, c.a, c.b);
            if (!d.defined) return NewtonEnd{c, true};
            double haa = d.haa, hbb = d.hbb;
            const double trace = haa + hbb, det = haa * hbb - d.hab * d.hab;
            const double smallest = 0.5 * (trace - std::sqrt(std::max(0.0, trace * trace - 4.0 * det)));
            const double scale = std::max({std::fabs(haa), std::fabs(hbb), 1.0E-300});
            if (!(smallest > 1.0E-12 * scale)) {
                const double shift = std::fabs(smallest) + 1.0E-6 * scale;
                haa += shift;
                hbb += shift;
            }
            const double det_shifted = haa * hbb - d.hab * d.hab;
            if (!(det_shifted > 0.0) || !std::isfinite(det_shifted)) return NewtonEnd{c, true};
            const double da = -(hbb * d.ga - d.hab * d.gb) / det_shifted;
            const double db = -(haa * d.gb - d.hab * d.ga) / det_shifted;
            if (is_known(Candidate{c.a + da, c.b + db})) return std::nullopt;
            double t = 1.0;
            Candidate next = c;
            bool fell = false;
            for (int h = 0; h < halvings; ++h, t *= 0.5) {
                next.a = c.a + t * da;
                next.b = c.b + t * db;
                next.f = objective(sums, next.a, next.b);
                if (next.f <= c.f) {
                    fell = true;
                    break;
                }
            }
            if (!fell) return NewtonEnd{c, true};
            const bool done = std::fabs(next.a - c.a) <= settled * (1.0 + std::fabs(c.a)) &&
                              std::fabs(next.b - c.b) <= settled * (1.0 + std::fabs(c.b));
            c = next;
            if (done) return NewtonEnd{c, true};
            if (is_known(c)) return std::nullopt;
        }
        return NewtonEnd{c, false};
    }

    // The weighted least-squares (a, b), each member's series weighted by
    // its own residual variance at this shape.
    struct Pooled {
        double m11 = 0.0, m12 = 0.0, m22 = 0.0, r1 = 0.0, r2 = 0.0;
        void add(const MemberSums& s, double w12, double w13) {
            const double w = w12 * s.n12;
            m11 += w;
            m12 -= w * s.mean_g;
            m22 += w12 * (s.hh + s.n12 * s.mean_g * s.mean_g) + w13 * s.gg;
            r1 += w * s.mean12;
            r2 += w13 * s.gr - w12 * (s.eh + s.n12 * s.mean_g * s.mean12);
        }
        std::optional<Candidate> start() const {
            const double det = m11 * m22 - m12 * m12;
            if (!(det > 0.0) || !std::isfinite(det)) return std::nullopt;
            return Candidate{(m22 * r1 - m12 * r2) / det, (m11 * r2 - m12 * r1) / det};
        }
    };

    // The members' series grouped by their counts of observations.
    struct SeriesOf {
        std::size_t member = 0;
        Series series = Series::c12;
    };
    struct CountGroup {
        double count = 0.0;
        std::vector<SeriesOf> terms;
    };
    void group_by_count() {
        for (std::size_t i = 0; i < members_.size(); ++i)
            for (const Series series : {Series::c12, Series::c13}) {
                const double count = series == Series::c12 ? members_[i].n12 : members_[i].n13;
                auto group =
                    std::find_if(groups_.begin(), groups_.end(), [&](const CountGroup& g) { return g.count == count; });
                if (group == groups_.end()) group = groups_.insert(groups_.end(), CountGroup{count, {}});
                group->terms.push_back(SeriesOf{i, series});
            }
    }

    std::vector<Member> members_;
    std::vector<CountGroup> groups_;
    double conc_scale_ = 1.0, rate_scale_ = 1.0;
};

// The settled maxima found at one K as starts at another, the highest
// first: as they were, and with B multiplied by `ratio`.
void carry_scaled(const std::vector<Found>& found, double ratio, std::vector<Candidate>& starts) {
    std::size_t carried = 0;
    for (std::size_t i = 0; i < found.size() && carried < carried_maxima; ++i) {
        const Found& f = found[i];
        if (!f.settled) continue;
        starts.push_back(f.at);
        starts.push_back(Candidate{f.at.a, f.at.b * ratio});
        ++carried;
    }
}

// From one ln K to another, B scaled so that the curve keeps its value at
// the highest concentration (B / K nearly constant where K is far above the
// concentrations).
void carry_on(const std::vector<Found>& found, double from_log_k, double to_log_k, double conc_scale,
              std::vector<Candidate>& starts) {
    carry_scaled(found, (std::exp(to_log_k) / conc_scale + 1.0) / (std::exp(from_log_k) / conc_scale + 1.0), starts);
}

// Where Newton's method starts at one K: from every start and the maxima
// found beside it, or from those maxima alone.
enum class Starts { every, carried };

// Every maximum in (A, B) that Newton's method reaches at ln K from the
// maxima found at the points beside it, and from every start where asked,
// the highest first. A maximum with a small basin is missed by the starts at
// some K and reached at others: carried along from where it was found, it
// is not lost between them.
// `shape` and `sums` those at ln K.
std::vector<Found> maxima_with(const CurveProblem& problem, double log_k, const Shape& shape,
                               const std::vector<MemberSums>& sums, Starts which,
                               std::initializer_list<std::pair<double, const std::vector<Found>*>> beside) {
    std::vector<Candidate> starts;
    starts.reserve(sums.size() + 1 + 2 * carried_maxima * beside.size());
    if (which == Starts::every) problem.add_every_start(sums, starts);
    for (const auto& [from_log_k, found] : beside)
        if (found) carry_on(*found, from_log_k, log_k, problem.conc_scale(), starts);
    return problem.maxima_from(shape, sums, starts);
}

std::vector<Found> maxima_at(const CurveProblem& problem, double log_k, Shape& shape, Starts which,
                             std::initializer_list<std::pair<double, const std::vector<Found>*>> beside) {
    problem.fill_finite_shape(log_k, shape);
    return maxima_with(problem, log_k, shape, problem.sums(shape), which, beside);
}

double best_of(const std::vector<Found>& found) { return found.empty() ? -infinite : found.front().log_lik; }

// The best at a limit of K: Newton from every start there and from the
// maxima found at the scan's point nearest it, with B as it was and scaled
// to keep the curve at the highest concentration (the plateau's B, or the
// line's slope, B / (K + 1) in the scaled units).
Found at_limit(const CurveProblem& problem, KLimit limit, const std::vector<Found>& nearest, double log_k) {
    const Shape shape = problem.limit_shape(limit);
    const std::vector<MemberSums> sums = problem.sums(shape);
    std::vector<Candidate> starts;
    problem.add_every_start(sums, starts);
    carry_scaled(nearest, 1.0 / (std::exp(log_k) / problem.conc_scale() + 1.0), starts);
    const std::vector<Found> found = problem.maxima_from(shape, sums, starts);
    return found.empty() ? Found{} : found.front();
}

// The best over the scan of ln K and its refinements, the limits apart. The
// profile over ln K is the highest of several smooth branches (one for each
// maximum in (A, B)), and a branch can peak narrowly between two points of
// the scan that lie below another branch's: every step of the scan with an
// end near the top is scanned again finely, and each local maximum of the
// finer scan near the top refined.
struct OuterBest {
    double log_lik = -infinite;
    double x = not_a_number;
    Candidate at;  // the maximum in (A, B) there
    // The maxima found at the scan's first and last points.
    std::vector<Found> first, last;
};

OuterBest outer_search(const CurveProblem& problem, const std::vector<double>& grid) {
    const std::size_t n = grid.size();
    std::vector<std::vector<Found>> found(n);
    Shape shape;                                   // reused at every point
    std::vector<std::vector<MemberSums>> sums(n);  // at each point, for the pass back too
    // The scan need only search where the members' own suprema leave the
    // curve room to come near the best: the best is sought from every start
    // first where their sum is highest.
    std::vector<double> bound(n);
    for (std::size_t j = 0; j < n; ++j) {
        problem.fill_finite_shape(grid[j], shape);
        sums[j] = problem.sums(shape);
        bound[j] = problem.separate_bound(sums[j]);
    }
    const std::size_t highest = static_cast<std::size_t>(std::max_element(bound.begin(), bound.end()) - bound.begin());
    problem.fill_finite_shape(grid[highest], shape);
    double reached = best_of(maxima_with(problem, grid[highest], shape, sums[highest], Starts::every, {}));
    std::vector<bool> searched(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        if (bound[j] < reached - every_start_margin) continue;
        problem.fill_finite_shape(grid[j], shape);
        found[j] = maxima_with(problem, grid[j], shape, sums[j], Starts::every,
                               {{j > 0 ? grid[j - 1] : 0.0, j > 0 ? &found[j - 1] : nullptr}});
        searched[j] = true;
        reached = std::max(reached, best_of(found[j]));
    }
    // Once more backwards, from the maxima of the point after alone, so that
    // a maximum found late is carried to the points before it too.
    for (std::size_t j = n - 1; j-- > 0;) {
        if (!searched[j]) continue;
        problem.fill_finite_shape(grid[j], shape);
        std::vector<Candidate> starts;
        carry_on(found[j + 1], grid[j + 1], grid[j], problem.conc_scale(), starts);
        found[j] = problem.maxima_from(shape, sums[j], starts, std::move(found[j]));
    }
    OuterBest best;
    const auto consider = [&](double x, const std::vector<Found>& here) {
        if (best_of(here) > best.log_lik) {
            best.log_lik = best_of(here);
            best.x = x;
            best.at = here.front().at;
        }
    };
    for (std::size_t j = 0; j < n; ++j) consider(grid[j], found[j]);
    best.first = found.front();
    best.last = found.back();
    if (!(best.log_lik > -infinite)) return best;
    const double top = best.log_lik;
    struct Scanned {
        double log_k;
        std::vector<Found> found;
    };
    // The steps scanned again: those with an end near the top, the highest
    // of them only where the profile is flat.
    std::vector<std::size_t> steps;
    for (std::size_t j = 0; j + 1 < n; ++j)
        if (std::max(best_of(found[j]), best_of(found[j + 1])) >= top - fine_margin) steps.push_back(j);
    const auto step_top = [&](std::size_t j) { return std::max(best_of(found[j]), best_of(found[j + 1])); };
    std::stable_sort(steps.begin(), steps.end(),
                     [&](std::size_t x, std::size_t y) { return step_top(x) > step_top(y); });
    if (steps.size() > fine_scanned_steps) steps.resize(fine_scanned_steps);
    std::vector<bool> fine(n, false);
    for (const std::size_t j : steps) fine[j] = true;
    // The finer scans and the refinements start from the maxima found at
    // the points around them alone: every start was tried at the scan's
    // points on both sides.
    std::vector<Scanned> scanned;  // the scan's points and the finer scans'
    for (std::size_t j = 0; j < n; ++j) {
        scanned.push_back({grid[j], found[j]});
        if (!fine[j]) continue;
        for (int i = 1; i < fine_steps; ++i) {
            const double x = grid[j] + (grid[j + 1] - grid[j]) * i / fine_steps;
            std::vector<Found> here =
                maxima_at(problem, x, shape, Starts::carried,
                          {{scanned.back().log_k, &scanned.back().found}, {grid[j + 1], &found[j + 1]}});
            consider(x, here);
            scanned.push_back({x, std::move(here)});
        }
    }
    // The finer scan's highest local maxima near the top refined.
    const std::size_t m = scanned.size();
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < m; ++i) {
        const double value = best_of(scanned[i].found);
        if (!(value >= top - fine_margin)) continue;
        const std::size_t before = i == 0 ? 0 : i - 1, after = std::min(i + 1, m - 1);
        if (value >= best_of(scanned[before].found) && value >= best_of(scanned[after].found)) peaks.push_back(i);
    }
    std::stable_sort(peaks.begin(), peaks.end(), [&](std::size_t x, std::size_t y) {
        return best_of(scanned[x].found) > best_of(scanned[y].found);
    });
    if (peaks.size() > refined_peaks) peaks.resize(refined_peaks);
    for (const std::size_t i : peaks) {
        const std::size_t before = i == 0 ? 0 : i - 1, after = std::min(i + 1, m - 1);
        const double low = scanned[before].log_k, high = scanned[after].log_k;
        if (!(high > low)) continue;
        const auto maxima = [&](double t) {
            return maxima_at(
                problem, t, shape, Starts::carried,
                {{scanned[i].log_k, &scanned[i].found}, {low, &scanned[before].found}, {high, &scanned[after].found}});
        };
        const auto at = [&](double t) { return best_of(maxima(t)); };
        const double x = bracketed_maximum_from(at, low, scanned[i].log_k, high, refine_bits, refine_steps).first;
        consider(x, maxima(x));
    }
    return best;
}

}  // namespace

SharedCurveFit fit_shared_curve(std::span<const PreparedMember* const> members) {
    const CurveProblem problem(members);
    double low = infinite, high = -infinite, conc_low = infinite, conc_high = -infinite;
    for (const PreparedMember* m : members) {
        low = std::min(low, m->series.log_k_low());
        high = std::max(high, m->series.log_k_high());
        conc_low = std::min(conc_low, std::log(m->series.min_conc));
        conc_high = std::max(conc_high, std::log(m->series.max_conc));
    }
    const std::vector<double> grid = k_scan_points(low, high, conc_low, conc_high);
    const OuterBest outer = outer_search(problem, grid);
    // The best so far: where (a finite ln K, or a limit), and its (a, b).
    double best_l = outer.log_lik, best_x = outer.x;
    Candidate best_ab = outer.at;
    std::optional<KLimit> best_limit;
    std::array<Found, 2> limits{};
    for (const KLimit limit : {KLimit::zero, KLimit::infinity}) {
        const bool zero = limit == KLimit::zero;
        limits[zero ? 0 : 1] =
            at_limit(problem, limit, zero ? outer.first : outer.last, zero ? grid.front() : grid.back());
    }
    for (const KLimit limit : {KLimit::zero, KLimit::infinity}) {
        const Found& l = limits[limit == KLimit::zero ? 0 : 1];
        if (l.log_lik > best_l) {
            best_l = l.log_lik;
            best_ab = l.at;
            best_limit = limit;
        }
    }
    SharedCurveFit out;
    out.log_lik = best_l;
    if (!(best_l > -infinite)) return out;
    const Shape shape = best_limit ? problem.limit_shape(*best_limit) : problem.finite_shape(best_x);
    const std::vector<MemberSums> sums = problem.sums(shape);
    // The search's own maximum in (A, B): every start alone may miss it.
    const Candidate& c = best_ab;
    std::vector<std::pair<double, double>> q;
    out.log_lik = problem.log_lik(shape, sums, c.a, c.b, &q);
    const double rate_scale = problem.rate_scale();
    out.a = c.a * rate_scale;
    out.k_limit = best_limit;
    if (!best_limit) {
        out.b = c.b * rate_scale;
        out.k = std::exp(best_x);
    } else if (*best_limit == KLimit::zero) {
        out.b = c.b * rate_scale;
    } else {
        out.initial_slope = c.b * rate_scale / problem.conc_scale();
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const double n12 = members[i]->series.n12, n13 = members[i]->series.n13;
        out.v12.push_back(q[i].first / n12);
        out.v13.push_back(q[i].second / n13);
        out.member_log_liks.push_back(series_log_lik(n12, q[i].first) + series_log_lik(n13, q[i].second));
    }
    return out;
}

}  // namespace tarnek
