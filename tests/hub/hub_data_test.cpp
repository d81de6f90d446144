// The shipped tables and pictures the world map and the level panel read agree with each
// other: levels 10100 to 10108 with their texts, points and bosses' silhouettes, the heroes'
// waypoints inside the walking graph, the favour periods and rewards, the story tables, and
// every hero skeleton with the idle and both walks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"

namespace {

using nlohmann::json;

// Paths are built from the source tree's res folder, so the tests check the files that ship and
// not copies of them.
std::string res() { return std::string(TW_SOURCE_DIR) + "/res"; }
// A missing or malformed file makes json::parse throw, which fails the test that asked for the
// table.
json table(const std::string& name) {
  std::ifstream in(res() + "/conf/" + name + ".json");
  return json::parse(in);
}
bool shipped(const std::string& path) { return std::filesystem::is_regular_file(res() + "/" + path); }

TEST(HubDataTest, LevelsHaveTheirTextsPointsAndBossSilhouettes) {
  const json levels = table("TaskMain_1"), monsters = table("Monster1");
  for (int id = 10100; id <= 10108; ++id) {
    SCOPED_TRACE(id);
    // This has to stop the test on failure: operator[] on a const json object requires the key to
    // exist.
    ASSERT_TRUE(levels.contains(std::to_string(id)));
    const json& r = levels[std::to_string(id)];
    for (const char* f : {"name", "desc", "playerTitle", "displayimage"}) EXPECT_TRUE(r[f].is_string()) << f;
    EXPECT_TRUE(r["rewardPoint"].is_number() && r["firstPoint"].is_number());
    EXPECT_TRUE(shipped(r["displayimage"].get<std::string>()));
    // The level row holds the boss as a number while the monster table is keyed by text, hence the
    // conversion.
    const std::string boss = std::to_string(r["boss"].get<long long>());
    ASSERT_TRUE(monsters.contains(boss));
    EXPECT_TRUE(shipped(monsters[boss]["shadowImage"].get<std::string>()));
  }
}

// A gift's picture is found over three tables: the hero's relationAward picks a row of
// RelationEffect, that row's resourceVariety picks a row of GeneralResource, and its icon is the
// file.
TEST(HubDataTest, HeroesStandOnWaypointsOfTheGraphAndTheirGiftsHavePictures) {
  const json heroes = table("HunterAttribute"), graph = table("WorldMapMovePosition");
  const json effects = table("RelationEffect"), resources = table("GeneralResource");
  // Steps name their targets by number, and each target must itself be a key of the graph, or a
  // walk could lead to a point that has no row.
  for (const auto& [id, step] : graph.items())
    for (const auto& next : step["nextStep"]) EXPECT_TRUE(graph.contains(std::to_string(next["index"].get<int>()))) << id;
  for (int h = 1; h <= 8; ++h) {
    SCOPED_TRACE(h);
    const json& r = heroes[std::to_string(h)];
    EXPECT_TRUE(graph.contains(std::to_string(r["initPositionInWorldMapIndex"].get<int>())));
    // At speed 0 a hero would never reach the next waypoint.
    EXPECT_GT(r["WorldMapMoveSpeed"].get<double>(), 0);
    const json& effect = effects[std::to_string(r["relationAward"].get<int>())];
    const json& resource = resources[std::to_string(effect["resourceVariety"].get<int>())];
    EXPECT_TRUE(shipped(resource["icon"].get<std::string>()));
    const std::string spine = "anim/" + r["spineName"].get<std::string>();
    // The world map walks them in their map poses (anim/map/; the battle's file holds none).
    const std::string poses = "anim/map/" + r["spineName"].get<std::string>() + ".json";
    // One skeleton is joined from two folders: the poses under anim/map/ and the atlas under
    // anim/, both named by spineName.
    auto node = tw::SkeletonAnimation::createWithFiles(res() + "/" + poses, res() + "/" + spine + ".atlas");
    ASSERT_NE(node, nullptr);
    for (const char* a : {"z_daiji", "z_zou", "f_zou"}) EXPECT_TRUE(node->setAnimation(0, a, true)) << a;
  }
  const json periods = table("RelationAwardTime");
  // With an empty table the loop below would pass without checking anything.
  ASSERT_FALSE(periods.empty());
  for (const auto& [key, period] : periods.items())
    EXPECT_LT(period["startTime"].get<int>(), period["endTime"].get<int>()) << key;
}

TEST(HubDataTest, StoryTablesHaveRowsOneToNWithBothSidesAndTheNarrator) {
  for (int n = 1; n <= 4; ++n) {
    const json rows = table("LevelDialogue_" + std::to_string(n));
    SCOPED_TRACE(n);
    // Counting to size() and looking up each number asks for keys without gaps: three rows must be
    // keyed 1, 2 and 3.
    for (std::size_t i = 1; i <= rows.size(); ++i) {
      const json& r = rows[std::to_string(i)];
      for (const char* side : {"leftNPCAttributes", "rightNPCAttributes", "asideAttributes"})
        EXPECT_TRUE(r[side].is_array() && !r[side].empty()) << side;
      const std::string bg = r["background"].get<std::string>();
      // A row may leave its background empty; one that is named must exist as a file.
      if (!bg.empty()) {
        EXPECT_TRUE(shipped(bg)) << bg;
      }
    }
  }
}

}  // namespace
