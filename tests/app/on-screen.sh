#!/usr/bin/env bash
# Runs a test program on a screen of its own: an Xvfb display of SIZE (WIDTHxHEIGHT) and a
# prefix whose density is DPI, in a session started and stopped here. The program finds the
# screen it was meant for in KORVENTA_EXPECTED_SCREEN and KORVENTA_EXPECTED_DPI.
#   tests/app/on-screen.sh SIZE DPI PREFIX PROGRAM.exe [ARGS...]
set -uo pipefail
size=$1 dpi=$2 prefix=$3
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The prefix lies in the build tree whose cache gives its architecture.
export KORVENTA_BUILD_DIR=$(cd "$(dirname "$prefix")" && pwd)
export WINEPREFIX=$prefix KORVENTA_SCREEN=$size KORVENTA_EXPECTED_SCREEN=$size
exec "$here/cmake/session.sh" "$here/tests/app/at-dpi.sh" "$dpi" "$prefix" "$@"
