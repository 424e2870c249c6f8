"""What the module reads, and what it says of input it cannot use: the
command's messages, as Python exceptions or as rows of Fit.errors."""

import math
import threading
import time

import numpy
import pandas
import pytest
import tarnek
from conftest import SOURCE_DIR, command_json, generated_batch, read_document, run_command, write_table


def example_frame():
    return pandas.read_csv(SOURCE_DIR / "examples" / "ch4mm.csv")


def command_error(frame, in_tmp, *arguments):
    """The command's error for the data set of a CSV file of `frame` named data."""
    write_table(frame, in_tmp)
    document = read_document(command_json([*arguments, "data"], in_tmp))
    return [d["error"] for d in document["data_sets"] if d["error"]]


def test_other_column_names_are_read_as_columns_does(in_tmp):
    frame = generated_batch(data_sets=5).rename(
        columns={"conc": "Substrate (mM)", "rate": "CH4", "type": "Isotope", "sample": "Vial"}
    )
    write_table(frame, in_tmp)
    text = command_json(["--columns", "conc=Substrate,rate=CH4,type=Isotope,sample=Vial", "data"], in_tmp)
    fit = tarnek.fit(frame, conc="Substrate", rate="CH4", type="Isotope", sample="Vial")
    assert fit.to_json() == text
    assert set(fit.data_sets["conc_unit"]) == {"mM"}
    # The same columns as a dict of arrays.
    arrays = {name: frame[name].to_numpy() for name in frame.columns}
    assert tarnek.fit(arrays, conc="Substrate", rate="CH4", type="Isotope", sample="Vial").to_json() == text


@pytest.mark.parametrize(
    "frame, arguments",
    [
        (pandas.DataFrame({"conc": [0.1], "type": [12]}), {}),
        (pandas.DataFrame({"rate": [0.1], "type": [12]}), {}),
        (pandas.DataFrame({"conc": [0.1], "rate": [1.0], "carbon": [12]}), {}),
        (pandas.DataFrame({"Substrate": [0.1], "rate": [1.0], "type": [12]}), {"conc": "Conc"}),
    ],
    ids=["no rate", "no conc", "no type", "renamed column absent"],
)
def test_a_missing_column_raises_the_commands_message(frame, arguments, in_tmp):
    columns = ",".join(f"{k}={v}" for k, v in arguments.items())
    expected = command_error(frame, in_tmp, *(["--columns", columns] if columns else []))
    with pytest.raises(ValueError) as raised:
        tarnek.fit(frame, **arguments)
    assert [str(raised.value)] == expected
    assert "missing column" in str(raised.value)


@pytest.mark.parametrize(
    "frame", [pandas.DataFrame(), pandas.DataFrame({"conc": [], "rate": [], "type": []})], ids=["no columns", "no rows"]
)
def test_an_empty_frame_is_an_empty_file(frame, in_tmp):
    fit = tarnek.fit(frame)
    assert list(fit.errors["error"]) == command_error(frame, in_tmp) == ["data: no observations"]
    assert fit.estimates.empty and list(fit.estimates.columns)[:2] == ["data_set", "term"]


def test_a_repeated_column_raises(in_tmp):
    frame = pandas.DataFrame([[0.1, 0.2, 1.0, 12]], columns=["conc", "Concentration", "rate", "type"])
    with pytest.raises(ValueError, match=r"^data:1:2: repeated column 'Concentration'$"):
        tarnek.fit(frame)


# A bad field fails its own data set with the command's message; its place
# is the frame's column where the CSV file's is the character's.
@pytest.mark.parametrize(
    "column, value, problem",
    [
        ("conc", -0.1, "a concentration cannot be negative, found '-0.1'"),
        ("rate", "abc", "expected a number, found 'abc'"),
        ("rate", float("inf"), "expected a number, found 'inf'"),
        ("type", 12.5, "expected an integer carbon type, found '12.5'"),
        ("type", "C13", "expected an integer carbon type, found 'C13'"),
        ("sample", None, "empty sample name"),
    ],
)
def test_a_bad_field_fails_its_data_set_alone(column, value, problem, in_tmp):
    frame = generated_batch(data_sets=3).astype({"rate": object, "type": object, "sample": object})
    row = 20  # of site-1
    frame.loc[row, column] = value
    position = list(frame.columns).index(column) + 1
    fit = tarnek.fit(frame)
    errors = dict(zip(fit.errors["data_set"], fit.errors["error"]))
    failed = "data:" if column == "sample" else "data:site-1"
    assert errors == {failed: f"data:{row + 2}:{position}: {problem}"}
    # As the command says it, the place aside.
    (command,) = command_error(frame, in_tmp)
    assert command.split(": ", 1)[1] == problem
    assert command.split(":")[1] == str(row + 2)
    assert set(fit.estimates["data_set"]) >= {"data:site-0", "data:site-2"}


def test_missing_values_are_left_out_with_the_lines_of_a_csv_file(in_tmp):
    frame = example_frame()
    frame.loc[[0, 4], "rate (nmol g-1 h-1)"] = numpy.nan
    frame.loc[7, "conc (mM)"] = None
    write_table(frame, in_tmp)
    text = command_json(["data"], in_tmp)
    fit = tarnek.fit(frame)
    assert fit.to_json() == text
    assert "3 observations with a missing concentration or rate are left out (lines 2, 6, 9)" in list(
        fit.warnings["warning"]
    )


def test_a_data_set_that_cannot_be_analysed_is_a_row_of_errors(in_tmp):
    frame = generated_batch(data_sets=3)
    frame = frame[~((frame["sample"] == "site-2") & (frame["type"] == 13))]
    fit = tarnek.fit(frame)
    assert list(fit.errors["data_set"]) == ["data:site-2"]
    (expected,) = command_error(frame, in_tmp)
    assert fit.errors["error"][0] == expected
    assert sorted(set(fit.estimates["data_set"])) == ["data:site-0", "data:site-1"]
    with pytest.raises(ValueError, match="failed"):
        fit.plot("data:site-2")


def test_a_file_that_cannot_be_read_raises_the_commands_message(in_tmp):
    status, _, stderr = run_command(["--quiet", "--csv", "out.csv", "missing.csv"], in_tmp)
    with pytest.raises(ValueError) as raised:
        tarnek.fit("missing.csv")
    assert f"tarnek-fit: {raised.value}\n" in stderr
    assert str(raised.value) == "missing.csv: cannot open: No such file or directory"
    with pytest.raises(ValueError, match="is a directory"):
        tarnek.fit(in_tmp)


@pytest.mark.parametrize(
    "options, command",
    [
        ({"level": 1.5}, ["--level", "1.5"]),
        ({"level": 0.0}, ["--level", "0"]),
        ({"bootstrap": -1}, ["--bootstrap", "-1"]),
        ({"bootstrap": 1000001}, ["--bootstrap", "1000001"]),
        ({"start": (0.1, -1.0)}, ["--start", "0.1,-1"]),
        ({"compare_by": True, "share": "K,X"}, ["--compare", "--share", "K,X"]),
        ({"compare_by": True, "share": "K,K"}, ["--compare", "--share", "K,K"]),
    ],
)
def test_options_the_command_refuses_raise_its_reason(options, command, in_tmp):
    write_table(example_frame(), in_tmp)
    status, _, stderr = run_command(["--quiet", "--csv", "out.csv", *command, "data"], in_tmp)
    assert status == 2
    with pytest.raises(ValueError) as raised:
        tarnek.fit(example_frame(), **options)
    argument, reason = str(raised.value).split(": ", 1)
    assert stderr.startswith(f"--{argument}: ")
    assert reason in stderr


@pytest.mark.parametrize("threads", [0, -1, 2.5, True])
def test_a_bad_number_of_threads_raises(threads):
    with pytest.raises(ValueError, match="threads"):
        tarnek.fit(example_frame(), threads=threads)


def test_data_of_no_kind_read_raises_a_type_error():
    with pytest.raises(TypeError, match="DataFrame"):
        tarnek.fit([1, 2, 3])


def count_until(stop):
    counted = 0
    while not stop():
        counted += 1
    return counted


def test_the_analysis_lets_other_python_threads_run():
    frame = generated_batch(data_sets=200)
    # How fast this thread counts alone.
    calibration = 0.05
    until = time.monotonic() + calibration
    alone = count_until(lambda: time.monotonic() > until) / calibration
    done = threading.Event()

    def analyse():
        tarnek.fit(frame, threads=1)
        done.set()

    worker = threading.Thread(target=analyse)
    started = time.monotonic()
    worker.start()
    counted = count_until(done.is_set)
    worker.join()
    elapsed = time.monotonic() - started
    # Holding the lock, the analysis would leave this thread only the turns
    # it has before and after it: a few per cent of its pace alone.
    assert counted > 0.3 * alone * elapsed
