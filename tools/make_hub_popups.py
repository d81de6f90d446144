#!/usr/bin/env python3
"""Writes the hub pop-up layouts (mailbox, mail detail, daily sign-in, settings) under
res/ui/, the few pictures they name that the client draws itself under res/ui/common/, and the
daily sign-in reward table res/conf/DailySignReward.json (two halves of 30 days), and the head
image the local server's world serves (tools/localserver/world/updates/headImage.png).
Standard library only; the output is the same on every run.

    tools/make_hub_popups.py [--res DIR] [--world DIR]     (defaults: this checkout's)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import popup_box as box, popup_image as image, popup_panel as panel  # noqa: E402
from layout_widgets import popup_text as text, write_json  # noqa: E402
from make_ui_images import coin, framed_box, write_png  # noqa: E402

BTN_N, BTN_P = "ui/sample/button_n.png", "ui/sample/button_p.png"
WHITE, GOLD, BROWN, GREY = [255, 255, 255], [255, 230, 160], [60, 30, 0], [169, 171, 165]


def button(name, pos, size, label=None, **kw):
    w = {"kind": "Button", "name": name, "position": pos, "size": size, "normal": BTN_N, "pressed": BTN_P,
         "scale9": True, "capInsets": [12, 12, 8, 8], "children": []}
    if label is not None:
        w["children"].append(text("Label_text", [size[0] / 2, size[1] / 2], label, 24))
    w.update(kw)
    return w


def close_button(pos):
    return button("Button_close", pos, [56, 56], None, title="X", fontSize=28, titleColor=WHITE)


def root(children):
    return {"format": "tw-layout", "version": 1,
            "root": panel("Panel_root", [0, 0], [1334, 750], children, backgroundColor=[0, 0, 0],
                          backgroundOpacity=140, touchEnabled=True)}


def mailbox():
    item = panel("Panel_mail_item_clone", [0, 0], [720, 96], [
        image("Image_icon", [56, 48], "ui/common/icon_unread_mail_main.png", size=[72, 56]),
        text("Label_title", [120, 62], "", 24, GOLD, anchor=[0, 0.5]),
        panel("Panel_sender", [120, 14], [300, 30], [text("Label_name", [0, 15], "", 20, WHITE, anchor=[0, 0.5])]),
        image("Image_rewards_icon", [560, 48], "ui/common/shop_icon_money.png"),
        text("Label_time", [690, 48], "", 20, GREY, anchor=[1, 0.5]),
        panel("Image_mask", [0, 0], [720, 96], backgroundColor=[0, 0, 0], backgroundOpacity=90),
        panel("Panel_touch", [0, 0], [720, 96], touchEnabled=True, swallowTouches=False),
    ], backgroundColor=[70, 52, 40], backgroundOpacity=230, visible=False)
    return root([
        box("Panel_box", [667, 375], [800, 600], [
            text("Label_caption", [400, 560], "邮件", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            close_button([770, 570]),
            panel("Panel_mails", [40, 70], [720, 450], [
                {"kind": "ListView", "name": "ListView_mail", "position": [0, 0], "size": [720, 450],
                 "direction": "vertical", "itemMargin": 8, "bounce": True},
            ]),
            text("Label_tips", [400, 38], "邮件附件请及时领取", 20, [255, 120, 120]),
        ]),
        item,
    ])


def mail_detail():
    cell = panel("Panel_reward_item_clone", [0, 0], [110, 130], [
        image("Image_icon", [55, 80], "ui/common/none.png", size=[72, 72]),
        text("Label_name", [55, 24], "", 18, WHITE),
        text("Label_number", [100, 44], "", 18, GOLD, anchor=[1, 0.5]),
    ], visible=False)
    return root([
        box("Panel_box", [667, 375], [760, 620], [
            panel("Panel_title", [40, 540], [680, 50], [text("Label_value", [340, 25], "", 28, GOLD,
                                                             outlineColor=BROWN, outlineSize=2)]),
            close_button([730, 590]),
            panel("Panel_content", [40, 300], [680, 230], [
                text("Label_value", [0, 230], "", 22, WHITE, anchor=[0, 1], size=[680, 230], hAlign="left",
                     vAlign="top")], backgroundColor=[40, 30, 24], backgroundOpacity=160),
            panel("Panel_rewards", [40, 140], [680, 150], [
                {"kind": "ListView", "name": "ListView_reward", "position": [0, 10], "size": [680, 130],
                 "direction": "horizontal", "itemMargin": 10},
                text("Label_tips", [340, 75], "附件已领取", 22, GREY),
            ]),
            panel("Panel_sender", [40, 100], [680, 36], [
                text("Label_text", [420, 18], "发件人：", 20, GREY, anchor=[1, 0.5]),
                text("Label_value", [424, 18], "", 20, WHITE, anchor=[0, 0.5]),
            ]),
            button("Button_confirm", [380, 50], [200, 64], "领取"),
        ]),
        cell,
    ])


def sign():
    cell_w, cell_h, step_x, step_y = 120, 120, 130, 130
    inner_w, inner_h = 7 * step_x + 10, 440
    ox, oy = 12, inner_h - 12 - cell_h
    cell = panel("Panel_reward_item_clone", [0, 0], [cell_w, cell_h], [
        image("Image_selected", [60, 64], "ui/common/common_item_light.png"),
        image("Image_icon", [60, 64], "ui/common/none.png", size=[72, 72], touchEnabled=True),
        text("Label_id", [16, 104], "", 18, GOLD),
        text("Label_num", [110, 18], "", 18, WHITE, anchor=[1, 0.5]),
        panel("Panel_is_sign", [0, 0], [cell_w, cell_h], [text("Label_signed", [60, 60], "已签", 26, GOLD,
                                                                outlineColor=BROWN, outlineSize=2)],
              backgroundColor=[0, 0, 0], backgroundOpacity=120),
    ], backgroundColor=[70, 52, 40], backgroundOpacity=230, visible=False)
    marks = [panel(n, p, [cell_w, cell_h], backgroundColor=[90, 70, 50], backgroundOpacity=120)
             for n, p in (("Panel_item_origin", [ox, oy]), ("Panel_item_right", [ox + step_x, oy]),
                          ("Panel_item_down", [ox, oy - step_y]))]
    result = panel("Panel_result", [0, 0], [1334, 750], [
        box("Panel_result_box", [667, 375], [360, 300], [
            text("Label_caption", [180, 260], "签到成功", 28, GOLD, outlineColor=BROWN, outlineSize=2),
            panel("Panel_reward_item", [120, 100], [120, 120], [
                image("Image_icon", [60, 64], "ui/common/none.png", size=[72, 72]),
                text("Label_num", [110, 18], "", 18, WHITE, anchor=[1, 0.5]),
            ]),
            text("Label_name", [180, 60], "", 22, WHITE),
        ], swallowTouches=False),
    ], backgroundColor=[0, 0, 0], backgroundOpacity=120, touchEnabled=True, visible=False, z=10)
    return root([
        box("Panel_box", [667, 375], [inner_w + 80, 620], [
            text("Label_caption", [(inner_w + 80) / 2, 580], "每日签到", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            close_button([inner_w + 50, 590]),
            panel("Panel_rewards", [40, 70], [inner_w, inner_h], [
                {"kind": "ScrollView", "name": "ScrollView_reward", "position": [0, 0], "size": [inner_w, inner_h],
                 "innerSize": [inner_w, inner_h], "direction": "vertical", "children": marks},
            ]),
            text("Label_tips", [(inner_w + 80) / 2, 38], "每天可领取一次奖励", 20, GREY),
        ]),
        cell,
        result,
    ])


def setting():
    def switch_row(name, y, label):
        return panel(name, [360, y], [420, 60], [
            text("Label_text", [0, 30], label, 24, WHITE, anchor=[0, 0.5]),
            image("Image_switch", [340, 30], "ui/common/pic_btn_music_pop_set_main_open.png", touchEnabled=True),
        ])

    def line(name, y):
        return panel(name, [0, y], [400, 36], [text("Label_text", [0, 18], "", 20, WHITE, anchor=[0, 0.5])])

    return root([
        box("Panel_box", [667, 375], [860, 600], [
            text("Label_caption", [430, 560], "设置", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            close_button([830, 570]),
            panel("Panel_portrait", [60, 400], [110, 110], [
                image("Image_background", [55, 55], "ui/common/r1f.png"),
                image("Image_portrait", [12, 12], "ui/common/none.png", anchor=[0, 0]),
            ]),
            panel("Panel_name", [200, 460], [440, 50], [
                text("Label_value", [0, 25], "", 26, GOLD, anchor=[0, 0.5]),
                button("Button_change_name", [360, 25], [140, 50], "改名"),
            ]),
            panel("Panel_id", [200, 410], [440, 40], [
                text("Label_text", [0, 20], "ID：", 22, GREY, anchor=[0, 0.5]),
                text("Label_value", [60, 20], "", 22, WHITE, anchor=[0, 0.5]),
            ]),
            switch_row("Panel_music", 320, "音乐"),
            switch_row("Panel_sound", 250, "音效"),
            panel("Panel_info", [60, 110], [400, 250], [
                text("Label_caption", [0, 230], "联系我们", 22, GOLD, anchor=[0, 0.5]),
                line("Panel_weibo", 170), line("Panel_weixin", 125), line("Panel_qq", 80),
                button("Button_developer", [100, 30], [200, 50], "开发团队"),
            ]),
            button("Button_share", [560, 150], [180, 60], "分享"),
            button("Button_evaluate", [760, 150], [140, 60], "评价"),
            panel("Panel_company", [430, 60], [800, 50], [
                text("Label_name", [250, 25], "Tarnwick Studio", 20, GREY),
                text("Label_version", [550, 25], "", 20, GREY),
            ], anchor=[0.5, 0.5]),
        ]),
    ])


def images():
    unread = framed_box(72, 56, 8, 3, (250, 236, 200, 255), (200, 120, 40, 255))
    read = framed_box(72, 56, 8, 3, (170, 166, 160, 255), (110, 104, 96, 255))
    on = framed_box(110, 50, 24, 3, (90, 190, 90, 255), (40, 110, 40, 255))
    off = framed_box(110, 50, 24, 3, (150, 150, 150, 255), (90, 90, 90, 255))
    return {
        "icon_unread_mail_main.png": (72, 56, unread),
        "icon_read_mail_main.png": (72, 56, read),
        "pic_btn_music_pop_set_main_open.png": (110, 50, on),
        "pic_btn_music_pop_set_main_close.png": (110, 50, off),
    }


def sign_rewards(days=30):
    # Each half: coins on most days, premium currency every 7th day, a gift on days 10 and 20,
    # and a normal item on days 5 and 15 (it goes to the depot); the second half doubles.
    rows = {}
    for half in (1, 2):
        for day in range(1, days + 1):
            key = day + days * (half - 1)
            if day % 7 == 0:
                item, num = 50002, 10 * half
            elif day in (10, 20):
                item, num = 48001, half
            elif day in (5, 15):
                item, num = 47001, 2 * half
            else:
                item, num = 50001, 100 * day * half
            rows[str(key)] = {"id": key, "item": item, "itemId": item, "num": num}
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    parser.add_argument("--world", default=os.path.join(here, "localserver", "world"))
    args = parser.parse_args()
    for name, make in (("mailbox", mailbox), ("mail_detail", mail_detail), ("sign", sign), ("setting", setting)):
        write_json(os.path.join(args.res, "ui", name + ".json"), make())
    os.makedirs(os.path.join(args.res, "ui", "common"), exist_ok=True)
    for name, (w, h, pixels) in sorted(images().items()):
        write_png(os.path.join(args.res, "ui", "common", name), w, h, pixels)
        print(os.path.join(args.res, "ui", "common", name))
    write_json(os.path.join(args.res, "conf", "DailySignReward.json"), sign_rewards())
    head = os.path.join(args.world, "updates", "headImage.png")
    write_png(head, 96, 96, coin(96, (250, 200, 120), (150, 90, 40)))
    print(head)


if __name__ == "__main__":
    main()
