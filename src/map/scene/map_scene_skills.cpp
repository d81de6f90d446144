// The map skills on the scene: where a skill lands (the model's landSkill), the hit of each
// target kind with its effects and texts, the three stages of a unit hit chained through the
// amount text and the kill report, the transfer with its fades, the taunt puppet, tile changes,
// the electric spread and the blow. Every decision is the model's (map_skill_rules,
// electric_spread); this file plays them.
//
// Every hit takes a ticket of hitsInFlight at its start and gives it back at its last stage, so
// isInBattle stays set while any hit is under way. Callbacks that outlive the call hold the
// scene weakly and do nothing once it is no longer the running one.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/random.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/json_fields.h"
#include "map/model/battle_new.h"
#include "map/model/card_active_skill.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/electric_spread.h"
#include "map/model/map_skill_rules.h"
#include "map/model/map_step_rules.h"
#include "map/model/stage.h"
#include "map/model/triggers.h"
#include "map/scene/battle_director_new.h"
#include "map/scene/map_resource_names.h"
#include "map/scene/map_scene_hooks.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_scene_refs.h"
#include "map/scene/map_ui_layer.h"
#include "platform/audio/audio.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/skeleton/skeleton_animation.h"

using json = nlohmann::json;

namespace {

using mapscene::stillRunning;
using mapscene::weakOf;

/// The one card record of a kill's loot as {sid, data}, or null.
json lootCardOf(const json& loot) {
  // The first entry that is a record is taken and plain values are skipped: {"gold": 5, "31":
  // {"id": 2}} gives sid "31" with its data. No record gives null, which the caller detects with
  // is_object().
  if (!loot.is_object()) return nullptr;
  for (auto it = loot.begin(); it != loot.end(); ++it)
    if (it.value().is_object()) return json{{"sid", it.key()}, {"data", it.value()}};
  return nullptr;
}

// A missing key or a value of another type counts as 0, so reading a table skill does not throw.
double numberOf(const json& s, const char* key) {
  return s.is_object() && s.contains(key) && s[key].is_number() ? s[key].get<double>() : 0.0;
}

// The same rule for texts: whatever is not a string reads as empty.
std::string textOf(const json& s, const char* key) {
  return s.is_object() && s.contains(key) && s[key].is_string() ? s[key].get<std::string>() : std::string();
}

}  // namespace

// ---- Tickets ----

HitsInFlight::Ticket MapScene::beginHit() {
  // Hits can overlap, since spreads and counted stages start new ones before the first is over.
  // Each has its own ticket, and isInBattle is raised again with each start.
  const auto t = hitsInFlight.begin();
  isInBattle = true;
  return t;
}

void MapScene::endHit(HitsInFlight::Ticket ticket) {
  // With hits A and B under way, ending A leaves the flag set; ending B clears it. A ticket that
  // is not given back would keep the fight state on.
  hitsInFlight.end(ticket);
  // A bump fight keeps its own flag.
  if (!hitsInFlight.active() && !mainRoleBeAttack) isInBattle = false;
}

// Handed by address to applySquadStatus as its source of random numbers.
int MapScene::skillRoll(int low, int high) { return static_cast<int>(random_range(low, high)); }

bool MapScene::isNeedPlaySkillAnimation(TilePos cell) const { return skillAnimationDue(cell, ROLEPOSITION); }

// ---- Where a skill lands ----

bool MapScene::damageOnPoint(int skillType, TilePos cell, const json& skill, bool noRound) {
  // useSkill writes damage and power into the skill, so callers with a const skill get a copy
  // changed instead of their own.
  json copy = skill;
  return damageOnPoint(skillType, cell, copy, noRound);
}

// Returns whether the cell accepts the skill. True can also mean that it was accepted with nothing
// to play, when the landing has no kind.
bool MapScene::damageOnPoint(int skillType, TilePos cell, json& skill, bool noRound) {
  if (!MAPRANDOM) return false;
  // The environment holds plain pointers into the scene's tables. They are used within this call
  // and not kept by it.
  SkillLandingEnv env;
  env.grid = MAPRANDOM.get();
  env.squad = ROLEPOSITION;
  env.floorTable = MapTileTable.get();
  env.eventTable = EventTileTable.get();
  env.inBattle = isInBattle;
  env.squadFireResist = manager && manager->leftTeam && manager->leftTeam->getAvaliablePassiveSkillCard("FireResist");
  const SkillLanding landing = landSkill(env, skillType, textOf(skill, "side"), cell);
  if (!landing.accepted) return false;
  if (!landing.kind) return true;
  // The mark is set before the skill runs, so the effects that follow already find the cell marked
  // as hit.
  if (landing.markBeUseSkill) MAPRANDOM->atTile(cell).isBeUseSkill = true;
  // The round is left out if either the landing rule or the caller asks for it.
  useSkill(skillType, skill, cell, *landing.kind, landing.forceNoRound || noRound, false);
  return true;
}

// ---- useSkill ----

namespace {

struct SkillCast {
  int type = 0;
  TilePos cell;
  bool noRound = false;
  bool due = false;
  SkillModifiers mods;
};

}  // namespace

// Plays one hit on one cell; the kind chooses between miss, floor, event tile and unit. The
// modifiers are written into s, so the caller's skill changes. Unit hits end later, in callbacks,
// while the other kinds are finished when this returns.
void MapScene::useSkill(int t, json& s, TilePos c, int kind, bool noRound, bool noAnimation) {
  if (!MAPRANDOM || !MapGrid::inBounds(c)) return;
  // Writing a key into a number or a string would throw, so anything that is not an object is
  // replaced by an empty one.
  if (!s.is_object()) s = json::object();
  const bool due = skillAnimationDue(c, ROLEPOSITION, noAnimation);
  // Raised before the kind is known. Branches that play no skill animation take it back
  // themselves; otherwise the map would wait for an animation that does not run.
  isPlaySkillAnimation = due;
  const double defaultValue = numberOf(s, "defaultValue");
  // Damage starts again from defaultValue at each call. The electric spread relies on this, as it
  // passes the same skill object for one cell after another.
  s["damage"] = defaultValue;
  const std::string side = textOf(s, "side");
  CardModel* cards = cardModel.get();
  // Asks the card model for a learned technique. An answer [true, 5] gives 5. A false first entry,
  // a short answer or no card model gives none, which callers read as not learned.
  const TechLookup tech = [cards](const std::string& name) -> std::optional<double> {
    if (!cards) return std::nullopt;
    const auto r = cards->usePassiveSkill(nullptr, nullptr, json(name), {}, true);
    if (r.size() >= 2 && r[0].is_boolean() && r[0].get<bool>() && r[1].is_number()) return r[1].get<double>();
    return std::nullopt;
  };
  const SkillModifiers mods = skillModifiers(t, side, defaultValue, tech);
  s["damage"] = mods.damage;
  const TeamPtr squad = manager ? manager->leftTeam : nullptr;
  // Extra charge is added to the skill's own power, with a missing power counting as 0. Extra
  // recovery goes straight to the squad.
  if (mods.extraHealCharge) s["power"] = numberOf(s, "power") + *mods.extraHealCharge;
  if (mods.extraHealRecover && squad) squad->recoverExceptHealPower(*mods.extraHealRecover);

  // Unit hits continue in the presenter's callback after this call has returned, so the scene's
  // list has to keep the presenter alive until dropPresenter removes it.
  auto presenter = [this]() {
    auto p = BattleDirectorNEW::create({}, mapSceneView());
    skillPresenters.push_back(p);
    return p;
  };
  // A skill animation alone needs no presenter kept after the call (kinds 2 and 4).
  auto animationOnly = []() { return BattleDirectorNEW::create({}, mapSceneView()); };
  // The pointer is compared and not followed. The scene is a parameter because this runs in
  // callbacks that have looked it up again.
  auto dropPresenter = [](MapScene& scene, const BattleDirectorNEW* p) {
    auto& list = scene.skillPresenters;
    list.erase(std::remove_if(list.begin(), list.end(), [p](const auto& q) { return q.get() == p; }), list.end());
  };
  // The amount is read right after the call, through a reference to a local variable, so done has
  // to be called before the skill returns. If it is not called, the result is empty. Without a
  // card model the skill runs directly.
  auto castActive = [this](Team* target, json& record) {
    std::optional<double> dealt;
    auto done = [&dealt](std::optional<double> a) { dealt = a; };
    if (cardModel) cardModel->useActiveSkill(target, record, done);
    else CardActiveSkill::getInstance().run(target, record, done);
    return dealt;
  };
  StatusRules rules;
  rules.freezeRound = FREEZE_ROUND;
  rules.paralysisRound = PARALYSIS_ROUND;
  // Kept as a step of its own so the unit hits can ask for the techniques after the active skill
  // has run. A technique not learned gives a chance of 0.
  auto learnRules = [&]() {
    rules.frozenTurnLearned = tech("AddFrozenTurn").has_value();
    rules.ultimateElectricLearned = tech("UltimateElectric").has_value();
    rules.addFrozenProb = tech("AddFrozenProb").value_or(0);
    rules.addParalysisProb = tech("AddParalysisProb").value_or(0);
    rules.addOtherParalysisProb = tech("AddOtherParalysisProb").value_or(0);
  };
  std::weak_ptr<MapScene> weak = weakOf(*this);
  // A reference into the grid, so the changes below reach the map itself.
  MapCell& cell = MAPRANDOM->atTile(c);

  // ---- Kind 4: a miss ----
  if (kind == SKILL_TARGET_MISS) {
    // A miss starts and ends its hit within the call. It counts no round and leaves the monsters
    // where they are.
    const auto ticket = beginHit();
    if (due) animationOnly()->playSkillAnim(s, cellNode(c, MapLayerName::background), c, t, false);
    else isPlaySkillAnimation = false;
    endHit(ticket);
    return;
  }

  // ---- Kind 3: the floor ----
  if (kind == SKILL_TARGET_FLOOR_TILE) {
    isPlaySkillAnimation = false;
    // The effect is decided first and then played in order: the new floor, the fire on it, and the
    // electric spread.
    const FloorSkillEffect effect = floorSkillEffect(MapTileTable.get(), cell, c, t, s, BURNCOUNT);
    if (effect.newFloor) drawChangedFloor(c, *effect.newFloor, 0.5f);
    if (effect.burning) {
      // The record in fireArray keeps the burning floor known to the scene; playFloorBurn shows
      // it.
      fireArray.push_back(*effect.burning);
      playFloorBurn(c);
    }
    if (effect.spreads) {
      // Spread electricity starts from a value of 1 whatever the skill's own value is. The copy
      // keeps that out of the caller's skill.
      json copy = s;
      copy["defaultValue"] = 1;
      DFS_electricAll(c, copy, effect.spreadCount);
    }
    return;
  }

  // ---- Kind 2: the event tile ----
  if (kind == SKILL_TARGET_EVENT_TILE) {
    if (due) animationOnly()->playSkillAnim(s, cellNode(c, MapLayerName::background), c, t, false);
    else isPlaySkillAnimation = false;
    auto& node = nodesAt(c).event;
    // Without a node there is nothing to change into another tile, so the cell is just emptied.
    if (!node) {
      refreshToUnsuedPoint(toGrid(c));
      return;
    }
    // The table is keyed by the node's address, so the entry goes before the node does. Otherwise
    // a key to a destroyed node would remain.
    moveMonstersTable.erase(node.get());
    node->removeFromParent();
    node.reset();
    if (!cell.point) return;
    const EventTileEffect effect = applyEventTileEffect(EventTileTable.get(), *cell.point);
    // No new tile means the object is simply gone: its node has already been removed.
    if (!effect.newTile) return;
    cell.event.value = *effect.newTile;
    // While isInTriggerMapBuff is set, a lit bomb goes to temp_taunt_info, so taunt_info does not
    // grow during that time.
    if (effect.litBomb) {
      MapMonsterInfo bomb{cell.point, effect.litBomb, nullptr};
      (isInTriggerMapBuff ? temp_taunt_info : taunt_info).push_back(bomb);
    }
    createTileToMazeLayer(MapLayerName::event, c, cell.islock);
    return;
  }

  if (kind != SKILL_TARGET_UNIT) return;

  // ---- Kind 1: the transfer ----
  if (t == SKILL_TRANSFER) {
    // The jump is asked first: a refused one spends nothing and the squad stays as it is.
    const bool canJump = transferCanJump(c, [this](GridPos g) { return gridIsCanGo(g, "left", MOVE_TYPE_JUMP); });
    // A jump that cannot happen, or a missing figure or squad, ends here before a ticket is taken,
    // so no hit is left open.
    if (!spendsCharge(t, kind, canJump) || !MainRole || !squad) {
      isPlaySkillAnimation = false;
      return;
    }
    const auto ticket = beginHit();
    castActive(squad.get(), s);
    cartStop(false);
    std::weak_ptr<tw::Node> weakRole = MainRole;
    // The second half of the transfer, run once the vanishing is over. It holds scene and figure
    // weakly because either can be gone by then, and it gives the ticket back whether or not the
    // jump starts.
    auto jump = [weak, weakRole, c, ticket]() {
      auto scene = stillRunning(weak);
      if (!scene) return;
      scene->isPlaySkillAnimation = false;
      MapMoveParams params;
      params.isSkill = true;
      params.time = 0.3;
      params.from_pos = ROLEPOSITION;
      params.to_pos = {c};
      auto role = weakRole.lock();
      // commonMove can still refuse, because the map may have changed since the jump was first
      // checked.
      const bool started = role && scene->commonMove("left", role.get(), MOVE_TYPE_JUMP, params, true);
      auto* ren = role ? role->getChildByName("ren") : nullptr;
      if (started) {
        // The appear effect and the fade in at the arrival.
        if (role) {
          // The delay equals the move's 0.3 seconds, so the figure fades in and the effect plays
          // as the squad arrives.
          role->runAction(tw::Sequence::create(
              tw::DelayTime::create(static_cast<float>(params.time)), tw::CallFunc::create([weakRole]() {
                auto r = weakRole.lock();
                if (!r) return;
                if (auto* f = r->getChildByName("ren")) f->runAction(tw::FadeIn::create(0.2f));
                auto appear = tw::SkeletonAnimation::createWithFiles("anim/chuansong.json", "anim/chuansong.atlas", 1.f);
                if (!appear || !appear->hasAnimation("appear")) return;
                appear->setAnimation(0, "appear", false);
                appear->setPosition(r->getContentSize().width / 2 + 40,
                                    r->getContentSize().height / 2 - static_cast<float>(TILE_HEIGHT) / 2 - 15);
                std::weak_ptr<tw::Node> weakFx = appear;
                auto drop = [weakFx]() {
                  if (auto e = weakFx.lock()) e->runAction(tw::RemoveSelf::create());
                };
                appear->setEventListener([drop](int, const std::string&, const tw::SkeletonEvent& e) {
                  if (e.name.find("end") != std::string::npos) drop();
                });
                appear->setCompleteListener([drop](int, const std::string&, int) { drop(); });
                r->addChild(appear, 5, "chuansong_appear");
              })));
        }
        scene->monstersMove();
      } else if (ren) {
        // Refused after all: the squad is seen again where it stands.
        ren->stopAllActions();
        ren->runAction(tw::FadeIn::create(0.2f));
      }
      scene->endHit(ticket);
    };
    auto vanish = tw::SkeletonAnimation::createWithFiles("anim/chuansong.json", "anim/chuansong.atlas", 1.f);
    if (auto* ren = MainRole->getChildByName("ren")) ren->runAction(tw::FadeOut::create(0.2f));
    // Without this animation no end event would come, so the jump follows at once.
    if (!vanish || !vanish->hasAnimation("disappear")) {
      jump();
      return;
    }
    vanish->setAnimation(0, "disappear", false);
    vanish->setPosition(MainRole->getContentSize().width / 2 + 40,
                        MainRole->getContentSize().height / 2 - static_cast<float>(TILE_HEIGHT) / 2 - 15);
    std::weak_ptr<tw::Node> weakFx = vanish;
    // Both listeners hold a copy of finish and both can fire for one animation. The shared flag
    // lets the jump run once; a second run would move the squad again and end the same ticket
    // twice.
    auto done = std::make_shared<bool>(false);
    auto finish = [weakFx, done, jump]() {
      if (*done) return;
      *done = true;
      if (auto e = weakFx.lock()) e->runAction(tw::RemoveSelf::create());
      jump();
    };
    vanish->setEventListener([finish](int, const std::string&, const tw::SkeletonEvent& e) {
      if (e.name.find("end") != std::string::npos) finish();
    });
    vanish->setCompleteListener([finish](int, const std::string&, int) { finish(); });
    MainRole->addChild(vanish, 5, "chuansong");
    return;
  }

  // ---- Kind 1: the taunt ----
  if (t == SKILL_TAUNT) {
    if (!squad) {
      isPlaySkillAnimation = false;
      return;
    }
    const auto ticket = beginHit();
    castActive(squad.get(), s);
    const bool revenge = squad->getAvaliablePassiveSkillCard("Revenge") != nullptr;
    // The tile must be in the cell before it is drawn below. It depends on whether the squad has
    // the Revenge card, as the puppet itself does.
    cell.event.value = puppetTile(revenge);
    auto at = std::make_shared<MapPoint>();
    // Points count cells from 1 and tiles from 0, so a puppet on tile (4, 7) gets the point (5,
    // 8).
    at->x = c.x + 1;
    at->y = c.y + 1;
    taunt_info.push_back(MapMonsterInfo{at, makeTauntPuppet(TAUNTTURN, TAUNT_SCOPE, revenge), nullptr});
    createTileToMazeLayer(MapLayerName::event, c, cell.islock);
    // The taunt counts its round and moves the monsters before its ticket ends, so isInBattle is
    // still set while they choose their moves.
    addOneRound(1, false);
    monstersMove();
    endHit(ticket);
    isPlaySkillAnimation = false;
    return;
  }

  // ---- Kind 1: a unit hit ----
  const auto ticket = beginHit();
  // An electric hit first spreads from its cell with a value of 1. The units it reaches are struck
  // with SKILL_CONDUCTIVE_ELECTRIC, which does not enter this branch, so the spread does not start
  // itself over.
  if (t == SKILL_ELECTRIC) {
    json copy = s;
    copy["defaultValue"] = 1;
    DFS_electricAll(c, copy, 1);
  }
  const GridPos g = toGrid(c);
  const TeamPtr target = getMonsterTeamData(g);
  // With this modifier the card model may answer with a number that replaces the damage for this
  // monster. It is asked before the hit is cast.
  if (mods.ultimateFire && target && cardModel) {
    const auto r = cardModel->usePassiveSkill(nullptr, target.get(), json("ExtraFireDmgDeath"), {}, true);
    if (r.size() >= 2 && r[0].is_boolean() && r[0].get<bool>() && r[1].is_number()) s["damage"] = r[1];
  }
  // A copy, since s belongs to the caller and the callbacks run after this call. It is taken
  // before the triggers below can change the damage.
  const json after = s;  // what the later stages read (direction, max_shift, name)

  if (target && target->hp > 0) {
    // Stays empty when the monster is not in the list. Later steps therefore test entry.point
    // before they use it.
    MapMonsterInfo entry;
    for (const auto& m : monster_info)
      if (m.team == target) entry = m;
    const int pointType = entry.point ? entry.point->partType.value_or(0) : 0;
    if (manager) manager->setCurrentBattlePoint(entry.point);
    // Triggers may replace the damage of the squad's own skills. This has to happen before
    // castActive, which reads it from s.
    if (side == "left") {
      const auto r = processTriggers(entry, json{{"skillType", t}}, Stage.afterSkillHit);
      if (r && r->value.is_number()) s["damage"] = r->value;
    }
    const auto dealt = castActive(target.get(), s);
    learnRules();
    // The status is worked out from the damage after all replacements, and its mark is hung on the
    // monster's event node.
    const StatusChange status = applyMonsterStatus(t, numberOf(s, "damage"), *target, rules);
    tw::Node* eventNode = cellNode(c, MapLayerName::event);
    if (status.markType && eventNode) addEffect("right", eventNode, *target, status.markType);
    auto shown = presenter();
    if (due) shown->playSkillAnim(s, cellNode(c, MapLayerName::background), c, t, false);
    const BattleDirectorNEW* raw = shown.get();
    // Held weakly because the node can be removed while the amount text is still running.
    std::weak_ptr<tw::Node> weakEvent = eventNode ? eventNode->shared_from_this() : nullptr;
    // The text is played even when no skill animation is due, because its callback carries the hit
    // on: the blow, then either the round or the kill report.
    shown->playText("right", eventNode ? eventNode->getChildByName("ren") : nullptr, dealt, entry.point, json(t),
                    [weak, weakEvent, raw, dropPresenter, ticket, t, c, noRound, after, entry, target, pointType, side]() {
      auto scene = stillRunning(weak);
      if (!scene) return;
      dropPresenter(*scene, raw);
      // The blow comes before the check for death, so a killed monster is pushed too. That is why
      // the loot cell is read from the point later.
      if (t == SKILL_BLOW)
        if (auto n = weakEvent.lock())
          scene->blowRole(n.get(), "right", c, static_cast<int>(numberOf(after, "direction")),
                          static_cast<int>(numberOf(after, "max_shift")));
      // The ticket ends before the round is counted, so if no other hit is open isInBattle is
      // already clear when the monsters move.
      if (target->hp > 0) {
        scene->endHit(ticket);
        if (!noRound) {
          scene->addOneRound(1, false);
          scene->monstersMove();
        }
        return;
      }
      // The kill: one report per point; a point reported already is left to the next tick.
      if (!scene->manager || !entry.point || entry.point->isTellServerBattleFinish.value_or(false)) {
        scene->endHit(ticket);
        return;
      }
      // Set again, because another hit may have chosen a different battle point while the text was
      // playing.
      scene->manager->setCurrentBattlePoint(entry.point);
      auto fight = std::make_shared<BattleNEW>(scene->round);
      // The scene's list keeps the fight alive until the server answers. The callback holds it
      // weakly, or the fight would own itself through its own callback.
      scene->skillFights.push_back(fight);
      std::weak_ptr<BattleNEW> weakFight = fight;
      fight->finish([weak, weakFight, ticket, t, noRound, entry, pointType, side](bool ok) {
        auto scene = stillRunning(weak);
        if (!scene) return;
        json loot = json::object();
        // The locked pointer keeps the fight alive while its loot is read and it is taken off the
        // list.
        if (auto f = weakFight.lock()) {
          loot = f->getLootData();
          auto& list = scene->skillFights;
          list.erase(std::remove(list.begin(), list.end(), f), list.end());
        }
        if (!ok) {
          // Refused or cancelled: the fight state ends; the next tick removes the dead monster.
          scene->endHit(ticket);
          return;
        }
        // The monster may have moved since the hit (a blow): its point says where it stands.
        const GridPos g{entry.point->x, entry.point->y};
        // Death triggers run before the monster is taken off the map, while its entry still
        // describes it.
        processTriggers(entry, nullptr, Stage.death);
        const TeamPtr squadTeam = scene->manager ? scene->manager->leftTeam : nullptr;
        if (t == SKILL_FIRE && side == "left" && scene->cardModel && squadTeam)
          scene->cardModel->usePassiveSkill(nullptr, squadTeam.get(), json("UltimateFire"), {}, true, 0, true);
        scene->removeMonsterPoint(g);
        // A loot card turns the cell into a card point that can be picked up; without one the cell
        // is emptied. Both come after removeMonsterPoint, which clears the monster first.
        const json card = lootCardOf(loot);
        if (card.is_object()) scene->refreshToLootCardPoint(g, card);
        else scene->refreshToUnsuedPoint(g);
        // A killed boss leaves an exit, placed by the rule on a cell where the squad can go. It is
        // added to the map's points as well as drawn. If no exit comes back, nothing is added.
        if (pointType == MAP_POINT_TYPE_BOSS && MAPRANDOM) {
          MapScene* raw = scene.get();
          auto exit = leaveBossExit(*MAPRANDOM, g, [raw](GridPos at) { return raw->gridIsCanGo(at, "left", MOVE_TYPE_DIRECTED); });
          if (exit) {
            if (scene->data) scene->data->mapPart.push_back(exit);
            scene->createTileToMazeLayer(MapLayerName::event, toTile(GridPos{exit->x, exit->y}),
                                         MAPRANDOM->at(GridPos{exit->x, exit->y}).islock);
          }
        }
        scene->endHit(ticket);
        if (!noRound) {
          scene->addOneRound(1, false);
          scene->monstersMove();
        }
      });
    });
    return;
  }

  if (c == ROLEPOSITION && squad) {
    // The amount for the squad is worked out from the modified damage and the original value. It
    // replaces s["damage"], so the cast and the status below use the same figure.
    s["damage"] = squadHitAmount(t, numberOf(s, "damage"), defaultValue);
    const auto dealt = castActive(squad.get(), s);
    learnRules();
    // skillRoll supplies the random numbers, so the rule itself needs no access to the scene.
    const StatusChange status = applySquadStatus(t, s, *squad, rules, &MapScene::skillRoll);
    if (status.markType && MainRole) addEffect("left", MainRole.get(), *squad, status.markType);
    auto shown = presenter();
    if (due) shown->playSkillAnim(s, cellNode(c, MapLayerName::background), c, t, false);
    const BattleDirectorNEW* raw = shown.get();
    shown->playText("left", MainRole ? MainRole->getChildByName("ren") : nullptr, dealt, nullptr, json(t),
                    [weak, raw, dropPresenter, ticket, t, noRound, after, squad]() {
      // As with a monster, the hit goes on when the text ends. The display is refreshed first, so
      // the new health appears together with the amount.
      auto scene = stillRunning(weak);
      if (!scene) return;
      dropPresenter(*scene, raw);
      if (scene->newUILayer) scene->newUILayer->refreshTeamData(*squad);
      if (t == SKILL_BLOW && scene->MainRole)
        scene->blowRole(scene->MainRole.get(), "left", ROLEPOSITION, static_cast<int>(numberOf(after, "direction")),
                        static_cast<int>(numberOf(after, "max_shift")));
      // IS_SHOWFAIL keeps the failure from being announced again when several hits land on a squad
      // that is already beaten.
      if (squad->hp <= 0 && !IS_SHOWFAIL) scene->taskFailed();
      scene->endHit(ticket);
      if (!noRound) {
        scene->addOneRound(1, false);
        scene->monstersMove();
      }
    });
    return;
  }

  // Neither a live monster nor the squad.
  endHit(ticket);
  // Nobody was hit, so no round is counted and the flag raised at the start is taken back.
  isPlaySkillAnimation = false;
}

// ---- The electric spread ----

void MapScene::DFS_electricAll(TilePos cell, const json& skill, int count) {
  if (!MAPRANDOM) return;
  ElectricSpreadEnv env;
  env.grid = MAPRANDOM.get();
  env.floorTable = MapTileTable.get();
  env.eventTable = EventTileTable.get();
  env.conductLimit = CONDUCT_ELECTRIC_NUM;
  // The whole spread is worked out before the first event is played, so removing tiles or monsters
  // while playing does not alter its path.
  const ElectricSpreadResult result = electricSpread(env, cell, count);
  electricResult = result.marked;
  // One copy serves all events; useSkill sets its damage again from defaultValue each time.
  json copy = skill;
  for (const auto& e : result.events) {
    if (e.kind == ElectricSpreadEvent::Kind::unitHit) {
      // Marked before the hit, as in damageOnPoint. Event tiles take the other branch and are
      // played as an ordinary electric skill on the tile.
      MAPRANDOM->atTile(e.cell).isBeUseSkill = true;
      useSkill(SKILL_CONDUCTIVE_ELECTRIC, copy, e.cell, SKILL_TARGET_UNIT, false, false);
    } else {
      useSkill(SKILL_ELECTRIC, copy, e.cell, SKILL_TARGET_EVENT_TILE, false, false);
    }
  }
}

// ---- The blow ----

void MapScene::blowRole(tw::Node* node, const std::string& side, TilePos cell, int direction, int limit) {
  if (!node) return;
  // The leading :: calls the rule of the same name, not this method. The rule is given the start,
  // the direction, the limit and a test for cells this side can enter.
  const auto cells = ::blowRole(cell, direction, limit, [this, side](GridPos g) { return gridIsCanGo(g, side, MOVE_TYPE_JUMP); });
  // With no cell to be pushed to, the unit stays and no move is started.
  if (cells.empty()) return;
  MapMoveParams params;
  params.time = 0.3;
  params.from_pos = cell;
  params.to_pos = cells;
  commonMove(side, node, MOVE_TYPE_JUMP, params, false);
}

// ---- A changed floor or event tile ----

namespace {

/// The node of a tile row drawn anew after a change: a skeleton from "anim/" plus the row's
/// spineName (the files the cell drawing finds) at `scale` when the row marks one, else a
/// sprite of its image; anchored at its lower left.
std::shared_ptr<tw::Node> changedTileNode(MapScene& scene, const std::shared_ptr<const json>& table, int code,
                                          float scale) {
  // A code without a row in the table gives no node. The callers have already stored the code by
  // then, so the cell keeps its new value and simply shows nothing.
  const json* row = nullptr;
  if (table && table->is_object()) {
    auto it = table->find(std::to_string(code));
    if (it != table->end() && it->is_object()) row = &*it;
  }
  if (!row) return nullptr;
  std::shared_ptr<tw::Node> node;
  if (jf::flagAt(*row, "isSpine")) {
    const std::string name = jf::textAt(*row, "spineName");
    if (auto base = mapres::skeletonBase(name)) {
      auto anim = tw::SkeletonAnimation::createWithFiles(mapPoseDataFile(*base + ".json"), *base + ".atlas", scale);
      if (anim) {
        anim->setAnimation(0, "z_daiji", true);
        anim->advance(0);
        anim->setPosition(TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f);
        // The skeleton sits in the middle of an empty holder node, so callers can place a skeleton
        // by its lower left corner just like a sprite.
        auto holder = tw::Node::create();
        holder->setUserData(true);
        holder->addChild(anim, 0, "spine");
        node = holder;
      }
    } else {
      scene.refusedPaths.push_back(name);
    }
  }
  // Reached for rows without a skeleton, and also when the skeleton's name was refused or its
  // files did not load.
  if (!node) {
    std::string image = jf::textAt(*row, "image");
    if (!MapScene_isPlainPath(image)) {
      scene.refusedPaths.push_back(image);
      image = "tile/refused.png";
    }
    node = tw::Sprite::create(image);
  }
  node->setAnchorPoint(tw::Vec2{0, 0});
  return node;
}

}  // namespace

void MapScene::drawChangedFloor(TilePos c, int code, float scale) {
  if (!MAPRANDOM || !MapGrid::inBounds(c) || !mazeLayer) return;
  // The cell's value changes before the drawing, so the rules see the new floor even if no picture
  // can be made.
  MAPRANDOM->atTile(c).background.value = code;
  // A reference to the cell's own slot: the old node is taken off the map through it, and
  // assigning it at the end registers the new one.
  auto& slot = nodesAt(c).background;
  if (slot) {
    slot->removeFromParent();
    slot.reset();
  }
  auto node = changedTileNode(*this, MapTileTable, code, scale);
  if (!node) return;
  node->setPosition(tileToPosition(c));
  mazeLayer->addChild(node);
  // The order is set after the node has joined the layer, from its cell and tile code.
  setOrder(mazeLayer.get(), node.get(), c.x, c.y, code);
  slot = node;
}

void MapScene::drawOpenedDoor(TilePos c, int code) {
  if (!MAPRANDOM || !MapGrid::inBounds(c) || !mazeLayer) return;
  MAPRANDOM->atTile(c).event.value = code;
  auto& slot = nodesAt(c).event;
  if (slot) {
    // Erased while the address is still valid, so the movement table keeps no key to a removed
    // node.
    moveMonstersTable.erase(slot.get());
    slot->removeFromParent();
    slot.reset();
  }
  auto node = changedTileNode(*this, EventTileTable, code, 0.5f);
  if (!node) return;
  tw::Vec2 at = tileToPosition(c);
  // Event tiles stand on top of the floor, so they are raised by its thickness; drawChangedFloor
  // does not need this.
  at.y += TILE_FLOOR_THICKNESS;
  node->setPosition(at);
  mazeLayer->addChild(node);
  setOrder(mazeLayer.get(), node.get(), c.x, c.y, code);
  slot = node;
}
