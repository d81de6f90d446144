#!/usr/bin/env python3
"""Writes the layouts of the map event screens (card picker, outcome pop-ups, the character
frame screens door god, exchange point, riddle, river god, wild shop, the card flip, the gamble
shop and the three mission panels) under res/ui/, the event tables they read under res/conf/
(DoorGodEffect, ExchangeEffect, InteractiveEffect, RiddleLibrary, RiddleEffect, AxeDrop,
RiverGodEffect, WildShop, TurnCardEffect, GambleDrop) and the character rows of the event
points in res/conf/HunterAttribute.json (rows "11" exchange, "12" door god, "13" riddle and
the river god's and wild shop's own keys, see RIVER_GOD_ROLE and WILD_SHOP_ROLE; the other
rows of that file are kept as they are). Standard library only; same output on every run.

    tools/make_event_screens.py [--res DIR]     (default: this checkout's)
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import coin, framed_box, render, write_png  # noqa: E402

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def lettered(w, h, pixels, words, colour, size, outline=(0, 0, 0, 255)):
    """The picture's rows with `words` written across their middle (CJK font, outlined)."""
    from PIL import Image, ImageDraw, ImageFont
    img = Image.new("RGBA", (w, h))
    img.putdata([p for row in pixels for p in row])
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT, size)
    box = draw.textbbox((0, 0), words, font=font, stroke_width=2)
    x = (w - (box[2] - box[0])) / 2 - box[0]
    y = (h - (box[3] - box[1])) / 2 - box[1]
    draw.text((x, y), words, font=font, fill=colour, stroke_width=2, stroke_fill=outline)
    data = list(img.getdata())
    return [data[r * w:(r + 1) * w] for r in range(h)]
from layout_widgets import BOX  # noqa: E402
from make_hub_popups import BROWN, GOLD, GREY, WHITE, box, button, image, panel, root, text, write_json  # noqa

# Rows "7" and "8" of the hero table are the heroes of weapon classes 7 and 8, so the river god
# and the wild shop keep their characters under keys of their own (the client's
# kRiverGodRoleKey and kWildShopRoleKey).
RIVER_GOD_ROLE = "14"
WILD_SHOP_ROLE = "15"
RED = [230, 60, 50]
# The screens draw cards with the big card widget (220 x 300, tools/make_card_layouts.py),
# scaled to fit their card panels: 0.8 of it on most screens, 0.7 on the exchange point,
# whose two rows of cards share the screen with the dialogue, and whole on the outcome pop-up.
BIG_W, BIG_H = 220, 300
CARD_W, CARD_H = 176, 240
EX_W, EX_H = 154, 210


def role_panel():
    return panel("Panel_role", [40, 120], [360, 560], [
        panel("Panel_name", [0, 500], [360, 50], [text("Label_text", [180, 25], "", 28, GOLD,
                                                        outlineColor=BROWN, outlineSize=2)]),
        image("Image_portrait", [180, 300], "ui/common/none.png", size=[260, 320]),
        panel("Panel_description", [0, 0], [360, 120], [
            text("Label_text", [10, 110], "", 20, WHITE, anchor=[0, 1], size=[340, 110], hAlign="left",
                 vAlign="top")], backgroundColor=[40, 30, 24], backgroundOpacity=160),
    ], backgroundColor=[60, 44, 34], backgroundOpacity=200)


def back_button():
    return button("Button_back", [1240, 690], [120, 56], "返回")


def confirm_button(pos=(860, 80)):
    return button("Button_confirm", list(pos), [200, 64], "确定")


def frame(children):
    return root([box("Panel_frame", [667, 375], [1300, 730], []), role_panel(), back_button()] + children)


def request_slot(n, x, w=CARD_W, h=CARD_H):
    return panel("Panel_request_%d" % n, [x, 0], [w + 20, h + 60], [
        panel("Panel_unselected", [10, 50], [w, h], [
            image("Image_background", [w / 2, h / 2], "ui/common/none.png", size=[w, h])],
              backgroundColor=[90, 90, 90], backgroundOpacity=200, touchEnabled=True),
        panel("Panel_card", [10, 50], [w, h], [image("Image_icon", [0, 0], "ui/common/none.png",
                                                      anchor=[0, 0])]),
        panel("Panel_selected", [10, 50], [w, h], touchEnabled=True),
        text("Label_name", [w / 2 + 10, 20], "", 22, RED),
    ])


def door_god():
    return frame([
        panel("Panel_dialogue", [440, 520], [820, 120], [text("Label_text_1", [0, 100], "", 24, GREY, anchor=[0, 1],
                                                               size=[820, 100], hAlign="left", vAlign="top")]),
        panel("Panel_requests", [700, 200], [CARD_W + 20, CARD_H + 60], [request_slot(1, 0)]),
        confirm_button(),
    ])


def exchange_point():
    rewards = []
    for n in (1, 2, 3):
        rewards.append(panel("Panel_reward_%d" % n, [(n - 1) * 180, 0], [EX_W + 20, EX_H], [
            panel("Panel_card", [10, 0], [EX_W, EX_H], [image("Image_icon", [0, 0], "ui/common/none.png",
                                                               anchor=[0, 0])]),
            panel("Panel_effect", [10, 0], [EX_W, EX_H], [
                image("Image_icon", [EX_W / 2, 120], "ui/common/none.png", size=[96, 96]),
                text("Label_value", [EX_W / 2, 30], "", 24, GOLD)], backgroundColor=[50, 40, 30],
                  backgroundOpacity=200),
        ]))
    return frame([
        panel("Panel_dialogue", [440, 580], [820, 100], [
            text("Label_text_1", [0, 90], "", 24, GREY, anchor=[0, 1], size=[820, 50], hAlign="left", vAlign="top"),
            text("Label_text_2", [0, 40], "", 22, RED, anchor=[0, 1], size=[820, 40], hAlign="left", vAlign="top")]),
        panel("Panel_requests", [440, 290], [3 * 180, EX_H + 60],
              [request_slot(n, (n - 1) * 180, EX_W, EX_H) for n in (1, 2, 3)]),
        panel("Panel_rewards", [440, 40], [3 * 180, EX_H], rewards),
        text("Label_arrow", [1010, 400], "⇩ 交换", 26, GOLD),
        confirm_button((1120, 80)),
    ])


def answers(count):
    rows = []
    for n in range(1, count + 1):
        rows.append(panel("Panel_select_%d" % n, [0, (count - n) * 70], [800, 60], [
            panel("Panel_check", [10, 10], [40, 40], [image("Image_icon", [20, 20], "ui/common/icon_check.png",
                                                             size=[36, 36])], backgroundColor=[30, 30, 30],
                  backgroundOpacity=200),
            image("Image_icon", [80, 30], "ui/common/none.png", size=[40, 40]),
            text("Label_text", [110, 30], "", 24, GREY, anchor=[0, 0.5]),
        ], backgroundColor=[70, 52, 40], backgroundOpacity=200, touchEnabled=True))
    return panel("Panel_answer", [440, 130], [800, count * 70], rows)


def riddle():
    return frame([
        panel("Panel_question", [440, 470], [820, 200], [
            text("Label_text_1", [0, 190], "", 26, GREY, anchor=[0, 1], size=[820, 120], hAlign="left", vAlign="top"),
            text("Label_text_2", [0, 60], "", 22, RED, anchor=[0, 1], size=[820, 50], hAlign="left", vAlign="top")]),
        answers(4),
        confirm_button((1120, 80)),
    ])


def rivergod():
    lines = [("Label_text_1", "", GREY), ("Label_text_2", "金斧子、银斧子、", RED), ("Label_text_3", "还是铁斧子？", RED),
             ("Label_text_4", "诚实的孩子会得到奖励，", GREY), ("Label_text_5", "说谎的孩子", RED),
             ("Label_text_6", "会受到惩罚。", GREY)]
    return frame([
        panel("Panel_dialogue", [440, 400], [820, 280], [
            text(n, [0, 270 - i * 44], v, 24, c, anchor=[0, 1]) for i, (n, v, c) in enumerate(lines)]),
        answers(3),
        confirm_button((1120, 80)),
    ])


def shop():
    slots = []
    for n in (1, 2, 3, 4):
        slots.append(panel("Panel_goods_%d" % n, [(n - 1) * 205, 0], [200, 340], [
            panel("Panel_card", [12, 90], [CARD_W, CARD_H], [image("Image_icon", [0, 0], "ui/common/none.png",
                                                                  anchor=[0, 0])]),
            panel("Panel_sold_out", [12, 90], [CARD_W, CARD_H], [
                image("Image_background", [CARD_W / 2, CARD_H / 2], "ui/common/bg_mask_card_combatpack_active.png",
                      size=[CARD_W, CARD_H]),
                text("Label_text", [CARD_W / 2, CARD_H / 2], "已售罄", 28, WHITE, outlineColor=BROWN, outlineSize=2)]),
            panel("Panel_buy_button", [20, 10], [160, 70], [
                button("Button_buy", [80, 35], [160, 64], None),
                image("Image_icon", [40, 35], "ui/common/none.png", size=[40, 40]),
                text("Label_price", [100, 35], "", 24, WHITE),
            ]),
        ]))
    return frame([panel("Panel_goods", [440, 180], [820, 340], slots)])


def turn_card():
    cards = []
    for n in (1, 2, 3, 4):
        cards.append(panel("Panel_card_%d" % n, [(n - 1) * 210, 0], [CARD_W, CARD_H], [
            panel("Panel_cardfore", [0, 0], [CARD_W, CARD_H], [
                image("Image_icon", [0, 0], "ui/common/none.png", anchor=[0, 0]),
                panel("Panel_received", [0, 0], [CARD_W, CARD_H], [
                    image("Image_background", [CARD_W / 2, CARD_H / 2], "ui/common/bg_mask_card_combatpack_active.png",
                          size=[CARD_W, CARD_H]),
                    image("Image_icon", [CARD_W / 2, CARD_H / 2], "ui/common/icon_check.png", size=[60, 60])]),
            ], visible=False),
            panel("Panel_cardback", [0, 0], [CARD_W, CARD_H], [
                image("Image_icon", [CARD_W / 2, CARD_H / 2], "ui/common/bg_card_back_turn_card.png", size=[CARD_W, CARD_H])],
                  backgroundColor=[80, 60, 120], backgroundOpacity=255, touchEnabled=True),
        ]))
    return root([
        box("Panel_frame", [667, 375], [1300, 730], []),
        panel("Panel_consume_info", [80, 600], [900, 60], [
            panel("Panel_remain_times", [0, 0], [400, 60], [
                text("Label_text", [0, 30], "剩余次数：", 24, WHITE, anchor=[0, 0.5]),
                text("Label_value", [140, 30], "", 24, WHITE, anchor=[0, 0.5])]),
            panel("Panel_currency", [420, 0], [480, 60], [
                text("Label_text", [0, 30], "翻牌消耗：", 24, WHITE, anchor=[0, 0.5]),
                image("Image_icon", [160, 30], "ui/common/none.png", size=[40, 40]),
                text("Label_value", [190, 30], "", 24, WHITE, anchor=[0, 0.5])]),
        ]),
        panel("Panel_cards", [80, 250], [4 * 210, CARD_H], cards),
        panel("Panel_confirm_card", [1000, 250], [CARD_W, CARD_H + 60], [
            text("Label_title", [CARD_W / 2, CARD_H + 30], "展示卡", 24, GOLD),
            panel("Panel_card", [0, 0], [CARD_W, CARD_H], [image("Image_icon", [0, 0], "ui/common/none.png",
                                                                anchor=[0, 0])])]),
        back_button(),
    ])


def select_card():
    page_item = panel("Panel_page_item_clone", [0, 0], [720, 260], [
        panel("Panel_item_origin", [4, 10], [CARD_W, CARD_H]),
        panel("Panel_item_right", [184, 10], [CARD_W, CARD_H]),
    ], visible=False)
    card_item = panel("Panel_card_item_clone", [0, 0], [CARD_W, CARD_H], [
        panel("Panel_card", [0, 0], [CARD_W, CARD_H], [image("Image_icon", [0, 0], "ui/common/none.png",
                                                            anchor=[0, 0])]),
        panel("Panel_selected", [0, 0], [CARD_W, CARD_H], [
            image("Image_mask", [CARD_W / 2, CARD_H / 2], "ui/common/bg_mask_card_combatpack_active.png",
                  size=[CARD_W, CARD_H])]),
        panel("Panel_touch", [0, 0], [CARD_W, CARD_H], touchEnabled=True, swallowTouches=False),
    ], visible=False)
    point = image("Image_page_point_item_clone", [0, 0], "ui/common/pic_pb_pop_fighting_common_n.png", size=[20, 20],
                  visible=False)
    return {"format": "tw-layout", "version": 1,
            "root": panel("Panel_root", [0, 0], [1334, 750], [
                panel("Panel_all", [0, 0], [1334, 750], [
                    image("Image_background", [667, 375], "ui/common/bg_change_pop_fighting_common.png",
                          size=[860, 480], scale9=True, capInsets=[20, 20, 10, 10]),
                    text("Label_title", [667, 560], "", 28, GOLD, outlineColor=BROWN, outlineSize=2),
                    button("Button_left_arrow", [270, 375], [50, 80], None,
                           normal="ui/common/btn_pageleft_pop_fighting_common_n.png"),
                    button("Button_right_arrow", [1064, 375], [50, 80], None,
                           normal="ui/common/btn_pageright_pop_fighting_common_n.png"),
                    text("Label_no_available_card_tips", [667, 375], "背包里没有合适的卡牌", 26, WHITE),
                    {"kind": "PageView", "name": "PageView_cards", "position": [307, 240], "size": [720, 260],
                     "direction": "horizontal", "children": []},
                    panel("Panel_page_point", [0, 0], [1334, 60], [
                        image("Image_item", [667, 210], "ui/common/pic_pb_pop_fighting_common_s.png", size=[20, 20])]),
                ]),
                page_item, card_item, point,
            ])}


def drop_items():
    return {"format": "tw-layout", "version": 1,
            "root": panel("pnl_alert", [0, 0], [1334, 750], [
                image("img_background", [667, 420], "ui/common/bg_drop_pop_fighting.png", size=[520, 360]),
                image("img_title", [667, 650], "ui/common/none.png"),
                panel("pnl_card", [667 - BIG_W / 2, 270], [BIG_W, BIG_H]),
                text("lbl_tips", [667, 200], "", 28, WHITE, outlineColor=BROWN, outlineSize=2),
                text("lbl_bottom", [667, 80], "", 22, GREY),
            ], touchEnabled=True)}


def drop_mutiple_item():
    cell = panel("Panel_reward_item_clone", [0, 0], [120, 140], [
        image("Image_icon", [60, 86], "ui/common/none.png", size=[80, 80]),
        text("Label_name", [60, 30], "", 18, WHITE),
        text("Label_num", [110, 52], "", 18, GOLD, anchor=[1, 0.5]),
    ], backgroundColor=[70, 52, 40], backgroundOpacity=230, visible=False)
    origin_y = 300 - 12 - 140
    return {"format": "tw-layout", "version": 1,
            "root": panel("Panel_root", [0, 0], [1334, 750], [
                panel("Panel_touch", [0, 0], [1334, 750], touchEnabled=True, backgroundColor=[0, 0, 0],
                      backgroundOpacity=140),
                panel("Panel_reward", [347, 200], [640, 340], [
                    text("Label_caption", [320, 320], "获得奖励", 28, GOLD, outlineColor=BROWN, outlineSize=2),
                    {"kind": "ScrollView", "name": "ScrollView_reward", "position": [0, 10], "size": [640, 300],
                     "direction": "vertical", "innerSize": [640, 300], "children": [
                         panel("Panel_item_origin", [12, origin_y], [120, 140]),
                         panel("Panel_item_right", [138, origin_y], [120, 140]),
                         panel("Panel_item_down", [12, origin_y - 150], [120, 140]),
                     ]},
                ], backgroundImage=BOX, scale9=True, capInsets=[16, 16, 8, 8]),
                cell,
            ])}


def gamble():
    kinds = [("MHand", "主手"), ("OffHand", "副手"), ("Toy", "饰品"), ("UBody", "上衣")]
    slots = []
    for i, (kind, name) in enumerate(kinds):
        slots.append(panel("Panel_item_" + kind, [i * 250, 0], [220, 320], [
            text("Label_name", [110, 290], name, 24, GOLD),
            image("Image_icon", [110, 190], "ui/common/none.png", size=[120, 120]),
            text("Label_price_value", [110, 100], "", 24, WHITE),
            button("Button_buy", [110, 40], [160, 60], "购买"),
        ], backgroundColor=[70, 52, 40], backgroundOpacity=220))
    return root([box("Panel_frame", [667, 375], [1100, 600], [
        panel("Panel_coin", [60, 520], [300, 40], [text("Label_text", [0, 20], "金币", 22, GOLD, anchor=[0, 0.5]),
                                                    text("Label_value", [80, 20], "", 22, WHITE, anchor=[0, 0.5])]),
        panel("Panel_cash", [380, 520], [300, 40], [text("Label_text", [0, 20], "钻石", 22, GOLD, anchor=[0, 0.5]),
                                                     text("Label_value", [80, 20], "", 22, WHITE, anchor=[0, 0.5])]),
        panel("Panel_description", [60, 460], [980, 50], [
            text("Label_text", [0, 25], "花费钻石随机获得一件所选部位的装备", 22, GREY, anchor=[0, 0.5])]),
        panel("Panel_items", [60, 110], [980, 330], slots),
        button("Button_close", [1060, 570], [56, 56], None, title="X", fontSize=28, titleColor=WHITE),
    ])])


def reward_cells():
    cells = [text("Label_title", [0, 130], "任务奖励", 22, GOLD, anchor=[0, 0.5]),
             text("Label_exp_text", [0, 96], "经验：", 20, WHITE, anchor=[0, 0.5]),
             text("Label_exp_value", [70, 96], "", 20, WHITE, anchor=[0, 0.5])]
    for n in (1, 2, 3, 4):
        cells.append(panel("Panel_item_%d" % n, [(n - 1) * 100, 0], [90, 80], [
            image("Image_background", [45, 40], "ui/common/r1f.png", size=[80, 80]),
            image("Image_icon", [45, 40], "ui/common/none.png", size=[64, 64]),
            text("Label_num", [86, 12], "", 18, WHITE, anchor=[1, 0.5]),
        ], visible=False))
    return panel("Panel_reward", [0, 0], [600, 150], cells)


def target_panel():
    return panel("Panel_target", [0, 160], [600, 70], [
        text("Label_title", [0, 55], "任务目标", 22, GOLD, anchor=[0, 0.5]),
        text("Label_text", [0, 20], "", 20, WHITE, anchor=[0, 0.5]),
        text("Label_value", [560, 20], "", 20, WHITE, anchor=[1, 0.5])])


def task_dialogue():
    return root([
        panel("Panel_touch", [0, 0], [1334, 750], touchEnabled=True),
        image("Image_portrait", [220, 300], "ui/common/none.png", size=[300, 400]),
        panel("Panel_title", [420, 250], [300, 50], [text("Label_text", [0, 25], "", 28, GOLD, anchor=[0, 0.5],
                                                           outlineColor=BROWN, outlineSize=2)]),
        panel("Panel_content", [400, 40], [880, 200], [
            text("Label_text", [20, 180], "", 24, WHITE, anchor=[0, 1], size=[840, 130], hAlign="left", vAlign="top"),
            text("Label_tips", [860, 20], "点击继续", 18, GREY, anchor=[1, 0.5])],
              backgroundColor=[30, 24, 20], backgroundOpacity=220),
    ])


def task_accept():
    return root([box("Panel_box", [667, 375], [720, 640], [
        panel("Panel_title", [0, 580], [720, 50], [text("Label_text", [360, 25], "", 28, GOLD, outlineColor=BROWN,
                                                         outlineSize=2)]),
        panel("Panel_content", [60, 120], [600, 450], [
            panel("Panel_description", [0, 330], [600, 110], [
                text("Label_title", [0, 95], "任务描述", 22, GOLD, anchor=[0, 0.5]),
                text("Label_content", [0, 75], "", 20, WHITE, anchor=[0, 1], size=[600, 70], hAlign="left",
                     vAlign="top")]),
            panel("Panel_deliver", [0, 240], [600, 80], [
                text("Label_title", [0, 65], "交付对象", 22, GOLD, anchor=[0, 0.5]),
                text("Label_content", [0, 30], "", 20, WHITE, anchor=[0, 0.5])]),
            target_panel(),
            reward_cells(),
        ]),
        button("Button_confirm", [230, 60], [180, 60], "接受"),
        button("Button_back", [490, 60], [180, 60], "返回"),
    ])])


def task_deliver():
    return root([
        panel("Panel_portrait", [60, 100], [300, 400], [image("Image_portrait", [150, 200], "ui/common/none.png",
                                                              size=[300, 400])]),
        box("Panel_box", [767, 375], [720, 640], [
            panel("Panel_title", [0, 580], [720, 50], [text("Label_text", [360, 25], "", 28, GOLD, outlineColor=BROWN,
                                                             outlineSize=2)]),
            panel("Panel_dialogue", [60, 470], [600, 100], [
                text("Label_content", [0, 90], "", 20, WHITE, anchor=[0, 1], size=[600, 90], hAlign="left",
                     vAlign="top")]),
            panel("Panel_content", [60, 120], [600, 340], [target_panel(), reward_cells()]),
            button("Button_confirm", [230, 60], [180, 60], "交付"),
            button("Button_back", [490, 60], [180, 60], "返回"),
        ]),
    ])


LAYOUTS = {"select_card": select_card, "drop_items": drop_items, "drop_mutiple_item": drop_mutiple_item,
           "door_god": door_god, "exchange_point": exchange_point, "riddle": riddle, "rivergod": rivergod,
           "shop": shop, "turn_card": turn_card, "gamble": gamble, "task_dialogue": task_dialogue,
           "task_accept": task_accept, "task_deliver": task_deliver}


def tables():
    t = {}
    t["DoorGodEffect"] = {str(i): {"id": i, "needCard": [[1, 2, 3][i % 3]],
                                   "matchItem": [{"dialogue": "交出一张卡牌，我便为你开路。", "value": 1}]}
                          for i in range(1, 10)}
    t["InteractiveEffect"] = {
        "1": {"id": 1, "name": "知识点", "image": "ui/common/icon_knowledge_common_n.png"},
        "2": {"id": 2, "name": "卡牌", "image": ""},
        "3": {"id": 3, "name": "生命", "image": "ui/common/icon_hp_reward_pop_fighting_common.png"},
    }
    t["ExchangeEffect"] = {str(i): {"id": i, "remark": "用你的卡牌换我的宝贝吧。", "notice": "交出的卡牌不会退还",
                                    "reward": [{"item": "2", "value": 1}, {"item": "1", "value": 5}],
                                    "needCard": [1, 2] if i % 2 else ([1, 1] if i == 2 else [1])} for i in range(1, 10)}
    questions = [("什么东西越洗越脏？", ["衣服", "水", "手帕", "肥皂"], 2),
                 ("什么路最窄？", ["小路", "冤家路窄", "山路", "水路"], 2),
                 ("什么书在书店买不到？", ["天书", "秘籍", "旧书", "课本"], 1)]
    t["RiddleEffect"] = {str(i + 1): dict({"id": i + 1, "riddle": q, "notice": "答错不会受罚", "rightAnswer": r},
                                          **{"option_%d" % (k + 1): a for k, a in enumerate(opts)})
                         for i, (q, opts, r) in enumerate(questions)}
    t["RiddleLibrary"] = {str(i): {"id": i, "riddle": [1, 2, 3]} for i in range(1, 10)}
    t["RiverGodEffect"] = {"1": {"id": 1, "dialogue": "金斧子", "dropValue": 11},
                           "2": {"id": 2, "dialogue": "银斧子", "dropValue": 12},
                           "3": {"id": 3, "dialogue": "铁斧子", "dropValue": 13}}
    t["AxeDrop"] = {str(i): {"id": i, "dropItem": [1, 2, 3]} for i in range(1, 10)}
    t["WildShop"] = {str(i): {"id": i, "soldItem": [{"id": 1, "price": 50, "priceVariety": "50001"},
                                                    {"id": 2, "price": 80, "priceVariety": "50001"},
                                                    {"id": 3, "price": 120, "priceVariety": "50001"},
                                                    {"id": 4, "price": 5, "priceVariety": "50002"}]}
                     for i in range(1, 10)}
    t["TurnCardEffect"] = {str(i): {"id": i, "turnPrice": [0, 10, 20, 40] if i % 2 else [0, 5],
                                    "cost": "50004" if i % 2 else "50001"} for i in range(1, 10)}
    t["TurnCardEffect"]["10"] = {"id": 10, "turnPrice": [0, 5], "cost": "50002"}  # premium currency
    t["GambleDrop"] = {str(i): {"id": i, "gamblePrice": [{"MHandOnce": 10 * i, "OffHandOnce": 8 * i,
                                                          "ToyOnce": 6 * i, "UBodyOnce": 9 * i}]}
                       for i in range(1, 6)}
    return t


def roles(path):
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)
    npc = {"11": ("交换商人", "喜欢收集卡牌的商人，愿意用宝物交换。", "", "role/npc_exchange.png"),
           "12": ("门神", "守护道路的门神，只为带来信物的人开门。", "monster_troll_king", "role/npc_doorgod.png"),
           "13": ("谜语老人", "爱出谜语的老人，答对有奖。", "", "role/npc_riddle.png"),
           RIVER_GOD_ROLE: ("河神", "住在河里的神仙，只奖励诚实的人。", "", "role/npc_rivergod.png"),
           WILD_SHOP_ROLE: ("流浪商人", "在野外贩卖卡牌的商人。", "", "role/npc_shop.png")}
    for key, (name, desc, spine, icon) in npc.items():
        rows[key] = {"id": int(key), "clazz": 0, "name": name, "nickName": name, "desc": desc, "spineName": spine,
                     "icon": icon, "fightImage": icon, "clazzIcon": icon, "characterIcon": icon}
    return rows


def arrow(w, h, fill, edge, left):
    def shade(x, y):
        u = (w - x) if left else x  # distance from the blunt side
        half = h / 2 * (1 - u / w)
        if abs(y - h / 2) > half:
            return None
        return edge if abs(y - h / 2) > half - 3 else fill
    return render(w, h, shade)


def images():
    """The pictures the event screens name that the client draws itself (ui/common/ and
    ui/drop/); masks are translucent so the card shows through."""
    dim = (20, 20, 20, 150)
    common = {
        "bg_mask_card_combatpack_def.png": (140, 190, framed_box(140, 190, 10, 4, dim, (90, 160, 230, 255))),
        "bg_mask_card_combatpack_passive.png": (140, 190, framed_box(140, 190, 10, 4, dim, (170, 110, 230, 255))),
        "bg_mask_card_combatpack_skill.png": (140, 190, framed_box(140, 190, 10, 4, dim, (90, 210, 120, 255))),
        "bg_mask_card_combatpack_active.png": (140, 190, framed_box(140, 190, 10, 4, dim, (230, 170, 60, 255))),
        "bg_change_pop_fighting_common.png": (96, 96, framed_box(96, 96, 16, 5, (62, 46, 36, 240), (200, 150, 80, 255))),
        "bg_change_door_pop_fighting_common.png": (96, 96, framed_box(96, 96, 16, 5, (40, 44, 70, 240),
                                                                     (150, 160, 220, 255))),
        "btn_pageleft_pop_fighting_common_n.png": (50, 80, arrow(50, 80, (230, 190, 90, 255), (120, 80, 30, 255), True)),
        "btn_pageright_pop_fighting_common_n.png": (50, 80, arrow(50, 80, (230, 190, 90, 255), (120, 80, 30, 255), False)),
        "btn_pageleft_door_pop_fighting_common_n.png": (50, 80, arrow(50, 80, (160, 170, 230, 255), (60, 60, 120, 255),
                                                                      True)),
        "btn_pageright_door_pop_fighting_common_n.png": (50, 80, arrow(50, 80, (160, 170, 230, 255), (60, 60, 120, 255),
                                                                       False)),
        "pic_pb_pop_fighting_common_s.png": (20, 20, coin(20, (250, 210, 90), (250, 210, 90))),
        "pic_pb_pop_fighting_common_n.png": (20, 20, coin(20, (110, 100, 90), (110, 100, 90))),
        "pic_pb_door_pop_fighting_common_s.png": (20, 20, coin(20, (170, 190, 250), (170, 190, 250))),
        "pic_pb_door_pop_fighting_common_n.png": (20, 20, coin(20, (80, 80, 110), (80, 80, 110))),
        "icon_hp_reward_pop_fighting_common.png": (96, 96, coin(96, (230, 70, 70), (140, 30, 30))),
        "icon_losehp_reward_pop_fighting_common.png": (96, 96, coin(96, (90, 90, 90), (40, 40, 40))),
        "icon_knowledge_common_n.png": (96, 96, coin(96, (90, 170, 240), (30, 80, 150))),
        "pic_losecard_pop_fighting.png": (300, 70, lettered(300, 70, framed_box(300, 70, 20, 4, (150, 40, 40, 255),
                                                                                (250, 200, 120, 255)),
                                                            "丢失卡牌", (255, 240, 220, 255), 34)),
        "font_losecard_pop_fighting.png": (220, 60, lettered(220, 60, framed_box(220, 60, 14, 3, (60, 20, 20, 200),
                                                                                 (230, 80, 60, 255)),
                                                             "卡牌丢失!", (255, 120, 90, 255), 30)),
        "bg_drop_pop_fighting.png": (520, 360, framed_box(520, 360, 24, 6, (50, 38, 30, 235), (220, 170, 90, 255))),
        "icon_check.png": (36, 36, coin(36, (90, 210, 90), (30, 110, 30))),
        "bg_card_back_turn_card.png": (140, 190, framed_box(140, 190, 12, 6, (80, 60, 130, 255), (230, 200, 120, 255))),
    }
    drop = {
        "pic_special effects_false_question_pop_fighting.png": (300, 70, lettered(
            300, 70, framed_box(300, 70, 20, 4, (110, 110, 120, 255), (60, 60, 70, 255)),
            "回答错误", (235, 235, 240, 255), 34)),
        "pic_special effects_true_question_pop_fighting.png": (300, 70, lettered(
            300, 70, framed_box(300, 70, 20, 4, (230, 190, 70, 255), (150, 100, 20, 255)),
            "回答正确", (255, 255, 255, 255), 34, outline=(120, 70, 10, 255))),
        "pic_special effects_axchoose_pop_fighting.png": (240, 240, coin(240, (70, 60, 30), (250, 220, 120))),
    }
    role = {}
    for name, fill in (("npc_exchange.png", (200, 150, 60)), ("npc_doorgod.png", (90, 110, 200)),
                       ("npc_riddle.png", (150, 90, 180)), ("npc_rivergod.png", (60, 160, 200)),
                       ("npc_shop.png", (180, 120, 80))):
        role[name] = (128, 128, coin(128, fill, (60, 40, 30)))
    return {"ui/common": common, "ui/drop": drop, "role": role}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = parser.parse_args()
    for name, make in sorted(LAYOUTS.items()):
        write_json(os.path.join(args.res, "ui", name + ".json"), make())
    for name, rows in sorted(tables().items()):
        write_json(os.path.join(args.res, "conf", name + ".json"), rows)
    for folder, pictures in sorted(images().items()):
        os.makedirs(os.path.join(args.res, folder), exist_ok=True)
        for name, (w, h, pixels) in sorted(pictures.items()):
            write_png(os.path.join(args.res, folder, name), w, h, pixels)
            print(os.path.join(args.res, folder, name))
    hunters = os.path.join(args.res, "conf", "HunterAttribute.json")
    write_json(hunters, roles(hunters))


if __name__ == "__main__":
    main()
