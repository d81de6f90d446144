#!/usr/bin/env python3
"""Draws the three help pages of the map's help button (res/ui/tutorial/help_1.png to
help_3.png, 1334 x 750) as simple diagrams: stepping on the tiles, dragging a skill onto a
tile, the card bag. Standard library only; the output is the same on every run.

    tools/make_help_pages.py [--out DIR]     (default: res/ui/tutorial of this checkout)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import write_png_rows  # noqa: E402

W, H = 1334, 750


class Canvas:
    def __init__(self, colour):
        self.rows = [bytearray(bytes(colour) * W) for _ in range(H)]

    def put(self, x, y, colour):
        if 0 <= x < W and 0 <= y < H:
            self.rows[y][x * 4:x * 4 + 4] = bytes(colour)

    def box(self, x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, H)):
            row = self.rows[y]
            seg = bytes(colour) * (min(x1, W) - max(x0, 0))
            row[max(x0, 0) * 4:min(x1, W) * 4] = seg

    def frame(self, x0, y0, x1, y1, t, colour):
        self.box(x0, y0, x1, y0 + t, colour)
        self.box(x0, y1 - t, x1, y1, colour)
        self.box(x0, y0, x0 + t, y1, colour)
        self.box(x1 - t, y0, x1, y1, colour)

    def diamond(self, cx, cy, w, h, colour, rim=None):
        for y in range(int(cy - h / 2), int(cy + h / 2) + 1):
            span = (1 - abs(y - cy) / (h / 2)) * w / 2
            for x in range(int(cx - span), int(cx + span) + 1):
                d = abs(x - cx) / (w / 2) + abs(y - cy) / (h / 2)
                self.put(x, y, rim if rim and d > 0.86 else colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def arrow(self, x0, y0, x1, y1, colour, t=6):
        n = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i // n
            y = y0 + (y1 - y0) * i // n
            self.box(x - t // 2, y - t // 2, x + t // 2, y + t // 2, colour)
        self.disc(x1, y1, 14, colour)


BG = (28, 34, 50, 255)
PANEL = (46, 56, 80, 255)
FLOOR = (98, 140, 92, 255)
FLOOR_RIM = (60, 96, 60, 255)
GOLD = (255, 226, 90, 255)
RED = (220, 80, 70, 255)
BLUE = (90, 150, 240, 255)
CARD = (150, 112, 70, 255)


def board(c, cx, cy, n=3):
    for i in range(n):
        for j in range(n):
            c.diamond(cx + (i - j) * 110, cy + (i + j - n + 1) * 70, 216, 136, FLOOR, FLOOR_RIM)


def page1():
    c = Canvas(BG)
    c.box(60, 60, W - 60, H - 60, PANEL)
    board(c, 667, 380)
    c.disc(667, 370, 34, BLUE)        # the squad
    c.disc(887, 370, 30, RED)         # a monster on the next tile
    c.arrow(700, 370, 840, 370, GOLD)  # a tap steps toward it
    return c


def page2():
    c = Canvas(BG)
    c.box(60, 60, W - 60, H - 60, PANEL)
    board(c, 560, 380)
    c.diamond(670, 450, 216, 136, FLOOR, GOLD)  # the tile marker
    for k in range(6):                           # the six skill icons
        c.box(1120, 120 + k * 90, 1200, 190 + k * 90, (70, 80, 110, 255))
        c.frame(1120, 120 + k * 90, 1200, 190 + k * 90, 4, GOLD if k == 1 else (120, 130, 160, 255))
    c.arrow(1120, 245, 700, 450, GOLD)
    return c


def page3():
    c = Canvas(BG)
    c.box(60, 60, W - 60, H - 60, PANEL)
    for k in range(5):                           # the equip grid
        c.box(260 + k * 170, 150, 400 + k * 170, 340, CARD)
        c.frame(260 + k * 170, 150, 400 + k * 170, 340, 5, GOLD)
    for k in range(8):                           # the backpack
        c.box(200 + k * 120, 460, 300 + k * 120, 600, (110, 84, 56, 255))
    c.arrow(250, 520, 330, 330, GOLD)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res", "ui", "tutorial"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for i, make in enumerate((page1, page2, page3), 1):
        path = os.path.join(args.out, "help_%d.png" % i)
        write_png_rows(path, W, H, make().rows)
        print(path)


if __name__ == "__main__":
    main()
