#!/usr/bin/env python3
"""Writes the card layouts: the big and the small card widget and the run's card bag
(res/ui/big_card.json, small_card.json, card.json). Standard library only; the output is the
same on every run.

    tools/make_card_layouts.py [--out DIR]     (default: res/ui of this checkout)
"""
import argparse
import os

import layout_widgets as lw
from layout_widgets import button, layout, panel, text


def image(name, pos, img, size=None, children=(), **kw):
    return lw.image(name, pos, img, size, children, scale9=True, **kw)


def bonus_row(n, y):
    return panel("Panel_additive_attribute_%d" % n, (0, y), (200, 28), visible=False, children=[
        image("Image_check_background", (12, 14), "ui/common/bg_check_card_pop_bagpack.png", (22, 22)),
        image("Image_check", (12, 14), "ui/common/icon_check_card_pop_bagpack.png", (20, 20), visible=False),
        text("Label_value", (28, 14), "", 17, anchor=[0, 0.5]),
    ])


def big_card():
    root = panel("Panel_item", (0, 0), (220, 300), children=[
        image("Image_background", (110, 150), "ui/card/big_bg_1.png", (220, 300)),
        image("Image_icon", (110, 175), "ui/card/card_1.png", (120, 120)),
        panel("Panel_category", (50, 272), (120, 24), children=[
            text("Label_value", (60, 12), "", 18)]),
        text("Label_name", (110, 252), "", 22),
        panel("Panel_value", (6, 234), (64, 60), children=[
            image("Image_background", (32, 30), "ui/common/icon_atk_card_combatpack.png", (56, 56)),
            text("Label_default_value", (32, 30), "", 30),
            text("Label_add_value", (52, 6), "", 20, anchor=[0, 0.5], visible=False),
            image("Image_cross", (32, 30), "ui/common/icon_cross_card_combatpack.png", (50, 50), visible=False),
        ]),
        image("Image_rotate", (196, 276), "ui/common/icon_rotate_card_combatpack.png", (36, 36)),
        panel("Panel_additive_attributes", (10, 58), (200, 56), children=[bonus_row(1, 28), bonus_row(2, 0)]),
        text("Label_passive_skill_description", (110, 78), "", 17, hAlign="center", size=[196, 70]),
        text("Label_use_effect_description", (110, 78), "", 17, hAlign="center", size=[196, 70]),
        # Above the skill panel, which an active skill card shows as its picture.
        text("Label_active_skill_description", (110, 200), "", 17, hAlign="center", size=[196, 70]),
        panel("Panel_active_skill", (132, 22), (80, 110), z=5, children=[
            image("Image_background", (40, 55), "ui/card/big_bg_4.png", (80, 110)),
            image("Image_icon", (40, 55), "ui/card/big_bg_4.png", (76, 104)),
        ]),
        panel("Panel_progress_bar", (20, 12), (180, 16), colour=(40, 30, 30), z=6, children=[
            {"kind": "LoadingBar", "name": "ProgressBar_value", "position": [90, 8], "size": [176, 12],
             "image": "ui/common/bar_power_card_combatpack.png", "scale9": True, "percent": 0},
        ]),
    ])
    return layout(root)


def small_card():
    root = panel("Panel_item", (0, 0), (140, 190), children=[
        image("Image_background", (70, 95), "ui/card/small_bg_1.png", (140, 190)),
        image("Image_icon", (70, 100), "ui/card/card_1.png", (90, 90)),
        image("Image_active_skill", (104, 40), "ui/card/small_bg_4.png", (56, 72), z=5),
        panel("Panel_value", (6, 146), (48, 40), children=[
            text("Label_default_value", (24, 20), "", 28)]),
        image("Image_rotate", (120, 170), "ui/common/icon_rotate_card_combatpack.png", (30, 30)),
        image("Image_additive_attributes", (22, 22), "ui/common/icon_check_card_pop_bagpack.png", (24, 24)),
    ])
    return layout(root)


def stat(name, x, y, icon, tech=True, add=False):
    kids = [image("Image_icon", (24, 30), icon, (40, 40)),
            text("Label_value", (50, 30), "0", 26, anchor=[0, 0.5])]
    if tech:
        kids.append(panel("Panel_tech_add", (150, 10), (100, 40), children=[
            image("Image_icon", (12, 20), "ui/common/icon_tech_card_combatpack.png", (20, 20)),
            text("Label_value", (26, 20), "+0", 22, (255, 210, 126), anchor=[0, 0.5])]))
    if add:
        kids.append(button("Button_add", (140, 30), "+", (44, 44)))
    return panel(name, (x, y), (260 if tech else 170, 60), children=kids)


def card_bag():
    attribute = panel("Panel_attribute", (20, 650), (1180, 90), colour=(60, 48, 36), children=[
        stat("Panel_hp", 10, 15, "ui/common/icon_common_hp.png"),
        stat("Panel_atk", 270, 15, "ui/common/icon_common_atk.png"),
        stat("Panel_def", 530, 15, "ui/common/icon_common_def.png"),
        stat("Panel_tech_point", 790, 45, "ui/common/icon_tech_card_combatpack.png", tech=False),
        stat("Panel_token", 790, -5, "ui/common/icon_common_gold.png", tech=False),
        stat("Panel_lucky_coin", 980, 45, "ui/common/icon_common_lucky_coin.png", tech=False, add=True),
        stat("Panel_cash", 980, -5, "ui/common/icon_common_premium.png", tech=False, add=True),
    ])
    equip_markers = [
        panel("Panel_item_origin", (20, 270), (154, 210)),
        panel("Panel_item_right", (188, 270), (154, 210)),
        panel("Panel_item_down", (20, 20), (154, 210)),
    ]
    equip = panel("Panel_equip", (20, 120), (860, 500), colour=(48, 40, 32), children=[
        {"kind": "ScrollView", "name": "ScrollView_equip", "position": [0, 0], "size": [860, 500],
         "innerSize": [860, 500], "direction": "vertical", "bounce": False, "children": equip_markers},
        panel("Panel_big_card_slot_item_clone", (0, 0), (154, 210), colour=(80, 66, 52), visible=False, children=[
            image("Image_order_flag", (77, 105), "ui/card/font_1_card_blank_combatpack.png", (60, 60))]),
    ])
    depot_markers = [
        panel("Panel_item_origin", (15, 220), (140, 190)),
        panel("Panel_item_right", (165, 220), (140, 190)),
        panel("Panel_item_down", (15, 15), (140, 190)),
    ]
    depot = panel("Panel_depot", (900, 120), (420, 500), colour=(48, 40, 32), children=[
        {"kind": "ScrollView", "name": "ScrollView_depot", "position": [0, 40], "size": [320, 420],
         "innerSize": [320, 420], "direction": "vertical", "bounce": False, "touchEnabled": False,
         "children": depot_markers},
        panel("Panel_small_card_slot_item_clone", (0, 0), (140, 190), colour=(80, 66, 52), visible=False),
        button("Button_page_up", (370, 400), "▲", (80, 80)),
        button("Button_page_down", (370, 100), "▼", (80, 80)),
    ])
    full = panel("Panel_full_scene", (0, 0), (1334, 750), colour=(0, 0, 0), opacity=200, z=50,
                 touchEnabled=True, visible=False, children=[
                     button("Button_decompose", (1120, 500), "分解"),
                     button("Button_rotate", (1120, 375), "翻转"),
                     button("Button_use", (1120, 250), "使用"),
                 ])
    root = panel("Panel_root", (0, 0), (1334, 750), colour=(36, 30, 24), opacity=240, touchEnabled=True,
                 children=[attribute, equip, depot, full, button("Button_close", (1270, 700), "关闭", (110, 70), z=10)])
    return layout(root)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(here, "..", "res", "ui"))
    args = ap.parse_args()
    lw.write_layouts(args.out, ((name, make()) for name, make in (
        ("big_card.json", big_card), ("small_card.json", small_card), ("card.json", card_bag))))


if __name__ == "__main__":
    main()
