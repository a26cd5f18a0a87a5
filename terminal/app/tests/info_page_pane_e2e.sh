#!/usr/bin/env bash
# The real terminal under a virtual display against the feed simulator: a
# board page of one information page pane on "0001". A row the feed changes
# flashes and settles; a stock number shows its tip; a double click opens the
# stock's page and Backward comes back; Ctrl+click on a broker number opens
# the broker's page; Broker Trace shows the page's second segment, which a
# pane split in two scrolls by Page Down and End; the pane prints to PDF.
# Usage: info_page_pane_e2e.sh TOOLS QEL FEEDSIM SEED OUT
set -euo pipefail
TOOLS=$1 QEL=$2 FEEDSIM=$3 SEED=$4 OUT=$5 NAME=info-page ADDRESS=127.0.244.92
source "$(dirname "$0")/board_e2e_lib.sh"
command -v pdftotext >/dev/null || { echo "missing pdftotext"; exit 77; }
# The page's colours in the default scheme: the related stocks' title red,
# the ask brokers green, a flash red.
title=ff0000 ask=008000 flash=ff0000

step=home
board_home 0:0001
step=feed
# No live trades: only what the check writes changes the page.
board_feedsim --rate 0
step=login
export QZ_PRINT_TO_PDF=$work/pane.pdf
board_start
board_login
requested() { grep -q "request: .*$1" "$work/feedsim.log"; }
wait_for 100 requested "0001" || fail "no request for page 0001"

# Cells from the page itself: "RELATED STOCKS" starts row 20 at column 1,
# the ask brokers' block row 7 at column 61.
step=cells
sleep 2
grab page
first=$PNG
read -r rx ry _ _ < <(colour_box "$PNG" 0 0 1024 768 $title) || fail "no related stocks' title"
read -r ax ay _ _ < <(colour_box "$PNG" "$rx" $(( ry - 300 )) 700 300 $ask) || fail "no ask brokers"
cell=$(( (ax - rx + 30) / 60 ))
pitch=$(( (ry - ay + 6) / 13 ))
[ "$cell" -ge 5 ] && [ "$pitch" -ge 8 ] || fail "cells of ${cell}x$pitch"
x_of() { echo $(( rx + ($1 - 1) * cell + cell / 2 )); }
y_of() { echo $(( ay + ($1 - 7) * pitch + pitch / 3 )); }
# The box of cells from (row, column), rows by columns.
box_of() { echo "$(( rx + ($2 - 1) * cell - 2 )) $(( ay + ($1 - 7) * pitch - 3 )) $(( $4 * cell + 4 )) $(( $3 * pitch ))"; }

step=flash
feed page-row 0001 12 1 "FLASH 1234"
sleep 0.7
grab flash
read -r lit < <(colour_count "$PNG" $(box_of 12 1 1 12) $flash)
[ "$lit" -gt 20 ] || fail "the new text does not flash ($lit)"
step=settled
sleep 3
grab settled
read -r lit black < <(colour_count "$PNG" $(box_of 12 1 1 12) $flash 000000)
[ "$lit" -eq 0 ] && [ "$black" -gt 20 ] || fail "the text did not settle (flash $lit, plain $black)"

step=tip
xdotool mousemove "$(x_of 3)" "$(y_of 21)"
sleep 0.3
xdotool mousemove "$(( $(x_of 3) + 1 ))" "$(y_of 21)"
tip() { xdotool search --onlyvisible --class Qel 2>/dev/null | grep -vxq "$QEL_WINDOW"; }
wait_for 40 tip || fail "no tip over the stock number"
sleep 0.3
grab tip
# The tip is a box of its own below the pointer: its frame is black.
read -r framed < <(colour_count "$PNG" $(( $(x_of 3) - 10 )) $(( $(y_of 21) + 8 )) 140 40 000000)
[ "$framed" -gt 50 ] || fail "the tip is not drawn"

# A page shown for the first time is asked of the feed (page and segment).
subscribed() { grep -q "request: HP4DEMO .*+$1" "$work/feedsim.log"; }
asked() { [ "$(grep -c "request: HP4DEMO .*+$1" "$work/feedsim.log")" -ge "$2" ]; }

# The head of the page (rows 0 to 5) tells the pages apart.
head_of() { convert "$1" -crop "$(box_of 0 1 6 50 | awk '{print $3 "x" $4 "+" $1 "+" $2}')" +repage "$work/$2.png"; }
same() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>/dev/null; }
head_of "$first" first

step=double-click
xdotool mousemove "$(x_of 3)" "$(y_of 22)"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
wait_for 50 subscribed 00040 || fail "the double click on 0004 did not open its page"
sleep 1
grab stock-page
head_of "$PNG" stock
! same first stock || fail "the pane still shows 0001"
step=backward
qel_key ctrl+Left
sleep 1
grab back
head_of "$PNG" back
same first back || fail "Backward did not come back to 0001"

# Shown by Ctrl+click, a page is not recorded in the pane's history.
step=broker
xdotool mousemove "$(x_of 42)" "$(y_of 7)"
sleep 0.2
xdotool keydown ctrl click 1 keyup ctrl
wait_for 50 subscribed 401A0 || fail "Ctrl+click on broker 4014 did not open its page"
sleep 1
grab broker-page
head_of "$PNG" broker
! same first broker || fail "the pane still shows 0001"
# Its second row of stocks starts 0006 0001: a double click on 0001 shows it again.
step=broker-stock
xdotool mousemove "$(x_of 7)" "$(y_of 4)"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
sleep 1
grab stock-again
head_of "$PNG" again
same first again || fail "the double click on the broker's 0001 did not show it"

step=broker-trace
qel_key alt+2
wait_for 50 subscribed 00011 || fail "Broker Trace did not ask for the page's second segment"
sleep 1
grab broker-trace

# Split in two rows, the upper pane shows about half the segment: Page
# Down moves it on, End brings the last rows up.
step=split
qel_key F8
sleep 1.5
grab split
pane_png() { convert "$PNG" -crop "500x150+$(( rx - 2 ))+$(( ay - 7 * pitch ))" +repage "$work/$1.png"; }
pane_png top
step=page-down
# The new pane below is the active one: a click makes the upper one active.
xdotool mousemove "$(x_of 10)" "$(y_of 3)" click 1
sleep 0.3
qel_key Next
sleep 1
grab page-down
pane_png paged
step=end
qel_key End
sleep 1
grab end
pane_png ended
differs() { ! compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>/dev/null; }
differs top paged || fail "Page Down did not scroll the pane"
differs paged ended || fail "End did not scroll the pane"

step=print
qel_key ctrl+p
wait_for 100 test -s "$work/pane.pdf" || fail "no PDF printed"
sleep 1
pdftotext -layout "$work/pane.pdf" "$work/pane.txt" || fail "the PDF does not read"
cp "$work/pane.pdf" "$OUT/$NAME.pdf"
# The board prints the rows its panes show: the trace's last ones above,
# the quotes page below.
trades=$(grep -cE "(BUY|SELL) +[0-9]+" "$work/pane.txt" || true)
[ "$trades" -ge 5 ] || fail "the print lacks the trace's rows: $(head -20 "$work/pane.txt")"
grep -q "QUOTES PAGE" "$work/pane.txt" || fail "the print lacks the lower pane's rows"
! grep -q "BROKER TRACE" "$work/pane.txt" || fail "the print holds a row scrolled away"

step=stop
board_stop
echo "ok: cells ${cell}x$pitch, tip, stock page, back, broker page, broker trace, Page Down, End, print"
