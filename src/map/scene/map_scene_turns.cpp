// The map scene's turns: the squad's tap and step, the moves of every figure, the arrivals, the
// slide on ice, the rounds, the monsters' turn, what a map point does to the squad (the bump
// fight, the exit, side-mission NPCs) and the run's end. Every decision is the model's
// (map_step_rules, map_rounds, monster_moves, map_run_end, BattleNEW); this file chains them
// with the animations and the requests.
//
// Every callback that outlives the call that made it (actions, requests, the fight's playing)
// holds the scene weakly and does nothing once the scene is no longer the running one.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "map/model/battle_new.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/map_rounds.h"
#include "map/model/map_run_end.h"
#include "map/model/map_step_rules.h"
#include "map/model/monster_moves.h"
#include "map/model/stage.h"
#include "map/model/triggers.h"
#include "map/scene/battle_director_new.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_scene_hooks.h"
#include "map/scene/map_scene_refs.h"
#include "map/scene/map_ui_layer.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/text.h"
#include "run/run_end_screens.h"
#include "run/task_system_model.h"
#include "ui/common_dialogs.h"

using json = nlohmann::json;

namespace {

using mapscene::stillRunning;
using mapscene::weakOf;

// Looks only at the direct child named "ren" and yields null when there is none or when it is not
// a skeleton, so callers must test the result.
tw::SkeletonAnimation* renOf(tw::Node* node) {
  return node ? dynamic_cast<tw::SkeletonAnimation*>(node->getChildByName("ren")) : nullptr;
}

// Hands out shared ownership of the figure, so the fight's callbacks can keep it alive even if its
// cell node leaves the map meanwhile.
std::shared_ptr<tw::SkeletonAnimation> renShared(tw::Node* node) {
  auto* ren = renOf(node);
  return ren ? std::static_pointer_cast<tw::SkeletonAnimation>(ren->shared_from_this()) : nullptr;
}

// A negative scaleX mirrors the figure. The scale is applied to whatever "ren" is, the looping
// animation only to a skeleton. The direction goes into the user data only when given: a walk's
// start passes none, so the old direction stands until the arrival.
void setPose(tw::Node* node, int scaleX, const std::string& animation, std::optional<int> direction) {
  auto* ren = node ? node->getChildByName("ren") : nullptr;
  if (!ren) return;
  ren->setScaleX(static_cast<float>(scaleX));
  if (auto* s = dynamic_cast<tw::SkeletonAnimation*>(ren)) s->setAnimation(0, animation, true);
  if (direction) ren->setUserData(*direction);
}

void copyPokedex(const json& reply) {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !reply.is_object()) return;
  // Each book is replaced whole, and only if the reply carries it; a missing key leaves the
  // player's book as it was.
  if (reply.contains("monsterPokedex")) player->monsterPokedex = reply["monsterPokedex"];
  if (reply.contains("cardsPokedex")) player->cardsPokedex = reply["cardsPokedex"];
  if (reply.contains("rolePokedex")) player->rolePokedex = reply["rolePokedex"];
}

/// The one card record of a kill's loot as {sid, data}, or null.
json lootCardOf(const json& loot) {
  if (!loot.is_object()) return nullptr;
  // The first value that is an object wins and other entries are passed over. With none the result
  // is a JSON null, which the caller tells apart with is_object().
  for (auto it = loot.begin(); it != loot.end(); ++it)
    if (it.value().is_object()) return json{{"sid", it.key()}, {"data", it.value()}};
  return nullptr;
}

}  // namespace

// ---- The tap ----

void MapScene::createTileLayer() {
  if (!mazeLayer) return;
  auto listener = tw::EventListenerTouchOneByOne::create();
  // The listener belongs to the maze layer and ends with it, before the scene.
  listener->onTouchBegan = [this](const tw::Touch& t, const tw::InputEvent&) {
    // A touch that starts on a skill icon belongs to the display: the skill drag takes a
    // charged one, and a spent one is no step either, wherever the finger is let go.
    if (newUILayer && newUILayer->onSkillIcon(t.getLocation())) return false;
    return tapBegan();
  };
  listener->onTouchEnded = [this](const tw::Touch& t, const tw::InputEvent&) { tapEnded(t.getLocation()); };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                            mazeLayer.get());
}

// Decides whether a touch may become a step. Running fights, walks, skills, dialogues and monsters
// still on their way refuse it first, so a frozen squad's tap cannot spend a round in the middle
// of any of them.
bool MapScene::tapBegan() {
  if (isInBattle || isInAnimAct || isCalc || isPlaySkillAnimation || isInDialogue || isInStory ||
      !moveMonstersTable.empty())
    return false;
  if (miniMap && miniMap->isOpen()) return false;
  if (!manager || !manager->leftTeam || !MAPRANDOM) return false;
  const Team& squad = *manager->leftTeam;
  // A squad that cannot walk spends the tap as a waiting round: addOneRound counts the status down
  // and the touch is refused, so no step and no monstersMove follow from it.
  if (squad.freezeRemainRound > 0 || squad.paralysisRemainRound > 0) {
    addOneRound(1, true);
    return false;
  }
  return true;
}

void MapScene::tapEnded(tw::Vec2 release) {
  // Without a direction for the release point the tap is dropped and costs nothing.
  const auto direction = tapDirection(release.x, release.y, visibleSize.width, visibleSize.height);
  if (!direction || !MainRole) return;
  MapMoveParams params;
  params.from_pos = ROLEPOSITION;
  params.direction = *direction;
  params.time = 0.2;
  // The monsters take their turn as soon as the squad's walk has started, not when it ends;
  // ROLEPOSITION already holds the new cell by then. A refused step or a bump returns false and
  // gives them no turn from here.
  if (commonMove("left", MainRole.get(), MOVE_TYPE_DIRECTED, params, true)) monstersMove();
}

// ---- Moves ----

std::pair<GridPos, GridPos>& MapScene::lastStep() {
  // first is the cell stepped to, second the cell left. commonMove writes it for both sides, and
  // being static it outlives a scene. runMoveAct takes its path by value, so a later write does
  // not disturb a walk under way.
  static std::pair<GridPos, GridPos> step{GridPos{1, 1}, GridPos{1, 1}};
  return step;
}

// Packs the grid, the squad's cell and the floor table for the model's rule of the same name.
// Without a grid no cell can be entered.
bool MapScene::gridIsCanGo(GridPos g, const std::string& side, int moveType) const {
  if (!MAPRANDOM) return false;
  StepRulesEnv env;
  env.grid = MAPRANDOM.get();
  env.squad = ROLEPOSITION;
  env.floorTable = MapTileTable.get();
  return ::gridIsCanGo(env, g, side, moveType);
}

// A cell outside the grid gives an empty list, so neighbours of an edge cell can be asked for
// without a check. The rule also receives the last step's target, so lastStep() must be up to date
// before the call.
std::vector<MapPointPtr> MapScene::getTriggerEvents(TilePos cell, int mode) const {
  if (!MAPRANDOM || !MapGrid::inBounds(cell)) return {};
  return ::getTriggerEvents(*MAPRANDOM, cell, mode, lastStep().first);
}

// Finds the node for a move that is not the player's own: the squad ignores mover, a monster is
// looked up by its cell. Passing playerStep as false means the move adds no round on arrival.
bool MapScene::CommonMove(const std::string& side, GridPos mover, int moveType, const MapMoveParams& params) {
  tw::Node* node = side == "left" ? MainRole.get()
                                  : (MapGrid::inBounds(mover) ? cellNode(toTile(mover), MapLayerName::event) : nullptr);
  if (!node) return false;
  return commonMove(side, node, moveType, params, false);
}

// Picks a target cell, updates the records and starts the walk. True means a walk has begun; false
// covers a missing grid or node, a start off the map, no cell to go to, and a squad step that
// turned into handling a point instead.
bool MapScene::commonMove(const std::string& side, tw::Node* node, int moveType, const MapMoveParams& params,
                          bool playerStep) {
  if (!MAPRANDOM || !node || !MapGrid::inBounds(params.from_pos)) return false;
  isCalc = true;
  // Clears isCalc on every way out of the function, early returns included; a flag left set would
  // make tapBegan refuse each later tap.
  struct ClearCalc {
    bool& flag;
    ~ClearCalc() { flag = false; }
  } clearCalc{isCalc};

  MoveRequest request;
  request.side = side;
  request.moveType = moveType;
  request.from = params.from_pos;
  request.direction = params.direction;
  request.to = params.to_pos;
  MapCell* fromCell = &MAPRANDOM->atTile(params.from_pos);
  const auto candidates = moveCandidates(request, ROLEPOSITION, fromCell, [](int low, int high) {
    return static_cast<int>(standardRandom(low, high));
  });
  // The candidates are filtered with the rule of the moving side, so squad and monsters can be
  // barred from different cells.
  const auto target = chooseMoveTarget(candidates, params.from_pos,
                                       [&](GridPos g) { return gridIsCanGo(g, side, moveType); });
  if (!target) return false;

  bool teleport = params.isSkill;
  if (side == "right") {
    // Marks the monster as walking before anything else. If the squad bumps it now,
    // handleMapPointEvent sees the mark and puts the fight off until the arrival.
    walkingNodes.insert(node);
    // A jumping monster fades out under a one-shot effect and, because teleport is set, fades in
    // again when it arrives.
    if (moveType == MOVE_TYPE_JUMP) {
      teleport = true;
      auto vanish = tw::SkeletonAnimation::createWithFiles("anim/chongsheng.json", "anim/chongsheng.atlas", 1.f);
      if (vanish && vanish->hasAnimation("disappear")) {
        vanish->setAnimation(0, "disappear", false);
        vanish->setPosition(node->getContentSize().width / 2,
                            node->getContentSize().height / 2 - static_cast<float>(TILE_HEIGHT) / 2);
        // The listeners are stored in the effect itself, so they hold it weakly; a shared pointer
        // there would make the effect own itself and never be freed.
        std::weak_ptr<tw::Node> weakEffect = vanish;
        auto drop = [weakEffect]() {
          if (auto e = weakEffect.lock()) e->runAction(tw::RemoveSelf::create());
        };
        // The effect goes at its "end" event or at the animation's completion, so a skeleton
        // without such an event is removed too.
        vanish->setEventListener([drop](int, const std::string&, const tw::SkeletonEvent& e) {
          if (e.name.find("end") != std::string::npos) drop();
        });
        vanish->setCompleteListener([drop](int, const std::string&, int) { drop(); });
        node->addChild(vanish, 5);
      }
      if (auto* ren = node->getChildByName("ren")) ren->runAction(tw::FadeOut::create(0.2f));
    }
  }
  const GridPos origin = toGrid(params.from_pos);
  // Must precede the trigger lookup below, which reads the target through lastStep().
  lastStep() = {*target, origin};

  if (side == "left") {
    // A point that acts from beside it is handled without entering its cell: the squad stays put,
    // no round is added and false is returned. Only the first point counts. A jump skips this test
    // and lands.
    if (moveType != MOVE_TYPE_JUMP) {
      const auto points = getTriggerEvents(toTile(*target), TRIGGER_MODE_ADJACENT);
      if (!points.empty()) {
        // Lowered by hand because the guard acts only on return, and what the point starts should
        // not run under isCalc.
        isCalc = false;
        handleMapPointEvent(points.front());
        return false;
      }
    }
    runMoveAct(1, lastStep(), side, node, params.time, teleport, playerStep, moveType);
    return true;
  }

  // A monster's records move at once, before its walk.
  MapCell& from = MAPRANDOM->at(origin);
  MapCell& to = MAPRANDOM->at(*target);
  // The mark and the point move together, and the point's own coordinates are rewritten with them,
  // since monster_info is searched by those coordinates when a fight begins.
  to.event.value = from.event.value;
  to.point = from.point;
  if (to.point) {
    to.point->x = target->x;
    to.point->y = target->y;
  }
  from.event.value = TILE_UNUSED;
  from.point.reset();
  // The node follows the records into the target's slot, so looking up the new cell finds this
  // monster during its walk. Another node already in that slot leaves the tree first.
  auto& fromNode = nodesAt(params.from_pos).event;
  auto& toNode = nodesAt(toTile(*target)).event;
  if (toNode && toNode != fromNode) toNode->removeFromParent();
  toNode = fromNode;
  fromNode.reset();
  runMoveAct(1, lastStep(), side, node, params.time, teleport, playerStep, moveType);
  return true;
}

void MapScene::runMoveAct(int index, std::pair<GridPos, GridPos> path, const std::string& side, tw::Node* node,
                          double time, bool teleport, bool playerStep, int moveType) {
  const bool squad = side == "left";
  // Index 0 is the closing call of a step. For the squad it frees the taps and tells the guide;
  // for a monster it does nothing, as its arrival clears its own marks.
  if (index <= 0) {
    if (squad) {
      isInAnimAct = false;
      guideStepEnded();
    }
    return;
  }
  if (!node || !mazeLayer) return;
  const GridPos to = path.first, from = path.second;
  if (squad) {
    isInAnimAct = true;
    // Counts the squad's walks, so that an arrival can tell whether its own handling has started
    // another one.
    ++squadMoveSerial;
  } else {
    // Keeps taps refused until this monster has arrived and is erased again.
    moveMonstersTable.insert(node);
  }
  const int dx = to.x - from.x, dy = to.y - from.y;
  // Turns a grid step into the slanted map's pixels. With dx = 1, dy = 0 the figure moves half a
  // tile right and half a tile down; with dx = 0, dy = 1 half a tile left and half a tile down.
  const tw::Vec2 move{static_cast<float>((dx - dy) * TILE_WIDTH) / 2.f,
                      -static_cast<float>((dx + dy) * TILE_HEIGHT) / 2.f};
  // Set at the start of the walk, so everything that measures distance to the squad, the monsters'
  // turn included, uses the cell it is heading for.
  if (squad) ROLEPOSITION = toTile(to);
  if (miniMap) {
    miniMap->_setCatLocation(toTile(to), squad);
    miniMap->_setCatLocation(toTile(from), false);
  }
  const auto facing = facingOf(dx, dy);
  const int orderCode = squad ? TILE_MAIN_ROLE : TILE_MONSTER;
  // The drawing order changes either here or on arrival, as orderAtStart says, so the figure
  // passes in front of or behind its neighbours at the right end of the walk. setOrder takes
  // zero-based cells, hence the minus one.
  if (facing) {
    setPose(node, facing->scaleX, facing->walk, std::nullopt);
    if (facing->orderAtStart) setOrder(mazeLayer.get(), node, to.x - 1, to.y - 1, orderCode);
  }
  // A time of zero or less falls back to 0.3 seconds; the tap's 0.2 is kept.
  const float seconds = static_cast<float>(time > 0 ? time : 0.3);
  std::weak_ptr<MapScene> weak = weakOf(*this);
  std::weak_ptr<tw::Node> weakNode = node->shared_from_this();
  // Runs once when the walk's action ends. It holds scene and node weakly and gives up if either
  // has gone.
  auto arrive = [weak, weakNode, path, side, time, teleport, playerStep, moveType, facing, orderCode]() {
    auto s = stillRunning(weak);
    auto n = weakNode.lock();
    if (!s || !n) return;
    const GridPos dest = path.first;
    if (facing) {
      setPose(n.get(), facing->scaleX, facing->idle, facing->direction);
      if (!facing->orderAtStart) setOrder(s->mazeLayer.get(), n.get(), dest.x - 1, dest.y - 1, orderCode);
    }
    if (side == "left") {
      // A move started by what this arrival triggers (the spring's jump) ends the step itself.
      const int serial = s->squadMoveSerial;
      if (n->getChildByName("mount")) n->removeChildByName("mount");
      // Newest first: the front entry is the cell just left, which the ice rule below reads as the
      // previous cell.
      s->playerMoveHistory.insert(s->playerMoveHistory.begin(), toTile(path.second));
      // The round is counted on arrival and before the cell's triggers, so statuses, night and map
      // buffs already stand at the new round when a fight starts.
      if (playerStep) s->addOneRound(1, true);
      // isInAnimAct stays set on this way out, so taps remain refused until endStepAfterFailure
      // lowers it.
      if (s->isPlayerDead) {
        // The failure is under way: the step ends once it has been handled.
        s->stepHeldByFailure = true;
        return;
      }
      s->refreshFieldMask(dest.x, dest.y);
      auto handle = [&](const MapPointPtr& p) {
        s->cartStop();
        s->handleMapPointEvent(p);
      };
      // One thing happens per step: a point on the cell itself comes first, then the first
      // neighbour with an adjacent trigger, and only if neither exists may the squad slide.
      if (playerStep) {
        bool ran = false;
        const auto on = s->getTriggerEvents(ROLEPOSITION, TRIGGER_MODE_STEP_ON);
        if (!on.empty()) {
          handle(on.front());
          ran = true;
        } else {
          for (const TilePos nb : arrivalNeighbours(ROLEPOSITION)) {
            const auto next = s->getTriggerEvents(nb, TRIGGER_MODE_ADJACENT);
            if (next.empty()) continue;
            handle(next.front());
            ran = true;
            break;
          }
        }
        if (ran) {
          // Also keeps a monster that arrives next to the squad afterwards from starting a fight
          // of its own accord.
          s->curRoundisTrigger = true;
        } else if (s->manager && s->manager->leftTeam && MAPRANDOM) {
          const bool iceBoot = s->manager->leftTeam->getAvaliablePassiveSkillCard("IceBoot") != nullptr;
          std::optional<TilePos> previous;
          if (!s->playerMoveHistory.empty()) previous = s->playerMoveHistory.front();
          if (const auto dir = iceSlideDirection(*MAPRANDOM, ROLEPOSITION, previous, iceBoot)) {
            MapMoveParams slide;
            slide.from_pos = ROLEPOSITION;
            slide.direction = *dir;
            slide.time = 0.3;
            // The slide is a step of its own: it ends that step, not this one.
            if (s->commonMove("left", n.get(), MOVE_TYPE_DIRECTED, slide, true)) return;
          }
        }
      } else {
        // A move the player did not make, such as a jump, adds no round and never slides. Unlike a
        // player's step it handles both a point on the cell and one beside it, unless the first
        // was a loot card.
        const auto on = s->getTriggerEvents(ROLEPOSITION, TRIGGER_MODE_STEP_ON);
        bool done = false;
        if (!on.empty()) {
          handle(on.front());
          if (on.front()->partType == MAP_POINT_TYPE_LOOT_CARD) {
            s->curRoundisTrigger = true;
            done = true;
          }
        }
        if (!done)
          for (const TilePos nb : arrivalNeighbours(ROLEPOSITION)) {
            const auto next = s->getTriggerEvents(nb, TRIGGER_MODE_ADJACENT);
            if (next.empty()) continue;
            handle(next.front());
            break;
          }
      }
      // With the serial at 5 on entry, a jump started by a handler makes it 6, and this arrival
      // leaves the closing to the jump's own. Closing here would free the taps while the squad is
      // still moving.
      if (s->squadMoveSerial != serial) return;
      s->runMoveAct(0, path, side, n.get(), time, teleport, playerStep, moveType);
      return;
    }
    // A monster's arrival.
    if (teleport) {
      if (auto* ren = n->getChildByName("ren")) ren->runAction(tw::FadeIn::create(0.2f));
    }
    // Both marks must go before the point is handled; with the node still in walkingNodes the
    // fight would be put off again.
    s->walkingNodes.erase(n.get());
    s->moveMonstersTable.erase(n.get());
    MapPointPtr point = MAPRANDOM ? MAPRANDOM->at(dest).point : nullptr;
    // The squad bumped this monster while it walked, so the postponed fight starts now, whatever
    // the distance. Otherwise the monster attacks only from exactly one step away, with no fight,
    // squad walk or trigger in the way.
    if (s->beAttackNodes.erase(n.get()) > 0) {
      s->handleMapPointEvent(point);
    } else if (!s->isInBattle && !s->isInAnimAct && !s->mainRoleBeAttack && !s->curRoundisTrigger &&
               stepDistance(toTile(dest), ROLEPOSITION) == 1) {
      s->handleMapPointEvent(point);
    }
  };
  if (squad) {
    node->runAction(tw::MoveBy::create(seconds, move));
    // The layer slides against the squad so that the figure keeps its place on the screen. The
    // squad's move is in the layer's own units, so it is scaled: a move of (40, -20) at scale 1.5
    // shifts the layer by (-60, 30).
    const float scale = static_cast<float>(TILEMAP_SCALE);
    mazeLayer->runAction(tw::Sequence::create(tw::MoveBy::create(seconds, tw::Vec2{-move.x * scale, -move.y * scale}),
                                              tw::CallFunc::create(arrive)));
  } else {
    node->runAction(tw::Sequence::create(tw::MoveBy::create(seconds, move), tw::CallFunc::create(arrive)));
  }
}

// ---- Monsters ----

void MapScene::monstersMove(std::optional<GridPos> cell) {
  if (!manager) return;
  isCalc = true;
  MonsterTurnState state;
  // A snapshot for the whole turn: the model decides from these values and acts on the map only
  // through the operations below.
  state.squad = ROLEPOSITION;
  state.isInBattle = isInBattle;
  state.currentBattlePoint = manager->getCurrentBattlePoint();
  state.monsterVision = monster_vision;
  MonsterTurnOps ops;
  ops.runTriggers = [](const MapMonsterInfo& m, int stage) {
    return triggerTookEffect(processTriggers(m, nullptr, stage));
  };
  // The cell is read from the point at the moment of the call, because an earlier move in the same
  // turn may have changed it.
  ops.move = [this](const MapMonsterInfo& m, int moveType, int direction) {
    if (!m.point) return;
    const GridPos g{m.point->x, m.point->y};
    if (!MapGrid::inBounds(g)) return;
    MapMoveParams params;
    params.from_pos = toTile(g);
    params.direction = direction;
    params.time = 0.2;
    commonMove("right", cellNode(toTile(g), MapLayerName::event), moveType, params, false);
  };
  ops.face = [this](const MapMonsterInfo& m, const TauntFacing& f) {
    if (!m.point || !MapGrid::inBounds(GridPos{m.point->x, m.point->y})) return;
    setPose(cellNode(toTile(GridPos{m.point->x, m.point->y}), MapLayerName::event), f.scaleX, f.idle, f.direction);
  };
  // The cell is copied first, since removing the point comes before refreshing the cell it stood
  // on.
  ops.vanish = [this](const MapMonsterInfo& m) {
    if (!m.point) return;
    const GridPos g{m.point->x, m.point->y};
    removeMonsterPoint(g);
    refreshToUnsuedPoint(g);
  };
  monstersTurn(monster_info, taunt_info, state, ops, cell);
  for (const auto& m : monster_info)
    if (m.team && m.point && m.team->hpBuff > 0) showMonsterHp(GridPos{m.point->x, m.point->y}, m.team->hp);
  isCalc = false;
}

// ---- Rounds ----

void MapScene::addOneRound(int rounds, bool playerStep) {
  // The counter rises before anything else, so the phase, badges, boss refreshes and labels below
  // all belong to the new round.
  round += rounds;
  const int phase = roundPhase(round);
  if (newUILayer) newUILayer->placeWeatherMark(round);
  // Sets the night by phase first; a monster's night field may switch it on again in the loop, so
  // the two must keep this order.
  if (nightLayer) nightLayer->setVisible(isNightPhase(phase));

  for (const auto& m : monster_info) {
    if (!m.team || !m.point || !MapGrid::inBounds(GridPos{m.point->x, m.point->y})) continue;
    const TilePos t = toTile(GridPos{m.point->x, m.point->y});
    tw::Node* node = cellNode(t, MapLayerName::event);
    if (node) {
      auto* badge = node->getChildByName("attribute");
      // Stops the old pulse and resets the scale, or a badge caught in mid-pulse would keep its
      // size and a second pulse would run beside the first.
      if (badge) {
        badge->stopAllActions();
        badge->setScale(1);
      }
      const BadgeChange change =
          badgeAfterRound(phase, *m.team, m.point->isLockNightField.value_or(false), stepDistance(t, ROLEPOSITION));
      if (badge && change.icon) {
        if (auto* pic = dynamic_cast<tw::Sprite*>(badge)) pic->setTexture(*change.icon);
        if (change.pulse)
          badge->runAction(tw::RepeatForever::create(
              tw::Sequence::create(tw::ScaleTo::create(0.2f, 1.15f), tw::ScaleTo::create(0.2f, 1.f))));
        // The new picture may differ in size, so the number is centred on it again.
        if (auto* value = badge->getChildByName("value"))
          value->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
      }
      if (change.nightField && nightLayer) nightLayer->setVisible(true);
    }
    // The countdown stands before the node test on purpose of order: it runs even for a monster
    // without a node, and only the removal of the mark needs one.
    if (countDownStatus(m.team->freezeRemainRound) && node) node->removeChildByName("freeze_anim");
    if (countDownStatus(m.team->paralysisRemainRound) && node) node->removeChildByName("paralysis_anim");
  }

  if (manager && manager->leftTeam) {
    Team& squad = *manager->leftTeam;
    const SquadStatusChange change = countDownSquadStatus(squad);
    // Brings a status mark on the squad into line with its counter: it is removed when the status
    // has ended, otherwise the remaining rounds are written on it. A missing mark is left alone.
    auto showCount = [&](const char* mark, bool ended, int remain) {
      auto* badge = MainRole ? MainRole->getChildByName(mark) : nullptr;
      if (!badge) return;
      if (ended) {
        MainRole->removeChildByName(mark);
        return;
      }
      if (auto* text = badge->getChildByName<tw::Label>("remain_round_text")) text->setString(std::to_string(remain));
    };
    showCount("freeze_anim", change.freezeEnded, squad.freezeRemainRound);
    showCount("paralysis_anim", change.paralysisEnded, squad.paralysisRemainRound);
    if (countDownSwitch(squad)) restoreMainRoleSwitch();
  }

  // The boss refreshes.
  if (MAPRANDOM && round == SECOND_REFRESH_BOSS_TURN) {
    auto point = placeSecondRefresh(*MAPRANDOM, BossPoint, ROLEPOSITION,
                                    [this](GridPos g) { return gridIsCanGo(g, "right", MOVE_TYPE_DIRECTED); });
    if (point) {
      // The new point joins the map's data as well as the grid, and its node is created only
      // afterwards.
      if (data) data->mapPart.push_back(point);
      createMonsterPoint(point, true);
    }
  } else if (MAPRANDOM && round == FIRST_REFRESH_BOSS_TURN) {
    const auto moved = applyFirstRefresh(*MAPRANDOM, monster_info_disable, monster_info, ROLEPOSITION);
    for (const auto& entry : moved) {
      auto& fromNode = nodesAt(toTile(entry.from)).event;
      // A dropped entry has no place on the map any more, so its node goes and nothing is left to
      // show.
      if (entry.dropped) {
        if (fromNode) fromNode->removeFromParent();
        fromNode.reset();
        continue;
      }
      if (entry.to.x != entry.from.x || entry.to.y != entry.from.y) {
        auto& toNode = nodesAt(toTile(entry.to)).event;
        if (toNode && toNode != fromNode) toNode->removeFromParent();
        toNode = fromNode;
        fromNode.reset();
        if (toNode) {
          // The node is shifted by the difference between the two tiles rather than set to the new
          // one, which preserves its own offset within a tile.
          const tw::Vec2 a = tileToPosition(toTile(entry.from)), b = tileToPosition(toTile(entry.to));
          toNode->setPosition(toNode->getPosition().x + b.x - a.x, toNode->getPosition().y + b.y - a.y);
          setOrder(mazeLayer.get(), toNode.get(), entry.to.x - 1, entry.to.y - 1, TILE_MONSTER);
        }
      }
      // Applies to moved and unmoved entries alike, so a monster whose node was hidden until this
      // round appears.
      if (auto* node = cellNode(toTile(entry.to), MapLayerName::event)) node->setVisible(true);
    }
  }
  const BossLabels labels = bossLabelsFor(round);
  if (newUILayer && newUILayer->lbl_mapinfo) newUILayer->lbl_mapinfo->setString(labels.mapinfo);
  // The second label is optional: without a text for this round the old one stays.
  if (newUILayer && newUILayer->lbl_bossinfo && labels.bossinfo) newUILayer->lbl_bossinfo->setString(*labels.bossinfo);

  // Power is charged before the skill icons are redrawn, so they show this round's charge. The
  // waiting tap of a frozen squad passes playerStep too and charges as well.
  if (playerStep && manager && manager->leftTeam) manager->leftTeam->addSkillPower();
  if (newUILayer) newUILayer->refreshTeamSkillUI();
  triggerMapBuff();
}

void MapScene::restoreMainRoleSwitch() {
  if (!manager || !manager->leftTeam) return;
  Team& squad = *manager->leftTeam;
  // Restoring the attributes can lower the maximum, so hp is cut to it afterwards: 150 hp under a
  // restored maximum of 120 becomes 120, while 90 stays 90.
  squad.restoreAttributes();
  // The card bag's grid bonuses are recomputed by the bag screen when it comes.
  if (squad.hp > squad.getHpMax()) squad.setHp(squad.getHpMax());
  if (newUILayer) newUILayer->refreshTeamData(squad);
  replaceMainRoleFigure("xiaoming");
  squad.switch_info["reamin_rounds"] = 0;
  squad.isSwitch = false;
}

// ---- Map points ----

void MapScene::handleMapPointEvent(const MapPointPtr& point) {
  if (!point || !MainRole) return;
  // The squad turns toward a point in its row or column.
  const TilePos at = toTile(GridPos{point->x, point->y});
  // Turns only when exactly one coordinate differs; on the same cell or diagonally the pose stays.
  // A point with the same x and a smaller y gives the mirrored "f_daiji" and RIGHT_UP, a larger y
  // the unmirrored-at-1 "z_daiji" and LEFT_DOWN.
  if (at.x == ROLEPOSITION.x && at.y != ROLEPOSITION.y)
    setPose(MainRole.get(), at.y < ROLEPOSITION.y ? -1 : 1, at.y < ROLEPOSITION.y ? "f_daiji" : "z_daiji",
            at.y < ROLEPOSITION.y ? DIRECTION.RIGHT_UP : DIRECTION.LEFT_DOWN);
  else if (at.y == ROLEPOSITION.y && at.x != ROLEPOSITION.x)
    setPose(MainRole.get(), at.x < ROLEPOSITION.x ? 1 : -1, at.x < ROLEPOSITION.x ? "f_daiji" : "z_daiji",
            at.x < ROLEPOSITION.x ? DIRECTION.LEFT_UP : DIRECTION.RIGHT_DOWN);

  const int type = point->partType.value_or(0);
  std::weak_ptr<MapScene> weak = weakOf(*this);
  // Nothing ends here yet: the run is completed only if the player confirms.
  if (type == MAP_POINT_TYPE_EXIT) {
    auto dialog = CommonAlertDialogLayer::create(
        "提示", "确定要回城么?",
        [weak]() {
          if (auto s = stillRunning(weak)) s->judgeAndShowTaskSuccess();
        },
        "确 定", "取 消");
    if (dialog) addChild(dialog, 10000);
    return;
  }
  if (type == MAP_POINT_TYPE_FEEDER_NPCEVENT) {
    if (!MAPRANDOM || !MapGrid::inBounds(GridPos{point->x, point->y})) return;
    // The mark on the cell, not the point, tells which stage the side mission is at: offering it
    // opens the dialogue and then the acceptance, the other two marks open the completion panel.
    const int mark = MAPRANDOM->at(GridPos{point->x, point->y}).event.value;
    if (mark == TILE_FEEDER_NPCPUBLISHTASK) {
      const json mission = point->itemValue;
      auto dialogue = TaskDialogueLayer::create(mission, 1, [weak, mission]() {
        if (auto s = stillRunning(weak))
          if (auto accept = MissionAcceptLayer::create(mission)) s->addChild(accept, 10000);
      });
      if (dialogue) addChild(dialogue, 10000);
    } else if (mark == TILE_FEEDER_NPCNOTFINISHTASK || mark == TILE_FEEDER_NPCFINISHTASK) {
      // The held side mission handed back at this point, from the mission model.
      auto tasks = GameData::getInstance().getTask();
      const json* held = tasks ? tasks->getFeederTaskInfoByPoint(*point) : nullptr;
      const json mission = held ? jf::get(*held, "id", point->itemValue) : point->itemValue;
      if (auto panel = MissionCompleteLayer::create(mission))
        addChild(panel, 10000);
    }
    return;
  }
  // Mechanisms are asked first, then event screens, and the first to take the point ends the
  // handling. Of what is left only monsters and bosses do anything.
  if (handleMechanismPoint(point)) return;
  if (handleEventScreenPoint(point)) return;
  if (type != MAP_POINT_TYPE_MONSTER && type != MAP_POINT_TYPE_BOSS) return;

  // The bump fight.
  if (!manager || !manager->leftTeam || !MAPRANDOM) return;
  // Raised before the checks, so each early return below must lower it again, or taps and monster
  // attacks would stay blocked.
  isInBattle = true;
  cartStop();
  manager->setCurrentBattlePoint(point);
  const GridPos g{point->x, point->y};
  const MapMonsterInfo* entry = nullptr;
  for (const auto& m : monster_info)
    if (m.point && m.point->x == g.x && m.point->y == g.y) {
      entry = &m;
      break;
    }
  // A monster that is missing from the list, has no team or is down to its last count cannot be
  // fought: a countToDisapear of 1 refuses, 2 still fights.
  if (!entry || !entry->team || entry->team->countToDisapear <= 1) {
    isInBattle = false;
    return;
  }
  const TeamPtr squad = manager->leftTeam, monster = entry->team;
  // Copied because the fight's callbacks run later, when a pointer into monster_info may no longer
  // be valid.
  const MapMonsterInfo monsterEntry = *entry;
  auto squadRen = renShared(MainRole.get());
  tw::Node* eventNode = cellNode(toTile(g), MapLayerName::event);
  if (!eventNode) {
    isInBattle = false;
    return;
  }
  auto monsterRen = renShared(eventNode);
  // The monster's records are already on this cell but its figure is still walking. The fight is
  // noted in beAttackNodes, and the arrival calls this method again.
  if (walkingNodes.count(eventNode)) {
    beAttackNodes.insert(eventNode);
    isInBattle = false;
    return;
  }
  // Frost on either side prevents the fight. Paralysis does not: only its marks are taken off
  // below.
  if (monster->freezeRemainRound > 0 || squad->freezeRemainRound > 0) {
    isInBattle = false;
    return;
  }
  if (monster->paralysisRemainRound > 0) {
    if (auto* badge = dynamic_cast<tw::Sprite*>(eventNode->getChildByName("attribute"))) {
      // Each fifth round shows the strong icon: rounds 5 and 10 do, round 7 shows the plain one.
      badge->setTexture(round % 5 == 0 ? ICON_DEF_STRONG : ICON_DEF);
      if (auto* value = badge->getChildByName("value"))
        value->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
    }
    eventNode->removeChildByName("paralysis_anim");
  }
  if (squad->paralysisRemainRound > 0) MainRole->removeChildByName("paralysis_anim");
  const auto direction = fightDirection(ROLEPOSITION, toTile(g));
  if (!direction) {
    isInBattle = false;
    return;
  }
  // Keeps other monsters that arrive during the fight from starting a second one.
  mainRoleBeAttack = true;
  if (auto* ren = MainRole->getChildByName("ren")) ren->setUserData(*direction);
  std::weak_ptr<tw::Node> weakEvent = eventNode->shared_from_this();
  const int dir = *direction;
  const int pointType = type;
  // Kept in the scene because the callbacks below read the animation steps and the loot from it
  // after this method has returned.
  fight = std::make_shared<BattleNEW>(round);
  fight->battle(squad, monster, dir, [weak, weakEvent, squad, monster, monsterEntry, squadRen, monsterRen, g, dir,
                                      pointType](bool ok) {
    auto s = stillRunning(weak);
    if (!s) return;
    if (!ok) {
      // The kill was not reported (refused, cancelled, undecodable): the fight state ends.
      s->isInBattle = false;
      s->mainRoleBeAttack = false;
      if (auto n = weakEvent.lock()) s->beAttackNodes.erase(n.get());
      return;
    }
    // The steps are ready only once the fight has reported success, so the director is made here;
    // both figures are assigned before it plays.
    auto director = BattleDirectorNEW::create(s->fight ? s->fight->getBattleAnimationData() : std::vector<BattleStep>{});
    director->setRole(squad, squadRen);
    director->setRole(monster, monsterRen);
    showBattle(director, [weak, weakEvent, squad, monster, monsterEntry, g, dir, pointType]() {
      auto s = stillRunning(weak);
      if (!s) return;
      auto n = weakEvent.lock();
      // Tested before the monster's hp, so a fight that leaves both at zero counts as a defeat.
      // isInBattle stays raised until endStepAfterFailure or the change of scene.
      if (squad->hp <= 0) {
        s->mainRoleBeAttack = false;
        if (n) s->beAttackNodes.erase(n.get());
        s->taskFailed();
        return;
      }
      if (monster->hp <= 0) {
        if (n) s->beAttackNodes.erase(n.get());
        // The order matters: loot is copied, the death triggers run while the point is still on
        // the map, then the point is removed and its cell becomes a loot card or an unused cell.
        const json loot = s->fight ? s->fight->getLootData() : json::object();
        processTriggers(monsterEntry, nullptr, Stage.death);
        s->removeMonsterPoint(g);
        const json card = lootCardOf(loot);
        if (card.is_object()) s->refreshToLootCardPoint(g, card);
        else s->refreshToUnsuedPoint(g);
        s->guideMoment("kill_Monster");
        s->mainRoleBeAttack = false;
        // A dead boss leaves an exit on a cell the squad can enter. It joins the map's data and
        // gets its tile; if no cell is found, nothing is added.
        if (pointType == MAP_POINT_TYPE_BOSS && MAPRANDOM) {
          auto exit = leaveBossExit(*MAPRANDOM, g, [&](GridPos c) { return s->gridIsCanGo(c, "left", MOVE_TYPE_DIRECTED); });
          if (exit) {
            if (s->data) s->data->mapPart.push_back(exit);
            s->createTileToMazeLayer(MapLayerName::event, toTile(GridPos{exit->x, exit->y}),
                                     MAPRANDOM->at(GridPos{exit->x, exit->y}).islock);
          }
        }
      }
      // Reached after a kill and also when both sides survive; the squad returns to the idle pose
      // of the direction it fought in.
      s->isInBattle = false;
      const auto pose = idlePoseOf(dir);
      setPose(s->MainRole.get(), pose.first, pose.second, dir);
    });
  });
}

// ---- The run's end ----

void MapScene::judgeAndShowTaskSuccess() {
  lockCart = true;
  cartStop();
  if (manager) prepareSpoils(manager->getSpoilsDetails());
  // The win screen gets one less than the round counter, the request the counter itself: at round
  // 12 the screen shows 11 steps and the body is built from 12.
  const int steps = round - 1;
  std::weak_ptr<MapScene> weak = weakOf(*this);
  netRequest_TaskCompleteNEW(passCompleteBody(round), [weak, steps](const json& reply, bool ok) {
    auto s = stillRunning(weak);
    // The scene changes only on a successful reply, after the player's books have been updated
    // from it.
    if (!s || !ok) return;
    copyPokedex(reply);
    if (auto win = BattleEndWinScene::create(steps, s->BossPoint, reply))
      tw::Director::getInstance()->replaceScene(win);
  });
}

void MapScene::showTaskFailed() {
  lockCart = true;
  cartStop();
  std::weak_ptr<MapScene> weak = weakOf(*this);
  netRequest_CancelTask([weak](const json&, bool ok) {
    auto s = stillRunning(weak);
    if (!s || !ok) return;
    auto banner = TaskCompleteLayer::create(false);
    if (!banner) return;
    banner->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    banner->setScale(0.01f);
    // Lies above the dialogs, which are added at 10000, and grows from almost nothing to full
    // size.
    s->addChild(banner, 10001);
    banner->runAction(tw::EaseBackOut::create(tw::ScaleTo::create(0.2f, 1.f)));
  });
}

void MapScene::taskFailed() {
  // A second defeat while the first is still being reported is ignored, so one request goes out.
  // The flag is set before the request, which lets an arrival in the same call chain see it and
  // hold its step.
  if (isPlayerDead) return;
  isPlayerDead = true;
  std::weak_ptr<MapScene> weak = weakOf(*this);
  netRequest_TaskFailNew([weak](const json& reply, bool ok) {
    auto s = stillRunning(weak);
    if (!s) return;
    // A failed request does not end the run: the squad counts as alive again and the held step is
    // closed so that play can go on.
    if (!ok) {
      s->isPlayerDead = false;
      s->endStepAfterFailure();
      return;
    }
    if (!s->manager || !s->manager->leftTeam) return;
    const TeamPtr squad = s->manager->leftTeam;
    // The switch is undone first, so that the decision and a revive work on the squad's own
    // attributes and its own maximum hp.
    if (squad->isSwitch) s->restoreMainRoleSwitch();
    const FailureDecision decision = decideFailure(reply, *squad);
    if (decision.revive && decision.card) {
      bool completed = false;
      // Refers to locals of this callback, so usePassiveSkill must call it before returning, and
      // the check below relies on that as well. The card is used up here, at the moment the revive
      // takes effect.
      auto complete = [&]() {
        completed = true;
        if (s->newUILayer) s->newUILayer->refreshTeamData(*squad);
        removeReviveCard(*squad, decision);
        s->isPlayerDead = false;
      };
      if (s->cardModel) s->cardModel->usePassiveSkill(nullptr, squad.get(), decision.card->passive_skill, complete);
      if (!completed) {
        // Without the card model's revive the squad still comes back whole.
        squad->setHp(squad->hpMax);
        complete();
      }
      s->endStepAfterFailure();
      return;
    }
    // No revive: the run is over, and the books are updated before the failure screen takes the
    // scene's place. A reply without a point counts as 0.
    copyPokedex(reply);
    IS_SHOWFAIL = false;
    if (auto failed = BattleEndFailedScene::create(jf::get(reply, "point", json(0))))
      tw::Director::getInstance()->replaceScene(failed);
  });
}

// Gives control back after a defeat that did not end the run, whether it came from a fight or from
// an arrival. It clears the pending attacks too, so a monster still walking does not start a
// postponed fight.
void MapScene::endStepAfterFailure() {
  isInBattle = false;
  mainRoleBeAttack = false;
  beAttackNodes.clear();
  // An arrival held by the failure returned before its mask refresh, so that is made up here; the
  // cell's triggers are not run for this step. The mask takes one-based cells: tile (3, 4) is
  // passed as (4, 5).
  if (stepHeldByFailure) {
    stepHeldByFailure = false;
    refreshFieldMask(ROLEPOSITION.x + 1, ROLEPOSITION.y + 1);
  }
  // Lowered last, once the step's remaining work is done, since this flag is what has kept the
  // taps refused.
  isInAnimAct = false;
}
