#!/usr/bin/python3
"""tarnek-fit's benchmark work done in SciPy, for comparison.

(a) One data set of 16 + 16 observations, from reading its file to the report
    values (models 1, 2 and 3 by maximum likelihood, model 2's standard errors,
    the two likelihood-ratio tests): median time over many repeats.
(b) A batch of 1,000 generated data sets of the same shape on one core:
    data sets per second.

Each model is maximised through its profile log-likelihood in (B, K), the
other parameters having closed forms there, by BFGS with the analytic gradient
from the best point of a grid of K; models 1 and 3 start at model 2's optimum.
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


def profile(model, c12, r12, c13, r13, b, k):
    """Log-likelihood maximised over all but (B, K), and its gradient in (B, K)."""
    f12, f13 = b * c12 / (k + c12), b * c13 / (k + c13)
    y12 = r12 + f12
    if model == 3:  # 12C mean a + s c - f: the line by least squares
        dc = c12 - c12.mean()
        e12 = y12 - y12.mean() - (dc @ y12) / (dc @ dc) * dc
    else:
        e12 = y12 - y12.mean()
    e13 = r13 - f13
    n12, n13 = len(c12), len(c13)
    rss12, rss13 = e12 @ e12, e13 @ e13
    d12 = np.array([c12 / (k + c12), -b * c12 / (k + c12) ** 2])
    d13 = np.array([c13 / (k + c13), -b * c13 / (k + c13) ** 2])
    if model == 1:
        n, rss = n12 + n13, rss12 + rss13
        return -0.5 * n * (np.log(2 * np.pi * rss / n) + 1), -(n / rss) * (d12 @ e12 - d13 @ e13)
    loglik = -0.5 * n12 * (np.log(2 * np.pi * rss12 / n12) + 1) - 0.5 * n13 * (np.log(2 * np.pi * rss13 / n13) + 1)
    return loglik, -(n12 / rss12) * (d12 @ e12) + (n13 / rss13) * (d13 @ e13)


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


def analyse(data):
    """The report values of one data set: model 2's estimates with standard errors, the tests."""
    c, r, t = data[:, 0], data[:, 1], data[:, 2]
    series = (c[t == 12], r[t == 12], c[t == 13], r[t == 13])
    c12, r12, c13, r13 = series
    l2, b, k = fit(2, series, *grid_start(*series))
    l1, _, _ = fit(1, series, b, k)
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
    }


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


if __name__ == "__main__":
    main()
