# -*- coding: utf-8 -*-
"""Reads the catalogue table `kEntries` of catalogue/Catalogue.cpp.

The program's catalogue is the one place where each template's button
caption and the file name it is written under are kept; the generators
read them from there instead of keeping a copy.  The parser is strict: a
line inside the table that is not a catalogue row, or a row count other
than EXPECTED_ROWS, stops the generator with the offending line.

    entries()  ->  {"DOC1": Entry(page, button, caption, resource, file), ...}
"""

import collections
import os
import re

EXPECTED_ROWS = 85
CATALOGUE_CPP = os.path.join(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))), "catalogue", "Catalogue.cpp")

Entry = collections.namedtuple("Entry", "page button caption resource file")

_ROW = re.compile(
    r'^\s*\{Page::(\w+), L"([^"]*)", L"([^"]*)", '
    r'\{\d+, \d+, \d+, \d+\}, \d+, L"(DOC\d+)", L"([^"]*)"\},\s*$')


class CatalogueError(Exception):
    pass


def entries(path=CATALOGUE_CPP):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find("kEntries[] = {")
    end = text.find("\n};", start)
    if start < 0 or end < 0:
        raise CatalogueError("%s: no table kEntries[] = { ... };" % path)
    found = collections.OrderedDict()
    for number, line in enumerate(text[start:end].splitlines()[1:], 1):
        if not line.strip():
            continue
        match = _ROW.match(line)
        if not match:
            raise CatalogueError("%s: kEntries line %d is not a catalogue "
                                 "row: %r" % (path, number, line))
        entry = Entry(*match.groups())
        if entry.resource in found:
            raise CatalogueError("%s: %s is listed twice"
                                 % (path, entry.resource))
        found[entry.resource] = entry
    if len(found) != EXPECTED_ROWS:
        raise CatalogueError("%s: kEntries has %d rows, expected %d"
                             % (path, len(found), EXPECTED_ROWS))
    return found
