#!/usr/bin/env bash
# The same source gives the same release: copies the sources (as they are in the working tree)
# into two temporary folders of different names, makes the release in each (the two programs,
# the installer and the two packages, not the tests), and fails unless Korventa.exe,
# Korventa-x64.exe, Korventa-<version>-setup.exe, Korventa-<version>-x64.msi,
# Korventa-<version>-x86.msi and SHA256SUMS are byte for byte the same.
#   reproducible.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
# The commit and its time, as `make dist` takes them; the copies have no history of their own.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct)} || exit 1
KORVENTA_COMMIT=${KORVENTA_COMMIT:-$(git -C "$src" rev-parse HEAD)} || exit 1
export SOURCE_DATE_EPOCH KORVENTA_COMMIT
unset KORVENTA_SIGN_PFX KORVENTA_SIGN_PASSWORD KORVENTA_SIGN_PASSWORD_FILE
work=$(mktemp -d "${TMPDIR:-/tmp}/korventa-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# make_release FOLDER: the release of a fresh copy of the sources, in FOLDER/dist.
make_release() {
  local copy=$1
  mkdir -p "$copy"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --ignore-failed-read 2>/dev/null) |
    tar -xf - -C "$copy" || return 1
  for arch in x64 x86; do
    cmake -S "$copy" -B "$copy/build/$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DKORVENTA_DIST_DIR="$copy/dist" >"$copy.log" 2>&1 || return 1
  done
  # The x64 program first: the x86 tree's release carries it.
  cmake --build "$copy/build/x64" --target Korventa -- -j"$(nproc)" >>"$copy.log" 2>&1 &&
    cmake --build "$copy/build/x86" --target dist -- -j"$(nproc)" >>"$copy.log" 2>&1
}

failed=0
for copy in "$work/first" "$work/second copy, elsewhere"; do
  if ! make_release "$copy"; then
    tail -n 40 "$copy.log"
    echo "reproducible: the release could not be made in $copy"
    exit 1
  fi
done
first=$work/first/dist
second="$work/second copy, elsewhere/dist"
names=$(cd "$first" && ls)
echo "release files: $names"
for name in Korventa.exe Korventa-x64.exe Korventa-*-setup.exe Korventa-*-x64.msi Korventa-*-x86.msi SHA256SUMS; do
  file=$(cd "$first" && ls $name 2>/dev/null)
  if [ -z "$file" ]; then
    echo "reproducible: the release has no $name"
    failed=1
  elif cmp -s "$first/$file" "$second/$file"; then
    echo "same bytes: $file"
  else
    echo "reproducible: $file differs between the two builds ($(cmp "$first/$file" "$second/$file" 2>&1 | head -n1))"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && (cd "$first" && sha256sum --check --quiet SHA256SUMS) || failed=1
[ "$failed" -eq 0 ] && { echo "SHA256SUMS of both builds:"; cat "$first/SHA256SUMS"; }
exit $failed
