// The scene of a map run: the fogged isometric maze drawn from the run's grid, the squad and
// the map points as nodes, the registries of live monsters, traps and pending bombs, the
// night tint, the head-up display and the minimap. One scene per entry into the map; the grid,
// the squad's cell and the run's teams live in the run state, the scene keeps only the nodes
// (its own 50 by 50 table beside the grid) and what lives for its own lifetime.
//
// The scene has no timer of its own for turns; every timer, action and listener it starts is
// owned by one of its nodes and ends with it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "map/map_manager.h"
#include "map/model/map_cell.h"
#include "map/model/map_point.h"
#include "map/model/map_skill_rules.h"
#include "map/model/map_world.h"
#include "map/model/team.h"
#include "map/model/world_tick_rules.h"
#include "platform/scene/node.h"

namespace tw {
class ColorLayer;
class Sprite;
namespace ui {
class Layout;
}
}  // namespace tw
class SmallMapLayerNew;
class MapUILayer;
class GuideModel;
class BattleNEW;
class BattleDirectorNEW;
class PlayerModel;

/// A trap fired by the world tick: the model's record, kept by the scene while it runs.
using MapTrapRecord = TrapRecord;

/// The nodes of one cell, kept by the scene beside the model's grid.
struct MapCellNodes {
  std::shared_ptr<tw::Node> background;
  std::shared_ptr<tw::Node> foreground;
  std::shared_ptr<tw::Node> event;
  std::shared_ptr<tw::Node> npc_node;
  std::shared_ptr<tw::Node>& layer(MapLayerName name);
};

/// The scene is the rules' MapWorld: it registers itself on entry and unregisters on exit, and
/// its registries monster_info, taunt_info and fireArray are the world's lists.
class MapScene : public tw::Scene, public MapWorld, public WorldTickHooks {
 public:
  using json = MapWorld::json;

  /// Builds the scene of the run state's current map (Algorithms of the frame: construct,
  /// initUI, the first fog reveal, the entry handler). `taskResultType` none behaves as 0.
  /// Null without a map grid or map section.
  static std::shared_ptr<MapScene> create(std::optional<int> taskResultType = std::nullopt);
  /// The running scene when it is a map scene, else nullptr.
  static MapScene* running();

  MapScene();
  ~MapScene() override;

  // ---- Frame ----
  void initUI();
  void initTechData();
  /// Places the maze layer so that `p` (maze-layer coordinates) lies at the window's centre.
  void setViewpointCenter(tw::Vec2 p);
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  /// Saves the squad's cell in the run state and clears isInAnimAct.
  void cartStop(bool flag = false);
  /// The freeze or paralysis badge on a unit's node; side "left" also gets the skeleton and
  /// the round counter.
  void addEffect(const std::string& side, tw::Node* node, const Team& team, int skillType);
  void exitScene(int index);
  std::optional<MapManager::CollectResult> collect(MapPoint& point, const json& collections, int timesBefore);
  void refreshMapBg() {}
  std::shared_ptr<tw::Layer> createBgLayer();
  void tile_down(tw::Node* node);
  static void push(int x, int y);
  static void pop();
  static void QueuePush(const json& record);
  static void QueuePop();
  static const std::vector<GridPos>& pointStack();
  static const std::vector<json>& pointQueue();
  /// The background picture's path for the task ("" when the task id is refused).
  static std::string backgroundPathFor(const std::string& taskId);

  // ---- Point nodes ----
  void initEntranceMapPoints();
  void createEntracePoint(const MapPointPtr& point);
  void initMapPoints(const MapPointPtr& point);
  /// False when the point's monster cannot be drawn (team id 0 or not a number).
  bool createMonsterPoint(const MapPointPtr& point, bool registerIt = false) override;
  void createBossPoint(const MapPointPtr& point);
  void createNPCPoint(const MapPointPtr& point, int npcType);
  void createLootCardPoint(const MapPointPtr& point);
  void updateTasksStatus();
  /// Cells are 1-based grid cells.
  void refreshToLootCardPoint(GridPos cell, const json& card);
  void createNewPoint(const json& description);
  void refreshToUnsuedPoint(GridPos cell);
  void removeMonsterPoint(GridPos cell);
  TeamPtr getMonsterTeamData(GridPos cell) const override;
  /// The badge picture for a round and a monster's first-strike flag (nullopt: missing).
  static std::string badgeImageFor(int round, std::optional<bool> isDayFirst);
  // There is no rain effect: the armature it would play is of a format the client does not
  // read, and no flow of the run shows weather on the map.
  /// Lays or refreshes the attack/defence badge on a monster's node.
  void setMonsterBadge(tw::Node* node, const Team& team);

  // ---- Fog and drawing ----
  /// Reveals the locked cells within sight of the 1-based cell (x, y).
  void refreshFieldMask(int x, int y);
  void refreshOneFieldMask(MapCell& cell, int x, int y);
  std::shared_ptr<tw::Node> initMazeLayer();
  void refreshAllWall();
  /// Replaces the layer's node of the 0-based cell by the node of its current code. False when
  /// a monster or boss cannot be drawn for want of a monster team, true otherwise.
  bool createTileToMazeLayer(MapLayerName layer, TilePos cell, bool hidden) override;
  /// The countdown label of a bomb's event node.
  void createBombCountdown(tw::Node* node, const MapPoint& point);
  /// The node of a cell's layer (0-based cell), or nullptr.
  tw::Node* cellNode(TilePos cell, MapLayerName layer) const;
  tw::Node* npcNode(TilePos cell) const;
  MapCellNodes& nodesAt(TilePos cell);

  // ---- The rest of the rules' world ----
  std::optional<int> getCurrentMainRoleDirection() const override;
  std::optional<int> getMonsterDirection(GridPos cell) const override;
  /// In the map, a floor, no wall or furniture, no unit (a monster, a bomb) standing there.
  bool gridIsCanGo(GridPos cell, const std::string& side, int moveType = MOVE_TYPE_STEP) const override;
  void hideEventNode(TilePos cell) override;
  void playCellEffect(const MapCellEffect& effect, std::function<void()> onEnd) override;
  void replaceMonsterFigure(GridPos cell, const std::string& skeleton, const std::string& atlas,
                            int direction) override;
  void showMonsterHp(GridPos cell, double hp) override;
  void drawThrowingTrajectory(const MapMonsterInfo& thrower, GridPos target, const json& skill) override;
  void playFloorBurn(TilePos cell) override;
  /// The monsters' turn (all, or the one on the 1-based cell), through the model's monstersTurn.
  void monstersMove(std::optional<GridPos> cell = std::nullopt) override;
  /// The rules' way in: the mover on the 1-based cell (the squad for side "left"), no player step.
  bool CommonMove(const std::string& side, GridPos mover, int moveType, const MapMoveParams& params) override;
  /// Where a skill lands (the model's landSkill) and its hit through useSkill; false when the
  /// skill cannot act on the cell (a beam stops there). The cast works on the caster's own
  /// record (a card's skill: its charge is spent on it).
  bool damageOnPoint(int kind, TilePos cell, json& skill, bool noRound) override;
  /// The same on a copy of a record the caller keeps as it is.
  bool damageOnPoint(int kind, TilePos cell, const json& skill, bool noRound);

  // ---- Steps, rounds, map points and the run's end (map_scene_turns.cpp) ----
  /// Attaches the squad's tap listener to the maze layer.
  void createTileLayer();
  /// The start of a tap: false (refused) while any busy flag is set or the minimap is open; a
  /// frozen or paralysed squad passes a round in place and refuses the tap too.
  bool tapBegan();
  /// The release of a taken tap (screen points, y upwards): a step toward that quadrant.
  void tapEnded(tw::Vec2 release);
  /// Moves `node` (the squad's for "left") by the move type; true when a move started. A
  /// player step costs a round at the arrival.
  bool commonMove(const std::string& side, tw::Node* node, int moveType, const MapMoveParams& params,
                  bool playerStep);
  /// Plays the step of `path` (destination, origin; 1-based) at index 1; index 0 ends the move.
  void runMoveAct(int index, std::pair<GridPos, GridPos> path, const std::string& side, tw::Node* node, double time,
                  bool teleport, bool playerStep, int moveType);
  /// The latest move's (destination, origin), 1-based; one record for every scene.
  static std::pair<GridPos, GridPos>& lastStep();
  /// The cell's (0-based) point when it triggers in the mode, else empty.
  std::vector<MapPointPtr> getTriggerEvents(TilePos cell, int mode) const;
  void addOneRound(int rounds = 1, bool playerStep = false);
  void restoreMainRoleSwitch();
  /// The world tick's dead monsters, the defeat check and the end of the round's flags.
  void triggerMapBuff();
  /// One map point's behaviour on the squad (facing, then by type).
  void handleMapPointEvent(const MapPointPtr& point);
  void judgeAndShowTaskSuccess();
  void showTaskFailed();
  void taskFailed() override;
  /// A step whose round left the squad dead ends when the failure has been handled (a revive or
  /// a refused report): the fight's flags go, the fog opens and input is taken again.
  void endStepAfterFailure();
  /// Monster nodes that are walking, and those bumped while walking.
  std::set<tw::Node*> walkingNodes, beAttackNodes;
  bool mainRoleBeAttack = false;
  /// The arrival stopped at a defeat and waits for endStepAfterFailure.
  bool stepHeldByFailure = false;
  /// The bump fight under way.
  std::shared_ptr<BattleNEW> fight;

  // ---- Traps, mines and mechanisms (map_scene_mechanisms.cpp) ----
  /// The branch of handleMapPointEvent for door notices, the firecracker, mines, the organ
  /// switch and door, the fragile floor, pressure plates, the spring and the transformation
  /// switch; false for any other point.
  bool handleMechanismPoint(const MapPointPtr& point);
  /// An accepted transformation switch: the squad takes the form for 10 rounds.
  void applyTransformation(const MapPoint& point);
  /// The squad's figure becomes the skeleton "anim/<name>", idling the way it faces, in the
  /// old figure's place.
  void replaceMainRoleFigure(const std::string& name);

  // ---- Tutorial, dialogue and story pages (map_scene_tutorial.cpp) ----
  /// Hands the display and the card bag their ways to the tutorial (taskShower, storyOpener)
  /// and the tutorial its ways to the card bag (guideCardBag).
  void installTutorialHooks();
  /// Shows the guide model's current step (picture, story, dialogue, entry tip or pointer).
  void showTask();
  /// The completion step of the step on screen: save, end of the guide, the next step. An
  /// overlay passes the id of the step it was shown for; it completes nothing once the guide
  /// has moved on from that step.
  void completeGuideStep(long long shownId = 0);
  /// A moment a waiting step names ("Meet_Monster", "kill_Monster", "pick_card",
  /// "close_qualityBoxLayer"): shows the step when the current one waits for it.
  void guideMoment(const std::string& condition);
  /// The end of a squad step: "Meet_Monster" when a registered monster stands at Manhattan
  /// distance exactly 2.
  void guideStepEnded();
  /// The dialogue pages of a table (page number text -> row); the callback runs after the last.
  void createDialogue(const json& pages, std::function<void()> callback = {});
  /// The story pictures in order; the callback runs after the last.
  void createStory(const std::vector<std::string>& paths, std::function<void()> callback = {});
  /// What the tutorial needs of the card bag; the bag's code fills it in. Each may be empty.
  struct GuideCardBag {
    /// The node a pointer step points at: "panel_attribute", "button_close", "dragging_card"
    /// or "CardMainLayer" (the bag itself); null when absent.
    std::function<tw::Node*(const std::string& target)> target;
    /// Opens the bag when the scene has no "CardMainLayer".
    std::function<void()> open;
    /// "Click_ClickCard" done: the first backpack card picked up and shown in full.
    std::function<void()> pickFirstCard;
    /// "Close_CardArea" done: the dragged card back into backpack slot 1, full view closed.
    std::function<void()> putBackCard;
  };
  GuideCardBag guideCardBag;
  /// A pointer step that came before the display existed; shown once the display is built.
  bool guidePointerWaiting = false;
  /// The id of the guide step whose overlay is on screen (0: none).
  long long guideStepOnScreen = 0;
  // ---- Event screens, shops and chests (map_scene_events.cpp) ----
  /// The branches of the points whose outcome the server decides (chest, loot card, river god,
  /// door god, shop, card flip, exchange, blessing, pandora box, riddle); false for any other
  /// point type.
  bool handleEventScreenPoint(const MapPointPtr& point);
  /// Hands the outcome model its presenter: DropItemsLayer pop-ups and the toast.
  void installEffectPresenter();
  /// The cache key of a point: the number of its sameEventPointID ("" without one).
  static std::string eventCacheKey(const MapPoint& point);
  /// The loot card flying to the bag (tests read it until it is removed).
  std::weak_ptr<tw::Node> flyingCard;

  // ---- Fields shared by the map scene's parts ----
  MapManager* manager = nullptr;
  MapSection* data = nullptr;
  std::shared_ptr<CardModel> cardModel;
  /// The data root's guide and player models, taken when the scene is made.
  std::shared_ptr<GuideModel> guideModel;
  std::shared_ptr<PlayerModel> playerModel;
  std::shared_ptr<const json> EventTileTable, MapTileTable, WallTileTable, FurnitureTileTable;
  tw::Size visibleSize;

  std::shared_ptr<tw::Layer> gameLayer;
  std::shared_ptr<tw::Layer> mapEffectLayer;
  std::shared_ptr<tw::Node> mazeLayer;
  std::shared_ptr<tw::ColorLayer> nightLayer;
  std::shared_ptr<tw::ui::Layout> uiLayer;
  std::shared_ptr<MapUILayer> newUILayer;
  std::shared_ptr<SmallMapLayerNew> miniMap;
  std::shared_ptr<tw::Node> MainRole;
  MapPointPtr BossPoint;

  int round = 1;
  int vision = 3;
  int monster_vision = 3;
  int FREEZE_ROUND = 3, PARALYSIS_ROUND = 3, TAUNT_SCOPE = 3, BURNCOUNT = 2, BOMB_FIELD = 3,
      TAUNTTURN = 3, CONDUCT_ELECTRIC_NUM = 3;

  // monster_info, taunt_info and fireArray: the MapWorld lists.
  std::vector<MapMonsterInfo> monster_info_disable;
  std::vector<TilePos> playerMoveHistory;
  std::vector<MapTrapRecord> traps;
  std::vector<GridPos> trapCountdownPoint;
  std::vector<std::shared_ptr<tw::Node>> autoDispearNodes;
  /// The burning animation of each burning cell (0-based cell index x * 50 + y).
  std::map<int, std::shared_ptr<tw::Node>> fireNodes;
  std::set<tw::Node*> moveMonstersTable;
  json shopGoodsInfo = json::object(), turnCardInfo = json::object(), riddleInfo = json::object();
  GridPos currentStepIndex{1, 1};

  /// How the scene was entered (none, 0..3).
  std::optional<int> taskResultType;
  bool isInBattle = false, isInAnimAct = false, isCalc = false, isPlaySkillAnimation = false,
       isInDialogue = false, isInStory = false, isPlayerDead = false, curRoundisTrigger = false,
       lockCart = false;
  /// Counts the squad's moves started; an arrival that started another move leaves the end of
  /// the step (isInAnimAct cleared) to that move's own arrival.
  int squadMoveSerial = 0;

  // ---- Map skills (map_scene_skills.cpp) ----
  /// Applies a skill of `kind` (SKILL_TARGET_*) on the cell (counted from 0). A unit hit runs in
  /// three stages (the amount at once, the amount text's end, the kill report's reply), each
  /// hit holding a ticket of hitsInFlight from its start to its last stage.
  void useSkill(int skillType, json& skill, TilePos cell, int kind, bool noRound, bool noAnimation);
  /// The electric spread from the cell with the record (the model's electricSpread), its hits
  /// and event tiles played in the walk's order.
  void DFS_electricAll(TilePos cell, const json& skill, int count);
  /// Pushes the figure of `side` on `cell` (counted from 0) along `direction`, at most `limit`.
  void blowRole(tw::Node* node, const std::string& side, TilePos cell, int direction, int limit);
  bool isNeedPlaySkillAnimation(TilePos cell) const;
  /// A hit starts and ends: isInBattle follows the tickets out.
  HitsInFlight::Ticket beginHit();
  void endHit(HitsInFlight::Ticket ticket);
  /// The cell's floor turned into `code`: its node drawn anew ("anim/" skeletons at `scale`).
  void drawChangedFloor(TilePos cell, int code, float scale);
  /// An opened door's new event tile `code` drawn on the cell (counted from 0) in place of its
  /// node: the same files as the cell drawing, a skeleton at scale 0.5, raised by the floor.
  void drawOpenedDoor(TilePos cell, int code);
  /// The whole number a hit's roll draws (1..100), from the seeded generator.
  static int skillRoll(int low, int high);
  HitsInFlight hitsInFlight;
  bool isInTriggerMapBuff = false;
  std::vector<MapMonsterInfo> temp_taunt_info;
  /// The cells marked by the latest electric spread.
  std::vector<TilePos> electricResult;
  /// The amount texts and kill reports under way (each dropped when it ends).
  std::vector<std::shared_ptr<BattleDirectorNEW>> skillPresenters;
  std::vector<std::shared_ptr<BattleNEW>> skillFights;

  // ---- The world tick (map_scene_tick.cpp) ----
  /// The hooks of the tick: the scene plays each decision.
  void useSkill(int skillType, const json& skill, TilePos cell, int kind, bool noAnimation) override;
  bool damageOnPoint(int skillType, TilePos cell, const json& skill) override;
  void markBeUseSkill(TilePos cell) override;
  void burnEnds(TilePos cell, std::optional<int> newFloor) override;
  void bombCount(const MapMonsterInfo& bomb, int count) override;
  void bombExplodes(const MapMonsterInfo& bomb, const std::string& element) override;
  void emptyCell(GridPos cell) override;
  void addSkillPowerByType(int skillType, double amount) override;
  void trapLabel(const TrapLabel& label, bool removed) override;
  void trapSound(const std::string& sound) override;
  void trapMoves(const TrapRecord& trap, const TrapPathStep& step, bool fromFogged) override;
  void removeArrow(const ThrowingArrow& arrow) override;
  void monsterDies(const MapMonsterInfo& monster) override;
  /// The "TrapCountdown" label with `count` on the node; the point's cell joins trapCountdownPoint.
  void createtrapCountdown(tw::Node* node, const MapPoint& point, int count);
  void removeThrowingTrajectory(tw::Node* arrow);
  /// The count shown by each trap label (cell index x * 50 + y, counted from 0) and the rounds
  /// left of each arrow node.
  std::map<int, int> trapLabelCounts;
  std::map<const tw::Node*, int> arrowCounts;
  /// The arrow nodes of the tick under way (removeArrow finds them by index).
  std::vector<std::shared_ptr<tw::Node>>* arrowTickNodes_ = nullptr;

  /// Names of images and skeletons refused by the path check (tests read it).
  std::vector<std::string> refusedPaths;

 private:
  void buildRevealedPoints();
  std::array<MapCellNodes, static_cast<std::size_t>(TILE_MAP_WIDTH* TILE_MAP_HEIGHT)> nodes_{};
};
