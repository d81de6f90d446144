#!/usr/bin/env python3
"""Writes the arena's layouts under res/ui/ (the PvP menu "pvp_scene_menu.json", the arena
"pvp_scene_1.json", the result layers "pvp_end_layer_win.json" and "pvp_end_layer_fail.json",
the purchases "pvp_buyPvpTimes_layer.json" and "pvp_buyWaitTime_layer.json") and draws the
pictures they name (res/ui/pvp/). Pictures need no Pillow; the output is the same on every run.

    /usr/bin/python3 tools/make_arena_layouts.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import box, button, image, layout, panel, small, text, write_layouts  # noqa: E402
from make_ui_images import framed_box, write_png, write_png_rows  # noqa: E402

FIGHTS_MAX = 5  # PVPFIGHT_TIMES_MAX: one pair of marks per fight of the day
GOLD, WHITE, BROWN, GREY = (255, 230, 160), (255, 255, 255), (60, 30, 0), (169, 171, 165)

PICTURES = {
    # name: (width, height, radius, border, fill, edge)
    "pvp_entry.png": (260, 300, 20, 8, (110, 70, 50, 255), (240, 200, 120, 255)),
    "pvp_btn_fight.png": (150, 150, 70, 8, (220, 80, 40, 255), (255, 210, 120, 255)),
    "pvp_btn_fighted.png": (150, 150, 70, 8, (120, 120, 120, 255), (200, 200, 200, 255)),
    "pvp_shuangjian.png": (70, 70, 10, 6, (255, 240, 200, 255), (160, 60, 20, 255)),
    "pvp_shuangjian_hui.png": (70, 70, 10, 6, (200, 200, 200, 255), (90, 90, 90, 255)),
    "pvp_icon.png": (40, 40, 18, 4, (255, 220, 60, 255), (160, 90, 0, 255)),
    "pvp_card.png": (220, 150, 14, 5, (60, 45, 35, 235), (230, 190, 110, 255)),
    "pvp_head.png": (80, 80, 12, 4, (120, 100, 80, 255), (230, 190, 110, 255)),
    "pvp_right.png": (40, 40, 10, 5, (80, 200, 80, 255), (20, 90, 20, 255)),
    "pvp_num.png": (34, 34, 16, 4, (240, 190, 60, 255), (120, 70, 0, 255)),
    "pvp_num_g.png": (34, 34, 16, 4, (140, 140, 140, 255), (80, 80, 80, 255)),
    "pvp_time_bg.png": (150, 40, 12, 3, (30, 30, 30, 210), (200, 200, 200, 255)),
    "pvp_attendant.png": (90, 90, 20, 4, (90, 120, 160, 255), (200, 220, 255, 255)),
    "pvp_formation_hint.png": (200, 50, 12, 3, (30, 30, 30, 200), (230, 190, 110, 255)),
    "pvp_rank_icon.png": (70, 70, 30, 6, (255, 200, 40, 255), (150, 90, 0, 255)),
}


def entry(name, pos, title):
    return image(name, pos, "ui/pvp/pvp_entry.png", touchEnabled=True, children=[
        text("lbl_title", [130, 40], title, 34, GOLD, outlineColor=BROWN, outlineSize=2)])


def menu():
    return panel("pnl_pvp_menu", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/pvp/pvp_bg.png", size=[1334, 750]),
        text("lbl_title", [667, 680], "竞技", 40, GOLD, outlineColor=BROWN, outlineSize=2),
        entry("btn_dsc", [330, 375], "斗兽场"),
        entry("btn_jjc", [667, 375], "竞技场"),
        entry("btn_djdh", [1004, 375], "大决斗会"),
        small("btn_back", [80, 690], "返回"),
    ])


def card(k):
    x = 300 + (k - 1) * 250
    return image("pvp_img_layer%d" % k, [x, 110], "ui/pvp/pvp_card.png", touchEnabled=True, children=[
        image("pvp_img_player", [50, 85], "ui/pvp/pvp_head.png"),
        text("pvp_lbl_layerName", [150, 120], "", 22, WHITE),
        text("pvp_lbl_player_lv", [150, 90], "", 20, GOLD),
        text("pvp_lbl_fc", [150, 60], "", 20, GOLD),
        text("pvp_lbl_ranking", [110, 22], "", 22, WHITE),
        image("pvp_img_right", [200, 130], "ui/pvp/pvp_right.png", visible=False),
    ])


def arena():
    marks = []
    for i in range(1, FIGHTS_MAX + 1):
        marks.append(image("pvp_num1_%d" % i, [20 + (i - 1) * 38, 20], "ui/pvp/pvp_num.png"))
        marks.append(image("pvp_num1_%d_g" % i, [20 + (i - 1) * 38, 20], "ui/pvp/pvp_num_g.png", visible=False))
    players = []
    for s in range(1, 9):
        left = s <= 4
        col, row = (s - 1) % 2, ((s - 1) % 4) // 2
        x = (380 - col * 150 - row * 40) if left else (954 + col * 150 + row * 40)
        y = 400 - row * 110
        players.append(panel("pvp_pnl_player%d" % s, [x, y], [0, 0]))
        if not left:
            players.append(panel("pvp_pnl_showAni%d" % s, [x, y], [0, 0]))
    return panel("pnl_pvp_root", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/pvp/pvp_bg.png", size=[1334, 750]),
        panel("pnl_content", [0, 0], [1334, 750], players + [
            box("pnl_rank", [667, 690], [420, 90], children=[
                text("lbl_rank_title", [70, 60], "排名", 22, GOLD),
                rank_digits("pvp_lbl_myRank", [70, 28]),
                text("lbl_fc_title", [300, 60], "战力", 22, GOLD),
                text("pvp_lbl_myFc", [300, 28], "0", 30, WHITE)]),
            image("img_txt_formation", [300, 520], "ui/pvp/pvp_formation_hint.png", children=[
                text("lbl_formation_hint", [100, 25], "请先设置进攻阵容", 20, WHITE)]),
            button("pvp_btn_fight", [667, 380], "", size=[150, 150], normal="ui/pvp/pvp_btn_fight.png",
                   pressed="ui/pvp/pvp_btn_fight.png", disabled="ui/pvp/pvp_btn_fighted.png", scale9=False,
                   children=[image("pvp_fight", [75, 75], "ui/pvp/pvp_shuangjian.png"),
                             image("pvp_icon", [120, 125], "ui/pvp/pvp_icon.png")]),
            image("pvp_img_time", [667, 280], "ui/pvp/pvp_time_bg.png", visible=False, children=[
                text("pvp_lbl_time", [75, 20], "", 22, WHITE)]),
            panel("pnl_refreshed", [0, 0], [1334, 200], [card(1), card(2), card(3)]),
            panel("pnl_refreshing", [0, 0], [1334, 200], [
                text("lbl_refreshing", [550, 110], "正在刷新…", 28, WHITE)], visible=False),
            small("pvp_btn_refresh", [1080, 110], "刷新"),
            # Side by side between the cards and the heroes, clear of both.
            small("pvp_btn_formation", [95, 245], "进攻阵容", size=(150, 56), children=[
                image("img_icon", [140, 50], "ui/pvp/pvp_icon.png")]),
            small("pvp_btn_defteam", [255, 245], "防守阵容", size=(150, 56)),
            # A row under the enemy's heroes, clear of their tap areas.
            small("pvp_btn_fightRecord", [1000, 185], "战报"),
            small("pvp_btn_leaderboard", [1130, 185], "排行榜"),
            small("pvp_btn_shop", [1260, 185], "商店"),
        ]),
        small("pvp_btn_back", [80, 700], "返回"),
        small("pvp_btn_help", [1260, 700], "规则", size=(110, 56)),
        panel("pvp_img_fightNum", [1110, 600], [FIGHTS_MAX * 38 + 4, 40], marks),
        image("img_attendant_1", [70, 420], "ui/pvp/pvp_attendant.png", visible=False),
        image("img_attendant_2", [1264, 420], "ui/pvp/pvp_attendant.png", visible=False),
    ])


def notice():
    return panel("end_pnl_notice", [30, 10], [420, 36], [text("lbl_notice", [210, 18], "对手排名高于你时才能交换排名", 20, GOLD)])


def change(label_pos):
    return panel("end_pnl_rankChange", label_pos, [160, 36], [
        text("end_lbl_1", [30, 18], "(↑", 24, (120, 255, 120)),
        text("end_lbl_2", [100, 18], "", 24, (120, 255, 120))])


def rank_digits(name, pos):
    """A rank in the blue bitmap digits."""
    return {"kind": "TextBMFont", "name": name, "position": list(pos), "text": "",
            "font": "fonts/num_blue_30.fnt"}


def win():
    nor = panel("end_pnl_nor", [0, 0], [480, 260], [
        text("lbl_new_best", [240, 230], "历史最高排名", 26, GOLD),
        rank_digits("end_lbl_rankNum", [200, 180]),
        change([290, 162]),
        text("lbl_reward", [180, 110], "一次性奖励:", 24, WHITE),
        image("img_jade", [290, 110], "ui/common/shop_icon_jade.png"),
        text("end_lbl_preNum", [360, 110], "0", 26, GOLD),
        notice()])
    nor1 = panel("end_pnl_nor1", [0, 0], [480, 260], [
        text("lbl_cur", [120, 180], "当前排名", 24, WHITE),
        rank_digits("end_lbl_rankNum", [240, 180]),
        change([300, 162]),
        text("end_lbl_rankChange", [370, 180], "(排名未变)", 22, GREY, visible=False),
        text("lbl_best", [120, 120], "最高排名", 24, WHITE),
        rank_digits("end_lbl_highest", [240, 120]),
        notice()])
    # A replayed fight: its two sides and which of them won.
    replay = panel("end_pnl_replay", [20, 20], [480, 260], [
        text("lbl_replay", [240, 225], "战斗回放", 26, GOLD),
        text("end_lbl_replay_atk", [240, 170], "", 30, WHITE),
        text("lbl_replay_vs", [240, 128], "VS", 24, GREY),
        text("end_lbl_replay_def", [240, 86], "", 30, WHITE),
        text("end_lbl_replay_outcome", [240, 30], "", 28, GOLD, outlineColor=BROWN, outlineSize=2),
    ], visible=False)
    return panel("end_pnl_root", [0, 0], [1334, 750], [
        panel("end_pnl_win", [0, 0], [1334, 750], [
            text("lbl_victory", [667, 600], "胜利", 60, GOLD, outlineColor=BROWN, outlineSize=3),
            image("end_img_icon2", [667, 500], "ui/pvp/pvp_rank_icon.png", visible=False),
            box("img_frame", [667, 330], [520, 300], children=[nor, nor1, replay]),
        ], touchEnabled=True, backgroundColor=[0, 0, 0], backgroundOpacity=150),
        small("end_btn_sure", [667, 120], "确定"),
    ])


def fail():
    return panel("end_pnl_root", [0, 0], [1334, 750], [
        panel("end_pnl_fail", [0, 0], [1334, 750], [
            text("lbl_defeat", [667, 500], "失败", 60, GREY, outlineColor=BROWN, outlineSize=3),
            text("lbl_hint", [667, 400], "调整阵容后再来挑战吧", 26, WHITE),
        ], touchEnabled=True, backgroundColor=[0, 0, 0], backgroundOpacity=150),
        small("end_btn_sure", [667, 200], "确定"),
    ])


def purchase(question):
    return panel("buyWaitTime_pnl_bg", [417, 225], [500, 300], [
        panel("buyWaitTime_pnl_bg1", [0, 0], [500, 300], [
            box("reset_img_3", [250, 150], [500, 300], children=[
                text("lbl_question", [250, 200], question, 24, WHITE, size=[440, 80]),
                small("reset_btn_cancel", [140, 60], "取消"),
                small("reset_btn_reset", [360, 60], "购买")])]),
        image("img_bg", [250, 330], "ui/pvp/pvp_time_bg.png", children=[
            image("img_jade", [25, 20], "ui/common/shop_icon_jade.png", scale=0.6),
            text("lbl_jades", [90, 20], "0", 22, GOLD)]),
    ], touchEnabled=True)


def arena_field(w=1334, h=750):
    """The arena's ground at the design size, one RGBA row a line from the top: the stands'
    stone wall with its pennants behind, its rim, and the sand floor with the ring, on which
    the battle's two rows stand (the menus show it behind their cards too)."""
    wall_end, rim_end = 170, 196
    cx, cy, rx, ry = w / 2, 500, 600, 215
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            grain = ((x * 73856093) ^ (y * 19349663)) % 23 - 11
            if y < wall_end:
                block = (y % 42 < 3) or ((x + (y // 42) * 60) % 120 < 3)
                base = (58, 50, 78) if block else (78, 68, 104)
                pennant = x % 222 >= 96 and x % 222 < 126 and y < 120 - abs(x % 222 - 111) * 0.8
                if pennant:
                    base = (176, 60, 52) if (x // 222) % 2 else (214, 170, 70)
                t = y / wall_end
                r, g, b = (int(c * (0.75 + 0.25 * t)) for c in base)
            elif y < rim_end:
                r, g, b = (150, 130, 110) if y - wall_end > 4 else (110, 95, 80)
            else:
                t = (y - rim_end) / (h - rim_end)
                r, g, b = int(140 + 40 * t), int(112 + 34 * t), int(80 + 24 * t)
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if 0.93 < d < 1.0 or 0.08 < d < 0.1:
                    r, g, b = r + 22, g + 20, b + 16
                if y < rim_end + 24:
                    shade = (rim_end + 24 - y) / 24
                    r, g, b = (int(c * (1 - 0.35 * shade)) for c in (r, g, b))
            row += bytes((max(0, min(255, r + grain // 3)), max(0, min(255, g + grain // 3)),
                          max(0, min(255, b + grain // 3)), 255))
        rows.append(bytes(row))
    return rows


def pictures(res):
    out = os.path.join(res, "ui", "pvp")
    os.makedirs(out, exist_ok=True)
    # The arena's ground, drawn at the screen's size: the battle shows it unscaled.
    write_png_rows(os.path.join(out, "pvp_bg.png"), 1334, 750, arena_field())
    for name, (w, h, r, b, fill, edge) in sorted(PICTURES.items()):
        write_png(os.path.join(out, name), w, h, framed_box(w, h, r, b, fill, edge))


HEROES = ["bigsword", "bow", "cannon", "doubleknife", "hammer", "handsword", "katana", "spear"]


def skeletons(res):
    """The arena's standing heroes (anim/stay_hero_*: the battle skeletons, whose atlases name
    the same sheets) and the choice flash frame_anim/UI4 (the button flash's skeleton)."""
    pairs = [("anim/hero_%s" % h, "anim/stay_hero_%s" % h) for h in HEROES]
    pairs.append(("frame_anim/motion_btn", "frame_anim/UI4"))
    for src, dst in pairs:
        for ext in (".json", ".atlas"):
            with open(os.path.join(res, src + ext), "rb") as f:
                data = f.read()
            with open(os.path.join(res, dst + ext), "wb") as f:
                f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res"))
    a = ap.parse_args()
    write_layouts(os.path.join(a.res, "ui"), [
        ("pvp_scene_menu.json", layout(menu())),
        ("pvp_scene_1.json", layout(arena())),
        ("pvp_end_layer_win.json", layout(win())),
        ("pvp_end_layer_fail.json", layout(fail())),
        ("pvp_buyPvpTimes_layer.json", layout(purchase("花费100猫玉重置今日竞技次数？"))),
        ("pvp_buyWaitTime_layer.json", layout(purchase("花费50猫玉立即结束冷却？"))),
    ])
    pictures(a.res)
    skeletons(a.res)


if __name__ == "__main__":
    main()
