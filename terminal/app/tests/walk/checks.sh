# The walk's checks of what the terminal shows and leaves on disk; sourced
# by walk.sh (its variables: home, program, out, work, step).

# Two screenshots of the quote grid a burst of trades apart differ in it.
check_grid_changes() {
  screen_png "$work/grid-before.png"
  act "sim burst 400"
  sleep 2
  screen_png "$work/grid-after.png"
  local geometry changed
  geometry=$(xdotool getwindowgeometry --shell "$QEL_WINDOW" | awk -F= '/^(X|Y)=/{printf "%s ", $2}')
  set -- $geometry
  # The grid below the bars: 900 x 400 pixels from the window's corner.
  changed=$(compare -metric AE -crop "900x400+$(($1 + 20))+$(($2 + 90))" \
    "$work/grid-before.png" "$work/grid-after.png" null: 2>&1 || true)
  echo "walk: $changed pixels of the grid changed"
  [ "${changed%% *}" -gt 50 ] 2>/dev/null
}

# The first quote's daily history came over FTP into the cache.
check_history_cached() {
  for _ in $(seq 100); do
    [ -s "$program/HistData/D0001.DAT" ] && grep -q "RETR /hist/D0001.DAT" "$home/run/ftp.log" && return 0
    sleep 0.1
  done
  return 1
}

check_title() { echo "walk: title $(xdotool getwindowname "$QEL_WINDOW")"; xdotool search --name Tickora | while read -r w; do echo "walk: window $w $(xdotool getwindowname "$w")"; done; }

# A print to the run's PDF file, kept as NAME.pdf, holding the texts given.
printed() {  # NAME TEXT...
  local name=$1 pdf=$work/print.pdf
  shift
  for _ in $(seq 150); do [ -s "$pdf" ] && break; sleep 0.1; done
  sleep 1
  mv "$pdf" "$out/$name.pdf" 2>/dev/null || return 1
  pdftotext "$out/$name.pdf" "$out/$name.txt" || return 1
  local text
  for text in "$@"; do
    grep -q -- "$text" "$out/$name.txt" || { echo "walk: $name.pdf lacks $text" >&2; return 1; }
  done
}
check_board_pdf() { printed board 0001; }
check_portfolio_pdf() { printed portfolio 0005; }
check_web_pdf() { printed web "Demo Home"; }

# The reloaded symbol database is in place: both files fetched, the swap done.
check_symbols_swapped() {
  local data=$program/SymData
  for _ in $(seq 150); do
    [ ! -e "$data/Bak" ] && [ ! -e "$data/WqSymbol.pak" ] && grep -q "RETR /qelsymfile/WqSymbol.id_" "$home/run/ftp.log" &&
      return 0
    sleep 0.1
  done
  return 1
}

# A second Qel on the same folder brings the first to the front and ends.
check_second_instance() {
  local status=0
  timeout 30 env QEL_HOME="$program" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" "$build/bin/Qel" >"$out/second-instance.log" 2>&1 ||
    status=$?
  echo "walk: the second Qel ended with $status"
  [ "$status" -eq 0 ] && kill -0 "$QEL_PID" 2>/dev/null
}

# Qel killed outright: what it saved before is all there at the next start.
check_kill9() {
  local file saved=()
  for file in Qel.ini qel.ptf Qel.bdf Qel.idx SList.bdf; do
    [ -e "$program/$file" ] && cp "$program/$file" "$work/before-$file" && saved+=("$file")
  done
  kill -KILL "$QEL_PID"
  demo_ends || return 1
  for file in "${saved[@]}"; do
    cmp "$program/$file" "$work/before-$file" || { echo "walk: $file changed by the kill" >&2; return 1; }
  done
}

check_stop() {
  [ -n "$demo" ] || return 0
  main_window && xdotool windowactivate --sync "$QEL_WINDOW" 2>/dev/null
  kill -TERM "$QEL_PID"
  demo_ends
}

# The browser's helper program is missing: the terminal warns and carries on.
check_start_without_browser() {
  QTWEBENGINEPROCESS_PATH=$work/no-such-helper start_demo
}
check_portfolio_sums_pdf() { printed portfolio-sold 0005 0001 Realized Unrealized; }

# The web server was asked for the page since the step began (its log grows).
check_served() {  # PAGE
  # The browser's own processes start slowly on a loaded machine.
  for _ in $(seq 300); do
    [ "$(grep -c "GET /$1 " "$home/run/web.log")" -gt "${SERVED[$1]:-0}" ] && break
    sleep 0.1
  done
  local now
  now=$(grep -c "GET /$1 " "$home/run/web.log")
  [ "$now" -gt "${SERVED[$1]:-0}" ] || return 1
  SERVED[$1]=$now
}
declare -A SERVED=()

# The favourite's shortcut file is in the favourites folder.
check_favourite_file() { find "$home/data/qel/Favorites" -name '*.url' | grep -q .; }

check_ignore_web() { grep -q '^IgnoreWeb=1' "$program/Qel.ini"; }

# Savrel below the program folder, set to copy the run's settings and user files.
check_savrel_start() {
  mkdir -p "$program/Savrel"
  cp "$build/bin/Savrel" "$program/Savrel/"
  ln -sf "$build/bin/Qel" "$program/Qel"
  printf '[Application Name]\nAppName=Qel\n[Main Program File]\nMain Exe file=Qel\n[File Counts]\nCount=4\n[File Name]\nFile1=Qel.ini\nFile2=Qel.bdf\nFile3=Qel.idx\nFile4=qel.ptf\n' \
    >"$program/Savrel/Config.ini"
  [ -e "$work/ini-backed-up" ] || cp "$program/Qel.ini" "$work/ini-backed-up"
  XDG_CONFIG_HOME=$home/config "$program/Savrel/Savrel" >"$out/savrel.log" 2>&1 &
  SAVREL_PID=$!
  pids+=("$SAVREL_PID")
}
check_archive_whole() {
  local archive
  archive=$(find "$work" -maxdepth 1 -name '*.bkf' | head -1)
  [ -n "$archive" ] && unzip -t "$archive" >"$out/archive-test.txt" && cp "$archive" "$out/"
}
check_settings_changed() { printf '[Walk]\nChanged=1\n' >>"$program/Qel.ini"; }
check_settings_restored() { cmp "$program/Qel.ini" "$work/ini-backed-up"; }
