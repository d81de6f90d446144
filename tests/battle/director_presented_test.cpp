// Presented equals headless: the model's fixtures played through the shown director on the
// placeholder skeletons and the recording scene, at time scale 1 and 10 (the fast mode), and
// with strikes lacking "back_start", write the same battle record as the headless run of the
// same seed (checksum, outcome, draws), with one nextFight per handed-on turn; afterwards no
// timer, listener, number or effect of a done hit is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "battle/model/battle_directors.h"
#include "battle_support.h"
#include "tee_director.h"
#include "director_support.h"
#include "platform/sys/mersenne.h"

namespace {

using namespace directortest;

using battletest::TeeDirector;

size_t countLines(const std::string& text, const std::string& prefix) {
  return battletest::linesStarting(text, prefix).size();
}

size_t countNodes(const tw::Node& n, const std::function<bool(const tw::Node&)>& pick) {
  size_t c = pick(n) ? 1 : 0;
  for (const auto& ch : n.getChildren()) c += countNodes(*ch, pick);
  return c;
}

class PresentedTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    battletest::useShippedResources();
    tw::Files::instance().setSearchPaths({testsupport::resDir() + "/ui", testsupport::resDir(), fixtureDir()});
  }
  std::shared_ptr<BattleDirector> makeDirector() override {
    auto d = std::make_shared<TeeDirector>();
    wire(*d);
    return d;
  }
  TeeDirector& tee() { return static_cast<TeeDirector&>(*director); }

  /// Avatars and status panels for every fighter of a team, as the battle scene makes them.
  void placeTeam(const Team& team, const std::string& skeleton) {
    for (const auto& [slot, f] : team.fighters) {
      if (!f) continue;
      auto ac = avatar(team.side, slot, skeleton, f->gridStyle);
      ac->role = f->role;
      ac->isPart = f->isPart();
      if (auto body = f->majorBody.lock()) ac->majorAc = director->getAvatarCtrl(body->teamSide, body->curPosition);
    }
  }

  struct Played {
    std::string text;
    BattleOutcome outcome;
    bool finished;
  };
  Played present(const json& fixture, int seed, bool fast, const std::string& leftSkeleton,
                 const std::string& rightSkeleton) {
    auto [l, r] = battletest::fixtureTeams(fixture);
    placeTeam(*l, leftSkeleton);
    placeTeam(*r, rightSkeleton);
    random_init(seed);
    auto battle = Battle::create(l, r, *director);
    scene->fast = fast;
    dir()->setTimeScale(fast ? 10.f : 1.f);
    battle->beforeBattle();
    const double start = dir()->getScheduler().now();
    const bool done = runUntil([&] { return battle->finished(); }, 60 * 60 * 20);
    // A shown battle takes its time: every handed-on turn at least a timer's wait.
    EXPECT_GT(dir()->getScheduler().now() - start, 0.4 * director->nextFightCalls());
    if (std::getenv("TW_DIRECTOR_DUMP"))
      std::printf("played %.1f s of battle, %d turns\n", dir()->getScheduler().now() - start, director->nextFightCalls());
    const auto draws = tw::MersenneRandom::getInstance().draws();
    tee().rec.note(std::string("outcome ") + (battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
    tee().rec.note("draws " + std::to_string(draws));
    // What is still on its way ends; then nothing of the done hits may be left.
    run(5);
    EXPECT_EQ(director->runningHits(), 0u);
    for (const auto* side : {&director->leftAvatarCtrls, &director->rightAvatarCtrls})
      for (const auto& [slot, ac] : *side) EXPECT_FALSE(ac->hasHandlers()) << "slot " << slot;
    EXPECT_EQ(countNodes(*scene, [](const tw::Node& n) { return n.getName() == "battle_number"; }), 0u);
    EXPECT_EQ(countNodes(*scene, [](const tw::Node& n) { return n.getName().rfind("hit_effect_", 0) == 0; }), 0u);
    const size_t skeletons =
        countNodes(*scene, [](const tw::Node& n) { return dynamic_cast<const tw::SkeletonAnimation*>(&n) != nullptr; });
    EXPECT_EQ(dir()->getScheduler().timerCount(), skeletons) << "only the skeletons' own clocks run";
    return {tee().rec.text(), battle->outcome().value_or(BattleOutcome::Lose), done};
  }
};

TEST_F(PresentedTest, TheFixturesPlayTheHeadlessBattle) {
  struct Case {
    const char* fixture;
    int seed;
  };
  const Case cases[] = {
      {"heroes_1v1.json", 7},       {"heroes_vs_two_slot_body.json", 11}, {"intervene.json", 5},
      {"heal.json", 13},            {"charge.json", 17},                  {"numbered_strikes.json", 19},
      {"four_against_four.json", 4242},
  };
  struct Look {
    const char* what;
    bool fast;
    std::string left, right;
  };
  const Look looks[] = {
      {"time scale 1", false, "anim/fight_hero", "anim/fight_monster"},
      {"time scale 10", true, "anim/fight_hero", "anim/fight_monster"},
      {"strikes without back_start", true, "director_test/noback", "director_test/noback"},
  };
  for (const Case& c : cases)
    for (const Look& look : looks) {
      SCOPED_TRACE(std::string(c.fixture) + " seed " + std::to_string(c.seed) + ", " + look.what);
      auto [hl, hr] = battletest::fixtureTeams(battletest::readFixture(c.fixture));
      const BattleRecord headless = recordHeadlessBattle(hl, hr, c.seed);
      SetUp();
      const Played shown = present(battletest::readFixture(c.fixture), c.seed, look.fast, look.left, look.right);
      EXPECT_TRUE(shown.finished);
      EXPECT_EQ(recordChecksum(shown.text), headless.checksum());
      EXPECT_EQ(shown.outcome, headless.outcome);
      if (const char* dump = std::getenv("TW_DIRECTOR_DUMP"); dump && shown.text != headless.text) {
        std::ofstream(std::string(dump) + "/headless.txt") << headless.text;
        std::ofstream(std::string(dump) + "/shown.txt") << shown.text;
      }
      if (shown.text != headless.text) {
        // The first line that differs, to find the fault.
        size_t at = 0;
        while (at < shown.text.size() && at < headless.text.size() && shown.text[at] == headless.text[at]) ++at;
        const size_t from = headless.text.rfind('\n', at) == std::string::npos ? 0 : headless.text.rfind('\n', at);
        ADD_FAILURE() << "headless: " << headless.text.substr(from, 300) << "\nshown: " << shown.text.substr(from, 300);
      }
      const size_t turns = countLines(shown.text, "excutePropose") + countLines(shown.text, "passTurn");
      EXPECT_EQ(static_cast<size_t>(director->nextFightCalls()), turns) << "one nextFight per handed-on turn";
      EXPECT_EQ(tee().wins + tee().failures, 1);
      TearDown();
    }
}

}  // namespace
