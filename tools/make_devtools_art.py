#!/usr/bin/env python3
"""Draws the files the developer tools load and check.

- fonts/num_blue_30.fnt (+ .png): the debug menu's digit sample, blue digits 0-9, 30 x 40 cells;
- tolktest/grenil1.json/.atlas/.png: the skeleton demo's sample (skins "default" and
  "normal", a looping "stay");
- spine_effect/battle/Burn and effect_slash: the battle hit effects the skeleton files name
  ("animation" played once), for the skeleton demo's showHitEffect and the animation checker;
- anim/monster_yezhuwang: a boss skeleton (stay, beaten, attack with its sound
  "boss_chi_shan.wav");
- attedant_spine/attendant_*.json (and the same under anim/minion/): one stand-by skeleton per
  attendant row (the rows' spineName);
- sound/fight/boss_chi_shan.wav and sword.wav: the sounds skeleton events name.

Run with /usr/bin/python3 (the drawing uses only the standard library here, but the
helpers it shares are run that way): /usr/bin/python3 tools/make_devtools_art.py
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import write_png  # noqa: E402
from make_fight_art import blob, star, rect, strip, effect, click_wav, ev  # noqa: E402

ATTENDANTS = {"1": "attendant_ami", "2": "attendant_bai", "3": "attendant_hei", "4": "attendant_hua"}


def dump(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, sort_keys=True, ensure_ascii=False)
        f.write("\n")


def one_part_skeleton(folder, name, size, inner, outer, animations, skins=("default",)):
    w, h, px = blob(size, inner, outer)
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, name + ".png"), w, h, px)
    with open(os.path.join(folder, name + ".atlas"), "w", encoding="utf-8") as f:
        f.write("# %s: one part\nbody = %s.png 0 0 %d %d\n" % (name, name, w, h))
    dump(os.path.join(folder, name + ".json"), {
        "skeleton": {"width": size, "height": size},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": size / 2}],
        "slots": [{"name": "body", "bone": "body"}],
        "skins": {s: {"body": {"image": "body", "width": w, "height": h}} for s in skins},
        "animations": animations,
    })


def breathe(duration=1.0):
    return {"duration": duration, "slots": {"body": [{"time": 0, "scaleY": 1}, {"time": duration / 2, "scaleY": 1.05},
                                                     {"time": duration, "scaleY": 1}]}}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    out = args.out

    # The digit sample.
    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts, exist_ok=True)
    glyphs = "0123456789"
    w, h, px = strip(glyphs, 30, 40, (120, 190, 255, 255), (20, 50, 130, 255))
    write_png(os.path.join(fonts, "num_blue_30.png"), w, h, px)
    lines = ["# num_blue_30: the debug menu's digit sample; 30 x 40 cells in one row.",
             "image fonts/num_blue_30.png", "line 40"]
    for i, ch in enumerate(glyphs):
        lines.append("glyph %d %d 0 30 40 0 0 30" % (ord(ch), i * 30))
    with open(os.path.join(fonts, "num_blue_30.fnt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")

    # The skeleton demo's sample.
    one_part_skeleton(os.path.join(out, "tolktest"), "grenil1", 140, (190, 240, 160, 255), (40, 120, 50, 255),
                      {"stay": breathe()}, skins=("default", "normal"))

    # Battle hit effects named by skeleton events.
    fx = os.path.join(out, "spine_effect", "battle")
    os.makedirs(fx, exist_ok=True)
    for name, part, duration, keys in (
            ("Burn", lambda: blob(120, (255, 230, 120, 240), (230, 70, 20, 200)), 0.6,
             [{"time": 0, "scale": 0.4, "alpha": 1}, {"time": 0.3, "scale": 1.2, "alpha": 0.9},
              {"time": 0.6, "scale": 1.4, "alpha": 0}]),
            ("effect_slash", lambda: star(120, (200, 230, 255, 230)), 0.3,
             [{"time": 0, "scale": 0.4, "alpha": 1}, {"time": 0.3, "scale": 1.4, "alpha": 0}])):
        pw, ph, ppx = part()
        write_png(os.path.join(fx, name + ".png"), pw, ph, ppx)
        dump(os.path.join(fx, name + ".json"), effect(duration, keys))
        with open(os.path.join(fx, name + ".atlas"), "w", encoding="utf-8") as f:
            f.write("# %s: one part\nfx = %s.png 0 0 %d %d\n" % (name, name, pw, ph))

    # The boss skeleton the checker's monster folder is found by.
    attack = {"duration": 1.0, "events": [ev("sound", 0.02, text="boss_chi_shan.wav"), ev("forward_start", 0.05, 0, 6.0),
                                          ev("hit_point", 0.5), ev("back_start", 0.75, 0, 6.0, "yes")],
              "slots": {"body": [{"time": 0, "x": 0}, {"time": 0.5, "x": 30}, {"time": 1.0, "x": 0}]}}
    beaten = {"duration": 0.4, "slots": {"body": [{"time": 0, "x": 0}, {"time": 0.1, "x": -12}, {"time": 0.4, "x": 0}]}}
    one_part_skeleton(os.path.join(out, "anim"), "monster_yezhuwang", 200, (200, 150, 110, 255), (90, 50, 30, 255),
                      {"stay": breathe(), "beaten": beaten, "attack": attack})

    # Attendants: a stand-by skeleton each, where the checker and the battle read them.
    for folder in (os.path.join(out, "attedant_spine"), os.path.join(out, "anim", "minion")):
        for i, name in sorted(ATTENDANTS.items()):
            shade = 80 + 40 * int(i)
            one_part_skeleton(folder, name, 80, (255, shade, 120, 255), (120, 60, 20, 255), {"stay": breathe()})

    # Sounds the skeleton events name.
    fight = os.path.join(out, "sound", "fight")
    click_wav(os.path.join(fight, "boss_chi_shan.wav"), pitch=180, seconds=0.2)
    click_wav(os.path.join(fight, "sword.wav"), pitch=900, seconds=0.08)


if __name__ == "__main__":
    main()
