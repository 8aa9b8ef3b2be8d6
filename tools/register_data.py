# -*- coding: utf-8 -*-
"""Reads the data files of the register tables, beside this file:

    columns.tsv   the columns of every table, a row a column in the order
                  printed: table, key, heading, width, kind, rule, formula
    about.tsv     what a register of each table is for and what one row of
                  it holds: table, purpose, row
    registers.tsv the register list: a row for each workbook template
    sections.tsv  the tables printed in sections with columns of their own
    results.tsv   the rows under the totals that compute a result once
    carried.tsv   which columns of each VAT register the summary 2.12 takes

rows() reads each of them, and fodt.py's paragraph_styles.tsv too; the rules
are the same for every file: UTF-8, one row a line, fields apart
by a tab, a line beginning with "#" a comment, blank lines between groups;
no field begins or ends with a space.  Every fault stops the reading with
the file and its line: a row with the wrong number of fields, an unknown
kind, a width that is not a number, a key used twice in one table, a
formula that names a column its table does not have, a reference to a
column that is not defined above it.

In columns.tsv a table whose name begins with "_" is a set of columns that
other tables take: a row of two fields, "table<TAB>set.key", takes the
column `key` of the set (or of a table above) as it is.  A row of six
fields leaves out the formula.
"""

import collections
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
COLUMNS_TSV = os.path.join(HERE, "columns.tsv")
ABOUT_TSV = os.path.join(HERE, "about.tsv")
REGISTERS_TSV = os.path.join(HERE, "registers.tsv")
SECTIONS_TSV = os.path.join(HERE, "sections.tsv")
RESULTS_TSV = os.path.join(HERE, "results.tsv")
CARRIED_TSV = os.path.join(HERE, "carried.tsv")

# "no" running number, "text", "id" (identifier kept as text), "date",
# "amount" (money, totalled), "value" (money not totalled), "qty" (a
# quantity, not totalled), "share" (a ratio), "rate" (left to the user).
KINDS = ("no", "text", "id", "date", "amount", "value", "qty", "share",
         "rate")

# where: "file:line" of the row that defines the column, for messages.
Col = collections.namedtuple("Col", "key heading width kind rule formula where",
                             defaults=(None,))

_KEY = re.compile(r"^[a-z][a-z0-9_]*$")
_FORMULA_KEY = re.compile(r"\{([^{}]*)\}")


class DataError(Exception):
    pass


def rows(path, counts):
    """(where, fields) for each row of a data file; counts: the numbers of
    fields a row may have."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except UnicodeDecodeError as error:
        raise DataError("%s: not UTF-8 text (%s)" % (path, error))
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        where = "%s:%d" % (path, number)
        fields = line.split("\t")
        if len(fields) not in counts:
            allowed = ("%d to %d" % (counts[0], counts[-1])
                       if isinstance(counts, range)
                       else " or ".join(str(c) for c in counts))
            raise DataError("%s: %d fields, where a row has %s"
                            % (where, len(fields), allowed))
        for field in fields:
            if field != field.strip():
                raise DataError("%s: the field %r begins or ends with a "
                                "space" % (where, field))
        yield where, fields


def formula_keys(formula):
    return _FORMULA_KEY.findall(formula or "")


def check_formula(column, keys):
    """Raises DataError unless every {key} of the column's formula is one
    of `keys` and the braces are whole."""
    formula = column.formula or ""
    for key in formula_keys(formula):
        if key not in keys:
            raise DataError("%s: the formula %s of column %r names {%s}, "
                            "which is not a column of its table" % (
                                column.where or "(no file)", formula,
                                column.key, key))
    if re.search(r"[{}]", _FORMULA_KEY.sub("", formula)):
        raise DataError("%s: the formula %s of column %r has a brace "
                        "without its pair" % (column.where or "(no file)",
                                              formula, column.key))


def widened(width, heading):
    """Widens a column to what the longest word of its heading needs in bold
    10 pt (up to 1.2 width units a letter, plus the cell's margins), so that
    headings wrap at spaces only, on screen and on paper."""
    longest = max(len(word) for word in heading.split(" "))
    return max(width, -(-longest * 6 // 5) + 1)


def _defined(where, fields):
    table, key, heading, width, kind, rule = fields[:6]
    formula = fields[6] if len(fields) == 7 else None
    if not _KEY.match(key):
        raise DataError("%s: the key %r is not lower-case letters, digits "
                        "and _" % (where, key))
    if not heading or not rule:
        raise DataError("%s: column %r has no heading or no rule"
                        % (where, key))
    if not width.isdigit() or not 0 < int(width) < 256:
        raise DataError("%s: the width %r is not a number from 1 to 255"
                        % (where, width))
    if kind not in KINDS:
        raise DataError("%s: unknown kind %r (the kinds: %s)"
                        % (where, kind, ", ".join(KINDS)))
    if formula == "":
        raise DataError("%s: an empty formula field (leave it off)" % where)
    return Col(key, heading, widened(int(width), heading), kind, rule,
               formula, where)


def _taken(where, reference, tables):
    source, _, key = reference.partition(".")
    for column in tables.get(source, []):
        if column.key == key:
            return column
    raise DataError("%s: %r is not a column defined above" % (where,
                                                               reference))


def read_columns(path=COLUMNS_TSV):
    """{table: [Col]} of columns.tsv, the sets ("_...") included."""
    tables, placed = {}, {}
    for where, fields in rows(path, (2, 6, 7)):
        table = fields[0]
        if not table:
            raise DataError("%s: a row without its table" % where)
        column = (_taken(where, fields[1], tables) if len(fields) == 2
                  else _defined(where, fields))
        columns = tables.setdefault(table, [])
        if any(c.key == column.key for c in columns):
            raise DataError("%s: table %s has a column %r already"
                            % (where, table, column.key))
        columns.append(column)
        placed[(table, column.key)] = where
    # A formula names columns of its own table: checked where the column
    # is placed, so a taken column is checked in every table that takes it.
    for table, columns in tables.items():
        keys = {c.key for c in columns}
        for column in columns:
            check_formula(column._replace(where=placed[(table, column.key)]),
                          keys)
    return tables


def read_about(tables, path=ABOUT_TSV):
    """{table: (purpose, row)} of about.tsv; each table named is one of
    `tables`."""
    about = {}
    for where, (table, purpose, row) in rows(path, (3,)):
        if table not in tables:
            raise DataError("%s: no table %r in columns.tsv" % (where, table))
        if table in about:
            raise DataError("%s: table %r is described already"
                            % (where, table))
        about[table] = (purpose, row)
    return about


def _table(where, table, tables):
    if table not in tables:
        raise DataError("%s: no table %r in columns.tsv" % (where, table))
    return table


def _json(where, text, kind):
    """A list of texts (kind list) or a {text: text} (kind dict) written as
    JSON; an empty field is an empty one."""
    if not text:
        return kind()
    try:
        value = json.loads(text)
    except ValueError as error:
        raise DataError("%s: %r is not JSON (%s)" % (where, text, error))
    items = value.items() if isinstance(value, dict) else [
        ("", item) for item in value] if isinstance(value, list) else None
    if not isinstance(value, kind) or any(
            not isinstance(a, str) or not isinstance(b, str) or not b
            for a, b in items):
        raise DataError("%s: %r is not a JSON %s of texts" % (
            where, text, "array" if kind is list else "object"))
    return value


REGISTER_FIELDS = ("doc", "number", "label", "form", "lines", "table",
                   "sheets", "blank", "shown", "details", "combined",
                   "tables")


def read_registers(tables, path=REGISTERS_TSV):
    """The register list: a dict a register (registers.py names the
    fields), in the file's order."""
    registers, docs, numbers = [], set(), set()
    # The trailing empty fields of a row may be left off.
    for where, fields in rows(path, range(7, len(REGISTER_FIELDS) + 1)):
        fields += [""] * (len(REGISTER_FIELDS) - len(fields))
        row = dict(zip(REGISTER_FIELDS, fields))
        if not row["doc"].isdigit() or row["doc"] in docs:
            raise DataError("%s: the resource number %r is not a number or "
                            "is taken" % (where, row["doc"]))
        if not row["number"] or row["number"] in numbers:
            raise DataError("%s: the register number %r is empty or taken"
                            % (where, row["number"]))
        if not row["label"] or not row["form"]:
            raise DataError("%s: no label or no form" % where)
        docs.add(row["doc"])
        numbers.add(row["number"])
        sheets = _json(where, row["sheets"], list)
        blank = _json(where, row["blank"], list)
        own = _json(where, row["tables"], dict)
        if not sheets or not set(blank) | set(own) <= set(sheets):
            raise DataError("%s: an empty sheet or a sheet's own table names "
                            "a sheet the register has not" % where)
        for table in [row["table"]] + list(own.values()):
            _table(where, table, tables)
        registers.append(dict(
            doc=int(row["doc"]), number=row["number"], label=row["label"],
            sheets=tuple(sheets), lines=tuple(_json(where, row["lines"], list)),
            form=row["form"], table=row["table"], blank=tuple(blank),
            details=tuple(_json(where, row["details"], list)),
            combined=tuple(_json(where, row["combined"], list)),
            shown=row["shown"] or row["number"], tables=own))
    return registers


def read_sections(tables, path=SECTIONS_TSV):
    """{table: [(title, section's table, entry rows, totalled)]}."""
    sections = {}
    for where, (table, title, own, count, totalled) in rows(path, (5,)):
        _table(where, table, tables)
        _table(where, own, tables)
        if not count.isdigit() or totalled not in ("yes", "no"):
            raise DataError("%s: entry rows %r not a number or totalled %r "
                            "not yes or no" % (where, count, totalled))
        sections.setdefault(table, []).append(
            (title, own, int(count), totalled == "yes"))
    return sections


def read_results(tables, sections, path=RESULTS_TSV):
    """{table: [(key, text, formula, kind)]}; a formula names totals of
    its sections' columns ({N.key}) and earlier results ({key}), a text
    the columns of the first section."""
    results = {}
    for where, (table, key, text, formula, kind) in rows(path, (5,)):
        _table(where, table, tables)
        if kind not in KINDS:
            raise DataError("%s: unknown kind %r" % (where, kind))
        own = [t for _, t, _, _ in sections.get(table, [(0, table, 0, 0)])]
        earlier = [k for k, _, _, _ in results.get(table, [])]
        for name in formula_keys(formula):
            section, _, column = name.rpartition(".")
            if not (column in earlier if not section else
                    section.isdigit() and int(section) < len(own) and any(
                        c.key == column for c in tables[own[int(section)]])):
                raise DataError("%s: the formula %s names {%s}, which is "
                                "neither a column's total nor an earlier "
                                "result" % (where, formula, name))
        for name in formula_keys(text):
            if not any(c.key == name for c in tables[own[0]]):
                raise DataError("%s: the text names {%s}, which is not a "
                                "column of %s" % (where, name, own[0]))
        results.setdefault(table, []).append((key, text, formula, kind))
    return results


def read_carried(parts, registers, tables, results, path=CARRIED_TSV):
    """[(section, register number, indicator, turnover column or None,
    amount column or None)] of the VAT summary; parts: its sections."""
    carried = []
    by_number = {reg["number"]: reg for reg in registers}
    for where, (part, number, text, turnover, amount) in rows(path, (5,)):
        if part not in parts or number not in by_number:
            raise DataError("%s: no section %r or no register %r"
                            % (where, part, number))
        table = by_number[number]["table"]
        known = [c.key for c in tables[table]] + [
            k for k, _, _, _ in results.get(table, [])]
        for key in (turnover, amount):
            if key != "-" and key not in known:
                raise DataError("%s: register %s has no column or result %r"
                                % (where, number, key))
        carried.append((part, number, text, None if turnover == "-"
                        else turnover, None if amount == "-" else amount))
    return carried
