# Sourced by the Wine scripts: one private prefix per purpose, inside the build tree,
# and no Mono/Gecko installer prompts or desktop menu entries.
# KORVENTA_BUILD_DIR is the build tree of one architecture (build/x64 unless given); its
# CMake cache says whether its programs need a 64-bit prefix or a 32-bit one.
: "${KORVENTA_BUILD_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/x64}"
export KORVENTA_BUILD_DIR
: "${WINEPREFIX:=$KORVENTA_BUILD_DIR/wine-test}"
export WINEPREFIX
if [ -z "${WINEARCH:-}" ]; then
  WINEARCH=$(sed -n 's/^KORVENTA_WINEARCH:INTERNAL=//p' "$KORVENTA_BUILD_DIR/CMakeCache.txt" 2>/dev/null)
fi
: "${WINEARCH:=win64}"
export WINEARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
