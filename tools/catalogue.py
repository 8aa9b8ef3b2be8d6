# -*- coding: utf-8 -*-
"""Reads the catalogue, catalogue/catalogue.tsv, and its pages, catalogue/pages.tsv.

The catalogue is the one place where each button's caption, the file its
template is written under and what the template is for are kept; the build
makes the program's table from it, and the generators read it here instead
of keeping a copy.  The rules both files keep are written at the head of
catalogue.tsv; cmake/Catalogue.cmake keeps the same ones for the build, and
tests/catalogue/readers_test.py holds the two readers to the same verdicts
(the same message at the same line) on the same files.  Each line is read in
turn and the first fault stops the reader with "file:line: what".

    entries()  ->  {"DOC1": Entry(page, button, caption, resource, file,
                                  subject, serves), ...}
    rows()     ->  [Row(line, page, control, caption, left, ..., serves), ...]
                   every field as the file writes it, in the file's order;
                   a document without a button has NO_BUTTON for its page
    pages()    ->  ("TabSheet1", ...), in the order of the tabs
"""

import collections
import os
import re

_CATALOGUE_DIR = os.path.join(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))), "catalogue")
CATALOGUE_TSV = os.path.join(_CATALOGUE_DIR, "catalogue.tsv")
PAGES_TSV = os.path.join(_CATALOGUE_DIR, "pages.tsv")

COLUMNS = ("page", "control", "caption", "left", "top", "width", "height",
           "tab", "template", "file", "subject", "serves")
PAGE_COLUMNS = ("page",)
KINDS = (".xls", ".doc")
NUMBERS = ("left", "top", "width", "height", "tab")
# The page of a document without a button, which only the find box offers;
# its control, place and tab order are "-" too.
NO_BUTTON = "-"

# Each is matched against a whole field.  The numbers go into C++ as they
# stand, where 010 is eight; a file name is one name in the working folder.
_PAGE_NAME = re.compile(r"[A-Za-z][A-Za-z0-9]*")
_CONTROL = re.compile(r"Button[1-9][0-9]*")
_TEMPLATE = re.compile(r"DOC[1-9][0-9]*")
_NUMBER = re.compile(r"0|[1-9][0-9]{0,3}")
_FILE = re.compile(r'[^\\/:*?"<>|]+\.(xls|doc)')
_CONTROL_CHARACTER = re.compile("[\x00-\x08\x0a-\x1f\x7f-\x9f]")

Entry = collections.namedtuple(
    "Entry", "page button caption resource file subject serves")
Row = collections.namedtuple("Row", ("line",) + COLUMNS)


class CatalogueError(Exception):
    """A fault in the catalogue: from the reader with the file and line."""

    def __init__(self, message, path=None, line=None):
        if path is not None:
            message = "%s:%d: %s" % (path, line, message)
        super().__init__(message)
        self.path, self.line = path, line


def _lines(path):
    """(number, text) of each line, after the checks of its characters."""
    with open(path, "rb") as f:
        data = f.read()
    for number, raw in enumerate(data.split(b"\n"), 1):
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            raise CatalogueError("the line is not UTF-8", path, number)
        if "\r" in text:
            raise CatalogueError("a carriage return: the file must have LF "
                                 "line ends", path, number)
        if _CONTROL_CHARACTER.search(text):
            raise CatalogueError("a control character other than tab",
                                 path, number)
        yield number, text


def _table(path, columns):
    """(number, fields) of each row, after the header.  A generator, so that
    the caller's checks of a row come before the next line is read."""
    header_seen = False
    rows = 0
    number = 1
    for number, text in _lines(path):
        if text == "" or text.startswith("#"):
            continue
        fields = text.split("\t")
        if not header_seen:
            if tuple(fields) != columns:
                raise CatalogueError('the header is "%s", expected "%s"'
                                     % (" ".join(fields), " ".join(columns)),
                                     path, number)
            header_seen = True
            continue
        if len(fields) != len(columns):
            raise CatalogueError("%d fields, expected %d"
                                 % (len(fields), len(columns)), path, number)
        rows += 1
        yield number, fields
    if not header_seen:
        raise CatalogueError("the file ends before the header", path, number)
    if not rows:
        raise CatalogueError("the file ends before the first row", path,
                             number)


def _once(seen, value, path, number):
    if value in seen:
        raise CatalogueError('"%s" is on line %d already'
                             % (value, seen[value]), path, number)
    seen[value] = number


def pages(path=PAGES_TSV):
    found = {}
    for number, (page,) in _table(path, PAGE_COLUMNS):
        if not _PAGE_NAME.fullmatch(page):
            raise CatalogueError('"%s" is no page name (a letter, then '
                                 'letters and digits)' % page, path, number)
        _once(found, page, path, number)
    return tuple(found)


def rows(path=CATALOGUE_TSV, pages_path=PAGES_TSV):
    known_pages = pages(pages_path)
    controls, templates, files = {}, {}, {}
    found = []
    for number, fields in _table(path, COLUMNS):
        row = Row(number, *fields)
        if row.page == NO_BUTTON:
            for column in ("control",) + NUMBERS:
                if getattr(row, column) != NO_BUTTON:
                    raise CatalogueError('%s "%s": a document without a '
                                         'button (page -) has - here'
                                         % (column, getattr(row, column)),
                                         path, number)
        else:
            if row.page not in known_pages:
                raise CatalogueError('no page "%s"' % row.page, path, number)
            if not _CONTROL.fullmatch(row.control):
                raise CatalogueError('"%s" is no button name (Button1, '
                                     'Button2 ...)' % row.control, path,
                                     number)
            _once(controls, row.control, path, number)
            for column in NUMBERS:
                if not _NUMBER.fullmatch(getattr(row, column)):
                    raise CatalogueError('%s "%s" is not a number from 0 to '
                                         '9999 without leading zeros'
                                         % (column, getattr(row, column)),
                                         path, number)
        if not _TEMPLATE.fullmatch(row.template):
            raise CatalogueError('"%s" is no template name (DOC1, DOC2 ...)'
                                 % row.template, path, number)
        _once(templates, row.template, path, number)
        if not _FILE.fullmatch(row.file):
            raise CatalogueError('"%s" is not a file name ending in .xls or '
                                 '.doc' % row.file, path, number)
        _once(files, row.file, path, number)
        found.append(row)
    return found


def entries(path=CATALOGUE_TSV, pages_path=PAGES_TSV):
    return collections.OrderedDict(
        (row.template, Entry(row.page, row.control, row.caption, row.template,
                             row.file, row.subject, row.serves))
        for row in rows(path, pages_path))


def __getattr__(name):
    # PAGES, as the generators knew it before the pages had a file of their
    # own: read when first asked for.
    if name == "PAGES":
        return pages()
    raise AttributeError(name)
