#!/usr/bin/env bash
# Makes one Windows Installer package from cmake/installer/Korventa.wxs with wixl (Debian
# packages wixl and msitools):
#   msi.sh OUTPUT.msi PROGRAM.exe x64|x86 VERSION MANUFACTURER ICON.ico WXS
# Run by cmake/installer/dist.sh for the release and by the package tests.
#
# The same commit gives the same bytes: the product and package codes are derived from the
# architecture, the version and the commit (KORVENTA_COMMIT, or git's HEAD), the summary's
# dates and the packed files' times are SOURCE_DATE_EPOCH (or the commit's time).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -eq 7 ] || { echo "usage: msi.sh OUTPUT.msi PROGRAM.exe x64|x86 VERSION MANUFACTURER ICON.ico WXS" >&2; exit 2; }
output=$1 program=$2 arch=$3 version=$4 manufacturer=$5 icon=$6 wxs=$7
command -v wixl >/dev/null && command -v msibuild >/dev/null ||
  { echo "msi: wixl or msibuild is missing (cmake/install-deps.sh installs wixl and msitools)" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null) ||
    { echo "msi: no git history here; set SOURCE_DATE_EPOCH to the commit's time" >&2; exit 1; }
fi
if [ -z "${KORVENTA_COMMIT:-}" ]; then
  KORVENTA_COMMIT=$(git -C "$here" rev-parse HEAD 2>/dev/null) ||
    { echo "msi: no git history here; set KORVENTA_COMMIT to the commit" >&2; exit 1; }
fi
code() { /usr/bin/python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' "$1"; }
product_code=$(code "korventa:product:$arch:$version:$KORVENTA_COMMIT")
package_code=$(code "korventa:package:$arch:$version:$KORVENTA_COMMIT")

# wixl 0.101 takes sources only by names relative to where it runs, and keeps the times of
# the files it packs.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$program" "$stage/Korventa.exe"
cp "$icon" "$stage/korventa.ico"
touch -d "@$SOURCE_DATE_EPOCH" "$stage/Korventa.exe" "$stage/korventa.ico"
wxs=$(cd "$(dirname "$wxs")" && pwd)/$(basename "$wxs")
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")

# The texts are Russian. wixl 0.101 writes the tables' strings in the code page libgsf takes
# from WINDOWS_LANGUAGE but leaves the database's code page neutral (and takes no Cyrillic in
# a -D, hence the manufacturer in the environment); the code page is then set to 1251, as
# Windows Installer needs it to read the strings on a Windows of any language.
export WINDOWS_LANGUAGE=ru KORVENTA_MANUFACTURER=$manufacturer
rm -f "$output"
(cd "$stage" && wixl -a "$arch" -D Arch="$arch" -D Version="$version" -D ProductCode="$product_code" \
   -D Program=Korventa.exe -D Icon=korventa.ico -o "$stage/package.msi" "$wxs")
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$stage/_ForceCodepage.idt"
(cd "$stage" && msibuild package.msi -i _ForceCodepage.idt)
/usr/bin/python3 "$here/msi_summary.py" "$stage/package.msi" "$package_code" "$SOURCE_DATE_EPOCH"
mv "$stage/package.msi" "$output"
