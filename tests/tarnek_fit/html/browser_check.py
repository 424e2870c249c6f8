#!/usr/bin/env python3
"""Loads tarnek-fit's HTML report in a headless browser and judges what it shows.

Usage: browser_check.py TARNEK_FIT_BINARY

A batch of four data sets (the worked example, two samples of a CSV file and
one file that cannot be fitted) is written to a temporary directory, and
`tarnek-fit --html` writes its report there. Chromium then loads it from the file system with every network feature off: the page's
text must hold a summary row for each data set with its status and the failed
data set's reason, and a screenshot must be more than a blank page, with the
12C series' colour of the first figure in it.

A second report, of 50 data sets with long names (some with open intervals,
some at a limit of K) and the bootstrap, is laid out by Chromium at 1280 px
for a screen and at the width of an A4 page for print: its summary table must
fit without scrolling sideways in both, and nothing else on the page may be
wider than the page.

The same 50 data sets compared (K and the curve shared, with the pairwise
tests) give a report whose summary links to the comparisons' section, with a
table of the family's hypotheses and one of the 1,225 pairs of each; laid out
for a screen and for print, none of its tables may be wider than its place.

Last, reports of 10 and of 1,000 data sets are loaded in turn, five times
each: the median time the larger keeps the renderer busy until it is loaded
and laid out must be at most five times the smaller's, a ratio of the two
on this machine rather than a time (past 200 data sets the report holds the
sections of only those that failed or have warnings).
Exit status 0 when all holds, 1 with one line per failure.
"""

import html.parser
import json
import os
import select
import statistics
import shutil
import subprocess
import sys
import tempfile
import time


def import_imaging():
    """The imaging library, or a loud failure: a missing library is no pass."""
    try:
        from PIL import Image
        return Image
    except ImportError as error:
        # CMake may find an interpreter (a version manager's, say) other than
        # the system one that the distribution's imaging library is for.
        system_python = "/usr/bin/python3"
        if (os.environ.get("TARNEK_PIL_REEXEC") is None and os.path.exists(system_python)
                and os.path.realpath(sys.executable) != os.path.realpath(system_python)):
            os.environ["TARNEK_PIL_REEXEC"] = "1"
            os.execv(system_python, [system_python] + sys.argv)
        sys.exit(f"browser_check: cannot import PIL ({error}); install python3-pil for {sys.executable}")


Image = import_imaging()

BROWSER_TIMEOUT = 180  # seconds; a browser that hangs must not hang the suite
VERMILLION = (0xD5, 0x5E, 0x00)  # the 12C series


def csv_batch():
    """Two samples drawn from model 2 with fixed deviations."""
    lines = ["conc,rate,type,sample"]
    deviations = [0.011, -0.007, 0.004, -0.012, 0.009, -0.003, 0.006, -0.010]
    for sample, (a, b, k) in (("north", (1.2, 0.5, 0.3)), ("south", (0.8, 0.2, 1.5))):
        for i, conc in enumerate((0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 4.0, 8.0)):
            f = b * conc / (k + conc)
            d = deviations[i]
            lines.append(f"{conc},{a - f + d:.6f},12,{sample}")
            lines.append(f"{conc},{f - d / 2:.6f},13,{sample}")
    return "\n".join(lines) + "\n"


def write_inputs(directory):
    source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    shutil.copy(os.path.join(source, "examples", "ch4mm.dat"), os.path.join(directory, "ch4mm.dat"))
    with open(os.path.join(directory, "season.csv"), "w") as out:
        out.write(csv_batch())
    with open(os.path.join(directory, "failing.dat"), "w") as out:
        out.write("0.1 0.90 12\n0.5 0.80 12\n1.0 0.75 12\n")
    return ["ch4mm.dat", "season.csv", "failing.dat"]


def long_names_batch():
    """50 samples under long names with every separator, one without any. Every
    tenth but one has a 13C series that is straight (K runs to infinity) or
    nearly so (intervals open above)."""
    lines = ["conc,rate,type,sample"]
    deviations = [0.011, -0.007, 0.004, -0.012, 0.009, -0.003, 0.006, -0.010]
    for s in range(50):
        a, b, k = 1.0 + 0.01 * s, 0.2 + 0.005 * s, 0.1 + 0.02 * s
        name = f"peatland_campaign-2025/site:{s:02d}_north.core-{s % 7}_replicate_long_identifier_{s}"
        if s % 10 == 3:
            name = "Sample" + "X" * 40 + str(s)
        for i, conc in enumerate((0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 4.0, 8.0)):
            d = deviations[(i + s) % 8]
            f = 0.05 * conc if s % 10 == 5 else b * conc / ((50 if s % 10 == 7 else k) + conc)
            lines.append(f"{conc},{a - f + d:.6f},12,{name}")
            lines.append(f"{conc},{f - d / 2:.6f},13,{name}")
    return "\n".join(lines) + "\n"


def many_samples_batch(count):
    """`count` samples drawn from model 2, each under its own name."""
    lines = ["conc,rate,type,sample"]
    deviations = [0.011, -0.007, 0.004, -0.012, 0.009, -0.003, 0.006, -0.010]
    for s in range(count):
        a, b, k = 1.0 + 0.001 * s, 0.3 + 0.0002 * s, 0.2 + 0.001 * s
        for i, conc in enumerate((0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 4.0, 8.0)):
            d = deviations[(i + s) % 8]
            f = b * conc / (k + conc)
            lines.append(f"{conc},{a - f + d:.6f},12,site-{s:04d}")
            lines.append(f"{conc},{f - d / 2:.6f},13,site-{s:04d}")
    return "\n".join(lines) + "\n"


def write_report(binary, directory, inputs, report="report.html", options=(), status=1):
    command = [binary, "--quiet", "--html", report] + list(options) + inputs
    run = subprocess.run(command, cwd=directory, capture_output=True, text=True, timeout=600,
                         stdin=subprocess.DEVNULL)
    # In the first batch one data set fails, so the status is 1; the report is
    # written all the same.
    if run.returncode != status or not os.path.exists(os.path.join(directory, report)):
        sys.exit(f"browser_check: tarnek-fit exited {run.returncode}: {run.stderr}")
    return os.path.join(directory, report)


def browser_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("browser_check: no chromium on the PATH; install the Debian package chromium")


def browser_command(directory, profile="profile"):
    command = [browser_path(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--hide-scrollbars",
               "--user-data-dir=" + os.path.join(directory, profile)]
    # The sandbox cannot start as root; anyone else keeps it.
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command


def run_browser(command):
    run = subprocess.run(command, capture_output=True, text=True, timeout=BROWSER_TIMEOUT,
                         stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit(f"browser_check: chromium exited {run.returncode}: {run.stderr[-2000:]}")
    return run.stdout


class SummaryRows(html.parser.HTMLParser):
    """The text of each cell of the summary table's body, and of the list of failures."""

    def __init__(self):
        super().__init__()
        self.rows = []
        self.failures = []
        self._in_summary = self._in_body = self._in_failures = False
        self._cell = None
        self._item = None

    def handle_starttag(self, tag, attrs):
        classes = dict(attrs).get("class") or ""
        if tag == "wbr" and self._cell is not None:
            # A place to break a name's line, within the name's text.
            self._cell = self._cell.rstrip(" ")
        elif tag == "table" and "summary" in classes.split():
            self._in_summary = True
        elif tag == "tbody" and self._in_summary:
            self._in_body = True
        elif tag == "tr" and self._in_body:
            self.rows.append([])
        elif tag == "td" and self._in_body:
            self._cell = ""
        elif tag == "ul" and "failed" in classes.split():
            self._in_failures = True
        elif tag == "li" and self._in_failures:
            self._item = ""

    def handle_endtag(self, tag):
        if tag == "table":
            self._in_summary = self._in_body = False
        elif tag == "td" and self._cell is not None:
            self.rows[-1].append(" ".join(self._cell.split()))
            self._cell = None
        elif tag == "li" and self._item is not None:
            self.failures.append(" ".join(self._item.split()))
            self._item = None
        elif tag == "ul":
            self._in_failures = False

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data + " "
        if self._item is not None:
            self._item += data


def check_page(dom, problems):
    parser = SummaryRows()
    parser.feed(dom)
    expected = {  # name: the words its status cell must hold
        "ch4mm.dat": "ok",
        "season.csv:north": "ok",
        "season.csv:south": "ok",
        "failing.dat": "failed",
    }
    rows = {row[0]: row for row in parser.rows if row}
    if sorted(rows) != sorted(expected):
        problems.append(f"summary rows are {sorted(rows)}, expected {sorted(expected)}")
    for name, status in expected.items():
        row = rows.get(name)
        if row is None:
            continue
        if len(row) != 10:
            problems.append(f"{name}: {len(row)} cells in its summary row, expected 10")
        elif status not in row[-1]:
            problems.append(f"{name}: status '{row[-1]}', expected '{status}'")
    example = rows.get("ch4mm.dat")
    # The worked example's A, with its interval below it.
    if example and not (example[1:3] == ["16", "16"] and example[3].startswith("1.0022 ")
                        and " to " in example[3]):
        problems.append(f"ch4mm.dat: counts and A read {example[1:4]}")
    reasons = [item for item in parser.failures if item.startswith("failing.dat:")]
    if not reasons or "13C series has 0 observations" not in reasons[0]:
        problems.append(f"the failed data sets list {parser.failures}, without failing.dat's reason")


# What a printed page leaves for the content: A4's 210 mm less the style's
# @page margins of 12 mm each side, in CSS pixels of 1/96 inch.
A4_CONTENT_WIDTH = round((210 - 2 * 12) / 25.4 * 96)
SCREEN_WIDTH = 1280

# The widths that matter, measured in the page as laid out.
WIDTHS = """JSON.stringify({
  table: document.querySelector('table.summary').scrollWidth,
  wrap: document.querySelector('section.summary .table-wrap').clientWidth,
  page: document.documentElement.scrollWidth,
  viewport: window.innerWidth})"""


class DevTools:
    """Chromium driven over its debugging pipe (file descriptors 3 and 4): JSON
    messages, each ended by a NUL byte. Nothing runs in the page but the one
    expression that measures it."""

    def __init__(self, directory):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def descriptors():
            # dup first: the pipes' own descriptors are closed on exec.
            read_end, write_end = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        command = browser_command(directory, "profile-devtools") + ["--remote-debugging-pipe", "about:blank"]
        self._process = subprocess.Popen(command, preexec_fn=descriptors, close_fds=False,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._pending = b""
        self._last_id = 0
        self._deadline = time.monotonic() + BROWSER_TIMEOUT

    def call(self, method, params=None, session=None):
        self._last_id += 1
        message = {"id": self._last_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self._pending:
                if time.monotonic() > self._deadline:
                    sys.exit("browser_check: chromium did not answer in time")
                ready, _, _ = select.select([self._from_browser], [], [], 1.0)
                if ready:
                    chunk = os.read(self._from_browser, 65536)
                    if not chunk:
                        sys.exit(f"browser_check: chromium closed its debugging pipe during {method}")
                    self._pending += chunk
            raw, self._pending = self._pending.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self._last_id:
                if "error" in reply:
                    sys.exit(f"browser_check: {method}: {reply['error']}")
                return reply["result"]

    def measure(self, url, width, media, expression=WIDTHS):
        """What `expression` (the page's widths) finds, laid out `width` pixels wide for `media`."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": 1000, "deviceScaleFactor": 1, "mobile": False}, session)
        self.call("Emulation.setEmulatedMedia", {"media": media}, session)
        self.call("Page.navigate", {"url": url}, session)
        while True:
            state = self.call("Runtime.evaluate", {"expression": "document.readyState", "returnByValue": True},
                              session)
            if state["result"]["value"] == "complete":
                break
            time.sleep(0.05)
        widths = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session)
        self.call("Target.closeTarget", {"targetId": target})
        return json.loads(widths["result"]["value"])

    def load_time(self, url):
        """Milliseconds the page's renderer was busy from the start of the navigation to the page loaded and
        laid out: the browser's own count of its main thread's tasks, which time given to other processes
        of a busy machine does not swell as it does a clock's."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": SCREEN_WIDTH, "height": 1000, "deviceScaleFactor": 1, "mobile": False}, session)
        self.call("Performance.enable", {}, session)

        def busy():
            metrics = self.call("Performance.getMetrics", {}, session)["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        before = busy()
        self.call("Page.navigate", {"url": url}, session)
        while True:
            state = self.call("Runtime.evaluate", {"expression": "document.readyState", "returnByValue": True},
                              session)
            if state["result"]["value"] == "complete":
                break
            time.sleep(0.01)
        # Whatever layout is still to do once it has loaded.
        self.call("Runtime.evaluate", {"expression": "void document.documentElement.getBoundingClientRect().height"},
                  session)
        spent = busy() - before
        self.call("Target.closeTarget", {"targetId": target})
        return 1000 * spent

    def close(self):
        try:
            self.call("Browser.close")
        except SystemExit:
            pass
        try:
            self._process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)


def check_widths(url, directory, problems):
    devtools = DevTools(directory)
    try:
        for width, media in ((SCREEN_WIDTH, "screen"), (A4_CONTENT_WIDTH, "print")):
            widths = devtools.measure(url, width, media)
            where = f"{media} at {width} px"
            if widths["viewport"] != width:
                problems.append(f"{where}: the page was laid out {widths['viewport']} px wide")
            if widths["table"] > widths["wrap"] or widths["table"] > width:
                problems.append(f"{where}: the summary table is {widths['table']} px wide, "
                                f"its place {widths['wrap']} px: it scrolls sideways")
            if widths["page"] > width:
                problems.append(f"{where}: the page is {widths['page']} px wide")
    finally:
        devtools.close()


# The comparisons' section as laid out: what the summary links to, its
# tables' widths against their places', and the rows of each table.
COMPARISONS = """JSON.stringify({
  link: !!document.querySelector('section.summary a[href="#comparisons"]'),
  target: !!document.getElementById('comparisons'),
  tables: Array.from(document.querySelectorAll('section.comparisons table')).map(t => ({
    kind: t.className, width: t.scrollWidth, place: t.parentElement.clientWidth,
    rows: t.querySelectorAll('tbody tr').length})),
  page: document.documentElement.scrollWidth})"""


def check_comparisons(url, directory, problems):
    devtools = DevTools(directory)
    try:
        for width, media in ((SCREEN_WIDTH, "screen"), (A4_CONTENT_WIDTH, "print")):
            found = devtools.measure(url, width, media, COMPARISONS)
            where = f"comparisons, {media} at {width} px"
            if not (found["link"] and found["target"]):
                problems.append(f"{where}: the summary's link to the comparisons leads nowhere")
            kinds = [(t["kind"], t["rows"]) for t in found["tables"]]
            if kinds != [("comparisons", 2), ("pairwise", 1225), ("pairwise", 1225)]:
                problems.append(f"{where}: the tables and their rows are {kinds}")
            for table in found["tables"]:
                if table["width"] > table["place"]:
                    problems.append(f"{where}: a {table['kind']} table is {table['width']} px wide, "
                                    f"its place {table['place']} px")
            if found["page"] > width:
                problems.append(f"{where}: the page is {found['page']} px wide")
    finally:
        devtools.close()


def check_load_ratio(binary, directory, problems):
    urls = {}
    for count in (10, 1000):
        name = f"many_{count}.csv"
        with open(os.path.join(directory, name), "w") as out:
            out.write(many_samples_batch(count))
        report = write_report(binary, directory, [name], f"many_{count}.html", status=0)
        with open(report, encoding="utf-8") as f:
            text = f.read()
        sections = text.count('<section class="data-set"')
        rows = text.count("</tr>\n") - text[text.find('<section class="data-set"'):].count("</tr>\n") - 6
        if count > 200 and sections >= count:
            problems.append(f"the report of {count} data sets has a section for each")
        if rows != count:
            problems.append(f"the report of {count} data sets has {rows} summary rows")
        urls[count] = "file://" + report
    devtools = DevTools(directory)
    times = {count: [] for count in urls}
    try:
        devtools.load_time(urls[10])  # the browser's own start-up is not the page's
        for _ in range(5):
            for count, url in urls.items():
                times[count].append(devtools.load_time(url))
    finally:
        devtools.close()
    small, large = statistics.median(times[10]), statistics.median(times[1000])
    ratio = large / max(small, 1e-3)
    print(f"renderer busy loading (ms, medians): 10 data sets {small:.0f}, 1000 data sets {large:.0f}; ratio {ratio:.2f}",
          file=sys.stderr)
    if ratio > 5:
        problems.append(f"the report of 1000 data sets takes {ratio:.1f} times as long to load as that of 10 "
                        f"({large:.0f} ms against {small:.0f} ms), more than 5")


def check_screenshot(path, problems):
    image = Image.open(path).convert("RGB")
    width, height = image.size
    pixels = list(image.getdata())
    non_white = sum(1 for p in pixels if p != (255, 255, 255))
    colours = len(set(pixels))
    series = sum(1 for p in pixels if all(abs(c - v) <= 24 for c, v in zip(p, VERMILLION)))
    if (width, height) != (1200, 1600):
        problems.append(f"screenshot is {width}x{height}, expected 1200x1600")
    if non_white < 0.02 * len(pixels):
        problems.append(f"screenshot nearly blank: {non_white} of {len(pixels)} pixels not white")
    if colours < 16:
        problems.append(f"screenshot has only {colours} colours")
    if series < 50:
        problems.append(f"screenshot has {series} pixels of the 12C series' colour: no figure drawn")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    problems = []
    with tempfile.TemporaryDirectory() as directory:
        inputs = write_inputs(directory)
        report = write_report(sys.argv[1], directory, inputs)
        with open(report, encoding="utf-8") as f:
            text = f.read()
        if text.count("http:") != text.count('xmlns="http://www.w3.org/2000/svg"') or "https:" in text:
            problems.append("the report refers to something on a network")
        url = "file://" + report
        browser = browser_command(directory)
        check_page(run_browser(browser + ["--dump-dom", url]), problems)
        screenshot = os.path.join(directory, "screenshot.png")
        run_browser(browser + ["--screenshot=" + screenshot, "--window-size=1200,1600", url])
        if not os.path.exists(screenshot):
            problems.append("chromium wrote no screenshot")
        else:
            check_screenshot(screenshot, problems)
        with open(os.path.join(directory, "long_names.csv"), "w") as out:
            out.write(long_names_batch())
        wide = write_report(sys.argv[1], directory, ["long_names.csv"], "long_names.html",
                            ["--bootstrap", "19"], status=0)
        check_widths("file://" + wide, directory, problems)
        compared = write_report(sys.argv[1], directory, ["long_names.csv"], "compared.html",
                                ["--compare", "--pairwise", "--share", "K,curve"], status=0)
        check_comparisons("file://" + compared, directory, problems)
        check_load_ratio(sys.argv[1], directory, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
