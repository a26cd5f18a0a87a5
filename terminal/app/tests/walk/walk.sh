#!/usr/bin/env bash
# The walk through the real terminal as a user makes it: scripts/demo on its
# own loopback address under a virtual display with a window manager, the
# steps of steps.txt (beside this script) typed with xdotool, each waiting
# for its window or title and leaving a screenshot, then the checks of what
# the run left on disk.
# Usage: walk.sh BUILD_DIR OUT_DIR [FIRST_STEP [LAST_STEP]]
# Exit 77 when the display tools are missing. A failing step names itself;
# its screenshot and the logs stay in OUT_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
out=${2:?output folder}
first=${3:-}
last=${4:-}
address=127.0.70.1
seed=7
for tool in Xvfb openbox xdotool import pdftotext unzip ss; do
  command -v "$tool" >/dev/null || { echo "walk: $tool missing" >&2; exit 77; }
done
/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || { echo "walk: pyftpdlib missing" >&2; exit 77; }
# Under the sanitizers the whole program's exit is not checked for leaks:
# the system's libraries it loads keep buffers to the end. Nor are sized
# deletes: the system's browser engine frees one of its own objects with
# the size of another when it shows a local file (the help page). Every
# library of ours is still checked for both by its own tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:new_delete_type_mismatch=0"
export TZ=HKT-8 LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
source "$repo/scripts/lib/qel-xvfb.sh"

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png "$out"/*.log "$out"/*.pdf "$out"/*.txt "$out"/*.bkf
exec > >(tee "$out/walk.log") 2>&1
work=$(mktemp -d)
home=$work/home
program=$home/Qel
# Every print goes to this file; the checks take it away after each.
export QZ_PRINT_TO_PDF=$work/print.pdf
pids=()
demo=
cleanup() {
  local status=$?
  trap - EXIT
  stop_demo
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  cp "$home"/run/*.log "$out"/ 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
step=setup
fail() {
  echo "walk: step $step: $*" | tee "$out/failed.txt" >&2
  screen_png "$out/failed-$step.png" 2>/dev/null || true
  for f in "$home"/run/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -15 "$f" >&2; }; done
  exit 1
}

xvfb_start "$out/xvfb.log" 1280x1024 || fail "Xvfb did not start"
pids+=("$XVFB_PID")
export DISPLAY=$DISPLAY_NUMBER
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# The demo with the commands for the simulator on a pipe.
start_demo() {  # [extra demo options]
  rm -f "$work/commands"
  mkfifo "$work/commands"
  bash "$repo/scripts/demo" --no-build --build "$build" --home "$home" --seed "$seed" "$@" "$address" \
    <"$work/commands" >>"$out/demo.log" 2>&1 &
  demo=$!
  exec 4>"$work/commands"
  qel_wait_window || fail "no main window"
  QEL_PID=$(cat "$home/run/qel.pid")
}
stop_demo() {
  [ -n "$demo" ] || return 0
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  demo=
  exec 4>&- 2>/dev/null || true
}
# Waits for the demo to end by itself (Qel closed), bounded.
demo_ends() {
  for _ in $(seq 300); do kill -0 "$demo" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$demo" 2>/dev/null && return 1
  wait "$demo" 2>/dev/null || true
  demo=
  exec 4>&- 2>/dev/null || true
}

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# The main window's X window changes when the browser first shows in it.
main_window() {
  xdotool getwindowname "$QEL_WINDOW" >/dev/null 2>&1 && return 0
  QEL_WINDOW=$(visible Tickora)
  [ -n "$QEL_WINDOW" ]
}
await() {  # KIND TEXT
  local kind=$1 text=$2
  for _ in $(seq 200); do
    case $kind in
      window) [ -n "$(visible "$text")" ] && return 0 ;;
      gone) [ -z "$(visible "$text")" ] && return 0 ;;
      title)
        main_window || true
        QEL_TITLE=$(xdotool getwindowname "$QEL_WINDOW" 2>/dev/null || true)
        case $QEL_TITLE in *"$text"*) return 0 ;; esac ;;
      ended) [ -z "$demo" ] && return 0; kill -0 "$demo" 2>/dev/null || { demo_ends; return 0; } ;;
      *) fail "no such wait: $kind" ;;
    esac
    sleep 0.1
  done
  return 1
}

# What a step types goes to the window that has the focus, as a user's keys.
act() {  # one action
  local verb=${1%% *} rest=
  [ "$verb" = "$1" ] || rest=${1#* }
  case $verb in
    key) xdotool key --clearmodifiers --delay 80 $rest ;;
    type) xdotool type --delay 40 -- "${rest//\/ARCHIVE/$work/walk.bkf}" ;;
    sim) printf '%s\n' "$rest" >&4 ;;
    pause) sleep "$rest" ;;
    click) main_window; xdotool mousemove --window "$QEL_WINDOW" $rest click 1 ;;
    rclick) main_window; xdotool mousemove --window "$QEL_WINDOW" $rest click 3 ;;
    dclick)  # TITLE X Y [CLICKS]: a click in a dialog, where its control has no key
      local title x y clicks window
      read -r title x y clicks <<<"$rest"
      window=$(visible "$title")
      [ -n "$window" ] || fail "no window $title to click in"
      xdotool mousemove --window "$window" "$x" "$y" click --repeat "${clicks:-1}" --delay 120 1 ;;
    focus) xdotool windowactivate --sync "$(visible "$rest")" 2>/dev/null || fail "no window $rest to focus" ;;
    start) start_demo $rest ;;
    check) "check_${rest%% *}" ${rest#"${rest%% *}"} || fail "check $rest" ;;
    *) fail "no such action: $1" ;;
  esac
}

source "$here/checks.sh"

number=0
walking=$([ -z "$first" ] && echo yes || echo no)
while IFS= read -r line; do
  case $line in ''|'#'*) continue ;; esac
  IFS='|' read -r name actions awaited reaches <<<"$line"
  name=$(echo "$name" | xargs); actions=$(echo "$actions" | sed 's/^ *//; s/ *$//')
  awaited=$(echo "$awaited" | sed 's/^ *//; s/ *$//')
  number=$((number + 1))
  [ "$name" = "$first" ] && walking=yes
  [ "$walking" = yes ] || continue
  step=$(printf '%02d-%s' "$number" "$name")
  case $actions in
    pending*|unbuilt*|offline*) echo "walk: $step not walked: $actions"; continue ;;
  esac
  echo "walk: $step"
  IFS=';' read -ra parts <<<"$actions"
  for part in "${parts[@]}"; do
    part=$(echo "$part" | sed 's/^ *//; s/ *$//')
    [ -n "$part" ] && act "$part"
  done
  await "${awaited%% *}" "${awaited#* }" || fail "waited in vain for $awaited (title: $(xdotool getwindowname "$QEL_WINDOW" 2>/dev/null || true))"
  sleep 0.4
  screen_png "$out/$step.png"
  [ "$name" = "$last" ] && break
done <"$here/steps.txt"
echo "walk: every step passed; screenshots in $out"
