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
# Wine maps file names through the Unix locale: where that is not UTF-8 (LANG=C, or a locale the
# machine has not generated) no Cyrillic file name can be created. Wine then runs with a UTF-8
# locale the machine has, C.UTF-8 where there is one.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  for utf8_locale in C.UTF-8 $(locale -a 2>/dev/null | grep -i '\.utf-\?8$'); do
    if [ "$(LC_ALL=$utf8_locale locale charmap 2>/dev/null)" = UTF-8 ]; then
      echo "Wine runs with the locale $utf8_locale: '${LC_ALL:-${LC_CTYPE:-${LANG:-C}}}' is no UTF-8 locale this machine has, and Cyrillic file names need one." >&2
      export LC_ALL=$utf8_locale
      break
    fi
  done
  unset utf8_locale
fi
