#!/usr/bin/env python3
"""Writes the purchase dialogs of the shop: the layouts of the VIP privilege pages, the premium
packages and their cell, the coin purchase (fortune cat), the energy purchase and its used-up
pop-up, and the lucky-coin purchase and its prompt (res/ui/); the pictures they name
(res/ui/shop/: the VIP level plates, the package tags, the multiplier badges x2..x99 and a few
plates and icons, drawn with the words they carry); and the tables the dialogs read
(res/conf/VipPrivilege.json, BuyCoin.json, BuyEnergy.json, BuyPremium.json, Preferential.json).

Needs Pillow and a CJK font (run with /usr/bin/python3); the output is the same on every run.

    tools/make_purchase_dialogs.py [--res DIR]     (default: res of this checkout)
"""
import argparse
import json
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import layout, write_layouts  # noqa: E402
from layout_widgets import cjk_font as font  # noqa: E402

BOX = "ui/sample/panel_bg.png"
BTN_N, BTN_P, BTN_D = "ui/sample/button_n.png", "ui/sample/button_p.png", "ui/sample/button_d.png"
JADE = "ui/common/shop_icon_jade.png"
ARROW_L = "ui/common/btn_pageleft_pop_fighting_common_n.png"
ARROW_R = "ui/common/btn_pageright_pop_fighting_common_n.png"
WHITE, GOLD, BROWN, GREY, RED = [255, 255, 255], [255, 230, 160], [60, 30, 0], [190, 190, 190], [242, 131, 131]

# The highest VIP level, and the coin purchases a day of each level (row L + 1 of VipPrivilege).
TOP_VIP = 15
RECHARGE = [0, 100, 300, 500, 1000, 2000, 3000, 5000, 7000, 10000, 15000, 20000, 30000, 50000, 80000, 120000]


def buy_coin_limit(level):
    return 5 + 2 * level


# ---------------------------------------------------------------- widgets


def panel(name, pos, size, children=(), **kw):
    w = {"kind": "Panel", "name": name, "position": list(pos), "size": list(size)}
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def box(name, pos, size, children=(), **kw):
    return panel(name, pos, size, children, backgroundImage=BOX, scale9=True, capInsets=[16, 16, 8, 8], **kw)


def text(name, pos, value="", font_size=22, colour=WHITE, **kw):
    w = {"kind": "Text", "name": name, "position": list(pos), "text": value, "fontSize": font_size,
         "textColor": list(colour)}
    w.update(kw)
    return w


def left_text(name, pos, value="", font_size=22, colour=WHITE, **kw):
    return text(name, pos, value, font_size, colour, anchor=[0, 0.5], **kw)


def image(name, pos, path, children=(), **kw):
    w = {"kind": "ImageView", "name": name, "position": list(pos), "image": path}
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def button(name, pos, size, title="", children=(), **kw):
    w = {"kind": "Button", "name": name, "position": list(pos), "size": list(size), "normal": BTN_N,
         "pressed": BTN_P, "disabled": BTN_D, "scale9": True, "capInsets": [12, 12, 8, 8], "title": title,
         "fontSize": 26}
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def close_button(pos):
    return button("btn_close", pos, [56, 56], "X")


def arrow(name, pos, path):
    return {"kind": "Button", "name": name, "position": list(pos), "normal": path, "pressed": path}


def vip_strip_texts():
    """The strip's texts, in the panel `pnl_item_bg` (x from its left edge, y its middle)."""
    return [
        left_text("lbl_success_2", [0, 25], "再充值", 22, WHITE),
        image("img_jade", [100, 25], JADE, size=[32, 32]),
        left_text("lbl_add_agin_count", [122, 25], "", 22, GOLD),
        left_text("lbl_add_agin_count_2", [210, 25], "即可成为", 22, WHITE),
        left_text("lbl_success", [310, 25], "", 24, GOLD, outlineColor=BROWN, outlineSize=2),
    ]


def vip_bar(pos, width):
    return {"kind": "LoadingBar", "name": "prg_vip", "position": list(pos), "size": [width, 24],
            "image": "ui/shop/shop_vip_bar.png", "scale9": True, "capInsets": [6, 6, 6, 6], "percent": 0}


# ---------------------------------------------------------------- layouts


def vip_special():
    w, h = 1000, 600
    return layout(box("pnl_vip_special", [0, 0], [w, h], [
        panel("img_bg_left", [0, 0], [w, h], [
            image("img_xg_bg", [500, 280], BOX, [
                text("lbl_pages_title", [380, 340], "VIP特权", 28, GOLD, outlineColor=BROWN, outlineSize=2),
                image("vip_lv", [380, 200], "ui/shop/shop_vip_1.png"),
                text("lbl_pages_desc", [380, 80], "充值猫玉即可提升VIP等级", 22, GREY),
            ], size=[760, 380], scale9=True, capInsets=[16, 16, 8, 8]),
            image("img_vip_count", [110, 525], "ui/shop/shop_vip_0.png"),
            button("btn_bg", [820, 515], [180, 64], "充值"),
            image("img_prg_bg", [470, 500], "ui/shop/shop_vip_bar_bg.png", size=[440, 30], scale9=True,
                  capInsets=[6, 6, 6, 6]),
            vip_bar([470, 500], 432),
            panel("pnl_item_bg", [250, 530], [520, 50], vip_strip_texts()),
            {"kind": "PageView", "name": "pgv_bg", "position": [120, 90], "size": [760, 380],
             "direction": "horizontal"},
            arrow("btn_left", [60, 280], ARROW_L),
            arrow("btn_right", [940, 280], ARROW_R),
        ]),
        text("lbl_count", [470, 500], "", 18, WHITE, outlineColor=BROWN, outlineSize=1),
        close_button([970, 570]),
    ], touchEnabled=True))


CELL_W, CELL_H = 230, 340


def premium_item():
    return layout(box("premiumItem", [0, 0], [CELL_W, CELL_H], [
        text("lbl_name", [115, 305], "", 24, GOLD, outlineColor=BROWN, outlineSize=2),
        text("lbl_activity", [115, 268], "", 20, [255, 160, 90]),
        image("img_item", [115, 185], "ui/shop/shop_jade_pack.png"),
        text("lbl_desc", [115, 100], "", 18, GREY, size=[210, 44], hAlign="center", vAlign="center"),
        text("lbl_price", [115, 42], "", 26, WHITE, outlineColor=BROWN, outlineSize=2),
        image("img_time_bg", [115, 236], "ui/shop/shop_time_bg.png", [
            text("lbl_time", [100, 15], "", 16, WHITE),
        ], visible=False),
        image("img_type", [44, 306], "ui/shop/shop_hot_sale.png", visible=False),
        image("img_bg", [115, 170], "ui/shop/shop_premium_sold_out.png", visible=False),
    ], touchEnabled=True))


def buy_jade():
    w, h = 1100, 640
    pgv_w = 4 * CELL_W + 3 * 10
    return layout(panel("pnl_buy_jade", [0, 0], [w, h], [
        box("pnl_bg", [0, 0], [w, h], [
            panel("img_bg_left", [0, 0], [w, h], [
                arrow("btn_left", [40, 260], ARROW_L),
                arrow("btn_right", [1060, 260], ARROW_R),
            ]),
            {"kind": "PageView", "name": "pgv_item", "position": [(w - pgv_w) / 2, 80],
             "size": [pgv_w, CELL_H], "direction": "horizontal"},
            panel("pnl_mask", [(w - pgv_w) / 2, 80], [pgv_w, CELL_H], [
                text("lbl_mask", [pgv_w / 2, CELL_H / 2], "充值功能尚未开启", 30, WHITE, outlineColor=BROWN,
                     outlineSize=2),
            ], backgroundColor=[0, 0, 0], backgroundOpacity=150, touchEnabled=True, visible=False),
            close_button([1070, 610]),
            image("img_vip_count", [110, 530], "ui/shop/shop_vip_0.png"),
            panel("pnl_item_bg", [210, 470], [760, 120], [
                panel("pnl_strip_texts", [20, 70], [520, 50], vip_strip_texts()),
                image("img_prg_bg", [280, 30], "ui/shop/shop_vip_bar_bg.png", size=[520, 30], scale9=True,
                      capInsets=[6, 6, 6, 6]),
                vip_bar([280, 30], 512),
                text("lbl_count", [280, 30], "", 18, WHITE, outlineColor=BROWN, outlineSize=1),
                button("btn_bg", [670, 60], [160, 64], "VIP特权"),
            ]),
        ]),
    ], touchEnabled=True))


def fortune_cat():
    w, h = 760, 480
    badge = image("img_getcount_count", [380, 330], "ui/shop/shop_get_bg.png", [
        panel("pnl_get_count_bg", [0, 0], [300, 80], [
            image("img_cri_name", [50, 40], "ui/shop/shop_cri_name.png"),
            image("img_cri_time", [118, 40], "ui/shop/shop_cri_2.png"),
            left_text("lbl_get_count", [160, 40], "", 28, GOLD, outlineColor=BROWN, outlineSize=2),
        ]),
    ], visible=False)
    return layout(panel("pnl_fortune_cat", [0, 0], [1334, 750], [
        box("pnl_bg", [667, 375], [w, h], [
            text("lbl_title", [380, 445], "招财猫", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            text("lbl_have_title", [300, 400], "今日剩余次数：", 22, WHITE),
            text("btl_have_count", [420, 400], "0", 24, WHITE, anchor=[1, 0.5]),
            left_text("btl_all_count", [422, 400], "/0", 24, WHITE),
            image("img_icon_bg", [380, 250], "ui/shop/shop_fortune_cat.png"),
            image("img_desc_bg", [380, 250], "ui/shop/shop_buy_limit.png", visible=False),
            image("img_price_jade", [200, 140], JADE, size=[36, 36]),
            left_text("lbl_premium_count", [225, 140], "--", 26, WHITE),
            image("img_get_coin", [440, 140], "ui/common/shop_icon_money.png", size=[36, 36]),
            left_text("byl_exchange_count", [465, 140], "--", 26, GOLD),
            button("btn_buy", [250, 60], [200, 64], "购买"),
            button("btn_vip_special", [510, 60], [200, 64], "提升VIP", visible=False),
            badge,
        ], anchor=[0.5, 0.5], touchEnabled=True),
    ]))


def power(used_up):
    children = [
        panel("pnl_bg", [0, 0], [1334, 750], [
            box("img_top", [367, 205], [600, 340], [
                text("lbl_title", [300, 300], "购买体力", 30, GOLD, outlineColor=BROWN, outlineSize=2),
                text("lbl_have_title", [270, 250], "今日剩余次数：", 22, WHITE),
            ] + ([
                text("lbl_used_up", [300, 180], "今日购买次数已用完", 26, RED),
                text("lbl_used_up_2", [300, 140], "提升VIP等级可增加购买次数", 22, GREY),
            ] if used_up else [
                text("lbl_buy_desc", [300, 190], "花费猫玉购买一次体力", 22, GREY),
            ]), touchEnabled=True),
        ] + ([] if used_up else [image("img_jade", [620, 355], JADE, [
            left_text("lbl_jade_count", [40, 16], "", 26, WHITE),
        ], size=[32, 32])]), touchEnabled=True),
        text("lbl_buy_count", [760, 455], "", 24, WHITE, anchor=[1, 0.5]),
        left_text("lbl_buy_total_count", [762, 455], "", 24, WHITE),
        button("btn_sale", [667, 270], [220, 64], "提升VIP" if used_up else "购买"),
    ]
    if used_up:
        children.append(close_button([935, 515]))
    return layout(panel("pnl_no_dh_power" if used_up else "pnl_dh_power", [0, 0], [1334, 750], children))


def ratio_panel(y):
    return panel("Panel_ratio", [0, y], [600, 60], [
        left_text("Label_text_1", [20, 30], "兑换比例：", 22, WHITE),
        left_text("Label_currency_num", [150, 30], "1", 22, GOLD),
        image("Image_currency_icon", [190, 30], JADE, size=[32, 32]),
        left_text("Label_text_2", [215, 30], "=", 22, WHITE),
        left_text("Label_goods_num", [245, 30], "1", 22, GOLD),
        image("Image_goods_icon", [285, 30], "item/50004.png", size=[32, 32]),
    ])


def buy():
    return layout(panel("Panel_buy", [0, 0], [1334, 750], [
        box("Panel_box", [347, 145], [640, 460], [
            text("Label_title", [320, 420], "购买", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            panel("Panel_content", [20, 110], [600, 280], [
                panel("Panel_goods", [0, 190], [600, 90], [
                    image("Image_icon", [60, 45], "item/50004.png", size=[72, 72]),
                    left_text("Label_name", [120, 45], "", 26, WHITE),
                ]),
                ratio_panel(110),
                panel("Panel_total_and_price", [0, 0], [600, 100], [
                    left_text("Label_title", [20, 70], "购买数量", 22, WHITE),
                    button("Button_sub", [200, 70], [60, 60], "-"),
                    text("Label_num", [280, 70], "0", 26, WHITE),
                    button("Button_add", [360, 70], [60, 60], "+"),
                    left_text("Label_total", [20, 20], "总价", 22, WHITE),
                    image("Image_currency_icon", [110, 20], JADE, size=[32, 32]),
                    left_text("Label_price", [135, 20], "0", 24, GOLD),
                ]),
            ]),
            button("Button_confirm", [180, 60], [200, 64], "确定"),
            button("Button_cancel", [460, 60], [200, 64], "取消"),
        ], touchEnabled=True),
    ], backgroundColor=[0, 0, 0], backgroundOpacity=150, touchEnabled=True))


def buy_prompt():
    return layout(panel("Panel_buy_prompt", [0, 0], [1334, 750], [
        box("Panel_box", [347, 165], [640, 420], [
            text("Label_title", [320, 385], "", 30, GOLD, outlineColor=BROWN, outlineSize=2),
            button("Button_close", [606, 388], [56, 56], "X"),
            panel("Panel_content", [20, 230], [600, 100], [
                left_text("Label_text_1", [20, 50], "还差", 22, WHITE),
                left_text("Label_goods_num", [70, 50], "", 22, RED),
                image("Image_goods_icon", [125, 50], "item/50004.png", size=[32, 32]),
                left_text("Label_text_2", [150, 50], "，需花费", 22, WHITE),
                left_text("Label_price", [245, 50], "", 22, RED),
                image("Image_currency_icon", [300, 50], JADE, size=[32, 32]),
                left_text("Label_text_3", [325, 50], "购买", 22, WHITE),
            ]),
            panel("Panel_ratio_holder", [20, 150], [600, 60], [ratio_panel(0)]),
            button("Button_custom_buy", [170, 65], [220, 70], "自定义购买"),
            button("Button_fixed_buy", [470, 65], [220, 70], "", [
                image("Image_currency_icon", [70, 35], JADE, size=[32, 32]),
                left_text("Label_price", [95, 35], "", 24, WHITE),
            ]),
        ], touchEnabled=True),
    ], backgroundColor=[0, 0, 0], backgroundOpacity=150, touchEnabled=True))


# ---------------------------------------------------------------- pictures


def words(d, bbox, s, size, fill=(255, 255, 255), stroke=(60, 30, 0)):
    f = font(size)
    l, t, r, b = d.textbbox((0, 0), s, font=f, stroke_width=2)
    x = (bbox[0] + bbox[2] - (r - l)) / 2 - l
    y = (bbox[1] + bbox[3] - (b - t)) / 2 - t
    d.text((x, y), s, font=f, fill=fill, stroke_width=2, stroke_fill=stroke)


def plate(w, h, fill, rim, radius=12):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, w - 2, h - 2], radius=radius, fill=fill, outline=rim, width=3)
    return img, d


def vip_plate(level):
    img, d = plate(120, 60, (150 + level * 6, 90 + level * 5, 30 + level * 3, 255), (255, 220, 120), 14)
    words(d, (0, 0, 120, 60), "VIP%d" % level, 30)
    return img


def tag(s, fill):
    img = Image.new("RGBA", (76, 76), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(0, 0), (76, 0), (0, 76)], fill=fill)
    f = font(20)
    d.text((8, 10), s, font=f, fill=(255, 255, 255), stroke_width=1, stroke_fill=(80, 20, 0))
    return img


def multiplier(c):
    img, d = plate(60, 44, (200, 60, 40, 255), (255, 220, 120), 10)
    words(d, (0, 0, 60, 44), "x%d" % c, 24 if c < 10 else 20)
    return img


def jade_pack():
    img = Image.new("RGBA", (120, 100), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k, (cx, cy) in enumerate([(40, 60), (80, 60), (60, 36)]):
        d.ellipse([cx - 26, cy - 22, cx + 26, cy + 22], fill=(70 + 20 * k, 200, 140, 255), outline=(20, 90, 60), width=3)
        d.ellipse([cx - 8, cy - 7, cx + 8, cy + 7], outline=(220, 255, 230), width=2)
    return img


def fortune_cat_picture():
    img = Image.new("RGBA", (220, 180), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([50, 50, 170, 175], fill=(250, 245, 235, 255), outline=(90, 60, 40), width=3)
    d.ellipse([65, 10, 155, 95], fill=(250, 245, 235, 255), outline=(90, 60, 40), width=3)
    d.polygon([(72, 35), (80, 2), (100, 20)], fill=(250, 245, 235, 255), outline=(90, 60, 40))
    d.polygon([(148, 35), (140, 2), (120, 20)], fill=(250, 245, 235, 255), outline=(90, 60, 40))
    d.ellipse([88, 45, 98, 57], fill=(40, 30, 30, 255))
    d.ellipse([122, 45, 132, 57], fill=(40, 30, 30, 255))
    d.ellipse([85, 105, 135, 155], fill=(240, 200, 70, 255), outline=(150, 100, 20), width=3)
    words(d, (85, 105, 135, 155), "福", 26, (160, 40, 20), (250, 230, 150))
    return img


def bar(fill):
    img, _ = plate(40, 24, fill, (60, 40, 20), 8)
    return img


def pictures(res):
    out = os.path.join(res, "ui", "shop")
    os.makedirs(out, exist_ok=True)
    files = {}
    for level in range(TOP_VIP + 1):
        files["shop_vip_%d.png" % level] = vip_plate(level)
    for c in range(2, 100):
        files["shop_cri_%d.png" % c] = multiplier(c)
    files["shop_hot_sale.png"] = tag("热卖", (220, 50, 40, 255))
    files["shop_xianshi.png"] = tag("限时", (60, 120, 220, 255))
    files["shop_tehui.png"] = tag("特惠", (230, 140, 30, 255))
    img, d = plate(80, 44, (240, 180, 40, 255), (150, 60, 20), 10)
    words(d, (0, 0, 80, 44), "暴击", 22)
    files["shop_cri_name.png"] = img
    img, d = plate(300, 80, (70, 40, 30, 230), (255, 210, 110), 16)
    files["shop_get_bg.png"] = img
    img, d = plate(200, 30, (40, 30, 24, 220), (200, 160, 90), 10)
    files["shop_time_bg.png"] = img
    img, d = plate(180, 70, (90, 90, 90, 220), (200, 200, 200), 12)
    words(d, (0, 0, 180, 70), "售罄", 32)
    files["shop_premium_sold_out.png"] = img
    img, d = plate(420, 150, (60, 40, 30, 235), (220, 120, 90), 16)
    words(d, (0, 10, 420, 75), "今日次数已用完", 28, (255, 150, 130))
    words(d, (0, 75, 420, 140), "提升VIP等级可增加次数", 22)
    files["shop_buy_limit.png"] = img
    files["shop_vip_bar.png"] = bar((250, 200, 60, 255))
    files["shop_vip_bar_bg.png"] = bar((50, 40, 35, 255))
    files["shop_jade_pack.png"] = jade_pack()
    files["shop_fortune_cat.png"] = fortune_cat_picture()
    for name, img in sorted(files.items()):
        img.save(os.path.join(out, name), optimize=True)


# ---------------------------------------------------------------- tables


def tables():
    vip = {}
    for level in range(TOP_VIP + 1):
        row = level + 1
        vip[str(row)] = {"id": row, "reCharge": RECHARGE[level], "buyCoin": buy_coin_limit(level),
                         "desc": "VIP%d特权" % level}
    coin = {}
    for n in range(1, buy_coin_limit(TOP_VIP) + 2):
        coin[str(n)] = {"id": n, "premium": 10 + 10 * ((n - 1) // 3)}
    energy = {}
    for k in range(1, 17):
        energy[str(k)] = {"id": k, "buyTimes": k + 2, "price": 20 * ((k + 1) // 2)}
    # Packages: (premium, money price, promotion, tag, name, description).
    packs = [
        (60, 6, 1, "shop_hot_sale.png", "一小袋猫玉", "60猫玉"),
        (300, 30, 2, "shop_hot_sale.png", "一袋猫玉", "300猫玉"),
        (680, 68, 3, "shop_xianshi.png", "一盒猫玉", "680猫玉"),
        (980, 98, 4, "shop_xianshi.png", "一箱猫玉", "980猫玉"),
        (1980, 198, 5, "shop_tehui.png", "一桶猫玉", "1980猫玉"),
        (3280, 328, 6, "", "一车猫玉", "3280猫玉"),
        (6480, 648, 7, "", "一仓猫玉", "6480猫玉"),
        (120, 12, 8, "shop_tehui.png", "两小袋猫玉", "120猫玉"),
        (30, 3, 9, "", "一撮猫玉", "30猫玉"),
    ]
    premium = {}
    for i, (amount, price, pref, tip, name, desc) in enumerate(packs, start=1):
        premium[str(i)] = {"id": i, "premium": amount, "preferential": pref, "name": name,
                           "icon": "ui/shop/shop_jade_pack.png", "desc": desc, "price": price, "specialTip": tip}
    # Promotions: (name, end time, frequency, free premium). The ends are days and weeks after
    # the local worlds' clock (their login's server time, the first of January 2026), and the
    # last offer has ended a few days before it, so both looks are met in play.
    prefs = [
        ("首充双倍", "2026-02-15 23:59:59", 1, 60),
        ("首充双倍", "2026-02-15 23:59:59", 1, 300),
        ("限时加赠", "2026-01-08 12:00:00", 3, 100),
        ("限时加赠", "2026-01-08 12:00:00", 3, 150),
        ("特惠加赠", "2026-01-21 23:59:59", 2, 300),
        ("无", "", 0, 0),
        ("无", "", 0, 0),
        ("特惠加赠", "2025-12-28 23:59:59", 2, 20),
        ("无", "", 0, 0),
    ]
    preferential = {}
    for i, (name, end, freq, free) in enumerate(prefs, start=1):
        row = {"id": i, "name": name, "frequency": freq, "freePremium": free}
        if end:
            row["endTime"] = end
        preferential[str(i)] = row
    return {"VipPrivilege.json": vip, "BuyCoin.json": coin, "BuyEnergy.json": energy,
            "BuyPremium.json": premium, "Preferential.json": preferential}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.join(here, "..", "res"))
    args = ap.parse_args()
    ui = os.path.join(args.res, "ui")
    write_layouts(ui, [
        ("shop_sec_vip_special.json", vip_special()),
        ("shop_sec_bug_yk.json", premium_item()),
        ("shop_sec_buy_jade.json", buy_jade()),
        ("shop_sec_fortune_cat.json", fortune_cat()),
        ("shop_sec_dh_power.json", power(False)),
        ("shop_sec_no_dh_power.json", power(True)),
        ("buy.json", buy()),
        ("buy_prompt.json", buy_prompt()),
    ])
    pictures(args.res)
    for name, rows in tables().items():
        with open(os.path.join(args.res, "conf", name), "w", encoding="utf-8") as f:
            json.dump(rows, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
