// A recording map world for the rules tests: a grid of open floor cells (all revealed), the
// squad on a chosen cell, walls where a test puts them, and every call of the rules written
// down as one line of text in order. Effects end at once, so their continuations run inside
// the call that played them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "map/model/map_cell.h"
#include "map/model/map_world.h"
#include "map/model/team.h"
#include "../data/data_test_util.h"

namespace maptest {

inline std::string cellText(GridPos p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
inline std::string cellText(TilePos p) { return "t(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

class FakeMapWorld : public MapWorld {
 public:
  /// A fresh grid (floor 1 on every cell inside [lo, hi] in both axes, revealed), MAPRANDOM set
  /// to it, the squad on grid cell `squad`.
  explicit FakeMapWorld(GridPos squad = {5, 5}, int lo = 1, int hi = 20) {
    grid = std::make_shared<MapGrid>();
    for (int x = lo; x <= hi; ++x)
      for (int y = lo; y <= hi; ++y) {
        grid->at(x, y).background.value = 1;
        grid->at(x, y).islock = false;
      }
    MAPRANDOM = grid;
    ROLEPOSITION = toTile(squad);
  }
  ~FakeMapWorld() override { MAPRANDOM.reset(); }

  /// A monster of a fresh team ("right") with hp and hpMax at the cell, registered.
  MapMonsterInfo& addMonster(GridPos cell, double hp = 20, double hpMax = 20, std::string teamId = "1001") {
    auto p = std::make_shared<MapPoint>();
    p->partType = MAP_POINT_TYPE_MONSTER;
    p->x = cell.x;
    p->y = cell.y;
    p->isEnable = true;
    p->partMonsterTeam = std::move(teamId);
    grid->at(cell).point = p;
    grid->at(cell).event.value = TILE_MONSTER;
    auto team = Team::create("right");
    team->hp = hp;
    team->hpMax = hpMax;
    team->hpBase = hpMax;
    monster_info.push_back({p, team, nullptr});
    return monster_info.back();
  }

  // ---- MapWorld ----
  std::optional<int> getCurrentMainRoleDirection() const override { return heroFacing; }
  std::optional<int> getMonsterDirection(GridPos cell) const override {
    auto it = monsterFacing.find({cell.x, cell.y});
    if (it == monsterFacing.end()) return std::nullopt;
    return it->second;
  }
  bool gridIsCanGo(GridPos cell, const std::string& side, int) const override {
    log("gridIsCanGo " + cellText(cell) + " " + side);
    const MapCell* c = grid->find(cell);
    if (!c || c->background.value == TILE_UNUSED || blocked.count({cell.x, cell.y})) return false;
    if (side == "right" && toGrid(ROLEPOSITION) == cell) return false;
    return !c->hasPoint();
  }
  TeamPtr getMonsterTeamData(GridPos cell) const override {
    for (const auto& e : monster_info)
      if (e.point && e.point->x == cell.x && e.point->y == cell.y) return e.team;
    return nullptr;
  }
  bool createTileToMazeLayer(MapLayerName layer, TilePos cell, bool hidden) override {
    const char* names[] = {"background", "foreground", "event"};
    log(std::string("draw ") + names[static_cast<int>(layer)] + " " + cellText(cell) + (hidden ? " hidden" : ""));
    return true;
  }
  void hideEventNode(TilePos cell) override { log("hide " + cellText(cell)); }
  bool createMonsterPoint(const MapPointPtr& point, bool registerIt) override {
    log("createMonsterPoint " + cellText(GridPos{point->x, point->y}) + (registerIt ? " register" : ""));
    if (registerIt) monster_info.push_back({point, Team::create("right"), nullptr});
    return true;
  }
  void playCellEffect(const MapCellEffect& e, std::function<void()> onEnd) override {
    std::ostringstream s;
    s << "effect " << e.skeleton << " " << e.atlas << " " << e.animation << " " << cellText(e.cell);
    if (e.raise != 0) s << " +" << e.raise;
    log(s.str());
    if (onEnd) onEnd();
  }
  void replaceMonsterFigure(GridPos cell, const std::string& skeleton, const std::string& atlas,
                            int direction) override {
    log("figure " + cellText(cell) + " " + skeleton + " " + atlas + " " + std::to_string(direction));
  }
  void showMonsterHp(GridPos cell, double hp) override {
    std::ostringstream s;
    s << "hp " << cellText(cell) << " " << hp;
    log(s.str());
  }
  void drawThrowingTrajectory(const MapMonsterInfo& thrower, GridPos target, const nlohmann::json&) override {
    log("throw " + cellText(GridPos{thrower.point->x, thrower.point->y}) + " " + cellText(target));
  }
  void playFloorBurn(TilePos cell) override { log("burn " + cellText(cell)); }
  void monstersMove(std::optional<GridPos> cell) override {
    log("monstersMove" + (cell ? " " + cellText(*cell) : std::string()));
  }
  bool CommonMove(const std::string& side, GridPos mover, int moveType, const MapMoveParams& p) override {
    std::ostringstream s;
    s << "move " << side << " " << cellText(mover) << " type " << moveType << " from " << cellText(p.from_pos);
    if (moveType == MOVE_TYPE_STEP) s << " dir " << p.direction;
    for (const TilePos& t : p.to_pos) s << " " << cellText(t);
    s << " time " << p.time;
    log(s.str());
    return true;
  }
  bool damageOnPoint(int kind, TilePos cell, nlohmann::json& skill, bool noRound) override {
    log("damage " + std::to_string(kind) + " " + cellText(cell) + " " + skill.dump() + (noRound ? " noRound" : ""));
    return true;
  }

  /// The calls, without the gridIsCanGo questions.
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("gridIsCanGo", 0) != 0) out.push_back(c);
    return out;
  }

  std::shared_ptr<MapGrid> grid;
  std::optional<int> heroFacing;
  std::map<std::pair<int, int>, int> monsterFacing;
  std::set<std::pair<int, int>> blocked;
  mutable std::vector<std::string> calls;

 private:
  void log(std::string s) const { calls.push_back(std::move(s)); }
};

/// Game data from the fixture, with a fake world of the given size registered for each test.
class FakeWorldTest : public datatest::GameDataTest {
 protected:
  explicit FakeWorldTest(GridPos size = GridPos{5, 5}) : size_(size) {}
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    world = std::make_unique<FakeMapWorld>(size_);
    registration = std::make_unique<MapWorldRegistration>(*world);
  }
  void TearDown() override {
    registration.reset();
    world.reset();
    datatest::GameDataTest::TearDown();
  }

  std::unique_ptr<FakeMapWorld> world;
  std::unique_ptr<MapWorldRegistration> registration;

 private:
  GridPos size_;
};

}  // namespace maptest
