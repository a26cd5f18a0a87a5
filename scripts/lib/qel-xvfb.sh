# Shell functions for driving the real Qel under a virtual display; sourced
# by the end-to-end checks. Each sets or reads the variables named.

# Starts Xvfb on a free display (1024x768 unless a size is given): sets
# DISPLAY_NUMBER (":N") and XVFB_PID. The server picks the display itself,
# so checks started together do not take the same one.
xvfb_start() {
  local log=${1:-/dev/null} size=${2:-1024x768} number
  number=$(mktemp)
  DISPLAY_NUMBER=
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number" >"$log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.05; done
  [ -s "$number" ] && DISPLAY_NUMBER=:$(tr -d '[:space:]' <"$number")
  rm -f "$number"
  [ -n "$DISPLAY_NUMBER" ] && kill -0 "$XVFB_PID" 2>/dev/null
}

# Waits up to 20 s for the terminal's main window: sets QEL_WINDOW.
qel_wait_window() {
  QEL_WINDOW=
  for _ in $(seq 100); do
    QEL_WINDOW=$(DISPLAY=$DISPLAY_NUMBER xdotool search --name Tickora 2>/dev/null | head -1) || true
    [ -n "$QEL_WINDOW" ] && return 0
    sleep 0.2
  done
  return 1
}

# Focuses the main window and types a key sequence into it ("ctrl+t"). The
# keys go to the focused window: sent to a named one, the last key's release
# can be lost and the server repeats the key for as long as the program runs.
qel_key() {
  DISPLAY=$DISPLAY_NUMBER xdotool windowfocus "$QEL_WINDOW" 2>/dev/null || true
  sleep 0.3
  DISPLAY=$DISPLAY_NUMBER xdotool key --clearmodifiers "$1"
}

# Waits up to 20 s for the title to hold the text: sets QEL_TITLE. The main
# window's X id changes when the embedded browser first shows: a lost window
# is looked up again.
qel_wait_title() {
  for _ in $(seq 100); do
    QEL_TITLE=$(DISPLAY=$DISPLAY_NUMBER xdotool getwindowname "$QEL_WINDOW" 2>/dev/null) ||
      { qel_wait_window && QEL_TITLE=$(DISPLAY=$DISPLAY_NUMBER xdotool getwindowname "$QEL_WINDOW" 2>/dev/null); } || true
    case $QEL_TITLE in *"$1"*) return 0 ;; esac
    sleep 0.2
  done
  return 1
}

# A PNG of the whole screen.
screen_png() { DISPLAY=$DISPLAY_NUMBER import -window root "$1"; }

# For the checks that export DISPLAY themselves (a window manager on it).
# Starts the terminal $1 with its output in $2 and the session bus library's
# one lasting buffer left out of the leak check: sets QEL_PID.
qel_start() {
  printf 'leak:libdbus-1.so\n' >"$2.lsan.supp"
  LSAN_OPTIONS="suppressions=$2.lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$1" >"$2" 2>&1 &
  QEL_PID=$!
}

# Runs the command every 0.1 s until it succeeds, at most $1 times.
qel_wait_for() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The terminal's visible main window by its class: sets QEL_WINDOW.
qel_visible_window() {
  QEL_WINDOW=$(xdotool search --onlyvisible --class Qel 2>/dev/null | head -1) && [ -n "$QEL_WINDOW" ]
}
