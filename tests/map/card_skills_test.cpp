// The active card skills on a team's hit points and the use-effect cards on the equip grid and
// the player's counters, each as one table of its processors.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "card_test_support.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "map/model/card_active_skill.h"
#include "map/model/card_model.h"
#include "map/model/card_use_effect.h"
#include "map/model/equip_grid.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

class CardSkillsTest : public cardtest::CardTest {};

CardPtr skillCard(int type, int slot, std::optional<double> power) {
  CardPtr c = cardtest::gridCard(type, slot, std::to_string(slot));
  if (power) c->active_skill = {{"name", "Flame"}, {"power", *power}, {"max_power", 100}, {"energyCost", 60}};
  return c;
}

}  // namespace

TEST(CardActiveSkills, Processors) {
  struct Case {
    const char* name;
    double damage;
    bool target;
    double hp, hpMax, cardAdd;
    double hpAfter;
    std::optional<double> dealt;  // what the continuation receives
  };
  const Case cases[] = {
      {"Flame", 7.9, true, 5, 10, 0, -2, 7},
      {"none", 3.2, true, 5, 10, 0, 2, 3},
      {"Lightning", 12, true, 5, 10, 0, -7, 12},
      {"Laser", 0.5, true, 5, 10, 0, 5, 0},
      {"Frozen", -1.5, true, 5, 10, 0, 7, -2},  // rounded toward minus infinity
      {"Frozen", 8.4, false, 0, 0, 0, 0, 8},    // no target: nothing changes, still the amount
      {"Heal", 5, true, 8, 10, 0, 10, -5},
      {"Heal", 5, true, 8, 10, 4, 13, -5},
      {"Heal", 2.7, true, 3, 10, 0, 5, -2},
      {"Heal", 5, true, 14, 10, 0, 14, -5},  // above the cap (its tech part): never lowered
      {"Heal", 5, true, 12, 10, 4, 14, -5},  // the cap holds the card part
      {"Heal", 5, true, 14, 10, 4, 14, -5},  // at the cap already
      {"Heal", 5, false, 0, 0, 0, 0, -5},    // no target: nothing to heal
      {"Summon", 9, true, 5, 10, 0, 5, std::nullopt},
      {"Transfer", 9, true, 5, 10, 0, 5, std::nullopt},
      {"Blow", 9, true, 5, 10, 0, 5, std::nullopt},
  };
  const CardActiveSkill& skills = CardActiveSkill::getInstance();
  EXPECT_EQ(skills.processor.size(), 9u);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.damage));
    Team team("right");
    team.hp = c.hp;
    team.hpMax = c.hpMax;
    team.hpMaxCardAdd = c.cardAdd;
    team.hpMaxTechAdd = 50;  // the tech part is no part of the heal's cap
    json skill = {{"name", c.name}, {"damage", c.damage}};
    int calls = 0;
    std::optional<double> dealt;
    ASSERT_TRUE(skills.run(c.target ? &team : nullptr, skill, [&](std::optional<double> amount) {
      ++calls;
      dealt = amount;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dealt, c.dealt);
    EXPECT_EQ(team.hp, c.hpAfter);
    // Without a continuation the target changes all the same.
    if (c.target) {
      Team again("right");
      again.hp = c.hp;
      again.hpMax = c.hpMax;
      again.hpMaxCardAdd = c.cardAdd;
      skills.run(&again, skill, {});
      EXPECT_EQ(again.hp, c.hpAfter);
    }
  }
  json unknown = {{"name", "Bomb"}, {"damage", 3}};
  bool called = false;
  EXPECT_FALSE(skills.run(nullptr, unknown, [&](std::optional<double>) { called = true; }));
  EXPECT_FALSE(called);
}

TEST_F(CardSkillsTest, UseEffects) {
  const json reply2 = {{"n1", {{"id", 1}, {"value", 3}, {"position", 1}}}, {"n2", {{"id", 2}, {"value", 4}, {"position", 6}}}};
  struct Case {
    const char* name;
    json reply;
    std::vector<int> slotsLeft;        // slots still in the grid
    std::vector<int> newIndexes;       // the new cards' slots, in sid order
  };
  // The grid: two attack cards (1, 2), a defend card (3), an active skill card at 30 power (4)
  // and one at 95 (5).
  const Case cases[] = {
      {"Random", reply2, {}, {1, 6}},
      {"Random", json::object(), {}, {}},
      {"Random", json::array(), {}, {}},
      {"Random", {{"x", {{"id", 999}, {"position", 2}}}, {"n1", {{"id", 3}, {"position", 2}}}}, {}, {2}},
      {"AtkMerge", reply2, {3, 4, 5}, {1, 6}},
      {"DefMerge", {{"n3", {{"id", 5}, {"value", 8}, {"position", 3}}}}, {1, 2, 4, 5}, {3}},
      {"Recharge", json::object(), {1, 2, 3, 4, 5}, {}},
      {"BrokenAxe", {{"token", 321}}, {1, 2, 3, 4, 5}, {}},
  };
  CardModel& model = *data().getCard();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.reply.dump());
    PlainEquipGrid grid;
    grid.slots = {{1, skillCard(1, 1, std::nullopt)}, {2, skillCard(1, 2, std::nullopt)},
                  {3, skillCard(2, 3, std::nullopt)}, {4, skillCard(4, 4, 30)}, {5, skillCard(4, 5, 95)}};
    int calls = 0;
    std::vector<int> indexes;
    ASSERT_TRUE(model.useUseEffect(grid, {{"name", c.name}}, c.reply, [&](const std::vector<CardPtr>& cards) {
      ++calls;
      for (const auto& card : cards) indexes.push_back(card->index);
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(indexes, c.newIndexes);
    std::vector<int> left;
    for (const auto& [slot, card] : grid.slots) left.push_back(slot);
    EXPECT_EQ(left, c.slotsLeft);
    if (std::string(c.name) == "Recharge") {
      EXPECT_EQ(grid.slots[4]->active_skill["power"], 50);
      EXPECT_EQ(grid.slots[5]->active_skill["power"], 100);  // capped at max_power
      EXPECT_TRUE(grid.slots[1]->active_skill.empty());
    }
  }
  PlainEquipGrid grid;
  EXPECT_FALSE(model.useUseEffect(grid, {{"name", "Nothing"}}, json::object(), {}));
}

TEST_F(CardSkillsTest, CounterEffectsSetTheReplyTotals) {
  auto& player = *data().getPlayer();
  auto& tech = *data().getTech();
  struct Case {
    const char* name;
    json reply;
    long long token, luckCoin;
    double point;
  };
  const Case cases[] = {
      {"BrokenAxe", {{"token", 321}}, 321, 5, 7},
      {"BrokenAxe", {{"token", "40"}}, 40, 5, 7},
      {"GoldAxe", {{"luckCoin", "12"}}, 1000, 12, 7},
      {"SilverAxe", {{"luckCoin", 3}}, 1000, 3, 7},
      {"TechGift", {{"point", 66}}, 1000, 5, 66},
      // A total that is no number leaves the counter as it was.
      {"GoldAxe", {{"luckCoin", "lots"}}, 1000, 5, 7},
      {"BrokenAxe", json::object(), 1000, 5, 7},
      {"TechGift", {{"point", json::object()}}, 1000, 5, 7},
      {"SilverAxe", nullptr, 1000, 5, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.reply.dump());
    player.token = 1000;
    player.luckCoin = 5;
    tech.tech_point = 7;
    PlainEquipGrid grid;
    grid.slots = {{1, skillCard(4, 1, 30)}};
    int calls = 0;
    ASSERT_TRUE(CardUseEffect::getInstance().run(grid, {{"name", c.name}}, c.reply, [&](const std::vector<CardPtr>& cards) {
      ++calls;
      EXPECT_TRUE(cards.empty());
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player.token, c.token);
    EXPECT_EQ(player.luckCoin, c.luckCoin);
    EXPECT_EQ(tech.tech_point, c.point);
    EXPECT_EQ(grid.slots.size(), 1u);
    EXPECT_EQ(grid.slots[1]->active_skill["power"], 30);
  }
}
