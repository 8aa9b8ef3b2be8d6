# -*- coding: utf-8 -*-
"""The tax accounting policy (DOC76, DOC79) in both editions.

The text is policy.txt beside this file: one source for both editions, read
by sections().  This module holds what is layout rather than text: the
opening lines, the numbering of clauses and the forms appended at the end.
Clauses are numbered here, not in the text, so a clause that one edition
adds renumbers the rest of its section.  The same markup and numbering
serve register_rules.txt, the general rules of the list of registers
(DOC77), through common_text() and numbered().

What the taxpayer decides is marked: a choice as options beginning with
"□", a value as a blank "____".  The text states no rate, amount, deadline
or article of law: those change with the law and are the taxpayer's to
fill in from the law in force.

The markup of policy.txt, an item per paragraph (items are separated by
blank lines; a line that goes on is continued on the next):
    # ...                      a comment line (outside any item)
    == key: Heading            a section; a clause refers to it as {key},
                               which becomes the section's number
    text                       a numbered clause
    ? lead                     a numbered clause followed by its options,
    □ option                   one a line
    > text                     an unnumbered line under the last clause
    ## title                   a subsection heading (numbering continues)
    |widths| 7.5 | 9.5 |       a table: column widths in cm, then its rows
    | cell | cell |            (the first is its heading); |blank| N | adds
                               N empty rows
    [2022] item                an item of that edition only
and in any text {year} (the year the edition applies from), {payment} and
{of_payment} (the name of the payment for emissions in that edition).
"""

import os
import re

from fodt import BREAK, P, TABLE

EDITIONS = (2018, 2022)
POLICY_TXT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "policy.txt")

# The payment for emissions is, from 2022, the payment for negative impact
# on the environment: each edition uses the name of its time.
ENVIRONMENT_PAYMENT = {
    2018: ("Плата за эмиссии в окружающую среду", "плате за эмиссии в "
           "окружающую среду"),
    2022: ("Плата за негативное воздействие на окружающую среду",
           "плате за негативное воздействие на окружающую среду"),
}

BLANK = "________________"
DATE_BLANK = "«____» ______________ 20____ г."
BOX = "□"
SIGNED = "Составил: __________ / %s /" % BLANK
CHECKED = "Проверил: __________ / %s /" % BLANK


class Choice:
    def __init__(self, lead, options):
        self.lead, self.options = lead, options


class Sub(str):
    pass


class Part(str):
    pass


class Table:
    def __init__(self, widths, rows):
        self.widths, self.rows = widths, rows


class PolicyTextError(Exception):
    pass


def _blank_rows(columns, count):
    return [[""] * columns for _ in range(count)]


def opening():
    """The first lines, the same in both editions."""
    return [
        P("Приложение 1\nк приказу № ______ от %s" % DATE_BLANK, "right"),
        P(""),
        P("УЧЕТНАЯ ПОЛИТИКА\nДЛЯ ЦЕЛЕЙ НАЛОГООБЛОЖЕНИЯ", "title"),
        P("%s\n(наименование налогоплательщика, БИН)" % BLANK, "center"),
    ]


_SECTION = re.compile(r"^== (\w+): (.+)$")
_EDITION = re.compile(r"^\[(\d{4})\] ")


def _cells(line):
    return [cell.strip() for cell in line.strip()[1:-1].split("|")]


def _table(lines, where):
    widths = [float(w) for w in _cells("|" + lines[0][len("|widths|"):])]
    rows = []
    for line in lines[1:]:
        if line.startswith("|blank|"):
            rows += _blank_rows(len(widths), int(_cells(line[6:])[0]))
        else:
            rows.append(_cells(line))
        if len(rows[-1]) != len(widths):
            raise PolicyTextError("%s: a row of %d cells in a table of %d "
                                  "columns" % (where, len(rows[-1]),
                                               len(widths)))
    return Table(widths, rows)


def _joined(lines):
    return " ".join(line.strip() for line in lines)


def _item(lines, where):
    """One item from its lines (the edition prefix already taken off)."""
    first = lines[0]
    if first.startswith("## "):
        return Part(_joined(lines)[3:])
    if first.startswith("> "):
        return Sub(_joined(lines)[2:])
    if first.startswith("|widths|"):
        return _table(lines, where)
    if first.startswith("? "):
        starts = [i for i, line in enumerate(lines) if line.startswith(BOX)]
        if not starts:
            raise PolicyTextError("%s: a choice without options" % where)
        options = [_joined(lines[a:b])[len(BOX) + 1:]
                   for a, b in zip(starts, starts[1:] + [len(lines)])]
        return Choice(_joined(lines[:starts[0]])[2:], options)
    return _joined(lines)


def read_policy(path=POLICY_TXT):
    """[(key, heading, [(edition or None, item)])] of policy.txt."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = []
    for number, block in enumerate(re.split(r"\n\s*\n", text), 1):
        lines = [l for l in block.split("\n")
                 if l.strip() and not l.startswith("# ")]
        if not lines:
            continue
        where = "%s, paragraph %d" % (os.path.basename(path), number)
        section = _SECTION.match(lines[0])
        if section:
            found.append((section.group(1), section.group(2), []))
            lines = lines[1:]
            if not lines:
                continue
        if not found:
            raise PolicyTextError("%s: text before the first section"
                                  % where)
        edition = _EDITION.match(lines[0])
        if edition:
            lines[0] = lines[0][edition.end():]
        found[-1][2].append((int(edition.group(1)) if edition else None,
                             _item(lines, where)))
    return found


def _words(item, year):
    """The item with the edition's own words put in."""
    payment, of_payment = ENVIRONMENT_PAYMENT[year]

    def put(text):
        return (text.replace("{year}", str(year))
                .replace("{of_payment}", of_payment)
                .replace("{payment}", payment))
    if isinstance(item, Choice):
        return Choice(put(item.lead), [put(o) for o in item.options])
    if isinstance(item, Table):
        return Table(item.widths, [[put(c) for c in row]
                                   for row in item.rows])
    return type(item)(put(item))


def sections(year):
    """(key, heading, items) of every section of the edition applied from
    `year`."""
    return [(key, _words(heading, year),
             [_words(item, year) for edition, item in items
              if edition in (None, year)])
            for key, heading, items in read_policy()]


def _item_blocks(section, counter, item, numbers):
    def text(t):
        return t.format(**numbers) if "{" in t else t
    if isinstance(item, Part):
        return [P(item, "h2")]
    if isinstance(item, Sub):
        return [P(text(item), "item")]
    if isinstance(item, Table):
        return [TABLE(item.widths, item.rows)]
    counter[0] += 1
    number = "%d.%d. " % (section, counter[0])
    if isinstance(item, Choice):
        return ([P(number + text(item.lead))]
                + [P("%s %s" % (BOX, text(option)), "item")
                   for option in item.options])
    return [P(number + text(item))]


def numbered(sections, words=None):
    """The blocks of sections [(key, heading, items)] numbered from 1: the
    heading "n. ..." and the clauses n.1, n.2 ...; in a clause {key} of a
    section becomes that section's number and {name} of `words` its text."""
    numbers = {key: n for n, (key, _, _) in enumerate(sections, 1)}
    numbers.update(words or {})
    blocks = []
    for n, (_, heading, items) in enumerate(sections, 1):
        blocks.append(P("%d. %s" % (n, heading), "h1"))
        counter = [0]
        for item in items:
            blocks += _item_blocks(n, counter, item, numbers)
    return blocks


def common_text(path):
    """(key, heading, items) of every section of a text in this markup
    that has no editions (the rules of the list of registers)."""
    found = read_policy(path)
    for _, _, items in found:
        if any(edition is not None for edition, _ in items):
            raise PolicyTextError("%s: an item marked with an edition in a "
                                  "text that has none" % path)
    return [(key, heading, [item for _, item in items])
            for key, heading, items in found]


def policy(year):
    """The blocks of the edition applied from `year`."""
    if year not in EDITIONS:
        raise ValueError("no edition of %d" % year)
    blocks = opening() + numbered(sections(year))
    blocks += [
        P(""),
        P("Главный бухгалтер%s______________ / %s /" % (" " * 24, BLANK),
          "plain"),
        P("(подпись)" + " " * 30 + "(фамилия, инициалы)", "small"),
        P(""),
        P("Согласовано:", "plain"),
        P("Руководитель%s______________ / %s /" % (" " * 30, BLANK),
          "plain"),
        P(DATE_BLANK, "plain"),
        BREAK,
        P("Перечень сомнительных требований и обязательств\n"
          "по состоянию на %s" % DATE_BLANK, "subtitle"),
        P("Сомнительные требования", "plain"),
        TABLE([0.8, 3.4, 2.4, 2.6, 2.8, 2.2, 2.8], [
            ["№", "Должник (наименование)", "ИИН/БИН",
             "Документ (договор, накладная, акт)", "Дата возникновения",
             "Сумма, тенге", "Меры по взысканию (документ)"]]
            + _blank_rows(7, 10)),
        P("Сомнительные обязательства", "plain"),
        TABLE([0.8, 3.4, 2.4, 2.6, 2.8, 2.2, 2.8], [
            ["№", "Кредитор (наименование)", "ИИН/БИН",
             "Документ (договор, накладная, акт)", "Дата возникновения",
             "Сумма, тенге", "Примечание"]] + _blank_rows(7, 10)),
        P(SIGNED, "plain"),
        P(CHECKED, "plain"),
        BREAK,
        P("Лист регистрации изменений и дополнений", "subtitle"),
        TABLE([1.0, 2.5, 7.0, 3.5, 3.0], [
            ["№", "Пункты", "Содержание изменения",
             "Приказ (номер, дата)", "Применяется с"]]
            + _blank_rows(5, 18)),
        BREAK,
        P("Лист ознакомления", "subtitle"),
        P("С учетной политикой для целей налогообложения ознакомлены:",
          "plain"),
        TABLE([1.0, 5.0, 5.0, 3.0, 3.0], [
            ["№", "Должность", "Фамилия, инициалы", "Подпись", "Дата"]]
            + _blank_rows(5, 20)),
    ]
    return blocks
