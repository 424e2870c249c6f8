#!/usr/bin/python3
"""tarnek-fit's benchmark work done in SciPy, for comparison.

(a) One data set of 16 + 16 observations, from reading its file to the report
    values (models 1, 2 and 3 by maximum likelihood, model 2's standard errors,
    the two likelihood-ratio tests): median time over many repeats.
(b) A batch of 1,000 generated data sets of the same shape on one core:
    data sets per second.
(c) The profile-likelihood 95 % intervals of model 2's A, B, K and P = 100B/A
    for that data set, from its fit: median time.
(d) The same data set's report values with parametric-bootstrap P-values of
    both tests, 999 replicates each, on one core: time.

Each model is maximised through its profile log-likelihood in (B, K), the
other parameters having closed forms there, by BFGS with the analytic gradient
from the best point of a grid of K; models 1 and 3 start at model 2's optimum.
A profile bound is found by doubling steps outwards from the estimate until
2(l_hat - l_p) passes the cut-off, then by Brent's method, the other two
parameters maximised (BFGS again) from the previous point at each step.
"""

import os

for _variable in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[_variable] = "1"  # one core, as in the batch benchmark it is compared with

import statistics
import tempfile
import time

import numpy as np
from scipy import optimize, stats

# The benchmarks' design: 16 concentrations, each once in each series.
CONC = np.array([0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.5, 2.0])


def generated_data_sets(count, seed=12345):
    """(conc, rate, type) arrays drawn from model 2, B, K and the noise varied from set to set."""
    rng = np.random.default_rng(seed)
    sets = []
    for _ in range(count):
        b, k = 0.1 + 0.1 * rng.random(), 0.02 + 0.08 * rng.random()
        sd12, sd13 = 0.01 + 0.01 * rng.random(), 0.003 + 0.003 * rng.random()
        f = b * CONC / (k + CONC)
        rate = np.concatenate([1.0 - f + sd12 * rng.standard_normal(16), f + sd13 * rng.standard_normal(16)])
        sets.append(np.column_stack([np.tile(CONC, 2), rate, np.repeat([12.0, 13.0], 16)]))
    return sets


def profile(model, c12, r12, c13, r13, b, k, a=None):
    """Log-likelihood maximised over all but (B, K), and its gradient in (B, K).

    With `a` given (model 2), A is held there too and the gradient is in (A, B, K).
    """
    f12, f13 = b * c12 / (k + c12), b * c13 / (k + c13)
    y12 = r12 + f12
    if model == 3:  # 12C mean a + s c - f: the line by least squares
        dc = c12 - c12.mean()
        e12 = y12 - y12.mean() - (dc @ y12) / (dc @ dc) * dc
    else:
        e12 = y12 - (y12.mean() if a is None else a)
    e13 = r13 - f13
    n12, n13 = len(c12), len(c13)
    rss12, rss13 = e12 @ e12, e13 @ e13
    d12 = np.array([c12 / (k + c12), -b * c12 / (k + c12) ** 2])
    d13 = np.array([c13 / (k + c13), -b * c13 / (k + c13) ** 2])
    if model == 1:
        n, rss = n12 + n13, rss12 + rss13
        return -0.5 * n * (np.log(2 * np.pi * rss / n) + 1), -(n / rss) * (d12 @ e12 - d13 @ e13)
    loglik = -0.5 * n12 * (np.log(2 * np.pi * rss12 / n12) + 1) - 0.5 * n13 * (np.log(2 * np.pi * rss13 / n13) + 1)
    grad = -(n12 / rss12) * (d12 @ e12) + (n13 / rss13) * (d13 @ e13)
    # Centred residuals are orthogonal to a constant, so with A held the gradient in (B, K) keeps this form.
    return loglik, grad if a is None else np.append((n12 / rss12) * e12.sum(), grad)


def fit(model, series, b, k):
    """(logLik, B, K) at the maximum, searched in (B, ln K) from (b, k)."""
    def negative(x):
        kx = np.exp(x[1])
        loglik, grad = profile(model, *series, x[0], kx)
        return -loglik, -np.array([grad[0], grad[1] * kx])

    result = optimize.minimize(negative, [b, np.log(k)], jac=True, method="BFGS")
    return -result.fun, result.x[0], np.exp(result.x[1])


def grid_start(c12, r12, c13, r13):
    """The best model-2 point over a grid of K, with (A, B) by least squares at each K."""
    conc = np.concatenate([c12, c13])
    k = np.geomspace(conc.min() / 10, conc.max() * 10, 30)[:, None]
    g12, g13 = c12 / (k + c12), c13 / (k + c13)  # one row per K
    d12 = r12 - r12.mean()
    b = ((g13 * r13).sum(1) - (g12 * d12).sum(1)) / ((g12 * (g12 - g12.mean(1, keepdims=True))).sum(1) + (g13**2).sum(1))
    e12 = d12 + b[:, None] * (g12 - g12.mean(1, keepdims=True))
    e13 = r13 - b[:, None] * g13
    best = np.argmax(-len(c12) * np.log((e12**2).sum(1)) - len(c13) * np.log((e13**2).sum(1)))
    return b[best], k[best, 0]


def split(data):
    """(c12, r12, c13, r13) of a (conc, rate, type) array."""
    c, r, t = data[:, 0], data[:, 1], data[:, 2]
    return c[t == 12], r[t == 12], c[t == 13], r[t == 13]


def analyse(data):
    """The report values of one data set: model 2's estimates with standard errors, the tests."""
    series = split(data)
    c12, r12, c13, r13 = series
    l2, b, k = fit(2, series, *grid_start(*series))
    l1, b1, k1 = fit(1, series, b, k)
    l3, _, _ = fit(3, series, b, k)

    f12, f13 = b * c12 / (k + c12), b * c13 / (k + c13)
    a = (r12 + f12).mean()
    s2_12, s2_13 = ((r12 - a + f12) ** 2).mean(), ((r13 - f13) ** 2).mean()
    g12 = np.column_stack([np.ones_like(c12), -c12 / (k + c12), b * c12 / (k + c12) ** 2])
    g13 = np.column_stack([np.zeros_like(c13), c13 / (k + c13), -b * c13 / (k + c13) ** 2])
    cov = np.linalg.inv(g12.T @ g12 / s2_12 + g13.T @ g13 / s2_13)
    p_grad = np.array([-100 * b / a**2, 100 / a, 0.0])
    t_var, t_total = 2 * (l2 - l1), 2 * (l3 - l2)
    return {
        "A": a, "B": b, "K": k, "P": 100 * b / a,
        "se": np.append(np.sqrt(np.diag(cov)), np.sqrt(p_grad @ cov @ p_grad)),
        "logLik": (l1, l2, l3),
        "equal_variances": (t_var, stats.chi2.sf(t_var, 1)),
        "constant_total": (t_total, stats.chi2.sf(t_total, 1)),
        "null_fits": {1: (b1, k1), 2: (b, k)},  # (B, K) of the two tests' null models
    }


def held(term, value, x):
    """(A, B, K) with `term` held at `value`, from the two free parameters x (K free as ln K), and d(A, B, K)/dx."""
    if term == "K":
        return (x[0], x[1], value), np.array([[1, 0], [0, 1], [0, 0]])
    k = np.exp(x[1])
    if term == "A":
        return (value, x[0], k), np.array([[0, 0], [1, 0], [0, k]])
    if term == "B":
        return (x[0], value, k), np.array([[1, 0], [0, 0], [0, k]])
    return (x[0], value * x[0] / 100, k), np.array([[1, 0], [value / 100, 0], [0, k]])  # P: B = P A / 100


def free(term, point):
    """The free parameters of `held` at the (A, B, K) point."""
    a, b, k = point
    return {"A": [b, np.log(k)], "B": [a, np.log(k)], "K": [a, b], "P": [a, np.log(k)]}[term]


def held_profile(series, term, value, start):
    """l_p(value) of model 2, maximised over the free parameters from the (A, B, K) point start; and the maximiser."""
    def negative(x):
        (a, b, k), jacobian = held(term, value, x)
        loglik, grad = profile(2, *series, b, k, a=a)
        return -loglik, -(grad @ jacobian)

    result = optimize.minimize(negative, free(term, start), jac=True, method="BFGS")
    return -result.fun, held(term, value, result.x)[0]


def profile_bound(series, result, term, direction, cutoff=3.841459, max_doublings=40):
    """One bound of a profile interval: outwards by doubling steps until 2(l_hat - l_p) exceeds the
    cut-off, then the crossing by Brent's method, each profile from the last one's maximiser; NaN when open."""
    estimate, se = result[term], result["se"]["ABKP".index(term)]
    if term == "K":  # K is positive and its profile skewed: steps in ln K, of its relative standard error
        step = np.clip(se / estimate, 1e-3, 1.0)
        value = lambda t: estimate * np.exp(direction * t * step)
    else:
        value = lambda t: estimate + direction * t * se
    target = result["logLik"][1] - cutoff / 2
    warm = (result["A"], result["B"], result["K"])

    def above_cutoff(t):
        nonlocal warm
        loglik, warm = held_profile(series, term, value(t), warm)
        return loglik - target

    inside, t = 0.0, 1.0
    for _ in range(max_doublings):
        if above_cutoff(t) < 0:
            return value(optimize.brentq(above_cutoff, inside, t))
        inside, t = t, 2 * t
    return np.nan


def profile_intervals(series, result):
    """The profile-likelihood 95 % intervals of A, B, K and P, as {term: (low, high)}."""
    return {term: (profile_bound(series, result, term, -1), profile_bound(series, result, term, +1))
            for term in "ABKP"}


def simulated(null, series, b, k, rng):
    """A data set drawn from model `null` (1 or 2) fitted at (B, K): the same concentrations, normal errors
    with the fit's variance of each series."""
    c12, r12, c13, r13 = series
    f12, f13 = b * c12 / (k + c12), b * c13 / (k + c13)
    a = (r12 + f12).mean()
    rss12, rss13 = ((r12 - a + f12) ** 2).sum(), ((r13 - f13) ** 2).sum()
    if null == 1:
        sd12 = sd13 = np.sqrt((rss12 + rss13) / (len(c12) + len(c13)))
    else:
        sd12, sd13 = np.sqrt(rss12 / len(c12)), np.sqrt(rss13 / len(c13))
    return c12, a - f12 + sd12 * rng.standard_normal(len(c12)), c13, f13 + sd13 * rng.standard_normal(len(c13))


def bootstrap_p(null, series, b, k, statistic, replicates, rng):
    """P = (1 + #{T* >= T}) / (R + 1) for the test of model `null` inside model null + 1, the replicates
    drawn from the null's fit at (B, K); each refitted by the null from (B, K), then the larger model from there."""
    at_least = counted = 0
    for _ in range(replicates):
        sim = simulated(null, series, b, k, rng)
        l0, b0, k0 = fit(null, sim, b, k)
        l1, _, _ = fit(null + 1, sim, b0, k0)
        if np.isfinite(l1 - l0):  # a refit that reached no finite likelihood is left out
            counted += 1
            at_least += 2 * (l1 - l0) >= statistic
    return (1 + at_least) / (counted + 1)


def bootstrap(data, replicates=999, seed=2024):
    """The report values of one data set with the bootstrap P-values of both tests."""
    result, series, rng = analyse(data), split(data), np.random.default_rng(seed)
    for null, test in ((1, "equal_variances"), (2, "constant_total")):
        p = bootstrap_p(null, series, *result["null_fits"][null], result[test][0], replicates, rng)
        result[test] = (*result[test], p)
    return result


def main():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "set.dat")
        np.savetxt(path, generated_data_sets(1)[0], fmt="%.17g %.17g %d")
        times = []
        for _ in range(500):
            start = time.perf_counter()
            analyse(np.loadtxt(path))
            times.append(time.perf_counter() - start)
    print(f"one data set, file to report values: {statistics.median(times) * 1e6:.0f} us (median of {len(times)})")

    sets = generated_data_sets(1000)
    start = time.perf_counter()
    for data in sets:
        analyse(data)
    elapsed = time.perf_counter() - start
    print(f"batch of {len(sets)} data sets on one core: {len(sets) / elapsed:.0f} data sets/s")

    data = generated_data_sets(1)[0]
    result, series = analyse(data), split(data)
    times = []
    for _ in range(50):
        start = time.perf_counter()
        profile_intervals(series, result)
        times.append(time.perf_counter() - start)
    print(f"profile intervals of A, B, K and P: {statistics.median(times) * 1e3:.1f} ms (median of {len(times)})")

    start = time.perf_counter()
    result = bootstrap(data)
    elapsed = time.perf_counter() - start
    print(f"--bootstrap 999 on one data set, both tests, on one core: {elapsed:.2f} s"
          f" (P = {result['equal_variances'][2]:.4f}, {result['constant_total'][2]:.4f})")


if __name__ == "__main__":
    main()
