#!/usr/bin/env python3
"""Writes the hub's world map data and layouts: the layouts of the world map and the level
entry panel (res/ui/main_scene_risk.json, battle_prepare.json), their pictures and those of the
story tables (res/ui/worldmap/, res/ui/battle_prepare/, res/ui/dialogue/, res/item/), the older
mail list's plates and icons (res/ui/emails/), and the
rows the world map reads in res/conf (the levels 10100-10108 with their texts and points, the
bosses' silhouettes, the heroes' waypoints, speeds and favour rewards, the waypoint graph, the
favour periods and effects, the story tables after the first wins). Tables are patched in
place (rows and fields added or replaced, nothing else touched); the output is the same on
every run. Standard library only.

    tools/make_hub_data.py [--res DIR]     (default: res of this checkout)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import write_png, render, framed_box, coin, jade  # noqa: E402

RES = None

# ---- Levels ----------------------------------------------------------------------------------

LEVELS = {
    10100: ("新手试炼", "村长带你走出村口，认识卡牌与战斗。", "见习猎人", 100003, 5, 10),
    10101: ("喵喵村外", "村外的草地上出现了史莱姆，去把它们赶走吧。", "见习猎人", 100021, 10, 20),
    10102: ("幽暗森林", "森林深处传来哥布林的叫声，小心埋伏。", "初级猎人", 100022, 12, 25),
    10103: ("巨魔山谷", "巨魔之王盘踞在山谷中，只有勇敢的喵人才能通过。", "中级猎人", 100023, 15, 30),
    10104: ("迷雾沼泽", "沼泽里的雾气从不散去。", "中级猎人", 100003, 18, 35),
    10105: ("冰封湖畔", "湖面结了厚厚的冰。", "高级猎人", 100003, 20, 40),
    10106: ("熔岩洞窟", "洞窟里的岩浆翻滚不息。", "高级猎人", 100003, 22, 45),
    10107: ("天空之塔", "塔顶的风很大。", "精英猎人", 100003, 25, 50),
    10108: ("魔王城堡", "最后的决战。", "传说猎人", 100003, 30, 60),
}


def conf_path(name):
    return os.path.join(RES, "conf", name)


def load(name):
    with open(conf_path(name), encoding="utf-8") as f:
        return json.load(f)


def save(name, data):
    with open(conf_path(name), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def patch(name, fn):
    data = load(name)
    fn(data)
    save(name, data)


def levels(d):
    for lid, (name, desc, title, boss, point, first) in LEVELS.items():
        r = d.setdefault(str(lid), {"id": lid, "map": 1, "energy": 5, "requireCoin": 0,
                                    "rewards": [{"id": 50001, "num": 100}], "shopId": 1, "dropValue": 1})
        r.update({"name": name, "desc": desc, "playerTitle": title, "boss": boss,
                  "rewardPoint": point, "firstPoint": first,
                  "displayimage": "ui/worldmap/title_%d.png" % lid})


def monsters(d):
    for mid, r in d.items():
        r["shadowImage"] = "ui/battle_prepare/shadow_%s.png" % mid


# ---- Waypoints and heroes ---------------------------------------------------------------------

# Waypoint number -> position inside the world map's scroll area (2668 x 750).
WAYPOINTS = {
    1: (950, 210), 2: (1150, 260), 3: (1350, 200), 4: (1560, 240), 5: (1760, 200),
    6: (1960, 250), 7: (2140, 210), 8: (1080, 380), 9: (1420, 400), 10: (1860, 390),
}
# Waypoint -> the waypoints a hero may walk to next.
GRAPH = {
    1: [2, 8], 2: [1, 3, 8], 3: [2, 4, 9], 4: [3, 5, 9], 5: [4, 6, 10],
    6: [5, 7, 10], 7: [6, 10], 8: [1, 2, 9], 9: [8, 3, 10], 10: [9, 6, 7],
}


def zorder(index):
    return 1000 - WAYPOINTS[index][1]


def move_positions(d):
    for i in sorted(GRAPH):
        r = d.setdefault(str(i), {"id": i})
        r.pop("path", None)
        r["id"] = i
        r["nextStep"] = [{"index": n, "zorder": zorder(n)} for n in GRAPH[i]]


def heroes(d):
    for hid in range(1, 9):
        r = d[str(hid)]
        r["initPositionInWorldMapIndex"] = (hid * 3) % len(WAYPOINTS) + 1
        r["WorldMapMoveSpeed"] = 60 + hid * 5
        r["relationAward"] = 1 + (hid - 1) % 3


def award_times(d):
    d.clear()
    d["1"] = {"id": 1, "startTime": 12, "endTime": 14}
    d["2"] = {"id": 2, "startTime": 18, "endTime": 20}


def relation_effects(d):
    for eid, res in ((1, 50001), (2, 50004), (3, 50002)):
        r = d.setdefault(str(eid), {"id": eid, "desc": "好感度%d级效果" % eid})
        r["resourceVariety"] = res


# ---- Story tables -----------------------------------------------------------------------------

def page(left="", left_text="", right="", right_text="", aside="", background=""):
    return {"background": background,
            "leftNPCAttributes": [{"image": left, "NPCPosition": "", "dialogue": left_text, "dialoguePosition": ""}],
            "rightNPCAttributes": [{"image": right, "NPCPosition": "", "dialogue": right_text,
                                    "dialoguePosition": ""}],
            "asideAttributes": [{"dialogue": aside, "dialoguePosition": ""}]}


LEFT = "ui/dialogue/npc_left.png"
RIGHT = "ui/dialogue/npc_right.png"
STORIES = {
    "LevelDialogue_1.json": [
        page(aside="喵喵村迎来了新的猎人。", background="ui/dialogue/bg.png"),
        page(left=LEFT, left_text="欢迎回到喵喵村！这里就是我们的家。"),
        page(left=LEFT, right=RIGHT, right_text="村外还有很多地方等着我们去探索。"),
    ],
    "LevelDialogue_2.json": [
        page(left=LEFT, left_text="史莱姆被赶走了，村外安全了。", background="ui/dialogue/bg.png"),
        page(right=RIGHT, right_text="森林那边好像还有动静。"),
    ],
    "LevelDialogue_3.json": [
        page(left=LEFT, left_text="哥布林逃回了森林深处。", background="ui/dialogue/bg.png"),
        page(aside="远处的山谷传来了巨魔的吼声。"),
    ],
    "LevelDialogue_4.json": [
        page(left=LEFT, left_text="巨魔之王倒下了！", background="ui/dialogue/bg.png"),
        page(right=RIGHT, right_text="更远的地方，还在等着我们。"),
    ],
}


def stories():
    for name, pages in STORIES.items():
        save(name, {str(i): dict({"id": i}, **p) for i, p in enumerate(pages, start=1)})


# ---- Layouts ----------------------------------------------------------------------------------

def text(name, pos, value="", font_size=24, colour=(255, 255, 255), **kw):
    w = {"kind": "Text", "name": name, "position": list(pos), "text": value, "fontSize": font_size,
         "textColor": list(colour)}
    w.update(kw)
    return w


def image(name, pos, path, **kw):
    w = {"kind": "ImageView", "name": name, "position": list(pos), "image": path}
    w.update(kw)
    return w


def button(name, pos, path, size=None, **kw):
    w = {"kind": "Button", "name": name, "position": list(pos), "normal": path}
    if size:
        w["size"] = list(size)
    w.update(kw)
    return w


def panel(name, pos, size, children=(), **kw):
    w = {"kind": "Panel", "name": name, "position": list(pos), "size": list(size), "children": list(children)}
    w.update(kw)
    return w


def layout_file(name, root):
    path = os.path.join(RES, "ui", name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"format": "tw-layout", "version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


POINTS = {1: (1030, 240), 2: (1040, 430), 3: (1250, 340), 4: (1450, 460), 5: (1610, 330),
          6: (1790, 430), 7: (1960, 330), 8: (2100, 470), 9: (2420, 360)}
LEVEL_POINTS = (2, 3, 6)


def world_map_layout():
    positions = [image("Image_position_%d" % i, WAYPOINTS[i], "ui/worldmap/waypoint.png") for i in sorted(WAYPOINTS)]
    points = []
    for i in sorted(POINTS):
        b = button("Button_event_%d" % i, POINTS[i],
                   "ui/worldmap/point_open.png" if i in LEVEL_POINTS else "ui/worldmap/point_closed.png",
                   title=str(i), fontSize=30)
        if i == 8:
            b["children"] = [image("Image_title", (48, 130), "ui/worldmap/title_10100.png")]
        points.append(b)
    scroll = {"kind": "ScrollView", "name": "ScrollView_main", "position": [0, 0], "size": [1334, 750],
              "direction": "horizontal", "innerSize": [2668, 750], "bounce": False, "children": [
                  image("Image_background", (0, 0), "ui/worldmap/risk1.png", anchor=[0, 0], size=[2668, 750]),
                  panel("Panel_positions", (0, 0), (2668, 750), positions),
                  panel("Panel_points", (0, 0), (2668, 750), points)]}

    def counter(name, pos, icon, add):
        kids = [image("Image_icon", (26, 25), icon), text("Label_value", (105, 25), "0", 26,
                                                           outlineColor=[0, 0, 0], outlineSize=1)]
        if add:
            kids.append(button("Button_add", (188, 25), "ui/worldmap/btn_add.png"))
        return panel(name, pos, (210, 50), kids, backgroundImage="ui/worldmap/bar.png", scale9=True,
                     capInsets=[12, 12, 8, 8])

    def badge_button(name, pos, icon):
        return panel(name, pos, (100, 96), [button("Button_icon", (50, 48), icon),
                                            image("Image_red_point", (86, 84), "ui/worldmap/red_point.png")])

    def titled_badge_button(name, pos, icon, title):
        return panel(name, pos, (100, 96), [button("Button_icon", (50, 48), icon, title=title, fontSize=22),
                                            image("Image_red_point", (86, 84), "ui/worldmap/red_point.png")])

    ui = panel("Panel_ui", (0, 0), (1334, 750), [
        panel("Panel_portrait", (12, 632), (110, 110), [
            image("Image_background", (55, 55), "ui/worldmap/portrait_bg.png"),
            image("Image_portrait", (12, 12), "ui/worldmap/portrait.png", anchor=[0, 0], size=[86, 86])],
            touchEnabled=True),
        # The map-run coins (item 50001) under their own icon, apart from the shops' coins.
        counter("Panel_token", (140, 682), "item/50001.png", False),
        counter("Panel_lucky_coin", (370, 682), "item/50004.png", True),
        counter("Panel_cash", (600, 682), "ui/common/shop_icon_jade.png", True),
        panel("Panel_system_time", (840, 682), (150, 50), [
            text("Label_value", (75, 25), "00:00", 32, outlineColor=[0, 0, 0], outlineSize=2)]),
        badge_button("Panel_mail", (1110, 645), "ui/worldmap/btn_mail.png"),
        badge_button("Panel_sign", (1222, 645), "ui/worldmap/btn_sign.png"),
        button("Button_technology_tree", (1020, 170), "ui/worldmap/btn_tech.png", title="科技", fontSize=22),
        button("Button_feeling", (1140, 170), "ui/worldmap/btn_feeling.png", title="喵人", fontSize=22),
        button("Button_collect", (1260, 170), "ui/worldmap/btn_collect.png", title="图鉴", fontSize=22),
        button("Button_depot", (900, 170), "ui/worldmap/btn_depot.png", title="仓库", fontSize=22),
        # The leader page: heroes, passive skills and the backpack (mail and gift items).
        button("Button_leader", (780, 170), "ui/worldmap/btn_depot.png", title="队长", fontSize=22),
        button("Button_arena", (1260, 290), "ui/worldmap/btn_tech.png", title="竞技", fontSize=22),
        # The hub's other pop-ups, down the left edge: friends (with its requests dot), the
        # older mail list (with its new-mail dot), activities and the seven-day sign-in.
        titled_badge_button("Panel_friends", (12, 520), "ui/worldmap/btn_friends.png", "好友"),
        titled_badge_button("Panel_emails", (12, 414), "ui/worldmap/btn_emails.png", "信件"),
        button("Button_activity", (62, 350), "ui/worldmap/btn_activity.png", title="活动", fontSize=22),
        button("Button_seven_day", (62, 256), "ui/worldmap/btn_seven_day.png", title="七日", fontSize=22),
    ])
    layout_file("main_scene_risk.json", panel("Panel_main_scene_risk", (0, 0), (1334, 750), [scroll, ui]))


def battle_prepare_layout():
    frame = panel("Panel_frame", (267, 125), (800, 520), [
        text("Label_title", (400, 480), "", 36, (255, 230, 160)),
        button("Button_close", (768, 488), "ui/battle_prepare/btn_close.png"),
        panel("Panel_boss", (30, 140), (280, 310), [
            text("Label_name", (140, 282), "????", 28, (255, 220, 120)),
            image("Image_portrait", (140, 135), "ui/battle_prepare/boss_slot.png")],
            backgroundColor=[40, 34, 30], backgroundOpacity=200),
        panel("Panel_description", (330, 240), (440, 210), [
            text("Label_text", (12, 198), "", 24, (250, 246, 236), anchor=[0, 1], size=[416, 186],
                 wrap=True, hAlign="left", vAlign="top")],
            backgroundColor=[40, 34, 30], backgroundOpacity=200),
        panel("Panel_reward", (330, 140), (440, 86), [
            text("Label_reward_title", (90, 43), "知识点", 26, (255, 230, 160)),
            image("Image_point", (190, 43), "ui/battle_prepare/icon_point.png"),
            text("Label_point", (260, 43), "", 28),
            text("Label_extra_point", (360, 43), "", 28, (120, 230, 120))],
            backgroundColor=[40, 34, 30], backgroundOpacity=200),
        button("Button_confirm", (400, 65), "ui/sample/button_n.png", size=(240, 80), scale9=True,
               capInsets=[12, 12, 8, 8], pressed="ui/sample/button_p.png", title="出  发", fontSize=30),
    ], backgroundImage="ui/sample/panel_bg.png", scale9=True, capInsets=[16, 16, 8, 8], touchEnabled=True)
    mask = panel("Panel_mask", (0, 0), (1334, 750), [], backgroundColor=[0, 0, 0], backgroundOpacity=150,
                 touchEnabled=True)
    layout_file("battle_prepare.json", panel("Panel_battle_prepare", (0, 0), (1334, 750), [mask, frame]))


# ---- Pictures ---------------------------------------------------------------------------------

def flat_render(w, h, shade):
    """One sample a pixel (large pictures)."""
    return [[shade(x + 0.5, y + 0.5) for x in range(w)] for y in range(h)]


def village(w, h):
    def shade(x, y):
        # y runs downward in the picture: sky above, hills, then the green ground.
        t = y / h
        hill = 0.42 + 0.05 * math.sin(x / w * 18) + 0.03 * math.sin(x / w * 47)
        if t < hill:
            k = t / hill
            return (int(120 + 80 * k), int(180 + 50 * k), 235, 255)
        path = abs((y / h) - (0.72 + 0.06 * math.sin(x / w * 9))) < 0.025
        if path:
            return (205, 180, 130, 255)
        g = 0.5 + 0.5 * math.sin(x * 0.9) * math.sin(y * 1.3)
        return (int(80 + 20 * g), int(150 + 25 * g), int(70 + 10 * g), 255)
    return w, h, flat_render(w, h, shade)


def disc(size, fill, edge, mark=None):
    r = size / 2 - 1

    def shade(x, y):
        d = math.hypot(x - size / 2, y - size / 2)
        if d > r:
            return None
        if d > r - 4:
            return edge
        if mark and mark(x - size / 2, y - size / 2):
            return (255, 255, 255, 255)
        return fill
    return size, size, render(size, size, shade)


def silhouette(size):
    def shade(x, y):
        cx = size / 2
        body = ((x - cx) / (size * 0.32)) ** 2 + ((y - size * 0.62) / (size * 0.3)) ** 2 <= 1
        head = math.hypot(x - cx, y - size * 0.3) <= size * 0.18
        horn = abs(x - cx) > size * 0.08 and abs(x - cx) < size * 0.2 and size * 0.06 < y < size * 0.2
        return (20, 16, 24, 235) if body or head or horn else None
    return size, size, render(size, size, shade)


def plate(w, h, colour):
    return w, h, framed_box(w, h, 10, 3, colour, (240, 210, 140, 255))


def pictures():
    out = {
        "ui/worldmap/risk1.png": village(1334, 375),
        "ui/worldmap/waypoint.png": disc(16, (255, 255, 255, 120), (255, 255, 255, 160)),
        "ui/worldmap/point_open.png": disc(96, (220, 120, 40, 255), (120, 60, 20, 255)),
        "ui/worldmap/point_closed.png": disc(96, (120, 120, 120, 255), (70, 70, 70, 255)),
        "ui/worldmap/red_point.png": disc(22, (230, 40, 40, 255), (150, 20, 20, 255)),
        "ui/worldmap/portrait_bg.png": plate(110, 110, (60, 48, 36, 235)),
        "ui/worldmap/portrait.png": disc(86, (240, 200, 150, 255), (150, 110, 70, 255)),
        "ui/worldmap/bar.png": plate(64, 40, (30, 24, 18, 200)),
        "ui/worldmap/btn_add.png": disc(36, (90, 180, 60, 255), (40, 100, 20, 255),
                                        lambda x, y: (abs(x) < 3 and abs(y) < 10) or (abs(y) < 3 and abs(x) < 10)),
        "ui/worldmap/btn_mail.png": plate(80, 64, (200, 170, 110, 255)),
        "ui/worldmap/btn_sign.png": plate(80, 64, (200, 110, 110, 255)),
        "ui/worldmap/btn_tech.png": disc(100, (70, 110, 190, 255), (30, 50, 110, 255)),
        "ui/worldmap/btn_feeling.png": disc(100, (210, 100, 140, 255), (120, 40, 70, 255)),
        "ui/worldmap/btn_collect.png": disc(100, (120, 170, 80, 255), (60, 100, 30, 255)),
        "ui/worldmap/btn_friends.png": plate(80, 64, (110, 160, 200, 255)),
        "ui/worldmap/btn_emails.png": plate(80, 64, (170, 150, 200, 255)),
        "ui/worldmap/btn_activity.png": disc(84, (230, 170, 60, 255), (140, 90, 20, 255)),
        "ui/worldmap/btn_seven_day.png": disc(84, (90, 190, 170, 255), (30, 110, 90, 255)),
        # the older mail list, which the world map opens: a read row's plate, the envelope icons
        "ui/emails/emails_bg_readed.png": (840, 110, framed_box(840, 110, 14, 3, (70, 62, 54, 235),
                                                               (140, 128, 112, 255))),
        "ui/emails/mailbox_icon_read.png": plate(80, 64, (150, 144, 136, 255)),
        "ui/emails/mailbox_icon_unread.png": plate(80, 64, (245, 225, 170, 255)),
        "ui/battle_prepare/btn_close.png": disc(56, (190, 60, 50, 255), (110, 30, 20, 255),
                                                lambda x, y: abs(abs(x) - abs(y)) < 3 and abs(x) < 14),
        "ui/battle_prepare/boss_slot.png": silhouette(200),
        "ui/battle_prepare/icon_point.png": disc(40, (120, 190, 240, 255), (40, 90, 160, 255)),
        "ui/dialogue/bg.png": village(667, 375),
        "ui/dialogue/npc_left.png": disc(220, (230, 190, 140, 255), (140, 100, 60, 255)),
        "ui/dialogue/npc_right.png": disc(220, (150, 190, 230, 255), (60, 100, 150, 255)),
        # Bronze: the map-run coins, told from the shops' gold coins.
        "item/50001.png": (48, 48, coin(48, (215, 140, 85), (140, 80, 40))),
        "item/50002.png": (48, 48, jade(48)),
        "item/50003.png": disc(48, (160, 120, 220, 255), (90, 60, 140, 255)),
        "item/50004.png": (48, 48, coin(48, (120, 220, 120), (40, 140, 40))),
    }
    for mid in load("Monster1.json"):
        out["ui/battle_prepare/shadow_%s.png" % mid] = silhouette(200)
    for lid in LEVELS:
        out["ui/worldmap/title_%d.png" % lid] = plate(180, 48, (150, 60, 40, 235))
    return out


def main():
    global RES
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    RES = args.res
    patch("TaskMain_1.json", levels)
    patch("Monster1.json", monsters)
    patch("WorldMapMovePosition.json", move_positions)
    patch("HunterAttribute.json", heroes)
    patch("RelationAwardTime.json", award_times)
    patch("RelationEffect.json", relation_effects)
    stories()
    world_map_layout()
    battle_prepare_layout()
    for path, (w, h, pixels) in sorted(pictures().items()):
        full = os.path.join(RES, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        write_png(full, w, h, pixels)
        print(os.path.relpath(full))


if __name__ == "__main__":
    main()
