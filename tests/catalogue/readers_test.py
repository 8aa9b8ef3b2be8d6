#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""The catalogue's two readers give the same verdict on the same files.

    /usr/bin/python3 tests/catalogue/readers_test.py --cmake CMAKE [--table DIR]

cmake/Catalogue.cmake (run as a script, as the build runs it when it is
configured) and tools/catalogue.py (the generators' reader) each read every
file under tests/catalogue/fixtures and the real catalogue.  Both must accept
what the case table accepts and reject the rest with the same message, at the
line of the file the case names.  A file both accept must come out of the
CMake reader as the C++ table holding each field exactly as the file has it,
and as the same rows from the Python reader.  --table DIR compares the table
the build compiled into the program (generated/catalogue) with the real
catalogue as the Python reader reads it.

--cmake-reader and --python-tools put other readers in their place (a copy
of older ones, to see this test fail on them).
"""

import argparse
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(HERE, "fixtures")
CATALOGUE = os.path.join(ROOT, "catalogue", "catalogue.tsv")
PAGES = os.path.join(ROOT, "catalogue", "pages.tsv")

# (catalogue, pages, verdict): None for a file both readers accept, else the
# file and the line at fault.
CASES = [
    (CATALOGUE, PAGES, None),
    ("awkward.tsv", PAGES, None),
    ("blank-lines.tsv", PAGES, None),
    ("missing-field.tsv", PAGES, ("missing-field.tsv", 5)),
    ("duplicate-template.tsv", PAGES, ("duplicate-template.tsv", 7)),
    ("duplicate-control.tsv", PAGES, ("duplicate-control.tsv", 6)),
    ("duplicate-file.tsv", PAGES, ("duplicate-file.tsv", 7)),
    ("unknown-template.tsv", PAGES, ("unknown-template.tsv", 6)),
    ("unknown-page.tsv", PAGES, ("unknown-page.tsv", 6)),
    ("leading-zero.tsv", PAGES, ("leading-zero.tsv", 5)),
    ("foreign-digits.tsv", PAGES, ("foreign-digits.tsv", 6)),
    ("folder-in-file-name.tsv", PAGES, ("folder-in-file-name.tsv", 5)),
    ("misspelt-header.tsv", PAGES, ("misspelt-header.tsv", 3)),
    ("no-rows.tsv", PAGES, ("no-rows.tsv", 4)),
    ("crlf.tsv", PAGES, ("crlf.tsv", 1)),
    ("not-utf8.tsv", PAGES, ("not-utf8.tsv", 5)),
    ("control-character.tsv", PAGES, ("control-character.tsv", 6)),
    (CATALOGUE, "pages-twice.tsv", ("pages-twice.tsv", 6)),
    ("find-only.tsv", PAGES, None),
    ("find-only-with-place.tsv", PAGES, ("find-only-with-place.tsv", 5)),
]

# What the awkward fixture's captions must be in the program: each character
# CMake treats specially, as it stands in the file.
AWKWARD_CAPTIONS = ["Приказ [черновик", "НР 1.01]", "НР\\;1.02"]

ARGS = None


def _fixture(name):
    return name if os.path.isabs(name) else os.path.join(FIXTURES, name)


def _normal(message):
    """A message as "file:line: what", whitespace made single, the file by
    its name only: CMake wraps and indents what it prints."""
    message = " ".join(message.split())
    found = re.match(r"(\S+):(\d+): ", message)
    if not found:
        return message
    return "%s:%s: %s" % (os.path.basename(found.group(1)), found.group(2),
                          message[found.end():])


def _place(verdict):
    """(file, line) of a normalised message, or the whole message if it
    names neither."""
    found = re.match(r"(\S+):(\d+): ", verdict)
    return (found.group(1), int(found.group(2))) if found else verdict


# --- the CMake reader -------------------------------------------------------

def _cmake_verdict(catalogue, pages, output):
    run = subprocess.run(
        [ARGS.cmake, "-DKORVENTA_CATALOGUE_TSV=" + catalogue,
         "-DKORVENTA_CATALOGUE_PAGES_TSV=" + pages,
         "-DKORVENTA_CATALOGUE_OUTPUT=" + output, "-P", ARGS.cmake_reader],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    errors = run.stderr.decode("utf-8", "replace")
    if run.returncode == 0:
        return None, errors
    found = re.search(r"\(message\):\n(.*?)(?:\n\n|\nCall Stack|$)", errors,
                      re.S)
    return _normal(found.group(1) if found else errors), errors


_LITERAL = r'L"((?:[^"\\]|\\.)*)"'
_ROW = re.compile(
    r'\s*\{Page::(\w+), %s, %s, \{(\d+), (\d+), (\d+), (\d+)\}, (\d+), '
    r'%s, %s, %s, %s, %s\},$' % ((_LITERAL,) * 7))
# A document without a button: no page, name, place, tab order or tooltip.
_FIND_ONLY_ROW = re.compile(
    r'\s*\{Page\{\}, nullptr, %s, \{0, 0, 0, 0\}, 0, %s, %s, nullptr, %s, %s\},$'
    % ((_LITERAL,) * 5))


def _unescape(literal):
    """A C++ literal's text; the generator escapes nothing but \\ and "."""
    def one(m):
        if m.group(1) not in '\\"':
            raise ValueError("unexpected escape \\%s" % m.group(1))
        return m.group(1)
    return re.sub(r"\\(.)", one, literal)


def _generated_rows(folder, name, pattern, literals):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if not l.startswith("//")]
    rows = []
    for line in lines:
        if not line and name == "FindOnlyTable.inc":
            continue  # no document without a button
        found = pattern.match(line)
        if not found:
            raise AssertionError("not a row of %s: %r" % (name, line))
        g = list(found.groups())
        for i in literals:
            g[i] = _unescape(g[i])
        rows.append(tuple(g))
    return rows


def _table_rows(folder):
    """The generated table as (page, control, caption, left, top, width,
    height, tab, template, file, tooltip, subject, serves), each a text."""
    return _generated_rows(folder, "CatalogueTable.inc", _ROW,
                           (1, 2, 8, 9, 10, 11, 12))


def _find_only_rows(folder):
    """The documents without a button as (caption, template, file, subject,
    serves)."""
    return _generated_rows(folder, "FindOnlyTable.inc", _FIND_ONLY_ROW,
                           range(5))


def _table_pages(folder):
    with open(os.path.join(folder, "CataloguePages.inc"),
              encoding="utf-8") as f:
        found = re.search(r"enum class Page \{([^}]*)\}", f.read())
    return tuple(name.strip() for name in found.group(1).split(","))


# --- the Python reader ------------------------------------------------------

def _python_reader():
    spec = importlib.util.spec_from_file_location(
        "catalogue", os.path.join(ARGS.python_tools, "catalogue.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _python_verdict(reader, catalogue, pages):
    try:
        return None, reader.rows(catalogue, pages), reader.pages(pages)
    except reader.CatalogueError as e:
        return _normal(str(e)), None, None


def _expected_table(rows):
    """The table of buttons as the rows of a reader say it should be: the
    tooltip is "caption — subject (serves)", with what of it is there."""
    table = []
    for r in rows:
        if r.page == "-":
            continue
        about = " (".join(t for t in (r.subject, r.serves) if t)
        if r.subject and r.serves:
            about += ")"
        table.append((r.page, r.control, r.caption, r.left, r.top, r.width,
                      r.height, r.tab, r.template, r.file,
                      "%s — %s" % (r.caption.strip(" "), about), r.subject,
                      r.serves))
    return table


def _expected_find_only(rows):
    return [(r.caption, r.template, r.file, r.subject, r.serves)
            for r in rows if r.page == "-"]


def _fields_as_written(path):
    """The data lines of an accepted file, split at tabs and nothing else."""
    with open(path, encoding="utf-8", newline="") as f:
        lines = [l for l in f.read().split("\n")
                 if l and not l.startswith("#")]
    return [tuple(l.split("\t")) for l in lines[1:]]


class Readers(unittest.TestCase):
    maxDiff = None

    def test_both_readers_give_each_file_the_same_verdict(self):
        reader = _python_reader()
        for catalogue, pages, expected in CASES:
            catalogue, pages = _fixture(catalogue), _fixture(pages)
            with self.subTest(catalogue=os.path.basename(catalogue),
                              pages=os.path.basename(pages)), \
                    tempfile.TemporaryDirectory() as output:
                by_cmake, errors = _cmake_verdict(catalogue, pages, output)
                by_python, rows, page_list = _python_verdict(
                    reader, catalogue, pages)
                self.assertEqual(expected, by_cmake and _place(by_cmake),
                                 "CMake: " + errors)
                self.assertEqual(by_cmake, by_python)
                if expected is None:
                    self.assertEqual(_expected_table(rows),
                                     _table_rows(output))
                    self.assertEqual(_expected_find_only(rows),
                                     _find_only_rows(output))
                    self.assertEqual(page_list, _table_pages(output))
                    self.assertEqual(
                        _fields_as_written(catalogue),
                        [tuple(r[1:]) for r in rows])

    def test_characters_special_to_cmake_reach_the_table_as_written(self):
        with tempfile.TemporaryDirectory() as output:
            verdict, errors = _cmake_verdict(
                _fixture("awkward.tsv"), PAGES, output)
            self.assertIsNone(verdict, errors)
            table = _table_rows(output)
        self.assertEqual(AWKWARD_CAPTIONS, [row[2] for row in table])
        self.assertEqual(["Приказ [1.doc", "НР 1;01.xls", "НР 1.02].xls"],
                         [row[9] for row in table])
        self.assertEqual(
            ["Приказ [черновик — приказ; об утверждении (строка \\)",
             "НР 1.01] — @x@ и @PROJECT_NAME@ (${x} \"в кавычках\")",
             "НР\\;1.02 — доход\\ ([строка; 100])"],
            [row[10] for row in table])

    def test_the_programs_table_is_the_catalogue(self):
        if not ARGS.table:
            self.skipTest("no build's table given (--table)")
        reader = _python_reader()
        self.assertEqual(_expected_table(reader.rows(CATALOGUE, PAGES)),
                         _table_rows(ARGS.table))
        self.assertEqual(_expected_find_only(reader.rows(CATALOGUE, PAGES)),
                         _find_only_rows(ARGS.table))
        self.assertEqual(reader.pages(PAGES), _table_pages(ARGS.table))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--table")
    parser.add_argument("--cmake-reader",
                        default=os.path.join(ROOT, "cmake", "Catalogue.cmake"))
    parser.add_argument("--python-tools", default=os.path.join(ROOT, "tools"))
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
