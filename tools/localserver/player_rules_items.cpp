// Equipment, passive skills, potions, sales and the storehouse.
#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

#include <algorithm>
#include <string>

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

}  // namespace

bool PlayerRules::decidesItems(const std::string& name) {
  static const char* const names[] = {"role.SkillLevelUp", "role.ChangeSkill", "role.ChangeEquipment",
                                      "UseExpMedicine", "UseSpMedicine"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

std::optional<json> PlayerRules::answerItems(const std::string& name, const json& body, const json& file,
                                             PlayerState& s, long long nowMs) {
  (void)file;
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
    const long long heroId = wholeAt(*hero, "id");
    json out{{"status", 0}};
    json& slot = objectAt(*hero, slotName);
    // The worn piece goes back to the depot.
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
        if (!other.is_object() || &other == hero || !other.contains(slotName) || !other[slotName].is_object()) continue;
        if (other[slotName].contains(key)) {
          other[slotName] = json::object();
          out["roles"][otherId][slotName] = json::object();
        }
      }
      list[key]["isUsedById"] = heroId;
      slot[key] = list[key];
      out["equipment"][slotName][key] = list[key];
    }
    heroOut(out, body)[slotName] = slot;
    return out;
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

  return std::nullopt;
}

}  // namespace tw::localserver
