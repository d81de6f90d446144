#!/usr/bin/env python3
"""Draws the pictures that the configuration tables, the layout files and the screens' code
name and that no other generator draws: the heroes' portraits, photos, class icons and fight
figures (and the team slot editor's pictures of each hero), the NPCs' fight figures, the
monsters' figures and icons, the item, equipment, gem, amulet, debris, skill, buff, flag and
technology icons (the weapon, armour and amulet icons also under the run reward page's
folders "icon/weapon/", "icon/armor/" and "icon/amulet/"), the weapon card's quality badges,
the map backgrounds of the main levels, and the few buttons, tabs and coin icons that screens
name in their code.

Each picture is a simple drawn shape; a picture that the game shows with words (the hero
quality badges) carries them, drawn with the CJK font of the system. Names
are resolved the way the client resolves them: under res/ first, then under res/ui/. The
test ShippedFilesTest (tests/data/shipped_files_test.cpp) walks the same names.

    tools/make_table_pictures.py [--res DIR] [--redraw] [--list]

Without options it draws every named picture that no file provides yet. --redraw also
draws again the pictures it drew before (each carries a text chunk naming this tool), after
a change of style. --list only prints the names it would draw. Needs Pillow (Debian:
python3-pil); the output is the same on every run.
"""
import argparse
import colorsys
import glob
import hashlib
import json
import math
import os
import re

from PIL import Image, ImageDraw
from PIL.PngImagePlugin import PngInfo

from layout_widgets import cjk_font as font

TAG_KEY, TAG_VALUE = "tw-generator", "make_table_pictures"

# Table columns that hold a picture name as the client loads it, and the prefix it adds.
PICTURE_COLUMNS = {
    "icon": "", "image": "", "bgImage": "", "minBgImage": "", "fightImage": "",
    "characterIcon": "", "clazzIcon": "", "photo": "", "imagePath": "", "dialogPathImage": "",
    "shadowImage": "", "displayimage": "", "weaponIcon": "icon/weapon/",
    "flag": "",
}

# Tables whose "icon" the run's reward page also shows under a folder of its own (the weapon,
# armour and amulet icons).
WEAPON_TABLES = ("MHandEquipment.json", "OffHandEquipment.json", "UBodyEquipment.json",
                 "ToyEquipment.json", "LengendEquipment.json", "SuitEquipment.json")
EXTRA_ICON_FOLDERS = dict([(t, "icon/weapon/") for t in WEAPON_TABLES] + [("Armor.json", "icon/armor/")])


def extra_icon_folder(table):
    if table.startswith("Amulet") and table != "AmuletEffect.json":
        return "icon/amulet/"
    return EXTRA_ICON_FOLDERS.get(table)


# Pictures the screens name in their code: name -> (width, height, kind, words).
CODE_PICTURES = {
    "ui/role/btn_main_leader_head_n.png": (150, 110, "tab", "英雄"),
    "ui/role/btn_main_leader_head_s.png": (150, 110, "tab_on", "英雄"),
    "ui/role/btn_main_leader_skill_n.png": (150, 110, "tab", "技能"),
    "ui/role/btn_main_leader_skill_s.png": (150, 110, "tab_on", "技能"),
    "ui/role/btn_main_leader_bag_n.png": (150, 110, "tab", "背包"),
    "ui/role/btn_main_leader_bag_s.png": (150, 110, "tab_on", "背包"),
    "ui/emails/emails_bg_readed.png": (560, 110, "plate_grey", ""),
    "ui/emails/mailbox_icon_unread.png": (64, 64, "letter", ""),
    "ui/emails/mailbox_icon_read.png": (64, 64, "letter_open", ""),
    "ui/blacksmith/qianghua_bg.png": (24, 24, "pip_off", ""),
    "ui/blacksmith/qianghua_1.png": (24, 24, "pip_on", ""),
    "ui/blacksmith/blacksmith_reduce.png": (44, 44, "minus", ""),
    "icon/item/icon_item_1.png": (96, 96, "item", ""),
    "pvp/pvp_daibi.png": (48, 48, "coin_blue", ""),
    "colosseum/colosseum_daibi.png": (48, 48, "coin_red", ""),
    "map/battlebg/battlebg_playbackground_1.png": (1334, 750, "battle_bg", ""),
    "bag_agentia.png": (96, 96, "potion", ""),
    "ui/anim_opening/opening_skip.png": (160, 64, "skip", "跳过"),
}
# The hero detail page's equipment slots: one background per quality.
for q in range(1, 6):
    CODE_PICTURES["ui/common/bg_icon_equipment_%d.png" % q] = (100, 100, "quality_%d" % q, "")
CLASS_SMALL = ["sword", "bow", "doubleknife", "handsword", "spear", "canon", "hammer", "katana"]
for i, c in enumerate(CLASS_SMALL):
    CODE_PICTURES["clazz_photo/%s_small.png" % c] = (36, 36, "class_%d" % (i + 1), "")
# The collection book's tabs, each drawn pressed and not.
for tab, word in (("monster", "怪物"), ("card", "卡牌")):
    for state in ("n", "p"):
        CODE_PICTURES["ui/common/btn_%s_card_cardcollect_%s.png" % (tab, state)] = (
            190, 56, "tab_on" if state == "p" else "tab", word)

# The class of each hero class number: a colour and the one character of its weapon.
CLASS_STYLE = {
    1: ((200, 70, 60), "剑"), 2: ((80, 160, 80), "弓"), 3: ((120, 90, 190), "刀"),
    4: ((70, 130, 200), "盾"), 5: ((210, 150, 50), "枪"), 6: ((110, 110, 120), "炮"),
    7: ((160, 100, 60), "锤"), 8: ((60, 170, 170), "太"),
}


def hue(key, sat=0.45, val=0.85):
    """A stable colour for a key."""
    h = int(hashlib.md5(key.encode("utf-8")).hexdigest()[:6], 16) / float(0xFFFFFF)
    r, g, b = colorsys.hsv_to_rgb(h, sat, val)
    return (int(r * 255), int(g * 255), int(b * 255))


def darker(c, f=0.55):
    return tuple(int(v * f) for v in c[:3])


def lighter(c, f=0.45):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


def words(draw, box, text, size, fill=(255, 255, 255), stroke=(40, 30, 20)):
    """Centres `text` in `box` (x0, y0, x1, y1)."""
    f = font(size)
    l, t, r, b = draw.textbbox((0, 0), text, font=f, stroke_width=2)
    x = (box[0] + box[2] - (r - l)) / 2 - l
    y = (box[1] + box[3] - (b - t)) / 2 - t
    draw.text((x, y), text, font=f, fill=fill, stroke_width=2, stroke_fill=stroke)


# ---------------------------------------------------------------- shapes


def cat_head(d, cx, cy, r, fur, eye=(40, 30, 30)):
    ear = r * 0.75
    for side in (-1, 1):
        d.polygon([(cx + side * r * 0.95, cy - r * 0.2), (cx + side * r * 0.75, cy - r - ear * 0.55),
                   (cx + side * r * 0.2, cy - r * 0.85)], fill=fur, outline=darker(fur))
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=fur, outline=darker(fur), width=max(2, int(r / 14)))
    for side in (-1, 1):
        ex = cx + side * r * 0.38
        d.ellipse([ex - r * 0.13, cy - r * 0.2, ex + r * 0.13, cy + r * 0.12], fill=eye)
    d.polygon([(cx - r * 0.09, cy + r * 0.2), (cx + r * 0.09, cy + r * 0.2), (cx, cy + r * 0.32)],
              fill=(230, 120, 130))
    for side in (-1, 1):
        for k in (-1, 0, 1):
            d.line([(cx + side * r * 0.3, cy + r * 0.35 + k * r * 0.08),
                    (cx + side * r * 0.95, cy + r * 0.3 + k * r * 0.16)], fill=darker(fur, 0.4), width=1)


def figure(img, fur, cloth, weapon, monster=False):
    """A standing figure over the lower part of the picture."""
    w, h = img.size
    d = ImageDraw.Draw(img)
    cx = w / 2
    d.ellipse([cx - w * 0.32, h * 0.9, cx + w * 0.32, h * 0.98], fill=(0, 0, 0, 70))
    if monster:
        d.ellipse([cx - w * 0.38, h * 0.35, cx + w * 0.38, h * 0.94], fill=fur, outline=darker(fur), width=4)
        for side in (-1, 1):
            ex = cx + side * w * 0.14
            d.ellipse([ex - w * 0.07, h * 0.5, ex + w * 0.07, h * 0.6], fill=(255, 255, 255))
            d.ellipse([ex - w * 0.03, h * 0.53, ex + w * 0.03, h * 0.59], fill=(30, 20, 20))
        d.arc([cx - w * 0.15, h * 0.62, cx + w * 0.15, h * 0.76], 20, 160, fill=darker(fur, 0.3), width=4)
        return
    d.rounded_rectangle([cx - w * 0.22, h * 0.48, cx + w * 0.22, h * 0.86], radius=int(w * 0.08),
                        fill=cloth, outline=darker(cloth), width=3)
    for side in (-1, 1):
        d.rounded_rectangle([cx + side * w * 0.12 - w * 0.06, h * 0.82, cx + side * w * 0.12 + w * 0.06, h * 0.93],
                            radius=6, fill=darker(cloth, 0.7))
    if weapon:
        d.line([(cx + w * 0.3, h * 0.3), (cx + w * 0.22, h * 0.85)], fill=(220, 220, 230), width=max(4, int(w / 30)))
        d.line([(cx + w * 0.17, h * 0.7), (cx + w * 0.33, h * 0.72)], fill=(150, 110, 60), width=max(4, int(w / 40)))
    cat_head(d, cx, h * 0.34, w * 0.2, fur)


def framed(size, fill, rim, radius=None):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r = radius if radius is not None else int(min(w, h) * 0.18)
    d.rounded_rectangle([1, 1, w - 2, h - 2], radius=r, fill=fill, outline=rim, width=max(2, min(w, h) // 20))
    return img, d


def potion(d, w, h, liquid):
    cx = w / 2
    d.rectangle([cx - w * 0.08, h * 0.18, cx + w * 0.08, h * 0.36], fill=(230, 230, 240), outline=(90, 90, 110))
    d.rectangle([cx - w * 0.1, h * 0.12, cx + w * 0.1, h * 0.2], fill=(150, 100, 60))
    d.ellipse([cx - w * 0.28, h * 0.32, cx + w * 0.28, h * 0.86], fill=(235, 240, 250), outline=(90, 90, 110), width=2)
    d.chord([cx - w * 0.25, h * 0.35, cx + w * 0.25, h * 0.83], 10, 170, fill=liquid)
    d.ellipse([cx - w * 0.14, h * 0.42, cx - w * 0.06, h * 0.52], fill=(255, 255, 255))


def item_shape(d, w, h, kind, colour):
    cx, cy = w / 2, h / 2
    if kind == "potion":
        potion(d, w, h, colour)
    elif kind == "sword":
        d.line([(w * 0.28, h * 0.75), (w * 0.75, h * 0.25)], fill=(225, 225, 235), width=max(5, w // 12))
        d.line([(w * 0.22, h * 0.6), (w * 0.42, h * 0.8)], fill=(160, 120, 60), width=max(4, w // 16))
        d.line([(w * 0.2, h * 0.8), (w * 0.3, h * 0.7)], fill=(110, 80, 40), width=max(4, w // 14))
    elif kind == "shield":
        d.polygon([(cx, h * 0.82), (w * 0.25, h * 0.55), (w * 0.25, h * 0.22), (w * 0.75, h * 0.22),
                   (w * 0.75, h * 0.55)], fill=colour, outline=darker(colour), width=3)
        d.line([(cx, h * 0.25), (cx, h * 0.78)], fill=lighter(colour), width=3)
    elif kind == "gem":
        d.polygon([(cx, h * 0.18), (w * 0.78, h * 0.42), (cx, h * 0.84), (w * 0.22, h * 0.42)],
                  fill=colour, outline=darker(colour), width=3)
        d.polygon([(cx, h * 0.18), (w * 0.62, h * 0.42), (cx, h * 0.84), (w * 0.38, h * 0.42)], fill=lighter(colour))
    elif kind == "amulet":
        d.arc([w * 0.28, h * 0.12, w * 0.72, h * 0.6], 200, 340, fill=(200, 170, 80), width=3)
        d.ellipse([w * 0.3, h * 0.38, w * 0.7, h * 0.82], fill=colour, outline=(200, 170, 80), width=4)
    elif kind == "debris":
        for ox, oy, s in ((0.3, 0.35, 0.22), (0.58, 0.3, 0.18), (0.45, 0.62, 0.24)):
            d.polygon([(w * ox, h * (oy - s / 2)), (w * (ox + s / 2), h * oy), (w * ox, h * (oy + s / 2)),
                       (w * (ox - s / 2), h * oy)], fill=colour, outline=darker(colour), width=2)
    elif kind == "letter":
        d.rectangle([w * 0.2, h * 0.3, w * 0.8, h * 0.72], fill=(250, 245, 225), outline=(120, 90, 50), width=2)
        d.line([(w * 0.2, h * 0.3), (cx, h * 0.52), (w * 0.8, h * 0.3)], fill=(120, 90, 50), width=2)
        d.ellipse([cx - w * 0.06, h * 0.46, cx + w * 0.06, h * 0.58], fill=(200, 50, 40))
    elif kind == "key":
        d.ellipse([w * 0.2, h * 0.3, w * 0.44, h * 0.54], outline=(220, 180, 60), width=max(4, w // 14))
        d.line([(w * 0.42, h * 0.42), (w * 0.8, h * 0.42)], fill=(220, 180, 60), width=max(4, w // 14))
        d.line([(w * 0.7, h * 0.42), (w * 0.7, h * 0.58)], fill=(220, 180, 60), width=max(4, w // 16))
    elif kind == "fish":
        d.ellipse([w * 0.2, h * 0.36, w * 0.68, h * 0.64], fill=colour, outline=darker(colour), width=2)
        d.polygon([(w * 0.66, cy), (w * 0.84, h * 0.32), (w * 0.84, h * 0.68)], fill=colour, outline=darker(colour))
        d.ellipse([w * 0.28, h * 0.44, w * 0.34, h * 0.5], fill=(30, 30, 30))
    elif kind == "ticket":
        d.rounded_rectangle([w * 0.16, h * 0.3, w * 0.84, h * 0.7], radius=6, fill=colour, outline=darker(colour), width=3)
        d.line([(w * 0.62, h * 0.32), (w * 0.62, h * 0.68)], fill=darker(colour), width=2)
    elif kind == "scroll":
        d.rectangle([w * 0.26, h * 0.22, w * 0.74, h * 0.78], fill=(240, 225, 190), outline=(140, 100, 60), width=2)
        for k in range(4):
            d.line([(w * 0.34, h * (0.34 + k * 0.11)), (w * 0.66, h * (0.34 + k * 0.11))], fill=(90, 120, 170), width=2)
    elif kind == "ball":
        d.ellipse([w * 0.24, h * 0.24, w * 0.76, h * 0.76], fill=colour, outline=darker(colour), width=3)
        for k in (-1, 1):
            d.arc([w * 0.24, h * (0.24 + k * 0.08), w * 0.76, h * (0.76 + k * 0.08)], 200, 340, fill=darker(colour), width=2)
    elif kind == "plant":
        for ang in (-40, 0, 40):
            a = math.radians(ang - 90)
            d.ellipse([cx + math.cos(a) * w * 0.2 - w * 0.1, cy + math.sin(a) * h * 0.2 - h * 0.16,
                       cx + math.cos(a) * w * 0.2 + w * 0.1, cy + math.sin(a) * h * 0.2 + h * 0.16], fill=(90, 180, 90))
        d.line([(cx, cy), (cx, h * 0.8)], fill=(60, 130, 60), width=3)
    else:  # a box
        d.rectangle([w * 0.24, h * 0.3, w * 0.76, h * 0.76], fill=colour, outline=darker(colour), width=3)
        d.line([(w * 0.24, h * 0.44), (w * 0.76, h * 0.44)], fill=darker(colour), width=3)


def item_kind(name, folder):
    if folder in ("equip", "weapon"):
        return "sword"
    if folder == "armor":
        return "shield"
    if folder == "gem":
        return "gem"
    if folder == "amulet":
        return "amulet"
    if folder == "debris":
        return "debris"
    for keys, kind in ((("药",), "potion"), (("鱼",), "fish"), (("券",), "ticket"), (("信",), "letter"),
                       (("钥匙",), "key"), (("图纸", "卷"), "scroll"), (("毛线",), "ball"), (("薄荷", "草"), "plant"),
                       (("碎片",), "debris"), (("石",), "gem")):
        if any(k in name for k in keys):
            return kind
    return "box"


# The weapon card's quality badge: the word of each quality level.
QUALITY_WORDS = {1: "普通", 2: "优秀", 3: "精良", 4: "史诗", 5: "传说"}
QUALITY_RIM = {1: (150, 150, 150), 2: (80, 170, 80), 3: (70, 120, 210), 4: (160, 80, 200), 5: (230, 150, 40)}


def draw_item(size, name, folder, quality, key):
    img, d = framed(size, (60, 50, 45, 255), QUALITY_RIM.get(quality, (170, 140, 90)))
    item_shape(d, size[0], size[1], item_kind(name, folder), hue(key, 0.55, 0.9))
    return img


def draw_round_icon(size, char, key):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = hue(key, 0.5, 0.8)
    d.ellipse([2, 2, w - 3, h - 3], fill=c, outline=darker(c), width=max(2, w // 16))
    d.ellipse([w * 0.18, h * 0.12, w * 0.55, h * 0.4], fill=lighter(c, 0.35))
    if char:
        words(d, (0, 0, w, h), char, int(h * 0.5))
    return img


def draw_hex_icon(size, char, key):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = hue(key, 0.45, 0.75)
    pts = [(w / 2 + math.cos(math.radians(60 * k + 30)) * (w / 2 - 3),
            h / 2 + math.sin(math.radians(60 * k + 30)) * (h / 2 - 3)) for k in range(6)]
    d.polygon(pts, fill=c, outline=darker(c), width=3)
    if char:
        words(d, (0, 0, w, h), char, int(h * 0.45))
    return img


def draw_flag(size, key):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = hue(key, 0.6, 0.85)
    d.line([(w * 0.22, h * 0.1), (w * 0.22, h * 0.92)], fill=(120, 90, 50), width=max(3, w // 16))
    d.polygon([(w * 0.25, h * 0.12), (w * 0.85, h * 0.25), (w * 0.25, h * 0.55)], fill=c, outline=darker(c))
    return img


def draw_portrait(size, cls, key, npc=False):
    colour = CLASS_STYLE.get(cls, (hue(key), ""))[0]
    img, d = framed(size, lighter(colour, 0.55) + (255,), darker(colour))
    w, h = size
    fur = (235, 200, 150) if not npc else (200, 200, 200)
    cat_head(d, w / 2, h * 0.58, w * 0.3, fur)
    return img


def draw_class_icon(size, cls, key):
    colour, char = CLASS_STYLE.get(cls, (hue(key), ""))
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    w, h = size
    d.ellipse([2, 2, w - 3, h - 3], fill=colour, outline=(250, 230, 180), width=max(2, w // 14))
    if char:
        words(d, (0, 0, w, h), char, int(h * 0.52))
    return img


def draw_figure(size, cls, key, backdrop, monster=False, npc=False):
    colour = CLASS_STYLE.get(cls, (hue(key), ""))[0]
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    if backdrop:
        d = ImageDraw.Draw(img)
        w, h = size
        for y in range(h):
            t = y / h
            d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(lighter(colour, 0.7), colour)) + (255,))
    if monster:
        figure(img, hue(key, 0.55, 0.75), None, False, monster=True)
    else:
        fur = (200, 200, 200) if npc else (235, 200, 150)
        cloth = (150, 110, 80) if npc else colour
        figure(img, fur, cloth, not npc)
    return img


def draw_background(size, key, bands=False):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 255))
    d = ImageDraw.Draw(img, "RGBA")
    top, bottom = hue(key, 0.35, 0.55), hue(key + "b", 0.4, 0.3)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    if bands:  # the map's backgrounds: soft diagonal bands, as the other levels' have
        px = img.load()
        for y in range(h):
            for x in range(w):
                if (x + y) // 48 % 2 == 0:
                    r, g, b, a = px[x, y]
                    px[x, y] = (int(r * 0.94), int(g * 0.94), int(b * 0.94), a)
        return img
    for k in range(5):
        x = w * (0.1 + 0.2 * k)
        d.ellipse([x - 160, h * 0.72 - 60, x + 160, h * 0.72 + 60], fill=darker(bottom, 0.8) + (255,))
    return img


def draw_code_picture(size, kind, text, key):
    w, h = size
    if kind in ("tab", "tab_on"):
        # The layout's label names the tab along its bottom; the picture carries its symbol.
        on = kind == "tab_on"
        img, d = framed(size, ((240, 190, 90) if on else (120, 95, 70)) + (255,), (70, 45, 25), 18)
        cx, cy, r = w / 2, h * 0.4, h * 0.22
        ink = (255, 255, 255) if on else (235, 225, 210)
        if text == "英雄":
            cat_head(d, cx, cy + 4, r, (235, 200, 150))
        elif text == "技能":
            pts = [(cx + math.cos(math.radians(90 + 72 * k / 2)) * (r if k % 2 == 0 else r * 0.45),
                    cy - math.sin(math.radians(90 + 72 * k / 2)) * (r if k % 2 == 0 else r * 0.45)) for k in range(10)]
            d.polygon(pts, fill=(250, 220, 80), outline=(120, 80, 20))
        else:
            d.rounded_rectangle([cx - r, cy - r * 0.6, cx + r, cy + r], radius=8, fill=(170, 110, 60), outline=ink, width=3)
            d.arc([cx - r * 0.5, cy - r * 1.2, cx + r * 0.5, cy - r * 0.2], 180, 360, fill=ink, width=4)
        return img
    if kind == "plate_grey":
        img, _ = framed(size, (170, 165, 160, 255), (110, 105, 100), 14)
        return img
    if kind in ("letter", "letter_open"):
        img = Image.new("RGBA", size, (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        item_shape(d, w, h, "letter", (0, 0, 0))
        if kind == "letter_open":
            d.polygon([(w * 0.2, h * 0.3), (w / 2, h * 0.1), (w * 0.8, h * 0.3)], fill=(250, 245, 225), outline=(120, 90, 50))
        return img
    if kind in ("pip_off", "pip_on"):
        img = Image.new("RGBA", size, (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.ellipse([2, 2, w - 3, h - 3], fill=(250, 210, 70) if kind == "pip_on" else (90, 90, 90),
                  outline=(60, 50, 30), width=2)
        return img
    if kind == "minus":
        img, d = framed(size, (200, 80, 60, 255), (100, 30, 20), 10)
        d.line([(w * 0.25, h / 2), (w * 0.75, h / 2)], fill=(255, 255, 255), width=max(4, h // 8))
        return img
    if kind == "item":
        return draw_item(size, "", "item", 1, key)
    if kind == "potion":
        img = Image.new("RGBA", size, (0, 0, 0, 0))
        potion(ImageDraw.Draw(img), w, h, (220, 70, 80))
        return img
    if kind.startswith("coin"):
        img = Image.new("RGBA", size, (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        face = (90, 140, 230) if kind == "coin_blue" else (220, 80, 70)
        d.ellipse([2, 2, w - 3, h - 3], fill=face, outline=(240, 210, 90), width=4)
        d.ellipse([w * 0.32, h * 0.32, w * 0.68, h * 0.68], outline=(240, 210, 90), width=3)
        return img
    if kind == "battle_bg":
        return draw_background(size, key)
    if kind.startswith("class_"):
        return draw_class_icon(size, int(kind[6:]), key)
    if kind.startswith("quality_"):
        img, _ = framed(size, (60, 50, 45, 255), QUALITY_RIM.get(int(kind[8:]), (150, 150, 150)), 14)
        return img
    if kind == "skip":
        img, d = framed(size, (40, 40, 40, 200), (230, 230, 230), 20)
        words(d, (0, 0, w, h), text, 30)
        return img
    raise ValueError(kind)


# ---------------------------------------------------------------- names


def table_names(res):
    """(picture name, row, table) for every picture a table row names."""
    out = []

    def walk(value, row, table):
        if isinstance(value, dict):
            if "id" in value:
                row = value
            for k, v in value.items():
                if k in PICTURE_COLUMNS and isinstance(v, str) and v:
                    out.append((PICTURE_COLUMNS[k] + v, row, table, k))
                    if k == "icon" and extra_icon_folder(table):
                        out.append((extra_icon_folder(table) + v, row, table, k))
                    if k == "weaponIcon" and isinstance(value.get("rareLv"), int):
                        out.append(("ui/common/text_quality_%d.png" % value["rareLv"], row, table, "rareLv"))
                else:
                    walk(v, row, table)
        elif isinstance(value, list):
            for v in value:
                walk(v, row, table)

    for path in sorted(glob.glob(os.path.join(res, "conf", "*.json"))):
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except ValueError:
            continue
        walk(data, {}, os.path.basename(path))
    return out


def level_backgrounds(res):
    """The map scene's background of every main level: "map/battlebg/map_<id>.png" (the
    tutorial level "10100" shows the one of "10105")."""
    with open(os.path.join(res, "conf", "TaskMain_1.json"), encoding="utf-8") as f:
        levels = json.load(f)
    return [("map/battlebg/map_%s.png" % ("10105" if lid == "10100" else lid), row, "TaskMain_1.json", "")
            for lid, row in sorted(levels.items())]


def hero_pictures(res):
    """The team slot editor's pictures of every hero (HunterAttribute rows of classes 1 to 8):
    "ui/role_list/fight_role_<id>.png" in a slot and "icon/role/role_<id>.png" in the list."""
    with open(os.path.join(res, "conf", "HunterAttribute.json"), encoding="utf-8") as f:
        roles = json.load(f)
    out = []
    for rid, row in sorted(roles.items()):
        if isinstance(row.get("clazz"), int) and 1 <= row["clazz"] <= 8:
            out.append(("ui/role_list/fight_role_%s.png" % rid, row, "HunterAttribute.json", ""))
            out.append(("icon/role/role_%s.png" % rid, row, "HunterAttribute.json", ""))
    return out


def layout_names(res):
    out = set()
    pattern = re.compile(r'"([^"]+\.(?:png|jpg))"')
    for path in sorted(glob.glob(os.path.join(res, "ui", "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            out.update(pattern.findall(f.read()))
    return out


def resolve(res, name):
    for base in (res, os.path.join(res, "ui")):
        p = os.path.join(base, name)
        if os.path.isfile(p):
            return p
    return None


def target(res, name):
    """Where a missing picture goes: under res/ui/ when its first folder lives there."""
    first = name.split("/")[0]
    folder = os.path.dirname(name)
    if folder and os.path.isdir(os.path.join(res, folder)):
        return os.path.join(res, name)
    if folder and os.path.isdir(os.path.join(res, "ui", folder)):
        return os.path.join(res, "ui", name)
    if not name.startswith("ui/") and os.path.isdir(os.path.join(res, "ui", first)):
        return os.path.join(res, "ui", name)
    return os.path.join(res, name)


def drawn_by_us(path):
    try:
        with Image.open(path) as im:
            return im.info.get(TAG_KEY) == TAG_VALUE
    except OSError:
        return False


def picture_for(name, row, table, column):
    """The picture of a name that a table row gives."""
    base = os.path.basename(name)
    folder = name.split("/")[0] if "/" in name else ""
    stem = os.path.splitext(base)[0]
    rname = str(row.get("name", ""))
    cls = row.get("clazz") if isinstance(row.get("clazz"), int) else None
    number = re.search(r"(\d+)$", stem)
    if folder == "role":
        n = int(number.group(1)) if number else 0
        npc = n >= 100 or cls == 0
        if cls is None or npc:
            cls = n if 1 <= n <= 8 else None
        if stem.startswith("portrait_"):
            return draw_portrait((120, 120), cls, name, npc)
        if stem.startswith("icon_"):
            return draw_class_icon((96, 96), cls, name)
        if stem.startswith("photo_"):
            return draw_figure((300, 400), cls, name, True, npc=npc)
        if stem.startswith("fight_"):
            return draw_figure((260, 320), cls, name, False, npc=npc)
        return draw_portrait((128, 128), cls, name, npc)
    if folder == "fight":
        return draw_figure((260, 320), None, name, False, monster=True)
    if folder == "icon" and "monster" in stem:
        img, d = framed((96, 96), (60, 50, 45, 255), (170, 140, 90))
        small = draw_figure((96, 110), None, name, False, monster=True)
        img.alpha_composite(small.crop((0, 14, 96, 110)))
        return img
    if folder == "icon" and name.split("/")[1] in ("weapon", "armor", "amulet"):
        kind = {"weapon": "weapon", "armor": "armor", "amulet": "amulet"}[name.split("/")[1]]
        if name.split("/")[2] == "equip" and kind == "weapon":
            kind = "equip"
        return draw_item((96, 96), rname, kind, None, name)
    if folder in ("skill", "buff"):
        return draw_round_icon((80, 80), rname[:1], name)
    if folder == "flag":
        return draw_flag((80, 80), name)
    if name.startswith("ui/tech/"):
        return draw_hex_icon((80, 80), rname[:1], name)
    if name.startswith("ui/common/text_quality_"):
        level = int(number.group(1)) if number else 1
        img, d = framed((96, 36), QUALITY_RIM.get(level, (150, 150, 150)) + (255,), (60, 40, 20), 10)
        words(d, (0, 0, 96, 36), QUALITY_WORDS.get(level, str(level)), 22)
        return img
    if name.startswith("ui/role_list/fight_role_"):
        return draw_portrait((110, 120), cls, name)
    if name.startswith("icon/role/role_"):
        return draw_portrait((96, 96), cls, name)
    if name.startswith("map/battlebg/map_"):
        return draw_background((667, 375), name, bands=True)
    if folder == "map" or column in ("bgImage",):
        return draw_background((1334, 750), name)
    if folder == "common" and base.startswith("btn_"):
        return None  # sized by the layout: drawn from the layout's widget
    return draw_item((96, 96), rname, folder, row.get("quality") if isinstance(row.get("quality"), int) else None, name)


def layout_button_sizes(res):
    """name -> (w, h) of the buttons and images whose layout widget gives a size."""
    sizes = {}

    def walk(n):
        if isinstance(n, dict):
            size = n.get("size")
            for k in ("normal", "image", "pressed", "disabled"):
                v = n.get(k)
                if isinstance(v, str) and v.endswith(".png") and isinstance(size, list) and len(size) == 2:
                    sizes.setdefault(v, (int(size[0]), int(size[1])))
            for v in n.values():
                walk(v)
        elif isinstance(n, list):
            for v in n:
                walk(v)

    for path in sorted(glob.glob(os.path.join(res, "ui", "**", "*.json"), recursive=True)):
        try:
            with open(path, encoding="utf-8") as f:
                walk(json.load(f))
        except ValueError:
            continue
    return sizes


def plan(res, redraw):
    """name -> a function drawing the picture, for every picture to draw."""
    todo = {}
    sizes = layout_button_sizes(res)

    def wanted(name):
        if "refused" in name:  # the stand-in name of a refused path stays a placeholder
            return False
        path = resolve(res, name)
        return path is None or (redraw and drawn_by_us(path))

    for name, row, table, column in table_names(res) + level_backgrounds(res) + hero_pictures(res):
        if name not in todo and wanted(name):
            todo[name] = (lambda n=name, r=row, t=table, c=column: picture_for(n, r, t, c))
    for name, (w, h, kind, text) in sorted(CODE_PICTURES.items()):
        if name not in todo and wanted(name):
            todo[name] = (lambda n=name, s=(w, h), k=kind, t=text: draw_code_picture(s, k, t, n))
    for name in sorted(layout_names(res)):
        if name in todo or not wanted(name):
            continue
        w, h = sizes.get(name, (80, 80))
        if name.startswith("flag/"):
            todo[name] = (lambda n=name: draw_flag((80, 80), n))
        else:
            todo[name] = (lambda n=name, s=(w, h): framed(s, (215, 160, 70, 255), (110, 70, 30), min(s) // 4)[0])
    return todo


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    parser.add_argument("--redraw", action="store_true", help="also redraw the pictures this tool drew before")
    parser.add_argument("--list", action="store_true", help="print the names only")
    args = parser.parse_args()
    res = os.path.normpath(args.res)
    todo = plan(res, args.redraw)
    info = PngInfo()
    info.add_text(TAG_KEY, TAG_VALUE)
    for name in sorted(todo):
        path = resolve(res, name) or target(res, name)
        if args.list:
            print(name)
            continue
        img = todo[name]()
        if img is None:
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img.save(path, pnginfo=info, optimize=True)
        print(os.path.relpath(path, res))


if __name__ == "__main__":
    main()
