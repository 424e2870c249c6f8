"""The module's tables and document are tarnek-fit's own, to the last bit."""

import shutil

import pandas
import pytest
import tarnek
from conftest import (
    SOURCE_DIR,
    assert_rows,
    command_json,
    generated_batch,
    read_document,
    run_command,
    write_table,
)


def expected_rows(document, key):
    return [{"data_set": d["name"], **row} for d in document["data_sets"] for row in (d[key] or [])]


def assert_tables(fit, document):
    for key in ("estimates", "tests", "diagnostics", "residuals"):
        assert_rows(getattr(fit, key), expected_rows(document, key))
    models = [
        {"data_set": d["name"], "model": name, **{k: v for k, v in m.items() if k != "parameters"}}
        for d in document["data_sets"]
        for name, m in (d["models"] or {}).items()
        if m is not None
    ]
    assert_rows(fit.models, models)
    parameters = [
        {"data_set": d["name"], "model": name, "parameter": p, "estimate": v}
        for d in document["data_sets"]
        for name, m in (d["models"] or {}).items()
        if m is not None
        for p, v in m["parameters"].items()
    ]
    assert_rows(fit.parameters, parameters)
    assert_rows(
        fit.warnings, [{"data_set": d["name"], "warning": w} for d in document["data_sets"] for w in d["warnings"]]
    )
    assert_rows(
        fit.errors, [{"data_set": d["name"], "error": d["error"]} for d in document["data_sets"] if d["error"]]
    )
    summary = [
        {
            "data_set": d["name"],
            "n12": d["n12"],
            "variance_12C": (d["variances"] or {}).get("12C"),
            "model3_slope": (d["model3_line"] or {}).get("slope"),
            "start_K": (d["start"] or {}).get("K"),
        }
        for d in document["data_sets"]
    ]
    assert_rows(fit.data_sets, summary)
    covariance = [
        {"data_set": d["name"], "term_1": a, "term_2": b, "covariance": d["covariance"][i][j]}
        for d in document["data_sets"]
        if d["covariance"] is not None
        for i, a in enumerate("ABK")
        for j, b in enumerate("ABK")
    ]
    assert_rows(fit.covariance, covariance)


def command_curves(args, cwd):
    out = cwd / "curves.csv"
    status, _, stderr = run_command(["--quiet", "--curves-csv", str(out), *args], cwd)
    assert status in (0, 1), stderr
    return out.read_text(encoding="utf-8")


def assert_curves(fit, text):
    rows = [line.split(",") for line in text.splitlines()[1:]]
    expected = [
        {"data_set": r[0], "series": r[1], **{k: float(v) if v else None for k, v in zip(("conc", "fitted", "conf_low", "conf_high"), r[2:])}}
        for r in rows
    ]
    assert_rows(fit.curves, expected)


@pytest.mark.parametrize("example", ["ch4mm.csv", "ch4mm.dat", "ch4mm.xlsx"])
def test_a_path_gives_the_commands_document_and_tables(example, in_tmp):
    shutil.copy(SOURCE_DIR / "examples" / example, in_tmp / example)
    text = command_json([example], in_tmp)
    fit = tarnek.fit(example)
    assert fit.to_json() == text
    assert_tables(fit, read_document(text))
    assert_curves(fit, command_curves([example], in_tmp))


def test_the_example_frame_is_the_commands_csv_of_it(in_tmp):
    frame = pandas.read_csv(SOURCE_DIR / "examples" / "ch4mm.csv")
    write_table(frame, in_tmp)
    text = command_json(["data"], in_tmp)
    fit = tarnek.fit(frame)
    assert fit.to_json() == text
    assert_tables(fit, read_document(text))
    assert list(fit.estimates["term"]) == ["A", "B", "K", "P"]


@pytest.mark.parametrize("threads", [None, 1, 2])
def test_a_generated_batch_is_the_commands_whatever_the_threads(threads, in_tmp):
    frame = generated_batch()
    write_table(frame, in_tmp)
    text = command_json(["data"], in_tmp)
    fit = tarnek.fit(frame, threads=threads)
    assert fit.to_json() == text
    document = read_document(text)
    assert_tables(fit, document)
    assert_curves(fit, command_curves(["data"], in_tmp))
    # The batch holds what it was made to: missing values and a failure.
    assert any("left out (lines" in w for w in fit.warnings["warning"])
    assert list(fit.errors["data_set"]) == ["data:site-5"]


@pytest.mark.parametrize(
    "options, arguments",
    [
        ({"intervals": False}, ["--no-intervals"]),
        ({"level": 0.9, "bootstrap": 19, "seed": 5}, ["--level", "0.9", "--bootstrap", "19", "--seed", "5"]),
        ({"start": (0.15, 0.05)}, ["--start", "0.15,0.05"]),
    ],
)
def test_options_are_the_commands(options, arguments, in_tmp):
    frame = generated_batch(data_sets=4, seed=11)
    write_table(frame, in_tmp)
    text = command_json([*arguments, "data"], in_tmp)
    fit = tarnek.fit(frame, **options)
    assert fit.to_json() == text
    assert_tables(fit, read_document(text))


@pytest.mark.parametrize(
    "compare, arguments",
    [
        ({"compare_by": True}, ["--compare"]),
        ({"compare_by": True, "share": "A,curve", "pairwise": True}, ["--compare", "--share", "A,curve", "--pairwise"]),
        ({"compare_by": True, "share": ["B"], "bootstrap": 9}, ["--compare", "--share", "B", "--bootstrap", "9"]),
    ],
)
def test_comparisons_are_the_commands(compare, arguments, in_tmp):
    frame = generated_batch(data_sets=6, seed=3)
    write_table(frame, in_tmp)
    text = command_json([*arguments, "data"], in_tmp)
    fit = tarnek.fit(frame, **compare)
    assert fit.to_json() == text
    document = read_document(text)
    wanted = [{k: v for k, v in c.items() if k not in ("shared", "pairwise")} for c in document["comparisons"]]
    assert_rows(fit.comparisons, wanted)
    shared = [{"family": c["family"], "hypothesis": c["hypothesis"], **s} for c in document["comparisons"] for s in c["shared"]]
    assert_rows(fit.shared, shared)
    pairs = [{"family": c["family"], "hypothesis": c["hypothesis"], **p} for c in document["comparisons"] for p in c["pairwise"]]
    assert_rows(fit.pairwise, pairs)


def test_families_are_compared_each_on_its_own(in_tmp):
    frame = generated_batch(data_sets=4, seed=3)
    fit = tarnek.fit(frame, compare_by=lambda name: "even" if name[-1] in "02468" else "odd", share="K")
    assert list(fit.comparisons["family"]) == ["even", "odd"]
    # A family alone is the command's comparison of its data sets.
    even = frame[frame["sample"].isin(["site-0", "site-2"])]
    write_table(even, in_tmp)
    document = read_document(command_json(["--compare", "--share", "K", "data"], in_tmp))
    assert fit.comparisons["statistic"][0] == document["comparisons"][0]["statistic"]
    assert list(fit.comparisons["data_sets"][0]) == ["data:site-0", "data:site-2"]


def test_the_figure_is_the_commands(in_tmp):
    shutil.copy(SOURCE_DIR / "examples" / "ch4mm.dat", in_tmp / "ch4mm.dat")
    status, _, stderr = run_command(["--quiet", "--plots", "figures", "ch4mm.dat"], in_tmp)
    assert status == 0, stderr
    expected = (in_tmp / "figures" / "ch4mm.dat.svg").read_text(encoding="utf-8")
    figure = tarnek.fit("ch4mm.dat").plot("ch4mm.dat")
    assert figure.svg == expected
    assert figure._repr_svg_() == expected
    figure.save(in_tmp / "saved.svg")
    assert (in_tmp / "saved.svg").read_bytes() == expected.encode("utf-8")
