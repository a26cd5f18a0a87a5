#!/usr/bin/env bash
# The real terminal on a virtual display with a window manager, logged in to
# the feed simulator: the board, the portfolio with three transactions and
# the web page mode while a slow local page loads, each with its own bars;
# a PNG of each. The web page came from the home page setting, its progress
# bar moved, and the portfolio file is whole after the close.
# Usage: modes_e2e.sh QEL FEEDSIM OUTDIR [LOCALE]
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib/qel-xvfb.sh"
# The embedded browser's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# Under the sanitizers the whole program's exit is not checked for leaks,
# and the web engine's own code (not built with them) frees some objects by
# a base of another size, which the sized delete check would flag.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:new_delete_type_mismatch=0"
qel=$1
feedsim=$2
outdir=$3
locale=${4:-C.UTF-8}
tag=${locale%%.*}
address=127.0.47.3
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
mkdir -p "$outdir"
work=$(mktemp -d)
home=$work/home
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
step=start
fail() {
  echo "modes_e2e ($tag) $step: $*" >&2
  DISPLAY=${DISPLAY:-} import -window root "$outdir/modes-$tag-failed-$step.png" 2>/dev/null || true
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -20 "$f" >&2; done
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "no display"
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# A page whose pictures come one by one, so the load takes a few seconds.
cat >"$work/slow_server.py" <<'EOF'
import http.server, struct, sys, time, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
# One orange pixel, stretched by the page.
PNG = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(b"\x00\xff\x80\x00")) + chunk(b"IEND", b""))
class Slow(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/p"):
            time.sleep(0.6)
            parts, kind = [PNG], "image/png"
        else:
            rows = "".join('<p>Row %d <img src="/p%d.png" width="300" height="8"></p>' % (i, i) for i in range(12))
            page = ("<html><head><title>Local page</title></head><body>"
                    "<h1>Loopback page</h1>%s</body></html>" % rows).encode()
            parts = [page[i:i + 64] for i in range(0, len(page), 64)]
            kind = "text/html"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(sum(len(p) for p in parts)))
        self.end_headers()
        for part in parts:
            self.wfile.write(part)
            self.wfile.flush()
            if kind == "text/html":
                time.sleep(0.25)
    def log_message(self, form, *args):
        sys.stdout.write("%s\n" % (form % args))
        sys.stdout.flush()
server = http.server.HTTPServer((sys.argv[1], 0), Slow)
print("listening %s:%d" % server.server_address, flush=True)
server.timeout = 0.5
end = time.time() + float(sys.argv[2])
while time.time() < end:
    server.handle_request()
EOF
/usr/bin/python3 "$work/slow_server.py" "$address" 110 >"$work/http.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q listening "$work/http.log" && break; sleep 0.05; done
web=$(sed -n 's/^listening \([0-9.]*:[0-9]*\).*/\1/p' "$work/http.log" | head -1)
[ -n "$web" ] || fail "the page server did not listen"

mkdir -p "$home"
"$feedsim" --write-symbols "$home/SymData" >/dev/null 2>&1
printf '[HostName]\nHostName=%s\nUserID=DEMO\nPassword=demo\n[WebSite]\nHome=http://%s/slow.html\n' \
  "$address" "$web" >"$home/Qel.ini"
# Three transactions: 0001 bought and half sold, 0002 bought.
/usr/bin/python3 - "$home/qel.ptf" <<'EOF'
import struct, sys
def deal(code, date, buy, quantity, price, fee, amount):
    return code.encode() + struct.pack("<iii3d", date, buy, quantity, price, fee, amount) + b"\0"
body = b"\0\0\0\0" + struct.pack("<iiH", 1425, 1425, 3)
body += b"\xff\xff\x01\x00\x07\x00CDetail" + deal("0001", 1765000000, 1, 1000, 10.0, 14.25, 10014.25)
body += b"\x01\x80" + deal("0002", 1765100000, 1, 500, 5.0, 3.56, 2503.56)
body += b"\x01\x80" + deal("0001", 1765200000, 0, 500, 12.0, 8.55, 5991.45)
open(sys.argv[1], "wb").write(body)
EOF

"$feedsim" "$address" --run-seconds 110 </dev/null >"$work/feedsim.log" 2>&1 &
pids+=($!)
sleep 1

export QEL_HOME=$home QT_QPA_PLATFORM=xcb LANG=$locale LC_ALL=$locale
qel_start "$qel" "$work/qel.log"
qel_pid=$QEL_PID
pids+=($qel_pid)
wait_for() { qel_wait_for "$@"; }
found() { qel_visible_window && window=$QEL_WINDOW; }
# The window's X id changes when the browser first shows: look it up again.
title_has() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || { found && title=$(xdotool getwindowname "$window" 2>/dev/null); } || return 1
  grep -qF -- "$1" <<<"$title"
}
key() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$1"
}
step=window
window=
wait_for 200 found || fail "no main window"
sleep 1

step=login
for _ in 1 2 3; do  # the first keys may come before the window takes them
  key ctrl+t
  wait_for 60 title_has "[Gateway=$address " && break
done
title_has "[Gateway=$address " || fail "not logged in: $(xdotool getwindowname "$window")"
sleep 3  # the ticker's prices
import -window root "$outdir/modes-$tag-board.png"

step=portfolio
key F3
sleep 2
import -window root "$outdir/modes-$tag-portfolio.png"

step=web
key F4
# The page comes in small parts and its pictures one by one: the bar is
# caught while the page loads.
wait_for 50 grep -q "GET /slow.html" "$work/http.log" || fail "the home page was not asked for"
sleep 2
import -window root "$outdir/modes-$tag-web-loading.png"
wait_for 150 grep -q "GET /p11.png" "$work/http.log" || fail "the page's pictures did not all come"
sleep 1.5
import -window root "$outdir/modes-$tag-web-loaded.png"

step=board
key F2
sleep 1
import -window root "$outdir/modes-$tag-board-again.png"

step=close
kill -TERM "$qel_pid"
wait "$qel_pid" || fail "Qel did not end cleanly"
size=$(stat -c %s "$home/qel.ptf")
[ "$size" -gt 100 ] || fail "the portfolio file lost its transactions ($size bytes)"
[ ! -e "$home/qel.ptf.bad" ] || fail "the portfolio file was set aside"
echo "modes_e2e ($tag): $outdir/modes-$tag-*.png"
