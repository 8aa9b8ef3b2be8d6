# -*- coding: utf-8 -*-
"""Reads the data files of the register tables, beside this file:

    columns.tsv   the columns of every table, a row a column in the order
                  printed: table, key, heading, width, kind, rule, formula
    about.tsv     what a register of each table is for and what one row of
                  it holds: table, purpose, row

The rules are the same for every file: UTF-8, one row a line, fields apart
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
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
COLUMNS_TSV = os.path.join(HERE, "columns.tsv")
ABOUT_TSV = os.path.join(HERE, "about.tsv")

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
            raise DataError("%s: %d fields, where a row has %s" % (
                where, len(fields), " or ".join(str(c) for c in counts)))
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
