#!/usr/bin/env bash
# The real terminal on a virtual display with a window manager reloads its
# symbol database from the second database host: Tools, Reload, Yes; the
# database served by the FTP fixture is in place afterwards, both files were
# fetched, and the news box is saved as a PNG.
# Usage: symbol_reload_e2e.sh QEL FEEDSIM FIXTURE OUT.png
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib/qel-xvfb.sh"
# The embedded browser's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# Under the sanitizers the whole program's exit is not checked for leaks:
# the system's libraries it loads keep buffers to the end (the libraries'
# own tests are checked).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
qel=$1
feedsim=$2
fixture=$3
out=$4
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || { echo "missing pyftpdlib"; exit 77; }
home=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$home/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$home/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# The installed database is a one-quote market's, the served one the demo's.
mkdir -p "$home/folder/SymData" "$home/ftp"
printf 'user DEMO demo\nexchange HKSE Exchange\nquote 0005 HKSE 3 3 65300 400 Bank\n' >"$home/small.txt"
"$feedsim" --scenario "$home/small.txt" --write-symbols "$home/folder/SymData" >/dev/null
"$feedsim" --write-ftp "$home/ftp" >/dev/null
/usr/bin/python3 "$fixture" "$home/ftp" --address 127.0.24.90 --run-seconds 100 >"$home/ftp.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -q listening "$home/ftp.log" && break; sleep 0.05; done
server=$(sed -n 's/.*listening \([0-9.]*:[0-9]*\).*/\1/p' "$home/ftp.log" | head -1)
[ -n "$server" ] || { echo "the FTP fixture did not listen"; exit 1; }
printf '[CommodityFtpIP]\nHost=%s\n' "$server" >"$home/folder/Qel.ini"
# The store writes into its database once open, so the sizes tell them apart.
expected=$(gzip -dc "$home/ftp/qelsymfile/WqSymbol.bd_" | wc -c)
before=$(stat -c %s "$home/folder/SymData/WqSymbol.bdf")
[ "$before" -lt "$expected" ] || { echo "the installed database is not the smaller"; exit 1; }

export QEL_HOME=$home/folder QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
qel_start "$qel" "$home/qel.log"
qel_pid=$QEL_PID
pids+=($qel_pid)
wait_for() { qel_wait_for "$@"; }
found() { qel_visible_window && window=$QEL_WINDOW; }
box() { xdotool search --onlyvisible --name '^Qel$' 2>/dev/null | head -1 | grep -q .; }
no_box() { ! box; }
window=
wait_for 150 found || { echo "no main window"; exit 1; }
sleep 0.5
asked=no
for _ in 1 2 3; do  # the first keys may come before the window takes them
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+t
  sleep 0.3
  xdotool key r
  if wait_for 30 box; then asked=yes; break; fi
  xdotool key Escape Escape
done
[ "$asked" = yes ] || { echo "no question"; exit 1; }
xdotool key Return  # Yes
# The news comes once both files are in: the box again, with the new text.
for _ in $(seq 300); do
  grep -c "RETR " "$home/ftp.log" | grep -q '^2$' && box && break
  sleep 0.1
done
sleep 0.5
import -window root "$out"
xdotool key Return
wait_for 100 no_box || { echo "the news box stays"; exit 1; }
# The swap runs once the news box is closed.
data=$home/folder/SymData
swapped() {
  [ ! -e "$data/Bak" ] && [ ! -e "$data/WqSymbol.pak" ] && [ -e "$data/WqSymbol.mir" ] &&
    [ "$(stat -c %s "$data/WqSymbol.bdf" 2>/dev/null || echo 0)" -ge "$expected" ]
}
wait_for 100 swapped || { echo "the served database is not in place: $(ls "$data")"; exit 1; }
grep -q "RETR /qelsymfile/WqSymbol.bd_" "$home/ftp.log" && grep -q "RETR /qelsymfile/WqSymbol.id_" "$home/ftp.log" ||
  { echo "not both files fetched"; exit 1; }
kill -0 "$qel_pid" || { echo "the terminal went"; exit 1; }
kill -TERM "$qel_pid"
wait "$qel_pid" || { echo "the terminal did not close cleanly"; tail -40 "$home/qel.log"; exit 1; }
echo "ok"
