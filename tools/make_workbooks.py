# -*- coding: utf-8 -*-
"""Writes the register workbooks (Excel 97-2003, BIFF8) from the register list.

Every register sheet has the same frame; the table is the register's own
(registers.columns_of) and may have sections (registers.sections_of):

    row 0        form label, right-aligned ("Форма 1.01."), printed once
    row 2        the register's title
    rows 4-6     general details: ИИН/БИН (a text cell), name, tax period
    row 7        unit of measure
    row 9        column headings        } repeated on every printed page
    row 10       column numbers 1..n    } and frozen on screen
    then, for each section: its title row (sections only), the entry rows
    and its totals row; then the signature block and the date of signing.

Each totals cell sums, with OFFSET, every row between the row above the
section's first entry row (the column numbers or the section title) and
the totals row itself, measured with ROW() at calculation time; so rows
inserted anywhere in the section, before the first entry row or right
above "Итого" included, are summed (registers.ADDING_ROWS_RULE says so to
users).  Formula cells carry a cached result of 0, so a reader that does
not recalculate shows 0.00, and ask to be calculated on open.

A reference sheet ("Справочники") is a plain list: title, headings and
ruled rows, without details, totals, unit or signatures.

xlwt has no call for print titles, so this module writes the built-in name
Print_Titles itself (a NAME record with an area reference to the heading
rows, plus the SUPBOOK and EXTERNSHEET records the reference needs).
"""

import struct

import xlwt
from xlwt import BIFFRecords, Formula

from registers import (REFERENCE_SHEETS, REGISTERS, columns_of, sections_of,
                       sheet_title)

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

AMOUNT_FORMAT = "#,##0.00"       # shown as "# ##0,00" under Russian settings
# Computed cells of empty entry rows show nothing rather than 0.00.
CALC_FORMAT = "#,##0.00;-#,##0.00;"
QTY_FORMAT = "#,##0.###"
DATE_FORMAT = "DD.MM.YYYY"       # ДД.ММ.ГГГГ in Russian Excel
TEXT_FORMAT = "@"                # identifiers keep leading zeros and digits
FONT_HEIGHT = 200                # twips: 10 pt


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
        self.numbers = xlwt.easyxf(
            "font: name Arial, height 160, italic on; " + thin + "; "
            "align: horiz center; pattern: pattern solid, fore_colour gray25")
        self.section = xlwt.easyxf(
            font + ", bold on; " + thin + "; align: horiz left")
        self.cell = {
            "no": xlwt.easyxf(font + "; " + thin + "; align: horiz center",
                              num_format_str="0"),
            "text": xlwt.easyxf(font + "; " + thin + "; align: wrap on"),
            "id": xlwt.easyxf(font + "; " + thin + "; align: horiz left",
                              num_format_str=TEXT_FORMAT),
            "date": xlwt.easyxf(font + "; " + thin + "; align: horiz center",
                                num_format_str=DATE_FORMAT),
            "amount": xlwt.easyxf(font + "; " + thin,
                                  num_format_str=AMOUNT_FORMAT),
            "qty": xlwt.easyxf(font + "; " + thin,
                               num_format_str=QTY_FORMAT),
            "rate": xlwt.easyxf(font + "; " + thin + "; align: horiz center"),
        }
        self.calc = xlwt.easyxf(font + "; " + thin + "; "
                                "pattern: pattern solid, fore_colour "
                                "ivory", num_format_str=CALC_FORMAT)
        self.total_text = xlwt.easyxf(font + ", bold on; " + thin)
        self.total_amount = xlwt.easyxf(
            font + ", bold on; " + thin, num_format_str=AMOUNT_FORMAT)
        self.sign = xlwt.easyxf(font)
        self.sign_date = xlwt.easyxf(
            font + "; borders: bottom thin; align: horiz left",
            num_format_str=DATE_FORMAT)


class RegisterWorkbook(xlwt.Workbook):
    """An xlwt workbook that also writes print titles (rows repeated at the
    top of every printed page) for the sheets given to set_print_titles."""

    def __init__(self):
        xlwt.Workbook.__init__(self, encoding="utf-8")
        self._print_titles = []   # (sheet index, first row, last row)

    def set_print_titles(self, sheet_index, first_row, last_row):
        self._print_titles.append((sheet_index, first_row, last_row))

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
        refs = [(0, idx, idx) for idx, _, _ in self._print_titles]
        extern = struct.pack("<HHH", 0x0017, 2 + 6 * len(refs), len(refs))
        extern += b"".join(struct.pack("<HHH", *ref) for ref in refs)
        names = b""
        for ixti, (idx, first, last) in enumerate(self._print_titles):
            # tArea3d (reference class): ixti, rows first..last, all columns.
            rpn = struct.pack("<BHHHHH", 0x3B, ixti, first, last, 0, 0xFF)
            body = struct.pack("<HBBHHHBBBB", 0x0020, 0, 1, len(rpn), 0,
                               idx + 1, 0, 0, 0, 0)
            body += b"\x00\x07" + rpn   # compressed string: built-in name 7
            names += struct.pack("<HH", 0x0018, len(body)) + body
        return supbook + extern + names


def _letter(col):
    return xlwt.Utils.rowcol_to_cell(0, col)[:-1].lstrip("$")


def _row_formula(columns, column, row):
    """The within-row formula of `column` for sheet row `row` (0-based)."""
    text = column.formula
    for col, other in enumerate(columns):
        text = text.replace("{%s}" % other.key, "%s%d" % (_letter(col),
                                                          row + 1))
    return text


def total_formula(col, anchor_row, total_row):
    """SUM of the rows strictly between anchor_row and total_row (0-based),
    measured when calculated, so inserted rows are included."""
    cell = "%s%d" % (_letter(col), anchor_row + 1)
    return "SUM(OFFSET(%s,1,0,ROW($A%d)-ROW(%s)-1,1))" % (
        cell, total_row + 1, cell)


def _head(ws, styles, columns, title, label, first_row_label):
    last = len(columns) - 1
    for col, column in enumerate(columns):
        ws.col(col).width = 256 * column.width
    if first_row_label:
        ws.write_merge(LABEL_ROW, LABEL_ROW, max(0, last - 2), last, label,
                       styles.label)
    ws.write_merge(TITLE_ROW, TITLE_ROW, 0, last, title, styles.title)
    ws.row(TITLE_ROW).height_mismatch = True
    ws.row(TITLE_ROW).height = 20 * 36
    for col, column in enumerate(columns):
        ws.write(HEAD_ROW, col, column.heading, styles.head)
        ws.write(NUMBERS_ROW, col, col + 1, styles.numbers)
    ws.row(HEAD_ROW).height_mismatch = True
    ws.row(HEAD_ROW).height = 20 * 13 * heading_lines(columns)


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


def _entry_rows(ws, styles, columns, first, count, prefill=None):
    for row in range(first, first + count):
        for col, column in enumerate(columns):
            if column.formula:
                ws.write(row, col, Formula(_row_formula(columns, column,
                                                        row)), styles.calc)
            else:
                value = (prefill or {}).get((row - first, column.key))
                ws.write(row, col, value, styles.cell[column.kind])


def _totals(ws, styles, columns, anchor, row, text):
    ws.write_merge(row, row, 0, 1, text, styles.total_text)
    for col in range(2, len(columns)):
        if columns[col].kind == "amount":
            ws.write(row, col, Formula(total_formula(col, anchor, row)),
                     styles.total_amount)
        else:
            ws.write(row, col, None, styles.total_text)


def _write_register(ws, styles, reg, columns, sections, title):
    last = len(columns) - 1
    _head(ws, styles, columns, title, reg["label"], True)
    # The captions take the first columns up to about 30 characters, the
    # blanks to fill in the next four columns.
    span, room = 0, columns[0].width
    while room < 30 and span < last - 1:
        span += 1
        room += columns[span].width
    for i, text in enumerate(DETAILS):
        row = DETAILS_ROW + i
        ws.write_merge(row, row, 0, span, text, styles.detail)
        ws.write_merge(row, row, span + 1, min(last, span + 4), "",
                       styles.blank_id if i == 0 else styles.blank)
        lines = -(-len(text) * 6 // 5 // (room - 1))
        if lines > 1:
            ws.row(row).height_mismatch = True
            ws.row(row).height = 20 * 13 * lines
    ws.write_merge(UNIT_ROW, UNIT_ROW, max(0, last - 2), last,
                   "Единица измерения: тенге", styles.unit)

    prefill = {}
    for i, number in enumerate(reg["details"]):
        prefill[(i, "register")] = number
        prefill[(i, "line")] = reg["lines"][0]
    row = FIRST_ENTRY
    anchor = NUMBERS_ROW
    for title_text, count in sections:
        if title_text:
            ws.write_merge(row, row, 0, last, title_text, styles.section)
            anchor = row
            row += 1
        _entry_rows(ws, styles, columns, row, count, prefill)
        row += count
        _totals(ws, styles, columns, anchor, row,
                "Итого по разделу" if title_text else "Итого")
        row += 2 if title_text else 1

    sign_row = row + 1
    span = min(last, 5)
    for i, text in enumerate(SIGNATURES):
        ws.write_merge(sign_row + i, sign_row + i, 0, span,
                       "%s  ____________________ / "
                       "______________________________ /" % text, styles.sign)
    # The date of signing is a date cell (ДД.ММ.ГГГГ) to type into.
    ws.write(sign_row + 2, 0, "Дата:", styles.sign)
    ws.write_merge(sign_row + 2, sign_row + 2, 1, 2, None, styles.sign_date)


def _write_reference(ws, styles, columns, title):
    _head(ws, styles, columns, title, None, False)
    _entry_rows(ws, styles, columns, FIRST_ENTRY, REFERENCE_ROWS)


def _page_setup(ws, columns):
    # On screen: headings stay in view while scrolling.
    ws.panes_frozen = True
    ws.remove_splits = True
    ws.horz_split_pos = FIRST_ENTRY
    ws.horz_split_first_visible = FIRST_ENTRY

    # Printing: A4, one page wide, landscape for wide tables.  The form
    # label is printed by its cell on page 1, so the header stays empty.
    ws.paper_size_code = 9
    wide = sum(column.width for column in columns) > 140
    ws.portrait = not wide
    ws.fit_num_pages = 1
    ws.fit_width_to_pages = 1
    ws.fit_height_to_pages = 0
    ws.print_centered_horz = True
    ws.left_margin = ws.right_margin = 0.5
    ws.top_margin = ws.bottom_margin = 0.75
    ws.header_margin = ws.footer_margin = 0.3
    # (xlwt's header_str/footer_str setters fail for str under Python 3.)
    ws._Worksheet__header_str = ""
    ws._Worksheet__footer_str = "&CСтраница &P из &N"


def build_workbook(reg):
    styles = _Styles()
    wb = RegisterWorkbook()
    for index, name in enumerate(reg["sheets"]):
        ws = wb.add_sheet(name)
        if name in reg["blank"]:
            continue
        columns = columns_of(reg, name)
        if name in REFERENCE_SHEETS:
            _write_reference(ws, styles, columns,
                             "Справочник работников к налоговому регистру "
                             "%s" % reg["number"])
        else:
            _write_register(ws, styles, reg, columns, sections_of(reg),
                            sheet_title(reg, index))
        _page_setup(ws, columns)
        wb.set_print_titles(index, HEAD_ROW, NUMBERS_ROW)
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
