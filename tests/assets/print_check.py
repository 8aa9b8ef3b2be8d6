#!/usr/bin/python3
# -*- coding: utf-8 -*-
"""Prints the templates the way a user would (LibreOffice's PDF export, A4
as each sheet's page setup says) and checks the printout:

  - no text of a workbook prints smaller than 7 pt;
  - each register sheet prints on one page, or, where it is wider than a
    page, on one page for each block of columns between its page breaks,
    with its first columns repeated on each; so no page is left holding
    only repeated headings, "Итого" and the signatures;
  - every printed page of a register sheet carries the sheet's title,
    whole (so no page of figures is printed without it, and no line of a
    long title is cut off);
  - the table of the list of registers (DOC77) prints every sheet name
    whole, on one line.

    /usr/bin/python3 tests/assets/print_check.py <assets-dir>

check_assets.py calls run(); it is skipped with a message when LibreOffice
(Calc and Writer) or PyMuPDF (Debian: python3-fitz) is missing.  Only
copies of the files are printed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

import xlrd

SMALLEST_POINTS = 7.0
RULES = "DOC77.doc"
# The list of registers in DOC77 lies between these two headings.
LIST = ("5. Перечень налоговых регистров", "6. Налоговые регистры")
# A tMemFunc token: the print titles name columns as well as rows.
COLUMNS_AND_ROWS = 0x29


def missing_tools():
    """Why the check cannot run here, or None."""
    if shutil.which("soffice") is None:
        return "soffice is not installed (libreoffice-calc-nogui)"
    for library, package in (("libsclo.so", "libreoffice-calc-nogui"),
                             ("libswlo.so", "libreoffice-writer-nogui")):
        if not os.path.exists("/usr/lib/libreoffice/program/" + library):
            return "%s is not installed" % package
    try:
        import fitz  # noqa: F401
    except ImportError:
        return "PyMuPDF is missing (python3-fitz)"
    return None


def to_pdf(paths, out_dir):
    """Prints each file to out_dir/<name>.pdf with a private LibreOffice."""
    profile = tempfile.mkdtemp(prefix="korventa-print-")
    try:
        subprocess.run(
            ["soffice", "--headless", "--norestore",
             "-env:UserInstallation=file://" + profile,
             "--convert-to", "pdf", "--outdir", out_dir] + list(paths),
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            timeout=600)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def text_sizes(pdf):
    """The sizes of all printed text spans, in points, and the pages."""
    import fitz
    doc = fitz.open(pdf)
    sizes = [span["size"] for page in doc
             for block in page.get_text("dict")["blocks"]
             for line in block.get("lines", [])
             for span in line["spans"] if span["text"].strip()]
    return sizes, doc.page_count


def expected_pages(path):
    """(pages, problems): a page for every register sheet and one more for
    each vertical page break; a sheet with breaks repeats its first
    columns."""
    book = xlrd.open_workbook(path, formatting_info=True)
    titles = {n.scope: n for n in book.name_obj_list
              if n.name == "Print_Titles"}
    pages, problems = 0, []
    for index, sheet in enumerate(book.sheets()):
        if sheet.nrows == 0:
            continue
        breaks = sheet.vertical_page_breaks
        pages += 1 + len(breaks)
        name = titles.get(index)
        if breaks and (name is None or not name.raw_formula or
                       name.raw_formula[0] != COLUMNS_AND_ROWS):
            problems.append("%s, sheet %r: printed across %d pages without "
                            "its first columns repeated"
                            % (os.path.basename(path), sheet.name,
                               1 + len(breaks)))
    return pages, problems


def page_titles(path):
    """The title each printed page must show, page by page: the sheet's
    title (its third row) on each of the sheet's pages."""
    book = xlrd.open_workbook(path, formatting_info=True)
    titles = []
    for sheet in book.sheets():
        if sheet.nrows == 0:
            continue
        title = next((str(v) for v in sheet.row_values(2) if v != ""), "") \
            if sheet.nrows > 2 else ""
        titles += [title] * (1 + len(sheet.vertical_page_breaks))
    return titles


def check_titles(name, pdf, titles):
    """Each page holds its sheet's title whole (compared without the line
    breaks and spaces the layout puts in)."""
    import fitz
    problems = []
    for number, (page, title) in enumerate(zip(fitz.open(pdf), titles), 1):
        printed = "".join(page.get_text("text").split())
        if "".join(title.split()) not in printed:
            problems.append("%s: page %d does not print the title %r whole"
                            % (name, number, title[:80]))
    return problems


def sheet_names(folder, names):
    found = set()
    for name in names:
        book = xlrd.open_workbook(os.path.join(folder, name), on_demand=True)
        found |= {s.strip() for s in book.sheet_names()
                  if s not in ("Лист2", "Лист3")}
    return sorted(found)


def list_lines(pdf):
    """The printed lines of the list of registers."""
    import fitz
    lines = [line.strip() for page in fitz.open(pdf)
             for line in page.get_text("text").split("\n")]
    start = next(i for i, l in enumerate(lines) if l.startswith(LIST[0]))
    end = next(i for i, l in enumerate(lines) if l.startswith(LIST[1]))
    return lines[start:end]


def run(folder, names):
    """Problems of the printout of the workbooks `names` in `folder` and of
    the list of registers, as a list of strings."""
    work = tempfile.mkdtemp(prefix="korventa-printout-")
    problems = []
    try:
        copies = []
        for name in names + [RULES]:
            copies.append(os.path.join(work, name))
            shutil.copyfile(os.path.join(folder, name), copies[-1])
        to_pdf(copies, work)
        for name in names:
            pdf = os.path.join(work, os.path.splitext(name)[0] + ".pdf")
            if not os.path.exists(pdf):
                problems.append("%s: LibreOffice printed nothing" % name)
                continue
            sizes, pages = text_sizes(pdf)
            smallest = min(sizes) if sizes else 0
            if smallest < SMALLEST_POINTS:
                problems.append("%s: text prints at %.1f pt, smaller than "
                                "%.0f pt" % (name, smallest,
                                             SMALLEST_POINTS))
            want, wrong = expected_pages(os.path.join(folder, name))
            problems += wrong
            problems += check_titles(name, pdf, page_titles(
                os.path.join(folder, name)))
            if pages != want:
                problems.append("%s: prints on %d pages, expected %d"
                                % (name, pages, want))
        lines = list_lines(os.path.join(work, "DOC77.pdf"))
        for sheet in sheet_names(folder, names):
            if not any(sheet in line for line in lines):
                problems.append("%s: the sheet name %r is broken across "
                                "lines or missing" % (RULES, sheet))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: print_check.py <assets-dir>")
    why = missing_tools()
    if why:
        print("SKIP", why)
        sys.exit(0)
    templates = os.path.join(sys.argv[1], "templates")
    found = run(templates, sorted(n for n in os.listdir(templates)
                                  if n.endswith(".xls")))
    for problem in found:
        print("FAIL", problem)
    print("%d problems" % len(found))
    sys.exit(1 if found else 0)
