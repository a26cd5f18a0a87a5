#!/usr/bin/env python3
"""Reference price scales and bar values of the history chart, on plain
Python integers, written apart from the chart's code.

  scale NAME TOP BOTTOM H HIGHEST LOWEST DECIMALS BASE CLASS
        = ROWS ROWHEIGHT BOTTOMVALUE PERROW TOPVALUE TICK MINOR LABEL... ; V:Y:L ...
  bars NAME DECIMALS      then   line YYYYMMDD,O,H,L,C,V   (the history file)
  info BAR P1 P2 P3 = TEXT|TEXT|...   (the bar's texts with price averages P1..P3)
"""
import math
import random
import sys

TICKS = {
    1: [(0, 500, 5), (500, 2000, 10), (2000, 5000, 25), (5000, 30000, 50), (30000, 50000, 100),
        (50000, 100000, 250), (100000, 200000, 500), (200000, 2500000, 1000), (2500000, 2147483647, 1)],
    2: [(0, 1500, 5), (1500, 5000, 10), (5000, 15000, 50), (15000, 100000, 100), (100000, 300000, 500),
        (300000, 2147483647, 1)],
}


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def tmod(a, b):
    return a - b * tdiv(a, b)


def to_bar(v, dec, base):
    if base == 10:
        return v * 10
    if base == 0:
        return v
    f = 10 ** dec if 0 <= dec <= 9 else 1
    return tdiv(v, f) * base + tmod(v, f)


def from_bar(v, dec, base):
    if base == 10:
        return tdiv(v, 10)
    if base == 0:
        return v
    f = 10 ** dec if 0 <= dec <= 9 else 1
    return tdiv(v, base) * f + tmod(v, base)


def tick_size(cls, bar_price, dec, base):
    if base != 10 or cls not in TICKS:
        return 1
    p = from_bar(bar_price, dec, base)
    step = next((s for lo, hi, s in TICKS[cls] if lo <= p < hi), 1)
    return to_bar(step, dec, base)


def value_to_y(v, bottom, bv, vs, ps):
    return bottom - math.trunc((float(v) - bv) * ps / vs + 0.5)


def y_to_value(y, bottom, bv, vs, ps):
    return bv + math.trunc((float(bottom) - y) * vs / ps + 0.5)


def price_scale(top, bottom, H, hi, lo, dec, base, cls):
    h = bottom - top
    rh = max(2 * H, 1)
    rows = h // rh if h > 0 else 0
    if rows == 0:
        return [0]
    rh = h // rows
    decimal = base == 10
    hf = from_bar(hi, dec, base) if decimal else hi
    lf = from_bar(lo, dec, base) if decimal else lo

    def attempt(num, den):
        diff = hf - lf
        span = max(diff * num // den, 28)
        vpr = max(span // rows, 1)
        extra = rows * vpr - diff
        if extra <= 0:
            vpr += 1
            extra += rows
        bv = max(lf - (extra + 1) // 2, 0)
        return bv, vpr, y_to_value(top, bottom, bv, vpr, rh)

    bv, vpr, tv = attempt(5, 4)
    tenth = h // 10
    if not (value_to_y(hf, bottom, bv, vpr, rh) - top >= tenth and bottom - value_to_y(lf, bottom, bv, vpr, rh) >= tenth):
        bv, vpr, tv = attempt(6, 4)
    if decimal:
        bv, vpr, tv = to_bar(bv, dec, base), to_bar(vpr, dec, base), to_bar(tv, dec, base)
    INT_MAX = 2 ** 31 - 1
    tv = min(tv, INT_MAX)  # no price above 32 bits
    S, B = vpr * rows, bv
    end = min(B + S, INT_MAX)
    t = to_bar(10, dec, base) if decimal else 8
    g = tick_size(cls, hi, dec, base)
    if g != 1:
        t = g

    def multiples(t):
        return (B + S) // t - B // t

    while multiples(t) == 0 and t > 1:
        t //= 2
    m = max(multiples(t) // 8 // 5, 1)
    spacing = max(S // t // 8, 1)
    first = -(-B // t) * t

    def walk(spacing):
        labels, counter, last_y = [], 0, None
        v = first
        while v <= end:
            counter += m
            y = value_to_y(v, bottom, bv, vpr, rh)
            if counter >= spacing and (last_y is None or last_y - y >= rh):
                if len(labels) == 8:
                    return None
                labels.append(v)
                last_y, counter = y, 0
            v += m * t
        return labels

    labels = walk(spacing)
    while labels is None:
        spacing += 1
        labels = walk(spacing)
    ticks = []
    v = first
    while v <= end:
        ticks.append("%d:%d:%d" % (v, value_to_y(v, bottom, bv, vpr, rh), 1 if v in labels else 0))
        v += m * t
    return [rows, rh, bv, vpr, tv, t, m] + labels + [";"] + ticks


def scale_cases():
    cases = [
        ("flat12", 50, 250, 13, 120000, 120000, 3, 10, 0),
        ("hk_walk", 50, 330, 12, 125000, 122000, 3, 10, 1),
        ("tw_walk", 40, 240, 12, 58000, 51000, 2, 10, 2),
        ("index_limit", 30, 400, 14, 2147483640, 1900000000, 2, 10, 0),
        ("too_low", 10, 30, 12, 125000, 122000, 3, 10, 1),
        ("base0", 20, 300, 11, 3000, 2500, 0, 0, 0),
        ("hk_tick_edge", 0, 300, 10, 4990, 4700, 0, 10, 1),
        ("narrow_range", 0, 600, 8, 100100, 100000, 3, 10, 1),
        ("near_zero", 0, 200, 9, 30, 10, 3, 10, 1),
    ]
    rng = random.Random(25)
    for i in range(24):
        dec = rng.randrange(0, 5)
        cls = rng.randrange(0, 3)
        lo = rng.randrange(1, 3000000)
        hi = lo + rng.choice([0, 1, 7, 50, 999, 12345, 400000, 2000000])
        top = rng.randrange(0, 60)
        bottom = top + rng.randrange(20, 700)
        cases.append(("random%d" % i, top, bottom, rng.randrange(6, 18), hi * 10, lo * 10, dec, 10, cls))
    return cases


def price_text(file_value, dec):
    sign = "-" if file_value < 0 else ""
    v = abs(file_value)
    if dec <= 0:
        return sign + str(v)
    return "%s%d.%0*d" % (sign, v // 10 ** dec, dec, v % 10 ** dec)


def walk_bars(rng, n, start, dec):
    bars = []
    close = start
    day = (1999, 1, 4)
    import datetime
    d = datetime.date(*day)
    while len(bars) < n:
        if d.weekday() < 5:
            step = max(close // 80, 1)
            o = max(close + rng.randrange(-2, 3) * step, 1)
            c = max(o + rng.randrange(-3, 4) * step, 1)
            h = max(o, c) + rng.randrange(0, 3) * step
            l = max(min(o, c) - rng.randrange(0, 3) * step, 1)
            v = rng.randrange(0, 900000)
            bars.append((d.year * 10000 + d.month * 100 + d.day, o, h, l, c, v))
            close = c
        d += datetime.timedelta(days=1)
    return bars


def sma(xs, p):
    out, s = [], 0
    for i, x in enumerate(xs):
        s += x
        if i >= p:
            s -= xs[i - p]
        out.append(tdiv(s, min(i + 1, p)))
    return out


def info_cases():
    rng = random.Random(130)
    dec = 3
    bars = walk_bars(rng, 60, 12345, dec)
    print("bars walk %d" % dec)
    for b in bars:
        print("line %d,%d,%d,%d,%d,%d" % b)
    periods = (5, 10, 20)
    closes = [b[4] * 10 for b in bars]  # bar units
    averages = [sma(closes, p) for p in periods]
    for bar in (0, 4, 19, 37, 59):
        d, o, h, l, c, v = bars[bar]
        texts = ["%d/%d/%d " % (d % 100, d // 100 % 100, d // 10000),
                 "O:%s H:%s L:%s C:%s Vol:%s " % tuple([price_text(x, dec) for x in (o, h, l, c)] + [str(v)])]
        for p, values in zip(periods, averages):
            texts.append("  %dMA: %s" % (p, price_text(tdiv(values[bar], 10), dec)))
        print("info %d %d %d %d = %s" % ((bar,) + periods + ("|".join(texts),)))


def main():
    for case in scale_cases():
        print("scale %s %d %d %d %d %d %d %d %d = %s" % (case + (" ".join(str(x) for x in price_scale(*case[1:])),)))
    info_cases()


if __name__ == "__main__":
    sys.exit(main())
