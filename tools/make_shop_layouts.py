#!/usr/bin/env python3
"""Writes the shop screens' layouts under res/ui/ (the exchange shop "shop_scene.json", the
goods detail "shop_material_detail_layer_2.json", the mystery shop scene "shop_sec_scene.json"
and its two goods cells "shop_sec_mastery_item.json" and "shop_sec_cpdt_item.json"), adds the
refresh question's three widgets to "shop_buy_gold.json", draws the pictures they name
(res/ui/pvp/, res/ui/colosseum/, res/ui/shop/), and writes the shops' price tables
(res/conf/Mall*.json) and the reset hours (res/conf/ResetTime.json). Standard library only;
the output is the same on every run.

    tools/make_shop_layouts.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BOX, box, button, image, layout, panel, text, write_json  # noqa: E402
from make_ui_images import coin, framed_box, render, rounded_box_distance, write_png  # noqa: E402

GOLD, WHITE, BROWN, GREY, RED = (255, 230, 160), (255, 255, 255), (60, 30, 0), (169, 171, 165), (235, 80, 60)
COIN_ICON, JADE_ICON = "ui/common/shop_icon_money.png", "ui/common/shop_icon_jade.png"
NPC, BUBBLE, SOLD = "shop/shop_npc.png", "shop/shop_dialog_bg.png", "shop/shop_sold_out.png"
TAB_GRAY, TAB_LIGHT = "ui/common/tab_gray_1.png", "ui/common/tab_light_1.png"


def sold_mark(name, pos, **kw):
    return image(name, pos, SOLD, children=[text("lbl_sold", [60, 30], "已售罄", 24, RED, outlineColor=BROWN,
                                                outlineSize=2)], visible=False, **kw)


def merchant(x, y):
    """The merchant and the speech bubble (the exchange shop's and the mystery shop's)."""
    return [image("img_npc", [x, y], NPC),
            image("img_dialogbg", [x + 20, y + 230], BUBBLE, children=[
                text("lbl_desc", [160, 60], "", 20, BROWN, size=[290, 90])])]


def exchange_shop():
    cells = []
    cw, ch = 230, 250
    for n in range(1, 7):
        col, row = (n - 1) % 3, (n - 1) // 3
        cells.append(panel("pnl_item_%d" % n, [col * (cw + 10), (1 - row) * (ch + 10)], [cw, ch], [
            panel("pnl_item", [cw / 2, 170], [0, 0]),
            image("img_item_bg", [cw / 2, 36], BOX, size=[180, 52], scale9=True, capInsets=[16, 16, 8, 8],
                  touchEnabled=True, children=[
                      image("img_coin", [34, 26], "pvp/pvp_daibi.png"),
                      text("lbl_count", [110, 26], "0", 24, GOLD)]),
            panel("pnl_black", [0, 0], [cw, ch], backgroundColor=[0, 0, 0], backgroundOpacity=140,
                  visible=False),
            sold_mark("img_title", [cw / 2, 150]),
        ], backgroundColor=[70, 52, 40], backgroundOpacity=200))
    root = panel("pnl_shop_root", [0, 0], [1334, 750], [
        box("img_bg", [230, 360], [380, 620], touchEnabled=True, children=merchant(190, 200)),
        box("img_shop", [870, 350], [760, 640], touchEnabled=True, children=[
            image("img_title", [380, 600], BOX, size=[360, 60], scale9=True, capInsets=[16, 16, 8, 8], children=[
                text("lbl_title", [180, 30], "", 30, GOLD, outlineColor=BROWN, outlineSize=2)]),
            image("img_flush_bg", [640, 600], BOX, size=[200, 60], scale9=True, capInsets=[16, 16, 8, 8],
                  children=[button("btn_flush", [100, 30], "刷新", size=[180, 52], font=24)]),
            panel("pnl_items", [25, 30], [710, 510], cells),
        ]),
        image("img_titleBg", [870, 712], BOX, size=[560, 56], scale9=True, capInsets=[16, 16, 8, 8], children=[
            image("img_coin", [36, 28], "pvp/pvp_daibi.png"),
            text("lbl_num", [70, 28], "0", 26, GOLD, anchor=[0, 0.5]),
            text("lbl_des", [540, 28], "", 20, WHITE, anchor=[1, 0.5])]),
        button("btn_back", [70, 700], "返回", size=[120, 64], font=24),
    ])
    return layout(root)


def material_detail():
    root = panel("pnl_detail_root", [0, 0], [620, 460], [
        box("img_bg", [310, 230], [620, 460], touchEnabled=True, children=[
            panel("pnl_material_bg", [80, 290], [110, 120]),
            text("lbl_name", [190, 390], "", 28, GOLD, anchor=[0, 0.5]),
            text("lbl_type", [190, 345], "", 20, GREY, anchor=[0, 0.5]),
            text("lbl_rare", [190, 305], "", 20, WHITE, anchor=[0, 0.5]),
            text("lbl_have_count", [570, 390], "", 20, WHITE, anchor=[1, 0.5]),
            image("img_scv_bg", [310, 180], BOX, size=[540, 120], scale9=True, capInsets=[16, 16, 8, 8], children=[
                text("lbl_detail", [20, 100], "", 20, WHITE, anchor=[0, 1], size=[500, 90], hAlign="left",
                     vAlign="top")]),
            image("img_gold_icon", [210, 60], COIN_ICON),
            image("img_premium_icon", [210, 60], JADE_ICON, visible=False),
            text("lbl_gold_num", [250, 60], "0", 26, GOLD, anchor=[0, 0.5]),
            button("btn_sale", [470, 60], "购买", size=[180, 64], font=26),
        ]),
    ])
    return layout(root)


MYSTERY_CELL = (240, 280)
CPDT_CELL = (240, 320)


def goods_cell(cell, with_time):
    w, h = cell
    plate = image("img_bg", [w / 2, h - 62], BOX, size=[170, 42], scale9=True, capInsets=[16, 16, 8, 8], children=[
        image("img_premium", [28, 21], JADE_ICON, visible=False, scale=0.7),
        image("img_coin", [28, 21], COIN_ICON, scale=0.7),
        text("lbl_count", [100, 21], "0", 22, GOLD)])
    inner = [text("lbl_name", [w / 2, h - 22], "", 22, WHITE), plate]
    if with_time:
        inner.append(image("img_time_bg", [w / 2, 40], BOX, size=[200, 40], scale9=True, capInsets=[16, 16, 8, 8],
                           visible=False, children=[text("lbl_time", [100, 20], "", 18, GOLD)]))
    return layout(panel("pnl_cell_root", [0, 0], [w, h], [
        panel("pnl_bg", [0, 0], [w, h], inner, touchEnabled=True, swallowTouches=False,
              backgroundColor=[70, 52, 40], backgroundOpacity=200),
        sold_mark("img_sold_out", [w / 2, h / 2], touchEnabled=True),
    ]))


def mystery_scene():
    pw, ph = 3 * (MYSTERY_CELL[0] + 3), 2 * MYSTERY_CELL[1]
    tab = lambda name, light, pos, label: image(name, pos, TAB_GRAY, touchEnabled=True, children=[
        image(light, [100, 30], TAB_LIGHT, visible=False),
        text("lbl_" + name, [100, 30], label, 24, GOLD, outlineColor=BROWN, outlineSize=2, z=1)])
    root = panel("pnl_sec_root", [0, 0], [1334, 750], [
        panel("img_bg", [0, 0], [1334, 750], [
            image("img_gold_bg", [1210, 712], COIN_ICON, visible=False),
            image("img_jade_bg", [1090, 712], JADE_ICON, visible=False),
            image("img_power_bg", [830, 712], "ui/common/common_icon_energy.png", visible=False),
            panel("img_item_bg", [440, 14], [pw + 40, ph + 100], [
                panel("pgv_title", [20, ph + 22], [pw, 70], [
                    panel("pnl_title_bg", [0, 0], [pw, 70], [
                        tab("img_mystery_gray", "img_mystery_light", [110, 35], "神秘商店"),
                        tab("img_cpdt_gray", "img_cpdt_light", [330, 35], "藏品大厅"),
                    ]),
                ]),
                {"kind": "PageView", "name": "pgv_item", "position": [10, 10], "size": [pw, ph],
                 "direction": "horizontal"},
            ], backgroundImage=BOX, scale9=True, capInsets=[16, 16, 8, 8]),
        ] + [image("img_npc", [220, 230], NPC),
             image("img_dialogbg", [240, 520], BUBBLE, children=[
                 text("lbl_desc", [160, 60], "", 20, BROWN, size=[290, 90]),
                 text("lbl_desc_0", [160, 76], "藏品大厅剩余时间", 20, BROWN, visible=False, children=[
                     text("lbl_desc_1", [80, -26], "", 22, RED)])]),
             image("img_flush_bg", [220, 70], BOX, size=[240, 70], scale9=True, capInsets=[16, 16, 8, 8],
                   children=[button("btn_flush", [120, 35], "刷新商品", size=[200, 56], font=24)])]),
        button("btn_back", [70, 700], "返回", size=[120, 64], font=24),
    ])
    return layout(root)


def patch_question(path):
    """The refresh question reuses the purchase prompt's layout with three widgets more."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    kids = data["root"].setdefault("children", [])
    have = {k.get("name") for k in kids}
    extra = [text("lbl_ask_flush", [280, 230], "", 24, WHITE, size=[500, 90], visible=False),
             image("img_flush", [280, 160], COIN_ICON, visible=False),
             image("img_flush_btn", [110, 70], JADE_ICON, size=[36, 36], visible=False)]
    for w in extra:
        if w["name"] not in have:
            kids.append(w)
    return data


def merchant_picture(w=200, h=300):
    """The travelling cat merchant: a hooded robe, a round cat face with ears and whiskers,
    a coin pouch at the belt and a pack on the back; y grows downwards."""
    robe, robe_edge, fur, fur_edge = (120, 70, 150, 255), (60, 30, 80, 255), (240, 190, 120, 255), (110, 70, 30, 255)
    pack, pouch, dark = (150, 100, 60, 255), (230, 190, 60, 255), (40, 25, 15, 255)
    cx, hy, hr = w / 2, 95.0, 52.0

    def in_tri(x, y, a, b, c):
        def side(p, q):
            return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
        d1, d2, d3 = side(a, b), side(b, c), side(c, a)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    def shade(x, y):
        # Eyes, nose and whiskers over the face.
        for ex in (cx - 20, cx + 20):
            if (x - ex) ** 2 / 36 + (y - (hy - 4)) ** 2 / 100 <= 1:
                return dark
        if in_tri(x, y, (cx - 7, hy + 12), (cx + 7, hy + 12), (cx, hy + 20)):
            return (220, 90, 110, 255)
        for sx in (-1, 1):
            for dy in (14, 24):
                x0, x1 = cx + sx * 24, cx + sx * 58
                if min(x0, x1) <= x <= max(x0, x1):
                    t = (x - x0) / (x1 - x0)
                    if abs(y - (hy + dy + t * (dy - 19) * 0.4)) <= 1.2:
                        return dark
        d_face = math.hypot(x - cx, y - hy) - hr
        if d_face <= 0:
            return fur_edge if d_face > -4 else fur
        # Ears.
        for sx in (-1, 1):
            ear = ((cx + sx * 22, hy - 40), (cx + sx * 52, hy - 18), (cx + sx * 46, hy - 78))
            if in_tri(x, y, *ear):
                inner = ((cx + sx * 28, hy - 40), (cx + sx * 47, hy - 26), (cx + sx * 44, hy - 64))
                return (240, 160, 160, 255) if in_tri(x, y, *inner) else fur
        # Coin pouch at the belt.
        d_pouch = math.hypot(x - (cx + 38), y - 225) - 20
        if d_pouch <= 0:
            if abs(x - (cx + 38)) <= 3 and abs(y - 225) <= 9:
                return dark
            return fur_edge if d_pouch > -3 else pouch
        # Belt, robe (a trapezoid under the head) and the pack behind it.
        if 150 <= y <= 292:
            half = 40 + (y - 150) * 0.38
            if abs(x - cx) <= half:
                if 200 <= y <= 210:
                    return dark
                return robe_edge if abs(x - cx) > half - 4 or y > 288 else robe
        if rounded_box_distance(x - 8, y - 120, 70, 130, 14) <= 0:
            return pack if rounded_box_distance(x - 8, y - 120, 70, 130, 14) < -3 else fur_edge
        return None

    return render(w, h, shade)


def pictures():
    return {
        "pvp/pvp_daibi.png": (44, 44, coin(44, (120, 190, 250), (40, 90, 170))),
        "colosseum/colosseum_daibi.png": (44, 44, coin(44, (235, 120, 90), (150, 50, 30))),
        NPC: (200, 300, merchant_picture()),
        BUBBLE: (320, 120, framed_box(320, 120, 30, 4, (250, 244, 225, 240), (160, 120, 60, 255))),
        SOLD: (120, 60, framed_box(120, 60, 14, 4, (60, 20, 20, 200), (235, 80, 60, 255))),
    }


# Price tables: the item pool each shop sells from (materials and props the item tables hold),
# unit prices in the shop's coin. The collection hall names each row's money type (1 coins,
# 2 premium currency).
POOL = [10001, 10002, 10003, 10004, 10005, 20001, 20002, 20011, 20031, 20032, 20041, 40001]


def price_table(step, offset):
    rows = {}
    for i, product in enumerate(POOL, 1):
        rows[str(i)] = {"id": i, "itemId": product, "product": product, "price": offset + step * ((i - 1) % 4 + 1)}
    return rows


def collector_table():
    rows = {}
    for i, product in enumerate(POOL, 1):
        premium = i % 3 == 0
        rows[str(i)] = {"id": i, "itemId": product, "product": product, "price": 5 * i if premium else 30 * i,
                        "moneyType": 2 if premium else 1}
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    ui = os.path.join(args.res, "ui")
    for name, data in (("shop_scene.json", exchange_shop()), ("shop_material_detail_layer_2.json", material_detail()),
                       ("shop_sec_scene.json", mystery_scene()),
                       ("shop_sec_mastery_item.json", goods_cell(MYSTERY_CELL, False)),
                       ("shop_sec_cpdt_item.json", goods_cell(CPDT_CELL, True))):
        write_json(os.path.join(ui, name), data)
    question = os.path.join(ui, "shop_buy_gold.json")
    write_json(question, patch_question(question))
    for name, (w, h, pixels) in sorted(pictures().items()):
        path = os.path.join(ui, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)
    conf = os.path.join(args.res, "conf")
    for name, step, offset in (("MallCoin", 100, 0), ("MallArena", 10, 20), ("MallBattle", 10, 20),
                               ("MallColosseum", 15, 20), ("MallBoss", 20, 20)):
        write_json(os.path.join(conf, name + ".json"), price_table(step, offset))
    write_json(os.path.join(conf, "MallCollector.json"), collector_table())
    write_json(os.path.join(conf, "ResetTime.json"),
               {str(i): {"id": i, "resetTime": h, "hour": h} for i, h in enumerate((0, 6, 12, 18), 1)})


if __name__ == "__main__":
    main()
