#!/usr/bin/env python3
"""Draws the art of the fights on the map as simple shapes and writes it under res/: the strike
effect, the skill effects (fire, fire bomb, ice, electricity, healing) and a weapon's fire
enchantment, each a skeleton of our
own format (docs/skeleton-format.md) playing "animation" once, and the three bitmap fonts of
the floating texts (docs/bitmap-font.md): "font_battle_red" (damage: "-" and digits),
"font_battle_green" (healing: "+" and digits) and "buff" (the immunity and block words and
"0"). Digits and signs are seven-segment shapes; the words' glyphs are stand-in tiles, one
pattern per code point. Standard library only; the output is the same on every run.

    tools/make_fight_art.py [--out DIR]     (default: res of this checkout)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import render, write_png  # noqa: E402

# ---------------------------------------------------------------- effects


def blob(size, inner, outer):
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c) / c
        if r > 0.95:
            return None
        t = min(1.0, r / 0.95)
        return tuple(int(round(a + (b - a) * t)) for a, b in zip(inner, outer))
    return size, size, render(size, size, shade)


def star(size, colour):
    c = size / 2

    def shade(x, y):
        a = math.atan2(y - c, x - c)
        r = math.hypot(x - c, y - c)
        if r <= c * (0.45 + 0.5 * abs(math.cos(a * 3))):
            return colour
        return None
    return size, size, render(size, size, shade)


def effect(duration, keys):
    return {
        "skeleton": {"width": 120, "height": 120},
        "bones": [{"name": "root"}],
        "slots": [{"name": "fx", "bone": "root"}],
        "skins": {"default": {"fx": {"image": "fx"}}},
        "animations": {"animation": {"duration": duration, "events": [{"name": "end", "time": duration}],
                                     "slots": {"fx": keys}}},
    }


BURST = [{"time": 0, "scale": 0.3, "alpha": 1}, {"time": 0.25, "scale": 1.2, "alpha": 0.9},
         {"time": 0.5, "scale": 1.4, "alpha": 0}]
FLICKER = [{"time": 0, "scale": 0.8, "alpha": 0.9}, {"time": 0.3, "scale": 1.1, "alpha": 0.6},
           {"time": 0.6, "scale": 0.9, "alpha": 0.9}, {"time": 0.9, "scale": 1, "alpha": 0}]

EFFECTS = {
    "effect_attack": (lambda: star(96, (255, 250, 210, 240)), 0.3,
                      [{"time": 0, "scale": 0.5, "alpha": 1}, {"time": 0.3, "scale": 1.3, "alpha": 0}]),
    "huoyan": (lambda: blob(120, (255, 240, 120, 240), (230, 60, 20, 200)), 0.9, FLICKER),
    # the fire enchantment of a weapon (WeaponEffect spineName)
    "effect_fire": (lambda: blob(96, (255, 220, 120, 230), (240, 80, 20, 180)), 0.9, FLICKER),
    "baozhahuo": (lambda: blob(140, (255, 255, 200, 255), (240, 90, 20, 200)), 0.5, BURST),
    "bing": (lambda: blob(120, (230, 250, 255, 240), (90, 170, 240, 200)), 0.9, FLICKER),
    "dian": (lambda: star(120, (250, 240, 90, 240)), 0.9, FLICKER),
    "zhiliao": (lambda: blob(120, (220, 255, 220, 240), (60, 200, 90, 200)), 0.9, FLICKER),
}

# ---------------------------------------------------------------- fonts

SEGMENTS = {  # a b c d e f g
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
    "-": "g", "+": "gv", ".": "p",
}


def sign_hit(ch, x, y, cw, chh):
    t = cw * 0.16
    l, r = cw * 0.2, cw * 0.8
    top, mid, bot = chh * 0.12, chh * 0.5, chh * 0.88
    segs = {
        "a": (l, top - t / 2, r, top + t / 2), "g": (l, mid - t / 2, r, mid + t / 2),
        "d": (l, bot - t / 2, r, bot + t / 2),
        "f": (l - t / 2, top, l + t / 2, mid), "b": (r - t / 2, top, r + t / 2, mid),
        "e": (l - t / 2, mid, l + t / 2, bot), "c": (r - t / 2, mid, r + t / 2, bot),
        "v": (cw / 2 - t / 2, mid - cw * 0.3, cw / 2 + t / 2, mid + cw * 0.3),
        "p": (cw / 2 - t, bot - 2 * t, cw / 2 + t, bot),
    }
    edge = False
    for s in SEGMENTS[ch]:
        x0, y0, x1, y1 = segs[s]
        if x0 <= x <= x1 and y0 <= y <= y1:
            return 0
        if x0 - 2 <= x <= x1 + 2 and y0 - 2 <= y <= y1 + 2:
            edge = True
    return 1 if edge else None


def word_hit(ch, x, y, cw, chh):
    """A stand-in tile for a word glyph: a frame and a 4 x 4 pattern from the code point."""
    m = cw * 0.1
    if not (m <= x <= cw - m and m <= y <= chh - m):
        return None
    if x < m + 3 or x > cw - m - 3 or y < m + 3 or y > chh - m - 3:
        return 0
    bits = (ord(ch) * 2654435761) & 0xFFFF
    gx = int((x - m) / ((cw - 2 * m) / 4))
    gy = int((y - m) / ((chh - 2 * m) / 4))
    gx, gy = min(gx, 3), min(gy, 3)
    return 0 if (bits >> (gy * 4 + gx)) & 1 else None


def strip(chars, cw, chh, face, rim):
    w = cw * len(chars)

    def shade(x, y):
        i = int(x // cw)
        ch = chars[min(i, len(chars) - 1)]
        lx = x - i * cw
        hit = (sign_hit if ch in SEGMENTS else word_hit)(ch, lx, y, cw, chh)
        if hit is None:
            return None
        return face if hit == 0 else rim
    return w, chh, render(w, chh, shade)


FONTS = {
    # name: (glyphs, cell width, cell height, face colour, rim colour, purpose)
    "font_battle_red": ("-0123456789.", 28, 40, (255, 70, 60, 255), (70, 0, 0, 255), "damage: \"-\" and the amount"),
    "font_battle_green": ("+0123456789.", 28, 40, (90, 240, 110, 255), (0, 60, 10, 255), "healing: \"+\" and the amount"),
    "buff": ("格挡火焰免疫冰冻电0", 40, 40, (120, 200, 255, 255), (10, 40, 80, 255),
             "the block word, the fire, ice and electricity immunities, and \"0\""),
}


def fnt_text(name, glyphs, cw, chh, purpose):
    lines = ["# %s: %s; %d x %d cells in one row." % (name, purpose, cw, chh),
             "image ui/fonts/%s.png" % name, "line %d" % chh]
    for i, ch in enumerate(glyphs):
        lines.append("glyph %d %d 0 %d %d 0 0 %d" % (ord(ch), i * cw, cw, chh, cw))
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    written = []
    anim = os.path.join(args.out, "anim")
    os.makedirs(anim, exist_ok=True)
    for name, (part, duration, keys) in sorted(EFFECTS.items()):
        w, h, px = part()
        write_png(os.path.join(anim, name + ".png"), w, h, px)
        with open(os.path.join(anim, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(effect(duration, keys), f, indent=1, sort_keys=True)
            f.write("\n")
        with open(os.path.join(anim, name + ".atlas"), "w", encoding="utf-8") as f:
            f.write("# %s: one part\nfx = %s.png 0 0 %d %d\n" % (name, name, w, h))
        written += [os.path.join(anim, name + ext) for ext in (".png", ".json", ".atlas")]
    fonts = os.path.join(args.out, "ui", "fonts")
    os.makedirs(fonts, exist_ok=True)
    for name, (glyphs, cw, chh, face, rim, purpose) in sorted(FONTS.items()):
        w, h, px = strip(glyphs, cw, chh, face, rim)
        write_png(os.path.join(fonts, name + ".png"), w, h, px)
        with open(os.path.join(fonts, name + ".fnt"), "w", encoding="utf-8") as f:
            f.write(fnt_text(name, glyphs, cw, chh, purpose))
        written += [os.path.join(fonts, name + ext) for ext in (".png", ".fnt")]
    for p in written:
        print(os.path.relpath(p))


if __name__ == "__main__":
    main()
