/*
 * Decides what a map skill hit does, from the cell it lands on to the numbers and states it
 * leaves. landSkill comes first and refuses the cell, accepts it without effect, or names a target
 * kind. Unit hits then go through the amount and status functions, floor hits through
 * floorSkillEffect and event tile hits through applyEventTileEffect. The status, firecracker and
 * event tile functions write to the team or point they are given, while HitsInFlight keeps its own
 * set of open tickets.
 */
#include "map/model/map_skill_rules.h"

#include <cmath>
#include <cstdlib>

#include "core/global_vars.h"

using nlohmann::json;

namespace {

// A number is cut toward zero, so 2.9 gives 2. A string counts only when strtol consumes it whole:
// "12" gives 12, "12a" gives none.
std::optional<int> wholeField(const json* table, int code, const char* field) {
  if (!table || !table->is_object()) return std::nullopt;
  const auto row = table->find(std::to_string(code));
  if (row == table->end() || !row->is_object()) return std::nullopt;
  const auto v = row->find(field);
  if (v == row->end()) return std::nullopt;
  if (v->is_number()) return static_cast<int>(v->get<double>());
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    // strtol on an empty string stops at the terminator and returns 0, which would pass the check
    // below as a real value.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (end && *end == '\0') return static_cast<int>(n);
  }
  return std::nullopt;
}

// True lets a skill skip the foreground and own-element checks of landSkill: a laser from any
// side, the three elements and normal damage only from a trap.
bool isTrapProof(int skillType, const std::string& side) {
  if (skillType == SKILL_LASER) return true;
  return side == "trap" && (skillType == SKILL_ELECTRIC || skillType == SKILL_FIRE || skillType == SKILL_ICE ||
                            skillType == SKILL_NORMAL_DMG);
}

bool isElement(int t) { return t == SKILL_ICE || t == SKILL_FIRE || t == SKILL_ELECTRIC; }

SkillLanding kindOf(int kind) {
  SkillLanding l;
  l.kind = kind;
  l.forceNoRound = kind == SKILL_TARGET_MISS;
  return l;
}

const SkillLanding kNothing{true, std::nullopt, false, false};

}  // namespace

std::optional<int> tileActiveElement(const json* table, int code) { return wholeField(table, code, "activeElement"); }
std::optional<int> tileActiveEffect(const json* table, int code) { return wholeField(table, code, "activeEffect"); }

bool floorReactsTo(const json* floorTable, const MapCell& cell, int skillType) {
  return isFloorCode(cell.background.value) && tileActiveElement(floorTable, cell.background.value) == skillType;
}

bool eventTileReactsTo(const json* eventTable, const MapPoint& point, int skillType) {
  return point.EventTile != 0 && tileActiveElement(eventTable, point.EventTile) == skillType;
}

// isEnable is optional: an unset flag compares unequal to true, so such a point counts as absent,
// just like a disabled one.
MapPointPtr enabledPointOf(const MapCell& cell) {
  if (cell.hasPoint() && cell.point->isEnable == true) return cell.point;
  return nullptr;
}

bool isMonsterOrBoss(const MapPoint& point) {
  return point.partType == MAP_POINT_TYPE_MONSTER || point.partType == MAP_POINT_TYPE_BOSS;
}

// The first check that matches gives the answer, so their order matters. A foreground piece
// refuses a skill even under fog, and an enabled point keeps the rules of step 7 from being
// reached.
SkillLanding landSkill(const SkillLandingEnv& env, int skillType, const std::string& side, TilePos cell) {
  // 1, 2: on the map and not void.
  if (!env.grid || !MapGrid::inBounds(cell)) return skillRefused();
  const MapCell& c = env.grid->atTile(cell);
  if (c.background.value == TILE_UNUSED) return skillRefused();
  // 3: the squad's skills wait for the hit being resolved.
  if (side == "left" && env.inBattle) return skillRefused();
  const bool onSquad = cell == env.squad;
  // 4: walls and furniture, and the squad's own elements on itself.
  if (!isTrapProof(skillType, side)) {
    if (side == "left" && isElement(skillType) && onSquad) return skillRefused();
    if (c.foreground.value != 0) return skillRefused();
  }
  // 5: fog takes nothing.
  if (c.islock) return kNothing;
  // 6: an enabled point.
  if (const MapPointPtr p = enabledPointOf(c)) {
    switch (skillType) {
      case SKILL_HEAL: return onSquad ? kindOf(SKILL_TARGET_UNIT) : kNothing;
      case SKILL_NORMAL_DMG: return kindOf(onSquad ? SKILL_TARGET_UNIT : SKILL_TARGET_MISS);
      case SKILL_ICE:
      case SKILL_FIRE:
      case SKILL_ELECTRIC:
      case SKILL_LASER:
      case SKILL_BLOW: {
        // A monster or boss takes the hit before any tile under it can react. After that the event
        // tile goes before the floor, so one hit changes at most one of the two.
        if (isMonsterOrBoss(*p)) {
          SkillLanding l = kindOf(SKILL_TARGET_UNIT);
          l.markBeUseSkill = true;
          return l;
        }
        if (eventTileReactsTo(env.eventTable, *p, skillType)) return kindOf(SKILL_TARGET_EVENT_TILE);
        if (floorReactsTo(env.floorTable, c, skillType)) return kindOf(SKILL_TARGET_FLOOR_TILE);
        if (side == "trap" && onSquad) return kindOf(SKILL_TARGET_UNIT);
        return kindOf(SKILL_TARGET_MISS);
      }
      case SKILL_TRANSFER:
        // With an enabled point in the cell, a transfer goes only onto a loot card or a step-on
        // point that stands on a floor code; other points leave it without effect.
        if ((p->partType == MAP_POINT_TYPE_LOOT_CARD || p->pointVariety == MAP_POINT_VARIETY_STEP_ON) &&
            isFloorCode(c.background.value))
          return kindOf(SKILL_TARGET_UNIT);
        return kNothing;
      case SKILL_TAUNT: return skillRefused();
      default: return kNothing;
    }
  }
  // 7: no enabled point.
  switch (skillType) {
    // Off the squad a heal is refused here, while over an enabled point the same heal is accepted
    // without effect.
    case SKILL_HEAL: return onSquad ? kindOf(SKILL_TARGET_UNIT) : skillRefused();
    case SKILL_TRANSFER:
    case SKILL_TAUNT:
      if (onSquad) return skillRefused();
      return c.foreground.value == 0 ? kindOf(SKILL_TARGET_UNIT) : kNothing;
    case SKILL_ICE:
    case SKILL_FIRE:
    case SKILL_ELECTRIC:
    case SKILL_BLOW:
      if (onSquad) return env.squadFireResist ? kNothing : kindOf(SKILL_TARGET_UNIT);
      return kindOf(floorReactsTo(env.floorTable, c, skillType) ? SKILL_TARGET_FLOOR_TILE : SKILL_TARGET_MISS);
    case SKILL_LASER:
    case SKILL_NORMAL_DMG: return kindOf(onSquad ? SKILL_TARGET_UNIT : SKILL_TARGET_MISS);
    default: return kNothing;
  }
}

bool spendsCharge(int skillType, int kind, bool unitFound) {
  if (kind != SKILL_TARGET_UNIT) return false;
  // A taunt spends even when unitFound is false, because landSkill gives it this kind only away
  // from the squad and on a cell without an enabled point.
  if (skillType == SKILL_TAUNT) return true;
  return unitFound;
}

bool skillAnimationDue(TilePos cell, TilePos squad, bool noAnimation) {
  // Steps are summed over both axes: 3 and 3 off makes 6 and is shown, 4 and 3 makes 7 and is not.
  return !noAnimation && std::abs(cell.x - squad.x) + std::abs(cell.y - squad.y) <= 6;
}

SkillModifiers skillModifiers(int skillType, const std::string& side, double defaultValue, const TechLookup& tech) {
  SkillModifiers m;
  m.damage = defaultValue;
  if (side != "left" || !tech) return m;
  // A lookup can involve a roll, so each tech is asked once per call; asking twice could give two
  // different answers.
  auto add = [&](const char* name) {
    if (const auto v = tech(name)) m.damage += *v;
  };
  switch (skillType) {
    case SKILL_FIRE:
      add("AddFireDmg");
      // The factor applies to the sum: a default of 10 with AddFireDmg 4 gives 14, then 21. Only
      // the presence of UltimateFire counts, its value is not read.
      if (tech("UltimateFire")) {
        m.damage *= 1.5;
        m.ultimateFire = true;
      }
      break;
    case SKILL_BURN: add("AddBurnDmg"); break;
    case SKILL_BOMB: add("AddBoomDmg"); break;
    case SKILL_ICE: add("AddIceDmg"); break;
    case SKILL_ELECTRIC: add("AddElectricDmg"); break;
    case SKILL_HEAL:
      add("AddHeal");
      if (const auto v = tech("ProbExtraHeal")) {
        m.damage += *v;
        m.extraHealCharge = tech("ExtraHealCharge");
        m.extraHealRecover = tech("ExtraHealRecover");
      }
      break;
    default: break;
  }
  return m;
}

double squadHitAmount(int skillType, double modifiedDamage, double defaultValue) {
  return skillType == SKILL_HEAL ? modifiedDamage : defaultValue;
}

StatusChange applyMonsterStatus(int skillType, double amount, Team& team, const StatusRules& rules) {
  StatusChange s;
  // The negated comparison turns away NaN as well as zero and negative amounts.
  if (!(amount > 0)) return s;
  if (skillType == SKILL_ICE) {
    if (rules.frozenTurnLearned && !team.isCannotFrozen && team.freezeRemainRound <= 0) {
      team.freezeRemainRound = rules.freezeRound;
      s.freezeRounds = rules.freezeRound;
      s.markType = SKILL_ICE;
    }
  } else if (skillType == SKILL_ELECTRIC || skillType == SKILL_CONDUCTIVE_ELECTRIC) {
    const bool allowed = skillType == SKILL_CONDUCTIVE_ELECTRIC || rules.ultimateElectricLearned;
    if (allowed && !team.isCannotParalysis && team.paralysisRemainRound <= 0) {
      team.paralysisRemainRound = rules.paralysisRound;
      s.paralysisRounds = rules.paralysisRound;
      s.markType = skillType;
    }
  }
  return s;
}

StatusChange applySquadStatus(int skillType, const json& skill, Team& squad, const StatusRules& rules,
                              const SkillRollFn& roll) {
  StatusChange s;
  // The roll is drawn before the skill type is looked at, so the generator advances by one even
  // for skills that ignore it. Without a generator 100 is used, which fails r < 20 and any tech
  // value up to 100.
  const int r = roll ? roll(1, 100) : 100;
  const bool trap = skill.is_object() && skill.value("side", std::string()) == "trap";
  const std::string name = skill.is_object() && skill.contains("name") && skill["name"].is_string()
                               ? skill["name"].get<std::string>()
                               : std::string();
  auto freeze = [&](int rounds, int mark) {
    if (squad.freezeRemainRound > 0) return;
    squad.freezeRemainRound = rounds;
    s.freezeRounds = rounds;
    s.markType = mark;
  };
  auto paralyse = [&](int rounds, int mark) {
    if (squad.paralysisRemainRound > 0) return;
    squad.paralysisRemainRound = rounds;
    s.paralysisRounds = rounds;
    s.markType = mark;
  };
  switch (skillType) {
    case SKILL_ICE:
      // The two chances share one roll and do not add up: a trap's ice freezes on 1 to 29 with
      // AddFrozenProb 30, and on 1 to 19 with 0.
      if ((trap && r < 20) || r < rules.addFrozenProb) freeze(rules.freezeRound, SKILL_ICE);
      break;
    case SKILL_ELECTRIC:
      if ((trap && r < 20) || r < rules.addParalysisProb) paralyse(rules.paralysisRound, SKILL_ELECTRIC);
      break;
    case SKILL_CONDUCTIVE_ELECTRIC:
      if ((trap && r < 20) || r < rules.addOtherParalysisProb) paralyse(rules.paralysisRound, SKILL_CONDUCTIVE_ELECTRIC);
      break;
    case SKILL_BOMB:
      // Neither the roll nor the techs matter here, but a state already running is still left
      // alone.
      if (name == "Frozen") freeze(2, SKILL_ICE);
      if (name == "Lightning") paralyse(2, SKILL_ELECTRIC);
      break;
    default: break;
  }
  return s;
}

bool transferCanJump(TilePos target, const std::function<bool(GridPos)>& canGo) {
  return MapGrid::inBounds(target) && canGo && canGo(toGrid(target));
}

TeamPtr makeTauntPuppet(int tauntTurn, int scope, bool revenge) {
  auto t = Team::create("taunt");
  t->isTaunt = true;
  t->countToDisapear = tauntTurn;
  t->tauntScope = scope;
  t->isCanMove = false;
  if (revenge) t->ExploreDamage = PUPPET_BOMB_DAMAGE;
  return t;
}

TeamPtr makeFirecrackerBomb(MapPoint& point) {
  if (!point.countToDisapear) point.countToDisapear = 3;
  auto t = Team::create("bomb");
  t->isTaunt = false;
  t->countToDisapear = *point.countToDisapear;
  t->ExploreDamage = point.itemValue.is_number() ? point.itemValue.get<double>() : 25;
  t->isCanMove = false;
  t->bombScope = 3;
  t->element = "fire";
  t->side = "trap";
  return t;
}

json burningSkillData(const json& skill) {
  // This is a copy, so the caller's skill keeps its own name and value, and the other fields carry
  // over unchanged.
  json s = skill.is_object() ? skill : json::object();
  s["defaultValue"] = 1;
  s["name"] = "Flame";
  return s;
}

FloorSkillEffect floorSkillEffect(const json* floorTable, const MapCell& cell, TilePos pos, int skillType,
                                  const json& skill, int burnCount) {
  FloorSkillEffect e;
  if (isFloorCode(cell.background.value)) e.newFloor = tileActiveEffect(floorTable, cell.background.value);
  if (e.newFloor && skillType == SKILL_FIRE) e.burning = MapFireRecord{pos, burnCount, burningSkillData(skill)};
  if (skillType == SKILL_ELECTRIC) {
    e.spreads = true;
    e.spreadCount = cell.hasPoint() && isMonsterOrBoss(*cell.point) ? 1 : 0;
  }
  return e;
}

EventTileEffect applyEventTileEffect(const json* eventTable, MapPoint& point) {
  EventTileEffect e;
  e.newTile = tileActiveEffect(eventTable, point.EventTile);
  // Without an active effect the point keeps its old EventTile and no bomb is made, even for a
  // firecracker.
  if (!e.newTile) return e;
  point.EventTile = *e.newTile;
  if (point.partType == MAP_POINT_TYPE_TAUNT_FIRECRACKER) e.litBomb = makeFirecrackerBomb(point);
  return e;
}

std::vector<TilePos> blowRole(TilePos from, int direction, int limit, const std::function<bool(GridPos)>& canGo) {
  int dx = 0, dy = 0;
  if (direction == DIRECTION.LEFT_DOWN) dy = 1;
  else if (direction == DIRECTION.LEFT_UP) dx = -1;
  else if (direction == DIRECTION.RIGHT_UP) dy = -1;
  else if (direction == DIRECTION.RIGHT_DOWN) dx = 1;
  else return {};
  std::vector<TilePos> out;
  // Each accepted cell goes in at the front: from (5,5) with RIGHT_DOWN and limit 2 the result is
  // (7,5), (6,5). Stopping at the first refused cell keeps a blow from passing over an obstacle.
  for (int k = 1; k <= limit; ++k) {
    const TilePos c{from.x + dx * k, from.y + dy * k};
    if (!MapGrid::inBounds(c) || !canGo || !canGo(toGrid(c))) break;
    out.insert(out.begin(), c);
  }
  return out;
}

HitsInFlight::Ticket HitsInFlight::begin() {
  // Numbers keep rising even after clear(), so a late end() from a dropped hit cannot close one
  // begun afterwards.
  const Ticket t = next_++;
  open_.insert(t);
  return t;
}

bool HitsInFlight::end(Ticket ticket) { return open_.erase(ticket) > 0; }
