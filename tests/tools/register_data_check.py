#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""The register tables' data files are read by one loader that stops at the
file and line of a malformed row, and a formula that names a column its
table does not have is refused wherever it is used, never written into a
workbook or the rules document as it stands.

Run: /usr/bin/python3 register_data_check.py [tools folder]
"""

import os
import sys
import tempfile
import textwrap
import unittest

TOOLS = (sys.argv.pop(1) if len(sys.argv) > 1 and os.path.isdir(sys.argv[1])
         else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                      os.pardir, "tools"))
sys.path.insert(0, os.path.abspath(TOOLS))
sys.dont_write_bytecode = True

# Two well-formed tables; each case below spoils one line of it.
GOOD = textwrap.dedent("""\
    # a comment
    _set\tno\t№ п/п\t6\tno\tпорядковый номер записи
    _set\tnote\tПримечание\t16\ttext\tпояснения

    trips\t_set.no
    trips\tdaily\tСуточные, тенге\t15\tamount\tсумма суточных
    trips\ttravel\tПроезд, тенге\t15\tamount\tрасходы на проезд
    trips\ttotal\tВсего, тенге\t16\tamount\tрассчитывается\t{daily}+{travel}
    trips\t_set.note
    sums\t_set.no
    sums\ttravel\tПроезд, тенге\t15\tamount\tрасходы на проезд
    """)

# (what is wrong, line number, replacement of that line, words the message
# must hold)
FAULTS = [
    ("mistyped formula key", 8,
     "trips\ttotal\tВсего, тенге\t16\tamount\tрассчитывается\t{daily}+{travl}",
     "{travl}"),
    ("formula brace without its pair", 8,
     "trips\ttotal\tВсего, тенге\t16\tamount\tрассчитывается\t{daily}+{travel",
     "brace"),
    ("a taken column's formula names a column the taker lacks", 11,
     "sums\ttrips.total", "{daily}"),
    ("too few fields", 6, "trips\tdaily\tСуточные, тенге\t15\tamount",
     "5 fields"),
    ("too many fields", 6,
     "trips\tdaily\tСуточные, тенге\t15\tamount\tсумма\t{travel}\tx",
     "8 fields"),
    ("unknown kind", 6, "trips\tdaily\tСуточные, тенге\t15\tmoney\tсумма",
     "unknown kind 'money'"),
    ("width not a number", 6, "trips\tdaily\tСуточные, тенге\tвосемь\tamount"
     "\tсумма", "width"),
    ("duplicate key in a table", 7,
     "trips\tdaily\tПроезд, тенге\t15\tamount\tрасходы на проезд",
     "'daily' already"),
    ("reference to a column not defined above", 5, "trips\t_set.number",
     "_set.number"),
    ("field with a trailing space", 6,
     "trips\tdaily\tСуточные, тенге \t15\tamount\tсумма суточных", "space"),
]


class Loader(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "columns.tsv")

    def tearDown(self):
        self.folder.cleanup()

    def read(self, text):
        import register_data
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(text)
        return register_data.read_columns(self.path)

    def test_well_formed_file(self):
        tables = self.read(GOOD)
        self.assertEqual([c.key for c in tables["trips"]],
                         ["no", "daily", "travel", "total", "note"])
        self.assertEqual(tables["trips"][3].formula, "{daily}+{travel}")
        # A taken column is the set's own, with the line that defines it.
        self.assertEqual(tables["trips"][0], tables["_set"][0])
        self.assertEqual(tables["trips"][0].where, self.path + ":2")

    def test_each_fault_names_file_and_line(self):
        import register_data
        for what, line, replacement, words in FAULTS:
            with self.subTest(what):
                lines = GOOD.split("\n")
                lines[line - 1] = replacement
                with self.assertRaises(register_data.DataError) as caught:
                    self.read("\n".join(lines))
                message = str(caught.exception)
                self.assertIn("%s:%d:" % (self.path, line), message)
                self.assertIn(words, message)

    def test_description_of_an_unknown_table(self):
        import register_data
        path = os.path.join(self.folder.name, "about.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("trips\tУчет командировок.\tодна командировка\n"
                    "trip\tУчет.\tодна\n")
        with self.assertRaises(register_data.DataError) as caught:
            register_data.read_about(self.read(GOOD), path)
        self.assertIn(path + ":2:", str(caught.exception))


# The shipped files, each with one line spoiled: (file, the line's start,
# what it becomes there, words the message must hold).
SPOILED = [
    ("registers.tsv", "1\t1.01\t", ("\tsales\t", "\tsale\t"), "'sale'"),
    ("registers.tsv", "3\t1.02.2\t", ('["Лист2", "Лист3"]', '["Лист2" "Лист3"]'),
     "not JSON"),
    ("registers.tsv", "83\t3.2\t", ("\t200.00\t", "\t\t"), "no label or no form"),
    ("sections.tsv", "disposal\tРаздел 2", ("\tgroups\t", "\tgroup\t"), "'group'"),
    ("results.tsv", "vat_summary\t", ("{1.offset}", "{1.ofset}"), "{1.ofset}"),
    ("results.tsv", "vat_share\tshare", ("{taxable}", "{taxble}"), "{taxble}"),
    ("carried.tsv", "info\t2.11\t", ("\tvat", "\tvta"), "'vta'"),
    ("about.tsv", "trips\t", ("trips\t", "trip\t"), "'trip'"),
]


class ShippedFilesSpoiled(unittest.TestCase):
    """Each reader of the shipped files stops at the spoiled line."""

    def read_all(self, folder):
        import register_data as data
        import registers
        read = lambda name: os.path.join(folder, name)
        tables = data.read_columns(read("columns.tsv"))
        data.read_about(tables, read("about.tsv"))
        sections = data.read_sections(tables, read("sections.tsv"))
        results = data.read_results(tables, sections, read("results.tsv"))
        listed = data.read_registers(tables, read("registers.tsv"))
        data.read_carried(registers.VAT_PARTS, listed, tables, results,
                          read("carried.tsv"))

    def test_each_reader_names_the_spoiled_line(self):
        import register_data
        for name, start, (old, new), words in SPOILED:
            with self.subTest(name=name, line=start):
                with tempfile.TemporaryDirectory() as folder:
                    for each in os.listdir(TOOLS):
                        if each.endswith(".tsv"):
                            with open(os.path.join(TOOLS, each),
                                      encoding="utf-8") as f:
                                text = f.read()
                            with open(os.path.join(folder, each), "w",
                                      encoding="utf-8") as f:
                                f.write(text)
                    self.read_all(folder)       # the files as shipped
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as f:
                        lines = f.read().split("\n")
                    number = next(i for i, line in enumerate(lines, 1)
                                  if line.startswith(start))
                    self.assertIn(old, lines[number - 1])
                    lines[number - 1] = lines[number - 1].replace(old, new, 1)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write("\n".join(lines))
                    with self.assertRaises(register_data.DataError) as caught:
                        self.read_all(folder)
                    message = str(caught.exception)
                    self.assertIn("%s:%d:" % (path, number), message)
                    self.assertIn(words, message)


class MistypedKeyWhereUsed(unittest.TestCase):
    """A formula built or edited in code after loading: both its readers
    refuse a key their table lacks instead of leaving "{travl}" in the
    text of the rules document or in a workbook's formula."""

    def setUp(self):
        import registers
        self.columns = list(registers.TABLES["trips"])
        total = [c.key for c in self.columns].index("total")
        self.columns[total] = self.columns[total]._replace(
            formula="{daily}+{travl}+{lodging}+{other}")
        self.total = self.columns[total]

    def test_rules_document_wording(self):
        import registers
        with self.assertRaisesRegex(Exception, r"\{travl\}"):
            registers.formula_text(self.columns, self.total)

    def test_workbook_formula(self):
        import make_workbooks
        with self.assertRaisesRegex(Exception, r"\{travl\}"):
            make_workbooks._row_formula(self.columns, self.total, 9)


if __name__ == "__main__":
    unittest.main()
