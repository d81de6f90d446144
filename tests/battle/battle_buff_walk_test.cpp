// The battle's buff walk: effect stages, counters counting their owner's turns, removal at 0
// at any stage, endless buffs, the dead passed over unless they hold Revive, a handler that
// changes the list, and the charge's level.
#include <gtest/gtest.h>

#include "battle_support.h"

using namespace battletest;

namespace {

class BuffWalkTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    f = handFighter(*left, 1, "f", {{"hpMax", 100}, {"def", 20}, {"speed", 10}});
    handFighter(*right, 1, "g", {{"hpMax", 100}, {"speed", 10}});
    battle = Battle::create(left, right, director);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const json& b : *f->buffList) out.push_back(getBuffTypeName(b));
    return out;
  }
  std::size_t eventsOf(const std::string& name) {
    return linesStarting(director.text(), "buff left 1 " + name).size();
  }
  CountingDirector director;
  std::shared_ptr<Battle> battle;
  FighterPtr f;
};

}  // namespace

TEST_F(BuffWalkTest, CounterOneAtBeforeProposeRunsOnceAndGoesInTheSameWalk) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::DefUp, 10, 1, Stage.beforePropose));
  const auto added = eventsOf("DefUp");
  battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ(eventsOf("DefUp"), added + 1);
  EXPECT_TRUE(f->buffList->empty());
  EXPECT_EQ(f->curAttrs.def, 20) << "its clear took off what its run added";
  EXPECT_EQ(linesStarting(director.text(), "clearBuff left 1 DefUp").size(), 1u);
}

TEST_F(BuffWalkTest, CountersCountOnlyAtBeforeProposeAndEndlessBuffsStay) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::pAtkUp, 5, 3, Stage.afterSkill));
  f->addBuff(buff(BuffType::DefUp, 1, -1, Stage.beforePropose, 2));
  for (int stage : {Stage.afterSkill, Stage.beforeHit, Stage.afterRelease})
    battle->processBuffForOneStage(*f, stage);
  EXPECT_EQ((*f->buffList)[0]["counter"], 3) << "no count down outside the before-proposal stage";
  for (int turn = 1; turn <= 4; ++turn) battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ(names(), (std::vector<std::string>{"DefUp"})) << "pAtkUp counted its owner's 3 turns";
  EXPECT_EQ((*f->buffList)[0]["counter"], -1);
  EXPECT_EQ(eventsOf("DefUp"), 4u + 1u) << "the endless buff ran at every walk of its stage (and once when added)";
  for (const json& b : *f->buffList) EXPECT_FALSE(b.contains("walking"));
}

TEST_F(BuffWalkTest, CounterZeroGoesAtTheNextWalkOfAnyStage) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::pAtkUp, 5, 2, Stage.beforeHit));
  f->addBuff(buff(BuffType::DefUp, 5, 2, Stage.beforePropose, 2));
  (*f->buffList)[0]["counter"] = 0;
  const auto runs = eventsOf("pAtkUp");
  battle->processBuffForOneStage(*f, Stage.afterRelease);
  EXPECT_EQ(names(), (std::vector<std::string>{"DefUp"}));
  EXPECT_EQ(eventsOf("pAtkUp"), runs) << "removed without running";
}

TEST_F(BuffWalkTest, TheDeadArePassedOverUnlessTheyHoldRevive) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::DefUp, 5, 2, Stage.beforePropose));
  f->hp = 0;
  battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ((*f->buffList)[0]["counter"], 2);

  f->hp = 10;
  f->addBuff(buff(BuffType::Revive, 0.5, -1, Stage.beforePropose, 0));
  f->hp = 0;
  battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ(f->hp, 50) << "the revive fired on the dead fighter";
  EXPECT_FALSE(f->checkBuffExisting(BuffType::Revive));
  EXPECT_EQ(names(), (std::vector<std::string>{"DefUp"}));
  EXPECT_EQ((*f->buffList)[0]["counter"], 1) << "the walk went on past the revive";
}

TEST_F(BuffWalkTest, AHandlerThatRemovesAnotherBuffRunsOnceAndTheWalkGoesOn) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::RemoveOneBuff, 0, -1, Stage.afterSkill, 1));
  f->addBuff(buff(BuffType::DefUp, 5, 3, Stage.beforePropose, 2));
  f->addBuff(buff(BuffType::pAtkUp, 5, 3, Stage.beforePropose, 3));
  f->addBuff(buff(BuffType::SpeedUp, 5, 3, Stage.beforePropose, 4));
  battle->processBuffForOneStage(*f, Stage.afterSkill);
  EXPECT_EQ(names(), (std::vector<std::string>{"RemoveOneBuff", "pAtkUp", "SpeedUp"})) << "one buff removed, not all";
  EXPECT_EQ(eventsOf("RemoveOneBuff"), 1u + 1u);
}

TEST_F(BuffWalkTest, AChargeBuildsOneLevelATurnWhileItsBuffHolds) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::ChargeHit, 0, 2, Stage.beforePropose, 0));
  EXPECT_TRUE(f->isCharging());
  battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ(f->chargeLv, 1);
  battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ(f->chargeLv, 2);
  EXPECT_FALSE(f->checkBuffExisting(BuffType::ChargeHit));
  EXPECT_TRUE(f->isCharging()) << "charged until released";
}

TEST_F(BuffWalkTest, StageAndCounterAreReadWhateverOtherKeysTheRecordHolds) {
  struct Case {
    const char* what;
    std::vector<std::string> erase;
    json extra;
    bool runs;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"a key sorting between counter and effectStg", {}, {{"dmg", 3}, {"d", "x"}}, true, true},
      {"no counter: runs at its stage, then goes", {"counter"}, {{"dmg", 3}}, true, false},
      {"no effectStg: never runs, counts on", {"effectStg"}, json::object(), false, true},
      {"neither", {"counter", "effectStg"}, {{"damage", 1}}, false, false},
  };
  ScopedBattle scope(battle.get(), &director);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f->buffList->clear();
    json b = buff(BuffType::pAtkUp, 5, 2, Stage.beforeHit);
    for (const std::string& key : c.erase) b.erase(key);
    for (const auto& [key, value] : c.extra.items()) b[key] = value;
    f->addBuff(b);
    ASSERT_EQ(f->buffList->size(), 1u);
    const auto runs = eventsOf("pAtkUp");
    battle->processBuffForOneStage(*f, Stage.beforeHit);
    EXPECT_EQ(eventsOf("pAtkUp"), runs + (c.runs ? 1 : 0));
    EXPECT_EQ(f->buffList->size(), c.stays ? 1u : 0u);
  }
}

// Keys near `counter` and `effectStg` in the record's order, numbers written as text, and a walk
// of another stage (which only removes records whose counter ran out) or of the buff's own.
TEST_F(BuffWalkTest, StageAndCounterAmongLookAlikeKeysAtTheirStageAndAnother) {
  struct Case {
    const char* what;
    std::vector<std::string> erase;
    json extra;
    int walkedAt;
    bool runs;
    bool stays;
  };
  const json lookAlikes = {{"count", 0},   {"counters", 0}, {"co", 0},         {"cz", 0},
                           {"effect", 7},  {"e", 7},        {"effectStgs", 7}, {"a", 1}};
  const std::vector<Case> cases = {
      {"look-alike keys, another stage: nothing happens", {}, lookAlikes, Stage.afterRelease, false, true},
      {"look-alike keys, its stage: runs and stays", {}, lookAlikes, Stage.beforeHit, true, true},
      {"no counter, another stage: goes without running", {"counter"}, lookAlikes, Stage.afterRelease, false, false},
      {"counter 0 as text, another stage: goes", {}, {{"counter", "0"}}, Stage.afterSkill, false, false},
      {"counter 2 as text, another stage: stays", {}, {{"counter", "2"}}, Stage.afterSkill, false, true},
      {"stage as text, its stage: runs", {}, {{"effectStg", std::to_string(Stage.beforeHit)}}, Stage.beforeHit, true,
       true},
      {"no effectStg, another stage: stays", {"effectStg"}, lookAlikes, Stage.afterHit, false, true},
      {"endless counter, another stage: stays", {}, {{"counter", -1}}, Stage.afterRelease, false, true},
  };
  ScopedBattle scope(battle.get(), &director);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f->buffList->clear();
    json b = buff(BuffType::pAtkUp, 5, 2, Stage.beforeHit);
    for (const std::string& key : c.erase) b.erase(key);
    for (const auto& [key, value] : c.extra.items()) b[key] = value;
    f->buffList->push_back(b);
    const json before = (*f->buffList)[0];
    const auto runs = eventsOf("pAtkUp");
    battle->processBuffForOneStage(*f, c.walkedAt);
    EXPECT_EQ(eventsOf("pAtkUp"), runs + (c.runs ? 1 : 0));
    ASSERT_EQ(f->buffList->size(), c.stays ? 1u : 0u);
    if (c.stays && !c.runs) {
      EXPECT_EQ((*f->buffList)[0], before) << "the record is left as it was";
    }
  }
}
