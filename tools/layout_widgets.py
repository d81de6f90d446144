"""Widget builders shared by the layout generators (tools/make_*_layouts.py): each returns one
node of a "tw-layout" tree as a dict, keys in the order they are written. Standard library only.
"""
import json
import os

BTN = {"normal": "ui/sample/button_n.png", "pressed": "ui/sample/button_p.png",
       "disabled": "ui/sample/button_d.png"}


def panel(name, pos, size, children=(), colour=None, opacity=None, **kw):
    w = {"kind": "Panel", "name": name, "position": list(pos), "size": list(size)}
    if colour is not None:
        w["backgroundColor"] = list(colour)
        w["backgroundOpacity"] = 255 if opacity is None else opacity
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def text(name, pos, s="", font=26, colour=(255, 255, 255), **kw):
    w = {"kind": "Text", "name": name, "position": list(pos), "text": s, "fontSize": font,
         "textColor": list(colour)}
    w.update(kw)
    return w


def image(name, pos, img, size=None, children=(), scale9=False, **kw):
    """scale9: a sized image stretches by its nine-slice borders."""
    w = {"kind": "ImageView", "name": name, "position": list(pos), "image": img}
    if size:
        w["size"] = list(size)
        if scale9:
            w["scale9"] = True
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def button(name, pos, title, size=(220, 80), children=(), font=28, **kw):
    w = {"kind": "Button", "name": name, "position": list(pos), "title": title, "fontSize": font,
         "scale9": True, "size": list(size)}
    w.update(BTN)
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


# The game-font forms the hero screens' generators share.
GAME_FONT = "ui/fonts/cusong.ttf"
PLATE_BG = "ui/sample/panel_bg.png"


def t(name, pos, s="", fs=24, colour=(255, 255, 255), **kw):
    w = text(name, pos, s, fs, colour, **kw)
    w["font"] = GAME_FONT
    return w


def b(name, pos, title, size=(180, 70), **kw):
    w = button(name, pos, title, size, **kw)
    w["font"] = GAME_FONT
    return w


def plate(name, pos, size, children=(), **kw):
    return panel(name, pos, size, children, backgroundImage=PLATE_BG, scale9=True, **kw)


def layout(root):
    return {"format": "tw-layout", "version": 1, "root": root}


def write_layouts(out, files):
    """Writes each (file name, layout) pair into the folder out."""
    for name, data in files:
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=1)
            f.write("\n")
