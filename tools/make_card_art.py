#!/usr/bin/env python3
"""Draws the card pictures the card table names: faces, small and big backgrounds.

    tools/make_card_art.py          writes every ui/card/ picture named in res/conf/AllCards.json

Standard library only (the PNG writer and shapes of make_ui_images.py); the output is the
same on every run. Run it again after adding card rows.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ui_images as ui  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
# Background tints by the number in the picture's name (the card's variety).
TINTS = {1: (200, 70, 60), 2: (70, 120, 210), 3: (150, 90, 200), 4: (230, 170, 50), 5: (70, 170, 110)}


def tint(n):
    return TINTS.get(n, (150, 150, 150))


def number_of(name):
    digits = "".join(c for c in os.path.basename(name) if c.isdigit())
    return int(digits) if digits else 0


def picture(name):
    n = number_of(name)
    base = os.path.basename(name)
    r, g, b = tint(n)
    if base.startswith("big_bg_"):
        w, h = 200, 280
        return w, h, ui.framed_box(w, h, 16, 6, (r // 3, g // 3, b // 3, 240), (r, g, b, 255))
    if base.startswith("small_bg_"):
        w, h = 110, 150
        return w, h, ui.framed_box(w, h, 10, 4, (r // 3, g // 3, b // 3, 240), (r, g, b, 255))
    # a card's face: a coin-like disc in a colour of its own id
    face = ((n * 67) % 200 + 40, (n * 113) % 200 + 40, (n * 29) % 200 + 40)
    rim = tuple(max(0, c - 60) for c in face)
    return 96, 96, ui.coin(96, face, rim)


def main():
    with open(os.path.join(ROOT, "conf", "AllCards.json"), encoding="utf-8") as f:
        cards = json.load(f)
    names = set()
    for row in cards.values():
        for key in ("icon", "bgImage", "minBgImage"):
            value = row.get(key)
            if isinstance(value, str) and value.startswith("ui/card/") and ".." not in value:
                names.add(value)
    for name in sorted(names):
        w, h, pixels = picture(name)
        path = os.path.join(ROOT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        ui.write_png(path, w, h, pixels)
        print(path)


if __name__ == "__main__":
    main()
