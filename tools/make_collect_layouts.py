#!/usr/bin/env python3
"""Writes the layouts of the collection tasks ("task_collect.json") and of the hot-spring trial
("task_self_scene.json") under res/ui/, and draws the pictures they and the collection table
name: the heroes' heads (ui/cart/head*.png), the harvest and start buttons
(ui/common/common_btn_21.png, common_btn_22.png), the coin (ui/common/gold.png), the task
pictures (ui/collect_task/), the progress bar, and the trial's rank font
(ui/fonts/num_blue_30.fnt over the blue digit sheet). Standard library only; the output is the
same on every run.

    /usr/bin/python3 tools/make_collect_layouts.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import box, button, image, layout, panel, small, text, write_layouts  # noqa: E402
from make_ui_images import framed_box, write_png  # noqa: E402

TRIALS_MAX = 5  # TASK_SELF_TIMES_MAX
GOLD, WHITE, BROWN, GREY = (255, 230, 160), (255, 255, 255), (60, 30, 0), (169, 171, 165)

HEADS = {  # hero id order: sword, bow, double knife, hand sword, spear, cannon, hammer, katana
    "headsword.png": (200, 90, 70), "headbow.png": (90, 170, 90), "headdoubleknife.png": (150, 90, 190),
    "headhandsowrd.png": (210, 170, 70), "headspear.png": (80, 140, 210), "headcannon.png": (120, 120, 120),
    "headhammer.png": (170, 110, 60), "headkatana.png": (210, 80, 140),
}

PICTURES = {
    # path under res/: (width, height, radius, border, fill, edge)
    "ui/common/common_btn_21.png": (160, 56, 16, 4, (220, 150, 40, 255), (255, 230, 160, 255)),
    "ui/common/common_btn_22.png": (160, 56, 16, 4, (70, 150, 70, 255), (200, 255, 200, 255)),
    "ui/common/gold.png": (96, 96, 44, 8, (250, 200, 40, 255), (150, 100, 0, 255)),
    "ui/collect_task/collect_card.png": (64, 64, 14, 5, (60, 45, 35, 235), (230, 190, 110, 255)),
    "ui/collect_task/collect_role_bg.png": (110, 90, 14, 4, (40, 30, 25, 220), (200, 170, 110, 255)),
    "ui/collect_task/collect_bar_bg.png": (250, 34, 14, 3, (30, 30, 30, 230), (200, 200, 200, 255)),
    "ui/collect_task/collect_bar.png": (240, 24, 10, 0, (90, 200, 90, 255), (90, 200, 90, 255)),
    "ui/collect_task/collect_right.png": (40, 40, 10, 5, (80, 200, 80, 255), (20, 90, 20, 255)),
    "ui/collect_task/collect_forest.png": (150, 100, 12, 5, (60, 130, 60, 255), (200, 240, 160, 255)),
    "ui/collect_task/collect_mine.png": (150, 100, 12, 5, (110, 100, 120, 255), (220, 210, 240, 255)),
    "ui/collect_task/collect_spring.png": (150, 100, 12, 5, (60, 120, 170, 255), (190, 230, 255, 255)),
    "ui/collect_task/collect_bg.png": (64, 64, 0, 0, (50, 70, 60, 255), (50, 70, 60, 255)),
}

CARD_W, CARD_H = 290, 430


def card():
    """The card template of one collection task."""
    return panel("pnl_mode", [0, 0], [CARD_W, CARD_H], [
        image("img_card_bg", [CARD_W / 2, CARD_H / 2], "ui/collect_task/collect_card.png", size=[CARD_W, CARD_H],
              scale9=True, capInsets=[16, 16, 16, 16]),
        text("lbl_task_title", [145, 400], "", 26, GOLD, outlineColor=BROWN, outlineSize=2),
        image("img_photo", [145, 320], "ui/collect_task/collect_forest.png"),
        text("lbl_time_title", [80, 250], "任务耗时", 22, WHITE),
        text("lbl_time", [200, 250], "", 22, GOLD),
        image("img_role_bg", [145, 180], "ui/collect_task/collect_role_bg.png", touchEnabled=True),
        panel("pnl_role_head", [100, 140], [90, 90], [
            image("img_head", [45, 50], "ui/cart/headsword.png", scale=0.8),
            text("lbl_fc", [45, 8], "", 20, GOLD, outlineColor=BROWN, outlineSize=1)], visible=False),
        box("img_material_bg", [145, 100], [260, 50], children=[
            text("lbl_title", [45, 25], "可获得", 20, WHITE),
            image("img_material", [110, 25], "ui/common/gold.png", scale=0.45),
            text("lbl_material_num", [195, 25], "???/小时", 20, GOLD)]),
        button("btn_begin", [145, 38], "", size=[160, 56], normal="ui/common/common_btn_22.png",
               pressed="ui/common/common_btn_22.png", disabled="ui/common/common_btn_22.png", scale9=False,
               visible=False, children=[text("lbl_begin", [80, 28], "开始", 24, WHITE, outlineColor=BROWN, outlineSize=1)]),
        image("img_bar_bg", [145, 38], "ui/collect_task/collect_bar_bg.png", visible=False, children=[
            {"kind": "LoadingBar", "name": "img_bar", "position": [125, 17], "image": "ui/collect_task/collect_bar.png",
             "percent": 0},
            text("lbl_bar", [125, 17], "", 18, WHITE, outlineColor=BROWN, outlineSize=1)]),
    ], visible=False)


def head():
    """The entry template of the hero strip."""
    return panel("pnl_head_mode", [0, 0], [110, 110], [
        image("img_head", [55, 55], "ui/cart/headsword.png", touchEnabled=True),
        image("img_right", [90, 90], "ui/collect_task/collect_right.png", visible=False),
    ], visible=False)


def collect():
    return panel("pnl_collect_root", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/collect_task/collect_bg.png", size=[1334, 750]),
        panel("pnl_content", [0, 0], [1334, 750], [
            text("lbl_title", [667, 700], "采集任务", 40, GOLD, outlineColor=BROWN, outlineSize=2),
            {"kind": "ListView", "name": "ltv_task", "position": [40, 100], "size": [1254, 440],
             "direction": "horizontal", "itemMargin": 20, "listGravity": "center"},
            box("img_ltv_head_bg", [667, 72], [1000, 130], visible=False, children=[
                {"kind": "ListView", "name": "ltv_role", "position": [20, 10], "size": [880, 110],
                 "direction": "horizontal", "itemMargin": 10, "listGravity": "center"},
                small("btn_close", [940, 65], "关闭", size=(90, 56))]),
            card(),
            head(),
        ]),
        small("btn_back", [80, 700], "返回"),
    ])


def trial():
    digits = []
    for i in range(1, TRIALS_MAX + 1):
        digits.append(image("pvp_num1_%d" % i, [20 + (i - 1) * 38, 20], "ui/pvp/pvp_num.png"))
        digits.append(image("pvp_num1_%d_g" % i, [20 + (i - 1) * 38, 20], "ui/pvp/pvp_num_g.png", visible=False))
    left, right = [], []
    for s in range(1, 9):
        own = s <= 4
        col, row = (s - 1) % 2, ((s - 1) % 4) // 2
        x = (380 - col * 150 - row * 40) if own else (954 + col * 150 + row * 40)
        y = 400 - row * 110
        (left if own else right).append(panel("pvp_pnl_player%d" % s, [x, y], [0, 0]))
        if not own:
            right.append(panel("pvp_pnl_showAni%d" % s, [x, y], [0, 0]))
    return panel("pnl_self_root", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/pvp/pvp_bg.png", size=[1334, 750]),
        panel("pnl_content", [0, 0], [1334, 750], [
            text("lbl_title", [667, 700], "温泉任务", 36, GOLD, outlineColor=BROWN, outlineSize=2),
            panel("pnl_left", [0, 0], [667, 750], left),
            panel("pnl_right", [0, 0], [1334, 750], right),
            box("pnl_rank", [667, 610], [160, 80], children=[
                text("lbl_rank_title", [80, 58], "排名", 22, GOLD),
                {"kind": "TextBMFont", "name": "pvp_lbl_myRank", "position": [80, 26], "text": "",
                 "font": "fonts/num_blue_30.fnt"}]),
            box("pnl_bp_left", [300, 160], [260, 60], children=[
                text("lbl_current_title", [70, 30], "我方战力", 22, GOLD),
                text("lb_currentBP", [190, 30], "0", 26, WHITE)]),
            box("pnl_bp_right", [1034, 160], [260, 60], children=[
                text("lbl_history_title", [70, 30], "守擂战力", 22, GOLD),
                text("lb_historyBP", [190, 30], "0", 26, WHITE)]),
            image("img_txt_formation", [300, 520], "ui/pvp/pvp_formation_hint.png", children=[
                text("lbl_formation_hint", [100, 25], "请先设置出战阵容", 20, WHITE)]),
            button("pvp_btn_fight", [667, 380], "", size=[150, 150], normal="ui/pvp/pvp_btn_fight.png",
                   pressed="ui/pvp/pvp_btn_fight.png", disabled="ui/pvp/pvp_btn_fighted.png", scale9=False,
                   children=[image("pvp_fight", [75, 75], "ui/pvp/pvp_shuangjian.png"),
                             image("pvp_icon", [120, 125], "ui/pvp/pvp_icon.png")]),
            image("pvp_img_time", [667, 280], "ui/pvp/pvp_time_bg.png", visible=False, children=[
                text("pvp_lbl_time", [75, 20], "", 22, WHITE)]),
            small("pvp_btn_formation", [150, 230], "出战阵容", size=(150, 56), children=[
                image("img_icon", [140, 50], "ui/pvp/pvp_icon.png")]),
            small("pvp_btn_leaderboard", [1200, 370], "排行榜"),
        ]),
        small("pvp_btn_back", [80, 700], "返回"),
        small("pvp_btn_help", [1260, 700], "规则", size=(110, 56)),
        panel("pvp_img_fightNum", [1110, 600], [TRIALS_MAX * 38 + 4, 40], digits),
    ])


def pictures(res):
    for name, rgb in sorted(HEADS.items()):
        path = os.path.join(res, "ui", "cart", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, 90, 90, framed_box(90, 90, 20, 5, rgb + (255,), (255, 240, 200, 255)))
    for rel, (w, h, r, b, fill, edge) in sorted(PICTURES.items()):
        path = os.path.join(res, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, framed_box(w, h, r, b, fill, edge))


def rank_font(res):
    """The trial's rank digits: the blue digit sheet's glyphs under the rank font's name."""
    with open(os.path.join(res, "ui", "fonts", "buff_blue.fnt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    body = [ln for ln in lines if not ln.startswith("#")]
    with open(os.path.join(res, "ui", "fonts", "num_blue_30.fnt"), "w", encoding="utf-8") as f:
        f.write("# num_blue_30: the hot-spring trial's rank; the blue digit sheet's cells.\n")
        f.write("\n".join(body) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res"))
    a = ap.parse_args()
    write_layouts(os.path.join(a.res, "ui"), [
        ("task_collect.json", layout(collect())),
        ("task_self_scene.json", layout(trial())),
    ])
    pictures(a.res)
    rank_font(a.res)


if __name__ == "__main__":
    main()
