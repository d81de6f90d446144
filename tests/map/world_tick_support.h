// A recording world-tick hand for the tick's tests and benchmarks: every hook becomes a line
// of text in order, and the hooks that change the model do so as the scene would (a floor
// burnt into its activeEffect tile, a firecracker lit into the carried bombs, a hit through
// damageOnPoint's rules).
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_skill_rules.h"
#include "map/model/world_tick_rules.h"

namespace ticktest {

// A tile position prints bare and a grid position with a leading g. Grid coordinates are one
// higher on both axes, so a blast on tile (9,9) and its bomb at g(10,10) are the same cell.
inline std::string at(TilePos t) { return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")"; }
inline std::string at(GridPos g) { return "g(" + std::to_string(g.x) + "," + std::to_string(g.y) + ")"; }

// Holds the environment and the carried-bomb list by reference, so both must outlive it, and a
// squad or flag changed between ticks is seen at once. The list has to be the one handed to the
// tick as temp_taunt_info, or a lit firecracker is never carried over.
class RecordingTick : public WorldTickHooks {
 public:
  // With record false no line is kept, but the model still changes and hits are still counted.
  RecordingTick(WorldTickEnv& env, std::vector<MapMonsterInfo>& temp, bool record = true)
      : env_(env), temp_(temp), record_(record) {}

  void useSkill(int t, const nlohmann::json& skill, TilePos cell, int kind, bool noAnimation) override {
    ++hits;
    if (!record_) return apply(cell, kind);
    log("useSkill " + std::to_string(t) + " k" + std::to_string(kind) + " " + at(cell) + (noAnimation ? " noanim" : ""));
    apply(cell, kind);
  }
  // Only floor and event-tile kinds change the model; a strike on the squad or a monster ends here
  // without effect. A code without an active effect leaves the tile as it is.
  void apply(TilePos cell, int kind) {
    if (!MapGrid::inBounds(cell)) return;
    MapCell& c = env_.grid->atTile(cell);
    if (kind == SKILL_TARGET_FLOOR_TILE) {
      if (const auto code = tileActiveEffect(env_.floorTable, c.background.value)) c.background.value = *code;
    } else if (kind == SKILL_TARGET_EVENT_TILE && c.hasPoint()) {
      if (const auto code = tileActiveEffect(env_.eventTable, c.point->EventTile)) {
        // The point and its cell both hold the tile code and must change together.
        c.point->EventTile = *code;
        c.event.value = *code;
        // The bomb goes to the carried list, not the one being counted, so it still reads 3 after
        // the tick that lit it and 2 after the next.
        if (c.point->partType == MAP_POINT_TYPE_TAUNT_FIRECRACKER) temp_.push_back({c.point, makeFirecrackerBomb(*c.point), nullptr});
      }
    }
  }
  // Builds the landing environment afresh on each call, so it follows the squad's current cell.
  // The result matters to the caller: a blower's beam ends at the first false.
  bool damageOnPoint(int t, TilePos cell, const nlohmann::json& skill) override {
    SkillLandingEnv le;
    le.grid = env_.grid;
    le.squad = env_.squad;
    le.floorTable = env_.floorTable;
    le.eventTable = env_.eventTable;
    le.squadFireResist = env_.fireResistCard;
    const SkillLanding l = landSkill(le, t, skill.value("side", std::string()), cell);
    if (!record_) {
      if (l.accepted && l.kind) apply(cell, *l.kind);
      ++hits;
      return l.accepted;
    }
    log("damageOnPoint " + std::to_string(t) + " " + at(cell) + " " + skill.value("name", std::string()) + " -> " +
        (!l.accepted ? std::string("refused") : l.kind ? "k" + std::to_string(*l.kind) : std::string("nothing")));
    if (l.accepted && l.kind) apply(cell, *l.kind);
    ++hits;
    return l.accepted;
  }
  void markBeUseSkill(TilePos cell) override {
    if (record_) log("mark " + at(cell));
  }
  // Without a code the floor stays as it was and the line has no arrow part.
  void burnEnds(TilePos cell, std::optional<int> code) override {
    log("burnEnds " + at(cell) + (code ? " -> " + std::to_string(*code) : std::string()));
    if (code) env_.grid->atTile(cell).background.value = *code;
  }
  void bombCount(const MapMonsterInfo& b, int count) override {
    log("count " + at(GridPos{b.point->x, b.point->y}) + " " + std::to_string(count));
  }
  void bombExplodes(const MapMonsterInfo& b, const std::string& element) override {
    log("explode " + at(GridPos{b.point->x, b.point->y}) + " " + element);
  }
  void emptyCell(GridPos cell) override {
    log("empty " + at(cell));
    if (MapGrid::inBounds(cell)) {
      env_.grid->at(cell).point.reset();
      env_.grid->at(cell).event.value = 0;
    }
  }
  // A stream prints 3.0 as "3", where std::to_string would give "3.000000".
  void addSkillPowerByType(int t, double amount) override {
    std::ostringstream s;
    s << "power " << t << " " << amount;
    log(s.str());
  }
  void trapLabel(const TrapLabel& l, bool removed) override {
    log("label " + at(l.cell) + (removed ? " removed" : " " + std::to_string(l.count)));
  }
  void trapSound(const std::string& sound) override { log("sound " + sound); }
  void trapMoves(const TrapRecord&, const TrapPathStep& step, bool fogged) override {
    log("trap " + at(step.from) + " -> " + at(step.to) + (fogged ? " fading" : ""));
  }
  void removeArrow(const ThrowingArrow& a) override { log("arrow " + std::to_string(a.id) + " removed"); }
  void monsterDies(const MapMonsterInfo& m) override { log("dies " + at(GridPos{m.point->x, m.point->y})); }
  void taskFailed() override { log("taskFailed"); }

  // Swapping empties the log, so each expectation sees only the lines since the previous call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }
  // Counts useSkill and damageOnPoint calls, refused strikes included.
  long long hits = 0;

 private:
  void log(std::string s) {
    if (record_) log_.push_back(std::move(s));
  }
  WorldTickEnv& env_;
  std::vector<MapMonsterInfo>& temp_;
  bool record_;
  std::vector<std::string> log_;
};

}  // namespace ticktest
