// Passive skills in map mode: the six card passives, the squad's reach that decides whether a
// monster's skill runs, and without a registered map world only the card passives with no
// actor. Also: the map model includes nothing of the scene graph, the renderer or the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "fake_map_world.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/team.h"

using nlohmann::json;
using maptest::FakeMapWorld;
using Results = CardPassiveSkill::Results;

namespace {

CardPtr passiveCard(const std::string& sid, int index, const char* skill, double value = 0) {
  CardPtr c = CardData::create();
  c->sid = sid;
  c->index = index;
  c->passive_skill = {{"name", skill}, {"defaultValue", value}};
  return c;
}

class MapPassivesTest : public maptest::FakeWorldTest {
 protected:
  Results card(Team* team, const json& skill, const std::function<void()>& callback = {}) {
    return data().getCard()->usePassiveSkill(nullptr, team, skill, callback);
  }
};

}  // namespace

TEST_F(MapPassivesTest, CardPassives) {
  Team squad("left");
  squad.hpMax = 20;
  squad.hpMaxCardAdd = 5;
  squad.hp = 0;
  int called = 0;
  const json revive = {{"name", "Revive"}};
  EXPECT_EQ(card(&squad, revive, [&] { ++called; }), Results{json(true)});
  EXPECT_EQ(squad.hp, 20);  // the base maximum, without the card part
  EXPECT_EQ(called, 1);

  // The card bag's recomputation: the card part to 0, then Strong once per equipped card.
  squad.equip_cards["a"] = passiveCard("a", 1, "Strong", 5);
  squad.equip_cards["b"] = passiveCard("b", 2, "Strong", 5);
  for (int round = 0; round < 2; ++round) {
    squad.hpMaxCardAdd = 0;
    for (const auto& [sid, c] : squad.equip_cards) EXPECT_EQ(card(&squad, c->passive_skill), Results{json(true)});
    EXPECT_EQ(squad.hpMaxCardAdd, 10);
  }

  EXPECT_EQ(card(&squad, "Revenge"), Results{json(false)});
  EXPECT_EQ(card(&squad, "FireResist"), Results{json(false)});
  squad.equip_cards["c"] = passiveCard("c", 3, "Revenge");
  squad.depot_cards["d"] = passiveCard("d", 1, "FireResist");  // carried, not equipped
  EXPECT_EQ(card(&squad, "Revenge"), Results{json(true)});
  EXPECT_EQ(card(&squad, "FireResist"), Results{json(false)});
  squad.equip_cards["d"] = passiveCard("d", 4, "FireResist");
  EXPECT_EQ(card(&squad, "FireResist"), Results{json(true)});
  EXPECT_EQ(card(&squad, "IceBoot"), Results{json(true)});
  EXPECT_EQ(card(nullptr, "none"), Results{json(true)});
  EXPECT_EQ(card(&squad, "NoSuchPassive"), Results{});
}

TEST_F(MapPassivesTest, WithoutAWorldOnlyTheCardPassivesWithNoActorRun) {
  Team squad("left");
  squad.hpMax = 20;
  registration.reset();
  // The squad is built before its scene registers: its card passives run all the same.
  int called = 0;
  EXPECT_EQ(card(&squad, json{{"name", "Revive"}}, [&] { ++called; }), Results{json(true)});
  EXPECT_EQ(squad.hp, 20);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(card(&squad, json{{"name", "Strong"}, {"defaultValue", 5}}), Results{json(true)});
  EXPECT_EQ(squad.hpMaxCardAdd, 5);
  EXPECT_EQ(card(&squad, "IceBoot"), Results{json(true)});
  EXPECT_EQ(card(&squad, "FireResist"), Results{json(false)});
  // With an actor, or a monster's skill, map mode runs nothing without a world.
  ROLEPOSITION = {4, 4};  // the actor's cell within reach
  const json actor = {{"point", {{"x", 5}, {"y", 5}}}};
  EXPECT_EQ(data().getCard()->usePassiveSkill(actor, &squad, json{{"name", "Strong"}, {"defaultValue", 5}}), Results{});
  EXPECT_EQ(squad.hpMaxCardAdd, 5);
  EXPECT_EQ(card(&squad, "CannotMove"), Results{});
  const MapMonsterInfo m = world->addMonster({6, 6});
  EXPECT_EQ(data().getCard()->cardPassiveSkill->processors(m, {{6, 6}}, json{{"name", "CannotMove"}}, 0), Results{});
  // A world that has gone unregisters itself.
  {
    FakeMapWorld other;
    MapWorld::setCurrent(&other);
    EXPECT_EQ(MapWorld::current(), &other);
  }
  EXPECT_EQ(MapWorld::current(), nullptr);
}

TEST_F(MapPassivesTest, AMonstersSkillRunsWithinSixStepsOfTheSquad) {
  ROLEPOSITION = {4, 4};  // grid (5, 5)
  struct Case {
    GridPos cell;
    bool runs;
  };
  const Case cases[] = {{{11, 11}, false}, {{8, 8}, true}, {{5, 11}, true}, {{5, 12}, false},
                        {{2, 2}, true},    {{1, 3}, true}, {{1, 2}, false}, {{12, 4}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(maptest::cellText(c.cell));
    const MapMonsterInfo m = world->addMonster(c.cell);
    const Results r = data().getCard()->cardPassiveSkill->processors(m, {c.cell}, json{{"name", "CannotMove"}}, 0);
    EXPECT_EQ(r, c.runs ? Results{json(true)} : Results{});
    // The same through an actor record with a point.
    const json actor = {{"point", {{"x", c.cell.x}, {"y", c.cell.y}}}};
    EXPECT_EQ(data().getCard()->usePassiveSkill(actor, nullptr, "CannotMove"), r);
    EXPECT_EQ(isWithinSkillReach(toTile(c.cell)), c.runs);
  }
  const MapMonsterInfo pointless{nullptr, Team::create("right"), nullptr};
  EXPECT_EQ(data().getCard()->cardPassiveSkill->processors(pointless, {}, json{{"name", "CannotMove"}}, 0), Results{});
}

// The rules of the map include nothing of the scene graph, the renderer, the network or the
// map scene, directly or through the headers they include.
TEST(MapModelIncludes, NoSceneRendererOrNetwork) {
  namespace fs = std::filesystem;
  const fs::path src = fs::path(TW_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const std::vector<std::string> banned = {"platform/scene/", "platform/render/", "platform/net/", "map/scene/"};
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(src / "map" / "model")) {
    const std::string start = "map/model/" + entry.path().filename().string();
    ++files;
    std::set<std::string> seen;
    std::vector<std::vector<std::string>> stack{{start}};
    while (!stack.empty()) {
      const std::vector<std::string> chain = stack.back();
      stack.pop_back();
      const std::string& header = chain.back();
      if (!seen.insert(header).second) continue;
      for (const std::string& b : banned) {
        if (header.rfind(b, 0) != 0) continue;
        std::string path;
        for (const auto& h : chain) path += (path.empty() ? "" : " > ") + h;
        ADD_FAILURE() << path;
      }
      std::ifstream in(src / header);
      if (!in) continue;  // a system or library header
      std::string line;
      std::smatch m;
      while (std::getline(in, line))
        if (std::regex_search(line, m, include)) {
          auto next = chain;
          next.push_back(m[1].str());
          stack.push_back(std::move(next));
        }
    }
  }
  EXPECT_GT(files, 20u);
}
