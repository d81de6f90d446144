#!/usr/bin/env python3
"""Writes the layouts of the run's end: the level-cleared and level-failed scenes, the revive
offer, the run-end banner, its reward pages and a hero's experience bar (res/ui/battle_win.json,
battle_fail.json, battle_revive.json, task_complete.json, task_complete_rewards.json,
task_complete_role_item.json). Standard library only; the output is the same on every run.

    tools/make_run_end_layouts.py [--out DIR]     (default: res/ui of this checkout)
"""
import argparse
import os

import layout_widgets as lw
from layout_widgets import image, layout, panel, text


def button(name, pos, title, size=(220, 80), children=(), **kw):
    return lw.button(name, pos, title, size, children, font=30, **kw)


def battle_win():
    result = panel("pnl_result", (30, 150), (560, 420), colour=(52, 44, 36), children=[
        image("img_card", (140, 330), "ui/common/icon_atk2_combatpack_fighting.png", (90, 90), children=[
            text("lbl_card_num", (130, 45), "0", 34, anchor=[0, 0.5]),
            image("img_knowledge_left", (320, 45), "ui/common/none.png", (120, 40), children=[
                text("lbl_knowledge_left", (60, 20), "0", 26, (255, 210, 126))])]),
        image("img_monster", (140, 220), "ui/common/icon_common_atk.png", (90, 90), children=[
            text("lbl_monster_num", (130, 45), "1", 34, anchor=[0, 0.5]),
            image("img_knowledge_left_0", (320, 45), "ui/common/none.png", (120, 40), children=[
                text("lbl_knowledge_left", (60, 20), "0", 26, (255, 210, 126))])]),
        image("img_room", (140, 110), "ui/map/icon_map_thumbnail_ground.png", (90, 90), children=[
            text("lbl_room_num", (130, 45), "0", 34, anchor=[0, 0.5])]),
        image("img_bottom", (280, 30), "ui/common/none.png", (520, 50), children=[
            text("lbl_rewardPoint", (140, 25), "x0", 32, (255, 210, 126)),
            text("lbl_firstPoint", (360, 25), "", 24, (120, 255, 120))]),
    ])
    right = panel("pnl_right", (640, 100), (660, 560), children=[
        image("img_step_title", (330, 500), "ui/common/none.png", (300, 60), children=[
            text("lbl_title_step", (60, 30), "步数", 28),
            text("lbl_step", (200, 30), "0", 34)]),
        text("lbl_percent_title", (230, 420), "超过玩家", 26),
        text("lbl_percent", (400, 420), "0%", 34, (255, 210, 126)),
        image("img_isNewRecord", (560, 420), "ui/common/common_select.png", (80, 80)),
        image("img_lose_title", (330, 340), "ui/common/none.png", (360, 56), children=[
            text("lbl_lose_name", (180, 28), "", 30, (255, 120, 100))]),
        image("img_lose_bg", (330, 160), "ui/map/pic_common_bg.png", (360, 260), children=[
            image("img_lose_ren", (180, 30), "ui/common/none.png", (10, 10))]),
        button("btn_share", (330, -40), "分享", (200, 64), anchor=[0.5, 0]),
    ])
    root = panel("Panel_root", (0, 0), (1334, 750), colour=(30, 38, 30), children=[
        text("lbl_banner", (667, 700), "通关成功", 44, (255, 230, 140)),
        result, right,
        button("btn_close", (1250, 700), "关闭", (140, 70)),
    ])
    return layout(root)


def battle_fail():
    root = panel("Panel_root", (0, 0), (1334, 750), colour=(40, 22, 22), children=[
        panel("Panel_content", (267, 150), (800, 460), colour=(62, 36, 36), children=[
            text("lbl_banner", (400, 410), "挑战失败", 44, (255, 140, 120)),
            panel("Panel_punish", (200, 230), (400, 100), children=[
                text("Label_title", (130, 50), "知识点", 30),
                text("Label_value", (290, 50), "0", 40, (255, 0, 0))]),
            text("Label_text", (400, 140), "", 28, size_=None)]),
        button("Button_back", (667, 90), "返回"),
    ])
    # no size key on the line of text: it follows its text
    root["children"][0]["children"][2].pop("size_")
    return layout(root)


def battle_revive():
    root = panel("Panel_root", (267, 150), (800, 450), colour=(44, 40, 56), children=[
        image("img_lose_ren", (170, 225), "ui/common/none.png", (240, 300)),
        panel("pnl_right", (340, 20), (440, 410), children=[
            text("lbl_title", (220, 380), "队伍全灭", 36, (255, 140, 120)),
            text("lbl_percent_title", (150, 310), "放弃将损失", 24),
            text("lbl_percent", (300, 310), "40%", 30, (255, 210, 126)),
            text("lbl_loseNUm_title", (150, 250), "金币", 24),
            text("lbl_loseNUm", (300, 250), "0", 30, (255, 210, 126)),
            text("lbl_reviveNum_title", (150, 190), "剩余续命次数", 24),
            text("lbl_reviveNum", (320, 190), "0", 30),
            button("btn_revive", (120, 70), "", (200, 90), children=[
                text("Label_29_0", (100, 60), "续命", 28),
                text("Label_29", (100, 25), "0", 24, (120, 220, 255))]),
            button("btn_giveup", (330, 70), "放弃", (180, 90)),
        ]),
    ])
    return layout(root)


def task_complete():
    root = panel("Panel_root", (0, 0), (1334, 750), children=[
        panel("Panel_4", (0, 0), (1334, 750), colour=(20, 20, 28), opacity=220),
        image("bgImage", (667, 375), "map/map_result_bg_1.png", (1334, 420)),
        image("titleImage", (667, 390), "map/map_result_success.png", (520, 160), children=[
            text("lbl_title", (260, 80), "任务完成", 56, (255, 255, 255), outlineColor=[80, 50, 10],
                 outlineSize=3)]),
        {"kind": "Widget", "name": "touchLayer", "position": [0, 0], "size": [1334, 750],
         "touchEnabled": False, "z": 10},
    ])
    return layout(root)


def task_complete_rewards():
    player = panel("pnl_player", (120, 560), (1100, 110), colour=(48, 44, 60), children=[
        image("img_coin", (60, 55), "ui/common/shop_icon_money.png", (60, 60)),
        text("coinLabel", (110, 55), "0", 30, anchor=[0, 0.5]),
        text("lbl_player_exp", (420, 55), "经验", 26),
        text("playerExpLabel", (500, 55), "0", 30, anchor=[0, 0.5]),
        text("playerLvLabel", (640, 55), "", 28, (255, 210, 126), anchor=[0, 0.5]),
        image("Image_24", (840, 55), "ui/common/common_select.png", (60, 60), visible=False),
    ])
    root = panel("Panel_root", (0, 0), (1334, 750), children=[
        panel("Panel_4_0", (0, 0), (1334, 750), colour=(24, 22, 34), opacity=235),
        player,
        panel("pnl_text", (367, 300), (600, 160), colour=(48, 44, 60), children=[
            text("lbl_count_title", (300, 130), "伤害总量", 28),
            text("lb_count_1", (300, 70), "", 40, (255, 210, 126)),
            text("lb_count_2", (300, 25), "", 24)]),
        image("Image_17", (667, 500), "ui/common/none.png", (300, 50), children=[
            text("lbl_role_title", (150, 25), "队伍经验", 30)]),
        image("Image_21", (667, 500), "ui/common/none.png", (300, 50), children=[
            text("lbl_reward_title", (150, 25), "获得奖励", 30)]),
        panel("roleLayer", (117, 120), (1100, 340)),
        panel("rewardLayer", (0, 0), (1334, 460)),
        text("noReward", (667, 300), "本次没有获得物品", 30, (200, 200, 200)),
        image("img_unlock", (1180, 500), "ui/common/common_select.png", (90, 90), visible=False),
        {"kind": "Widget", "name": "touchLayer", "position": [0, 0], "size": [1334, 750],
         "touchEnabled": False, "z": 10},
    ])
    return layout(root)


def task_complete_role_item():
    root = panel("Panel_item", (0, 0), (260, 320), colour=(60, 54, 74), children=[
        image("img_head", (130, 220), "ui/common/icon_npchead_1.png", (140, 140)),
        image("prg_bg", (130, 110), "ui/map/bar_skill_bg.png", (220, 24)),
        image("prg_exp", (130, 110), "ui/map/bar_skill.png", (220, 24)),
        image("img_lvup", (130, 150), "ui/common/none.png", (160, 40)),
        text("lb_lv", (40, 295), "1", 26, anchor=[0, 0.5]),
        text("lb_exp_title", (60, 65), "经验", 22),
        text("lb_exp", (150, 65), "0", 24),
        text("lb_sp_title", (60, 30), "技能点", 22),
        text("lb_sp", (150, 30), "0", 24),
    ])
    return layout(root)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(here, "..", "res", "ui"))
    out = ap.parse_args().out
    files = {"battle_win.json": battle_win(), "battle_fail.json": battle_fail(),
             "battle_revive.json": battle_revive(), "task_complete.json": task_complete(),
             "task_complete_rewards.json": task_complete_rewards(),
             "task_complete_role_item.json": task_complete_role_item()}
    lw.write_layouts(out, files.items())


if __name__ == "__main__":
    main()
