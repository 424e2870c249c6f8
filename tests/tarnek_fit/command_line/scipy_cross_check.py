#!/usr/bin/env python3
"""Fits tarnek-fit's three models again with SciPy and compares with its JSON.

Usage: scipy_cross_check.py TARNEK_FIT_BINARY

Data sets are drawn from model 2 with a fixed seed, at rates near 1, near 1E-3
and near 1E6, and written as one CSV file with a sample column. Each model is
maximised here through its profile log-likelihood in (B, K) -- every other
parameter has a closed form at fixed (B, K) -- by Nelder-Mead from several
starts, then polished by solving for a zero of the analytic gradient. Model 2's
A, B, K, the three log-likelihoods and model 2's standard errors from the
information sum g g' / sigma^2 must agree with the program's JSON.
Exit status 0 on agreement, 1 with one line per mismatch.
"""

import json
import os
import subprocess
import sys
import tempfile


def import_numerics():
    """numpy and scipy, or a loud failure: a missing library is no pass."""
    try:
        import numpy
        import scipy.optimize
        return numpy, scipy.optimize
    except ImportError as error:
        # CMake may find an interpreter (a version manager's, say) other than
        # the system one that the distribution's scipy is installed for.
        system_python = "/usr/bin/python3"
        if (os.environ.get("TARNEK_SCIPY_REEXEC") is None and os.path.exists(system_python)
                and os.path.realpath(sys.executable) != os.path.realpath(system_python)):
            os.environ["TARNEK_SCIPY_REEXEC"] = "1"
            os.execv(system_python, [system_python] + sys.argv)
        sys.exit(f"scipy_cross_check: cannot import numpy and scipy ({error}); "
                 f"install them for {sys.executable}")


np, optimize = import_numerics()

PARAMETER_RTOL = 1e-6
LOGLIK_ATOL = 1e-6  # times (1 + |l|)
STD_ERROR_RTOL = 1e-6

# (name, A, B, K, sd12, sd13, N12, N13, concentration range, other-type rows)
CASES = [
    ("unit_16_16", 1.0, 0.15, 0.04, 0.010, 0.004, 16, 16, (0.005, 1.0), 0),
    ("mega_8_8", 1.2e6, 2.5e5, 30.0, 4.0e3, 1.5e3, 8, 8, (1.0, 500.0), 0),
    ("unit_20_12", 1.0, 0.5, 0.2, 0.020, 0.008, 20, 12, (0.01, 2.0), 0),
    ("mega_12_20", 3.5e6, 1.2e6, 2e-3, 2.0e4, 8.0e3, 12, 20, (1e-4, 0.05), 0),
    ("unit_10_14", 0.8, 0.3, 5.0, 0.006, 0.006, 10, 14, (0.5, 50.0), 3),
    ("milli_18_9", 2e-3, 4e-4, 0.1, 2e-5, 6e-6, 18, 9, (0.005, 2.0), 0),
    ("mega_15_17", 9.0e5, 3.0e5, 0.5, 3.0e3, 1.0e3, 15, 17, (0.02, 10.0), 0),
]


def concentrations(rng, count, low, high):
    """Log-spaced levels with replicates, in random order."""
    levels = np.geomspace(low, high, max(4, count // 2))
    return rng.permutation(np.resize(levels, count))


def generate(rng):
    """One list of (conc, rate, type) rows per case, as the text written to the CSV."""
    data_sets = {}
    for name, a, b, k, sd12, sd13, n12, n13, (low, high), n_other in CASES:
        rows = []
        for c in concentrations(rng, n12, low, high):
            rows.append((c, a - b * c / (k + c) + sd12 * rng.standard_normal(), 12))
        for c in concentrations(rng, n13, low, high):
            rows.append((c, b * c / (k + c) + sd13 * rng.standard_normal(), 13))
        for c in concentrations(rng, n_other, low, high):
            rows.append((c, 0.5 * a + sd12 * rng.standard_normal(), 14))
        order = rng.permutation(len(rows))
        data_sets[name] = [(f"{rows[i][0]:.10g}", f"{rows[i][1]:.10g}", rows[i][2]) for i in order]
    return data_sets


class Series:
    """The 12C and 13C observations of one data set; other types take no part."""

    def __init__(self, rows):
        conc = np.array([float(r[0]) for r in rows])
        rate = np.array([float(r[1]) for r in rows])
        kind = np.array([r[2] for r in rows])
        self.c12, self.r12 = conc[kind == 12], rate[kind == 12]
        self.c13, self.r13 = conc[kind == 13], rate[kind == 13]
        self.n12, self.n13 = len(self.c12), len(self.c13)
        self.n = self.n12 + self.n13


def profile(model, s, b, k):
    """Model's log-likelihood maximised over all but (B, K), its gradient in (B, K),
    and the closed-form values at that point."""
    f12, f13 = b * s.c12 / (k + s.c12), b * s.c13 / (k + s.c13)
    y12 = s.r12 + f12  # 12C mean is (A or a + s c) - f
    if model == 3:
        design = np.column_stack([np.ones(s.n12), s.c12])
        line = np.linalg.lstsq(design, y12, rcond=None)[0]
        e12 = y12 - design @ line
        extra = {"a": line[0], "s": line[1]}
    else:
        extra = {"A": y12.mean()}
        e12 = y12 - extra["A"]
    e13 = s.r13 - f13
    rss12, rss13 = e12 @ e12, e13 @ e13
    # d f / d(B, K); the closed-form parameters drop out of the gradient at their optimum.
    d12 = np.array([s.c12 / (k + s.c12), -b * s.c12 / (k + s.c12) ** 2])
    d13 = np.array([s.c13 / (k + s.c13), -b * s.c13 / (k + s.c13) ** 2])
    if model == 1:
        rss = rss12 + rss13
        loglik = -0.5 * s.n * (np.log(2 * np.pi * rss / s.n) + 1)
        grad = -(s.n / rss) * (d12 @ e12 - d13 @ e13)
        extra["sigma2"] = rss / s.n
    else:
        loglik = (-0.5 * s.n12 * (np.log(2 * np.pi * rss12 / s.n12) + 1)
                  - 0.5 * s.n13 * (np.log(2 * np.pi * rss13 / s.n13) + 1))
        grad = -(s.n12 / rss12) * (d12 @ e12) + (s.n13 / rss13) * (d13 @ e13)
        extra["sigma2_12"], extra["sigma2_13"] = rss12 / s.n12, rss13 / s.n13
    return loglik, grad, extra


def fit(model, s):
    """Maximum of the profile log-likelihood, searched in x = (B / scale, ln K)."""
    scale = max(np.abs(s.r13).max(), np.finfo(float).tiny)

    def point(x):
        return x[0] * scale, np.exp(x[1])

    def negative(x):
        loglik = profile(model, s, *point(x))[0]
        return -loglik if np.isfinite(loglik) else np.inf

    def gradient(x):
        b, k = point(x)
        grad = profile(model, s, b, k)[1]
        return np.array([grad[0] * scale, grad[1] * k])

    conc = np.concatenate([s.c12, s.c13])
    best = None
    for k in np.geomspace(conc.min(), conc.max(), 5):
        g = s.c13 / (k + s.c13)
        start = np.array([(g @ s.r13) / (g @ g) / scale, np.log(k)])
        trial = optimize.minimize(negative, start, method="Nelder-Mead",
                                  options={"xatol": 1e-10, "fatol": 1e-13, "maxiter": 20000})
        if best is None or trial.fun < best.fun:
            best = trial
    polished = optimize.root(gradient, best.x, method="hybr", options={"xtol": 1e-14})
    x = polished.x if negative(polished.x) <= best.fun + 1e-12 * (1 + abs(best.fun)) else best.x
    b, k = point(x)
    loglik, _, extra = profile(model, s, b, k)
    return {"logLik": loglik, "B": b, "K": k, **extra}


def information_std_errors(s, p):
    """sqrt(diag(I^-1)), I = sum g g' / sigma^2 over both series, for model 2's (A, B, K)."""
    b, k = p["B"], p["K"]  # the expected rates are linear in A
    g12 = np.column_stack([np.ones(s.n12), -s.c12 / (k + s.c12), b * s.c12 / (k + s.c12) ** 2])
    g13 = np.column_stack([np.zeros(s.n13), s.c13 / (k + s.c13), -b * s.c13 / (k + s.c13) ** 2])
    info = g12.T @ g12 / p["sigma2_12"] + g13.T @ g13 / p["sigma2_13"]
    return np.sqrt(np.diag(np.linalg.inv(info)))


def relative_gap(mine, theirs):
    return abs(mine - theirs) / max(abs(mine), np.finfo(float).tiny)


def compare(name, s, result):
    """One message per disagreement between the SciPy fits and the program's result."""
    if result.get("error") is not None:
        return [f"{name}: tarnek-fit reports an error: {result['error']}"]
    problems = []
    for key, expected in (("n12", s.n12), ("n13", s.n13)):
        if result.get(key) != expected:
            problems.append(f"{name}: {key} is {result.get(key)}, expected {expected}")
    fits = {m: fit(m, s) for m in (1, 2, 3)}
    for m, mine in fits.items():
        theirs = result["models"][f"model{m}"]
        if theirs is None:
            problems.append(f"{name}: model {m} has no fit")
            continue
        gap = abs(mine["logLik"] - theirs["logLik"])
        if not gap <= LOGLIK_ATOL * (1 + abs(mine["logLik"])):
            problems.append(f"{name}: model {m} logLik {theirs['logLik']!r}, "
                            f"SciPy {mine['logLik']!r} (difference {gap:.3g})")
    mine = fits[2]
    model2 = result["models"]["model2"]
    if model2 is not None:
        for term in ("A", "B", "K"):
            gap = relative_gap(mine[term], model2["parameters"][term])
            if not gap <= PARAMETER_RTOL:
                problems.append(f"{name}: model 2 {term} {model2['parameters'][term]!r}, "
                                f"SciPy {mine[term]!r} (relative difference {gap:.3g})")
    errors = {e["term"]: e["std_error"] for e in result["estimates"]}
    for term, se in zip(("A", "B", "K"), information_std_errors(s, mine)):
        theirs = errors.get(term)
        gap = np.inf if theirs is None else relative_gap(se, theirs)
        if not gap <= STD_ERROR_RTOL:
            problems.append(f"{name}: std_error of {term} {theirs!r}, "
                            f"SciPy {se!r} (relative difference {gap:.3g})")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: scipy_cross_check.py TARNEK_FIT_BINARY")
    data_sets = generate(np.random.default_rng(20240611))
    with tempfile.TemporaryDirectory() as tmp:
        csv_path = os.path.join(tmp, "sets.csv")
        with open(csv_path, "w") as out:
            out.write("sample,conc,rate,type\n")
            for name, rows in data_sets.items():
                out.writelines(f"{name},{c},{r},{t}\n" for c, r, t in rows)
        json_path = os.path.join(tmp, "out.json")
        run = subprocess.run([sys.argv[1], "--json", json_path, "--quiet", csv_path],
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print(f"tarnek-fit exited with {run.returncode}: {run.stderr.strip()}")
            return 1
        with open(json_path) as report:
            results = {d["name"]: d for d in json.load(report)["data_sets"]}

    problems = []
    for name, rows in data_sets.items():
        result = results.get(f"{csv_path}:{name}")
        if result is None:
            problems.append(f"{name}: missing from the JSON")
            continue
        problems += compare(name, Series(rows), result)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(data_sets)} data sets agree with SciPy")
    return 0


if __name__ == "__main__":
    sys.exit(main())
