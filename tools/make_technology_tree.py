#!/usr/bin/env python3
"""Writes the tech tree's layouts under res/ui/ (technology_tree.json with a "Panel_item_RRCC"
panel for every place of every category, technology_tree_levelup.json, technology_tree_reset.json),
the pictures they name that nothing else draws (the four category icons and the growth arrow
under res/ui/common/), and the cost columns of the tree's tables (res/conf/TechCost.json:
`techCost`, the points of levels 1, 2, ...; res/conf/TechResetPrice.json: `name`, the reset
price in premium currency as text). Standard library only; the output is the same on every run.

    tools/make_technology_tree.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BOX, popup_box as box, popup_image as image, popup_panel as panel  # noqa: E402
from layout_widgets import popup_text as text, write_json  # noqa: E402
from make_ui_images import coin, render, write_png  # noqa: E402

BTN_N, BTN_P = "ui/sample/button_n.png", "ui/sample/button_p.png"
WHITE, GOLD, BROWN, GREY = [255, 255, 255], [255, 230, 160], [60, 30, 0], [169, 171, 165]
RED = [255, 60, 60]
KNOWLEDGE = "ui/common/icon_knowledge_common_n.png"
PREMIUM = "ui/common/icon_common_premium.png"

# key, digit, places per row (rows 1 to 5), icon colour
CATEGORIES = [
    ("ice", "1", [3, 2, 3, 2, 3], (73, 163, 255)),
    ("fire", "2", [3, 2, 3, 2, 3], (255, 117, 80)),
    ("electric", "3", [3, 2, 3, 2, 3], (139, 99, 255)),
    ("nature", "4", [1, 1, 1, 1, 1], (90, 200, 90)),
]


def left(name, pos, value="", font_size=22, colour=WHITE, **kw):
    return text(name, pos, value, font_size, colour, anchor=[0, 0.5], **kw)


def button(name, pos, size, label=None, **kw):
    w = {"kind": "Button", "name": name, "position": pos, "size": size, "normal": BTN_N, "pressed": BTN_P,
         "scale9": True, "capInsets": [12, 12, 8, 8], "children": []}
    if label is not None:
        w["children"].append(text("Label_text", [size[0] / 2, size[1] / 2], label, 26))
    w.update(kw)
    return w


def root(children):
    return {"format": "tw-layout", "version": 1,
            "root": panel("Panel_root", [0, 0], [1334, 750], children, backgroundColor=[0, 0, 0],
                          backgroundOpacity=150, touchEnabled=True)}


PLACE_W, PLACE_H = 120, 104
CAT_W, CAT_H = 410, 580


def place(suffix, centre_x, bottom):
    return panel("Panel_item_" + suffix, [centre_x - PLACE_W / 2, bottom], [PLACE_W, PLACE_H], [
        image("Image_icon", [60, 62], "ui/common/none.png", size=[60, 60]),
        text("Label_progress", [60, 24], "0/0", 16, WHITE, outlineColor=BROWN, outlineSize=1),
        text("Label_name", [60, 8], "", 17, WHITE),
    ], backgroundColor=[60, 45, 35], backgroundOpacity=200, visible=False)


def category(key, per_row, x, visible=True):
    places = []
    for r, n in enumerate(per_row, start=1):
        bottom = 540 - PLACE_H - (r - 1) * 106
        xs = [70, 205, 340] if n == 3 else [137, 272] if n == 2 else [205]
        for c, cx in enumerate(xs[:n], start=1):
            places.append(place("%02d%02d" % (r, c), cx, bottom))
    return panel("Panel_" + key, [x, 92], [CAT_W, CAT_H], [
        image("Image_background", [CAT_W / 2, CAT_H / 2], BOX, size=[CAT_W, CAT_H], scale9=True,
              capInsets=[16, 16, 8, 8]),
        text("Label_title", [130, 556], "", 26, GOLD, outlineColor=BROWN, outlineSize=2),
        text("Label_level", [320, 556], "0级", 24, WHITE),
    ] + places, visible=visible)


def technology_tree():
    xs = [34, 464, 894]
    cats = [category(k, rows, xs[i]) for i, (k, _, rows, _) in enumerate(CATEGORIES[:3])]
    cats.append(category("nature", CATEGORIES[3][2], xs[2], visible=False))
    return root([
        panel("Panel_background", [0, 0], [1334, 750], backgroundColor=[30, 24, 20], backgroundOpacity=235),
        text("Label_caption", [667, 712], "科技树", 32, GOLD, outlineColor=BROWN, outlineSize=2),
        panel("Panel_tech_point", [40, 684], [300, 52], [
            image("Image_icon", [26, 26], KNOWLEDGE, size=[44, 44]),
            left("Label_text", [56, 26], "知识点", 22, GREY),
            left("Label_value", [136, 26], "0", 26, WHITE),
        ]),
        panel("Panel_reset", [930, 682], [280, 56], [
            button("Button_reset", [140, 28], [280, 56], None),
            image("Image_icon", [36, 28], PREMIUM, size=[40, 40]),
            left("Label_value", [64, 28], "重置", 24, WHITE),
        ]),
        button("Button_close", [1290, 710], [56, 56], None, title="X", fontSize=28, titleColor=WHITE),
    ] + cats)


def levelup():
    return root([
        box("Panel_box", [667, 375], [640, 480], [
            panel("Panel_item", [30, 340], [580, 120], [
                image("Image_icon", [60, 66], "ui/common/none.png", size=[80, 80]),
                text("Label_progress", [60, 12], "0/0", 20, WHITE),
                left("Label_name", [130, 66], "", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            ]),
            panel("Panel_description", [30, 210], [580, 124], [
                text("Label_text", [0, 124], "", 22, GREY, anchor=[0, 1], size=[580, 80], hAlign="left",
                     vAlign="top"),
                panel("Panel_level_limit", [0, 0], [580, 38], [
                    image("Image_icon", [18, 19], "ui/common/icon_skilltree_1.png", size=[34, 34]),
                    left("Label_text_1", [42, 19], "", 22, WHITE),
                    left("Label_text_2", [176, 19], "", 22, RED),
                ]),
            ]),
            panel("Panel_grow_up", [30, 160], [580, 40], [
                left("Label_text", [0, 20], "效果提升", 22, GREY),
                text("Label_before_value", [190, 20], "", 24, WHITE),
                panel("Panel_arrow", [240, 8], [60, 24], [image("Image_arrow", [30, 12], "ui/common/icon_tech_arrow.png")]),
                text("Label_after_value", [350, 20], "", 24, [150, 255, 150]),
            ]),
            panel("Panel_need", [30, 114], [580, 40], [
                image("Image_icon", [16, 20], KNOWLEDGE, size=[32, 32]),
                left("Label_text", [40, 20], "消耗知识点", 22, GREY),
                left("Label_progress", [160, 20], "0/0", 24, WHITE),
            ]),
            text("Label_not_enough_point_tip", [420, 134], "知识点不足", 20, RED, visible=False),
            button("Button_cancel", [170, 50], [180, 62], "取 消"),
            button("Button_confirm", [470, 50], [180, 62], "学 习"),
        ]),
    ])


def reset():
    return root([
        box("Panel_box", [667, 375], [600, 400], [
            text("Label_caption", [300, 360], "重置科技", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            panel("Panel_description", [50, 120], [500, 210], [
                left("Label_text_1", [0, 180], "是否花费", 24, WHITE),
                left("Label_cost", [100, 180], "", 24, GOLD),
                left("Label_text_2", [160, 180], "猫玉重置科技树？", 24, WHITE),
                left("Label_text_3", [0, 126], "返还比例：", 24, WHITE),
                left("Label_percent", [124, 126], "", 24, GOLD),
                left("Label_text_4", [0, 76], "返还知识点：", 24, WHITE),
                left("Label_point", [148, 76], "", 24, GOLD),
                left("Label_text_5", [0, 24], "重置后所有科技回到0级", 20, GREY),
            ]),
            button("Button_cancel", [170, 60], [180, 62], "取 消"),
            button("Button_confirm", [430, 60], [180, 62], "确 定"),
        ]),
    ])


def arrow(w=60, h=24):
    def shade(x, y):
        if x < 40 and abs(y - h / 2) < 4:
            return (255, 230, 160, 255)
        if x >= 36 and abs(y - h / 2) < (w - x) * (h / 2) / (w - 36):
            return (255, 230, 160, 255)
        return None
    return render(w, h, shade)


def images():
    out = {}
    for i, (_, _, _, colour) in enumerate(CATEGORIES, start=1):
        rim = tuple(max(0, c - 70) for c in colour)
        out["icon_skilltree_%d.png" % i] = (64, 64, coin(64, colour, rim))
    out["icon_tech_arrow.png"] = (60, 24, arrow())
    return out


def tables(conf):
    """The cost columns, added to the rows the tables already hold."""
    path = os.path.join(conf, "TechCost.json")
    with open(path, encoding="utf-8") as f:
        costs = json.load(f)
    for key, row in costs.items():
        n = int(row.get("point", key))
        # Cost row n: level k costs n x k points, for the five levels a tech may have.
        row["techCost"] = [n * k for k in range(1, 6)]
    path_price = os.path.join(conf, "TechResetPrice.json")
    with open(path_price, encoding="utf-8") as f:
        price = json.load(f)
    for row in price.values():
        row["name"] = str(row.get("premium", 100))
    return [(path, costs), (path_price, price)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    for name, make in (("technology_tree", technology_tree), ("technology_tree_levelup", levelup),
                       ("technology_tree_reset", reset)):
        write_json(os.path.join(args.res, "ui", name + ".json"), make())
    for name, (w, h, pixels) in sorted(images().items()):
        path = os.path.join(args.res, "ui", "common", name)
        write_png(path, w, h, pixels)
        print(path)
    for path, value in tables(os.path.join(args.res, "conf")):
        write_json(path, value)


if __name__ == "__main__":
    main()
