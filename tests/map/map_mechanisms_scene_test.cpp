// The mechanisms on the running map scene of the tutorial map, against the local server on
// loopback: the organ door opened in fog and out of it, a mine of value 0 and one that goes
// off, the plate armed twice, the spring's landing and the transformation switch's request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/kit_loopback.h"
#include "../support/input_script.h"
#include "map/model/card_data.h"
#include "map/model/map_mechanisms.h"
#include "map/model/map_step_rules.h"
#include "ui/kindly_reminder_layer.h"
#include "platform/render/label.h"
#include "map/scene/map_scene.h"
#include "map_scene_support.h"
#include "platform/skeleton/skeleton_animation.h"
#include "ui/common_dialogs.h"
#include "ui/guide_model.h"

namespace {

using scenetest::json;

// Opens the tutorial map with a loopback server behind it. Tests put a mechanism into the grid and
// mostly trigger it by calling handleMapPointEvent directly, without walking the squad there, then
// read the grid, the scene's flags and its child nodes.
class MechanismSceneTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    setGuideSwitch(false);
    TASK_ID = "10100";
    scene = open();
    ASSERT_NE(scene, nullptr);
  }
  // Pumps the client and advances the scene by a sixtieth of a second until the condition holds.
  // The default limit is ten seconds of scene time, and the condition is tested once more after
  // the last step.
  bool frames(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      client->wait(2);
      step(1.f / 60);
    }
    return done();
  }
  /// A free floor cell (1-based) that the squad may enter, at least `from` cells from the squad.
  GridPos freeCell(int from = 3, std::optional<bool> fogged = std::nullopt) {
    const GridPos squad = toGrid(ROLEPOSITION);
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) {
        const GridPos g{x, y};
        // Cells that already hold a point are passed over, so place() does not overwrite a
        // mechanism of the map or one placed earlier in the test.
        if (manhattan(g, squad) < from || grid().at(g).hasPoint()) continue;
        // Staying within 3 to 48 leaves two cells to each edge, so the ring of eight around a
        // plate lies wholly on the map.
        if (x < 3 || y < 3 || x > 48 || y > 48) continue;
        const MapCell& cell = grid().at(g);
        if (fogged && cell.islock != *fogged) continue;
        // A fogged cell is not walkable yet: a floor without wall will do.
        if (cell.islock ? (cell.background.value <= 0 || cell.background.value > 1000 || cell.foreground.value != 0)
                        : !scene->gridIsCanGo(g, "left", 1))
          continue;
        return g;
      }
    // The failure is recorded but does not stop the test; the returned cell only satisfies the
    // signature.
    ADD_FAILURE() << "no free cell";
    return {1, 1};
  }
  // Enters the point in the grid cell, the event tile and the scene's point list, and only then
  // draws it, since the tile has to be in the cell by that time. The cell's own fog state is
  // passed along.
  MapPointPtr place(GridPos g, int type, int tile, json value = nullptr) {
    auto p = std::make_shared<MapPoint>();
    p->partType = type;
    p->x = g.x;
    p->y = g.y;
    p->EventTile = tile;
    p->itemValue = std::move(value);
    p->isEnable = true;
    grid().at(g).point = p;
    grid().at(g).event.value = tile;
    run().getCurrentSceneData()->mapPart.push_back(p);
    scene->createTileToMazeLayer(MapLayerName::event, toTile(g), grid().at(g).islock);
    return p;
  }
  // Notices stay among the scene's children, so tests compare the count before and after an event
  // instead of expecting a fixed number.
  int noticeCount() const {
    int n = 0;
    for (const auto& c : scene->getChildren()) n += dynamic_cast<CommonAlertDialogLayer*>(c.get()) ? 1 : 0;
    return n;
  }
  // Gives the text of the first reminder layer found, or an empty string when there is none or it
  // has no label.
  std::string toast() const {
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label() ? t->label()->getString() : "";
    return "";
  }
  MapScene* scene = nullptr;
};

// Runs the same door and switch twice, since fog changes only the drawing: the cell's data is
// updated at once in both cases, but a fogged door gets its node when the fog is refreshed.
TEST_F(MechanismSceneTest, TheOrganSwitchOpensItsDoorInFogWithoutANodeAndOutOfFogWithTheNewTile) {
  for (bool fogged : {true, false}) {
    SCOPED_TRACE(fogged);
    const GridPos doorCell = freeCell(3, fogged);
    auto door = place(doorCell, MAP_POINT_TYPE_ORGANDOOR, 2120);
    door->pointVariety = MAP_POINT_VARIETY_ADJACENT;
    // The node from before the switch is kept so that the fogged case can show by pointer that
    // opening the door did not touch it.
    tw::Node* before = scene->cellNode(toTile(doorCell), MapLayerName::event);
    // The shut door's notice.
    const int notices = noticeCount();
    scene->handleMapPointEvent(door);
    EXPECT_EQ(noticeCount(), notices + 1);

    const GridPos switchCell = freeCell(3);
    const TilePos t = toTile(doorCell);
    // The switch names its door as "x,y" in tile coordinates, which start at 0, while grid cells
    // start at 1. A door at grid 5, 7 is therefore written as "4,6".
    auto sw = place(switchCell, MAP_POINT_TYPE_ORGANSWITCH, 2119, std::to_string(t.x) + "," + std::to_string(t.y));
    scene->handleMapPointEvent(sw);
    EXPECT_EQ(toast(), mechanisms::kDoorOpenedToast);
    EXPECT_FALSE(grid().at(switchCell).hasPoint());
    // The door stays on the map with a new tile and its open flag set; it is the switch that loses
    // its point.
    EXPECT_EQ(grid().at(doorCell).event.value, 2152);
    EXPECT_TRUE(door->isOpenDoor.value_or(false));
    tw::Node* after = scene->cellNode(t, MapLayerName::event);
    if (fogged) {
      EXPECT_EQ(after, before) << "a fogged door gets no node now";
      // Refreshing the mask of the cell is what draws the open door, so the node has to be fetched
      // again afterwards.
      scene->refreshOneFieldMask(grid().at(doorCell), doorCell.x, doorCell.y);
      after = scene->cellNode(t, MapLayerName::event);
    }
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->isVisible());
    // The open door says nothing.
    const int now = noticeCount();
    scene->handleMapPointEvent(door);
    EXPECT_EQ(noticeCount(), now);
    // The used switch does nothing again.
    sw->isEnable = false;
  }
}

// Column 77 lies outside the 50 by 50 grid, so there is no door to open. The toast still appears
// and the switch is still disabled and removed.
TEST_F(MechanismSceneTest, ASwitchNamingACellOffTheMapOpensNothingButIsUsed) {
  const GridPos switchCell = freeCell(3);
  auto sw = place(switchCell, MAP_POINT_TYPE_ORGANSWITCH, 2119, "77,3");
  scene->handleMapPointEvent(sw);
  EXPECT_EQ(toast(), mechanisms::kDoorOpenedToast);
  EXPECT_FALSE(sw->isEnable.value_or(true));
  EXPECT_FALSE(grid().at(switchCell).hasPoint());
}

TEST_F(MechanismSceneTest, AMineOfValueZeroStaysAndOneWithAValueGoesWithItsPendingBomb) {
  const GridPos g = freeCell(3);
  auto mine = place(g, MAP_POINT_TYPE_NORMALMINE, 2147, 0);
  // The pending entry refers to this very mine, so the test can tell whether it is dropped along
  // with the mine or left alone.
  scene->taunt_info.push_back({mine, Team::create("normalMine"), nullptr});
  scene->handleMapPointEvent(mine);
  EXPECT_TRUE(grid().at(g).hasPoint());
  EXPECT_EQ(scene->taunt_info.size(), 1u);
  EXPECT_FALSE(scene->isPlaySkillAnimation);

  // The value decides: at 0 the event changes nothing, and with 10 the same mine goes off and
  // clears its point, its tile and its pending entry.
  mine->itemValue = 10;
  // Set by hand so that the later check shows the event clearing the fight state, and not just a
  // flag that was never raised.
  scene->isInBattle = true;
  scene->handleMapPointEvent(mine);
  EXPECT_FALSE(grid().at(g).hasPoint());
  EXPECT_EQ(grid().at(g).event.value, TILE_UNUSED);
  EXPECT_TRUE(scene->taunt_info.empty());
  EXPECT_FALSE(scene->isInBattle);
  // The blast plays and lets the map go on when it ends.
  EXPECT_TRUE(scene->isPlaySkillAnimation);
  EXPECT_TRUE(frames([&] { return !scene->isPlaySkillAnimation; }));
}

// The mine lies on the squad's own cell, which freeCell would never offer, so it is written into
// the grid directly instead of through place(). It costs hp and is used up, but adds no freeze
// rounds.
TEST_F(MechanismSceneTest, AnIceMineUnderTheSquadHurtsItWithoutFreezing) {
  auto& squad = *run().leftTeam;
  const double hp = squad.hp;
  const GridPos g = toGrid(ROLEPOSITION);
  auto mine = std::make_shared<MapPoint>();
  mine->partType = MAP_POINT_TYPE_ICEMINE;
  mine->x = g.x;
  mine->y = g.y;
  mine->itemValue = 1000;
  mine->EventTile = 2146;
  grid().at(g).point = mine;
  grid().at(g).event.value = 2146;
  scene->handleMapPointEvent(mine);
  EXPECT_LT(squad.hp, hp);
  EXPECT_EQ(squad.freezeRemainRound, 0);
  EXPECT_FALSE(grid().at(g).hasPoint());
}

// The label on the plate is what blocks a second trigger: while it counts, another event adds
// neither traps nor a label.
TEST_F(MechanismSceneTest, APlateArmedOnceIgnoresASecondTriggerUntilItsLabelIsGone) {
  const GridPos g = freeCell(2);
  auto plate = place(g, MAP_POINT_TYPE_STEPON_ICE_FLOOR, 2133, 6);
  scene->handleMapPointEvent(plate);
  ASSERT_EQ(scene->trapCountdownPoint.size(), 1u);
  // One trap for each of the eight neighbouring cells; the loop below holds every one of them to
  // within one cell of the plate.
  EXPECT_EQ(scene->traps.size(), 8u);
  tw::Node* node = scene->cellNode(toTile(g), MapLayerName::event);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->getChildByName("TrapCountdown"), nullptr);
  for (const auto& t : scene->traps) {
    EXPECT_EQ(t.skill_type, SKILL_ICE);
    EXPECT_EQ(t.reamin_rounds, 3);
    EXPECT_EQ(std::abs(t.cell.x - g.x) <= 1 && std::abs(t.cell.y - g.y) <= 1, true);
  }
  scene->handleMapPointEvent(plate);
  EXPECT_EQ(scene->trapCountdownPoint.size(), 1u);
  EXPECT_EQ(scene->traps.size(), 8u);
  // Three rounds on the label is gone, the traps have struck and gone, and the plate arms again.
  scene->addOneRound(1);
  scene->addOneRound(1);
  // After two of the three rounds everything is still in place; the third removes the label and
  // the traps together.
  EXPECT_EQ(scene->trapCountdownPoint.size(), 1u);
  EXPECT_EQ(scene->traps.size(), 8u);
  scene->addOneRound(1);
  EXPECT_TRUE(scene->trapCountdownPoint.empty());
  EXPECT_TRUE(scene->traps.empty());
  scene->handleMapPointEvent(plate);
  EXPECT_EQ(scene->traps.size(), 8u);
  EXPECT_EQ(scene->trapCountdownPoint.size(), 1u);
}

// The transformation waits for the server's answer. A refusal must leave both the squad and the
// switch untouched, so that the same switch can be tried again.
TEST_F(MechanismSceneTest, TheTransformationSwitchAsksTheServerThenTransformsForTenRounds) {
  auto& squad = *run().leftTeam;
  const double pAtk = squad.pAtk;
  const GridPos g = freeCell(3);
  auto sw = place(g, MAP_POINT_TYPE_SWITCH, 2150, 201);
  sw->activeItem = 19;
  sw->sameEventPointID = 2;
  // Refused: nothing changes.
  server->queueReply("pass.EventPoint", json{{"status", 1}, {"message", "no"}});
  scene->handleMapPointEvent(sw);
  // First the request has to be answered, then one scene step follows before the state is read.
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0; }));
  step(1.f / 60);
  EXPECT_FALSE(squad.isSwitch);
  EXPECT_TRUE(grid().at(g).hasPoint());

  scene->handleMapPointEvent(sw);
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0; }));
  step(1.f / 60);
  std::vector<json> sent;
  for (const auto& r : server->requests())
    if (r.name == "pass.EventPoint") sent.push_back(r.body);
  // The refused attempt counts as well, so the accepted request is the second. Its code 201 is the
  // point's itemValue and its version 2 the sameEventPointID.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1]["eventType"], 50);
  EXPECT_EQ(sent[1]["code"], 201);
  EXPECT_EQ(sent[1]["version"], 2);
  EXPECT_FALSE(sent[1].contains("type"));
  EXPECT_FALSE(sent[1].contains("aCards"));
  EXPECT_TRUE(squad.isSwitch);
  EXPECT_EQ(squad.switch_info["reamin_rounds"], 10);
  EXPECT_NE(squad.pAtk, pAtk);
  // Besides the changed attack the squad holds an extra passive card while transformed, and the
  // figure's skeleton has the animation z_zou.
  EXPECT_TRUE(squad.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID));
  EXPECT_FALSE(grid().at(g).hasPoint());
  auto* ren = dynamic_cast<tw::SkeletonAnimation*>(scene->MainRole->getChildByName("ren"));
  ASSERT_NE(ren, nullptr);
  EXPECT_TRUE(ren->hasAnimation("z_zou"));
  // Ten rounds later the squad is itself again.
  for (int i = 0; i < 10; ++i) scene->addOneRound(1);
  EXPECT_FALSE(squad.isSwitch);
  // The attack has to come back to the value from before the switch, without a remainder of the
  // transformation.
  EXPECT_DOUBLE_EQ(squad.pAtk, pAtk);
}

// The direction of the throw comes from the last cell in the move history, and its length from the
// farthest of four cells on which a jump may land.
TEST_F(MechanismSceneTest, TheSpringThrowsTheSquadOnTheWayItCameToTheFarthestFreeCell) {
  // The squad came from the cell before it along x; the spring throws it on along x.
  const TilePos at = ROLEPOSITION;
  // Works out the expected landing separately, from four cells down to one; 0 means there is no
  // room, which the assertion after the event turns into a failure.
  int best = 0;
  for (int k = 4; k >= 1 && !best; --k)
    if (scene->gridIsCanGo(toGrid(TilePos{at.x + k, at.y}), "left", MOVE_TYPE_JUMP)) best = k;
  // The newest entry stands at the front of the history. With x - 1 there and the squad at x, the
  // way it came is +1 along x.
  scene->playerMoveHistory.insert(scene->playerMoveHistory.begin(), TilePos{at.x - 1, at.y});
  // The spring is never entered in the grid; the event works from the point handed to it.
  auto spring = std::make_shared<MapPoint>();
  spring->partType = MAP_POINT_TYPE_SPRING;
  spring->x = at.x + 1;
  spring->y = at.y + 1;
  const int round = scene->round;
  scene->handleMapPointEvent(spring);
  ASSERT_GT(best, 0) << "the tutorial map has room beside its entrance";
  EXPECT_NE(scene->MainRole->getChildByName("mount"), nullptr);
  // The mount is there only during the jump, so its removal together with the cleared animation
  // flag marks the landing.
  EXPECT_TRUE(frames([&] { return !scene->isInAnimAct && scene->MainRole->getChildByName("mount") == nullptr; }));
  EXPECT_EQ(ROLEPOSITION, (TilePos{at.x + best, at.y}));
  EXPECT_EQ(scene->round, round) << "a jump counts no round";
}

}  // namespace

// ---- Mechanisms the squad steps on, played as taps ----

namespace {

// Here the squad walks onto the mechanism through scripted taps, so the event is started by its
// arrival and the order of step, event and released input is tested too. The floor is cleared
// first, so that nothing else on the map interferes.
class SteppedMechanismTest : public MechanismSceneTest {
 protected:
  /// A plain, revealed, empty floor around the squad, `reach` cells each way.
  void clearAround(int reach) {
    const TilePos at = ROLEPOSITION;
    for (int dx = -reach; dx <= reach; ++dx)
      for (int dy = -reach; dy <= reach; ++dy) {
        const TilePos t{at.x + dx, at.y + dy};
        // The squad's own cell is left as it is, and cells beyond the edge of the map are skipped.
        if ((!dx && !dy) || !MapGrid::inBounds(t)) continue;
        MapCell& c = grid().atTile(t);
        // Floor without wall, event tile, point or fog: each of these could stop the step or start
        // something else. The three layers are redrawn afterwards from the new values.
        c.background.value = 1;
        c.foreground.value = 0;
        c.event.value = TILE_UNUSED;
        c.point.reset();
        c.islock = false;
        for (auto layer : {MapLayerName::background, MapLayerName::foreground, MapLayerName::event})
          scene->createTileToMazeLayer(layer, t, false);
      }
  }
  /// The screen point of a tap toward a direction (a quadrant of the window).
  static std::string tapToward(int direction) {
    // Each direction has a spot in its own quarter of the window; a value other than 1 to 3 taps
    // toward 4.
    switch (direction) {
      case 1: return "tap 300 600";
      case 2: return "tap 1000 600";
      case 3: return "tap 1000 150";
      default: return "tap 300 150";
    }
  }
  /// Plays the script frame by frame, pumping the client; no waiting beyond it.
  void play(const std::string& script) {
    // A fatal failure inside the script ends play() but not the test that called it.
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(script, 600, [this] { client->wait(1); }));
  }
  /// The squad's neighbour toward `direction` (1..4).
  static TilePos toward(int direction, int k = 1) {
    // Counted from where the squad stands at the moment of the call, so a target has to be taken
    // before the squad moves.
    const auto off = directionOffset(direction);
    return TilePos{ROLEPOSITION.x + off.first * k, ROLEPOSITION.y + off.second * k};
  }
  // True once no fight, movement, calculation, skill animation or monster move is pending; tests
  // wait for this before they check the final position or taps.
  bool settled() {
    return !scene->isInBattle && !scene->isInAnimAct && !scene->isCalc && !scene->isPlaySkillAnimation &&
           scene->moveMonstersTable.empty();
  }
};

TEST_F(SteppedMechanismTest, ASpringSteppedOnKeepsTapsRefusedUntilItsJumpLands) {
  step(0.1f, 30);
  // The step and the throw together cover five cells, so six cleared cells keep the whole way
  // free.
  clearAround(6);
  const TilePos start = ROLEPOSITION;
  const int dir = 2;
  const TilePos springAt = toward(dir);
  auto spring = place(toGrid(springAt), MAP_POINT_TYPE_SPRING, TILE_UNUSED);
  spring->pointVariety = MAP_POINT_VARIETY_STEP_ON;
  // Makes sure the placed spring can be walked onto; otherwise the tap would not move the squad
  // and the wait below would merely time out.
  ASSERT_TRUE(scene->gridIsCanGo(toGrid(springAt), "left", MOVE_TYPE_STEP));
  const int round = scene->round;
  play(tapToward(dir));
  // The step, then the jump started by its arrival.
  ASSERT_TRUE(frames([&] { return ROLEPOSITION != start && ROLEPOSITION != springAt; }));
  const TilePos landing = ROLEPOSITION;
  const auto off = directionOffset(dir);
  // One cell for the step and four for the longest throw make five. The position already holds the
  // landing cell while the jump is still being shown.
  EXPECT_EQ(landing, (TilePos{start.x + 5 * off.first, start.y + 5 * off.second})) << "on along the way it came";
  EXPECT_TRUE(scene->isInAnimAct) << "the jump is under way";
  EXPECT_FALSE(scene->tapBegan());
  // A tap in mid-air moves nothing.
  play(tapToward(4));
  // Waiting for everything to settle gives the tap made in mid-air time to take effect if it had
  // been stored rather than refused.
  ASSERT_TRUE(frames([&] { return settled(); }));
  EXPECT_EQ(ROLEPOSITION, landing);
  EXPECT_EQ(scene->round, round + 1) << "one step; the jump counts no round";
  EXPECT_EQ(scene->MainRole->getChildByName("mount"), nullptr);
  EXPECT_TRUE(scene->tapBegan()) << "taps are taken once it has landed";
}

// The loss of hp comes before the end of the hit. Until the hit is over the fight state has to
// stay on, or a tap could move the squad in the middle of it.
TEST_F(SteppedMechanismTest, AMineSteppedOnHoldsTheFightStateUntilItsHitHasEnded) {
  step(0.1f, 30);
  clearAround(3);
  auto& squad = *run().leftTeam;
  const double hp = squad.hp;
  const int dir = 3;
  auto mine = place(toGrid(toward(dir)), MAP_POINT_TYPE_ICEMINE, 2146, 100);
  mine->pointVariety = MAP_POINT_VARIETY_STEP_ON;
  play(tapToward(dir));
  ASSERT_TRUE(frames([&] { return squad.hp < hp; }));
  // The blast's hit is still under way: its ticket holds the fight state and taps stay out.
  EXPECT_TRUE(scene->hitsInFlight.active());
  EXPECT_TRUE(scene->isInBattle);
  EXPECT_FALSE(scene->tapBegan());
  // The fight state is checked as soon as the last hit ends, before waiting for the rest to
  // settle, which ties its release to the hit itself.
  ASSERT_TRUE(frames([&] { return !scene->hitsInFlight.active(); }));
  EXPECT_FALSE(scene->isInBattle);
  ASSERT_TRUE(frames([&] { return settled(); }));
  EXPECT_TRUE(scene->tapBegan());
}

}  // namespace
