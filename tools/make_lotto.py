#!/usr/bin/python3
"""Writes the card draw scene's files under res/: the layout ui/lotto_1.json (panel
"lotto_pnl_bg" with its four pages), the pictures under ui/lotto/ (the two boxes' bottoms, lids
and names, the dealing box, the card back, the lit card's frame, the card light, the 48 koi
faces, the placeholder face, the page titles), the combo frame animations
frame_anim/lottoCardsEffect<N>th.ExportJson with their frames (N = 1 to 5, the groups of
KoiGroup.json), the reward glow skeleton frame_anim/UI_1, the music music/lotto.mp3 (silence),
and the koi tables res/conf/Koi.json (48 rows: `id`, `name`, `icon`) and res/conf/KoiGroup.json
(`id`, `name`, `cards`). Needs Pillow and a CJK font: run with /usr/bin/python3. The output is
the same on every run.

    tools/make_lotto.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import json
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import button, image, layout, panel, text  # noqa: E402
from layout_widgets import cjk_font as font  # noqa: E402
from make_sounds import silent_mp3  # noqa: E402

import pathlib  # noqa: E402

WHITE, GOLD, BROWN = (255, 255, 255), (255, 230, 160), (60, 30, 0)
CARD_W, CARD_H = 120, 168
SLOTS_X = [267, 467, 667, 867, 1067]
SLOT_Y = 400
COMBOS = 5
COMBO_FRAMES = 10
COMBO_FPS = 12  # played at half speed: 10 frames in 1.66 s

# 48 koi: four colours by twelve patterns.
KOI_COLOURS = [("红", (220, 70, 60)), ("金", (230, 180, 40)), ("白", (235, 235, 235)), ("墨", (60, 60, 70))]
KOI_KINDS = ["锦鲤", "丹顶", "昭和", "大正", "秋翠", "黄金", "浅黄", "写鲤", "衣鲤", "变种", "光写", "德国"]
# Combos: the card ids each group asks for (the server decides; the table names them).
GROUPS = [
    ("三红", [1, 2, 3]),
    ("四金", [13, 14, 15, 16]),
    ("双色", [1, 13, 25]),
    ("墨白", [25, 26, 37, 38]),
    ("五彩", [1, 13, 25, 37, 4]),
]


def save(img, res, name, written):
    path = os.path.join(res, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    written.append(path)


def centred_text(draw, box, s, size, fill, stroke=None):
    f = font(size)
    x0, y0, x1, y1 = box
    l, t, r, b = draw.textbbox((0, 0), s, font=f)
    x = x0 + (x1 - x0 - (r - l)) / 2 - l
    y = y0 + (y1 - y0 - (b - t)) / 2 - t
    if stroke:
        draw.text((x, y), s, font=f, fill=fill, stroke_width=2, stroke_fill=stroke)
    else:
        draw.text((x, y), s, font=f, fill=fill)


def box_bottom(colour):
    img = Image.new("RGBA", (320, 200), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([10, 10, 310, 190], 18, fill=colour + (255,), outline=(40, 20, 10, 255), width=5)
    d.rectangle([10, 60, 310, 80], fill=tuple(int(c * 0.7) for c in colour) + (255,))
    return img


def box_lid(colour):
    img = Image.new("RGBA", (340, 110), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([6, 6, 334, 104], 20, fill=tuple(min(255, int(c * 1.15)) for c in colour) + (255,),
                        outline=(40, 20, 10, 255), width=5)
    d.ellipse([150, 20, 190, 60], fill=GOLD + (255,), outline=BROWN + (255,), width=3)
    return img


def word_plate(s, w, h, size, fill, stroke):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(img), (0, 0, w, h), s, size, fill, stroke)
    return img


def card_back():
    img = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, CARD_W - 3, CARD_H - 3], 10, fill=(120, 30, 40, 255), outline=GOLD + (255,), width=4)
    for i in range(0, CARD_H, 14):
        d.line([(10, i), (CARD_W - 10, i + 20)], fill=(150, 50, 60, 255), width=2)
    d.ellipse([CARD_W / 2 - 22, CARD_H / 2 - 22, CARD_W / 2 + 22, CARD_H / 2 + 22], outline=GOLD + (255,), width=4)
    return img


def card_frame():
    """Laid over a lit card's back and face."""
    img = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], 10, outline=(255, 240, 120, 255), width=6)
    for x, y in ((10, 10), (CARD_W - 11, 10), (10, CARD_H - 11), (CARD_W - 11, CARD_H - 11)):
        d.ellipse([x - 6, y - 6, x + 6, y + 6], fill=(255, 250, 200, 255))
    return img


def card_light():
    w, h = CARD_W + 40, CARD_H + 40
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = max(0, abs(x - w / 2) - CARD_W / 2 + 10) / 30
            dy = max(0, abs(y - h / 2) - CARD_H / 2 + 10) / 30
            r = math.hypot(dx, dy)
            if r <= 1:
                px[x, y] = (255, 240, 150, int(200 * (1 - r)))
    return img


def koi_face(n, name, colour):
    img = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, CARD_W - 3, CARD_H - 3], 10, fill=(240, 232, 210, 255), outline=BROWN + (255,), width=3)
    # The fish: a body and a tail, bent a little more for each pattern.
    bend = (n - 1) % 12
    cx, cy = CARD_W / 2, 72
    d.ellipse([cx - 26, cy - 40, cx + 26, cy + 30], fill=colour + (255,), outline=(40, 30, 20, 255), width=2)
    d.polygon([(cx, cy + 24), (cx - 20 - bend, cy + 50), (cx + 20 + bend, cy + 50)], fill=colour + (255,),
              outline=(40, 30, 20, 255))
    for k in range(bend % 4 + 1):
        d.ellipse([cx - 12 + k * 7, cy - 20 + k * 9, cx - 2 + k * 7, cy - 10 + k * 9], fill=(250, 250, 250, 255))
    centred_text(d, (0, 124, CARD_W, 146), name, 17, BROWN)
    centred_text(d, (0, 146, CARD_W, 164), str(n), 14, (120, 90, 60))
    return img


def unknown_face():
    img = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, CARD_W - 3, CARD_H - 3], 10, fill=(200, 200, 200, 255), outline=(90, 90, 90, 255), width=3)
    centred_text(d, (0, 30, CARD_W, 120), "?", 60, (90, 90, 90))
    return img


def deal_box():
    img = Image.new("RGBA", (360, 160), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([10, 10, 350, 150], 16, fill=(150, 100, 60, 255), outline=(50, 30, 10, 255), width=5)
    return img


def combo_frame(n, k):
    """Frame k of combo n: a ring that widens, with the combo's name."""
    w, h = 520, 260
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    t = (k + 1) / COMBO_FRAMES
    r = 40 + 80 * t
    a = int(255 * (1 - 0.6 * t))
    d.ellipse([w / 2 - r * 2, h / 2 - r, w / 2 + r * 2, h / 2 + r], outline=(255, 220, 90, a), width=8)
    centred_text(d, (0, 0, w, h), GROUPS[n - 1][0] + "!", 40 + int(20 * t), (255, 240, 150), BROWN)
    return img


def glow_picture():
    s = 200
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    px = img.load()
    for y in range(s):
        for x in range(s):
            r = math.hypot(x - s / 2, y - s / 2) / (s / 2)
            if r <= 1:
                px[x, y] = (255, 230, 120, int(170 * (1 - r) ** 1.5))
    return img


def write_json(path, data, written, sort=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1, sort_keys=sort)
        f.write("\n")
    written.append(path)


def glow_skeleton(res, written):
    base = os.path.join(res, "frame_anim", "UI_1")
    save(glow_picture(), res, "frame_anim/UI_1.png", written)
    keys = [{"time": 0, "alpha": 0.5, "scale": 0.9}, {"time": 1.0, "alpha": 1, "scale": 1.1},
            {"time": 2.0, "alpha": 0.5, "scale": 0.9}]
    data = {"skeleton": {"width": 200, "height": 200}, "bones": [{"name": "root"}],
            "slots": [{"name": "fx", "bone": "root"}], "skins": {"default": {"fx": {"image": "fx"}}},
            "animations": {"animation": {"duration": 2.0, "events": [], "slots": {"fx": keys}}}}
    write_json(base + ".json", data, written, sort=True)
    with open(base + ".atlas", "w", encoding="utf-8") as f:
        f.write("# UI_1: one part\nfx = UI_1.png 0 0 200 200\n")
    written.append(base + ".atlas")


def combos(res, written):
    for n in range(1, COMBOS + 1):
        name = "lottoCardsEffect%dth" % n
        frames = []
        for k in range(COMBO_FRAMES):
            pic = "%s/%s_%02d.png" % (name, name, k)  # relative to frame_anim/
            save(combo_frame(n, k), res, "frame_anim/" + pic, written)
            frames.append(pic)
        data = {"format": "tw-armature", "version": 1,
                "armatures": {name: {"animations": [{"name": "play", "fps": COMBO_FPS, "loop": False,
                                                     "frames": frames}]}}}
        write_json(os.path.join(res, "frame_anim", name + ".ExportJson"), data, written)


def tables(res, written):
    koi = {}
    for i in range(48):
        colour_name, _ = KOI_COLOURS[i // 12]
        n = i + 1
        koi[str(n)] = {"id": n, "name": colour_name + KOI_KINDS[i % 12], "icon": "koi_%d.png" % n}
    write_json(os.path.join(res, "conf", "Koi.json"), koi, written)
    groups = {str(i + 1): {"id": i + 1, "name": name, "cards": cards} for i, (name, cards) in enumerate(GROUPS)}
    write_json(os.path.join(res, "conf", "KoiGroup.json"), groups, written)
    return koi


def pictures(res, koi, written):
    coin_c, jade_c = (200, 140, 60), (70, 170, 120)
    save(box_bottom(coin_c), res, "ui/lotto/lotto_box_bottom_N.png", written)
    save(box_bottom(jade_c), res, "ui/lotto/lotto_box_bottom_H.png", written)
    save(box_lid(coin_c), res, "ui/lotto/lotto_box_lid_N.png", written)
    save(box_lid(jade_c), res, "ui/lotto/lotto_box_lid_H.png", written)
    save(word_plate("金币抽卡", 220, 56, 36, GOLD, BROWN), res, "ui/lotto/lotto_name_N.png", written)
    save(word_plate("猫玉抽卡", 220, 56, 36, (200, 255, 220), BROWN), res, "ui/lotto/lotto_name_H.png", written)
    save(word_plate("翻牌中", 300, 70, 44, GOLD, BROWN), res, "ui/lotto/lotto_title_deal.png", written)
    save(word_plate("恭喜获得", 300, 70, 44, GOLD, BROWN), res, "ui/lotto/lotto_title_reward.png", written)
    save(deal_box(), res, "ui/lotto/lotto_box.png", written)
    save(deal_box().transpose(Image.FLIP_TOP_BOTTOM), res, "ui/lotto/lotto_bottom_N.png", written)
    save(card_back(), res, "ui/lotto/lotto_card_bg.png", written)
    save(card_frame(), res, "ui/lotto/lotto_card_bg_icon.png", written)
    save(card_light(), res, "ui/lotto/lotto_card_light.png", written)
    save(unknown_face(), res, "ui/lotto/lotto_card_unknown.png", written)
    slot = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    ImageDraw.Draw(slot).rounded_rectangle([2, 2, CARD_W - 3, CARD_H - 3], 10, outline=(255, 255, 255, 90), width=3)
    save(slot, res, "ui/lotto/lotto_card_pos.png", written)
    for key, row in koi.items():
        n = int(key)
        save(koi_face(n, row["name"], KOI_COLOURS[(n - 1) // 12][1]), res, "ui/lotto/" + row["icon"], written)


def t(name, pos, s, size=22, colour=WHITE, **kw):
    return text(name, pos, s, size, list(colour), **kw)


def box_page():
    def box(kind, x, price_icon):
        lid = image("img_box_lid_" + kind, [160, 220], "lotto/lotto_box_lid_%s.png" % kind, touchEnabled=True,
                    children=[image("img_name", [170, 55], "lotto/lotto_name_%s.png" % kind),
                              t("lbl_desc", [170, -150], "每日免费抽一次" if kind == "N" else "必得稀有奖励", 22, GOLD)])
        return panel("lotto_pnl_" + kind, [x, 250], [320, 300], [
            image("img_box_bottom_" + kind, [160, 100], "lotto/lotto_box_bottom_%s.png" % kind), lid])

    # A button is 170 points wide: its words on the left, the price's icon and number on the
    # right, the number starting just past the icon so that four digits stay on the button.
    def price(icon):
        # The icons of the counters above, so that a price shows the currency it spends.
        return image(icon, [94, 40], "common/shop_icon_%s.png" % ("money" if icon == "img_coin" else "jade"),
                     size=[36, 36], children=[t("lbl_value", [39, 18], "0", 22, anchor=[0, 0.5])])

    ticket = lambda: image("img_ticket", [94, 40], "item/20011.png", size=[36, 36])  # noqa: E731
    btns_n = panel("pnl_btnsN", [170, -140], [360, 140], [
        button("lotto_btn_N1", [90, 50], "", size=[170, 80], children=[
            t("lbl_1", [42, 40], "抽1次", 24), price("img_coin"), ticket(),
            t("lbl_free_0", [85, 40], "免费", 28, GOLD, visible=False)]),
        button("lotto_btn_N5", [270, 50], "", size=[170, 80], children=[
            t("lbl_5", [42, 40], "抽5次", 24), price("img_coin"), ticket()]),
        image("img_myTikcets", [180, 115], "item/20011.png", size=[32, 32], children=[
            t("lbl_myTickets", [80, 16], "剩余0", 20, anchor=[0, 0.5])]),
    ])
    btns_h = panel("pnl_btnsH", [804, -140], [360, 140], [
        button("lotto_btn_H1", [90, 50], "", size=[170, 80], children=[
            t("lbl_1", [42, 40], "抽1次", 24), price("img_jade"),
            t("lbl_free", [85, 40], "免费", 28, GOLD, visible=False)]),
        button("lotto_btn_H1_0", [90, 50], "", size=[170, 80], visible=False),
        button("lotto_btn_H5", [270, 50], "", size=[170, 80], children=[
            t("lbl_5", [42, 40], "抽5次", 24), price("img_jade")]),
    ])
    return panel("lotto_pnl_begin2", [0, 0], [1334, 750], [
        button("lotto_btn_back", [60, 700], "返回", size=[100, 60]),
        button("lotto_btn_help", [1274, 700], "?", size=[60, 60]),
        panel("pnl_coin_bg", [400, 672], [240, 56]),
        panel("pnl_jade_bg", [694, 672], [240, 56]),
        # The map-run coins (item 50001), which a draw may pay out: apart from the shops' coins
        # the draws are paid in, under their own icon.
        panel("pnl_token_bg", [960, 672], [200, 56], [
            image("img_token", [26, 28], "item/50001.png", size=[40, 40]),
            t("lbl_token", [54, 28], "0", 26, anchor=[0, 0.5])]),
        box("N", 190, "img_coin"), box("H", 824, "img_jade"), btns_n, btns_h,
        # Last, so that the guide mask it holds lies above the boxes.
        panel("pnl_pos", [0, 0], [10, 10]),
    ], z=10)


def deal_page():
    cards = []
    for i in range(1, 6):
        cards.append(image("img_card%d" % i, [478, -14], "lotto/lotto_card_bg.png", visible=False, children=[
            image("img_light", [CARD_W / 2, CARD_H / 2], "lotto/lotto_card_light.png", visible=False, z=-1)]))
    slots = [image("img_pos_card%d" % (i + 1), [SLOTS_X[i], SLOT_Y], "lotto/lotto_card_pos.png")
             for i in range(5)]
    return panel("lotto_pnl_begin3", [0, 0], [1334, 750], slots + [
        panel("pnl_box", [189, -177], [956, 200], [image("img_box", [478, 80], "lotto/lotto_box.png")] + cards),
        image("img_title", [667, 705], "lotto/lotto_title_deal.png"),
    ], visible=False, backgroundColor=[25, 20, 30], backgroundOpacity=230)


def reward_panel(name, pos, visible):
    return panel(name, pos, [150, 190], [
        image("img_bg", [75, 115], "common/r1f.png", size=[110, 110]),
        image("img_item", [75, 115], "ui/common/none.png"),
        t("lbl_num", [120, 70], "", 20, anchor=[1, 0.5]),
        t("lbl_name", [75, 20], "", 22, GOLD),
    ], anchor=[0.5, 0.5], scale=0, visible=visible)


def reward_page():
    panels = [reward_panel("pnl_reword%d" % (i + 1), [SLOTS_X[i], 420], i == 2) for i in range(5)]
    return panel("lotto_pnl_begin4", [0, 0], [1334, 750], [
        image("img_title", [667, 640], "lotto/lotto_title_reward.png"),
    ] + panels + [
        reward_panel("pnl_reword_add", [767, 190], False),
        t("lbl_add", [600, 190], "额外奖励", 26, GOLD, visible=False),
        t("lbl_tap", [667, 40], "点击任意处继续", 20, (200, 200, 200)),
    ], visible=False, touchEnabled=True, backgroundColor=[25, 20, 30], backgroundOpacity=230)


def lotto_layout():
    return layout(panel("lotto_root", [0, 0], [1334, 750], [
        panel("lotto_pnl_bg", [0, 0], [1334, 750], [
            panel("lotto_pnl_begin1", [0, 0], [1334, 750]),
            box_page(), deal_page(), reward_page(),
        ], backgroundColor=[60, 40, 50], backgroundOpacity=255),
    ]))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    res = parser.parse_args().res
    written = []
    write_json(os.path.join(res, "ui", "lotto_1.json"), lotto_layout(), written)
    koi = tables(res, written)
    pictures(res, koi, written)
    combos(res, written)
    glow_skeleton(res, written)
    silent_mp3(pathlib.Path(res) / "music" / "lotto.mp3", 2.0)
    written.append(os.path.join(res, "music", "lotto.mp3"))
    for p in written:
        print(p)


if __name__ == "__main__":
    main()
