# -*- coding: utf-8 -*-
"""The register list: one row per workbook template of the document store.

Everything the generators need to know about a register lives here or in
the program's catalogue: the workbook writer (make_workbooks.py) and the
list of registers in the rules document (make_documents.py) read REGISTERS.
Button captions, file names and what each register is for (its subject,
which names its declaration line) are not kept here: they are read from
catalogue/catalogue.tsv (see catalogue.py), so a workbook's title and its
button's tooltip say the same.

Row fields (each register is a dict)
    doc      resource number: the file is assets/templates/DOC<doc>.xls
    number   the register's own number as the form label shows it
    label    text of the top row of the first sheet ("Форма 1.01.")
    sheets   sheet names, first sheet first; a name may end in a blank
    lines    declaration lines the register supports ("100.00.001"), or ()
    form     the declaration (reporting form) the register belongs to
    table    key of TABLES (or of SECTIONED): the ruled table of the
             register's sheets, and the key of its purpose in ABOUT
    tables   sheet name -> table key, where a sheet has a table of its own
             (the payroll register 3.1 keeps one table per sheet)
    shown    the registers the file holds, as its title names them
             ("1.10.14.1–1.10.14.10"); the number where it is one register
    combined the declaration lines or registers a combined register keeps
             together: a column says which one a row belongs to, and each
             gets its own subtotal under the grand total (what is carried
             into a declaration or a summary), then a check row of what
             reached none of them; a line or register is combined in one
             file only
    purpose  one or two sentences: what the register is for
    row      what one row of its table holds
    details  summary registers: the detail registers listed one per row
    button   catalogue caption of the button that opens it (catalogue)
    file     file name the catalogue writes it under (catalogue)
    subject  what it is for, as the catalogue says (catalogue): the name of
             its line, and after ": " the part of it that this register
             keeps where two registers share the line
    blank    names of sheets that stay empty (the spare "Лист2", "Лист3")

columns_of(register, sheet=None) returns the table's columns as a list of
Col(key, heading, width, kind, rule, formula):
    heading  the column heading as printed (columns are numbered 1..n)
    width    column width in characters
    kind     "no" running number, "text", "id" (identifier kept as text:
             ИИН, БИН, numbers of documents and objects), "date", "amount"
             (money, summed in the totals row), "value" (money that does
             not add up over rows, such as a deposit's principal repeated
             on each accrual: not totalled), "qty" (a quantity, not
             summed), "share" (a ratio), "rate" (left blank for the user)
    rule     how the column is filled in (ends without a full stop)
    formula  None, or the within-row formula over other columns' keys,
             e.g. "{book}+{adjust}" (also IF, MAX, SUM over a range, * and
             /); formula_text() words it for users.  A computed money
             column is totalled by the same formula over the totals of its
             parts, so a row inserted without the formula still counts
sections_of(register, sheet=None) returns the sheet's sections as
Section(title, columns, rows, prefill, totalled, total_label): title or
None, the section's columns (a section with columns of its own gets its
own heading rows), the number of entry rows at the most (the workbook
writer may print fewer to keep a blank register on one page), the texts
written into its rows in advance (a summary's detail registers, the months
of a quarter), whether it ends in a totals row (a section for information
stands outside every total) and that row's label.  results_of(register,
sheet) gives the rows under the totals that compute a figure once for the
period from them (RESULTS: the share and offset of 2.10, the VAT to pay of
2.12).  VAT_CARRIED says which columns of each VAT register the summary
2.12 takes, and into which of its sections; the titles of the VAT
registers say it too.
tables_of(register, sheet) lists the different column sets of a sheet.

Form labels are written as "Форма <number>." with a closing full stop,
except where the real template set is known to differ (1.14.2, 1.39.1,
the 1.10.NN series, 1.52.А І, 1.10.14.19, 1.10.14.20, 3.1-3.3, 4.4); those
are listed explicitly.  A sheet of a 100.00 register is named after the
declaration line with the register's number (register 1.NN -> line
100.00.0NN), a 100.10 register likewise (1.10.NN -> 100.10.0NN).  The
register 1.10.14.19 (DOC57) keeps the sheet name "100.10.001" of the
original template set although its line is 100.10.014.
"""

import collections

import catalogue

# How to add rows so that the totals include them (printed in the rules
# document); true for the layout make_workbooks.py writes: each total sums
# everything between the row above the section's first entry row and its
# own row, whatever rows are inserted in between.
ADDING_ROWS_RULE = (
    "Строки добавляются вставкой в любом месте таблицы между строкой с "
    "номерами граф и строкой «Итого», в том числе перед первой строкой и "
    "сразу над строкой «Итого»; вставленная строка получает оформление "
    "строки таблицы, и итоги включают ее автоматически. Графы, "
    "рассчитываемые по формуле, заполняются копированием формулы из "
    "соседней строки; их итог рассчитывается по той же формуле из итогов "
    "граф, от которых они зависят, поэтому он верен и для строки, в "
    "которую формула не скопирована.")

# The marked blank for a name that is not known.
BLANK_NAME = "____"



def _line_names(listed):
    """{line: its name} from the catalogue: the subject of every register
    that serves one line ("строка 100.00.001"); a summary's subject is
    "свод: name".  Registers of one line must agree on its name."""
    names = {}
    for entry in listed.values():
        serves, subject = entry.serves, entry.subject
        if not serves.startswith("строка ") or " " in serves[7:]:
            continue
        subject = subject[len("свод: "):] if subject.startswith("свод: ") \
            else "" if subject == "свод" else subject
        if not subject:
            continue
        # "name of the line: this register's own part of it"
        subject = subject.split(": ")[0]
        line, name = serves[7:], subject[0].upper() + subject[1:]
        if names.setdefault(line, name) != name:
            raise catalogue.CatalogueError(
                "line %s is named both %r and %r" % (line, names[line], name))
    return names


# Names of declaration lines, from the catalogue.  A line missing there is
# titled with the marked blank.
LINE_NAMES = _line_names(catalogue.entries())


Col = collections.namedtuple("Col", "key heading width kind rule formula")


def C(key, heading, width, kind, rule, formula=None):
    # Widen the column to what the longest word of the heading needs in
    # bold 10 pt (up to 1.2 width units a letter, plus the cell's margins),
    # so that headings wrap at spaces only, on screen and on paper.
    longest = max(len(word) for word in heading.split(" "))
    width = max(width, -(-longest * 6 // 5) + 1)
    return Col(key, heading, width, kind, rule, formula)


# Columns used by several tables.
NO = C("no", "№ п/п", 6, "no", "порядковый номер записи")
DATE = C("date", "Дата операции", 12, "date",
         "дата операции по первичному документу (ДД.ММ.ГГГГ)")
DOCUMENT = C("document", "Первичный документ (наименование, номер, дата)",
             22, "text", "реквизиты первичного документа, на основании "
             "которого сделана запись")
PARTNER = C("partner", "Контрагент (наименование)", 24, "text",
            "наименование или фамилия, имя, отчество контрагента")
PARTNER_ID = C("partner_id", "ИИН/БИН контрагента", 15, "id",
               "идентификационный номер контрагента (12 цифр)")
CONTENT = C("content", "Содержание операции", 22, "text",
            "краткое описание операции")
NOTE = C("note", "Примечание", 16, "text",
         "пояснения к записи, при необходимости")
RATE = C("rate", "Ставка", 10, "rate",
         "ставка, действующая в налоговом периоде, по налоговому "
         "законодательству; заполняется пользователем")

ESF = C("esf", "Регистрационный номер ЭСФ", 20, "id",
        "регистрационный номер электронного счета-фактуры в "
        "информационной системе ЭСФ")
ESF_DATE = C("esf_date", "Дата выписки ЭСФ", 12, "date", "ДД.ММ.ГГГГ")
GOODS = C("content", "Товары, работы, услуги", 20, "text",
          "наименование товаров, работ, услуг")

# Payroll columns, in the order of the calculation.
MONTH = C("month", "Месяц", 11, "text", "месяц начисления дохода")
TAB = C("tab", "Табельный номер", 11, "id", "табельный номер работника")
PERSON = C("person", "Работник (фамилия, имя, отчество)", 23, "text",
           "физическое лицо, которому начислен доход")
PERSON_ID = C("person_id", "ИИН", 15, "id",
              "индивидуальный идентификационный номер (12 цифр)")
INCOME = C("income", "Начисленный доход, тенге", 16, "amount",
           "доход, начисленный за месяц")
OPV = C("opv", "Обязательные пенсионные взносы (ОПВ), тенге", 17, "amount",
        "взносы, удержанные из дохода работника")
VOSMS = C("vosms", "Взносы на обязательное социальное медицинское "
          "страхование (ВОСМС), тенге", 17, "amount",
          "взносы, удержанные из дохода работника")
# Income adjustments (income not taxed) and deductions are two steps of
# the calculation, so each has a column of its own.
NONTAXABLE = C("nontaxable", "Корректировка дохода (доходы, не облагаемые "
               "ИПН), тенге", 17, "amount", "доходы, которые по налоговому "
               "законодательству не облагаются ИПН")
DEDUCTIONS = C("deductions", "Налоговые вычеты, тенге", 15, "amount",
               "вычеты по заявлению работника и подтверждающим документам")
# The law never takes a taxable income or a tax to pay below zero.
TAXABLE = C("taxable", "Облагаемый доход, тенге", 16, "amount",
            "рассчитывается",
            "MAX({income}-{nontaxable}-{opv}-{vosms}-{deductions},0)")
# Which rate a month's income takes depends on the income from the start
# of the year, so the employee's sheets carry it.
YEAR_TO_DATE = C("ytd", "Облагаемый доход с начала года нарастающим итогом, "
                 "тенге", 17, "value", "облагаемый доход физического лица "
                 "с начала календарного года по этот месяц включительно; по "
                 "нему определяется ставка ИПН по налоговому "
                 "законодательству; в итог не входит")
IPN = C("ipn", "Индивидуальный подоходный налог (ИПН), тенге", 17,
        "amount", "налог, исчисленный с облагаемого дохода и удержанный")
SN_BASE = C("sn_base", "Объект обложения социальным налогом, тенге", 17,
            "amount", "доход, облагаемый социальным налогом, по налоговому "
            "законодательству")
SN = C("sn", "Социальный налог исчисленный, тенге", 16, "amount",
       "налог, исчисленный с объекта обложения")
SO = C("so", "Социальные отчисления (СО), тенге", 16, "amount",
       "отчисления работодателя в Государственный фонд социального "
       "страхования")
SN_PAYABLE = C("sn_payable", "Социальный налог к уплате (за вычетом СО), "
               "тенге", 17, "amount", "рассчитывается", "MAX({sn}-{so},0)")
OPPV = C("oppv", "Обязательные профессиональные пенсионные взносы (ОППВ), "
         "тенге", 19, "amount", "взносы работодателя за работников, "
         "занятых на работах с вредными условиями труда")
OPVR = C("opvr", "Обязательные пенсионные взносы работодателя (ОПВР), "
         "тенге", 17, "amount", "взносы работодателя за счет собственных "
         "средств")
OOSMS = C("oosms", "Отчисления на обязательное социальное медицинское "
          "страхование (ООСМС), тенге", 17, "amount",
          "отчисления работодателя")

def _payments(payer):
    """Each payment of the register of contributions with its own base:
    the bases and their caps differ by payment (the law sets them)."""
    payments = {"employee": (OPV, VOSMS), "employer": (OPPV, OPVR, OOSMS)}
    columns = []
    for payment in payments[payer]:
        short = payment.heading[payment.heading.index("(") + 1:
                                payment.heading.index(")")]
        columns.append(C(payment.key + "_base", "Доход для исчисления %s, "
                         "тенге" % short, 15, "amount",
                         "доход, с которого исчисляются %s, с учетом "
                         "предельных сумм по законодательству" % short))
        columns.append(payment)
    return columns


def _book_tax(book, tax):
    """Three amount columns: by the books, the adjustment, the amount for
    tax purposes computed from the first two."""
    return [
        C("book", book, 17, "amount",
          "сумма по данным бухгалтерского учета"),
        C("adjust", "Корректировка (+,\u00a0−), тенге", 16, "amount",
          "сумма корректировки для целей налогообложения со знаком «плюс» "
          "или «минус»; основание указывается в графе «Примечание»"),
        C("tax", tax, 17, "amount", "рассчитывается",
          "{book}+{adjust}"),
    ]


def _gain_loss():
    """The gain, and the loss shown apart from it: where the law counts
    only gains, a loss on one sale never nets against another's gain."""
    return [
        C("gain", "Прирост стоимости, тенге", 16, "amount",
          "рассчитывается", "MAX({price}-{cost},0)"),
        C("loss", "Убыток от реализации (в прирост не входит), тенге", 17,
          "amount", "рассчитывается", "MAX({cost}-{price},0)"),
    ]


def _line_column(choices):
    return C("line", "Строка декларации (регистр)", 14, "id",
             "строка декларации или регистр, к которому относится запись: "
             + ", ".join(choices))


_JOURNAL = [NO, DATE, DOCUMENT, PARTNER, PARTNER_ID, CONTENT]


def _vat_summary(amount):
    """A section of the VAT summary: a row for each detail register, the
    column it carries named in the row."""
    return [
        NO,
        C("register", "Налоговый регистр (номер формы)", 14, "text",
          "номер формы детализирующего налогового регистра"),
        C("indicator", "Наименование показателя", 40, "text",
          "показатель детализирующего регистра и графы, из которых он "
          "переносится"),
        C("line", "Строка декларации 300.00", 14, "id",
          "строка декларации, в которую переносится показатель"),
        C("turnover", "Оборот (стоимость), тенге", 17, "value",
          "итог графы оборота или стоимости детализирующего регистра; "
          "обороты разных видов в общий итог не складываются"),
        amount,
        NOTE,
    ]

TABLES = {
    # Income of form 100.00 and appendix 100.10 with no table of its own.
    "income": _JOURNAL + _book_tax(
        "Доход по данным бухгалтерского учета, тенге",
        "Доход для целей налогообложения, тенге") + [NOTE],
    # Expenses and deductions of form 100.00.
    "expense": _JOURNAL + _book_tax(
        "Расходы по данным бухгалтерского учета, тенге",
        "Сумма вычета для целей налогообложения, тенге") + [NOTE],
    # Lines after the deductions: corrections and the taxable income.
    "adjust": _JOURNAL + _book_tax(
        "Сумма по данным бухгалтерского учета, тенге",
        "Сумма для целей налогообложения, тенге") + [NOTE],
    "sales": [
        NO, DATE,
        C("document", "Счет-фактура, накладная, акт (номер, дата)", 24,
          "text", "документ, подтверждающий реализацию"),
        C("partner", "Покупатель (наименование)", 24, "text",
          "наименование или фамилия, имя, отчество покупателя"),
        C("partner_id", "ИИН/БИН покупателя", 15, "id",
          "идентификационный номер покупателя (12 цифр)"),
        C("content", "Товары, работы, услуги", 24, "text",
          "что реализовано"),
    ] + _book_tax("Доход по данным бухгалтерского учета, тенге",
                  "Доход от реализации для целей налогообложения, тенге")
    + [NOTE],
    # Gains on disposal: property other than securities (1.02.1) and
    # securities and shares (1.02.2).  A loss is shown apart and never
    # reduces the gain.
    "gain": [
        NO,
        C("asset", "Наименование имущества", 24, "text",
          "реализованное имущество, кроме ценных бумаг и долей участия"),
        C("inventory", "Инвентарный номер", 14, "id",
          "инвентарный номер по данным учета"),
        C("bought", "Дата приобретения", 13, "date",
          "дата приобретения (ДД.ММ.ГГГГ)"),
        C("sold", "Дата реализации", 13, "date",
          "дата реализации (ДД.ММ.ГГГГ)"),
        C("document", "Документ о реализации (номер, дата)", 22, "text",
          "договор, акт или иной документ о реализации"),
        C("partner", "Покупатель (наименование)", 26, "text",
          "наименование покупателя"),
        C("partner_id", "ИИН/БИН покупателя", 15, "id",
          "идентификационный номер покупателя (12 цифр)"),
        C("price", "Стоимость реализации, тенге", 16, "amount",
          "стоимость реализации по документу"),
        C("cost", "Стоимость приобретения, тенге", 16, "amount",
          "стоимость приобретения по данным налогового учета"),
    ] + _gain_loss() + [NOTE],
    "gain_securities": [
        NO,
        C("asset", "Ценная бумага, доля участия (вид, эмитент, "
          "юридическое лицо)", 26, "text", "что реализовано"),
        C("isin", "Идентификатор ценной бумаги (НИН, ISIN)", 16, "id",
          "национальный идентификационный номер или ISIN; для доли "
          "участия — БИН юридического лица"),
        C("quantity", "Количество (доля, %)", 12, "qty",
          "число ценных бумаг или размер доли участия"),
        C("bought", "Дата приобретения", 13, "date",
          "дата приобретения (ДД.ММ.ГГГГ)"),
        C("sold", "Дата реализации", 13, "date",
          "дата реализации (ДД.ММ.ГГГГ)"),
        C("document", "Договор, отчет брокера (номер, дата)", 22, "text",
          "документ о реализации"),
        C("price", "Стоимость реализации, тенге", 16, "amount",
          "стоимость реализации по документу"),
        C("cost", "Стоимость приобретения, тенге", 16, "amount",
          "стоимость приобретения по данным налогового учета"),
    ] + _gain_loss() + [NOTE],
    "writeoff": [
        NO,
        C("partner", "Кредитор (наименование)", 26, "text",
          "наименование кредитора"),
        C("partner_id", "ИИН/БИН кредитора", 15, "id",
          "идентификационный номер кредитора (12 цифр)"),
        C("basis", "Основание возникновения обязательства (договор, номер, "
          "дата)", 26, "text", "документ, по которому возникло "
          "обязательство"),
        C("arisen", "Дата возникновения обязательства", 16, "date",
          "ДД.ММ.ГГГГ"),
        C("written", "Дата списания", 13, "date", "ДД.ММ.ГГГГ"),
        C("reason", "Основание списания (документ)", 24, "text",
          "документ, по которому обязательство списано"),
        C("amount", "Сумма списанного обязательства, тенге", 17, "amount",
          "сумма списанного обязательства"),
        NOTE,
    ],
    "doubtful": [
        NO,
        C("partner", "Кредитор (наименование)", 26, "text",
          "наименование кредитора"),
        C("partner_id", "ИИН/БИН кредитора", 15, "id",
          "идентификационный номер кредитора (12 цифр)"),
        C("basis", "Договор, первичный документ (номер, дата)", 24, "text",
          "документ, по которому возникло обязательство"),
        C("arisen", "Дата возникновения обязательства", 16, "date",
          "ДД.ММ.ГГГГ"),
        C("due", "Срок погашения по договору", 14, "date", "ДД.ММ.ГГГГ"),
        C("overdue", "Просрочка на конец периода, месяцев", 14, "qty",
          "число полных месяцев от срока погашения до конца налогового "
          "периода"),
        C("amount", "Сумма обязательства, тенге", 17, "amount",
          "непогашенная сумма обязательства"),
        NOTE,
    ],
    "provisions": [
        NO,
        C("kind", "Вид провизии (резерва)", 26, "text",
          "наименование провизии (резерва)"),
        C("document", "Документ о создании (номер, дата)", 22, "text",
          "приказ или иной документ о создании"),
        C("opening", "Остаток на начало периода, тенге", 16, "amount",
          "остаток провизии на начало налогового периода"),
        C("created", "Создано в периоде, тенге", 16, "amount",
          "сумма, на которую провизия создана или увеличена"),
        C("used", "Использовано в периоде, тенге", 16, "amount",
          "сумма, списанная за счет провизии"),
        C("reduced", "Снижение размера (доход), тенге", 16, "amount",
          "сумма снижения размера провизии"),
        C("closing", "Остаток на конец периода, тенге", 16, "amount",
          "рассчитывается", "{opening}+{created}-{used}-{reduced}"),
        NOTE,
    ],
    "disposal": [
        NO,
        C("group", "Группа (подгруппа) фиксированных активов", 16, "text",
          "номер группы (подгруппы) по данным налогового учета"),
        C("inventory", "Инвентарный номер", 14, "id",
          "инвентарный номер выбывшего объекта"),
        C("asset", "Наименование объекта", 26, "text",
          "наименование выбывшего объекта"),
        C("date", "Дата выбытия", 13, "date", "ДД.ММ.ГГГГ"),
        C("document", "Документ о выбытии (номер, дата)", 22, "text",
          "договор, акт или иной документ о выбытии"),
        C("proceeds", "Стоимость реализации (поступления), тенге", 18,
          "amount", "сумма, полученная или причитающаяся при выбытии"),
        NOTE,
    ],
    # The value balances of the groups: one row a group, whatever number
    # of its assets was disposed of.
    "groups": [
        NO,
        C("group", "Группа (подгруппа) фиксированных активов", 16, "text",
          "номер группы (подгруппы) по данным налогового учета"),
        C("opening", "Стоимостный баланс на начало периода, тенге", 18,
          "amount", "стоимостный баланс группы (подгруппы) на начало "
          "налогового периода"),
        C("added", "Поступило в периоде, тенге", 16, "amount",
          "стоимость поступивших в группу (подгруппу) активов"),
        C("later", "Последующие расходы, тенге", 16, "amount",
          "последующие расходы, увеличивающие стоимостный баланс группы "
          "(подгруппы)"),
        C("disposed", "Стоимость реализации выбывших активов группы, тенге",
          18, "amount", "итог графы «Стоимость реализации (поступления)» "
          "раздела 1 по строкам этой группы (подгруппы)"),
        C("balance", "Стоимостный баланс до начисления амортизации, тенге",
          18, "amount", "рассчитывается",
          "{opening}+{added}+{later}-{disposed}"),
        # A negative balance is the income from disposal.
        C("income", "Доход от выбытия, тенге", 16, "amount",
          "рассчитывается",
          "MAX({disposed}-{opening}-{added}-{later},0)"),
        NOTE,
    ],
    "compensation": [
        NO, DATE,
        C("document", "Документ о компенсации (номер, дата)", 22, "text",
          "документ, по которому получена компенсация"),
        C("partner", "Плательщик компенсации (наименование)", 26, "text",
          "кто выплатил компенсацию"),
        C("partner_id", "ИИН/БИН плательщика", 15, "id",
          "идентификационный номер плательщика (12 цифр)"),
        C("deduction", "Вычет, по которому получена компенсация", 26,
          "text", "вид вычета и налоговый период, в котором он произведен"),
        C("amount", "Сумма компенсации, тенге", 17, "amount",
          "полученная сумма"),
        NOTE,
    ],
    "gratuitous": [
        NO, DATE,
        C("document", "Акт приема-передачи, договор (номер, дата)", 24,
          "text", "документ о получении имущества"),
        C("partner", "Передающая сторона (наименование)", 26, "text",
          "кто передал имущество"),
        C("partner_id", "ИИН/БИН передающей стороны", 15, "id",
          "идентификационный номер передающей стороны (12 цифр)"),
        C("asset", "Наименование имущества (деньги, товары, работы, "
          "услуги)", 28, "text", "что получено"),
        C("basis", "Основание оценки стоимости", 22, "text",
          "документ, по которому определена стоимость"),
        C("amount", "Стоимость полученного имущества, тенге", 17, "amount",
          "стоимость полученного имущества"),
        NOTE,
    ],
    "trips": [
        NO,
        C("person", "Работник (фамилия, имя, отчество)", 26, "text",
          "командированный работник"),
        C("person_id", "ИИН работника", 15, "id",
          "идентификационный номер работника (12 цифр)"),
        C("order", "Приказ о командировке (номер, дата)", 20, "text",
          "реквизиты приказа"),
        C("place", "Место командирования", 20, "text",
          "населенный пункт, организация"),
        C("start", "Дата выезда", 12, "date", "ДД.ММ.ГГГГ"),
        C("end", "Дата возвращения", 13, "date", "ДД.ММ.ГГГГ"),
        C("days", "Дней в командировке", 13, "qty",
          "число дней по командировочному удостоверению"),
        C("daily", "Суточные, тенге", 15, "amount", "сумма суточных"),
        C("travel", "Проезд, тенге", 15, "amount",
          "расходы на проезд по документам"),
        C("lodging", "Проживание, тенге", 15, "amount",
          "расходы на проживание по документам"),
        C("other", "Прочие расходы, тенге", 15, "amount",
          "прочие расходы по документам"),
        C("total", "Всего, тенге", 16, "amount", "рассчитывается",
          "{daily}+{travel}+{lodging}+{other}"),
        NOTE,
    ],
    "losses": [
        NO,
        C("year", "Налоговый период убытка (год)", 14, "id",
          "год, за который получен убыток"),
        C("last", "Последний год переноса", 12, "id",
          "последний налоговый период, в котором убыток может быть "
          "перенесен, по налоговому законодательству"),
        C("declared", "Декларация, в которой отражен убыток (дата, номер)",
          24, "text", "реквизиты декларации"),
        C("loss", "Сумма убытка, тенге", 17, "amount",
          "сумма убытка по декларации"),
        C("earlier", "Перенесено в прошлых периодах, тенге", 17, "amount",
          "сумма убытка, перенесенная в прошлых налоговых периодах"),
        C("now", "Переносится в текущем периоде, тенге", 17, "amount",
          "сумма убытка, переносимая в текущем налоговом периоде"),
        C("expired", "Не перенесено, срок переноса истек, тенге", 17,
          "amount", "остаток убытка, последний год переноса которого — "
          "текущий налоговый период, после переноса"),
        C("left", "Остаток убытка на конец периода, тенге", 17, "amount",
          "рассчитывается", "{loss}-{earlier}-{now}-{expired}"),
        NOTE,
    ],
    # The other amounts by which the taxable income is reduced, one a
    # document; what the law allows is the user's to name.
    "reductions": [
        NO, DATE, DOCUMENT,
        C("kind", "Вид уменьшения (основание по налоговому "
          "законодательству)", 28, "text", "вид суммы, на которую "
          "уменьшается налогооблагаемый доход, и норма, по которой"),
        C("amount", "Сумма уменьшения, тенге", 17, "amount",
          "сумма, на которую уменьшается налогооблагаемый доход"),
        NOTE,
    ],
    "deposits": [
        NO,
        C("partner", "Банк (наименование)", 24, "text", "наименование банка"),
        C("partner_id", "БИН банка", 15, "id",
          "бизнес-идентификационный номер банка (12 цифр)"),
        C("contract", "Договор банковского вклада (номер, дата)", 22,
          "text", "реквизиты договора"),
        C("principal", "Сумма вклада по договору, тенге", 17, "value",
          "сумма вклада по договору; повторяется в каждой строке "
          "начисления и в итог не входит"),
        C("date", "Дата начисления вознаграждения", 15, "date",
          "ДД.ММ.ГГГГ"),
        C("amount", "Сумма вознаграждения, тенге", 17, "amount",
          "начисленное вознаграждение"),
        NOTE,
    ],
    "grants": [
        NO,
        C("partner", "Грантодатель (наименование)", 26, "text",
          "кто предоставил грант"),
        C("partner_id", "ИИН/БИН грантодателя", 15, "id",
          "идентификационный номер грантодателя, если есть"),
        C("contract", "Договор (соглашение) о гранте (номер, дата)", 22,
          "text", "реквизиты договора"),
        C("purpose", "Цель гранта", 24, "text", "цель по договору"),
        C("opening", "Остаток на начало периода, тенге", 17, "amount",
          "неиспользованный остаток гранта на начало налогового периода"),
        C("received", "Получено в периоде, тенге", 17, "amount",
          "сумма гранта, полученная в периоде"),
        C("used", "Использовано по назначению, тенге", 17, "amount",
          "сумма, использованная на цели гранта"),
        C("left", "Остаток неиспользованной суммы, тенге", 17, "amount",
          "рассчитывается", "{opening}+{received}-{used}"),
        NOTE,
    ],
    "dues": [
        NO, DATE,
        C("document", "Платежный документ (номер, дата)", 22, "text",
          "документ об уплате взноса"),
        C("partner", "Плательщик взноса (наименование, фамилия, имя, "
          "отчество)", 28, "text", "кто уплатил взнос"),
        C("partner_id", "ИИН/БИН плательщика", 15, "id",
          "идентификационный номер плательщика (12 цифр)"),
        C("period", "Период, за который уплачен взнос", 18, "text",
          "месяц, квартал или год"),
        C("amount", "Сумма взноса, тенге", 17, "amount", "полученная сумма"),
        NOTE,
    ],
    "aid": [
        NO, DATE,
        C("document", "Договор, платежный документ, акт (номер, дата)", 24,
          "text", "документ о получении помощи"),
        C("partner", "Благотворитель, спонсор (наименование)", 26, "text",
          "наименование или фамилия, имя, отчество лица, оказавшего "
          "помощь"),
        C("partner_id", "ИИН/БИН", 15, "id",
          "идентификационный номер (12 цифр)"),
        C("form", "Форма помощи (деньги, имущество, работы, услуги)", 22,
          "text", "в каком виде получена помощь"),
        C("purpose", "Назначение помощи", 24, "text",
          "на что предоставлена"),
        C("amount", "Сумма (стоимость), тенге", 17, "amount",
          "сумма или стоимость полученного"),
        NOTE,
    ],
    "social_order": [
        NO,
        C("contract", "Договор государственного социального заказа (номер, "
          "дата)", 24, "text", "реквизиты договора"),
        C("partner", "Заказчик (государственный орган)", 26, "text",
          "наименование заказчика"),
        C("partner_id", "БИН заказчика", 15, "id",
          "бизнес-идентификационный номер (12 цифр)"),
        C("subject", "Предмет договора", 26, "text", "что выполнено"),
        C("date", "Дата получения средств", 14, "date", "ДД.ММ.ГГГГ"),
        C("amount", "Сумма дохода, тенге", 17, "amount",
          "полученная сумма"),
        NOTE,
    ],
    "fines": [
        NO, DATE,
        C("document", "Претензия, решение суда, платежный документ (номер, "
          "дата)", 22, "text", "документ о штрафе, пене, неустойке"),
        PARTNER, PARTNER_ID,
        C("contract", "Договор, по которому начислено (номер, дата)", 20,
          "text", "реквизиты договора"),
        C("kind", "Вид (штраф, пеня, неустойка)", 16, "text",
          "вид санкции"),
    ] + _book_tax("Сумма по данным бухгалтерского учета, тенге",
                  "Сумма для целей налогообложения, тенге") + [NOTE],
    # Value added tax: each register of form 300.00 keeps one part of the
    # accounting, so each has its own table.
    "vat_sales": [
        NO,
        C("date", "Дата оборота по реализации", 13, "date",
          "дата совершения оборота по реализации (ДД.ММ.ГГГГ)"),
        ESF,
        ESF_DATE,
        C("partner", "Покупатель (наименование)", 24, "text",
          "наименование или фамилия, имя, отчество покупателя"),
        C("partner_id", "ИИН/БИН покупателя", 15, "id",
          "идентификационный номер покупателя (12 цифр)"),
        GOODS,
        C("net", "Размер облагаемого оборота, тенге", 17, "amount",
          "стоимость реализованных товаров, работ, услуг без НДС"),
        RATE,
        C("vat", "Сумма НДС, тенге", 16, "amount",
          "сумма налога по ЭСФ"),
        C("gross", "Стоимость с НДС, тенге", 17, "amount",
          "рассчитывается", "{net}+{vat}"),
        NOTE,
    ],
    "vat_zero": [
        NO,
        C("date", "Дата оборота по реализации", 13, "date",
          "дата совершения оборота по реализации (ДД.ММ.ГГГГ)"),
        ESF,
        C("partner", "Покупатель (наименование)", 24, "text",
          "наименование покупателя"),
        C("country", "Страна назначения", 14, "text",
          "государство, в которое вывезены товары"),
        GOODS,
        C("proof", "Документы, подтверждающие экспорт (декларация на "
          "товары, заявление о ввозе товаров и уплате косвенных налогов, "
          "номер, дата)", 30, "text",
          "документы, которыми подтверждается оборот по нулевой ставке"),
        C("net", "Размер оборота по нулевой ставке, тенге", 17, "amount",
          "стоимость экспортированных товаров"),
        NOTE,
    ],
    "vat_exempt": [
        NO,
        C("date", "Дата оборота по реализации", 13, "date",
          "дата совершения оборота по реализации (ДД.ММ.ГГГГ)"),
        C("document", "ЭСФ, накладная, акт (номер, дата)", 22,
          "text", "документ, подтверждающий реализацию"),
        C("partner", "Покупатель (наименование)", 24, "text",
          "наименование или фамилия, имя, отчество покупателя"),
        C("partner_id", "ИИН/БИН покупателя", 15, "id",
          "идентификационный номер покупателя (12 цифр)"),
        GOODS,
        C("basis", "Основание освобождения", 22, "text",
          "норма налогового законодательства, по которой оборот освобожден "
          "от НДС"),
        C("net", "Размер освобожденного оборота, тенге", 17, "amount",
          "стоимость реализованных товаров, работ, услуг"),
        NOTE,
    ],
    "vat_purchases": [
        NO,
        C("date", "Дата приобретения", 13, "date",
          "дата получения товаров, работ, услуг (ДД.ММ.ГГГГ)"),
        ESF,
        ESF_DATE,
        C("partner", "Поставщик (наименование)", 24, "text",
          "наименование или фамилия, имя, отчество поставщика"),
        C("partner_id", "ИИН/БИН поставщика", 15, "id",
          "идентификационный номер поставщика (12 цифр)"),
        GOODS,
        C("net", "Стоимость без НДС, тенге", 17, "amount",
          "стоимость приобретенных товаров, работ, услуг по ЭСФ"),
        C("vat", "Сумма НДС по ЭСФ, тенге", 16, "amount",
          "сумма налога по ЭСФ"),
        C("offset", "НДС, относимый в зачет, тенге", 16, "amount",
          "сумма налога, которая относится в зачет в налоговом периоде; "
          "по приобретениям для облагаемого и освобожденного оборота "
          "одновременно не заполняется: их налог относится в зачет по "
          "удельному весу в регистре 2.10"),
        NOTE,
    ],
    "vat_import_eaeu": [
        NO,
        C("application", "Заявление о ввозе товаров и уплате косвенных "
          "налогов (номер, дата)", 24, "id",
          "реквизиты заявления, по которому уплачен НДС"),
        C("date", "Дата принятия товаров на учет", 14, "date",
          "ДД.ММ.ГГГГ"),
        C("partner", "Поставщик (наименование)", 24, "text",
          "наименование поставщика"),
        C("country", "Государство — член ЕАЭС", 14, "text",
          "государство, с территории которого ввезены товары"),
        C("content", "Товары", 20, "text", "наименование товаров"),
        C("code", "Код ТН ВЭД", 12, "id",
          "код товара по единой Товарной номенклатуре внешнеэкономической "
          "деятельности ЕАЭС"),
        C("net", "Стоимость импортированных товаров, тенге", 17, "amount",
          "облагаемый импорт по заявлению"),
        C("vat", "Сумма НДС, уплаченная по заявлению, тенге", 16, "amount",
          "налог, уплаченный по заявлению"),
        C("offset", "НДС, относимый в зачет, тенге", 16, "amount",
          "сумма налога, которая относится в зачет в налоговом периоде"),
        NOTE,
    ],
    "vat_import": [
        NO,
        C("declaration", "Декларация на товары (регистрационный номер, "
          "дата)", 24, "id", "реквизиты декларации на товары"),
        C("date", "Дата выпуска товаров", 13, "date",
          "дата выпуска товаров в свободное обращение (ДД.ММ.ГГГГ)"),
        C("partner", "Поставщик (наименование)", 24, "text",
          "наименование поставщика"),
        C("country", "Страна отправления", 14, "text",
          "государство, из которого ввезены товары"),
        C("content", "Товары", 20, "text", "наименование товаров"),
        C("code", "Код ТН ВЭД", 12, "id",
          "код товара по единой Товарной номенклатуре внешнеэкономической "
          "деятельности ЕАЭС"),
        C("net", "Стоимость товаров для целей НДС, тенге", 17, "amount",
          "облагаемый импорт по декларации на товары"),
        C("vat", "НДС, уплаченный при импорте, тенге", 16, "amount",
          "налог, уплаченный по декларации на товары"),
        C("offset", "НДС, относимый в зачет, тенге", 16, "amount",
          "сумма налога, которая относится в зачет в налоговом периоде"),
        NOTE,
    ],
    "vat_nonresident": [
        NO,
        C("date", "Дата оборота", 12, "date",
          "дата оборота по приобретению работ, услуг у нерезидента "
          "(ДД.ММ.ГГГГ)"),
        C("partner", "Нерезидент (наименование)", 24, "text",
          "наименование нерезидента"),
        C("country", "Страна резидентства", 14, "text",
          "государство, резидентом которого является поставщик"),
        C("contract", "Договор (номер, дата)", 18, "text",
          "договор с нерезидентом"),
        C("content", "Работы, услуги", 24, "text",
          "приобретенные работы, услуги"),
        C("net", "Размер облагаемого оборота, тенге", 17, "amount",
          "стоимость работ, услуг нерезидента"),
        RATE,
        C("vat", "НДС за нерезидента, тенге", 16, "amount",
          "исчисленная сумма налога"),
        C("payment", "Платежный документ об уплате НДС (номер, дата)", 20,
          "text", "документ об уплате налога в бюджет"),
        C("offset", "НДС, относимый в зачет, тенге", 16, "amount",
          "уплаченная сумма налога за нерезидента, которая относится в "
          "зачет в налоговом периоде"),
        NOTE,
    ],
    "vat_adjust_sales": [
        NO,
        C("date", "Дата корректировки", 13, "date", "ДД.ММ.ГГГГ"),
        C("reason", "Основание корректировки (возврат, скидка, списание "
          "дебиторской задолженности)", 26, "text",
          "причина, по которой изменяется облагаемый оборот"),
        C("original", "Регистрационный номер исходного ЭСФ", 20, "id",
          "номер электронного счета-фактуры, который корректируется"),
        C("esf", "Регистрационный номер ЭСФ (дополнительного, "
          "исправленного)", 24, "id",
          "номер электронного счета-фактуры, которым оформлена "
          "корректировка"),
        C("partner", "Покупатель (наименование)", 24, "text",
          "наименование покупателя"),
        C("partner_id", "ИИН/БИН покупателя", 15, "id",
          "идентификационный номер покупателя (12 цифр)"),
        C("net", "Корректировка облагаемого оборота (+,\u00a0−), тенге", 17,
          "amount", "изменение размера оборота со знаком «плюс» или "
          "«минус»"),
        C("vat", "Корректировка НДС (+,\u00a0−), тенге", 16, "amount",
          "изменение суммы начисленного налога со знаком «плюс» или "
          "«минус»"),
        NOTE,
    ],
    "vat_adjust_offset": [
        NO,
        C("date", "Дата корректировки", 13, "date", "ДД.ММ.ГГГГ"),
        C("reason", "Основание корректировки (возврат поставщику, скидка, "
          "неоплаченная кредиторская задолженность, использование в "
          "необлагаемом обороте)", 28, "text",
          "причина, по которой изменяется НДС, отнесенный в зачет"),
        C("esf", "Регистрационный номер ЭСФ (дополнительного, "
          "исправленного)", 24, "id",
          "номер электронного счета-фактуры, если корректировка им "
          "оформлена"),
        C("partner", "Поставщик (наименование)", 24, "text",
          "наименование поставщика"),
        C("partner_id", "ИИН/БИН поставщика", 15, "id",
          "идентификационный номер поставщика (12 цифр)"),
        C("net", "Корректировка стоимости (+,\u00a0−), тенге", 17, "amount",
          "изменение стоимости приобретения со знаком «плюс» или «минус»"),
        C("vat", "Корректировка НДС в зачет (+,\u00a0−), тенге", 16,
          "amount", "изменение суммы налога в зачет со знаком «плюс» или "
          "«минус»"),
        NOTE,
    ],
    # The proportional method: a row for each month of the quarter; the
    # share and the VAT offset by it are computed once, for the period,
    # from the totals (RESULTS), so no column of monthly offsets can
    # disagree with the period's.
    "vat_share": [
        NO,
        C("month", "Месяц", 11, "text", "месяц налогового периода"),
        C("taxable", "Облагаемый оборот, тенге", 17, "amount",
          "облагаемый оборот за месяц, включая оборот по нулевой ставке"),
        C("exempt", "Освобожденный оборот, тенге", 17, "amount",
          "освобожденный от НДС оборот за месяц"),
        C("total", "Общий оборот, тенге", 17, "amount", "рассчитывается",
          "{taxable}+{exempt}"),
        C("mixed", "НДС по приобретениям для обоих видов оборота, тенге",
          17, "amount", "налог по товарам, работам, услугам, используемым "
          "и в облагаемом, и в освобожденном обороте (в регистре 2.4 в "
          "зачет не отнесен)"),
        NOTE,
    ],
    "vat_not_offset": [
        NO,
        C("date", "Дата приобретения", 13, "date", "ДД.ММ.ГГГГ"),
        C("document", "ЭСФ или иной документ (номер, дата)", 22, "id",
          "документ, в котором выделен налог"),
        C("partner", "Поставщик (наименование)", 24, "text",
          "наименование поставщика"),
        C("partner_id", "ИИН/БИН поставщика", 15, "id",
          "идентификационный номер поставщика (12 цифр)"),
        GOODS,
        C("reason", "Причина, по которой НДС не относится в зачет", 24,
          "text", "например: нет счета-фактуры, приобретение для "
          "освобожденного оборота"),
        C("where", "Куда отнесен НДС (стоимость актива, вычет)", 18, "text",
          "как учтена сумма налога"),
        C("vat", "Сумма НДС, не относимая в зачет, тенге", 16, "amount",
          "сумма налога"),
        NOTE,
    ],
    # The VAT summary, in sections (SECTIONED): the VAT charged, the VAT
    # offset and, apart from every total, what is shown for information;
    # the VAT to pay is computed from the two totals (RESULTS).
    "vat_summary": _vat_summary(
        C("charged", "НДС начисленный, тенге", 16, "amount",
          "итог графы начисленного налога детализирующего регистра, "
          "названной в строке")),
    "vat_summary_offset": _vat_summary(
        C("offset", "НДС в зачет, тенге", 16, "amount",
          "итог графы налога в зачет детализирующего регистра, названной в "
          "строке")),
    "vat_summary_info": _vat_summary(
        C("info", "Сумма НДС для сведений (в расчет не входит), тенге", 18,
          "value", "итог графы налога детализирующего регистра, названной "
          "в строке; ни в какой итог не входит")),
    # Payroll, one table per sheet, the columns in the order of the
    # calculation: income, pension contributions and medical insurance
    # contributions withheld, deductions, taxable income, individual
    # income tax; then the social tax and the employer's payments.
    "payroll_summary": [
        NO,
        C("month", "Месяц", 11, "text", "месяц налогового периода"),
        C("people", "Число работников", 11, "qty",
          "число физических лиц, которым начислен доход"),
        INCOME, NONTAXABLE, OPV, VOSMS, DEDUCTIONS, TAXABLE, IPN,
        SN_BASE, SN, SO, SN_PAYABLE, OPPV, OPVR, OOSMS,
        NOTE,
    ],
    "payroll_ipn": [
        NO, MONTH, TAB, PERSON, PERSON_ID,
        INCOME, NONTAXABLE, OPV, VOSMS, DEDUCTIONS, TAXABLE, YEAR_TO_DATE,
        RATE, IPN,
        NOTE,
    ],
    "payroll_pension": [
        NO, MONTH, TAB, PERSON, PERSON_ID,
        INCOME,
    ] + _payments("employee") + [
        C("withheld", "Итого удержано из дохода работника, тенге", 16,
          "amount", "рассчитывается", "{opv}+{vosms}"),
    ] + _payments("employer") + [
        C("employer", "Итого за счет средств работодателя, тенге", 16,
          "amount", "рассчитывается", "{oppv}+{opvr}+{oosms}"),
        NOTE,
    ],
    "payroll_social": [
        NO, MONTH, TAB, PERSON, PERSON_ID,
        INCOME,
        C("so_base", "Объект исчисления социальных отчислений, тенге", 17,
          "amount", "доход работника, с которого исчисляются социальные "
          "отчисления"),
        SN_BASE, SN, SO, SN_PAYABLE,
        NOTE,
    ],
    "payroll_contracts": [
        NO, MONTH,
        C("person", "Физическое лицо (фамилия, имя, отчество)", 26, "text",
          "исполнитель по договору гражданско-правового характера"),
        PERSON_ID,
        C("contract", "Договор гражданско-правового характера (номер, "
          "дата)", 20, "text", "реквизиты договора"),
        C("act", "Акт выполненных работ, оказанных услуг (номер, дата)",
          20, "text", "документ, по которому начислен доход"),
        INCOME, NONTAXABLE, OPV, VOSMS, DEDUCTIONS, TAXABLE, YEAR_TO_DATE,
        RATE, IPN, SO,
        NOTE,
    ],
    # The reference sheet of the payroll register 200.02.
    "staff": [
        NO,
        C("tab", "Табельный номер", 11, "id", "табельный номер работника"),
        C("person", "Фамилия, имя, отчество", 26, "text",
          "фамилия, имя, отчество"),
        C("person_id", "ИИН", 15, "id",
          "индивидуальный идентификационный номер (12 цифр)"),
        C("position", "Должность", 18, "text", "должность"),
        C("hired", "Дата приема", 12, "date", "ДД.ММ.ГГГГ"),
        C("left", "Дата увольнения", 13, "date", "ДД.ММ.ГГГГ"),
        # The statuses that change how a worker's payments are computed.
        C("pensioner", "Пенсионер (документ, дата)", 14, "text",
          "пенсионное удостоверение или иной документ; пусто, если не "
          "пенсионер"),
        C("disability", "Инвалидность (группа, срок, документ)", 16, "text",
          "группа и срок инвалидности по справке; пусто, если нет"),
        C("nonresident", "Нерезидент (страна, документ)", 14, "text",
          "государство резидентства и подтверждающий документ; пусто для "
          "резидента"),
        C("hazardous", "Работа с вредными условиями труда (ОППВ)", 16,
          "text", "профессия (должность), за которую уплачиваются "
          "обязательные профессиональные пенсионные взносы; пусто, если "
          "нет"),
        NOTE,
    ],
    "transport": [
        NO,
        C("plate", "Государственный номерной знак", 15, "id",
          "номер по свидетельству о регистрации"),
        C("vehicle", "Вид, марка, модель транспортного средства", 26,
          "text", "по свидетельству о регистрации"),
        C("vin", "Идентификационный номер (VIN)", 20, "id",
          "по свидетельству о регистрации"),
        C("engine", "Объем двигателя, куб. см (грузоподъемность, число "
          "мест)", 20, "qty", "показатель из технического паспорта, от "
          "которого исчисляется налог"),
        C("registered", "Дата регистрации", 13, "date", "ДД.ММ.ГГГГ"),
        C("removed", "Дата снятия с учета", 13, "date",
          "ДД.ММ.ГГГГ, если снято в периоде"),
        C("months", "Месяцев владения в периоде", 12, "qty",
          "число месяцев владения в налоговом периоде"),
        RATE,
        C("tax", "Сумма налога, тенге", 16, "amount",
          "исчисленная сумма налога"),
        NOTE,
    ],
    "land": [
        NO,
        C("cadastre", "Кадастровый номер", 18, "id",
          "по идентификационному документу на участок"),
        C("place", "Местоположение (адрес)", 26, "text",
          "адрес (местоположение) участка"),
        C("purpose", "Целевое назначение", 22, "text",
          "по идентификационному документу"),
        C("area", "Площадь, кв. м", 12, "qty", "площадь участка"),
        C("since", "Дата возникновения права", 14, "date", "ДД.ММ.ГГГГ"),
        C("months", "Месяцев владения в периоде", 12, "qty",
          "число месяцев владения в налоговом периоде"),
        C("base", "Налоговая база", 16, "qty",
          "налоговая база по участку"),
        RATE,
        C("tax", "Сумма налога, тенге", 16, "amount",
          "исчисленная сумма налога"),
        NOTE,
    ],
    "emissions": [
        NO,
        C("source", "Источник (объект) эмиссий", 24, "text",
          "наименование источника или объекта"),
        C("permit", "Экологическое разрешение (номер, дата)", 18, "id",
          "разрешение, которым установлены нормативы (лимиты) эмиссий"),
        C("pollutant", "Загрязняющее вещество (вид отходов)", 24, "text",
          "наименование вещества или вида отходов"),
        C("unit", "Единица измерения", 12, "text",
          "единица измерения объема"),
        C("norm", "Норматив (лимит) эмиссий на период", 14, "qty",
          "объем по экологическому разрешению на налоговый период"),
        C("volume", "Фактический объем за период", 14, "qty",
          "фактический объем эмиссий"),
        # Computed only once both volumes are typed, so that an empty row
        # shows nothing.
        C("within", "Объем в пределах норматива (лимита), база платы", 15,
          "qty", "рассчитывается",
          'IF(COUNT({volume},{norm})<2,"",MIN({volume},{norm}))'),
        C("above", "Объем сверх норматива (лимита)", 14, "qty",
          "рассчитывается",
          'IF(COUNT({volume},{norm})<2,"",MAX({volume}-{norm},0))'),
        RATE,
        C("amount", "Сумма платы, тенге", 16, "amount",
          "исчисленная сумма платы по ставкам для объема в пределах "
          "норматива (лимита) и сверх него"),
        NOTE,
    ],
    "summary": [
        NO,
        C("register", "Налоговый регистр (номер формы)", 16, "text",
          "номер формы детализирующего налогового регистра"),
        C("indicator", "Наименование показателя", 36, "text",
          "наименование показателя детализирующего регистра"),
        C("line", "Строка декларации", 14, "text",
          "строка декларации, в которую переносится показатель"),
        C("amount", "Сумма, тенге", 18, "amount",
          "итог детализирующего регистра за налоговый период"),
        NOTE,
    ],
}

# The property tax register: the value on the 1st of each month and at
# the end of the period, and their average.
_MONTHS = ["01.%02d" % m for m in range(1, 13)]
TABLES["property"] = [
    NO,
    C("inventory", "Инвентарный номер", 14, "id",
      "инвентарный номер объекта"),
    C("object", "Наименование объекта", 26, "text", "наименование объекта"),
] + [
    C("m%02d" % (i + 1), "Балансовая стоимость на %s, тенге" % day, 14,
      "amount", "балансовая стоимость по данным бухгалтерского учета на "
      "%s" % day) for i, day in enumerate(_MONTHS)
] + [
    C("end", "Балансовая стоимость на конец периода, тенге", 15, "amount",
      "балансовая стоимость на последний день налогового периода"),
    # All thirteen dates count; a date left blank counts as a balance of 0,
    # so an object acquired or disposed of during the year is averaged
    # over the whole year.
    C("average", "Среднегодовая стоимость, тенге", 16, "amount",
      "рассчитывается", "SUM({m01}:{end})/13"),
    RATE,
    C("tax", "Сумма налога, тенге", 16, "amount",
      "исчисленная сумма налога"),
    NOTE,
]

# A section of a register sheet: its title (or None), columns, number of
# entry rows, the texts written into them in advance ({(row, column key):
# text}), whether it ends in a totals row (a section for information
# stands outside every total) and the label of that row.
Section = collections.namedtuple(
    "Section", "title columns rows prefill totalled total_label")

# Which columns of each VAT register the summary 2.12 takes, and into which
# of its sections: (section, register, indicator, turnover column, amount
# column).  The sections "charged" and "offset" make the VAT to pay; the
# VAT on imports enters only the offset, through the registers' own offset
# columns (2.5 is paid with form 328.00, 2.6 at customs); the apportioned
# offset of 2.10 is its result, not a column; "info" reaches no total.
VAT_CARRIED = [
    ("charged", 1, "НДС, начисленный по облагаемому обороту", "net", "vat"),
    ("charged", 8, "Корректировка начисленного НДС (+, −)", "net", "vat"),
    ("charged", 7, "НДС за нерезидента, подлежащий уплате", "net", "vat"),
    ("offset", 4, "НДС по приобретениям, относимый в зачет (без "
     "приобретений для облагаемого и освобожденного оборота одновременно)",
     "net", "offset"),
    ("offset", 5, "НДС по импорту товаров из государств — членов ЕАЭС, "
     "уплаченный по заявлениям (форма 328.00), в зачет", "net", "offset"),
    ("offset", 6, "НДС, уплаченный при импорте товаров на таможне, в зачет",
     "net", "offset"),
    ("offset", 7, "НДС, уплаченный за нерезидента, в зачет", "net",
     "offset"),
    ("offset", 10, "НДС по приобретениям для облагаемого и освобожденного "
     "оборота, в зачет по удельному весу", None, "offset"),
    ("offset", 9, "Корректировка НДС, отнесенного в зачет (+, −)", "net",
     "vat"),
    ("info", 2, "Оборот по реализации по нулевой ставке", "net", None),
    ("info", 3, "Освобожденный от НДС оборот", "net", None),
    ("info", 11, "НДС по приобретениям, не относимый в зачет", None, "vat"),
]
VAT_PARTS = {"charged": "vat_summary", "offset": "vat_summary_offset",
             "info": "vat_summary_info"}

# Tables whose sheet holds several sections, each with columns of its own:
# (section title, table key, entry rows, totalled).
SECTIONED = {
    "disposal": [
        ("Раздел 1. Выбывшие фиксированные активы", "disposal", 12, True),
        ("Раздел 2. Стоимостные балансы групп (подгрупп)", "groups", 6,
         True),
    ],
    "vat_summary": [
        ("Раздел 1. НДС начисленный", "vat_summary", 3, True),
        ("Раздел 2. НДС, относимый в зачет", "vat_summary_offset", 6, True),
        ("Раздел 3. Для сведений: в расчет НДС к уплате не входит",
         "vat_summary_info", 3, False),
    ],
}
ENTRY_ROWS = 20

# Rows under the totals that compute a result from them, once for the
# period: (key, text, formula, kind).  In a formula, {N.key} is the total of
# column `key` of section N (0 the first) and {key} an earlier result; in
# the text, {key} is the number of column `key` of the first section.
RESULTS = {
    "vat_summary": [
        ("payable", "НДС к уплате (+) или к уменьшению (−) за налоговый "
         "период: итог раздела 1 − итог раздела 2", "{0.charged}-{1.offset}",
         "amount"),
    ],
    "vat_share": [
        ("share", "Удельный вес облагаемого оборота за налоговый период: "
         "итог графы {taxable} : итог графы {total}",
         "IF({0.total}=0,0,{0.taxable}/{0.total})", "share"),
        ("offset", "НДС в зачет по удельному весу за налоговый период: "
         "итог графы {mixed} × удельный вес (переносится в регистр 2.12)",
         "{0.mixed}*{share}", "amount"),
    ],
}

# Registers kept for a quarter: a row for each month of it.
QUARTER = ("1-й месяц квартала", "2-й месяц квартала", "3-й месяц квартала")
QUARTERLY = ("vat_share", "payroll_summary")

# What a register of each table is for and what one row of it holds;
# {subject} is the declaration line (or lines) the register supports.
ABOUT = {
    "income": ("Накопление доходов для {subject} с переходом от данных "
               "бухгалтерского учета к данным налогового учета.",
               "одна операция: первичный документ, контрагент, сумма по "
               "данным бухгалтерского учета, корректировка и сумма для целей "
               "налогообложения"),
    "expense": ("Накопление расходов, относимых на вычеты по {subject}, с "
                "переходом от данных бухгалтерского учета к сумме вычета.",
                "одна операция: первичный документ, контрагент, расходы по "
                "данным бухгалтерского учета, корректировка и сумма вычета"),
    "adjust": ("Расчет сумм для {subject} по данным бухгалтерского учета "
               "с корректировками для целей налогообложения.",
               "одна операция: первичный документ, контрагент, сумма по "
               "данным бухгалтерского учета, корректировка и сумма для целей "
               "налогообложения"),
    "sales": ("Учет доходов от реализации товаров, работ, услуг для {subject}.",
              "один документ о реализации: покупатель, товары, работы, "
              "услуги, доход по данным бухгалтерского учета, корректировка "
              "и доход для целей налогообложения"),
    "gain": ("Расчет прироста стоимости при реализации имущества, кроме "
             "ценных бумаг и долей участия (их прирост — в регистре 1.02.2), "
             "для {subject}; убыток от реализации показывается отдельно и "
             "прирост не уменьшает.",
             "одна реализация: имущество, даты приобретения и реализации, "
             "стоимость реализации, стоимость приобретения, прирост или "
             "убыток"),
    "gain_securities": ("Расчет прироста стоимости при реализации ценных "
                        "бумаг и долей участия (прирост по иному имуществу "
                        "— в регистре 1.02.1) для {subject}; убыток от "
                        "реализации показывается отдельно и прирост не "
                        "уменьшает.",
                        "одна реализация ценных бумаг одного выпуска или "
                        "доли участия: идентификатор, количество, даты, "
                        "стоимость реализации и приобретения, прирост или "
                        "убыток"),
    "writeoff": ("Учет списанных обязательств перед кредиторами для "
                 "{subject}.",
                 "одно обязательство: кредитор, основание, даты "
                 "возникновения и списания, сумма"),
    "doubtful": ("Учет обязательств, не погашенных в срок, для {subject}.",
                 "одно обязательство: кредитор, договор, дата возникновения, "
                 "срок погашения, срок просрочки и сумма"),
    "provisions": ("Учет движения провизий (резервов) и дохода от снижения "
                   "их размеров для {subject}.",
                   "одна провизия (резерв): документ о создании, остаток на "
                   "начало, создано, использовано, снижение и остаток на "
                   "конец"),
    "disposal": ("Учет выбывших фиксированных активов (раздел 1) и "
                 "стоимостных балансов их групп (подгрупп) (раздел 2) для "
                 "{subject}; доход от выбытия определяется по группе, а не "
                 "по объекту.",
                 "в разделе 1 — один выбывший объект: группа (подгруппа), "
                 "инвентарный номер, дата и документ выбытия, стоимость "
                 "реализации; в разделе 2 — одна группа (подгруппа): "
                 "стоимостный баланс, поступления, выбытие и доход от "
                 "выбытия"),
    "compensation": ("Учет компенсаций, полученных по расходам, ранее "
                     "отнесенным на вычеты, для {subject}.",
                     "одна полученная компенсация: документ, плательщик, "
                     "вычет, по которому она получена, сумма"),
    "gratuitous": ("Учет безвозмездно полученного имущества и его стоимости "
                   "для {subject}.",
                   "одно получение имущества: документ, передающая сторона, "
                   "имущество, основание оценки и стоимость"),
    "trips": ("Учет расходов на служебные командировки для {subject}.",
              "одна командировка одного работника: приказ, место, даты, "
              "число дней и расходы по видам"),
    "losses": ("Учет убытков прошлых лет и их переноса для {subject} "
               "(иные суммы уменьшения — в регистре 1.52.А І).",
               "убыток одного налогового периода: сумма, последний год "
               "переноса, перенесено ранее, переносится в текущем периоде, "
               "не перенесено по истечении срока и остаток"),
    "reductions": ("Учет сумм, на которые уменьшается налогооблагаемый "
                   "доход, кроме переносимых убытков (они — в регистре "
                   "1.52), для {subject}.",
                   "одна сумма уменьшения: документ, вид уменьшения с его "
                   "основанием и сумма"),
    "deposits": ("Учет вознаграждений по банковским вкладам для {subject}.",
                 "одно начисление вознаграждения по одному договору вклада"),
    "grants": ("Учет полученных грантов и их использования для {subject}.",
               "один грант: грантодатель, договор, цель, остаток на начало "
               "периода, получено, использовано и остаток"),
    "dues": ("Учет полученных взносов для {subject}.",
             "один полученный взнос: плательщик, документ, период и сумма"),
    "aid": ("Учет полученной помощи для {subject}.",
            "одно получение помощи: благотворитель или спонсор, форма, "
            "назначение и сумма"),
    "social_order": ("Учет доходов по договорам государственного "
                     "социального заказа для {subject}.",
                     "одно поступление по одному договору"),
    "fines": ("Учет штрафов, пеней, неустоек для {subject}.",
              "одна санкция: документ, контрагент, договор, вид и суммы"),
    "summary": ("Свод итогов детализирующих регистров для {subject}.",
                "один детализирующий регистр и его итог за налоговый "
                "период"),
    "vat_sales": ("Журнал облагаемого оборота по реализации товаров, "
                  "работ, услуг и начисленного НДС для {subject}.",
                  "один электронный счет-фактура на реализацию: его "
                  "регистрационный номер, покупатель, размер оборота и "
                  "сумма НДС"),
    "vat_zero": ("Учет оборота по реализации, облагаемого по нулевой "
                 "ставке (экспорт товаров), с документами, которые его "
                 "подтверждают, для {subject}.",
                 "одна экспортная поставка: счет-фактура, покупатель, "
                 "страна назначения, подтверждающие документы и размер "
                 "оборота"),
    "vat_exempt": ("Учет освобожденного от НДС оборота с основанием "
                   "освобождения для {subject}.",
                   "одна реализация: документ, покупатель, основание "
                   "освобождения и размер оборота"),
    "vat_purchases": ("Учет НДС по приобретенным товарам, работам, "
                      "услугам, относимого в зачет, для {subject}.",
                      "один электронный счет-фактура поставщика: его "
                      "регистрационный номер, поставщик, стоимость, сумма "
                      "НДС и НДС в зачет"),
    "vat_import_eaeu": ("Учет НДС по товарам, импортированным с территории "
                        "государств — членов ЕАЭС, по заявлениям о ввозе "
                        "товаров и уплате косвенных налогов для {subject}.",
                        "одно заявление о ввозе товаров: поставщик, "
                        "государство, стоимость товаров, уплаченный и "
                        "относимый в зачет НДС"),
    "vat_import": ("Учет НДС по товарам, импортированным из стран, не "
                   "входящих в ЕАЭС, по декларациям на товары для "
                   "{subject}.",
                   "одна декларация на товары: поставщик, страна, стоимость "
                   "товаров, уплаченный и относимый в зачет НДС"),
    "vat_nonresident": ("Учет НДС за нерезидента по приобретенным у него "
                        "работам, услугам для {subject}.",
                        "один оборот по приобретению работ, услуг у "
                        "нерезидента: договор, стоимость, налог и документ "
                        "об его уплате"),
    "vat_adjust_sales": ("Учет корректировок облагаемого оборота и "
                         "начисленного НДС (возврат товаров покупателем, "
                         "скидки, списание дебиторской задолженности) для "
                         "{subject}.",
                         "одна корректировка: основание, дополнительный или "
                         "исправленный ЭСФ, покупатель и изменение оборота "
                         "и НДС"),
    "vat_adjust_offset": ("Учет корректировок НДС, отнесенного в зачет "
                          "(возврат товаров поставщику, скидки, "
                          "неоплаченная кредиторская задолженность, "
                          "использование в необлагаемом обороте), для "
                          "{subject}.",
                          "одна корректировка: основание, ЭСФ, поставщик и "
                          "изменение стоимости и НДС в зачет"),
    "vat_share": ("Расчет удельного веса облагаемого оборота и НДС, "
                  "относимого в зачет пропорциональным методом, для "
                  "{subject}: обороты по месяцам квартала, удельный вес и "
                  "НДС в зачет — один раз за налоговый период, по итогам "
                  "квартала (строки под строкой «Итого за квартал»).",
                  "один месяц квартала: облагаемый и освобожденный "
                  "обороты и НДС по приобретениям для обоих видов оборота"),
    "vat_not_offset": ("Учет НДС по приобретениям, который не относится в "
                       "зачет, и того, куда он отнесен, для {subject}.",
                       "одно приобретение: документ, поставщик, причина, по "
                       "которой НДС не относится в зачет, и сумма"),
    "vat_summary": ("Свод показателей детализирующих регистров по НДС для "
                    "{subject}: раздел 1 — НДС начисленный, раздел 2 — НДС "
                    "в зачет, НДС к уплате (к уменьшению) — их разность; "
                    "раздел 3 — обороты без НДС и НДС, не относимый в "
                    "зачет, для сведений, вне всех итогов. Каждая строка "
                    "называет графы детализирующего регистра, из которых "
                    "переносится показатель.",
                    "один показатель одного детализирующего регистра: "
                    "строка декларации, оборот и сумма НДС"),
    "payroll_summary": ("Учет доходов работников, индивидуального "
                        "подоходного налога, социального налога, "
                        "социальных отчислений, пенсионных взносов и "
                        "взносов и отчислений на медицинское страхование "
                        "для {subject}: свод по трем месяцам квартала "
                        "(лист «Налог.рег.200.00»), ИПН по работникам (лист "
                        "«Налог.рег.200.01»), социальный налог и социальные "
                        "отчисления по работникам (лист «Налог.рег.200.03»).",
                        "один месяц налогового периода (лист "
                        "«Налог.рег.200.00») или доход одного работника за "
                        "один месяц (другие листы), графы в порядке расчета"),
    "payroll_pension": ("Учет обязательных пенсионных взносов и взносов и "
                        "отчислений на обязательное социальное медицинское "
                        "страхование по работникам для {subject}, каждый "
                        "платеж со своей базой: удержанные из дохода "
                        "работника (ОПВ, ВОСМС) отдельно от уплачиваемых "
                        "за счет средств работодателя (ОППВ, ОПВР, ООСМС); "
                        "лист «Справочники» — список работников с их "
                        "статусами (пенсионер, инвалидность, нерезидент, "
                        "вредные условия труда).",
                        "доход одного работника за один месяц и взносы и "
                        "отчисления с него"),
    "payroll_contracts": ("Учет доходов физических лиц по договорам "
                          "гражданско-правового характера, удержанных с них "
                          "ИПН, взносов и исчисленных отчислений для "
                          "{subject}.",
                          "доход одного физического лица по одному акту "
                          "за один месяц, в порядке расчета"),
    "transport": ("Расчет налога на транспортные средства по каждому "
                  "транспортному средству.",
                  "одно транспортное средство: номерной знак, вид, "
                  "двигатель, месяцы владения и сумма налога"),
    "land": ("Расчет земельного налога по каждому земельному участку.",
             "один земельный участок: кадастровый номер, местоположение, "
             "целевое назначение, площадь и сумма налога"),
    "property": ("Расчет среднегодовой стоимости объектов и налога на "
                 "имущество.",
                 "один объект: балансовая стоимость на 1-е число каждого "
                 "месяца и на конец периода, среднегодовая стоимость и "
                 "сумма налога"),
    "emissions": ("Расчет платы за негативное воздействие на окружающую "
                  "среду по источникам и загрязняющим веществам, с "
                  "нормативами (лимитами) по экологическому разрешению и "
                  "объемами сверх них.",
                  "одно вещество (вид отходов) одного источника: "
                  "разрешение, норматив (лимит), фактический объем, объем "
                  "в пределах норматива (база платы), объем сверх "
                  "норматива и сумма платы"),
}

# Tables of the 100.00 registers whose line has a table of its own; the
# other lines take "income" (up to 018), "expense" (019 to 040) or
# "adjust" (after 040).
LINE_TABLES = {
    "100.00.001": "sales", "100.00.002": "gain", "100.00.003": "writeoff",
    "100.00.004": "doubtful", "100.00.006": "provisions",
    "100.00.008": "disposal", "100.00.009": "compensation",
    "100.00.010": "gratuitous", "100.00.020": "fines",
    "100.00.037": "trips", "100.00.052": "losses",
    "100.10.001": "deposits", "100.10.002": "grants",
    "100.10.003": "dues", "100.10.004": "dues", "100.10.005": "dues",
    "100.10.006": "aid", "100.10.007": "aid", "100.10.008": "gratuitous",
    "100.10.010": "social_order",
}


def _line_table(line):
    if line in LINE_TABLES:
        return LINE_TABLES[line]
    if line.startswith("100.10."):
        return "income"
    number = int(line.rsplit(".", 1)[1])
    return "income" if number < 19 else "expense" if number <= 40 \
        else "adjust"


SPARE = ("Лист2", "Лист3")
PLAIN = ("Лист1",) + SPARE


def _r(doc, number, label, sheets, lines, form, table, blank=(),
       details=(), combined=(), shown=None, tables=None):
    """shown: the registers the file holds, as its title names them (the
    number where it is one register); tables: sheet name -> table key where
    the sheets hold different tables."""
    return dict(doc=doc, number=number, label=label, sheets=tuple(sheets),
                lines=tuple(lines), form=form, table=table,
                blank=tuple(blank), details=tuple(details),
                combined=tuple(combined), shown=shown or number,
                tables=dict(tables or {}))


def _cit(doc, number, line, label=None, sheet=None, extra=(), table=None,
         lines=None, details=(), combined=()):
    """A register of form 100.00: one sheet named after its line, the spare
    sheets `extra` after it."""
    return _r(doc, number, label or "Форма %s." % number,
              (sheet or line,) + tuple(extra), lines or (line,), "100.00",
              table or _line_table(line), extra, details, combined)


def _app(doc, number, line, label=None, sheet=None, table=None,
         details=(), combined=(), lines=None, shown=None):
    """A register of appendix 100.10."""
    return _r(doc, number, label or "Форма %s" % number, (sheet or line,),
              lines or (line,), "100.10", table or _line_table(line), (),
              details, combined, shown)


REGISTERS = [
    # Form 100.00, page "НР 100" of the catalogue.
    _cit(1, "1.01", "100.00.001"),
    _cit(2, "1.02.1", "100.00.002"),
    _cit(3, "1.02.2", "100.00.002", extra=SPARE, table="gain_securities"),
    _cit(4, "1.03", "100.00.003"),
    _cit(5, "1.04", "100.00.004"),
    _cit(6, "1.06", "100.00.006"),
    _cit(7, "1.07", "100.00.007"),
    _cit(8, "1.08", "100.00.008"),
    _cit(9, "1.09", "100.00.009"),
    _cit(10, "1.10", "100.00.010"),
    _cit(11, "1.11", "100.00.011"),
    _cit(12, "1.14", "100.00.014", table="summary",
         details=("1.14.1", "1.14.2", "1.14.3", "1.14.4")),
    _cit(13, "1.14.1", "100.00.014"),
    _cit(14, "1.14.2", "100.00.014", label="Форма 1.14.2"),
    _cit(15, "1.14.3 и 1.35", "100.00.014", table="adjust",
         lines=("100.00.014", "100.00.035"),
         combined=("100.00.014", "100.00.035")),
    _cit(16, "1.14.4", "100.00.014"),
    _cit(17, "1.16", "100.00.016"),
    _cit(18, "1.17", "100.00.017"),
    _cit(19, "1.19", "100.00.019"),
    _cit(20, "1.20", "100.00.020"),
    _cit(21, "1.21", "100.00.021"),
    _cit(22, "1.22", "100.00.022"),
    _cit(23, "1.23. упр", "100.00.023"),
    _cit(24, "1.23", "100.00.023"),
    _cit(25, "1.24", "100.00.024"),
    _cit(26, "1.25", "100.00.025"),
    _cit(27, "1.31", "100.00.031"),
    _cit(28, "1.32", "100.00.032"),
    _cit(29, "1.34", "100.00.034"),
    _cit(30, "1.36", "100.00.036", extra=SPARE),
    _cit(31, "1.37", "100.00.037"),
    _cit(32, "1.38", "100.00.038", extra=SPARE),
    _cit(33, "1.39", "100.00.039", table="summary",
         details=("1.39.1", "1.39.2")),
    # DOC34 is headed "Форма 1.39.1" (no full stop); the catalogue opens it
    # with the button captioned "НР 1.39.2", and DOC35 with "НР 1.39.1".
    _cit(34, "1.39.1", "100.00.039", label="Форма 1.39.1"),
    _cit(35, "1.39.2", "100.00.039"),
    _cit(36, "1.41", "100.00.041"),
    _cit(37, "1.42", "100.00.042"),
    _cit(38, "1.43", "100.00.043"),
    _cit(39, "1.46.11", "100.00.046", lines=("100.00.046", "100.12"),
         combined=("100.00.046", "100.12")),
    _cit(40, "1.50", "100.00.050"),
    _cit(41, "1.52", "100.00.052"),
    _cit(42, "1.52.А І", "100.00.052", label="Форма 1.52.А І",
         sheet="100.00.052 ", table="reductions"),

    # Appendix 100.10, page "НР 100.10".
    _app(43, "1.10.01", "100.10.001"),
    _app(44, "1.10.02", "100.10.002"),
    _app(45, "1.10.03", "100.10.003"),
    _app(46, "1.10.04", "100.10.004"),
    _app(47, "1.10.05", "100.10.005"),
    _app(48, "1.10.06", "100.10.006"),
    _app(49, "1.10.07", "100.10.007"),
    _app(50, "1.10.08", "100.10.008"),
    _app(51, "1.10.09", "100.10.009", lines=("100.10.009", "100.10.014.16"),
         combined=("100.10.009", "100.10.014.16")),
    _app(52, "1.10.10", "100.10.010"),
    _app(53, "1.10.14", "100.10.014", table="summary",
         details=tuple("1.10.14.%d" % n for n in range(1, 22))),
    _app(54, "1.10.14.1", "100.10.014", shown="1.10.14.1–1.10.14.10",
         combined=tuple("1.10.14.%d" % n for n in range(1, 11))),
    _app(55, "1.10.14.11", "100.10.014"),
    # The part 100.10.014.16 (register 1.10.14.16) is kept with line
    # 100.10.009 in DOC51 only, so that it is subtotalled once.
    _app(56, "1.10.14.12", "100.10.014", sheet="100.10.014 ",
         shown="1.10.14.12–1.10.14.15, 1.10.14.17, 1.10.14.18 и "
         "1.10.14.21",
         combined=tuple("1.10.14.%d" % n for n in (12, 13, 14, 15, 17, 18,
                                                    21))),
    _app(57, "1.10.14.19", "100.10.014", label="Форма 1.10.14 ХІХ",
         sheet="100.10.001"),
    _app(58, "1.10.14.20", "100.10.014", label="Форма 1.14.ХХ",
         sheet="100.10.014 ХХ"),
    _app(59, "1.10.15", "100.10.015"),
    _app(60, "1.10.16", "100.10.016"),
    _app(61, "1.10.17", "100.10.017"),
    _app(62, "1.10.18", "100.10.018"),
]

# Value added tax, page "НР 300": registers 2.1 to 2.12, numbered in the
# text order of their labels (2.1, 2.10, 2.11, 2.12, 2.2 ... 2.9).  Which
# register keeps which part of the accounting is this list's own design:
# register number -> (table, subject in its title).
# register number -> table; what each is for is its subject in the catalogue.
VAT_REGISTERS = {
    1: "vat_sales", 2: "vat_zero", 3: "vat_exempt", 4: "vat_purchases",
    5: "vat_import_eaeu", 6: "vat_import", 7: "vat_nonresident",
    8: "vat_adjust_sales", 9: "vat_adjust_offset", 10: "vat_share",
    11: "vat_not_offset", 12: "vat_summary",
}
for _doc, _n in zip(range(63, 75), [1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9]):
    REGISTERS.append(_r(
        _doc, "2.%d" % _n, "Форма 2.%d." % _n, PLAIN, (), "300.00",
        VAT_REGISTERS[_n], SPARE,
        details=(tuple("2.%d" % n for n in range(1, 12))
                 if VAT_REGISTERS[_n] == "vat_summary" else ())))

# Other registers, page "Другие НР".
REGISTERS += [
    _r(80, "4.2", "Форма 4.2.", PLAIN, (), "700.00", "land", SPARE),
    _r(81, "4.3", "Форма 4.3.", PLAIN, (), "700.00", "property", SPARE),
    _r(82, "3.1", "Форма 3.1",
       ("Налог.рег.200.00", "Налог.рег.200.01", "Налог.рег.200.03"),
       ("200.00", "200.01", "200.03"), "200.00", "payroll_summary",
       tables={"Налог.рег.200.01": "payroll_ipn",
               "Налог.рег.200.03": "payroll_social"}),
    _r(83, "3.2", "Форма 3.2", ("Налог.рег.200.02 ", "Справочники"),
       ("200.02",), "200.00", "payroll_pension"),
    _r(84, "3.3", "Форма 3.3", ("Налог.рег.200.04 ",), ("200.04",), "200.00",
       "payroll_contracts"),
    _r(85, "4.1", "Форма 4.1.", PLAIN, (), "700.00", "transport", SPARE),
    _r(86, "4.4", "Форма 4.4", ("Налог.рег.870.00",), (), "870.00",
       "emissions"),
]

# Sheets that hold a reference list instead of the register table.
REFERENCE_SHEETS = {"Справочники": "staff"}


def _line_phrase(line):
    return "%s «%s»" % (line, LINE_NAMES.get(line, BLANK_NAME))


def _is_line(line):
    """A line of form 100.00 or of appendix 100.10 (or a part of one, such
    as 100.10.014.16), as against a whole appendix such as 100.12."""
    return line.startswith(("100.00.", "100.10."))


def _subject(reg):
    """The declaration line(s) or form a register serves, for its purpose."""
    if reg["form"] in ("100.00", "100.10"):
        lines = [l for l in reg["lines"] if _is_line(l)]
        others = [l for l in reg["lines"] if l not in lines]
        text = ("строк " if len(lines) > 1 else "строки ") + " и ".join(
            _line_phrase(l) for l in lines)
        text += (" декларации 100.00" if reg["form"] == "100.00"
                 else " приложения 100.10")
        if others:
            text += " и приложения " + ", ".join(others)
        return text
    if reg["form"] == "300.00":
        return "декларации по налогу на добавленную стоимость (форма 300.00)"
    return "декларации (форма %s)" % reg["form"]


def _attach_catalogue():
    listed = catalogue.entries()
    for reg in REGISTERS:
        entry = listed.get("DOC%d" % reg["doc"])
        if entry is None:
            raise catalogue.CatalogueError("DOC%d is not in the catalogue"
                                           % reg["doc"])
        reg["button"] = entry.caption
        reg["file"] = entry.file
        reg["subject"] = entry.subject
        purpose, row = ABOUT[reg["table"]]
        reg["purpose"] = purpose.format(subject=_subject(reg))
        reg["row"] = row


_attach_catalogue()


def _table_key(reg, sheet):
    return reg["tables"].get(sheet, reg["table"])


def _with_line_column(reg, columns):
    if reg["combined"]:
        return columns[:1] + [_line_column(reg["combined"])] + columns[1:]
    return columns


def sections_of(reg, sheet=None):
    """The sections of a register sheet (see the module docstring)."""
    key = _table_key(reg, sheet)
    if key == "vat_summary":
        return [Section(title, list(TABLES[table]), rows,
                        _vat_summary_rows(part), totalled, "Итого")
                for (title, table, rows, totalled), part
                in zip(SECTIONED[key], ("charged", "offset", "info"))]
    if key in SECTIONED:
        return [Section(title, _with_line_column(reg, list(TABLES[table])),
                        rows, {}, totalled, "Итого по разделу")
                for title, table, rows, totalled in SECTIONED[key]]
    columns = _with_line_column(reg, list(TABLES[key]))
    if key in QUARTERLY:
        prefill = {(i, "month"): month for i, month in enumerate(QUARTER)}
        return [Section(None, columns, len(QUARTER), prefill, True,
                        "Итого за квартал")]
    if reg["details"]:
        return [Section(None, columns, len(reg["details"]),
                        _summary_rows(reg), True, "Итого")]
    return [Section(None, columns, ENTRY_ROWS, {}, True, "Итого")]


def results_of(reg, sheet=None):
    """The result rows under a sheet's totals (see RESULTS), their texts
    with the columns' numbers."""
    results = RESULTS.get(_table_key(reg, sheet), [])
    if not results:
        return []
    numbers = {c.key: i for i, c in enumerate(
        sections_of(reg, sheet)[0].columns, 1)}
    return [(key, text.format(**numbers), formula, kind)
            for key, text, formula, kind in results]


def columns_of(reg, sheet=None):
    """The columns of a register's table (of its first section); for a
    reference sheet such as "Справочники", the columns of that list."""
    if sheet in REFERENCE_SHEETS:
        return list(TABLES[REFERENCE_SHEETS[sheet]])
    return sections_of(reg, sheet)[0].columns


def tables_of(reg, sheet):
    """The different column sets of a sheet, in order."""
    if sheet in REFERENCE_SHEETS:
        return [columns_of(reg, sheet)]
    found = []
    for section in sections_of(reg, sheet):
        if section.columns not in found:
            found.append(section.columns)
    return found


def formula_text(columns, column):
    """A formula column's rule in words, with the columns' numbers."""
    number = {c.key: str(i) for i, c in enumerate(columns, 1)}
    return _formula_words(column.formula, number)


def _formula_words(formula, number):
    """A formula in words; number: {key: its name, e.g. a column number}."""

    def words(text):
        for key in sorted(number, key=len, reverse=True):
            text = text.replace("{%s}" % key, "графа " + number[key])
        for sign, word in (("+", " + "), ("-", " − "), ("*", " × "),
                           ("/", " : ")):
            text = text.replace(sign, word)
        return text

    if formula.startswith("SUM("):
        span, divisor = formula[len("SUM({"):].split(")/")
        first, last = span.rstrip("}").split("}:{")
        return ("сумма граф %s–%s, деленная на %s; незаполненная графа "
                "считается равной нулю" % (number[first], number[last],
                                           divisor))
    if formula.startswith("IF(COUNT("):
        inputs, rest = formula[len("IF(COUNT("):].split(")<2,\"\",", 1)
        names = " и ".join(words(key) for key in inputs.split(","))
        return "%s; рассчитывается, когда заполнены %s" % (
            _formula_words(rest[:-1], number), names.replace("графа", "графы", 1).replace(" и графа", " и"))
    if formula.startswith("MIN("):
        a, b = formula[len("MIN("):-1].split(",")
        return "меньшая из величин: %s или %s" % (words(a), words(b))
    if formula.startswith("IF("):
        test, zero, value = formula[len("IF("):-1].split(",")
        return "%s; 0, если %s" % (words(value),
                                   words(test).replace("=0", " равна нулю"))
    if formula.startswith("MAX("):
        value = formula[len("MAX("):-1].split(",")[0]
        return "%s, если разность больше нуля; иначе 0" % words(value)
    return words(formula)


def is_summary(reg):
    return reg["table"] in ("summary", "vat_summary")


def title_of(reg):
    """The register's heading: the registers the file holds, and the
    declaration line(s) they support with the line's name, or a marked
    blank where the name is not known."""
    head = ("Сводный налоговый регистр %s" if is_summary(reg)
            else "Налоговый регистр %s") % reg["shown"]
    lines = reg["lines"]
    if reg["form"] in ("100.00", "100.10"):
        parts = [_line_phrase(line) if _is_line(line)
                 else "приложению %s" % line for line in lines]
        word = "строкам" if len(parts) > 1 else "строке"
        title = "%s к %s %s" % (head, word, " и ".join(parts))
        # Registers that share a line say which part of it each keeps.
        if ": " in reg["subject"] and not is_summary(reg):
            title += "; " + reg["subject"].split(": ", 1)[1]
        return title
    if reg["form"] == "300.00":
        if is_summary(reg):
            return ("%s по налогу на добавленную стоимость (форма 300.00)"
                    % head)
        return ("%s по налогу на добавленную стоимость: %s (форма 300.00); "
                "в сводный регистр 2.12 переносятся: %s"
                % (head, reg["subject"], vat_carried_text(reg)))
    if reg["form"] == "200.00":
        forms = ", ".join(lines)
        return ("%s по индивидуальному подоходному налогу и социальному "
                "налогу (%s %s)" % (head, "формы" if len(lines) > 1
                                    else "форма", forms))
    return "%s — %s (форма %s)" % (head, reg["subject"], reg["form"])


def sheet_title(reg, sheet):
    """The heading of one register sheet: payroll sheets say what each of
    them holds (the register's subject names them in order, "; " apart)."""
    if reg["form"] == "200.00":
        sheets = [s for s in reg["sheets"] if s not in REFERENCE_SHEETS]
        holds = reg["subject"].split("; ")[sheets.index(sheet)]
        return ("Налоговый регистр %s по индивидуальному подоходному налогу "
                "и социальному налогу, лист «%s»: %s"
                % (reg["number"], sheet.strip(), holds))
    return title_of(reg)


def column_number(reg, key, sheet=None):
    """The number of column `key` as printed (1 the first)."""
    for section in sections_of(reg, sheet):
        for i, column in enumerate(section.columns, 1):
            if column.key == key:
                return i, column
    raise KeyError("%s has no column %r" % (reg["number"], key))


def _by_number(number):
    return next(r for r in REGISTERS if r["number"] == number)


def _vat_summary_rows(part):
    """The rows of one section of the VAT summary: each detail register
    with the columns it carries."""
    rows = {}
    for i, (_, n, text, turnover, amount) in enumerate(
            c for c in VAT_CARRIED if c[0] == part):
        reg = _by_number("2.%d" % n)
        rows[(i, "register")] = reg["number"]
        rows[(i, "indicator")] = "%s (%s)" % (text, carried_columns(
            reg, turnover, amount))
    return rows


def carried_columns(reg, turnover, amount):
    """Names the columns of a VAT register that the summary takes."""
    numbers, rows = [], []
    for key in (turnover, amount):
        if key is None:
            continue
        if any(k == key for k, *_ in results_of(reg)):
            rows.append("строка «%s»" % next(
                t for k, t, *_ in results_of(reg) if k == key).split(":")[0])
        else:
            numbers.append(str(column_number(reg, key)[0]))
    names = (["итоги граф " + " и ".join(numbers)] if len(numbers) > 1
             else ["итог графы " + numbers[0]] if numbers else []) + rows
    return " и ".join(names)


def vat_carried_text(reg):
    """What the summary 2.12 takes from a VAT register, for its title."""
    found = []
    for part, n, _, turnover, amount in VAT_CARRIED:
        if "2.%d" % n != reg["number"]:
            continue
        where = {"charged": "в раздел 1 (НДС начисленный)",
                 "offset": "в раздел 2 (НДС в зачет)",
                 "info": "в раздел 3 (для сведений)"}[part]
        found.append("%s — %s" % (carried_columns(reg, turnover, amount),
                                  where))
    return "; ".join(found)


# A part of a line kept in a register of its own number: the register
# that subtotals it.
SUBLINE_REGISTERS = {"100.10.014.16": "1.10.14.16"}


def where_kept(number):
    """(register file, subtotal) that keeps detail register `number`: the
    subtotal is the line or register of a combined register to carry, or
    None where the register's total is carried."""
    for reg in REGISTERS:
        if reg["number"] == number and not reg["combined"]:
            return reg, None
        for choice in reg["combined"]:
            own = SUBLINE_REGISTERS.get(choice, choice)
            if own == number:
                return reg, choice
        if reg["combined"] and " и " in reg["number"]:
            for part, choice in zip(reg["number"].split(" и "),
                                    reg["combined"]):
                if part == number:
                    return reg, choice
    raise KeyError(number)


def carried_total(reg):
    """The column of a detail register that its summary takes: the amount
    for tax purposes where there is one, else the last money column."""
    columns = sections_of(reg)[-1].columns
    keys = [c.key for c in columns if c.kind == "amount"]
    key = "tax" if "tax" in keys else keys[-1]
    return column_number(reg, key)


def _summary_rows(reg):
    """What a summary register of form 100.00 lists in advance: a row for
    each detail register and the total or subtotal it carries."""
    prefill = {}
    for i, number in enumerate(reg["details"]):
        prefill[(i, "register")] = number
        prefill[(i, "line")] = reg["lines"][0]
        kept, choice = where_kept(number)
        n, column = carried_total(kept)
        if choice:
            prefill[(i, "indicator")] = (
                "Подытог «%s», графа %d" % (choice, n))
        else:
            prefill[(i, "indicator")] = "Итог графы %d" % n
    return prefill


def by_doc():
    return {reg["doc"]: reg for reg in REGISTERS}
