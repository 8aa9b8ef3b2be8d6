# -*- coding: utf-8 -*-
"""Writes the register workbooks (Excel 97-2003, BIFF8) from the register list.

Every register sheet has the same frame; the table is the register's own
(registers.sections_of: one or more sections, each with its columns):

    row 0        form label, right-aligned ("Форма 1.01."), printed once
    row 2        the register's title
    rows 4-6     general details: ИИН/БИН (a text cell), name, tax period
    row 7        unit of measure
    row 9        column headings        } repeated on every printed page
    row 10       column numbers 1..n    } and frozen on screen
    then, for each section: the entry rows and the totals row; a table in
    sections has the title of the first in row 8 and gives every further
    one a title row and the two heading rows again; a register that
    combines several declaration lines or registers adds a subtotal for
    each under the totals row and a check row "Не отнесено к строке"
    (the total less the subtotals); the rows that compute a result from
    the totals (registers.results_of) follow the last totalled section,
    and a section for information, with no totals, comes after them; then
    the signature block and the date of signing, under the last printed
    page's columns.

The column numbers are text in cells formatted as the entry cells below
them (centred), so a row inserted above the first entry row (which takes
the format of the row above it, in Excel and in LibreOffice) is an
ordinary entry row.

Each totals cell of a money column sums, with OFFSET, every row between
the row above the section's first entry row (the column numbers) and the
totals row itself, measured with ROW() at calculation time; so rows
inserted anywhere in the section, before the first entry row or right
above "Итого" included, are summed (register_rules.txt says so to
users).  A computed column is totalled by its own formula over the totals
of its parts, so its total is right even for an inserted row that lacks
the formula; a floored one (MAX) is summed over its rows instead, as the
sum of the floors is not the floor of the sums.  Formula cells carry a
cached result of 0, so a reader that does not recalculate shows 0.00, and
ask to be calculated on open; a computed cell of an empty entry row shows
nothing (its format has an empty section for zero).

Printing (see print_layout): A4, text never below 7 pt.  A table that fits
the width of a page at that size is printed one page wide, and a blank
register keeps to one page (the number of entry rows is chosen for it); a
wider table is printed at a fixed scale across pages, its first columns
repeated on each.

A reference sheet ("Справочники") is a plain list: title, headings and
ruled rows, without details, totals, unit or signatures.

xlwt has no call for print titles, so this module writes the built-in name
Print_Titles itself (a NAME record with an area reference to the heading
rows, and to the repeated columns where there are any, plus the SUPBOOK and
EXTERNSHEET records the reference needs).
"""

import collections
import re
import struct

import xlwt
from xlwt import BIFFRecords, Formula

from register_data import check_formula
from registers import (REFERENCE_SHEETS, REGISTERS, columns_of, results_of,
                       sections_of, sheet_title)

LABEL_ROW = 0
TITLE_ROW = 2
DETAILS_ROW = 4
UNIT_ROW = 7
HEAD_ROW = 9
NUMBERS_ROW = 10
FIRST_ENTRY = 11
REFERENCE_ROWS = 30

DETAILS = (
    "ИИН/БИН налогоплательщика:",
    "Фамилия, имя, отчество или наименование налогоплательщика:",
    "Налоговый период:",
)
SIGNATURES = (
    "Ответственное лицо:",
    "Главный бухгалтер:",
)
SUBTOTALS = ("в том числе по строкам (регистрам) — в декларацию и в сводные "
             "регистры переносятся эти подытоги, а не строка «Итого»:")
# The check row of a combined register: an entry whose line is missing or
# mistyped shows here, and it must be zero.
UNASSIGNED = "Не отнесено к строке (должно быть 0)"
UNASSIGNED_LINES = 3

AMOUNT_FORMAT = "#,##0.00"       # shown as "# ##0,00" under Russian settings
# Computed cells of empty entry rows show nothing rather than 0.00.
CALC_FORMAT = "#,##0.00;-#,##0.00;"
SHARE_FORMAT = "0.0000;-0.0000;"
QTY_FORMAT = "#,##0.###"
CALC_QTY_FORMAT = "#,##0.###;-#,##0.###;"
DATE_FORMAT = "DD.MM.YYYY"       # ДД.ММ.ГГГГ in Russian Excel
TEXT_FORMAT = "@"                # identifiers keep leading zeros and digits
FONT_HEIGHT = 200                # twips: 10 pt

# Money columns that are totalled.
SUMMED = ("amount",)


# xlwt stores an empty-string result; a cached 0.0 shows as 0.00 in
# readers that do not recalculate.  Flag 0x0002: calculate on open.
class _FormulaRecord(BIFFRecords.BiffRecord):
    _REC_ID = 0x0006

    def __init__(self, row, col, xf_index, rpn, calc_flags=0):
        self._rec_data = struct.pack("<3HdHL", row, col, xf_index, 0.0,
                                     0x0002, 0) + rpn


# xlwt's FormulaCell builds its record through this module attribute.
BIFFRecords.FormulaRecord = _FormulaRecord


class _Styles:
    """All cell styles of a workbook, made once (xlwt shares XF records)."""

    def __init__(self):
        self._centred = {}
        font = "font: name Arial, height %d" % FONT_HEIGHT
        thin = "borders: left thin, right thin, top thin, bottom thin"
        self.label = xlwt.easyxf(font + ", italic on; align: horiz right")
        self.title = xlwt.easyxf(
            "font: name Arial, height 240, bold on; "
            "align: horiz center, vert center, wrap on")
        self.detail = xlwt.easyxf(font + "; align: vert bottom, wrap on")
        self.blank = xlwt.easyxf(font + "; borders: bottom thin")
        self.blank_id = xlwt.easyxf(font + "; borders: bottom thin; "
                                    "align: horiz left",
                                    num_format_str=TEXT_FORMAT)
        self.unit = xlwt.easyxf(font + ", italic on; align: horiz right")
        self.head = xlwt.easyxf(
            font + ", bold on; " + thin + "; "
            "align: horiz center, vert center, wrap on; "
            "pattern: pattern solid, fore_colour gray25")
        self.section_title = xlwt.easyxf(
            font + ", bold on; align: horiz left")
        cell = font + "; " + thin + "; align: "
        entry = self._entry_style
        self.cell = {
            "no": entry(cell + "horiz center", num_format_str="0"),
            "text": entry(cell + "wrap on"),
            "id": entry(cell + "horiz left", num_format_str=TEXT_FORMAT),
            "date": entry(cell + "horiz center", num_format_str=DATE_FORMAT),
            "amount": entry(cell + "horiz right",
                            num_format_str=AMOUNT_FORMAT),
            "value": entry(cell + "horiz right",
                           num_format_str=AMOUNT_FORMAT),
            "qty": entry(cell + "horiz right", num_format_str=QTY_FORMAT),
            "rate": entry(cell + "horiz center"),
        }
        calc = (font + "; " + thin + "; align: horiz right; "
                "pattern: pattern solid, fore_colour ivory")
        self.calc = {
            "share": self._entry_style(calc, num_format_str=SHARE_FORMAT),
            "qty": self._entry_style(calc, num_format_str=CALC_QTY_FORMAT),
        }
        self.calc_amount = self._entry_style(calc, num_format_str=CALC_FORMAT)
        self.total_text = xlwt.easyxf(font + ", bold on; " + thin)
        self.total_id = xlwt.easyxf(font + ", bold on; " + thin +
                                    "; align: horiz left",
                                    num_format_str=TEXT_FORMAT)
        self.total_amount = xlwt.easyxf(
            font + ", bold on; " + thin, num_format_str=AMOUNT_FORMAT)
        self.total_share = xlwt.easyxf(
            font + ", bold on; " + thin, num_format_str=SHARE_FORMAT)
        self.result_text = xlwt.easyxf(font + ", bold on; " + thin +
                                       "; align: wrap on, vert center")
        self.sign = xlwt.easyxf(font)
        self.sign_date = xlwt.easyxf(
            font + "; borders: bottom thin; align: horiz left",
            num_format_str=DATE_FORMAT)

    def _entry_style(self, spec, num_format_str="General"):
        """An entry cell's style; its twin for the column numbers above
        the entries is the same but centred."""
        style = xlwt.easyxf(spec, num_format_str=num_format_str)
        if "horiz" in spec:
            centred = re.sub(r"horiz \w+", "horiz center", spec)
        else:
            centred = spec.replace("align: ", "align: horiz center, ")
        self._centred[id(style)] = xlwt.easyxf(centred,
                                               num_format_str=num_format_str)
        return style

    def number(self, column):
        """The style of a column's number: the entry style, centred."""
        return self._centred[id(self.entry(column))]

    def entry(self, column):
        """The style of an entry cell of `column`."""
        if column.formula:
            return self.calc.get(column.kind, self.calc_amount)
        return self.cell[column.kind]

    def total(self, column):
        return self.total_share if column.kind == "share" \
            else self.total_amount


class RegisterWorkbook(xlwt.Workbook):
    """An xlwt workbook that also writes print titles (rows repeated at the
    top of every printed page, and columns repeated at the left of it) for
    the sheets given to set_print_titles."""

    def __init__(self):
        xlwt.Workbook.__init__(self, encoding="utf-8")
        self._print_titles = []   # (sheet index, first row, last row, cols)

    def set_print_titles(self, sheet_index, first_row, last_row, columns=0):
        self._print_titles.append((sheet_index, first_row, last_row,
                                   columns))

    # Replaces xlwt's private link-table writer (called from get_biff_data).
    def _Workbook__all_links_rec(self):
        if not self._print_titles:
            return xlwt.Workbook._Workbook__all_links_rec(self)
        if self._supbook_xref:
            raise ValueError("print titles together with cross-sheet "
                             "formulas are not supported")
        nsheets = len(self._Workbook__worksheets)
        # SUPBOOK for references into this workbook.
        supbook = struct.pack("<HHHH", 0x01AE, 4, nsheets, 0x0401)
        # EXTERNSHEET: one REF per sheet that has print titles.
        refs = [(0, idx, idx) for idx, _, _, _ in self._print_titles]
        extern = struct.pack("<HHH", 0x0017, 2 + 6 * len(refs), len(refs))
        extern += b"".join(struct.pack("<HHH", *ref) for ref in refs)
        names = b""
        for ixti, (idx, first, last, cols) in enumerate(self._print_titles):
            # tArea3d (reference class): ixti, rows first..last, all columns.
            rows = struct.pack("<BHHHHH", 0x3B, ixti, first, last, 0, 0xFF)
            if cols:
                # Columns and rows: tMemFunc around both areas and tList.
                columns = struct.pack("<BHHHHH", 0x3B, ixti, 0, 0xFFFF, 0,
                                      cols - 1)
                inner = columns + rows + b"\x10"
                rpn = struct.pack("<BH", 0x29, len(inner)) + inner
            else:
                rpn = rows
            body = struct.pack("<HBBHHHBBBB", 0x0020, 0, 1, len(rpn), 0,
                               idx + 1, 0, 0, 0, 0)
            body += b"\x00\x07" + rpn   # compressed string: built-in name 7
            names += struct.pack("<HH", 0x0018, len(body)) + body
        return supbook + extern + names


def _letter(col):
    return xlwt.Utils.rowcol_to_cell(0, col)[:-1].lstrip("$")


def _row_formula(columns, column, row):
    """The within-row formula of `column` for sheet row `row` (0-based)."""
    check_formula(column, {other.key for other in columns})
    text = column.formula
    for col, other in enumerate(columns):
        text = text.replace("{%s}" % other.key, "%s%d" % (_letter(col),
                                                          row + 1))
    return text


def _span(col, anchor_row, total_row):
    """The cells of column `col` strictly between anchor_row and total_row
    (0-based), measured when calculated, so inserted rows are included."""
    cell = "%s%d" % (_letter(col), anchor_row + 1)
    return "OFFSET(%s,1,0,ROW($A%d)-ROW(%s)-1,1)" % (cell, total_row + 1,
                                                     cell)


def total_formula(col, anchor_row, total_row):
    return "SUM(%s)" % _span(col, anchor_row, total_row)


# ---------------------------------------------------------------- layout

# A4 less the margins, in points: 0.5" left and right, 0.75" top and bottom.
PRINTABLE = {"portrait": (523.3, 733.9), "landscape": (769.9, 487.3)}
LEFT_RIGHT_MARGIN = 0.5
TOP_BOTTOM_MARGIN = 0.75
POINTS_PER_WIDTH = 5.6    # a width unit as LibreOffice lays it out
ROW = 12.75               # the default row of Arial 10, in points
TITLE_HEIGHT = 36
SMALLEST_SCALE = 0.72     # 10 pt text prints at 7.2 pt at the least
SPLIT_SCALE = 75          # per cent, for a table printed across pages
SAFETY = 0.98             # room for the difference between applications
# Rows are laid out less exactly than columns (wrapped captions may grow).
HEIGHT_SAFETY = 0.96

Layout = collections.namedtuple(
    "Layout", "portrait scale fit repeat breaks frame")
# fit: printed one page wide at whatever scale that takes (else at `scale`);
# repeat: columns repeated at the left of every page; breaks: the first
# column of every further page; frame: the last column of the first page.
# The title, the details, the label and the signatures are laid out over
# the columns from `repeat` to `frame`, so that the pages after the first
# show no piece of them in their repeated columns.


def width_points(columns):
    return sum(column.width for column in columns) * POINTS_PER_WIDTH


def print_layout(columns):
    """How a sheet with these columns prints across: orientation, scale and,
    for a table wider than a landscape page at the smallest print, the
    columns repeated and the page breaks."""
    width = width_points(columns)
    last = len(columns) - 1
    for orientation in ("portrait", "landscape"):
        room = PRINTABLE[orientation][0] * SAFETY
        if width * SMALLEST_SCALE <= room:
            return Layout(orientation == "portrait", min(1.0, room / width),
                          True, 0, [], last)
    scale = SPLIT_SCALE / 100.0
    room = PRINTABLE["landscape"][0] * SAFETY / scale
    repeat = _repeated_columns(columns, room)
    breaks = _page_breaks(columns, repeat, room - width_points(
        columns[:repeat]))
    return Layout(False, scale, False, repeat, breaks, breaks[0] - 1)


def _repeated_columns(columns, room):
    """The columns that name a row (those before the first figure), as
    many of them as take no more than two fifths of a page."""
    repeat = next(i for i, c in enumerate(columns)
                  if c.kind in ("amount", "value", "qty"))
    while repeat > 1 and width_points(columns[:repeat]) > room * 2 / 5:
        repeat -= 1
    return repeat


def _page_breaks(columns, repeat, room):
    """Breaks that spread the other columns evenly over the fewest pages
    that hold them."""
    def greedy(limit):
        breaks, used = [], 0
        for col in range(repeat, len(columns)):
            need = columns[col].width * POINTS_PER_WIDTH
            if used and used + need > limit:
                breaks.append(col)
                used = 0
            used += need
        return breaks
    fewest = len(greedy(room))
    limit = room
    while limit > 0 and len(greedy(limit - POINTS_PER_WIDTH)) == fewest:
        limit -= POINTS_PER_WIDTH
    return greedy(limit)


def page_height(layout):
    """The height a page holds, in the sheet's own points."""
    height = PRINTABLE["portrait" if layout.portrait else "landscape"][1]
    return height * HEIGHT_SAFETY / layout.scale


def heading_lines(columns):
    """Lines the tallest heading needs when wrapped at spaces in its
    column (up to 1.2 width units a letter in bold 10 pt), plus one."""
    most = 1
    for column in columns:
        room = (column.width - 1) * 5 / 6
        lines, used = 1, 0
        for word in column.heading.split(" "):
            need = len(word) + (1 if used else 0)
            if used and used + need > room:
                lines, used = lines + 1, len(word)
            else:
                used += need
        most = max(most, lines)
    return most + 1


def _detail_lines(columns, first=0):
    """(last column of the captions, lines of each caption), the captions
    starting in column `first`."""
    last = len(columns) - 1
    span, room = first, columns[first].width
    while room < 30 and span < last - 1:
        span += 1
        room += columns[span].width
    return span, [max(1, -(-len(text) * 6 // 5 // (room - 1)))
                  for text in DETAILS]


def title_height(title, columns, layout):
    """The title row's height: as many lines of bold 12 pt as the title
    takes over the columns it spans (up to 1.4 width units a letter)."""
    span = columns[layout.repeat:layout.frame + 1]
    room = max(1, sum(c.width for c in span) - 2)
    lines = max(2, -(-int(len(title) * 1.4) // room))
    return max(TITLE_HEIGHT, 16 * lines + 4)


def result_lines(text, columns):
    """Lines a result's text takes over the columns before its value."""
    room = max(1, sum(c.width for c in columns[:-2]) - 2)
    return -(-len(text) * 6 // 5 // room)


def _frame_height(reg, sections, results, title):
    """The height of a register sheet without its entry rows, in points."""
    first = sections[0].columns
    _, details = _detail_lines(first, 0)
    height = (ROW * 2 + title + ROW + ROW * sum(details) + ROW * 2
              + 13 * heading_lines(first) + ROW)
    for index, section in enumerate(sections):
        if section.totalled:
            height += ROW                             # totals
        if index:                 # gap, title, headings of its own
            height += ROW * 2 + 13 * heading_lines(section.columns) + ROW
    if reg["combined"]:
        height += ROW * (1 + len(reg["combined"])) + 13 * UNASSIGNED_LINES
    if results:
        height += ROW + sum(13 * result_lines(text, first)
                            for _, text, *_ in results)
    return height + ROW * 4                           # signatures, date


def fit_rows(reg, sections, results, title, layout):
    """(entry rows of each section, layout): as many rows as the register
    asks for, but no more than keep a blank register on one page; where
    even three rows a section do not fit at the scale the width allows,
    the page is printed smaller, down to the smallest print."""
    fixed = _frame_height(reg, sections, results, title) + sum(
        _prefilled_height(section) for section in sections)
    wanted = [section.rows for section in sections]
    room = int((page_height(layout) - fixed) // ROW)
    if sum(wanted) <= room or any(s.prefill for s in sections):
        rows = wanted
    else:
        rows = [max(3, want * room // sum(wanted)) for want in wanted]
    needed = fixed + ROW * sum(rows)
    if needed > page_height(layout):
        scale = layout.scale * page_height(layout) / needed
        if scale < SMALLEST_SCALE:
            raise ValueError("DOC%d does not fit a page" % reg["doc"])
        layout = layout._replace(scale=scale, fit=False)
    return rows, layout


# ---------------------------------------------------------------- writing

def _headings(ws, styles, columns, row):
    for col, column in enumerate(columns):
        ws.write(row, col, column.heading, styles.head)
        # The numbers are text in the entry cells' own format (see above),
        # centred.
        ws.write(row + 1, col, str(col + 1), styles.number(column))
    ws.row(row).height_mismatch = True
    ws.row(row).height = 20 * 13 * heading_lines(columns)


def _head(ws, styles, columns, title, label, layout, widths=None):
    """The label, the title (as tall as it needs) and the headings; widths:
    of each column, where sections differ (the widest of them)."""
    first, last = layout.repeat, layout.frame
    for col, width in enumerate(widths or [c.width for c in columns]):
        ws.col(col).width = 256 * width
    if label:
        ws.write_merge(LABEL_ROW, LABEL_ROW, max(first, last - 2), last,
                       label, styles.label)
    ws.write_merge(TITLE_ROW, TITLE_ROW, first, last, title, styles.title)
    ws.row(TITLE_ROW).height_mismatch = True
    ws.row(TITLE_ROW).height = 20 * title_height(title, columns, layout)
    _headings(ws, styles, columns, HEAD_ROW)


def _entry_rows(ws, styles, columns, first, count, prefill=None):
    for row in range(first, first + count):
        lines = 1
        for col, column in enumerate(columns):
            if column.formula:
                ws.write(row, col, Formula(_row_formula(columns, column,
                                                        row)),
                         styles.entry(column))
            else:
                value = (prefill or {}).get((row - first, column.key))
                ws.write(row, col, value, styles.entry(column))
                if value:
                    lines = max(lines, prefilled_lines(value, column))
        if lines > 1:
            ws.row(row).height_mismatch = True
            ws.row(row).height = 20 * 13 * lines


def _prefilled_height(section):
    """What the rows written in advance take beyond one line each."""
    lines = {}
    for (row, key), text in section.prefill.items():
        column = next(c for c in section.columns if c.key == key)
        lines[row] = max(lines.get(row, 1), prefilled_lines(text, column))
    return sum(13 * n - ROW for n in lines.values() if n > 1)


def prefilled_lines(text, column):
    """Lines a text written in advance takes in its column (a letter is
    about a width unit)."""
    return -(-len(text) // max(1, column.width - 2))


def _by_own_formula(column):
    """A computed column totalled by its own formula over the totals of its
    parts: a linear one.  A floored one (MAX) is summed over its rows, as
    the sum of the floors is not the floor of the sums."""
    return column.formula and column.kind in ("amount", "share") \
        and not column.formula.startswith("MAX(")


def _totals(ws, styles, columns, anchor, row, text):
    ws.write_merge(row, row, 0, 1, text, styles.total_text)
    for col in range(2, len(columns)):
        column = columns[col]
        if _by_own_formula(column):
            formula = _row_formula(columns, column, row)
        elif column.kind in SUMMED:
            formula = total_formula(col, anchor, row)
        else:
            ws.write(row, col, None, styles.total_text)
            continue
        ws.write(row, col, Formula(formula), styles.total(column))


def _subtotals(ws, styles, columns, choices, anchor, total, row):
    """Under the totals of a combined register, one subtotal a declaration
    line or register: SUMIF on the line column over the same rows."""
    line = next(i for i, c in enumerate(columns) if c.key == "line")
    ws.write_merge(row, row, 0, len(columns) - 1, SUBTOTALS, styles.sign)
    for offset, choice in enumerate(choices, 1):
        at = row + offset
        ws.write(at, 0, None, styles.total_text)
        ws.write(at, line, choice, styles.total_id)
        for col, column in enumerate(columns):
            if col in (0, line):
                continue
            if _by_own_formula(column) and column.kind == "amount":
                formula = _row_formula(columns, column, at)
            elif column.kind in SUMMED:
                formula = "SUMIF(%s,$%s%d,%s)" % (
                    _span(line, anchor, total), _letter(line), at + 1,
                    _span(col, anchor, total))
            else:
                ws.write(at, col, None, styles.total_text)
                continue
            ws.write(at, col, Formula(formula), styles.total(column))
    # The check row: the total less the subtotals.
    at = row + len(choices) + 1
    ws.write_merge(at, at, 0, line, UNASSIGNED, styles.result_text)
    ws.row(at).height_mismatch = True
    ws.row(at).height = 20 * 13 * UNASSIGNED_LINES
    for col, column in enumerate(columns):
        if col <= line:
            continue
        if column.kind in SUMMED:
            formula = "%s%d-SUM(%s%d:%s%d)" % (
                _letter(col), total + 1, _letter(col), row + 2, _letter(col),
                row + 1 + len(choices))
            ws.write(at, col, Formula(formula), styles.total(column))
        else:
            ws.write(at, col, None, styles.total_text)
    return at


def _details(ws, styles, columns, layout):
    first, last = layout.repeat, layout.frame
    span, lines = _detail_lines(columns, first)
    for i, text in enumerate(DETAILS):
        row = DETAILS_ROW + i
        ws.write_merge(row, row, first, span, text, styles.detail)
        ws.write_merge(row, row, span + 1, min(last, span + 4), "",
                       styles.blank_id if i == 0 else styles.blank)
        if lines[i] > 1:
            ws.row(row).height_mismatch = True
            ws.row(row).height = 20 * 13 * lines[i]
    ws.write_merge(UNIT_ROW, UNIT_ROW, max(first, last - 2), last,
                   "Единица измерения: тенге", styles.unit)


def _write_register(ws, styles, reg, sections, rows, title, layout,
                    results):
    first = sections[0].columns
    _head(ws, styles, first, title, reg["label"], layout,
          [c.width for c in widest(sections)])
    _details(ws, styles, first, layout)
    # A table printed across pages: every further page carries the title
    # and the taxpayer's details over its own columns, so that the figures
    # it holds (an average, a tax) are never printed without them.
    blocks = page_blocks(layout, len(first))
    for start, end in blocks[1:]:
        ws.write_merge(TITLE_ROW, TITLE_ROW, start, end, title, styles.title)
        _details(ws, styles, first, layout._replace(repeat=start, frame=end))
    row = FIRST_ENTRY
    totals = {}               # (section, column key) -> its totals cell
    # Sections for information only come after the results, apart from
    # every total.
    last_totalled = max(i for i, s in enumerate(sections) if s.totalled)
    # A section's title stands above its headings, and every further
    # section repeats the headings: the row above the entries is always
    # the column numbers, so a row inserted there is an entry row.
    for index, (section, count) in enumerate(zip(sections, rows)):
        columns = section.columns
        if index == 0:
            if section.title:
                ws.write_merge(HEAD_ROW - 1, HEAD_ROW - 1, 0,
                               len(columns) - 1, section.title,
                               styles.section_title)
        else:
            row += 1
            ws.write_merge(row, row, 0, len(columns) - 1, section.title,
                           styles.section_title)
            _headings(ws, styles, columns, row + 1)
            row += 3
        anchor = row - 1
        _entry_rows(ws, styles, columns, row, count, section.prefill)
        row += count
        if section.totalled:
            _totals(ws, styles, columns, anchor, row, section.total_label)
            for col, column in enumerate(columns):
                totals[(index, column.key)] = "%s%d" % (_letter(col),
                                                        row + 1)
            if reg["combined"]:
                row = _subtotals(ws, styles, columns, reg["combined"],
                                 anchor, row, row + 1)
            row += 1
        if index == last_totalled and results:
            row = _results(ws, styles, first, results, totals, row + 1)

    # The signatures close the register: under its last columns.
    sign_row = row + 1
    left, end = blocks[-1]
    span = min(end, left + 5)
    for i, text in enumerate(SIGNATURES):
        ws.write_merge(sign_row + i, sign_row + i, left, span,
                       "%s  ____________________ / "
                       "______________________________ /" % text, styles.sign)
    # The date of signing is a date cell (ДД.ММ.ГГГГ) to type into.
    ws.write(sign_row + 2, left, "Дата:", styles.sign)
    ws.write_merge(sign_row + 2, sign_row + 2, left + 1, left + 2, None,
                   styles.sign_date)


def _results(ws, styles, columns, results, totals, row):
    """The rows that compute a result from the totals once for the period:
    the text over the columns before the value, the value in the column
    before "Примечание".  Returns the row after them."""
    value = len(columns) - 2
    cells = {}
    for key, text, formula, kind in results:
        for (section, part), cell in totals.items():
            formula = formula.replace("{%d.%s}" % (section, part), cell)
        for earlier, cell in cells.items():
            formula = formula.replace("{%s}" % earlier, cell)
        ws.write_merge(row, row, 0, value - 1, text, styles.result_text)
        lines = result_lines(text, columns)
        if lines > 1:
            ws.row(row).height_mismatch = True
            ws.row(row).height = 20 * 13 * lines
        ws.write(row, value, Formula(formula),
                 styles.total_share if kind == "share"
                 else styles.total_amount)
        cells[key] = "%s%d" % (_letter(value), row + 1)
        row += 1
    return row + 1


def page_blocks(layout, ncols):
    """The columns of each printed page beyond the repeated ones, as
    (first, last) pairs."""
    starts = [layout.repeat] + list(layout.breaks)
    ends = [b - 1 for b in layout.breaks] + [ncols - 1]
    if not layout.breaks:
        ends = [layout.frame]
    return list(zip(starts, ends))


def widest(sections):
    """The columns of the sheet as laid out: where sections differ, each
    column as wide as the widest of them."""
    widths = {}
    for section in sections:
        for col, column in enumerate(section.columns):
            widths[col] = max(widths.get(col, 0), column.width)
    longest = max((s.columns for s in sections), key=len)
    return [c._replace(width=widths[i]) for i, c in enumerate(longest)]


def _write_reference(ws, styles, columns, title, layout):
    """A list of up to REFERENCE_ROWS rows, as many as a page holds."""
    _head(ws, styles, columns, title, None, layout)
    fixed = ROW * 2 + TITLE_HEIGHT + ROW * 6 + 13 * heading_lines(columns) \
        + ROW
    rows = min(REFERENCE_ROWS, int((page_height(layout) - fixed) // ROW))
    _entry_rows(ws, styles, columns, FIRST_ENTRY, rows)


def _page_setup(ws, layout):
    # On screen: headings stay in view while scrolling.
    ws.panes_frozen = True
    ws.remove_splits = True
    ws.horz_split_pos = FIRST_ENTRY
    ws.horz_split_first_visible = FIRST_ENTRY

    # Printing: A4.  The form label is printed by its cell on page 1, so
    # the header stays empty.
    ws.paper_size_code = 9
    ws.portrait = layout.portrait
    if layout.fit:
        ws.fit_num_pages = 1
        ws.fit_width_to_pages = 1
        ws.fit_height_to_pages = 0
    else:
        ws.fit_num_pages = 0
        ws.print_scaling = int(layout.scale * 100)
        ws.vert_page_breaks = [(col, 0, 65535) for col in layout.breaks]
    ws.print_centered_horz = not layout.breaks
    ws.left_margin = ws.right_margin = LEFT_RIGHT_MARGIN
    ws.top_margin = ws.bottom_margin = TOP_BOTTOM_MARGIN
    ws.header_margin = ws.footer_margin = 0.3
    # (xlwt's header_str/footer_str setters fail for str under Python 3.)
    ws._Worksheet__header_str = ""
    # Pages are counted sheet by sheet (a total would count the whole
    # workbook), so the footer names the sheet and the page within it.
    ws._Worksheet__footer_str = "&CЛист «&A», страница &P"


def build_workbook(reg):
    styles = _Styles()
    wb = RegisterWorkbook()
    for index, name in enumerate(reg["sheets"]):
        ws = wb.add_sheet(name)
        if name in reg["blank"]:
            continue
        if name in REFERENCE_SHEETS:
            columns = columns_of(reg, name)
            layout = print_layout(columns)
            _write_reference(ws, styles, columns,
                             "Справочник работников к налоговому регистру "
                             "%s" % reg["number"], layout)
        else:
            sections = sections_of(reg, name)
            results = results_of(reg, name)
            title = sheet_title(reg, name)
            layout = print_layout(widest(sections))
            rows, layout = fit_rows(
                reg, sections, results,
                title_height(title, sections[0].columns, layout), layout)
            _write_register(ws, styles, reg, sections, rows, title, layout,
                            results)
        _page_setup(ws, layout)
        wb.set_print_titles(index, HEAD_ROW, NUMBERS_ROW, layout.repeat)
    wb.active_sheet = 0
    return wb


def write_all(out_dir):
    import os
    written = []
    for reg in REGISTERS:
        path = os.path.join(out_dir, "DOC%d.xls" % reg["doc"])
        build_workbook(reg).save(path)
        written.append(path)
    return written


if __name__ == "__main__":
    import sys
    for p in write_all(sys.argv[1] if len(sys.argv) > 1 else "."):
        print(p)
