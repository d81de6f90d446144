#!/usr/bin/env python3
"""Writes the layouts of the team formation screens, the skill sequence editor, the battle
backpack, the older team slot editor, the older formation screen and the roguelike demo's skill
editor under res/ui/ (tw-layout files). Run it again after
changing it; the output is the same on every run.

    tools/make_formation_layouts.py [--out DIR]     (default: res/ui of this checkout)
"""
import argparse
import json
import os


def W(kind, name, pos=(0, 0), size=None, anchor=None, children=(), **kw):
    w = {"kind": kind, "name": name, "position": list(pos)}
    if size is not None:
        w["size"] = list(size)
    if anchor is not None:
        w["anchor"] = list(anchor)
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def panel(name, pos, size, colour=None, opacity=None, **kw):
    if colour is not None:
        kw["backgroundColor"] = list(colour)
        kw["backgroundOpacity"] = 255 if opacity is None else opacity
    return W("Panel", name, pos, size, **kw)


def image(name, img, pos, size, anchor=(0.5, 0.5), **kw):
    return W("ImageView", name, pos, size, anchor, image=img, **kw)


def text(name, s, pos, size=20, **kw):
    return W("Text", name, pos, text=s, fontSize=size, wrap=False, **kw)


def button(name, img, pos, size, title="", **kw):
    return W("Button", name, pos, size, normal=img, title=title, fontSize=24, **kw)


HEADS = [(30 + i * 322, 300) for i in range(4)]  # lower-left corners of the four slot panels


def formation_scene():
    heads = [panel("pnl_head_%d" % (i + 1), p, (300, 430)) for i, p in enumerate(HEADS)]
    return W("Panel", "Panel_root", (0, 0), (1334, 750), children=[
        image("img_bg", "formation_2/formation_bg.png", (667, 375), (1334, 750), children=[
            panel("pnl_role", (0, 0), (1334, 280)),
        ] + heads),
        button("btn_back", "common/btn_back.png", (60, 705), (90, 70), title="返回"),
        button("btn_bag", "formation_2/btn_bag.png", (1260, 330), (90, 90), title="背包"),
    ])


def formation_role_layer():
    return W("Panel", "Panel_role_layer", (0, 0), (1334, 280), children=[
        image("img_bg", "formation_2/formation_role_bg.png", (530, 140), (1040, 250), children=[
            panel("pnl_gridview_role", (20, 30), (1000, 190), colour=(48, 40, 30), opacity=160),
        ]),
        image("Image_btn_bg", "formation_2/formation_start_bg.png", (1180, 140), (260, 250), children=[
            image("img_fight_count", "formation_2/formation_fight.png", (50, 200), (50, 50)),
            text("lbl_fight_count", "0", (150, 200), 28),
            button("btn_start", "formation_2/btn_start.png", (130, 90), (200, 110), children=[
                image("img_sd", "formation_2/formation_fight_word.png", (100, 55), (60, 60)),
                image("img_ok", "formation_2/formation_ok_word.png", (100, 55), (60, 60)),
            ]),
        ]),
    ])


def formation_head():
    return W("Panel", "Panel_head", (0, 0), (130, 170), children=[
        image("headImage", "common/none.png", (65, 100), (110, 110)),
        image("shangzhenImage", "formation_2/formation_up.png", (105, 140), (40, 40)),
        image("zhenwangImage", "formation_2/formation_dead.png", (65, 100), (80, 80)),
        image("Image_15", "formation_2/bar_bg.png", (65, 32), (110, 12)),
        W("LoadingBar", "hpProgress", (65, 32), (110, 12), (0.5, 0.5), image="formation_2/bar_hp.png", percent=100),
        image("Image_16", "formation_2/bar_bg.png", (65, 16), (110, 12)),
        W("LoadingBar", "apProgress", (65, 16), (110, 12), (0.5, 0.5), image="formation_2/bar_ap.png", percent=100),
        text("lb_lv", "1", (20, 150), 20),
        image("lightImage", "formation_2/formation_skill_frame.png", (65, 100), (120, 120), visible=False),
    ])


def step_panels(prefix="pnl_"):
    # steps 1-3 in a row, the big step 4 beneath them
    spots = [(10, 110), (100, 110), (190, 110), (95, 0)]
    return [panel("%s%d" % (prefix, i + 1), p, (90, 100)) for i, p in enumerate(spots)]


def formation_head_item():
    return W("Panel", "Panel_card", (0, 0), (300, 430), colour=(72, 58, 44), opacity=200, children=[
        image("img_head_bg", "formation_2/formation_head_bg.png", (150, 340), (150, 150), children=[
            image("img_head", "common/none.png", (75, 75), (130, 130)),
        ]),
        image("img_skill_bg", "formation_2/formation_skill_bg.png", (150, 160), (290, 220), anchor=(0.5, 0.5),
              children=step_panels()),
        button("btn_edit_skill", "formation_2/btn_edit.png", (150, 25), (180, 44), children=[
            text("lbl_edit_skill", "编辑技能", (90, 22), 22),
        ]),
    ])


def formation_skill_item_2():
    pieces = [image("img_skill_bg_%d" % i, "formation_2/formation_skill_frame_%d.png" % i, (45, 45), (90, 90))
              for i in range(1, 5)]
    return W("Panel", "Panel_step", (0, 0), (100, 100), children=[
        image("img_skill_bg", "formation_2/formation_skill_frame.png", (50, 50), (90, 90), children=pieces + [
            image("img_count", "formation_2/formation_1.png", (12, 78), (24, 24)),
            image("img_skill_icon", "common/none.png", (45, 50), (70, 70)),
            image("img_skill_name_bg", "formation_2/name_bg.png", (45, 8), (90, 22)),
            text("lbl_skill_name", "", (45, 8), 16),
            image("img_lock", "formation_2/formation_lock.png", (45, 45), (40, 40)),
        ]),
    ])


def formation_scene_skill_match():
    heads = [panel("pnl_head_%d" % (i + 1), p, (300, 430)) for i, p in enumerate(HEADS)]
    return W("Panel", "Panel_root", (0, 0), (1334, 750), children=heads + [
        panel("pnl_role", (0, 0), (1334, 280)),
    ])


def formation_skill_layer():
    return W("Panel", "Panel_skill_layer", (0, 0), (1334, 280), children=[
        image("img_bg", "formation_2/formation_role_bg.png", (667, 140), (1240, 250), children=[
            panel("pnl_skill_bg", (20, 30), (1200, 190), colour=(40, 34, 60), opacity=170),
        ]),
    ])


def formation_head_item_2():
    return W("Panel", "Panel_card", (0, 0), (300, 430), colour=(58, 50, 80), opacity=220, children=[
        image("img_head_bg", "formation_2/formation_head_bg.png", (150, 340), (150, 150), children=[
            image("img_head", "common/none.png", (75, 75), (130, 130)),
        ]),
        image("img_skill_pnl_bg", "formation_2/formation_skill_bg.png", (150, 160), (290, 220), children=step_panels()),
        button("btn_edit_skill", "formation_2/btn_edit.png", (150, 25), (180, 44), children=[
            text("lbl_compelete", "完成", (90, 22), 22),
        ]),
    ])


def formation_skill_item():
    return W("Panel", "Panel_skill", (0, 0), (130, 170), children=[
        image("img_skill_bg", "formation_2/formation_skill_frame.png", (65, 100), (110, 110), children=[
            image("img_skill", "common/none.png", (55, 55), (90, 90)),
            text("lbl_skill_name", "", (55, -12), 18),
        ]),
        image("img_up", "formation_2/formation_up.png", (110, 150), (36, 36)),
        image("img_lv_bg", "formation_2/lv_bg.png", (25, 150), (44, 28), children=[
            text("lbl_lv_count", "1", (22, 14), 18),
        ]),
    ])


def bag_layer_1():
    frames = [image("img_%d" % i, "bag/bag_select.png", (i * 140 - 55, 95), (130, 130), visible=False)
              for i in range(1, 6)]
    arrows = [image("img_arrow_%d" % i, "bag/bag_arrow.png", (i * 140 - 55, 0), (30, 20), visible=False)
              for i in range(1, 6)]
    return W("Panel", "Panel_root", (0, 0), (1334, 750), children=[
        panel("pnl_bg", (0, 0), (1334, 750), colour=(0, 0, 0), opacity=90, touchEnabled=True),
        panel("pnl_action", (317, 40), (700, 240), colour=(66, 52, 40), opacity=235, children=[
            button("btn_left", "bag/bag_left.png", (20, 120), (30, 60)),
            button("btn_right", "bag/bag_right.png", (680, 120), (30, 60)),
            image("img_type_bg", "bag/bag_type_bg.png", (350, 120), (620, 220), children=[
                W("PageView", "pgv", (0, 0), (620, 220), children=[
                    panel("pnl_bg_1", (0, 0), (620, 220), children=frames),
                    panel("pnl_bg_2", (0, 0), (620, 220)),
                ]),
            ]),
        ]),
        panel("pnl_item_bg", (317, 290), (700, 380), visible=False, children=[
            image("img_item_bg", "bag/bag_item_bg.png", (350, 10), (680, 330), anchor=(0.5, 0), scale9=True,
                  children=arrows[:0]),
            image("img_name_bg", "bag/bag_name_bg.png", (350, 340), (220, 40), children=[
                image("img_name", "bag/bag_name_agentia.png", (110, 20), (160, 30)),
            ]),
        ] + arrows),
        button("btn_bag", "bag/btn_bag_close.png", (1260, 80), (100, 100), title="关闭"),
    ])


def edit_team():
    slaves = []
    for i in range(4):
        slaves.append(panel("Panel_slave_%d" % (i + 1), (40 + i * 150, 20), (130, 160), colour=(80, 64, 48), children=[
            image("Image_portrait", "common/none.png", (65, 85), (110, 120)),
            button("Button_remove", "common/btn_remove.png", (115, 145), (36, 36), title="x"),
        ]))
    return W("Panel", "Panel_root", (0, 0), (1334, 750), colour=(30, 26, 22), opacity=200, children=[
        panel("Panel_title", (367, 660), (600, 70), children=[text("Label_text", "编辑队伍", (300, 35), 32)]),
        panel("Panel_slaves", (347, 460), (640, 200), children=slaves),
        panel("Panel_role_list", (347, 110), (640, 340), colour=(56, 46, 36), children=[
            W("ScrollView", "ScrollView_role_list", (10, 10), (620, 320), direction="vertical",
              innerSize=[620, 320], bounce=False, children=[
                  W("Widget", "Panel_role_origin", (10, 170), (140, 140)),
                  W("Widget", "Panel_role_right", (162, 170), (140, 140)),
                  W("Widget", "Panel_role_down", (10, 20), (140, 140)),
              ]),
        ]),
        panel("Panel_role_clone", (0, 0), (140, 140), colour=(90, 72, 54), visible=False, children=[
            image("Image_icon", "common/none.png", (70, 75), (110, 110), touchEnabled=True),
            text("Label_level", "1", (120, 15), 20),
            panel("Panel_selected", (0, 0), (140, 140), colour=(40, 160, 60), opacity=90),
        ]),
        button("Button_confirm", "common/btn_confirm.png", (667, 60), (200, 70), title="确定"),
    ])


# ---- the older formation screen and the roguelike demo's skill editor ----

PADS = [(10 + 205 * i, 60) for i in range(4)]  # lower-left corners of the four pad holders


def formation():
    pads = [panel("roleLayer%d" % (i + 1), p, (190, 260)) for i, p in enumerate(PADS)]
    return W("Panel", "Panel_root", (0, 0), (1334, 750), children=[
        image("img_bg", "formation_2/formation_bg.png", (667, 375), (1334, 750)),
        panel("pnl_edit_role", (0, 0), (1334, 750), colour=(20, 60, 110), opacity=70),
        image("titleImage", "formation/formation_title_maoxian.png", (480, 700), (260, 70)),
        image("img_fight_point", "formation_2/formation_fight.png", (760, 700), (50, 50)),
        text("fightPoint", "0", (840, 700), 28),
        panel("formationLayer", (100, 170), (830, 380), colour=(60, 46, 32), opacity=120, children=pads + [
            image("img_follower", "formation_2/formation_head_bg.png", (780, 330), (90, 90), touchEnabled=True),
        ]),
        panel("listBgLayer", (1010, 150), (310, 500), colour=(48, 40, 30), opacity=180, children=[
            panel("listLayer", (5, 5), (300, 490)),
            button("btnLeftPage", "formation_2/formation_skill_frame_1.png", (-20, 250), (40, 80)),
            button("btnRightPage", "formation_2/formation_skill_frame_2.png", (330, 250), (40, 80)),
        ]),
        button("btn_tab_cat", "formation_2/btn_edit.png", (1090, 680), (140, 44), title="猫咪"),
        button("btn_tab_follower", "formation_2/btn_edit.png", (1240, 680), (140, 44), title="随从"),
        button("btn_edit_role", "formation_2/btn_edit.png", (1165, 700), (180, 50), children=[
            text("lbl_edit_role", "编辑角色", (90, 25), 22),
        ]),
        text("lb_editSkill", "编辑技能时点击头像", (1165, 120), 20),
        button("startBtn", "formation_2/btn_start.png", (760, 90), (200, 110), children=[
            image("startTextFight", "formation_2/formation_fight_word.png", (100, 55), (60, 60)),
            image("startTextOK", "formation_2/formation_ok_word.png", (100, 55), (60, 60), visible=False),
        ]),
        button("backBtn", "common/btn_back.png", (60, 705), (90, 70), title="返回"),
        button("bagBtn", "formation_2/btn_bag.png", (50, 330), (90, 90), title="背包"),
        button("cartBtn", "common/btn_confirm.png", (1280, 40), (90, 60), visible=False),
    ])


def formation_role():
    return W("Panel", "Panel_pad", (0, 0), (190, 260), children=[
        image("baseImage", "formation_2/formation_head_bg.png", (95, 40), (170, 60)),
        image("baseLightImage", "formation_2/formation_skill_frame.png", (95, 40), (180, 70), visible=False),
        image("numImage", "formation_2/formation_1.png", (20, 240), (30, 30), visible=False),
        panel("roleAnimLayer", (0, 40), (190, 210)),
    ])


def rougelike_role():
    slots = []
    for i in range(4):
        x = 90 + 130 * i
        slots += [
            image("img_skill_bg_%d" % (i + 1), "formation_2/formation_skill_frame_%d.png" % (i + 1), (x, 60), (110, 110)),
            image("img_skill_%d" % (i + 1), "common/none.png", (x, 60), (90, 90)),
            image("img_skill_highlight_%d" % (i + 1), "formation_2/formation_skill_frame.png", (x, 60), (120, 120),
                  visible=False),
        ]
    return W("Panel", "Panel_root", (0, 0), (900, 600), children=[
        panel("Panel_bg", (0, 0), (900, 600), colour=(56, 44, 34), opacity=240),
        image("img_role_head", "common/none.png", (150, 470), (160, 160)),
        panel("Panel_6_0", (20, 40), (560, 130), colour=(40, 32, 24), opacity=200, children=slots),
        panel("layer_list", (620, 40), (240, 500), colour=(30, 24, 18), opacity=200),
        button("btn_close", "common/btn_close_common.png", (870, 570), (60, 60)),
    ])


FILES = {
    "formation_scene_2.json": formation_scene,
    "formation_role_layer.json": formation_role_layer,
    "formation_head.json": formation_head,
    "formation_head_item.json": formation_head_item,
    "formation_skill_item_2.json": formation_skill_item_2,
    "formation_scene_skill_match.json": formation_scene_skill_match,
    "formation_skill_layer.json": formation_skill_layer,
    "formation_head_item_2.json": formation_head_item_2,
    "formation_skill_item.json": formation_skill_item,
    "bag_layer_1.json": bag_layer_1,
    "edit_team.json": edit_team,
    "formation.json": formation,
    "formation_role.json": formation_role,
    "rougelike_role.json": rougelike_role,
}


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(here, "res", "ui"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in FILES.items():
        doc = {"format": "tw-layout", "version": 1, "root": make()}
        with open(os.path.join(args.out, name), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
