#!/usr/bin/python3
"""Known-answer vectors for the history cache's wheel cipher, written from the
format description alone (docs/formats/history-cache.md), not from our C++.

Prints one vector per line: pass phrase (hex), offset, plain text (hex),
cipher text (hex). Run: /usr/bin/python3 wheel_cipher_kat.py > wheel_cipher_kat.txt
"""

MULTIPLIER = 0x9D


def wheels(phrase: bytes):
    acc = 0
    key = []
    for i in range(72):
        c = phrase[i % len(phrase)]
        acc = (acc + (c + i) * MULTIPLIER) % 256
        key.append((acc * c + phrase[(i + 1) % len(phrase)]) % 256)
    return [key[0:23], key[23:47], key[47:72]]


def crypt(phrase: bytes, offset: int, data: bytes) -> bytes:
    w = wheels(phrase)
    out = bytearray()
    for n, byte in enumerate(data):
        k = 0
        for wheel in w:
            k ^= wheel[(offset + n) % len(wheel)]
        out.append(byte ^ k)
    return bytes(out)


VECTORS = [
    (b"QelHistory", 0, b"19990104,12345,12500,12200,12400,1500000\n"),
    (b"Z", 0, bytes(range(64))),
    (b"\x00\xff pass phrase of more than seventy-three bytes, of which only the first seventy-three count", 0,
     bytes(100)),
    (b"QelHistory", 13795, bytes(range(10))),  # across the 13800-byte period of the three wheels
]

for phrase, offset, plain in VECTORS:
    print(phrase.hex(), offset, plain.hex(), crypt(phrase, offset, plain).hex())
