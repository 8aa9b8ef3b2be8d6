#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""Edits the register workbooks in LibreOffice and checks that the totals
still hold: for every totals row of every register sheet, a row is inserted
before the section's first entry row and one right above "Итого", numbers
are typed into the two new rows and into an original entry row, and after
recalculation each summed column must total all three.  The new rows get no
formulas (as when a user inserts a row and does not copy them), yet the
totals of the computed columns must follow from the totals of their parts.
The row inserted before the first entry row must look like an entry row,
and in a register that combines several declaration lines or registers the
subtotal of each must hold what was typed for it.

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


# What an entry cell looks like, as LibreOffice reports it.
LOOK = ("CharHeight", "CharWeight", "CharPosture", "CellBackColor",
        "NumberFormat", "HoriJustify")


def _look(cell):
    return tuple(str(getattr(cell, name)) for name in LOOK)


def _headings(sheet, anchor):
    """The column headings of the section above `anchor`."""
    row = anchor
    while row > 0 and _text(sheet, 0, row) != "№ п/п":
        row -= 1
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    ncols = cursor.getRangeAddress().EndColumn + 1
    return [_text(sheet, col, row) for col in range(ncols)]


def check_sheet(doc, sheet, where, computed, choices):
    """Inserts and types into each section, bottom section first so that
    the rows of the sections above stay where they were found.  computed:
    headings -> {column: (function, operand columns)}; choices: the lines
    or registers of a combined register, or None."""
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
        headings = _headings(sheet, anchor)
        rows = sheet.getRows()
        rows.insertByIndex(total, 1)      # right above "Итого"
        rows.insertByIndex(first, 1)      # before the first entry row
        new_total = total + 2
        unlike = [col + 1 for col in range(len(headings)) if
                  _look(sheet.getCellByPosition(col, first)) !=
                  _look(sheet.getCellByPosition(col, first + 1))]
        if unlike:
            problems.append("%s: a row inserted before the first entry row "
                            "does not look like an entry row (columns %s)"
                            % (where, unlike[:6]))
        for col in typed:
            sheet.getCellByPosition(col, first).setValue(TOP)
            sheet.getCellByPosition(col, first + 1).setValue(ORIGINAL)
            sheet.getCellByPosition(col, new_total - 1).setValue(BOTTOM)
        if choices:
            line = headings.index(LINE_HEADING)
            for row, choice in ((first, 0), (first + 1, 0),
                                (new_total - 1, 1)):
                sheet.getCellByPosition(line, row).setString(choices[choice])
        problems += _read_totals(doc, sheet, where, first, new_total, typed,
                                 summed, ncols)
        problems += _read_computed(sheet, where, new_total, typed,
                                   computed(headings))
        if choices:
            problems += _read_subtotals(sheet, where, new_total, typed,
                                        choices, headings)
    return problems


LINE_HEADING = "Строка декларации (регистр)"


def _read_computed(sheet, where, total, typed, rules):
    """The totals of computed columns, from the typed columns' totals."""
    values = {col: TOP + ORIGINAL + BOTTOM for col in typed}
    problems = []
    pending = dict(rules)
    while pending:
        ready = [col for col, (_, operands) in pending.items()
                 if all(part in values for part in operands)]
        if not ready:
            break
        for col in ready:
            function, operands = pending.pop(col)
            values[col] = function(*(values[part] for part in operands))
            cell = sheet.getCellByPosition(col, total)
            if cell.getError() or abs(cell.getValue() - values[col]) > 1e-6:
                problems.append("%s: after inserting rows without formulas, "
                                "the total of computed column %d is %r, "
                                "expected %r (%s)" % (
                                    where, col + 1, cell.getValue(),
                                    values[col], cell.getFormula()))
    return problems


def _read_subtotals(sheet, where, total, typed, choices, headings):
    """Each line's subtotal under the grand total holds its own rows."""
    line = headings.index(LINE_HEADING)
    want = {choices[0]: TOP + ORIGINAL, choices[1]: BOTTOM}
    problems = []
    for row in range(total + 1, total + 2 + len(choices)):
        choice = _text(sheet, line, row)
        for col in typed:
            got = sheet.getCellByPosition(col, row).getValue()
            if choice in choices and abs(got - want.get(choice, 0)) > 1e-9:
                problems.append("%s: the subtotal of %s in column %d is %r, "
                                "expected %r" % (where, choice, col + 1, got,
                                                 want.get(choice, 0)))
    return problems


class AverageCase:
    """One row of a register typed in, and the value a computed column must
    then show: `filled` columns get `value`, `before` columns are left
    blank and then typed as 0; `result` must be `want` both times."""

    def __init__(self, name, result, filled, before, value, want):
        self.name, self.result = name, result
        self.filled, self.before = filled, before
        self.value, self.want = value, want

    def run(self, doc, sheet):
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        last = cursor.getRangeAddress().EndRow
        head = next(r for r in range(last) if _text(sheet, 0, r) == "№ п/п")
        headings = _headings(sheet, head)

        def col(fragment):
            return next(i for i, h in enumerate(headings) if fragment in h)
        row = head + 2
        problems = []
        for typed_zero in (False, True):
            for fragment in self.filled:
                sheet.getCellByPosition(col(fragment), row).setValue(
                    self.value)
            for fragment in self.before:
                cell = sheet.getCellByPosition(col(fragment), row)
                if typed_zero:
                    cell.setValue(0)
                else:
                    cell.setString("")
            doc.calculateAll()
            got = sheet.getCellByPosition(col(self.result), row).getValue()
            if abs(got - self.want) > 0.005:
                problems.append("%s: %s is %r with the earlier dates %s, "
                                "expected %r" % (
                                    self.name, self.result, got,
                                    "typed as 0" if typed_zero
                                    else "left blank", self.want))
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


def run(folder, names=None, computed=lambda headings: {}, combined=None,
        scenarios=()):
    """Problems found in the workbooks of `folder` (all DOC*.xls, or the
    given names), as a list of strings.  computed: see check_sheet;
    combined: {file name: the lines or registers it combines};
    scenarios: objects with a name and run(doc, sheet) -> problems, run on
    a fresh copy of the first sheet of that file."""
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
                        doc, sheet, "%s, sheet %r" % (name, sheet.getName()),
                        computed, (combined or {}).get(name))
            finally:
                doc.close(True)
        for scenario in scenarios:
            copy = os.path.join(work, "scenario-" + scenario.name)
            shutil.copyfile(os.path.join(folder, scenario.name), copy)
            doc = office.open(copy)
            try:
                problems += scenario.run(doc, doc.getSheets().getByIndex(0))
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
