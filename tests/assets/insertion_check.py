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
subtotal of each must hold what was typed for it, and the check row under
them what was typed with a line that is none of them.  Cases typed into
one file each (check_assets.py lists them): the property tax average, the
payroll registers (no computed cell below zero), the share register 2.10
(its columns add up, one offset for the period) and the VAT summary 2.12
(rows for information reach no total, import VAT never the VAT charged).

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


# What an entry cell looks like, as LibreOffice reports it (its alignment
# aside: the column numbers it copies are centred).
LOOK = ("CharHeight", "CharWeight", "CharPosture", "CellBackColor",
        "NumberFormat")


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
            problems += _read_unassigned(doc, sheet, where, new_total, typed,
                                         headings)
    return problems


UNASSIGNED = "Не отнесено к строке"
UNKNOWN_LINE = "100.00.999"


def _read_unassigned(doc, sheet, where, total, typed, headings):
    """An entry whose line is mistyped reaches no subtotal: the check row
    under the subtotals shows it."""
    line = headings.index(LINE_HEADING)
    rows = [r for r in range(total + 1, total + 40)
            if _text(sheet, 0, r).startswith(UNASSIGNED)]
    if not rows:
        return ["%s: no row «%s» under the subtotals, so an entry with a "
                "mistyped line reaches no subtotal unseen" % (where,
                                                              UNASSIGNED)]
    sheet.getCellByPosition(line, total - 1).setString(UNKNOWN_LINE)
    doc.calculateAll()
    problems = []
    for col in typed:
        got = sheet.getCellByPosition(col, rows[0]).getValue()
        if abs(got - BOTTOM) > 1e-9:
            problems.append("%s: with the line %s typed, «%s» in column %d "
                            "is %r, expected %r" % (where, UNKNOWN_LINE,
                                                    UNASSIGNED, col + 1, got,
                                                    BOTTOM))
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


def _used(sheet):
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    address = cursor.getRangeAddress()
    return address.EndRow, address.EndColumn + 1


def _inputs(sheet, row, ncols, headings):
    """The money cells of a row that a user types in (not computed)."""
    return [col for col in range(min(ncols, len(headings)))
            if "тенге" in headings[col]
            and not _is_formula(sheet.getCellByPosition(col, row))]


class FloorCase:
    """Every sheet of a payroll register: 100 typed into every money input
    of the first entry row; no computed cell of that row or of its totals
    may then be negative (the law floors the taxable income and the tax to
    pay at zero)."""

    def __init__(self, name):
        self.name = name

    def run(self, doc, _):
        problems = []
        sheets = doc.getSheets()
        for index in range(sheets.getCount()):
            sheet = sheets.getByIndex(index)
            last, ncols = _used(sheet)
            head = next((r for r in range(last)
                         if _text(sheet, 0, r) == "№ п/п"), None)
            totals = _totals_rows(sheet, last)
            if head is None or not totals:
                continue
            headings = [_text(sheet, col, head) for col in range(ncols)]
            row = head + 2
            for col in _inputs(sheet, row, ncols, headings):
                sheet.getCellByPosition(col, row).setValue(100.0)
            doc.calculateAll()
            for at in (row, totals[0]):
                for col in range(ncols):
                    cell = sheet.getCellByPosition(col, at)
                    if _is_formula(cell) and cell.getValue() < 0:
                        problems.append(
                            "%s, sheet %r: with 100 typed into every input "
                            "of row %d, %s%d (%s) is %r" % (
                                self.name, sheet.getName(), row + 1,
                                _column_name(col), at + 1, headings[col],
                                cell.getValue()))
        return problems


def _column_name(col):
    name = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        name = chr(65 + rest) + name
    return name


class AddsUpCase:
    """The share register: different months typed in; every computed money
    column adds up to its own total, and the period's offset is the VAT
    for both kinds of turnover times the period's share."""

    MONTHS = [(100.0, 100.0, 10.0), (0.0, 200.0, 20.0), (300.0, 0.0, 30.0)]

    def __init__(self, name, taxable, exempt, mixed, offset):
        self.name = name
        self.fragments = (taxable, exempt, mixed)
        self.offset = offset

    def run(self, doc, sheet):
        last, ncols = _used(sheet)
        head = next(r for r in range(last) if _text(sheet, 0, r) == "№ п/п")
        headings = [_text(sheet, col, head) for col in range(ncols)]
        total = _totals_rows(sheet, last)[0]
        cols = [next(i for i, h in enumerate(headings) if f in h)
                for f in self.fragments]
        for i, values in enumerate(self.MONTHS):
            for col, value in zip(cols, values):
                sheet.getCellByPosition(col, head + 2 + i).setValue(value)
        doc.calculateAll()
        problems = []
        for col in range(ncols):
            if "тенге" not in headings[col] or not _is_formula(
                    sheet.getCellByPosition(col, head + 2)):
                continue
            rows = sum(sheet.getCellByPosition(col, r).getValue()
                       for r in range(head + 2, total))
            got = sheet.getCellByPosition(col, total).getValue()
            if abs(rows - got) > 0.005:
                problems.append("%s: column %d (%s) adds up to %.2f over its "
                                "rows, but its total is %.2f" % (
                                    self.name, col + 1, headings[col], rows,
                                    got))
        taxable = sum(m[0] for m in self.MONTHS)
        whole = sum(m[0] + m[1] for m in self.MONTHS)
        want = sum(m[2] for m in self.MONTHS) * taxable / whole
        found = [r for r in range(total, last + 1)
                 if _text(sheet, 0, r).startswith(self.offset)]
        value = [sheet.getCellByPosition(col, r).getValue()
                 for r in found for col in range(ncols)
                 if _is_formula(sheet.getCellByPosition(col, r))]
        if len(value) != 1 or abs(value[0] - want) > 0.005:
            problems.append("%s: «%s…» is %r, expected one figure %.2f for "
                            "the period" % (self.name, self.offset, value,
                                            want))
        return problems


class VatSummaryCase:
    """The VAT summary: an amount typed into every input of a row for
    information reaches no total; import VAT typed into every input of its
    rows never reaches the VAT charged; the VAT to pay is charged less
    offset."""

    TYPED = 1000.0

    def __init__(self, name, apart, imports, charged, offset, payable):
        self.name, self.apart, self.imports = name, apart, imports
        self.charged, self.offset, self.payable = charged, offset, payable

    def run(self, doc, sheet):
        last, ncols = _used(sheet)
        head = next(r for r in range(last) if _text(sheet, 0, r) == "№ п/п")
        headings = [_text(sheet, col, head) for col in range(ncols)]
        register = headings.index("Налоговый регистр (номер формы)")
        rows = {}
        for r in range(head, last + 1):
            rows.setdefault(_text(sheet, register, r), []).append(r)
        formulas = [(r, col) for r in range(head, last + 1)
                    for col in range(ncols)
                    if _is_formula(sheet.getCellByPosition(col, r))]

        def totals_of(fragment):
            """Totals cells of the columns whose heading has `fragment`
            (each section has its own heading row)."""
            found = []
            for r, col in formulas:
                above = max((h for h in range(head, r)
                             if _text(sheet, 0, h) == "№ п/п"), default=head)
                if fragment in _text(sheet, col, above) and \
                        _text(sheet, 0, r).startswith("Итого"):
                    found.append((r, col))
            return found

        def typed_into(registers):
            for number in registers:
                for r in rows.get(number, []):
                    for col in range(ncols):
                        cell = sheet.getCellByPosition(col, r)
                        if not _is_formula(cell) and "тенге" in _text(
                                sheet, col, max(h for h in range(head, r)
                                                if _text(sheet, 0, h)
                                                == "№ п/п")):
                            cell.setValue(self.TYPED)
            doc.calculateAll()

        def clear(registers):
            for number in registers:
                for r in rows.get(number, []):
                    for col in range(ncols):
                        cell = sheet.getCellByPosition(col, r)
                        if not _is_formula(cell) and cell.getType().value \
                                == "VALUE":
                            cell.setString("")
            doc.calculateAll()

        problems = []
        for number in self.apart:
            typed_into([number])
            reached = ["%s%d" % (_column_name(col), r + 1)
                       for r, col in formulas
                       if abs(sheet.getCellByPosition(col, r).getValue())
                       > 1e-9]
            if reached:
                problems.append("%s: an amount typed into the row of %s "
                                "reaches %s" % (self.name, number,
                                                ", ".join(reached)))
            clear([number])
        typed_into(self.imports)
        for r, col in totals_of(self.charged):
            got = sheet.getCellByPosition(col, r).getValue()
            if abs(got) > 1e-9:
                problems.append("%s: import VAT typed into the rows of %s "
                                "reaches the VAT charged (%s%d is %r)" % (
                                    self.name, ", ".join(self.imports),
                                    _column_name(col), r + 1, got))
        clear(self.imports)
        payable = [r for r in range(head, last + 1)
                   if _text(sheet, 0, r).startswith(self.payable)]
        if not payable:
            problems.append("%s: no row «%s»" % (self.name, self.payable))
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
