#!/usr/bin/env python3
"""Draws the small images the UI kit always shows (network mask, toast plate, item cell
frames and marks, currency icons) as simple shapes and writes them as PNG files under
res/ui/common/. Standard library only; the output is the same on every run.

    tools/make_ui_images.py [--out DIR]     (default: res/ui/common of this checkout)
"""
import argparse
import math
import os
import struct
import zlib

SUB = 4  # subsamples per axis for smooth edges


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples, 0..255."""
    write_png_rows(path, width, height, (b"".join(bytes(p) for p in row) for row in pixels))


def write_png_rows(path, width, height, rows):
    """rows: one bytes-like object a row, width x 4 bytes of RGBA."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) or None for a point in pixel units; averaged over
    SUB x SUB samples per pixel (colours weighted by coverage)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    c = shade(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if c is None:
                        continue
                    a = c[3] / 255.0
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = SUB * SUB
            alpha = acc[3] / n
            if acc[3] > 0:
                rgb = tuple(int(round(acc[i] / acc[3])) for i in range(3))
            else:
                rgb = (0, 0, 0)
            row.append(rgb + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def rounded_box_distance(x, y, w, h, radius):
    """Signed distance from (x, y) to a w x h box with rounded corners (negative inside)."""
    qx = abs(x - w / 2) - (w / 2 - radius)
    qy = abs(y - h / 2) - (h / 2 - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def framed_box(w, h, radius, border, fill, edge):
    def shade(x, y):
        d = rounded_box_distance(x, y, w, h, radius)
        if d > 0:
            return None
        return edge if d > -border else fill
    return render(w, h, shade)


def spinner(size):
    """Loading ring: a white arc fading along three quarters of the circle."""
    c = size / 2
    outer, inner = size / 2 - 2, size / 2 - 9

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > outer or r < inner:
            return None
        angle = (math.atan2(y - c, x - c) + math.pi) / (2 * math.pi)  # 0..1
        if angle > 0.75:
            return None
        return (255, 255, 255, int(60 + 195 * angle / 0.75))
    return render(size, size, shade)


def shadow(w, h):
    def shade(x, y):
        dx = (x - w / 2) / (w / 2)
        dy = (y - h / 2) / (h / 2)
        d = dx * dx + dy * dy
        if d > 1:
            return None
        return (0, 0, 0, int(150 * (1 - d)))
    return render(w, h, shade)


def glow(size, colour):
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c) / c
        if r > 1 or r < 0.55:
            return None
        t = 1 - abs(r - 0.8) / 0.25
        return colour + (int(220 * max(t, 0)),) if t > 0 else None
    return render(size, size, shade)


def coin(size, face, rim):
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > c - 1:
            return None
        if r > c - 5:
            return rim + (255,)
        if abs(x - c) < 3 and abs(y - c) < c * 0.45:
            return rim + (255,)
        return face + (255,)
    return render(size, size, shade)


def jade(size):
    c = size / 2

    def shade(x, y):
        d = abs(x - c) / (c - 2) + abs(y - c) / (c - 1)
        if d > 1:
            return None
        if d > 0.8:
            return (30, 120, 70, 255)
        return (90, 210, 140, 255) if x < c else (60, 180, 110, 255)
    return render(size, size, shade)


def inside_polygon(x, y, points):
    hit = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def bolt(size):
    s = size / 48.0
    points = [(28 * s, 3 * s), (10 * s, 27 * s), (22 * s, 27 * s), (18 * s, 45 * s),
              (38 * s, 19 * s), (26 * s, 19 * s), (32 * s, 3 * s)]

    def shade(x, y):
        return (255, 214, 60, 255) if inside_polygon(x, y, points) else None
    return render(size, size, shade)


# Quality frames of the item cell, by the last digit of the quality: grey, green, blue,
# purple, orange, red.
QUALITY_EDGES = {1: (200, 200, 200, 255), 2: (90, 200, 90, 255), 3: (70, 140, 235, 255),
                 4: (175, 90, 225, 255), 5: (245, 160, 40, 255), 6: (230, 60, 60, 255)}


def images():
    out = {
        # network mask: the turning ring and the shadow beneath it
        "loading_1.png": (64, 64, spinner(64)),
        "loading_2.png": (72, 18, shadow(72, 18)),
        # toast plate (nine-slice: 95 px sides, 26 px top)
        "btn_map_shop_gold_n.png": (192, 54, framed_box(192, 54, 14, 3, (36, 28, 20, 225),
                                                         (214, 170, 80, 255))),
        # item cell: selection glow and the grey veil of an item not held
        "common_item_light.png": (104, 104, glow(104, (255, 230, 120))),
        "material_gray_2.png": (96, 96, framed_box(96, 96, 10, 0, (40, 40, 40, 150),
                                                   (40, 40, 40, 150))),
        # currency icons
        "shop_icon_money.png": (48, 48, coin(48, (250, 200, 60), (190, 130, 20))),
        "shop_icon_jade.png": (48, 48, jade(48)),
        "common_icon_energy.png": (48, 48, bolt(48)),
        # tabs of the social pop-ups: the selected one lit, the others grey
        "tab_light_1.png": (200, 60, framed_box(200, 60, 12, 3, (150, 104, 52, 255), (240, 200, 110, 255))),
        "tab_gray_1.png": (200, 60, framed_box(200, 60, 12, 3, (84, 72, 60, 255), (140, 128, 112, 255))),
    }
    for q, edge in QUALITY_EDGES.items():
        out["r%df.png" % q] = (96, 96, framed_box(96, 96, 10, 4, (50, 46, 42, 235), edge))
    # the equipment tables rank by letter (rareRank "D" to "S"); the cell takes its last character
    for rank, q in (("D", 1), ("C", 2), ("B", 3), ("A", 4), ("S", 5)):
        out["r%sf.png" % rank] = (96, 96, framed_box(96, 96, 10, 4, (50, 46, 42, 235), QUALITY_EDGES[q]))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res", "ui", "common"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (w, h, pixels) in sorted(images().items()):
        write_png(os.path.join(args.out, name), w, h, pixels)
        print(os.path.join(args.out, name))


if __name__ == "__main__":
    main()
