// The battle reads a fighter's skill records once into its own view: a record or a list
// replaced between turns is read again, the use count still counts down on the fighter's own
// JSON record, and a record handed in from outside is used as given.
#include <gtest/gtest.h>

#include <functional>

#include "battle_support.h"

using namespace battletest;

namespace {

// The names of the skills shown for the left side, in order.
std::vector<std::string> leftSkillNames(const std::string& record) {
  std::vector<std::string> names;
  for (const std::string& line : linesStarting(record, "skillName [")) {
    if (line.find("] left ") == std::string::npos) continue;
    names.push_back(line.substr(11, line.find(']') - 11));
  }
  return names;
}

json named(json record, const std::string& name) {
  record["name"] = name;
  return record;
}

}  // namespace

TEST_F(BattleTest, SkillRecordsReplacedBetweenTurnsAreReadAgain) {
  struct Case {
    const char* what;
    std::function<void(Fighter&, const json&)> replace;
  };
  const std::vector<Case> cases = {
      {"each record assigned", [](Fighter& f, const json& s) { for (json& place : f.skills) place = s; }},
      {"the list assigned", [](Fighter& f, const json& s) { f.skills = {s, s, s}; }},
      {"a new list moved in", [](Fighter& f, const json& s) { f.skills = std::vector<json>{s, s, s}; }},
  };
  const json first = named(skill(61001, 1, 0.5), "first");
  // Another id, factor and name: a view kept from before would not even find the proposal.
  const json second = named(skill(61002, 1, 2.0, 40), "second");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = Team::create("left"), r = Team::create("right");
    auto a = handFighter(*l, 1, "A", {{"hpMax", 500}, {"pAtk", 30}, {"speed", 100}}, {first, first, first});
    auto b = handFighter(*r, 1, "B", {{"hpMax", 1e7}, {"speed", 50}}, {nullptr, nullptr, nullptr});
    CountingDirector director;
    random_init("records");
    auto battle = Battle::create(l, r, director);
    for (int turn = 0; turn < 40 && leftSkillNames(director.text()).size() < 2; ++turn) battle->turnStep();
    ASSERT_EQ(leftSkillNames(director.text()), (std::vector<std::string>{"first", "first"}));
    const double hpBefore = b->hp;
    c.replace(*a, second);
    for (int turn = 0; turn < 40 && leftSkillNames(director.text()).size() < 4; ++turn) battle->turnStep();
    EXPECT_EQ(leftSkillNames(director.text()),
              (std::vector<std::string>{"first", "first", "second", "second"}));
    // Two strikes of 2 × 30 + 40 at the least (the spread takes at most a sixteenth off).
    EXPECT_LE(b->hp, hpBefore - 2 * 90);
  }
}

TEST_F(BattleTest, UseCountsDownOnTheFightersOwnRecordOfThatId) {
  json limited = named(skill(61001, 1, 0.5), "limited");
  limited["skillNumberLimit"] = 5;
  auto a = handFighter(*left, 1, "A", {{"hpMax", 500}, {"pAtk", 30}, {"speed", 100}}, {limited, limited, limited});
  handFighter(*right, 1, "B", {{"hpMax", 1e7}, {"speed", 50}}, {nullptr, nullptr, nullptr});
  CountingDirector director;
  random_init("limits");
  auto battle = Battle::create(left, right, director);
  for (int turn = 0; turn < 40 && leftSkillNames(director.text()).size() < 3; ++turn) battle->turnStep();
  ASSERT_EQ(leftSkillNames(director.text()).size(), 3u);
  // Every use of the id counts on the first record of that id.
  EXPECT_EQ(a->skills[0]["skillNumberLimit"], 2);
  EXPECT_EQ(a->skills[1]["skillNumberLimit"], 5);
  EXPECT_EQ(a->skills[2]["skillNumberLimit"], 5);

  // A record from outside the fighter's list is used as given; its id's own record counts.
  json outside = named(skill(61001, 1, 0.5), "outside");
  outside["skillNumberLimit"] = 9;
  EXPECT_TRUE(battle->useSkill(a, outside));
  EXPECT_EQ(leftSkillNames(director.text()).back(), "outside");
  EXPECT_EQ(a->skills[0]["skillNumberLimit"], 1);
  EXPECT_EQ(outside["skillNumberLimit"], 9);
  // One of an id the fighter does not hold counts nothing down.
  EXPECT_TRUE(battle->useSkill(a, named(skill(69999, 1, 0.5), "stranger")));
  EXPECT_EQ(leftSkillNames(director.text()).back(), "stranger");
  EXPECT_EQ(a->skills[0]["skillNumberLimit"], 1);
  // The fighter's own records still act as before.
  for (int turn = 0; turn < 40 && leftSkillNames(director.text()).size() < 6; ++turn) battle->turnStep();
  EXPECT_EQ(leftSkillNames(director.text()).back(), "limited");
  EXPECT_EQ(a->skills[0]["skillNumberLimit"], 0);
}
