"""What the tests of the Python module share: the real tarnek-fit of the
same build, run on the same input, is the reference for every number."""

import json
import math
import os
import pathlib
import subprocess

import numpy
import pandas
import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("TARNEK_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
TARNEK_FIT = os.environ.get("TARNEK_FIT", str(SOURCE_DIR / "build" / "tarnek-fit"))


def run_command(args, cwd):
    """tarnek-fit with `args` in `cwd`: (status, standard output, standard error)."""
    done = subprocess.run([TARNEK_FIT, *args], cwd=cwd, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def command_json(args, cwd):
    """The text of the JSON document tarnek-fit writes for `args`."""
    out = pathlib.Path(cwd) / "command.json"
    status, _, stderr = run_command(["--quiet", "--json", str(out), *args], cwd)
    assert status in (0, 1), stderr
    return out.read_text(encoding="utf-8")


def same_value(table_value, json_value):
    """A table's value is the JSON's: the very double (null is NaN or
    None), the same integer, text, truth or list."""
    if json_value is None:
        return table_value is None or (isinstance(table_value, float) and math.isnan(table_value))
    if isinstance(json_value, bool):
        return isinstance(table_value, (bool, numpy.bool_)) and bool(table_value) == json_value
    if isinstance(json_value, float):
        return isinstance(table_value, float) and table_value == json_value
    return table_value == json_value


def assert_rows(table, expected):
    """Every row of `table` holds the expected row's values, in order."""
    rows = table.to_dict("records")
    assert len(rows) == len(expected)
    for row, wanted in zip(rows, expected):
        for key, value in wanted.items():
            assert same_value(row[key], value), (key, row[key], value, wanted)


def write_table(frame, directory, name="data"):
    """The frame as a CSV file named `name`, as pandas writes one."""
    path = pathlib.Path(directory) / name
    frame.to_csv(path, index=False)
    return path


def generated_batch(data_sets=24, seed=7):
    """A batch of data sets of many shapes in one frame with a sample column:
    eight concentrations a series, noise of several sizes, a few missing
    values, and data sets that cannot be analysed."""
    random = numpy.random.RandomState(seed)
    concs = numpy.array([0.0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5])
    rows = []
    for i in range(data_sets):
        a, b, k = random.uniform(0.5, 2.0), random.uniform(0.05, 0.4), random.uniform(0.01, 0.2)
        noise = [0.001, 0.01, 0.05][i % 3]
        for c in concs:
            f = b * c / (k + c)
            rows.append((f"site-{i}", c, a - f + random.normal(0, noise), 12))
            rows.append((f"site-{i}", c, f + random.normal(0, noise / 5), 13))
    frame = pandas.DataFrame(rows, columns=["sample", "conc", "rate", "type"])
    frame.loc[[3, 40, 41], "rate"] = numpy.nan  # left out as missing, with a warning
    # One 13C observation: the data set fails, the others are analysed.
    lonely = frame["sample"] == "site-5"
    frame = frame[~lonely | (frame["type"] == 12) | (frame["conc"] == 0.1)].reset_index(drop=True)
    return frame


def read_document(text):
    return json.loads(text)


@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path
