// Turn order: waits, tie-breaks drawn at every ordering, re-timing after a selection, side
// swaps with their combo reset, a dead head skipped, the 30-round preview and draw counts.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle_support.h"
#include "platform/sys/mersenne.h"

using namespace battletest;

namespace {

// The counter belongs to the generator shared by the whole process, so a test either reseeds with
// random_init and reads the total, or subtracts a reading taken earlier.
std::uint64_t draws() { return tw::MersenneRandom::getInstance().draws(); }

}  // namespace

// A wait is 600 / speed, so A is due at 15, 30, 45 and so on, and B at 40 and 80. Merged by time
// that gives A A B A A A B A A. The first tie comes at 120, on the tenth turn, so within nine
// turns no tie-break can change the order.
TEST_F(BattleTest, SpeedsFortyAndFifteenActAABAAABAAForAnySeed) {
  for (const char* seed : {"1", "2", "3", "12345", "99999"}) {
    SCOPED_TRACE(seed);
    auto l = Team::create("left");
    auto r = Team::create("right");
    auto a = handFighter(*l, 1, "A", {{"hpMax", 100}, {"speed", 40}});
    auto b = handFighter(*r, 1, "B", {{"hpMax", 100}, {"speed", 15}});
    random_init(seed);
    CountingDirector director;
    auto battle = Battle::create(l, r, director);
    EXPECT_EQ(battle->curActiveSide, l) << "the active side starts as the head's";
    std::string order;
    std::vector<int> swaps;
    for (int turn = 1; turn <= 9; ++turn) {
      const auto before = battle->curActiveSide;
      // Both levels are raised again before each step, so a reset shows as 0 and its absence as 2.
      a->comboLv = 2;
      b->comboLv = 2;
      battle->turnStep();
      order += battle->curAttacker->name;
      if (battle->curActiveSide != before) {
        swaps.push_back(turn);
        EXPECT_EQ(a->comboLv, 0);
        EXPECT_EQ(b->comboLv, 0);
      } else {
        EXPECT_EQ(a->comboLv, 2) << "no swap, no combo reset at turn " << turn;
      }
    }
    EXPECT_EQ(order, "AABAAABAA");
    EXPECT_EQ(swaps, (std::vector<int>{3, 4, 7, 8}));
    EXPECT_EQ(battle->actCnt, 9);
    // Creation, then one ordering per selection, each one draw per fighter; no skills draw.
    EXPECT_EQ(draws(), 2u + 9u * 2u);
  }
}

TEST_F(BattleTest, EqualWaitsGoToTheLargerTieBreakDrawnAtEveryOrdering) {
  int firstLeft = 0, firstRight = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    auto l = Team::create("left");
    auto r = Team::create("right");
    handFighter(*l, 1, "L", {{"hpMax", 100}, {"speed", 30}});
    handFighter(*r, 1, "R", {{"hpMax", 100}, {"speed", 30}});
    random_init(seed);
    const long long dl = random_dice(10000000);
    const long long dr = random_dice(10000000);
    // Seeding again with the same value makes creation draw the two numbers just read, the left
    // fighter's first. One more draw ahead of them in creation would break the prediction.
    random_init(seed);
    AiBattleDirector director;
    auto battle = Battle::create(l, r, director);
    ASSERT_EQ(battle->actSequence.size(), 2u);
    EXPECT_EQ(battle->actSequence.front()->name, dl > dr ? "L" : "R") << seed;
    EXPECT_EQ(battle->actSequence.front()->randomSpeed, static_cast<double>(std::max(dl, dr)));
    (dl > dr ? firstLeft : firstRight)++;
  }
  // Both outcomes must occur among the 40 seeds, or an order that favours one side could pass the
  // loop.
  EXPECT_GT(firstLeft, 0);
  EXPECT_GT(firstRight, 0);
}

TEST_F(BattleTest, ADeadHeadIsDroppedAndTheNextInLineLosesItsPlace) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 40}});   // wait 15
  auto d = handFighter(*left, 2, "D", {{"hpMax", 100}, {"speed", 1}});    // wait 600
  auto b = handFighter(*right, 1, "B", {{"hpMax", 100}, {"speed", 20}});  // wait 30
  auto c = handFighter(*right, 2, "C", {{"hpMax", 100}, {"speed", 15}});  // wait 40
  random_init("8");
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  ASSERT_EQ(battle->actSequence.front(), a);
  a->hp = 0;  // killed since the last selection
  // The step drops A and charges B's 30: B starts over at 30, C falls to 10 and D to 570. C is
  // then the head, and its 10 leaves B at 20, C back at its full 40 and D at 560.
  battle->turnStep();
  EXPECT_EQ(battle->curAttacker, c) << "B was treated as having acted; C takes the turn";
  EXPECT_EQ(battle->actCnt, 1);
  EXPECT_EQ(b->hitRateTime, 20);
  EXPECT_EQ(c->hitRateTime, 40);
  EXPECT_EQ(d->hitRateTime, 560);
  EXPECT_EQ(std::count(battle->actSequence.begin(), battle->actSequence.end(), a), 0);
  EXPECT_EQ(draws(), 4u + 3u + 3u) << "creation, the dead head's re-timing, the selection";
}

TEST_F(BattleTest, ThirtyRoundPreviewOrdersThirtyTimesWithoutAdvancingWaits) {
  handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 40}});
  handFighter(*right, 1, "B", {{"hpMax", 100}, {"speed", 15}});
  handFighter(*right, 3, "C", {{"hpMax", 100}, {"speed", 40}});
  random_init("6");
  AiBattleDirector director;
  auto battle = Battle::create(left, right, director);
  const auto before = draws();
  const auto rounds = battle->order30ActSequence();
  ASSERT_EQ(rounds.size(), 90u);
  EXPECT_EQ(draws() - before, 90u);
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    EXPECT_EQ(rounds[i].round, static_cast<int>(i / 3) + 1);
    // A and C both wait 15 and trade places by tie-break, so the test fixes just the last place of
    // each round. B's 40 stays behind them because the preview takes nothing off the waits.
    if (i % 3 == 2) EXPECT_EQ(rounds[i].role->name, "B") << "B waits longest";
    else EXPECT_NE(rounds[i].role->name, "B");
  }
  EXPECT_EQ(battle->roundSequence.size(), 90u);
}

TEST_F(BattleTest, AnAttendantNeverActs) {
  handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 40}});
  handFighter(*right, 1, "B", {{"hpMax", 100}, {"speed", 15}});
  auto minion = std::make_shared<Fighter>();
  minion->name = "M";
  minion->originAttrs = BasicAttribute::create({{"hpMax", 10}, {"speed", 100}});
  // At speed 100 the wait would be 6, the shortest of the three, so an attendant let into the
  // order would stand at its head.
  left->setAttendant(minion);
  AiBattleDirector director;
  auto battle = Battle::create(left, right, director);
  EXPECT_EQ(battle->actSequence.size(), 2u);
  EXPECT_EQ(battle->initialFighterCount, 2);
  for (const auto& f : battle->actSequence) EXPECT_NE(f, minion);
}
