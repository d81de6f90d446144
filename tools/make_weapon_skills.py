#!/usr/bin/env python3
"""Gives every hero weapon skill row (conf/RoleSkill_N.json and conf/*Skills*.json) the
columns the squad battle reads: hits, hitTimes, atkType, skillType, chargeLv and the rest of
the skill record (spineAnim, chargeTrigger, skillCondArray). The shown columns (name, icon,
desc, playerDesc, skillClass) are kept as they are. Run from the repository root; the output is
committed; it also sets the hero classes' "atkTimes" (HunterAttribute 1-8). docs/data.md and
docs/battle.md describe the columns.

The place of a skill in its class (its id's last two digits) decides its shape:
  1  single target, factor 1.0, physical            (skillClass 4)
  2  front row, factor 0.6, physical                (skillClass 5)
  3  every opponent, factor 0.8, two strikes, charged one turn (skillClass 8, a big skill)
  4  a column, factor 0.5, three strikes            (skillClass 9)
  5  heals the weakest of its own side              (skillClass 2)
  6  single target, factor 1.3, pressure            (skillClass 4)
"""
import glob
import json
import os

CONF = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "conf")

SHAPES = {
    1: dict(target=1, atkFactor=1.0, dmgValue=10, hitTimes=1, atkType="p", skillType="d", chargeLv=0),
    2: dict(target=2, atkFactor=0.6, dmgValue=5, hitTimes=1, atkType="p", skillType="d", chargeLv=0),
    3: dict(target=4, atkFactor=0.8, dmgValue=20, hitTimes=2, atkType="p", skillType="d", chargeLv=1),
    4: dict(target=3, atkFactor=0.5, dmgValue=8, hitTimes=3, atkType="p", skillType="d", chargeLv=0),
    5: dict(target=1, atkFactor=0.5, dmgValue=30, hitTimes=1, atkType="p", skillType="h", chargeLv=0),
    6: dict(target=1, atkFactor=1.3, dmgValue=0, hitTimes=1, atkType="m", skillType="d", chargeLv=0),
}


def battle_columns(skill_id):
    shape = SHAPES[(skill_id % 100 - 1) % 6 + 1]
    hit = {"target": shape["target"], "atkFactor": shape["atkFactor"], "dmgValue": shape["dmgValue"],
           "accuracy": 100, "triggers": []}
    return {
        "spineAnim": "z_gongji" if shape["hitTimes"] == 1 else "z_gongji_%d" % shape["hitTimes"],
        "hitTimes": shape["hitTimes"],
        "hits": [hit],
        "atkType": shape["atkType"],
        "skillType": shape["skillType"],
        "chargeLv": shape["chargeLv"],
        "chargeTrigger": [],
        "skillCondArray": [],
    }


def main():
    files = sorted(glob.glob(os.path.join(CONF, "RoleSkill_*.json")) + glob.glob(os.path.join(CONF, "*Skills*.json")))
    for path in files:
        name = os.path.basename(path)
        if name.startswith(("Attendant", "MonsterSkill", "HunterFixed")):
            continue
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)
        for key, row in rows.items():
            row.update(battle_columns(int(row.get("id", key))))
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(rows, indent=1, ensure_ascii=False) + "\n")
        print("wrote", name, len(rows), "rows")
    # The hero classes' normal attack lands once: its "atkTimes" matches the one hit point of
    # the figures' "attack" animation (tools/make_map_art.py).
    path = os.path.join(CONF, "HunterAttribute.json")
    with open(path, encoding="utf-8") as f:
        heroes = json.load(f)
    for cls in range(1, 9):
        heroes[str(cls)]["atkTimes"] = 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(heroes, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
