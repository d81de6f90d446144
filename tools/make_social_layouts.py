#!/usr/bin/env python3
"""Writes the layouts of the hub's social pop-ups (friends, leader page, activities, older
mail list and detail with its attachment pop-up, seven-day sign-in) into res/ui/.

Run from the source tree: python3 tools/make_social_layouts.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "ui")
BG = "ui/sample/panel_bg.png"
BTN_N, BTN_P = "ui/sample/button_n.png", "ui/sample/button_p.png"
FONT = "ui/fonts/cusong.ttf"


def w(kind, name, pos, size=None, children=None, **kw):
    d = {"kind": kind, "name": name, "position": list(pos)}
    if size is not None:
        d["size"] = list(size)
    d.update(kw)
    d["children"] = children or []
    return d


def panel(name, pos, size, children=None, **kw):
    return w("Panel", name, pos, size, children, **kw)


def image(name, pos, size, img=BG, children=None, **kw):
    kw.setdefault("scale9", img == BG)
    return w("ImageView", name, pos, size, children, image=img, **kw)


def text(name, pos, txt, size=None, fs=22, children=None, **kw):
    return w("Text", name, pos, size, children, text=txt, font=FONT, fontSize=fs, **kw)


def button(name, pos, size, title="", children=None, **kw):
    return w("Button", name, pos, size, children, normal=BTN_N, pressed=BTN_P, scale9=True,
             title=title, font=FONT, fontSize=22, **kw)


def write(file, root):
    with open(os.path.join(OUT, file), "w", encoding="utf-8") as f:
        json.dump({"format": "tw-layout", "version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


def root(children):
    return panel("Panel_root", (0, 0), (1334, 750), children)


# ---------------------------------------------------------------- friends
def friend_cell(name, panel_name, buttons):
    return panel(name, (0, 0), (1080, 110), [
        panel(panel_name, (0, 0), (1080, 110), touchEnabled=True, backgroundImage=BG, scale9=True),
        image("friends_img_headBg", (70, 55), (96, 96)),
        image("friends_img_head", (70, 55), (86, 86), "ui/sample/icon.png"),
        text("friends_lbl_lvBg", (110, 20), "1", fs=18, outlineColor=[0, 0, 0], outlineSize=1),
        text("friends_lbl_name", (260, 78), "名字", (240, 32), hAlign="left"),
        text("friends_lbl_fc", (260, 34), "0", (240, 32), hAlign="left"),
        text("friends_lbl_time", (520, 55), "1分钟内登录", (220, 32)),
    ] + buttons)


def friends():
    my = friend_cell("friends_btn_friendMode", "friends_pnl_myFriendMode", [
        button("friends_btn_get", (790, 55), (140, 60), "领取"),
        image("friends_img_geted", (790, 55), (140, 60), "ui/common/r2f.png", visible=False,
              children=[text("lbl_geted", (70, 30), "已领取")]),
        button("friends_btn_give", (960, 55), (140, 60), "赠送"),
        image("friends_img_gived", (960, 55), (140, 60), "ui/common/r3f.png", visible=False,
              children=[text("lbl_gived", (70, 30), "已赠送")]),
    ])
    rec = friend_cell("friends_btn_recFriendMode", "friends_pnl_recFriendMode", [
        button("friends_btn_add", (960, 55), (140, 60), "添加"),
    ])
    mes = friend_cell("friends_btn_mesFriendMode", "friends_pnl_mesFriendMode", [
        button("friends_btn_agr", (800, 55), (140, 60), "同意"),
        button("friends_btn_ref", (960, 55), (140, 60), "拒绝"),
    ])
    search = friend_cell("friends_btn_serchFriend", "friends_pnl_serchFriendMode", [
        button("friends_btn_add", (960, 55), (140, 60), "添加"),
    ])
    search["position"] = [30, 330]
    search["visible"] = False

    def tab(name, x, title, light):
        return image(name, (x, 585), (200, 60), "common/tab_light_1.png" if light else "common/tab_gray_1.png",
                     touchEnabled=True, children=[text("friends_lbl_tabTitle", (100, 30), title, fs=24)])

    tab3 = tab("friends_img_tab_message", 610, "好友申请", False)
    tab3["children"].append(image("friends_img_noticeBg", (190, 52), (34, 34), "ui/common/r6f.png", visible=False,
                                  children=[text("friends_lbl_notice", (17, 17), "!", fs=18)]))
    bg = image("friends_img_bg", (667, 360), (1140, 640), children=[
        tab("friends_img_tab_myFriends", 170, "我的好友", True),
        tab("friends_img_tab_addFriend", 390, "添加好友", False),
        tab3,
        image("friends_img_energyBg", (960, 585), (240, 50)),
        panel("friends_pnl_myFriends", (0, 0), (1140, 80), [
            text("lbl_friendNumTitle", (110, 40), "好友数量"),
            text("friends_lbl_friendNum", (230, 40), "0/0"),
            text("lbl_energyNumTitle", (420, 40), "今日可领"),
            text("friends_lbl_energyNum", (530, 40), "10"),
            button("friends_btn_allGet", (800, 40), (180, 60), "一键领取"),
            button("friends_btn_allGive", (1010, 40), (180, 60), "一键赠送"),
        ]),
        w("ListView", "friends_lsv_myFriends", (30, 90), (1080, 450), direction="vertical", itemMargin=6,
          bounce=True),
        image("friends_img_noFirends", (570, 320), (300, 200), "ui/common/icon_npchead_1.png", visible=False,
              children=[text("lbl_noFriends", (150, -20), "还没有好友，快去添加吧")]),
        panel("friends_pnl_addFriends", (30, 465), (1080, 80), [
            image("friends_img_inputBg", (330, 40), (620, 56)),
            w("TextField", "friend_lbl_inputName", (330, 40), (600, 50), placeholder="输入好友昵称", text="",
              font=FONT, fontSize=24, maxLength=12, textColor=[255, 255, 255]),
            button("friends_btn_addFriend", (840, 40), (180, 60), "搜索"),
        ], visible=False),
        panel("friends_pnl_addFriend", (30, 20), (1080, 440), [
            image("friends_img_lbl_recommend", (540, 420), (240, 40), children=[text("lbl_recommend", (120, 20), "推荐好友")]),
            w("ListView", "friends_lsv_recFriends", (0, 0), (1080, 395), direction="vertical", itemMargin=6),
        ], visible=False),
        search,
        image("friends_img_messagesBg", (570, 290), (1100, 530), visible=False, children=[
            w("ListView", "friends_lsv_mesFriends", (10, 10), (1080, 510), direction="vertical", itemMargin=6),
            image("friends_img_noMes", (550, 265), (300, 200), "ui/common/icon_npchead_2.png", visible=False,
                  children=[text("lbl_noMes", (150, -20), "暂时没有好友申请")]),
        ]),
    ])
    write("friends_layer_1.json", root([
        bg,
        button("friends_btn_back", (70, 700), (110, 60), "返回"),
        panel("friends_pnl_models", (0, 0), (1080, 110), [my, rec, mes], visible=False),
    ]))


# ---------------------------------------------------------------- leader page
def grid_markers(origin, step_x, step_y, cell):
    ox, oy = origin
    return [panel("Panel_item_origin", (ox, oy), cell), panel("Panel_item_right", (ox + step_x, oy), cell),
            panel("Panel_item_down", (ox, oy + step_y), cell)]


def debris_cell(name):
    return panel(name, (0, 0), (230, 190), [
        image("Image_background", (115, 110), (150, 150), "ui/common/r3f.png"),
        image("Image_icon", (115, 110), (120, 120), "ui/sample/icon.png"),
        image("Image_flag", (185, 172), (36, 36), "ui/common/r5f.png", visible=False,
              children=[text("Label_flag", (18, 18), "!", fs=18)]),
        panel("Panel_progress", (15, 4), (200, 30), [
            w("LoadingBar", "ProgressBar_value", (100, 15), (200, 24), image="ui/sample/bar.png", percent=0),
            text("Label_text", (100, 15), "0/20", fs=18, outlineColor=[0, 0, 0], outlineSize=1),
        ]),
    ], visible=False)


def leader():
    cell = (230, 190)
    role = panel("Panel_role_item_clone", (0, 0), cell, [
        image("Image_background", (115, 110), (150, 150), "ui/common/r4f.png"),
        image("Image_icon", (115, 110), (120, 120), "ui/sample/icon.png", touchEnabled=True),
        text("Label_level", (180, 170), "1", fs=18, outlineColor=[0, 0, 0], outlineSize=1),
        text("Label_name", (115, 18), "名字", (220, 30)),
    ], visible=False)
    skill = panel("Panel_skill_item_clone", (0, 0), cell, [
        image("Image_background", (115, 110), (150, 150), "ui/common/r4f.png"),
        image("Image_icon", (115, 110), (120, 120), "ui/sample/icon.png"),
        text("Label_name", (115, 18), "名字", (220, 30)),
        panel("Panel_mask", (40, 35), (150, 150), [text("Label_mask", (75, 75), "已学习", fs=24)],
              backgroundColor=[0, 0, 0], backgroundOpacity=150, visible=False),
    ], visible=False)
    depot_cell = panel("Panel_depot_item_clone", (0, 0), (180, 170), [
        image("Image_background", (90, 95), (130, 130), "ui/common/r1f.png"),
        image("Image_icon", (90, 95), (110, 110), "ui/sample/icon.png"),
        text("Label_num", (140, 30), "x1", fs=20, outlineColor=[0, 0, 0], outlineSize=1),
    ], visible=False)

    def scroll(name, size, markers):
        return w("ScrollView", name, (0, 0), size, markers, direction="vertical", innerSize=list(size), bounce=True)

    tabs = [
        image("Image_roles", (120, 600), (150, 110), "ui/role/btn_main_leader_head_s.png", touchEnabled=True,
              children=[text("Label_tab", (75, 20), "喵人", fs=22)]),
        image("Image_skills", (120, 470), (150, 110), "ui/role/btn_main_leader_skill_n.png", touchEnabled=True,
              children=[text("Label_tab", (75, 20), "被动技能", fs=22)]),
        image("Image_depot", (120, 340), (150, 110), "ui/role/btn_main_leader_bag_n.png", touchEnabled=True,
              children=[text("Label_tab", (75, 20), "背包", fs=22)]),
    ]
    write("main_scene_role.json", root([
        image("Image_bg", (760, 375), (1080, 700)),
        *tabs,
        panel("Panel_roles", (240, 40), (1040, 640), [
            scroll("ScrollView_roles", (1040, 640), grid_markers((20, 440), 255, -210, cell)),
            role, debris_cell("Panel_role_debris_item_clone"),
        ]),
        panel("Panel_skills", (240, 40), (1040, 640), [
            scroll("ScrollView_skills", (1040, 640), grid_markers((20, 440), 255, -210, cell)),
            skill, debris_cell("Panel_skill_debris_item_clone"),
        ], visible=False),
        panel("Panel_depot", (240, 40), (1040, 640), [
            text("Label_capacity_title", (820, 615), "容量", fs=22),
            text("Label_capacity", (920, 615), "0/100", fs=22),
            scroll("ScrollView_depot", (1040, 580), grid_markers((20, 400), 200, -190, (180, 170))),
            depot_cell,
        ], visible=False),
    ]))


# ---------------------------------------------------------------- activities
def activities():
    tabs = [button("btn_tab_%d" % i, (0, 0), (180, 70), "活动%d" % i) for i in (1, 2, 3)]
    write("activity_layer.json", root([
        panel("pnl_bg", (167, 75), (1000, 600), [
            image("img_bg", (500, 300), (1000, 600)),
            image("img_tab_bg", (120, 300), (200, 560), children=[
                w("ListView", "ltv_tab", (10, 10), (180, 540), tabs, direction="vertical", itemMargin=10),
            ]),
            image("img_item_bg", (600, 300), (740, 560), children=[
                w("ListView", "ltv_item", (10, 10), (720, 540), direction="vertical", itemMargin=8),
            ]),
        ], touchEnabled=True),
    ]))
    write("activity_item_icon.json", panel("Panel_root", (0, 0), (720, 130), [
        image("img_bg", (360, 65), (720, 130), children=[
            image("img_activity_bg", (70, 65), (110, 110), "ui/common/r2f.png"),
            text("lbl_name", (300, 90), "活动奖励", (300, 32), hAlign="left"),
            text("lbl_count", (300, 45), "x0", (300, 32), hAlign="left"),
            w("ListView", "ltv_bg", (140, 8), (380, 30), direction="horizontal"),
            button("btn_get", (620, 65), (140, 60), "", children=[
                image("img_get", (70, 30), (100, 40), "ui/common/r1f.png", children=[text("lbl_get", (50, 20), "领取")]),
                image("img_had_get", (70, 30), (100, 40), "ui/common/r3f.png",
                      children=[text("lbl_had_get", (50, 20), "已领取")]),
            ]),
        ]),
    ]))
    write("activity_item.json", panel("Panel_root", (0, 0), (720, 130), [
        image("img_bg", (360, 65), (720, 130), children=[
            image("img_activity_name_bg", (160, 95), (280, 40), children=[text("lbl_name", (140, 20), "活动任务")]),
            button("btn_go", (620, 65), (140, 60), "", children=[
                image("img_go", (70, 30), (100, 40), "ui/common/r1f.png", children=[text("lbl_go", (50, 20), "前往")]),
            ]),
            text("lbl_desc", (280, 40), "任务说明", (480, 40), hAlign="left"),
        ]),
    ]))


# ---------------------------------------------------------------- older mail
def emails():
    row = w("Button", "emails_btn_email", (0, 0), (840, 110), [
        panel("emails_pnl_item", (20, 7), (96, 96)),
        text("emails_lbl_title", (330, 75), "标题", (360, 32), hAlign="left"),
        text("emails_lbl_from", (330, 32), "发件人", (360, 32), hAlign="left", fs=20),
        text("emails_lbl_time", (700, 75), "2026-1-1", (220, 32), fs=20),
        text("emails_lbl_deadline", (700, 32), "7天", (220, 32), fs=20),
    ], normal="ui/sample/panel_bg.png", pressed="ui/sample/panel_bg.png", scale9=True, pressedZoom=0)
    write("emails_layer_1.json", root([
        panel("emails_pnl_bottom", (0, 0), (1334, 750), [
            image("emals_img_bg", (667, 375), (900, 600), touchEnabled=True, children=[
                text("emails_lbl_head", (450, 570), "邮件", fs=28),
                image("img_role", (450, 290), (300, 300), "ui/common/icon_npchead_3.png", visible=False,
                      children=[text("lbl_empty", (150, -20), "暂时没有邮件")]),
                button("emails_btn_close", (850, 565), (80, 60), "关闭"),
                w("ListView", "emails_ltv", (30, 30), (840, 500), [row], direction="vertical", itemMargin=8),
            ]),
        ], touchEnabled=True),
    ]))
    rows = [panel("eamils_pnl_apps%d" % i, (0, 150 - (i - 1) * 134), (720, 130)) for i in range(1, 7)]
    one_line = "系统邮件的正文写在这里，每行大约能放下二十八个汉字的宽度呢"
    write("emails_layer_2.json", root([
        panel("email_pnl_bottom", (0, 0), (1334, 750), [
            image("emails_img_bg_details_0", (667, 375), (800, 620), touchEnabled=True, children=[
                text("emails_lbl_title", (400, 585), "标题", (600, 36), fs=28),
                button("emails_btn_get", (250, 45), (180, 60), "", children=[text("lbl_name", (90, 30), "领取")]),
                button("emails_btn_close", (550, 45), (180, 60), "", children=[text("lbl_name", (90, 30), "关闭")]),
                image("emails_img_geted", (250, 45), (180, 60), "ui/common/r3f.png", visible=False,
                      children=[text("lbl_geted", (90, 30), "已领取")]),
                w("ScrollView", "emails_srv_details", (40, 90), (720, 460), [
                    text("emails_lbl_name", (10, 450), "队长：", (200, 30), anchor=[0, 1], hAlign="left"),
                    text("emails_lbl_detail", (10, 415), one_line, (700, 96), fs=22, anchor=[0, 1], hAlign="left",
                         vAlign="top"),
                    text("emails_lbl_from", (710, 310), "发件人", (300, 30), anchor=[1, 1], hAlign="right"),
                    panel("emails_pnl_appendix", (0, 0), (720, 280), [
                        panel("emails_pnl_apps", (0, 0), (720, 280), rows),
                    ]),
                ], direction="vertical", innerSize=[720, 460]),
            ]),
        ], touchEnabled=True),
    ]))
    write("daily_login_item_desc.json", root([
        panel("pnl_root", (0, 0), (1334, 750), [
            image("img_bg", (667, 375), (520, 260), children=[
                image("img_icon_bg", (110, 150), (110, 110), "ui/common/r1f.png", children=[
                    image("img_icon", (55, 55), (90, 90), "ui/sample/icon.png"),
                    text("lbl_count", (88, 14), "1", fs=18, outlineColor=[0, 0, 0], outlineSize=1),
                ]),
                text("lbl_name", (330, 200), "名称", (320, 36), fs=24, hAlign="left"),
                text("lbl_desc", (330, 120), "说明", (320, 120), fs=20, hAlign="left", vAlign="top"),
            ]),
        ], touchEnabled=True),
    ]))


# ---------------------------------------------------------------- seven-day sign-in
def seven_login():
    days = []
    for n in range(1, 8):
        slots = []
        for j in range(1, 4):
            slots.append(panel("mode%d_itemPnl_%d" % (n, j), (10 + (j - 1) * 72, 120), (70, 70), [
                image("mode%dimg_item_bg%d" % (n, j), (35, 35), (70, 70), "ui/common/r1f.png"),
                image("mode%dimg_item_%d" % (n, j), (35, 35), (56, 56), "ui/common/none.png"),
            ]))
        days.append(panel("pnl_mode%d" % n, (0, 0), (240, 320), [
            image("img_day_bg%d" % n, (120, 160), (236, 316)),
            text("lbl_day%d" % n, (120, 280), "第%d天" % n, fs=26),
            *slots,
            image("img_gray%d" % n, (120, 160), (236, 316), "ui/common/mask_shade.png", visible=False),
            image("img_geted%d" % n, (150, 50), (90, 50), "ui/common/r3f.png", visible=False,
                  children=[text("lbl_geted%d" % n, (45, 25), "已领取")]),
        ], touchEnabled=True))
    write("seven_login.json", root([
        image("img_bg", (667, 340), (1300, 660)),
        image("img_top", (667, 690), (1334, 110), children=[
            button("btn_back", (70, 55), (110, 60), "返回"),
            image("img_title_bg", (667, 60), (300, 60), children=[text("lbl_title_name", (150, 30), "七日签到", fs=30)]),
            image("img_name_bg", (1030, 55), (420, 50), children=[text("lbl_desc", (210, 25), "连续登录七天，好礼送不停", fs=20)]),
        ]),
        w("ListView", "ltv_items", (40, 250), (1254, 330), days, direction="horizontal", itemMargin=12),
        text("lbl_preview", (200, 140), "明日奖励", fs=26),
        panel("pnl_1", (360, 90), (110, 110)),
        panel("pnl_2", (500, 90), (110, 110)),
        panel("pnl_3", (640, 90), (110, 110)),
        panel("pnl_reward", (0, 0), (1334, 750), [
            panel("pnl_black", (0, 0), (1334, 750), backgroundColor=[0, 0, 0], backgroundOpacity=160, touchEnabled=True),
            image("img_reward_bg", (667, 375), (520, 300), children=[
                text("lbl_reward", (260, 200), "签到成功，奖励已发放", fs=26),
                button("btn_sure", (260, 70), (180, 60), "确定"),
            ]),
        ], visible=False),
    ]))


if __name__ == "__main__":
    friends()
    leader()
    activities()
    emails()
    seven_login()
