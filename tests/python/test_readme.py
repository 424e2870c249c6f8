"""The README's Python example runs as written and gives the command's
estimates of the example data."""

import contextlib
import io
import re
import shutil

from conftest import SOURCE_DIR, assert_rows, command_json, read_document


def readme_example():
    readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
    section = readme[readme.index("## Python: the module `tarnek`") :]
    return re.search(r"```python\n(.*?)```", section, re.DOTALL).group(1)


def test_the_readme_example_runs_as_written(in_tmp):
    (in_tmp / "examples").mkdir()
    shutil.copy(SOURCE_DIR / "examples" / "ch4mm.csv", in_tmp / "examples" / "ch4mm.csv")
    printed = io.StringIO()
    scope = {}
    with contextlib.redirect_stdout(printed):
        exec(compile(readme_example(), "README.md", "exec"), scope)
    assert "data:peat-1" in printed.getvalue() and "1.002188" in printed.getvalue()
    assert (in_tmp / "peat-1.svg").read_text(encoding="utf-8").startswith("<svg ")
    # The estimates are the command's for the same table named data.
    shutil.copy(in_tmp / "examples" / "ch4mm.csv", in_tmp / "data")
    document = read_document(command_json(["data"], in_tmp))
    expected = [{"data_set": d["name"], **row} for d in document["data_sets"] for row in d["estimates"]]
    assert_rows(scope["fit"].estimates, expected)
