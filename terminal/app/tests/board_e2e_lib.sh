# Shell functions shared by the board panes' display checks: a program
# folder with the demo market's symbol database and a board page of the
# panes asked for, the feed simulator on the check's own address reading
# commands from a pipe, the real terminal on a virtual display with a window
# manager, and what checks the screen. Sourced; needs TOOLS, QEL, FEEDSIM,
# SEED (seed_board_page), ADDRESS and OUT (the folder the PNGs are kept in) set.
# Every process started is ended by its PID on exit.

# The embedded browser's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# Under the sanitizers the whole program's exit is not checked for leaks:
# the system's libraries it loads keep buffers to the end (the libraries'
# own tests are checked).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for tool in Xvfb openbox xdotool import convert compare python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
source "$TOOLS/lib/qel-xvfb.sh"

# This check's grabs of an earlier run go.
mkdir -p "$OUT"
rm -f "$OUT/$NAME"-*
work=$(mktemp -d)
home=$work/home
pids=()
step=start
board_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  exec 5>&- 2>/dev/null || true
  rm -rf "$work"
}
trap board_cleanup EXIT
# A failing step names itself and keeps a grab of the screen.
fail() {
  echo "$step: $*" >&2
  [ -n "${DISPLAY_NUMBER:-}" ] && screen_png "$OUT/$NAME-failed-$step.png" 2>/dev/null || true
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -30 "$f" >&2; done
  exit 1
}
wait_for() {  # tries of 0.1 s, then the condition as a command
  local tries=$1
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The program folder: the symbol database, settings naming the host and the
# demo user, and a page of the panes given (MODE:CODE, as seed_board_page
# takes them).
# The password key lives in the user's configuration folder: its own here.
board_home() {
  mkdir -p "$home" "$work/config" "$work/data"
  export QEL_HOME=$home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
  "$FEEDSIM" --write-symbols "$home/SymData" >/dev/null 2>&1 || fail "no symbol database"
  printf '[HostName]\nHostName=%s\nUserID=DEMO\nPassword=demo\n' "$ADDRESS" >"$home/Qel.ini"
  "$SEED" "$home" "$@" 2>"$work/seed.log" || fail "no page written"
}

# The feed simulator on the check's address with the further options given;
# `feed COMMAND` types a command into it.
board_feedsim() {
  mkfifo "$work/feed.in"
  "$FEEDSIM" "$ADDRESS" --run-seconds 100 "$@" <"$work/feed.in" >"$work/feedsim.log" 2>&1 &
  pids+=($!)
  exec 5>"$work/feed.in"
  wait_for 50 grep -q "gateway on" "$work/feedsim.log" || fail "feedsim did not start"
}
feed() { echo "$*" >&5; }

# The virtual display with a window manager and the terminal on it.
board_start() {
  xvfb_start "$work/xvfb.log" || fail "Xvfb did not start"
  pids+=("$XVFB_PID")
  export DISPLAY=$DISPLAY_NUMBER QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
  openbox >/dev/null 2>&1 &
  pids+=($!)
  qel_start "$QEL" "$work/qel.log"
  pids+=("$QEL_PID")
  qel_wait_window || fail "no main window"
  sleep 1
  xdotool windowactivate --sync "$QEL_WINDOW" 2>/dev/null || true
}
# Ctrl+T, and the title waited for until it names the gateway.
board_login() {
  qel_key ctrl+t
  qel_wait_title "[Gateway=$ADDRESS " || fail "title: $QEL_TITLE"
}

# A grab kept as OUT/NAME-WHAT.png; sets PNG.
grab() {
  PNG=$OUT/$NAME-$1.png
  screen_png "$PNG" || fail "no grab"
}

# Colours of a grab (screen_colours.py): `colour_count PNG X Y W H RRGGBB...`
# prints the counts on one line, `colour_box PNG X Y W H RRGGBB` the box.
colour_count() { python3 "$(dirname "${BASH_SOURCE[0]}")/screen_colours.py" count "$@"; }
colour_box() { python3 "$(dirname "${BASH_SOURCE[0]}")/screen_colours.py" box "$@"; }

# The main window's box on the screen: sets WIN_X, WIN_Y, WIN_W and WIN_H.
window_box() {
  eval "$(xdotool getwindowgeometry --shell "$QEL_WINDOW" |
    sed -n 's/^X=/WIN_X=/p; s/^Y=/WIN_Y=/p; s/^WIDTH=/WIN_W=/p; s/^HEIGHT=/WIN_H=/p')"
}

# SIGTERM and a clean end.
board_stop() {
  kill -0 "$QEL_PID" 2>/dev/null || fail "the terminal went"
  kill -TERM "$QEL_PID"
  wait "$QEL_PID" || fail "the terminal did not end cleanly"
}
