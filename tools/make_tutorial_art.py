#!/usr/bin/env python3
"""Draws the pictures of the map's tutorial and of the dialogue pages as simple shapes: the
four story pages, the entry tip and its button, the guide pictures, the dialogue background,
the portrait strip and the narrator's plate, and the squad's jump cloud. The guide pictures
and the entry tip carry their words (each guide picture its step's instruction, the entry
tip's button its label), drawn with the system's CJK font through Pillow (Debian:
python3-pil); everything else uses the standard library only. The output is the same on
every run.

    tools/make_tutorial_art.py [--res DIR]     (default: res of this checkout)
"""
import argparse
import math
import os

from layout_widgets import cjk_font
from make_ui_images import write_png


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def picture(w, h, shade):
    return [[shade(x, y) for x in range(w)] for y in range(h)]


def scene(top, bottom, ground, sun, hills, seed):
    """A landscape: a sky gradient, a sun, rolling hills and a ground band."""
    w, h = 1334, 750
    sx, sy, sr = sun

    def shade(x, y):
        for i, (base, amp, freq, colour) in enumerate(hills):
            line = base + amp * math.sin(x * freq + seed + i * 1.7)
            if y > line:
                c = colour
                return c + (255,)
        if (x - sx) ** 2 + (y - sy) ** 2 < sr * sr:
            return (255, 236, 170, 255)
        return lerp(top, bottom, y / h) + (255,)

    return w, h, picture(w, h, shade)


def plate(w, h, fill, edge, radius, border):
    def shade(x, y):
        dx = max(radius - x, 0, x - (w - 1 - radius))
        dy = max(radius - y, 0, y - (h - 1 - radius))
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        return edge if d > radius - border else fill

    return w, h, picture(w, h, shade)


def cloud(w, h):
    blobs = [(0.3, 0.6, 0.28), (0.5, 0.45, 0.32), (0.72, 0.6, 0.26), (0.5, 0.7, 0.3)]

    def shade(x, y):
        for cx, cy, r in blobs:
            if (x - cx * w) ** 2 + (y - cy * h) ** 2 < (r * h) ** 2:
                t = y / h
                return lerp((255, 255, 255), (200, 215, 235), t) + (235,)
        return (0, 0, 0, 0)

    return w, h, picture(w, h, shade)


def hint_card(w, h):
    def shade(x, y):
        if 40 < x < w - 40 and 40 < y < h - 40:
            # a map of diamonds: the four directions of a tap
            cx, cy = w / 2, h / 2 + 20
            if abs(x - cx) / 120 + abs(y - cy) / 76 < 1:
                return (120, 190, 120, 255)
            for ox, oy in ((-150, -95), (150, -95), (-150, 95), (150, 95)):
                if abs(x - cx - ox) / 60 + abs(y - cy - oy) / 38 < 1:
                    return (240, 210, 90, 255)
            return (250, 244, 226, 255)
        return (150, 110, 60, 255)

    return w, h, picture(w, h, shade)


def images():
    out = {
        "ui/tutorial/story_1.png": scene((40, 60, 120), (210, 150, 120), None, (1000, 200, 70),
                                         [(520, 30, 0.004, (70, 110, 70)), (610, 20, 0.009, (50, 85, 50))], 0.0),
        "ui/tutorial/story_2.png": scene((20, 20, 50), (90, 60, 110), None, (300, 150, 50),
                                         [(480, 60, 0.006, (40, 40, 70)), (620, 25, 0.012, (30, 30, 50))], 1.0),
        "ui/tutorial/story_3.png": scene((120, 40, 30), (240, 150, 60), None, (667, 430, 120),
                                         [(500, 50, 0.005, (90, 50, 30)), (600, 30, 0.01, (60, 30, 20))], 2.0),
        "ui/tutorial/story_4.png": scene((110, 170, 230), (230, 240, 250), None, (200, 120, 60),
                                         [(540, 25, 0.005, (110, 170, 90)), (640, 15, 0.011, (80, 140, 70))], 3.0),
        "ui/dialogue/bg_village.png": scene((120, 170, 220), (240, 220, 190), None, (1100, 140, 55),
                                            [(430, 35, 0.005, (120, 160, 100)), (520, 20, 0.01, (150, 120, 80))], 4.0),
        "ui/dialogue/npc_bg.png": plate(1334, 260, (20, 16, 12, 120), (20, 16, 12, 120), 2, 1),
        "ui/dialogue/aside_bg.png": plate(1000, 120, (250, 244, 226, 235), (150, 110, 60, 255), 20, 4),
        "ui/common/cloud.png": cloud(160, 80),
    }
    return out


# ---------------------------------------------------------------- pictures with words

# The guide's picture steps: picture number (the step id), colour, the diagram, the words.
# The picture fills the guide page's frame (1084 x 666 less a 42-point margin).
GUIDE_W, GUIDE_H = 1000, 582
GUIDE_STEPS = {
    8: ((90, 150, 220), "tap", ["点一下背包里的卡牌", "就能拿起它，看看它的本领"]),
    10: ((220, 120, 90), "drag_equip", ["按住卡牌，把它拖到装备区", "装备好卡牌，队伍的攻击就会变高"]),
    16: ((120, 190, 120), "figures", ["这里是队伍的攻击和防御", "装备的卡牌越好，数字越高"]),
    17: ((190, 120, 200), "drag_equip", ["把新捡到的卡牌也拖到装备区", "让攻击和防御都超过 3"]),
    22: ((230, 100, 60), "drag_skill", ["把火焰技能卡拖到技能区", "战斗时就能放出火焰"]),
    35: ((220, 180, 70), "exit", ["出口就在前方", "走到出口，离开关卡回到村子"]),
}


def pil():
    try:
        from PIL import Image, ImageDraw, ImageFont
    except ImportError:
        raise SystemExit("Pillow is needed for the pictures with words (Debian: python3-pil)")
    return Image, ImageDraw, ImageFont


def centred_words(draw, box, text, size, fill, stroke):
    f = cjk_font(size)
    l, t, r, b = draw.textbbox((0, 0), text, font=f, stroke_width=2)
    draw.text(((box[0] + box[2] - (r - l)) / 2 - l, (box[1] + box[3] - (b - t)) / 2 - t), text, font=f,
              fill=fill, stroke_width=2, stroke_fill=stroke)


def card(d, x, y, colour, w=90, h=124):
    d.rounded_rectangle([x, y, x + w, y + h], radius=10, fill=(250, 244, 226), outline=(90, 60, 30), width=4)
    d.rounded_rectangle([x + 10, y + 10, x + w - 10, y + h - 40], radius=6, fill=colour)
    d.rectangle([x + 14, y + h - 30, x + w - 14, y + h - 20], fill=(150, 120, 80))


def arrow(d, a, b, colour=(255, 230, 80), width=10):
    d.line([a, b], fill=colour, width=width)
    ang = math.atan2(b[1] - a[1], b[0] - a[0])
    tip = [b, (b[0] - 34 * math.cos(ang - 0.45), b[1] - 34 * math.sin(ang - 0.45)),
           (b[0] - 34 * math.cos(ang + 0.45), b[1] - 34 * math.sin(ang + 0.45))]
    d.polygon(tip, fill=colour)


def tap(d, x, y):
    for r, a in ((46, 90), (30, 160)):
        d.ellipse([x - r, y - r, x + r, y + r], outline=(255, 255, 255, a), width=6)
    d.ellipse([x - 14, y - 14, x + 14, y + 14], fill=(255, 230, 80))


def panel(d, box, title, fill):
    d.rounded_rectangle(box, radius=18, fill=fill, outline=(90, 60, 30), width=5)
    centred_words(d, (box[0], box[1] + 6, box[2], box[1] + 50), title, 28, (255, 255, 255), (60, 40, 20))


def guide_picture(colour, diagram, lines):
    Image, ImageDraw, _ = pil()
    img = Image.new("RGBA", (GUIDE_W, GUIDE_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img, "RGBA")
    d.rounded_rectangle([0, 0, GUIDE_W - 1, GUIDE_H - 1], radius=30, fill=(250, 244, 226, 255),
                        outline=(110, 75, 40, 255), width=8)
    d.rounded_rectangle([24, 24, GUIDE_W - 25, 170], radius=20, fill=colour + (255,))
    centred_words(d, (24, 30, GUIDE_W - 25, 100), lines[0], 46, (255, 255, 255), (60, 40, 20))
    centred_words(d, (24, 100, GUIDE_W - 25, 164), lines[1], 32, (255, 250, 230), (60, 40, 20))
    top = 200
    bag = (60, top, 470, GUIDE_H - 40)
    if diagram in ("tap", "drag_equip", "drag_skill"):
        panel(d, bag, "背包", (150, 110, 70, 255))
        for i, c in enumerate(((230, 90, 60), (90, 150, 220), (120, 190, 120))):
            card(d, 90 + i * 125, top + 80, c)
        target = "技能区" if diagram == "drag_skill" else "装备区"
        if diagram != "tap":
            goal = (540, top, 940, GUIDE_H - 40)
            panel(d, goal, target, (90, 120, 160, 255))
            d.rounded_rectangle([690, top + 80, 790, top + 210], radius=10, outline=(255, 255, 255), width=4)
            arrow(d, (190, top + 150), (680, top + 150))
            tap(d, 160, top + 150)
        else:
            tap(d, 135, top + 150)
            d.rounded_rectangle([540, top, 940, GUIDE_H - 40], radius=18, fill=(235, 225, 205, 255),
                                outline=(150, 120, 80), width=4)
            card(d, 670, top + 40, (230, 90, 60), 150, 210)
            arrow(d, (200, top + 140), (650, top + 140), width=8)
    elif diagram == "figures":
        panel(d, (260, top, 740, GUIDE_H - 40), "队伍", (150, 110, 70, 255))
        for i, (label, value, c) in enumerate((("攻击", "3", (220, 80, 60)), ("防御", "2", (70, 120, 200)))):
            y = top + 80 + i * 130
            d.rounded_rectangle([310, y, 690, y + 100], radius=16, fill=c + (255,), outline=(255, 230, 80), width=6)
            centred_words(d, (310, y, 560, y + 100), label, 40, (255, 255, 255), (60, 40, 20))
            centred_words(d, (560, y, 690, y + 100), value, 52, (255, 255, 255), (60, 40, 20))
    elif diagram == "exit":
        for i in range(6):
            cx, cy = 170 + i * 130, top + 190 + (30 if i % 2 else -30)
            d.polygon([(cx, cy - 60), (cx + 100, cy), (cx, cy + 60), (cx - 100, cy)], fill=(120, 180, 110, 255),
                      outline=(70, 120, 60), width=4)
        d.rounded_rectangle([800, top + 30, 900, top + 170], radius=12, fill=(120, 80, 50, 255), outline=(60, 40, 20), width=5)
        centred_words(d, (790, top + 170, 910, top + 220), "出口", 30, (255, 255, 255), (60, 40, 20))
        d.ellipse([140, top + 130, 200, top + 190], fill=(90, 150, 230, 255))
        arrow(d, (220, top + 160), (780, top + 110))
    return img


def hint_card_words():
    """The entry tip's card (600 x 330): how to walk and how to fight, in words and a diagram.
    Its button stands 200 points below the centre, just under the card's lower edge."""
    Image, ImageDraw, _ = pil()
    w, h = 600, 330
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img, "RGBA")
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=24, fill=(150, 110, 60, 255))
    d.rounded_rectangle([20, 20, w - 21, h - 21], radius=16, fill=(250, 244, 226, 255))
    centred_words(d, (20, 30, w - 20, 80), "点击身边的格子，喵人就会走过去", 28, (90, 60, 30), (250, 244, 226))
    cy = 168
    for i, (dx, dy) in enumerate(((-150, 0), (0, -44), (0, 44), (150, 0))):
        cx = w / 2 + dx
        fill = (240, 210, 90, 255) if i in (1, 2) else (120, 190, 120, 255)
        d.polygon([(cx, cy + dy - 42), (cx + 70, cy + dy), (cx, cy + dy + 42), (cx - 70, cy + dy)], fill=fill,
                  outline=(90, 60, 30, 255), width=3)
    d.ellipse([w / 2 - 150 - 22, cy - 22, w / 2 - 150 + 22, cy + 22], fill=(90, 150, 230, 255))
    d.ellipse([w / 2 + 150 - 22, cy - 22, w / 2 + 150 + 22, cy + 22], fill=(220, 80, 60, 255))
    tap(d, w / 2, cy - 44)
    centred_words(d, (20, h - 82, w - 20, h - 34), "撞上怪物就能攻击它", 28, (90, 60, 30), (250, 244, 226))
    return img


def button_words():
    Image, ImageDraw, _ = pil()
    w, h, px = plate(220, 72, (240, 180, 60, 255), (150, 90, 20, 255), 30, 4)
    img = Image.new("RGBA", (w, h))
    img.putdata([p for row in px for p in row])
    centred_words(ImageDraw.Draw(img), (0, 0, w, h), "知道了", 32, (255, 255, 255), (120, 70, 10))
    return img


def pictures_with_words():
    out = {"ui/tutorial/guide_%d.png" % n: guide_picture(c, diagram, lines)
           for n, (c, diagram, lines) in GUIDE_STEPS.items()}
    out["ui/tutorial/pic_guidehint.png"] = hint_card_words()
    out["ui/tutorial/btn_guidehint_n.png"] = button_words()
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    for name, (w, h, pixels) in sorted(images().items()):
        path = os.path.join(args.res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)
    for name, img in sorted(pictures_with_words().items()):
        path = os.path.join(args.res, name)
        img.save(path, optimize=True)
        print(path)


if __name__ == "__main__":
    main()
