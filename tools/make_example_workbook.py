#!/usr/bin/python3
"""Writes examples/ch4mm.xlsx from examples/ch4mm.csv: the example data as a
spreadsheet user keeps it, a sheet "Incubations" with the header, its units
and numbers as numbers, written by a second, independent workbook writer
(openpyxl, from Debian's python3-openpyxl). Run it from anywhere; the
workbook's dates are fixed, so that the file is the same on every run."""

import csv
import datetime
import pathlib
import zipfile

import openpyxl

examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
fixed = datetime.datetime(2026, 1, 1)


def number(text):
    value = float(text)
    return int(value) if value.is_integer() and "." not in text else value


def main():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Incubations"
    with open(examples / "ch4mm.csv", newline="", encoding="utf-8") as data:
        rows = list(csv.reader(data))
    sheet.append(rows[0])
    for row in rows[1:]:
        sheet.append([row[0]] + [number(field) for field in row[1:]])
    sheet.freeze_panes = "A2"
    book.properties.created = fixed
    book.properties.modified = fixed
    book.properties.creator = "TARNEK"
    target = examples / "ch4mm.xlsx"
    book.save(target)
    # The archive's own member times are the time of saving: rewritten fixed.
    members = []
    with zipfile.ZipFile(target) as archive:
        for info in archive.infolist():
            members.append((info.filename, archive.read(info.filename)))
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, contents in members:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, contents)


if __name__ == "__main__":
    main()
