#!/usr/bin/env python3
"""Writes the manor and workshop screens' layouts under res/ui/ (manor_main_page,
Alert_get_farmer, workShop_main_page, workShop_list_small, workShop_list_open) and patches
the rows and columns their readers read into res/conf/: RecruitFarmer (`recruitConsume`),
ResourceFarm (`name`, `itemId`), CollectResource (rows 51001-51006: the six manor resources),
ForgeMastery (`upgradeForgeExp`), UpgradeWorkshop (`woodConsume`, `unlockProject`), WorkShop
(the projects) and the `basicProperty` of the equipment rows the projects make. It only adds
or replaces its own rows and fields, so it can run again. The pictures the tables and
layouts name are drawn by tools/make_table_pictures.py. Standard library only.

    tools/make_manor_workshop.py [--res DIR]     (default: this checkout's res/)
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import button, image, layout, panel, text, write_layouts  # noqa: E402

BOX = "ui/sample/panel_bg.png"
GOLD, BROWN, WHITE, GREY = (255, 230, 160), (114, 49, 14), (255, 255, 255), (200, 200, 200)
LABEL, INK = (120, 96, 70), (60, 40, 20)
RESOURCE_NAMES = ["零食", "木块", "纸片", "碎布", "石子", "铁皮"]


def box(name, size, children, **kw):
    return panel(name, (0, 0), size, children, backgroundImage=BOX, scale9=True,
                 capInsets=[16, 16, 8, 8], touchEnabled=True, **kw)


def manor_row(name, pos, k):
    return panel(name, pos, (490, 150), [
        text("lb_title", (70, 125), RESOURCE_NAMES[k - 1], 26, BROWN),
        image("Image_icon", (70, 60), "icon/resource/5100%d.png" % k, size=(72, 72)),
        text("lb_farmer_title", (170, 125), "农民", 20, LABEL),
        text("lb_farmer_num", (170, 90), "0", 26, INK),
        button("btn_reduce", (135, 40), "-", size=(50, 50)),
        button("btn_add", (205, 40), "+", size=(50, 50)),
        text("lb_yield_title", (280, 125), "产量", 20, LABEL),
        text("lb_yield", (280, 90), "0", 26, BROWN),
        text("lb_storehouse_title", (400, 125), "仓库", 20, LABEL),
        text("lb_storehouse", (400, 90), "0/0", 24, INK),
        button("btn_dilatation", (400, 40), "扩建", size=(110, 50), font=22),
    ], backgroundColor=(236, 214, 176), backgroundOpacity=255)


def manor_main_page():
    rows = []
    for r in range(3):
        y = 400 - r * 160
        rows.append(manor_row("panel_row_left%d" % (r + 1), (0, y), 2 * r + 1))
        rows.append(manor_row("panel_row_right%d" % (r + 1), (510, y), 2 * r + 2))
    bottom = [
        text("lb_famer_title", (120, 35), "空闲农民:", 24, GREY),
        text("lb_famer_num", (220, 35), "0", 26, WHITE),
        panel("Panel_timer", (360, 10), (220, 50), [
            text("lb_timer_title", (60, 25), "采集", 22, GREY),
            text("lbl_progress", (150, 25), "00:02", 24, WHITE),
        ]),
        button("btn_get_farmer", (860, 35), "招募农民", size=(200, 60), font=24),
    ]
    return layout(box("Panel_root", (1080, 680), [
        text("lb_main_title", (540, 645), "资源农场", 32, GOLD, outlineColor=list(BROWN), outlineSize=2),
        button("btn_exit", (1040, 640), "X", size=(56, 56)),
        panel("Panel_list", (40, 20), (1000, 560), rows + bottom),
    ]))


def alert_get_farmer():
    return layout(panel("Panel_root", (0, 0), (520, 320), [
        box("pnl_getfarm", (520, 320), [
            text("lb_caption", (260, 280), "招募农民", 28, GOLD, outlineColor=list(BROWN), outlineSize=2),
            text("lb_desc", (260, 210), "招募5名农民需要金币", 22, WHITE),
            image("img_coin", (220, 160), "ui/common/shop_icon_money.png"),
            text("lb_need_num", (290, 160), "0", 26, GOLD),
            button("btn_getFarmer_exit", (140, 60), "取消", size=(180, 64)),
            button("btn_recruit", (380, 60), "招募", size=(180, 64)),
        ]),
    ], touchEnabled=True))


def workshop_main_page():
    tabs = [("btn_weapon", "武器"), ("btn_offHand", "副手"), ("btn_cloth", "衣服"),
            ("btn_toy", "玩具"), ("btn_other", "其他")]
    lists = [{"kind": "ListView", "name": "srv_%d" % (i + 1), "position": [30, 110], "size": [760, 470],
              "direction": "vertical", "itemMargin": 8, "bounce": True, "visible": i == 0}
             for i in range(5)]
    alert = panel("panel_alert_lv_up", (0, 0), (1180, 700), [
        box("pnl_lv_up_box", (560, 360), [
            text("lb_lvup_caption", (280, 320), "升级万能制造机", 28, GOLD, outlineColor=list(BROWN), outlineSize=2),
            text("lb_lvup_cost", (90, 250), "消耗", 22, GREY),
            image("Image_icon", (170, 250), "ui/icon/mucai.png", size=(64, 64)),
            text("lb_lvup_name", (260, 250), "木材", 22, WHITE),
            text("lb_lvup_num", (360, 250), "0", 24, GOLD),
            text("lb_next_caption", (90, 160), "解锁", 22, GREY),
            image("Image_icon_next", (170, 160), "common/none.png", size=(64, 64)),
            text("lb_next_name", (300, 170), "", 22, WHITE),
            text("lb_next_lv", (300, 135), "", 20, GREY),
            button("btn_lv_up_cannel", (150, 50), "取消", size=(180, 64)),
            button("btn_lv_up_sure", (410, 50), "确定", size=(180, 64)),
        ], anchor=[0.5, 0.5], position=[590, 350]),
    ], backgroundColor=(0, 0, 0), backgroundOpacity=150, touchEnabled=True, visible=False, z=10)
    return layout(box("Panel_root", (1180, 700), [
        text("lb_main_title", (480, 660), "万能制造机  Lv.", 30, GOLD, outlineColor=list(BROWN), outlineSize=2),
        text("lb_main_title_lv", (640, 660), "1", 30, GOLD, outlineColor=list(BROWN), outlineSize=2),
        button("btn_lv_up", (800, 660), "升级", size=(140, 56), font=24),
        button("btn_close", (1140, 660), "X", size=(56, 56)),
        panel("Panel_botom", (30, 20), (760, 80), [
            button(n, (76 + 152 * i, 40), t, size=(140, 64), font=24) for i, (n, t) in enumerate(tabs)]),
    ] + lists + [
        panel("panel_skilled", (820, 440), (330, 160), [
            image("img_bg", (165, 80), BOX, size=(330, 160), scale9=True),
            text("lb_skilled", (165, 125), "熟练度:1", 24, GOLD),
            {"kind": "LoadingBar", "name": "ProgressBar_24", "position": [165, 75], "size": [280, 24],
             "image": "ui/sample/button_p.png", "scale9": True, "percent": 0, "barDirection": "left"},
            text("lb_num", (165, 35), "0/0", 22, WHITE),
        ]),
        alert,
    ]))


def workshop_list_small():
    return layout(panel("Panel_root", (0, 0), (750, 90), [
        text("lb_name", (30, 45), "", 26, GOLD, anchor=[0, 0.5]),
        text("lb_lv", (450, 45), "Lv:1", 24, WHITE),
        button("btn_open", (660, 45), "展开", size=(140, 60), font=24),
    ], backgroundColor=(70, 52, 40), backgroundOpacity=220))


def workshop_list_open():
    attrs = []
    for i in range(4):
        y = 250 - 34 * i
        attrs.append(text("lb_attr_%d" % (i + 1), (230, y), "", 20, GREY, anchor=[0, 0.5]))
        attrs.append(text("lb_attr_%d_num" % (i + 1), (380, y), "", 20, WHITE, anchor=[0, 0.5]))
    needs = []
    for i in range(3):
        x = 70 + 230 * i
        needs.append(image("img_need_goods%d" % (i + 1), (x, 70), "common/none.png", size=(56, 56)))
        needs.append(text("lb_need_goods%d" % (i + 1), (x + 36, 70), "", 18, WHITE, anchor=[0, 0.5]))
    item = panel("item_open", (0, 0), (750, 340), [
        text("lb_name", (30, 310), "", 26, GOLD, anchor=[0, 0.5]),
        text("lb_lv_title", (420, 310), "Lv:", 24, WHITE),
        text("lb_lv_num", (460, 310), "1", 24, WHITE),
        button("btn_open", (660, 305), "收起", size=(140, 60), font=24),
        image("img_goods_icon", (110, 200), "common/none.png", size=(110, 110)),
        text("lb_attr_random", (420, 150), "", 20, GOLD, anchor=[0, 0.5]),
        text("lb_need", (30, 120), "所需材料:", 20, GREY, anchor=[0, 0.5]),
        button("btn_less", (500, 210), "-", size=(56, 56)),
        text("lb_make_num", (560, 210), "1", 26, WHITE),
        button("btn_more", (620, 210), "+", size=(56, 56)),
        button("btu_do_it", (660, 130), "制造", size=(140, 60), font=24),
    ] + attrs + needs, backgroundColor=(70, 52, 40), backgroundOpacity=230)
    return layout(panel("Panel_root", (0, 0), (750, 340), [item]))


def patch_rows(path, rows, replace_keys=()):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    for key in replace_keys:
        table.pop(key, None)
    for key, fields in rows.items():
        row = table.setdefault(key, {"id": int(key)})
        row.update(fields)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(path)


def slot(name=None, num=0):
    return {"name": name, "num": num} if name else {}


# Projects: id -> (name, tab variety, output item, output level, quality, materials, resources).
PROJECTS = {
    "1001": ("新手大剑", 1, 30001, 1, 0, [slot(47001, 2), slot(), slot()], [slot(), slot(51002, 5), slot(51006, 3)]),
    "1002": ("精钢大剑", 1, 30002, 3, 2, [slot(47001, 3), slot(47003, 2), slot()], [slot(), slot(), slot(51006, 8)]),
    "1003": ("锻铁大剑", 1, 30003, 5, 3, [slot(47002, 2), slot(), slot()], [slot(), slot(51005, 6), slot(51006, 10)]),
    "2001": ("木盾", 2, 31001, 1, 1, [slot(47003, 1), slot(), slot()], [slot(), slot(51002, 6), slot()]),
    "3001": ("布衣", 3, 32001, 1, 4, [slot(), slot(), slot()], [slot(51004, 5), slot(51003, 2), slot()]),
    "4001": ("毛线球", 4, 33001, 1, 2, [slot(47003, 2), slot(), slot()], [slot(), slot(51004, 3), slot()]),
    "5001": ("小鱼干", 5, 47001, 1, 0, [slot(), slot(), slot()], [slot(51001, 10), slot(), slot()]),
}

# Equipment rows the projects make: id -> basicProperty entries (propertyType, base, per level).
BASIC_PROPERTIES = {
    "MHandEquipment.json": {"30001": [(1, 8, 1), (3, 4, 1)], "30002": [(1, 10, 2), (3, 5, 1), (6, 1, 0)],
                            "30003": [(1, 14, 3), (3, 6, 2), (4, 20, 5), (7, 2, 0)]},
    "OffHandEquipment.json": {"31001": [(3, 5, 1), (4, 10, 2)]},
    "UBodyEquipment.json": {"32001": [(4, 50, 10)]},
    "ToyEquipment.json": {"33001": [(6, 1, 0), (2, 3, 1)]},
}


def patch_tables(conf):
    patch_rows(os.path.join(conf, "RecruitFarmer.json"),
               {str(k): {"price": 500 * k, "recruitConsume": 500 * k} for k in range(1, 7)})
    patch_rows(os.path.join(conf, "ResourceFarm.json"),
               {str(k): {"resource": k, "name": RESOURCE_NAMES[k - 1], "itemId": 51000 + k} for k in range(1, 7)})
    patch_rows(os.path.join(conf, "CollectResource.json"),
               {str(51000 + k): {"name": RESOURCE_NAMES[k - 1], "icon": "icon/resource/%d.png" % (51000 + k),
                                 "itemId": 51000 + k} for k in range(1, 7)})
    mastery = {1: 0, 2: 100, 3: 120, 4: 200, 5: 300}
    patch_rows(os.path.join(conf, "ForgeMastery.json"),
               {str(k): {"exp": v, "upgradeForgeExp": v} for k, v in mastery.items()})
    levels = {1: (0, ["1001", "2001", "3001", "4001", "5001"]), 2: (100, ["1002"]), 3: (300, ["1003"])}
    patch_rows(os.path.join(conf, "UpgradeWorkshop.json"),
               {str(k): {"price": wood, "woodConsume": wood, "unlockProject": [int(p) for p in ps]}
                for k, (wood, ps) in levels.items()})
    rows = {}
    for pid, (name, variety, output, level, quality, mats, res) in PROJECTS.items():
        icon = "item/%d.png" % output if output >= 40000 else "equip/%d.png" % output
        rows[pid] = {"name": name, "icon": icon, "outputLevel": level, "outputItem": output,
                     "outputVariety": variety, "basicQuality": quality,
                     "forgeMaterials": [{"materials": mats, "resource": res}]}
    patch_rows(os.path.join(conf, "WorkShop.json"), rows, replace_keys=("1",))
    for table, entries in BASIC_PROPERTIES.items():
        patch_rows(os.path.join(conf, table),
                   {eid: {"basicProperty": [{"propertyType": t, "basicProperty": b, "numDevelop": n}
                                            for t, b, n in props]} for eid, props in entries.items()})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    write_layouts(os.path.join(args.res, "ui"), [
        ("manor_main_page.json", manor_main_page()),
        ("Alert_get_farmer.json", alert_get_farmer()),
        ("workShop_main_page.json", workshop_main_page()),
        ("workShop_list_small.json", workshop_list_small()),
        ("workShop_list_open.json", workshop_list_open()),
    ])
    patch_tables(os.path.join(args.res, "conf"))


if __name__ == "__main__":
    main()
