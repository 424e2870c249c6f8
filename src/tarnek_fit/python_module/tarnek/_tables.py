"""The tables of a fit, in long form, built from tarnek-fit's JSON document:
Python's json reads every number back to the very double the command
wrote, and a null (a value that does not exist) becomes NaN or None."""

import csv
import io

import pandas


def _frame(rows, leading):
    # The leading columns always, even without a row; any others in the
    # order the JSON gives them.
    columns = list(leading)
    for row in rows:
        for key in row:
            if key not in columns:
                columns.append(key)
    return pandas.DataFrame(rows, columns=columns)


def _each(document, key):
    for data_set in document["data_sets"]:
        for row in data_set[key] or []:
            yield data_set["name"], row


def data_sets(document):
    rows = []
    for d in document["data_sets"]:
        start = d["start"] or {}
        variances = d["variances"] or {}
        line = d["model3_line"] or {}
        rows.append(
            {
                "data_set": d["name"],
                "n12": d["n12"],
                "n13": d["n13"],
                "n_other": d["n_other"],
                "conc_unit": d["units"]["conc"],
                "rate_unit": d["units"]["rate"],
                "start_B": start.get("B"),
                "start_K": start.get("K"),
                "start_method": start.get("method"),
                "variance_12C": variances.get("12C"),
                "variance_13C": variances.get("13C"),
                "model3_intercept": line.get("intercept"),
                "model3_slope": line.get("slope"),
                "error": d["error"],
            }
        )
    return _frame(rows, ["data_set"])


def estimates(document):
    rows = [{"data_set": name, **row} for name, row in _each(document, "estimates")]
    return _frame(rows, ["data_set", "term", "estimate", "std_error", "std_error_observed", "conf_low", "conf_high"])


def models(document):
    rows = []
    for d in document["data_sets"]:
        for model, fitted in (d["models"] or {}).items():
            if fitted is None:
                continue
            scalars = {key: value for key, value in fitted.items() if key != "parameters"}
            rows.append({"data_set": d["name"], "model": model, **scalars})
    return _frame(rows, ["data_set", "model", "logLik", "AIC", "AICc", "BIC", "converged"])


def parameters(document):
    rows = []
    for d in document["data_sets"]:
        for model, fitted in (d["models"] or {}).items():
            if fitted is None:
                continue
            for parameter, value in fitted["parameters"].items():
                rows.append({"data_set": d["name"], "model": model, "parameter": parameter, "estimate": value})
    return _frame(rows, ["data_set", "model", "parameter", "estimate"])


def covariance(document):
    rows = []
    for d in document["data_sets"]:
        if d["covariance"] is None:
            continue
        correlation = d["correlation"]
        for i, first in enumerate("ABK"):
            for j, second in enumerate("ABK"):
                rows.append(
                    {
                        "data_set": d["name"],
                        "term_1": first,
                        "term_2": second,
                        "covariance": d["covariance"][i][j],
                        "correlation": correlation[i][j] if correlation is not None else None,
                    }
                )
    return _frame(rows, ["data_set", "term_1", "term_2", "covariance", "correlation"])


def tests(document):
    rows = [{"data_set": name, **row} for name, row in _each(document, "tests")]
    return _frame(rows, ["data_set", "name", "statistic", "df", "p_value"])


def diagnostics(document):
    rows = [{"data_set": name, **row} for name, row in _each(document, "diagnostics")]
    return _frame(rows, ["data_set", "series", "test", "statistic", "p_value"])


def residuals(document):
    rows = [{"data_set": name, **row} for name, row in _each(document, "residuals")]
    return _frame(rows, ["data_set", "conc", "rate", "type", "fitted", "residual"])


def warnings(document):
    rows = [{"data_set": name, "warning": text} for name, text in _each(document, "warnings")]
    return _frame(rows, ["data_set", "warning"])


def errors(document):
    rows = [{"data_set": d["name"], "error": d["error"]} for d in document["data_sets"] if d["error"] is not None]
    return _frame(rows, ["data_set", "error"])


def comparisons(document):
    rows = []
    for c in document.get("comparisons", []):
        rows.append({key: value for key, value in c.items() if key not in ("shared", "pairwise")})
    return _frame(rows, ["family", "hypothesis", "end", "statistic", "df", "p_value"])


def shared(document):
    rows = []
    for c in document.get("comparisons", []):
        for row in c["shared"] or []:
            rows.append({"family": c["family"], "hypothesis": c["hypothesis"], **row})
    return _frame(rows, ["family", "hypothesis", "term", "estimate", "conf_low", "conf_high"])


def pairwise(document):
    rows = []
    for c in document.get("comparisons", []):
        for row in c["pairwise"] or []:
            rows.append({"family": c["family"], "hypothesis": c["hypothesis"], **row})
    return _frame(rows, ["family", "hypothesis", "data_set_1", "data_set_2", "statistic", "df", "p_value"])


def curves(text):
    """The rows of --curves-csv; every number read back exactly by float(),
    an empty field (no band) as NaN."""
    reader = csv.reader(io.StringIO(text, newline=""))
    header = next(reader)
    rows = []
    for data_set, series, *numbers in reader:
        rows.append([data_set, series] + [float(n) if n else float("nan") for n in numbers])
    return pandas.DataFrame(rows, columns=header)
