"""Widget builders shared by the layout generators (tools/make_*_layouts.py): each returns one
node of a "tw-layout" tree as a dict, keys in the order they are written; and what the
generators share for writing their files and drawing words. Standard library only (Pillow only
for cjk_font).
"""
import json
import os

BTN = {"normal": "ui/sample/button_n.png", "pressed": "ui/sample/button_p.png",
       "disabled": "ui/sample/button_d.png"}
BOX = "ui/sample/panel_bg.png"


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


def box(name, pos, size, children=(), **kw):
    """The sample panel picture stretched to `size` by its nine-slice borders."""
    return image(name, pos, BOX, size=size, children=children, scale9=True, capInsets=[16, 16, 8, 8], **kw)


def small(name, pos, title, size=(130, 56), **kw):
    return button(name, pos, title, size=size, font=22, **kw)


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


def write_json(path, value):
    """Writes value as JSON (one-space indent, UTF-8, a final newline) to path, making its folder,
    and prints the path."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(path)


# The pop-up forms of the hub pop-ups and the tech tree: a panel always lists its children, a
# box is a centred touchable panel, positions and colours are written as given.
WHITE = [255, 255, 255]


def popup_panel(name, pos, size, children=(), **kw):
    w = {"kind": "Panel", "name": name, "position": pos, "size": size, "children": list(children)}
    w.update(kw)
    return w


def popup_box(name, pos, size, children=(), **kw):
    return popup_panel(name, pos, size, children, anchor=[0.5, 0.5], backgroundImage=BOX, scale9=True,
                       capInsets=[16, 16, 8, 8], touchEnabled=True, **kw)


def popup_text(name, pos, value="", font_size=22, colour=WHITE, **kw):
    w = {"kind": "Text", "name": name, "position": pos, "text": value, "fontSize": font_size, "textColor": colour}
    w.update(kw)
    return w


def popup_image(name, pos, path, **kw):
    w = {"kind": "ImageView", "name": name, "position": pos, "image": path}
    w.update(kw)
    return w


# Words in pictures: the CJK fonts tried in turn.
FONT_FILES = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
]


def cjk_font(size):
    """The first CJK font of FONT_FILES found, at `size` (Pillow's ImageFont)."""
    try:
        from PIL import ImageFont
    except ImportError:
        raise SystemExit("Pillow is needed for the pictures with words (run with /usr/bin/python3; Debian: python3-pil)")
    for path in FONT_FILES:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    raise SystemExit("no CJK font found (Debian: fonts-wqy-microhei)")
