#!/usr/bin/python3
"""Plants a fake of every DLL a Windows program could be made to load beside a copy of it,
runs it under Wine, and fails if any fake was loaded.

    planted_dlls.py program PROGRAM.exe FAKE.dll WINE RUNNER.exe
    planted_dlls.py installer SETUP.exe FAKE.dll WINE

The fakes are copies of FAKE.dll (tests/release/planted_dll.c), which leaves "<name>.loaded"
beside itself when it is loaded. They carry the names below, which Windows or Wine have been
seen to take from an application's folder, and every DLL in the executable's import tables
and, recursively, in theirs (read with pefile from the prefix's system folder).

program: the copy is started by RUNNER.exe (dll_planting_run.cpp) with the folder as its
current folder too; the runner clicks, raises an error box and closes the program.
installer: SETUP.exe runs silently from the folder of fakes, with the folder as its current
folder, and installs into a folder that is then planted with the fakes too; its uninstaller
then runs silently from there. Not part of `make test`: under Wine the NSIS installer takes
the planted shcore.dll (its static SHELL32 -> SHLWAPI -> SHCORE), which Windows maps from
System32 as KnownDLLs whatever the folder holds; Wine has no KnownDLLs. Run it by hand:
    cmake/session.sh /usr/bin/python3 tests/release/planted_dlls.py installer ...
Both modes must run inside a Wine session (cmake/session.sh).
"""
import os
import shutil
import subprocess
import sys
import time

import check_imports
import pefile

# Loaded by name by Windows' own code (the loader, theming, the shell and its extensions,
# COM, WIC, cryptography) on behalf of a program, and planted in attacks on downloads.
NAMED = """
    apphelp bcrypt cfgmgr32 combase comctl32 coremessaging crypt32 cryptbase cryptsp cscapi
    d2d1 dbghelp devobj dwmapi dwrite dxgi edputil iertutil imm32 kernel.appcore linkinfo mpr
    msasn1 msctf msimg32 mscms netutils ntmarta ntshrui ole32 oleacc oleaut32 powrprof
    profapi propsys riched20 rpcrt4 rsaenh secur32 setupapi shcore shell32 shlwapi srvcli sspicli
    textinputframework textshaping urlmon userenv uxtheme version windows.storage
    windowscodecs winmm winsta wintrust wldp wtsapi32
""".split()

MARKER = ".loaded"


def imported_dlls(path):
    image, entries = check_imports.import_tables(path)
    return ({entry.dll.decode("ascii").lower() for _, entry in entries},
            image.FILE_HEADER.Machine)


def system_folder(machine):
    """The prefix's system folder for programs of this processor."""
    windows = os.path.join(os.environ["WINEPREFIX"], "drive_c", "windows")
    wow64 = os.path.join(windows, "syswow64")
    if machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"] and os.path.isdir(wow64):
        return wow64
    return os.path.join(windows, "system32")


def names_to_plant(executable):
    """NAMED, and the import closure of the executable as the prefix's system DLLs give it."""
    direct, machine = imported_dlls(executable)
    system = system_folder(machine)
    found, pending = set(), list(direct)
    while pending:
        name = pending.pop()
        if name in found:
            continue
        found.add(name)
        path = os.path.join(system, name)
        if os.path.isfile(path):
            try:
                pending.extend(imported_dlls(path)[0])
            except pefile.PEFormatError:
                pass  # a placeholder of Wine's, with nothing to import
    return sorted(found | {name + ".dll" for name in NAMED}), sorted(direct)


def plant(folder, names, fake):
    for name in names:
        shutil.copyfile(fake, os.path.join(folder, name))


def markers(folder):
    return sorted(name[:-len(MARKER)] for name in os.listdir(folder) if name.endswith(MARKER))


def fresh_folder(name):
    folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def run(command, folder, **extra):
    # A planted DLL without the functions a program wants makes it crash: no debugger then,
    # which would wait for ever.
    env = dict(os.environ, **extra)
    env["WINEDLLOVERRIDES"] = env.get("WINEDLLOVERRIDES", "") + ";winedbg.exe=d"
    print("$", " ".join(command), flush=True)
    try:
        return subprocess.run(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, timeout=240).returncode
    except subprocess.TimeoutExpired:
        print("timed out")
        return "a time-out"


def test_program(program, fake, wine, runner):
    names, direct = names_to_plant(program)
    folder = fresh_folder("planted-program")
    shutil.copyfile(program, os.path.join(folder, "Korventa.exe"))
    plant(folder, names, fake)
    print(f"{program}: imports {', '.join(direct)}")
    print(f"planted {len(names)} DLLs: {' '.join(names)}", flush=True)
    status = run([wine, runner], folder, KORVENTA_PLANTED_PROGRAM=r"C:\planted-program\Korventa.exe")
    return report([("the program", folder)], status)


def test_installer(setup, fake, wine):
    names, direct = names_to_plant(setup)
    folder = fresh_folder("planted-setup")
    installed = fresh_folder("planted-installed")
    shutil.rmtree(installed)
    shutil.copyfile(setup, os.path.join(folder, os.path.basename(setup)))
    plant(folder, names, fake)
    print(f"{setup}: imports {', '.join(direct)}")
    print(f"planted {len(names)} DLLs: {' '.join(names)}", flush=True)
    status = run([wine, os.path.join(folder, os.path.basename(setup)), "/S", r"/D=C:\planted-installed"], folder)
    uninstaller = os.path.join(installed, "Uninstall.exe")
    if status == 0 and not os.path.isfile(uninstaller):
        print("the installer left no uninstaller")
        status = 1
    places = [("the installer", folder)]
    if status == 0:
        plant(installed, names, fake)
        places.append(("the uninstaller", installed))
        status = run([wine, uninstaller, "/S"], installed)
        # The uninstaller copies itself to the temporary folder and goes on from there.
        left = [os.path.join(installed, name) for name in ("Korventa.exe", "Uninstall.exe")]
        deadline = time.monotonic() + 180
        while any(map(os.path.exists, left)) and time.monotonic() < deadline:
            time.sleep(0.2)
        if any(map(os.path.exists, left)):
            print("the uninstaller did not remove the program and itself")
            status = status or 1
    return report(places, status)


def report(places, status):
    failed = status != 0
    if failed:
        print(f"the run failed with exit status {status}")
    for what, folder in places:
        loaded = markers(folder)
        if loaded:
            failed = True
            print(f"{what} loaded planted DLLs from {folder}: {' '.join(loaded)}")
        else:
            print(f"{what}: no planted DLL was loaded")
    return 1 if failed else 0


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "program":
        return test_program(*sys.argv[2:])
    if len(sys.argv) == 5 and sys.argv[1] == "installer":
        return test_installer(*sys.argv[2:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
