#!/usr/bin/env bash
# Makes the release in DIST: the portable programs, the installer that carries them, the two
# Windows Installer packages, and SHA256SUMS. Run by the `dist` target
# (cmake/installer/Installer.cmake), which passes
#   dist.sh DIST X86_EXE X64_EXE VERSION MANUFACTURER ICON WXS NSIS_SCRIPT MAKENSIS [MAKENSIS_OPTIONS...]
#
# The same commit gives the same bytes (tests/release/reproducible.sh): the programs carry no
# link time or build folder (CMakeLists.txt), and the files the installer packs, whose
# modification times NSIS keeps, are dated SOURCE_DATE_EPOCH: the time of the commit, unless
# given. The packages are made the same way (cmake/installer/msi.sh).
#
# With KORVENTA_SIGN_PFX (a .pfx file) and its password, the five files are signed with
# osslsigncode (Authenticode, SHA-256), the programs before the installer and the packages
# take them, and each signature is verified; otherwise they stay unsigned. The password is
# best given as KORVENTA_SIGN_PASSWORD_FILE, a file whose first line it is: then it is in
# neither the shell's history nor the environment of every process the build starts.
# KORVENTA_SIGN_PASSWORD, the password itself, works too.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dist=$1 x86=$2 x64=$3 version=$4 manufacturer=$5 icon=$6 wxs=$7 script=$8
shift 8
setup=Korventa-$version-setup.exe
packages=(Korventa-$version-x64.msi Korventa-$version-x86.msi)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null) ||
    { echo "dist: no git history here; set SOURCE_DATE_EPOCH to the commit's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH

signing=""
if [ -n "${KORVENTA_SIGN_PFX:-}" ] || [ -n "${KORVENTA_SIGN_PASSWORD:-}" ] || [ -n "${KORVENTA_SIGN_PASSWORD_FILE:-}" ]; then
  [ -f "${KORVENTA_SIGN_PFX:-}" ] || { echo "dist: KORVENTA_SIGN_PFX names no file" >&2; exit 1; }
  if [ -n "${KORVENTA_SIGN_PASSWORD_FILE:-}" ]; then
    [ -z "${KORVENTA_SIGN_PASSWORD:-}" ] ||
      { echo "dist: both KORVENTA_SIGN_PASSWORD and KORVENTA_SIGN_PASSWORD_FILE are set; keep one" >&2; exit 1; }
    [ -f "$KORVENTA_SIGN_PASSWORD_FILE" ] && [ -r "$KORVENTA_SIGN_PASSWORD_FILE" ] ||
      { echo "dist: KORVENTA_SIGN_PASSWORD_FILE names no file this user can read" >&2; exit 1; }
    # The first line, as openssl reads a password file; a shell variable, not exported.
    IFS= read -r password <"$KORVENTA_SIGN_PASSWORD_FILE" || true
    password=${password%$'\r'}
    [ -n "$password" ] || { echo "dist: the first line of KORVENTA_SIGN_PASSWORD_FILE is empty" >&2; exit 1; }
  else
    [ -n "${KORVENTA_SIGN_PASSWORD:-}" ] ||
      { echo "dist: give the password of KORVENTA_SIGN_PFX in KORVENTA_SIGN_PASSWORD_FILE (or KORVENTA_SIGN_PASSWORD)" >&2; exit 1; }
    password=$KORVENTA_SIGN_PASSWORD
  fi
  command -v osslsigncode >/dev/null || { echo "dist: osslsigncode is missing (cmake/install-deps.sh)" >&2; exit 1; }
  signing=$(mktemp -d)
  trap 'rm -rf "$signing"' EXIT
  # The password goes through a file only this user can read, never on a command line.
  (umask 077 && printf '%s' "$password" >"$signing/password")
  unset password
  # The certificates of the .pfx, trusted besides the system's, so that a self-signed one
  # verifies too.
  openssl pkcs12 -in "$KORVENTA_SIGN_PFX" -nokeys -passin "file:$signing/password" -out "$signing/certificates.pem"
  cat /etc/ssl/certs/ca-certificates.crt "$signing/certificates.pem" >"$signing/trusted.pem" 2>/dev/null ||
    cp "$signing/certificates.pem" "$signing/trusted.pem"
fi

# Signs a file of DIST in place and verifies the signature.
sign() {
  local file=$dist/$1
  osslsigncode sign -pkcs12 "$KORVENTA_SIGN_PFX" -readpass "$signing/password" -h sha256 \
    -n "Korventa" -in "$file" -out "$file.signed" >/dev/null
  mv "$file.signed" "$file"
  osslsigncode verify -CAfile "$signing/trusted.pem" -in "$file" >"$signing/verify.log" 2>&1 ||
    { cat "$signing/verify.log" >&2; echo "dist: the signature of $1 does not verify" >&2; exit 1; }
  echo "dist: signed $1"
}

rm -rf "$dist"
mkdir -p "$dist"
cp "$x86" "$dist/Korventa.exe"
cp "$x64" "$dist/Korventa-x64.exe"
if [ -n "$signing" ]; then
  sign Korventa.exe
  sign Korventa-x64.exe
fi
touch -d "@$SOURCE_DATE_EPOCH" "$dist/Korventa.exe" "$dist/Korventa-x64.exe"
"$@" -DEXE_X86="$dist/Korventa.exe" -DEXE_X64="$dist/Korventa-x64.exe" -DOUTFILE="$dist/$setup" "$script"
"$here/msi.sh" "$dist/${packages[0]}" "$dist/Korventa-x64.exe" x64 "$version" "$manufacturer" "$icon" "$wxs"
"$here/msi.sh" "$dist/${packages[1]}" "$dist/Korventa.exe" x86 "$version" "$manufacturer" "$icon" "$wxs"
if [ -n "$signing" ]; then
  sign "$setup"
  sign "${packages[0]}"
  sign "${packages[1]}"
fi
(cd "$dist" && sha256sum Korventa.exe Korventa-x64.exe "$setup" "${packages[@]}" >SHA256SUMS)
echo "dist: Korventa.exe, Korventa-x64.exe, $setup, ${packages[*]} and SHA256SUMS in $dist"
