#!/usr/bin/python3
"""Writes the workbooks the tests of tarnek_fit/xlsx_input read, into this
script's folder. Run with Debian's python3 and python3-openpyxl:

    /usr/bin/python3 tests/data/fit/xlsx/make_openpyxl_fixtures.py

openpyxl_*.xlsx are written by openpyxl, a writer independent of the
project's own. openpyxl computes no formula, so the cached values of the
formula cells are put into the saved sheet's XML here. Every archive is then
written again with fixed times (of its members and of the document
properties), so that running this again gives the same bytes.

handmade_*.xlsx are put together member by member: what no writer at hand
writes (rich text, cells without their reference, namespace prefixes) and
workbooks with one fault each. The size-limit fixtures are meant to be read
with a limit of 1 MiB.
"""

import datetime
import io
import os
import re
import struct
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_TIME = (2026, 1, 2, 3, 4, 6)
FIXED_STAMP = "2026-01-02T03:04:06Z"

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
DOC_RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def zip_bytes(members):
    """A zip archive of (name, bytes) in that order, every member deflated and dated alike."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)
    return out.getvalue()


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def stable_openpyxl(workbook, edit_sheet=None):
    """The workbook as openpyxl saves it, with fixed times and the sheets' XML edited by edit_sheet(name, xml)."""
    workbook.properties.creator = "tarnek tests"
    saved = io.BytesIO()
    workbook.save(saved)
    members = []
    with zipfile.ZipFile(saved) as archive:
        for info in archive.infolist():
            data = archive.read(info.filename)
            if info.filename == "docProps/core.xml":
                data = re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", FIXED_STAMP.encode(), data)
            if edit_sheet and info.filename.startswith("xl/worksheets/sheet"):
                data = edit_sheet(info.filename, data.decode()).encode()
            members.append((info.filename, data))
    return zip_bytes(members)


def cache_formula(xml, reference, cached, string=False):
    """Gives the formula cell at reference the cached value a spreadsheet would have stored."""
    pattern = r'<c r="%s"( [^>]*)?><f>([^<]*)</f><v\s*>\s*</v>' % reference
    kind = ' t="str"' if string else ""
    replaced, count = re.subn(pattern, lambda m: '<c r="%s"%s><f>%s</f><v>%s</v>' % (reference, kind, m.group(2), cached), xml)
    assert count == 1, (reference, xml)
    return replaced


def openpyxl_cells():
    workbook = openpyxl.Workbook()
    data = workbook.active
    data.title = "Data"
    data.append(["conc", "rate", "type", "when", "ok"])
    data.append([0.05, 0.1, 12, datetime.date(2026, 6, 1), True])
    data.append([1e-300, -2.5, 13, datetime.datetime(2026, 6, 1, 12, 30), False])
    data.append([None, "=B2*2", "=\"x\"&\"y\"", datetime.time(18, 0), "#N/A"])  # A4 empty
    data.append(["=B2+", 123456789.125, None, datetime.datetime(1900, 2, 28), "#DIV/0!"])  # A5 uncomputed
    data["AA7"] = "far"
    data["B7"] = 45000.5
    data["B7"].number_format = "0.00E+00"
    data["C7"] = 45000.5
    data["C7"].number_format = "dd/mm/yyyy hh:mm"
    data["D7"] = 45000.5
    data["D7"].number_format = '"Day "0.0'
    notes = workbook.create_sheet("Notes")
    notes["A1"] = "note"
    notes["B2"] = 2

    def edit(name, xml):
        if name.endswith("sheet1.xml"):
            xml = cache_formula(xml, "B4", "0.2")
            xml = cache_formula(xml, "C4", "xy", string=True)
        return xml

    write("openpyxl_cells.xlsx", stable_openpyxl(workbook, edit))


def openpyxl_1904():
    workbook = openpyxl.Workbook()
    workbook.epoch = CALENDAR_MAC_1904
    sheet = workbook.active
    sheet.title = "Mac"
    sheet.append([datetime.date(1904, 1, 1), datetime.date(2026, 6, 1), datetime.datetime(2026, 6, 1, 12, 30, 15)])
    write("openpyxl_1904.xlsx", stable_openpyxl(workbook))


def openpyxl_observations():
    """Observations as a lab keeps them: a sheet of notes first, then the data with units, a date column, a formula's
    cached rate, an empty cell, and a sample with a value that is no number."""
    workbook = openpyxl.Workbook()
    notes = workbook.active
    notes.title = "Readme"
    notes["A1"] = "Incubations of June"
    data = workbook.create_sheet("Data")
    data.append(["sample", "date", "conc (mM)", "rate [nmol g-1 h-1]", "carbon_type", "note"])
    data.append(["A", datetime.date(2026, 6, 1), 0.05, 0.9, 12, "first"])
    data.append(["A", datetime.date(2026, 6, 1), 0.05, "=D2/9", 13, None])
    data.append(["B", datetime.date(2026, 6, 2), 0.1, 0.8, 12, None])
    data.append(["A", datetime.date(2026, 6, 1), 0.2, None, 12, "lost vial"])
    data.append([None, None, None, None, None, None])
    data.append(["B", datetime.date(2026, 6, 2), 0.2, "n.d.", 13, None])
    data.append(["A", datetime.date(2026, 6, 1), 1, 0.3, 13, None])

    def edit(name, xml):
        if name.endswith("sheet2.xml"):
            xml = cache_formula(xml, "D3", "0.1")
        return xml

    write("openpyxl_observations.xlsx", stable_openpyxl(workbook, edit))


# The hand-made packages.

def content_types(parts):
    overrides = "".join('<Override PartName="/%s" ContentType="%s"/>' % part for part in parts)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>%s</Types>' % overrides)


def relationships(entries):
    body = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"%s/>'
                   % (rid, DOC_RELS, kind, target, ' TargetMode="External"' if external else "")
                   for rid, kind, target, external in entries)
    return '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="%s">%s</Relationships>' % (RELS, body)


def worksheet(rows, prefix=""):
    p = prefix + ":" if prefix else ""
    xmlns = 'xmlns:%s="%s"' % (prefix, MAIN) if prefix else 'xmlns="%s"' % MAIN
    return '<%sworksheet %s><%ssheetData>%s</%ssheetData></%sworksheet>' % (p, xmlns, p, rows, p, p)


def package(sheets, shared_strings=None, styles=None, workbook_pr="", extra_members=()):
    """A workbook of sheets (name, kind, target, member or None, xml), its parts at the usual places."""
    sheet_elements = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i + 1, i + 1)
                             for i, (name, _, _, _, _) in enumerate(sheets))
    workbook = ('<?xml version="1.0" encoding="UTF-8"?>\n<workbook xmlns="%s" xmlns:r="%s">%s<sheets>%s</sheets>'
                '</workbook>' % (MAIN, DOC_RELS, workbook_pr, sheet_elements))
    entries = [("rId%d" % (i + 1), kind, target, False) for i, (_, kind, target, _, _) in enumerate(sheets)]
    members = []
    if shared_strings is not None:
        entries.append(("rIdStrings", "sharedStrings", "sharedStrings.xml", False))
        members.append(("xl/sharedStrings.xml", '<sst xmlns="%s">%s</sst>' % (MAIN, shared_strings)))
    if styles is not None:
        entries.append(("rIdStyles", "styles", "styles.xml", False))
        members.append(("xl/styles.xml", '<styleSheet xmlns="%s">%s</styleSheet>' % (MAIN, styles)))
    for _, _, _, member, xml in sheets:
        if member is not None:
            members.append((member, xml))
    root = relationships([("rId1", "officeDocument", "xl/workbook.xml", False)])
    members = [("[Content_Types].xml", content_types([])), ("_rels/.rels", root), ("xl/workbook.xml", workbook),
               ("xl/_rels/workbook.xml.rels", relationships(entries))] + members + list(extra_members)
    return zip_bytes([(name, data.encode() if isinstance(data, str) else data) for name, data in members])


def cell_sheet(name, rows):
    member = "xl/worksheets/%s.xml" % name.lower().replace(" ", "_")
    return (name, "worksheet", "/" + member, member, worksheet(rows))


CELL_STYLES = ('<numFmts count="4"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd hh:mm"/>'
               '<numFmt numFmtId="165" formatCode="0.00E+00"/><numFmt numFmtId="166" formatCode="[h]:mm"/>'
               '<numFmt numFmtId="167" formatCode="[h]&quot;h&quot;"/></numFmts>'
               '<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/>'
               '<xf numFmtId="14"/><xf numFmtId="166"/><xf numFmtId="167"/></cellXfs>')

RICH_STRINGS = ('<si><t>rate</t></si>'
                '<si><r><rPr><b/></rPr><t>car</t></r><r><t xml:space="preserve">bon </t></r><r><t>type</t></r>'
                '<rPh sb="0" eb="3"><t>phonetic</t></rPh></si>'
                '<si><t>line_x000D__x000A_end</t></si>'
                '<si><t>_x005F_x000D_ kept</t></si>'
                '<si><t>caf&#233; &lt;&amp;&gt; \u00b5mol</t></si>')


def handmade_cells():
    cells = cell_sheet("Cells",
                       '<row r="1"><c r="A1" t="inlineStr"><is><t>conc</t></is></c><c r="B1" t="s"><v>0</v></c>'
                       '<c r="C1" t="s"><v>1</v></c><c r="D1" t="s"><v>2</v></c><c r="E1" t="s"><v>3</v></c>'
                       '<c r="F1" t="s"><v>4</v></c></row>'
                       '<row r="2"><c r="A2"><v>0.05</v></c><c r="B2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>'
                       '<c r="C2" t="b"><v>0</v></c><c r="D2" t="e"><v>#DIV/0!</v></c>'
                       '<c r="E2" t="d"><v>2026-06-01T12:30:00</v></c>'
                       '<c r="F2" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>'
                       # row 3 and its first cells have no r: they follow what came before
                       '<row><c><v>1</v></c><c/><c><v>3</v></c><c r="E3" t="d"><v>2026-06-01</v></c><c><v>-0</v></c></row>'
                       '<row r="5"><c r="B5"><f>SUM(A1:A2)</f></c><c r="C5"><v></v></c>'
                       '<c r="D5" t="inlineStr"><is><t xml:space="preserve"> lead</t></is></c>'
                       '<c r="E5" t="str"><v></v></c></row>'
                       '<row r="6"/>'
                       '<row r="7"><c r="A7" s="1"><v>45000.75</v></c><c r="B7" s="2"><v>45000.75</v></c>'
                       '<c r="C7" s="3"><v>-1</v></c><c r="D7" s="4"><v>1.5</v></c><c r="E7" s="3"><v>60</v></c>'
                       '<c r="F7" s="3"><v>2958465.99998</v></c><c r="G7" s="3"><v>2958465.9999999</v></c>'
                       '<c r="H7" s="3"><v>2958466</v></c><c r="I7" s="99"><v>5</v></c><c r="J7" s="5"><v>7</v></c>'
                       '<c r="XFD7"><v>7</v></c></row>'
                       '<row><c r="A8" t="e"><v>#N/A</v></c></row>')
    prefixed = ("My data", "worksheet", "worksheets/my%20data.xml", "xl/worksheets/my data.xml",
                worksheet('<x:row x:r="1"><x:c r="A1"><x:v>1.5</x:v></x:c><x:c r="B1" t="s"><x:v>0</x:v></x:c></x:row>',
                          prefix="x"))
    upper = ("Upper", "worksheet", "worksheets/UPPER.XML", "xl/worksheets/upper.xml",
             worksheet('<row r="2"><c r="B2"><v>2</v></c></row>'))
    write("handmade_cells.xlsx", package([cells, prefixed, upper], RICH_STRINGS, CELL_STYLES))


# One sheet for each fault, named after it.
FAULT_SHEETS = [
    ("Missing string", '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'),
    ("Far", '<row r="1"><c r="A1"><v>1</v></c><c r="ZZZZ1"><v>1</v></c></row>'),
    ("Deep", '<row r="1048577"><c r="A1048577"><v>1</v></c></row>'),
    ("Unreadable_ref", '<row r="1"><c r="1A"><v>1</v></c></row>'),
    ("Bad_row", '<row r="x1"><c><v>1</v></c></row>'),
    ("Bad_number", '<row r="7"><c r="C7"><v>abc</v></c></row>'),
    ("Infinite", '<row r="1"><c r="A1"><v>1e999</v></c></row>'),
    ("Bad_boolean", '<row r="1"><c r="A1" t="b"><v>2</v></c></row>'),
    ("Bad_date", '<row r="1"><c r="A1" t="d"><v>2026-02-30</v></c></row>'),
    ("Bad_index", '<row r="1"><c r="A1" t="s"><v>-1</v></c></row>'),
    ("Unknown_type", '<row r="1"><c r="A1" t="q"><v>1</v></c></row>'),
    ("Rows_back", '<row r="3"><c r="A3"><v>1</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>'),
    ("Rows_twice", '<row r="2"><c r="A2"><v>1</v></c></row><row r="2"><c r="B2"><v>1</v></c></row>'),
    ("Empty_row_twice", '<row r="2"/><row r="2"/>'),
    ("Cells_back", '<row r="1"><c r="C1"><v>1</v></c><c r="B1"><v>1</v></c></row>'),
    ("Cells_twice", '<row r="1"><c r="B1"><v>1</v></c><c><v>1</v></c><c r="C1"><v>1</v></c></row>'),
    ("Wrong_row", '<row r="2"><c r="A3"><v>1</v></c></row>'),
    ("Past_XFD", '<row r="1"><c r="XFD1"><v>1</v></c><c><v>1</v></c></row>'),
    ("Past_last_row", '<row r="1048576"/><row/>'),
]


def handmade_faults():
    sheets = [cell_sheet(name, rows) for name, rows in FAULT_SHEETS]
    sheets += [
        ("Not_XML", "worksheet", "worksheets/not_xml.xml", "xl/worksheets/not_xml.xml",
         '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>' % MAIN),
        ("Chart", "chartsheet", "chartsheets/sheet1.xml", "xl/chartsheets/sheet1.xml", '<chartsheet xmlns="%s"/>' % MAIN),
        ("Chart_root", "worksheet", "chartsheets/sheet2.xml", "xl/chartsheets/sheet2.xml",
         '<chartsheet xmlns="%s"/>' % MAIN),
        ("Dialog", "dialogsheet", "dialogsheets/sheet1.xml", "xl/dialogsheets/sheet1.xml",
         '<dialogsheet xmlns="%s"/>' % MAIN),
        ("Gone", "worksheet", "worksheets/gone.xml", None, None),
        ("Outside", "worksheet", "../../outside.xml", None, None),
    ]
    workbook = package(sheets, '<si><t>only</t></si>')
    # A sheet whose relationship is not there: its r:id names none.
    workbook = zip_bytes(edit_member(workbook, "xl/workbook.xml",
                                     lambda xml: xml.replace("</sheets>", '<sheet name="Unlinked" sheetId="99" r:id="rId99"/></sheets>')))
    write("handmade_faults.xlsx", workbook)


def edit_member(archive_bytes, name, edit):
    with zipfile.ZipFile(io.BytesIO(archive_bytes)) as archive:
        return [(info.filename, edit(archive.read(info.filename).decode()).encode() if info.filename == name
                 else archive.read(info.filename)) for info in archive.infolist()]


def handmade_packages():
    write("handmade_1904_text_dates.xlsx",
          package([cell_sheet("Dates", '<row r="1"><c r="A1" t="d"><v>1904-01-02T06:00:00</v></c>'
                                       '<c r="B1" t="d"><v>12:30:00.6</v></c><c r="C1" t="d"><v>2026-06-01T23:59:59.5Z</v></c>'
                                       '<c r="D1" s="1"><v>0</v></c></row>')],
                  styles='<cellXfs><xf numFmtId="0"/><xf numFmtId="22"/></cellXfs>', workbook_pr='<workbookPr date1904="true"/>'))
    write("handmade_no_sheets.xlsx", package([]))
    write("handmade_not_a_workbook.zip", zip_bytes([("readme.txt", b"not a workbook\n")]))
    # Another kind of document: its main part is no workbook.
    write("handmade_other_document.zip",
          zip_bytes([("_rels/.rels", relationships([("rId1", "officeDocument", "word/document.xml", False)]).encode()),
                     ("word/document.xml", b'<document xmlns="urn:x"/>')]))
    broken = edit_member(package([cell_sheet("Sheet1", "")]), "xl/workbook.xml", lambda xml: xml[:-20])
    write("handmade_workbook_not_xml.xlsx", zip_bytes(broken))
    # The workbook where its package says, not at the usual place; targets relative and absolute.
    moved = [
        ("_rels/.rels", relationships([("rId1", "officeDocument", "/book/main.xml", False)])),
        ("book/main.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Moved" sheetId="1" r:id="a"/>'
                          '</sheets></workbook>' % (MAIN, DOC_RELS)),
        ("book/_rels/main.xml.rels", relationships([("a", "worksheet", "./sheets/../sheets/one.xml", False),
                                                    ("b", "sharedStrings", "/strings.xml", False),
                                                    ("c", "hyperlink", "http://example.invalid/", True)])),
        ("book/sheets/one.xml", worksheet('<row r="1"><c r="A1" t="s"><v>0</v></c></row>')),
        ("strings.xml", '<sst xmlns="%s"><si><t>moved</t></si></sst>' % MAIN),
    ]
    write("handmade_moved_workbook.xlsx", zip_bytes([(n, d.encode()) for n, d in moved]))


def size_limit_fixtures():
    """Workbooks whose parts decompress past 1 MiB: each part well-formed, so that only the limit refuses them."""
    padded = worksheet('<row r="1"><c r="A1"><v>1</v></c></row>').replace("</worksheet>", " " * (4 << 20) + "</worksheet>")
    honest = package([cell_sheet("Sheet1", "")], extra_members=())
    honest = zip_bytes(edit_member(honest, "xl/worksheets/sheet1.xml", lambda xml: padded))
    write("bomb_declared.xlsx", honest)
    write("bomb_lying.xlsx", patch_member(honest, "xl/worksheets/sheet1.xml", uncompressed_size=1000))
    # Two parts, each under the limit, that are over it together.
    strings = "<si><t>%s</t></si>" % ("s" * (700 << 10))
    together = package([cell_sheet("Sheet1", '<row r="1"><c r="A1" t="s"><v>0</v></c></row>' + " " * (700 << 10))],
                       shared_strings=strings)
    write("bomb_summed.xlsx", together)
    small = package([cell_sheet("Sheet1", '<row r="1"><c r="A1"><v>1</v></c></row>')])
    write("unknown_method.xlsx", patch_member(small, "xl/worksheets/sheet1.xml", method=19))
    write("encrypted_member.xlsx", patch_member(small, "xl/worksheets/sheet1.xml", flag_bits=1))


def patch_member(archive_bytes, name, uncompressed_size=None, method=None, flag_bits=0):
    """The archive with one member's headers (local and central) rewritten."""
    data = bytearray(archive_bytes)
    end = data.rfind(b"PK\x05\x06")
    count, _, directory = struct.unpack_from("<HII", data, end + 10)
    at = directory
    for _ in range(count):
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        local = struct.unpack_from("<I", data, at + 42)[0]
        if data[at + 46:at + 46 + name_length].decode() == name:
            for header, flag_at, method_at, size_at in ((at, 8, 10, 24), (local, 6, 8, 22)):
                if uncompressed_size is not None:
                    struct.pack_into("<I", data, header + size_at, uncompressed_size)
                if method is not None:
                    struct.pack_into("<H", data, header + method_at, method)
                flags = struct.unpack_from("<H", data, header + flag_at)[0]
                struct.pack_into("<H", data, header + flag_at, flags | flag_bits)
        at += 46 + name_length + extra_length + comment_length
    return bytes(data)


if __name__ == "__main__":
    openpyxl_cells()
    openpyxl_1904()
    openpyxl_observations()
    handmade_cells()
    handmade_faults()
    handmade_packages()
    size_limit_fixtures()
