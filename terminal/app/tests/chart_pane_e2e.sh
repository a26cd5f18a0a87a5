#!/usr/bin/env bash
# The real terminal under a virtual display against the feed simulator and
# the FTP fixture on one address: a board page of one history chart pane on
# 0005. Before the login it asks for a connection; after Ctrl+T it shows the
# download under way and then the chart; Ctrl+2 fetches the weekly bars; a
# quote without a history file says so; the mouse over the bars draws the
# cross-hair and shows the bar's values.
# Usage: chart_pane_e2e.sh TOOLS QEL FEEDSIM SEED OUT
set -euo pipefail
TOOLS=$1 QEL=$2 FEEDSIM=$3 SEED=$4 OUT=$5 NAME=chart ADDRESS=127.0.244.93
source "$(dirname "$0")/board_e2e_lib.sh"
command -v pdftotext >/dev/null || { echo "missing pdftotext"; exit 77; }
[ -n "${QZ_FTP_FIXTURE:-}" ] || { echo "QZ_FTP_FIXTURE is not set"; exit 1; }
/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || { echo "missing pyftpdlib"; exit 77; }

step=ftp
"$FEEDSIM" --write-ftp "$work/ftp" >/dev/null 2>&1 || fail "no FTP files"
# Slow enough that the download can be seen under way.
/usr/bin/python3 "$QZ_FTP_FIXTURE" "$work/ftp" --address "$ADDRESS" --throttle 1000 --run-seconds 100 >"$work/ftp.log" 2>&1 &
pids+=($!)
wait_for 100 grep -q listening "$work/ftp.log" || fail "the FTP fixture did not listen"
ftp=$(sed -n 's/.*listening \([0-9.]*:[0-9]*\).*/\1/p' "$work/ftp.log" | head -1)
step=home
board_home 1:0005
step=feed
board_feedsim --rate 0 --ftp "$ftp"

fetched() { grep -q "RETR /hist/$1" "$work/ftp.log"; }
# A message stands alone in the middle of the pane, in black: its box.
message_box() {
  colour_box "$PNG" $(( WIN_X + 20 )) $(( WIN_Y + 250 )) $(( WIN_W - 40 )) 120 000000
}

step=no-host
board_start
window_box
# The pointer away from the pane until the cross-hair is looked for.
xdotool mousemove 5 5
sleep 1
grab no-host
read -r cx _ cw ch < <(message_box) || fail "no message"
[ "$ch" -lt 30 ] || fail "more than one line of text: ${cw}x$ch"

step=downloading
board_login
wait_for 100 fetched D0005.DAT || fail "the daily bars were not asked for"
sleep 0.3
grab downloading
read -r dx _ dw dh < <(message_box) || fail "no message"
[ "$dh" -lt 30 ] || fail "more than one line of text: ${dw}x$dh"
# Both centred, the download's text the longer.
[ "$dw" -gt $(( cw + 30 )) ] && [ $(( (dx + dw / 2) - (cx + cw / 2) )) -le 3 ] && [ $(( (cx + cw / 2) - (dx + dw / 2) )) -le 3 ] ||
  fail "not the download's text: ${dw} wide at $dx, the call to connect ${cw} at $cx"

step=daily
# The download ends: the bars replace the message.
# Rising candles and volumes red, falling ones green.
chart_shown() {
  grab "$1" && read -r red green < <(colour_count "$PNG" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" ff0000 008000) &&
    [ "$red" -gt 200 ] && [ "$green" -gt 200 ]
}
wait_for 50 chart_shown daily || fail "no chart after the download"
sleep 0.5
grab daily
daily=$PNG

step=weekly
qel_key ctrl+2
wait_for 100 fetched W0005.DAT || fail "Ctrl+2 did not ask for the weekly bars"
wait_for 50 chart_shown weekly || fail "no weekly chart"
sleep 0.5
grab weekly
compare -metric AE "$daily" "$PNG" null: 2>/dev/null && fail "the weekly chart looks like the daily one"

# Find (Ctrl+F) takes a quote's code: Alt+N goes to the names, where the
# code typed picks the quote; Find, then Escape closes the dialog.
dialog() { xdotool search --onlyvisible --class Qel 2>/dev/null | grep -vxq "$QEL_WINDOW"; }
find_code() {
  qel_key ctrl+f
  wait_for 50 dialog || fail "no Find dialog"
  sleep 0.5
  xdotool key --clearmodifiers alt+n
  sleep 0.3
  xdotool type --delay 50 "$1"
  sleep 0.5
  grab "find-$1"
  xdotool key Return
  sleep 0.5
  xdotool key Escape
  wait_for 30 dialog && fail "the Find dialog stays"
  return 0
}
step=no-file
find_code NOHX
asked_for() { grep -q "/hist/$1" "$work/ftp.log"; }
wait_for 100 asked_for WNOHX.DAT || fail "the quote's weekly bars were not asked for"
wait_for 50 grep -q "RETR /hist/WNOHX.DAT" "$work/ftp.log" && fail "a file the server lacks was fetched"
sleep 1
grab no-file
read -r fx _ fw fh < <(message_box) || fail "no message"
# "Download data fails": shorter than the call to connect, centred.
[ "$fh" -lt 30 ] && [ "$fw" -lt $(( cw - 20 )) ] && [ $(( (fx + fw / 2) - (cx + cw / 2) )) -le 3 ] &&
  [ $(( (cx + cw / 2) - (fx + fw / 2) )) -le 3 ] || fail "not the failed download's text: ${fw}x$fh at $fx"

# Back on 0005, its weekly bars come from the cache.
step=cross-hair
find_code 0005
wait_for 50 chart_shown back || fail "the chart of 0005 did not come back"
[ "$(grep -c "RETR /hist/W0005.DAT" "$work/ftp.log")" -eq 1 ] || fail "the weekly bars were fetched again"
sleep 0.5
grab back
plain=$PNG
# Over the bars the pointer draws the cross-hair and the title line shows
# that bar's values; another bar shows other values.
px=$(( WIN_X + 250 )) py=$(( WIN_Y + 200 ))
xdotool mousemove "$px" "$py"
sleep 0.3
xdotool mousemove $(( px + 1 )) "$py"
# The lines through the pointer: a column and a row of dark pixels. A loaded
# machine may show them later than a fixed wait: up to 5 s.
read -r plain_column < <(colour_count "$plain" $(( px + 1 )) $(( WIN_Y + 120 )) 1 200 000000)
for _ in 1 2 3 4 5; do
  sleep 1
  grab cross-hair
  read -r column < <(colour_count "$PNG" $(( px + 1 )) $(( WIN_Y + 120 )) 1 200 000000)
  [ "$column" -gt $(( plain_column + 100 )) ] && break
done
first=$PNG
[ "$column" -gt $(( plain_column + 100 )) ] || fail "no vertical line at the pointer ($column against $plain_column)"
read -r row < <(colour_count "$PNG" $(( WIN_X + 30 )) "$py" 600 1 000000)
read -r plain_row < <(colour_count "$plain" $(( WIN_X + 30 )) "$py" 600 1 000000)
[ "$row" -gt $(( plain_row + 300 )) ] || fail "no horizontal line at the pointer ($row against $plain_row)"
xdotool mousemove $(( px + 100 )) "$py"
for _ in 1 2 3 4 5; do
  sleep 1
  grab cross-hair-moved
  read -r column < <(colour_count "$PNG" $(( px + 100 )) $(( WIN_Y + 120 )) 1 200 000000)
  [ "$column" -gt $(( plain_column + 100 )) ] && break
done
[ "$column" -gt $(( plain_column + 100 )) ] || fail "the vertical line did not follow the pointer"
title_strip() { convert "$1" -crop "700x20+$(( WIN_X + 2 ))+$(( WIN_Y + 80 ))" +repage "$work/$2.png"; }
title_strip "$first" values1
title_strip "$PNG" values2
! compare -metric AE "$work/values1.png" "$work/values2.png" null: 2>/dev/null || fail "the values did not follow the pointer"

step=stop
board_stop
echo "ok: messages ${cw}, ${dw}, ${fw} wide; daily, weekly, no file, cross-hair and values"
