#!/usr/bin/env python3
"""Draws the program's icon (a card of small tiles with an arrow taking one out) and writes it as an
icon file with 32-bit images of 128, 64, 48, 32 and 16 pixels. Usage: make_icon.py OUTPUT.ico"""
import struct
import sys

SIZES = (128, 64, 48, 32, 16)
SAMPLES = 4  # per axis, for smooth edges


def rounded_box(x, y, left, top, right, bottom, radius):
    """True inside the rounded rectangle (unit coordinates)."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def arrow(x, y, grow):
    """A downward arrow at the lower right; grow widens it for its outline."""
    shaft = 0.66 - grow <= x <= 0.82 + grow and 0.44 - grow <= y <= 0.70
    head = inside_triangle(x, y, (0.55 - 1.6 * grow, 0.66 - grow), (0.93 + 1.6 * grow, 0.66 - grow),
                           (0.74, 0.90 + 1.4 * grow))
    return shaft or head


TILES = (
    ((0.27, 0.27, 0.43, 0.43), (239, 68, 68)),
    ((0.47, 0.27, 0.63, 0.43), (34, 197, 94)),
    ((0.27, 0.47, 0.43, 0.63), (250, 204, 21)),
    ((0.47, 0.47, 0.63, 0.63), (168, 85, 247)),
)


def colour_at(x, y):
    """Straight RGBA of the picture at a point of the unit square."""
    if not rounded_box(x, y, 0.03, 0.03, 0.97, 0.97, 0.18):
        return (0, 0, 0, 0)
    t = y
    rgba = (int(15 + (29 - 15) * t), int(118 + (78 - 118) * t), int(110 + (216 - 110) * t), 255)
    if rounded_box(x, y, 0.18, 0.18, 0.72, 0.72, 0.07):
        rgba = (248, 250, 252, 255)
        for (l, t0, r, b), rgb in TILES:
            if rounded_box(x, y, l, t0, r, b, 0.03):
                rgba = rgb + (255,)
    if arrow(x, y, 0.045):
        rgba = (67, 20, 7, 255)
    if arrow(x, y, 0.0):
        rgba = (249, 115, 22, 255)
    return rgba


def render(size):
    """Rows of BGRA, bottom row first, as a DIB stores them."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    cr, cg, cb, ca = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            n = SAMPLES * SAMPLES
            if a == 0:
                row += b'\0\0\0\0'
            else:
                row += bytes((round(b / a), round(g / a), round(r / a), round(a / n)))
        rows.append(bytes(row))
    return b''.join(reversed(rows))


def dib(size):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    and_mask = bytes(((size + 31) // 32) * 4 * size)  # all visible: the alpha channel decides
    return header + render(size) + and_mask


def main():
    images = [dib(s) for s in SIZES]
    head = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b''
    for s, data in zip(SIZES, images):
        entries += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], 'wb') as f:
        f.write(head + entries + b''.join(images))


if __name__ == '__main__':
    main()
