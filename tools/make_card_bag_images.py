#!/usr/bin/env python3
"""Draws the small pictures of the card bag and the card widgets: the figures' icons, the
value icons, the check marks, the cross, the flip mark, the power bar and the column flags of
the equip slots. Standard library only (the PNG writer and shapes of make_ui_images.py); the
output is the same on every run.

    tools/make_card_bag_images.py       writes them under res/ui/common and res/ui/card
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ui_images as ui  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


def coin(size, face):
    rim = tuple(max(0, c - 70) for c in face)
    return size, size, ui.coin(size, face, rim)


def box(w, h, fill, edge, radius=6, border=3):
    return w, h, ui.framed_box(w, h, radius, border, fill + (255,), edge + (255,))


def stroke(size, segments, colour, width):
    def shade(x, y):
        for (x1, y1, x2, y2) in segments:
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            if math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2:
                return colour + (255,)
        return None
    return size, size, ui.render(size, size, shade)


def tick(size, colour):
    s = size
    return stroke(s, [(s * 0.18, s * 0.55, s * 0.42, s * 0.78), (s * 0.42, s * 0.78, s * 0.85, s * 0.25)], colour, s * 0.16)


def cross(size):
    s = size
    return stroke(s, [(s * 0.15, s * 0.15, s * 0.85, s * 0.85), (s * 0.85, s * 0.15, s * 0.15, s * 0.85)], (230, 40, 40), s * 0.12)


def flip(size):
    s = size
    return stroke(s, [(s * 0.2, s * 0.35, s * 0.8, s * 0.35), (s * 0.8, s * 0.35, s * 0.62, s * 0.18),
                      (s * 0.8, s * 0.65, s * 0.2, s * 0.65), (s * 0.2, s * 0.65, s * 0.38, s * 0.82)],
                  (250, 240, 200), s * 0.12)


def flag(n):
    # n dots in a row on a dark tile: the column number of an equip slot
    w = h = 60

    def shade(x, y):
        for i in range(n):
            cx = w / 2 + (i - (n - 1) / 2) * 10
            if math.hypot(x - cx, y - h / 2) <= 4:
                return (230, 210, 160, 255)
        return (60, 50, 40, 160)
    return w, h, ui.render(w, h, shade)


IMAGES = {
    "ui/common/icon_common_hp.png": lambda: coin(40, (220, 60, 70)),
    "ui/common/icon_common_gold.png": lambda: coin(40, (240, 200, 60)),
    "ui/common/icon_common_lucky_coin.png": lambda: coin(40, (90, 200, 120)),
    "ui/common/icon_common_premium.png": lambda: coin(40, (120, 170, 250)),
    "ui/common/icon_tech_card_combatpack.png": lambda: coin(24, (250, 210, 126)),
    "ui/common/icon_atk_card_combatpack.png": lambda: box(56, 56, (120, 40, 36), (230, 120, 110)),
    "ui/common/icon_def_card_combatpack.png": lambda: box(56, 56, (36, 56, 120), (120, 160, 240)),
    "ui/common/bg_check_card_pop_bagpack.png": lambda: box(22, 22, (70, 60, 50), (230, 230, 230), 4, 2),
    "ui/common/bg_check_card_pop_bagpack_3.png": lambda: box(22, 22, (40, 70, 40), (0, 220, 0), 4, 2),
    "ui/common/icon_check_card_pop_bagpack.png": lambda: tick(20, (255, 255, 255)),
    "ui/common/icon_check_card_pop_bagpack_3.png": lambda: tick(20, (0, 255, 0)),
    "ui/common/icon_cross_card_combatpack.png": lambda: cross(50),
    "ui/common/icon_rotate_card_combatpack.png": lambda: flip(36),
    "ui/common/bar_power_card_combatpack.png": lambda: box(40, 12, (250, 170, 40), (255, 220, 120), 4, 1),
}
for k in range(1, 6):
    IMAGES["ui/card/font_%d_card_blank_combatpack.png" % k] = (lambda n: lambda: flag(n))(k)


def main():
    for name in sorted(IMAGES):
        w, h, pixels = IMAGES[name]()
        path = os.path.join(ROOT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        ui.write_png(path, w, h, pixels)
        print(path)


if __name__ == "__main__":
    main()
