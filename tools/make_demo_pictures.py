#!/usr/bin/env python3
"""Draws the placeholder pictures of the development demos and the maze prototype as simple
shapes, and writes the maze's tiled map, under res/. Standard library only; the output is the
same on every run.

    tools/make_demo_pictures.py [--res DIR]     (default: res of this checkout)

Pictures: quillfen/arrow.png, quillfen/arrow_body.png, quillfen/arrow_head.png (the Bezier and
aiming arrows), ui/common/btn_close_common.png, icon/role/role_9.png (the physics demo's
second jointed box, a wooden crate), icon/player/common_player_head_11.png (the maze's hero marker) and
map/tilemap/maze_tiles.png, the tile set of map/tilemap/iso-test.tmx: floor, wall, carve start
and second wall, 50 x 50 each, tile ids 7101 to 7104 (the maze's TILE_* codes).
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import write_png  # noqa: E402

FIRST_GID = 7101
MAP_SIZE = 20
TILE = 50
# The maze layer reads a cell's row from the top of a MAP_SIZE-row grid lifted by half the
# window height (750 / 2 = 15 rows at scale 0.5, plus one for the row convention), so the
# map carries that many empty rows below the maze and each drawn row is the row a tap finds.
MAP_ROWS = MAP_SIZE + 1 + 375 * 2 // TILE


def canvas(w, h, fn):
    return [[fn(x, y) for x in range(w)] for y in range(h)]


def arrow(w=240, h=120):
    # a shaft along the x axis pointing right, with a triangular head
    def px(x, y):
        cy = h / 2
        if x >= w * 0.6:
            half = (w - x) / (w * 0.4) * (h / 2)
            return (250, 210, 60, 255) if abs(y - cy) <= half else (0, 0, 0, 0)
        return (230, 230, 230, 255) if abs(y - cy) <= h * 0.1 else (0, 0, 0, 0)
    return canvas(w, h, px)


def arrow_body(w=40, h=30):
    def px(x, y):
        # a chevron pointing right
        off = (h / 2 - abs(y - h / 2)) * 0.9
        return (90, 200, 255, 255) if 0 <= x - off < 16 else (0, 0, 0, 0)
    return canvas(w, h, px)


def arrow_head(w=60, h=60):
    def px(x, y):
        half = (w - x) / w * (h / 2)
        return (255, 90, 60, 255) if abs(y - h / 2) <= half else (0, 0, 0, 0)
    return canvas(w, h, px)


def close_button(s=72):
    def px(x, y):
        r = math.hypot(x - s / 2, y - s / 2)
        if r > s / 2 - 1:
            return (0, 0, 0, 0)
        if r > s / 2 - 6:
            return (250, 230, 180, 255)
        u, v = x - s / 2, y - s / 2
        if abs(u - v) < 5 and abs(u) < s * 0.25 or abs(u + v) < 5 and abs(u) < s * 0.25:
            return (255, 255, 255, 255)
        return (190, 50, 40, 255)
    return canvas(s, s, px)


def crate(s=96):
    """A wooden crate: a dark frame with corner nails around three light planks."""
    frame, plank, seam, nail = (110, 70, 35), (205, 150, 85), (120, 80, 40), (60, 60, 60)
    edge = 12

    def px(x, y):
        if x < 2 or y < 2 or x >= s - 2 or y >= s - 2:
            return (40, 25, 10, 255)
        for cx in (edge // 2 + 1, s - edge // 2 - 2):
            for cy in (edge // 2 + 1, s - edge // 2 - 2):
                if math.hypot(x - cx, y - cy) < 2.6:
                    return nail + (255,)
        if x < edge or y < edge or x >= s - edge or y >= s - edge:
            return frame + (255,)
        inner = s - 2 * edge
        v = (y - edge) % (inner // 3)
        if v < 2:
            return seam + (255,)
        # a little grain along each plank
        grain = 12 if (x * 7 + (y - edge) // (inner // 3) * 13) % 23 < 2 else 0
        return tuple(c - grain for c in plank) + (255,)
    return canvas(s, s, px)


def head(s=96):
    def px(x, y):
        r = math.hypot(x - s / 2, y - s / 2)
        if r > s / 2 - 1:
            return (0, 0, 0, 0)
        if r > s / 2 - 5:
            return (255, 220, 120, 255)
        if math.hypot(x - s / 2, y - s * 0.4) < s * 0.17 or (y > s * 0.6 and abs(x - s / 2) < s * 0.28):
            return (250, 240, 230, 255)
        return (70, 110, 200, 255)
    return canvas(s, s, px)


def tiles():
    looks = [((200, 190, 160), (180, 170, 140)),  # floor
             ((70, 60, 60), (100, 90, 90)),       # wall
             ((160, 210, 160), (140, 190, 140)),  # carve start
             ((60, 60, 90), (90, 90, 120))]       # second wall

    def px(x, y):
        fill, line = looks[x // TILE]
        u, v = x % TILE, y
        if u < 2 or v < 2 or u >= TILE - 2 or v >= TILE - 2:
            return line + (255,)
        return fill + (255,)
    return canvas(TILE * 4, TILE, px)


def tmx():
    rows = ",\n".join(",".join([str(FIRST_GID if r < MAP_SIZE else 0)] * MAP_SIZE) for r in range(MAP_ROWS))
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.2" orientation="orthogonal" renderorder="right-down" width="{MAP_SIZE}" '
            f'height="{MAP_ROWS}" tilewidth="{TILE}" tileheight="{TILE}">\n'
            f' <tileset firstgid="{FIRST_GID}" name="maze" tilewidth="{TILE}" tileheight="{TILE}" '
            f'tilecount="4" columns="4">\n'
            f'  <image source="maze_tiles.png" width="{TILE * 4}" height="{TILE}"/>\n'
            f' </tileset>\n'
            f' <layer name="Layer1" width="{MAP_SIZE}" height="{MAP_ROWS}">\n'
            f'  <data encoding="csv">\n{rows}\n</data>\n'
            f' </layer>\n'
            f'</map>\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res"))
    res = ap.parse_args().res
    pictures = {
        "quillfen/arrow.png": arrow(),
        "quillfen/arrow_body.png": arrow_body(),
        "quillfen/arrow_head.png": arrow_head(),
        "ui/common/btn_close_common.png": close_button(),
        "icon/role/role_9.png": crate(),
        "icon/player/common_player_head_11.png": head(),
        "map/tilemap/maze_tiles.png": tiles(),
    }
    for name, px in pictures.items():
        path = os.path.join(res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, len(px[0]), len(px), px)
    with open(os.path.join(res, "map/tilemap/iso-test.tmx"), "w", encoding="utf-8") as f:
        f.write(tmx())


if __name__ == "__main__":
    main()
