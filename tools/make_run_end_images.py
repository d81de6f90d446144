#!/usr/bin/env python3
"""Draws the simple pictures of the run-end banner and the hero bar (result backgrounds and
title plates, the bouncing dots, the experience bar and the level-up mark) as shapes and
writes them as PNG files under res/. Standard library only; the output is the same on every run.

    tools/make_run_end_images.py [--res DIR]     (default: res of this checkout)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import write_png  # noqa: E402


def canvas(w, h, fn):
    return [[fn(x, y) for x in range(w)] for y in range(h)]


def band(colour_mid, colour_edge, w=1334, h=420):
    def px(x, y):
        t = abs(y - h / 2) / (h / 2)
        c = [int(colour_mid[i] * (1 - t) + colour_edge[i] * t) for i in range(3)]
        return (c[0], c[1], c[2], 235)
    return canvas(w, h, px)


def plate(fill, rim, w=520, h=160):
    def px(x, y):
        inside = 8 <= x < w - 8 and 8 <= y < h - 8
        edge = x < 4 or y < 4 or x >= w - 4 or y >= h - 4
        if edge:
            return (0, 0, 0, 0)
        if not inside:
            return rim + (255,)
        # a ribbon with a darker diagonal stripe pattern
        stripe = ((x + y) // 24) % 2 == 0
        c = fill if stripe else tuple(max(0, v - 25) for v in fill)
        return c + (255,)
    return canvas(w, h, px)


def dot(colour, size=24):
    r = size / 2 - 1
    def px(x, y):
        d = ((x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2) ** 0.5
        if d > r:
            return (0, 0, 0, 0)
        a = 255 if d < r - 1 else int(255 * (r - d))
        return colour + (max(0, a),)
    return canvas(size, size, px)


def bar(w=220, h=24):
    def px(x, y):
        t = y / h
        return (int(90 + 80 * (1 - t)), int(200 + 40 * (1 - t)), 90, 255)
    return canvas(w, h, px)


def arrow(w=160, h=40):
    def px(x, y):
        cx = w / 2
        # an upward arrow head over a short shaft, gold
        if y < h / 2 and abs(x - cx) < (y + 1) * 1.2:
            return (255, 210, 80, 255)
        if y >= h / 2 and abs(x - cx) < 10:
            return (255, 210, 80, 255)
        return (0, 0, 0, 0)
    return canvas(w, h, px)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=os.path.join(here, "..", "res"))
    res = ap.parse_args().res
    files = {
        "map/map_result_bg_1.png": band((70, 96, 60), (20, 30, 20)),
        "map/map_result_bg_2.png": band((90, 50, 50), (30, 16, 16)),
        "map/map_result_success.png": plate((230, 180, 60), (120, 80, 20)),
        "map/map_result_failed.png": plate((120, 120, 130), (50, 50, 60)),
        "ui/map/map_dot_liang.png": dot((255, 230, 120)),
        "ui/map/map_dot_an.png": dot((110, 110, 120)),
        "ui/task/task_complete/task_complete_prg.png": bar(),
        "ui/task/task_complete/task_complete_text_role_lvup.png": arrow(),
    }
    for name, px in files.items():
        path = os.path.join(res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, len(px[0]), len(px), px)


if __name__ == "__main__":
    main()
