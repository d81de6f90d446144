#!/usr/bin/env python3
"""Writes the collection screens' layouts into res/ui/ (the monster and card collection book
experience.json, the hero collection role_collect.json and a hero's affinity page
role_gift.json) and the table rows they read: the card sets of CardSuitReward (`name`,
`image`, `matchCard`, `reward`), the gifts' `level` and two more gifts, the affinity levels
of FriendProgress (`value`, `icon`, `flag`), the traits of Character (`icon`, `desc`), the
heroes' trait lists (`charater` of HunterAttribute heroes 1-8) and the affinity help
(HelpDoc row 1: `name`, `desc`). It only adds or replaces its own rows and fields.

Run from the source tree: python3 tools/make_collections.py
(then /usr/bin/python3 tools/make_table_pictures.py for any picture still missing).
Standard library only; the output is the same on every run.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import b, image, layout, panel, plate, t, write_layouts  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
OUT = os.path.join(ROOT, "ui")
DIM = (0, 0, 0)


def scroll(name, pos, size, cell, columns_pitch, rows_pitch, margin):
    """A vertical scroll view with the grid's sample panels: the first cell `margin` points
    from the top left corner, the next column and the next row one pitch away."""
    w, h = size
    cw, ch = cell
    top = h - margin - ch
    return {"kind": "ScrollView", "name": name, "position": list(pos), "size": [w, h],
            "innerSize": [w, h], "direction": "vertical", "bounce": True, "children": [
                panel("Panel_item_origin", (margin, top), cell),
                panel("Panel_item_right", (margin + columns_pitch, top), cell),
                panel("Panel_item_down", (margin, top - rows_pitch), cell),
            ]}


# ---------------------------------------------------------------- collection book
MONSTER_CELL = (170, 170)
CARD_SET_CELL = (550, 250)


def monster_cell(name, known, boss):
    colour = (120, 60, 60) if boss else (60, 80, 110)
    children = []
    if known:
        children = [
            image("Image_portrait", (85, 100), "ui/collect/portrait_place.png", (120, 120)),
            t("Label_name", (85, 20), "怪物", 22),
        ]
    else:
        children = [t("Label_unknown", (85, 90), "?", 60, (150, 150, 150))]
    return panel(name, (0, 0), MONSTER_CELL, children, colour=colour, opacity=200, visible=False)


def card_set_cell():
    places = []
    for i in range(8):
        col, row = i % 4, i // 4
        places.append(panel("Panel_required_card_%d" % (i + 1), (col * 104, 92 - row * 92), (96, 88), [
            image("Image_background", (48, 44), "ui/card/small_bg_1.png", (80, 84)),
            image("Image_icon", (48, 44), "ui/card/card_1.png", (60, 60)),
        ]))
    return plate("Panel_collect_cards_item_clone", (0, 0), CARD_SET_CELL, [
        t("Label_name", (220, 225), "套装", 26, (255, 230, 170)),
        panel("Panel_required_cards", (10, 15), (420, 184), places),
        panel("Panel_reward", (440, 15), (100, 220), [
            image("Image_icon", (50, 170), "item/50001.png", (80, 80)),
            b("Button_gift", (50, 95), "奖励", (96, 48), fontSize=22),
            b("Button_recieve", (50, 35), "领取", (96, 48), fontSize=22),
        ]),
    ], visible=False)


def experience():
    view = (1134, 470)
    root = panel("Panel_root", (0, 0), (1334, 750), [
        plate("Panel_scrollview", (80, 100), (1174, 570), [
            panel("Panel_tags", (20, 500), (420, 60), [
                image("Image_opponent", (100, 30), "ui/common/btn_monster_card_cardcollect_p.png", (190, 56),
                      [t("Label_tab", (95, 14), "怪物", 20)], touchEnabled=True),
                image("Image_card", (310, 30), "ui/common/btn_card_card_cardcollect_n.png", (190, 56),
                      [t("Label_tab", (95, 14), "卡牌", 20)], touchEnabled=True),
            ]),
            scroll("ScrollView_opponents", (20, 20), view, MONSTER_CELL, 185, 185, 15),
            dict(scroll("ScrollView_cards", (20, 20), view, CARD_SET_CELL, 565, 265, 10), visible=False),
        ]),
        t("Label_title", (667, 712), "图鉴", 32, (255, 230, 170)),
        b("Button_close", (1190, 705), "关闭", (140, 56)),
        monster_cell("Panel_known_monster_item_clone", True, False),
        monster_cell("Panel_known_boss_item_clone", True, True),
        monster_cell("Panel_unknown_monster_item_clone", False, False),
        monster_cell("Panel_unknown_boss_item_clone", False, True),
        card_set_cell(),
    ], colour=DIM, opacity=235, touchEnabled=True)
    return layout(root)


# ---------------------------------------------------------------- hero collection
ROLE_CELL = (170, 200)


def role_collect():
    known = panel("Panel_known_role_item_clone", (0, 0), ROLE_CELL, [
        panel("Panel_touch", (0, 0), ROLE_CELL, touchEnabled=True),
        image("Image_portrait", (85, 110), "ui/collect/portrait_place.png", (120, 120)),
        t("Label_name", (85, 20), "猎人", 22),
        image("Image_feeling", (145, 175), "flag/feeling_1.png", (40, 40)),
        b("Button_gift", (135, 55), "礼", (56, 44), fontSize=22),
    ], colour=(70, 90, 80), opacity=200, visible=False)
    unknown = panel("Panel_unknown_role_item_clone", (0, 0), ROLE_CELL, [
        t("Label_unknown", (85, 100), "?", 60, (150, 150, 150)),
    ], colour=(60, 60, 60), opacity=200, visible=False)
    root = panel("Panel_root", (0, 0), (1334, 750), [
        plate("Panel_scrollview", (80, 100), (1174, 570), [
            scroll("ScrollView_roles", (20, 20), (1134, 530), ROLE_CELL, 185, 215, 15),
        ]),
        t("Label_title", (667, 705), "猎人图鉴", 32, (255, 230, 170)),
        b("Button_close", (1190, 700), "关闭", (140, 56)),
        known, unknown,
    ], colour=DIM, opacity=235, touchEnabled=True)
    return layout(root)


# ---------------------------------------------------------------- affinity page
GIFT_CELL = (150, 170)


def role_gift():
    traits = []
    for i in range(4):
        traits.append(panel("Panel_character_%d" % (i + 1), (i * 165, 0), (160, 190), [
            image("Image_icon", (80, 130), "ui/collect/character_place.png", (80, 80), touchEnabled=True),
            t("Label_name", (80, 70), "", 22),
            panel("Panel_description", (0, 0), (160, 56), [
                t("Label_text", (80, 28), "", 18, size=[150, 52]),
            ], colour=(30, 30, 30), opacity=230, visible=False, touchEnabled=True),
        ]))
    gift = panel("Panel_gift_item_clone", (0, 0), GIFT_CELL, [
        image("Image_icon", (75, 110), "item/48001.png", (80, 80)),
        panel("Panel_num", (100, 140), (46, 28), [t("Label_value", (23, 14), "0", 20, (80, 160, 255))]),
        t("Label_name", (75, 58), "礼物", 20),
        b("Button_give", (75, 22), "赠送", (110, 40), fontSize=20),
    ], colour=(70, 60, 50), opacity=200, visible=False)
    root = panel("Panel_root", (0, 0), (1334, 750), [
        t("Label_title", (667, 712), "好感度", 32, (255, 230, 170)),
        plate("Panel_role", (60, 100), (520, 570), [
            panel("Panel_name", (160, 505), (200, 50), [t("Label_text", (100, 25), "", 28, (255, 230, 170))]),
            image("Image_portrait", (260, 340), "ui/collect/portrait_place.png", (200, 200)),
            panel("Panel_feeling", (60, 150), (400, 60), [
                image("Image_icon", (30, 30), "ui/collect/feeling_icon_1.png", (50, 50)),
                t("Label_value", (200, 30), "0/0", 26),
                image("Image_flag", (370, 30), "flag/feeling_1.png", (50, 50)),
            ]),
            t("Label_description", (260, 70), "", 22, size=[480, 100]),
        ]),
        b("Button_help", (545, 630), "?", (56, 56)),
        panel("Panel_characters", (620, 470), (660, 190), traits),
        plate("Panel_gifts", (620, 100), (660, 360), [
            scroll("ScrollView_gift", (10, 10), (640, 340), GIFT_CELL, 160, 180, 10),
        ]),
        b("Button_left", (30, 375), "<", (50, 100)),
        b("Button_right", (1304, 375), ">", (50, 100)),
        b("Button_close", (1240, 712), "关闭", (140, 56)),
        gift,
    ], colour=DIM, opacity=235, touchEnabled=True)
    return layout(root)


# ---------------------------------------------------------------- tables
CARD_SETS = {
    "1": ("利爪之套", "item/50001.png", [1, 2, 3, 4, 5, 6, 7, 11],
          [(50001, 500), (50002, 20), (50004, 3), (48001, 2), (50003, 30), (47001, 1)]),
    "2": ("冰霜之套", "item/50002.png", [12, 13, 14, 15, 16, 19, 20, 21], [(50001, 800), (50002, 30)]),
    "3": ("雷电之套", "item/50004.png", [22, 23, 24, 25, 31, 32, 33, 34], [(50004, 5), (48002, 3)]),
}
GIFTS = {
    "48001": ("小鱼饼干", 5, 1), "48002": ("猫抓板", 10, 2), "48003": ("毛线球", 20, 2),
    "48004": ("金铃铛", 40, 3),
}
LEVELS = [(1, 0), (2, 100), (3, 200)]
TRAITS = {
    "1": ("勇敢", "面对强敌也毫不退缩。"), "2": ("贪吃", "看到小鱼饼干就走不动路。"),
    "3": ("懒散", "能躺着绝不站着。"), "4": ("好奇", "什么都想摸一摸。"),
}
HERO_TRAITS = {1: [1, 2], 2: [4, 3], 3: [2, 4, 1], 4: [1], 5: [3, 1], 6: [2, 3, 4, 1], 7: [1, 3], 8: [4, 2]}


def patch_tables():
    conf = os.path.join(ROOT, "conf")

    def edit(name, fn):
        path = os.path.join(conf, name)
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        fn(data)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=1)
            f.write("\n")

    def card_sets(rows):
        for key, (name, img, cards, reward) in CARD_SETS.items():
            row = rows.setdefault(key, {"id": int(key)})
            row.pop("cards", None)
            row.pop("rewards", None)
            row.update({"name": name, "image": img, "matchCard": cards,
                        "reward": [{"item": i, "num": n} for i, n in reward]})

    def gifts(rows):
        for key, (name, good, level) in GIFTS.items():
            row = rows.setdefault(key, {"id": int(key), "name": name, "good": good, "icon": "item/%s.png" % key})
            row["level"] = level

    def levels(rows):
        for k, value in LEVELS:
            row = rows.setdefault(str(k), {"id": k})
            row.update({"value": value, "icon": "ui/collect/feeling_icon_%d.png" % k,
                        "flag": "flag/feeling_%d.png" % k})

    def traits(rows):
        for key, (name, desc) in TRAITS.items():
            row = rows.setdefault(key, {"id": int(key)})
            row.update({"name": name, "desc": desc, "icon": "ui/collect/character_%s.png" % key})

    def heroes(rows):
        for n, ids in HERO_TRAITS.items():
            if str(n) in rows:
                rows[str(n)]["charater"] = ids

    def help_doc(rows):
        row = rows.setdefault("1", {"id": 1})
        row.update({"name": "好感度说明",
                    "desc": "赠送礼物可以提升猎人的好感度。好感度升级后，猎人会在地图上为你准备礼物。"})

    edit("CardSuitReward.json", card_sets)
    edit("Gift.json", gifts)
    edit("FriendProgress.json", levels)
    edit("Character.json", traits)
    edit("HunterAttribute.json", heroes)
    edit("HelpDoc.json", help_doc)


def main():
    write_layouts(OUT, [
        ("experience.json", experience()),
        ("role_collect.json", role_collect()),
        ("role_gift.json", role_gift()),
    ])
    patch_tables()


if __name__ == "__main__":
    main()
