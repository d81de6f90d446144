// The world tick on the scene: triggerMapBuff hands the scene's lists to the model's
// runWorldTick and plays what it decides through the WorldTickHooks the scene implements (the
// hits, the burnt floors, the bombs' labels and blasts, the trap labels, the moving traps, the
// arrows, the dead monsters). The trap labels and the throwing arrows live here too.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/utils.h"
#include "data/json_fields.h"
#include "map/model/card_model.h"
#include "map/model/stage.h"
#include "map/model/triggers.h"
#include "map/model/world_tick_rules.h"
#include "map/scene/map_scene.h"
#include "platform/audio/audio.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"

using json = nlohmann::json;

namespace {

// Packs a cell into one int, unique only while y stays within 0..TILE_MAP_HEIGHT - 1; x = 2, y = 3
// gives 2 * TILE_MAP_HEIGHT + 3. fireNodes and trapLabelCounts both use it as their key.
int cellKey(TilePos t) { return t.x * TILE_MAP_HEIGHT + t.y; }

}  // namespace

// Runs one tick in three steps: snapshot the scene's lists, let runWorldTick call back into the
// hooks below, then merge what the walked copies and the live lists each gained or lost.
void MapScene::triggerMapBuff() {
  if (!MAPRANDOM) return;
  isInTriggerMapBuff = true;
  const TeamPtr squad = manager ? manager->leftTeam : nullptr;
  CardModel* cards = cardModel.get();

  WorldTickEnv env;
  env.grid = MAPRANDOM.get();
  env.squad = ROLEPOSITION;
  env.floorTable = MapTileTable.get();
  env.eventTable = EventTileTable.get();
  // Evaluated only when the model calls it, unlike the card lookup below, which is done up front.
  // An empty or non-boolean answer counts as no resistance.
  env.fireResistPassive = [cards, squad]() {
    if (!cards || !squad) return false;
    const auto r = cards->usePassiveSkill(nullptr, squad.get(), json("FireResist"));
    return !r.empty() && r[0].is_boolean() && r[0].get<bool>();
  };
  env.fireResistCard = squad && squad->getAvaliablePassiveSkillCard("FireResist");
  if (cards) {
    const auto r = cards->usePassiveSkill(nullptr, nullptr, json("EnhanceSummon"), {}, true);
    env.enhanceSummon = !r.empty() && r[0].is_boolean() && r[0].get<bool>();
  }
  env.bombField = BOMB_FIELD;
  env.squadHp = squad ? squad->hp : 1;
  env.showFail = IS_SHOWFAIL;

  // The trap labels and arrows as the model's records; the traps walked on a list of their own
  // (a trap point drawn while the tick runs registers into `traps`, merged afterwards).
  std::vector<TrapLabel> labels;
  // A label with no stored count starts at 3.
  for (const GridPos& g : trapCountdownPoint) {
    const auto it = trapLabelCounts.find(cellKey(toTile(g)));
    labels.push_back(TrapLabel{g, it == trapLabelCounts.end() ? 3 : it->second});
  }
  // The position in this copy becomes the arrow's id. Hooks may erase from autoDispearNodes during
  // the tick, so the copy keeps both the indices and the nodes valid.
  std::vector<std::shared_ptr<tw::Node>> arrowNodes = autoDispearNodes;
  std::vector<ThrowingArrow> arrows;
  for (std::size_t i = 0; i < arrowNodes.size(); ++i) {
    const auto it = arrowCounts.find(arrowNodes[i].get());
    ThrowingArrow a;
    a.id = static_cast<int>(i);
    a.countToDisapear = it == arrowCounts.end() ? 2 : it->second;
    // The pointer form of any_cast yields null when the user data is not exactly a TeamPtr, and
    // team_data then keeps its default.
    if (arrowNodes[i])
      if (const auto* owner = std::any_cast<TeamPtr>(&arrowNodes[i]->userData())) a.team_data = *owner;
    arrows.push_back(a);
  }
  // The list stays for the drawing's check of known trap points; the tick walks a copy.
  std::vector<TrapRecord> walking = traps;
  // Entries of `traps` from this index on were registered while the tick ran.
  const std::size_t known = traps.size();

  WorldTickLists lists;
  lists.fireArray = &fireArray;
  lists.taunt_info = &taunt_info;
  lists.temp_taunt_info = &temp_taunt_info;
  lists.traps = &walking;
  lists.trapCountdownPoint = &labels;
  lists.autoDispearNodes = &arrows;
  // A copy too, so changes the hooks make to monster_info do not disturb the walk.
  const std::vector<MapMonsterInfo> monsters = monster_info;
  lists.monster_info = &monsters;
  // removeArrow resolves ids through this pointer. It refers to a local vector, so it has to be
  // null again once the tick returns.
  arrowTickNodes_ = &arrowNodes;
  runWorldTick(env, lists, *this);
  arrowTickNodes_ = nullptr;

  // With known = 3 and five traps now in the list, entries 3 and 4 are considered, and each is
  // appended unless the walked list already holds its point. The earlier entries come from
  // `walking` alone, so the model's moves and removals win.
  for (std::size_t i = known; i < traps.size(); ++i)
    if (std::none_of(walking.begin(), walking.end(), [&](const TrapRecord& w) { return w.point && w.point == traps[i].point; }))
      walking.push_back(std::move(traps[i]));
  traps.swap(walking);
  // The rounds left of the arrows still drawn (a removed monster took its own arrows along).
  for (const ThrowingArrow& a : arrows) {
    // Counts are written back only for arrows still in autoDispearNodes. An arrow drawn during the
    // tick is not in the snapshot and keeps the count it was created with.
    if (a.id < 0 || static_cast<std::size_t>(a.id) >= arrowNodes.size() || !arrowNodes[a.id]) continue;
    const tw::Node* n = arrowNodes[a.id].get();
    if (std::any_of(autoDispearNodes.begin(), autoDispearNodes.end(), [n](const auto& m) { return m.get() == n; }))
      arrowCounts[n] = a.countToDisapear;
  }
  // The keys are raw pointers, so entries of departed nodes must go; a later node allocated at the
  // same address would otherwise inherit the old count.
  for (auto it = arrowCounts.begin(); it != arrowCounts.end();)
    it = std::any_of(autoDispearNodes.begin(), autoDispearNodes.end(), [&](const auto& m) { return m.get() == it->first; })
             ? std::next(it)
             : arrowCounts.erase(it);

  // Cleared as soon as the model returns; moves and blasts started by the hooks can still be
  // animating.
  isInTriggerMapBuff = false;
  curRoundisTrigger = false;
}

// ---- The hooks ----

void MapScene::useSkill(int skillType, const json& skill, TilePos cell, int kind, bool noAnimation) {
  // The longer overload gets a local copy, so the model's json stays as it was whatever happens to
  // it there.
  json copy = skill;
  useSkill(skillType, copy, cell, kind, true, noAnimation);
}

bool MapScene::damageOnPoint(int skillType, TilePos cell, const json& skill) {
  return damageOnPoint(skillType, cell, skill, true);
}

void MapScene::markBeUseSkill(TilePos cell) {
  if (MAPRANDOM && MapGrid::inBounds(cell)) MAPRANDOM->atTile(cell).isBeUseSkill = true;
}

// Without a new floor only the flame node goes and the floor drawing is left alone.
void MapScene::burnEnds(TilePos cell, std::optional<int> newFloor) {
  if (newFloor) drawChangedFloor(cell, *newFloor, 1.f);
  const auto it = fireNodes.find(cellKey(cell));
  if (it != fireNodes.end()) {
    if (it->second) it->second->removeFromParent();
    fireNodes.erase(it);
  }
}

// Updates an existing label only; a cell without a "BombCountdown" child is left as it is.
void MapScene::bombCount(const MapMonsterInfo& bomb, int count) {
  if (!bomb.point) return;
  const GridPos g{bomb.point->x, bomb.point->y};
  if (!MapGrid::inBounds(g)) return;
  auto* node = cellNode(toTile(g), MapLayerName::event);
  if (auto* label = node ? node->getChildByName<tw::BitmapLabel>("BombCountdown") : nullptr)
    label->setString(std::to_string(count));
}

void MapScene::bombExplodes(const MapMonsterInfo& bomb, const std::string& element) {
  if (!bomb.point) return;
  tw::Audio::instance().playEffect("sound/ui/boom.wav");
  const std::string base = element == "fire" || element == "ice" ? "anim/baozha"
                           : element == "electric"               ? "anim/dian"
                                                                 : "anim/baozhanormal";
  MapCellEffect effect;
  effect.skeleton = base + ".json";
  effect.atlas = base + ".atlas";
  effect.animation = "animation";
  effect.cell = GridPos{bomb.point->x, bomb.point->y};
  // The blast is a hit in flight until its effect ends.
  isPlaySkillAnimation = true;
  // The callback captures this blast's own ticket, so overlapping blasts each end their own hit.
  // The weak pointer keeps a running effect from prolonging the scene's life.
  const auto ticket = beginHit();
  std::weak_ptr<MapScene> weak = std::static_pointer_cast<MapScene>(shared_from_this());
  playCellEffect(effect, [weak, ticket]() {
    auto s = weak.lock();
    if (!s) return;
    s->isPlaySkillAnimation = false;
    s->endHit(ticket);
  });
}

void MapScene::emptyCell(GridPos cell) { refreshToUnsuedPoint(cell); }

void MapScene::addSkillPowerByType(int skillType, double amount) {
  if (manager && manager->leftTeam) manager->leftTeam->addSkillPowerByType(skillType, amount);
}

// Removal must clear the child label, the point and the stored count together. An update stores
// the count even when the cell has no node, because the next tick starts from it.
void MapScene::trapLabel(const TrapLabel& label, bool removed) {
  if (!MapGrid::inBounds(label.cell)) return;
  const TilePos t = toTile(label.cell);
  auto* node = cellNode(t, MapLayerName::event);
  if (removed) {
    if (node) node->removeChildByName("TrapCountdown");
    trapCountdownPoint.erase(std::remove(trapCountdownPoint.begin(), trapCountdownPoint.end(), label.cell),
                             trapCountdownPoint.end());
    trapLabelCounts.erase(cellKey(t));
    return;
  }
  trapLabelCounts[cellKey(t)] = label.count;
  if (auto* l = node ? node->getChildByName<tw::BitmapLabel>("TrapCountdown") : nullptr)
    l->setString(std::to_string(label.count));
}

void MapScene::trapSound(const std::string& sound) {
  if (!sound.empty()) tw::Audio::instance().playEffect(sound);
}

// Hands the node over to the target cell's slot at once and lets the picture follow by animation,
// so lookups by cell see the new place before the move ends.
void MapScene::trapMoves(const TrapRecord&, const TrapPathStep& step, bool fromFogged) {
  if (!MAPRANDOM || !MapGrid::inBounds(step.from) || !MapGrid::inBounds(step.to) || !mazeLayer) return;
  auto& fromSlot = nodesAt(toTile(step.from)).event;
  // A second owner, which keeps the node reachable after fromSlot is reset.
  auto node = fromSlot;
  if (!node) return;
  // When both cells are the same the two slots are one, and the reset would drop the node just
  // stored.
  if (step.to != step.from) {
    auto& toSlot = nodesAt(toTile(step.to)).event;
    if (toSlot && toSlot != node) toSlot->removeFromParent();
    toSlot = node;
    fromSlot.reset();
  }
  setOrder(mazeLayer.get(), node.get(), step.from.x - 1, step.from.y - 1, TILE_EVENT_START);
  const tw::Vec2 a = tileToPosition(toTile(step.from)), b = tileToPosition(toTile(step.to));
  // Moves by the difference between the tiles, preserving the node's own offset: from tile (100,
  // 40) to (164, 40), a node at (100, 50) ends at (164, 50).
  const tw::Vec2 to{node->getPosition().x + b.x - a.x, node->getPosition().y + b.y - a.y};
  // Read now and applied on arrival, so a trap entering a locked cell is seen moving and then
  // hidden.
  const bool hideAfter = MAPRANDOM->at(step.to).islock;
  // The node owns its actions, so a strong pointer in the callback would form a cycle while the
  // action lives.
  std::weak_ptr<tw::Node> weakNode = node;
  auto arrived = tw::CallFunc::create([weakNode, hideAfter]() {
    if (auto n = weakNode.lock()) n->setVisible(!hideAfter);
  });
  if (fromFogged) {
    node->runAction(tw::Sequence::create(tw::FadeOut::create(0.1f), tw::MoveTo::create(0.2f, to),
                                         tw::FadeIn::create(0.1f), arrived));
  } else {
    node->setVisible(true);
    node->runAction(tw::Sequence::create(tw::MoveTo::create(0.2f, to), arrived));
  }
}

// Does nothing outside a tick, when no snapshot is set for the id to index.
void MapScene::removeArrow(const ThrowingArrow& arrow) {
  if (!arrowTickNodes_ || arrow.id < 0 || static_cast<std::size_t>(arrow.id) >= arrowTickNodes_->size()) return;
  removeThrowingTrajectory((*arrowTickNodes_)[arrow.id].get());
}

void MapScene::monsterDies(const MapMonsterInfo& m) {
  if (!m.point) return;
  // Death triggers run first, while the monster's point has not yet been removed and its cell not
  // yet reset.
  processTriggers(m, nullptr, Stage.death);
  const GridPos g{m.point->x, m.point->y};
  removeMonsterPoint(g);
  refreshToUnsuedPoint(g);
}

// ---- Labels and arrows ----

void MapScene::createtrapCountdown(tw::Node* node, const MapPoint& point, int count) {
  const GridPos g{point.x, point.y};
  if (!MapGrid::inBounds(g)) return;
  if (node) {
    node->removeChildByName("TrapCountdown");
    if (auto label = tw::BitmapLabel::create(std::to_string(count), "ui/fonts/countdown.fnt")) {
      const tw::Size s = node->getContentSize();
      label->setPosition(s.width / 2, s.height / 2);
      node->addChild(label, 2, "TrapCountdown");
    }
  }
  if (std::find(trapCountdownPoint.begin(), trapCountdownPoint.end(), g) == trapCountdownPoint.end())
    trapCountdownPoint.push_back(g);
  trapLabelCounts[cellKey(toTile(g))] = count;
}

void MapScene::drawThrowingTrajectory(const MapMonsterInfo& thrower, GridPos target, const json& skill) {
  if (!MapGrid::inBounds(target) || !mazeLayer || !thrower.point) return;
  const int eventType = skill.is_object() && skill.contains("eventType") && skill["eventType"].is_number()
                            ? skill["eventType"].get<int>()
                            : 0;
  // The pictures are known before the line's width is.
  const auto pictures = throwingTrajectory(GridPos{thrower.point->x, thrower.point->y}, target, eventType, 1.0);
  if (!pictures) return;
  auto line = tw::Sprite::create(pictures->lineImage);
  auto arrow = tw::Sprite::create(pictures->arrowImage);
  if (!line || !arrow) return;
  // The second pass needs the real line width for its scale; the minimum of 1 keeps an empty
  // picture from passing zero.
  const double width = std::max(1.0, static_cast<double>(line->getContentSize().width));
  const auto look = throwingTrajectory(GridPos{thrower.point->x, thrower.point->y}, target, eventType, width);
  if (!look) return;
  auto holder = tw::Node::create();
  holder->setContentSize(mazeLayer->getContentSize());
  holder->setAnchorPoint(tw::Vec2{0, 0});
  // Anchored at the middle of its left edge, so rotation and stretching pivot on the start point.
  line->setAnchorPoint(tw::Vec2{0, 0.5f});
  line->setPosition(static_cast<float>(look->startX), static_cast<float>(look->startY));
  line->setRotation(static_cast<float>(look->rotation));
  line->setScaleX(static_cast<float>(look->scaleX));
  arrow->setPosition(static_cast<float>(look->endX), static_cast<float>(look->endY));
  holder->addChild(line);
  holder->addChild(arrow);
  // triggerMapBuff reads the owner back from here as a TeamPtr, so the stored type has to match.
  holder->setUserData(thrower.team);
  mazeLayer->addChild(holder);
  setOrder(mazeLayer.get(), holder.get(), look->orderCell.x, look->orderCell.y, TILE_EVENT_START);
  autoDispearNodes.push_back(holder);
  // Two rounds, the same value triggerMapBuff falls back on when an arrow has no entry.
  arrowCounts[holder.get()] = 2;
}

void MapScene::removeThrowingTrajectory(tw::Node* arrow) {
  if (!arrow) return;
  arrowCounts.erase(arrow);
  // Holds the node through the rest of the function, since the list and the parent may be its last
  // owners.
  auto keep = arrow->shared_from_this();
  autoDispearNodes.erase(std::remove_if(autoDispearNodes.begin(), autoDispearNodes.end(),
                                        [arrow](const std::shared_ptr<tw::Node>& n) { return n.get() == arrow; }),
                         autoDispearNodes.end());
  arrow->stopAllActions();
  arrow->removeFromParent();
}
