"""compare_by names a column as tarnek-fit --compare-by does: the same
families, comparisons and messages, to the last bit."""

import pandas
import pytest
import tarnek
from conftest import assert_rows, command_json, generated_batch, read_document, run_command, write_table


def sites_batch(sites=("north", "south", "east")):
    # Each data set of the generated batch at a site, the sites taking turns,
    # so that a family's data sets are not contiguous.
    frame = generated_batch(data_sets=9, seed=5)
    numbers = frame["sample"].str.removeprefix("site-").astype(int)
    return frame.assign(plot=[sites[n % len(sites)] for n in numbers])


def assert_comparisons(fit, document):
    wanted = [{k: v for k, v in c.items() if k not in ("shared", "pairwise")} for c in document["comparisons"]]
    assert_rows(fit.comparisons, wanted)
    shared = [{"family": c["family"], "hypothesis": c["hypothesis"], **s} for c in document["comparisons"] for s in c["shared"]]
    assert_rows(fit.shared, shared)
    pairs = [{"family": c["family"], "hypothesis": c["hypothesis"], **p} for c in document["comparisons"] for p in c["pairwise"]]
    assert_rows(fit.pairwise, pairs)


@pytest.mark.parametrize("read", ["frame", "path"])
def test_a_column_gives_the_commands_families(read, in_tmp):
    frame = sites_batch()
    write_table(frame, in_tmp)
    text = command_json(["--compare-by", "Plot", "--pairwise", "--bootstrap", "9", "data"], in_tmp)
    fit = tarnek.fit(frame if read == "frame" else "data", compare_by="Plot", pairwise=True, bootstrap=9)
    assert fit.to_json() == text
    document = read_document(text)
    assert [c["family"] for c in document["comparisons"]] == [s for s in ("north", "south", "east") for _ in range(3)]
    assert_comparisons(fit, document)
    # site-5 fails its analysis and is left out of its family with a note.
    assert any("data:site-5 is left out" in w for w in document["comparisons"][6]["warnings"])


@pytest.mark.parametrize("sites, families", [((1, 2), ["1", "2"]), ((0.5, 1e-05), ["0.5", "1e-05"])])
def test_a_column_of_numbers_names_families_as_its_csv_file_does(sites, families, in_tmp):
    frame = sites_batch(sites=sites)
    write_table(frame, in_tmp)
    text = command_json(["--compare-by", "plot", "--share", "K", "data"], in_tmp)
    fit = tarnek.fit(frame, compare_by="plot", share="K")
    assert fit.to_json() == text
    assert list(fit.comparisons["family"]) == families


def test_a_column_read_as_numbers_names_families_by_its_text(in_tmp):
    # Each data set has both carbon types: every one names two families.
    frame = sites_batch()
    write_table(frame, in_tmp)
    text = command_json(["--compare-by", "type", "data"], in_tmp)
    fit = tarnek.fit(frame, compare_by="type")
    assert fit.to_json() == text
    assert fit.errors["error"][0] == "data:3:4: '13' in column 'type' differs from '12' on line 2: the rows of a data set name one family"


def test_true_is_one_family_of_every_data_set(in_tmp):
    frame = sites_batch()
    write_table(frame, in_tmp)
    fit = tarnek.fit(frame, compare_by=True, share="P")
    assert fit.to_json() == command_json(["--compare", "--share", "P", "data"], in_tmp)
    assert list(fit.comparisons["family"]) == ["all"]


@pytest.mark.parametrize("read", ["frame", "path"])
def test_a_missing_column_raises_the_commands_message(read, in_tmp):
    frame = sites_batch()
    write_table(frame, in_tmp)
    status, _, stderr = run_command(["--quiet", "--compare-by", "site", "--csv", "out.csv", "data"], in_tmp)
    assert status == 1
    with pytest.raises(ValueError) as raised:
        tarnek.fit(frame if read == "frame" else "data", compare_by="site")
    assert stderr == f"tarnek-fit: {raised.value}\n"
    assert str(raised.value) == "data:1: missing column 'site', whose values name the families compared"


def test_rows_that_name_two_families_fail_their_data_set_as_the_commands(in_tmp):
    frame = sites_batch()
    frame.loc[frame.index[frame["sample"] == "site-1"][2], "plot"] = "north"
    write_table(frame, in_tmp)
    text = command_json(["--compare-by", "plot", "data"], in_tmp)
    fit = tarnek.fit(frame, compare_by="plot")
    assert fit.to_json() == text
    error = fit.errors.set_index("data_set")["error"]["data:site-1"]
    assert "'north' in column 'plot' differs from 'south' on line" in error
    assert all("data:site-1" not in c for c in fit.comparisons["data_sets"])


@pytest.mark.parametrize("compare_by, error", [("", ValueError), (3, TypeError)])
def test_a_compare_by_of_no_kind_raises(compare_by, error):
    with pytest.raises(error, match="compare_by"):
        tarnek.fit(sites_batch(), compare_by=compare_by)
