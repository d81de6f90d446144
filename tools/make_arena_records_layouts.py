#!/usr/bin/env python3
"""Writes the layouts of the arena's record screen "fight_record_scene_1.json", its rank lists
"ranking_layer_1.json" and its honour-coin shop "pvp_deal_layer_new.json" under res/ui/, and
draws the pictures they and their screens name (res/ui/fight_record/, res/ui/ranking/,
res/ui/common/common_up.png and common_down.png), and the honour shop's price tables
res/conf/ArenaFixed.json and res/conf/ArenaExchange.json (rows keyed by item id). The pictures with words need Pillow and a
CJK font; the output is the same on every run.

    /usr/bin/python3 tools/make_arena_records_layouts.py [--res DIR]   (default: this checkout's res/)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_widgets import BOX, box, button, image, layout, panel, small, text, write_layouts  # noqa: E402
from layout_widgets import cjk_font as font  # noqa: E402

GOLD, WHITE, BROWN, GREY = (255, 230, 160), (255, 255, 255), (60, 30, 0), (196, 196, 196)


# ---- the record screen ----

def record_row():
    return box("FR_btn_mode", [500, 60], [1000, 120], visible=False, children=[
        image("FR_img_head", [70, 66], "ui/pvp/pvp_head.png"),
        text("FR_lbl_lv", [70, 14], "", 18, GOLD),
        text("FR_lbl_name", [250, 82], "", 24, WHITE),
        text("FR_lbl_time", [250, 38], "", 20, GREY),
        image("FR_img_winOrLose", [440, 60], "fight_record/fight_record_sheng.png"),
        panel("FR_pnl_newRank", [520, 40], [170, 40], [
            image("FR_img_rankChange", [20, 20], "common/common_up.png"),
            text("FR_lbl_newRank", [90, 20], "", 24, WHITE)]),
        small("FR_btn_record", [740, 60], "回放"),
        small("FR_btn_revenge", [900, 60], "复仇", visible=False),
        small("FR_btn_getAward", [900, 60], "领取", visible=False),
        image("FR_img_geted", [900, 60], "fight_record/fight_record_geted.png", visible=False),
    ])


def tab(name, pos, img, label, label_text, colour):
    return image(name, pos, img, touchEnabled=True, children=[text(label, [90, 30], label_text, 26, colour)])


def fight_records():
    return panel("FR_pnl_root", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/pvp/pvp_bg.png", size=[1334, 750]),
        panel("FR_pnl_content", [0, 0], [1334, 750], [
            text("lbl_title", [667, 700], "竞技场战报", 36, GOLD, outlineColor=BROWN, outlineSize=2),
            tab("FR_img_attack_record", [570, 630], "common/tab_light_1.png", "lbl_atkName", "进攻记录", WHITE),
            tab("FR_img_def_record", [770, 630], "common/tab_gray_1.png", "lbl_defName", "防守记录", GREY),
            {"kind": "ListView", "name": "FR_ltv_rcord", "position": [167, 40], "size": [1000, 550],
             "direction": "vertical", "itemMargin": 8, "bounce": True},
            record_row(),
            box("img_tip", [667, 380], [420, 120], visible=False),
            text("lbl_tip", [667, 400], "防守成功，获得奖励", 26, GOLD, visible=False),
            image("img_gold", [620, 355], "common/icon_common_gold.png", visible=False),
            text("lbl_num", [700, 355], "1000", 26, WHITE, visible=False),
        ]),
        small("FR_btn_back", [80, 700], "返回"),
        small("FR_btn_help", [1260, 700], "规则", size=(110, 56)),
    ])


# ---- the rank lists ----

def entry(name, pos, img):
    return image(name, pos, img, touchEnabled=True)


def rank_row():
    return box("ranking_btn_playerdata", [500, 50], [1000, 100], visible=False, children=[
        image("ranking_icon", [60, 50], "ui/ranking/ranking_gold.png"),
        text("ranking_lbl_num", [60, 50], "", 28, WHITE, outlineColor=BROWN, outlineSize=2),
        image("ranking_img_player", [170, 50], "ui/pvp/pvp_head.png"),
        image("ranking_img_lv", [270, 30], "ui/pvp/pvp_time_bg.png", size=[80, 32], scale9=True, children=[
            text("ranking_lbl_lv", [40, 16], "", 18, GOLD)]),
        text("ranking_lbl_name", [440, 50], "", 26, WHITE),
        image("ranking_img_fc", [800, 50], "ui/pvp/pvp_time_bg.png", size=[200, 40], scale9=True, visible=False,
              children=[text("lbl_fc_title", [50, 20], "战力", 20, GOLD),
                        text("ranking_lbl_fc", [130, 20], "", 22, WHITE)]),
    ])


def ranking():
    return panel("ranking_pnl_root", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/pvp/pvp_bg.png", size=[1334, 750]),
        panel("ranking_pnl_content", [0, 0], [1334, 750], [
            panel("ranking_pnl_1", [0, 0], [1334, 750], [
                text("lbl_choice", [667, 680], "排行榜", 40, GOLD, outlineColor=BROWN, outlineSize=2),
                entry("ranking_img_hero", [330, 375], "ui/ranking/ranking_entry_hero.png"),
                entry("ranking_img_hunting", [667, 375], "ui/ranking/ranking_entry_hunting.png"),
                entry("ranking_img_fc", [1004, 375], "ui/ranking/ranking_entry_fc.png"),
            ]),
            panel("ranking_pnl_2", [0, 0], [1334, 750], visible=False, children=[
                image("ranking_img_icon_1", [260, 680], "ranking/ranking_1.png"),
                image("ranking_img_text", [440, 680], "ranking/ranking_yingxiongbang_name.png"),
                text("ranking_lbl_pvp", [760, 680], "", 32, GOLD, outlineColor=BROWN, outlineSize=2),
                box("ranking_pnl_hero", [667, 580], [1000, 80], visible=False, children=[
                    text("lbl_my_rank", [120, 40], "我的排名", 24, GOLD),
                    text("ranking_lbl_num", [300, 40], "", 28, WHITE),
                    image("ranking_img_icon", [430, 40], "common/common_up.png"),
                    text("ranking_lbl_change", [600, 40], "(较昨日结算)", 22, GREY)]),
                box("ranking_pnl_hunt", [667, 580], [1000, 80], visible=False, children=[
                    text("lbl_hunt", [500, 40], "猎杀BOSS总数量：暂无", 24, GOLD)]),
                box("ranking_pnl_fc", [667, 580], [1000, 80], visible=False, children=[
                    image("img_bg1", [250, 40], "ui/pvp/pvp_time_bg.png", size=[300, 50], scale9=True, children=[
                        text("ranking_lbl_num", [150, 25], "第-名", 24, WHITE)]),
                    image("img_bg2", [700, 40], "ui/pvp/pvp_time_bg.png", size=[300, 50], scale9=True, children=[
                        text("ranking_lbl_fc", [150, 25], "0", 24, WHITE)])]),
                {"kind": "ListView", "name": "ranking_ltv_pvp", "position": [167, 30], "size": [1000, 500],
                 "direction": "vertical", "itemMargin": 6, "bounce": True},
                rank_row(),
            ]),
        ]),
        small("ranking_btn_back", [80, 700], "返回"),
    ])


# ---- the honour-coin shop ----

def item_panel(n):
    col, row = (n - 1) % 3, ((n - 1) % 6) // 3
    return panel("pnl_%d" % n, [20 + col * 250, 250 - row * 240], [230, 220], touchEnabled=True, children=[
        panel("pnl_bg", [0, 0], [230, 220], [
            image("img_item_bg", [115, 110], BOX, size=[230, 220], scale9=True, capInsets=[16, 16, 8, 8]),
            text("lbl_name", [115, 195], "", 22, WHITE),
            image("img_bg", [115, 25], "ui/pvp/pvp_time_bg.png", size=[150, 36], scale9=True, children=[
                image("img_premium", [25, 18], "pvp/pvp_daibi.png", scale=0.7),
                text("lbl_count", [90, 18], "0", 22, GOLD)]),
        ]),
        image("img_sold", [115, 110], "shop/shop_sold_out.png", visible=False, touchEnabled=True),
    ])


def deal():
    pages = [panel("pnl_page%d" % p, [0, 0], [760, 480], [item_panel(n) for n in range(p * 6 - 5, p * 6 + 1)])
             for p in (1, 2)]
    return panel("pnl_deal_root", [0, 0], [1334, 750], [
        image("img_bg", [667, 375], "ui/pvp/pvp_bg.png", size=[1334, 750], children=[
            image("img_npc", [190, 250], "shop/shop_npc.png"),
            image("img_dialogbg", [220, 520], "shop/shop_dialog_bg.png", children=[
                text("lbl_desc", [110, 60], "", 20, BROWN, size=[200, 90], wrap=True)]),
        ]),
        panel("pnl_bg", [400, 40], [900, 660], [
            image("img_titleBg", [300, 620], BOX, size=[480, 60], scale9=True, capInsets=[16, 16, 8, 8], children=[
                text("lbl_title", [90, 30], "荣誉币", 24, GOLD),
                image("img_coin", [170, 30], "pvp/pvp_daibi.png"),
                text("lbl_num", [240, 30], "0", 26, WHITE),
                text("lbl_des", [380, 30], "", 18, GREY)]),
            image("img_flush_bg", [700, 620], BOX, size=[200, 60], scale9=True, capInsets=[16, 16, 8, 8], children=[
                button("btn_flush", [100, 30], "刷新", size=[180, 52], font=24)]),
            small("btn_back", [-330, 660], "返回"),
            button("btn_left", [30, 290], "", size=[60, 90], normal="common/btn_pageleft_pop_fighting_common_n.png",
                   pressed="common/btn_pageleft_pop_fighting_common_n.png", scale9=False),
            button("btn_right", [870, 290], "", size=[60, 90], normal="common/btn_pageright_pop_fighting_common_n.png",
                   pressed="common/btn_pageright_pop_fighting_common_n.png", scale9=False),
            {"kind": "PageView", "name": "pgv_item", "position": [70, 40], "size": [760, 500],
             "direction": "horizontal", "children": pages},
        ]),
    ])


# ---- pictures ----

def pil():
    try:
        from PIL import Image, ImageDraw, ImageFont
    except ImportError:
        raise SystemExit("Pillow is needed (run with /usr/bin/python3; Debian: python3-pil)")
    return Image, ImageDraw, ImageFont


def words_picture(w, h, fill, edge, words, size, colour=(255, 240, 200), radius=14):
    Image, ImageDraw, _ = pil()
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, w - 3, h - 3], radius=radius, fill=fill, outline=edge, width=4)
    if words:
        f = font(size)
        l, t, r, b = d.textbbox((0, 0), words, font=f, stroke_width=2)
        d.text(((w - (r - l)) / 2 - l, (h - (b - t)) / 2 - t), words, font=f, fill=colour, stroke_width=2,
               stroke_fill=(60, 30, 0))
    return img


def medal(size, face, rim, label):
    Image, ImageDraw, _ = pil()
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, size - 3, size - 3], fill=face, outline=rim, width=5)
    f = font(size // 2)
    l, t, r, b = d.textbbox((0, 0), label, font=f)
    d.text(((size - (r - l)) / 2 - l, (size - (b - t)) / 2 - t), label, font=f, fill=(80, 40, 0))
    return img


def arrow(up, colour):
    Image, ImageDraw, _ = pil()
    img = Image.new("RGBA", (30, 30), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = [(15, 3), (28, 18), (20, 18), (20, 27), (10, 27), (10, 18), (2, 18)]
    if not up:
        pts = [(x, 30 - y) for x, y in pts]
    d.polygon(pts, fill=colour, outline=(40, 40, 40))
    return img


def pictures():
    brown, edge = (90, 60, 40, 255), (240, 200, 120, 255)
    return {
        "ui/fight_record/fight_record_sheng.png": words_picture(70, 70, (200, 60, 40, 255), edge, "胜", 40),
        "ui/fight_record/fight_record_bai.png": words_picture(70, 70, (90, 90, 100, 255), (200, 200, 200, 255), "败", 40),
        "ui/fight_record/fight_record_geted.png": words_picture(120, 50, (60, 110, 60, 255), edge, "已领取", 24),
        "ui/common/common_up.png": arrow(True, (80, 220, 80, 255)),
        "ui/common/common_down.png": arrow(False, (230, 70, 60, 255)),
        "ui/ranking/ranking_1.png": medal(70, (255, 200, 60, 255), (150, 90, 0, 255), "竞"),
        "ui/ranking/ranking_2.png": medal(70, (200, 120, 80, 255), (120, 50, 20, 255), "猎"),
        "ui/ranking/ranking_3.png": medal(70, (140, 180, 255, 255), (40, 70, 150, 255), "战"),
        "ui/ranking/ranking_gold.png": medal(64, (255, 210, 60, 255), (160, 110, 0, 255), "1"),
        "ui/ranking/ranking_silver.png": medal(64, (220, 220, 230, 255), (120, 120, 130, 255), "2"),
        "ui/ranking/ranking_tong.png": medal(64, (210, 140, 80, 255), (120, 70, 30, 255), "3"),
        "ui/ranking/ranking_yingxiongbang_name.png": words_picture(220, 60, brown, edge, "英雄榜", 34),
        "ui/ranking/ranking_shouliebang_name.png": words_picture(220, 60, brown, edge, "狩猎榜", 34),
        "ui/ranking/ranking_zhanlibang_name.png": words_picture(220, 60, brown, edge, "战力榜", 34),
        "ui/ranking/ranking_entry_hero.png": words_picture(260, 320, (110, 70, 50, 255), edge, "竞技场排行", 34),
        "ui/ranking/ranking_entry_hunting.png": words_picture(260, 320, (80, 90, 60, 255), edge, "猎杀BOSS排行", 30),
        "ui/ranking/ranking_entry_fc.png": words_picture(260, 320, (60, 70, 110, 255), edge, "战斗力排行", 34),
    }


# The honour shop's unit prices by item id: the fixed exchange table prices the offer's positions
# 1 to 4, the exchange table positions 5 to 12 (the local server's offers draw from both).
FIXED_PRICES = {10001: 30, 10002: 40, 20001: 20, 20002: 50, 10004: 60, 10005: 30, 20011: 40, 20031: 80}
EXCHANGE_PRICES = {10001: 35, 10002: 45, 10003: 50, 10004: 65, 10005: 35, 20001: 25, 20002: 55, 20011: 45,
                   20031: 90, 20032: 120, 20041: 150, 40001: 200}


def tables(res):
    import json
    for name, prices in (("ArenaFixed.json", FIXED_PRICES), ("ArenaExchange.json", EXCHANGE_PRICES)):
        rows = {str(i): {"id": i, "itemId": i, "price": p} for i, p in sorted(prices.items())}
        with open(os.path.join(res, "conf", name), "w", encoding="utf-8") as f:
            json.dump(rows, f, ensure_ascii=False, indent=1)
            f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res"))
    a = ap.parse_args()
    write_layouts(os.path.join(a.res, "ui"), [
        ("fight_record_scene_1.json", layout(fight_records())),
        ("ranking_layer_1.json", layout(ranking())),
        ("pvp_deal_layer_new.json", layout(deal())),
    ])
    for name, img in sorted(pictures().items()):
        path = os.path.join(a.res, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img.save(path, optimize=True)
    tables(a.res)


if __name__ == "__main__":
    main()
