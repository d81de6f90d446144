// Map 10199, the shipped fixture of the map skills: generated under several seeds it holds one
// point of every trap, bomb and mine kind, electric and burning floors, and its traps, made from
// the generated points, run rounds of the world tick over the generated grid.
#include "map_test_support.h"

#include <set>

#include "map/model/world_tick_rules.h"
#include "world_tick_support.h"

namespace {

using maptest::json;

class SkillFixtureMapTest : public maptest::MapFilesTest {};

TEST_F(SkillFixtureMapTest, HoldsEveryTrapBombAndMineKindAndItsTrapsTick) {
  const std::set<int> kinds = {18, 22, 24, 26, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 51};
  const json floors = maptest::readJson(maptest::resDir() + "/conf/MapTile.json");
  const json events = maptest::readJson(maptest::resDir() + "/conf/EventTile.json");
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    MapData data;
    ASSERT_NO_THROW(data = generate("10199", seed * 101, std::to_string(seed)));
    std::set<int> seen;
    for (const auto& p : data.mapSection.mapPart) seen.insert(*p->partType);
    for (int k : kinds) EXPECT_TRUE(seen.count(k)) << k;
    int electric = 0, boards = 0;
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) {
        electric += MAPRANDOM->at(x, y).background.value == 4;
        boards += MAPRANDOM->at(x, y).background.value == 6;
        MAPRANDOM->at(x, y).islock = false;
      }
    EXPECT_GT(electric, 10);
    EXPECT_GT(boards, 10);

    std::vector<TrapRecord> traps;
    for (const auto& p : data.mapSection.mapPart)
      if (auto t = makeTrapFor(p)) traps.push_back(*t);
    EXPECT_EQ(traps.size(), 10u);  // 4 jets, the blade, 3 balls, 2 senders
    WorldTickEnv env;
    env.grid = MAPRANDOM.get();
    env.squad = {30, 30};
    env.floorTable = &floors;
    env.eventTable = &events;
    std::vector<MapMonsterInfo> temp;
    ticktest::RecordingTick hooks(env, temp);
    std::vector<MapFireRecord> fire;
    WorldTickLists lists;
    lists.traps = &traps;
    lists.fireArray = &fire;
    lists.temp_taunt_info = &temp;
    for (int round = 0; round < 12; ++round) runWorldTick(env, lists, hooks);
    const auto lines = hooks.take();
    int senderStrikes = 0;
    for (const auto& l : lines) senderStrikes += l.rfind("sound sound/ui/thunderSkill.wav", 0) == 0;
    // The electric jet strikes every round; each sender finds its receiver once a loop.
    EXPECT_GE(senderStrikes, 12 + 2);
    EXPECT_EQ(traps.size(), 10u);
  }
}

}  // namespace
