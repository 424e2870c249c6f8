"""An input as tarnek-fit reads it: a path read by the command's reader, or
a table's columns handed to it as a CSV file of that table named "data"."""

import os
from collections.abc import Mapping

import numpy
import pandas

from . import _tarnek

# The name a table's data sets take, as a CSV file of the table named so
# would give them: "data", or "data:SAMPLE" with a sample column.
TABLE_NAME = "data"

# The command's own names of its columns, which the defaults leave to its
# usual recognition of a header (conc or concentration, type or carbon_type,
# any case, with a unit).
_DEFAULT_COLUMNS = {"conc": "conc", "rate": "rate", "type": "type", "sample": None}


def column_aliases(conc, rate, type, sample):
    """The (column, name) pairs of --columns for the names that differ from
    the defaults."""
    aliases = []
    for column, given in (("conc", conc), ("rate", rate), ("type", type), ("sample", sample)):
        if given is None or given == _DEFAULT_COLUMNS[column]:
            continue
        if not isinstance(given, str) or not given:
            raise TypeError(f"{column}: expected a column name, found {given!r}")
        aliases.append((column, given))
    return aliases


def _is_number(value):
    return isinstance(value, (int, float, numpy.integer, numpy.floating)) and not isinstance(
        value, (bool, numpy.bool_)
    )


def _cell(value):
    # A number keeps its value and Python's text of it; anything else is its
    # text, read as a CSV field would be ("True" is no number).
    if isinstance(value, str):
        return (value, None)
    if _is_number(value):
        return (str(value), float(value))
    return (str(value), None)


def _column_spec(name, column):
    dtype = column.dtype
    numeric = pandas.api.types.is_integer_dtype(dtype) or pandas.api.types.is_float_dtype(dtype)
    if numeric and not pandas.api.types.is_bool_dtype(dtype):
        values = column.to_numpy(dtype="float64", na_value=numpy.nan)
        return (name, numpy.ascontiguousarray(values), bool(pandas.api.types.is_integer_dtype(dtype)))
    codes, uniques = pandas.factorize(column.to_numpy(dtype=object), sort=False)
    return (name, numpy.ascontiguousarray(codes, dtype="int64"), [_cell(value) for value in uniques])


def read_input(data, aliases, decimal_comma, sheet, family_column=None):
    """The data sets of `data`, read as tarnek-fit reads them, each with its
    family in `family_column` when one is named."""
    if isinstance(data, (str, bytes, os.PathLike)):
        return _tarnek.read_path(os.fsencode(data), aliases, decimal_comma, sheet, family_column)
    if isinstance(data, Mapping):
        data = pandas.DataFrame(data)
    if not isinstance(data, pandas.DataFrame):
        raise TypeError(f"data: expected a pandas DataFrame, a dict of arrays or a path, found {type(data).__name__}")
    specs = [_column_spec(str(name), data.iloc[:, i]) for i, name in enumerate(data.columns)]
    return _tarnek.read_columns(TABLE_NAME, specs, aliases, decimal_comma, family_column)
