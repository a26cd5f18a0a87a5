#!/usr/bin/env bash
# The real terminal under a virtual display against the feed simulator: a
# board page of one quote pane of the default 16 symbols; after Ctrl+T the
# live Last texts flash red and green; with the stream paused, three seconds
# later every Last text is back in its steady colour.
# Usage: quote_pane_e2e.sh TOOLS QEL FEEDSIM SEED OUT
set -euo pipefail
TOOLS=$1 QEL=$2 FEEDSIM=$3 SEED=$4 OUT=$5 NAME=quote-pane ADDRESS=127.0.244.91
source "$(dirname "$0")/board_e2e_lib.sh"
# Last colours of the default scheme: rising red, falling green, steady teal.
up=ff0000 down=008000 steady=008080

step=home
board_home 2:0001
step=feed
# Every quote trades a few times a second: each Last flashes on.
board_feedsim --rate 4
step=login
board_start
board_login

step=live
sleep 4
grab live
live=$PNG
window_box

step=steady
feed pause
sleep 3
grab steady
# The Last texts are the only teal ones: their box is the Last column.
read -r lx ly lw lh < <(colour_box "$PNG" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" $steady) ||
  fail "no Last text in its steady colour"
row=$(( lh / 16 ))  # the row pitch, near enough
[ "$lw" -lt 150 ] && [ "$row" -ge 14 ] && [ "$row" -le 30 ] || fail "the steady texts are not one column of 16 rows: ${lw}x$lh"
read -r red green teal < <(colour_count "$PNG" "$lx" "$ly" "$lw" "$lh" $up $down $steady)
[ "$red" -eq 0 ] && [ "$green" -eq 0 ] || fail "Last texts still flash: red $red, green $green"
# Every one of the 16 rows holds teal.
for r in $(seq 0 15); do
  top=$(( ly + r * lh / 16 ))
  read -r rowteal < <(colour_count "$PNG" "$lx" "$top" "$lw" "$(( (r + 1) * lh / 16 - r * lh / 16 ))" $steady)
  [ "$rowteal" -gt 0 ] || fail "row $r of the Last column is not steady"
done

step=flashing
read -r red green < <(colour_count "$live" "$lx" "$ly" "$lw" "$lh" $up $down)
[ "$red" -gt 20 ] && [ "$green" -gt 20 ] || fail "the live Last texts did not flash both ways: red $red, green $green"

step=stop
board_stop
echo "ok: Last column ${lw}x$lh at $lx,$ly; live red $red, green $green; steady teal $teal"
