#!/usr/bin/python3
"""Fails when an executable imports a DLL or a function that is not on the committed list.

    check_imports.py LIST [--static STATIC_LIST] PROGRAM.exe...

Reads the import table and the delay-import table of each program (pefile, the Debian package
python3-pefile) and prints every DLL!function that the list lacks. The list holds what has
been checked to exist on the oldest Windows the program supports; a new import fails here until
someone has checked it and added it (see the list's head). With --static, every DLL of the
import table (loaded before the program's first instruction) must also be on STATIC_LIST.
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


def read_dlls(path):
    with open(path, encoding="utf-8") as lines:
        return {line.split("#", 1)[0].strip().lower() for line in lines} - {""}


def import_tables(path):
    """(the parsed image, [(static?, DLL entry)] of its import and delay-import tables)."""
    image = pefile.PE(path, fast_load=True)
    image.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"],
    ])
    entries = [(table == "DIRECTORY_ENTRY_IMPORT", dll)
               for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT")
               for dll in getattr(image, table, [])]
    return image, entries


def imports_of(path):
    found = set()
    static = set()
    for is_static, dll in import_tables(path)[1]:
        name = dll.dll.decode("ascii").lower()
        if is_static:
            static.add(name)
        for function in dll.imports:
            found.add((name, function.name.decode("ascii") if function.name else f"#{function.ordinal}"))
    if not found:
        sys.exit(f"{path}: no imports read; not a program?")
    return found, static


def main():
    arguments = sys.argv[1:]
    static_allowed = None
    if len(arguments) >= 3 and arguments[1] == "--static":
        static_allowed = read_dlls(arguments[2])
        del arguments[1:3]
    if len(arguments) < 2:
        sys.exit(__doc__)
    allowed = read_list(arguments[0])
    failed = False
    for program in arguments[1:]:
        imports, static = imports_of(program)
        unchecked = sorted(imports - allowed)
        for dll, function in unchecked:
            print(f"{program}: imports {dll}!{function}, which is not on the list of checked imports")
        too_early = sorted(static - static_allowed) if static_allowed is not None else []
        for dll in too_early:
            print(f"{program}: imports {dll} statically, which is not on the list of DLLs allowed there; "
                  "load it from System32 at run time (base/SystemLibraries.h)")
        failed = failed or bool(unchecked) or bool(too_early)
        if not unchecked and not too_early:
            print(f"{program}: every import is on the list")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
