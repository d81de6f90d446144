#!/usr/bin/env python3
"""Writes the depot screens' layouts under res/ui/ (the item panel "depot_tabpnl_layer.json",
the depot scene "depot_scene.json", the bag button "depot_bag_widget.json", the detail panels
"depot_armor_detail_layer.json" and "depot_valuable_detail_layer_2.json", the sale pop-ups
"depot_sale_layer.json" and "depot_sale_equ.json", the formula pop-ups "depot_prop_source.json"
and "depot_prop_source_layer.json", the attribute rows "depot_attribute_item_*.json" and the
star row "strengthen_star_pnl.json") and draws the pictures they and the depot code name.
Standard library only; the output is the same on every run.

    tools/make_depot_layouts.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BOX, box, button, image, layout, panel, text, write_json  # noqa: E402
from make_ui_images import coin, framed_box, glow, inside_polygon, render, write_png  # noqa: E402

GOLD, WHITE, BROWN, GREY = (255, 230, 160), (255, 255, 255), (60, 30, 0), (200, 200, 200)
TAB_ON, TAB_OFF = "ui/depot/depot_btn1.png", "ui/depot/depot_btn2.png"
LATTICE = "depot/depot_empty_lattice.png"
# The detail's item name takes its rarity colour (grey for the lowest); a light edge keeps every
# colour readable on the brown panel.
NAME_EDGE = {"outlineColor": [245, 235, 210], "outlineSize": 2}
# The formula's cells write their names in black: a light plate lies under each name, and the
# two ingredients stand a quarter larger than the item they make.
PLATE = (236, 222, 190)


def name_plate():
    return panel("pnl_name_plate", [4, 10], [88, 24], colour=PLATE)
COIN = "ui/common/shop_icon_money.png"


def tab(name, pos, label_name, label):
    return image(name, pos, TAB_OFF, touchEnabled=True, children=[
        text(label_name, [70, 26], label, 24, GOLD, outlineColor=BROWN, outlineSize=2)])


def item_panel():
    root = panel("pnl_depot_root", [0, 0], [1334, 750], [
        box("img_bg", [667, 360], [1180, 620], touchEnabled=True, children=[
            tab("img_material_gary", [110, 640], "lbl_material", "素材"),
            tab("img_prop_gary", [260, 640], "lbl_prop", "道具"),
            panel("pnl_listView", [24, 24], [470, 572]),
            panel("pnl_detail", [530, 24], [620, 572]),
            button("btn_close", [1150, 592], "X", size=[60, 60], font=26),
            button("btn_help", [1080, 592], "?", size=[60, 60], font=26),
            image("img_money", [700, 640], COIN),
            image("img_jade", [800, 640], "ui/common/shop_icon_jade.png"),
            image("img_physical", [900, 640], "ui/common/common_icon_energy.png"),
        ]),
    ])
    return layout(root)


def depot_scene():
    root = panel("pnl_depot_scene", [0, 0], [1334, 750], [
        image("img_gold_bg", [1040, 722], BOX, size=[220, 44], scale9=True, capInsets=[16, 16, 8, 8]),
        button("btn_back", [70, 716], "返回", size=[120, 56], font=24),
    ])
    return layout(root)


def bag_widget():
    return layout(panel("pnl_bag", [0, 0], [200, 150], [
        button("btn_bag", [100, 75], "", size=[120, 110], normal="ui/main/main_btn_depot.png",
               pressed="ui/main/main_btn_depot.png", disabled="ui/main/main_btn_depot.png")]))


def equip_detail():
    root = panel("pnl_equ_detail", [0, 0], [620, 572], [
        box("img_bg", [310, 286], [620, 572], touchEnabled=True, children=[
            panel("pnl_icon", [40, 430], [110, 120]),
            text("lbl_name", [170, 520], "", 28, WHITE, anchor=[0, 0.5], **NAME_EDGE),
            text("lbl_need_lv", [170, 480], "", 22, WHITE, anchor=[0, 0.5]),
            text("lbl_rare", [170, 445], "", 22, GREY, anchor=[0, 0.5]),
            text("lbl_pin", [400, 445], "", 22, GREY, anchor=[0, 0.5]),
            text("lbl_armor_type", [400, 480], "", 22, GOLD, anchor=[0, 0.5]),
            box("img_scv_bg", [310, 250], [580, 300], children=[
                {"kind": "ListView", "name": "ltv", "position": [10, 10], "size": [560, 280],
                 "direction": "vertical", "listGravity": "left"}]),
            image("img_money_bg", [160, 55], BOX, size=[220, 50], scale9=True, capInsets=[16, 16, 8, 8]),
            image("img_gold", [80, 55], COIN),
            text("lbl_value", [180, 55], "0", 26, GOLD),
            button("btn_sale", [460, 55], "", size=[200, 70], children=[
                text("lbl_btn_name", [100, 35], "出售", 28, WHITE)]),
        ]),
    ])
    return layout(root)


def stack_detail():
    root = panel("pnl_stack_detail", [0, 0], [620, 572], [
        box("img_bg", [310, 286], [620, 572], touchEnabled=True, children=[
            panel("pnl_material_bg", [40, 430], [110, 120]),
            text("lbl_name", [170, 520], "", 28, WHITE, anchor=[0, 0.5], **NAME_EDGE),
            text("lbl_have_count", [170, 480], "", 22, WHITE, anchor=[0, 0.5]),
            text("lbl_rare", [170, 445], "", 22, GREY, anchor=[0, 0.5]),
            text("lbl_type", [400, 480], "", 22, GOLD, anchor=[0, 0.5]),
            box("img_scv_bg", [310, 270], [580, 240], children=[
                text("lbl_detail", [290, 120], "", 22, WHITE, size=[540, 200])]),
            image("img_gold", [80, 100], COIN),
            text("lbl_gold_num", [180, 100], "0", 26, GOLD),
            button("btn_source", [160, 40], "", size=[200, 64]),
            button("btn_sale", [460, 40], "出售", size=[200, 64]),
        ]),
        text("lbl_res", [160, 40], "来源", 28, WHITE),
    ])
    return layout(root)


def stack_sale():
    root = panel("pnl_sale_root", [0, 0], [1334, 750], [
        panel("pnl_bg", [0, 0], [1334, 750], touchEnabled=True, children=[
            # the price stands above the pop-up's box (which spans y 190 to 610), never under it
            image("img_price_coin", [620, 668], COIN),
            text("lbl_count", [700, 668], "0", 32, GOLD, outlineColor=BROWN, outlineSize=2)]),
        box("img_top", [667, 400], [560, 420], touchEnabled=True, children=[
            button("btn_close", [530, 390], "X", size=[56, 56], font=24),
            panel("pnl_item", [232, 270], [96, 96]),
            box("img_count_bg", [280, 200], [240, 60], children=[
                text("lbl_count_sale", [80, 30], "1", 28, WHITE),
                text("lbl_count_have", [170, 30], "/ 0", 28, GREY)]),
            button("btn_min", [60, 200], "1", size=[70, 60], font=24),
            button("btn_down", [130, 200], "-", size=[60, 60], font=30),
            button("btn_up", [430, 200], "+", size=[60, 60], font=30),
            button("btn_max", [500, 200], "最大", size=[70, 60], font=22),
            button("btn_sale", [280, 60], "出售", size=[200, 70]),
        ]),
    ])
    return layout(root)


def equip_sale():
    root = panel("pnl_sale_equ", [0, 0], [520, 300], [
        box("img_bg", [260, 150], [520, 300], touchEnabled=True, children=[
            text("lbl_ask", [260, 190], "确定出售这件装备吗？", 28, WHITE),
            button("btn_sale", [140, 60], "出售", size=[180, 70]),
            button("btn_cancle", [380, 60], "取消", size=[180, 70]),
        ]),
    ])
    return layout(root)


def source_box(with_rows):
    kids = [box("img_source", [300, 220], [560, 200], children=[
        panel("pnl_item", [40, 52], [96, 96]),
        panel("pnl_res_left", [222, 30], [96, 126], [name_plate()], scale=1.25),
        panel("pnl_res_right", [394, 30], [96, 126], [name_plate()], scale=1.25),
        text("lbl_formula", [180, 100], "=", 40, GOLD),
        text("lbl_plus", [366, 100], "+", 40, GOLD)]),
        button("btn_close", [572, 312], "X", size=[56, 56], font=24)]
    if not with_rows:
        return layout(panel("pnl_formula_root", [0, 0], [600, 400], [
            panel("pnl_bg", [0, 0], [600, 400], kids, touchEnabled=True)]))
    return layout(panel("pnl_source_root", [0, 0], [600, 700], [
        panel("pnl_bg", [0, 300], [600, 400], kids, touchEnabled=True),
        image("img_left", [280, 410], "ui/depot/depot_marker.png", visible=False),
        image("img_right", [452, 410], "ui/depot/depot_marker.png", visible=False),
        box("img_res_bg", [300, 150], [560, 290]),
    ]))


def attribute_rows():
    one = layout(panel("pnl_attr", [0, 0], [520, 24], [
        text("lbl_name", [0, 12], "", 20, WHITE, anchor=[0, 0.5]),
        text("lbl_value", [200, 12], "", 20, GOLD, anchor=[0, 0.5]),
        image("img_arrow", [320, 12], "ranking/ranking_arrow_up.png", visible=False)]))
    two = layout(panel("pnl_attr", [0, 0], [520, 28], [
        text("lbl_name", [0, 14], "", 20, WHITE, anchor=[0, 0.5]),
        image("img_icon", [150, 14], "role_information/attack_element_fire.png"),
        text("lbl_value", [200, 14], "", 20, GOLD, anchor=[0, 0.5])]))
    three = layout(panel("pnl_attr", [0, 0], [520, 48], [
        text("lbl_name", [0, 24], "", 18, (250, 210, 120), anchor=[0, 0.5], size=[520, 48])]))
    skill = layout(panel("pnl_attr", [0, 0], [520, 40], [
        image("img_icon", [20, 20], "role_information/attack_element_fire.png"),
        text("lbl_name", [50, 20], "", 18, WHITE, anchor=[0, 0.5])]))
    return one, two, three, skill


def star_row():
    stars = [image("img_star%d" % i, [16 + 32 * (i - 1), 16], "common/armor_star.png") for i in range(1, 7)]
    return layout(panel("pnl_root", [0, 0], [200, 32], [panel("pnl_stars", [-52, 0], [200, 32], stars)]))


ELEMENTS = {"fire": (235, 90, 40), "thuder": (240, 220, 60), "water": (60, 140, 235), "wind": (90, 210, 120),
            "soil": (160, 110, 60)}
CLASSES = ["sword", "bow", "doubleknife", "handsword", "spear", "cannon", "hammer", "katana"]


def arrow(size, up, colour):
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            t = (size - 1 - y) if up else y  # distance from the point
            half = t / 2
            inside = abs(x - size / 2) <= half and 2 <= t <= size - 2
            row.append(colour + (255,) if inside else (0, 0, 0, 0))
        px.append(row)
    return [[c for c in r] for r in px]


def star(size, fill, edge):
    """A five-pointed star with a darker edge."""
    c = size / 2

    def points(r_out):
        pts = []
        for k in range(10):
            r = r_out if k % 2 == 0 else r_out * 0.45
            a = math.pi / 2 + k * math.pi / 5
            pts.append((c + r * math.cos(a), c - r * math.sin(a) + size * 0.04))
        return pts
    outer, inner = points(size / 2 - 0.5), points(size / 2 - 2.5)

    def shade(x, y):
        if inside_polygon(x, y, inner):
            return fill
        return edge if inside_polygon(x, y, outer) else None
    return render(size, size, shade)


def pictures():
    out = {
        TAB_ON: (140, 52, framed_box(140, 52, 12, 3, (150, 104, 52, 255), (240, 200, 110, 255))),
        TAB_OFF: (140, 52, framed_box(140, 52, 12, 3, (84, 72, 60, 255), (140, 128, 112, 255))),
        "ui/depot/depot_marker.png": (40, 40, glow(40, (255, 230, 120))),
        "ui/" + LATTICE: (96, 96, framed_box(96, 96, 10, 3, (40, 36, 32, 200), (110, 100, 88, 255))),
        "ui/common/common_big_bg.png": (1334, 750, framed_box(1334, 750, 1, 0, (58, 46, 38, 255), (58, 46, 38, 255))),
        "ui/main/main_btn_depot.png": (110, 100, framed_box(110, 100, 20, 5, (150, 100, 50, 255), (80, 50, 20, 255))),
        "ui/main/main_btn_depot_open.png": (110, 100, framed_box(110, 100, 20, 5, (230, 170, 80, 255),
                                                                 (80, 50, 20, 255))),
        "ui/worldmap/btn_depot.png": (96, 96, framed_box(96, 96, 22, 5, (150, 100, 50, 255), (250, 220, 150, 255))),
        "ui/common/armor_star.png": (30, 30, star(30, (70, 70, 70, 255), (130, 130, 130, 255))),
        "ui/common/armor_star_shine.png": (30, 30, star(30, (250, 210, 60, 255), (190, 120, 20, 255))),
        "ui/ranking/ranking_arrow_up.png": (24, 24, arrow(24, True, (80, 220, 80))),
        "ui/ranking/ranking_arrow_down.png": (24, 24, arrow(24, False, (235, 70, 60))),
    }
    for name, c in ELEMENTS.items():
        out["ui/role_information/attack_element_%s.png" % name] = (28, 28, coin(28, c, (40, 30, 20)))
    for i, name in enumerate(CLASSES):
        out["ui/clazz_photo/%s_small.png" % name] = (40, 40, framed_box(40, 40, 8, 3, (70 + 20 * i, 60, 50, 255),
                                                                        (230, 200, 140, 255)))
    # the class icons of DepotCommon::getClazzIcon
    for i, name in enumerate(["bigsword", "bow", "doubleknife", "handsword", "spear", "canon", "hammer", "katana"]):
        out["ui/weapon_%s.png" % name] = (48, 48, framed_box(48, 48, 10, 3, (60, 50 + 15 * i, 70, 255),
                                                              (230, 200, 140, 255)))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    ui = os.path.join(args.res, "ui")
    one, two, three, skill = attribute_rows()
    for name, data in (("depot_tabpnl_layer.json", item_panel()), ("depot_scene.json", depot_scene()),
                       ("depot_bag_widget.json", bag_widget()), ("depot_armor_detail_layer.json", equip_detail()),
                       ("depot_valuable_detail_layer_2.json", stack_detail()),
                       ("depot_sale_layer.json", stack_sale()), ("depot_sale_equ.json", equip_sale()),
                       ("depot_prop_source.json", source_box(False)),
                       ("depot_prop_source_layer.json", source_box(True)),
                       ("depot_attribute_item_1.json", one), ("depot_attribute_item_2.json", two),
                       ("depot_attribute_item_3.json", three), ("depot_attribute_item_skill.json", skill),
                       ("strengthen_star_pnl.json", star_row())):
        write_json(os.path.join(ui, name), data)
    for name, (w, h, pixels) in sorted(pictures().items()):
        path = os.path.join(args.res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)


if __name__ == "__main__":
    main()
