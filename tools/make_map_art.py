#!/usr/bin/env python3
"""Draws the map run's art as simple shapes and writes it under res/: the background
pictures, the floor, wall, furniture, exit and event tiles, the badge, status, minimap,
weather and head-up display icons, the countdown bitmap font, and the skeletons (our own
format, docs/skeleton-format.md) of the squad, the monsters of the shipped tables, the
puppets and the effects. Standard library only; the output is the same on every run.

    tools/make_map_art.py [--out DIR]     (default: res of this checkout)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import framed_box, inside_polygon, render, write_png  # noqa: E402

TILE_W, TILE_H, THICK = 220, 140, 70


# ---------------------------------------------------------------- shapes


def flat(width, height, shade):
    """One sample per pixel (large pictures)."""
    return [[shade(px + 0.5, py + 0.5) or (0, 0, 0, 0) for px in range(width)] for py in range(height)]


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def diamond_d(x, y, cx, cy, w, h):
    """0 at the centre, 1 on the edge of a diamond of w x h centred at (cx, cy)."""
    return abs(x - cx) / (w / 2) + abs(y - cy) / (h / 2)


def slab(top, side_l, side_r, thickness, edge=(40, 34, 30, 255), pattern=None):
    """A tile slab: a 220 x 140 diamond on top of `thickness` points of sides; image 220 x
    (140 + thickness), the top diamond at the image's top. pattern(x, y, colour) may vary it."""
    h = TILE_H + thickness
    cx, cy = TILE_W / 2, TILE_H / 2

    def shade(x, y):
        d = diamond_d(x, y, cx, cy, TILE_W, TILE_H)
        if d <= 1:
            colour = edge if d > 0.96 else top
            return pattern(x, y, colour) if pattern and d <= 0.96 else colour
        # sides: below the lower half of the diamond, down to thickness further
        if y < cy:
            return None
        lower = cy + (TILE_H / 2) * (1 - abs(x - cx) / (TILE_W / 2))  # the diamond's lower edge
        if lower <= y <= lower + thickness and 0 <= x <= TILE_W:
            return side_l if x < cx else side_r
        return None
    return render(TILE_W, h, shade)


def blob(w, h, cx, cy, rx, ry, colour, edge):
    def shade(x, y):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        if d > 1:
            return None
        return edge if d > 0.82 else colour
    return shade


def icon(size, colour, edge, mark=None):
    """A rounded square icon with an optional mark(x, y) -> colour or None on it."""
    def shade(x, y):
        r = 4 if size <= 24 else size // 6
        qx = abs(x - size / 2) - (size / 2 - r)
        qy = abs(y - size / 2) - (size / 2 - r)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        if d > 0:
            return None
        if mark:
            m = mark(x, y)
            if m:
                return m
        return edge if d > -max(1.5, size / 16) else colour
    return render(size, size, shade)


def circle_mark(cx, cy, r, colour):
    return lambda x, y: colour if math.hypot(x - cx, y - cy) <= r else None


def poly_mark(points, colour):
    return lambda x, y: colour if inside_polygon(x, y, points) else None


def sun(size, bright):
    c = size / 2
    core = (255, 214, 70, 255) if bright else (200, 170, 90, 255)

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        a = math.atan2(y - c, x - c)
        if r <= c * 0.45:
            return core
        if r <= c * 0.92 and math.cos(8 * a) > 0.6:
            return core
        return None
    return render(size, size, shade)


def moon(size, bright):
    c = size / 2
    colour = (235, 235, 255, 255) if bright else (150, 160, 200, 255)

    def shade(x, y):
        if math.hypot(x - c, y - c) > c * 0.85:
            return None
        if math.hypot(x - c - c * 0.4, y - c + c * 0.2) < c * 0.7:
            return None
        return colour
    return render(size, size, shade)


# ---------------------------------------------------------------- pictures


def background(base, accent):
    w, h = 667, 375

    def shade(x, y):
        t = y / h
        c = mix(base, accent, t)
        # soft diagonal bands
        if (int((x + y) / 48) % 2) == 0:
            c = mix(c, (0, 0, 0), 0.06)
        return c + (255,)
    return w, h, flat(w, h, shade)


def floor_pattern(kind):
    def pat(x, y, colour):
        if kind == "grass" and (int(x * 7 + y * 13) % 29) < 3:
            return mix(colour, (30, 90, 30, 255), 0.5)
        if kind == "water" and abs(math.sin((x + 2 * y) / 9.0)) < 0.12:
            return mix(colour, (220, 240, 255, 255), 0.5)
        if kind == "ice" and abs(x - y * 1.5 - 20) < 2:
            return (250, 255, 255, 255)
        if kind in ("metal", "spark") and (int(x / 20) + int(y / 12)) % 2 == 0:
            return mix(colour, (255, 255, 255, 255), 0.18 if kind == "metal" else 0.45)
        if kind == "boards" and int(x + y * 1.57) % 24 < 2:
            return mix(colour, (60, 40, 20, 255), 0.6)
        if kind == "burnt" and (int(x * 5 + y * 11) % 17) < 4:
            return mix(colour, (0, 0, 0, 255), 0.5)
        return colour
    return pat


def wall():
    # a block: its top diamond at the image's top, 140 points of sides below it
    return slab((150, 140, 128, 255), (104, 96, 88, 255), (84, 78, 72, 255), TILE_H,
                pattern=lambda x, y, c: mix(c, (0, 0, 0, 255), 0.12) if (int(x / 22) + int(y / 14)) % 2 else c)


def crate():
    w, h = TILE_W, 210
    cx = w / 2

    def shade(x, y):
        # a smaller box: top diamond 120 x 76 at y 0..76, sides 80 below
        top_cy = 38
        d = diamond_d(x, y, cx, top_cy, 120, 76)
        if d <= 1:
            return (196, 140, 80, 255) if d < 0.93 else (90, 60, 30, 255)
        if y > top_cy and abs(x - cx) <= 60:
            lower = top_cy + 38 * (1 - abs(x - cx) / 60)
            if lower <= y <= lower + 80:
                edge = abs(x - cx) > 57 or y > lower + 77 or abs(x - cx) < 1.5
                if edge:
                    return (90, 60, 30, 255)
                return (160, 108, 56, 255) if x < cx else (130, 86, 44, 255)
        return None
    return w, h, render(w, h, shade)


def exit_tile():
    cx, cy = TILE_W / 2, TILE_H / 2

    def shade(x, y):
        d = diamond_d(x, y, cx, cy, TILE_W * 0.8, TILE_H * 0.8)
        if d > 1:
            return None
        ring = abs(math.sin(d * 9))
        return mix((80, 200, 255, 230), (255, 255, 255, 255), ring * (1 - d))
    return TILE_W, TILE_H, render(TILE_W, TILE_H, shade)


def event_tile(colour, mark_colour, shape):
    """An object standing on a cell: 220 wide, 160 high, the object centred low."""
    w, h = TILE_W, 160
    cx = w / 2

    def shade(x, y):
        if shape == "chest":
            if 70 <= x <= 150 and 80 <= y <= 140:
                if y < 96:
                    return mark_colour if abs(x - cx) < 6 else colour
                return mix(colour, (0, 0, 0, 255), 0.2) if abs(x - cx) > 6 else mark_colour
            return None
        if shape == "blade":
            a = math.atan2(y - 100, x - cx)
            r = math.hypot(x - cx, y - 100)
            if r < 12:
                return mark_colour
            if r < 55 and math.cos(3 * a) > 0.75:
                return colour
            return None
        # a round marker with a small centre (bless, shop, generic, firecrackers)
        r = math.hypot(x - cx, (y - 100) * 1.2)
        if r < 18:
            return mark_colour
        if r < 46:
            return colour
        return None
    return w, h, render(w, h, shade)


def badge(colour, edge, glyph):
    w, h = 72, 36

    def shade(x, y):
        qx = abs(x - w / 2) - (w / 2 - 12)
        qy = abs(y - h / 2) - (h / 2 - 12)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 12
        if d > 0:
            return None
        if glyph(x, y):
            return (255, 255, 255, 255)
        return edge if d > -3 else colour
    return w, h, render(w, h, shade)


def sword_glyph(x, y):
    return (abs(x - 13) < 2.2 and 6 <= y <= 26) or (6 <= x <= 20 and 22 <= y <= 25)


def shield_glyph(x, y):
    return 6 <= x <= 20 and 7 <= y <= 28 and (y < 20 or abs(x - 13) < (28 - y))


def crystal(size):
    c = size / 2
    pts = [(c, 4), (c + 22, c), (c, size - 4), (c - 22, c)]
    pts2 = [(c - 30, c - 18), (c - 12, c - 6), (c - 26, c + 10)]
    pts3 = [(c + 30, c - 18), (c + 12, c - 6), (c + 26, c + 10)]

    def shade(x, y):
        for p in (pts, pts2, pts3):
            if inside_polygon(x, y, p):
                return (150, 220, 255, 230) if x < c else (110, 190, 240, 230)
        return None
    return size, size, render(size, size, shade)


def lightning(size):
    s = size / 48.0
    points = [(28 * s, 3 * s), (10 * s, 27 * s), (22 * s, 27 * s), (18 * s, 45 * s),
              (38 * s, 19 * s), (26 * s, 19 * s), (32 * s, 3 * s)]

    def shade(x, y):
        return (255, 240, 80, 240) if inside_polygon(x, y, points) else None
    return size, size, render(size, size, shade)


def diamond_outline(w, h, colour):
    def shade(x, y):
        d = diamond_d(x, y, w / 2, h / 2, w, h)
        if 0.9 <= d <= 1:
            return colour
        if d < 0.9:
            return colour[:3] + (60,)
        return None
    return w, h, render(w, h, shade)


def npc(colour):
    w, h = 120, 200

    def shade(x, y):
        if math.hypot(x - 60, y - 50) < 32:
            return (250, 220, 190, 255)
        if 28 <= x <= 92 and 80 <= y <= 190 and abs(x - 60) < 32 - (190 - y) * 0.05:
            return colour
        return None
    return w, h, render(w, h, shade)


# ---------------------------------------------------------------- countdown font

SEGMENTS = {  # a b c d e f g
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def digit_cells(cw, ch):
    """Ten seven-segment digits 0-9 in one row of cw x ch cells, white on a dark edge."""
    w = cw * 10

    def seg_hit(ch_, x, y):
        t = cw * 0.16  # stroke
        l, r = cw * 0.2, cw * 0.8
        top, mid, bot = ch * 0.12, ch * 0.5, ch * 0.88
        segs = {
            "a": (l, top - t / 2, r, top + t / 2), "g": (l, mid - t / 2, r, mid + t / 2),
            "d": (l, bot - t / 2, r, bot + t / 2),
            "f": (l - t / 2, top, l + t / 2, mid), "b": (r - t / 2, top, r + t / 2, mid),
            "e": (l - t / 2, mid, l + t / 2, bot), "c": (r - t / 2, mid, r + t / 2, bot),
        }
        for s in SEGMENTS[ch_]:
            x0, y0, x1, y1 = segs[s]
            if x0 <= x <= x1 and y0 <= y <= y1:
                return 0
            if x0 - 2 <= x <= x1 + 2 and y0 - 2 <= y <= y1 + 2:
                return 1
        return None

    def shade(x, y):
        i = int(x // cw)
        hit = seg_hit(str(i), x - i * cw, y)
        if hit is None:
            return None
        return (255, 255, 255, 255) if hit == 0 else (20, 40, 80, 255)
    return w, ch, render(w, ch, shade)


# ---------------------------------------------------------------- skeletons

FACING_SLOTS = ("head_z", "head_f")


def figure_sheet(body, head, eye, body_w, body_h, head_r):
    """One image holding a figure's parts: the shadow, the body, the front head (with eyes)
    and the back head, side by side. Returns (w, h, pixels, atlas rectangles)."""
    hw = int(head_r * 2) + 4
    parts = [("shadow", 90, 24), ("body", body_w, body_h), ("head_z", hw, hw), ("head_f", hw, hw)]
    width = sum(p[1] for p in parts) + 2 * len(parts)
    height = max(p[2] for p in parts)
    rects, x0 = {}, 0
    for name, w, h in parts:
        rects[name] = (x0, 0, w, h)
        x0 += w + 2

    def shade(x, y):
        for name, (rx, ry, w, h) in rects.items():
            if rx <= x < rx + w and ry <= y < ry + h:
                lx, ly = x - rx, y - ry
                if name == "shadow":
                    d = ((lx - w / 2) / (w / 2)) ** 2 + ((ly - h / 2) / (h / 2)) ** 2
                    return (0, 0, 0, int(120 * (1 - d))) if d <= 1 else None
                if name == "body":
                    return blob(w, h, w / 2, h / 2, w / 2 - 1, h / 2 - 1, body, mix(body, (0, 0, 0), 0.45) + (255,))(lx, ly)
                c = w / 2
                r = math.hypot(lx - c, ly - c)
                if r > head_r:
                    return None
                if r > head_r - 3:
                    return mix(head, (0, 0, 0), 0.45) + (255,)
                if name == "head_z" and (math.hypot(lx - c + head_r * 0.35, ly - c) < head_r * 0.15 or
                                         math.hypot(lx - c - head_r * 0.35, ly - c) < head_r * 0.15):
                    return eye
                if name == "head_f" and ly < c - head_r * 0.2:
                    return mix(head, (0, 0, 0), 0.25) + (255,)
                return head + (255,)
        return None
    return width, height, render(width, height, shade), rects


def figure_skeleton(body_w, body_h, head_r, head_on_body=True):
    """The figure's data: origin at the feet; idle, walk, strike (event "hit") and being
    struck (event "end") in both facings. "z_" shows the front head, "f_" the back one."""
    body_y = 8 + body_h / 2
    head_y = body_y + body_h / 2 + head_r * 0.6 if head_on_body else body_y
    skeleton = {
        "skeleton": {"width": max(body_w, head_r * 2) + 10, "height": head_y + head_r},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": body_y},
                  {"name": "head", "parent": "body", "y": head_y - body_y}],
        "slots": [{"name": "shadow", "bone": "root"}, {"name": "body", "bone": "body"},
                  {"name": "head_z", "bone": "head"}, {"name": "head_f", "bone": "head"}],
        "skins": {"default": {
            "shadow": {"image": "shadow", "y": 4},
            "body": {"image": "body"},
            "head_z": {"image": "head_z"},
            "head_f": {"image": "head_f"},
        }},
        "animations": {},
    }

    def facing(prefix):
        hidden = "head_f" if prefix == "z_" else "head_z"
        return {hidden: [{"time": 0, "alpha": 0}]}

    for prefix in ("z_", "f_"):
        lean = 1 if prefix == "z_" else -1
        anims = {
            "daiji": {"duration": 1.0, "slots": {
                "body": [{"time": 0, "scaleY": 1}, {"time": 0.5, "scaleY": 0.96}, {"time": 1.0, "scaleY": 1}],
                "head_z": [{"time": 0, "y": 0}, {"time": 0.5, "y": -3}, {"time": 1.0, "y": 0}],
                "head_f": [{"time": 0, "y": 0}, {"time": 0.5, "y": -3}, {"time": 1.0, "y": 0}]}},
            "zou": {"duration": 0.3, "slots": {
                "body": [{"time": 0, "y": 0, "rotation": 0}, {"time": 0.075, "y": 6, "rotation": 4 * lean},
                         {"time": 0.15, "y": 0, "rotation": 0}, {"time": 0.225, "y": 6, "rotation": -4 * lean},
                         {"time": 0.3, "y": 0, "rotation": 0}]}},
            "gongji": {"duration": 0.6, "events": [{"name": "hit", "time": 0.3}], "slots": {
                "body": [{"time": 0, "x": 0}, {"time": 0.2, "x": -8}, {"time": 0.3, "x": 24}, {"time": 0.6, "x": 0}]}},
            "beida": {"duration": 0.4, "events": [{"name": "end", "time": 0.4}], "slots": {
                "body": [{"time": 0, "x": 0, "alpha": 1}, {"time": 0.1, "x": -12, "alpha": 0.5},
                         {"time": 0.2, "x": -6, "alpha": 1}, {"time": 0.4, "x": 0, "alpha": 1}]}},
        }
        for action, a in anims.items():
            a["slots"].update({k: v for k, v in facing(prefix).items()})
            skeleton["animations"][prefix + action] = a
    squad_battle_animations(skeleton)
    return skeleton


def squad_battle_animations(skeleton):
    """What the squad battle plays on the same figures (docs/battle.md, "Director"): "stay"
    (the front idle), "beaten", and the front strike "z_gongji" carrying the battle's events:
    "sound" attack.wav, "forward_start" (a 6-frame glide to the target), "hit_point" (the map's
    fight lands on it too: its name holds "hit") and "back_start" "yes" home; the normal attack
    and the strikes of two and three hits. No "death": the battle takes a fallen figure's
    skeleton away as its fall starts (its grey picture stands in its place), so a fall
    animation would never be seen."""
    anims = skeleton["animations"]
    anims["stay"] = json.loads(json.dumps(anims["z_daiji"]))
    beaten = json.loads(json.dumps(anims["z_beida"]))
    beaten.pop("events", None)
    anims["beaten"] = beaten
    strike = anims["z_gongji"]
    strike["events"] = [
        {"name": "sound", "time": 0.02, "int": 0, "float": 0.0, "string": "attack.wav"},
        {"name": "forward_start", "time": 0.05, "int": 0, "float": 6.0, "string": ""},
        {"name": "hit_point", "time": 0.3, "int": 0, "float": 0.0, "string": ""},
        {"name": "back_start", "time": 0.45, "int": 0, "float": 6.0, "string": "yes"}]
    # The normal attack: the same strike, one hit point (every class's "atkTimes" is 1).
    anims["attack"] = json.loads(json.dumps(strike))
    # Skills that strike two or three times ("hitTimes") play a strike with as many hit points.
    for hits in (2, 3):
        anims["z_gongji_%d" % hits] = multi_strike(strike, hits)
    # A skill charged before it is used (its "chargeLv" above 0) plays the name + "_charge";
    # the charged skill is the two-strike one.
    anims["z_gongji_2_charge"] = {"duration": 0.6, "events": [
        {"name": "hit_point", "time": 0.3, "int": 0, "float": 0.0, "string": ""},
        {"name": "back_start", "time": 0.5, "int": 0, "float": 0.0, "string": ""}], "slots": {
        "body": [{"time": 0, "scaleY": 1}, {"time": 0.3, "scaleY": 1.12}, {"time": 0.6, "scaleY": 1}],
        "head_f": [{"time": 0, "alpha": 0}]}}


def multi_strike(strike, hits):
    """The front strike lengthened to land `hits` times, 0.15 s apart, before the run back."""
    gap = 0.15
    a = json.loads(json.dumps(strike))
    extra = gap * (hits - 1)
    a["duration"] = round(a["duration"] + extra, 3)
    events = []
    for e in strike["events"]:
        if e["name"] == "hit_point":
            for i in range(hits):
                events.append(dict(e, time=round(e["time"] + gap * i, 3)))
        elif e["name"] == "back_start":
            events.append(dict(e, time=round(e["time"] + extra, 3)))
        else:
            events.append(dict(e))
    a["events"] = events
    body = [{"time": 0, "x": 0}, {"time": 0.2, "x": -8}]
    for i in range(hits):
        t = 0.3 + gap * i
        body += [{"time": round(t, 3), "x": 24}, {"time": round(t + gap / 2, 3), "x": 14}]
    body.append({"time": a["duration"], "x": 0})
    a["slots"]["body"] = body
    return a


# What a squad battle figure's own file keeps (the battle's idle and hit reaction, the normal
# attack and the strikes its skills name); the map poses go to anim/map/ (docs/skeleton-format.md).
BATTLE_ANIMATIONS = ("stay", "beaten", "attack", "z_gongji", "z_gongji_2", "z_gongji_3", "z_gongji_2_charge")
MAP_POSES = tuple(p + a for p in ("z_", "f_") for a in ("daiji", "zou", "gongji", "beida"))


def split_figure(skeleton):
    """A battle figure's two data files from its whole skeleton: (anim/NAME.json holding
    BATTLE_ANIMATIONS, anim/map/NAME.json holding MAP_POSES). Both share bones, slots, skins
    and the atlas anim/NAME.atlas."""
    def keeping(names):
        part = json.loads(json.dumps(skeleton))
        part["animations"] = {n: a for n, a in part["animations"].items() if n in names}
        return part
    return keeping(BATTLE_ANIMATIONS), keeping(MAP_POSES)


def write_figure(anim, name, skeleton, sheet, rects, battle=True):
    """Writes a figure's sheet, atlas and data under `anim`; a battle figure's data is split
    (split_figure) into anim/NAME.json and anim/map/NAME.json. Returns the paths written."""
    w, h, pixels = sheet
    written = [os.path.join(anim, name + ext) for ext in (".png", ".json", ".atlas")]
    write_png(written[0], w, h, pixels)
    files = {written[1]: skeleton}
    if battle:
        fight, poses = split_figure(skeleton)
        files = {written[1]: fight, os.path.join(anim, "map", name + ".json"): poses}
    for path, data in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, sort_keys=True)
            f.write("\n")
    with open(written[2], "w", encoding="utf-8") as f:
        f.write("# %s: the parts of one sheet\n" % name)
        for part, (x, y, pw, ph) in sorted(rects.items()):
            f.write("%s = %s.png %d %d %d %d\n" % (part, name, x, y, pw, ph))
    return written + [p for p in files if p not in written]


def effect_skeleton(animations):
    """A skeleton of one part ("fx") with the given {name: (duration, events, keys)}."""
    data = {
        "skeleton": {"width": 120, "height": 120},
        "bones": [{"name": "root"}],
        "slots": [{"name": "fx", "bone": "root"}],
        "skins": {"default": {"fx": {"image": "fx"}}},
        "animations": {},
    }
    for name, (duration, events, keys) in animations.items():
        a = {"duration": duration, "slots": {"fx": keys}}
        if events:
            a["events"] = [{"name": n, "time": t} for n, t in events]
        data["animations"][name] = a
    return data


def ring(size, colour):
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if c * 0.6 <= r <= c - 2:
            return colour
        return None
    return size, size, render(size, size, shade)


def burst(size, outer, inner):
    """A star-shaped flash for explosions."""
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        a = math.atan2(y - c, x - c)
        edge = c * (0.7 + 0.25 * math.cos(8 * a))
        if r > edge:
            return None
        return mix(inner + (255,) if len(inner) == 3 else inner, outer, min(1, r / edge))
    return size, size, render(size, size, shade)


def trajectory_arrow(colour):
    """The head of a throwing arrow, pointing right (the line is rotated to meet it)."""
    w, h = 40, 32
    return w, h, render(w, h, lambda x, y: colour if inside_polygon(x, y, [(2, 2), (38, 16), (2, 30), (12, 16)]) else None)


def trajectory_line(colour):
    """A dashed line 100 points long, 8 high, anchored at its left middle."""
    w, h = 100, 8

    def shade(x, y):
        if 1 <= y <= 6 and int(x / 10) % 2 == 0:
            return colour
        return None
    return w, h, render(w, h, shade)


# Figures: name -> (body colour, head colour, eye colour, body w, body h, head radius, head on body)
FIGURES = {
    "xiaoming": ((70, 120, 220, 255), (250, 215, 180), (30, 30, 30, 255), 56, 70, 26, True),
    # a round slime, about as tall as it is wide, so it fills a battle slot as the others do
    "monster_slime": ((90, 200, 110, 230), (120, 220, 130), (20, 60, 20, 255), 80, 76, 22, False),
    "monster_goblin": ((120, 150, 60, 255), (150, 180, 80), (200, 30, 30, 255), 50, 64, 24, True),
    "monster_troll_king": ((120, 80, 150, 255), (160, 120, 190), (255, 220, 40, 255), 96, 110, 34, True),
    "chaofeng": ((200, 170, 110, 255), (230, 200, 140), (60, 30, 10, 255), 48, 64, 22, True),
    "zhadanren": ((60, 60, 70, 255), (90, 90, 100), (255, 80, 40, 255), 64, 64, 20, True),
    # The heroes walking about the hub's world map (HunterAttribute spineName), one colour a class.
    "hero_bigsword": ((190, 70, 60, 255), (250, 220, 180), (30, 30, 30, 255), 56, 66, 26, True),
    "hero_bow": ((70, 160, 80, 255), (250, 220, 180), (30, 30, 30, 255), 52, 64, 25, True),
    "hero_doubleknife": ((110, 70, 160, 255), (250, 220, 180), (30, 30, 30, 255), 50, 62, 25, True),
    "hero_handsword": ((60, 110, 190, 255), (250, 220, 180), (30, 30, 30, 255), 54, 64, 26, True),
    "hero_spear": ((200, 150, 50, 255), (250, 220, 180), (30, 30, 30, 255), 52, 68, 25, True),
    "hero_cannon": ((90, 90, 100, 255), (250, 220, 180), (30, 30, 30, 255), 60, 62, 26, True),
    "hero_hammer": ((150, 90, 50, 255), (250, 220, 180), (30, 30, 30, 255), 60, 66, 27, True),
    "hero_katana": ((40, 40, 60, 255), (250, 220, 180), (200, 30, 30, 255), 52, 66, 25, True),
}

# Effects: name -> (part image, animations)
EFFECTS = {
    # the freeze and paralysis badge's loop on the squad
    "bingdongEffect": ("crystal", {"animation": (1.0, [], [
        {"time": 0, "rotation": 0, "alpha": 0.9}, {"time": 0.5, "rotation": 10, "alpha": 0.6},
        {"time": 1.0, "rotation": 0, "alpha": 0.9}])}),
    # the immunity mark over a monster
    "mianyiAll": ("ring", {"animation": (0.8, [], [
        {"time": 0, "scale": 1, "alpha": 0.8}, {"time": 0.4, "scale": 1.15, "alpha": 0.4},
        {"time": 0.8, "scale": 1, "alpha": 0.8}])}),
    # a monster's jump: vanish and appear, each ending with an "end" event
    "chongsheng": ("ring", {
        "disappear": (0.4, [("end", 0.4)], [{"time": 0, "scale": 0.4, "alpha": 1}, {"time": 0.4, "scale": 1.4, "alpha": 0}]),
        "appear": (0.4, [("end", 0.4)], [{"time": 0, "scale": 1.4, "alpha": 0}, {"time": 0.4, "scale": 0.6, "alpha": 1}])}),
    # the squad's teleport: vanish, then appear where it lands
    "chuansong": ("ring", {
        "disappear": (0.4, [("end", 0.4)], [{"time": 0, "scale": 0.6, "alpha": 1}, {"time": 0.4, "scale": 1.4, "alpha": 0}]),
        "appear": (0.4, [("end", 0.4)], [{"time": 0, "scale": 1.4, "alpha": 0}, {"time": 0.4, "scale": 0.6, "alpha": 1}])}),
    # explosions of fire and ice bombs and mines, and of bombs without an element
    "baozha": ("blast", {"animation": (0.5, [("end", 0.5)], [
        {"time": 0, "scale": 0.3, "alpha": 1}, {"time": 0.3, "scale": 1.3, "alpha": 0.9},
        {"time": 0.5, "scale": 1.6, "alpha": 0}])}),
    "baozhanormal": ("smoke", {"animation": (0.5, [("end", 0.5)], [
        {"time": 0, "scale": 0.3, "alpha": 1}, {"time": 0.3, "scale": 1.2, "alpha": 0.8},
        {"time": 0.5, "scale": 1.5, "alpha": 0}])}),
    # a charged metal floor, drawn as a skeleton tile (its idle loop)
    "floor_charged": ("spark", {"z_daiji": (0.6, [], [
        {"time": 0, "alpha": 0.9}, {"time": 0.3, "alpha": 0.4}, {"time": 0.6, "alpha": 0.9}])}),
}


# ---------------------------------------------------------------- the set


def pictures():
    """Path under res/ -> (w, h, pixels)."""
    out = {
        "map/battlebg/map_10105.png": background((70, 110, 80), (30, 50, 40)),
        "map/battlebg/map_10101.png": background((90, 80, 120), (30, 25, 50)),
        "map/tilemap/tile_3002.png": exit_tile(),
    }
    # Floors of the shipped table (MapTile rows 1, 2, 3, 9): a diamond on a 70-point slab.
    floors = {
        "tile/floor_1.png": ((196, 176, 140, 255), (150, 130, 100, 255), (120, 104, 80, 255), None),
        "tile/floor_2.png": ((110, 180, 90, 255), (110, 90, 60, 255), (90, 70, 50, 255), "grass"),
        "tile/floor_3.png": ((70, 130, 210, 255), (60, 90, 140, 255), (50, 70, 120, 255), "water"),
        "tile/floor_9.png": ((200, 235, 250, 255), (140, 180, 210, 255), (120, 160, 190, 255), "ice"),
        # the map skills' floors: metal that conducts, boards that burn, burnt boards
        "tile/floor_4.png": ((150, 160, 175, 255), (90, 100, 110, 255), (70, 80, 90, 255), "metal"),
        "tile/floor_6.png": ((190, 140, 90, 255), (130, 90, 50, 255), (110, 75, 40, 255), "boards"),
        "tile/floor_7.png": ((70, 55, 45, 255), (50, 40, 32, 255), (40, 32, 26, 255), "burnt"),
    }
    for path, (top, l, r, kind) in floors.items():
        out[path] = (TILE_W, TILE_H + THICK, slab(top, l, r, THICK, pattern=floor_pattern(kind)))
    out["tile/wall_1.png"] = (TILE_W, TILE_H * 2, wall())
    out["tile/furniture_1.png"] = crate()
    events = {
        "tile/event_1.png": ((200, 200, 200, 255), (120, 120, 120, 255), "round"),
        "tile/chest.png": ((170, 110, 50, 255), (250, 210, 80, 255), "chest"),
        "tile/bless.png": ((250, 230, 140, 230), (255, 255, 255, 255), "round"),
        "tile/shop.png": ((230, 120, 60, 255), (255, 230, 160, 255), "round"),
        "tile/firecracker.png": ((200, 40, 40, 255), (250, 220, 80, 255), "round"),
        "tile/firecracker_lit.png": ((255, 90, 40, 255), (255, 255, 160, 255), "round"),
        "tile/rotate_cut.png": ((190, 190, 200, 255), (90, 90, 100, 255), "blade"),
    }
    # The map skills' event tiles: a crate that burns and its ashes, a fuse box and its blown
    # form, and the traps, plates, senders, receivers, balls, crackers and mines (2100 + type).
    fire, ice, bolt, grey = (240, 90, 40, 255), (90, 180, 240, 255), (240, 220, 60, 255), (150, 150, 160, 255)
    events.update({
        "tile/event_2021.png": ((170, 120, 70, 255), (110, 70, 30, 255), "chest"),
        "tile/event_2022.png": ((60, 50, 45, 255), (30, 25, 20, 255), "chest"),
        "tile/event_2023.png": ((120, 130, 150, 255), bolt, "chest"),
        "tile/event_2024.png": ((60, 60, 70, 255), (30, 30, 30, 255), "chest"),
    })
    element_of = {22: fire, 24: (230, 60, 200, 255), 26: bolt, 30: (200, 230, 240, 255), 32: (160, 140, 110, 255),
                  33: ice, 34: fire, 35: bolt, 37: bolt, 38: grey, 39: bolt, 40: grey, 41: ice, 42: bolt, 43: fire,
                  44: grey, 45: fire, 46: ice, 47: grey, 49: ice, 51: bolt}
    for t, colour in element_of.items():
        events["tile/event_%d.png" % (2100 + t)] = (colour, (40, 40, 40, 255), "round")
    # The mechanisms: a wooden and an iron door, the spring, the organ switch, the organ door
    # shut and open, the transformation switch.
    for t, (colour, mark, shape) in {6: ((160, 110, 60, 255), (90, 60, 30, 255), "chest"),
                                     7: ((120, 125, 135, 255), (60, 60, 70, 255), "chest"),
                                     10: ((120, 200, 120, 255), (250, 250, 250, 255), "round"),
                                     19: ((200, 170, 60, 255), (90, 60, 20, 255), "round"),
                                     20: ((110, 90, 80, 255), (200, 170, 60, 255), "chest"),
                                     52: ((60, 50, 45, 120), (200, 170, 60, 255), "round"),
                                     50: ((170, 90, 220, 255), (255, 240, 255, 255), "round")}.items():
        events["tile/event_%d.png" % (2100 + t)] = (colour, mark, shape)
    for path, (c, m, shape) in events.items():
        out[path] = event_tile(c, m, shape)
    # The arrows of thrown mines: a head and a line for each mine kind.
    for suffix, colour in (("", (240, 80, 60, 255)), ("_ice", ice), ("_electric", bolt)):
        out["ui/common/throwing_trajectory_arrow%s.png" % suffix] = trajectory_arrow(colour)
        out["ui/common/throwing_trajectory_line%s.png" % suffix] = trajectory_line(colour)

    # Monster badges (the hp number is drawn over them) and status pictures.
    out["ui/common/icon_common_atk.png"] = badge((190, 50, 40, 255), (90, 20, 20, 255), sword_glyph)
    out["ui/common/icon_atk2_combatpack_fighting.png"] = badge((240, 80, 40, 255), (255, 210, 60, 255), sword_glyph)
    out["ui/common/icon_common_def.png"] = badge((50, 90, 180, 255), (20, 40, 90, 255), shield_glyph)
    out["ui/common/icon_def2_combatpack_fighting.png"] = badge((60, 120, 230, 255), (255, 210, 60, 255), shield_glyph)
    out["ui/common/freeze_effect.png"] = crystal(100)
    out["ui/common/paralysis_effect.png"] = lightning(100)
    out["ui/common/tile_mark.png"] = diamond_outline(TILE_W, TILE_H, (255, 240, 120, 230))
    for i, colour in enumerate([(120, 90, 200), (230, 150, 60), (80, 160, 230), (200, 80, 120)], start=1):
        out["ui/common/icon_npchead_%d.png" % i] = (48, 48, icon(48, colour + (255,), (40, 30, 30, 255),
                                                            circle_mark(24, 22, 10, (250, 220, 190, 255))))
    # Class icons of the NPC rows (HunterAttribute 101, 102) that an NPC's node carries.
    out["role/npc_101.png"] = (64, 64, icon(64, (150, 110, 70, 255), (60, 40, 20, 255),
                                           circle_mark(32, 28, 14, (250, 220, 190, 255))))
    out["role/npc_102.png"] = (64, 64, icon(64, (90, 130, 90, 255), (30, 60, 30, 255),
                                           circle_mark(32, 28, 14, (250, 220, 190, 255))))
    out["ui/cart/map_eventpoint_npc_1.png"] = npc((200, 60, 60, 255))
    out["ui/cart/map_eventpoint_npc_2.png"] = npc((60, 140, 200, 255))

    # Minimap: the frame (nine-slice 77, 77, 1, 1) and the 20 x 20 cell icons.
    out["ui/map/pic_common_bg.png"] = (156, 156, framed_box(156, 156, 14, 4, (20, 24, 32, 200), (190, 170, 120, 255)))
    out["ui/map/icon_map_thumbnail_wall.png"] = (20, 20, icon(20, (70, 66, 62, 255), (40, 38, 36, 255)))
    out["ui/map/icon_map_thumbnail_ground.png"] = (20, 20, icon(20, (196, 176, 140, 255), (150, 130, 100, 255)))
    out["ui/map/icon_map_thumbnail_fight.png"] = (20, 20, icon(20, (200, 50, 40, 255), (110, 20, 20, 255),
                                                          poly_mark([(5, 15), (15, 5), (16, 7), (7, 16)], (255, 255, 255, 255))))
    out["ui/map/icon_map_thumbnail_leader.png"] = (20, 20, icon(20, (60, 120, 230, 255), (20, 50, 120, 255),
                                                           circle_mark(10, 10, 5, (255, 255, 255, 255))))
    out["ui/map/icon_hint_fighting_bag.png"] = (20, 20, icon(20, (240, 190, 60, 255), (140, 100, 20, 255),
                                                        circle_mark(10, 11, 4, (120, 70, 20, 255))))
    # Day and night track: plain (_n) and the current round's mark (_h).
    out["ui/map/icon_weather_sun_n.png"] = (40, 40, sun(40, False))
    out["ui/map/icon_weather_moon_n.png"] = (40, 40, moon(40, False))
    out["ui/map/icon_weather_sun_h.png"] = (52, 52, sun(52, True))
    out["ui/map/icon_weather_moon_h.png"] = (52, 52, moon(52, True))
    # Head-up display: panel plates, buttons, skill icons and their bar.
    out["ui/map/pnl_status_bg.png"] = (96, 48, framed_box(96, 48, 12, 3, (20, 24, 32, 190), (190, 170, 120, 255)))
    out["ui/map/btn_gohome.png"] = (64, 64, icon(64, (150, 50, 40, 255), (60, 20, 20, 255),
                                                poly_mark([(18, 34), (32, 18), (46, 34), (40, 34), (40, 48), (24, 48), (24, 34)],
                                                          (255, 240, 220, 255))))
    out["ui/map/btn_help.png"] = (64, 64, icon(64, (60, 120, 180, 255), (20, 40, 80, 255),
                                              circle_mark(32, 32, 10, (255, 255, 255, 255))))
    out["ui/map/btn_bag.png"] = (96, 96, icon(96, (170, 110, 50, 255), (80, 50, 20, 255),
                                             poly_mark([(28, 40), (68, 40), (74, 76), (22, 76)], (240, 210, 150, 255))))
    skills = {"water": (70, 170, 240), "fire": (240, 90, 40), "electric": (240, 220, 60),
              "transfer": (160, 90, 220), "taunt": (200, 150, 90), "heal": (90, 210, 120)}
    for kind, colour in skills.items():
        out["ui/map/icon_skill_%s.png" % kind] = (80, 80, icon(80, colour + (255,), (30, 30, 30, 255),
                                                               circle_mark(40, 40, 16, (240, 240, 240, 255))))
    out["ui/map/bar_skill.png"] = (80, 12, framed_box(80, 12, 5, 0, (255, 220, 90, 255), (255, 220, 90, 255)))
    out["ui/map/bar_skill_bg.png"] = (80, 12, framed_box(80, 12, 5, 2, (30, 30, 30, 200), (90, 90, 90, 255)))

    # The countdown font's digits.
    out["ui/fonts/countdown.png"] = digit_cells(24, 32)
    return out


def is_battle_figure(name):
    """The heroes (HunterAttribute spineName) and monsters (Monster1) the squad battle shows."""
    return name.startswith(("hero_", "monster_"))


def skeletons():
    """Name under anim/ -> (data, sheet (w, h, pixels), atlas rectangles)."""
    out = {}
    for name, (body, head, eye, bw, bh, hr, on_body) in sorted(FIGURES.items()):
        w, h, px, rects = figure_sheet(body, head, eye, bw, bh, hr)
        out[name] = (figure_skeleton(bw, bh, hr, on_body), (w, h, px), rects)
    parts = {"crystal": crystal(96), "ring": ring(120, (255, 230, 120, 220)),
             "blast": burst(140, (255, 150, 40, 240), (255, 240, 160, 255)),
             "smoke": burst(140, (120, 120, 120, 230), (220, 220, 220, 255)),
             "spark": (TILE_W, TILE_H + THICK, slab((150, 170, 200, 255), (90, 100, 120, 255), (70, 80, 100, 255), THICK,
                                                    pattern=floor_pattern("spark")))}
    for name, (part, anims) in sorted(EFFECTS.items()):
        w, h, px = parts[part]
        out[name] = (effect_skeleton(anims), (w, h, px), {"fx": (0, 0, w, h)})
    return out


COUNTDOWN_FNT = """# Digits 0-9 of the countdown label over a frozen or paralysed squad: 24 x 32 cells in a row.
image ui/fonts/countdown.png
line 32
grid 48 10 10 24 32
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    written = []
    for path, (w, h, pixels) in sorted(pictures().items()):
        full = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        write_png(full, w, h, pixels)
        written.append(full)
    anim = os.path.join(args.out, "anim")
    os.makedirs(anim, exist_ok=True)
    for name, (data, sheet, rects) in sorted(skeletons().items()):
        written += write_figure(anim, name, data, sheet, rects, battle=is_battle_figure(name))
    fonts = os.path.join(args.out, "ui", "fonts")
    with open(os.path.join(fonts, "countdown.fnt"), "w", encoding="utf-8") as f:
        f.write(COUNTDOWN_FNT)
    written.append(os.path.join(fonts, "countdown.fnt"))
    for p in written:
        print(os.path.relpath(p))


if __name__ == "__main__":
    main()
