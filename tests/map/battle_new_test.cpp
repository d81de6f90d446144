// The bump fight: blows and their steps in every direction, the monster's soft blows, the
// first striker, the kill report at the local server over loopback, refusals, and the bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../core/net_fixture.h"
#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "map/map_manager.h"
#include "map/model/battle_new.h"

using nlohmann::json;

namespace {

// Attributes not set here keep whatever Team::create gives. Reports take their id from the map
// point of the fixture, so neither fighter needs one.
TeamPtr squad(double hp, double atk, double def) {
  auto t = Team::create("left");
  t->hp = hp;
  t->pAtk = atk;
  t->def = def;
  return t;
}

// hp is also the monster's striking strength: monsterDamage gets its current hp, so its blows
// weaken as it is hurt.
TeamPtr monster(double hp, bool dayFirst) {
  auto t = Team::create("right");
  t->hp = hp;
  t->isDayFirst = dayFirst;
  return t;
}

// The first seed text whose first dice of 100 is `want`.
std::string seedForDraw(long long want) {
  // The search leaves the generator seeded and one draw on, so a caller must call random_init
  // again with the returned text before using it. An empty result means no seed gave the draw, and
  // the caller has to check for it.
  for (int s = 0; s < 100000; ++s) {
    random_init(std::to_string(s));
    if (random_dice(100) == want) return std::to_string(s);
  }
  return "";
}

// A reporter that answers at once, recording the team ids it was given.
struct FakeServer {
  std::vector<std::string> sent;
  // No card entries in the reply, so a fight reported here ends with empty loot.
  json reply = {{"status", 0}};
  bool accept = true;
  BattleNEW::Reporter reporter() {
    // The returned function keeps a pointer to this object, which must therefore outlive every
    // report made through it. `done` runs before the call returns, so tests using it can check
    // results straight after battle().
    return [this](const std::string& teamId, std::function<void(const json&, bool)> done) {
      sent.push_back(teamId);
      done(reply, accept);
    };
  }
};

// Puts a monster point in MapManager as the current battle point. A finished fight takes the team
// id from it and leaves its "already reported" mark on it, so the point is state shared by all the
// fights of one test.
class BattleTest : public coretest::NetTest {
 protected:
  void SetUp() override {
    coretest::NetTest::SetUp();
    datatest::useRealResources();
    point = std::make_shared<MapPoint>();
    point->partType = MAP_POINT_TYPE_MONSTER;
    point->partMonsterTeam = "1001";
    MapManager::getInstance().setCurrentBattlePoint(point);
  }
  void TearDown() override {
    // MapManager is a singleton; without this the next test would start with this test's point.
    MapManager::getInstance().setCurrentBattlePoint(nullptr);
    coretest::NetTest::TearDown();
  }
  MapPointPtr point;
};

}  // namespace

TEST_F(BattleTest, BlowsInTurnInEveryDirectionThenOneKillReportOverLoopback) {
  struct Case {
    int direction;
    const char *squadStrikes, *monsterStruck, *squadStruck, *monsterStrikes;
    int sS, mS, sT, mT;  // their scales
  };
  // Facing up swaps the f_ and z_ names of the two sides. The scale depends on left or right only:
  // -1 for the squad facing right, 1 facing left, and the monster has the opposite sign.
  const Case cases[] = {
      {DIRECTION.RIGHT_DOWN, "z_gongji", "f_beida", "z_beida", "f_gongji", -1, 1, -1, 1},
      {DIRECTION.LEFT_DOWN, "z_gongji", "f_beida", "z_beida", "f_gongji", 1, -1, 1, -1},
      {DIRECTION.LEFT_UP, "f_gongji", "z_beida", "f_beida", "z_gongji", 1, -1, 1, -1},
      {DIRECTION.RIGHT_UP, "f_gongji", "z_beida", "f_beida", "z_gongji", -1, 1, -1, 1},
  };
  // The same seed is set again before each fight, so this draw equals the one the fight makes.
  // Only the fourth monster blow draws, since the earlier ones have hp at or above the defence.
  random_init("31");
  const long long draw = random_dice(100);
  const double x = 50 >= draw ? 1 : 0;
  // Monster blows are its hp over defence 20, rounded down: 100 gives 5, 70 gives 3, 40 gives 2.
  // At 10 the chance is 50 in 100, hence x. The squad's blows are its attack of 30, and the fourth
  // takes the monster from 10 to -20.
  const std::vector<double> expected = {5, 30, 3, 30, 2, 30, x, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    FakeServer fake;
    auto s = squad(50, 30, 20);
    auto m = monster(100, true);
    BattleNEW fight(3, fake.reporter());  // round 3: day, and this monster strikes first by day
    std::vector<bool> done;
    random_init("31");
    ASSERT_TRUE(fight.battle(s, m, c.direction, [&](bool ok) { done.push_back(ok); }));
    const auto& steps = fight.getBattleAnimationData();
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      const BattleStep& st = steps[i];
      EXPECT_EQ(st.damage, expected[i]);
      const bool monsterBlow = i % 2 == 0;
      // animSide names the side that is struck, not the one striking.
      EXPECT_EQ(st.animSide, monsterBlow ? "left" : "right");
      EXPECT_EQ(st.attacker, monsterBlow ? m : s);
      EXPECT_EQ(st.defender, monsterBlow ? s : m);
      EXPECT_EQ(st.attacker_animation_name, monsterBlow ? c.monsterStrikes : c.squadStrikes);
      EXPECT_EQ(st.attacker_animation_scale, monsterBlow ? c.mT : c.sS);
      EXPECT_EQ(st.defender_animation_name, monsterBlow ? c.squadStruck : c.monsterStruck);
      EXPECT_EQ(st.defender_animation_scale, monsterBlow ? c.sT : c.mS);
    }
    EXPECT_EQ(m->hp, -20);
    EXPECT_EQ(s->hp, 40 - x);
    EXPECT_EQ(fake.sent, std::vector<std::string>{"1001"});
    EXPECT_EQ(done, std::vector<bool>{true});
    // An accepted report leaves the mark set, and a marked point is not reported again; without
    // the reset the next direction would send nothing.
    point->isTellServerBattleFinish.reset();
  }
  BattleNEW bad(3, FakeServer{}.reporter());
  EXPECT_FALSE(bad.battle(squad(50, 30, 20), monster(100, true), 5, {}));
  EXPECT_TRUE(bad.getBattleAnimationData().empty());

  // The default reporter: exactly one "pass.FightComplete" with the team id, over loopback.
  startServer(false);
  auto s = squad(50, 30, 20);
  auto m = monster(100, true);
  BattleNEW fight(3);
  std::vector<bool> done;
  ASSERT_TRUE(fight.battle(s, m, DIRECTION.LEFT_UP, [&](bool ok) { done.push_back(ok); }));
  EXPECT_EQ(point->isTellServerBattleFinish, true);  // set before the reply
  ASSERT_TRUE(pumpUntil([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<bool>{true});
  const auto sent = server->requests("pass.FightComplete");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body["teamId"], "1001");
  // The loot is the reply's card entries, never its status.
  EXPECT_EQ(fight.getLootData(), json({{"loot7f3k2q", {{"id", 4}, {"value", 6}, {"position", 0}}}}));

  // A second finish at the reported point sends nothing and never calls back.
  fight.finish([&](bool ok) { done.push_back(ok); });
  // Gives a wrongly sent second request time to reach the server before the counts are checked.
  settle();
  EXPECT_EQ(server->requests("pass.FightComplete").size(), 1u);
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(BattleTest, ARefusedReportClearsTheMarkAndCallsBackWithFailure) {
  startServer(false);
  server->refuse("pass.FightComplete", 7, "战斗已结算");
  BattleNEW fight(3);
  std::vector<bool> done;
  // Round 3 is day and this monster is not day-first, so the squad strikes first and its single
  // blow of 30 fells the 10 hp. No draw is made, so no seed is needed.
  ASSERT_TRUE(fight.battle(squad(50, 30, 20), monster(10, false), DIRECTION.LEFT_UP,
                           [&](bool ok) { done.push_back(ok); }));
  ASSERT_TRUE(pumpUntil([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<bool>{false});
  // An empty mark and a false one both mean not reported.
  EXPECT_FALSE(point->isTellServerBattleFinish.value_or(false));
  EXPECT_EQ(fight.getLootData(), json::object());
  ASSERT_FALSE(ui->toasts.empty());
  EXPECT_EQ(ui->toasts.back().text, "战斗已结算");
  // The caller may report again, and this time it is accepted.
  fight.finish([&](bool ok) { done.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return done.size() == 2; }));
  EXPECT_EQ(done[1], true);
  // The refused request counts too.
  EXPECT_EQ(server->requests("pass.FightComplete").size(), 2u);
  EXPECT_EQ(fight.getLootData().size(), 1u);
}

TEST_F(BattleTest, ACancelledRetryOrAnUndecodableReplyEndsTheReportWithFailure) {
  using tw::localserver::Failure;
  startServer(false);
  for (Failure how : {Failure::Http500, Failure::Garbage}) {
    SCOPED_TRACE(how == Failure::Http500 ? "cancelled retry" : "undecodable reply");
    point->isTellServerBattleFinish.reset();
    ui->dialogs.clear();
    server->fail("pass.FightComplete", how);
    BattleNEW fight(3);
    std::vector<bool> done;
    ASSERT_TRUE(fight.battle(squad(50, 30, 20), monster(10, false), DIRECTION.LEFT_UP,
                             [&](bool ok) { done.push_back(ok); }));
    ASSERT_TRUE(settle());
    if (how == Failure::Http500) {
      ASSERT_EQ(ui->dialogs.size(), 1u);
      // While the retry dialog is open the report is still undecided; the callback comes only
      // after the cancel.
      EXPECT_TRUE(done.empty());
      ui->dialogs[0].cancel();
    }
    ASSERT_TRUE(pumpUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_FALSE(point->isTellServerBattleFinish.value_or(false)) << "the point may be reported again";
    EXPECT_EQ(fight.getLootData(), json::object());
  }
}

TEST_F(BattleTest, SoftBlowsFirstStrikerAndBounds) {
  // H 29 against D 50: a chance of 57, not 58.
  struct Draw {
    long long draw;
    double damage;
  };
  // The chance is hp * 100 / defence cut to a whole number. In doubles 29 / 50 * 100 falls just
  // under 58, so it becomes 57. The blow lands for 1 when the draw is not above the chance.
  for (const Draw& d : {Draw{57, 1}, Draw{58, 0}, Draw{1, 1}}) {
    SCOPED_TRACE(d.draw);
    const std::string seed = seedForDraw(d.draw);
    ASSERT_FALSE(seed.empty());
    random_init(seed);
    EXPECT_EQ(BattleNEW::monsterDamage(29, 50), d.damage);
  }
  random_init("5");
  EXPECT_EQ(BattleNEW::monsterDamage(100, 20), 5);  // no draw at H >= D
  EXPECT_EQ(BattleNEW::monsterDamage(100, 0), 100);  // a defence of 0 counts as 1
  EXPECT_EQ(BattleNEW::monsterDamage(7, -4), 7);
  // Shows that a blow with hp at or above the defence leaves the random sequence alone: the next
  // draw is still the first one of the seed. An extra draw would shift every later result.
  random_init("5");
  const long long first = random_dice(100);
  random_init("5");
  BattleNEW::monsterDamage(100, 20);
  EXPECT_EQ(random_dice(100), first);

  struct Striker {
    const char* what;
    int squadParalysis, monsterParalysis, round;
    bool dayFirst, monsterFirst;
    int squadAfter, monsterAfter;
  };
  // Without paralysis the monster is first when day and day-first agree: both true or both false.
  // The paralysed rows are set up so that this rule alone would give the opposite answer. The
  // paralysis that decides is cleared to 0 whatever its count, and the other side's is left as it
  // was.
  const Striker strikers[] = {
      {"a paralysed squad loses the first move", 2, 0, 3, false, true, 0, 0},
      {"a paralysed monster loses the first move", 0, 3, 3, true, false, 0, 0},
      {"both paralysed: the squad's paralysis decides", 1, 1, 3, false, true, 0, 1},
      {"round 5 is day: a day-first monster strikes first", 0, 0, 5, true, true, 0, 0},
      {"round 5, not day-first", 0, 0, 5, false, false, 0, 0},
      {"round 6 is night: the squad strikes first on a day-first monster", 0, 0, 6, true, false, 0, 0},
      {"round 6, not day-first: the monster", 0, 0, 6, false, true, 0, 0},
      {"round 10 is night", 0, 0, 10, false, true, 0, 0},
      {"round 11 is day", 0, 0, 11, false, false, 0, 0},
      {"round 0 is night", 0, 0, 0, true, false, 0, 0},
  };
  for (const Striker& c : strikers) {
    SCOPED_TRACE(c.what);
    auto s = squad(50, 30, 20);
    auto m = monster(100, c.dayFirst);
    s->paralysisRemainRound = c.squadParalysis;
    m->paralysisRemainRound = c.monsterParalysis;
    BattleNEW fight(c.round, FakeServer{}.reporter());
    // This call changes the counters, so they are read after it.
    EXPECT_EQ(fight.monsterStrikesFirst(*s, *m), c.monsterFirst);
    EXPECT_EQ(s->paralysisRemainRound, c.squadAfter);
    EXPECT_EQ(m->paralysisRemainRound, c.monsterAfter);
  }

  struct Bound {
    const char* what;
    double squadHp, atk, def, monsterHp;
    std::size_t steps;
    double squadAfter, monsterAfter;
    bool reported;
  };
  // Round 1 is day, so the monster opens. Row one: 100 / 2 = 50 takes the squad from 5 to -45 in
  // one step. Row two: blows of 100, 60 and 20 leave 250 at 70, while three of 40 bring the
  // monster to -20. Row three: 5 against 1000 is a chance of 0.5, cut to 0, so nobody is hurt and
  // 1000 steps end it.
  const Bound bounds[] = {
      {"a fallen squad sends nothing", 5, 1, 2, 100, 1, -45, 100, false},
      {"defence 0 counts as 1", 250, 40, 0, 100, 6, 70, -20, true},
      {"attack 0: the exchange stops after its bound", 50, 0, 1000, 5, 1000, 50, 5, false},
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.what);
    FakeServer fake;
    auto s = squad(b.squadHp, b.atk, b.def);
    auto m = monster(b.monsterHp, true);
    BattleNEW fight(1, fake.reporter());
    std::vector<bool> done;
    random_init("77");
    ASSERT_TRUE(fight.battle(s, m, DIRECTION.RIGHT_UP, [&](bool ok) { done.push_back(ok); }));
    EXPECT_EQ(fight.getBattleAnimationData().size(), b.steps);
    EXPECT_EQ(s->hp, b.squadAfter);
    EXPECT_EQ(m->hp, b.monsterAfter);
    EXPECT_EQ(fake.sent.size(), b.reported ? 1u : 0u);
    // Success is also called back when nothing was sent; only a failed report gives false.
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(fight.getLootData(), json::object());
    point->isTellServerBattleFinish.reset();
  }
}

TEST(FightSourcesTest, FightersTeamsAndTheFightIncludeNoSceneRenderOrNetwork) {
  const std::string dir = std::string(TW_SOURCE_DIR) + "/src/map/model/";
  for (const char* name : {"basic_attribute.h", "basic_attribute.cpp", "fighter.h", "fighter.cpp", "team.h",
                           "team.cpp", "battle_new.h", "battle_new.cpp"}) {
    std::ifstream in(dir + name);
    // A renamed or moved source must fail here, or the loop below would read nothing and pass.
    ASSERT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
      // Only direct includes that begin the line are checked; what those headers include in turn
      // is not followed.
      if (line.rfind("#include", 0) != 0) continue;
      for (const char* banned : {"platform/scene", "platform/render", "platform/net", "platform/ui", "ui/",
                                 "core/net_", "map/map_scene"})
        EXPECT_EQ(line.find(banned), std::string::npos) << name << ": " << line;
    }
  }
}
