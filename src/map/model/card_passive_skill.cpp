/*
 * Answers a passive skill by its name out of function tables that the constructor fills once. Both
 * public processors overloads first refresh the shared model and scene pointers, then choose a
 * path: a tech call goes to the tech table with the numbers of its learned entry, and other calls
 * go through runMap, which needs a registered world. Card passives called without an actor or a
 * world take a table of their own. What comes back is a short JSON list, which passiveFlag and
 * passiveAmount read without failing on missing values.
 */
#include "map/model/card_passive_skill.h"

#include <cmath>

#include "core/utils.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "heroes/progress_models.h"
#include "map/model/map_world.h"
#include "map/model/monster_skills.h"
#include "map/model/team.h"

using nlohmann::json;
using Results = CardPassiveSkill::Results;
using TechCall = CardPassiveSkill::TechCall;

namespace {

// Answered as (true, value) with no roll; the probability of the entry is not looked at.
const std::vector<std::string> kValueNames = {
    "MoveChargeFire", "MoveChargeIce", "MoveChargeElectric", "MoveChargeSummon", "MoveChargeTransfer",
    "MoveChargeHeal", "AddBurnTurn", "AddPackage", "AddFrozenTurn", "AddTauntScope", "AddExtraFireDmg",
    "AddIceDmg", "AddFireDmg", "AddElectricDmg", "AddBurnDmg", "AddConductiveElectricDmg", "AddBoomDmg",
    "AddBoomTauntScope", "IceReturnEnergy", "FireReturnEnergy", "ElectricReturnEnergy",
    "TransferReturnEnergy", "HealReturnEnergy", "SummonReturnEnergy", "AddHeal", "AddExtraHeal",
    "ExtraHealCharge", "AddParalysisTurn", "ExtraHealRecover", "DayFireReturnEnergy", "AddNightFireDmg",
    "BoomChargeSummon", "AddStartToken", "ShopPriceDiscount", "AddRoleAtk", "AddRoleDef",
    "AddParalysisScope", "AddTauntTurn", "UltimateElectric", "StartWish", "StartShop", "StartChest",
    "EnhanceSummon"};
// The probability itself comes back as the amount, unrolled.
const std::vector<std::string> kProbabilityNames = {"AddFrozenProb", "AddFireDmgProb", "AddParalysisProb",
                                                    "AddExtraHealProb", "FireRoleAround"};
// Rolled anew on each call: a failed roll answers (false, 0), the same as a skill that is not
// learned.
const std::vector<std::string> kRollNames = {"AddOtherParalysisProb", "ProbIceExtraTarget",
                                             "ExtraFireDmgDeath", "ProbElectricAgain"};
const std::vector<std::string> kNothingNames = {"FrozenKillCharge", "ParalysisKillCharge"};
// Chained skill -> the skill whose tech entry it answers with.
const std::vector<std::pair<std::string, std::string>> kChained = {{"ProbExtraHeal", "AddExtraHealProb"},
                                                                   {"ProbExtraFireDmg", "AddFireDmgProb"}};

Results answer(bool flag, double amount) { return {json(flag), jf::number(amount)}; }

std::string skillName(const json& skill) {
  if (skill.is_string()) return skill.get<std::string>();
  if (skill.is_object()) return jf::textAt(skill, "name");
  return {};
}

}  // namespace

// Built once, on the first call, and kept in table order rather than the sorted order of the
// processor map. A name registered outside the lists above has to be pushed here too, as
// "AddKnowledge" is.
const std::vector<std::string>& CardPassiveSkill::techProcessorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all(kValueNames);
    all.insert(all.end(), kProbabilityNames.begin(), kProbabilityNames.end());
    all.insert(all.end(), kRollNames.begin(), kRollNames.end());
    all.push_back("AddKnowledge");
    all.insert(all.end(), kNothingNames.begin(), kNothingNames.end());
    for (const auto& c : kChained) all.push_back(c.first);
    all.push_back("UltimateFire");
    return all;
  }();
  return names;
}

CardPassiveSkill::CardPassiveSkill() {
  for (const auto& n : kValueNames)
    processor[n] = [](CardPassiveSkill&, const TechCall& c) { return answer(true, c.value); };
  for (const auto& n : kProbabilityNames)
    processor[n] = [](CardPassiveSkill&, const TechCall& c) { return answer(true, c.probability); };
  for (const auto& n : kRollNames) {
    processor[n] = [](CardPassiveSkill&, const TechCall& c) {
      const long long r = standardRandom(1, 100);
      return rollSucceeds(r, c.probability) ? answer(true, c.value) : answer(false, 0);
    };
  }
  // The value stands first and alone here, so passiveAmount, which reads the second place, gives
  // 0; it has to be taken from r[0].
  processor["AddKnowledge"] = [](CardPassiveSkill&, const TechCall& c) { return Results{jf::number(c.value)}; };
  for (const auto& n : kNothingNames)
    processor[n] = [](CardPassiveSkill&, const TechCall&) { return Results{json(0)}; };
  for (const auto& [outer, inner] : kChained) {
    // Dispatch has already required the outer skill to be learned, so a true answer needs both
    // entries at a level above 0. The amount is the inner entry's value, not its probability, and
    // the outer entry's own numbers go unused.
    processor[outer] = [inner = inner](CardPassiveSkill& self, const TechCall&) { return self.techAnswer(inner); };
  }
  // The fire multiplier is 1.5 whatever the level. After a fire hit that kills, the kill form
  // charges the squad's carried "Flame" cards by the tech value (capped at their cost) and
  // answers (true, 0).
  processor["UltimateFire"] = [](CardPassiveSkill&, const TechCall& c) {
    if (!c.kill) return answer(true, 1.5);
    if (c.team) c.team->chargeCarriedCards("Flame", c.value);
    return answer(true, 0);
  };

  // ---- Card passives (map mode, no actor; no world needed) ----
  // The squad's hp back to its base maximum; the callback runs.
  cardProcessor["Revive"] = [](const CardCall& c) {
    if (c.team) c.team->setHp(c.team->hpMax);
    if (c.callback) c.callback();
    return Results{json(true)};
  };
  // The squad's card part of its hp maximum grows by the skill's default value.
  cardProcessor["Strong"] = [](const CardCall& c) {
    if (c.team) c.team->hpMaxCardAdd += jf::numAt(c.skill, "defaultValue");
    return Results{json(true)};
  };
  cardProcessor["Revenge"] = [](const CardCall& c) {
    return Results{json(c.team && c.team->getAvaliablePassiveSkillCard("Revenge") != nullptr)};
  };
  // The squad (side "left") resists fire while it has the card equipped; as a monster skill it
  // cancels the damage of fire, bomb and burning hits.
  cardProcessor["FireResist"] = [](const CardCall& c) {
    if (c.team && c.team->side == "left")
      return Results{json(c.team->getAvaliablePassiveSkillCard("FireResist") != nullptr)};
    const long long kind = jf::wholeAt(c.skill, "skillType");
    if (kind == SKILL_FIRE || kind == SKILL_BOMB || kind == SKILL_BURN) return answer(true, 0);
    // A null amount keeps the other kinds apart from the cancelled ones, which answer 0.
    // passiveAmount turns both into 0, so telling them apart means looking at r[1] itself.
    return Results{json(true), json(nullptr)};
  };
  cardProcessor["IceBoot"] = [](const CardCall&) { return Results{json(true)}; };
  cardProcessor["none"] = [](const CardCall&) { return Results{json(true)}; };
  // Runs after the card table is filled, since a passive added to it later would be missing in map
  // mode. Each wrapper keeps its own copy of the function and passes on only the team, skill and
  // callback.
  for (const auto& [name, card] : cardProcessor)
    mapProcessor[name] = [card = card](CardPassiveSkill&, const MapCall& c) {
      return card(CardCall{c.team, c.skill, c.callback});
    };

  addMonsterSkillProcessors(mapProcessor);
}

// Rounding drops floating-point noise: 0.07 * 100 comes out slightly above 7, and without it a
// draw of 7 would succeed. The comparison is strict, so at 0.3 draws 1 to 29 succeed and 30 fails.
// NaN and infinity never succeed.
bool CardPassiveSkill::rollSucceeds(long long draw, double probability) {
  if (!std::isfinite(probability)) return false;
  const double percent = std::round(probability * 100 * 1e6) / 1e6;
  return static_cast<double>(draw) < percent;
}

// Reads the entry without running a processor, and relies on the techModel pointer that the
// current dispatch has set.
Results CardPassiveSkill::techAnswer(const std::string& name) const {
  const json* e = techModel ? techModel->entry(name) : nullptr;
  // The leading :: reaches the class, as the member of the same name hides it here.
  if (!e || ::techModel::levelOf(*e) <= 0) return answer(false, 0);
  return answer(true, ::techModel::valueOf(*e));
}

Results CardPassiveSkill::processors(const json& actor, Team* team, const json& skill,
                                     const std::function<void()>& callback, bool tech, int direction,
                                     bool kill) {
  GameData& data = GameData::getInstance();
  cardModel = data.getCard();
  techModel = data.getTech();
  currentScene = MapWorld::current();
  const std::string name = skillName(skill);
  if (tech) {
    const json* e = techModel ? techModel->entry(name) : nullptr;
    // Checked before the table lookup, so an unlearned name answers (false, 0) even if it has no
    // processor, and only a learned one without a processor answers nothing.
    if (!e || ::techModel::levelOf(*e) <= 0) return answer(false, 0);
    auto it = processor.find(name);
    if (it == processor.end()) return {};
    const TechCall call{actor, team, ::techModel::valueOf(*e), ::techModel::probabilityOf(*e), callback, kill};
    return it->second(*this, call);
  }
  // An actor given as a record stands on its point's cell (counted from 1).
  if (actor.is_object() && actor.contains("point")) {
    const json& p = actor["point"];
    const GridPos cell{static_cast<int>(jf::wholeAt(p, "x")), static_cast<int>(jf::wholeAt(p, "y"))};
    // Only an actor record with a point is held to the reach; text, null or a record without a
    // point goes on.
    if (!isWithinSkillReach(toTile(cell))) return {};
  }
  // With a world registered, the same passive is found in mapProcessor through its wrapper. A name
  // not in this table falls through to runMap, which answers nothing without a world.
  if (!currentScene && actor.is_null()) {
    auto card = cardProcessor.find(name);
    if (card != cardProcessor.end()) return card->second(CardCall{team, skill, callback});
  }
  static const std::vector<GridPos> kNoCells;
  return runMap(actor, team, nullptr, kNoCells, skill, callback, direction);
}

Results CardPassiveSkill::processors(const MapMonsterInfo& actor, const std::vector<GridPos>& targets,
                                     const json& skill, int direction) {
  GameData& data = GameData::getInstance();
  cardModel = data.getCard();
  techModel = data.getTech();
  currentScene = MapWorld::current();
  if (!actor.point) return {};
  if (!isWithinSkillReach(toTile(GridPos{actor.point->x, actor.point->y}))) return {};
  static const json kNoActor = nullptr;
  return runMap(kNoActor, nullptr, &actor, targets, skill, {}, direction);
}

Results CardPassiveSkill::runMap(const json& actor, Team* team, const MapMonsterInfo* monster,
                                 const std::vector<GridPos>& targets, const json& skill,
                                 const std::function<void()>& callback, int direction) {
  if (!currentScene) return {};
  auto it = mapProcessor.find(skillName(skill));
  if (it == mapProcessor.end()) return {};
  const MapCall call{actor, team, skill, callback, direction, *currentScene, monster, targets};
  return it->second(*this, call);
}

bool passiveFlag(const Results& r) { return !r.empty() && r[0].is_boolean() && r[0].get<bool>(); }

double passiveAmount(const Results& r) {
  return r.size() >= 2 && r[1].is_number() ? r[1].get<double>() : 0;
}
