#!/usr/bin/env bash
# Runs the full-disk test with c:\Korventa of the Wine prefix a small tmpfs of its own, so
# that writes there fail as on a full disk (ERROR_DISK_FULL). Mounting needs root; where it
# is refused the test is told why (KORVENTA_FULL_DISK) and skips. Whatever was at
# c:\Korventa is moved aside first and put back afterwards, and only what this script
# mounted is unmounted.
#   full_disk.sh WINE_RUNNER TEST_PROGRAM [ARGS...]
# WINE_RUNNER is cmake/wine-run.sh (the build's emulator). The prefix is $WINEPREFIX; outside
# a Wine session the script starts one through the session script beside the runner.
set -uo pipefail
runner=$1
if [ -z "${KORVENTA_SESSION:-}" ]; then
  exec "$(dirname "$runner")/session.sh" "$0" "$@"
fi
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/drive_c" ]; then
  echo "full_disk.sh: no Wine prefix (WINEPREFIX='${WINEPREFIX:-}')" >&2
  exit 1
fi

folder="$WINEPREFIX/drive_c/Korventa"
aside=""
made=""
mounted=""
restore() {
  if [ -n "$mounted" ]; then
    # Wine may hold the folder open for a moment after the test program ended.
    for _ in $(seq 50); do
      umount "$folder" 2>/dev/null && { mounted=""; break; }
      sleep 0.2
    done
    [ -n "$mounted" ] && echo "full_disk.sh: could not unmount $folder" >&2
  fi
  [ -z "$mounted" ] && [ -n "$made" ] && rmdir "$folder"
  [ -n "$aside" ] && [ ! -e "$folder" ] && mv "$aside" "$folder"
}
trap restore EXIT
trap 'exit 130' INT TERM

if [ -e "$folder" ] || [ -L "$folder" ]; then
  aside="$folder.before-full-disk-test.$$"
  mv "$folder" "$aside" || exit 1
fi
mkdir "$folder" && made=1 || exit 1

# A little above what the test writes before filling it: one template and one edit.
if [ "$(id -u)" -ne 0 ]; then
  export KORVENTA_FULL_DISK="mounting a file system needs root"
elif error=$(mount -t tmpfs -o size=1m,mode=0777 korventa-full-disk "$folder" 2>&1); then
  mounted=1
  export KORVENTA_FULL_DISK=mounted
else
  export KORVENTA_FULL_DISK="mount refused: $error"
fi

"$runner" "${@:2}"
