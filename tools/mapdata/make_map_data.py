#!/usr/bin/env python3
"""Writes the shipped quadrant files (res/conf/Map_N.json) and the map tables they name.

Run from the repository root: python3 tools/mapdata/make_map_data.py
The output is committed; docs/map-files.md describes the format. The script is deterministic.
"""
import json
import os
import sys

CONF = os.path.join(os.path.dirname(__file__), "..", "..", "res", "conf")
N = 25

FLOOR, GRASS, WATER, ICE = 1, 2, 3, 9
WALL = 5001
FURNITURE = 6001

BOSS_TEAM = "1002"          # its first monster has size 4: the only one that opens an exit


def layer_text(area):
    """area[x][y] -> 625 numbers, row by row (y outer, x inner)."""
    return ",".join(str(area[x][y]) for y in range(N) for x in range(N))


def blank(value=0):
    return [[value] * N for _ in range(N)]


def row(part_type, x="", y="", item="", prob="", num="", team="", tile=0, tag="", active=""):
    return {"partType": part_type, "x": x, "y": y, "itemValue": item, "probability": prob,
            "samePartNum": num, "partMonsterTeam": team, "locationTag": tag,
            "activeItem": active, "EventTile": tile}


def map_edges(q, walls):
    """Walls on the cells of the quadrant that lie on the map's outer edge."""
    west = q in (1, 4)
    north = q in (1, 2)
    for i in range(N):
        if west:
            walls[0][i] = WALL
        else:
            walls[N - 1][i] = WALL
        if north:
            walls[i][0] = WALL
        else:
            walls[i][N - 1] = WALL


def decorate(floor, walls, seed):
    """A few ponds, ice and furniture that never close a passage (all away from the edges)."""
    s = seed
    for k in range(6):
        s = (s * 1103515245 + 12345) % (1 << 31)
        x = 4 + s % 16
        y = 4 + (s >> 8) % 16
        kind = k % 3
        if kind == 0:
            floor[x][y] = WATER
        elif kind == 1:
            floor[x][y] = ICE
            floor[min(x + 1, N - 3)][y] = ICE
        else:
            walls[x][y] = FURNITURE
    for x in range(8, 13):   # a short wall in the open, passable on both ends
        walls[x][17] = WALL


# The cells a moving trap's path crosses, from its own cell (generation puts path copies there).
PATH_CELLS = {
    36: ((1, 1), (0, 2), (-1, 1)),
    41: tuple((dx, dy) for dx in range(4) for dy in range(3) if (dx, dy) != (0, 0)),
    37: tuple((dx, 0) for dx in range(1, 5)),
    39: tuple((0, dy) for dy in range(1, 5)),
}
PATH_CELLS[42] = PATH_CELLS[43] = PATH_CELLS[41]


def quadrant_file(q, points, closed_sides=(), seed=1, gaps=None, floors=None, clear=()):
    """closed_sides: 'N','S','E','W' quadrant borders turned into walls, each with an optional
    gap cell index given in gaps[side]."""
    floor = blank(FLOOR)
    walls = blank(0)
    for x in range(N):
        for y in range(N):
            if (x + y) % 7 == 0:
                floor[x][y] = GRASS
    map_edges(q, walls)
    decorate(floor, walls, seed)
    for (x, y), code in (floors or {}).items():
        floor[x][y] = code
    gaps = gaps or {}
    for side in closed_sides:
        for i in range(N):
            cell = {"N": (i, 0), "S": (i, N - 1), "W": (0, i), "E": (N - 1, i)}[side]
            if gaps.get(side) == i:
                continue
            walls[cell[0]][cell[1]] = WALL
    for x, y in clear:   # a passage kept open: plain floor, no wall
        walls[x][y] = 0
        floor[x][y] = FLOOR
    # Points never stand on a wall, water or furniture: clear the fixed cells.
    for p in points:
        if p["x"] != "" and p["y"] != "":
            walls[p["x"]][p["y"]] = 0
            floor[p["x"]][p["y"]] = FLOOR
            for dx, dy in PATH_CELLS.get(p["partType"], ()):
                walls[p["x"] + dx][p["y"] + dy] = 0
                floor[p["x"] + dx][p["y"] + dy] = FLOOR
    return {"1": {"tileId": [layer_text(floor)], "furnitureTile": [layer_text(walls)],
                  "eventPoint": points}}


def boss_row(x, y):
    return row(5, x, y, item=1, team=BOSS_TEAM, tile=3005)


def write(name, data):
    with open(os.path.join(CONF, name), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def chapter_90():
    # Boss in quadrant 1, entrance in 3. Quadrant 1 is closed to the south (to 4) and open to
    # the east at one gap; quadrant 3 is closed to the north (to 2) but for one gap and to the
    # west (to 4) but for one gap: the road runs 3 -> 2 -> 1.
    q1 = quadrant_file(1, [
        row(3, item=1, team="1001", tile=3004, num=2),
        row(3, item=2, team="1004", tile=3004, prob=50),
        boss_row(5, 5),
        row(4, item=1, tile=2002),
    ], closed_sides=("S", "E"), gaps={"E": 12}, seed=11)
    q2 = quadrant_file(2, [
        row(36, 10, 10, item=30, tile=2020),
        row(3, item=1, team="1001", tile=3004, num=2),
        boss_row(12, 20),
        row(14, item=1, tile=2011),
    ], seed=22)
    q4 = quadrant_file(4, [
        row(3, item=1, team="1001", tile=3004),
        boss_row(12, 5),
    ], seed=44)
    q3 = quadrant_file(3, [
        row(3, item=1, team="1001", tile=3004, num=2),
        boss_row(18, 18),
    ], closed_sides=("N", "W"), gaps={"N": 12, "W": 12}, seed=33)
    write("Map_19001.json", q1)
    write("Map_29001.json", q2)
    write("Map_39001.json", q3)
    write("Map_49001.json", q4)


BOSS_CELLS = {1: (6, 6), 2: (18, 6), 3: (18, 18), 4: (6, 18)}


def boss_of(chapter, x, y):
    return row(5, x, y, item=1, team=CHAPTER_BOSS_TEAM.get(chapter, BOSS_TEAM), tile=3005)


def monster(team, level, num=1, prob=""):
    return row(3, item=level, team=team, tile=3004, num=num, prob=prob)


def tour(bx, by):
    """Chapter 1's first room, the same in every quadrant around its boss cell (the entrance
    when the quadrant is the entrance's): a chest, a riddle, a mine and an ice plate in a row
    toward x+1, a shop beside the chest toward y-1, and plain floor beyond. Every cell of the
    row is a fixed point, so nothing drawn lands on it."""
    points = [
        row(4, bx + 1, by, item=1, tile=2002),                  # chest
        row(15, bx + 1, by - 1, item=1, tile=2012),             # shop
        row(17, bx + 2, by, item=1, tile=2117),                 # riddle
        row(47, bx + 3, by, item=20, tile=2147),                # normal mine
        row(33, bx + 4, by, item=15, tile=2133),                # ice plate
    ]
    clear = [(x, by) for x in range(bx - 1, min(bx + 7, N - 1))] + [(bx + 1, by - 1)]
    return points, clear


def chapter_1():
    """Level 10101: bombers, mine throwers, splitting slimes and fire lizards; the first room of
    every quadrant is the tour of tour()."""
    for q in (1, 2, 3, 4):
        count = 3 if q == 2 else 1
        for n in range(1, count + 1):
            bx, by = BOSS_CELLS[q]
            points, clear = tour(bx, by)
            points += [
                monster("1005", 1, num=1 + (n == 2)),
                monster("1006", 1),
                monster("1007", 1, prob=70),
                monster("1008", 1, prob=60 if q != 2 else ""),
                monster("1004", 1, prob=50),
                row(14, item=1, tile=2011, prob=50),
                row(4, item=1, tile=2002, prob=40),
            ]
            points.append(boss_of(1, bx, by))
            write("Map_%d.json" % (q * 10000 + 100 + n),
                  quadrant_file(q, points, seed=100 + q * 10 + n, clear=clear))


def chapter_2():
    """Level 10102: the event screens (door god, exchange, river god, card flip, Pandora box, the
    side mission's smith), the mechanisms (organ switch and door, spring, transformation switch,
    wooden and iron doors) and the summoner, drummer, shapeshifter, ghost, wolf and night demon."""
    plans = {
        1: ([row(8, item=1, tile=2108), row(13, item=1, tile=2113), row(21, item=20201, active=102),
             row(19, 10, 3, item="14,3", tile=2119), row(20, 14, 3, tile=2120),
             monster("1009", 2), monster("1012", 2)],
            [(x, 3) for x in range(9, 16)]),
        2: ([row(12, item=1, tile=2112), row(11, item=1, tile=2111), row(16, item=1, tile=2116),
             row(10, 10, 12, tile=2110), monster("1014", 2), monster("1015", 2)],
            [(10 + d, 12) for d in range(-4, 5)] + [(10, 12 + d) for d in range(-4, 5)]),
        3: ([row(50, item=201, tile=2150, active=19), row(6, tile=2106), row(7, tile=2107),
             row(4, item=2, tile=2002), monster("1016", 2), monster("1017", 2)], []),
        4: ([row(15, item=2, tile=2012), row(14, item=1, tile=2011), row(21, item=20201, active=102),
             monster("1012", 2), monster("1009", 2, prob=60), monster("1014", 2, prob=60)], []),
    }
    for q, (points, clear) in plans.items():
        bx, by = BOSS_CELLS[q]
        write("Map_%d.json" % (q * 10000 + 201),
              quadrant_file(q, points + [boss_of(2, bx, by)], seed=200 + q * 10 + 1, clear=clear))


def chapter_3():
    """Level 10103: traps, plates, the fragile floor, bombs and mines, the moving traps, and the
    beetle, snowman, golem, warded guard and bursting bug."""
    floors = {(x, y): ELECTRIC_FLOOR for x in range(14, 19) for y in range(19, 22)}
    plans = {
        1: ([row(22, 3, 3, item=8, tile=2122, active=RIGHT_DOWN),
             row(24, 3, 9, item=8, tile=2124, active=RIGHT_DOWN),
             row(26, 3, 13, item=8, tile=2126, active=RIGHT_DOWN),
             row(30, 3, 17, item=2, tile=2130, active=RIGHT_DOWN),
             row(32, 12, 9, item=15, tile=2132), row(34, 14, 9, item=12, tile=2134),
             row(35, 16, 9, item=12, tile=2135),
             monster("1018", 3), monster("1019", 3)], {}),
        2: ([row(36, 10, 10, item=40, tile=2020),
             row(37, 3, 19, item=6, tile=2137, active=LEFT_DOWN), row(38, 5, 21, tile=2138),
             row(39, 19, 14, item=6, tile=2139, active=RIGHT_DOWN), row(40, 21, 16, tile=2140),
             row(41, 4, 3, item=8, tile=2141),
             monster("1020", 3), monster("1021", 3)], {}),
        3: ([row(44, 4, 4, item=25, tile=2144), row(45, 6, 4, item=25, tile=2145),
             row(49, 8, 4, item=25, tile=2149), row(18, 4, 8, item=25, tile=2015),
             row(46, 10, 8, item=15, tile=2146), row(51, 12, 8, item=15, tile=2151),
             row(42, 4, 12, item=8, tile=2142),
             monster("1022", 3, num=2), monster("1018", 3)], {}),
        4: ([row(43, 12, 4, item=8, tile=2143), row(17, item=2, tile=2117),
             row(46, item=15, tile=2146, num=2),
             monster("1021", 3), monster("1019", 3), monster("1022", 3)], floors),
    }
    for q, (points, fl) in plans.items():
        bx, by = BOSS_CELLS[q]
        write("Map_%d.json" % (q * 10000 + 301),
              quadrant_file(q, points + [boss_of(3, bx, by)], seed=300 + q * 10 + 1, floors=fl))


def chapters_4_to_8():
    for chapter in (4, 5, 6, 7, 8):  # the levels 10104 to 10108 of the world map
        for q in (1, 2, 3, 4):
            bx, by = BOSS_CELLS[q]
            points = [
                row(3, item=chapter, team="1001", tile=3004, num=3),
                row(3, item=chapter + 1, team="1004", tile=3004, prob=60),
                row(4, item=1, tile=2002, prob=70),
                row(14, item=1, tile=2011, prob=40),
                row(15, item=1, tile=2012, prob=30),
            ]
            if q == 2:
                points.insert(0, row(36, 10, 10, item=30 + chapter, tile=2020))
            points.append(boss_row(bx, by))
            seed = chapter * 100 + q * 10 + 1
            write("Map_%d.json" % (q * 10000 + chapter * 100 + 1), quadrant_file(q, points, seed=seed))


ELECTRIC_FLOOR, CHARGED_FLOOR, BOARDS, BURNT_BOARDS = 4, 8, 6, 7
RIGHT_DOWN, LEFT_DOWN = 3, 4


def chapter_99():
    """Map 10199, for tests: quadrant 1 holds one of every trap, bomb and mine kind, an electric
    floor and a patch of boards that burn; the other quadrants a monster and their boss."""
    floors = {}
    for x in range(14, 19):
        for y in range(18, 22):
            floors[(x, y)] = ELECTRIC_FLOOR
    for x in range(2, 8):
        for y in range(22, 25):
            floors[(x, y)] = BOARDS
    q1 = quadrant_file(1, [
        row(22, 3, 3, item=5, tile=2122, active=RIGHT_DOWN),
        row(24, 3, 5, item=5, tile=2124, active=RIGHT_DOWN),
        row(26, 3, 7, item=5, tile=2126, active=RIGHT_DOWN),
        row(30, 3, 9, item=2, tile=2130, active=RIGHT_DOWN),
        row(32, 15, 3, item=8, tile=2132),
        row(33, 15, 5, item=6, tile=2133),
        row(34, 15, 7, item=6, tile=2134),
        row(35, 15, 9, item=6, tile=2135),
        row(36, 10, 10, item=30, tile=2020),
        row(37, 3, 19, item=4, tile=2137, active=LEFT_DOWN),
        row(38, 5, 21, tile=2138),
        row(39, 19, 3, item=4, tile=2139, active=RIGHT_DOWN),
        row(40, 21, 5, tile=2140),
        row(41, 10, 13, item=5, tile=2141),
        row(42, 15, 13, item=5, tile=2142),
        row(43, 4, 13, item=5, tile=2143),
        row(44, 20, 10, item=20, tile=2144),
        row(45, 20, 12, item=20, tile=2145),
        row(49, 20, 14, item=20, tile=2149),
        row(46, 22, 10, item=10, tile=2146),
        row(47, 22, 12, item=10, tile=2147),
        row(51, 22, 14, item=10, tile=2151),
        row(18, 9, 23, item=25, tile=2015),
        row(3, 16, 19, item=1, team="1001", tile=3004),
        row(3, 17, 20, item=1, team="1001", tile=3004),
        boss_row(22, 22),
    ], seed=991, floors=floors)
    write("Map_19901.json", q1)
    for q, seed in ((2, 992), (3, 993), (4, 994)):
        write("Map_%d9901.json" % q, quadrant_file(q, [
            row(3, item=1, team="1001", tile=3004),
            boss_row(12, 12),
        ], seed=seed))


def tables():
    write("MapTile.json", {
        "1": {"id": 1, "image": "tile/floor_1.png", "isWalk": True, "activeElement": "", "activeEffect": "",
              "isSpine": 0, "spineName": ""},
        "2": {"id": 2, "image": "tile/floor_2.png", "isWalk": True, "activeElement": 2, "activeEffect": 1,
              "isSpine": 0, "spineName": ""},
        "3": {"id": 3, "image": "tile/floor_3.png", "isWalk": False, "activeElement": 1, "activeEffect": 9,
              "isSpine": 0, "spineName": ""},
        "9": {"id": 9, "image": "tile/floor_9.png", "isWalk": True, "activeElement": 2, "activeEffect": 1,
              "isSpine": 0, "spineName": ""},
        # metal that conducts electricity; a hit charges it (a skeleton floor that conducts on)
        "4": {"id": 4, "image": "tile/floor_4.png", "isWalk": True, "activeElement": 3, "activeEffect": 8,
              "isSpine": 0, "spineName": ""},
        "8": {"id": 8, "image": "tile/floor_4.png", "isWalk": True, "activeElement": 3, "activeEffect": "",
              "isSpine": 1, "spineName": "floor_charged"},
        # boards that burn into a burnt floor
        "6": {"id": 6, "image": "tile/floor_6.png", "isWalk": True, "activeElement": 2, "activeEffect": 7,
              "isSpine": 0, "spineName": ""},
        "7": {"id": 7, "image": "tile/floor_7.png", "isWalk": True, "activeElement": "", "activeEffect": "",
              "isSpine": 0, "spineName": ""},
    })
    write("WallTile.json", {
        "5001": {"id": 5001, "image": "tile/wall_1.png", "isSpine": 0, "spineName": ""},
    })
    write("FurnitureTile.json", {
        "6001": {"id": 6001, "image": "tile/furniture_1.png", "isSpine": 0, "spineName": "", "location": ["0,0"]},
    })
    event_tiles = {
        2001: ("tile/event_1.png", "", ""),
        2002: ("tile/chest.png", "", ""),
        2011: ("tile/bless.png", "", ""),
        2012: ("tile/shop.png", "", ""),
        2015: ("tile/firecracker.png", 2, 2018),
        2018: ("tile/firecracker_lit.png", "", ""),
        2020: ("tile/rotate_cut.png", "", ""),
        # a crate that burns, a fuse box that lightning blows
        2021: ("tile/event_2021.png", 2, 2022),
        2022: ("tile/event_2022.png", "", ""),
        2023: ("tile/event_2023.png", 3, 2024),
        2024: ("tile/event_2024.png", "", ""),
    }
    # traps, plates, senders, receivers, balls, crackers and mines: 2100 + their point type; the
    # fragile floor turns into a normal mine
    for t in (22, 24, 26, 30, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 51):
        event_tiles[2100 + t] = ("tile/event_%d.png" % (2100 + t), "", "")
    event_tiles[2132] = ("tile/event_2132.png", "", 2147)
    # the mechanisms: the doors with their notices, the spring, the organ switch and its door
    # (shut, and the open form the switch turns it into) and the transformation switch
    for t in (6, 7, 10, 19, 50, 52):
        event_tiles[2100 + t] = ("tile/event_%d.png" % (2100 + t), "", "")
    event_tiles[2120] = ("tile/event_2120.png", "", 2152)
    # the event screens' points: door god, card flip, river god, exchange, Pandora box, riddle
    for t in EVENT_SCREEN_TYPES:
        event_tiles[2100 + t] = ("tile/event_%d.png" % (2100 + t), "", "")
    write("EventTile.json", {str(k): {"id": k, "image": v[0], "isSpine": 0, "spineName": "",
                                      "activeElement": v[1], "activeEffect": v[2]}
                             for k, v in event_tiles.items()})
    names = {1: "出口", 2: "入口", 3: "怪物", 4: "宝箱", 5: "首领", 14: "祝福点", 15: "商店",
             23: "移动路径", 36: "旋转刀",
             # laid by monster skills: bombs count down by rounds, mines go off when stepped on
             44: "普通爆竹", 45: "火焰爆竹", 46: "冰霜地雷", 47: "普通地雷", 49: "冰霜爆竹", 51: "闪电地雷",
             18: "嘲讽爆竹", 22: "火焰喷射器", 24: "激光喷射器", 26: "闪电喷射器", 30: "鼓风机", 32: "易碎地板",
             6: "木门", 7: "铁门", 10: "弹簧", 19: "机关开关", 20: "机关门", 50: "变身开关",
             33: "冰霜踏板", 34: "火焰踏板", 35: "闪电踏板", 37: "横向电流发射器", 38: "横向电流接收器",
             39: "纵向电流发射器", 40: "纵向电流接收器", 41: "冰球", 42: "电球", 43: "火球",
             8: "门神", 11: "翻牌", 12: "河神", 13: "交换点", 16: "潘多拉魔盒", 17: "谜语", 21: "支线任务人物"}
    variety = {1: 1, 2: 1, 3: 2, 4: 3, 5: 2, 14: 1, 15: 3, 23: 4, 36: 4,
               44: 4, 45: 4, 46: 1, 47: 1, 49: 4, 51: 1,
               18: 2, 22: 4, 24: 4, 26: 4, 30: 4, 32: 1, 33: 1, 34: 1, 35: 1,
               37: 4, 38: 4, 39: 4, 40: 4, 41: 4, 42: 4, 43: 4,
               6: 2, 7: 2, 10: 1, 19: 1, 20: 2, 50: 1,
               # the event screens and the side missions' characters: a step toward them
               8: 3, 11: 3, 12: 3, 13: 3, 16: 3, 17: 3, 21: 3}
    write("EventPointTree.json", {str(t): {"id": t, "name": names[t], "pointVariety": variety[t]}
                                  for t in sorted(names)})


EVENT_SCREEN_TYPES = (8, 11, 12, 13, 16, 17)


# The new monsters' figures (anim/<name>): body colour, head colour, eye colour, body width and
# height, head radius, head on the body (else inside it, like the slime).
FIGURES = {
    "monster_bomber": ((150, 90, 50, 255), (170, 190, 90), (250, 120, 30, 255), 54, 64, 24, True),
    "monster_sapper": ((110, 110, 70, 255), (160, 170, 90), (30, 30, 30, 255), 58, 58, 23, True),
    "monster_splitter": ((170, 90, 200, 230), (200, 140, 220), (40, 10, 60, 255), 88, 54, 22, False),
    "monster_lizard": ((220, 90, 40, 255), (240, 150, 60), (255, 240, 120, 255), 70, 48, 20, True),
    "monster_summoner": ((80, 50, 120, 255), (200, 180, 220), (120, 240, 255, 255), 52, 76, 24, True),
    "monster_imp": ((200, 60, 60, 255), (230, 110, 110), (255, 255, 120, 255), 36, 40, 16, True),
    "monster_drummer": ((170, 60, 40, 255), (220, 180, 140), (30, 30, 30, 255), 70, 66, 24, True),
    "monster_shifter": ((100, 190, 180, 220), (150, 220, 210), (20, 60, 60, 255), 80, 56, 22, False),
    "monster_maw": ((90, 140, 60, 255), (130, 180, 90), (255, 60, 60, 255), 84, 84, 30, True),
    "monster_ghost": ((210, 210, 240, 170), (235, 235, 255), (60, 60, 140, 255), 50, 70, 22, True),
    "monster_wolf": ((120, 120, 130, 255), (160, 160, 170), (250, 200, 40, 255), 72, 52, 22, True),
    "monster_demon": ((40, 30, 70, 255), (90, 70, 130), (255, 60, 200, 255), 60, 78, 24, True),
    "monster_beetle": ((40, 120, 110, 255), (90, 170, 160), (230, 250, 255, 255), 78, 46, 20, True),
    "monster_snowman": ((235, 240, 250, 255), (250, 250, 255), (30, 30, 50, 255), 70, 70, 28, True),
    "monster_golem": ((130, 125, 115, 255), (160, 155, 145), (90, 220, 255, 255), 80, 90, 28, True),
    "monster_guard": ((80, 150, 210, 255), (200, 220, 240), (20, 40, 90, 255), 60, 76, 25, True),
    "monster_bug": ((200, 170, 40, 255), (230, 200, 70), (120, 20, 20, 255), 50, 36, 16, True),
    "monster_forest_troll": ((60, 110, 60, 255), (100, 150, 90), (255, 220, 40, 255), 96, 110, 34, True),
    "monster_lava_troll": ((150, 50, 30, 255), (200, 100, 50), (255, 240, 100, 255), 100, 112, 35, True),
    "monster_frost_troll": ((90, 150, 210, 255), (180, 220, 250), (255, 255, 255, 255), 104, 116, 36, True),
}


def pictures():
    """The event tiles of the event screens' points, drawn like the map's other event tiles, and
    the new monsters' figures, made like the map's other figures."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import make_map_art  # noqa: E402  (tools/make_map_art.py: the map's drawn shapes)
    anim = os.path.join(CONF, "..", "anim")
    for name, (body, head, eye, bw, bh, hr, on_body) in sorted(FIGURES.items()):
        w, h, px, rects = make_map_art.figure_sheet(body, head, eye, bw, bh, hr)
        # Battle figures: the battle's animations in anim/<name>.json, the map poses in anim/map/.
        make_map_art.write_figure(anim, name, make_map_art.figure_skeleton(bw, bh, hr, on_body), (w, h, px), rects)
    looks = {8: ((200, 60, 50, 255), (250, 210, 80, 255), "chest"),      # door god: a red gate
             11: ((70, 90, 170, 255), (240, 240, 250, 255), "chest"),    # card flip: a card table
             12: ((60, 150, 200, 255), (230, 240, 255, 255), "round"),   # river god: a pool
             13: ((120, 170, 70, 255), (250, 230, 150, 255), "chest"),   # exchange: a stall
             16: ((130, 60, 150, 255), (250, 200, 90, 255), "chest"),    # Pandora box
             17: ((220, 180, 60, 255), (90, 50, 20, 255), "round")}      # riddle: a sign
    for t in EVENT_SCREEN_TYPES:
        w, h, px = make_map_art.event_tile(*looks[t])
        make_map_art.write_png(os.path.join(CONF, "..", "tile", "event_%d.png" % (2100 + t)), w, h, px)


def patch(name, fn):
    path = os.path.join(CONF, name)
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    fn(data)
    write(name, data)


# ---- Monsters, their map skills and their teams -------------------------------------------------

# Monster id -> (name, skeleton, size, hpMax, pAtk, def, isDayFirst, map skill ids). The squad's
# on-map fight costs it about hp^2 / (2 x attack x defence): the three tutorial monsters are
# small, the chapter bosses grow until an unimproved squad falls to the third one.
MONSTERS = {
    100001: ("史莱姆", "monster_slime", 1, 300, 30, 0, 0, [910001]),
    100002: ("哥布林", "monster_goblin", 1, 500, 45, 0, 0, [910002]),
    100003: ("巨魔王", "monster_troll_king", 4, 3000, 120, 0, 0, [910003]),
    # chapter 1
    100004: ("爆破哥布林", "monster_bomber", 1, 1400, 60, 0, 0, [910004]),
    100005: ("地雷工兵", "monster_sapper", 1, 1200, 55, 0, 1, [910005]),
    100006: ("分裂史莱姆", "monster_splitter", 1, 1800, 50, 0, 0, [910006]),
    100007: ("火蜥蜴", "monster_lizard", 1, 1600, 65, 0, 1, [910007, 910008, 910009]),
    # chapter 2
    100008: ("召唤师", "monster_summoner", 1, 2200, 70, 0, 0, [910010, 910011]),
    100009: ("小鬼", "monster_imp", 1, 500, 40, 0, 1, [910012]),
    100010: ("战鼓手", "monster_drummer", 1, 2000, 70, 0, 0, [910013]),
    100011: ("变形怪", "monster_shifter", 1, 1800, 60, 0, 0, [910014]),
    100012: ("巨口怪", "monster_maw", 1, 3200, 90, 0, 1, []),
    100013: ("闪现鬼", "monster_ghost", 1, 1500, 75, 0, 1, [910015, 910016]),
    100014: ("追踪狼", "monster_wolf", 1, 2000, 80, 0, 1, [910017]),
    100015: ("夜魔", "monster_demon", 1, 2400, 85, 0, 0, [910018, 910019]),
    # chapter 3
    100016: ("镜甲虫", "monster_beetle", 1, 2600, 80, 0, 0, [910020, 910021]),
    100017: ("雪人", "monster_snowman", 1, 3000, 85, 0, 0, [910022, 910023]),
    100018: ("石像", "monster_golem", 1, 5000, 100, 0, 0, [910024, 910025]),
    # the warded guard: its first skill's first trigger is the immunity 25017 (the mark over it)
    100019: ("冰甲卫士", "monster_guard", 1, 3600, 95, 0, 1, [910026]),
    100020: ("自爆虫", "monster_bug", 1, 1500, 60, 0, 0, [910027]),
    # the chapter bosses (size 4: they open the exit)
    100021: ("森林巨魔", "monster_forest_troll", 4, 9000, 150, 0, 0, [910003]),
    100022: ("熔岩巨魔", "monster_lava_troll", 4, 14000, 180, 0, 1, [910003]),
    100023: ("冰霜巨魔王", "monster_frost_troll", 4, 24000, 220, 0, 0, [910003]),
}

# Team id -> (name, monsters). A kill mission's target text is "击杀" + the name.
TEAMS = {
    "1001": ("史莱姆群", [100001, 100001, 100002]),
    "1002": ("巨魔王", [100003]),
    "1004": ("哥布林小队", [100002, 100002]),
    "1040001": ("哥布林小队", [100002]),
    "1040002": ("哥布林小队", [100002, 100001]),
    # the enemy of the scripted first battle, four against four
    "1019995": ("史莱姆群", [100001, 100002, 100002, 100001]),
    # the debug menu's battle demo (its fourth place stays empty)
    "1010101": ("试炼怪物", [100001, 100002, 100001]),
    "1005": ("爆破哥布林", [100004]),
    "1006": ("地雷工兵", [100005]),
    "1007": ("分裂史莱姆", [100006]),
    "1008": ("火蜥蜴", [100007]),
    "1009": ("召唤师", [100008]),
    "1010": ("小史莱姆", [100001]),     # what a splitting slime splits into
    "1011": ("小鬼", [100009]),         # what the summoner calls
    "1012": ("战鼓手", [100010]),
    "1013": ("巨口怪", [100012]),       # the shapeshifter's other form
    "1014": ("变形怪", [100011]),
    "1015": ("闪现鬼", [100013]),
    "1016": ("追踪狼", [100014]),
    "1017": ("夜魔", [100015]),
    "1018": ("镜甲虫", [100016]),
    "1019": ("雪人", [100017]),
    "1020": ("石像", [100018]),
    "1021": ("冰甲卫士", [100019]),
    "1022": ("自爆虫", [100020]),
    "1101": ("森林巨魔", [100021]),
    "1102": ("熔岩巨魔", [100022]),
    "1103": ("冰霜巨魔王", [100023]),
}
CHAPTER_BOSS_TEAM = {1: "1101", 2: "1102", 3: "1103"}


def monsters(d):
    """Monster1.json: the rows of MONSTERS, keeping a row's other fields (shadowImage)."""
    for mid, (name, spine, size, hp, atk, defence, day_first, skills) in MONSTERS.items():
        r = d.setdefault(str(mid), {})
        r.pop("skills", None)   # an older column no reader reads
        r.update({"id": mid, "name": name, "hpMax": hp, "pAtk": atk, "spineName": spine,
                  "icon": "icon/monster_%d.png" % mid, "fightImage": "fight/monster_%d.png" % mid,
                  "isDayFirst": day_first, "commAtkFactor": 1, "commAtkType": "物理", "size": size,
                  "bioType": 1, "skill": skills, "def": defence, "mAtk": 0, "speed": 10, "critical": 0})
        r.setdefault("shadowImage", "ui/battle_prepare/shadow_%d.png" % mid)


# Monster skills on the map: passive skill rows (PassiveSkill.json, the names of the monster
# skill processors), the release scopes naming the map's area selectors, the monster skill rows
# whose hits are the triggers, and the monsters that carry them.
MONSTER_SKILL_NAMES = [
    ("PutCrossBoom", "放置炸弹"), ("PutTrap", "投掷地雷"), ("SummonUnit", "分裂"),
    ("SummonTemporaryUnit", "召唤"), ("AddAroundValue", "鼓舞"), ("SwitchBody", "变身"),
    ("TransferWalk", "闪现"), ("AddSummonerValue", "召唤者之力"), ("IceWalker", "冰行者"),
    ("FireWalker", "火行者"), ("NormalDmg", "自爆"), ("IceDmg", "冰伤"), ("FireDmg", "火伤"),
    ("ElectricDmg", "电伤"), ("ReboundElementSkill", "元素反弹"), ("IceDmgResist", "冰抗"),
    ("ElectricDmgResist", "电抗"), ("ElementDmgResist", "元素抗性"), ("CannotFrozen", "免疫冰冻"),
    ("CannotParalysis", "免疫麻痹"), ("CannotBeControl", "免疫控制"), ("FollowUpMove", "追击"),
    ("LockNightField", "夜之领域"), ("CannotMove", "定身"),
]
MONSTER_PASSIVE_START = 45301   # FireResist is the card passive 45206
# The immunity whose id the map scene marks with a ring over the monster ("anim/mianyiAll").
IMMUNITY_MARKED = 25017
SELECTORS = ([(100 + n, "towardRandom_%d" % n) for n in range(1, 5)] +
             [(110 + n, "sideRandom_%d" % n) for n in range(1, 5)] +
             [(121, "side3x3"), (122, "side5x5")] +
             [(130 + n, "towardRow_%d" % n) for n in range(1, 5)] +
             [(141, "targetCenter")])
STAGE_BEFORE_ACTION, STAGE_DELAY, STAGE_DEATH, STAGE_AFTER_SKILL_HIT = 1, 2, 3, 6
SELF = (141, 99)   # the monster's own cell (99: the cell is taken although a point stands on it)


def monster_passive_id(name):
    if name == "FireResist":
        return 45206
    names = [n for n, _ in MONSTER_SKILL_NAMES]
    return MONSTER_PASSIVE_START + names.index(name)


def passive_skills(d):
    for i, (name, text) in enumerate(MONSTER_SKILL_NAMES):
        sid = MONSTER_PASSIVE_START + i
        d[str(sid)] = {"id": sid, "name": name, "desc": text, "skilldesc": text,
                       "icon": "ui/card/passive_45202.png", "maxLv": 1, "minValue": 0, "element": 0,
                       "energyCost": 0}
    d[str(IMMUNITY_MARKED)] = {"id": IMMUNITY_MARKED, "name": "CannotBeControl", "desc": "免疫冰冻与麻痹",
                               "skilldesc": "免疫冰冻与麻痹", "icon": "ui/card/passive_45202.png", "maxLv": 1,
                               "minValue": 0, "element": 0, "energyCost": 0}


def release_scopes(d):
    for sid, name in SELECTORS:
        d[str(sid)] = {"id": sid, "name": name}


def hit(stage, every, scope, num, skill, buff_target=2, **fields):
    """A trigger firing every `every`-th time its stage comes; fields go to its buff (the skill
    record: value, counter, const, eventType, eventTile)."""
    buff = {"buffType": skill if isinstance(skill, int) else monster_passive_id(skill)}
    buff.update(fields)
    return {"stage": stage, "counter": every, "buffTarget": buff_target, "releaseScope": scope,
            "targetNum": num, "buffs": [buff], "isActive": False}


def on_self(stage, every, skill, **fields):
    return hit(stage, every, SELF[0], SELF[1], skill, **fields)


MONSTER_SKILLS = {
    # The slime leaves ice behind it every third round.
    910001: ("冰行者", [hit(STAGE_DELAY, 3, 141, 1, "IceWalker", value=9)]),
    # The goblin shrugs off lightning.
    910002: ("电抗", [hit(STAGE_AFTER_SKILL_HIT, 1, 141, 1, "ElectricDmgResist")]),
    # The troll kings' fall hits the cells around them.
    910003: ("自爆", [hit(STAGE_DEATH, 1, 111, 99, "NormalDmg", value=10)]),
    # Chapter 1: a fire cracker laid beside it every third round; a mine thrown ahead of it;
    # a slime that splits in two when it dies; a lizard that sets its trail on fire.
    910004: ("放置炸弹", [hit(STAGE_DELAY, 3, 111, 1, "PutCrossBoom", value=40, counter=3, eventType=45,
                              eventTile=2145, **{"const": [1]})]),
    910005: ("投掷地雷", [hit(STAGE_DELAY, 3, 103, 1, "PutTrap", value=35, counter=12, eventType=47,
                              eventTile=2147, **{"const": [1]})]),
    910006: ("分裂", [hit(STAGE_DEATH, 1, 121, 2, "SummonUnit", value="1010", **{"const": [2]})]),
    910007: ("火行者", [on_self(STAGE_DELAY, 2, "FireWalker")]),
    910008: ("防火", [on_self(STAGE_AFTER_SKILL_HIT, 1, "FireResist")]),
    910009: ("火伤", [on_self(STAGE_BEFORE_ACTION, 1, "FireDmg")]),
    # Chapter 2: a summoner that calls an imp for six rounds and grows with every imp about;
    # a drummer that strengthens the monsters around it; a shapeshifter; a blinking ghost; a
    # wolf that follows the squad; a night demon.
    910010: ("召唤", [hit(STAGE_DELAY, 4, 112, 1, "SummonTemporaryUnit", value="1011", counter=6,
                          **{"const": [2]})]),
    910011: ("召唤者之力", [on_self(STAGE_BEFORE_ACTION, 1, "AddSummonerValue", value=300,
                                   **{"const": ["1011"]})]),
    910012: ("电伤", [on_self(STAGE_BEFORE_ACTION, 1, "ElectricDmg")]),
    910013: ("鼓舞", [hit(STAGE_DELAY, 3, 122, 99, "AddAroundValue", value=200)]),
    910014: ("变身", [on_self(STAGE_DELAY, 4, "SwitchBody", value="1013")]),
    910015: ("闪现", [on_self(STAGE_DELAY, 2, "TransferWalk", value=3)]),
    910016: ("免疫冰冻", [on_self(STAGE_AFTER_SKILL_HIT, 1, "CannotFrozen")]),
    910017: ("追击", [on_self(STAGE_BEFORE_ACTION, 1, "FollowUpMove")]),
    910018: ("夜之领域", [on_self(STAGE_BEFORE_ACTION, 5, "LockNightField")]),
    910019: ("免疫麻痹", [on_self(STAGE_AFTER_SKILL_HIT, 1, "CannotParalysis")]),
    # Chapter 3: a beetle that throws an element back; a snowman; a golem that never moves and
    # takes no elemental damage; the warded guard; a bug that bursts when it dies.
    910020: ("元素反弹", [on_self(STAGE_AFTER_SKILL_HIT, 1, "ReboundElementSkill", value=40)]),
    910021: ("冰伤", [on_self(STAGE_BEFORE_ACTION, 1, "IceDmg")]),
    910022: ("冰行者", [on_self(STAGE_DELAY, 3, "IceWalker", value=9)]),
    910023: ("冰抗", [on_self(STAGE_AFTER_SKILL_HIT, 1, "IceDmgResist")]),
    910024: ("定身", [on_self(STAGE_BEFORE_ACTION, 1, "CannotMove")]),
    910025: ("元素抗性", [on_self(STAGE_AFTER_SKILL_HIT, 1, "ElementDmgResist")]),
    910026: ("免疫控制", [on_self(STAGE_AFTER_SKILL_HIT, 1, IMMUNITY_MARKED)]),
    910027: ("自爆", [hit(STAGE_DEATH, 1, 121, 99, "NormalDmg", value=60)]),
}


def monster_skills(d):
    for sid, (name, hits) in MONSTER_SKILLS.items():
        d[str(sid)] = {"id": sid, "name": name, "lv": 1, "skillClass": 5, "spineAnim": "z_gongji",
                       "growConst": 0, "growValue": 0, "hits": squad_battle_strike(hits), "hitTimes": 1,
                       "chargeLv": 0, "chargeTrigger": [], "skillNumberLimit": 0, "skillCondArray": [],
                       "atkType": 1, "skillType": 0, "icon": ""}


def squad_battle_strike(hits):
    """In a squad battle a monster uses its skill as a strike: the first hit names the target
    type (1, the front enemy) and the attack factor (1); the map's triggers read neither. The
    figures' "z_gongji" carries the battle's strike events (tools/make_map_art.py)."""
    hits = json.loads(json.dumps(hits))
    if hits:
        hits[0].update({"target": 1, "atkFactor": 1.0, "dmgValue": 0, "accuracy": 100})
    return hits


def teams(d):
    """MonsterTeam_Main_1.json: monster1 ... monsterN with their levels (1), and the name."""
    for tid, (name, members) in TEAMS.items():
        r = {"id": int(tid), "name": name}
        for i, m in enumerate(members, start=1):
            r["monster%d" % i] = m
            r["level%d" % i] = 1
        d[tid] = r


def tasks(d):
    for tid, r in d.items():
        r.setdefault("shopId", 1)
        r.setdefault("dropValue", 1)


def side_missions(d):
    # The smith of level 10102 (the side-mission characters of its quadrant files) asks for the
    # shapeshifter's end.
    d["20201"] = {"id": 20201, "name": "森林里的怪影", "taskDesc": "在幽暗森林打倒变形怪",
                  "taskPublisher": 102, "taskDeliver": 102,
                  "acceptDialogue": ["森林里有个会变形的怪物", "它吓跑了所有的樵夫，帮帮我们吧。"],
                  "deliverDialogue": ["森林又安静了，谢谢你！"],
                  "completeCondition": [{"completeVariety": 1, "matchMap": 10102, "id": "1014", "num": 1}],
                  "taskRewards": [{"id": 47001, "num": 1}, {"id": 50003, "num": 50}],
                  "isAtiveTask": True}


def sidemission():
    patch("SideTask.json", side_missions)
    # The level's map file names its mission characters (and the level's name).
    write("map_10102.json", {"1": {"eventPoint": [{"partType": 21, "itemValue": 20201, "activeItem": 102}]},
                             "10102": {"id": 10102, "name": "幽暗森林"}})


def altar(d):
    for aid, r in d.items():
        r.setdefault("name", r.get("desc", ""))


if __name__ == "__main__":
    chapter_90()
    chapter_1()
    chapter_2()
    chapter_3()
    chapters_4_to_8()
    chapter_99()
    tables()
    patch("PassiveSkill.json", passive_skills)
    patch("ReleaseScope.json", release_scopes)
    patch("MonsterSkillSmall-NEW.json", monster_skills)
    patch("Monster1.json", monsters)
    patch("MonsterTeam_Main_1.json", teams)
    patch("TaskMain_1.json", tasks)
    patch("AltarEffect.json", altar)
    sidemission()
    pictures()
