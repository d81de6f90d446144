// The map skills' model work at its worst: an electric spread over a map-wide electric floor
// with a monster on every other cell, and one world tick with 200 traps and 100 burning cells
// (every neighbour flammable, monsters beside the fires) decided through damageOnPoint's rules.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "../tests/map/world_tick_support.h"
#include "core/global_vars.h"
#include "map/model/electric_spread.h"
#include "map/model/map_skill_rules.h"
#include "map/model/world_tick_rules.h"

namespace {

using nlohmann::json;

// Floor 1 plain, 4 electric, 6 boards that burn into boards again (so every round burns anew).
const json kFloors = {{"1", {{"activeElement", ""}, {"activeEffect", ""}}},
                      {"4", {{"activeElement", 3}, {"activeEffect", ""}}},
                      {"6", {{"activeElement", 2}, {"activeEffect", 6}}}};
const json kEvents = json::object();

MapPointPtr monsterAt(MapGrid& g, TilePos t) {
  auto p = std::make_shared<MapPoint>();
  p->partType = MAP_POINT_TYPE_MONSTER;
  p->isEnable = true;
  p->x = t.x + 1;
  p->y = t.y + 1;
  g.atTile(t).point = p;
  return p;
}

void BM_ElectricSpreadWholeMap(benchmark::State& state) {
  auto grid = std::make_shared<MapGrid>();
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) {
      grid->atTile({x, y}).background.value = 4;
      if ((x + y) % 2 == 1) monsterAt(*grid, {x, y});
    }
  ElectricSpreadEnv env;
  env.grid = grid.get();
  env.floorTable = &kFloors;
  env.eventTable = &kEvents;
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto r = electricSpread(env, {0, 0}, 1);
    hits = r.events.size();
    benchmark::DoNotOptimize(r.marked.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ElectricSpreadWholeMap)->Unit(benchmark::kMicrosecond);

void BM_WorldTickRound(benchmark::State& state) {
  auto grid = std::make_shared<MapGrid>();
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) {
      MapCell& c = grid->atTile({x, y});
      c.background.value = 1;
      c.islock = false;
    }
  // 100 burning cells on boards, spaced so that each has four flammable neighbours; a monster
  // beside every other fire.
  std::vector<MapFireRecord> fire;
  std::vector<MapMonsterInfo> monsters;
  for (int i = 0; i < 100; ++i) {
    const TilePos t{2 + (i % 10) * 3, 2 + (i / 10) * 3};
    for (const TilePos n : {t, TilePos{t.x, t.y + 1}, TilePos{t.x, t.y - 1}, TilePos{t.x + 1, t.y}, TilePos{t.x - 1, t.y}})
      grid->atTile(n).background.value = 6;
    fire.push_back({t, 1000000000, {{"name", "Flame"}, {"defaultValue", 1}}});
    if (i % 2 == 0) {
      auto team = Team::create("right");
      team->hp = 50;
      monsters.push_back({monsterAt(*grid, {t.x + 1, t.y}), team, nullptr});
    }
  }
  // 200 traps: 150 jets striking four cells every round, 50 circling balls stepping every round.
  std::vector<TrapRecord> traps;
  for (int i = 0; i < 150; ++i) {
    auto p = std::make_shared<MapPoint>();
    p->partType = i % 3 == 0 ? MAP_POINT_TYPE_FLAME_JET : i % 3 == 1 ? MAP_POINT_TYPE_LASER_JET : MAP_POINT_TYPE_ELECTRIC_JET;
    p->isEnable = true;
    p->x = 33 + i % 15;
    p->y = 1 + i / 15 * 2;
    p->itemValue = 3;
    p->activeItem = DIRECTION.LEFT_DOWN;
    grid->at(p->x, p->y).point = p;
    traps.push_back(*makeTrapFor(p));
  }
  for (int i = 0; i < 50; ++i) {
    auto p = std::make_shared<MapPoint>();
    p->partType = MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE;
    p->isEnable = true;
    p->x = 2 + (i % 10) * 3;
    p->y = 33 + (i / 10) * 3;
    p->itemValue = 5;
    p->path = {{1, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}};
    grid->at(p->x, p->y).point = p;
    traps.push_back(*makeTrapFor(p));
  }
  WorldTickEnv env;
  env.grid = grid.get();
  env.squad = {40, 40};
  env.floorTable = &kFloors;
  env.eventTable = &kEvents;
  std::vector<MapMonsterInfo> taunt, temp;
  std::vector<TrapLabel> labels;
  std::vector<ThrowingArrow> arrows;
  ticktest::RecordingTick hooks(env, temp, false);
  WorldTickLists lists;
  lists.fireArray = &fire;
  lists.taunt_info = &taunt;
  lists.temp_taunt_info = &temp;
  lists.traps = &traps;
  lists.trapCountdownPoint = &labels;
  lists.autoDispearNodes = &arrows;
  lists.monster_info = &monsters;
  for (auto _ : state) {
    hooks.hits = 0;
    runWorldTick(env, lists, hooks);
    benchmark::DoNotOptimize(hooks.hits);
  }
  state.counters["hits"] = static_cast<double>(hooks.hits);
  state.counters["traps"] = static_cast<double>(traps.size());
  state.counters["fires"] = static_cast<double>(fire.size());
}
BENCHMARK(BM_WorldTickRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
