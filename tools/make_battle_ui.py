#!/usr/bin/env python3
"""Draws the squad battle scene's own files as simple shapes and writes them under res/
(docs/battle.md, "Scene"): the turn-order bar layout ui/battle_progress.json (bar
"btl_sts_img_hp", fast-mode switch "btn_accelerate" with its mark "Image_25"), the attendant
panel ui/minion_status.json, the action list layout ui/battle_report.json, the field and panel
images under ui/battle/, the round font ui/fonts/round.fnt ("(" and ")" the round's frame,
digits), the opening skeleton anim/battle/battle_start, the frame armatures
frame_anim/effect_link_start, effect_link and effect_skill_text (.ExportJson with their
frames), the parts' empty skeleton
anim/empty, the default background map/battlebg/battlebg_playbackground_1.png and the default
music music/map_xiliu_battle_loop.mp3 (silence). Standard library only; the same on every run.

    tools/make_battle_ui.py [--out DIR]     (default: res of this checkout)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import render, write_png  # noqa: E402
from make_fight_art import blob, star, rect, strip, fnt_text, effect, click_wav  # noqa: E402
from layout_widgets import panel, image, layout, text as text_widget  # noqa: E402


def bracket(w, h, face, rim):
    """A round frame: the round font's "(" and ")" are drawn as its two halves."""
    def shade(x, y):
        r = math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2))
        if 0.72 <= r <= 0.95:
            return face
        if 0.66 <= r <= 1.0:
            return rim
        return None
    return w, h, render(w, h, shade)


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


def skeleton_files(folder, name, picture, duration, keys, written):
    w, h, px = picture
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, name + ".png"), w, h, px)
    write_json(os.path.join(folder, name + ".json"), effect(duration, keys))
    with open(os.path.join(folder, name + ".atlas"), "w", encoding="utf-8") as f:
        f.write("# %s: one part\nfx = %s.png 0 0 %d %d\n" % (name, name, w, h))
    written += [os.path.join(folder, name + ext) for ext in (".png", ".json", ".atlas")]


def burst_frame(size, colour, grow, fade, points):
    """One frame of a burst: a star of `points` rays at `grow` of the canvas, alpha `fade`."""
    c = size / 2
    r, g, b, a = colour

    def shade(x, y):
        ang = math.atan2(y - c, x - c)
        d = math.hypot(x - c, y - c)
        if d <= c * grow * (0.45 + 0.5 * abs(math.cos(ang * points / 2))):
            return (r, g, b, int(a * fade))
        return None
    return size, size, render(size, size, shade)


def frame_armature(folder, name, size, colour, points, steps, fps, written):
    """A frame armature file (docs/skeleton-format.md, "Frame armatures") with one animation,
    "animation", of len(steps) frames name_N.png; steps: (grow, fade) a frame."""
    os.makedirs(folder, exist_ok=True)
    frames = []
    for i, (grow, fade) in enumerate(steps):
        w, h, px = burst_frame(size, colour, grow, fade, points)
        file = "%s_%d.png" % (name, i)
        write_png(os.path.join(folder, file), w, h, px)
        written.append(os.path.join(folder, file))
        frames.append(file)
    doc = {"format": "tw-armature", "version": 1,
           "armatures": {name: {"animations": [{"name": "animation", "fps": fps, "loop": False, "frames": frames}]}}}
    write_json(os.path.join(folder, name + ".ExportJson"), doc)
    written.append(os.path.join(folder, name + ".ExportJson"))


def combo_armatures(folder, written):
    """The battle's frame armatures: the combo mask's "effect_link_start", "effect_link" and
    "effect_skill_text"."""
    rise = [(0.3, 1), (0.55, 1), (0.8, 1), (1.0, 0.9), (1.0, 0.6), (1.0, 0.3)]
    frame_armature(folder, "effect_link_start", 240, (255, 200, 80, 230), 10, rise, 10, written)
    frame_armature(folder, "effect_link", 160, (255, 160, 60, 230), 8, rise, 12, written)
    frame_armature(folder, "effect_skill_text", 160, (255, 255, 220, 220), 6, rise, 12, written)


def silent_mp3(path, seconds):
    header = bytes([0xFF, 0xFB, 0x90, 0xC0])
    frame = header + bytes(417 - len(header))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(frame * math.ceil(seconds * 44100 / 1152))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res"))
    out = parser.parse_args().out
    written = []
    ui = os.path.join(out, "ui", "battle")
    os.makedirs(ui, exist_ok=True)
    images = {
        "border_fighting_card_d": lambda: rect(150, 190, (0, 0, 0, 0), (230, 210, 150, 200)),
        "battle_pos_bg": lambda: blob(150, (60, 60, 70, 150), (20, 20, 30, 60)),
        "bg_fighting_skill": lambda: blob(80, (250, 230, 180, 255), (150, 100, 40, 255)),
        "bg_fighting_head": lambda: blob(70, (250, 240, 210, 255), (120, 80, 30, 255)),
        "round_bg": lambda: rect(100, 40, (20, 20, 30, 200), (200, 180, 120, 255)),
        "team_skill_bg": lambda: blob(100, (60, 80, 120, 230), (20, 30, 60, 230)),
        "team_skill_high_light": lambda: blob(104, (255, 255, 200, 0), (255, 240, 120, 220)),
        "battle_select_big_bg": lambda: rect(150, 190, (255, 240, 120, 60), (255, 220, 80, 255)),
        "battle_report_arrow": lambda: star(20, (255, 220, 80, 255)),
        "actionList": lambda: rect(260, 26, (40, 20, 20, 150), (200, 120, 90, 200)),
        "progress_bar": lambda: rect(700, 24, (30, 30, 40, 220), (200, 180, 120, 255)),
        "btn_accelerate": lambda: rect(80, 50, (60, 90, 150, 240), (200, 220, 255, 255)),
        "accelerate_mark": lambda: star(30, (255, 230, 90, 255)),
        "minion_panel": lambda: rect(320, 110, (20, 30, 50, 200), (150, 170, 220, 255)),
        "minion_head_bg": lambda: blob(110, (230, 220, 200, 255), (90, 70, 40, 255)),
        "minion_energy_slot": lambda: rect(200, 16, (20, 20, 20, 230), (160, 160, 160, 255)),
        "minion_energy": lambda: rect(196, 12, (250, 200, 60, 255)),
        "report_bg": lambda: rect(220, 300, (0, 0, 0, 110)),
        "btn_ready": lambda: blob(110, (255, 220, 90, 255), (200, 90, 20, 255)),
    }
    for name, make in sorted(images.items()):
        w, h, px = make()
        path = os.path.join(ui, name + ".png")
        write_png(path, w, h, px)
        written.append(path)

    # The turn-order bar: 760 by 60, top centre of the screen.
    progress = layout(panel("Panel_progress", (0, 0), (760, 60), [
        image("btl_sts_img_hp", (10, 18), "ui/battle/progress_bar.png", anchor=[0, 0]),
        {"kind": "Button", "name": "btn_accelerate", "position": [720, 30], "anchor": [0.5, 0.5],
         "normal": "ui/battle/btn_accelerate.png", "pressed": "ui/battle/btn_accelerate.png",
         "disabled": "ui/battle/btn_accelerate.png", "touchEnabled": True,
         # Its face says what it does; the mark beside the word shows the fast mode is on.
         "children": [text_widget("lbl_accelerate", (32, 25), "加速", 22, (255, 255, 255), anchor=[0.5, 0.5],
                           outlineColor=[20, 30, 70], outlineSize=2),
                      image("Image_25", (64, 25), "ui/battle/accelerate_mark.png", anchor=[0.5, 0.5])]},
    ]))
    write_json(os.path.join(out, "ui", "battle_progress.json"), progress)
    minion = layout(panel("Panel_minion", (20, 20), (320, 110), [
        image("mnn_img_bg", (0, 0), "ui/battle/minion_panel.png", anchor=[0, 0]),
        image("mnn_img_head_bg", (0, 0), "ui/battle/minion_head_bg.png", anchor=[0, 0], children=[
            image("mnn_img_head", (55, 55), "", anchor=[0.5, 0.5])]),
        image("mnn_img_energy_slot", (115, 92), "ui/battle/minion_energy_slot.png", anchor=[0, 0.5], children=[
            image("mnn_img_energy", (2, 8), "ui/battle/minion_energy.png", anchor=[0, 0.5])]),
        panel("mnn_pnl_skill_bg_1", (40, 0), (300, 100)),
    ]))
    write_json(os.path.join(out, "ui", "minion_status.json"), minion)
    # The action list: drawn at half its layout width (the scene's list sits on the left).
    report = layout(panel("Panel_report", (0, 0), (440, 420), [
        image("Image_1", (0, 0), "ui/battle/report_bg.png", anchor=[0, 0]),
        {"kind": "ScrollView", "name": "scrollView", "position": [0, 110], "size": [220, 300],
         "direction": "vertical", "innerSize": [220, 300]},
    ]))
    write_json(os.path.join(out, "ui", "battle_report.json"), report)
    written += [os.path.join(out, "ui", n) for n in ("battle_progress.json", "minion_status.json", "battle_report.json")]

    fonts = os.path.join(out, "ui", "fonts")
    glyphs = "0123456789"
    w, h, px = strip(glyphs, 40, 56, (255, 220, 90, 255), (90, 40, 0, 255))
    bw, bh, bpx = bracket(56, 56, (255, 220, 90, 255), (90, 40, 0, 255))
    rows = []
    for y in range(56):
        rows.append(list(px[y]) + list(bpx[y]))
    write_png(os.path.join(fonts, "round.png"), w + bw, 56, rows)
    text = fnt_text("round", glyphs, 40, 56, "the round announcement: its frame \"(\" \")\" and digits").splitlines()
    text.append("glyph %d %d 0 %d 56 0 0 %d" % (ord("("), w, bw // 2, bw // 2))
    text.append("glyph %d %d 0 %d 56 0 0 %d" % (ord(")"), w + bw // 2, bw - bw // 2, bw - bw // 2))
    with open(os.path.join(fonts, "round.fnt"), "w", encoding="utf-8") as f:
        f.write("\n".join(text) + "\n")
    written += [os.path.join(fonts, "round.png"), os.path.join(fonts, "round.fnt")]

    skeleton_files(os.path.join(out, "anim", "battle"), "battle_start", blob(360, (255, 240, 180, 240), (200, 60, 20, 200)),
                   1.2, [{"time": 0, "scale": 0.2, "alpha": 1}, {"time": 0.6, "scale": 1.2, "alpha": 1},
                         {"time": 1.2, "scale": 1.5, "alpha": 0}], written)
    frames = os.path.join(out, "frame_anim")
    combo_armatures(frames, written)
    empty = {"skeleton": {"width": 120, "height": 120}, "bones": [{"name": "root"}], "slots": [], "skins": {"default": {}},
             "animations": {"stay": {"duration": 1.0}, "beaten": {"duration": 0.4}, "death": {"duration": 0.6}}}
    write_json(os.path.join(out, "anim", "empty.json"), empty)
    with open(os.path.join(out, "anim", "empty.atlas"), "w", encoding="utf-8") as f:
        f.write("# empty: a body part draws nothing of its own\n")
    written += [os.path.join(out, "anim", "empty.json"), os.path.join(out, "anim", "empty.atlas")]

    # The go button's timer and sound.
    skeleton_files(frames, "motion_btn", blob(130, (255, 255, 255, 0), (255, 230, 120, 200)), 10.0,
                   [{"time": 0, "scale": 1, "alpha": 1}, {"time": 10.0, "scale": 1, "alpha": 0.2}], written)
    wav = os.path.join(out, "sound", "ui", "motion_btn.wav")
    click_wav(wav, 880, 0.1)
    written.append(wav)
    # The super-skill flags of the heroes (role ids 1 to 9): a pennant in the hero's colour.
    flags = os.path.join(out, "icon", "role")
    os.makedirs(flags, exist_ok=True)
    for rid in range(1, 10):
        hue = [(220, 70, 60), (70, 170, 90), (130, 80, 200), (230, 170, 50), (60, 140, 220),
               (200, 90, 160), (90, 190, 190), (160, 120, 70), (120, 120, 140)][rid - 1]
        def pennant(x, y, hue=hue):
            if x < 20 and 10 <= y:
                return (90, 60, 30, 255)
            if 20 <= x < 200 and 10 <= y < 150 and y - 10 < 140 - (x - 20) * 0.3:
                edge = y < 16 or x > 194 or y - 10 > 134 - (x - 20) * 0.3
                return (255, 240, 200, 255) if edge else hue + (255,)
            return None
        path = os.path.join(flags, "battle_role_flag_%d.png" % rid)
        write_png(path, 200, 240, render(200, 240, pennant))
        written.append(path)

    bg = os.path.join(out, "map", "battlebg", "battlebg_playbackground_1.png")
    os.makedirs(os.path.dirname(bg), exist_ok=True)

    def sky(x, y):
        t = y / 750
        g = int(120 + 60 * t)
        return (int(70 + 40 * t), g, int(170 - 70 * t), 255)
    write_png(bg, 1334, 750, render(1334, 750, sky))
    written.append(bg)
    mp3 = os.path.join(out, "music", "map_xiliu_battle_loop.mp3")
    silent_mp3(mp3, 2.0)
    written.append(mp3)
    for p in written:
        print(os.path.relpath(p))


if __name__ == "__main__":
    main()
