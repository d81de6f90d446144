#!/usr/bin/env python3
"""Writes what the roguelike demo and the older formation screen show and that no other
generator makes: the boss figure anim/monster_tubenglong (json, atlas, png; its "attack" plays
a sound through a "sound" event), the board's cell, highlight, enemy and squad pictures, the
formation titles (drawn with their words), and the third ordinary skill of the weapon classes
whose skill tables held only two. Run with /usr/bin/python3 (Pillow draws the titles); the
output is the same on every run.

    /usr/bin/python3 tools/make_roguelike_art.py
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(os.path.dirname(HERE), "res")
sys.path.insert(0, HERE)
import make_map_art  # noqa: E402  (the map's drawn shapes and PNG writer)

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def boss():
    name = "monster_tubenglong"
    body, head, eye, bw, bh, hr = (120, 70, 40, 255), (170, 110, 70), (255, 220, 40, 255), 110, 120, 38
    w, h, px, rects = make_map_art.figure_sheet(body, head, eye, bw, bh, hr)
    anim = os.path.join(RES, "anim")
    make_map_art.write_png(os.path.join(anim, name + ".png"), w, h, px)
    sk = make_map_art.figure_skeleton(bw, bh, hr, True)
    anims = sk["animations"]
    anims["stay"] = json.loads(json.dumps(anims["z_daiji"]))
    attack = json.loads(json.dumps(anims["z_gongji"]))
    attack["events"] = sorted(attack.get("events", []) + [
        {"name": "sound", "time": 0.05, "int": 0, "float": 0.0, "string": "attack.wav"}], key=lambda e: e["time"])
    anims["attack"] = attack
    with open(os.path.join(anim, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(sk, f, indent=1, sort_keys=True)
        f.write("\n")
    with open(os.path.join(anim, name + ".atlas"), "w", encoding="utf-8") as f:
        f.write("# %s: the parts of one sheet\n" % name)
        for part, (x, y, pw, ph) in sorted(rects.items()):
            f.write("%s = %s.png %d %d %d %d\n" % (part, name, x, y, pw, ph))


def hexagon(size, fill, edge, border):
    c = size / 2

    def inside(x, y, r):
        dx, dy = abs(x - c), abs(y - c)
        return dy <= r * math.sqrt(3) / 2 and dx <= r - dy / math.sqrt(3)

    px = []
    for y in range(size):
        row = []
        for x in range(size):
            if not inside(x + 0.5, y + 0.5, c - 1):
                row.append((0, 0, 0, 0))
            elif not inside(x + 0.5, y + 0.5, c - 1 - border):
                row.append(edge)
            else:
                row.append(fill)
        px.append(row)
    return size, size, px


def disc(size, fill, edge, border=3, mark=None):
    c = size / 2
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            r = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if r > c - 1:
                row.append((0, 0, 0, 0))
            elif r > c - 1 - border:
                row.append(edge)
            elif mark and mark(x + 0.5 - c, y + 0.5 - c, c):
                row.append((30, 20, 20, 255))
            else:
                row.append(fill)
        px.append(row)
    return size, size, px


def pictures():
    # The board's monster mark is the earlier minimap's (tools/make_earlier_map_layouts.py), shown at 44 points.
    out = [
        ("ui/role_information/cat_info_skill_bg_1.png", hexagon(110, (70, 92, 70, 255), (190, 200, 160, 255), 4)),
        ("ui/role_information/cat_info_skill_bg_highlight.png",
         hexagon(110, (255, 230, 120, 60), (255, 220, 80, 255), 7)),
        ("ui/minimap/minimap_cat.png",
         disc(56, (240, 170, 60, 255), (255, 250, 230, 255), 3,
              lambda dx, dy, c: (abs(dx + c * 0.3) < c * 0.12 or abs(dx - c * 0.3) < c * 0.12) and -c * 0.3 < dy < 0)),
    ]
    for rel, (w, h, px) in out:
        path = os.path.join(RES, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        make_map_art.write_png(path, w, h, px)


def titles():
    from PIL import Image, ImageDraw, ImageFont
    words = {"maoxian": "冒险", "jingong": "进攻", "fangshou": "防守", "doushou": "斗兽", "wujin": "无尽", "douji": "斗技"}
    font = ImageFont.truetype(FONT, 40)
    folder = os.path.join(RES, "ui", "formation")
    os.makedirs(folder, exist_ok=True)
    for key, word in sorted(words.items()):
        img = Image.new("RGBA", (260, 70), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle((2, 2, 257, 67), radius=16, fill=(92, 68, 44, 255), outline=(222, 178, 84, 255), width=3)
        box = d.textbbox((0, 0), word, font=font)
        d.text(((260 - (box[2] - box[0])) / 2 - box[0], (70 - (box[3] - box[1])) / 2 - box[1]), word, font=font,
               fill=(250, 236, 200, 255))
        img.save(os.path.join(folder, "formation_title_%s.png" % key), optimize=False)


def skills():
    """A third ordinary skill (class 4) for the classes whose tables had two, so that an enemy
    hero of any class fills slots 1 to 3."""
    for fname, cls, word in (("HandSwordSkills.json", 4, "片手剑"), ("CannonSkills.json", 6, "重炮"),
                             ("HammerSkills.json", 7, "大锤"), ("KatanaSkills.json", 8, "太刀")):
        path = os.path.join(RES, "conf", fname)
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        first = table[min(table, key=int)]
        sid = 60000 + 100 * (cls - 1) + 5
        row = json.loads(json.dumps(first))
        row.update({"id": sid, "name": "%s技5" % word, "skillClass": 4, "desc": "%s的第5式" % word,
                    "icon": "skill/w_%d_5.png" % cls, "playerDesc": "%s的第5式，对前方敌人造成伤害" % word})
        table[str(sid)] = row
        with open(path, "w", encoding="utf-8") as f:
            json.dump(table, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    boss()
    pictures()
    titles()
    skills()
