#!/usr/bin/env python3
"""Draws the program icon MAINICON: a page of text turned into a small phone screen.

Writes MAINICON-16.png and MAINICON-32.png into resources/icons: 4-bit palette PNG files in the
standard 16-colour palette, with magenta ('.') as the transparent colour. The menu's larger sizes
are the same pictures blown up whole pixels at a time, so they stay as crisp: MAINICON-48.png is
the 16 three times, MAINICON-256.png the 32 eight times. Run it again after changing the pictures
below; the PNG files are committed.
"""
import os
import struct
import zlib

# The standard 16-colour palette, by the letter the pictures use.
PALETTE = [
    ("K", (0x00, 0x00, 0x00)), ("M", (0x80, 0x00, 0x00)), ("g", (0x00, 0x80, 0x00)),
    ("O", (0x80, 0x80, 0x00)), ("N", (0x00, 0x00, 0x80)), ("P", (0x80, 0x00, 0x80)),
    ("T", (0x00, 0x80, 0x80)), ("S", (0xC0, 0xC0, 0xC0)), ("G", (0x80, 0x80, 0x80)),
    ("R", (0xFF, 0x00, 0x00)), ("L", (0x00, 0xFF, 0x00)), ("Y", (0xFF, 0xFF, 0x00)),
    ("B", (0x00, 0x00, 0xFF)), (".", (0xFF, 0x00, 0xFF)), ("A", (0x00, 0xFF, 0xFF)),
    ("W", (0xFF, 0xFF, 0xFF)),
]
TRANSPARENT = "."

ICON_32 = """
................................
..KKKKKKKKKKKK..................
..KWWWWWWWWWWKK.................
..KWKKKWKKWWWKWK................
..KWWWWWWWWWWKKKK...............
..KWKKWKKKWKKWWWK...............
..KWWWWWWWWWWWWWK...............
..KWKKKKWKKWKKKWK...............
..KWWWWWWWWWWWWWK...............
..KWKKWKKKKWKKWWK...............
..KWWWWWWWWWWWWWK...............
..KWKKKWKWWWWWWWK.NNNNNNNNNNN...
..KWWWWWWWWWWWWWKNBBBBBBBBBBBN..
..KWKKWKKKWKKWWWKNBNNNNNNNNNBN..
..KWWWWWWWWWWWWWKNBNWWWWWWWNBN..
..KWKKKWKKWKKKWWKNBNWKKWKKWNBN..
..KWWWWWWWWWWWWWKNBNWWWWWWWNBN..
..KKKKKKKKKKKKKKKNBNWKWKKKWNBN..
.............YY..NBNWWWWWWWNBN..
.............YYY.NBNWKKWKWWNBN..
...........YYYYYYNBNWWWWWWWNBN..
...........YYYYYYYBNWKKKWKWNBN..
...........YYYYYYNBNWWWWWWWNBN..
.............YYY.NBNNNNNNNNNBN..
.............YY..NBBBBBBBBBBBN..
.................NBBSSBBBSSBBN..
.................NBBBBBSBBBBBN..
.................NBBSSBBBSSBBN..
.................NBBBBBBBBBBBN..
.................NBBSSBSBSSBBN..
..................NNNNNNNNNNN...
................................
"""

ICON_16 = """
................
.KKKKKKK........
.KWWWWWKK.......
.KWKKKWWK.......
.KWWWWWWK.......
.KWKKWKWK.......
.KWWWWWWKNNNNNN.
.KWKKKWWKNWWWWN.
.KWWWWWWKNWKKWN.
.KKKKKKKKNWWWWN.
......YYYNWKWWN.
......YYYNWWWWN.
.........NBBBBN.
.........NBSSBN.
.........NNNNNN.
................
"""


def scaled(picture, factor):
    lines = picture.strip("\n").split("\n")
    return "\n".join("".join(c * factor for c in line) for line in lines for _ in range(factor))


def rows(picture, size):
    lines = [line for line in picture.strip("\n").split("\n")]
    assert len(lines) == size and all(len(line) == size for line in lines), "picture is not square"
    index = {letter: i for i, (letter, _) in enumerate(PALETTE)}
    return [[index[c] for c in line] for line in lines]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, picture, size):
    pixels = rows(picture, size)
    raw = b""
    for row in pixels:
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        raw += b"\x00" + packed
    alpha = bytes(0 if letter == TRANSPARENT else 255 for letter, _ in PALETTE)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(rgb) for _, rgb in PALETTE))
    png += chunk(b"tRNS", alpha)
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")
    write_png(os.path.join(here, "MAINICON-32.png"), ICON_32, 32)
    write_png(os.path.join(here, "MAINICON-16.png"), ICON_16, 16)
    write_png(os.path.join(here, "MAINICON-48.png"), scaled(ICON_16, 3), 48)
    write_png(os.path.join(here, "MAINICON-256.png"), scaled(ICON_32, 8), 256)
