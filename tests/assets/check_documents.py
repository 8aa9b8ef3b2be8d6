#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""Checks the content of the Word templates DOC75 ... DOC79.

    /usr/bin/python3 tests/assets/check_documents.py <assets-dir>

The text is read with antiword (Debian package antiword), the page counts
with olefile and the register workbooks with xlrd: nothing here uses
the generators in tools/.  What is checked:

  - the policy (DOC76, 2018 edition; DOC79, 2022 edition) has every section
    of its structure, numbered clauses in order, a marked blank or choice in
    every section, and enough pages to be a full document;
  - the 2022 edition opens with the same lines as the 2018 one and speaks of
    2022 where the 2018 edition speaks of 2018;
  - the list of registers (DOC77) has a section for every register workbook
    with its purpose, what one row holds, the columns of that very workbook
    and a marked blank for the taxpayer's own procedure; no two registers of
    different forms share a description; the rule of chronological entries
    stands where rows are dated operations and nowhere in summary, payroll
    or per-object registers;
  - no document states a rate, an article of law or an amount, and no
    definition is circular ("Сумма налога — исчисленная сумма налога");
  - the policy, the rules and the order name the code they follow (of
    2017) and the code in force from 1 January 2026.

Exits 1 and prints each failure if anything is wrong.
"""

import os
import re
import shutil
import subprocess
import sys

import olefile
import xlrd

from checks import Checks

DOCUMENTS = (75, 76, 77, 78, 79)
POLICY = {76: 2018, 79: 2022}
RULES = 77

# The sections of the policy, in order; both editions have all of them.
POLICY_SECTIONS = [
    "Общие положения",
    "Организация налогового учета",
    "Первичные документы и документооборот",
    "Формы и порядок составления налоговых регистров",
    "Лица, ответственные за ведение налогового учета",
    "Структурные подразделения",
    "Раздельный налоговый учет",
    "Раздельный налоговый учет при недропользовании",
    "Корпоративный подоходный налог",
    "Трансфертное ценообразование",
    "Операции с нерезидентами",
    "Фиксированные активы и нормы амортизации",
    "Налог на добавленную стоимость",
    "Коды структурных подразделений и нумерация счетов-фактур",
    "Индивидуальный подоходный налог",
    "Социальный налог, социальные отчисления и взносы",
    "Налог на имущество",
    "Земельный налог",
    "Налог на транспортные средства",
    {2018: "Плата за эмиссии в окружающую среду",
     2022: "Плата за негативное воздействие на окружающую среду"},
    "Другие налоги и платежи в бюджет",
    "Операции хеджирования",
    "Исламские ценные бумаги",
    "Налоговая отчетность",
    "Налоговые проверки и обжалование",
    "Изменение учетной политики",
    "Заключительные положения",
]
RULES_SECTIONS = [
    "Общие положения",
    "Общие правила заполнения",
    "Исправление записей",
    "Хранение",
    "Перечень налоговых регистров",
    "Налоговые регистры и правила их заполнения",
]
# Fewer pages than this is a skeleton, not the document (the generated
# editions run to about 30 pages, the list of registers to a page a register
# and more).
MIN_PAGES = {76: 28, 77: 81, 79: 28}
# Lines both editions of the policy open with: the heading block and the
# first clause.
OPENING_LINES = 8

BLANK = "____"
BOX = "□"
PURPOSE = "Назначение."
ROW = "Что содержит одна строка:"
OWN_PROCEDURE = "Порядок заполнения, принятый налогоплательщиком: ____"
CHRONOLOGY = "хронологическом порядке"
DETAILS = "детализирующ"

# Law that must not be stated in a template: it changes, and is the
# taxpayer's to fill in.
FORBIDDEN = [
    (re.compile(r"\d\s*%"), "a rate in per cent"),
    (re.compile(r"стать[а-яё]*\s+\d", re.I), "an article number"),
    (re.compile(r"\bст\.\s*\d", re.I), "an article number"),
    (re.compile(r"\d[\d\s]*(?:МРП|МЗП)\b"), "an amount in МРП/МЗП"),
    (re.compile(r"\d(?:[\d\s]*\d)?(?:[.,]\d+)?\s+тенге\b"),
     "an amount in tenge"),
]


# ------------------------------------------------------------- reading

def document_lines(path):
    """The paragraphs of a .doc, one a line; table rows as "|a|b|".
    antiword, because it keeps a table row on one line with its cells
    delimited (catdoc's tab-separated cells lose empty cells and wrapped
    ones cannot be told apart)."""
    if not shutil.which("antiword"):
        sys.exit("antiword is not installed (apt-get install antiword)")
    out = subprocess.run(["antiword", "-w", "0", "-m", "UTF-8.txt", path],
                         check=True, capture_output=True).stdout
    return [re.sub(r"\s+", " ", l).strip()
            for l in out.decode("utf-8").split("\n")]


def page_count(path):
    with olefile.OleFileIO(path) as ole:
        return ole.get_metadata().num_pages


def table_rows(lines, start):
    """Rows of the table whose first line is lines[start]; a line with an
    empty first cell continues the row above (a wrapped cell)."""
    rows = []
    i = start
    while i < len(lines) and lines[i].startswith("|"):
        cells = [c.strip() for c in lines[i].strip("|").split("|")]
        if rows and not cells[0]:
            rows[-1] = [(a + " " + b).strip() for a, b in
                        zip(rows[-1], cells + [""] * len(rows[-1]))]
        else:
            rows.append(cells)
        i += 1
    return rows, i


def workbook(path):
    """(label, title, [different heading lists of its tables]) of a
    register workbook: the label is the text of the top row, the title the
    first text below it, a table's headings the row above a row that
    numbers the columns 1, 2, 3 ... (a sheet may hold several tables)."""
    book = xlrd.open_workbook(path)
    label = title = None
    tables = []
    for s, sheet in enumerate(book.sheets()):
        for r in range(sheet.nrows):
            values = sheet.row_values(r)
            texts = [v.strip() for v in values
                     if isinstance(v, str) and v.strip()]
            if s == 0 and r == 0 and texts:
                label = texts[0]
            elif s == 0 and title is None and label and texts:
                title = texts[0]
            numbers = [v for v in values if v != ""]
            if (r > 0 and len(numbers) > 2 and [str(v) for v in numbers]
                    == [str(n) for n in range(1, len(numbers) + 1)]):
                headings = [re.sub(r"\s+", " ", str(v)).strip()
                            for v in sheet.row_values(r - 1)[:len(numbers)]]
                if headings not in tables:
                    tables.append(headings)
    return label, title, tables


# ------------------------------------------------------------- common

# The policy, the order and the rules follow the code of 2017 and say so,
# and name the code in force from 2026 that a user checks them against.
LAW_NAMED = (76, 77, 78, 79)
LAW_FOLLOWED = "от 25 декабря 2017 года № 120-VI"
LAW_IN_FORCE = ("1 января 2026 года", "от 18 июля 2025 года № 214-VIII")


def check_law_named(c, name, lines):
    text = re.sub(r"\s+", " ", " ".join(lines))
    for phrase in (LAW_FOLLOWED,) + LAW_IN_FORCE:
        c.check(phrase in text, "%s: does not say which code it follows "
                "and which is in force: %r missing" % (name, phrase))


def check_law(c, name, lines):
    for pattern, what in FORBIDDEN:
        found = [line for line in lines if pattern.search(line)]
        c.check(not found, "%s: states %s: %s"
                % (name, what, "; ".join(repr(l[:100]) for l in found[:5])))


def _stems(text):
    return {w[:5] for w in re.findall(r"[а-яёa-z]{4,}", text.lower())
            if w not in ("тенге",)}


def circular(line):
    """A definition "X — Y" where Y only repeats X: the term's significant
    words all come back in the definition."""
    found = []
    for m in re.finditer(r"«([^»]{3,80})»\s+—\s+([^.;]*)", line):
        found.append((m.group(1), m.group(2)))
    m = re.match(r"^[—\s]*([А-ЯЁа-яё ,]{3,60})\s+—\s+([^.;]*)", line)
    if m:
        found.append((m.group(1), m.group(2)))
    for term, definition in found:
        stems = _stems(term)
        if stems and stems <= _stems(definition):
            return term
    return None


def check_definitions(c, name, lines):
    found = [line for line in lines if circular(line)]
    c.check(not found, "%s: circular definitions: %s"
            % (name, "; ".join(repr(l[:100]) for l in found[:5])))


def heading_positions(c, name, lines, headings):
    """Line numbers of the numbered section headings, which must come in
    order."""
    positions = []
    at = 0
    for n, heading in enumerate(headings, 1):
        want = "%d. %s" % (n, heading)
        try:
            at = lines.index(want, at)
        except ValueError:
            c.check(False, "%s: no section heading %r (in order)"
                    % (name, want))
            return None
        positions.append(at)
    c.check(True, "%s: section headings" % name)
    return positions + [len(lines)]


# ------------------------------------------------------------- policy

def policy_sections(year):
    """The section headings of the edition applied from `year` (a heading
    given by year is the name of that time)."""
    return [heading[year] if isinstance(heading, dict) else heading
            for heading in POLICY_SECTIONS]


def check_policy(c, name, lines, year):
    sections = policy_sections(year)
    positions = heading_positions(c, name, lines, sections)
    if positions is None:
        return
    for n in range(1, len(sections) + 1):
        body = lines[positions[n - 1] + 1:positions[n]]
        # Clauses n.1, n.2 ... in order, none missing.
        numbers = [int(m.group(1)) for m in
                   (re.match(r"^%d\.(\d+)\. " % n, l) for l in body) if m]
        c.check(numbers and numbers == list(range(1, len(numbers) + 1)),
                "%s: clauses of section %d are numbered %s"
                % (name, n, numbers))
        text = "\n".join(body)
        # An empty table cell is a blank too.
        c.check(BLANK in text or BOX in text or re.search(r"\|\s*\|", text),
                "%s: section %d %r leaves the taxpayer nothing to fill in "
                "or choose" % (name, n, sections[n - 1]))
    for line in lines:
        for m in re.finditer(r"раздел[а-я]*\s+(\d+)", line):
            c.check(1 <= int(m.group(1)) <= len(POLICY_SECTIONS),
                    "%s: refers to a section that is not there: %r"
                    % (name, line[:120]))


def check_editions(c, texts):
    (a, year_a), (b, year_b) = sorted(POLICY.items())
    la, lb = ([l for l in texts[n] if l] for n in (a, b))
    c.check(la[:OPENING_LINES] == lb[:OPENING_LINES],
            "DOC%d and DOC%d do not open with the same %d lines"
            % (a, b, OPENING_LINES))
    for n, own, other in ((a, year_a, year_b), (b, year_b, year_a)):
        text = "\n".join(texts[n])
        c.check("с 1 января %d года" % own in text,
                "DOC%d: does not apply from 1 January %d" % (n, own))
        c.check(str(other) not in text,
                "DOC%d: speaks of %d, the year of the other edition"
                % (n, other))


# ------------------------------------------------------------- registers

def register_sections(c, lines, labels):
    """{label: (heading line, body lines up to the taxpayer's blank)} of
    the sections of DOC77."""
    sections = {}
    for i, line in enumerate(lines):
        m = re.match(r"^\d+\.\d+\. (.+?) — (.+)$", line)
        if not m or m.group(1) not in labels:
            continue
        label = m.group(1)
        c.check(label not in sections, "DOC%d: two sections for %r"
                % (RULES, label))
        end = i + 1
        while end < len(lines) and not lines[end].startswith(
                OWN_PROCEDURE[:30]):
            if re.match(r"^\d+\.\d+\. ", lines[end]):
                break
            end += 1
        sections[label] = (line, lines[i + 1:end + 1])
    return sections


def column_tables(body):
    tables = []
    i = 0
    while i < len(body):
        if body[i].startswith("|"):
            rows, i = table_rows(body, i)
            tables.append([row[1] for row in rows[1:] if len(row) > 1])
        else:
            i += 1
    return tables


def check_registers(c, lines, folder):
    books = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".xls"):
            books[name] = workbook(os.path.join(folder, name))
    c.check(len(books) >= 80, "only %d register workbooks in %s"
            % (len(books), folder))
    labels = {label: name for name, (label, _, _) in books.items()}
    c.check(len(labels) == len(books), "register workbooks share labels")
    sections = register_sections(c, lines, labels)

    bodies = {}
    kinds = {"journal": 0, "summary": 0, "payroll": 0, "object": 0}
    for label, name in sorted(labels.items(), key=lambda kv: kv[1]):
        _, title, tables = books[name]
        where = "DOC%d, %s (%s)" % (RULES, label, name)
        if not c.check(label in sections, "%s: no section" % where):
            continue
        heading, body = sections[label]
        text = "\n".join(body)
        for lead in (PURPOSE, ROW):
            said = [l[len(lead):].strip() for l in body if l.startswith(lead)]
            c.check(len(said) == 1 and len(said[0].split()) >= 4
                    and said[0].strip("_ .") != "",
                    "%s: no %r paragraph of its own" % (where, lead))
        c.check(body and body[-1].startswith(OWN_PROCEDURE),
                "%s: no marked blank %r" % (where, OWN_PROCEDURE))
        # The columns are those of the workbook itself, each sheet's table.
        c.check(column_tables(body) == tables,
                "%s: columns listed %r, the workbook has %r"
                % (where, column_tables(body), tables))
        headings = [h for table in tables for h in table]
        if title and title.startswith("Сводный"):
            kind = "summary"
        elif "Месяц" in headings:
            kind = "payroll"
        elif label.startswith("Форма 4."):
            kind = "object"
        elif "Дата операции" in headings:
            kind = "journal"
        else:
            kind = None
        if kind:
            kinds[kind] += 1
        if kind == "journal":
            c.check(CHRONOLOGY in text, "%s: a journal of operations "
                    "without the rule of chronological entries" % where)
        elif kind:
            c.check(CHRONOLOGY not in text,
                    "%s: a %s register told to keep chronological order"
                    % (where, kind))
        if kind == "summary":
            c.check(DETAILS in text, "%s: a summary register that does "
                    "not name its detail registers" % where)
        # The same description may serve only registers of the same form.
        own = [l for l in body if not l.startswith("Файл «")]
        key = "\n".join(own)
        if key in bodies:
            other, other_tables = bodies[key]
            c.check(other_tables == tables, "%s: the same description as "
                    "%s, a register of another form" % (where, other))
        else:
            bodies[key] = (label, tables)
    for kind, count in sorted(kinds.items()):
        c.check(count > 0, "DOC%d: no %s register recognised; the checks "
                "of its order rule did not run" % (RULES, kind))
    c.check(len(bodies) >= 20, "DOC%d: only %d different register "
            "descriptions" % (RULES, len(bodies)))


# ------------------------------------------------------------- main

def read(folder):
    """The text lines and page counts of the documents present."""
    texts, pages = {}, {}
    for n in DOCUMENTS:
        path = os.path.join(folder, "DOC%d.doc" % n)
        if os.path.isfile(path):
            texts[n] = document_lines(path)
            pages[n] = page_count(path)
    return texts, pages


def check_all(c, texts, pages, folder):
    """All checks of the documents' texts and page counts; `folder` holds
    the register workbooks."""
    for n in DOCUMENTS:
        name = "DOC%d.doc" % n
        if not c.check(n in texts, "missing templates/%s" % name):
            continue
        check_law(c, name, texts[n])
        if n in LAW_NAMED:
            check_law_named(c, name, texts[n])
        check_definitions(c, name, texts[n])
        if n in MIN_PAGES:
            c.check(pages[n] is not None and pages[n] >= MIN_PAGES[n],
                    "%s: %s pages, a full document has at least %d"
                    % (name, pages[n], MIN_PAGES[n]))
    for n in POLICY:
        if n in texts:
            check_policy(c, "DOC%d.doc" % n, texts[n], POLICY[n])
    if all(n in texts for n in POLICY):
        check_editions(c, texts)
    if RULES in texts:
        lines = texts[RULES]
        heading_positions(c, "DOC%d.doc" % RULES, lines, RULES_SECTIONS)
        check_registers(c, lines, folder)


def main(assets):
    c = Checks()
    folder = os.path.join(assets, "templates")
    texts, pages = read(folder)
    check_all(c, texts, pages, folder)
    return c.summary()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_documents.py <assets-dir>")
    sys.exit(main(sys.argv[1]))
