#!/usr/bin/env bash
# The real terminal on a virtual display with a window manager: minimised,
# it comes back when a second start on its program folder hands over.
# Usage: minimised_first.sh QEL FEEDSIM
set -euo pipefail
# The embedded browser's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# Under the sanitizers the whole program's exit is not checked for leaks:
# the system's libraries it loads keep buffers to the end (the libraries'
# own tests are checked).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
qel=$1
feedsim=$2
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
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
mkdir -p "$home/folder/SymData"
"$feedsim" --write-symbols "$home/folder/SymData" >/dev/null 2>&1
export QEL_HOME=$home/folder QT_QPA_PLATFORM=xcb

wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p'; }
wait_for() {  # condition as a command, tries of 0.1 s
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The main window's X id changes when the embedded browser first shows: a
# window that has no state any more is looked up again.
state_is() {
  local state
  state=$(wm_state "$window")
  [ -n "$state" ] || { found && state=$(wm_state "$window"); }
  [ "$state" = "$1" ]
}
found() { window=$(xdotool search --onlyvisible --class Qel 2>/dev/null | head -1) && [ -n "$window" ]; }

"$qel" >/dev/null 2>&1 &
first=$!
pids+=($first)
window=
wait_for 300 found || { echo "no main window"; exit 1; }
wait_for 200 state_is Normal || { echo "not shown: $(wm_state "$window")"; exit 1; }
# The window the program keeps once its start is over.
sleep 1
found
wait_for 200 state_is Normal || { echo "not shown: $(wm_state "$window")"; exit 1; }
xdotool windowminimize "$window"
wait_for 150 state_is Iconic || { echo "not minimised: $(wm_state "$window")"; exit 1; }

timeout 20 "$qel" >/dev/null 2>&1 || { echo "the second start did not exit 0"; exit 1; }
wait_for 200 state_is Normal || { echo "still $(wm_state "$window") after the second start"; exit 1; }
kill -0 "$first" || { echo "the first terminal went"; exit 1; }

kill -TERM "$first"
wait "$first" || { echo "the first did not close cleanly"; exit 1; }
echo "ok"
