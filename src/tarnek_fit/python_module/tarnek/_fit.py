"""tarnek.fit and the Fit it returns."""

import functools
import json
from collections.abc import Callable, Mapping

from . import _frames, _tables, _tarnek
from ._figure import Figure

# The command's default seed of the bootstrap's random streams.
DEFAULT_SEED = 20261222


def _family_column(compare_by):
    # The column whose value names each data set's family, as --compare-by.
    if not isinstance(compare_by, str):
        return None
    if not compare_by:
        raise ValueError("compare_by: expected a column name")
    return compare_by


def _comparison(compare_by, batch):
    # (compare, family_values) for the request: every data set in one family
    # (True, as --compare), or one family of each value, the column's (a
    # string, as --compare-by) or a mapping's or function's of each data
    # set's name (None: in no family).
    if compare_by is None or compare_by is False:
        return None, []
    if compare_by is True:
        return "all", []
    if isinstance(compare_by, str):
        return "values", batch.families
    if isinstance(compare_by, Mapping):
        family_of = compare_by.get
    elif isinstance(compare_by, Callable):
        family_of = compare_by
    else:
        raise TypeError(f"compare_by: expected True, a column name, a mapping or a function, found {compare_by!r}")
    values = []
    for name in batch.names:
        family = family_of(name)
        values.append(None if family is None else str(family))
    return "values", values


def _share(share):
    if share is None:
        return ["K", "P", "curve"]
    if isinstance(share, str):
        return share.split(",")
    return [str(item) for item in share]


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, int) or not 1 <= threads <= 4096:
        raise ValueError(f"threads: expected a number of threads from 1 to 4096 or None, found {threads!r}")
    return threads


def fit(
    data,
    conc="conc",
    rate="rate",
    type="type",
    sample=None,
    level=0.95,
    intervals=True,
    bootstrap=0,
    seed=DEFAULT_SEED,
    threads=None,
    compare_by=None,
    share=None,
    *,
    pairwise=False,
    start=None,
    decimal_comma=False,
    sheet=None,
):
    """Analyses every data set of `data` as tarnek-fit does.

    data: a pandas DataFrame, a dict of arrays (read as a CSV file of that
        table named "data": data sets "data" or "data:SAMPLE"), or the path of
        any file tarnek-fit reads (data sets named as the command names them).
    conc, rate, type, sample: the columns' names; the defaults are the
        command's own recognition of a header (--columns for others).
    level, intervals, bootstrap, seed, start: as --level, --no-intervals,
        --bootstrap, --seed and --start (a pair B, K).
    threads: None for all cores, as tarnek-fit without --threads.
    compare_by: None; True (every data set in one family "all", as
        --compare); a column's name (the data sets whose rows share its value
        form one family, as --compare-by COLUMN); or a mapping or a function
        from a data set's name to its family (None: left out). share the
        hypotheses (default "K,P,curve", as --share), pairwise as --pairwise.
    decimal_comma, sheet: as --decimal-comma and --sheet.

    Bad input (a missing column, a file that cannot be read) and options the
    command refuses raise ValueError with the command's message; a data set
    that fails is a row of Fit.errors.
    """
    batch = _frames.read_input(
        data, _frames.column_aliases(conc, rate, type, sample), decimal_comma, sheet, _family_column(compare_by)
    )
    names = batch.names
    compare, family_values = _comparison(compare_by, batch)
    if start is not None:
        start = (float(start[0]), float(start[1]))
    if isinstance(bootstrap, bool) or not isinstance(bootstrap, int):
        raise ValueError(f"bootstrap: expected a whole number of replicates, found {bootstrap!r}")
    if isinstance(seed, bool) or not isinstance(seed, int) or not 0 <= seed < 2**64:
        raise ValueError(f"seed: expected a whole number from 0 to 2**64 - 1, found {seed!r}")
    if abs(bootstrap) > 2**31 - 1:
        raise ValueError("bootstrap: the number of bootstrap replicates must lie in 0 to 1000000")
    request = _tarnek.request(
        level=float(level),
        intervals=bool(intervals),
        bootstrap=bootstrap,
        seed=seed,
        threads=_threads(threads),
        start=start,
        share=_share(share),
        pairwise=bool(pairwise),
        compare=compare,
        family_values=family_values,
        data_sets=len(names),
    )
    return Fit(_tarnek.fit(batch, request), names)


class Fit:
    """What tarnek.fit found: the tables of tarnek-fit's JSON in long form
    (each a pandas DataFrame keyed by `data_set`), the document itself, and
    each data set's figure."""

    def __init__(self, results, names):
        self._results = results
        self.names = list(names)

    def to_json(self):
        """The JSON document tarnek-fit --json writes, as text."""
        return self._json_text

    @functools.cached_property
    def _json_text(self):
        return self._results.json()

    @functools.cached_property
    def _document(self):
        return json.loads(self._json_text)

    def _table(name, doc):
        def table(self):
            return getattr(_tables, name)(self._document)

        table.__name__ = name
        table.__doc__ = doc
        return functools.cached_property(table)

    data_sets = _table("data_sets", "One row a data set: counts, units, start, variances, model 3's line, error.")
    estimates = _table("estimates", "Model 2's estimates: a row a data set and term.")
    models = _table("models", "The three models' fits: a row a data set and model.")
    parameters = _table("parameters", "Each model's parameters: a row a data set, model and parameter.")
    covariance = _table("covariance", "Model 2's covariance and correlation of A, B and K, in long form.")
    tests = _table("tests", "The likelihood-ratio tests: a row a data set and test.")
    diagnostics = _table("diagnostics", "The runs and Shapiro-Wilk tests of each series' residuals.")
    residuals = _table("residuals", "Each observation with model 2's fitted rate and residual.")
    warnings = _table("warnings", "Each data set's warnings, a row each.")
    errors = _table("errors", "The data sets that failed, with the reason.")
    comparisons = _table("comparisons", "One row a family and hypothesis compared (compare_by).")
    shared = _table("shared", "The shared estimates of the comparisons.")
    pairwise = _table("pairwise", "The pairwise tests of the comparisons (pairwise=True).")
    del _table

    @functools.cached_property
    def curves(self):
        """Model 2's fitted curves on tarnek-fit --curves-csv's grid."""
        return _tables.curves(self._results.curves_csv())

    def plot(self, data_set, log_x=False, x_label=None, y_label=None):
        """The figure tarnek-fit --plots draws of `data_set` (its name, or its
        place in the batch), as a Figure."""
        if isinstance(data_set, int) and not isinstance(data_set, bool):
            if not 0 <= data_set < len(self.names):
                raise IndexError(f"data_set: no data set {data_set}: there are {len(self.names)}")
            index = data_set
        else:
            try:
                index = self.names.index(data_set)
            except ValueError:
                raise KeyError(f"data_set: no data set named {data_set!r}") from None
        svg = self._results.figure_svg(index, log_x=log_x, x_label=x_label, y_label=y_label)
        if not svg:
            raise ValueError(f"{self.names[index]}: the data set failed, so it has no figure")
        return Figure(svg)

    def __repr__(self):
        return f"<tarnek.Fit of {len(self.names)} data sets, {len(self.errors)} failed>"
