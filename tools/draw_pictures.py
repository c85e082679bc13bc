#!/usr/bin/env python3
"""Draws the issue's three pictures: the title (320 x 120) and the two halves of the page
background (320 x 200 and 320 x 100), as indexed PNGs with the issue's palette.

    tools/draw_pictures.py [ISSUE_DIR]      (default: issue/ next to this folder)

Deterministic: the same palette.txt and font.txt always give the same bytes. The title uses
only colours 60h-FFh (it stays lit while the text area fades) and none of the lamps 90h-A3h;
the backgrounds use dark blues of the ramp 01h-5Bh, dithered, and never the ink 5Fh.
Python 3 standard library only.
"""

import math
import os
import struct
import sys
import zlib

# Title colours, as palette.txt lays them out.
SKY = range(0x60, 0x70)          # night sky, top to horizon
CHROME_UP = range(0x70, 0x7C)    # logo, upper half, dark to white
CHROME_DOWN = range(0x7C, 0x88)  # logo, lower half, dark to gold
OUTLINE = 0x8F
BADGE = range(0xA4, 0xB4)        # the "#2", magenta to gold
SHADOW = range(0xB4, 0xBC)       # shadow and horizon grid, dark to light
STARS = range(0xBC, 0xC4)        # dim to white
LETTERING = range(0xC4, 0xCC)    # small lettering, dim to light

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


class Random:
    """A small linear congruential generator, so that the pictures never change by accident."""

    def __init__(self, seed):
        self.state = seed

    def next(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


def read_palette(path):
    palette = [(0, 0, 0)] * 256
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if len(line) == 4 and line[0].lower().endswith("h"):
                palette[int(line[0][:-1], 16)] = tuple(int(v) for v in line[1:])
    return palette


def read_font(path):
    """Glyph code -> 13 rows of 4 booleans."""
    glyphs, code, rows = {}, None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("glyph "):
                code, rows = int(line[6:8], 16), []
            elif code is not None and len(line.strip()) == 4 and not line.startswith("%"):
                rows.append([c == "#" for c in line.strip()])
                if len(rows) == 13:
                    glyphs[code] = rows
                    code = None
    return glyphs


def write_png(path, width, height, pixels, palette):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    plte = b"".join(bytes((v * 255 + 31) // 63 for v in rgb) for rgb in palette)
    raw = b"".join(b"\0" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
           + chunk(b"PLTE", plte)
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def dithered(colours, value, x, y):
    """Picks from `colours` for a value in [0, 1], ordered-dithered between neighbours."""
    colours = list(colours)
    position = max(0.0, min(1.0, value)) * (len(colours) - 1)
    base = int(position)
    if base + 1 < len(colours) and position - base > (BAYER4[y & 3][x & 3] + 0.5) / 16:
        base += 1
    return colours[base]


# --- The logo: letters as thick strokes, measured by distance ---------------------------------

def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arc_distance(px, py, cx, cy, r, a0, a1):
    """Distance to the arc of radius r from angle a0 to a1 (degrees, y downward, clockwise)."""
    angle = math.degrees(math.atan2(py - cy, px - cx)) % 360
    span = (a1 - a0) % 360 or 360
    if (angle - a0) % 360 <= span:
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
            for a in (a0, a1)]
    return min(math.hypot(px - ex, py - ey) for ex, ey in ends)


# Letters on a grid: x-height from y 0 to 40, ascenders to -16, stroke centres.
X_TOP, BASE, ASC = 6, 36, -14
R = 15  # bowl radius


def letter_strokes(ch):
    s = []
    if ch == "t":
        s += [("seg", 8, ASC, 8, BASE - 6), ("arc", 18, BASE - 8, 10, 90, 180 - 0.01),
              ("seg", -2, X_TOP, 24, X_TOP)]
        width = 28
    elif ch == "a":
        s += [("arc", R, 21, R, 0, 360), ("seg", 2 * R, X_TOP, 2 * R, BASE)]
        width = 2 * R + 2
    elif ch == "r":
        s += [("seg", 0, X_TOP - 2, 0, BASE), ("arc", 16, X_TOP + 14, 16, 180, 290)]
        width = 24
    elif ch == "v":
        s += [("seg", 0, X_TOP, 15, BASE), ("seg", 30, X_TOP, 15, BASE)]
        width = 30
    elif ch == "o":
        s += [("arc", R, 21, R, 0, 360)]
        width = 2 * R
    elif ch == "k":
        s += [("seg", 0, ASC, 0, BASE), ("seg", 2, 24, 26, X_TOP), ("seg", 10, 18, 28, BASE)]
        width = 28
    elif ch == "#":
        s += [("seg", 10, -2, 5, BASE + 2), ("seg", 25, -2, 20, BASE + 2),
              ("seg", 0, 9, 32, 9), ("seg", -2, 24, 30, 24)]
        width = 30
    elif ch == "2":
        s += [("arc", 16, 4, 15, 180, 45), ("seg", 26.6, 14.6, 1, BASE + 4),
              ("seg", 1, BASE + 4, 34, BASE + 4)]
        width = 34
    return s, width


def layout(text, x0, y0, gap, slant):
    strokes, x = [], x0
    for ch in text:
        letter, width = letter_strokes(ch)
        for st in letter:
            if st[0] == "seg":
                _, ax, ay, bx, by = st
                strokes.append(("seg", x + ax, y0 + ay, x + bx, y0 + by))
            else:
                _, cx, cy, r, a0, a1 = st
                strokes.append(("arc", x + cx, y0 + cy, r, a0, a1))
        x += width + gap
    return strokes, x - gap


def distance(strokes, px, py, slant, y_mid):
    # Undo the italic slant: the letters lean right by `slant` pixels per pixel up.
    px = px + (py - y_mid) * slant
    best = 1e9
    for st in strokes:
        if st[0] == "seg":
            d = segment_distance(px, py, *st[1:])
        else:
            d = arc_distance(px, py, *st[1:])
        best = min(best, d)
    return best


def draw_title(font):
    W, H = 320, 120
    img = [0] * (W * H)
    rnd = Random(1995)
    horizon = 84

    # Sky: a night gradient down to the horizon, stars, then a floor of receding grid lines.
    for y in range(H):
        for x in range(W):
            if y < horizon:
                img[y * W + x] = dithered(SKY, (y / horizon) ** 1.4, x, y)
            else:
                img[y * W + x] = SKY[2]
    for _ in range(70):
        x, y = rnd.next(W), rnd.next(horizon - 4)
        brightness = rnd.next(len(STARS))
        img[y * W + x] = STARS[brightness]
        if brightness >= 6 and 1 <= x < W - 1 and 1 <= y:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                img[(y + dy) * W + x + dx] = STARS[2]
    for k in range(1, 12):  # horizontal lines, closer together towards the horizon
        y = horizon + int(round(36 * (k / 11) ** 2))
        if y < H:
            for x in range(W):
                img[y * W + x] = SHADOW[min(7, 2 + k // 2)]
    for k in range(-12, 13):  # lines running to a vanishing point above the middle
        for y in range(horizon, H):
            x = int(round(W / 2 + k * 6 * (y - horizon + 4) / 4))
            if 0 <= x < W:
                img[y * W + x] = SHADOW[4]
    for x in range(W):
        img[horizon * W + x] = SHADOW[7]

    # The logo: "tarvok" in chrome, "#2" in magenta and gold.
    y0, slant = 36, 0.22
    word, word_end = layout("tarvok", 10, y0, 8, slant)
    badge, _ = layout("#2", word_end + 18, y0, 8, slant)
    y_mid = y0 + 21
    half = 5.2  # half the stroke width
    for name, strokes, colours_up, colours_down in (
            ("word", word, CHROME_UP, CHROME_DOWN), ("badge", badge, BADGE, BADGE)):
        field = {}
        for y in range(0, 100):
            for x in range(0, W):
                field[(x, y)] = distance(strokes, x, y, slant, y_mid)
        # Shadow first, down and to the right.
        for (x, y), d in field.items():
            sx, sy = x + 4, y + 4
            if d <= half + 1.5 and sx < W and sy < H:
                img[sy * W + sx] = SHADOW[0]
        for (x, y), d in field.items():
            if d <= half + 1.5:
                img[y * W + x] = OUTLINE
        for (x, y), d in field.items():
            if d > half:
                continue
            # Light from the top left: the field rises towards the stroke's edges, so its
            # slope tells which side of the stroke a pixel is on.
            gx = field.get((x + 1, y), d) - field.get((x - 1, y), d)
            gy = field.get((x, y + 1), d) - field.get((x, y - 1), d)
            edge = d / half
            light = -(gx + gy) * 0.5 * edge
            t = (y - (y0 - 16)) / 56.0
            if name == "word":
                if y < y_mid - 1:
                    v = 0.25 + 0.75 * (y - (y0 - 16)) / (y_mid - 1 - (y0 - 16))
                    colours = colours_up
                else:
                    v = 0.15 + 0.85 * (y - y_mid) / (y0 + 38 - y_mid)
                    colours = colours_down
            else:
                v, colours = t, colours_up
            img[y * W + x] = dithered(colours, v + 0.35 * light, x, y)
        # A glint on the upper left of the first letter of each part.
    for gx, gy in ((22, 18), (word_end + 40, 30)):
        for dx in range(-4, 5):
            img[gy * W + gx + dx] = STARS[7 - min(7, 2 * abs(dx))]
        for dy in range(-4, 5):
            img[(gy + dy) * W + gx] = STARS[7 - min(7, 2 * abs(dy))]

    # The small lettering under the logo, in the issue's own font.
    text = "MAGAZYN DYSKOWY - NUMER 2"
    mazovia = {}
    tx = (W - 5 * len(text)) // 2
    ty = 100
    for i, ch in enumerate(text):
        glyph = font.get(ord(ch))
        if not glyph:
            continue
        for r in range(13):
            for c in range(4):
                if glyph[r][c]:
                    x, y = tx + 5 * i + c, ty + r
                    img[(y + 1) * W + x + 1] = OUTLINE
                    img[y * W + x] = LETTERING[7 - r // 2]
    del mazovia
    return W, H, img


def draw_background():
    """One 320 x 300 picture for the whole text area, cut into the upper and lower halves."""
    W, H = 320, 300
    img = [0] * (W * H)
    ramp = list(range(0x02, 0x12))  # dark blues, well inside the 7:1 contrast to white
    for y in range(H):
        for x in range(W):
            # A soft diagonal light from the upper left, and slow broad waves across it.
            diagonal = 1.0 - (x / W * 0.45 + y / H * 0.55)
            wave = 0.08 * math.sin(x / 23.0 + y / 41.0) + 0.05 * math.sin(y / 17.0 - x / 57.0)
            img[y * W + x] = dithered(ramp, 0.15 + 0.7 * diagonal + wave, x, y)
    # A faint double rule between the columns.
    for y in range(0, H):
        for x in (162, 164):
            img[y * W + x] = max(0x01, img[y * W + x] - 2)
    upper = img[:W * 200]
    lower = img[W * 200:]
    return upper, lower


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    issue = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "issue")
    palette = read_palette(os.path.join(issue, "palette.txt"))
    font = read_font(os.path.join(issue, "font.txt"))
    pictures = os.path.join(issue, "pictures")
    os.makedirs(pictures, exist_ok=True)
    w, h, title = draw_title(font)
    write_png(os.path.join(pictures, "title.png"), w, h, title, palette)
    upper, lower = draw_background()
    write_png(os.path.join(pictures, "upper.png"), 320, 200, upper, palette)
    write_png(os.path.join(pictures, "lower.png"), 320, 100, lower, palette)


if __name__ == "__main__":
    main()
