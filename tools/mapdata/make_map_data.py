#!/usr/bin/env python3
"""Writes the shipped quadrant files (res/conf/Map_N.json) and the map tables they name.

Run from the repository root: python3 tools/mapdata/make_map_data.py
The output is committed; docs/map-files.md describes the format. The script is deterministic.
"""
import json
import os

CONF = os.path.join(os.path.dirname(__file__), "..", "..", "res", "conf")
N = 25

FLOOR, GRASS, WATER, ICE = 1, 2, 3, 9
WALL = 5001
FURNITURE = 6001

BOSS_TEAM = "1002"          # its first monster has size 4: the only one that opens an exit
MONSTER_TEAMS = ["1001", "1004"]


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


def quadrant_file(q, points, closed_sides=(), seed=1, gaps=None, floors=None):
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


def chapters_1_to_3():
    bosses = {1: (6, 6), 2: (18, 6), 3: (18, 18), 4: (6, 18)}
    for chapter in (1, 2, 3, 4, 5, 6, 7, 8):  # the levels 10101 to 10108 of the world map
        for q in (1, 2, 3, 4):
            count = 3 if (q == 2 and chapter == 1) else 1
            for n in range(1, count + 1):
                bx, by = bosses[q]
                points = [
                    row(3, item=chapter, team="1001", tile=3004, num=2 + n),
                    row(3, item=chapter + 1, team="1004", tile=3004, prob=60),
                    row(4, item=1, tile=2002, prob=70),
                    row(14, item=1, tile=2011, prob=40),
                    row(15, item=1, tile=2012, prob=30),
                ]
                if q == 2:
                    points.insert(0, row(36, 10, 10, item=30 + chapter, tile=2020))
                points.append(boss_row(bx, by))
                seed = chapter * 100 + q * 10 + n
                number = q * 10000 + chapter * 100 + n
                write("Map_%d.json" % number, quadrant_file(q, points, seed=seed))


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
             39: "纵向电流发射器", 40: "纵向电流接收器", 41: "冰球", 42: "电球", 43: "火球"}
    variety = {1: 1, 2: 1, 3: 2, 4: 3, 5: 2, 14: 1, 15: 3, 23: 4, 36: 4,
               44: 4, 45: 4, 46: 1, 47: 1, 49: 4, 51: 1,
               18: 2, 22: 4, 24: 4, 26: 4, 30: 4, 32: 1, 33: 1, 34: 1, 35: 1,
               37: 4, 38: 4, 39: 4, 40: 4, 41: 4, 42: 4, 43: 4,
               6: 2, 7: 2, 10: 1, 19: 1, 20: 2, 50: 1}
    write("EventPointTree.json", {str(t): {"id": t, "name": names[t], "pointVariety": variety[t]}
                                  for t in sorted(names)})


def patch(name, fn):
    path = os.path.join(CONF, name)
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    fn(data)
    write(name, data)


def monsters(d):
    base = {"spineName": "", "icon": "", "fightImage": "", "isDayFirst": 0, "commAtkFactor": 1,
            "commAtkType": "物理", "size": 1, "bioType": 1, "skill": "", "def": 0, "mAtk": 0,
            "speed": 10, "critical": 0}
    looks = {"100001": ("monster_slime", 1), "100002": ("monster_goblin", 1),
             "100003": ("monster_troll_king", 4)}
    for mid, (spine, size) in looks.items():
        r = d[mid]
        for k, v in base.items():
            r.setdefault(k, v)
        r["spineName"] = spine
        r["icon"] = "icon/monster_%s.png" % mid
        r["fightImage"] = "fight/monster_%s.png" % mid
        r["size"] = size
        r["skill"] = MONSTER_SKILL_OF.get(mid, "")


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
SELECTORS = ([(100 + n, "towardRandom_%d" % n) for n in range(1, 5)] +
             [(110 + n, "sideRandom_%d" % n) for n in range(1, 5)] +
             [(121, "side3x3"), (122, "side5x5")] +
             [(130 + n, "towardRow_%d" % n) for n in range(1, 5)] +
             [(141, "targetCenter")])
STAGE_BEFORE_ACTION, STAGE_DELAY, STAGE_DEATH, STAGE_AFTER_SKILL_HIT = 1, 2, 3, 6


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


def release_scopes(d):
    for sid, name in SELECTORS:
        d[str(sid)] = {"id": sid, "name": name}


def hit(stage, counter, scope, num, skill, buff_target=2, **fields):
    buff = {"buffType": monster_passive_id(skill)}
    buff.update(fields)
    return {"stage": stage, "counter": counter, "buffTarget": buff_target, "releaseScope": scope,
            "targetNum": num, "buffs": [buff], "isActive": False}


MONSTER_SKILLS = {
    # The slime leaves ice behind it every third round.
    910001: ("冰行者", [hit(STAGE_DELAY, 3, 141, 1, "IceWalker", value=9)]),
    # The goblin shrugs off lightning.
    910002: ("电抗", [hit(STAGE_AFTER_SKILL_HIT, 1, 141, 1, "ElectricDmgResist")]),
    # The troll king's fall hits the cells around it.
    910003: ("自爆", [hit(STAGE_DEATH, 1, 111, 99, "NormalDmg", value=10)]),
}
MONSTER_SKILL_OF = {"100001": [910001], "100002": [910002], "100003": [910003]}


def monster_skills(d):
    for sid, (name, hits) in MONSTER_SKILLS.items():
        d[str(sid)] = {"id": sid, "name": name, "lv": 1, "skillClass": 5, "spineAnim": "",
                       "growConst": 0, "growValue": 0, "hits": hits, "hitTimes": 1, "chargeLv": 0,
                       "chargeTrigger": [], "skillNumberLimit": 0, "skillCondArray": [],
                       "atkType": 1, "skillType": 0, "icon": ""}


def teams(d):
    d.setdefault("1004", {"id": 1004, "monsters": [100002, 100002]})
    d.setdefault("1040001", {"id": 1040001, "monsters": [100002]})
    d.setdefault("1040002", {"id": 1040002, "monsters": [100002, 100001]})
    # The enemy of the scripted first battle, four against four.
    d.setdefault("1019995", {"id": 1019995, "monsters": [100001, 100002, 100002, 100001]})
    # Mission targets name the team they count (kill missions: "击杀" + the team's name).
    names = {100001: "史莱姆群", 100002: "哥布林小队", 100003: "巨魔王"}
    for tid, r in d.items():
        r.setdefault("name", names.get(r["monsters"][0], "怪物小队"))
        for i, m in enumerate(r["monsters"], start=1):
            r["monster%d" % i] = m
            r.setdefault("level%d" % i, 1)


def tasks(d):
    for tid, r in d.items():
        r.setdefault("shopId", 1)
        r.setdefault("dropValue", 1)


def altar(d):
    for aid, r in d.items():
        r.setdefault("name", r.get("desc", ""))


if __name__ == "__main__":
    chapter_90()
    chapters_1_to_3()
    chapter_99()
    tables()
    patch("PassiveSkill.json", passive_skills)
    patch("ReleaseScope.json", release_scopes)
    patch("MonsterSkillSmall-NEW.json", monster_skills)
    patch("Monster1.json", monsters)
    patch("MonsterTeam_Main_1.json", teams)
    patch("TaskMain_1.json", tasks)
    patch("AltarEffect.json", altar)
