#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""Shows that check_documents.py catches the faults it is there for.

    /usr/bin/python3 tests/assets/check_documents_faults.py <assets-dir>

Each case spoils the real documents in one way and expects the checker to
fail with a given message: most cases edit the extracted text, two edit
copies of the .doc files themselves and run the checker as a program.  The
untouched documents must pass.  Exits 1 if any fault goes unnoticed.
"""

import contextlib
import copy
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import olefile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_documents as cd  # noqa: E402

JOURNAL = "Форма 1.01."
SUMMARY = "Форма 1.14."
OBJECT = "Форма 4.1."


def _section(lines, label):
    """(first, end) line numbers of a register's section in DOC77."""
    first = next(i for i, l in enumerate(lines)
                 if l.split(" — ")[0].endswith(" " + label))
    end = next(i for i in range(first + 1, len(lines))
               if lines[i].startswith(cd.OWN_PROCEDURE[:30]))
    return first, end + 1


def copy_description(t, p):
    lines = t[77]
    a, b = _section(lines, JOURNAL)
    c, d = _section(lines, OBJECT)
    lines[c + 1:d] = lines[a + 1:b]


def drop_line(n, test):
    def doctor(t, p):
        i = next(i for i, l in enumerate(t[n]) if test(l))
        del t[n][i]
    return doctor


def in_section(label, test):
    def doctor(t, p):
        a, b = _section(t[77], label)
        i = next(i for i in range(a, b) if test(t[77][i]))
        del t[77][i]
    return doctor


def add_line(n, text, after=None):
    def doctor(t, p):
        at = 2 if after is None else _section(t[n], after)[0] + 1
        t[n].insert(at, text)
    return doctor


def replace(n, old, new):
    def doctor(t, p):
        hits = [i for i, l in enumerate(t[n]) if old in l]
        assert hits, "%r not in DOC%d" % (old, n)
        t[n][hits[0]] = t[n][hits[0]].replace(old, new)
    return doctor


def empty_section(n, heading):
    def doctor(t, p):
        lines = t[n]
        a = lines.index(heading)
        b = next(i for i in range(a + 1, len(lines))
                 if lines[i].split(".")[0].isdigit()
                 and lines[i].startswith(str(int(heading.split(".")[0]) + 1)
                                         + "."))
        lines[a + 1:b] = ["%s.1. Текст без выбора." % heading.split(".")[0]]
    return doctor


def pages(n, count):
    def doctor(t, p):
        p[n] = count
    return doctor


# name, doctor(texts, pages), a phrase the failure must contain
CASES = [
    ("description copied from a register of another form", copy_description,
     "the same description as"),
    ("columns that are not the workbook's", copy_description,
     "columns listed"),
    ("circular column glossary",
     add_line(77, "Графа 9 «Сумма налога, тенге» — исчисленная сумма налога.",
              after=OBJECT), "circular definitions"),
    ("register without its purpose",
     in_section(JOURNAL, lambda l: l.startswith(cd.PURPOSE)),
     "no 'Назначение.'"),
    ("register without what a row holds",
     in_section(OBJECT, lambda l: l.startswith(cd.ROW)),
     "no 'Что содержит одна строка:'"),
    ("register without the taxpayer's blank",
     in_section(JOURNAL, lambda l: l.startswith(cd.OWN_PROCEDURE)),
     "no marked blank"),
    ("chronological order in a summary register",
     add_line(77, "Записи вносятся в хронологическом порядке.",
              after=SUMMARY), "told to keep chronological order"),
    ("chronological order in a per-object register",
     add_line(77, "Записи вносятся в хронологическом порядке.",
              after=OBJECT), "told to keep chronological order"),
    ("journal without chronological order",
     in_section(JOURNAL, lambda l: cd.CHRONOLOGY in l),
     "without the rule of chronological entries"),
    ("register left out",
     drop_line(77, lambda l: l.split(" — ")[0].endswith(" " + OBJECT)),
     "%s (DOC85.xls): no section" % OBJECT),
    ("policy section left out",
     drop_line(76, lambda l: l == "13. Налог на добавленную стоимость"),
     "no section heading '13. Налог на добавленную стоимость'"),
    ("clause missing from the numbering",
     drop_line(79, lambda l: l.startswith("9.3. ")),
     "clauses of section 9"),
    ("section with nothing to fill in or choose",
     empty_section(76, "22. Операции хеджирования"),
     "leaves the taxpayer nothing"),
    ("reference to a section that is not there",
     replace(76, "в разделе 2.", "в разделе 40."),
     "refers to a section"),
    ("a rate", add_line(76, "Ставка налога — 12 %."), "rate in per cent"),
    ("an article of law", add_line(79, "Согласно статье 215 кодекса."),
     "article number"),
    ("the code in force from 2026 not named",
     replace(78, "214-VIII", "____"), "DOC78.doc: does not say which code"),
    ("an amount", add_line(77, "Порог — 1 000 тенге."), "amount in tenge"),
    ("an amount in МРП", add_line(76, "Не более 25 МРП."), "МРП"),
    ("2022 edition applied from 2018",
     replace(79, "с 1 января 2022 года", "с 1 января 2018 года"),
     "does not apply from 1 January 2022"),
    ("2022 edition speaking of 2018",
     replace(79, "с 1 января 2022 года", "с 1 января 2018 года"),
     "speaks of 2018"),
    ("editions opening differently",
     replace(79, "ДЛЯ ЦЕЛЕЙ НАЛОГООБЛОЖЕНИЯ", "ДЛЯ НАЛОГОВОГО УЧЕТА"),
     "do not open with the same"),
    ("policy a skeleton", pages(76, 3), "a full document has at least"),
    ("list of registers a skeleton", pages(77, 43),
     "a full document has at least"),
]


def run(texts, page_counts, folder):
    c = cd.Checks()
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        cd.check_all(c, texts, page_counts, folder)
    return c.failed, out.getvalue()


def _replace_in_document(path, old, new):
    """Same-length replacement of text in the WordDocument stream, so the
    file stays a valid document."""
    assert len(old) == len(new)
    with olefile.OleFileIO(path, write_mode=True) as ole:
        data = ole.openstream("WordDocument").read()
        a, b = old.encode("utf-16-le"), new.encode("utf-16-le")
        assert a in data, "%r not in %s" % (old, path)
        ole.write_stream("WordDocument", data.replace(a, b))


def _set_pages(path, count):
    name = "\x05SummaryInformation"
    with olefile.OleFileIO(path, write_mode=True) as ole:
        data = bytearray(ole.openstream(name).read())
        section = struct.unpack_from("<I", data, 44)[0]
        for i in range(struct.unpack_from("<I", data, section + 4)[0]):
            pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
            if pid == 14:
                struct.pack_into("<i", data, section + offset + 4, count)
        ole.write_stream(name, bytes(data))


# file, doctor(path), a phrase the failure must contain
FILE_CASES = [
    ("DOC79.doc", lambda p: _replace_in_document(
        p, "с 1 января 2022 года", "с 1 января 2018 года"),
     "does not apply from 1 January 2022"),
    ("DOC76.doc", lambda p: _set_pages(p, 3),
     "3 pages, a full document"),
]


def main(assets):
    folder = os.path.join(assets, "templates")
    texts, page_counts = cd.read(folder)
    failed, out = run(copy.deepcopy(texts), dict(page_counts), folder)
    missed = 0
    if failed:
        print("the untouched documents fail; cases cannot be judged:\n"
              + out)
        return 1
    for name, doctor, expected in CASES:
        t, p = copy.deepcopy(texts), dict(page_counts)
        doctor(t, p)
        failed, out = run(t, p, folder)
        if not failed or expected not in out:
            missed += 1
            print("MISSED %s: expected a failure with %r, got:\n%s"
                  % (name, expected, out or "no failure"))
    work = tempfile.mkdtemp(prefix="korventa-doctored-")
    try:
        for name, doctor, expected in FILE_CASES:
            spoiled = os.path.join(work, "assets")
            shutil.rmtree(spoiled, ignore_errors=True)
            shutil.copytree(assets, spoiled)
            doctor(os.path.join(spoiled, "templates", name))
            run_ = subprocess.run(
                [sys.executable, os.path.join(HERE, "check_documents.py"),
                 spoiled], capture_output=True, text=True)
            if run_.returncode == 0 or expected not in run_.stdout:
                missed += 1
                print("MISSED doctored %s: exit %d, expected %r, got:\n%s"
                      % (name, run_.returncode, expected, run_.stdout))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    total = len(CASES) + len(FILE_CASES)
    print("%d of %d doctored cases caught" % (total - missed, total))
    return 1 if missed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_documents_faults.py <assets-dir>")
    sys.exit(main(sys.argv[1]))
