#!/usr/bin/env python3
"""Writes the layouts, pictures, skeletons and sounds of the earlier map panels (the straight
and circular minimaps, the world zoom, the bag, the cart, the chapter chooser, the mission
list, the team cards and the item notices) under res/. Standard library only; the output is
the same on every run.

    tools/make_earlier_map_layouts.py [--out DIR]     (default: res of this checkout)
"""
import argparse
import json
import math
import os
import pathlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BTN, layout, panel, plate, t, b, image, write_layouts  # noqa: E402
from make_ui_images import framed_box, inside_polygon, render, write_png  # noqa: E402
import make_map_art  # noqa: E402
import make_sounds  # noqa: E402

DARK_RED = (157, 57, 46)
DARK_BROWN = (77, 43, 19)
LIGHT_BROWN = (218, 185, 145)

# Regions of the world (1136 x 640 points): image widget, centre, colour. The volcano lies
# near the world's corner, where the zoom must clamp.
REGIONS = [
    ("milin", (300, 250), (70, 150, 70)),
    ("xiliu", (520, 300), (70, 140, 200)),
    ("shamo", (760, 200), (220, 190, 110)),
    ("xueshan", (560, 520), (230, 240, 250)),
    ("dongxue", (220, 470), (110, 90, 80)),
    ("huoshan", (1060, 590), (200, 70, 40)),
    ("zhaoze", (880, 420), (90, 120, 70)),
]


def hidden(w):
    w["visible"] = False
    return w


# ---------------------------------------------------------------- layouts


def world():
    kids = [image("bg", (568, 320), "ui/map_world/world_bg.png")]
    for name, pos, _ in REGIONS:
        kids.append(hidden(image(name, pos, "ui/map_world/region_%s.png" % name)))
    kids.append(t("name", (568, 600), "世界地图", 40, (255, 240, 200)))
    return layout(panel("map_ui_world", (0, 0), (1136, 640), kids))


def icon_info():
    return layout(panel("iconInfo", (0, 0), (96, 96), [
        image("bg", (48, 48), "common/r1f.png", (96, 96)),
        image("icon", (48, 48), "ui/sample/icon.png", (80, 80)),
        t("num", (88, 14), "", 20, anchor=[1, 0.5]),
    ]))


def bag():
    # The placeholders of the two grids: five cells of 96 with margins of 10 (530 wide).
    spoils = panel("spoilsLayer", (40, 40), (540, 400), [
        panel("spoilsListView1", (0, 0), (540, 400)),
        panel("spoilsListView2", (0, 0), (540, 400)),
    ])
    body = plate("bagPanel", (337, 105), (620, 540), [
        t("lbl_title", (310, 505), "背包", 32, DARK_BROWN),
        image("btn_commonItemNormal", (120, 470), "ui/map_bag/tab_common_n.png", touchEnabled=True),
        image("btn_commonItemPress", (120, 470), "ui/map_bag/tab_common_p.png"),
        image("btn_taskItemNormal", (270, 470), "ui/map_bag/tab_task_n.png", touchEnabled=True),
        image("btn_taskItemPress", (270, 470), "ui/map_bag/tab_task_p.png"),
        t("lbl_bagVolume", (540, 470), "0/100", 24, DARK_BROWN),
        spoils,
        b("backButton", (600, 520), "X", (64, 64)),
    ], touchEnabled=True)
    return layout(panel("map_ui_bag", (0, 0), (1334, 750), [body]))


MENU_START = (220, 150)


def cart():
    kids = [panel("cartLayer", (220, 60), (0, 0))]
    kids.append(b("cartButton", (220, 130), "", (160, 140), opacity=0))
    for name, title in (("1", "背包"), ("2", "队伍"), ("3", "编队"), ("4", "任务")):
        kids.append(hidden(b(name, MENU_START, title, (100, 100), font=24)))
    return layout(panel("map_ui_cart", (0, 0), (460, 420), kids))


def choose():
    buttons = []
    for i, name in enumerate(("btn_easy", "btn_normal", "btn_hard")):
        buttons.append(b(name, (160 + i * 190, 150), "", (170, 200), children=[
            t("lbl_name", (85, 130), "", 24, DARK_BROWN),
            t("lbl_cost", (85, 50), "", 20, DARK_RED),
        ]))
    body = plate("Panel_chapter", (317, 180), (700, 390), [
        t("lbl_title", (350, 345), "", 32, DARK_BROWN),
    ] + buttons, touchEnabled=True)
    return layout(panel("Panel_list", (0, 0), (1334, 750), [body], touchEnabled=True))


def task_list():
    def status_row(name, size, title_colour):
        return panel(name, (0, 0), size, [
            image("Image_background", (size[0] / 2, size[1] / 2), "ui/sample/panel_bg.png", size,
                  scale9=True, touchEnabled=True),
            t("Label_text", (30, size[1] / 2), "", 24, title_colour, anchor=[0, 0.5]),
            t("Label_status", (size[0] - 20, size[1] / 2), "", 22, DARK_RED, anchor=[1, 0.5]),
        ])

    items = [panel("Panel_item_%d" % k, (10 + (k - 1) * 100, 10), (90, 90), [
        image("Image_background", (45, 45), "ui/common/r1f.png", (90, 90)),
        image("Image_icon", (45, 45), "ui/sample/icon.png", (72, 72)),
        t("Label_num", (84, 12), "", 18, anchor=[1, 0.5]),
    ], visible=False) for k in range(1, 6)]
    content = panel("Panel_content", (0, 0), (560, 330), [
        panel("Panel_description", (0, 260), (560, 70), [
            t("Label_text", (20, 35), "", 20, DARK_BROWN, anchor=[0, 0.5])]),
        panel("Panel_target", (0, 210), (560, 50), [
            t("Label_text", (20, 25), "", 20, DARK_BROWN, anchor=[0, 0.5]),
            t("Label_value", (540, 25), "", 20, DARK_RED, anchor=[1, 0.5])]),
        panel("Panel_deliver", (0, 160), (560, 50), [
            t("Label_text", (20, 25), "", 20, DARK_BROWN, anchor=[0, 0.5])]),
        panel("Panel_reward", (0, 0), (560, 160), [
            t("Label_exp", (20, 140), "经验", 20, DARK_BROWN, anchor=[0, 0.5]),
            t("Label_exp_value", (90, 140), "0", 20, DARK_RED, anchor=[0, 0.5])] + items),
    ])
    opened = panel("Panel_item_open_clone", (0, 0), (560, 400), [
        dict(status_row("Panel_title", (560, 70), LIGHT_BROWN), position=[0, 330]),
        content,
    ], visible=False)
    title = panel("Panel_task_title_clone", (0, 0), (560, 50), [
        image("Image_icon", (24, 25), "ui/task/icon_map_task_1.png"),
        t("Label_text", (50, 25), "", 24, DARK_RED, anchor=[0, 0.5]),
    ], visible=False)
    closed = dict(status_row("Panel_item_close_clone", (560, 70), DARK_BROWN), visible=False)
    body = plate("Panel_bg", (367, 75), (600, 600), [
        t("Label_title", (300, 570), "任务", 30, DARK_BROWN),
        {"kind": "ListView", "name": "ListView_items", "position": [20, 20], "size": [560, 520],
         "direction": "vertical", "itemMargin": 6, "bounce": True},
        b("Button_close", (580, 580), "X", (64, 64)),
        title, closed, opened,
    ], touchEnabled=True)
    return layout(panel("task_list", (0, 0), (1334, 750), [body]))


def team():
    return layout(panel("bgLayer", (0, 0), (1334, 750), [
        b("backButton", (1240, 690), "返回", (140, 70)),
    ], backgroundColor=[0, 0, 0], backgroundOpacity=150))


def team_item():
    bar = {"kind": "LoadingBar", "scale9": True, "barDirection": "left", "percent": 100}
    return layout(panel("map_ui_team_item", (0, 0), (140, 200), [
        image("image_bg", (70, 100), "ui/sample/panel_bg.png", (140, 200), scale9=True),
        image("Image_head", (70, 125), "ui/sample/icon.png", (100, 100)),
        dict(bar, name="progress_hp", position=[70, 52], size=[120, 14], image="ui/map_team/bar_hp.png"),
        dict(bar, name="progress_ap", position=[70, 30], size=[120, 10], image="ui/map_team/bar_ap.png"),
    ] + [hidden(image("buff_%d" % k, (20 + (k - 1) * 33, 185), "ui/sample/icon.png", (28, 28)))
         for k in range(1, 5)]))


def tip(with_max):
    kids = [
        image("icon", (40, 23), "ui/sample/icon.png", (40, 40)),
        t("name", (80, 23), "", 22, anchor=[0, 0.5]),
        t("Label_4", (230, 23), "x", 22, anchor=[0, 0.5]),
        t("count", (250, 23), "", 22, anchor=[0, 0.5]),
    ]
    if with_max:
        kids.append(t("max", (300, 23), "", 22, (255, 220, 120), anchor=[0, 0.5]))
    name = "map_ui_tip" if with_max else "map_ui_tip_normal"
    return layout(panel(name, (517, 300), (360, 46), [
        image("Image_1", (180, 23), "ui/map_tip/tip_bg.png", (360, 46), scale9=True, children=kids),
    ]))


# ---------------------------------------------------------------- pictures


def disc(size, colour, edge=(40, 30, 20, 255)):
    c = size / 2

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > c - 1:
            return None
        return edge if r > c - 3 else colour
    return render(size, size, shade)


def polygon(w, h, points, colour):
    return render(w, h, lambda x, y: colour if inside_polygon(x, y, points) else None)


def pictures(res):
    def png(rel, w, h, px):
        path = os.path.join(res, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, px)

    mini = "map/mini/"
    bar = make_map_art.flat(430, 120, lambda x, y: (
        (200, 170, 110, 255) if 64 <= x <= 419 and 64 <= (120 - y) <= 82 else
        (60, 45, 30, 200) if 8 <= x <= 422 and 20 <= y <= 112 else None))
    png(mini + "map_linesmallmap_bg.png", 430, 120, bar)
    png(mini + "map_linesmallmap_point.png", 24, 30, polygon(24, 30, [(1, 1), (23, 1), (12, 29)], (250, 220, 60, 255)))
    png(mini + "map_linesmallmap_monster.png", 22, 22, disc(22, (210, 60, 50, 255)))
    png(mini + "map_linesmallmap_boss.png", 30, 30, disc(30, (150, 50, 170, 255)))
    png(mini + "map_linesmallmap_collection.png", 22, 22, disc(22, (70, 180, 80, 255)))
    w, h, px = make_map_art.ring(130, (200, 180, 130, 255))
    png(mini + "minimap_circle.png", w, h, px)
    png(mini + "minimap_l_milin.png", 80, 80, disc(80, (70, 150, 70, 200), (50, 110, 50, 255)))
    png(mini + "minimap_arrow.png", 24, 24, polygon(24, 24, [(1, 2), (23, 12), (1, 22), (7, 12)], (250, 220, 60, 255)))
    png(mini + "minimap_dot_exit.png", 16, 16, disc(16, (250, 230, 80, 255)))

    png("ui/task/icon_map_task_1.png", 32, 32, disc(32, (200, 70, 50, 255)))
    png("ui/task/icon_map_task_2.png", 32, 32, disc(32, (70, 130, 200, 255)))

    def world_shade(x, y):
        stripe = 8 if (int(x) // 40 + int(y) // 40) % 2 else 0
        return (40 + stripe, 70 + stripe, 110 + stripe, 255)
    png("ui/map_world/world_bg.png", 1136, 640, make_map_art.flat(1136, 640, world_shade))
    for name, _, colour in REGIONS:
        png("ui/map_world/region_%s.png" % name, 160, 110,
            framed_box(160, 110, 30, 4, colour + (230,), (255, 250, 220, 255)))

    for name, colour in (("tab_common_n", (150, 120, 80)), ("tab_common_p", (230, 190, 110)),
                         ("tab_task_n", (150, 120, 80)), ("tab_task_p", (230, 190, 110))):
        png("ui/map_bag/%s.png" % name, 140, 50, framed_box(140, 50, 10, 3, colour + (255,), (70, 45, 20, 255)))
    png("ui/map_team/bar_hp.png", 40, 14, framed_box(40, 14, 4, 1, (200, 50, 40, 255), (90, 20, 20, 255)))
    png("ui/map_team/bar_ap.png", 40, 10, framed_box(40, 10, 3, 1, (60, 140, 230, 255), (20, 40, 90, 255)))
    png("ui/map_tip/tip_bg.png", 60, 40, framed_box(60, 40, 12, 2, (30, 25, 20, 200), (200, 170, 110, 255)))


def skeletons(res):
    """The cart (a box on two wheels: "stay" rests, "walk" rocks it) and the two map effects
    the cart plays (falling rocks, a bee swarm), each played once as "animation"."""
    cart_dir = os.path.join(res, "map", "cart")
    os.makedirs(cart_dir, exist_ok=True)
    body = framed_box(150, 90, 12, 4, (160, 110, 60, 255), (70, 45, 20, 255))
    wheel = disc(44, (90, 70, 50, 255), (30, 20, 10, 255))
    sheet_w, sheet_h = 150 + 44, 90
    rows = []
    for y in range(sheet_h):
        row = list(body[y])
        row += wheel[y] if y < 44 else [(0, 0, 0, 0)] * 44
        rows.append(row)
    write_png(os.path.join(cart_dir, "car_mengmahao.png"), sheet_w, sheet_h, rows)
    with open(os.path.join(cart_dir, "car_mengmahao.atlas"), "w", encoding="utf-8") as f:
        f.write("# car_mengmahao: the parts of one sheet\n")
        f.write("body = car_mengmahao.png 0 0 150 90\n")
        f.write("wheel = car_mengmahao.png 150 0 44 44\n")
    cart = {
        "skeleton": {"width": 170, "height": 130},
        "bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root"}, {"name": "wheel_l", "bone": "root"},
                  {"name": "wheel_r", "bone": "root"}],
        "skins": {"default": {"body": {"image": "body", "y": 75},
                              "wheel_l": {"image": "wheel", "x": -45, "y": 22},
                              "wheel_r": {"image": "wheel", "x": 45, "y": 22}}},
        "animations": {
            "stay": {"duration": 1.0, "slots": {"body": [{"time": 0, "y": 0}, {"time": 0.5, "y": 1},
                                                         {"time": 1.0, "y": 0}]}},
            "walk": {"duration": 0.4, "slots": {
                "body": [{"time": 0, "y": 0, "rotation": -2}, {"time": 0.2, "y": 4, "rotation": 2},
                         {"time": 0.4, "y": 0, "rotation": -2}],
                "wheel_l": [{"time": 0, "rotation": 0}, {"time": 0.4, "rotation": 180}],
                "wheel_r": [{"time": 0, "rotation": 0}, {"time": 0.4, "rotation": 180}]}},
        },
    }
    with open(os.path.join(cart_dir, "car_mengmahao.json"), "w", encoding="utf-8") as f:
        json.dump(cart, f, indent=1, sort_keys=True)
        f.write("\n")

    fx_dir = os.path.join(res, "map", "effect")
    os.makedirs(fx_dir, exist_ok=True)
    looks = {
        "effect_map_luoshi": (make_map_art.burst(120, (120, 100, 80, 255), (200, 180, 150)),
                              [{"time": 0, "y": 220, "alpha": 1, "scale": 0.6},
                               {"time": 0.5, "y": 40, "alpha": 1, "scale": 1},
                               {"time": 0.8, "y": 30, "alpha": 0, "scale": 1.3}]),
        "effect_map_mifeng": (make_map_art.burst(120, (230, 190, 30, 255), (60, 40, 10)),
                              [{"time": 0, "x": -160, "alpha": 0.2, "scale": 0.5},
                               {"time": 0.4, "x": 0, "alpha": 1, "scale": 1},
                               {"time": 0.8, "x": 160, "alpha": 0, "scale": 0.5}]),
    }
    for name, ((w, h, px), keys) in looks.items():
        write_png(os.path.join(fx_dir, name + ".png"), w, h, px)
        with open(os.path.join(fx_dir, name + ".atlas"), "w", encoding="utf-8") as f:
            f.write("# %s: the parts of one sheet\nfx = %s.png 0 0 %d %d\n" % (name, name, w, h))
        data = make_map_art.effect_skeleton({"animation": (0.8, [("end", 0.8)], keys)})
        with open(os.path.join(fx_dir, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, sort_keys=True)
            f.write("\n")


def sounds(res):
    make_sounds.effect(pathlib.Path(res) / "sound/ui/map_wheel.wav", 0.5, 140, 120, 0.4)
    make_sounds.silent_mp3(pathlib.Path(res) / "music/worldmap.mp3", 2.0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "res"))
    res = ap.parse_args().out
    write_layouts(os.path.join(res, "ui"), [
        ("map_ui_world.json", world()), ("iconInfo.json", icon_info()), ("map_ui_bag.json", bag()),
        ("map_ui_cart.json", cart()), ("map_choose.json", choose()), ("task_list.json", task_list()),
        ("map_ui_team.json", team()), ("map_ui_team_item.json", team_item()),
        ("map_ui_tip.json", tip(True)), ("map_ui_tip_normal.json", tip(False)),
    ])
    pictures(res)
    skeletons(res)
    sounds(res)


if __name__ == "__main__":
    main()
