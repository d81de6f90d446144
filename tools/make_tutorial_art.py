#!/usr/bin/env python3
"""Draws the pictures of the map's tutorial and of the dialogue pages as simple shapes: the
four story pages, the entry tip and its button, the guide pictures, the dialogue background,
the portrait strip and the narrator's plate, and the squad's jump cloud. Standard library
only; the output is the same on every run.

    tools/make_tutorial_art.py [--res DIR]     (default: res of this checkout)
"""
import argparse
import math
import os

from make_ui_images import write_png


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def picture(w, h, shade):
    return [[shade(x, y) for x in range(w)] for y in range(h)]


def scene(top, bottom, ground, sun, hills, seed):
    """A landscape: a sky gradient, a sun, rolling hills and a ground band."""
    w, h = 1334, 750
    sx, sy, sr = sun

    def shade(x, y):
        for i, (base, amp, freq, colour) in enumerate(hills):
            line = base + amp * math.sin(x * freq + seed + i * 1.7)
            if y > line:
                c = colour
                return c + (255,)
        if (x - sx) ** 2 + (y - sy) ** 2 < sr * sr:
            return (255, 236, 170, 255)
        return lerp(top, bottom, y / h) + (255,)

    return w, h, picture(w, h, shade)


def plate(w, h, fill, edge, radius, border):
    def shade(x, y):
        dx = max(radius - x, 0, x - (w - 1 - radius))
        dy = max(radius - y, 0, y - (h - 1 - radius))
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        return edge if d > radius - border else fill

    return w, h, picture(w, h, shade)


def cloud(w, h):
    blobs = [(0.3, 0.6, 0.28), (0.5, 0.45, 0.32), (0.72, 0.6, 0.26), (0.5, 0.7, 0.3)]

    def shade(x, y):
        for cx, cy, r in blobs:
            if (x - cx * w) ** 2 + (y - cy * h) ** 2 < (r * h) ** 2:
                t = y / h
                return lerp((255, 255, 255), (200, 215, 235), t) + (235,)
        return (0, 0, 0, 0)

    return w, h, picture(w, h, shade)


def hint_card(w, h):
    def shade(x, y):
        if 40 < x < w - 40 and 40 < y < h - 40:
            # a map of diamonds: the four directions of a tap
            cx, cy = w / 2, h / 2 + 20
            if abs(x - cx) / 120 + abs(y - cy) / 76 < 1:
                return (120, 190, 120, 255)
            for ox, oy in ((-150, -95), (150, -95), (-150, 95), (150, 95)):
                if abs(x - cx - ox) / 60 + abs(y - cy - oy) / 38 < 1:
                    return (240, 210, 90, 255)
            return (250, 244, 226, 255)
        return (150, 110, 60, 255)

    return w, h, picture(w, h, shade)


def images():
    out = {
        "ui/tutorial/story_1.png": scene((40, 60, 120), (210, 150, 120), None, (1000, 200, 70),
                                         [(520, 30, 0.004, (70, 110, 70)), (610, 20, 0.009, (50, 85, 50))], 0.0),
        "ui/tutorial/story_2.png": scene((20, 20, 50), (90, 60, 110), None, (300, 150, 50),
                                         [(480, 60, 0.006, (40, 40, 70)), (620, 25, 0.012, (30, 30, 50))], 1.0),
        "ui/tutorial/story_3.png": scene((120, 40, 30), (240, 150, 60), None, (667, 430, 120),
                                         [(500, 50, 0.005, (90, 50, 30)), (600, 30, 0.01, (60, 30, 20))], 2.0),
        "ui/tutorial/story_4.png": scene((110, 170, 230), (230, 240, 250), None, (200, 120, 60),
                                         [(540, 25, 0.005, (110, 170, 90)), (640, 15, 0.011, (80, 140, 70))], 3.0),
        "ui/dialogue/bg_village.png": scene((120, 170, 220), (240, 220, 190), None, (1100, 140, 55),
                                            [(430, 35, 0.005, (120, 160, 100)), (520, 20, 0.01, (150, 120, 80))], 4.0),
        "ui/dialogue/npc_bg.png": plate(1334, 260, (20, 16, 12, 120), (20, 16, 12, 120), 2, 1),
        "ui/dialogue/aside_bg.png": plate(1000, 120, (250, 244, 226, 235), (150, 110, 60, 255), 20, 4),
        "ui/tutorial/pic_guidehint.png": hint_card(600, 380),
        "ui/tutorial/btn_guidehint_n.png": plate(220, 72, (240, 180, 60, 255), (150, 90, 20, 255), 30, 4),
        "ui/common/cloud.png": cloud(160, 80),
    }
    for n, colour in ((8, (90, 150, 220)), (10, (220, 120, 90)), (16, (120, 200, 120)), (17, (200, 120, 200)),
                      (22, (230, 90, 60)), (35, (230, 200, 80))):
        out["ui/tutorial/guide_%d.png" % n] = plate(520, 320, colour + (255,), (60, 40, 20, 255), 26, 6)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    for name, (w, h, pixels) in sorted(images().items()):
        path = os.path.join(args.res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)


if __name__ == "__main__":
    main()
