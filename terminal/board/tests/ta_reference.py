#!/usr/bin/env python3
"""Reference series of the chart indicators, on plain Python integers.

Prints small bar fixtures and the series the indicators must give for them:
  fixture NAME DECIMALS
  bar DATE OPEN HIGH LOW CLOSE VOLUME
  series NAME V0 V1 ...      (NA for a missing value)
"""
import random

NA = None


def tdiv(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def sma(xs, p):
    out, s = [], 0
    for i, x in enumerate(xs):
        s += x
        if i >= p:
            s -= xs[i - p]
        out.append(tdiv(s, min(i + 1, p)))
    return out


def ema(xs, p):
    out = [xs[0]] if xs else []
    for x in xs[1:]:
        out.append(tdiv(out[-1] * (p - 1) + 2 * x, p + 1))
    return out


def smooth3(xs):
    out = [xs[0]] if xs else []
    for x in xs[1:]:
        out.append(tdiv(2 * out[-1] + x, 3))
    return out


def rsi(closes, p):
    out = []
    for i in range(len(closes)):
        if i < p:
            out.append(NA)
            continue
        changes = [closes[j] - closes[j - 1] for j in range(i - p + 1, i + 1)]
        up = sum(c for c in changes if c > 0)
        down = sum(-c for c in changes if c < 0)
        out.append(500 if up + down == 0 else max(0, min(1000, up * 1000 // (up + down))))
    return out


def rsv(bars, p):
    out = []
    for i in range(len(bars)):
        if i < p - 1:
            out.append(NA)
            continue
        window = bars[i - p + 1:i + 1]
        hh = max(b[2] for b in window)
        ll = min(b[3] for b in window)
        out.append(500 if hh == ll else max(0, min(1000, (bars[i][4] - ll) * 1000 // (hh - ll))))
    return out


def kd(bars, p):
    raw = rsv(bars, p)
    head = min(p - 1, len(bars))
    k = [NA] * head + smooth3(raw[head:])
    d = [NA] * head + smooth3(k[head:])
    return k, d


def macd(closes, p1, p2, p3):
    dif = [a - b for a, b in zip(ema(closes, p1), ema(closes, p2))]
    return dif, ema(dif, p3)


def walk(rng, n, start, step, day0=946656000):
    bars, close = [], start
    for i in range(n):
        o = close
        close = max(1, close + rng.randint(-step, step))
        h = max(o, close) + rng.randint(0, step)
        l = max(1, min(o, close) - rng.randint(0, step))
        bars.append((day0 + i * 86400, o, h, l, close, rng.randint(0, 5000)))
    return bars


def fixtures():
    rng = random.Random(25)
    yield "walk", 2, walk(rng, 80, 5000, 40)
    yield "flat", 3, [(946656000 + i * 86400, 12000, 12000, 12000, 12000, 100) for i in range(20)]
    # Limit moves and runs of no trade between quiet days.
    gaps = walk(rng, 30, 800, 5)
    gaps = [(d, o, h * 2 if i % 7 == 3 else h, l, h * 2 if i % 7 == 3 else c, 0 if i % 5 == 0 else v)
            for i, (d, o, h, l, c, v) in enumerate(gaps)]
    yield "gaps", 1, gaps
    yield "short", 2, walk(rng, 5, 300, 3)
    yield "one", 2, walk(rng, 1, 300, 3)
    # An index in bar units near the 32-bit limit.
    top = 2**31 - 1
    index = []
    for i, (d, o, h, l, c, v) in enumerate(walk(rng, 40, 0, 1)):
        price = lambda x: top - 50_000_000 + x * 1_000_000 + rng.randint(0, 999)
        lo, hi = price(l) - 20_000_000, min(top, price(h) + 30_000_000)
        index.append((d, lo, hi, lo, min(hi, max(lo, price(c))), v))
    yield "index", 0, index


def fmt(xs):
    return " ".join("NA" if x is NA else str(x) for x in xs)


def main():
    for name, decimals, bars in fixtures():
        print(f"fixture {name} {decimals}")
        for b in bars:
            print("bar " + " ".join(map(str, b)))
        closes = [b[4] for b in bars]
        vols = [b[5] for b in bars]
        print("series sma_close_5 " + fmt(sma(closes, 5)))
        print("series sma_volume_10 " + fmt(sma(vols, 10)))
        print("series ema_close_12 " + fmt(ema(closes, 12)))
        print("series rsi_9 " + fmt(rsi(closes, 9)))
        print("series rsi_18 " + fmt(rsi(closes, 18)))
        print("series rsv_9 " + fmt(rsv(bars, 9)))
        k, d = kd(bars, 9)
        print("series k_9 " + fmt(k))
        print("series d_9 " + fmt(d))
        dif, signal = macd(closes, 12, 26, 9)
        print("series dif " + fmt(dif))
        print("series signal " + fmt(signal))


if __name__ == "__main__":
    main()
