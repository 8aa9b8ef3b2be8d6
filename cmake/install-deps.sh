#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those still missing.
# Fast when everything is present: it asks dpkg, not the network.
set -euo pipefail
packages=(
  cmake make
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # the x64 build
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686       # the x86 build
  wine wine64 wine32:i386 xvfb xauth xdotool             # wine32: the x86 suite's prefix
  x11-utils   # xprop: a taskbar's work area announced on the test screens
  python3 python3-xlrd python3-olefile python3-pefile   # pefile: the import check
  python3-xlwt   # the register data check reads formulas through the workbook writer
  # The asset checks: heading widths in Liberation Sans (Arial's metrics), totals after
  # inserting rows in LibreOffice Calc through its Python bridge, the documents' text,
  # and the printout: LibreOffice prints the templates to PDF, PyMuPDF reads the sizes.
  python3-pil fonts-liberation libreoffice-calc-nogui python3-uno antiword
  libreoffice-writer-nogui python3-fitz
  nsis   # makensis: the Windows installer, built and installed by the tests
  wixl msitools   # the Windows Installer packages (make dist) and their tests: wixl, msibuild, msiinfo
  osslsigncode openssl   # signing a release (make dist with a certificate), and its test
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
# wine32 is an i386 package: Debian installs it only with that architecture added.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
