#!/usr/bin/env python3
"""Writes the hero screens' layouts into res/ui/ (the hero detail page role_detail_page.json,
the passive skill choice role_change_skill.json, the passive skill level-up and forget
role_levelup_skill.json, the equipment change role_change_equipment.json and the hero list
role_list_1.json), patches the table columns they read (PassiveSkill: the description
templates of skills 45001-45008; PassiveSkillExp: `expValue`; HunterAttribute: `listPic`,
`itemsNum`, `evolveItems` and the nickname of heroes 1-8; hero 10, a hand-sword cat made from hero
4's row; Class: each class's `name` is its weapon kind, which the hero list puts before the
nickname and the depot shows as a weapon's kind, and its amulet skill's name moves to `skillName`) and
writes the locked hero's music music/newmember.mp3 (silent). It only adds or replaces its own rows and fields.

Run from the source tree: python3 tools/make_hero_pages.py
(then /usr/bin/python3 tools/make_table_pictures.py for any picture still missing).
Standard library only; the output is the same on every run.
"""
import json
import os
import pathlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import PLATE_BG as BG, b, image, layout, panel, plate, t, write_layouts  # noqa: E402
from make_sounds import silent_mp3  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
OUT = os.path.join(ROOT, "ui")
DIM = (0, 0, 0)


# ---------------------------------------------------------------- detail page
def slot(name, label):
    return panel(name, (0, 0), (110, 110), [
        image("Image_background", (55, 55), "ui/common/bg_icon_equipment_1.png", (100, 100), scale9=True),
        t("Label_background", (55, 55), label, 22, (200, 190, 170)),
        image("Image_icon", (55, 55), "ui/common/none.png", (86, 86), visible=False),
    ])


def detail_page():
    values = [("Panel_health", "生命"), ("Panel_pressure", "压力"), ("Panel_power", "攻击"),
              ("Panel_defence", "防御"), ("Panel_speed", "速度"), ("Panel_critical", "暴击"),
              ("Panel_health_increase", "战后回血"), ("Panel_pressure_decrease", "战后减压")]
    rows = []
    for i, (name, label) in enumerate(values):
        rows.append(panel(name, (20 + (i % 2) * 260, 250 - (i // 2) * 70), (240, 56), [
            t("Label_name", (70, 28), label, 22, (220, 200, 160), size=[130, 40], hAlign="left"),
            t("Label_value", (185, 28), "0", 24, size=[100, 40], hAlign="right"),
        ], backgroundColor=[50, 40, 35], backgroundOpacity=200))
    weapon, armor, ornament = slot("Panel_weapon", "武器"), slot("Panel_armor", "衣服"), slot("Panel_ornament", "饰品")
    weapon["position"], armor["position"], ornament["position"] = [0, 0], [130, 0], [260, 0]

    def skill(name, label):
        return panel(name, (0, 0), (130, 150), [
            panel("Panel_icon", (10, 30), (110, 110), [
                image("Image_background", (55, 55), "ui/common/bg_icon_equipment_1.png", (100, 100), scale9=True),
                image("Image_icon", (55, 55), "ui/common/none.png", (86, 86), visible=False),
            ]),
            t("Label_title", (65, 14), label, 20, (220, 200, 160)),
        ])
    active, passive = skill("Panel_active_skill", "主动技能"), skill("Panel_passive_skill", "被动技能")
    passive["position"] = [150, 0]
    root = panel("Panel_root", (0, 0), (1334, 750), [
        plate("Panel_frame", (40, 30), (1254, 690)),
        image("Image_portrait", (260, 470), "role/portrait_1.png", (260, 260)),
        panel("Panel_base_information", (110, 300), (300, 60), [
            t("Label_name", (150, 30), "猎人", 30, (255, 230, 170)),
        ]),
        panel("Panel_level", (110, 240), (300, 50), [
            t("Label_text", (60, 25), "等级", 24, (220, 200, 160)),
            t("Label_value", (180, 25), "1", 28),
        ]),
        panel("Panel_exp", (90, 170), (340, 60), [
            image("Image_bar_bg", (170, 30), "ui/sample/bar.png", (320, 26), scale9=True, color=[90, 90, 90]),
            {"kind": "LoadingBar", "name": "ProgressBar_exp", "position": [170, 30], "size": [320, 26],
             "image": "ui/sample/bar.png", "scale9": True, "percent": 0},
            t("Label_progress", (170, 30), "0/0", 20),
        ]),
        panel("Panel_equip", (520, 520), (380, 110), [weapon, armor, ornament]),
        panel("Panel_skill", (960, 490), (290, 150), [active, passive]),
        panel("Panel_detail_information", (520, 90), (540, 330), rows),
        t("Label_equip_title", (710, 650), "装备", 26, (255, 230, 170)),
        t("Label_skill_title", (1105, 650), "技能", 26, (255, 230, 170)),
        t("Label_attr_title", (790, 440), "属性", 26, (255, 230, 170)),
        b("Button_back", (1160, 90), "返回"),
    ], colour=DIM, opacity=200, touchEnabled=True)
    return layout(root)


# ---------------------------------------------------------------- passive skill choice
def change_skill():
    cell = panel("Panel_skill_item_clone", (0, 0), (130, 130), [
        image("Image_icon", (65, 75), "skill/passive_1.png", (90, 90), touchEnabled=True),
        image("Image_mask", (65, 75), "ui/common/mask_shade.png", (100, 100), visible=False),
        image("Image_flag", (110, 115), "ui/common/icon_check.png", (36, 36), visible=False),
        t("Label_name", (65, 14), "技能", 20),
    ], visible=False)
    scroll = {"kind": "ScrollView", "name": "ScrollView_items", "position": [20, 20], "size": [600, 520],
              "innerSize": [600, 520], "direction": "vertical", "bounce": True, "children": [
                  panel("Panel_item_origin", (20, 380), (130, 130)),
                  panel("Panel_item_right", (165, 380), (130, 130)),
                  panel("Panel_item_down", (20, 230), (130, 130)),
              ]}
    root = panel("Panel_root", (0, 0), (1334, 750), [
        plate("Panel_skills", (100, 80), (640, 560), [scroll]),
        t("Label_title", (420, 675), "选择被动技能", 30, (255, 230, 170)),
        plate("Panel_skill_detail", (780, 200), (460, 440), [
            panel("Panel_icon", (30, 300), (110, 110), [
                image("Image_background", (55, 55), "ui/common/bg_icon_equipment_1.png", (100, 100), scale9=True),
                image("Image_icon", (55, 55), "skill/passive_1.png", (86, 86)),
            ]),
            t("Label_name", (290, 375), "技能", 28, (255, 230, 170)),
            t("Label_level", (290, 325), "等级 1", 22),
            panel("Panel_description", (20, 20), (420, 260), [
                t("Label_title", (60, 235), "技能描述", 22, (220, 200, 160)),
                t("Label_text", (210, 110), "", 22, size=[400, 200], hAlign="left", vAlign="top"),
            ]),
        ], visible=False),
        b("Button_learn", (1010, 140), "学习", visible=False),
        b("Button_close", (1190, 690), "关闭", (140, 60)),
        cell,
    ], colour=DIM, opacity=180, touchEnabled=True)
    return layout(root)


# ---------------------------------------------------------------- level-up and forget
def levelup_skill():
    def level_panel(name, y, label):
        return plate(name, (380, y), (640, 170), [
            panel("Panel_level", (20, 115), (300, 44), [
                t("Label_text", (70, 22), label, 22, (220, 200, 160)),
                t("Label_value", (180, 22), "1", 26),
            ]),
            t("Label_text", (320, 60), "", 22, size=[600, 100], hAlign="left", vAlign="top"),
        ])
    root = panel("Panel_root", (0, 0), (1334, 750), [
        plate("Panel_frame", (120, 60), (1094, 630)),
        panel("Panel_icon", (190, 480), (130, 130), [
            image("Image_background", (65, 65), "ui/common/bg_icon_equipment_1.png", (110, 110), scale9=True),
            image("Image_icon", (65, 65), "skill/passive_1.png", (96, 96)),
        ]),
        t("Label_name", (255, 440), "技能", 28, (255, 230, 170)),
        t("Label_title", (667, 650), "被动技能", 30, (255, 230, 170)),
        level_panel("Panel_current_skill_detail", 440, "当前等级"),
        level_panel("Panel_levelup_skill_detail", 250, "下一等级"),
        t("Label_max_level_tip", (700, 335), "技能已达到最高等级", 28, (255, 210, 120), visible=False),
        panel("Panel_need_exp", (380, 180), (640, 50), [
            t("Label_text", (80, 25), "升级所需", 22, (220, 200, 160)),
            t("Label_current_value", (260, 25), "0", 24, size=[120, 36], hAlign="right"),
            t("Label_slash", (335, 25), "/", 24),
            t("Label_total_value", (410, 25), "0", 24, size=[120, 36], hAlign="left"),
        ]),
        b("Button_upgrade", (820, 115), "升级"),
        b("Button_forget", (560, 115), "遗忘"),
        b("Button_close", (1130, 640), "关闭", (140, 60)),
    ], colour=DIM, opacity=180, touchEnabled=True)
    return layout(root)


# ---------------------------------------------------------------- equipment change
def change_equipment():
    rows = []
    for i in range(1, 8):
        n = "person_detail_attribute_%d" % i
        rows.append(panel(n, (20, 330 - i * 42), (300, 40), [
            image("person_detail_attribute_att_icon", (18, 20), "ui/common/icon_common_atk.png", (30, 30)),
            t("text_person_detail_attribute_att_content", (110, 20), "", 22, size=[150, 36], hAlign="left"),
            t("text_person_detail_attribute_att_num", (240, 20), "", 22, size=[110, 36], hAlign="left"),
        ], visible=False))
    suit = [t("text_Suit%d" % k, (80 + ((k - 1) % 2) * 150, 130 - ((k - 1) // 2) * 32), "", 20,
              size=[145, 30], hAlign="left") for k in range(1, 5)]
    suit += [t("text_suit_des%d" % k, (150, 60 - (k - 1) * 28), "", 20, size=[290, 28], hAlign="left")
             for k in range(1, 4)]
    grid = {"kind": "ListView", "name": "ListView_equipment", "position": [20, 65], "size": [540, 520],
            "direction": "vertical"}
    cell = panel("pnl_weapon", (0, 0), (84, 104), [
        image("img_eq_bg_0", (42, 58), "common/r1f.png", (84, 84), scale9=True),
        image("img_eq_0", (42, 58), "ui/common/none.png", (70, 70)),
        t("lbl_level", (42, 10), "1", 18),
    ], visible=False)
    root = panel("Panel_root", (0, 0), (1334, 750), [
        plate("choose", (50, 60), (580, 630), [
            grid,
            t("Label_title", (290, 600), "装备列表", 26, (255, 230, 170)),
        ], touchEnabled=True),
        plate("show_detail", (650, 60), (640, 630), [
            b("btn_close", (590, 585), "X", (70, 60)),
            panel("person_detail_attribute", (300, 20), (330, 340), rows + [
                b("but_wanneng", (165, 20), "", (180, 64), children=[
                    t("lbl_equipment", (90, 32), "装备", 26),
                ]),
            ]),
            panel("change_eq_show_page", (20, 20), (280, 590), [
                image("img_eq_bg", (140, 470), "common/r1f.png", (150, 150), scale9=True),
                image("img_eq", (140, 470), "ui/common/none.png", (120, 120)),
                b("but_use_eq", (140, 360), "", (10, 10), visible=False),
                t("eq_location", (140, 380), "", 20),
                t("eq_des", (140, 300), "", 20, size=[260, 90], hAlign="left", vAlign="top"),
                panel("eq_attribute", (0, 40), (280, 170), suit),
            ]),
        ], touchEnabled=True),
        cell,
    ])
    return layout(root)


# ---------------------------------------------------------------- hero list
def role_list():
    mode = panel("role_list_pnl_mode", (0, 0), (300, 540), [
        panel("role_list_pnl_img", (0, 110), (300, 400), backgroundColor=[70, 55, 45], backgroundOpacity=255),
        image("img_lv", (80, 80), "ui/common/r1f.png", (130, 36), scale9=True),
        t("lbl_lv", (80, 80), "等级1", 22),
        t("lbl_name", (150, 35), "猎人", 24, (255, 230, 170)),
        panel("role_list_pnl_blackbg", (0, 0), (300, 540), backgroundColor=[0, 0, 0], backgroundOpacity=150,
              visible=False),
        b("btn_unlock", (150, 300), "解锁", (160, 64), visible=False, children=[
            t("lbl_num", (120, 32), "0", 22),
            image("img_paper", (30, 32), "ui/common/none.png", (60, 60)),
        ]),
    ], touchEnabled=True)
    lst = {"kind": "ListView", "name": "role_list_ltv_roles", "position": [67, 60], "size": [1200, 560],
           "direction": "horizontal", "bounce": True, "itemMargin": 0, "children": [mode]}
    root = panel("Panel_root", (0, 0), (1334, 750), [
        panel("role_list_pnl_bg", (0, 0), (1334, 750), [
            image("role_list_img_bg", (667, 375), BG, (1334, 750), scale9=True),
            image("role_list_img_title_bg", (667, 690), BG, (320, 70), scale9=True, children=[
                t("lbl_title", (160, 35), "猎人", 32, (255, 230, 170)),
            ]),
            b("role_list_btn_back", (90, 690), "返回", (140, 60)),
            lst,
            image("role_list_img_icon4", (36, 340), "ui/common/btn_pageleft_pop_fighting_common_n.png", (50, 80)),
            image("role_list_img_icon3", (1298, 340), "ui/common/btn_pageright_pop_fighting_common_n.png", (50, 80)),
            image("role_list_paper_bg", (1180, 690), BG, (200, 60), scale9=True, visible=False, children=[
                t("lbl_num", (120, 30), "0", 22),
            ]),
        ]),
    ])
    return layout(root)


# ---------------------------------------------------------------- tables
TEMPLATES = {
    # skill id: (template, variable names, values, first hit)
    1: ("攻击时有probability%的概率额外造成dmg点伤害", ["dmg", "probability"], [10, 5],
        {"dmgValue": 20, "triggers": [{"probability": 10, "buffs": [{"value": 0, "const": [0]}]}]}),
    2: ("射击后1_value_1点攻击提升，持续1_const_1回合", ["1value1", "1const1"], [3, 0],
        {"dmgValue": 0, "triggers": [{"probability": 100, "buffs": [{"value": 5, "const": [2]}]}]}),
}


HERO_10 = {"id": 10, "name": "雪团喵", "nickName": "雪团", "desc": "刚拿起片手剑的小喵人"}

# Class number: its weapon kind. The hero list's cell reads the kind followed by the hero's
# nickname ("大剑虎斑"), so a nickname is the cat's own name, never its kind again.
WEAPON_KINDS = {1: "大剑", 2: "弓箭", 3: "双刀", 4: "片手剑", 5: "长枪", 6: "重炮", 7: "大锤", 8: "太刀"}
NICKNAMES = {1: "虎斑", 2: "花卷", 3: "黑豆", 4: "橘子", 5: "奶糖", 6: "煤球", 7: "大福", 8: "银月"}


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

    def passive(rows):
        for n in range(1, 9):
            row = rows.get(str(45000 + n))
            if row is None:
                continue
            tpl, names, values, hit = TEMPLATES.get(n, TEMPLATES[1 if n % 2 else 2])
            row["playerDesc"] = tpl
            row["variable"] = names
            row["variableValue"] = values
            row["hits"] = [hit]

    def exp(rows):
        for k, row in rows.items():
            row["expValue"] = row.get("exp", 0)

    def heroes(rows):
        for n in range(1, 9):
            row = rows.get(str(n))
            if row is None:
                continue
            row["listPic"] = "role/photo_%d.png" % n
            row["itemsNum"] = [20]
            row["evolveItems"] = 41020
            row["nickName"] = NICKNAMES[n]
        # Hero 10, the debug menu's hero: a hand-sword cat of its own beside hero 4.
        rows["10"] = dict(rows["4"], **HERO_10)

    def classes(rows):
        for n, kind in WEAPON_KINDS.items():
            row = rows[str(n)]
            row["skillName"] = kind + "护石技能"
            row["name"] = kind

    edit("Class.json", classes)
    edit("PassiveSkill.json", passive)
    edit("PassiveSkillExp.json", exp)
    edit("HunterAttribute.json", heroes)


def main():
    write_layouts(OUT, [
        ("role_detail_page.json", detail_page()),
        ("role_change_skill.json", change_skill()),
        ("role_levelup_skill.json", levelup_skill()),
        ("role_change_equipment.json", change_equipment()),
        ("role_list_1.json", role_list()),
    ])
    patch_tables()
    silent_mp3(pathlib.Path(ROOT) / "music/newmember.mp3", 1.0)


if __name__ == "__main__":
    main()
