#!/usr/bin/env bash
# Makes the release in DIST: the portable programs, the installer that carries them, and
# SHA256SUMS. Run by the `dist` target (cmake/installer/Installer.cmake), which passes
#   dist.sh DIST X86_EXE X64_EXE VERSION NSIS_SCRIPT MAKENSIS [MAKENSIS_OPTIONS...]
#
# The same commit gives the same bytes (tests/release/reproducible.sh): the programs carry no
# link time or build folder (CMakeLists.txt), and the files the installer packs, whose
# modification times NSIS keeps, are dated SOURCE_DATE_EPOCH: the time of the commit, unless
# given.
#
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dist=$1 x86=$2 x64=$3 version=$4 script=$5
shift 5
setup=Korventa-$version-setup.exe
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null) ||
    { echo "dist: no git history here; set SOURCE_DATE_EPOCH to the commit's time" >&2; exit 1; }
fi

rm -rf "$dist"
mkdir -p "$dist"
cp "$x86" "$dist/Korventa.exe"
cp "$x64" "$dist/Korventa-x64.exe"
touch -d "@$SOURCE_DATE_EPOCH" "$dist/Korventa.exe" "$dist/Korventa-x64.exe"
"$@" -DEXE_X86="$dist/Korventa.exe" -DEXE_X64="$dist/Korventa-x64.exe" -DOUTFILE="$dist/$setup" "$script"
(cd "$dist" && sha256sum Korventa.exe Korventa-x64.exe "$setup" >SHA256SUMS)
echo "dist: Korventa.exe, Korventa-x64.exe, $setup and SHA256SUMS in $dist"
