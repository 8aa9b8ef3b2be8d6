#!/usr/bin/python3
"""The Windows Installer package of one build, as an office's IT deploys it, under Wine.

    msi_package.py WINE PROGRAM.exe x64|x86 MSI_SH VERSION MANUFACTURER ICON WXS FAKE.dll RUNNER.exe

Makes the package of PROGRAM.exe with MSI_SH (cmake/installer/msi.sh, as `make dist` does) and
a next version of it, both in a temporary folder, then:
- the package's tables carry the version, the manufacturer, the name, the UpgradeCode of its
  architecture, ALLUSERS=1, and no custom action, service or registry value;
- `msiexec /i PACKAGE /qn`, run from a folder of planted DLLs (planted_dlls.py) that is also
  its current folder, installs with none of them loaded: the program in Program Files, the
  Start menu shortcut for all users, one entry in "Apps and features";
- the installed program starts and a click writes its file (RUNNER.exe, dll_planting_run.cpp);
- the next version installed over it leaves one program and one entry, of the next version;
- the older package then refuses to install over the newer one, and changes nothing;
- `msiexec /x PACKAGE /qn` leaves no file of the program, no shortcut, no entry, and
  c:\\Korventa with the user's file in it as it was.
Must run inside a Wine session (cmake/session.sh).
"""
import os
import shutil
import subprocess
import sys
import tempfile

import planted_dlls

NAME = "Корвента"
# Repeated here on purpose: an UpgradeCode that changes strands every copy already installed,
# whose upgrades would then install beside it. Change neither, ever.
UPGRADE_CODES = {
    "x64": "{F4C37541-B1E6-457A-B7D7-FDAB6EE1DFA1}",
    "x86": "{E135D454-285B-478B-BAFA-0C7DB8CDAD8A}",
}
UNINSTALL_KEY = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where Windows Installer registers a product installed per machine (per user: under HKCU).
MACHINE_PRODUCTS_KEY = r"HKEY_LOCAL_MACHINE\Software\Classes\Installer\Products"
USERS_FILE = "Мой расчёт (проверка пакета).xls"
USERS_CONTENT = b"the user's own figures"


class Checks:
    def __init__(self):
        self.failed = []

    def expect(self, condition, what):
        print(("ok:     " if condition else "FAILED: ") + what, flush=True)
        if not condition:
            self.failed.append(what)
        return condition


def drive_c(*parts):
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts)


def windows_path(path):
    return "C:\\" + os.path.relpath(path, drive_c()).replace("/", "\\")


def next_version(version):
    parts = version.split(".")
    parts[-1] = str(int(parts[-1]) + 1)
    return ".".join(parts)


def make_package(msi_sh, folder, program, arch, version, rest):
    output = os.path.join(folder, f"Korventa-{version}-{arch}.msi")
    subprocess.run([msi_sh, output, program, arch, version, *rest], check=True)
    return output


def tables(package, folder):
    """The database's code page, and {table: [row, ...]} of the tables msidump writes (in
    UTF-8), each row a list of fields."""
    os.makedirs(folder)
    # msidump writes the binary streams (the icon) into the current folder.
    subprocess.run(["msidump", "-d", folder, package], check=True, stdout=subprocess.DEVNULL, cwd=folder)
    with open(os.path.join(folder, "_ForceCodepage.idt"), "rb") as file:
        codepage = int(file.read().split()[0])
    result = {}
    for name in os.listdir(folder):
        if name.endswith(".idt") and not name.startswith("_"):
            with open(os.path.join(folder, name), "rb") as file:
                lines = file.read().decode("utf-8").split("\r\n")
            result[name[:-4]] = [line.split("\t") for line in lines[3:] if line]
    return codepage, result


def check_tables(checks, package, arch, version, manufacturer, folder):
    codepage, found = tables(package, folder)
    # A Windows of any language reads the Russian texts only if the package names their code page.
    checks.expect(codepage == 1251, f"the database's code page is 1251 ({codepage})")
    properties = {row[0]: row[1] for row in found.get("Property", [])}
    print(f"{os.path.basename(package)}: Property table {properties}")
    checks.expect(properties.get("ProductVersion") == version, f"ProductVersion is {version}")
    checks.expect(properties.get("Manufacturer") == manufacturer, f"Manufacturer is {manufacturer}")
    checks.expect(properties.get("ProductName") == NAME, f"ProductName is {NAME}")
    checks.expect(properties.get("UpgradeCode") == UPGRADE_CODES[arch], f"UpgradeCode is the {arch} one")
    checks.expect(properties.get("ALLUSERS") == "1", "ALLUSERS is 1: installed per machine")
    upgrades = [row for row in found.get("Upgrade", []) if row[0] == UPGRADE_CODES[arch]]
    checks.expect(any(row[1] == version and int(row[4]) & 2 for row in upgrades),
                  "the Upgrade table detects a newer version")
    checks.expect(any(row[2] == version and not int(row[4]) & 2 for row in upgrades),
                  "the Upgrade table removes an older version")
    refusal = [row[1] for row in found.get("LaunchCondition", []) if "WIX_DOWNGRADE_DETECTED" in row[0]]
    checks.expect(bool(refusal and refusal[0].strip()),
                  "a downgrade is refused with a message: " + (refusal[0] if refusal else "none"))
    for table in ("CustomAction", "ServiceInstall", "ServiceControl", "Registry", "RemoveFile"):
        checks.expect(not found.get(table), f"no {table} rows")
    shortcuts = found.get("Shortcut", [])
    checks.expect([row[1:5] + row[8:10] for row in shortcuts] ==
                  [["ProgramMenuFolder", NAME, "Program", "[#Korventa.exe]", "korventa.ico", "0"]],
                  "one shortcut, in the Start menu, to the program, with its icon")
    checks.expect(properties.get("ARPPRODUCTICON") in [row[0] for row in found.get("Icon", [])],
                  "the entry's icon is in the package")
    component = found.get("Component", [[]])
    checks.expect(len(component) == 1 and (int(component[0][3]) & 256 != 0) == (arch == "x64"),
                  f"one component, {'64' if arch == 'x64' else '32'}-bit")
    return properties.get("ProductCode")


def msiexec(wine, folder, *arguments):
    """Runs msiexec with FOLDER as its current folder; its exit status."""
    return planted_dlls.run([wine, "msiexec", *arguments], folder)


def registry_view(arch):
    """reg's switch for the registry a package of this architecture writes: reg.exe itself
    may be the other architecture's."""
    if arch == "x64":
        return ["/reg:64"]
    return ["/reg:32"] if os.path.isdir(drive_c("windows", "syswow64")) else []


def read_subkeys(wine, work, key, arch):
    """{subkey: {value name: text}} under KEY, read with reg export (which writes UTF-16)."""
    exported = os.path.join(work, "exported.reg")
    if os.path.exists(exported):
        os.remove(exported)
    subprocess.run([wine, "reg", "export", key, windows_path_of_host(exported), "/y", *registry_view(arch)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    entries, current = {}, None
    if not os.path.exists(exported):
        return entries
    with open(exported, "rb") as file:
        text = file.read().decode("utf-16")
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            name = line[1:-1]
            current = entries.setdefault(name[len(key) + 1:], {}) if name.startswith(key + "\\") else None
        elif current is not None and line.startswith('"') and '"="' in line:
            name, value = line[1:-1].split('"="', 1)
            current[name] = value.replace('\\"', '"').replace("\\\\", "\\")
    return entries


def squashed(guid):
    """A product code as Windows Installer's registry keys spell it."""
    parts = guid.strip("{}").split("-")
    swapped = "".join(pair[1] + pair[0] for pair in (lambda t: [t[i:i + 2] for i in range(0, len(t), 2)])(parts[3] + parts[4]))
    return parts[0][::-1] + parts[1][::-1] + parts[2][::-1] + swapped


def machine_registration(wine, work, product, arch):
    """The values of the product's registration per machine, or None."""
    return read_subkeys(wine, work, MACHINE_PRODUCTS_KEY, arch).get(squashed(product))


def windows_path_of_host(path):
    # Wine maps the host's root as drive Z:.
    return "Z:" + path.replace("/", "\\")


def korventa_entries(wine, work, arch):
    return {key: values for key, values in read_subkeys(wine, work, UNINSTALL_KEY, arch).items()
            if values.get("DisplayName") == NAME}


def main(wine, program, arch, msi_sh, version, manufacturer, icon, wxs, fake, runner):
    checks = Checks()
    work = tempfile.mkdtemp(prefix="korventa-msi.")
    # A package made for the test, not for release: its codes need no commit.
    os.environ.setdefault("KORVENTA_COMMIT", "package test")
    os.environ.setdefault("SOURCE_DATE_EPOCH", "1767225600")
    rest = [manufacturer, icon, wxs]
    newer = next_version(version)
    try:
        package = make_package(msi_sh, work, program, arch, version, rest)
        upgrade = make_package(msi_sh, work, program, arch, newer, rest)
        product = check_tables(checks, package, arch, version, manufacturer, os.path.join(work, "tables"))
        newer_product = check_tables(checks, upgrade, arch, newer, manufacturer, os.path.join(work, "newer tables"))
        checks.expect(product != newer_product, "each version has its own ProductCode")

        wow64 = os.path.isdir(drive_c("windows", "syswow64"))
        program_files = drive_c("Program Files (x86)" if arch == "x86" and wow64 else "Program Files")
        installed = os.path.join(program_files, "Korventa", "Korventa.exe")
        # Windows Installer puts ProgramMenuFolder in the common Start menu when ALLUSERS is 1;
        # Wine's keeps the user's, so either is taken here, and the tables show which it is.
        shortcuts = [drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", NAME + ".lnk")] + [
            os.path.join(drive_c("users"), user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                         NAME + ".lnk") for user in os.listdir(drive_c("users"))]
        working_folder = drive_c("Korventa")
        # Whatever an interrupted run left installed.
        for code in (product, newer_product):
            msiexec(wine, work, "/x", code, "/qn")

        # Installed from a folder full of planted DLLs, that folder being the current one.
        folder = planted_dlls.fresh_folder("planted-msi")
        msiexec_exe = os.path.join(planted_dlls.system_folder(planted_dlls.imported_dlls(program)[1]), "msiexec.exe")
        names = sorted(set(planted_dlls.names_to_plant(msiexec_exe)[0]) | set(planted_dlls.names_to_plant(program)[0]))
        planted_dlls.plant(folder, names, fake)
        shutil.copyfile(package, os.path.join(folder, os.path.basename(package)))
        print(f"planted {len(names)} DLLs beside {os.path.basename(package)}", flush=True)
        status = msiexec(wine, folder, "/i", os.path.basename(package), "/qn")
        checks.expect(status == 0, f"msiexec /i installed the package (exit status {status})")
        loaded = planted_dlls.markers(folder)
        checks.expect(not loaded, "no planted DLL was loaded" + (f": {' '.join(loaded)}" if loaded else ""))

        with open(program, "rb") as built:
            expected = built.read()
        checks.expect(os.path.isfile(installed) and open(installed, "rb").read() == expected,
                      f"the program is installed as {windows_path(installed)}")
        shortcut = next((path for path in shortcuts if os.path.isfile(path)), None)
        checks.expect(shortcut is not None, "the Start menu shortcut is there" + (f": {windows_path(shortcut)}" if shortcut else ""))
        registration = machine_registration(wine, work, product, arch)
        checks.expect(registration is not None, "the product is registered per machine")
        # "Apps and features" takes the entry's icon from the registration: the package's icon,
        # which Windows Installer keeps in its own folder.
        icon_path = (registration or {}).get("ProductIcon", "")
        checks.expect(icon_path.lower().endswith(".ico") and os.path.isfile(drive_c(*icon_path[3:].split("\\"))),
                      f"the entry's icon {icon_path} exists")
        if shortcut:
            with open(shortcut, "rb") as link:
                target = windows_path(installed).lower()
                data = link.read().lower()
                checks.expect(target.encode("utf-16-le") in data or target.encode("ascii") in data,
                              "the shortcut points at the installed program")
        entries = korventa_entries(wine, work, arch)
        checks.expect(list(entries) == [product], f"one entry, under the ProductCode {product}")
        for values in entries.values():
            print(f"entry: {values}")
            checks.expect(values.get("DisplayVersion") == version, f"the entry's version is {version}")
            checks.expect(values.get("Publisher") == manufacturer, f"the entry's publisher is {manufacturer}")

        # The installed program starts, and a click writes its file.
        status = planted_dlls.run([wine, runner], work, KORVENTA_PLANTED_PROGRAM=windows_path(installed))
        checks.expect(status == 0, "the installed program started, and a click wrote its file")

        # The user's work, which nothing below may touch.
        os.makedirs(working_folder, exist_ok=True)
        users_file = os.path.join(working_folder, USERS_FILE)
        with open(users_file, "wb") as file:
            file.write(USERS_CONTENT)
        before = sorted(os.listdir(working_folder))

        status = msiexec(wine, work, "/i", windows_path_of_host(upgrade), "/qn")
        checks.expect(status == 0, f"the next version {newer} installed over it (exit status {status})")
        entries = korventa_entries(wine, work, arch)
        checks.expect(list(entries) == [newer_product] and entries[newer_product].get("DisplayVersion") == newer,
                      f"one entry afterwards, of version {newer}: {sorted(entries)}")
        checks.expect(os.listdir(os.path.dirname(installed)) == ["Korventa.exe"], "one program afterwards")

        status = msiexec(wine, work, "/i", windows_path_of_host(package), "/qn")
        checks.expect(status not in (0, 3010), f"the older package refused to install (exit status {status})")
        entries = korventa_entries(wine, work, arch)
        checks.expect(list(entries) == [newer_product], "the newer version stays the only one")
        checks.expect(os.path.isfile(installed), "and its program stays")

        status = msiexec(wine, work, "/x", windows_path_of_host(upgrade), "/qn")
        checks.expect(status == 0, f"msiexec /x removed the package (exit status {status})")
        checks.expect(not os.path.exists(os.path.dirname(installed)), "no file or folder of the program is left")
        checks.expect(not any(map(os.path.exists, shortcuts)), "the shortcut is gone")
        checks.expect(not korventa_entries(wine, work, arch), "the entry is gone")
        checks.expect(os.path.isdir(working_folder) and sorted(os.listdir(working_folder)) == before,
                      "c:\\Korventa is as it was")
        checks.expect(os.path.isfile(users_file) and open(users_file, "rb").read() == USERS_CONTENT,
                      "the user's file is untouched")
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if os.path.exists(os.path.join(drive_c("Korventa"), USERS_FILE)):
            os.remove(os.path.join(drive_c("Korventa"), USERS_FILE))
    if checks.failed:
        print(f"{len(checks.failed)} checks failed:\n  " + "\n  ".join(checks.failed))
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 11:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
