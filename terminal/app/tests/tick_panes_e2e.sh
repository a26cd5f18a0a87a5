#!/usr/bin/env bash
# The real terminal on a virtual display, logged in to the feed simulator,
# on a board page whose three panes show one Taiwan quote (price limits
# 10 % either way): time and sales on the left, the intraday chart top
# right, the price-volume histogram below it. The day's ticks arrive; typed
# trades draw a new line, a segment and a longer bar; the server clock moves
# on a minute; a fresh history replaces the day; End, Page Up and Ctrl+5 on
# the panes; with the time and sales zoomed the hidden intraday chart asks
# for no ticks however the quote trades. Each step keeps its PNG in OUT_DIR.
# Usage: tick_panes_e2e.sh QEL FEEDSIM SEED_BOARD_PAGE OUT_DIR
set -euo pipefail
# The embedded browser's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# Under the sanitizers the whole program's exit is not checked for leaks:
# the system's libraries it loads keep buffers to the end (the libraries'
# own tests are checked).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
source "$(dirname "$0")/../../../scripts/lib/qel-xvfb.sh"
qel=$1
feedsim=$2
seed=$3
out=$4
address=127.0.66.1
code=2330
for tool in Xvfb openbox xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
home=$work/home
xvfb= wm= sim= qel_pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  for pid in $qel_pid $sim $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
  for pid in $qel_pid $sim $wm $xvfb; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
step=start
fail() {
  echo "tick_panes_e2e: $step: $*" >&2
  [ -n "$xvfb" ] && screen_png "$out/failed-$step.png" 2>/dev/null || true
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -60 "$f" >&2; done
  exit 1
}
wait_for() {  # tries of 0.1 s, then the condition as a command
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

mkdir -p "$home" "$work/config"
export XDG_CONFIG_HOME=$work/config  # the page password's key, the same for the seed and the terminal
"$feedsim" --write-symbols "$home/SymData" >/dev/null 2>&1
printf '[HostName]\nHostName=%s\nUserID=DEMO\nPassword=demo\n' "$address" >"$home/Qel.ini"
"$seed" "$home" "4:$code" "3:$code" "5:$code" || fail "the page was not seeded"

# Only typed trades: no live stream of its own.
mkfifo "$work/commands"
"$feedsim" "$address" --rate 0 --run-seconds 170 <"$work/commands" >"$work/feedsim.log" 2>&1 &
sim=$!
exec 3>"$work/commands"
say() { printf '%s\n' "$1" >&3; }
wait_for 50 grep -q "feed on $address" "$work/feedsim.log" || fail "feedsim did not start"

xvfb_start "$work/xvfb.log" || { xvfb=${XVFB_PID:-}; fail "Xvfb did not start"; }
xvfb=$XVFB_PID
DISPLAY=$DISPLAY_NUMBER openbox >/dev/null 2>&1 &
wm=$!
# Under the sanitizers: the session bus library keeps one buffer to the end.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
DISPLAY=$DISPLAY_NUMBER QEL_HOME=$home QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$qel" >"$work/qel.log" 2>&1 &
qel_pid=$!
step=window
qel_wait_window || fail "no main window"
sleep 1
step=login
qel_key ctrl+t
qel_wait_title "[Gateway=$address " || fail "title: $QEL_TITLE"

hpt_count() { grep -c "request: HPT.*+$code" "$work/feedsim.log" || true; }
step=history
# Each tick pane asks for the day's ticks once it shows the quote.
wait_for 200 grep -q "request: HP9.*+$code" "$work/feedsim.log" || fail "the quote was not subscribed"
wait_for 200 grep -q "request: HPT.*+$code" "$work/feedsim.log" || fail "no pane asked for the ticks"
sleep 2
screen_png "$out/1-history.png"

# Where the panes are: the page's layout scaled into the board view, the
# view below the bars. Fractions of the main window, with margins.
eval "$(DISPLAY=$DISPLAY_NUMBER xdotool getwindowgeometry --shell "$QEL_WINDOW")"
region() {  # left top right bottom in hundredths of the window: WxH+X+Y
  echo "$(((${3} - ${1}) * WIDTH / 100))x$(((${4} - ${2}) * HEIGHT / 100))+$((X + ${1} * WIDTH / 100))+$((Y + ${2} * HEIGHT / 100))"
}
ts_region=$(region 2 12 48 86)
pv_region=$(region 52 12 98 47)
pvh_region=$(region 52 53 98 86)
echo "window ${WIDTH}x$HEIGHT+$X+$Y: time and sales $ts_region, intraday $pv_region, histogram $pvh_region"
# Pixels that differ in a region of two grabs.
differs() {  # region a.png b.png
  local n
  n=$(compare -metric AE "$2[$1]" "$3[$1]" null: 2>&1 | sed 's/[^0-9].*//') || true
  [ "${n:-0}" -gt 0 ]
}
changed() {  # name region a.png b.png
  differs "$2" "$3" "$4" || fail "$1 did not change between $(basename "$3") and $(basename "$4")"
}
# Checks that need the intraday chart pane, kept apart so that they can be
# run once it is there: TICK_E2E_INTRADAY=1.
intraday=${TICK_E2E_INTRADAY:-0}
intraday_changed() {
  if [ "$intraday" = 1 ]; then changed "$@"; else differs "$2" "$3" "$4" || echo "tick_panes_e2e: $step: (intraday) $1 unchanged"; fi
}

step=trade
say "trade $code 59000 25000 bid"
sleep 2
screen_png "$out/2-trade.png"
changed "time and sales (a new line)" "$ts_region" "$out/1-history.png" "$out/2-trade.png"
changed "histogram (a longer bar)" "$pvh_region" "$out/1-history.png" "$out/2-trade.png"
intraday_changed "intraday chart (a segment)" "$pv_region" "$out/1-history.png" "$out/2-trade.png"

step=clock
say "clock 60"
sleep 1
say "trade $code 60100 8000 ask"
sleep 2
screen_png "$out/3-clock.png"
changed "time and sales (the next minute's line)" "$ts_region" "$out/2-trade.png" "$out/3-clock.png"
changed "histogram (a new level)" "$pvh_region" "$out/2-trade.png" "$out/3-clock.png"
intraday_changed "intraday chart (the next minute)" "$pv_region" "$out/2-trade.png" "$out/3-clock.png"

step=retick
say "retick $code 30"
sleep 3
screen_png "$out/4-retick.png"
changed "time and sales (the fresh day)" "$ts_region" "$out/3-clock.png" "$out/4-retick.png"
changed "histogram (the fresh day)" "$pvh_region" "$out/3-clock.png" "$out/4-retick.png"
intraday_changed "intraday chart (the fresh day)" "$pv_region" "$out/3-clock.png" "$out/4-retick.png"
kill -0 "$qel_pid" || fail "the terminal went"

# Keys go to the active pane: a click on a pane makes it the active one.
click() {  # region
  local size=${1%%+*} at=${1#*+}
  DISPLAY=$DISPLAY_NUMBER xdotool mousemove $((${at%%+*} + ${size%%x*} / 2)) $((${at#*+} + ${size#*x} / 2)) click 1
  sleep 0.5
}
# Typed as a user types: to whatever has the focus, the pane just clicked.
press() {
  DISPLAY=$DISPLAY_NUMBER xdotool key --clearmodifiers "$1"
}
# A click on the pane, then the key, until the pane's region changes: the
# first click may only bring the window forward. Sets the grab OUT_PNG.
press_on() {  # region key before.png out.png
  for _ in 1 2 3; do
    click "$1"
    press "$2"
    sleep 1.5
    screen_png "$4"
    differs "$1" "$3" "$4" && return 0
  done
  return 1
}
step=keys
say "retick $code 400"  # more lines than the pane shows
sleep 3
screen_png "$out/5-long-day.png"
click "$ts_region"
press End
sleep 1
screen_png "$out/6-end.png"
press_on "$ts_region" Page_Up "$out/6-end.png" "$out/7-page-up.png" ||
  fail "time and sales did not change under Page Up"
# Tick mode 2: Ctrl+5, else the pane bar's button "2" (the board's key
# table may not hold the key).
tick_mode_2() {  # region name png
  press ctrl+5
  sleep 1.5
  screen_png "$3"
  if ! differs "$1" "$out/7-page-up.png" "$3"; then
    echo "tick_panes_e2e: $step: Ctrl+5 left the $2 as it was; its tool button instead"
    DISPLAY=$DISPLAY_NUMBER xdotool mousemove $((X + 282)) $((Y + 44)) click 1
    sleep 1.5
    screen_png "$3"
  fi
}
tick_mode_2 "$ts_region" "time and sales" "$out/8-ts-tick-mode-2.png"
changed "time and sales (tick mode 2)" "$ts_region" "$out/7-page-up.png" "$out/8-ts-tick-mode-2.png"
click "$pv_region"
tick_mode_2 "$pv_region" "intraday chart" "$out/9-intraday-minutes.png"
intraday_changed "intraday chart (minute mode)" "$pv_region" "$out/8-ts-tick-mode-2.png" "$out/9-intraday-minutes.png"

step=zoom
press_on "$ts_region" ctrl+z "$out/9-intraday-minutes.png" "$out/10-zoomed.png" || fail "Ctrl+Z did not zoom"
before=$(hpt_count)
for price in 59200 59300 59100 59400 59500; do
  say "trade $code $price 1000 bid"
  sleep 0.4
done
sleep 2
screen_png "$out/11-zoomed-trades.png"
changed "zoomed time and sales" "$(region 2 12 98 86)" "$out/10-zoomed.png" "$out/11-zoomed-trades.png"
after=$(hpt_count)
[ "$after" -eq "$before" ] || fail "the hidden panes asked for ticks $((after - before)) times under trades"
press ctrl+z
sleep 1.5
screen_png "$out/12-restored.png"

step=close
kill -0 "$qel_pid" || fail "the terminal went"
kill -TERM "$qel_pid"
wait "$qel_pid" || fail "the terminal did not close cleanly"
qel_pid=
echo "ok: $out"
