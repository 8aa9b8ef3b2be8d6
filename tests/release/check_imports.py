#!/usr/bin/python3
"""Fails when an executable imports a DLL or a function that is not on the committed list.

    check_imports.py LIST PROGRAM.exe...

Reads the import table and the delay-import table of each program (pefile, the Debian package
python3-pefile) and prints every DLL!function that the list lacks. The list holds what has
been checked to exist on the oldest Windows the program supports; a new import fails here until
someone has checked it and added it (see the list's head).
"""
import sys

import pefile


def read_list(path):
    allowed = set()
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            entry = line.split("#", 1)[0].strip()
            if not entry:
                continue
            dll, bang, function = entry.partition("!")
            if not bang or not dll or not function or " " in entry:
                sys.exit(f"{path}:{number}: expected DLL!function, found {line.strip()!r}")
            allowed.add((dll.lower(), function))
    return allowed


def imports_of(path):
    image = pefile.PE(path, fast_load=True)
    image.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"],
    ])
    found = set()
    for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for dll in getattr(image, table, []):
            name = dll.dll.decode("ascii").lower()
            for function in dll.imports:
                found.add((name, function.name.decode("ascii") if function.name else f"#{function.ordinal}"))
    if not found:
        sys.exit(f"{path}: no imports read; not a program?")
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    allowed = read_list(sys.argv[1])
    failed = False
    for program in sys.argv[2:]:
        unchecked = sorted(imports_of(program) - allowed)
        for dll, function in unchecked:
            print(f"{program}: imports {dll}!{function}, which is not on the list of checked imports")
        failed = failed or bool(unchecked)
        if not unchecked:
            print(f"{program}: every import is on the list")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
