#!/usr/bin/env bash
# Runs a Windows program under Wine in the private prefix; outside a session it opens one.
# The build tree, and with it the prefix's architecture, is the one the program lies in.
#   cmake/wine-run.sh build/x86/tests/store/store_test.exe
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${KORVENTA_BUILD_DIR:-}" ]; then
  dir=$(cd "$(dirname "$1")" 2>/dev/null && pwd)
  while [ -n "$dir" ] && [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] && export KORVENTA_BUILD_DIR=$dir
fi
if [ -z "${KORVENTA_SESSION:-}" ]; then
  exec "$here/session.sh" "$0" "$@"
fi
source "$here/wine-env.sh"
exec wine "$@"
