#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""Edits the register workbooks in LibreOffice and checks that the totals
still hold: for every totals row of every register sheet, a row is inserted
before the section's first entry row and one right above "Итого", numbers
are typed into the two new rows and into an original entry row, and after
recalculation each summed column must total all three.

    /usr/bin/python3 tests/assets/insertion_check.py <assets-dir> [DOC1 ...]

check_assets.py calls run(); it is skipped with a message when LibreOffice
Calc or its Python bridge (Debian: libreoffice-calc-nogui, python3-uno) is
missing.  The files are opened as copies and never saved.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

TOP, ORIGINAL, BOTTOM = 1.0, 10.0, 100.0


def missing_tools():
    """Why the check cannot run here, or None."""
    if shutil.which("soffice") is None:
        return "soffice is not installed (libreoffice-calc-nogui)"
    try:
        import uno  # noqa: F401
    except ImportError:
        return "LibreOffice's Python bridge is missing (python3-uno)"
    if not os.path.exists("/usr/lib/libreoffice/program/libsclo.so"):
        return "LibreOffice Calc is not installed (libreoffice-calc-nogui)"
    return None


class Office:
    """A private headless LibreOffice, ended when the check is done."""

    def __init__(self):
        import uno
        self.profile = tempfile.mkdtemp(prefix="korventa-lo-")
        pipe = "korventa_check_%d" % os.getpid()
        self.process = subprocess.Popen(
            ["soffice", "--headless", "--invisible", "--norestore",
             "--nologo", "-env:UserInstallation=file://" + self.profile,
             "--accept=pipe,name=%s;urp;" % pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + 60
        while True:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:                 # noqa: BLE001 (not up yet)
                if time.time() > deadline or self.process.poll() is not None:
                    self.close()
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.5)
        self.desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)

    def open(self, path):
        import uno
        from com.sun.star.beans import PropertyValue
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        return self.desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
            (hidden,))

    def close(self):
        try:
            if getattr(self, "desktop", None) is not None:
                self.desktop.terminate()
        except Exception:                     # noqa: BLE001 (gone already)
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def _is_formula(cell):
    return cell.getType().value == "FORMULA"


def _text(sheet, col, row):
    return sheet.getCellByPosition(col, row).getString()


def _totals_rows(sheet, last_row):
    return [r for r in range(last_row + 1)
            if _text(sheet, 0, r).startswith("Итого")]


def check_sheet(doc, sheet, where):
    """Inserts and types into each section, bottom section first so that
    the rows of the sections above stay where they were found."""
    problems = []
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    last_row = cursor.getRangeAddress().EndRow
    ncols = cursor.getRangeAddress().EndColumn + 1
    totals = _totals_rows(sheet, last_row)
    if not totals:
        return ["%s: no totals row" % where]
    for total in reversed(totals):
        anchor = total - 1
        while anchor > 0 and _text(sheet, 0, anchor) == "":
            anchor -= 1
        first = anchor + 1
        if first >= total:
            problems.append("%s: totals row %d has no entry rows"
                            % (where, total + 1))
            continue
        summed = [c for c in range(ncols)
                  if _is_formula(sheet.getCellByPosition(c, total))]
        typed = [c for c in summed
                 if not _is_formula(sheet.getCellByPosition(c, first))]
        if not typed:
            problems.append("%s: totals row %d sums no typed column"
                            % (where, total + 1))
            continue
        rows = sheet.getRows()
        rows.insertByIndex(total, 1)      # right above "Итого"
        rows.insertByIndex(first, 1)      # before the first entry row
        new_total = total + 2
        for col in typed:
            sheet.getCellByPosition(col, first).setValue(TOP)
            sheet.getCellByPosition(col, first + 1).setValue(ORIGINAL)
            sheet.getCellByPosition(col, new_total - 1).setValue(BOTTOM)
        problems += _read_totals(doc, sheet, where, first, new_total, typed,
                                 summed, ncols)
    return problems


def _read_totals(doc, sheet, where, first, total, typed, summed, ncols):
    doc.calculateAll()
    problems = []
    want = TOP + ORIGINAL + BOTTOM
    for col in typed:
        cell = sheet.getCellByPosition(col, total)
        if cell.getError() or abs(cell.getValue() - want) > 1e-9:
            problems.append("%s: after inserting rows, the total of column "
                            "%d in row %d is %r, expected %r (%s)"
                            % (where, col + 1, total + 1, cell.getValue(),
                               want, cell.getFormula()))
    for col in range(ncols):
        cell = sheet.getCellByPosition(col, first + 1)
        if _is_formula(cell) and cell.getError():
            problems.append("%s: formula in column %d of an entry row gives "
                            "an error" % (where, col + 1))
    for col in summed:
        if sheet.getCellByPosition(col, total).getError():
            problems.append("%s: total of column %d gives an error"
                            % (where, col + 1))
    return problems


def run(folder, names=None):
    """Problems found in the workbooks of `folder` (all DOC*.xls, or the
    given names), as a list of strings."""
    names = names or sorted(n for n in os.listdir(folder)
                            if n.startswith("DOC") and n.endswith(".xls"))
    work = tempfile.mkdtemp(prefix="korventa-insert-")
    office = Office()
    problems = []
    try:
        for name in names:
            copy = os.path.join(work, name)
            shutil.copyfile(os.path.join(folder, name), copy)
            doc = office.open(copy)
            if doc is None:
                problems.append("%s: LibreOffice cannot open it" % name)
                continue
            try:
                sheets = doc.getSheets()
                for index in range(sheets.getCount()):
                    sheet = sheets.getByIndex(index)
                    if not any(_text(sheet, 0, r).startswith("Итого")
                               for r in range(200)):
                        continue      # spare sheets and reference lists
                    problems += check_sheet(
                        doc, sheet, "%s, sheet %r" % (name, sheet.getName()))
            finally:
                doc.close(True)
    finally:
        office.close()
        shutil.rmtree(work, ignore_errors=True)
    return problems


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: insertion_check.py <assets-dir> [DOC1.xls ...]")
    why = missing_tools()
    if why:
        print("SKIP", why)
        sys.exit(0)
    found = run(os.path.join(sys.argv[1], "templates"), sys.argv[2:] or None)
    for problem in found:
        print("FAIL", problem)
    print("%d problems" % len(found))
    sys.exit(1 if found else 0)
