// Teams: placing fighters and their parts, totals, card lookups, skill power with the tech
// tree, hit points and the transformation switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "heroes/progress_models.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

FighterPtr fighter(int gridStyle, double pAtk = 0, double def = 0, double hpMax = 0) {
  auto f = std::make_shared<Fighter>();
  f->spineName = "anim/x";
  f->gridStyle = gridStyle;
  f->originAttrs.pAtk = pAtk;
  f->originAttrs.def = def;
  f->originAttrs.hpMax = hpMax;
  return f;
}

// The index is the slot number that the lookups compare. It is separate from the key the card is
// stored under in equip_cards or depot_cards.
CardPtr card(const std::string& sid, int index, const json& active, const json& passive = json::object()) {
  CardPtr c = CardData::create();
  c->sid = sid;
  c->index = index;
  c->active_skill = active;
  c->passive_skill = passive;
  return c;
}

// The power is the starting gauge and energyCost is where charging stops. max_power stays at 100
// even for a cheaper skill: the bomb card below costs 20 and is expected to stop at 20.
json skill(const char* name, double power, double cost) {
  return {{"name", name}, {"power", power}, {"energyCost", cost}, {"max_power", 100}};
}

// PER_STEP_RECHARGE is a global shared by the whole test program, so the old value is put back
// after each test; otherwise the 5 would leak into later ones.
class TeamTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    savedRecharge_ = PER_STEP_RECHARGE;
    PER_STEP_RECHARGE = 5;  // the published setting
  }
  void TearDown() override {
    PER_STEP_RECHARGE = savedRecharge_;
    datatest::GameDataTest::TearDown();
  }

 private:
  int savedRecharge_ = 0;
};

}  // namespace

TEST_F(TeamTest, PlacingBodiesAndParts) {
  struct Case {
    const char* what;
    // Order matters: the first two cases place the same pair both ways round, and the part must be
    // linked to its body in each.
    std::vector<std::pair<int, int>> placed;  // (gridStyle, position) in order
    // Both the entries and their number are compared, so a cell missing from this map is a claim
    // that nobody answers there.
    std::map<int, int> pool;                  // position -> index into placed of who answers there
    std::vector<std::pair<int, int>> partOf;  // (part index, body index)
  };
  // In the first case style 2 at 1 covers cells 1 and 2, then the fighter placed at 2 takes over
  // that cell and becomes a part of the body. Placed the other way round, the fighter already at 2
  // keeps its cell. Style 4 at 3 would also reach cells 5 and 6, which are dropped.
  const Case cases[] = {
      {"style 2 at 1, then a fighter at 2", {{2, 1}, {1, 2}}, {{1, 0}, {2, 1}}, {{1, 0}}},
      {"a fighter at 2, then style 2 at 1", {{1, 2}, {2, 1}}, {{1, 1}, {2, 0}}, {{0, 1}}},
      {"style 43 at 4 covers 1 to 3", {{43, 4}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}},
      {"style 21 at 2 covers 1", {{21, 2}}, {{1, 0}, {2, 0}}, {}},
      {"style 31 at 2 covers 1 and 3", {{31, 2}}, {{1, 0}, {2, 0}, {3, 0}}, {}},
      {"style 32 at 3 covers 2 and 1", {{32, 3}}, {{1, 0}, {2, 0}, {3, 0}}, {}},
      {"style 3 at 2 covers 3 and 4", {{3, 2}}, {{2, 0}, {3, 0}, {4, 0}}, {}},
      {"style 41 at 2 covers 1, 3, 4", {{41, 2}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}},
      {"style 42 at 3 covers 2, 1, 4", {{42, 3}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}},
      {"style 4 at 1 covers 2 to 4", {{4, 1}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}},
      {"cells off the team are not recorded", {{4, 3}}, {{3, 0}, {4, 0}}, {}},
      // Only a style's first digit names its shape; other styles cover their own cell alone.
      {"style 210 covers as a 2", {{210, 2}}, {{2, 0}, {3, 0}}, {}},
      {"style 333 covers as a 3", {{333, 1}}, {{1, 0}, {2, 0}, {3, 0}}, {}},
      {"style 12 covers its own cell", {{12, 2}}, {{2, 0}}, {}},
      {"style 5 covers its own cell", {{5, 2}}, {{2, 0}}, {}},
      {"style 0 covers its own cell", {{0, 2}}, {{2, 0}}, {}},
      {"style -2 covers its own cell", {{-2, 2}}, {{2, 0}}, {}},
      {"a part on each side of a body of style 31", {{1, 1}, {31, 2}, {1, 3}}, {{1, 0}, {2, 1}, {3, 2}},
       {{0, 1}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Team team("right");
    std::vector<FighterPtr> fs;
    for (auto [style, pos] : c.placed) {
      fs.push_back(fighter(style));
      team.addFighter(fs.back(), pos);
      EXPECT_EQ(fs.back()->curPosition, pos);
      EXPECT_EQ(team.fighters.at(pos), fs.back());
    }
    ASSERT_EQ(team.targetsPool.size(), c.pool.size());
    for (auto [pos, who] : c.pool) EXPECT_EQ(team.targetsPool.at(pos), fs[who]) << "position " << pos;
    std::size_t parts = 0;
    for (auto [part, body] : c.partOf) {
      EXPECT_EQ(fs[part]->majorBody.lock(), fs[body]);
      EXPECT_EQ(fs[part]->buffList, fs[body]->buffList);  // one list object
      ++parts;
    }
    // Counting the links over all fighters catches a part linked where the case names none, which
    // the loop over partOf cannot see.
    std::size_t linked = 0;
    for (const auto& f : fs) linked += f->parts.size();
    EXPECT_EQ(linked, parts);
    // Writing through the body and reading through the part shows that a buff given to one is seen
    // by the other. The size of 1 relies on the list being empty until here.
    if (!c.partOf.empty()) {
      fs[c.partOf[0].second]->buffList->push_back({{"buffType", "Poison"}});
      EXPECT_EQ(fs[c.partOf[0].first]->buffList->size(), 1u);
    }
  }

  // The links own nothing: the team's fighters go with the team.
  std::weak_ptr<Fighter> body, part;
  {
    // A body and its part refer to each other, so strong pointers in both directions would keep
    // the pair alive after the block. The owners here are b, p and team, and all three end with
    // it.
    auto team = Team::create("right");
    auto b = fighter(2), p = fighter(1);
    team->addFighter(b, 1);
    team->addFighter(p, 2);
    body = b;
    part = p;
  }
  EXPECT_TRUE(body.expired());
  EXPECT_TRUE(part.expired());
}

// Each case gets a new team but shares the fixture's data, so tech learned in one case stays
// learned in those after it. The first case expects an attack of 42 with "AddRoleAtk" unlearned
// and has to run before the second, which learns it and would make it 46.
TEST_F(TeamTest, TeamsOneTable) {
  struct Case {
    const char* what;
    std::function<void(Team&)> act;
    std::function<void(Team&)> check;
  };
  const Case cases[] = {
      {"fighters at 1 and 3 only are both summed",
       [](Team& t) {
         // Cell 2 is empty, so a sum that stopped at the first gap would give 30 and not 30 + 12 =
         // 42.
         t.addFighter(fighter(1, 30, 20, 100), 1);
         t.addFighter(fighter(1, 12, 5, 60), 3);
         t.calculateTeamAttrs();
       },
       [](Team& t) {
         EXPECT_EQ(t.pAtk, 42);
         EXPECT_EQ(t.def, 25);
         EXPECT_EQ(t.hp, 160);
         EXPECT_EQ(t.hpMax, 160);
         EXPECT_EQ(t.hpBase, 160);
         EXPECT_EQ(t.getAtk(), 42);  // "AddRoleAtk" not learned
       }},
      {"totals with their card and tech parts",
       [&](Team& t) {
         data().getTech()->updateTechData("20503", {{"level", 1}});  // AddRoleAtk: 2 + 2
         data().getTech()->updateTechData("30303", {{"level", 2}});  // AddRoleDef: 2 + 4
         // The getters add the base, card and tech parts: attack 10 + 7 + 4 = 21, defence 3 + 1 +
         // 6 = 10, maximum hit points 50 + 5 + 0 = 55.
         t.pAtk = 10, t.pAtkCardAdd = 7, t.def = 3, t.defCardAdd = 1, t.hpMax = 50, t.hpMaxCardAdd = 5;
       },
       [](Team& t) {
         EXPECT_EQ(t.getAtk(), 21);
         EXPECT_EQ(t.getPAtkTechAdd(), 4);
         EXPECT_EQ(t.getDef(), 10);
         EXPECT_EQ(t.getDefTechAdd(), 6);
         EXPECT_EQ(t.getHpMax(), 55);
         EXPECT_EQ(t.getHpMaxTechAdd(), 0);
       }},
      {"hit points: a heal stops at the maximum, a loss has no floor",
       [](Team& t) {
         // The limit is the base maximum plus the card part, 50 + 10 = 60, so 58 + 5 stops at 60
         // rather than 63; taking 75 from that leaves -15.
         t.hpMax = 50;
         t.hpMaxCardAdd = 10;
         t.setHp(58);
         t.addHp(5);
       },
       [](Team& t) {
         EXPECT_EQ(t.getHp(), 60);
         t.subHp(75);
         EXPECT_EQ(t.getHp(), -15);
       }},
      {"a published step with \"MoveChargeFire\" 3 learned and \"MoveChargeHeal\" not",
       [](Team& t) {
         // An equipped card with a gauge gains the step's 5, and a fire card also the 3 of
         // "MoveChargeFire", so card b goes from 0 to 8. The result is clamped to energyCost,
         // which also pulls down card d, whose gauge starts above it.
         t.equip_cards["a"] = card("a", 1, skill("Heal", 0, 100));
         t.equip_cards["b"] = card("b", 2, skill("Flame", 0, 100));
         t.equip_cards["c"] = card("c", 3, skill("Flame", 98, 100));
         t.equip_cards["d"] = card("d", 4, skill("Lightning", 130, 100));
         t.equip_cards["e"] = card("e", 5, {{"name", "Frozen"}, {"energyCost", 100}});  // no gauge
         t.depot_cards["f"] = card("f", 1, skill("Flame", 0, 100));
         t.addSkillPower();
       },
       [](Team& t) {
         EXPECT_EQ(t.equip_cards["a"]->active_skill["power"], 5);
         EXPECT_EQ(t.equip_cards["b"]->active_skill["power"], 8);
         EXPECT_EQ(t.equip_cards["c"]->active_skill["power"], 100);  // not 103
         EXPECT_EQ(t.equip_cards["d"]->active_skill["power"], 100);  // brought down to the cost
         EXPECT_FALSE(t.equip_cards["e"]->active_skill.contains("power"));
         EXPECT_EQ(t.depot_cards["f"]->active_skill["power"], 0);  // carried cards do not charge
       }},
      {"extra power: all but heal; a taunt blast charges bomb cards only",
       [](Team& t) {
         t.equip_cards["a"] = card("a", 1, skill("Heal", 0, 100));
         t.equip_cards["b"] = card("b", 2, skill("Flame", 10, 100));
         // The cost of 20 is the cap here. Without the taunt's 9 the gauge could reach at most 10
         // + 4 + 3 = 17, so ending at 20 shows that the taunt blast charged it.
         t.equip_cards["c"] = card("c", 3, skill("Bomb", 10, 20));
         t.recoverExceptHealPower(4);
         t.addSkillPowerByType(SKILL_BOMB, 3);
         t.addSkillPowerByType(SKILL_TAUNT, 9);
       },
       [](Team& t) {
         EXPECT_EQ(t.equip_cards["a"]->active_skill["power"], 0);
         EXPECT_EQ(t.equip_cards["b"]->active_skill["power"], 14);
         EXPECT_EQ(t.equip_cards["c"]->active_skill["power"], 20);  // 10 + 4 + 9 capped
       }},
      {"active skill lookups: power against cost, the lowest slot of several",
       [](Team& t) {
         t.equip_cards["x"] = card("x", 7, skill("Flame", 40, 50));
         // Both frozen cards are ready, z with power exactly equal to its cost. The key y sorts
         // before z, but slot 2 beats slot 6, so the index decides and not the map key.
         t.equip_cards["y"] = card("y", 6, skill("Frozen", 60, 50));
         t.equip_cards["z"] = card("z", 2, skill("Frozen", 50, 50));
       },
       [](Team& t) {
         EXPECT_EQ(t.getAvaliableActiveSkillCard(SKILL_FIRE), nullptr);
         t.equip_cards["x"]->active_skill["power"] = 50;
         EXPECT_EQ(t.getAvaliableActiveSkillCard(SKILL_FIRE), t.equip_cards["x"]);
         EXPECT_EQ(t.getAvaliableActiveSkillCard(SKILL_ICE), t.equip_cards["z"]);
         EXPECT_EQ(t.getAvaliableActiveSkillCard(SKILL_BOMB), nullptr);
         EXPECT_EQ(t.getAvaliableActiveSkillCard(SKILL_HEAL), nullptr);
       }},
      {"passive lookups: equipped first, then carried; the lowest slot",
       [](Team& t) {
         t.equip_cards["p"] = card("p", 9, json::object(), {{"name", "Strong"}});
         t.equip_cards["q"] = card("q", 3, json::object(), {{"name", "Strong"}});
         // Slot 1 is the lowest of the three, yet the equipped card in slot 3 wins, because
         // carried cards count when no equipped one matches.
         t.depot_cards["r"] = card("r", 1, json::object(), {{"name", "Strong"}});
         t.depot_cards["s"] = card("s", 4, json::object(), {{"name", "Lucky"}});
         t.depot_cards["t"] = card("t", 2, json::object(), {{"name", "Lucky"}});
       },
       [](Team& t) {
         EXPECT_EQ(t.getAvaliablePassiveSkillCard("Strong"), t.equip_cards["q"]);
         EXPECT_EQ(t.getAvaliablePassiveSkillCardInAll("Strong"), t.equip_cards["q"]);
         EXPECT_EQ(t.getAvaliablePassiveSkillCard("Lucky"), nullptr);
         EXPECT_EQ(t.getAvaliablePassiveSkillCardInAll("Lucky"), t.depot_cards["t"]);
         EXPECT_EQ(t.getAvaliablePassiveSkillCardInAll("None"), nullptr);
       }},
      {"a transformation saved twice and restored",
       [](Team& t) {
         t.hp = 30, t.hpMax = 40, t.pAtk = 12, t.def = 6, t.mAtk = 0, t.hitRateTime = 0;
         t.equip_cards[MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID] =
             card(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID, MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_INDEX,
                  json::object(), {{"name", "Leader"}});
         t.saveAttributes();
         EXPECT_FALSE(t.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID));
         // Values are multiplied by their factors: hpMax 50 x 2 = 100, pAtk 20 x 1.5 = 30, def 4 x
         // 3 = 12; mAtk and hitRateTime have no factor. The row has no hp, so hp is filled to the
         // new maximum.
         t.updateAttributes({{"hpMax", 50}, {"pAtk", 20}, {"def", 4}, {"mAtk", 8}, {"hitRateTime", 3}},
                            {{"factorHp", 2}, {"factorAtk", 1.5}, {"factorDef", 3}});
         EXPECT_EQ(t.hp, 100);
         EXPECT_EQ(t.hpMax, 100);
         EXPECT_EQ(t.pAtk, 30);
         EXPECT_EQ(t.def, 12);
         EXPECT_EQ(t.mAtk, 8);
         EXPECT_EQ(t.hitRateTime, 3);
         t.saveAttributes();  // a second save keeps the first
         // A different card now sits under the same sid; the restore has to replace it with the
         // saved one, or "Form" would remain.
         t.equip_cards[MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID] =
             card(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID, 0, json::object(), {{"name", "Form"}});
         t.restoreAttributes();
       },
       [](Team& t) {
         EXPECT_EQ(t.hp, 30);
         EXPECT_EQ(t.hpMax, 40);
         EXPECT_EQ(t.pAtk, 12);
         EXPECT_EQ(t.def, 6);
         EXPECT_EQ(t.mAtk, 0);
         EXPECT_EQ(t.hitRateTime, 0);
         ASSERT_TRUE(t.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID));
         EXPECT_EQ(t.equip_cards[MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID]->passiveName(), "Leader");
         // With the flag released, the next save takes a fresh snapshot instead of being ignored
         // as a repeat.
         EXPECT_FALSE(t.isSaveHeld);
         EXPECT_EQ(t.savedAttributes.exclusiveCard, nullptr);
         // A form row with its own hp keeps it.
         t.saveAttributes();
         t.updateAttributes({{"hp", 7}, {"hpMax", 50}}, {{"factorHp", 2}});
         EXPECT_EQ(t.hp, 14);
         EXPECT_EQ(t.hpMax, 100);
         t.restoreAttributes();
         EXPECT_EQ(t.hp, 30);
       }},
      {"team skills by id, highest first; none is ignored",
       [](Team& t) {
         t.addTeamSkill({{"id", 3}});
         t.addTeamSkill(nullptr);
         // The text id is ordered by its number, since as text "12" would sort below "3", and it
         // is stored as text.
         t.addTeamSkill({{"id", "12"}});
         t.addTeamSkill({{"id", 7}});
       },
       [](Team& t) {
         ASSERT_EQ(t.teamSkills.size(), 3u);
         EXPECT_EQ(t.teamSkills[0]["id"], "12");
         EXPECT_EQ(t.teamSkills[1]["id"], 7);
         EXPECT_EQ(t.teamSkills[2]["id"], 3);
       }},
      {"the fire ultimate's kill form charges the carried fire cards, capped",
       [&](Team& t) {
         // Card a gains the value of 1 and reaches 11. The others keep their gauge: b is already
         // at its cost, c is frozen, and d is equipped rather than carried.
         data().getTech()->updateTechData("20501", {{"level", 1}});  // value 1
         t.depot_cards["a"] = card("a", 1, skill("Flame", 10, 100));
         t.depot_cards["b"] = card("b", 2, skill("Flame", 100, 100));
         t.depot_cards["c"] = card("c", 3, skill("Frozen", 10, 100));
         t.equip_cards["d"] = card("d", 1, skill("Flame", 10, 100));
         auto answer = data().getCard()->usePassiveSkill(nullptr, &t, "UltimateFire", {}, true, 0, true);
         EXPECT_EQ(answer, (CardPassiveSkill::Results{true, 0}));
       },
       [](Team& t) {
         EXPECT_EQ(t.depot_cards["a"]->active_skill["power"], 11);
         EXPECT_EQ(t.depot_cards["b"]->active_skill["power"], 100);
         EXPECT_EQ(t.depot_cards["c"]->active_skill["power"], 10);
         EXPECT_EQ(t.equip_cards["d"]->active_skill["power"], 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Team team("left");
    c.act(team);
    c.check(team);
  }
}
