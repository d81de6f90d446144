// The model work of one squad step with 30 monsters on an open 50 by 50 map: the squad's move
// decision, every monster's turn (lifetime, triggers asked, random step candidates, the target
// and the records moved), the round (phase, badges, countdowns, boss labels) and the fog opened
// around the squad's new cell. Drawing and animation are left out.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/global_vars.h"
#include "map/model/map_rounds.h"
#include "map/model/map_step_rules.h"
#include "map/model/monster_moves.h"

namespace {

struct World {
  MapGrid grid;
  std::vector<MapMonsterInfo> monsters;
  TilePos squad{24, 24};
  std::mt19937 gen{7};
  int round = 1;

  World() {
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) {
        grid.at(x, y).background.value = 1;
        grid.at(x, y).islock = false;
      }
    // 30 monsters around the squad, most of them within its reach.
    for (int i = 0; i < 30; ++i) {
      const GridPos g{19 + (i % 6) * 2, 19 + (i / 6) * 2 + (i % 2)};
      if (toTile(g) == squad) continue;
      auto p = std::make_shared<MapPoint>();
      p->partType = MAP_POINT_TYPE_MONSTER;
      p->isEnable = true;
      p->x = g.x;
      p->y = g.y;
      grid.at(g).point = p;
      grid.at(g).event.value = TILE_MONSTER;
      auto team = Team::create("right");
      team->countToDisapear = 1 << 30;
      team->isDayFirst = (i % 3) == 0;
      monsters.push_back({p, team, nullptr});
    }
  }

  StepRulesEnv env() const { return {&grid, squad, nullptr}; }

  void moveMonster(const MapMonsterInfo& m, int type, int dir) {
    const TilePos from = toTile({m.point->x, m.point->y});
    RollFn roll = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    const auto cands = moveCandidates({"right", type, from, dir, {}}, squad, &grid.atTile(from), roll);
    const StepRulesEnv e = env();
    const auto target = chooseMoveTarget(cands, from, [&](GridPos g) { return gridIsCanGo(e, g, "right", type); });
    if (!target) return;
    MapCell& a = grid.atTile(from);
    MapCell& b = grid.at(*target);
    b.event = a.event;
    b.point = a.point;
    a.event = MapLayer{};
    a.point.reset();
    m.point->x = target->x;
    m.point->y = target->y;
  }

  void step(int direction) {
    // The squad's decision.
    const auto cands = moveCandidates({"left", MOVE_TYPE_DIRECTED, squad, direction, {}}, squad, nullptr, {});
    const StepRulesEnv e = env();
    const auto target = chooseMoveTarget(cands, squad, [&](GridPos g) { return gridIsCanGo(e, g, "left"); });
    benchmark::DoNotOptimize(getTriggerEvents(grid, target ? toTile(*target) : squad, TRIGGER_MODE_ADJACENT,
                                              target.value_or(GridPos{1, 1})));
    // The monsters' turn.
    MonsterTurnState st;
    st.squad = squad;
    MonsterTurnOps ops;
    ops.runTriggers = [](const MapMonsterInfo&, int) { return false; };
    ops.move = [this](const MapMonsterInfo& m, int type, int dir) { moveMonster(m, type, dir); };
    benchmark::DoNotOptimize(monstersTurn(monsters, {}, st, ops).size());
    if (target) squad = toTile(*target);
    // The round.
    ++round;
    const int phase = roundPhase(round);
    for (const auto& m : monsters) {
      const TilePos at = toTile({m.point->x, m.point->y});
      benchmark::DoNotOptimize(badgeAfterRound(phase, *m.team, false, stepDistance(at, squad)));
      countDownStatus(m.team->freezeRemainRound);
      countDownStatus(m.team->paralysisRemainRound);
    }
    benchmark::DoNotOptimize(bossLabelsFor(round));
    // The fog around the new cell (closed again first, so that every step opens it).
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        if (auto* c = grid.find(toGrid(TilePos{squad.x + dx, squad.y + dy}))) c->islock = true;
    benchmark::DoNotOptimize(revealAround(grid, toGrid(squad), 3).size());
  }
};

void BM_StepWith30Monsters(benchmark::State& state) {
  World w;
  int dir = 3;
  for (auto _ : state) {
    w.step(dir);
    dir = dir == 3 ? 1 : 3;  // back and forth
  }
}
BENCHMARK(BM_StepWith30Monsters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
