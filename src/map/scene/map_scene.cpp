/*
 * Draws the running map and keeps its nodes in step with the grid in MAPRANDOM, which holds a code
 * per cell and layer while nodes_ holds the matching nodes. create() fills in manager, data and
 * cardModel, draws floors, walls, the entrance and the boss in initUI, then opens the fog around
 * the squad and draws what was open before. Nearly every change of a cell follows one path: set
 * the cell's code, call createTileToMazeLayer, then fetch the new node with cellNode to decorate
 * it. Grid positions (GridPos) count from 1 and tile positions (TilePos) from 0, so toTile stands
 * between them. Monsters are drawn from the cell but registered separately in monster_info, on
 * which the team lookups depend.
 */
#include "map/scene/map_scene.h"
#include "map/scene/map_resource_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/random.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/scene/block_sprite.h"
#include "map/scene/map_scene_hooks.h"
#include "platform/audio/audio.h"
#include "platform/render/label.h"
#include "platform/render/moving_layer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/layout.h"
#include "run/small_card_layer.h"

using json = nlohmann::json;

namespace {

// One stack for the whole program, created on first use. It belongs to no scene, so positions
// pushed during one MapScene are still there in the next until they are popped.
std::vector<GridPos>& moduleStack() {
  static std::vector<GridPos> s;
  return s;
}
std::vector<json>& moduleQueue() {
  static std::vector<json> q;
  return q;
}

// Column by column: with a height of 20, tile {2, 5} has index 45. Two tiles get different indices
// only while y stays below TILE_MAP_HEIGHT, so callers check MapGrid::inBounds first.
std::size_t cellIndex(TilePos t) {
  return static_cast<std::size_t>(t.x * TILE_MAP_HEIGHT + t.y);
}

bool isFloor(int code) { return code >= TILE_FLOOR_START && code <= TILE_FLOOR_END; }
bool isEvent(int code) { return code >= TILE_EVENT_START && code <= TILE_EVENT_END; }
bool isWall(int code) { return code >= TILE_WALL_START && code <= TILE_WALL_END; }
bool isFurniture(int code) { return code >= TILE_FURNITURE_START && code <= TILE_FURNITURE_END; }

// Picks the points whose tile may carry a countdown label. A taunting firecracker counts only
// while its EventTile is the lit one, so the same point can start to qualify during play.
bool isBombType(const MapPoint& p) {
  const int t = p.partType.value_or(0);
  switch (t) {
    case MAP_POINT_TYPE_NORMALCRACKER: case MAP_POINT_TYPE_FIRECRACKER: case MAP_POINT_TYPE_ICEMINE:
    case MAP_POINT_TYPE_NORMALMINE: case MAP_POINT_TYPE_ICECRACKER: case MAP_POINT_TYPE_ELECTRICMINE:
      return true;
    case MAP_POINT_TYPE_TAUNT_FIRECRACKER:
      return p.EventTile == TILE_LIHGTED_FIRECRACKER;
    default:
      return false;
  }
}

std::string codeKey(int code) { return std::to_string(code); }

// Gives a pointer into the table itself, valid as long as the scene holds that table. An absent
// table, an unknown code and a row that is not an object all give null, so callers need just one
// check.
const json* rowOf(const std::shared_ptr<const json>& table, int code) {
  if (!table || !table->is_object()) return nullptr;
  auto it = table->find(codeKey(code));
  if (it == table->end() || !it->is_object()) return nullptr;
  return &*it;
}

/// The transparent 220 by 340 holder of a monster's figure ("ren").
std::shared_ptr<tw::Node> makeHolder(float w, float h) {
  // Transparent: a sized node that draws nothing (no fill for the software rasteriser).
  auto holder = tw::Node::create();
  // The size matters although nothing is drawn: setMonsterBadge places the badge from it. A 220 by
  // 340 holder gets its badge at x 110, one badge height below 340.
  holder->setContentSize(tw::Size{w, h});
  return holder;
}

/// Skeletons of the scene: a missing or refused data file gives an empty node in its place.
std::shared_ptr<tw::Node> skeletonOrEmpty(MapScene& scene, const std::string& name, const std::string& animation,
                                          bool loop) {
  // This never returns null, so callers position the result and add it as a child without a check.
  // A refused name is kept in refusedPaths; a skeleton that cannot be created leaves just the
  // empty node.
  if (!MapScene_isPlainPath(name)) {
    scene.refusedPaths.push_back(name);
    return tw::Node::create();
  }
  auto s = tw::SkeletonAnimation::createWithFiles(mapPoseDataFile("anim/" + name + ".json"), "anim/" + name + ".atlas", 1.f);
  if (!s) return tw::Node::create();
  if (!animation.empty()) s->setAnimation(0, animation, loop);
  s->advance(0);
  return s;
}

}  // namespace

// ---- Checked names ----

bool MapScene_isPlainPath(const std::string& p) {
  // The map's own names never hold "..", not even inside a part.
  return p.size() <= 200 && p.find("..") == std::string::npos && mapres::isPlainName(p);
}

// The length limit comes on top of the digit test, which needs at least one digit: "10100" passes,
// while "", "12a" and a number of 13 digits are refused.
bool MapScene_isDigits(const std::string& s) { return s.size() <= 12 && mapres::isDigits(s); }

// Returns the slot itself, not a copy, so createTileToMazeLayer can empty and refill it through
// the reference. The separate npc_node cannot be reached this way; every name other than
// background and foreground means the event slot.
std::shared_ptr<tw::Node>& MapCellNodes::layer(MapLayerName name) {
  switch (name) {
    case MapLayerName::background: return background;
    case MapLayerName::foreground: return foreground;
    default: return event;
  }
}

// ---- Construction ----

MapScene* MapScene::running() {
  // Gives null when another kind of scene is running, or none, so the result has to be checked
  // before use.
  auto* s = tw::Director::getInstance()->getRunningScene();
  return dynamic_cast<MapScene*>(s);
}

MapScene::MapScene() {
  setName("MapScene");
  visibleSize = tw::Director::getInstance()->getVisibleSize();
  guideModel = GameData::getInstance().getGuide();
  playerModel = GameData::getInstance().getPlayer();
  // Tile looks, taken whole once; the tables are let go at once.
  auto take = [](auto conf) {
    // The shared pointer is fetched before unload and keeps the table alive for the scene. If
    // there is no dictionary an empty object takes its place, and rowOf then finds no row for any
    // code.
    conf.load();
    auto dict = conf.dictionary();
    conf.unload();
    return dict ? dict : std::make_shared<const json>(json::object());
  };
  EventTileTable = take(EventTileConf());
  MapTileTable = take(MapTileConf());
  WallTileTable = take(WallTileConf());
  FurnitureTileTable = take(FurnitureTileConf());
  // Both generators from the clock: the seeded one takes the time's text, the built-in one
  // the first six characters of that text reversed.
  const std::string now = std::to_string(seedClockSeconds());
  std::string rev(now.rbegin(), now.rend());
  rev = rev.substr(0, 6);
  std::uint32_t seed = 0;
  // For a clock of 1700000123 the reversed text begins with "321000", so the seed is 321000. For
  // 1700000100 it begins with "001000" and the seed is 1000. Six digits at most cannot overflow 32
  // bits. Reversing puts the fastest changing digits first, so runs started seconds apart get very
  // different seeds.
  for (char c : rev)
    if (std::isdigit(static_cast<unsigned char>(c))) seed = seed * 10 + static_cast<std::uint32_t>(c - '0');
  seedStandardRandom(seed);
  random_init();
  // The step current on entering the map; a pointer step waits for the display.
  installTutorialHooks();
  if (IS_GUIDE) showTask();
}

MapScene::~MapScene() = default;

std::shared_ptr<MapScene> MapScene::create(std::optional<int> type) {
  auto& run = MapManager::getInstance();
  // Without a grid or the data of the current scene there is nothing to draw, and the caller gets
  // null instead of a half-built scene.
  if (!MAPRANDOM || !run.getCurrentSceneData()) return nullptr;
  auto scene = std::make_shared<MapScene>();
  // These fields have to be set before initUI: it reads data for the entrance and boss, manager
  // for the saved position and cardModel for the skill bonuses. With data still null,
  // initEntranceMapPoints would return at once and no squad figure would be made.
  scene->manager = &run;
  scene->data = run.getCurrentSceneData();
  scene->cardModel = GameData::getInstance().getCard();
  scene->taskResultType = type;
  scene->initUI();
  scene->createTileLayer();
  // ROLEPOSITION is a tile counted from 0 and the fog works on grid cells counted from 1, hence
  // the added 1: tile {4, 7} is cell (5, 8). initUI must have run, since createEntracePoint sets
  // the position there.
  scene->refreshFieldMask(ROLEPOSITION.x + 1, ROLEPOSITION.y + 1);
  // A scene built again for a run in progress draws the points of the cells revealed before.
  scene->buildRevealedPoints();
  // The handler is stored in the scene itself. Capturing the shared pointer would make the scene
  // own itself, and it would never be freed.
  std::weak_ptr<MapScene> weak = scene;
  scene->registerEventHandler([weak](tw::NodeEvent e) {
    auto s = weak.lock();
    if (!s) return;
    // The rules reach this scene while it runs, and never after.
    if (e == tw::NodeEvent::Enter) MapWorld::setCurrent(s.get());
    if (e == tw::NodeEvent::Exit) MapWorld::clearCurrent(s.get());
  });
  return scene;
}

// "10100" gives "map/battlebg/map_10105.png", while "12a" gives an empty text. initUI takes the
// empty text as a refusal, records the name and uses a fixed picture instead.
std::string MapScene::backgroundPathFor(const std::string& taskId) {
  if (!MapScene_isDigits(taskId)) return "";
  const std::string id = taskId == "10100" ? "10105" : taskId;
  return "map/battlebg/map_" + id + ".png";
}

void MapScene::initUI() {
  // Background picture, covering the screen.
  gameLayer = tw::Layer::create();
  const std::string bgPath = backgroundPathFor(TASK_ID);
  if (bgPath.empty()) refusedPaths.push_back("map/battlebg/map_" + TASK_ID + ".png");
  auto bg = tw::Sprite::create(bgPath.empty() ? std::string("map/battlebg/refused.png") : bgPath);
  const tw::Size ps = bg->getContentSize();
  // The larger of the two ratios covers the whole screen and keeps the proportions. On a 1280 by
  // 720 screen a 1000 by 750 picture has ratios 1.28 and 0.96; at 1.28 it becomes 1280 by 960 and
  // the extra height falls outside. The size test prevents a division by zero for an empty
  // picture.
  if (ps.width > 0 && ps.height > 0)
    bg->setScale(std::max(visibleSize.width / ps.width, visibleSize.height / ps.height));
  bg->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  bg->setName("map_bg");
  gameLayer->addChild(bg);
  addChild(gameLayer, 0);

  // The maze layer has to exist before refreshAllWall and initEntranceMapPoints below.
  // createTileToMazeLayer quietly does nothing without it, and createEntracePoint adds the squad's
  // figure to it without a check.
  mazeLayer = initMazeLayer();
  mazeLayer->setScale(static_cast<float>(TILEMAP_SCALE));
  addChild(mazeLayer, 0);

  mapEffectLayer = tw::Layer::create();
  gameLayer->addChild(mapEffectLayer, 0);

  refreshAllWall();
  initEntranceMapPoints();

  nightLayer = tw::ColorLayer::create(tw::Color4B{0, 0, 0, 100}, visibleSize.width, visibleSize.height);
  nightLayer->setGradient(tw::Color4B{0, 0, 160, 100}, tw::Color4B{0, 0, 0, 100});
  nightLayer->setVisible(false);
  nightLayer->setName("nightLayer");
  addChild(nightLayer, 0);

  uiLayer = tw::ui::Layout::create();
  uiLayer->setContentSize(visibleSize);
  uiLayer->setName("uiLayer");
  addChild(uiLayer, 0);

  MapSceneHooks_buildDisplay(*this);
  installEffectPresenter();
  // Plays the step that the constructor's showTask had to put off because the display was not
  // built yet. The flag is cleared before the call, so if showTask sets it again the new value is
  // not lost.
  if (guidePointerWaiting) {
    guidePointerWaiting = false;
    showTask();
  }
  initTechData();
}

void MapScene::initTechData() {
  // A skill adds something only when its answer starts with true; the second entry is then the
  // bonus. An answer of [true, 2] for "AddFrozenTurn" makes FREEZE_ROUND 5. An answer of [false,
  // 2], a shorter answer or a missing card model leaves it at 3.
  auto techValue = [&](const char* name) -> int {
    if (!cardModel) return 0;
    auto results = cardModel->usePassiveSkill(nullptr, nullptr, json(name), {}, true);
    if (results.size() >= 2 && results[0].is_boolean() && results[0].get<bool>())
      return static_cast<int>(jf::whole(results[1]));
    return 0;
  };
  FREEZE_ROUND = 3 + techValue("AddFrozenTurn");
  PARALYSIS_ROUND = 3 + techValue("UltimateElectric");
  TAUNT_SCOPE = 3;
  BURNCOUNT = 2;
  BOMB_FIELD = 3;
  TAUNTTURN = 3 + techValue("EnhanceSummon");
  CONDUCT_ELECTRIC_NUM = 3;
}

// Moves the layer under the window rather than a camera over it. In a 1280 by 720 window the point
// {1000, 500} puts the layer at {-360, -140}, which brings that point to the middle. The point is
// used as given, without applying the layer's scale.
void MapScene::setViewpointCenter(tw::Vec2 p) {
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  if (mazeLayer) mazeLayer->setPosition(win.width / 2 - p.x, win.height / 2 - p.y);
}

void MapScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  auto& cache = tw::TextureCache::getInstance();
  cache.removeUnusedTextures();
  cache.removeTexturesWithPrefix("anim/");
  if (manager) {
    const json world = manager->getWorldmapIndex();
    if (manager->hasBossInCurrentScene() || (world.is_number() && jf::num(world) == 1))
      tw::Audio::instance().playBackgroundMusic("music/map_milin_loop.mp3", true);
  }
  // A scene opened without a result counts as type 0 and goes on to the exit check. Type 2 leaves
  // before any position is saved, and type 3 only saves it. In the remaining cases the success of
  // the task is judged only if the last battle was at an exit point, and the position is saved
  // first.
  const int type = taskResultType.value_or(0);
  if (type == 2) return;
  if (type == 3) {
    cartStop();
    return;
  }
  if (manager) {
    auto point = manager->getCurrentBattlePoint();
    if (point && point->partIsExit) {
      cartStop();
      MapSceneHooks_judgeAndShowTaskSuccess(*this);
    }
  }
}

void MapScene::onExit() { tw::Scene::onExit(); }

void MapScene::cartStop(bool) {
  // Saves the tile, counted from 0, under the key that createEntracePoint reads when the scene is
  // built again, so the squad returns to where it stopped.
  if (manager) manager->save(json{{"position", {{"x", ROLEPOSITION.x}, {"y", ROLEPOSITION.y}}}});
  isInAnimAct = false;
}

void MapScene::addEffect(const std::string& side, tw::Node* node, const Team& team, int skillType) {
  // The call does nothing without a node or for a skill that is neither ice nor electric. Both
  // electric skills share one picture, one name and the paralysis count.
  if (!node) return;
  std::string picture, name;
  int count = 0;
  if (skillType == SKILL_ICE) {
    picture = "ui/common/freeze_effect.png";
    name = "freeze_anim";
    count = team.freezeRemainRound;
  } else if (skillType == SKILL_ELECTRIC || skillType == SKILL_CONDUCTIVE_ELECTRIC) {
    picture = "ui/common/paralysis_effect.png";
    name = "paralysis_anim";
    count = team.paralysisRemainRound;
  } else {
    return;
  }
  tw::Node* ren = node->getChildByName("ren");
  auto box = tw::Node::create();
  int z = 1;
  // The box copies the frame of the "ren" figure and goes one level above it, so the effect lies
  // over the monster or hero. Without such a figure it keeps a node's default frame and goes in at
  // level 1.
  if (ren) {
    box->setAnchorPoint(ren->getAnchorPoint());
    box->setContentSize(ren->getContentSize());
    box->setPosition(ren->getPosition());
    z = ren->getLocalZOrder() + 1;
  }
  auto pic = tw::Sprite::create(picture);
  const tw::Vec2 at{box->getContentSize().width / 2, box->getContentSize().height / 2 + TILE_FLOOR_THICKNESS};
  pic->setPosition(at);
  box->addChild(pic);
  // Only the left side gets the skeleton and the number of rounds left; the other side shows just
  // the picture. The label is skipped when its font cannot be loaded.
  if (side == "left") {
    auto anim = skeletonOrEmpty(*this, "bingdongEffect", "animation", true);
    anim->setPosition(200, 100);
    box->addChild(anim);
    if (auto label = tw::BitmapLabel::create(std::to_string(count), "ui/fonts/countdown.fnt")) {
      label->setPosition(at.x + 200, at.y + 160);
      box->addChild(label, 0, "remain_round_text");
    }
  }
  // The old effect of the same name goes first, so repeating a freeze renews its count instead of
  // stacking a second box. Freeze and paralysis have different names and can be shown together.
  node->removeChildByName(name);
  node->addChild(box, z, name);
}

void MapScene::exitScene(int index) {
  lockCart = true;
  if (manager) manager->switchScene(index);
}

std::optional<MapManager::CollectResult> MapScene::collect(MapPoint& point, const json& collections, int timesBefore) {
  if (!manager) return std::nullopt;
  return manager->collect(point, collections, timesBefore);
}

std::shared_ptr<tw::Layer> MapScene::createBgLayer() { return tw::Layer::create(); }

// Lifts the node by one window height and lets it fall the same distance, so it ends where it
// stood. With a 720 high window a node at 300 starts from 1020 and is back at 300 after a tenth of
// a second.
void MapScene::tile_down(tw::Node* node) {
  if (!node) return;
  const float h = tw::Director::getInstance()->getWinSize().height;
  node->setPositionY(node->getPositionY() + h);
  node->setVisible(true);
  node->runAction(tw::MoveBy::create(0.1f, tw::Vec2{0, -h}));
}

void MapScene::push(int x, int y) { moduleStack().push_back(GridPos{x, y}); }
void MapScene::pop() {
  if (!moduleStack().empty()) moduleStack().pop_back();
}
// The queue keeps its own deep copy, so later changes to the caller's record do not reach it.
// QueuePop takes from the front, the oldest record first, and does nothing on an empty queue.
void MapScene::QueuePush(const json& record) { moduleQueue().push_back(deepcopy(record)); }
void MapScene::QueuePop() {
  if (!moduleQueue().empty()) moduleQueue().erase(moduleQueue().begin());
}
const std::vector<GridPos>& MapScene::pointStack() { return moduleStack(); }
const std::vector<json>& MapScene::pointQueue() { return moduleQueue(); }

// ---- Point nodes ----

void MapScene::initEntranceMapPoints() {
  // Only the entrance and the boss are placed while the map is still covered. Every other point
  // waits for refreshOneFieldMask to open its cell, or for buildRevealedPoints if the cell was
  // open already. The boss is drawn here but not registered as a monster; that too happens when
  // its cell is revealed or rebuilt.
  if (!data) return;
  for (const auto& p : data->mapPart) {
    if (!p || !p->partType) continue;
    if (*p->partType == MAP_POINT_TYPE_ENTRANCE) createEntracePoint(p);
    else if (*p->partType == MAP_POINT_TYPE_BOSS) createBossPoint(p);
  }
}

void MapScene::createEntracePoint(const MapPointPtr& point) {
  const GridPos entrance{point->x, point->y};
  if (!MapGrid::inBounds(entrance) || !MAPRANDOM) return;
  MAPRANDOM->at(entrance).event.value = TILE_ENTRANCE;
  TilePos start = toTile(entrance);
  if (manager) {
    const json pos = jf::get(manager->load(), "position", json::object());
    const TilePos saved{static_cast<int>(jf::wholeAt(pos, "x")), static_cast<int>(jf::wholeAt(pos, "y"))};
    // A run with no saved position reads as 0, 0 and fails this test, so the squad starts at the
    // entrance. With {4, 7} saved it starts at that tile, provided the tile is on the map.
    if (saved.x > 0 && saved.y > 0 && MapGrid::inBounds(saved)) start = saved;
  }
  ROLEPOSITION = start;
  playerMoveHistory.insert(playerMoveHistory.begin(), start);

  MainRole = makeHolder(120, 256);
  MainRole->setName("MainRole");
  auto ren = skeletonOrEmpty(*this, "xiaoming", "z_daiji", true);
  ren->setPosition(TILE_WIDTH / 2.f, 256 / 2.f - 60);
  ren->setUserData(DIRECTION.LEFT_DOWN);
  MainRole->addChild(ren, 0, "ren");
  tw::Vec2 at = tileToPosition(start);
  at.y += TILE_FLOOR_THICKNESS;
  MainRole->setPosition(at);
  mazeLayer->addChild(MainRole);
  setOrder(mazeLayer.get(), MainRole.get(), start.x, start.y, TILE_MAIN_ROLE);
  setViewpointCenter(tw::Vec2{at.x + static_cast<float>(TILE_WIDTH * TILEMAP_SCALE / 2),
                              at.y + static_cast<float>(TILE_HEIGHT * TILEMAP_SCALE / 2)});
  // Comes last to undo the entrance code set at the top and to drop the point, so the reveal of
  // this cell finds no point in it. The squad's figure is unaffected: it is a child of the maze
  // layer and is not kept in any cell slot.
  refreshToUnsuedPoint(entrance);
}

void MapScene::initMapPoints(const MapPointPtr& point) {
  if (!point || !point->partType || !MAPRANDOM) return;
  const GridPos g{point->x, point->y};
  if (!MapGrid::inBounds(g)) return;
  switch (*point->partType) {
    case MAP_POINT_TYPE_ENTRANCE: return;
    // Drawn without registration, because refreshOneFieldMask, which calls this on a reveal,
    // registers the monster itself right afterwards.
    case MAP_POINT_TYPE_MONSTER: createMonsterPoint(point, false); return;
    case MAP_POINT_TYPE_BOSS: createBossPoint(point); return;
    case MAP_POINT_TYPE_FEEDER_NPCEVENT: createNPCPoint(point, MAP_POINT_TYPE_FEEDER_NPCEVENT); return;
    default: break;
  }
  MapCell& cell = MAPRANDOM->at(g);
  // A disabled point is given the unused code but still goes through the redraw, which takes away
  // any node drawn for it earlier.
  cell.event.value = point->isEnable.value_or(false) ? point->EventTile : TILE_UNUSED;
  createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
}

// Draws the monster and, on request, registers its team and adds the badge. The result is false
// for a position off the map, for an enabled point without a usable team id, and, when
// registering, if the manager returns no right-hand team. A disabled point sets the unused code in
// the cell.
bool MapScene::createMonsterPoint(const MapPointPtr& point, bool registerIt) {
  if (!point || !MAPRANDOM) return false;
  const GridPos g{point->x, point->y};
  if (!MapGrid::inBounds(g)) return false;
  MapCell& cell = MAPRANDOM->at(g);
  const bool enabled = point->isEnable.value_or(false);
  cell.event.value = enabled ? TILE_MONSTER : TILE_UNUSED;
  if (!createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock)) return false;
  if (registerIt && manager) {
    auto info = manager->getBattleInfo(*point);
    if (!info.right) return false;
    monster_info.push_back(MapMonsterInfo{point, info.right, nullptr});
    if (auto* node = cellNode(toTile(g), MapLayerName::event)) {
      setMonsterBadge(node, *info.right);
      if (info.immunityMarkDue) MapSceneHooks_immunityMark(*this, node);
    }
  }
  return true;
}

// Rounds run in cycles of ten: 1 to 5 are day, 6 to 9 and 0 are night. The attack icon appears
// when the team's preferred half matches the current one. Round 13 gives 3, so a day-first team
// shows attack and a night-first team defence. The last round of a half may have its own picture:
// 5 for attack, 0 for defence. An unset preference always shows defence, and the added 10 keeps
// negative rounds within 0 to 9.
std::string MapScene::badgeImageFor(int round, std::optional<bool> isDayFirst) {
  const int r = ((round % 10) + 10) % 10;
  const bool day = r >= 1 && r <= 5;
  const bool first = isDayFirst.has_value() && ((day && *isDayFirst) || (!day && !*isDayFirst));
  if (first) return r == 5 ? "ui/common/icon_atk2_combatpack_fighting.png" : "ui/common/icon_common_atk.png";
  return r == 0 ? "ui/common/icon_def2_combatpack_fighting.png" : "ui/common/icon_common_def.png";
}

// An existing badge is updated in place, otherwise one is built under the names "attribute" and
// "value", which showMonsterHp also looks up. The badge is a child of the event node and is lost
// whenever that tile is redrawn, so it has to be set after createTileToMazeLayer, never before.
// Hit points are rounded to the nearest whole number, so 12.5 shows 13.
void MapScene::setMonsterBadge(tw::Node* node, const Team& team) {
  if (!node) return;
  const std::string image = badgeImageFor(round, team.isDayFirst);
  if (auto* old = node->getChildByName("attribute")) {
    if (auto* s = dynamic_cast<tw::Sprite*>(old)) s->setTexture(image);
    if (auto* v = old->getChildByName<tw::Label>("value"))
      v->setString(std::to_string(static_cast<long long>(std::llround(team.getHp()))));
    return;
  }
  auto pic = tw::Sprite::create(image);
  const tw::Size ns = node->getContentSize(), ps = pic->getContentSize();
  pic->setPosition(ns.width / 2, ns.height - ps.height);
  const std::string font = tw::Files::instance().exists("ui/fonts/jiancuyuan.ttf") ? "ui/fonts/jiancuyuan.ttf" : "";
  auto value = tw::Label::create(std::to_string(static_cast<long long>(std::llround(team.getHp()))), font, 20);
  value->setPosition(ps.width / 2, ps.height / 2);
  pic->addChild(value, 0, "value");
  node->addChild(pic, 1, "attribute");
}

void MapScene::createBossPoint(const MapPointPtr& point) {
  if (!point || !MAPRANDOM) return;
  const GridPos g{point->x, point->y};
  if (!MapGrid::inBounds(g)) return;
  MapCell& cell = MAPRANDOM->at(g);
  // A disabled boss only has its code cleared: nothing is drawn and BossPoint keeps its earlier
  // value.
  if (!point->isEnable.value_or(false)) {
    cell.event.value = TILE_UNUSED;
    return;
  }
  cell.event.value = TILE_BOSS;
  BossPoint = point;
  createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
}

void MapScene::createNPCPoint(const MapPointPtr& point, int) {
  if (!point || !MAPRANDOM) return;
  const GridPos g{point->x, point->y};
  if (!MapGrid::inBounds(g)) return;
  MapCell& cell = MAPRANDOM->at(g);
  const TilePos t = toTile(g);
  cell.event.value = TILE_UNUSED;
  if (!point->isEnable.value_or(false)) {
    createTileToMazeLayer(MapLayerName::event, t, cell.islock);
    return;
  }
  // The cell's code holds only the mark of the NPC, while the figure is a sprite of its own in
  // npc_node. That is why updateTasksStatus can redraw the mark without touching the figure.
  cell.event.value = MapSceneHooks_npcMark(*this, *point);
  createTileToMazeLayer(MapLayerName::event, t, cell.islock);
  auto npc = tw::Sprite::create("ui/cart/map_eventpoint_npc_2.png");
  npc->setAnchorPoint(tw::Vec2{0, 0});
  tw::Vec2 at = tileToPosition(t);
  at.y += TILE_FLOOR_THICKNESS;
  npc->setPosition(at);
  npc->setVisible(!cell.islock);
  RoleInitAttrsConf roles;
  std::string clazz;
  // The icon is optional: if the table does not load, the row is missing or it names no icon, the
  // NPC simply stands without one. Only a name that is present and not plain is recorded and
  // replaced.
  if (roles.load())
    if (const json* row = roles.get(ConfId(point->activeItem))) clazz = jf::textAt(*row, "clazzIcon");
  if (!clazz.empty()) {
    if (!MapScene_isPlainPath(clazz)) {
      refusedPaths.push_back(clazz);
      clazz = "ui/common/refused.png";
    }
    auto icon = tw::Sprite::create(clazz);
    icon->setPosition(npc->getContentSize().width / 2, npc->getContentSize().height / 2 - 60);
    icon->setScale(0.5f);
    npc->addChild(icon, 0, "clazzIcon");
  }
  auto& slot = nodesAt(t).npc_node;
  // The old sprite has to leave the maze layer before the slot takes the new one. Otherwise the
  // layer would still hold and draw it, with nothing left here that could reach it.
  if (slot) slot->removeFromParent();
  slot = npc;
  mazeLayer->addChild(npc);
  setOrder(mazeLayer.get(), npc.get(), t.x, t.y, TILE_EVENT_START);
}

void MapScene::createLootCardPoint(const MapPointPtr& point) {
  if (!point || !MAPRANDOM) return;
  const GridPos g{point->x, point->y};
  if (!MapGrid::inBounds(g)) return;
  MapCell& cell = MAPRANDOM->at(g);
  cell.event.value = point->isEnable.value_or(false) ? TILE_LOOT_CARD : TILE_UNUSED;
  createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
}

void MapScene::updateTasksStatus() {
  if (!data || !MAPRANDOM) return;
  for (const auto& p : data->mapPart) {
    if (!p || p->partType != MAP_POINT_TYPE_FEEDER_NPCEVENT) continue;
    const GridPos g{p->x, p->y};
    if (!MapGrid::inBounds(g)) continue;
    MapCell& cell = MAPRANDOM->at(g);
    // The mark is cleared before the hook is asked, so an NPC with nothing to report loses its old
    // mark. A published task is the exception: its mark stays until the hook returns another one.
    if (cell.event.value != TILE_FEEDER_NPCPUBLISHTASK) cell.event.value = TILE_UNUSED;
    if (auto mark = MapSceneHooks_feederMark(*this, *p)) cell.event.value = *mark;
    createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
  }
}

void MapScene::refreshToLootCardPoint(GridPos g, const json& card) {
  if (!MAPRANDOM || !MapGrid::inBounds(g)) return;
  auto p = std::make_shared<MapPoint>();
  p->activeItem = "";
  p->isEnable = true;
  p->locationTag = "";
  p->partIsExit = false;
  p->partMonsterTeam = "1000001";
  p->pointVariety = MAP_POINT_VARIETY_STEP_ON;
  p->partType = MAP_POINT_TYPE_LOOT_CARD;
  p->itemValue = card;
  p->x = g.x;
  p->y = g.y;
  // The point goes into the cell before the drawing call, because createTileToMazeLayer reads the
  // card from cell.point->itemValue. A point already in the cell is replaced.
  MAPRANDOM->at(g).point = p;
  createLootCardPoint(p);
}

void MapScene::createNewPoint(const json& d) {
  if (!MAPRANDOM || !d.is_object()) return;
  const GridPos g{static_cast<int>(jf::wholeAt(d, "x")), static_cast<int>(jf::wholeAt(d, "y"))};
  if (!MapGrid::inBounds(g)) return;
  auto p = std::make_shared<MapPoint>();
  p->activeItem = "";
  p->isEnable = true;
  p->locationTag = "";
  if (jf::isNum(jf::get(d, "partType"))) p->partType = static_cast<int>(jf::wholeAt(d, "partType"));
  const json team = jf::get(d, "partMonsterTeam", json(""));
  // The team may come as a text or as a number: 1000001 and "1000001" both end as the text
  // "1000001". Any other type gives an empty team, for which no monster figure is made.
  p->partMonsterTeam = team.is_string() ? team.get<std::string>() : team.is_number() ? team.dump() : "";
  p->partIsExit = jf::flagAt(d, "partIsExit");
  p->itemValue = jf::get(d, "itemValue");
  p->pointVariety = jf::isNum(jf::get(d, "pointVariety")) ? static_cast<int>(jf::wholeAt(d, "pointVariety"))
                                                           : MAP_POINT_VARIETY_ADJACENT_AND_CLICK;
  p->x = g.x;
  p->y = g.y;
  MapCell& cell = MAPRANDOM->at(g);
  // Only the point is replaced. The event code stays as it is, so the redraw shows whatever code
  // the cell already holds.
  cell.point = p;
  createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
}

void MapScene::refreshToUnsuedPoint(GridPos g) {
  if (!MAPRANDOM || !MapGrid::inBounds(g)) return;
  MapCell& cell = MAPRANDOM->at(g);
  cell.event.value = TILE_UNUSED;
  createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
  // The point is dropped after the redraw, so createTileToMazeLayer still sees it. For a MOVEROAD
  // point with a drawn tile this means that the tile stays.
  cell.point.reset();
}

// Takes a registered monster off the map together with what belongs to it: thrown markers, the
// bombs it laid and its figure. A position without a registered monster changes nothing. The code
// and the point of the monster's own cell are left as they are, for the caller to clear.
void MapScene::removeMonsterPoint(GridPos g) {
  auto it = std::find_if(monster_info.begin(), monster_info.end(), [&](const MapMonsterInfo& m) {
    return m.point && m.point->x == g.x && m.point->y == g.y;
  });
  if (it == monster_info.end()) return;
  const TeamPtr team = it->team;
  // Thrown-mine markers of this monster.
  autoDispearNodes.erase(std::remove_if(autoDispearNodes.begin(), autoDispearNodes.end(),
                                        [&](const std::shared_ptr<tw::Node>& n) {
                                          if (!n) return true;
                                          // A marker carries its owner's team as user data, and
                                          // that shared pointer is what ties it to this monster.
                                          // Empty entries are cleaned out in the same pass.
                                          const auto* owner = std::any_cast<TeamPtr>(&n->userData());
                                          if (owner && *owner == team) {
                                            n->removeFromParent();
                                            return true;
                                          }
                                          return false;
                                        }),
                         autoDispearNodes.end());
  // Bombs it laid go without a blast.
  std::vector<GridPos> puppets;
  taunt_info.erase(std::remove_if(taunt_info.begin(), taunt_info.end(),
                                  [&](const MapMonsterInfo& t) {
                                    if (t.source_point && t.source_point->x == g.x && t.source_point->y == g.y) {
                                      // The cells are only collected here and cleared after the
                                      // erase, so taunt_info is not in the middle of being
                                      // rearranged while tiles are redrawn.
                                      if (t.point) puppets.push_back(GridPos{t.point->x, t.point->y});
                                      return true;
                                    }
                                    return false;
                                  }),
                   taunt_info.end());
  for (const auto& c : puppets) refreshToUnsuedPoint(c);
  if (MapGrid::inBounds(g)) {
    auto& node = nodesAt(toTile(g)).event;
    if (node) {
      // The table is keyed by the node's address, so the entry has to go while the node still
      // exists. Left behind, it would refer to a freed node, or to a new one that happens to get
      // the same address.
      moveMonstersTable.erase(node.get());
      node->removeFromParent();
      node.reset();
    }
  }
  // Searches again instead of reusing the first iterator, so the erase stays valid whatever the
  // calls in between did to the vector.
  it = std::find_if(monster_info.begin(), monster_info.end(), [&](const MapMonsterInfo& m) {
    return m.point && m.point->x == g.x && m.point->y == g.y;
  });
  if (it != monster_info.end()) monster_info.erase(it);
}

TeamPtr MapScene::getMonsterTeamData(GridPos g) const {
  // Looks at active monsters only: one held in monster_info_disable gives null here.
  for (const auto& m : monster_info)
    if (m.point && m.point->x == g.x && m.point->y == g.y) return m.team;
  return nullptr;
}

// ---- Fog and drawing ----

void MapScene::refreshFieldMask(int x, int y) {
  if (!MAPRANDOM) return;
  // The visible area is a diamond, not a square: the steps in x and y together may not exceed
  // vision. A vision of 2 covers rows of 1, 3, 5, 3 and 1 cells, 13 in all.
  for (int dx = -vision; dx <= vision; ++dx) {
    const int span = vision - std::abs(dx);
    for (int dy = -span; dy <= span; ++dy) {
      const GridPos g{x + dx, y + dy};
      if (!MapGrid::inBounds(g)) continue;
      MapCell& cell = MAPRANDOM->at(g);
      // An open cell is skipped entirely, so it does not rise again and its point is not set up a
      // second time.
      if (!cell.islock) continue;
      refreshOneFieldMask(cell, g.x, g.y);
      const int fg = cell.foreground.value;
      if (fg == 0) continue;
      const json* row = rowOf(FurnitureTileTable, fg);
      if (!row) continue;
      // A piece of furniture can cover several cells, listed as offsets such as "-2,1". Revealing
      // its own cell opens those too, even beyond the squad's vision, so the piece does not stand
      // half in fog. Entries that do not parse or lie more than 50 cells away are ignored.
      const json loc = jf::get(*row, "location", json::array());
      if (!loc.is_array()) continue;
      for (const auto& entry : loc) {
        if (!entry.is_string() || entry.get<std::string>().empty()) continue;
        const auto parts = stringSplit(entry.get<std::string>(), ",");
        if (parts.size() != 2) continue;
        const auto px = IntegerFormattedString::getIntegerFormat(parts[0]);
        const auto py = IntegerFormattedString::getIntegerFormat(parts[1]);
        if (!px || !py || std::llabs(*px) > 50 || std::llabs(*py) > 50) continue;
        // The sign is taken from the text and applied to the absolute value, so the result is
        // right whether or not the parser keeps the minus. At cell (10, 10) the entry "-2,1" opens
        // (8, 11).
        const bool negX = stringTrim(parts[0]).rfind('-', 0) == 0, negY = stringTrim(parts[1]).rfind('-', 0) == 0;
        const GridPos f{g.x + static_cast<int>(negX ? -std::llabs(*px) : *px),
                        g.y + static_cast<int>(negY ? -std::llabs(*py) : *py)};
        if (!MapGrid::inBounds(f)) continue;
        MapCell& other = MAPRANDOM->at(f);
        // Opens just that cell and does not follow furniture standing there, so one reveal cannot
        // spread from piece to piece.
        if (other.islock) refreshOneFieldMask(other, f.x, f.y);
      }
    }
  }
}

void MapScene::refreshOneFieldMask(MapCell& cell, int x, int y) {
  const GridPos g{x, y};
  if (!MapGrid::inBounds(g)) return;
  const TilePos t = toTile(g);
  // Must come before initMapPoints, whose drawing calls pass islock on as the hidden flag. Set
  // later, the new event node would be created invisible.
  cell.islock = false;
  if (cell.hasPoint()) initMapPoints(cell.point);
  auto rise = [](tw::Node* n) {
    if (!n) return;
    // The node is first lowered by the floor thickness, then raised by the same amount, so it
    // settles exactly at its drawn position. It also becomes visible here, so nodes that must stay
    // hidden may not pass through this.
    n->setPositionY(n->getPositionY() - TILE_FLOOR_THICKNESS);
    n->setVisible(true);
    n->runAction(tw::MoveBy::create(0.1f, tw::Vec2{0, static_cast<float>(TILE_FLOOR_THICKNESS)}));
  };
  // A reference to the slots, not to the nodes: if the event tile is redrawn further down, n.event
  // is already the new node when it is raised at the end.
  MapCellNodes& n = nodesAt(t);
  rise(n.background.get());
  rise(n.foreground.get());
  rise(n.npc_node.get());
  if (cell.hasPoint()) {
    auto p = cell.point;
    const int type = p->partType.value_or(0);
    // The team lookup keeps a monster that is already registered from being entered in
    // monster_info again.
    if ((type == MAP_POINT_TYPE_MONSTER || type == MAP_POINT_TYPE_BOSS) && !getMonsterTeamData(g) && manager) {
      auto info = manager->getBattleInfo(*p);
      if (info.right) {
        bool enabled = p->isEnable.value_or(false);
        if (enabled) {
          monster_info.push_back(MapMonsterInfo{p, info.right, nullptr});
        } else {
          // A disabled monster may wake as it is revealed. A value of 10 or more needs a round
          // after SECOND_REFRESH_BOSS_TURN; a smaller one needs FIRST_REFRESH_BOSS_TURN to have
          // been reached. Without a value neither test can hold, and the monster goes to the
          // disabled list.
          const int enhance = p->isNeedEnhance.value_or(-1);
          const bool late = p->isNeedEnhance && round > SECOND_REFRESH_BOSS_TURN && enhance >= 10;
          const bool early = p->isNeedEnhance && round >= FIRST_REFRESH_BOSS_TURN && enhance < 10;
          if (late || early) {
            p->isEnable = true;
            enabled = true;
            monster_info.push_back(MapMonsterInfo{p, info.right, nullptr});
          } else {
            monster_info_disable.push_back(MapMonsterInfo{p, info.right, nullptr});
          }
          // A monster that was disabled on entry has no figure yet, so it is drawn now under the
          // monster code, a woken boss included. If it stays disabled, the figure is there but
          // invisible.
          cell.event.value = TILE_MONSTER;
          createTileToMazeLayer(MapLayerName::event, t, false);
          if (auto* ev = cellNode(t, MapLayerName::event)) ev->setVisible(enabled);
        }
        if (auto* ev = cellNode(t, MapLayerName::event)) {
          setMonsterBadge(ev, *info.right);
          if (info.immunityMarkDue) MapSceneHooks_immunityMark(*this, ev);
        }
      }
    }
    // Only enabled points rise. Raising a disabled monster would make it visible.
    if (p->isEnable.value_or(false)) rise(n.event.get());
  }
  MapSceneHooks_revealOnMinimap(*this, t);
}

std::shared_ptr<tw::Node> MapScene::initMazeLayer() {
  // Its draws, moved by whole pixels as the map scrolls, are partly copied from the last frame.
  auto layer = tw::MovingLayer::create();
  layer->setName("mazeLayer");
  // The touch listener of the squad's steps comes with the stepping code.
  return layer;
}

void MapScene::refreshAllWall() {
  if (!MAPRANDOM) return;
  // Covered cells get their nodes as well, only invisible, so a later reveal merely has to show
  // and raise them. Grid cell (1, 1) becomes tile {0, 0}.
  for (int x = 1; x <= TILE_MAP_WIDTH; ++x)
    for (int y = 1; y <= TILE_MAP_HEIGHT; ++y)
      createTileToMazeLayer(MapLayerName::background, TilePos{x - 1, y - 1}, MAPRANDOM->at(x, y).islock);
  for (int x = 1; x <= TILE_MAP_WIDTH; ++x)
    for (int y = 1; y <= TILE_MAP_HEIGHT; ++y)
      createTileToMazeLayer(MapLayerName::foreground, TilePos{x - 1, y - 1}, MAPRANDOM->at(x, y).islock);
}

namespace {

// Links a new floor or wall block with the blocks around it that its outline may overlap: each
// then leaves out what the other, drawn later, hides (the order and looks are checked as drawn).
void linkBlockCovers(const MapScene& scene, TilePos t, const std::shared_ptr<BlockSprite>& block) {
  const tw::Rect box = block->getBoundingBox();
  for (int a = -3; a <= 3; ++a)
    for (int b = -3; b <= 3; ++b) {
      // Keeps the cells roughly along one diagonal, twelve at most: (2, 2) passes, (2, 3) fails
      // because its sum is 5, and (1, -1) fails because its difference is 2. The box test below
      // then settles which of them really overlap.
      if (std::abs(a - b) > 1 || std::abs(a + b) > 4 || (a == 0 && b == 0)) continue;
      const TilePos n{t.x + a, t.y + b};
      for (MapLayerName layer : {MapLayerName::background, MapLayerName::foreground}) {
        auto* other = dynamic_cast<BlockSprite*>(scene.cellNode(n, layer));
        // Bounding boxes are given in the parent's coordinates, so comparing them makes sense only
        // between children of the same layer. Neighbours off the map have come back as null by
        // now.
        if (!other || other->getParent() != block->getParent()) continue;
        const tw::Rect ob = other->getBoundingBox();
        // Boxes that only touch at an edge do not count as overlapping.
        if (ob.getMinX() >= box.getMaxX() || ob.getMaxX() <= box.getMinX() || ob.getMinY() >= box.getMaxY() ||
            ob.getMaxY() <= box.getMinY())
          continue;
        auto shared = std::static_pointer_cast<BlockSprite>(other->shared_from_this());
        // Linked both ways, because either block may be the one drawn later.
        block->addCover(shared);
        shared->addCover(block);
      }
    }
  // The other layer's block of the same cell.
  for (MapLayerName layer : {MapLayerName::background, MapLayerName::foreground}) {
    auto* other = dynamic_cast<BlockSprite*>(scene.cellNode(t, layer));
    // The new block is already in its slot when this runs, so the loop meets it too and must not
    // link it to itself.
    if (!other || other == block.get() || other->getParent() != block->getParent()) continue;
    auto shared = std::static_pointer_cast<BlockSprite>(other->shared_from_this());
    block->addCover(shared);
    shared->addCover(block);
  }
}

}  // namespace

// Rebuilds one layer of one cell from its code: the old node goes, a new one is made, placed,
// ordered and stored in the slot. True does not promise a node, since an empty code or one without
// a table row also gives true with an empty slot; callers ask cellNode. False means a monster or
// boss code for which no figure could be made, and by then the old node is gone as well.
bool MapScene::createTileToMazeLayer(MapLayerName layerName, TilePos t, bool hidden) {
  if (!MAPRANDOM || !MapGrid::inBounds(t) || !mazeLayer) return true;
  MapCell& cell = MAPRANDOM->atTile(t);
  MapCellNodes& nodes = nodesAt(t);
  // Once the tile of a MOVEROAD point is drawn, this cell is not rebuilt again, whichever layer is
  // asked for.
  if (cell.hasPoint() && cell.point->partType == MAP_POINT_TYPE_MOVEROAD && nodes.event) return true;
  auto& slot = nodes.layer(layerName);
  if (slot) {
    moveMonstersTable.erase(slot.get());
    slot->removeFromParent();
    slot.reset();
  }
  const int code = cell.layer(layerName).value;
  std::shared_ptr<tw::Node> node;
  std::shared_ptr<tw::Node> npcHead;
  tw::Vec2 offset{0, 0};
  bool eventTile = false;

  auto fromRow = [&](const json& row, bool block = false) -> std::shared_ptr<tw::Node> {
    if (jf::flagAt(row, "isSpine")) {
      auto s = skeletonOrEmpty(*this, jf::textAt(row, "spineName"), "z_daiji", true);
      s->setPosition(TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f);
      auto holder = tw::Node::create();
      holder->setUserData(true);  // a skeleton look: head icons move back by half a tile
      holder->addChild(s, 0, "spine");
      return holder;
    }
    std::string image = jf::textAt(row, "image");
    if (!MapScene_isPlainPath(image)) {
      refusedPaths.push_back(image);
      image = "tile/refused.png";
    }
    if (block) return BlockSprite::create(image);
    return tw::Sprite::create(image);
  };
  auto monsterFigure = [&](const MapPointPtr& p) -> std::shared_ptr<tw::Node> {
    if (!p) return nullptr;
    const std::string& teamId = p->partMonsterTeam;
    // A team id of nothing but zeros stands for no team, "000" as well as "0", and so gives no
    // figure.
    if (!MapScene_isDigits(teamId) || teamId == "0" || std::all_of(teamId.begin(), teamId.end(), [](char c) { return c == '0'; }))
      return nullptr;
    auto teams = MonsterTeamConf::create(teamId);
    std::string spine;
    // The look is found in two steps: the team's row names its first monster, and that monster's
    // row names the skeleton. If either step fails the figure is still made, with the name
    // "monster_missing", so only a bad team id makes the drawing fail.
    if (teams->load())
      if (const json* row = teams->get(ConfId(teamId))) {
        const json first = jf::get(*row, "monster1", json(""));
        auto monsters = MonstersConf::create(first);
        if (monsters->load())
          if (const json* m = monsters->get(ConfId(first))) spine = jf::textAt(*m, "spineName");
      }
    auto holder = makeHolder(220, 340);
    // Values 51 to 100 face the viewer and 1 to 50 face away, an even chance. The roll happens on
    // each drawing, so redrawing a monster may turn it. The direction goes into the user data,
    // where getMonsterDirection reads it.
    const bool front = standardRandom(1, 100) > 50;
    auto ren = skeletonOrEmpty(*this, spine.empty() ? std::string("monster_missing") : spine,
                               front ? "z_daiji" : "f_daiji", true);
    ren->setPosition(TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f + TILE_FLOOR_THICKNESS);
    ren->setUserData(front ? DIRECTION.LEFT_DOWN : DIRECTION.LEFT_UP);
    holder->addChild(ren, 0, "ren");
    return holder;
  };

  if (isFloor(code)) {
    if (const json* row = rowOf(MapTileTable, code)) node = fromRow(*row, true);
  } else if (isWall(code)) {
    if (const json* row = rowOf(WallTileTable, code)) node = fromRow(*row, true);
    offset.y = TILE_FLOOR_THICKNESS;
  } else if (isFurniture(code)) {
    if (const json* row = rowOf(FurnitureTileTable, code)) node = fromRow(*row);
    offset.y = TILE_FLOOR_THICKNESS;
  } else if (isEvent(code)) {
    eventTile = true;
    if (const json* row = rowOf(EventTileTable, code)) node = fromRow(*row);
    offset.y = TILE_FLOOR_THICKNESS;
    if (node && cell.hasPoint()) {
      const MapPointPtr& p = cell.point;
      const int type = p->partType.value_or(0);
      // One record per trap point: drawing its tile again keeps the record it has.
      const bool known = std::any_of(traps.begin(), traps.end(), [&](const MapTrapRecord& r) { return r.point == p; });
      if (!known)
        if (auto trap = makeTrapFor(p)) traps.push_back(std::move(*trap));
      const char* head = type == MAP_POINT_TYPE_SHOP       ? "ui/common/icon_npchead_2.png"
                         : type == MAP_POINT_TYPE_RIVERGOD ? "ui/common/icon_npchead_3.png"
                         : type == MAP_POINT_TYPE_RIDDLE   ? "ui/common/icon_npchead_1.png"
                         : type == MAP_POINT_TYPE_EXCHANGE ? "ui/common/icon_npchead_4.png"
                                                           : nullptr;
      if (head) {
        auto icon = tw::Sprite::create(head);
        icon->setAnchorPoint(tw::Vec2{0, 0});
        // fromRow sets user data only on skeleton looks, so its mere presence tells them from
        // pictures here.
        const bool spine = node->userData().has_value();
        icon->setPosition(spine ? tw::Vec2{-TILE_WIDTH / 2.f, -TILE_HEIGHT / 2.f} : tw::Vec2{0, 0});
        icon->setName("npc_head");
        npcHead = icon;
      }
    }
  } else if (code == TILE_MONSTER) {
    MapPointPtr p;
    if (cell.hasPoint()) p = cell.point;
    node = monsterFigure(p);
    if (!node) return false;
  } else if (code == TILE_BOSS) {
    // A disabled boss counts as drawn with nothing shown. This differs from the monster code
    // above, which makes a figure without looking at isEnable.
    if (!cell.hasPoint() || !cell.point->isEnable.value_or(false)) return true;
    node = monsterFigure(cell.point);
    if (!node) return false;
  } else if (code == TILE_EXIT) {
    node = tw::Sprite::create("map/tilemap/tile_" + codeKey(code) + ".png");
    offset.y = 70;
  } else if (code == TILE_PUPPET || code == TILE_PUPPET_BOMB) {
    auto s = skeletonOrEmpty(*this, code == TILE_PUPPET ? "chaofeng" : "zhadanren", "z_daiji", true);
    s->setPosition(TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f);
    auto holder = tw::Node::create();
    holder->addChild(s, 0, "spine");
    node = holder;
    offset.y = TILE_FLOOR_THICKNESS;
  } else if (code == TILE_LOOT_CARD) {
    CardPtr card;
    // Reads the record that refreshToLootCardPoint put into the point. Without an object there the
    // card stays null, and the small card layer is created from null.
    if (cell.hasPoint() && cell.point->itemValue.is_object()) {
      const json& v = cell.point->itemValue;
      card = CardData::fromServer(jf::textAt(v, "sid"), jf::get(v, "data", json::object()));
    }
    node = SmallCardLayer::create(card.get());
    node->setScale(0.7f);
    offset = tw::Vec2{70, 70 + TILE_FLOOR_THICKNESS};
  }
  if (!node) return true;

  tw::Vec2 at = tileToPosition(t);
  at.x += offset.x;
  at.y += offset.y;
  node->setAnchorPoint(tw::Vec2{0, 0});
  node->setPosition(at);
  node->setVisible(!hidden);
  mazeLayer->addChild(node);
  setOrder(mazeLayer.get(), node.get(), t.x, t.y, code);
  if (npcHead) node->addChild(npcHead, 1);
  // The card hops up by 30 and then drops by 50, so it comes to rest 20 below the place where it
  // was put.
  if (code == TILE_LOOT_CARD)
    node->runAction(tw::Sequence::create(tw::MoveBy::create(0.1f, tw::Vec2{0, 30}),
                                         tw::MoveBy::create(0.2f, tw::Vec2{0, -50})));
  if (eventTile && cell.hasPoint() && isBombType(*cell.point) && cell.point->countToDisapear)
    createBombCountdown(node.get(), *cell.point);
  // The slot is filled before the covers are linked, so the block can already be found through
  // cellNode.
  slot = node;
  if (auto block = std::dynamic_pointer_cast<BlockSprite>(node)) linkBlockCovers(*this, t, block);
  return true;
}

void MapScene::createBombCountdown(tw::Node* node, const MapPoint& point) {
  if (!node || !point.countToDisapear) return;
  auto label = tw::BitmapLabel::create(std::to_string(*point.countToDisapear), "ui/fonts/countdown.fnt");
  // Without the font there is no label, and one shown before stays, since the old label is removed
  // only after this check.
  if (!label) return;
  const tw::Size s = node->getContentSize();
  label->setPosition(s.width / 2, s.height / 2);
  node->removeChildByName("BombCountdown");
  node->addChild(label, 2, "BombCountdown");
}

// The pointer is only borrowed: it is good until that layer of the cell is drawn again or cleared,
// so it should be fetched anew after each redraw.
tw::Node* MapScene::cellNode(TilePos t, MapLayerName layer) const {
  if (!MapGrid::inBounds(t)) return nullptr;
  const MapCellNodes& n = nodes_[cellIndex(t)];
  switch (layer) {
    case MapLayerName::background: return n.background.get();
    case MapLayerName::foreground: return n.foreground.get();
    default: return n.event.get();
  }
}

tw::Node* MapScene::npcNode(TilePos t) const {
  return MapGrid::inBounds(t) ? nodes_[cellIndex(t)].npc_node.get() : nullptr;
}

MapCellNodes& MapScene::nodesAt(TilePos t) {
  static MapCellNodes none;
  if (!MapGrid::inBounds(t)) {
    // A position off the map gets a shared blank set of slots, emptied on each such call. Callers
    // can write to it without harming a real cell, but nothing stored there lasts.
    none = MapCellNodes{};
    return none;
  }
  return nodes_[cellIndex(t)];
}

void MapScene::buildRevealedPoints() {
  if (!MAPRANDOM) return;
  // Cells revealed before this scene was built (the first reveal only opens locked ones): their
  // points are drawn from the cell's current code, their monsters registered.
  for (int x = 1; x <= TILE_MAP_WIDTH; ++x)
    for (int y = 1; y <= TILE_MAP_HEIGHT; ++y) {
      MapCell& cell = MAPRANDOM->at(x, y);
      // Covered cells are left to refreshOneFieldMask, which sets up their points when they open.
      if (cell.islock || !cell.hasPoint()) continue;
      const TilePos t{x - 1, y - 1};
      const GridPos g{x, y};
      const MapPointPtr p = cell.point;
      const int type = p->partType.value_or(0);
      if (type == MAP_POINT_TYPE_ENTRANCE) continue;
      if (type == MAP_POINT_TYPE_MONSTER || type == MAP_POINT_TYPE_BOSS) {
        if (getMonsterTeamData(g)) continue;  // this scene's own reveal registered it
        // Only ordinary monsters are drawn here, because initEntranceMapPoints has already drawn
        // an enabled boss.
        if (type == MAP_POINT_TYPE_MONSTER) createMonsterPoint(p, false);
        if (!manager) continue;
        auto info = manager->getBattleInfo(*p);
        if (!info.right) continue;
        if (p->isEnable.value_or(false)) {
          monster_info.push_back(MapMonsterInfo{p, info.right, nullptr});
        } else {
          monster_info_disable.push_back(MapMonsterInfo{p, info.right, nullptr});
          // A disabled monster gets a hidden figure, as on a reveal. The waking rounds are not
          // checked here.
          cell.event.value = TILE_MONSTER;
          createTileToMazeLayer(MapLayerName::event, t, true);
        }
        if (auto* ev = cellNode(t, MapLayerName::event)) {
          setMonsterBadge(ev, *info.right);
          if (info.immunityMarkDue) MapSceneHooks_immunityMark(*this, ev);
        }
        continue;
      }
      // Drawing again would replace a node that is still rising from this scene's own reveal.
      if (cellNode(t, MapLayerName::event) || npcNode(t)) continue;  // drawn by this scene's reveal
      if (type == MAP_POINT_TYPE_FEEDER_NPCEVENT) {
        createNPCPoint(p, type);
        continue;
      }
      // Any other point keeps the code it has now (a loot card, an exit, a lit firecracker).
      createTileToMazeLayer(MapLayerName::event, t, false);
    }
}

// ---- The rest of the rules' world ----

std::optional<int> MapScene::getCurrentMainRoleDirection() const {
  if (!MainRole) return std::nullopt;
  auto* ren = MainRole->getChildByName("ren");
  if (!ren) return std::nullopt;
  // any_cast matches the stored type exactly, so anything other than an int gives no direction
  // instead of a converted value.
  if (const int* d = std::any_cast<int>(&ren->userData())) return *d;
  return std::nullopt;
}

std::optional<int> MapScene::getMonsterDirection(GridPos g) const {
  if (!MapGrid::inBounds(g)) return std::nullopt;
  auto* node = cellNode(toTile(g), MapLayerName::event);
  auto* ren = node ? node->getChildByName("ren") : nullptr;
  if (!ren) return std::nullopt;
  if (const int* d = std::any_cast<int>(&ren->userData())) return *d;
  return std::nullopt;
}

void MapScene::hideEventNode(TilePos t) {
  // Only hides the node: the cell's code, its point and the slot stay, and a later redraw can show
  // the tile again.
  if (auto* n = cellNode(t, MapLayerName::event)) n->setVisible(false);
}

void MapScene::playCellEffect(const MapCellEffect& effect, std::function<void()> onEnd) {
  const bool plain = MapScene_isPlainPath(effect.skeleton) && MapScene_isPlainPath(effect.atlas);
  std::shared_ptr<tw::SkeletonAnimation> anim;
  if (plain && MapGrid::inBounds(effect.cell) && mazeLayer)
    anim = tw::SkeletonAnimation::createWithFiles(effect.skeleton, effect.atlas, 1.f);
  if (!plain) refusedPaths.push_back(effect.skeleton);
  // Rules may be waiting for the end of the effect, so onEnd is called even when nothing can be
  // played. In that case it runs before this method returns.
  if (!anim || !anim->hasAnimation(effect.animation)) {
    if (onEnd) onEnd();
    return;
  }
  const TilePos t = toTile(effect.cell);
  tw::Vec2 at = tileToPosition(t);
  at.x += TILE_WIDTH / 2.f;
  at.y += TILE_FLOOR_THICKNESS + static_cast<float>(effect.raise);
  anim->setPosition(at);
  anim->setAnimation(0, effect.animation, false);
  mazeLayer->addChild(anim);
  setOrder(mazeLayer.get(), anim.get(), t.x, t.y, TILE_MAIN_ROLE);
  // The listener holds the node weakly: it ends with the node, and runs once.
  std::weak_ptr<tw::Node> weak = anim;
  // Both listeners hold their own copy of finish, so the flag is shared through a pointer. With a
  // plain captured bool each copy would have its own, and onEnd could run twice.
  auto done = std::make_shared<bool>(false);
  auto finish = [weak, done, onEnd]() {
    if (*done) return;
    *done = true;
    // Removal goes through an action instead of a direct call, because this code runs inside a
    // listener of the very node that is to go.
    if (auto n = weak.lock()) n->runAction(tw::RemoveSelf::create());
    if (onEnd) onEnd();
  };
  anim->setEventListener([finish](int, const std::string&, const tw::SkeletonEvent& e) {
    // Any event name containing "end" finishes the effect, for example "attack_end".
    if (e.name.find("end") != std::string::npos) finish();
  });
  // An animation without its "end" event still ends.
  anim->setCompleteListener([finish](int, const std::string&, int) { finish(); });
}

void MapScene::replaceMonsterFigure(GridPos g, const std::string& skeleton, const std::string& atlas, int direction) {
  if (!MapGrid::inBounds(g)) return;
  auto* node = cellNode(toTile(g), MapLayerName::event);
  if (!node) return;
  // Here skeleton and atlas are whole paths, not the bare names that skeletonOrEmpty completes
  // with "anim/" and the endings.
  if (!MapScene_isPlainPath(skeleton) || !MapScene_isPlainPath(atlas)) {
    refusedPaths.push_back(skeleton);
    return;
  }
  auto anim = tw::SkeletonAnimation::createWithFiles(mapPoseDataFile(skeleton), atlas, 1.f);
  // The new figure is loaded before the old one is touched, so a failed load leaves the monster
  // looking as it did.
  if (!anim) return;
  // Two animations serve four directions: the downward ones use the front view, the upward ones
  // the back view, and the right-hand ones are mirrored. RIGHT_UP is therefore "f_daiji" with an x
  // scale of -1.
  const bool front = direction == DIRECTION.LEFT_DOWN || direction == DIRECTION.RIGHT_DOWN;
  anim->setAnimation(0, front ? "z_daiji" : "f_daiji", true);
  anim->advance(0);
  if (direction == DIRECTION.RIGHT_DOWN || direction == DIRECTION.RIGHT_UP) anim->setScaleX(-1);
  anim->setUserData(direction);
  tw::Vec2 at{TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f + TILE_FLOOR_THICKNESS};
  int z = 0;
  // The new figure takes over place and level of the old one. Both are read before the removal,
  // after which the old node may no longer exist.
  if (auto* old = node->getChildByName("ren")) {
    at = old->getPosition();
    z = old->getLocalZOrder();
    node->removeChild(old);
  }
  anim->setPosition(at);
  node->addChild(anim, z, "ren");
}

// Changes only the number on the badge, not the team's own hit points. Nothing happens when the
// cell has no badge.
void MapScene::showMonsterHp(GridPos g, double hp) {
  if (!MapGrid::inBounds(g)) return;
  auto* node = cellNode(toTile(g), MapLayerName::event);
  auto* badge = node ? node->getChildByName("attribute") : nullptr;
  if (auto* v = badge ? badge->getChildByName<tw::Label>("value") : nullptr)
    v->setString(std::to_string(static_cast<long long>(std::llround(hp))));
}

void MapScene::playFloorBurn(TilePos t) {
  if (!MapGrid::inBounds(t) || !mazeLayer) return;
  const int key = static_cast<int>(cellIndex(t));
  // One fire per cell, keyed by the cell's index: burning the same floor again replaces the flames
  // instead of adding a second set.
  auto& slot = fireNodes[key];
  if (slot) slot->removeFromParent();
  auto anim = skeletonOrEmpty(*this, "huoyan", "animation", true);
  tw::Vec2 at = tileToPosition(t);
  at.x += TILE_WIDTH / 2.f;
  // The middle of the floor's top face, above its thickness.
  at.y += TILE_FLOOR_THICKNESS + TILE_HEIGHT / 2.f;
  anim->setPosition(at);
  mazeLayer->addChild(anim);
  setOrder(mazeLayer.get(), anim.get(), t.x, t.y, TILE_EVENT_START);
  slot = anim;
}

