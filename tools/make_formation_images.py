#!/usr/bin/env python3
"""Draws the pictures of the formation screens, the skill sequence editor and the battle
backpack as simple shapes and writes them as PNG files under res/ui/ (folders formation_2/,
bag/ and cart/ for the grey class heads and the passive mark). Standard library only, built
on the drawing helpers of make_ui_images.py; the output is the same on every run.

    tools/make_formation_images.py [--out DIR]     (default: res/ui of this checkout)
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import framed_box, render, rounded_box_distance, write_png  # noqa: E402

WOOD = (92, 68, 44, 255)
WOOD_DARK = (58, 42, 28, 240)
GOLD = (222, 178, 84, 255)
CREAM = (236, 222, 190, 255)


def disc(size, fill, edge, border=3):
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > c - 1:
            return None
        return edge if r > c - 1 - border else fill
    return render(size, size, shade)


def dots(size, n, fill):
    """A badge with n dots (the step number)."""
    c = size / 2
    spots = [(c + (i - (n - 1) / 2) * size / 5, c) for i in range(n)]

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > c - 1:
            return None
        for sx, sy in spots:
            if math.hypot(x - sx, y - sy) < size / 12:
                return (40, 30, 20, 255)
        return fill
    return render(size, size, shade)


def cross(size, colour):
    def shade(x, y):
        u, v = x / size, y / size
        if min(abs(u - v), abs(u + v - 1)) < 0.09 and 0.12 < u < 0.88:
            return colour
        return None
    return render(size, size, shade)


def crossed_swords(size):
    """The start button's fight face: two swords crossed, points up, with gold guards and
    pommels and brown grips below the crossing (so it never reads as a cancel cross)."""
    steel, edge, gold, grip, line = (226, 230, 238, 255), (150, 158, 172, 255), GOLD, (110, 70, 40, 255), \
        (40, 28, 20, 255)
    swords = [((0.2, 0.9), (0.8, 0.1)), ((0.8, 0.9), (0.2, 0.1))]  # pommel, point (y down)

    def part(u, v, p0, p1):
        ax, ay = p1[0] - p0[0], p1[1] - p0[1]
        length = math.hypot(ax, ay)
        t = ((u - p0[0]) * ax + (v - p0[1]) * ay) / (length * length)
        d = abs((u - p0[0]) * ay - (v - p0[1]) * ax) / length * size
        if -0.02 <= t <= 0.07 and math.hypot(u - (p0[0] + ax * 0.025), v - (p0[1] + ay * 0.025)) * size < 4.2:
            return line if math.hypot(u - (p0[0] + ax * 0.025), v - (p0[1] + ay * 0.025)) * size > 3 else gold
        if 0.05 <= t < 0.22 and d < 2.6:
            return line if d > 1.8 else grip
        if 0.22 <= t < 0.29 and d < 9:
            return line if d > 7.8 or t < 0.23 or t > 0.28 else gold
        if 0.29 <= t <= 1:
            half = 3.6 if t < 0.84 else 3.6 * (1 - t) / 0.16
            if d < half + 1:
                if d > half:
                    return line
                return edge if d > half - 1.2 else steel
        return None

    def shade(x, y):
        u, v = x / size, y / size
        # the second sword lies over the first
        for p0, p1 in reversed(swords):
            c = part(u, v, p0, p1)
            if c is not None:
                return c
        return None
    return render(size, size, shade)


def tick(size, colour):
    def shade(x, y):
        u, v = x / size, 1 - y / size
        r = math.hypot(u - 0.5, v - 0.5)
        if r > 0.48:
            return None
        on = (abs(v - (0.5 - (u - 0.3))) < 0.07 and 0.22 < u < 0.45) or \
             (abs(v - (0.28 + (u - 0.45) * 1.1)) < 0.07 and 0.42 < u < 0.8)
        return (255, 255, 255, 255) if on else colour
    return render(size, size, shade)


def padlock(size):
    def shade(x, y):
        u, v = x / size, y / size
        if 0.2 < u < 0.8 and 0.45 < v < 0.9:
            return (200, 170, 90, 255)
        r = math.hypot(u - 0.5, v - 0.45)
        if 0.17 < r < 0.27 and v < 0.45:
            return (170, 170, 170, 255)
        return None
    return render(size, size, shade)


def diamond(size, colour):
    c = size / 2

    def shade(x, y):
        d = abs(x - c) + abs(y - c)
        if d > c - 1:
            return None
        return (255, 255, 255, 255) if d > c - 4 else colour
    return render(size, size, shade)


def head(size, shade_of):
    """A grey cat head: round face with two ears."""
    c = size / 2

    def shade(x, y):
        face = math.hypot(x - c, y - c * 1.1) < size * 0.36
        ear = any(abs(x - ex) < (y - size * 0.1) * 0.6 and y < size * 0.42 for ex in (size * 0.3, size * 0.7))
        if not (face or ear):
            return None
        eye = any(math.hypot(x - ex, y - c * 1.05) < size * 0.04 for ex in (size * 0.4, size * 0.6))
        return (50, 50, 50, 255) if eye else shade_of
    return render(size, size, shade)


def flask(size):
    def shade(x, y):
        u, v = x / size, y / size
        body = math.hypot(u - 0.5, v - 0.62) < 0.28
        neck = 0.42 < u < 0.58 and 0.18 < v < 0.4
        if not (body or neck):
            return None
        if body and v > 0.6:
            return (220, 60, 70, 255)
        return (200, 220, 235, 230)
    return render(size, size, shade)


def bar(w, h, colour):
    return framed_box(w, h, h / 2, 2, colour, (30, 22, 16, 255))


def arrow(w, h, colour, left):
    def shade(x, y):
        u, v = x / w, y / h
        if left:
            u = 1 - u
        return colour if abs(v - 0.5) < u * 0.5 else None
    return render(w, h, shade)


def images():
    f = "formation_2/"
    out = {
        f + "formation_bg.png": (134, 75, framed_box(134, 75, 2, 0, (54, 44, 36, 255), (54, 44, 36, 255))),
        f + "formation_role_bg.png": (208, 50, framed_box(208, 50, 8, 2, WOOD_DARK, GOLD)),
        f + "formation_start_bg.png": (104, 100, framed_box(104, 100, 8, 2, WOOD_DARK, GOLD)),
        f + "formation_head_bg.png": (150, 150, framed_box(150, 150, 16, 4, (70, 56, 42, 255), GOLD)),
        f + "formation_skill_bg.png": (145, 110, framed_box(145, 110, 10, 2, (64, 50, 38, 230), (150, 120, 70, 255))),
        f + "formation_skill_frame.png": (90, 90, framed_box(90, 90, 10, 3, (46, 38, 30, 255), (180, 150, 100, 255))),
        f + "formation_bigSkill_bg.png": (90, 90, framed_box(90, 90, 14, 5, (60, 40, 30, 255), (250, 200, 60, 255))),
        f + "formation_up.png": (40, 40, tick(40, (60, 170, 80, 255))),
        f + "formation_dead.png": (80, 80, cross(80, (210, 40, 40, 255))),
        f + "formation_lock.png": (40, 40, padlock(40)),
        f + "bar_bg.png": (110, 12, bar(110, 12, (40, 30, 24, 255))),
        f + "bar_hp.png": (110, 12, bar(110, 12, (200, 60, 50, 255))),
        f + "bar_ap.png": (110, 12, bar(110, 12, (60, 120, 210, 255))),
        f + "name_bg.png": (90, 22, framed_box(90, 22, 8, 0, (0, 0, 0, 150), (0, 0, 0, 150))),
        f + "lv_bg.png": (44, 28, framed_box(44, 28, 10, 2, (40, 60, 110, 255), CREAM)),
        f + "btn_start.png": (200, 110, framed_box(200, 110, 24, 5, (190, 70, 40, 255), GOLD)),
        f + "btn_edit.png": (180, 44, framed_box(180, 44, 18, 3, (70, 110, 60, 255), CREAM)),
        f + "btn_bag.png": (90, 90, disc(90, (120, 80, 50, 255), GOLD)),
        f + "formation_fight.png": (50, 50, diamond(50, (230, 120, 40, 255))),
        f + "formation_fight_word.png": (60, 60, crossed_swords(60)),
        f + "formation_ok_word.png": (60, 60, tick(60, (60, 170, 80, 255))),
        "cart/beidong.png": (28, 28, diamond(28, (150, 80, 200, 255))),
        "bag/bag_agentia.png": (110, 110, flask(110)),
        "bag/bag_select.png": (130, 130, framed_box(130, 130, 14, 5, (0, 0, 0, 0), (255, 230, 120, 255))),
        "bag/bag_arrow.png": (30, 20, render(30, 20, lambda x, y: GOLD if abs(x - 15) < (20 - y) * 0.75 else None)),
        "bag/bag_close.png": (36, 36, disc(36, (200, 50, 50, 255), CREAM)),
        "bag/bag_item_bg.png": (170, 82, framed_box(170, 82, 10, 2, WOOD_DARK, GOLD)),
        "bag/bag_type_bg.png": (155, 55, framed_box(155, 55, 8, 2, (48, 36, 26, 255), (150, 120, 70, 255))),
        "bag/bag_name_bg.png": (110, 20, framed_box(110, 20, 8, 2, WOOD, GOLD)),
        "bag/bag_name_agentia.png": (80, 15, framed_box(80, 15, 6, 0, (220, 60, 70, 255), (220, 60, 70, 255))),
        "bag/bag_left.png": (30, 60, arrow(30, 60, GOLD, True)),
        "bag/bag_right.png": (30, 60, arrow(30, 60, GOLD, False)),
        "bag/btn_bag_close.png": (100, 100, disc(100, (120, 80, 50, 255), GOLD)),
    }
    for n in range(1, 5):
        out[f + "formation_%d.png" % n] = (24, 24, dots(24, n, CREAM))
        out[f + "formation_skill_frame_%d.png" % n] = (
            90, 90, framed_box(90, 90, 10, 2, (0, 0, 0, 0), (120 + 30 * n, 110, 80, 255)))
    greys = ["sword", "bow", "doubleknife", "handsowrd", "spear", "cannon", "hammer", "katana"]
    for i, g in enumerate(greys):
        tone = 120 + 8 * i
        out["cart/head%s_gray.png" % g] = (110, 110, head(110, (tone, tone, tone, 255)))
    return out


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "res", "ui"))
    args = parser.parse_args()
    for name, (w, h, pixels) in sorted(images().items()):
        path = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)


if __name__ == "__main__":
    main()
