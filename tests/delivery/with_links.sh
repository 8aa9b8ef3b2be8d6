#!/usr/bin/env bash
# Runs leftover_link_test with links under the program's temporary names in the prefix's
# c:\Korventa, pointing at a user's files outside it, and checks from Linux afterwards that
# the links are still links and the files they point to are still there.
#   with_links.sh WINE_RUN leftover_link_test.exe
# The links are Unix symbolic links: Wine 8 makes no Windows ones (CreateSymbolicLinkW
# creates nothing), and follows these whatever FILE_FLAG_OPEN_REPARSE_POINT asks, so from
# inside they look like regular files, the hardest case for the program.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../cmake/wine-env.sh"
run=$1
shift

drive_c=$WINEPREFIX/drive_c
folder=$drive_c/Korventa
elsewhere=$drive_c/korventa-elsewhere
# link name in c:\Korventa : what it points to (the test program writes those files)
links=(
  "~Korventa-НР 1.01.xls.tmp:../korventa-elsewhere/НР 1.01.xls"
  "~Korventa-НР 1.02.1.xls.tmp:../korventa-elsewhere/notes.txt"
)
rm -rf "$folder" "$elsewhere"   # rm never follows a link
mkdir -p "$folder" "$elsewhere"
for link in "${links[@]}"; do
  ln -s "${link#*:}" "$folder/${link%%:*}"
done

"$run" "$@"
status=$?
for link in "${links[@]}"; do
  name=${link%%:*}
  if [ ! -L "$folder/$name" ]; then
    echo "with_links: the link c:\\Korventa\\$name is gone"
    status=1
  elif [ ! -f "$folder/${link#*:}" ]; then
    echo "with_links: the file that c:\\Korventa\\$name points to is gone"
    status=1
  fi
done
rm -rf "$folder" "$elsewhere"
exit $status
