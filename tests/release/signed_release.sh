#!/usr/bin/env bash
# Signing a release: a throwaway self-signed certificate made here with openssl; the release
# made with it (cmake/installer/dist.sh, as `make dist` runs it) in a temporary folder, its
# password given in a file (KORVENTA_SIGN_PASSWORD_FILE); the Authenticode signature (SHA-256)
# of each of the five files verified against that certificate, and the unsigned program shown
# failing the same check; SHA256SUMS true to the signed files; the signed installer and the
# signed package of the prefix's architecture, run silently under Wine, each installing the
# signed program, which they then uninstall; and the release made again with the password
# itself in KORVENTA_SIGN_PASSWORD, signed the same.
#   signed_release.sh WINE_RUN DIST_SH DIST_ARGUMENTS...
set -uo pipefail
wine_run=$1 dist_sh=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/korventa-signed.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "signed_release: $*"; failed=1; }

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj "/CN=Korventa throwaway test certificate" \
  -keyout "$work/key.pem" -out "$work/certificate.pem" 2>/dev/null || exit 1
password="throwaway password, $RANDOM"
# As a user keeps it: the first line of a file only they can read, ended by a newline.
(umask 077 && printf '%s\n' "$password" >"$work/password")
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/certificate.pem" -passout "file:$work/password" \
  -out "$work/signing.pfx" || exit 1
export KORVENTA_SIGN_PFX=$work/signing.pfx
unset KORVENTA_SIGN_PASSWORD

KORVENTA_SIGN_PASSWORD_FILE=$work/password "$dist_sh" "$work/dist" "$@" ||
  { echo "signed_release: the release was not made with the password in a file"; exit 1; }

# Verified against the throwaway certificate alone: signed with it, by SHA-256, intact.
verify() {
  osslsigncode verify -CAfile "$work/certificate.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q "Signature verification: ok" "$work/verify.log" &&
    grep -qi "Message digest algorithm *: *SHA256" "$work/verify.log" &&
    grep -q "CN=Korventa throwaway test certificate" "$work/verify.log"
}
cd "$work/dist" || exit 1
setup=$(ls Korventa-*-setup.exe)
release=(Korventa.exe Korventa-x64.exe "$setup" $(ls Korventa-*-x64.msi Korventa-*-x86.msi))
[ ${#release[@]} -eq 5 ] || fail "the release is not the five files: ${release[*]}"
for file in "${release[@]}"; do
  if verify "$file"; then echo "signed and verified: $file"; else cat "$work/verify.log"; fail "$file: no valid signature"; fi
done
# The check itself tells an unsigned file: the program as built.
verify "$1" && fail "the unsigned program passed the signature check"
sha256sum --check SHA256SUMS || fail "SHA256SUMS does not match the signed files"

# What the signed installer puts down is the signed program (x86 in a 32-bit prefix).
program=Korventa-x64.exe
[ "${WINEARCH:-}" = win32 ] && program=Korventa.exe
installed=$WINEPREFIX/drive_c/korventa-signed
rm -rf "$installed"
"$wine_run" "$work/dist/$setup" /S '/D=C:\korventa-signed' || fail "the installer failed"
if cmp -s "$installed/Korventa.exe" "$program"; then
  echo "the installer installed the signed $program"
else
  fail "the installer did not install the signed $program"
fi
if [ -f "$installed/Uninstall.exe" ]; then
  "$wine_run" "$installed/Uninstall.exe" /S
  for _ in $(seq 600); do [ -e "$installed/Korventa.exe" ] || break; sleep 0.2; done
  [ -e "$installed/Korventa.exe" ] && fail "the uninstaller left the program"
fi
# And the signed package of that program installs it too, per machine.
arch=x64
[ "${WINEARCH:-}" = win32 ] && arch=x86
package=$(ls Korventa-*-$arch.msi)
installed="$WINEPREFIX/drive_c/Program Files/Korventa"
"$wine_run" msiexec /i "$package" /qn || fail "msiexec did not install the signed $package"
if cmp -s "$installed/Korventa.exe" "$program"; then
  echo "the package $package installed the signed $program"
else
  fail "the package $package did not install the signed $program"
fi
"$wine_run" msiexec /x "$package" /qn || fail "msiexec did not remove the signed $package"
[ -e "$installed/Korventa.exe" ] && fail "msiexec /x left the program"

# The password itself in the environment still works.
KORVENTA_SIGN_PASSWORD=$password "$dist_sh" "$work/dist-env" "$@" ||
  fail "the release was not made with the password in KORVENTA_SIGN_PASSWORD"
for file in "${release[@]}"; do
  verify "$work/dist-env/$file" && echo "signed and verified, password from the environment: $file" ||
    fail "$file: no valid signature with the password from the environment"
done
exit $failed
