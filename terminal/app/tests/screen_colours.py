"""Colours of a screen grab, for the display checks.

  screen_colours.py count PNG X Y W H RRGGBB...  how many pixels of each colour
  screen_colours.py box PNG X Y W H RRGGBB       the box holding that colour: X Y W H
                                                 (nothing printed when it is absent)

The PNG is read through ImageMagick's convert as raw RGB.
"""
import subprocess
import sys


def pixels(png, x, y, w, h):
    raw = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    # A crop past the edge comes back smaller.
    if len(raw) != w * h * 3:
        raise SystemExit(f"the box {w}x{h}+{x}+{y} is not inside {png}")
    return raw


def main(argv):
    if len(argv) < 8 or argv[1] not in ("count", "box"):
        raise SystemExit(__doc__)
    what, png = argv[1], argv[2]
    x, y, w, h = (int(v) for v in argv[3:7])
    colours = [bytes.fromhex(c) for c in argv[7:]]
    raw = pixels(png, x, y, w, h)
    if what == "count":
        counts = dict.fromkeys(colours, 0)
        for i in range(0, len(raw), 3):
            p = raw[i:i + 3]
            if p in counts:
                counts[p] += 1
        print(" ".join(str(counts[c]) for c in colours))
        return
    want = colours[0]
    left = top = None
    right = bottom = -1
    for i in range(0, len(raw), 3):
        if raw[i:i + 3] == want:
            px, py = (i // 3) % w, (i // 3) // w
            left = px if left is None else min(left, px)
            top = py if top is None else min(top, py)
            right, bottom = max(right, px), max(bottom, py)
    if left is not None:
        print(x + left, y + top, right - left + 1, bottom - top + 1)


if __name__ == "__main__":
    main(sys.argv)
