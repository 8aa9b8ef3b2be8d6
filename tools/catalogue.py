# -*- coding: utf-8 -*-
"""Reads the catalogue, catalogue/catalogue.tsv.

The catalogue is the one place where each button's caption, the file its
template is written under and what the template is for are kept; the build
makes the program's table from it, and the generators read it here instead
of keeping a copy.  The reader is strict: a row with the wrong number of
fields, an unknown page, a template named twice or a file name without the
extension of a workbook or a document stops the generator with the row.

    entries()  ->  {"DOC1": Entry(page, button, caption, resource, file,
                                  subject, serves), ...}
"""

import collections
import csv
import os

CATALOGUE_TSV = os.path.join(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))), "catalogue", "catalogue.tsv")

COLUMNS = ("page", "control", "caption", "left", "top", "width", "height",
           "tab", "template", "file", "subject", "serves")
PAGES = ("TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet6")
KINDS = (".xls", ".doc")
# The page of a document without a button, offered only by the find box.
FIND_ONLY = "-"

Entry = collections.namedtuple(
    "Entry", "page button caption resource file subject serves")


class CatalogueError(Exception):
    pass


def _rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = [line for line in f if not line.startswith("#")]
    reader = csv.reader(lines, delimiter="\t", quoting=csv.QUOTE_NONE)
    header = next(reader, None)
    if tuple(header or ()) != COLUMNS:
        raise CatalogueError("%s: the header is %r, expected %r"
                             % (path, header, COLUMNS))
    for number, row in enumerate(reader, 2):
        yield number, row


def entries(path=CATALOGUE_TSV):
    found = collections.OrderedDict()
    for number, row in _rows(path):
        where = "%s, row %d" % (os.path.basename(path), number)
        if len(row) != len(COLUMNS):
            raise CatalogueError("%s: %d fields, expected %d: %r"
                                 % (where, len(row), len(COLUMNS), row))
        fields = dict(zip(COLUMNS, row))
        if fields["page"] == FIND_ONLY:
            continue
        if fields["page"] not in PAGES:
            raise CatalogueError("%s: no page %r" % (where, fields["page"]))
        if not all(fields[key].isdigit() for key in
                   ("left", "top", "width", "height", "tab")):
            raise CatalogueError("%s: place or tab order is not a number"
                                 % where)
        if not fields["file"].endswith(KINDS):
            raise CatalogueError("%s: %r is neither a workbook nor a "
                                 "document" % (where, fields["file"]))
        entry = Entry(fields["page"], fields["control"], fields["caption"],
                      fields["template"], fields["file"], fields["subject"],
                      fields["serves"])
        if entry.resource in found:
            raise CatalogueError("%s: %s is listed twice"
                                 % (where, entry.resource))
        found[entry.resource] = entry
    return found

