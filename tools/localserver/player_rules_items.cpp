// Equipment, passive skills, potions, sales and the storehouse.
#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw::localserver {

using nlohmann::json;
using namespace rules_detail;

namespace {

constexpr long long kMaxUseCount = 9999;

// The hero of a body's `roleId` in the player's roster, or null.
json* heroOf(json& player, const json& body) {
  const std::string id = keyOf(body, "roleId");
  if (id.empty() || !player.contains("roles") || !player["roles"].is_object()) return nullptr;
  auto it = player["roles"].find(id);
  return it != player["roles"].end() && it->is_object() ? &*it : nullptr;
}

// The hero's passive skill record (an object; empty when the slot is empty).
json& passiveOf(json& hero) { return objectAt(objectAt(hero, "roleSkill"), "passiveSkill"); }

// A reply's record of the body's hero's changed fields, under the login's `roles`.
json& heroOut(json& out, const json& body) { return out["roles"][keyOf(body, "roleId")]; }

// A piece key sent in a body: a short text (or a whole number); "" for anything else.
std::string pieceKey(const json& v) {
  if (v.is_number_integer()) return v.dump();
  if (!v.is_string()) return "";
  std::string s = v.get<std::string>();
  return s.size() <= 32 ? s : "";
}

// The four slots of a hero that "role.ChangeEquipment" changes, each the kind of its depot list.
const char* const kSlots[] = {"weapon", "offHand", "cloth", "toy"};

// The armour fields of a hero that "ConfigEquipment" sets (a piece id of `armors`, 0 for none).
const char* const kArmorFields[] = {"helmetId", "clothId", "trouserId"};

// Puts the held piece `key` ("" for none) of the depot list `slotName` on the hero in that
// slot: the piece worn before goes back to the depot, another hero wearing the new piece no
// longer does. The changed records go into `out` under the login's keys.
void wear(json& p, json& hero, const std::string& heroKey, const char* slotName, const std::string& key, json& out) {
  json& list = objectAt(objectAt(p, "equipment"), slotName);
  json& slot = objectAt(hero, slotName);
  for (const auto& [oldKey, rec] : slot.items()) {
    (void)rec;
    if (list.contains(oldKey) && list[oldKey].is_object()) {
      list[oldKey].erase("isUsedById");
      out["equipment"][slotName][oldKey] = list[oldKey];
    }
  }
  slot = json::object();
  if (!key.empty()) {
    for (auto& [otherId, other] : p["roles"].items()) {
      if (!other.is_object() || &other == &hero || !other.contains(slotName) || !other[slotName].is_object()) continue;
      if (other[slotName].contains(key)) {
        other[slotName] = json::object();
        out["roles"][otherId][slotName] = json::object();
      }
    }
    list[key]["isUsedById"] = wholeAt(hero, "id", whole(json(heroKey)));
    slot[key] = list[key];
    out["equipment"][slotName][key] = list[key];
  }
  out["roles"][heroKey][slotName] = slot;
}

// Whether some hero wears the piece `key` of the depot list `slotName`.
bool worn(const json& p, const char* slotName, const std::string& key) {
  const json& list = p.contains("equipment") && p["equipment"].is_object() && p["equipment"].contains(slotName)
                         ? p["equipment"][slotName]
                         : json::object();
  if (list.contains(key) && list[key].is_object() && wholeAt(list[key], "isUsedById") > 0) return true;
  if (!p.contains("roles") || !p["roles"].is_object()) return false;
  for (const auto& [id, hero] : p["roles"].items())
    if (hero.is_object() && hero.contains(slotName) && hero[slotName].is_object() && hero[slotName].contains(key))
      return true;
  return false;
}

// The equipment table of an equipment id's band, as the client's equipment rows are chosen.
const char* equipmentTableOf(long long id) {
  if (id < 30000 || id > 39999) return nullptr;
  if (id < 31000) return "MHandEquipment";
  if (id < 32000) return "OffHandEquipment";
  if (id < 33000) return "UBodyEquipment";
  if (id < 34000) return "ToyEquipment";
  if (id < 39000) return "LengendEquipment";
  return "SuitEquipment";
}

constexpr long long kCoinCap = 1999999999;

}  // namespace

bool PlayerRules::decidesItems(const std::string& name) {
  static const char* const names[] = {"role.SkillLevelUp", "role.ChangeSkill", "role.ChangeEquipment",
                                      "ConfigEquipment",   "UseExpMedicine",   "UseSpMedicine",
                                      "SellWeapon",        "SellBaptizeStone", "SellGem",
                                      "SellAmulet",        "SellRune",         "manor.ResourceDepotUp"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

std::optional<json> PlayerRules::answerItems(const std::string& name, const json& body, const json& file,
                                             PlayerState& s, long long nowMs) {
  (void)nowMs;
  json& p = s.player;

  if (name == "role.SkillLevelUp") {
    // One level more of the hero's passive skill: the experience gathered toward the next
    // level at least the level's `expValue`; the top level is one above the table's last row.
    json* hero = heroOf(p, body);
    if (!hero) return refusal("猎人不存在");
    json& skill = passiveOf(*hero);
    if (!skill.contains("id")) return refusal("该猎人没有被动技能");
    const long long lv = wholeAt(skill, "lv", 1);
    const json* row = rowOf(table("PassiveSkillExp"), std::to_string(lv));
    if (!row) return refusal("技能已达最高等级");
    const long long need = wholeAt(*row, "expValue"), ex = wholeAt(skill, "ex");
    if (ex < need) return refusal("经验不足");
    skill["lv"] = lv + 1;
    skill["ex"] = ex - need;
    skill["totleEx"] = wholeAt(skill, "totleEx");
    json out{{"status", 0}, {"id", skill["id"]}, {"lv", skill["lv"]}, {"ex", skill["ex"]}, {"totleEx", skill["totleEx"]}};
    return out;
  }

  if (name == "role.ChangeSkill") {
    // "learn": a skill of the player's pool (`skills`) into the hero's empty passive slot, at
    // level 1; "forget": the hero's own passive skill out of the slot. The refund of 80% of
    // its experience that the client shows is credited nowhere (no counter of the login holds it).
    json* hero = heroOf(p, body);
    if (!hero) return refusal("猎人不存在");
    const std::string op = body.is_object() && body.contains("operationType") && body["operationType"].is_string()
                               ? body["operationType"].get<std::string>()
                               : "";
    const std::string skillId = keyOf(body, "skillId");
    json& skill = passiveOf(*hero);
    if (op == "learn") {
      const json& pool = p.contains("skills") && p["skills"].is_object() ? p["skills"] : json::object();
      if (skillId.empty() || !pool.contains(skillId)) return refusal("技能不存在");
      if (skill.contains("id")) return refusal("该猎人已有被动技能");
      skill = json{{"id", whole(json(skillId))}, {"lv", 1}, {"ex", 0}, {"totleEx", 0}};
    } else if (op == "forget") {
      if (!skill.contains("id") || skillId.empty() || std::to_string(wholeAt(skill, "id")) != skillId)
        return refusal("该猎人没有此技能");
      skill = json::object();
    } else {
      return refusal("操作类型错误");
    }
    json out{{"status", 0}};
    heroOut(out, body)["roleSkill"]["passiveSkill"] = skill;
    return out;
  }

  if (name == "role.ChangeEquipment") {
    // One slot a request: the piece of the slot's kind the player holds (its key in the
    // depot's list of that kind) onto the hero, or "" to take the worn piece off. A piece
    // another hero wears leaves that hero.
    json* hero = heroOf(p, body);
    if (!hero) return refusal("猎人不存在");
    const char* slotName = nullptr;
    int given = 0;
    for (const char* k : kSlots)
      if (body.contains(k) && !body[k].is_null()) {
        slotName = k;
        ++given;
      }
    if (given != 1) return refusal("装备位置错误");
    const std::string key = pieceKey(body[slotName]);
    if (key.empty() && !(body[slotName].is_string() && body[slotName].get<std::string>().empty()))
      return refusal("装备不存在");
    json& list = objectAt(objectAt(p, "equipment"), slotName);
    if (!key.empty() && !(list.contains(key) && list[key].is_object())) return refusal("装备不存在");
    json out{{"status", 0}};
    wear(p, *hero, keyOf(body, "roleId"), slotName, key, out);
    return out;
  }

  if (name == "ConfigEquipment") {
    // The hero's whole equipment as the depot's wearer choice sends it: the weapon (a key of
    // the weapons list, 0 for none), the amulet (the one worn, or one held, 0 for none) and the
    // three armour pieces (ids of `armors`, 0 for none), each held by the player. A piece
    // another hero wears leaves that hero.
    json* hero = heroOf(p, body);
    if (!hero) return refusal("猎人不存在");
    const std::string heroKey = keyOf(body, "roleId");
    auto idAt = [&](const char* field) -> std::optional<std::string> {
      if (!body.contains(field)) return std::string();
      const long long v = whole(body[field], -1);
      if (v < 0) return std::nullopt;
      return v == 0 ? std::string() : std::to_string(v);
    };
    const auto weapon = idAt("weaponId");
    const json& weapons = objectAt(objectAt(p, "equipment"), "weapon");
    if (!weapon || (!weapon->empty() && !(weapons.contains(*weapon) && weapons[*weapon].is_object())))
      return refusal("装备不存在");
    const auto amulet = idAt("amuletId");
    const json& ownAmulet = hero->contains("amulet") && (*hero)["amulet"].is_object() ? (*hero)["amulet"] : json::object();
    const json& amulets = objectAt(p, "amulets");
    if (!amulet || (!amulet->empty() && !amulets.contains(*amulet) &&
                    std::to_string(wholeAt(ownAmulet, "id", wholeAt(ownAmulet, "type"))) != *amulet))
      return refusal("装备不存在");
    json& armors = objectAt(p, "armors");
    std::vector<std::pair<const char*, std::string>> pieces;
    for (const char* f : kArmorFields) {
      const auto piece = idAt(f);
      if (!piece || (!piece->empty() && !(armors.contains(*piece) && armors[*piece].is_object())))
        return refusal("装备不存在");
      pieces.emplace_back(f, *piece);
    }
    json out{{"status", 0}};
    const auto wornWeapon = objectAt(*hero, "weapon");
    if (!(wornWeapon.size() == 1 && wornWeapon.begin().key() == *weapon) && !(wornWeapon.empty() && weapon->empty()))
      wear(p, *hero, heroKey, "weapon", *weapon, out);
    for (const auto& [field, piece] : pieces) {
      const std::string old = std::to_string(wholeAt(*hero, field));
      if (old == (piece.empty() ? "0" : piece)) continue;
      if (armors.contains(old) && armors[old].is_object()) {
        armors[old].erase("roleId");
        out["armors"][old] = armors[old];
      }
      if (!piece.empty()) {
        for (auto& [otherId, other] : p["roles"].items())
          if (other.is_object() && &other != hero && std::to_string(wholeAt(other, field)) == piece) {
            other[field] = 0;
            out["roles"][otherId][field] = 0;
          }
        armors[piece]["roleId"] = wholeAt(*hero, "id", whole(json(heroKey)));
        out["armors"][piece] = armors[piece];
      }
      (*hero)[field] = piece.empty() ? 0 : whole(json(piece));
      out["roles"][heroKey][field] = (*hero)[field];
    }
    return out;
  }

  if (name == "SellWeapon") {
    // One held weapon piece (its key in the weapons list) that no hero wears, for a tenth of its
    // equipment row's `value`, rounded down: the price the depot shows.
    const json& item = body.is_object() && body.contains("item") && body["item"].is_object() ? body["item"] : json();
    const std::string key = item.is_object() && item.contains("id") ? pieceKey(item["id"]) : "";
    json& list = objectAt(objectAt(p, "equipment"), "weapon");
    if (key.empty() || !list.contains(key) || !list[key].is_object()) return refusal("物品不存在");
    const long long count = item.contains("count") ? whole(item["count"], 0) : 1;
    if (count != 1) return refusal("出售数量错误");
    if (worn(p, "weapon", key)) return refusal("已装备的物品不能出售");
    const long long equipmentId = wholeAt(list[key], "equipmentId");
    const char* tableName = equipmentTableOf(equipmentId);
    const json* row = tableName ? rowOf(table(tableName), std::to_string(equipmentId)) : nullptr;
    const long long price = row ? std::max<long long>(0, wholeAt(*row, "value")) / 10 : 0;
    list.erase(key);
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + price);
    return json{{"status", 0}, {"coin", p["coin"]}};
  }

  if (name == "SellBaptizeStone" || name == "SellGem") {
    // Held pieces of a stackable kind (`baptizeStones`; `gems`, whose rows are in the table of
    // the gem's class), for the row's `sellPrice` a piece (0 where the table gives none).
    const bool stones = name == "SellBaptizeStone";
    const json& item = body.is_object() && body.contains("item") && body["item"].is_object() ? body["item"] : json();
    const std::string id = keyOf(item, "id");
    const long long n = id.empty() ? 0 : whole(json(id));
    std::string tableName = "BaptizeStone";
    if (!stones) tableName = n >= 70000 && n < 70800 ? "Gems_" + std::to_string((n - 70000) / 100 + 1) : "";
    const json* row = id.empty() || tableName.empty() ? nullptr : rowOf(table(tableName), id);
    if (!row) return refusal("物品不存在");
    const long long count = item.contains("count") ? whole(item["count"], 0) : 1;
    if (count < 1 || count > kMaxUseCount) return refusal("出售数量错误");
    const char* key = stones ? "baptizeStones" : "gems";
    json& held = objectAt(p, key);
    if (wholeAt(held, id.c_str()) < count) return refusal("物品数量不足");
    held[id] = wholeAt(held, id.c_str()) - count;
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + count * std::max<long long>(0, wholeAt(*row, "sellPrice")));
    return json{{"status", 0}, {"coin", p["coin"]}, {key, {{id, held[id]}}}};
  }

  if (name == "SellAmulet" || name == "SellRune") {
    // One held piece (its key in `amulets` or `runes`), never an amulet a hero wears, for a
    // tenth of its row's `value`, rounded down (0 where the table gives none).
    const bool amulet = name == "SellAmulet";
    const json& item = body.is_object() && body.contains("item") && body["item"].is_object() ? body["item"] : json();
    const std::string key = keyOf(item, "id");
    json& list = objectAt(p, amulet ? "amulets" : "runes");
    if (key.empty() || !list.contains(key) || !list[key].is_object()) return refusal("物品不存在");
    const long long count = item.contains("count") ? whole(item["count"], 0) : 1;
    if (count != 1) return refusal("出售数量错误");
    const long long type = wholeAt(list[key], "type", whole(json(key)));
    if (amulet && p.contains("roles") && p["roles"].is_object())
      for (const auto& [id, hero] : p["roles"].items()) {
        const json& worn = hero.is_object() && hero.contains("amulet") ? hero["amulet"] : json();
        if (worn.is_object() && (wholeAt(worn, "id", -1) == whole(json(key)) ||
                                 (!worn.contains("id") && wholeAt(worn, "type", -1) == type)))
          return refusal("已装备的物品不能出售");
      }
    std::string tableName = "Rune";
    if (amulet) {
      static const char* const kAmuletTables[] = {"AmuletBigSword", "AmuletBow",    "AmuletDoubleKnife", "AmuletHandSword",
                                                  "AmuletSpear",    "AmuletCannon", "AmuletHammer",      "AmuletKatana"};
      tableName = type >= 60000 && type < 60800 ? kAmuletTables[(type - 60000) / 100] : "";
    }
    const json* row = tableName.empty() ? nullptr : rowOf(table(tableName), std::to_string(type));
    const long long price = row ? std::max<long long>(0, wholeAt(*row, "value")) / 10 : 0;
    list.erase(key);
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + price);
    return json{{"status", 0}, {"coin", p["coin"]}};
  }

  if (name == "UseExpMedicine" || name == "UseSpMedicine") {
    // `count` potions of one kind the player holds (`otherProps`) on one hero, each giving the
    // potion's `num`: experience (levels as the hunter table's `lvlUpExp` reach, no use once the
    // hero stands at the level cap of the player's level with `exp` + `num` reaching the level's
    // `experience`) or skill points `sp`.
    const bool exp = name == "UseExpMedicine";
    const std::string item = keyOf(body, "itemId");
    const long long id = item.empty() ? 0 : whole(json(item));
    const bool kind = exp ? id >= 20031 && id <= 20033 : id >= 41020 && id <= 41022;
    const json* row = kind ? rowOf(table("Others"), item) : nullptr;
    if (!row) return refusal("物品不存在");
    const long long count = body.is_object() && body.contains("count") ? whole(body["count"], 0) : 1;
    if (count < 1 || count > kMaxUseCount) return refusal("使用数量错误");
    json* hero = heroOf(p, body);
    if (!hero) return refusal("猎人不存在");
    json& held = objectAt(p, "otherProps");
    if (wholeAt(held, item.c_str()) < count) return refusal(exp ? "经验药膏不够用了" : "技能药水不够用了");
    const long long num = std::max<long long>(0, wholeAt(*row, "num"));
    json out{{"status", 0}};
    json& changed = heroOut(out, body);
    if (exp) {
      const json& levels = table("HunterExp");
      const json* capRow = rowOf(table("PlayerExp"), std::to_string(wholeAt(p, "lv", 1)));
      const long long cap = capRow ? wholeAt(*capRow, "levelMax") : 0;
      const long long top = static_cast<long long>(levels.size());
      long long lv = wholeAt(*hero, "lv", 1), xp = wholeAt(*hero, "exp");
      for (long long i = 0; i < count; ++i) {
        const json* here = rowOf(levels, std::to_string(lv));
        if (cap > 0 && lv >= cap && xp + num >= (here ? wholeAt(*here, "experience") : 0))
          return refusal("已达等级上限");
        xp += num;
        while (lv < top) {
          const json* next = rowOf(levels, std::to_string(lv + 1));
          if (!next || xp < wholeAt(*next, "lvlUpExp")) break;
          xp -= wholeAt(*next, "lvlUpExp");
          ++lv;
        }
      }
      (*hero)["lv"] = lv;
      (*hero)["exp"] = xp;
      changed["lv"] = lv;
      changed["exp"] = xp;
    } else {
      (*hero)["sp"] = wholeAt(*hero, "sp") + num * count;
      changed["sp"] = (*hero)["sp"];
    }
    held[item] = wholeAt(held, item.c_str()) - count;
    out["otherProps"][item] = held[item];
    return out;
  }

  if (name == "manor.ResourceDepotUp") {
    // No table prices a storehouse or gives its next capacity: the world's reply is the
    // expansion (the wood left, `resource2`, and the storehouse's new `maxStorage`). The server
    // decides the resource (1 to 6) and that the wood left is no more than the wood held (an
    // expansion never gives wood), and keeps what the reply tells the client.
    const long long k = body.is_object() && body.contains("resource") ? whole(body["resource"], 0) : 0;
    if (k < 1 || k > 6) return refusal("资源不存在");
    const json reply = file.is_object() ? file : json{{"status", 0}};
    json& wood = farmResource(p, 2);
    if (reply.contains("resource2") && reply["resource2"].is_number()) {
      const long long left = whole(reply["resource2"]);
      if (left < 0 || left > wholeAt(wood, "storage")) return refusal("木块不足");
      wood["storage"] = left;
      if (reply.contains("maxStorage") && reply["maxStorage"].is_number())
        farmResource(p, static_cast<int>(k))["maxStorage"] = whole(reply["maxStorage"]);
    }
    return reply;
  }

  return std::nullopt;
}

}  // namespace tw::localserver
