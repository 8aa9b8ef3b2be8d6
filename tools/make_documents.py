# -*- coding: utf-8 -*-
"""Writes the five Word 97-2003 templates.

    DOC75  application of an employee for individual-income-tax deductions
    DOC76  tax accounting policy, main text (edition applied from 2018)
    DOC77  list of tax registers with the rules for filling them in
           (made from the register list: a page for every workbook that
           the catalogue offers, with its purpose, what one row holds, its
           columns and a blank for the taxpayer's own procedure)
    DOC78  order adopting the tax accounting policy (one page)
    DOC79  tax accounting policy, main text (edition applied from 2022)

The two editions of the policy come from one text in policy.py.

Each is written as flat OpenDocument text in a temporary folder and
converted by LibreOffice ("MS Word 97" filter); the page count of the
LibreOffice layout is then recorded in each file's summary information.
Facts that are not known here (names, dates, amounts, rates) are left as
blanks "____" to fill in.
"""

import os
import re
import shutil
import struct
import subprocess
import tempfile

import fodt
from fodt import BREAK, P, TABLE
from policy import BLANK, DATE_BLANK, common_text, numbered, policy
from registers import (REGISTERS, formula_text, results_of, sections_of,
                       tables_of, title_of)

# The general rules of the list of registers, in the markup of policy.txt.
RULES_TXT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "register_rules.txt")


# The code the documents and registers follow, and the one in force from
# 2026, which a user checks them against before adopting them.
LAW_2017 = ("Кодексом Республики Казахстан «О налогах и других обязательных "
            "платежах в бюджет (Налоговый кодекс)» от 25 декабря 2017 года "
            "№ 120-VI")
LAW_2026 = ("С 1 января 2026 года действует Налоговый кодекс Республики "
            "Казахстан от 18 июля 2025 года № 214-VIII: до применения к "
            "налоговым периодам начиная с 2026 года учетная политика и "
            "формы налоговых регистров проверяются по нему и приводятся в "
            "соответствие с ним.")

# ---------------------------------------------------------------- DOC78

def order():
    return [
        P("Наименование налогоплательщика: %s" % BLANK, "center"),
        P("БИН: %s" % BLANK, "center"),
        P("ПРИКАЗ № ______", "title"),
        P("г. ____________%s%s" % (" " * 50, DATE_BLANK), "plain"),
        P("Об утверждении учетной политики для целей налогообложения",
          "subtitle"),
        P("В соответствии с %s и в целях организации налогового учета "
          "ПРИКАЗЫВАЮ:" % LAW_2017),
        P(LAW_2026),
        P("1. Утвердить учетную политику для целей налогообложения "
          "(приложение 1 к настоящему приказу) и применять ее с %s"
          % DATE_BLANK, "item"),
        P("2. Утвердить формы налоговых регистров и правила их заполнения "
          "(приложение 2 к настоящему приказу).", "item"),
        P("3. Назначить ответственным за ведение налогового учета и "
          "составление налоговой отчетности: %s (должность, фамилия, "
          "инициалы)." % BLANK, "item"),
        P("4. Ответственному лицу ознакомить с настоящим приказом работников, "
          "участвующих в ведении налогового учета.", "item"),
        P("5. Контроль за исполнением настоящего приказа оставляю за собой.",
          "item"),
        P(""),
        P("Руководитель%s______________ / %s /" % (" " * 30, BLANK), "plain"),
        P("(подпись)" + " " * 30 + "(фамилия, инициалы)", "small"),
        P(""),
        P("С приказом ознакомлены:", "plain"),
        TABLE([6.0, 5.0, 3.5, 2.5],
              [["Должность", "Фамилия, инициалы", "Подпись", "Дата"]]
              + [["", "", "", ""] for _ in range(4)]),
    ]


# ---------------------------------------------------------------- DOC77

GROUPS = [
    ("100.00", "Налоговые регистры к декларации по корпоративному "
               "подоходному налогу (форма 100.00)"),
    ("100.10", "Налоговые регистры к приложению 100.10"),
    ("300.00", "Налоговые регистры по налогу на добавленную стоимость "
               "(форма 300.00)"),
    ("200.00", "Налоговые регистры по индивидуальному подоходному налогу и "
               "социальному налогу (формы 200.00 — 200.04)"),
    ("700.00", "Налоговые регистры по налогу на транспортные средства, "
               "земельному налогу и налогу на имущество (форма 700.00)"),
    ("870.00", "Налоговый регистр по плате за негативное воздействие на "
               "окружающую среду (форма 870.00)"),
]


def _register_order(reg):
    # Registers in the order of their numbers (2.2 before 2.10).
    key = []
    for part in reg["number"].split(" ")[0].split("."):
        key.append((0, int(part)) if part.isdigit() else (1, part))
    return key


def _catalogue_registers():
    return [reg for reg in REGISTERS if reg["button"]]


# How the rows of a register follow one another; which applies is read from
# the register's table (see _order_rule).
JOURNAL_ORDER = (
    "Записи вносятся в хронологическом порядке по мере совершения "
    "операций; каждая операция записывается отдельной строкой.")
SUMMARY_ORDER = (
    "Регистр заполняется после того, как закрыты детализирующие регистры "
    "за налоговый период: одна строка на детализирующий регистр, в порядке "
    "их номеров ({details}). Показатели переносятся из строк «Итого» "
    "детализирующих регистров, а из регистра, который ведется по "
    "нескольким строкам декларации или регистрам, — из подытога по своей "
    "строке (регистру) под строкой «Итого»; графа, из которой переносится "
    "показатель, названа в графе «Наименование показателя».")
LIST_ORDER = (
    "Хронологический порядок для этого регистра не требуется: строка "
    "относится к предмету учета, названному выше, а не к дате операции. "
    "Порядок строк: %s." % BLANK)
VAT_SUMMARY_ORDER = (
    "Регистр заполняется после того, как закрыты детализирующие регистры "
    "за налоговый период. Строки каждого раздела заданы в форме: "
    "детализирующий регистр и графы, итоги которых переносятся, названы "
    "в графах «Налоговый регистр» и «Наименование показателя»; регистр 2.7 "
    "входит и в раздел 1 (НДС за нерезидента к уплате), и в раздел 2 "
    "(уплаченный НДС за нерезидента, относимый в зачет).")
OWN_PROCEDURE = "Порядок заполнения, принятый налогоплательщиком: %s" % BLANK
WRITING_LINES = 6     # ruled lines left for the taxpayer's own procedure
LINE = "_" * 72


CARRIED_SUBTOTALS = (
    "Что переносится: в декларацию и в сводные регистры переносится "
    "подытог по каждой строке (регистру) под строкой «Итого» — %s; сама "
    "строка «Итого» складывает разные строки и не переносится. Строка «Не "
    "отнесено к строке» должна быть равна нулю.")


def _order_rule(reg, columns):
    """Chronology fits only registers whose rows are dated operations."""
    if reg["table"] == "vat_summary":
        return VAT_SUMMARY_ORDER
    if reg["details"]:
        return SUMMARY_ORDER.format(details=", ".join(reg["details"]))
    if any(c.key == "date" for c in columns):
        return JOURNAL_ORDER
    return LIST_ORDER


def register_rules():
    regs = _catalogue_registers()
    blocks = [
        P("Приложение 2\nк приказу № ______ от %s" % DATE_BLANK, "right"),
        P(""),
        P("ПЕРЕЧЕНЬ НАЛОГОВЫХ РЕГИСТРОВ\nИ ПРАВИЛА ИХ ЗАПОЛНЕНИЯ", "title"),
        P("%s\n(наименование налогоплательщика, БИН)" % BLANK, "center"),
    ]
    general = common_text(RULES_TXT)
    blocks += numbered(general, {"law": LAW_2017, "law_2026": LAW_2026})
    # The list and the registers' pages follow the general rules.
    listed, described = len(general) + 1, len(general) + 2
    blocks.append(P("%d. Перечень налоговых регистров" % listed, "h1"))
    rows = [["№", "Форма", "Наименование налогового регистра", "Лист",
             "Файл"]]
    ordered = []
    for form, _ in GROUPS:
        group = sorted((r for r in regs if r["form"] == form),
                       key=_register_order)
        ordered.append((form, group))
        for reg in group:
            rows.append([str(len(rows)), reg["label"], title_of(reg),
                         ", ".join(s.strip() for s in reg["sheets"]
                                   if s not in reg["blank"]),
                         reg["file"]])
    # The sheet column is wide enough for "Налог.рег.200.00" on one line.
    blocks.append(TABLE([0.9, 2.4, 6.6, 3.6, 3.5], rows))

    blocks.append(BREAK)
    blocks.append(P("%d. Налоговые регистры и правила их заполнения"
                    % described, "h1"))
    number = 0
    for (form, group), (_, heading) in zip(ordered, GROUPS):
        blocks.append(P(heading, "subtitle"))
        for reg in group:
            number += 1
            blocks += _rules_of(described, number, reg)
            # Every register on a page of its own, with room to write on.
            blocks.append(BREAK)
    # The signature closes the last register's page, not a page alone.
    blocks.pop()
    blocks += [
        P("Главный бухгалтер%s______________ / %s /" % (" " * 24, BLANK),
          "plain"),
        P("(подпись)" + " " * 30 + "(фамилия, инициалы)", "small"),
    ]
    return blocks


def _column_table(columns):
    rows = [["№", "Графа", "В итоге", "Рассчитывается"]]
    for i, column in enumerate(columns, 1):
        rows.append([str(i), column.heading,
                     "да" if column.kind == "amount" else "",
                     formula_text(columns, column) if column.formula
                     else ""])
    return TABLE([1.0, 9.0, 1.8, 5.2], rows)


def _rules_of(section, number, reg):
    sheets = [s for s in reg["sheets"] if s not in reg["blank"]]
    names = [s.strip() for s in sheets]
    tables = [(sheet, table) for sheet in sheets
              for table in tables_of(reg, sheet)]
    out = [
        P("%d.%d. %s — %s" % (section, number, reg["label"], title_of(reg)),
          "h2"),
        P("Файл «%s», %s «%s»." % (reg["file"],
                                   "листы" if len(names) > 1 else "лист",
                                   "», «".join(names)), "plain"),
        P("Назначение. %s" % reg["purpose"]),
        P("Что содержит одна строка: %s." % reg["row"]),
        P(_order_rule(reg, tables[0][1])),
    ]
    titles = [section.title for section in sections_of(reg) if section.title]
    if titles:
        out.append(P("Разделы таблицы: %s." % "; ".join(titles)))
    if reg["combined"]:
        out.append(P(CARRIED_SUBTOTALS % "; ".join(
            "«%s»" % choice for choice in reg["combined"])))
    for _, text, formula, _ in results_of(reg):
        out.append(P("Расчет под строкой «Итого»: %s." % text))
    listed = []
    for sheet, columns in tables:
        if columns in listed:
            continue
        listed.append(columns)
        if len(tables) == 1:
            lead = "Графы таблицы:"
        elif len(sheets) == 1:
            lead = "Графы раздела %d:" % len(listed)
        else:
            lead = "Графы листа «%s»:" % sheet.strip()
        out.append(P(lead, "plain"))
        out.append(_column_table(columns))
    out.append(P(OWN_PROCEDURE, "plain"))
    out += [P(LINE, "plain") for _ in range(WRITING_LINES)]
    return out


# ---------------------------------------------------------------- DOC75

def deduction_application():
    return [
        P("Руководителю\n%s\n(наименование работодателя)\n%s\n"
          "(фамилия, инициалы руководителя)" % (BLANK, BLANK), "right"),
        P(""),
        P("от работника %s\n(фамилия, имя, отчество)" % BLANK, "right"),
        P("ИИН %s" % BLANK, "right"),
        P("должность %s" % BLANK, "right"),
        P(""),
        P("ЗАЯВЛЕНИЕ", "title"),
        P("о применении налоговых вычетов по индивидуальному подоходному "
          "налогу", "subtitle"),
        P("Прошу при исчислении индивидуального подоходного налога с моих "
          "доходов, начиная с ______________ 20____ г. (месяц), применять "
          "следующие налоговые вычеты:"),
        TABLE([1.0, 8.5, 3.5, 4.0],
              [["№", "Вид налогового вычета", "Сумма, тенге",
                "Подтверждающий документ"]]
              + [[str(i), "", "", ""] for i in range(1, 5)]),
        P("Подтверждаю, что указанные налоговые вычеты по другому месту "
          "работы (у другого налогового агента) не применяются."),
        P("Об изменении обстоятельств, влияющих на применение вычетов, "
          "обязуюсь письменно сообщить работодателю."),
        P("Приложение: копии подтверждающих документов на ______ л."),
        P(""),
        P("Дата: %s%sПодпись: ______________" % (DATE_BLANK, " " * 20),
          "plain"),
        P(""),
        P("Заявление принято:", "plain"),
        P("Бухгалтер ______________ / %s /   %s" % (BLANK, DATE_BLANK),
          "plain"),
        P("(подпись)" + " " * 20 + "(фамилия, инициалы)", "small"),
    ]


# resource number, title, content, fixed date of the file, size (points)
# and line spacing (per cent) of its running text: the policy is set in
# 14 points one and a half spaced, as company regulations usually are
DOCUMENTS = [
    (75, "Заявление на вычет по ИПН", deduction_application, "2018-01-01",
     None, 100),
    (76, "Учетная политика для целей налогообложения", lambda: policy(2018),
     "2018-01-01", 14, 150),
    (77, "Перечень налоговых регистров и правила их заполнения",
     register_rules, "2018-01-01", None, 100),
    (78, "Приказ об утверждении учетной политики для целей "
         "налогообложения", order, "2018-01-01", None, 100),
    (79, "Учетная политика для целей налогообложения", lambda: policy(2022),
     "2022-01-01", 14, 150),
]


def _soffice(profile, target, outdir, sources):
    subprocess.run(
        ["soffice", "-env:UserInstallation=" + profile, "--headless",
         "--convert-to", target, "--outdir", outdir] + sources,
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _pdf_pages(path):
    with open(path, "rb") as f:
        pdf = f.read()
    # The root of the page tree counts all pages.
    return max(int(n) for n in re.findall(rb"/Count (\d+)", pdf))


def set_page_count(path, pages):
    """Records the page count in the summary information.

    LibreOffice's Word export leaves the page count out but writes the
    "last printed" time (zero) as an 8-byte FILETIME.  That property is
    turned into the page count (a 4-byte integer and 4 bytes of padding), so
    no offset and no stream length changes."""
    import olefile
    name = "\x05SummaryInformation"
    with olefile.OleFileIO(path, write_mode=True) as ole:
        data = bytearray(ole.openstream(name).read())
        section = struct.unpack_from("<I", data, 44)[0]
        count = struct.unpack_from("<I", data, section + 4)[0]
        for i in range(count):
            entry = section + 8 + 8 * i
            pid, offset = struct.unpack_from("<II", data, entry)
            if pid == PID_LASTPRINTED and struct.unpack_from(
                    "<I", data, section + offset)[0] == VT_FILETIME:
                struct.pack_into("<I", data, entry, PID_PAGECOUNT)
                struct.pack_into("<IiI", data, section + offset, VT_I4,
                                 pages, 0)
                ole.write_stream(name, bytes(data))
                return
    raise RuntimeError("%s: no place for the page count in the summary "
                       "information" % path)


PID_LASTPRINTED, PID_PAGECOUNT = 11, 14
VT_I4, VT_FILETIME = 3, 64


def write_all(out_dir):
    """Writes DOC75.doc ... DOC79.doc into out_dir; returns their paths and
    page counts."""
    work = tempfile.mkdtemp(prefix="korventa-docs-")
    try:
        sources = []
        for doc, title, make, date, size, spacing in DOCUMENTS:
            path = os.path.join(work, "DOC%d.fodt" % doc)
            with open(path, "w", encoding="utf-8") as f:
                f.write(fodt.render(make(), title, date, text_size=size,
                                    line_height=spacing))
            sources.append(path)
        # A private profile keeps this run apart from any office already
        # running for the user.
        profile = "file://" + os.path.join(work, "profile")
        _soffice(profile, "doc:MS Word 97", work, sources)
        docs = [os.path.join(work, "DOC%d.doc" % doc) for doc, *_ in
                DOCUMENTS]
        pdf_dir = os.path.join(work, "pdf")
        _soffice(profile, "pdf", pdf_dir, docs)
        written = {}
        for doc, *_ in DOCUMENTS:
            pages = _pdf_pages(os.path.join(pdf_dir, "DOC%d.pdf" % doc))
            source = os.path.join(work, "DOC%d.doc" % doc)
            set_page_count(source, pages)
            target = os.path.join(out_dir, "DOC%d.doc" % doc)
            shutil.copyfile(source, target)
            written[target] = pages
        return written
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    import sys
    for path, pages in write_all(sys.argv[1] if len(sys.argv) > 1
                                 else ".").items():
        print(path, pages, "pages")
