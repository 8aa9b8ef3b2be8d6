#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""Checks the files of assets/ against what the program and its users expect.

    /usr/bin/python3 tests/assets/check_assets.py <assets-dir>

Holds its own table of expected facts (it does not use the generators in
tools/), so a replaced or regenerated template is measured against the
register list as the catalogue knows it.  Prints one line per failed check
and a closing line "N passed, M failed"; exits with 1 on any failure.
Needs python3-xlrd and python3-olefile; the width of headings is measured
with python3-pil and fonts-liberation, the totals after inserting rows with
LibreOffice (libreoffice-calc-nogui, python3-uno), and the printout with
LibreOffice's PDF export (also libreoffice-writer-nogui) read by PyMuPDF
(python3-fitz), each skipped with a message where missing.
"""

import os
import re
import struct
import subprocess
import sys

import olefile
import xlrd

from checks import Checks

SPARE = ["Лист2", "Лист3"]
PLAIN = ["Лист1"] + SPARE

# Workbooks: resource number -> (label in the top row of the first sheet,
# all sheet names in order).  Names may end in a blank on purpose.
WORKBOOKS = {
    1: ("Форма 1.01.", ["100.00.001"]),
    2: ("Форма 1.02.1.", ["100.00.002"]),
    3: ("Форма 1.02.2.", ["100.00.002"] + SPARE),
    4: ("Форма 1.03.", ["100.00.003"]),
    5: ("Форма 1.04.", ["100.00.004"]),
    6: ("Форма 1.06.", ["100.00.006"]),
    7: ("Форма 1.07.", ["100.00.007"]),
    8: ("Форма 1.08.", ["100.00.008"]),
    9: ("Форма 1.09.", ["100.00.009"]),
    10: ("Форма 1.10.", ["100.00.010"]),
    11: ("Форма 1.11.", ["100.00.011"]),
    12: ("Форма 1.14.", ["100.00.014"]),
    13: ("Форма 1.14.1.", ["100.00.014"]),
    14: ("Форма 1.14.2", ["100.00.014"]),
    15: ("Форма 1.14.3 и 1.35.", ["100.00.014"]),
    16: ("Форма 1.14.4.", ["100.00.014"]),
    17: ("Форма 1.16.", ["100.00.016"]),
    18: ("Форма 1.17.", ["100.00.017"]),
    19: ("Форма 1.19.", ["100.00.019"]),
    20: ("Форма 1.20.", ["100.00.020"]),
    21: ("Форма 1.21.", ["100.00.021"]),
    22: ("Форма 1.22.", ["100.00.022"]),
    23: ("Форма 1.23. упр.", ["100.00.023"]),
    24: ("Форма 1.23.", ["100.00.023"]),
    25: ("Форма 1.24.", ["100.00.024"]),
    26: ("Форма 1.25.", ["100.00.025"]),
    27: ("Форма 1.31.", ["100.00.031"]),
    28: ("Форма 1.32.", ["100.00.032"]),
    29: ("Форма 1.34.", ["100.00.034"]),
    30: ("Форма 1.36.", ["100.00.036"] + SPARE),
    31: ("Форма 1.37.", ["100.00.037"]),
    32: ("Форма 1.38.", ["100.00.038"] + SPARE),
    33: ("Форма 1.39.", ["100.00.039"]),
    34: ("Форма 1.39.1", ["100.00.039"]),
    35: ("Форма 1.39.2.", ["100.00.039"]),
    36: ("Форма 1.41.", ["100.00.041"]),
    37: ("Форма 1.42.", ["100.00.042"]),
    38: ("Форма 1.43.", ["100.00.043"]),
    39: ("Форма 1.46.11.", ["100.00.046"]),
    40: ("Форма 1.50.", ["100.00.050"]),
    41: ("Форма 1.52.", ["100.00.052"]),
    42: ("Форма 1.52.\u0410 \u0406", ["100.00.052 "]),   # Cyrillic А, І
    43: ("Форма 1.10.01", ["100.10.001"]),
    44: ("Форма 1.10.02", ["100.10.002"]),
    45: ("Форма 1.10.03", ["100.10.003"]),
    46: ("Форма 1.10.04", ["100.10.004"]),
    47: ("Форма 1.10.05", ["100.10.005"]),
    48: ("Форма 1.10.06", ["100.10.006"]),
    49: ("Форма 1.10.07", ["100.10.007"]),
    50: ("Форма 1.10.08", ["100.10.008"]),
    51: ("Форма 1.10.09", ["100.10.009"]),
    52: ("Форма 1.10.10", ["100.10.010"]),
    53: ("Форма 1.10.14", ["100.10.014"]),
    54: ("Форма 1.10.14.1", ["100.10.014"]),
    55: ("Форма 1.10.14.11", ["100.10.014"]),
    56: ("Форма 1.10.14.12", ["100.10.014 "]),
    57: ("Форма 1.10.14 \u0425\u0406\u0425", ["100.10.001"]),
    58: ("Форма 1.14.\u0425\u0425", ["100.10.014 \u0425\u0425"]),
    59: ("Форма 1.10.15", ["100.10.015"]),
    60: ("Форма 1.10.16", ["100.10.016"]),
    61: ("Форма 1.10.17", ["100.10.017"]),
    62: ("Форма 1.10.18", ["100.10.018"]),
    63: ("Форма 2.1.", PLAIN),
    64: ("Форма 2.10.", PLAIN),
    65: ("Форма 2.11.", PLAIN),
    66: ("Форма 2.12.", PLAIN),
    67: ("Форма 2.2.", PLAIN),
    68: ("Форма 2.3.", PLAIN),
    69: ("Форма 2.4.", PLAIN),
    70: ("Форма 2.5.", PLAIN),
    71: ("Форма 2.6.", PLAIN),
    72: ("Форма 2.7.", PLAIN),
    73: ("Форма 2.8.", PLAIN),
    74: ("Форма 2.9.", PLAIN),
    80: ("Форма 4.2.", PLAIN),
    81: ("Форма 4.3.", PLAIN),
    82: ("Форма 3.1", ["Налог.рег.200.00", "Налог.рег.200.01",
                      "Налог.рег.200.03"]),
    83: ("Форма 3.2", ["Налог.рег.200.02 ", "Справочники"]),
    84: ("Форма 3.3", ["Налог.рег.200.04 "]),
    85: ("Форма 4.1.", PLAIN),
    86: ("Форма 4.4", ["Налог.рег.870.00"]),
}

# Documents: resource number -> phrases their text must contain.
DOCUMENTS = {
    75: ["ЗАЯВЛЕНИЕ", "индивидуального подоходного налога",
         "не применяются"],
    76: ["УЧЕТНАЯ ПОЛИТИКА", "с 1 января 2018 года"],
    77: ["ПЕРЕЧЕНЬ НАЛОГОВЫХ РЕГИСТРОВ"]
        # one entry per workbook: a catalogue button opens each of them
        # (DOC34, "Форма 1.39.1", is opened by the button "НР 1.39.2")
        + [label for n, (label, _) in sorted(WORKBOOKS.items())],
    78: ["ПРИКАЗ", "Об утверждении учетной политики для целей "
         "налогообложения"],
    79: ["УЧЕТНАЯ ПОЛИТИКА", "с 1 января 2022 года"],
}
# The two editions of the policy open with the same lines.
SAME_OPENING = (76, 79, "УЧЕТНАЯ ПОЛИТИКА")

ONE_PAGE = 78
COVER = ("cover.jpg", 438, 623, 200 * 1024)
ICON = "korventa.ico"
AMOUNT_FORMAT = "#,##0.00"
DATE_FORMAT = "DD.MM.YYYY"

# ---------------------------------------------------------------- tables
# What each register's table must hold, by heading fragments in order of
# the columns (a fragment matches the first heading of a section that
# contains it).  Keys: resource number, or (resource number, sheet).
VAT = list(range(63, 75))
PAYROLL = [82, 83, 84]
# Payroll in the order it is calculated.
IPN_ORDER = ["Начисленный доход", "Корректировка дохода", "(ОПВ)",
             "(ВОСМС)", "Налоговые вычеты", "Облагаемый доход", "(ИПН)"]
# The employee's income tax sheets: the income from the start of the year
# tells which rate a month's income takes.
IPN_YEAR = ["Облагаемый доход, тенге", "с начала года", "Ставка", "(ИПН)"]
SOCIAL_ORDER = ["Объект обложения социальным налогом",
                "Социальный налог исчисленный", "(СО)",
                "Социальный налог к уплате"]
TABLE_HEADINGS = [
    ([1], ["Покупатель", "ИИН/БИН покупателя", "по данным бухгалтерского "
           "учета", "Корректировка", "для целей налогообложения"]),
    ([2], ["Наименование имущества", "Инвентарный номер",
           "Дата приобретения", "Дата реализации", "Стоимость реализации",
           "Стоимость приобретения", "Прирост стоимости",
           "Убыток от реализации"]),
    ([3], ["Ценная бумага, доля участия", "Идентификатор ценной бумаги",
           "Количество", "Дата приобретения", "Дата реализации",
           "Стоимость реализации", "Стоимость приобретения",
           "Прирост стоимости", "Убыток от реализации"]),
    ([4], ["Кредитор", "ИИН/БИН кредитора", "Дата возникновения",
           "Дата списания", "Сумма списанного обязательства"]),
    ([5], ["Кредитор", "Дата возникновения", "Срок погашения",
           "Просрочка на конец периода", "Сумма обязательства"]),
    ([6], ["Вид провизии", "Документ о создании", "Остаток на начало",
           "Создано", "Использовано", "Снижение", "Остаток на конец"]),
    # Disposals and group balances in sections of their own.
    ([8], ["Группа (подгруппа)", "Инвентарный номер", "Дата выбытия",
           "Стоимость реализации"]),
    ([8], ["Группа (подгруппа)", "Стоимостный баланс на начало периода",
           "Поступило", "Последующие расходы", "Стоимость реализации выбывших",
           "Стоимостный баланс до начисления амортизации",
           "Доход от выбытия"]),
    ([9], ["Документ о компенсации", "Плательщик", "Вычет, по которому",
           "Сумма компенсации"]),
    ([10, 50], ["Передающая сторона", "Наименование имущества",
                "Основание оценки", "Стоимость полученного имущества"]),
    ([31], ["Работник", "ИИН работника", "Приказ", "Дата выезда",
            "Дата возвращения", "Суточные", "Проезд", "Проживание",
            "Всего"]),
    ([42], ["Вид уменьшения", "Сумма уменьшения"]),
    ([41], ["Налоговый период убытка", "Последний год переноса",
                "Сумма убытка", "Перенесено в прошлых",
                "Переносится в текущем", "срок переноса истек",
                "Остаток убытка"]),
    ([43], ["Банк", "БИН банка", "Договор банковского вклада",
            "Сумма вклада", "Сумма вознаграждения"]),
    ([44], ["Грантодатель", "Цель гранта", "Остаток на начало периода",
            "Получено", "Использовано", "Остаток неиспользованной"]),
    ([12, 33, 53], ["Налоговый регистр", "Наименование показателя",
                    "Строка декларации", "Сумма"]),
    # Value added tax: each register its own part of the accounting.
    ([63], ["Дата оборота", "Регистрационный номер ЭСФ", "Дата выписки ЭСФ",
            "Покупатель", "ИИН/БИН покупателя", "Размер облагаемого оборота",
            "Ставка", "Сумма НДС", "Стоимость с НДС"]),
    ([67], ["Дата оборота", "Регистрационный номер ЭСФ", "Покупатель",
            "Страна назначения", "подтверждающие экспорт",
            "Размер оборота по нулевой ставке"]),
    ([68], ["Дата оборота", "Покупатель", "Основание освобождения",
            "Размер освобожденного оборота"]),
    ([69], ["Регистрационный номер ЭСФ", "Поставщик", "ИИН/БИН поставщика",
            "Стоимость без НДС", "Сумма НДС по ЭСФ",
            "НДС, относимый в зачет"]),
    ([70], ["Заявление о ввозе товаров", "Государство — член ЕАЭС",
            "Товары", "Код ТН ВЭД",
            "Стоимость импортированных товаров", "уплаченная по заявлению",
            "НДС, относимый в зачет"]),
    ([71], ["Декларация на товары", "Дата выпуска", "Страна отправления",
            "Товары", "Код ТН ВЭД", "Стоимость товаров", "уплаченный при импорте",
            "НДС, относимый в зачет"]),
    ([72], ["Нерезидент", "Страна резидентства", "Договор",
            "Размер облагаемого оборота", "Ставка", "НДС за нерезидента",
            "Платежный документ", "НДС, относимый в зачет"]),
    ([73], ["Основание корректировки", "исходного ЭСФ",
            "ЭСФ (дополнительного", "Покупатель",
            "Корректировка облагаемого оборота", "Корректировка НДС"]),
    ([74], ["Основание корректировки", "ЭСФ", "Поставщик",
            "Корректировка стоимости", "Корректировка НДС в зачет"]),
    ([64], ["Месяц", "Облагаемый оборот", "Освобожденный оборот",
            "Общий оборот", "для обоих видов оборота"]),
    ([65], ["Поставщик", "Причина", "Куда отнесен",
            "не относимая в зачет"]),
    ([66], ["Налоговый регистр", "Наименование показателя",
            "Строка декларации 300.00", "Оборот", "НДС начисленный"]),
    ([66], ["Налоговый регистр", "Наименование показателя",
            "Строка декларации 300.00", "Оборот", "НДС в зачет"]),
    # Payroll: a table per sheet.
    ([(82, "Налог.рег.200.00")], ["Месяц", "Число работников"]
     + IPN_ORDER + SOCIAL_ORDER + ["(ОППВ)", "(ОПВР)", "(ООСМС)"]),
    ([(82, "Налог.рег.200.01")], ["Месяц", "Табельный номер", "Работник",
                                  "ИИН"] + IPN_ORDER),
    ([(82, "Налог.рег.200.01"), (84, "Налог.рег.200.04 ")], IPN_YEAR),
    ([(82, "Налог.рег.200.03")], ["Месяц", "Табельный номер", "Работник",
                                  "ИИН", "Начисленный доход",
                                  "Объект исчисления социальных отчислений"]
     + SOCIAL_ORDER),
    # Each payment with its own base; what is withheld from the employee
    # apart from what the employer pays.
    ([(83, "Налог.рег.200.02 ")], ["Месяц", "Табельный номер", "Работник",
                                   "ИИН", "Доход для исчисления ОПВ",
                                   "(ОПВ)", "Доход для исчисления ВОСМС",
                                   "(ВОСМС)", "Итого удержано из дохода",
                                   "Доход для исчисления ОППВ", "(ОППВ)",
                                   "Доход для исчисления ОПВР", "(ОПВР)",
                                   "Доход для исчисления ООСМС", "(ООСМС)",
                                   "Итого за счет средств работодателя"]),
    ([(84, "Налог.рег.200.04 ")], ["Месяц", "Физическое лицо", "ИИН",
                                   "Договор гражданско-правового", "Акт"]
     + IPN_ORDER + ["(СО)"]),
    ([80], ["Кадастровый номер", "Местоположение", "Целевое назначение",
            "Площадь", "Ставка", "Сумма налога"]),
    ([81], ["Инвентарный номер"]
     + ["на 01.%02d" % m for m in range(1, 13)]
     + ["на конец периода", "Среднегодовая стоимость", "Ставка",
        "Сумма налога"]),
    ([85], ["Государственный номерной знак", "Вид, марка", "Объем "
            "двигателя", "Месяцев владения", "Ставка", "Сумма налога"]),
    ([86], ["Источник", "Экологическое разрешение",
            "Загрязняющее вещество", "Единица измерения",
            "Норматив (лимит)", "Фактический объем",
            "в пределах норматива", "сверх норматива", "Ставка",
            "Сумма платы"]),
]
# Registers whose tables must all differ from each other's.
DISTINCT_TABLES = VAT + [2, 3, 41, 42] + [(82, "Налог.рег.200.00"), (82, "Налог.рег.200.01"),
                         (82, "Налог.рег.200.03"), (83, "Налог.рег.200.02 "),
                         (84, "Налог.рег.200.04 ")]
# What a register's table must not have: the exempt turnover carries no
# rate and no VAT.
NO_HEADINGS = {68: ["Ставка", "НДС,", "Сумма НДС"]}
# Combined registers: the second column says which line or register a row
# belongs to, and under the grand total a subtotal for each stands.
COMBINED = {
    15: ["100.00.014", "100.00.035"],
    39: ["100.00.046", "100.12"],
    51: ["100.10.009", "100.10.014.16"],
    54: ["1.10.14.%d" % n for n in range(1, 11)],
    56: ["1.10.14.%d" % n for n in (12, 13, 14, 15, 17, 18, 21)],
}
# A part of a line kept in a register of its own number, which only one
# combined register may subtotal.
SAME_PART = {"100.10.014.16": "1.10.14.16"}
# The check row under the subtotals of a combined register.
UNASSIGNED = "Не отнесено к строке"
# The title names every register or line the file holds, as its file name
# does.
TITLE_NAMES = {
    15: ["1.14.3", "1.35", "100.00.014", "100.00.035"],
    39: ["1.46.11", "100.00.046", "100.12"],
    51: ["1.10.09", "100.10.009", "100.10.014.16"],
    54: ["1.10.14.1", "1.10.14.10"],
    56: ["1.10.14.12", "1.10.14.18", "1.10.14.21"],
}
# Summary registers list their detail registers, one per row.
SUMMARIES = {
    12: ["1.14.%d" % n for n in range(1, 5)],
    33: ["1.39.1", "1.39.2"],
    53: ["1.10.14.%d" % n for n in range(1, 22)],
}
# The VAT summary 2.12: which detail registers enter the VAT charged, which
# the VAT offset, and which stand apart from every total.  The VAT to pay
# is the first total less the second.
VAT_SUMMARY = (66, {"НДС начисленный": ["2.1", "2.8", "2.7"],
                    "НДС в зачет": ["2.4", "2.5", "2.6", "2.7", "2.10",
                                    "2.9"]},
               ["2.2", "2.3", "2.11"], "НДС к уплате")
# Every other VAT register says in its title what 2.12 takes from it.
VAT_CARRIED_TITLE = "в сводный регистр 2.12 переносятся"
# Sections with a title of their own.
SECTIONS = {8: ["Выбывшие фиксированные активы",
                "Стоимостные балансы групп"]}
# Money columns that do not add up over rows and are not totalled.
NOT_SUMMED = ("Сумма вклада", "Оборот (стоимость)",
              "Облагаемый доход с начала года", "Сумма НДС для сведений")
# A floored column (MAX) is totalled by summing its rows: the sum of the
# floors is not the floor of the sums.
SUM_OF_ROWS = "sum of rows"
# Within-row formulas: the column whose heading holds the first fragment
# is computed by the formula, whose {fragments} name other columns
# ({a}:{b} a range of them); the function computes the same from values,
# for the totals after rows are inserted (None: not totalled).
ROW_FORMULAS = [
    ("для целей налогообложения",
     "{по данным бухгалтерского учета}+{Корректировка}",
     lambda book, adjust: book + adjust),
    ("Прирост стоимости",
     "MAX({Стоимость реализации}-{Стоимость приобретения},0)", SUM_OF_ROWS),
    ("Убыток от реализации",
     "MAX({Стоимость приобретения}-{Стоимость реализации},0)", SUM_OF_ROWS),
    ("Остаток на конец периода",
     "{Остаток на начало}+{Создано}-{Использовано}-{Снижение}",
     lambda a, b, c, d: a + b - c - d),
    ("Стоимостный баланс до начисления амортизации",
     "{на начало периода}+{Поступило}+{Последующие расходы}-{Стоимость "
     "реализации выбывших}", lambda a, b, c, d: a + b + c - d),
    ("Доход от выбытия",
     "MAX({Стоимость реализации выбывших}-{на начало периода}-{Поступило}"
     "-{Последующие расходы},0)", SUM_OF_ROWS),
    ("Всего, тенге", "{Суточные}+{Проезд}+{Проживание}+{Прочие расходы}",
     lambda a, b, c, d: a + b + c + d),
    ("Остаток убытка",
     "{Сумма убытка}-{Перенесено}-{Переносится}-{срок переноса истек}",
     lambda a, b, c, d: a - b - c - d),
    ("Остаток неиспользованной",
     "{Остаток на начало}+{Получено}-{Использовано}",
     lambda a, b, c: a + b - c),
    ("Стоимость с НДС", "{Размер облагаемого оборота}+{Сумма НДС}",
     lambda net, vat: net + vat),
    ("Облагаемый доход",
     "MAX({Начисленный доход}-{Корректировка дохода}-{(ОПВ)}-{(ВОСМС)}-"
     "{Налоговые вычеты},0)", SUM_OF_ROWS),
    ("Социальный налог к уплате",
     "MAX({Социальный налог исчисленный}-{(СО)},0)", SUM_OF_ROWS),
    ("Итого удержано из дохода", "{(ОПВ)}+{(ВОСМС)}", lambda a, b: a + b),
    ("Итого за счет средств работодателя", "{(ОППВ)}+{(ОПВР)}+{(ООСМС)}",
     lambda a, b, c: a + b + c),
    ("Общий оборот", "{Облагаемый оборот}+{Освобожденный оборот}",
     lambda a, b: a + b),
    ("Удельный вес",
     "IF({Общий оборот}=0,0,{Облагаемый оборот}/{Общий оборот})",
     lambda total, taxable: 0 if total == 0 else taxable / total),
    ("НДС в зачет по удельному весу",
     "{для обоих видов оборота}*{Удельный вес}",
     lambda mixed, share: mixed * share),
    # The average of all thirteen dates, a blank counting as 0.
    ("Среднегодовая стоимость", "SUM({на 01.01}:{на конец периода})/13",
     lambda *balances: sum(balances) / 13),
    # Computed once both volumes are typed: an empty row shows nothing.
    ("в пределах норматива", 'IF(COUNT({Фактический объем},{Норматив '
     '(лимит)})<2,"",MIN({Фактический объем},{Норматив (лимит)}))', None),
    ("сверх норматива", 'IF(COUNT({Фактический объем},{Норматив (лимит)})'
     '<2,"",MAX({Фактический объем}-{Норматив (лимит)},0))', None),
]
# Headings that must not come back: colloquial or cut short.
FORBIDDEN_HEADINGS = ["Кто оказал помощь", "За какой период",
                      "Срок просрочки", "(+, "]
# Abbreviations a heading never uses without their full name.
FULL_NAMES = {"(ВОСМС)": "обязательное социальное медицинское страхование",
              "(ООСМС)": "обязательное социальное медицинское страхование",
              "(ОППВ)": "профессиональные пенсионные взносы",
              "(ОПВР)": "пенсионные взносы работодателя"}
# Identifiers must be text cells: leading zeros and all 12 digits stay.
IDENTIFIERS = ("ИИН", "БИН", "Инвентарный номер", "Кадастровый номер",
               "Табельный номер", "номерной знак", "(VIN)",
               "Налоговый период убытка", "Регистрационный номер ЭСФ")
TEXT_FORMAT = "@"
REFERENCE_SHEET = (83, "Справочники")
HEADING_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
LINE_NUMBER = re.compile(r"1\d\d\.\d\d\.\d\d\d(?:\.\d+)?")


# BIFF8 formula tokens (class variants of the same token share low bits).
FUNCTIONS = {0: "COUNT", 1: "IF", 4: "SUM", 5: "AVERAGE", 6: "MIN", 7: "MAX",
             8: "ROW", 78: "OFFSET", 345: "SUMIF"}
OPERATORS = {0x03: "+", 0x04: "-", 0x05: "*", 0x06: "/", 0x09: "<",
             0x0B: "="}


def _cell_name(row, col_field):
    col = col_field & 0x3FFF
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(65 + rest) + letters
    return "%s%s%s%d" % ("" if col_field & 0x4000 else "$", letters,
                         "" if col_field & 0x8000 else "$", row + 1)


def decompile(rpn):
    """Formula text of a BIFF8 token array (the tokens these workbooks use;
    anything else gives '?')."""
    stack = []
    pos = 0
    while pos < len(rpn):
        token = rpn[pos]
        base = token & 0x1F if token >= 0x20 else token
        if token in OPERATORS:
            right, left = stack.pop(), stack.pop()
            stack.append(left + OPERATORS[token] + right)
            pos += 1
        elif token == 0x1E:
            stack.append(str(struct.unpack_from("<H", rpn, pos + 1)[0]))
            pos += 3
        elif token == 0x17:                    # tStr
            count, flags = rpn[pos + 1], rpn[pos + 2]
            size = count * (2 if flags & 1 else 1)
            raw = rpn[pos + 3:pos + 3 + size]
            stack.append('"%s"' % raw.decode("utf-16-le" if flags & 1
                                             else "latin-1"))
            pos += 3 + size
        elif token == 0x19:
            if rpn[pos + 1] & 0x10:            # SUM of one argument
                stack.append("SUM(%s)" % stack.pop())
            pos += 4
        elif token >= 0x20 and base == 0x04:   # tRef
            row, col = struct.unpack_from("<HH", rpn, pos + 1)
            stack.append(_cell_name(row, col))
            pos += 5
        elif token >= 0x20 and base == 0x05:   # tArea
            r1, r2, c1, c2 = struct.unpack_from("<HHHH", rpn, pos + 1)
            stack.append(_cell_name(r1, c1) + ":" + _cell_name(r2, c2))
            pos += 9
        elif token >= 0x20 and base == 0x02:   # tFuncVar
            argc = rpn[pos + 1] & 0x7F
            index = struct.unpack_from("<H", rpn, pos + 2)[0] & 0x7FFF
            args = stack[len(stack) - argc:]
            del stack[len(stack) - argc:]
            stack.append("%s(%s)" % (FUNCTIONS.get(index, "?%d" % index),
                                     ",".join(args)))
            pos += 4
        else:
            return "?"
    return stack[0] if len(stack) == 1 else "?"


def sheet_streams(stream):
    """{sheet name: its records} from the workbook globals' BOUNDSHEETs."""
    sheets = {}
    for rid, body in biff_records(stream):
        if rid == 0x0085:
            offset = struct.unpack_from("<I", body)[0]
            length, flags = body[6], body[7]
            raw = body[8:8 + length * (2 if flags & 1 else 1)]
            name = raw.decode("utf-16-le" if flags & 1 else "latin-1")
            records = []
            for sid, sbody in biff_records(stream[offset:]):
                records.append((sid, sbody))
                if sid == 0x000A:
                    break
            sheets[name] = records
    return sheets


def formulas_of(records):
    """{(row, col): (formula text, cached result bytes)}"""
    found = {}
    for rid, body in records:
        if rid == 0x0006:
            row, col = struct.unpack_from("<HH", body)
            size = struct.unpack_from("<H", body, 20)[0]
            found[(row, col)] = (decompile(body[22:22 + size]), body[6:14])
    return found


def header_text(records):
    for rid, body in records:
        if rid == 0x0014 and body:
            count, flags = struct.unpack_from("<HB", body)
            raw = body[3:3 + count * (2 if flags & 1 else 1)]
            return raw.decode("utf-16-le" if flags & 1 else "latin-1")
    return ""


def _letters(col):
    return _cell_name(0, col | 0xC000)[:-1]


class Section:
    """One section of a register table: the row of its headings, the row
    above its entries (the column numbers or the section's title), its
    entry rows and its totals row."""

    def __init__(self, headings, heading_row=0, anchor=0, total=0):
        self.heading_row, self.anchor, self.total = heading_row, anchor, total
        self.headings = [str(v) for v in headings]
        # Sections may differ in width: the sheet's cells beyond a
        # section's last heading are not its columns.
        while self.headings and self.headings[-1] == "":
            self.headings.pop()
        self.rows = range(anchor + 1, total)
        self._rules = None

    def column(self, fragment):
        for col, heading in enumerate(self.headings):
            if fragment in heading:
                return col
        return None

    def summed(self):
        """The money columns that the totals row adds up."""
        return [col for col, h in enumerate(self.headings)
                if "тенге" in h and not h.startswith(NOT_SUMMED)
                and col not in self.rules()]

    def rules(self):
        """{column: (formula template with {column numbers}, function,
        operand columns)} of the computed columns; found once a section."""
        if self._rules is None:
            self._rules = self._find_rules()
        return self._rules

    def _find_rules(self):
        found = {}
        for result, template, function in ROW_FORMULAS:
            col = self.column(result)
            if col is None or col in found:
                continue
            operands, text = [], template
            for fragment in re.findall(r"\{([^{}]+)\}", template):
                part = self.column(fragment)
                if part is None:
                    break
                text = text.replace("{%s}" % fragment, "{%d}" % part, 1)
                if part not in operands:
                    operands.append(part)
            else:
                # A range {a}:{b} stands for every column from a to b.
                for first, last in re.findall(r"\{(\d+)\}:\{(\d+)\}", text):
                    operands = [part for part in operands
                                if part not in (int(first), int(last))] \
                        + list(range(int(first), int(last) + 1))
                found[col] = (text, function, operands)
        return found

    def formula(self, col, row):
        """The expected formula text of computed column `col` in `row`."""
        text = self.rules()[col][0]
        return re.sub(r"\{(\d+)\}", lambda m: "%s%d" % (
            _letters(int(m.group(1))), row + 1), text)


class Sheet:
    """A register sheet as read by xlrd, with its table located."""

    def __init__(self, book, sheet):
        self.book, self.sheet = book, sheet
        heads = [r for r in range(sheet.nrows) if sheet.ncols and
                 str(sheet.cell_value(r, 0)) == "№ п/п"]
        self.heading_row = heads[0] if heads else None
        self.headings = ([str(v) for v in sheet.row_values(self.heading_row)]
                         if heads else [])
        self.totals = [r for r in range(sheet.nrows)
                       if str(sheet.cell_value(r, 0)).startswith("Итого")]
        self.sections = []
        for total in self.totals if heads else []:
            anchor = total - 1
            while anchor > self.heading_row and \
                    self.sheet.cell_value(anchor, 0) == "":
                anchor -= 1
            own = max(r for r in heads if r < total)
            self.sections.append(Section(sheet.row_values(own), own, anchor,
                                         total))

    def find_row(self, test):
        for r in range(self.sheet.nrows):
            if self.sheet.ncols and test(str(self.sheet.cell_value(r, 0))):
                return r
        return None

    def column(self, fragment):
        for col, heading in enumerate(self.headings):
            if fragment in heading:
                return col
        return None

    def entry_rows(self):
        return [r for section in self.sections for r in section.rows]

    def format_of(self, row, col):
        xf = self.book.xf_list[self.sheet.cell_xf_index(row, col)]
        return self.book.format_map[xf.format_key].format_str


def expected_total(col, anchor, total):
    return "SUM(%s)" % _span(col, anchor, total)


def _span(col, anchor, total):
    cell = "%s%d" % (_letters(col), anchor + 1)
    return "OFFSET(%s,1,0,ROW($A%d)-ROW(%s)-1,1)" % (cell, total + 1, cell)


def check_totals(c, name, sheet, formulas):
    """Money columns are summed over the section; a computed column is
    totalled by its own formula over the totals of its parts."""
    if not c.check(sheet.totals and sheet.heading_row is not None,
                   "%s: no table with totals" % name):
        return
    for section in sheet.sections:
        anchor, total = section.anchor, section.total
        c.check(anchor + 1 < total, "%s: totals row %d has no entry rows"
                % (name, total + 1))
        summed, rules = section.summed(), section.rules()
        c.check(bool(summed), "%s: section at row %d has no money column"
                % (name, total + 1))
        for col in range(len(section.headings)):
            cell = formulas.get((total, col))
            money = "тенге" in section.headings[col] \
                and col not in rules and col not in summed
            if col in summed or col in rules and \
                    rules[col][1] == SUM_OF_ROWS:
                want = expected_total(col, anchor, total)
            elif col in rules and rules[col][1] is not None and all(
                    part in summed or part in rules
                    for part in rules[col][2]):
                want = section.formula(col, total)
            else:
                c.check(cell is None, "%s: column %d is %s but is "
                        "totalled in row %d" % (
                            name, col + 1, "a money column that does not "
                            "add up" if money else "not money", total + 1))
                continue
            c.check(cell is not None and cell[0] == want,
                    "%s: total %s%d is %r, expected %r"
                    % (name, _letters(col), total + 1,
                       cell and cell[0], want))
            c.check(sheet.sheet.cell_type(total, col) == xlrd.XL_CELL_NUMBER
                    and sheet.sheet.cell_value(total, col) == 0.0,
                    "%s: total %s%d has no cached 0"
                    % (name, _letters(col), total + 1))


def check_row_formulas(c, name, sheet, formulas):
    """Computed columns hold their formula, with a cached 0, in every entry
    row; no other entry cell holds a formula."""
    rows = set()
    for section in sheet.sections:
        rows |= set(section.rows)
        for col in sorted(section.rules()):
            wrong = [row for row in section.rows
                     if formulas.get((row, col), ("",))[0]
                     != section.formula(col, row)]
            c.check(not wrong, "%s: column %d (%s): %d entry rows lack the "
                    "formula, e.g. %s%d is %r, expected %r"
                    % (name, col + 1, section.headings[col], len(wrong),
                       _letters(col), (wrong or [0])[0] + 1,
                       wrong and formulas.get((wrong[0], col), ("",))[0],
                       section.formula(col, (wrong or [0])[0])))
            shown = [row for row in section.rows
                     if not sheet.format_of(row, col).endswith(";")]
            c.check(not shown, "%s: column %d (%s): a computed cell of an "
                    "empty row shows its zero (format %r)" % (
                        name, col + 1, section.headings[col],
                        shown and sheet.format_of(shown[0], col)))
            uncached = [row for row in section.rows
                        if formulas.get((row, col), ("", b""))[1]
                        != struct.pack("<d", 0.0)]
            c.check(not uncached, "%s: column %d: %d computed cells have no "
                    "cached 0" % (name, col + 1, len(uncached)))
    stray = [(row, col) for row, col in formulas if row in rows and not any(
        row in s.rows and col in s.rules() for s in sheet.sections)]
    c.check(not stray, "%s: formulas the table does not define in %s"
            % (name, ", ".join("%s%d" % (_letters(col), row + 1)
                               for row, col in sorted(stray)[:5])))


def check_numbers_rows(c, name, sheet):
    """The column numbers are text in cells formatted as the first entry
    row below them, so that a row inserted above that row (it takes the
    row above's format) is an ordinary entry row."""
    for section in sheet.sections:
        numbers = section.heading_row + 1
        values = sheet.sheet.row_values(numbers)[:len(section.headings)]
        c.check(values == [str(n) for n in range(1, len(values) + 1)],
                "%s: row %d numbers the columns %r" % (name, numbers + 1,
                                                        values))
        first = section.rows[0] if section.rows else None
        if first is None or numbers != section.anchor:
            continue
        unlike = [col for col in range(len(section.headings))
                  if _look(sheet, numbers, col) != _look(sheet, first, col)]
        c.check(not unlike, "%s: the column numbers in row %d are not "
                "formatted as the entry row below them (columns %s)"
                % (name, numbers + 1, unlike[:5]))
        aside = [col + 1 for col in range(len(section.headings))
                 if sheet.book.xf_list[sheet.sheet.cell_xf_index(
                     numbers, col)].alignment.hor_align != CENTRE]
        c.check(not aside, "%s: the column numbers in row %d are not "
                "centred (columns %s)" % (name, numbers + 1, aside[:5]))


CENTRE = 2


def _look(sheet, row, col):
    """What an entry cell looks like apart from its alignment: number
    format, font, borders and fill (the column numbers are centred)."""
    xf = sheet.book.xf_list[sheet.sheet.cell_xf_index(row, col)]
    font = sheet.book.font_list[xf.font_index]
    return (sheet.book.format_map[xf.format_key].format_str, font.height,
            font.bold, font.italic, xf.background.pattern_colour_index,
            xf.border.left_line_style, xf.border.bottom_line_style)


def check_subtotals(c, name, sheet, formulas, choices):
    """Under the grand total, one SUMIF subtotal a line or register."""
    section = sheet.sections[-1]
    line = section.column("Строка декларации")
    if not c.check(line == 1, "%s: combined register without a column for "
                   "the line" % name):
        return
    found = {}
    for row in range(section.total + 1, sheet.sheet.nrows):
        value = sheet.sheet.cell_value(row, line)
        if value in choices:
            found[value] = row
    c.check(sorted(found) == sorted(choices), "%s: subtotals for %r, "
            "expected %r" % (name, sorted(found), sorted(choices)))
    # Every line or register subtotalled here, listed or not.
    FOUND_PARTS[name] = sorted(
        str(sheet.sheet.cell_value(row, line))
        for row in range(section.total + 1, sheet.sheet.nrows)
        if re.fullmatch(r"\d+(\.\d+)+", str(sheet.sheet.cell_value(row,
                                                                   line))))
    below = [row for row in range(section.total + 1, sheet.sheet.nrows)
             if str(sheet.sheet.cell_value(row, 0)).startswith(UNASSIGNED)]
    if c.check(bool(below) and found, "%s: no row %r under the subtotals "
               "(an entry with a missing or mistyped line would reach no "
               "subtotal unseen)" % (name, UNASSIGNED)):
        first, last = min(found.values()), max(found.values())
        for col in section.summed():
            want = "%s%d-SUM(%s%d:%s%d)" % (
                _letters(col), section.total + 1, _letters(col), first + 1,
                _letters(col), last + 1)
            got = formulas.get((below[0], col), ("",))[0]
            c.check(got.replace("$", "") == want, "%s: %s%d is %r, "
                    "expected the total less the subtotals %r"
                    % (name, _letters(col), below[0] + 1, got, want))
    rules = section.rules()
    floored = [col for col in rules if rules[col][1] == SUM_OF_ROWS]
    for value, row in sorted(found.items()):
        for col in section.summed() + floored:
            want = "SUMIF(%s,$%s%d,%s)" % (
                _span(line, section.anchor, section.total), _letters(line),
                row + 1, _span(col, section.anchor, section.total))
            got = formulas.get((row, col), ("",))[0]
            c.check(got == want, "%s: subtotal %s%d is %r, expected %r"
                    % (name, _letters(col), row + 1, got, want))
        for col in rules:
            if rules[col][1] not in (None, SUM_OF_ROWS) and \
                    section.headings[col].endswith("тенге"):
                got = formulas.get((row, col), ("",))[0]
                c.check(got == section.formula(col, row),
                        "%s: subtotal %s%d is %r" % (name, _letters(col),
                                                     row + 1, got))


# The lines and registers subtotalled by each combined register, as found.
FOUND_PARTS = {}


def check_parts_once(c):
    """Each line or register is subtotalled in one combined register only,
    so that it cannot be carried twice."""
    where = {}
    for name, parts in sorted(FOUND_PARTS.items()):
        for part in parts:
            where.setdefault(SAME_PART.get(part, part), []).append(
                "%s (%s)" % (name.split(",")[0], part))
    twice = {part: files for part, files in where.items() if len(files) > 1}
    c.check(not twice, "subtotalled in more than one register: %r" % twice)


def check_vat_summary(c, name, sheet, formulas):
    """2.12: each register's row enters only the total its section is for;
    the rows for information stand outside every total; the VAT to pay is
    computed from the two totals."""
    _, entering, apart, result = VAT_SUMMARY
    col = sheet.column("Налоговый регистр")
    if not c.check(col is not None, "%s: no column of registers" % name):
        return
    rows = {}
    for row in range(sheet.heading_row + 1, sheet.sheet.nrows):
        value = str(sheet.sheet.cell_value(row, col))
        if re.fullmatch(r"2\.\d+", value):
            rows.setdefault(value, []).append(row)
    totals = {}
    for heading, registers in entering.items():
        for section in sheet.sections:
            amount = section.column(heading)
            if amount is None:
                continue
            totals[heading] = "%s%d" % (_letters(amount), section.total + 1)
            inside = sorted(v for v, found in rows.items() for r in found
                            if r in section.rows)
            c.check(inside == sorted(registers), "%s: the total %s (%s) "
                    "takes the rows of %r, expected %r" % (
                        name, totals[heading], heading, inside,
                        sorted(registers)))
        c.check(heading in totals, "%s: no total of %r" % (name, heading))
    for register in apart:
        for row in rows.get(register, []):
            within = [s.total + 1 for s in sheet.sections if row in s.rows]
            c.check(not within, "%s: the row of %s (row %d) is within the "
                    "totals of row %s" % (name, register, row + 1, within))
        c.check(register in rows, "%s: no row for %s" % (name, register))
    found = sheet.find_row(lambda t: t.startswith(result))
    if c.check(found is not None and len(totals) == 2,
               "%s: no row %r computed from the totals" % (name, result)):
        want = "%s-%s" % (totals["НДС начисленный"], totals["НДС в зачет"])
        got = [text.replace("$", "") for (r, _), (text, _) in
               formulas.items() if r == found]
        c.check(got == [want], "%s: %r is %r, expected %r"
                % (name, result, got, want))


def check_formats(c, name, sheet):
    for section in sheet.sections or [None]:
        headings = section.headings if section else sheet.headings
        rows = section.rows if section else range(sheet.heading_row + 2,
                                                  sheet.sheet.nrows)
        for col, heading in enumerate(headings):
            if any(word in heading for word in IDENTIFIERS):
                want = TEXT_FORMAT
            elif heading.startswith("Дата"):
                want = DATE_FORMAT
            elif "тенге" in heading and col not in (
                    section.rules() if section else {}):
                want = AMOUNT_FORMAT
            else:
                continue
            wrong = [r for r in rows if sheet.format_of(r, col) != want]
            c.check(not wrong, "%s: column %d (%s) is not formatted %r"
                    % (name, col + 1, heading, want))
    taxpayer = sheet.find_row(lambda t: t.startswith("ИИН/БИН налогопл"))
    if taxpayer is None:
        found = [r for r in range(sheet.sheet.nrows) if any(
            str(v).startswith("ИИН/БИН налогопл")
            for v in sheet.sheet.row_values(r))]
        taxpayer = found[0] if found else None
    if taxpayer is not None:
        blank = [col for col in range(1, sheet.sheet.ncols)
                 if sheet.format_of(taxpayer, col) == TEXT_FORMAT]
        c.check(bool(blank), "%s: the taxpayer's ИИН/БИН cell is not "
                "formatted as text" % name)


def check_wording(c, name, sheet):
    headings = [h for section in sheet.sections for h in section.headings] \
        or sheet.headings
    for heading in headings:
        for phrase in FORBIDDEN_HEADINGS:
            c.check(phrase not in heading, "%s: heading %r says %r"
                    % (name, heading, phrase))
        for short, full in FULL_NAMES.items():
            c.check(short not in heading or full in heading.lower(),
                    "%s: heading %r without the full name of %s"
                    % (name, heading, short))


def heading_fit(path):
    """A measure of heading words in bold 10 pt Arial (metric-compatible
    Liberation Sans), or None with the reason it is not available."""
    try:
        from PIL import ImageFont
    except ImportError:
        return None, "python3-pil is not installed"
    if not os.path.exists(path):
        return None, "%s is missing (fonts-liberation)" % path
    font = ImageFont.truetype(path, 100)
    # 10 pt at 96 dpi is 13.33 px; a column of width w shows about 7w px
    # of which 6 px are the cell's margins.
    return (lambda word: font.getlength(word) * 13.333 / 100 + 6), None


def check_heading_words(c, name, book, sheet, measure):
    columns = [(col, heading) for section in sheet.sections
               for col, heading in enumerate(section.headings)] \
        or list(enumerate(sheet.headings))
    for col, heading in dict.fromkeys(columns):
        info = sheet.sheet.colinfo_map.get(col)
        width = info.width / 256 if info else 8.43
        longest = max(heading.split(" "), key=measure)
        c.check(measure(longest) <= 7 * width,
                "%s: heading %r breaks inside %r (column %d is %.1f "
                "wide)" % (name, heading, longest, col + 1, width))


# The column headings of the registers in DISTINCT_TABLES, as found.
FOUND_TABLES = {}


def title_of(xsheet):
    """The register's title: the text of the third row (it stands over the
    columns of the first printed page, not always in column A)."""
    texts = [str(v) for v in xsheet.row_values(2) if v != ""] \
        if xsheet.nrows > 2 else []
    return texts[0] if texts else ""


def _has_columns(section, fragments):
    found = [section.column(f) for f in fragments]
    return None not in found and found == sorted(found)


def check_register_sheet(c, name, doc, book, xsheet, records, measure):
    sheet = Sheet(book, xsheet)
    formulas = formulas_of(records)
    if not c.check(sheet.heading_row is not None,
                   "%s: no table heading" % name):
        return
    check_totals(c, name, sheet, formulas)
    check_row_formulas(c, name, sheet, formulas)
    check_numbers_rows(c, name, sheet)
    check_formats(c, name, sheet)
    check_wording(c, name, sheet)
    if measure:
        check_heading_words(c, name, book, sheet, measure)
    c.check("Форма" not in header_text(records),
            "%s: the page header prints the form label again" % name)
    title = title_of(xsheet)
    for match in LINE_NUMBER.finditer(title):
        rest = title[match.end():]
        c.check(re.match(r" «[^»]+»", rest) is not None,
                "%s: line %s in the title has no name or marked blank"
                % (name, match.group()))
    for number in TITLE_NAMES.get(doc, []):
        c.check(re.search(r"(?<![\d.])%s(?![\d])" % re.escape(number),
                          title) is not None,
                "%s: the title %r does not name %s" % (name, title, number))
    key = (doc, xsheet.name)
    for docs, fragments in TABLE_HEADINGS:
        if doc in docs or key in docs:
            c.check(any(_has_columns(s, fragments) for s in sheet.sections),
                    "%s: table lacks the columns %r in this order (found "
                    "at %r)" % (name, fragments,
                                [sheet.column(f) for f in fragments]))
    for fragment in NO_HEADINGS.get(doc, []):
        c.check(sheet.column(fragment) is None, "%s: a column %r"
                % (name, sheet.headings[sheet.column(fragment) or 0]))
    if doc in DISTINCT_TABLES or key in DISTINCT_TABLES:
        FOUND_TABLES[key] = tuple(sheet.headings)
    if doc in COMBINED:
        check_subtotals(c, name, sheet, formulas, COMBINED[doc])
    if doc == VAT_SUMMARY[0]:
        check_vat_summary(c, name, sheet, formulas)
    elif doc in VAT:
        c.check(VAT_CARRIED_TITLE in title, "%s: the title does not say "
                "what 2.12 takes from it: %r" % (name, title))
    if doc in SUMMARIES:
        col = sheet.column("Налоговый регистр")
        listed = [xsheet.cell_value(r, col) for r in sheet.entry_rows()] \
            if col is not None else []
        c.check(listed == SUMMARIES[doc], "%s: lists %r, expected %r"
                % (name, listed, SUMMARIES[doc]))
    if doc in SECTIONS:
        # A section's title stands right above its headings.
        titles = [str(xsheet.cell_value(s.heading_row - 1, 0))
                  for s in sheet.sections]
        c.check(len(titles) == len(SECTIONS[doc]) and all(
            part in title for part, title in zip(SECTIONS[doc], titles)),
            "%s: sections %r, expected %r" % (name, titles, SECTIONS[doc]))


def check_distinct_tables(c):
    """Registers that each keep their own part of the accounting have
    tables of their own."""
    for key in DISTINCT_TABLES:
        c.check(key in FOUND_TABLES or any(k[0] == key for k in FOUND_TABLES),
                "DOC%s: its table was not read" % (key,))
    by_table = {}
    for key, headings in sorted(FOUND_TABLES.items()):
        by_table.setdefault(headings, []).append(key)
    same = [keys for keys in by_table.values() if len(keys) > 1]
    c.check(not same, "registers that should differ share a table: %r"
            % same)


def check_reference_sheet(c, name, book, xsheet, records, measure):
    """A plain list: headings and rows, no totals, unit or signatures."""
    sheet = Sheet(book, xsheet)
    text = "\n".join(str(v) for r in range(xsheet.nrows)
                     for v in xsheet.row_values(r))
    for word in ("Итого", "Единица измерения", "Ответственное лицо",
                 "Главный бухгалтер", "Дата:"):
        c.check(word not in text, "%s: a reference list with %r"
                % (name, word))
    c.check(not formulas_of(records), "%s: formulas in a reference list"
            % name)
    if c.check(sheet.heading_row is not None, "%s: no list heading" % name):
        check_formats(c, name, sheet)
        if measure:
            check_heading_words(c, name, book, sheet, measure)


def expected_names():
    names = {"DOC%d.xls" % n for n in WORKBOOKS}
    names |= {"DOC%d.doc" % n for n in DOCUMENTS}
    return names


def check_compound_file(c, path, name):
    with open(path, "rb") as f:
        data = f.read()
    c.check(data[:8] == bytes.fromhex("D0CF11E0A1B11AE1"),
            "%s: compound-file signature" % name)
    if len(data) < 512:
        c.check(False, "%s: shorter than one sector" % name)
        return False
    major, byte_order, sector_shift, mini_shift = struct.unpack_from(
        "<HHHH", data, 26)
    c.check(major == 3, "%s: compound-file version %d, not 3" % (name, major))
    c.check(byte_order == 0xFFFE, "%s: byte order mark" % name)
    c.check(sector_shift == 9, "%s: sector size %d, not 512"
            % (name, 1 << sector_shift))
    c.check(mini_shift == 6, "%s: mini sector size" % name)
    c.check(len(data) % 512 == 0,
            "%s: length %d is not a multiple of 512" % (name, len(data)))
    return c.check(olefile.isOleFile(path), "%s: olefile cannot read it"
                   % name)


def biff_records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        yield rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def check_workbook(c, path, name, doc, label, sheets, measure):
    ole = olefile.OleFileIO(path)
    has_stream = c.check(ole.exists("Workbook"),
                         "%s: no stream 'Workbook'" % name)
    stream = ole.openstream("Workbook").read() if has_stream else b""
    ole.close()
    if not has_stream:
        return
    bof = stream[:8]
    c.check(len(bof) == 8 and struct.unpack_from("<HHH", bof) ==
            (0x0809, 16, 0x0600), "%s: does not start as BIFF8" % name)
    c.check(any(rid == 0x0006 for rid, _ in biff_records(stream)),
            "%s: no formula (totals row)" % name)
    try:
        with open(os.devnull, "w") as quiet:    # xlrd's own warnings
            book = xlrd.open_workbook(path, formatting_info=True,
                                      logfile=quiet)
    except Exception as e:                     # noqa: BLE001
        c.check(False, "%s: xlrd cannot open it: %s" % (name, e))
        return
    c.check(book.sheet_names() == sheets, "%s: sheets %r, expected %r"
            % (name, book.sheet_names(), sheets))
    first = book.sheet_by_index(0)
    top = [v for v in first.row_values(0) if v != ""] if first.nrows else []
    c.check(top == [label], "%s: top row %r, expected %r" % (name, top, label))

    text = [str(first.cell_value(r, col)) for r in range(first.nrows)
            for col in range(first.ncols)]
    joined = "\n".join(text)
    c.check(title_of(first).startswith(("Налоговый регистр",
                                        "Сводный налоговый")),
            "%s: no register title in row 3" % name)
    for field in ("ИИН/БИН налогоплательщика",
                  "наименование налогоплательщика", "Налоговый период",
                  "Итого", "Ответственное лицо", "Главный бухгалтер",
                  "Дата:"):
        c.check(field in joined, "%s: no %r on the first sheet"
                % (name, field))
    c.check(bool(first.panes_are_frozen) and first.horz_split_pos > 0,
            "%s: table heading is not frozen" % name)
    titles = [n for n in book.name_obj_list
              if n.name == "Print_Titles" and n.scope == 0]
    c.check(len(titles) == 1, "%s: first sheet has no print titles" % name)

    formats = set()
    for r in range(first.nrows):
        for col in range(first.ncols):
            xf = book.xf_list[first.cell_xf_index(r, col)]
            formats.add(book.format_map[xf.format_key].format_str)
    c.check(AMOUNT_FORMAT in formats, "%s: no amount format %s"
            % (name, AMOUNT_FORMAT))
    c.check(DATE_FORMAT in formats, "%s: no date format %s"
            % (name, DATE_FORMAT))

    streams = sheet_streams(stream)
    for index, sheet_name in enumerate(book.sheet_names()):
        xsheet = book.sheet_by_index(index)
        where = "%s, sheet %r" % (name, sheet_name)
        if sheet_name in SPARE:
            c.check(xsheet.nrows == 0, "%s: a spare sheet with contents"
                    % where)
        elif (doc, sheet_name) == REFERENCE_SHEET:
            check_reference_sheet(c, where, book, xsheet,
                                  streams.get(sheet_name, []), measure)
        else:
            check_register_sheet(c, where, doc, book, xsheet,
                                 streams.get(sheet_name, []), measure)


def word_text(path):
    ole = olefile.OleFileIO(path)
    data = ole.openstream("WordDocument").read()
    ole.close()
    return data


def check_document(c, path, name, number, phrases):
    ole = olefile.OleFileIO(path)
    for stream in ("WordDocument", "1Table"):
        c.check(ole.exists(stream), "%s: no stream %r" % (name, stream))
    if ole.exists("WordDocument"):
        magic = ole.openstream("WordDocument").read(2)
        c.check(magic == b"\xec\xa5", "%s: not a Word 97-2003 document"
                % name)
    if number == ONE_PAGE:
        pages = ole.get_metadata().num_pages
        c.check(pages == 1, "%s: summary information gives %s pages, "
                "expected 1" % (name, pages))
    ole.close()
    data = word_text(path)
    for phrase in phrases:
        c.check(phrase.encode("utf-16-le") in data,
                "%s: text lacks %r" % (name, phrase))


def check_cover(c, path):
    name, width, height, limit = COVER
    with open(path, "rb") as f:
        data = f.read()
    c.check(len(data) < limit, "%s: %d bytes" % (name, len(data)))
    c.check(data[:2] == b"\xff\xd8", "%s: no JPEG start marker" % name)
    markers = {}
    pos = 2
    while pos + 4 <= len(data) and data[pos] == 0xFF:
        marker = data[pos + 1]
        if marker == 0xD9 or marker == 0xDA:
            markers.setdefault(marker, pos)
            break
        length = struct.unpack_from(">H", data, pos + 2)[0]
        markers.setdefault(marker, data[pos + 4:pos + 2 + length])
        pos += 2 + length
    app0 = markers.get(0xE0, b"")
    c.check(app0[:5] == b"JFIF\x00", "%s: no JFIF header" % name)
    c.check(0xC2 not in markers, "%s: progressive (SOF2)" % name)
    sof = markers.get(0xC0)
    if not c.check(sof is not None, "%s: no baseline frame (SOF0)" % name):
        return
    precision, h, w, ncomp = struct.unpack_from(">BHHB", sof)
    c.check(precision == 8, "%s: %d bits per sample" % (name, precision))
    c.check((w, h) == (width, height), "%s: %dx%d, expected %dx%d"
            % (name, w, h, width, height))
    c.check(ncomp == 3, "%s: %d components" % (name, ncomp))
    comps = [sof[6 + 3 * i:9 + 3 * i] for i in range(ncomp)]
    sampling = [comp[1] for comp in comps]
    c.check([comp[0] for comp in comps] == [1, 2, 3],
            "%s: component ids are not Y, Cb, Cr" % name)
    c.check(sampling == [0x22, 0x11, 0x11],
            "%s: sampling %r is not 4:2:0" % (name, sampling))
    c.check(0xDA in markers, "%s: no image data" % name)


def check_icon(c, path):
    with open(path, "rb") as f:
        data = f.read()
    if not c.check(len(data) >= 22, "%s: too short" % ICON):
        return
    reserved, kind, count = struct.unpack_from("<HHH", data)
    c.check((reserved, kind) == (0, 1), "%s: not an icon file" % ICON)
    c.check(count == 1, "%s: %d images, expected 1" % (ICON, count))
    w, h, colours, _, planes, bpp, size, offset = struct.unpack_from(
        "<BBBBHHII", data, 6)
    c.check((w, h) == (32, 32), "%s: entry %dx%d" % (ICON, w, h))
    c.check(colours == 16 and bpp == 4 and planes == 1,
            "%s: entry is not 16 colours, 4 bpp" % ICON)
    c.check(offset + size == len(data), "%s: image size/offset" % ICON)
    if not c.check(offset + 40 <= len(data), "%s: no bitmap header" % ICON):
        return
    hsize, bw, bh, bplanes, bbpp, compression = struct.unpack_from(
        "<IiiHHI", data, offset)
    c.check(hsize == 40 and (bw, bh) == (32, 64) and bbpp == 4
            and compression == 0,
            "%s: bitmap is not 32x32 4-bpp with an AND mask" % ICON)
    # header, 16-colour palette, 4-bit colour rows, 1-bit mask rows
    c.check(size == 40 + 16 * 4 + 32 * 16 + 32 * 4,
            "%s: image is %d bytes" % (ICON, size))


def computed_rules(headings):
    """{column: (function, operand columns)} of the computed columns that
    are totalled, for the totals after rows are inserted."""
    return {col: (function, operands) for col, (_, function, operands)
            in Section(headings).rules().items()
            if function not in (None, SUM_OF_ROWS)}


# Property tax: an object acquired in July, 1,300,000 from 01.07 to the
# end of the period.  The 13 dates give 7 x 1,300,000 / 13 = 700,000,
# whether the months before are left blank or typed as 0.
AVERAGE_CASE = (81, "Среднегодовая стоимость", ["на 01.%02d" % m
                                                for m in range(7, 13)]
                + ["на конец периода"], ["на 01.%02d" % m
                                         for m in range(1, 7)],
                1300000.0, 700000.0)


# The share register 2.10: the columns typed for three months, and the
# text of the row that gives the period's offset.
SHARE_CASE = (64, "Облагаемый оборот", "Освобожденный оборот",
              "для обоих видов оборота", "НДС в зачет по удельному весу")
# Import VAT enters the offset only.
VAT_IMPORTS = ["2.5", "2.6"]


def _office_check(c, folder, module, what, run):
    """Runs one of the LibreOffice checks (module: insertion_check or
    print_check) over the workbooks present; skipped with a message where
    its tools are missing."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    checker = __import__(module)
    why = checker.missing_tools()
    if why:
        print("SKIP %s:" % what, why)
        return
    names = ["DOC%d.xls" % n for n in sorted(WORKBOOKS)
             if os.path.exists(os.path.join(folder, "DOC%d.xls" % n))]
    try:
        problems = run(checker, names)
    except (RuntimeError, OSError, subprocess.SubprocessError) as e:
        problems = ["LibreOffice failed: %s" % e]
    for problem in problems:
        c.check(False, problem)
    c.check(bool(names) and not problems, "%s (LibreOffice)" % what)


def check_insertions(c, folder):
    """Totals after rows are inserted, as LibreOffice computes them."""
    doc = AVERAGE_CASE[0]
    _office_check(
        c, folder, "insertion_check", "totals after inserting rows",
        lambda checker, names: checker.run(
            folder, names, computed_rules,
            {"DOC%d.xls" % n: choices for n, choices in COMBINED.items()},
            [checker.AverageCase("DOC%d.xls" % doc, *AVERAGE_CASE[1:])]
            + [checker.FloorCase("DOC%d.xls" % n) for n in PAYROLL]
            + [checker.AddsUpCase("DOC%d.xls" % SHARE_CASE[0],
                                  *SHARE_CASE[1:])]
            + [checker.VatSummaryCase(
                "DOC%d.xls" % VAT_SUMMARY[0], VAT_SUMMARY[2], VAT_IMPORTS,
                "НДС начисленный", "НДС в зачет", VAT_SUMMARY[3])]))


def check_printout(c, folder):
    """The printout, as LibreOffice prints the templates to PDF."""
    _office_check(c, folder, "print_check", "the printout",
                  lambda checker, names: checker.run(folder, names))


def main(assets):
    c = Checks()
    folder = os.path.join(assets, "templates")
    present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    wanted = expected_names()
    c.check(len(wanted) == 86, "the expected table holds %d templates"
            % len(wanted))
    for extra in sorted(present - wanted):
        c.check(False, "unexpected file templates/%s" % extra)
    measure, why = heading_fit(HEADING_FONT)
    if measure is None:
        print("SKIP heading widths:", why)
    for n in range(1, 87):
        kind = "doc" if n in DOCUMENTS else "xls"
        name = "DOC%d.%s" % (n, kind)
        path = os.path.join(folder, name)
        if not c.check(name in present, "missing templates/%s" % name):
            continue
        if not check_compound_file(c, path, name):
            continue
        if kind == "xls":
            check_workbook(c, path, name, n, *WORKBOOKS[n], measure)
        else:
            check_document(c, path, name, n, DOCUMENTS[n])
    a, b, phrase = SAME_OPENING
    pa, pb = (os.path.join(folder, "DOC%d.doc" % n) for n in (a, b))
    if os.path.exists(pa) and os.path.exists(pb):
        key = phrase.encode("utf-16-le")
        ta, tb = word_text(pa), word_text(pb)
        ia, ib = ta.find(key), tb.find(key)
        c.check(ia >= 0 and ib >= 0 and
                ta[ia:ia + 400] == tb[ib:ib + 400],
                "DOC%d and DOC%d do not open with the same lines" % (a, b))

    check_distinct_tables(c)
    check_parts_once(c)
    check_insertions(c, folder)
    check_printout(c, folder)

    for name, check in ((COVER[0], check_cover), (ICON, check_icon)):
        path = os.path.join(assets, name)
        if c.check(os.path.isfile(path), "missing %s" % name):
            check(c, path)
    return c.summary()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_assets.py <assets-dir>")
    sys.exit(main(sys.argv[1]))
