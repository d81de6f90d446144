#!/usr/bin/env python3
"""Writes the task hall's layouts under res/ui/ (the hall "task_main.json", the task list
"task_choose.json", the task card "task_item_1.json", the task detail "task_detail_2.json", the
sweep result "task_complete_sweep.json", the difficulty picker "task_difficulty.json" with its
button "task_difficulty_item.json" and the chapter chooser "task_lv_choose_1.json") and draws
the pictures they and the hall's code name, and the cards' release sound "sound/ui/pop.wav". Standard library,
and Pillow with the system's CJK font for the words of the new, cleared and emergency marks and the card's slime (run with /usr/bin/python3;
Debian: python3-pil); the output is the same on every run.

    tools/make_task_hall_layouts.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BOX, box, button, cjk_font, image, layout, panel, text, write_json  # noqa: E402
from make_sounds import click  # noqa: E402
from make_ui_images import framed_box, inside_polygon, render, write_png  # noqa: E402

GOLD, WHITE, BROWN, GREY = (255, 230, 160), (255, 255, 255), (60, 30, 0), (200, 200, 200)
COIN = "ui/common/shop_icon_money.png"
ENERGY = "ui/common/common_icon_energy.png"
ENTRIES = [("task_menu_main", (150, 110, 60)), ("task_menu_elite", (110, 70, 150)),
           ("task_menu_hour", (160, 60, 60)), ("task_menu_boss", (120, 40, 40)),
           ("task_menu_collection", (60, 130, 80)), ("task_menu_limit", (60, 90, 150)),
           ("task_menu_self", (60, 140, 150))]


def label(name, pos, s="", font=24, colour=WHITE, **kw):
    return text(name, pos, s, font, colour, outlineColor=BROWN, outlineSize=2, **kw)


def hall():
    return layout(panel("pnl_task_main", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], BOX, size=[1334, 750], scale9=True, capInsets=[16, 16, 8, 8]),
        label("lbl_title", [667, 700], "任务大厅", 36, GOLD),
        panel("pnl_list", [40, 30], [1254, 630]),
        button("btn_back", [70, 716], "返回", size=[120, 56], font=24),
    ]))


def choose():
    return layout(panel("pnl_task_choose", [0, 0], [1334, 750], [
        box("img_bg", [667, 360], [1000, 640], touchEnabled=True, children=[
            label("lb_title", [500, 610], "", 30, GOLD),
            panel("starLayer", [350, 560], [300, 30]),
            {"kind": "PageView", "name": "task_choose_pgv", "position": [80, 40], "size": [840, 520],
             "children": [panel("pnl_1", [0, 0], [840, 520])]},
            button("task_choose_btn_left", [40, 300], "<", size=[60, 100], font=30),
            button("task_choose_btn_right", [960, 300], ">", size=[60, 100], font=30),
            panel("task_choose_pnl_curPage", [400, 10], [200, 24]),
            box("pnl_bg", [500, 320], [600, 120], visible=False, children=[
                label("lb_emergency", [300, 60], "紧急任务已完成", 28, GOLD)]),
            panel("pnl_other", [700, 580], [280, 60], visible=False, children=[
                button("btn_rank", [70, 30], "排行", size=[120, 54], font=24),
                button("btn_shop", [210, 30], "兑换", size=[120, 54], font=24)]),
        ]),
        button("task_choose_btn_back", [70, 716], "返回", size=[120, 56], font=24),
    ]))


def card():
    return layout(panel("pnl_task_item", [0, 0], [262, 241], [
        button("task_list_btn_task_mode", [131, 120], "", size=[262, 241], children=[
            image("img_monster", [131, 130], "ui/task/task_card_monster.png"),
            image("task_list_img_emer", [40, 200], "ui/task/task_list_img_emer.png", visible=False),
            panel("task_list_pnl_new_clear", [152, 170], [100, 60], children=[
                image("task_list_img_new", [60, 30], "ui/task/task_list_img_new.png", visible=False),
                image("task_list_img_clear", [56, 30], "ui/task/task_list_img_clear.png", visible=False)]),
            label("task_list_lbl_number", [40, 200], "", 26, GOLD),
            label("task_list_lbl_task", [131, 50], "", 24),
            label("task_list_lbl", [131, 20], "", 20, GREY),
        ]),
    ]))


def detail():
    def type_panel(name, rows):
        kids = []
        for i, (cap, lb) in enumerate(rows):
            kids.append(label(lb + "_cap", [10, 90 - 40 * i], cap, 22, GOLD, anchor=[0, 0.5]))
            kids.append(label(lb, [170, 90 - 40 * i], "", 22, WHITE, anchor=[0, 0.5]))
        return panel(name, [560, 300], [360, 120], kids, visible=False)

    return layout(panel("pnl_task_detail", [0, 0], [1334, 750], [
        box("task_detail_pnl_2", [667, 360], [1000, 600], touchEnabled=True, children=[
            label("task_detail_lbl_task_name", [500, 560], "", 32, GOLD),
            image("task_detail_img_clear", [840, 540], "ui/task/task_list_img_clear.png", visible=False),
            text("task_detail_lbl_task_detail", [60, 460], "", 22, WHITE, anchor=[0, 1],
                 size=[460, 120], ignoreContentAdaptWithSize=False),
            type_panel("pnl_main", [("奖励金币", "lb_main_reward"), ("消耗金币", "lb_main_require"),
                                    ("消耗体力", "lb_main_energy")]),
            type_panel("pnl_elite", [("奖励金币", "lb_elite_reward"), ("消耗体力", "lb_elite_energy"),
                                     ("剩余次数", "lb_elite_count")]),
            type_panel("pnl_hour", [("消耗体力", "lb_hour_energy"), ("剩余次数", "lb_hour_count")]),
            type_panel("pnl_boss", [("剩余次数", "lb_boss_count")]),
            panel("task_detail_pnl_new", [60, 132], [880, 172], [
                image("img_drop_icon", [40, 150], "ui/task/task_drop_icon.png"),
                label("lb_drop_text", [130, 150], "可能掉落", 22, GOLD),
                panel("pnl_drop", [0, 0], [880, 130])]),
            panel("task_detail_layer_sweep", [500, 20], [480, 110], [
                button("task_detail_btn_sweep", [100, 55], "扫荡", size=[180, 70], font=28),
                button("task_detail_btn_accept", [360, 55], "开始", size=[180, 70], font=28),
                label("task_detail_sweep_count", [100, 5], "", 18)], visible=False),
            panel("task_detail_layer_nosweep", [500, 20], [480, 110], [
                button("task_detail_btn_accept", [360, 55], "开始", size=[180, 70], font=28)]),
            panel("pnl_coin", [40, 490], [240, 50]),
            panel("pnl_jade", [290, 490], [240, 50]),
            panel("pnl_energy", [540, 490], [240, 50]),
            button("task_detail_btn_back", [950, 560], "X", size=[60, 60], font=26),
        ]),
    ]))


def sweep():
    return layout(panel("pnl_task_sweep", [0, 0], [1334, 750], [
        box("img_bg", [667, 375], [760, 520], touchEnabled=True, children=[
            label("lbl_title", [380, 490], "扫荡结果", 30, GOLD),
            label("desp_lb_exp", [200, 430], "经验", 24, GOLD),
            label("label_exp", [300, 430], "", 24),
            image("desp_img_coin", [430, 430], COIN),
            label("desp_lb_coin", [480, 430], "金币", 24, GOLD),
            label("label_coin", [570, 430], "", 24),
            label("label_lv", [380, 390], "", 22, visible=False),
            image("img_lvup", [560, 390], "ui/task/task_img_lvup.png", visible=False),
            label("label_sweepCount", [380, 360], "", 20, visible=False),
            panel("layer_drop", [40, 110], [680, 230]),
            button("btn_back", [140, 55], "返回", size=[180, 64], font=26),
            button("btn_sweep", [380, 55], "再次扫荡", size=[180, 64], font=26),
            button("btn_confirm", [620, 55], "确定", size=[180, 64], font=26),
        ]),
    ]))


def difficulty():
    return layout(panel("pnl_task_difficulty", [0, 0], [1334, 750], [
        box("img_bg", [667, 375], [820, 460], touchEnabled=True, children=[
            label("lb_title", [410, 420], "", 30, GOLD),
            label("lb_energy_cap", [200, 370], "消耗体力", 22, GOLD),
            label("lb_energy", [300, 370], "", 22),
            label("lb_count_cap", [500, 370], "剩余次数", 22, GOLD),
            label("lb_count", [600, 370], "", 22),
            panel("pnl_list", [40, 60], [740, 270]),
            button("btn_close", [790, 430], "X", size=[60, 60], font=26),
        ]),
    ]))


def difficulty_item():
    return layout(panel("pnl_difficulty_item", [0, 0], [240, 260], [
        button("btn_item", [120, 130], "", size=[220, 240], children=[
            image("Image_3", [110, 120], "ui/common/difficulty_1.png")]),
    ]))


def lv_choose():
    return layout(panel("pnl_task_lv_choose", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], BOX, size=[1334, 750], scale9=True, capInsets=[16, 16, 8, 8]),
        panel("task_img_bg", [40, 440], [420, 260], [
            image("icon_3", [110, 130], "ui/task/task_lv_choose/task_lv_npc.png"),
            image("icon_3_1", [300, 190], "ui/task/task_lv_choose/task_lv_bubble.png"),
            label("lbl_txt", [300, 190], "选择章节吧~", 22, BROWN)]),
        {"kind": "ListView", "name": "task_lv_lsv", "position": [520, 60], "size": [640, 620],
         "direction": "vertical", "itemsMargin": 10, "children": [
             button("task_lv_btn_mode", [320, 60], "", size=[600, 120])]},
        button("task_lv_btn_back", [70, 716], "返回", size=[120, 56], font=24),
    ]))


def star(size, fill, edge):
    c = size / 2
    pts = []
    for k in range(10):
        r = (size / 2 - 1) if k % 2 == 0 else (size / 2 - 1) * 0.45
        a = math.pi / 2 + k * math.pi / 5
        pts.append((c + r * math.cos(a), c - r * math.sin(a)))

    def shade(x, y):
        return fill if inside_polygon(x, y, pts) else None
    return render(size, size, shade)


def stamp(w, h, words, size, fill, edge):
    """A cleared stamp: a rounded frame with its word in white, outlined in the frame's colour."""
    from PIL import Image, ImageDraw
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, w - 2, h - 2], radius=h // 3, fill=fill, outline=edge, width=3)
    f = cjk_font(size)
    l, t, r, b = d.textbbox((0, 0), words, font=f, stroke_width=2)
    d.text(((w - (r - l)) / 2 - l, (h - (b - t)) / 2 - t), words, font=f, fill=(255, 255, 255, 255),
           stroke_width=2, stroke_fill=edge)
    px = list(img.getdata())
    return [px[y * w:(y + 1) * w] for y in range(h)]


def emergency_mark(size):
    """The emergency mark: a red round stamp with the word 急."""
    from PIL import Image, ImageDraw
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    edge = (120, 20, 10, 255)
    d.ellipse([1, 1, size - 2, size - 2], fill=(220, 50, 40, 255), outline=(255, 220, 120, 255), width=3)
    f = cjk_font(int(size * 0.55))
    l, t, r, b = d.textbbox((0, 0), "急", font=f, stroke_width=2)
    d.text(((size - (r - l)) / 2 - l, (size - (b - t)) / 2 - t), "急", font=f, fill=(255, 255, 255, 255),
           stroke_width=2, stroke_fill=edge)
    px = list(img.getdata())
    return [px[y * size:(y + 1) * size] for y in range(size)]


def card_monster(size):
    """The card's monster: a green slime with eyes in the card's round frame."""
    from PIL import Image, ImageDraw
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, size - 2, size - 2], fill=(90, 70, 60, 255), outline=(200, 170, 120, 255), width=4)
    u = size / 120
    d.ellipse([24 * u, 96 * u, 96 * u, 106 * u], fill=(50, 40, 35, 255))                 # shadow
    d.pieslice([22 * u, 34 * u, 98 * u, 150 * u], 180, 360, fill=(110, 200, 90, 255))     # dome
    d.rectangle([22 * u, 91 * u, 98 * u, 100 * u], fill=(110, 200, 90, 255))              # base
    d.ellipse([36 * u, 44 * u, 52 * u, 56 * u], fill=(200, 250, 190, 255))                # shine
    for x in (46, 68):
        d.ellipse([x * u, 62 * u, (x + 10) * u, 76 * u], fill=(255, 255, 255, 255))
        d.ellipse([(x + 3) * u, 66 * u, (x + 8) * u, 74 * u], fill=(30, 30, 30, 255))
    d.arc([52 * u, 76 * u, 70 * u, 88 * u], 20, 160, fill=(40, 90, 40, 255), width=max(1, int(2 * u)))
    px = list(img.getdata())
    return [px[y * size:(y + 1) * size] for y in range(size)]


def pictures():
    out = {}
    for name, colour in ENTRIES:
        out["ui/task/%s.png" % name] = (220, 420, framed_box(220, 420, 24, 6, colour + (255,), (240, 210, 150, 255)))
    out["ui/task/task_card_monster.png"] = (120, 120, card_monster(120))
    out["ui/task/task_list_img_emer.png"] = (56, 56, emergency_mark(56))
    out["ui/task/task_list_img_new.png"] = (64, 36, stamp(64, 36, "新", 24, (230, 80, 60, 255), (120, 30, 20, 255)))
    out["ui/task/task_list_img_clear.png"] = (104, 44, stamp(104, 44, "已通关", 26, (50, 150, 70, 255),
                                                             (20, 80, 30, 255)))
    out["ui/task/task_drop_icon.png"] = (40, 40, framed_box(40, 40, 8, 3, (120, 90, 40, 255), (255, 230, 160, 255)))
    out["ui/task/task_img_lvup.png"] = (80, 36, framed_box(80, 36, 10, 3, (230, 160, 40, 255), (255, 255, 255, 255)))
    out["ui/task/task_lv_choose/task_lv_npc.png"] = (160, 200, framed_box(160, 200, 40, 5, (150, 110, 70, 255),
                                                                          (230, 200, 150, 255)))
    out["ui/task/task_lv_choose/task_lv_bubble.png"] = (220, 100, framed_box(220, 100, 30, 4, (255, 250, 235, 255),
                                                                            (120, 90, 50, 255)))
    out["ui/task/task_lv_choose/task_lv_red_star.png"] = (40, 40, star(40, (230, 60, 50, 255), None))
    out["ui/task/task_lv_choose/task_lv_gray_star.png"] = (40, 40, star(40, (130, 130, 130, 255), None))
    out["ui/common/common_small_star.png"] = (24, 24, star(24, (255, 210, 60, 255), None))
    for k, colour in enumerate([(80, 170, 90), (70, 120, 190), (190, 70, 60), (140, 70, 170)], start=1):
        out["ui/common/difficulty_%d.png" % k] = (200, 200, framed_box(200, 200, 30, 6, colour + (255,),
                                                                       (255, 235, 180, 255)))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    ui = os.path.join(args.res, "ui")
    for name, data in (("task_main.json", hall()), ("task_choose.json", choose()), ("task_item_1.json", card()),
                       ("task_detail_2.json", detail()), ("task_complete_sweep.json", sweep()),
                       ("task_difficulty.json", difficulty()), ("task_difficulty_item.json", difficulty_item()),
                       ("task_lv_choose_1.json", lv_choose())):
        write_json(os.path.join(ui, name), data)
    for name, (w, h, pixels) in sorted(pictures().items()):
        path = os.path.join(args.res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(path)
    # The card's release sound.
    import pathlib
    click(pathlib.Path(args.res) / "sound/ui/pop.wav", 1100, 0.05)
    print(os.path.join(args.res, "sound/ui/pop.wav"))


if __name__ == "__main__":
    main()
