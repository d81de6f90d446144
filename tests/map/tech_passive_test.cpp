// Tech-tree form of the passive skills, reached through the card model: value, chance, roll,
// chained and multiplier answers, unlearned skills, and the roll's bounds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "heroes/progress_models.h"
#include "map/model/card_model.h"
#include "map/model/card_passive_skill.h"

using nlohmann::json;
using Results = CardPassiveSkill::Results;

namespace {

class TechPassiveTest : public datatest::GameDataTest {
 protected:
  void learn(const std::string& name, json entry) { data().getTech()->tech_data[name] = std::move(entry); }
  // The true selects the tech form; without it the same call takes the map form, which answers
  // nothing for these names. There is no team here, so the kill form has no cards to charge.
  Results ask(const std::string& name, bool kill = false) {
    return data().getCard()->usePassiveSkill(nullptr, nullptr, name, {}, true, 0, kill);
  }
};

// Value and chance both grow with the level: entry(2, 3, 0.1, 0.05, 4) gives 2 + 3 x 4 = 14 and
// 0.1 + 0.05 x 4 = 0.3. Level 0 counts as not learned.
json entry(double dv, double gv, double dp, double gp, int level) {
  return {{"defaultValue", dv}, {"growValue", gv}, {"defaultProb", dp}, {"growProb", gp}, {"level", level}};
}

}  // namespace

TEST_F(TechPassiveTest, AnswersByKind) {
  struct Case {
    const char* name;
    json entry;  // null: no entry
    bool kill;
    Results expected;
  };
  const json lv4 = entry(2, 3, 0.1, 0.05, 4);
  // The shape of the answer is part of the check: "AddKnowledge" gives the bare value without a
  // flag, "AddFrozenProb" the chance in place of the value, and "UltimateFire" a fixed 1.5
  // whatever its entry, so 7 + 9 x 3 = 34 does not show.
  const Case cases[] = {
      {"AddStartToken", lv4, false, {true, 14}},
      {"MoveChargeFire", entry(2, 3, 0, 0, 1), false, {true, 5}},
      {"AddFrozenProb", lv4, false, {true, 0.3}},
      {"AddStartToken", entry(2, 3, 0.1, 0.05, 0), false, {false, 0}},
      {"AddRoleAtk", nullptr, false, {false, 0}},
      {"AddKnowledge", lv4, false, {14}},
      {"FrozenKillCharge", lv4, false, {0}},
      {"ParalysisKillCharge", lv4, false, {0}},
      {"UltimateFire", entry(1, 0, 0, 0, 1), false, {true, 1.5}},
      {"UltimateFire", entry(7, 9, 0, 0, 3), false, {true, 1.5}},
      {"UltimateFire", entry(7, 9, 0, 0, 3), true, {true, 0}},
      {"UltimateFire", entry(7, 9, 0, 0, 0), false, {false, 0}},
      // Rolls at chance 0 never succeed, above 1 always do.
      {"ExtraFireDmgDeath", entry(10, 5, 0, 0, 2), false, {false, 0}},
      {"ProbElectricAgain", entry(10, 5, 1.5, 0, 2), false, {true, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.entry.dump());
    // Names repeat and the fixture has learned "MoveChargeFire" itself, so the old entry goes
    // first; otherwise a null row would ask about whatever was left.
    data().getTech()->tech_data.erase(c.name);
    if (!c.entry.is_null()) learn(c.name, c.entry);
    EXPECT_EQ(ask(c.name, c.kill), c.expected);
  }
}

TEST_F(TechPassiveTest, ChainedSkillsAnswerWithTheInnerSkill) {
  struct Case {
    const char* outer;
    const char* inner;
    int outerLevel, innerLevel;
    Results expected;
  };
  // The outer entry would be worth 200 at level 1, but the answer is the inner value, 3 + 3 x 2 =
  // 9. Both have to be learned. The outer chance is 0 and the inner 0.5, yet success is expected
  // each time, so no roll may decide it.
  const Case cases[] = {
      {"ProbExtraHeal", "AddExtraHealProb", 1, 0, {false, 0}},
      {"ProbExtraHeal", "AddExtraHealProb", 1, 2, {true, 9}},
      {"ProbExtraHeal", "AddExtraHealProb", 0, 2, {false, 0}},
      {"ProbExtraFireDmg", "AddFireDmgProb", 1, 3, {true, 12}},
      {"ProbExtraFireDmg", "AddFireDmgProb", 2, 0, {false, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.outer) + " " + std::to_string(c.outerLevel) + "/" + std::to_string(c.innerLevel));
    learn(c.outer, entry(100, 100, 0, 0, c.outerLevel));
    learn(c.inner, entry(3, 3, 0.5, 0, c.innerLevel));
    EXPECT_EQ(ask(c.outer), c.expected);
  }
}

TEST_F(TechPassiveTest, RollBounds) {
  struct Case {
    const char* what;
    double chance;
    long long lastSuccess;  // draws 1..lastSuccess succeed, the rest fail
  };
  // A draw has to be strictly below the chance times 100: at 0.3 draw 29 succeeds and 30 fails,
  // and at 1 draw 100 still fails. In doubles 0.1 + 0.05 x 4 comes out slightly above 0.3, and a
  // plain comparison would let 30 through.
  const Case cases[] = {
      {"0.1 + 0.05 x 4 from the tech entry", techModel::probabilityOf(entry(0, 0, 0.1, 0.05, 4)), 29},
      {"0.1 + 0.05 x 4 as the processor might sum it", 0.1 + 0.05 * 4, 29},
      {"0.3", 0.3, 29},
      {"0.29 + 0.01", 0.29 + 0.01, 29},
      {"0.07 (x 100 falls below 7)", 0.07, 6},
      {"0", 0, 0},
      {"1", 1, 99},
      {"0.555", 0.555, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (long long draw = 1; draw <= 100; ++draw)
      EXPECT_EQ(CardPassiveSkill::rollSucceeds(draw, c.chance), draw <= c.lastSuccess) << draw;
  }
}

TEST_F(TechPassiveTest, EveryTechNameHasItsProcessorAndTheMapFormRunsNoneOfThem) {
  const auto& names = CardPassiveSkill::techProcessorNames();
  EXPECT_EQ(names.size(), 58u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 58u);
  auto card = data().getCard();
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(card->passiveSkill->processor.count(n));
    // The entries stay learned, so the empty answer of the map form is not due to a missing entry,
    // and "AddStartToken" still gives 2 + 3 x 4 = 14 after the loop.
    learn(n, entry(2, 3, 1.5, 0, 4));
    EXPECT_FALSE(ask(n).empty());
    EXPECT_TRUE(card->usePassiveSkill(nullptr, nullptr, n).empty());
  }
  // A record names its skill by `name`; a learned name without a processor answers nothing.
  EXPECT_EQ(card->usePassiveSkill(nullptr, nullptr, json{{"name", "AddStartToken"}}, {}, true), Results({true, 14}));
  learn("NotAProcessor", entry(1, 1, 0, 0, 1));
  EXPECT_TRUE(ask("NotAProcessor").empty());
  // The dispatch reads the data root's tech model of the moment.
  EXPECT_EQ(card->passiveSkill->techModel, data().getTech());
}

TEST_F(TechPassiveTest, ShippedTreeAtTheFixtureLevels) {
  // The fixture learned MoveChargeFire (1 + 1 per level) at level 2.
  EXPECT_EQ(ask("MoveChargeFire"), Results({true, 3}));
  EXPECT_EQ(ask("AddStartToken"), Results({false, 0}));
  // The skill is asked about before and after this call, so the change from unlearned to 60 comes
  // from the new level.
  data().getTech()->updateTechData("30402", {{"level", 2}});
  EXPECT_EQ(ask("AddStartToken"), Results({true, 60}));
}
