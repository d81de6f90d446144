/*
 * Decides when a monster's trigger fires and applies its passive skill to an area of cells.
 * processTriggers picks the trigger from the actor's team, countTrigger advances its counter, and
 * a trigger that fires goes on through area selection and the passive skill table to the card
 * model. The counters live in the trigger's own JSON, so the records are changed in place and
 * carry state from one call to the next.
 */
#include "map/model/triggers.h"

#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/model/card_model.h"
#include "map/model/target_selectors.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

const json* passiveSkillRow(const json& id) {
  static PassiveSkillConf table;  // loaded when first required and kept
  if (!table.isLoaded() && !table.load()) return nullptr;
  if (!table.dictionary() || id.is_null()) return nullptr;
  const ConfId key(id);
  return table.has(key) ? table.get(key) : nullptr;
}

json* firstTriggerOf(Fighter& f, int stage) {
  for (json& t : f.triggers)
    if (t.is_object() && jf::wholeAt(t, "stage", -1) == stage) return &t;
  return nullptr;
}

// The facing a trigger's area follows. A figure that has not moved yet faces LEFT_DOWN.
int facingOf(const json& trigger, const MapMonsterInfo& actor, MapWorld* world) {
  const long long who = jf::wholeAt(trigger, "buffTarget");
  // Only 1 (the main role's facing) and 2 (the monster's own) look a direction up; other values of
  // buffTarget give 0.
  if (who != 1 && who != 2) return 0;
  const GridPos cell{actor.point->x, actor.point->y};
  std::optional<int> d;
  if (who == 1) {
    if (world) d = world->getCurrentMainRoleDirection();
  } else {
    if (world) d = world->getMonsterDirection(cell);
    // Asking for the monster's facing also marks its cell, so this function is not a pure query.
    if (MAPRANDOM)
      if (MapCell* c = MAPRANDOM->find(cell)) c->isBeUseSkill = true;
  }
  if (!d || *d < DIRECTION.LEFT_UP || *d > DIRECTION.LEFT_DOWN) return DIRECTION.LEFT_DOWN;
  return *d;
}

}  // namespace

bool countTrigger(json& trigger) {
  if (!trigger.is_object()) return false;
  const long long cur = jf::wholeAt(trigger, "curCounter") + 1;
  trigger["curCounter"] = cur;
  // The test is for equality after the increment: with counter 3 and curCounter 0, three calls
  // give 1, 2 and 3, and the third fires.
  if (cur != jf::wholeAt(trigger, "counter")) return false;
  trigger["curCounter"] = 0;
  return true;
}

std::optional<TriggerResult> processTrigger(const MapMonsterInfo& actor, const json& skillInfo, json& trigger) {
  // Counting comes first, so a reach that fires is used up even if a later check returns none.
  if (!countTrigger(trigger)) return std::nullopt;
  if (!actor.point) return std::nullopt;
  MapWorld* world = MapWorld::current();
  const int facing = facingOf(trigger, actor, world);

  CellList cells;
  if (const MapSelector* selector = getTargetSelector(jf::get(trigger, "releaseScope")))
    cells = (*selector)(GridPos{actor.point->x, actor.point->y}, facing,
                        static_cast<int>(jf::wholeAt(trigger, "targetNum")));

  // contains is asked first because operator[] on a non-const json object would insert a null
  // buffs entry.
  json* buffs = trigger.contains("buffs") ? &trigger["buffs"] : nullptr;
  if (!buffs || !buffs->is_array() || buffs->empty() || !(*buffs)[0].is_object()) return std::nullopt;
  json& buff = (*buffs)[0];
  const json* row = passiveSkillRow(jf::get(buff, "buffType"));
  if (!row) return std::nullopt;
  const std::string name = jf::textAt(*row, "name");
  // buff is a reference into the trigger, so the name and skillType set here stay in it after the
  // call.
  buff["name"] = name;
  if (skillInfo.is_object() && skillInfo.contains("skillType")) buff["skillType"] = skillInfo["skillType"];

  auto cards = GameData::getInstance().getCard();
  if (!cards) return std::nullopt;
  // The card model's passive skills in map mode, with the monster as the actor.
  const CardPassiveSkill::Results r = cards->cardPassiveSkill->processors(actor, cells, buff, facing);
  TriggerResult out;
  out.tookEffect = passiveFlag(r);
  out.name = name;
  out.value = r.size() >= 2 ? r[1] : json(nullptr);
  return out;
}

std::optional<TriggerResult> processTriggers(const MapMonsterInfo& actor, const json& skillInfo, int stage) {
  if (!actor.team) return std::nullopt;
  auto it = actor.team->fighters.find(1);
  if (it == actor.team->fighters.end() || !it->second) return std::nullopt;
  json* trigger = firstTriggerOf(*it->second, stage);
  if (!trigger) return std::nullopt;
  return processTrigger(actor, skillInfo, *trigger);
}

std::optional<TriggerResult> processTrigger(const Fighter&, const json&, json& trigger, bool) {
  countTrigger(trigger);
  return std::nullopt;
}
