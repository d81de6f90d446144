#!/usr/bin/env python3
"""Draws the art of the fights on the map as simple shapes and writes it under res/: the strike
effect, the skill effects (fire, fire bomb, ice, electricity, healing) and a weapon's fire
enchantment, each a skeleton of our own format (docs/skeleton-format.md) playing "animation"
once, and the bitmap fonts of
the floating texts (docs/bitmap-font.md): "font_battle_red" (damage: "-" and digits),
"font_battle_green" (healing: "+" and digits), "font_battle_blue" (pressure: signs and digits)
and "buff" (the immunity and block words and "0"). Digits and signs are seven-segment shapes;
the words' glyphs are stand-in tiles, one pattern per code point.

For the squad battle (docs/battle.md, "Director"): the effects its playback names under
anim/battle/, the placeholder fighters anim/fight_hero and anim/fight_monster (idle, beaten,
death, a strike with its events, numbered strikes, a charge), the battle's marks under
ui/battle/ (critical, skill-name panels, combo digits, status bars), the status panel layout
ui/battle_status.json and the strike sound sound/fight/attack.wav.
Standard library only; the output is the same on every run.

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


COLUMNS = 32  # glyph cells a row at most, so no font image is wider than 32 cells


def strip(chars, cw, chh, face, rim):
    cols = min(len(chars), COLUMNS)
    rows = (len(chars) + cols - 1) // cols
    w = cw * cols

    def shade(x, y):
        i = min(int(x // cw), cols - 1) + COLUMNS * int(y // chh)
        if i >= len(chars):
            return None
        ch = chars[i]
        lx = x - (i % COLUMNS) * cw
        y = y - (i // COLUMNS) * chh
        if ch == " ":
            return None
        hit = (sign_hit if ch in SEGMENTS else word_hit)(ch, lx, y, cw, chh)
        if hit is None:
            return None
        return face if hit == 0 else rim
    return w, chh * rows, render(w, chh * rows, shade)


FONTS = {
    # name: (glyphs, cell width, cell height, face colour, rim colour, purpose)
    "font_battle_red": ("-0123456789.", 28, 40, (255, 70, 60, 255), (70, 0, 0, 255), "damage: \"-\" and the amount"),
    "font_battle_green": ("+0123456789.", 28, 40, (90, 240, 110, 255), (0, 60, 10, 255), "healing: \"+\" and the amount"),
    "font_battle_blue": ("-+0123456789.", 28, 40, (90, 170, 255, 255), (0, 20, 80, 255), "pressure: the sign and the amount"),
    "buff": ("格挡火焰免疫冰冻电0", 40, 40, (120, 200, 255, 255), (10, 40, 80, 255),
             "the block word, the fire, ice and electricity immunities, and \"0\""),
}


# The fighters' floating words of the squad battle ("buff_green", "buff_blue"): the words the
# combat core says itself and every buff's shown text in the configuration tables.
CORE_WORDS = "压力免疫护盾引燃物理免疫伤害吸收格挡复活"


def buff_word_glyphs(res):
    chars = set(CORE_WORDS) | set("0123456789.-+ ")
    conf = os.path.join(res, "conf")
    for root, _, files in os.walk(conf):
        for name in files:
            if not name.endswith(".json"):
                continue
            try:
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    data = json.load(f)
            except (OSError, ValueError):
                continue
            stack = [data]
            while stack:
                v = stack.pop()
                if isinstance(v, dict):
                    for k, x in v.items():
                        if k in ("showText", "displayText") and isinstance(x, str):
                            chars |= set(x)
                        else:
                            stack.append(x)
                elif isinstance(v, list):
                    stack.extend(v)
    return "".join(sorted(chars))


def fnt_text(name, glyphs, cw, chh, purpose):
    layout = "in one row" if len(glyphs) <= COLUMNS else "%d a row" % COLUMNS
    lines = ["# %s: %s; %d x %d cells %s." % (name, purpose, cw, chh, layout),
             "image ui/fonts/%s.png" % name, "line %d" % chh]
    for i, ch in enumerate(glyphs):
        lines.append("glyph %d %d %d %d %d 0 0 %d" % (ord(ch), (i % COLUMNS) * cw, (i // COLUMNS) * chh, cw, chh, cw))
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
    words = buff_word_glyphs(args.out)
    all_fonts = dict(FONTS)
    all_fonts["buff_green"] = (words, 32, 36, (110, 240, 120, 255), (0, 60, 10, 255),
                               "the fighters' good words and their amounts")
    all_fonts["buff_blue"] = (words, 32, 36, (120, 190, 255, 255), (10, 30, 90, 255),
                              "the fighters' guarding words and their amounts")
    for name, (glyphs, cw, chh, face, rim, purpose) in sorted(all_fonts.items()):
        w, h, px = strip(glyphs, cw, chh, face, rim)
        write_png(os.path.join(fonts, name + ".png"), w, h, px)
        with open(os.path.join(fonts, name + ".fnt"), "w", encoding="utf-8") as f:
            f.write(fnt_text(name, glyphs, cw, chh, purpose))
        written += [os.path.join(fonts, name + ext) for ext in (".png", ".fnt")]
    written += battle_art(args.out)
    written += first_battle_art(args.out)
    for p in written:
        print(os.path.relpath(p))


# ---------------------------------------------------------------- squad battle

BATTLE_EFFECTS = {
    # name: (picture, duration, keys); each plays "animation" once
    "effect_beaten": (lambda: star(90, (255, 255, 230, 230)), 0.3,
                      [{"time": 0, "scale": 0.6, "alpha": 1}, {"time": 0.3, "scale": 1.2, "alpha": 0}]),
    "effect_criticalBeaten": (lambda: star(130, (255, 210, 80, 240)), 0.4,
                              [{"time": 0, "scale": 0.5, "alpha": 1}, {"time": 0.4, "scale": 1.5, "alpha": 0}]),
    "effect_death": (lambda: blob(140, (240, 240, 240, 220), (90, 90, 110, 160)), 0.6, BURST),
    "effect_death_scence": (lambda: blob(200, (255, 255, 255, 120), (40, 40, 60, 60)), 0.6, BURST),
    "effect_common_combo": (lambda: star(110, (255, 160, 60, 230)), 1.0, FLICKER),
    "effect_slash": (lambda: star(120, (200, 230, 255, 230)), 0.3,
                     [{"time": 0, "scale": 0.4, "alpha": 1}, {"time": 0.3, "scale": 1.4, "alpha": 0}]),
}


def ev(name, time, i=0, f=0.0, text=""):
    return {"name": name, "time": time, "int": i, "float": f, "string": text}


def strike(duration, hit_at, effect_name=""):
    """A strike: sound, run forward (6 frames, gliding), hit point, run back home."""
    events = [ev("sound", 0.02, text="attack.wav"), ev("forward_start", 0.05, 0, 6.0),
              ev("hit_point", hit_at), ev("back_start", duration - 0.25, 0, 6.0, "yes")]
    if effect_name:
        events.insert(3, ev("effect", hit_at, 2, 0.0, effect_name))
    keys = [{"time": 0, "rotation": 0}, {"time": hit_at, "rotation": 70}, {"time": duration, "rotation": 0}]
    return {"duration": duration, "events": events, "slots": {"weapon": keys}}


def fighter():
    anims = {
        "stay": {"duration": 1.0, "slots": {"body": [{"time": 0, "scaleY": 1}, {"time": 0.5, "scaleY": 1.04},
                                                     {"time": 1.0, "scaleY": 1}]}},
        "beaten": {"duration": 0.4, "slots": {"body": [{"time": 0, "x": 0}, {"time": 0.1, "x": -12},
                                                       {"time": 0.4, "x": 0}]}},
        "death": {"duration": 0.6, "slots": {"body": [{"time": 0, "alpha": 1}, {"time": 0.6, "alpha": 0.3}]}},
        "attack": strike(1.0, 0.5, "effect_slash"),
        "attack_charge": {"duration": 0.6, "events": [ev("sound", 0.02, text="attack.wav"), ev("hit_point", 0.3),
                                                      ev("back_start", 0.5)],
                          "slots": {"body": [{"time": 0, "scale": 1}, {"time": 0.3, "scale": 1.1},
                                             {"time": 0.6, "scale": 1}]}},
    }
    for n in (1, 2, 3):
        anims["atk_%d" % n] = strike(0.7, 0.35)
    # The heroes' weapon skills name the map's strike.
    anims["z_gongji"] = strike(1.0, 0.5, "effect_slash")
    anims["z_gongji_charge"] = anims["attack_charge"]
    return {
        "skeleton": {"width": 120, "height": 200},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 90},
                  {"name": "hand", "parent": "body", "x": 50, "y": 10}],
        "slots": [{"name": "shadow", "bone": "root", "color": "#00000066"}, {"name": "body", "bone": "body"},
                  {"name": "weapon", "bone": "hand"}],
        # The shadow slot stays empty: the placeholder art has no shadow picture.
        "skins": {"default": {"body": {"image": "body", "width": 90, "height": 120},
                              "weapon": {"image": "weapon", "y": 30, "width": 16, "height": 80}}},
        "animations": anims,
    }


def rect(w, h, face, rim=None):
    def shade(x, y):
        if rim and (x < 3 or y < 3 or x > w - 3 or y > h - 3):
            return rim
        return face
    return w, h, render(w, h, shade)


def click_wav(path, pitch=660, seconds=0.06):
    import struct
    import wave
    rate = 22050
    n = int(rate * seconds)
    frames = bytearray()
    for i in range(n):
        frames += struct.pack("<h", int(8000 * (1.0 - i / n) * math.sin(2 * math.pi * pitch * i / rate)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def status_layout():
    def bar(name, y, image, percent):
        return {"kind": "LoadingBar", "name": name, "position": [0, y], "size": [120, 12], "anchor": [0.5, 0.5],
                "image": image, "percent": percent}
    return {"format": "tw-layout", "version": 1,
            "root": {"kind": "Panel", "name": "Panel_status", "size": [130, 48], "anchor": [0.5, 0],
                     "children": [
                         {"kind": "ImageView", "name": "Image_bg", "image": "ui/battle/status_bg.png",
                          "position": [0, 24], "anchor": [0.5, 0.5]},
                         dict(bar("LoadingBar_hp", 36, "ui/battle/status_hp.png", 100)),
                         dict(bar("LoadingBar_ap", 22, "ui/battle/status_ap.png", 0)),
                         dict(bar("LoadingBar_energy", 10, "ui/battle/status_energy.png", 0)),
                         {"kind": "Text", "name": "Text_buffs", "text": "", "fontSize": 14,
                          "position": [0, 56], "anchor": [0.5, 0.5], "size": [130, 18]}]}}


def battle_art(out):
    written = []
    folder = os.path.join(out, "anim", "battle")
    os.makedirs(folder, exist_ok=True)
    for name, (part, duration, keys) in sorted(BATTLE_EFFECTS.items()):
        w, h, px = part()
        write_png(os.path.join(folder, name + ".png"), w, h, px)
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(effect(duration, keys), f, indent=1, sort_keys=True)
            f.write("\n")
        with open(os.path.join(folder, name + ".atlas"), "w", encoding="utf-8") as f:
            f.write("# %s: one part\nfx = %s.png 0 0 %d %d\n" % (name, name, w, h))
        written += [os.path.join(folder, name + ext) for ext in (".png", ".json", ".atlas")]
    anim = os.path.join(out, "anim")
    for name, face, rim in (("fight_hero", (120, 180, 255, 255), (30, 60, 120, 255)),
                            ("fight_monster", (200, 110, 90, 255), (90, 30, 20, 255))):
        bw, bh, body = rect(90, 120, face, rim)
        ww, wh, weapon = rect(16, 80, (220, 220, 230, 255), (80, 80, 90, 255))
        sheet_w, sheet_h = bw + ww, max(bh, wh)
        rows = []
        for y in range(sheet_h):
            row = list(body[y]) if y < bh else [(0, 0, 0, 0)] * bw
            row += list(weapon[y]) if y < wh else [(0, 0, 0, 0)] * ww
            rows.append(row)
        write_png(os.path.join(anim, name + ".png"), sheet_w, sheet_h, rows)
        with open(os.path.join(anim, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(fighter(), f, indent=1, sort_keys=True)
            f.write("\n")
        with open(os.path.join(anim, name + ".atlas"), "w", encoding="utf-8") as f:
            f.write("# %s: body and weapon\nbody = %s.png 0 0 %d %d\nweapon = %s.png %d 0 %d %d\n"
                    % (name, name, bw, bh, name, bw, ww, wh))
        written += [os.path.join(anim, name + ext) for ext in (".png", ".json", ".atlas")]
    ui = os.path.join(out, "ui", "battle")
    os.makedirs(ui, exist_ok=True)
    images = {
        "baoji": lambda: star(80, (255, 220, 60, 255)),
        "critical_bg": lambda: rect(130, 90, (120, 20, 20, 200), (255, 200, 60, 255)),
        # Light panels: the skill name is written on them in dark brown.
        "bg_fighting_skillmessage": lambda: rect(260, 60, (214, 228, 250, 235), (60, 100, 170, 255)),
        "bg_fighting_skillmessage_1": lambda: rect(260, 60, (250, 222, 200, 235), (170, 70, 40, 255)),
        "status_bg": lambda: rect(130, 48, (0, 0, 0, 140)),
        "status_hp": lambda: rect(120, 12, (230, 60, 50, 255)),
        "status_ap": lambda: rect(120, 12, (90, 160, 255, 255)),
        "status_energy": lambda: rect(120, 12, (250, 220, 80, 255)),
    }
    for n in range(1, 10):
        images[str(n)] = (lambda n=n: strip(str(n), 28, 40, (255, 200, 60, 255), (90, 40, 0, 255)))
    for name, make in sorted(images.items()):
        w, h, px = make()
        path = os.path.join(ui, name + ".png")
        write_png(path, w, h, px)
        written.append(path)
    path = os.path.join(out, "ui", "battle_status.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(status_layout(), f, indent=1, sort_keys=True)
        f.write("\n")
    written.append(path)
    path = os.path.join(out, "sound", "fight", "attack.wav")
    click_wav(path)
    written.append(path)
    return written



# ---------------------------------------------------------------- the first battle

HUNTERS = {
    # the first battle's hero skeletons by class: name -> the hero skeleton it is drawn from
    # (tools/make_map_art.py draws the heroes; run it first)
    "hunter_sword": "hero_bigsword",
    "hunter_bow": "hero_bow",
    "hunter_hand": "hero_handsword",
    "hunter_katana": "hero_katana",
}


def first_battle_art(out):
    """The hunters' skeletons (copies of the heroes' skeletons), the first battle's and the
    boss battles' backgrounds and music, and the opening's animation, skip button and music."""
    from make_battle_ui import silent_mp3
    written = []
    anim = os.path.join(out, "anim")
    for name, hero in sorted(HUNTERS.items()):
        # The hero's own skeleton and atlas (which names the hero's sheet): the first battle's
        # hunters look like the heroes of every other battle.
        for ext in (".json", ".atlas"):
            with open(os.path.join(anim, hero + ext), "rb") as f:
                data = f.read()
            with open(os.path.join(anim, name + ext), "wb") as f:
                f.write(data)
            written.append(os.path.join(anim, name + ext))
        stale = os.path.join(anim, name + ".png")
        if os.path.exists(stale):
            os.remove(stale)
    backgrounds = {
        "battlebg_shamo_3": lambda x, y: (int(200 + 30 * y / 750), int(160 + 30 * y / 750), int(90 + 20 * y / 750), 255),
        "battlebg_milin_1": lambda x, y: (int(30 + 30 * y / 750), int(90 + 60 * y / 750), int(40 + 20 * y / 750), 255),
    }
    for name, paint in sorted(backgrounds.items()):
        path = os.path.join(out, "map", "battlebg", name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, 1334, 750, render(1334, 750, paint))
        written.append(path)
    for name in ("battle_boss_loop", "opening"):
        path = os.path.join(out, "music", name + ".mp3")
        silent_mp3(path, 2.0)
        written.append(path)
    folder = os.path.join(out, "ui", "anim_opening")
    os.makedirs(folder, exist_ok=True)
    w, h, px = rect(600, 340, (30, 30, 60, 255), (200, 180, 120, 255))
    write_png(os.path.join(folder, "anim_opening.png"), w, h, px)
    opening = {
        "skeleton": {"width": w, "height": h},
        "bones": [{"name": "root"}],
        "slots": [{"name": "frame", "bone": "root"}],
        "skins": {"default": {"frame": {"image": "frame", "width": w, "height": h}}},
        "animations": {"play": {"duration": 4.0, "slots": {"frame": [
            {"time": 0, "alpha": 0}, {"time": 1.0, "alpha": 1}, {"time": 3.0, "alpha": 1},
            {"time": 4.0, "alpha": 0}]}}},
    }
    with open(os.path.join(folder, "anim_opening.ExportJson"), "w", encoding="utf-8") as f:
        json.dump(opening, f, indent=1, sort_keys=True)
        f.write("\n")
    with open(os.path.join(folder, "anim_opening.atlas"), "w", encoding="utf-8") as f:
        f.write("# anim_opening: one frame\nframe = anim_opening.png 0 0 %d %d\n" % (w, h))
    sw, sh, skip = rect(160, 64, (40, 40, 40, 200), (230, 230, 230, 255))
    write_png(os.path.join(folder, "opening_skip.png"), sw, sh, skip)
    written += [os.path.join(folder, n) for n in ("anim_opening.png", "anim_opening.ExportJson",
                                                  "anim_opening.atlas", "opening_skip.png")]
    return written


if __name__ == "__main__":
    main()
