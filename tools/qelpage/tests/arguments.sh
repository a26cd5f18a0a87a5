#!/usr/bin/env bash
# qelpage refuses what makes no page, with a clear message and exit code 2,
# and writes nothing; a good line writes the user file.
# Usage: arguments.sh QELPAGE
set -euo pipefail
qelpage=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QEL_HOME=$home XDG_CONFIG_HOME=$home/config
bad=(
  "chart:0005 bogus:0001|unknown pane kind \"bogus\""
  "quote:00051|a code has 1 to 4 characters"
  "quote:0005,,0011|a code has 1 to 4 characters"
  "infopage infopage infopage infopage infopage|one to four panes"
  "|one to four panes"
  "--active 1 chart|one to four panes"
  "--width 50 chart|--width takes a number in range"
  "--height|--height takes a number in range"
)
for case in "${bad[@]}"; do
  args=${case%%|*} message=${case#*|}
  # shellcheck disable=SC2086
  if "$qelpage" $args >"$home/out" 2>&1; then echo "accepted: $args"; exit 1; else code=$?; fi
  [ "$code" -eq 2 ] || { echo "exit $code for: $args"; exit 1; }
  grep -qF -- "$message" "$home/out" || { echo "for '$args' no \"$message\" in: $(cat "$home/out")"; exit 1; }
  [ ! -e "$home/Qel.idx" ] || { echo "a page was written for: $args"; exit 1; }
done
printf '[HostName]\nHostName=127.0.0.9\nUserID=DEMO\nPassword=demo\n' >"$home/Qel.ini"
"$qelpage" quote:0005,HSKI chart:0005 --active 1 2>"$home/out" || { cat "$home/out"; exit 1; }
grep -q "2 pane(s) written" "$home/out" && [ -s "$home/Qel.idx" ] && [ -s "$home/Qel.bdf" ] || { echo "no user file"; exit 1; }
# The password is sealed, not written in clear.
! grep -q --binary-files=text "demo" "$home/Qel.bdf" || { echo "the password stands in clear"; exit 1; }
echo ok
