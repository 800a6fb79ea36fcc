#!/usr/bin/env python3
"""Draws the sound button's two images into resources/images/ (PNG, RGBA).

Only the Python standard library: shapes are tested per pixel with 4x4
supersampling for smooth edges, and the PNG is written with zlib.

    tools/make_sound_button_images.py   # writes Button_Sound_On.png and Button_Sound_Off.png,
                                        # and the same at twice the pixels as NAME@2x.png
"""
import math
import os
import struct
import zlib

SIZE = 88   # twice the 44-point button, sharp on high-density screens too
SS = 4      # samples per pixel side
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")

# A wooden token like the game's other round buttons: lit from above, dark rim.
WOOD_TOP = (236, 188, 120)
WOOD_BOTTOM = (178, 114, 52)
RIM = (96, 56, 24)
INK = (70, 38, 14)
RED = (176, 30, 24)


def wood(x, y):
    t = max(0.0, min(1.0, y / SIZE))
    return tuple(round(a + (b - a) * t) for a, b in zip(WOOD_TOP, WOOD_BOTTOM))


def inside_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_polygon(x, y, pts):
    # Even-odd rule.
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def on_arc(x, y, cx, cy, r, width, half_angle):
    d = math.hypot(x - cx, y - cy)
    if abs(d - r) > width / 2:
        return False
    return abs(math.atan2(y - cy, x - cx)) <= half_angle


def on_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py) <= width / 2


def speaker(x, y, s):
    # Body and cone of a loudspeaker, facing right, in a unit square scaled by s.
    body = [(0.22, 0.40), (0.34, 0.40), (0.50, 0.26), (0.50, 0.74), (0.34, 0.60), (0.22, 0.60)]
    return inside_polygon(x / s, y / s, body)


def layers(sound_on):
    s = SIZE
    c = s / 2

    def paint(x, y):
        # The topmost shape that covers a sample decides its colour.
        if not inside_circle(x, y, c, c, s * 0.47):
            return None
        colour = RIM if not inside_circle(x, y, c, c, s * 0.47 - s * 0.045) else wood(x, y)
        if speaker(x, y, s):
            colour = INK
        if sound_on:
            for r in (0.12, 0.21):
                if on_arc(x, y, s * 0.50, c, s * r, s * 0.055, math.radians(48)):
                    colour = INK
        else:
            w = s * 0.07
            if on_segment(x, y, s * 0.58, s * 0.38, s * 0.78, s * 0.62, w) or \
               on_segment(x, y, s * 0.58, s * 0.62, s * 0.78, s * 0.38, w):
                colour = RED
        return colour

    return paint


def render(paint):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    col = paint(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if col:
                        r += col[0]
                        g += col[1]
                        b += col[2]
                        a += 1
            n = SS * SS
            if a:
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    global SIZE
    os.makedirs(OUT, exist_ok=True)
    for size, suffix in ((88, ""), (176, "@2x")):
        SIZE = size
        write_png(os.path.join(OUT, "Button_Sound_On%s.png" % suffix), render(layers(True)))
        write_png(os.path.join(OUT, "Button_Sound_Off%s.png" % suffix), render(layers(False)))


if __name__ == "__main__":
    main()
