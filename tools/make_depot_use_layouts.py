#!/usr/bin/env python3
"""Writes the layouts of the depot's item sources, wearer choice and potion screens under res/ui/
(the source pop-up "depot_material_source.json" and its rows "depot_material_source_endless.json",
"depot_material_source_arena.json", "depot_material_source_item.json",
"depot_material_source_text.json", the star row "depot_star_item_2.json", the wearer choice
"depot_change_equ.json", the potion screen "depot_valuable_experience_skill.json" and its cells
"depot_valuable_experience_item.json" and "depot_valuable_skill_item.json"), draws the pictures
they name (the class heads, the experience bars, the clock and the level mark) and writes the
press sound of the potion cells. Standard library only; the output is the same on every run.

    tools/make_depot_use_layouts.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import os
import pathlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BOX, box, button, image, layout, panel, text, write_json  # noqa: E402
from make_sounds import click  # noqa: E402
from make_ui_images import coin, framed_box, glow, write_png  # noqa: E402

GOLD, WHITE, BROWN, GREY, GREEN = (255, 230, 160), (255, 255, 255), (60, 30, 0), (200, 200, 200), (120, 230, 120)
STAR_GREY, STAR_LIT = "common/armor_star.png", "common/armor_star_shine.png"
CLOCK = "depot/depot_clock.png"
EXP_BAR, EXP_FULL, PROMOT = "depot/depot_exep_bar.png", "depot/depot_exep_full.png", "depot/depot_promot.png"
ROW_W = 520


def source_popup():
    return layout(panel("pnl_source_root", [0, 0], [600, 580], [
        panel("pnl_bg", [0, 0], [600, 580], touchEnabled=True, children=[
            box("img_source_bg", [300, 280], [560, 540], children=[
                panel("pnl_item", [40, 420], [96, 96]),
                text("lbl_title", [170, 468], "获取途径", 28, GOLD, anchor=[0, 0.5], outlineColor=BROWN,
                     outlineSize=2)]),
            button("btn_close", [566, 546], "X", size=[56, 56], font=24)])]))


def plain_row(label):
    return layout(panel("pnl_row", [0, 0], [ROW_W, 70], [
        box("btn_bg", [ROW_W // 2, 35], [ROW_W, 70], children=[
            text("lbl_task_name", [24, 35], label, 24, WHITE, anchor=[0, 0.5])])]))


def task_row():
    return layout(panel("pnl_row", [0, 0], [ROW_W, 70], [
        box("btn_bg", [ROW_W // 2, 35], [ROW_W, 70], touchEnabled=True, children=[
            text("lbl_task_name", [24, 35], "", 24, WHITE, anchor=[0, 0.5]),
            panel("pnl_star", [170, 19], [256, 32]),
            text("lbl_enter", [470, 35], "进入", 24, GREEN),
            text("lbl_lock", [478, 35], "未解锁", 22, GREY, visible=False),
            image("img_clock", [420, 35], CLOCK, visible=False)])]))


def text_row():
    return layout(panel("pnl_row", [0, 0], [ROW_W, 70], [
        box("img_bg", [ROW_W // 2, 35], [ROW_W, 70], children=[
            text("lbl_desc", [ROW_W // 2, 35], "", 22, GOLD, size=[ROW_W - 30, 60])])]))


def star_row():
    stars = []
    for i in range(1, 9):
        stars.append(image("img_gray_%d" % i, [16 + 32 * (i - 1), 16], STAR_GREY))
    for i in range(1, 9):
        stars.append(image("img_shine_%d" % i, [16 + 32 * (i - 1), 16], STAR_LIT, visible=False))
    return layout(panel("pnl_stars", [0, 0], [256, 32], stars))


def change_equ():
    return layout(panel("pnl_change_root", [0, 0], [760, 320], [
        box("img_bg", [380, 160], [760, 320], touchEnabled=True, children=[
            text("lbl_title", [380, 286], "选择装备的喵人", 28, GOLD, outlineColor=BROWN, outlineSize=2),
            panel("pnl_listView", [30, 40], [700, 200]),
            button("btn_close", [726, 286], "X", size=[56, 56], font=24)])]))


def potion_screen():
    return layout(panel("pnl_potion_root", [0, 0], [760, 540], [
        box("img_up_bg", [380, 270], [760, 540], touchEnabled=True, children=[
            text("lbl_desc", [380, 496], "", 26, GOLD, outlineColor=BROWN, outlineSize=2),
            button("btn_close", [726, 504], "X", size=[56, 56], font=24),
            panel("pnl_bg", [40, 40], [680, 400])]),
        panel("pnl_screen", [0, 0], [760, 540], visible=False)]))


def cell(skill):
    kids = [
        box("img_bg", [165, 55], [330, 110]),
        image("img_head", [58, 55], "cart/headsword.png", size=[90, 90]),
        text("lbl_name", [118, 82], "", 24, WHITE, anchor=[0, 0.5]),
        text("lbl_lv", [118, 52], "Lv1", 22, GOLD, anchor=[0, 0.5]),
    ]
    if skill:
        kids += [text("lbl_skill_title", [200, 52], "技能点", 22, GREY, anchor=[0, 0.5]),
                 text("lbl_skill_count", [280, 52], "0", 24, GREEN, anchor=[0, 0.5])]
    else:
        kids += [image("img_exp_bg", [216, 22], BOX, size=[200, 18], scale9=True, capInsets=[6, 6, 4, 4]),
                 {"kind": "LoadingBar", "name": "img_exp_progress", "position": [216, 22], "size": [192, 12],
                  "image": EXP_BAR, "scale9": True, "percent": 0, "barDirection": "left"},
                 {"kind": "LoadingBar", "name": "img_exp_anim", "position": [216, 22], "size": [192, 12],
                  "image": EXP_FULL, "scale9": True, "percent": 0, "barDirection": "left", "visible": False},
                 image("img_promot", [250, 64], PROMOT, visible=False)]
    return layout(panel("pnl_cell", [0, 0], [330, 110], kids))


def bar(w, h, fill, edge):
    return framed_box(w, h, 5, 2, fill, edge)


def pictures():
    out = {
        "ui/" + CLOCK: (32, 32, coin(32, (220, 220, 230), (90, 90, 110))),
        "ui/" + EXP_BAR: (48, 12, bar(48, 12, (90, 170, 240, 255), (40, 90, 160, 255))),
        "ui/" + EXP_FULL: (48, 12, bar(48, 12, (250, 210, 70, 255), (180, 120, 20, 255))),
        "ui/" + PROMOT: (40, 40, glow(40, (120, 240, 120))),
    }
    # The heroes' heads (ui/cart/head*.png) come from tools/make_collect_layouts.py.
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    ui = os.path.join(args.res, "ui")
    for name, data in (("depot_material_source.json", source_popup()),
                       ("depot_material_source_endless.json", plain_row("无尽模式中获得")),
                       ("depot_material_source_arena.json", plain_row("竞技场中获得")),
                       ("depot_material_source_item.json", task_row()),
                       ("depot_material_source_text.json", text_row()),
                       ("depot_star_item_2.json", star_row()),
                       ("depot_change_equ.json", change_equ()),
                       ("depot_valuable_experience_skill.json", potion_screen()),
                       ("depot_valuable_experience_item.json", cell(False)),
                       ("depot_valuable_skill_item.json", cell(True))):
        write_json(os.path.join(ui, name), data)
    for name, (w, h, pixels) in sorted(pictures().items()):
        path = os.path.join(args.res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)
    sound = pathlib.Path(args.res) / "sound/ui/pop_2.wav"
    click(sound, 740, 0.05)
    print(sound)


if __name__ == "__main__":
    main()
