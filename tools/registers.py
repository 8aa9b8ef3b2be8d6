# -*- coding: utf-8 -*-
"""The register list: one row per workbook template of the document store.

Everything the generators need to know about a register lives in the data
files beside this module, read by register_data.py (registers.tsv, the
register list; columns.tsv, the tables' columns; about.tsv, what each is for;
sections.tsv, results.tsv, carried.tsv), or in the program's catalogue; this
module puts them together.  The workbook writer (make_workbooks.py) and the
list of registers in the rules document (make_documents.py) read REGISTERS.
Button captions, file names and what each register is for (its subject,
which names its declaration line) are not kept here: they are read from
catalogue/catalogue.tsv (see catalogue.py), so a workbook's title and its
button's tooltip say the same.

Row fields (each register is a dict; a row of registers.tsv)
    doc      resource number: the file is assets/templates/DOC<doc>.xls
    number   the register's own number as the form label shows it
    label    text of the top row of the first sheet ("Форма 1.01.")
    sheets   sheet names, first sheet first; a name may end in a blank
    lines    declaration lines the register supports ("100.00.001"), or ()
    form     the declaration (reporting form) the register belongs to
    table    key of TABLES (or of SECTIONED): the ruled table of the
             register's sheets, and the key of its purpose in ABOUT
    tables   sheet name -> table key, where a sheet has a table of its own
             (the payroll register 3.1 keeps one table per sheet)
    shown    the registers the file holds, as its title names them
             ("1.10.14.1–1.10.14.10"); the number where it is one register
    combined the declaration lines or registers a combined register keeps
             together: a column says which one a row belongs to, and each
             gets its own subtotal under the grand total (what is carried
             into a declaration or a summary), then a check row of what
             reached none of them; a line or register is combined in one
             file only
    purpose  one or two sentences: what the register is for
    row      what one row of its table holds
    details  summary registers: the detail registers listed one per row
    button   catalogue caption of the button that opens it (catalogue)
    file     file name the catalogue writes it under (catalogue)
    subject  what it is for, as the catalogue says (catalogue): the name of
             its line, and after ": " the part of it that this register
             keeps where two registers share the line
    blank    names of sheets that stay empty (the spare "Лист2", "Лист3")

columns_of(register, sheet=None) returns the table's columns as a list of
Col(key, heading, width, kind, rule, formula, where), read from columns.tsv
(register_data.py describes the file and the kinds):
    heading  the column heading as printed (columns are numbered 1..n)
    width    column width in characters
    kind     "no", "text", "id", "date", "amount" (summed in the totals
             row), "value", "qty", "share", "rate"
    rule     how the column is filled in (ends without a full stop)
    formula  None, or the within-row formula over other columns' keys,
             e.g. "{book}+{adjust}" (also IF, MAX, SUM over a range, * and
             /); formula_text() words it for users.  A computed money
             column is totalled by the same formula over the totals of its
             parts, so a row inserted without the formula still counts
    where    the file and line the column comes from
sections_of(register, sheet=None) returns the sheet's sections as
Section(title, columns, rows, prefill, totalled, total_label): title or
None, the section's columns (a section with columns of its own gets its
own heading rows), the number of entry rows at the most (the workbook
writer may print fewer to keep a blank register on one page), the texts
written into its rows in advance (a summary's detail registers, the months
of a quarter), whether it ends in a totals row (a section for information
stands outside every total) and that row's label.  results_of(register,
sheet) gives the rows under the totals that compute a figure once for the
period from them (RESULTS: the share and offset of 2.10, the VAT to pay of
2.12).  VAT_CARRIED says which columns of each VAT register the summary
2.12 takes, and into which of its sections; the titles of the VAT
registers say it too.
tables_of(register, sheet) lists the different column sets of a sheet.

Form labels are written as "Форма <number>." with a closing full stop,
except where the real template set is known to differ (1.14.2, 1.39.1,
the 1.10.NN series, 1.52.А І, 1.10.14.19, 1.10.14.20, 3.1-3.3, 4.4); every
label is written out in registers.tsv.  A sheet of a 100.00 register is named after the
declaration line with the register's number (register 1.NN -> line
100.00.0NN), a 100.10 register likewise (1.10.NN -> 100.10.0NN).  The
register 1.10.14.19 (DOC57) keeps the sheet name "100.10.001" of the
original template set although its line is 100.10.014.
"""

import collections

import catalogue
import register_data

# The marked blank for a name that is not known.
BLANK_NAME = "____"


def _line_names(listed):
    """{line: its name} from the catalogue: the subject of every register
    that serves one line ("строка 100.00.001"); a summary's subject is
    "свод: name".  Registers of one line must agree on its name."""
    names = {}
    for entry in listed.values():
        serves, subject = entry.serves, entry.subject
        if not serves.startswith("строка ") or " " in serves[7:]:
            continue
        subject = subject[len("свод: "):] if subject.startswith("свод: ") \
            else "" if subject == "свод" else subject
        if not subject:
            continue
        # "name of the line: this register's own part of it"
        subject = subject.split(": ")[0]
        line, name = serves[7:], subject[0].upper() + subject[1:]
        if names.setdefault(line, name) != name:
            raise catalogue.CatalogueError(
                "line %s is named both %r and %r" % (line, names[line], name))
    return names


# Names of declaration lines, from the catalogue.  A line missing there is
# titled with the marked blank.
LINE_NAMES = _line_names(catalogue.entries())


# The columns of every table and what each register is for are data
# (columns.tsv, about.tsv), read by register_data.py; the sets of columns
# that several tables take ("_journal", "_payroll", ...) are not tables.
_COLUMN_SETS = register_data.read_columns()
TABLES = {table: columns for table, columns in _COLUMN_SETS.items()
          if not table.startswith("_")}


def _line_column(choices):
    """The column of a combined register that says which of its lines or
    registers a row belongs to."""
    column = _COLUMN_SETS["_combined"][0]
    return column._replace(rule="%s: %s" % (column.rule, ", ".join(choices)))


# A section of a register sheet: its title (or None), columns, number of
# entry rows, the texts written into them in advance ({(row, column key):
# text}), whether it ends in a totals row (a section for information
# stands outside every total) and the label of that row.
Section = collections.namedtuple(
    "Section", "title columns rows prefill totalled total_label")

# Tables whose sheet holds several sections, each with columns of its own
# (sections.tsv): (section title, table key, entry rows, totalled).
SECTIONED = register_data.read_sections(TABLES)
ENTRY_ROWS = 20

# Rows under the totals that compute a result from them, once for the
# period (results.tsv): (key, text, formula, kind).  In a formula, {N.key}
# is the total of column `key` of section N (0 the first) and {key} an
# earlier result; in the text, {key} is the number of column `key` of the
# first section.
RESULTS = register_data.read_results(TABLES, SECTIONED)

# Registers kept for a quarter: a row for each month of it.
QUARTER = ("1-й месяц квартала", "2-й месяц квартала", "3-й месяц квартала")
QUARTERLY = ("vat_share", "payroll_summary")

# What a register of each table is for and what one row of it holds;
# {subject} is the declaration line (or lines) the register supports.
ABOUT = register_data.read_about(TABLES)

# The register list (registers.tsv), a dict a register with the fields
# described above; the catalogue's fields are attached below.
REGISTERS = register_data.read_registers(TABLES)

# The sections of the VAT summary 2.12, in order, and which columns of each
# VAT register it takes into which of them (carried.tsv): (section,
# register number, indicator, turnover column, amount column).
VAT_PARTS = {"charged": "vat_summary", "offset": "vat_summary_offset",
             "info": "vat_summary_info"}
VAT_CARRIED = register_data.read_carried(VAT_PARTS, REGISTERS, TABLES,
                                         RESULTS)

# Sheets that hold a reference list instead of the register table.
REFERENCE_SHEETS = {"Справочники": "staff"}


def _line_phrase(line):
    return "%s «%s»" % (line, LINE_NAMES.get(line, BLANK_NAME))


def _is_line(line):
    """A line of form 100.00 or of appendix 100.10 (or a part of one, such
    as 100.10.014.16), as against a whole appendix such as 100.12."""
    return line.startswith(("100.00.", "100.10."))


def _subject(reg):
    """The declaration line(s) or form a register serves, for its purpose."""
    if reg["form"] in ("100.00", "100.10"):
        lines = [l for l in reg["lines"] if _is_line(l)]
        others = [l for l in reg["lines"] if l not in lines]
        text = ("строк " if len(lines) > 1 else "строки ") + " и ".join(
            _line_phrase(l) for l in lines)
        text += (" декларации 100.00" if reg["form"] == "100.00"
                 else " приложения 100.10")
        if others:
            text += " и приложения " + ", ".join(others)
        return text
    if reg["form"] == "300.00":
        return "декларации по налогу на добавленную стоимость (форма 300.00)"
    return "декларации (форма %s)" % reg["form"]


def _attach_catalogue():
    listed = catalogue.entries()
    for reg in REGISTERS:
        entry = listed.get("DOC%d" % reg["doc"])
        if entry is None:
            raise catalogue.CatalogueError("DOC%d is not in the catalogue"
                                           % reg["doc"])
        reg["button"] = entry.caption
        reg["file"] = entry.file
        reg["subject"] = entry.subject
        purpose, row = ABOUT[reg["table"]]
        reg["purpose"] = purpose.format(subject=_subject(reg))
        reg["row"] = row


_attach_catalogue()


def _table_key(reg, sheet):
    return reg["tables"].get(sheet, reg["table"])


def _with_line_column(reg, columns):
    if reg["combined"]:
        return columns[:1] + [_line_column(reg["combined"])] + columns[1:]
    return columns


def sections_of(reg, sheet=None):
    """The sections of a register sheet (see the module docstring)."""
    key = _table_key(reg, sheet)
    if key == "vat_summary":
        return [Section(title, list(TABLES[table]), rows,
                        _vat_summary_rows(part), totalled, "Итого")
                for (title, table, rows, totalled), part
                in zip(SECTIONED[key], VAT_PARTS)]
    if key in SECTIONED:
        return [Section(title, _with_line_column(reg, list(TABLES[table])),
                        rows, {}, totalled, "Итого по разделу")
                for title, table, rows, totalled in SECTIONED[key]]
    columns = _with_line_column(reg, list(TABLES[key]))
    if key in QUARTERLY:
        prefill = {(i, "month"): month for i, month in enumerate(QUARTER)}
        return [Section(None, columns, len(QUARTER), prefill, True,
                        "Итого за квартал")]
    if reg["details"]:
        return [Section(None, columns, len(reg["details"]),
                        _summary_rows(reg), True, "Итого")]
    return [Section(None, columns, ENTRY_ROWS, {}, True, "Итого")]


def results_of(reg, sheet=None):
    """The result rows under a sheet's totals (see RESULTS), their texts
    with the columns' numbers."""
    results = RESULTS.get(_table_key(reg, sheet), [])
    if not results:
        return []
    numbers = {c.key: i for i, c in enumerate(
        sections_of(reg, sheet)[0].columns, 1)}
    return [(key, text.format(**numbers), formula, kind)
            for key, text, formula, kind in results]


def columns_of(reg, sheet=None):
    """The columns of a register's table (of its first section); for a
    reference sheet such as "Справочники", the columns of that list."""
    if sheet in REFERENCE_SHEETS:
        return list(TABLES[REFERENCE_SHEETS[sheet]])
    return sections_of(reg, sheet)[0].columns


def tables_of(reg, sheet):
    """The different column sets of a sheet, in order."""
    if sheet in REFERENCE_SHEETS:
        return [columns_of(reg, sheet)]
    found = []
    for section in sections_of(reg, sheet):
        if section.columns not in found:
            found.append(section.columns)
    return found


def formula_text(columns, column):
    """A formula column's rule in words, with the columns' numbers."""
    number = {c.key: str(i) for i, c in enumerate(columns, 1)}
    register_data.check_formula(column, number)
    return _formula_words(column.formula, number)


def _formula_words(formula, number):
    """A formula in words; number: {key: its name, e.g. a column number}."""

    def words(text):
        for key in sorted(number, key=len, reverse=True):
            text = text.replace("{%s}" % key, "графа " + number[key])
        for sign, word in (("+", " + "), ("-", " − "), ("*", " × "),
                           ("/", " : ")):
            text = text.replace(sign, word)
        return text

    if formula.startswith("SUM("):
        span, divisor = formula[len("SUM({"):].split(")/")
        first, last = span.rstrip("}").split("}:{")
        return ("сумма граф %s–%s, деленная на %s; незаполненная графа "
                "считается равной нулю" % (number[first], number[last],
                                           divisor))
    if formula.startswith("IF(COUNT("):
        inputs, rest = formula[len("IF(COUNT("):].split(")<2,\"\",", 1)
        names = " и ".join(words(key) for key in inputs.split(","))
        return "%s; рассчитывается, когда заполнены %s" % (
            _formula_words(rest[:-1], number), names.replace("графа", "графы", 1).replace(" и графа", " и"))
    if formula.startswith("MIN("):
        a, b = formula[len("MIN("):-1].split(",")
        return "меньшая из величин: %s или %s" % (words(a), words(b))
    if formula.startswith("IF("):
        test, zero, value = formula[len("IF("):-1].split(",")
        return "%s; 0, если %s" % (words(value),
                                   words(test).replace("=0", " равна нулю"))
    if formula.startswith("MAX("):
        value = formula[len("MAX("):-1].split(",")[0]
        return "%s, если разность больше нуля; иначе 0" % words(value)
    return words(formula)


def is_summary(reg):
    return reg["table"] in ("summary", "vat_summary")


def title_of(reg):
    """The register's heading: the registers the file holds, and the
    declaration line(s) they support with the line's name, or a marked
    blank where the name is not known."""
    head = ("Сводный налоговый регистр %s" if is_summary(reg)
            else "Налоговый регистр %s") % reg["shown"]
    lines = reg["lines"]
    if reg["form"] in ("100.00", "100.10"):
        parts = [_line_phrase(line) if _is_line(line)
                 else "приложению %s" % line for line in lines]
        word = "строкам" if len(parts) > 1 else "строке"
        title = "%s к %s %s" % (head, word, " и ".join(parts))
        # Registers that share a line say which part of it each keeps.
        if ": " in reg["subject"] and not is_summary(reg):
            title += "; " + reg["subject"].split(": ", 1)[1]
        return title
    if reg["form"] == "300.00":
        if is_summary(reg):
            return ("%s по налогу на добавленную стоимость (форма 300.00)"
                    % head)
        return ("%s по налогу на добавленную стоимость: %s (форма 300.00); "
                "в сводный регистр 2.12 переносятся: %s"
                % (head, reg["subject"], vat_carried_text(reg)))
    if reg["form"] == "200.00":
        forms = ", ".join(lines)
        return ("%s по индивидуальному подоходному налогу и социальному "
                "налогу (%s %s)" % (head, "формы" if len(lines) > 1
                                    else "форма", forms))
    return "%s — %s (форма %s)" % (head, reg["subject"], reg["form"])


def sheet_title(reg, sheet):
    """The heading of one register sheet: payroll sheets say what each of
    them holds (the register's subject names them in order, "; " apart)."""
    if reg["form"] == "200.00":
        sheets = [s for s in reg["sheets"] if s not in REFERENCE_SHEETS]
        holds = reg["subject"].split("; ")[sheets.index(sheet)]
        return ("Налоговый регистр %s по индивидуальному подоходному налогу "
                "и социальному налогу, лист «%s»: %s"
                % (reg["number"], sheet.strip(), holds))
    return title_of(reg)


def column_number(reg, key, sheet=None):
    """The number of column `key` as printed (1 the first)."""
    for section in sections_of(reg, sheet):
        for i, column in enumerate(section.columns, 1):
            if column.key == key:
                return i, column
    raise KeyError("%s has no column %r" % (reg["number"], key))


def _by_number(number):
    return next(r for r in REGISTERS if r["number"] == number)


def _vat_summary_rows(part):
    """The rows of one section of the VAT summary: each detail register
    with the columns it carries."""
    rows = {}
    for i, (_, number, text, turnover, amount) in enumerate(
            c for c in VAT_CARRIED if c[0] == part):
        reg = _by_number(number)
        rows[(i, "register")] = reg["number"]
        rows[(i, "indicator")] = "%s (%s)" % (text, carried_columns(
            reg, turnover, amount))
    return rows


def carried_columns(reg, turnover, amount):
    """Names the columns of a VAT register that the summary takes."""
    numbers, rows = [], []
    for key in (turnover, amount):
        if key is None:
            continue
        if any(k == key for k, *_ in results_of(reg)):
            rows.append("строка «%s»" % next(
                t for k, t, *_ in results_of(reg) if k == key).split(":")[0])
        else:
            numbers.append(str(column_number(reg, key)[0]))
    names = (["итоги граф " + " и ".join(numbers)] if len(numbers) > 1
             else ["итог графы " + numbers[0]] if numbers else []) + rows
    return " и ".join(names)


def vat_carried_text(reg):
    """What the summary 2.12 takes from a VAT register, for its title."""
    found = []
    for part, number, _, turnover, amount in VAT_CARRIED:
        if number != reg["number"]:
            continue
        where = {"charged": "в раздел 1 (НДС начисленный)",
                 "offset": "в раздел 2 (НДС в зачет)",
                 "info": "в раздел 3 (для сведений)"}[part]
        found.append("%s — %s" % (carried_columns(reg, turnover, amount),
                                  where))
    return "; ".join(found)


# A part of a line kept in a register of its own number: the register
# that subtotals it.
SUBLINE_REGISTERS = {"100.10.014.16": "1.10.14.16"}


def where_kept(number):
    """(register file, subtotal) that keeps detail register `number`: the
    subtotal is the line or register of a combined register to carry, or
    None where the register's total is carried."""
    for reg in REGISTERS:
        if reg["number"] == number and not reg["combined"]:
            return reg, None
        for choice in reg["combined"]:
            own = SUBLINE_REGISTERS.get(choice, choice)
            if own == number:
                return reg, choice
        if reg["combined"] and " и " in reg["number"]:
            for part, choice in zip(reg["number"].split(" и "),
                                    reg["combined"]):
                if part == number:
                    return reg, choice
    raise KeyError(number)


def carried_total(reg):
    """The column of a detail register that its summary takes: the amount
    for tax purposes where there is one, else the last money column."""
    columns = sections_of(reg)[-1].columns
    keys = [c.key for c in columns if c.kind == "amount"]
    key = "tax" if "tax" in keys else keys[-1]
    return column_number(reg, key)


def _summary_rows(reg):
    """What a summary register of form 100.00 lists in advance: a row for
    each detail register and the total or subtotal it carries."""
    prefill = {}
    for i, number in enumerate(reg["details"]):
        prefill[(i, "register")] = number
        prefill[(i, "line")] = reg["lines"][0]
        kept, choice = where_kept(number)
        n, column = carried_total(kept)
        if choice:
            prefill[(i, "indicator")] = (
                "Подытог «%s», графа %d" % (choice, n))
        else:
            prefill[(i, "indicator")] = "Итог графы %d" % n
    return prefill


def by_doc():
    return {reg["doc"]: reg for reg in REGISTERS}
