#!/usr/bin/env python3
"""Writes page_two_panes.bin, the golden two-pane page, from the format in
docs/formats/page.md alone. The colour set's bytes are those of the default
set (the colour set's own golden file), passed as the first argument."""
import struct
import sys


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def text(value, size):
    raw = value.encode("ascii")
    assert len(raw) < size
    return raw + bytes(size - len(raw))


def new_class(name, schema):
    return struct.pack("<HHH", 0xFFFF, schema, len(name)) + name.encode("ascii")


def tag(n):
    return struct.pack("<H", 0x8000 | n)


def codes(items):
    return struct.pack("<H", len(items)) + b"".join(text(c, 5) for c in items)


def quote_body(symbols, shown, columns, alerts):
    out = codes(symbols) + codes(shown)
    out += struct.pack("<H", len(columns)) + b"".join(i32(f, w) for f, w in columns)
    out += struct.pack("<H", len(alerts)) + b"".join(c.encode() + i32(u, l) for c, u, l in alerts)
    return out


def pane_body(rect, symbol, fields, quote_header, quote, last):
    return i32(*rect) + text(symbol, 5) + i32(*fields) + quote_header + quote + text(last, 5)


DEFAULT_CODES = ["0001", "0002", "0003", "0004", "0005", "0006", "0008", "0010",
                 "0011", "0012", "0013", "0014", "0016", "0017", "0019", "HSKI"]
DEFAULT_COLUMNS = [(f, 0) for f in (0, 1, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 16)]
TA = (10, 20, 50, 10, 20, 50, 9, 18, 9, 12, 26, 9, 2, 1)


def main():
    color_set = open(sys.argv[1], "rb").read()
    out = new_class("CPageData", 4)                       # class 1, page 2
    out += i32(600, 500, 1, 2, 0, 3)                      # width, height, active, count, zoomed, stock type
    out += text("feed-a.example", 256) + text("feed-b.example", 256)
    out += text("DEMO", 17) + bytes(17)                   # no password
    out += text("Arial", 32) + i32(12, 0)                 # board font
    out += i32(2)                                         # line spacing
    out += color_set                                      # class 3, set 4
    out += i32(*TA)
    # pane 0: class 5, pane 6, quote data class 7, object 8
    out += new_class("CPaneData", 4)
    out += pane_body((2, 2, 298, 498), "0005", (0, 0, 0, 2, 1, 0, 1, 0, 0, 0),
                     new_class("CQuoteData", 4), quote_body(DEFAULT_CODES, DEFAULT_CODES, DEFAULT_COLUMNS, []),
                     "0005")
    # pane 1: the classes by tag; pane 9, quote data 10
    out += tag(5)
    out += pane_body((302, 2, 598, 498), "1703", (3, 7, 1, 1, 0, 1, 0, 1, 0, 1),
                     tag(7), quote_body(["0011", "0001"], ["0001", "0011"], [(0, 40), (3, 60)],
                                        [("0011", 1500, 1200)]),
                     "0011")
    open("page_two_panes.bin", "wb").write(out)


main()
