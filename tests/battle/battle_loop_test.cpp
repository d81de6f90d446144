// Whole turns and battles: kills, idle turns of a skill cycle, the turn cap with its failure
// handler, one hand-over per action, targets before the skill's name, interventions, numbered
// strikes, charges, before-battle triggers, the battle registered for every entry, the result
// handlers and data, swaps and the proposal controls' least forms.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include "battle/model/battle_rules.h"
#include "battle_support.h"
#include "data/roles_model.h"
#include "platform/sys/mersenne.h"

using namespace battletest;

namespace {

// The hpMax is written after the role data is completed, so the given value stands whatever the
// completion works out. The selected skills map a slot's number, as text, to a skill id.
json heroRecord(int id, double hpMax, json selected) {
  json record = RolesModel::completeRoleData(id, {{"id", id}, {"lv", 1}, {"selectedWeaponSkills", selected}});
  record["hpMax"] = hpMax;
  return record;
}

// Runs the battle turn by turn and checks that every action handed the turn on exactly once.
BattleOutcome runCountingHandOvers(Battle& battle, CountingDirector& director) {
  battle.runBeforeBattleTriggers();
  while (!battle.checkEnd()) {
    const int before = director.handOvers;
    // An action is counted by its Proposing stage. The director keeps all stages since the battle
    // began, so the count before the step is taken off the count after it.
    const auto actions = std::count(director.stages.begin(), director.stages.end(), BattleStageText::Proposing);
    battle.turnStep();
    const auto acted = std::count(director.stages.begin(), director.stages.end(), BattleStageText::Proposing) - actions;
    EXPECT_EQ(director.handOvers - before, acted) << "turn " << battle.actCnt;
    // A step may also hold no action at all, as when the selection meets the turn cap; then no
    // hand-over is expected either.
    EXPECT_LE(acted, 1);
  }
  // The outcome is read right after this call, which is what settles it; the loop above only finds
  // that the battle is over.
  battle.finish();
  return *battle.outcome();
}

}  // namespace

TEST_F(BattleTest, HeroesOneAgainstOneWithOneDamagingSkillEndInAKillWhateverTheSeed) {
  for (int seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    auto l = Team::create("left");
    auto r = Team::create("right");
    auto a = Fighter::createFromRole(heroRecord(1, 400, {{"1", 60001}}), *l, 1, json::object());
    auto b = Fighter::createFromRole(heroRecord(2, 400, {{"1", 60101}}), *r, 1, json::object());
    // Without a usable skill row neither hero could hurt the other and the battle would run to the
    // cap, so the test stops here rather than fail later for a less clear reason.
    ASSERT_TRUE(a->skills[0].is_object()) << "the shipped skill row carries what the battle reads";
    random_init(seed);
    CountingDirector director;
    auto battle = Battle::create(l, r, director);
    runCountingHandOvers(*battle, director);
    EXPECT_TRUE(a->hp <= 0 || b->hp <= 0);
    // Staying below 30 x 2 = 60 turns shows that the kill ended the battle and not the cap.
    EXPECT_LT(battle->actCnt, Battle::kTurnsPerFighter * 2);
    EXPECT_EQ(director.wins + director.failures, 1);
    EXPECT_EQ(director.wins, b->hp <= 0 ? 1 : 0);
  }
}

// The cycle runs over three slots whether filled or not: with the third one empty, A's proposals
// go 61001, 61002, CannotDoAnything and then start over. The large hpMax keeps both fighters alive
// through all the turns.
TEST_F(BattleTest, AFighterWithTwoSkillsIdlesEveryThirdTurn) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100000}, {"pAtk", 10}, {"speed", 50}},
                       {skill(61001, 1, 1), skill(61002, 1, 1), nullptr});
  handFighter(*right, 1, "B", {{"hpMax", 100000}, {"speed", 50}});
  random_init("21");
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  std::vector<json> proposals;
  for (int turn = 0; turn < 24 && !battle->checkEnd(); ++turn) {
    // Counted before the step, because the director's text grows over the whole battle; a higher
    // count afterwards means that this turn was passed.
    const int passes = static_cast<int>(linesStarting(director.text(), "passTurn").size());
    battle->turnStep();
    // B's turns are left out, so the index into the proposals counts A's own turns and matches its
    // place in the cycle.
    if (battle->curAttacker != a) continue;
    proposals.push_back(a->propursal);
    const bool passed = static_cast<int>(linesStarting(director.text(), "passTurn").size()) > passes;
    EXPECT_EQ(passed, a->propursal == json(CannotDoAnything));
  }
  // The speeds are equal, so about half of the 24 turns fall to A; six of them cover the cycle
  // twice.
  ASSERT_GE(proposals.size(), 6u);
  for (std::size_t i = 0; i < proposals.size(); ++i)
    EXPECT_EQ(proposals[i], i % 3 == 0 ? json(61001) : i % 3 == 1 ? json(61002) : json(CannotDoAnything)) << i;
}

// No one has a skill, so no one loses hp and the cap alone can end the battle: 4 fighters x 30
// turns = 120. Reaching it with both sides alive counts as a loss for the left.
TEST_F(BattleTest, SidesWithoutSkillsEndAtThirtyTurnsAFighterWithTheFailureHandler) {
  for (int slot = 1; slot <= 2; ++slot) {
    handFighter(*left, slot, "L" + std::to_string(slot), {{"hpMax", 100}, {"speed", 10 + slot}});
    handFighter(*right, slot, "R" + std::to_string(slot), {{"hpMax", 100}, {"speed", 20 + slot}});
  }
  random_init("30");
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  EXPECT_EQ(battle->initialFighterCount, 4);
  EXPECT_EQ(runCountingHandOvers(*battle, director), BattleOutcome::Lose);
  EXPECT_EQ(battle->actCnt, 120);
  EXPECT_EQ(director.failures, 1);
  EXPECT_EQ(director.wins, 0);
  EXPECT_EQ(director.handOvers, 119) << "the last selection meets the cap before its action";
  // The counting run has already finished this battle; a second call must leave the handlers
  // alone.
  battle->finish();
  EXPECT_EQ(director.failures, 1) << "a battle finishes once";
}

TEST_F(BattleTest, EndRulesAtTheCapAndWhenBothSidesFall) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 10}});
  auto b = handFighter(*right, 1, "B", {{"hpMax", 100}, {"speed", 10}});
  struct Case {
    const char* what;
    double hpA, hpB;
    int actCnt;
    bool ends;
    BattleOutcome outcome;
  };
  // Two fighters put the cap at 2 x 30 = 60, so 59 goes on and 60 ends. A fallen right side wins
  // before anything else is weighed, which is why the cap does not turn that case into a failure
  // and why a double fall is a win.
  for (const Case& c : {Case{"both alive below the cap", 100, 100, 59, false, BattleOutcome::Lose},
                        Case{"both alive at the cap: failure", 100, 100, 60, true, BattleOutcome::Lose},
                        Case{"right fallen at the cap: the normal rule", 100, 0, 60, true, BattleOutcome::Win},
                        Case{"both fall together: a win", 0, 0, 3, true, BattleOutcome::Win},
                        Case{"left fallen", 0, 100, 3, true, BattleOutcome::Lose}}) {
    SCOPED_TRACE(c.what);
    CountingDirector director;
    // A battle finishes once, so each case needs its own, with its own director to count the
    // handlers from 0. The hp and the turn count are set after the creation, straight on the
    // shared fighters and the new battle.
    auto battle = Battle::create(left, right, director);
    a->hp = c.hpA;
    b->hp = c.hpB;
    battle->actCnt = c.actCnt;
    EXPECT_EQ(battle->checkEnd(), c.ends);
    // A battle that goes on has no result to compare.
    if (!c.ends) continue;
    battle->finish();
    EXPECT_EQ(battle->outcome(), c.outcome);
    EXPECT_EQ(director.wins, c.outcome == BattleOutcome::Win ? 1 : 0);
  }
}

// The skill's target kind, 99, finds nobody. The targets are looked up before the skill's name is
// recorded, so the turn leaves no name behind and ends in a pass, although the proposal itself was
// made.
TEST_F(BattleTest, AStrikeWithoutTargetsRecordsNoSkillNameAndHandsOnOnce) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 1000}, {"pAtk", 50}, {"speed", 60}},
                       {skill(61001, 99, 1), nullptr, nullptr});
  handFighter(*right, 1, "B", {{"hpMax", 1000}, {"speed", 1}});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  battle->turnStep();
  // The speeds of 60 and 1 give A the first turn; the checks below would mean nothing if B had
  // acted.
  ASSERT_EQ(battle->curAttacker, a);
  EXPECT_EQ(a->propursal, json(61001));
  EXPECT_TRUE(linesStarting(director.text(), "skillName").empty());
  EXPECT_EQ(linesStarting(director.text(), "passTurn").size(), 1u);
  EXPECT_TRUE(linesStarting(director.text(), "excutePropose").empty());
}

// Three strikes meet two opponents of 10 hp: strike 1 fells one, strike 2 the other, and strike 3
// finds no one. The skill has already been named and its strikes recorded, so the turn is handed
// on by playing them and not by a pass, and the stage ActionEnd is not reached.
TEST_F(BattleTest, ALaterStrikeWithoutTargetsStopsTheSkillBeforeItsAfterStages) {
  handFighter(*left, 1, "A", {{"hpMax", 1000}, {"pAtk", 500}, {"speed", 60}},
              {skill(61001, 1, 1, 10, 3), nullptr, nullptr});
  handFighter(*right, 1, "B", {{"hpMax", 10}, {"speed", 1}});
  handFighter(*right, 2, "C", {{"hpMax", 10}, {"speed", 1}});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  battle->turnStep();
  EXPECT_EQ(linesStarting(director.text(), "skillName").size(), 1u);
  EXPECT_EQ(linesStarting(director.text(), "excutePropose").size(), 1u);
  EXPECT_TRUE(linesStarting(director.text(), "passTurn").empty());
  EXPECT_EQ(linesStarting(director.text(), "group").size(), 1u + 2u) << "turn start, then strikes 1 and 2";
  EXPECT_EQ(std::count(director.stages.begin(), director.stages.end(), BattleStageText::ActionEnd), 0);
  // Both opponents have fallen, so the battle is over even though the skill broke off early.
  EXPECT_TRUE(battle->checkEnd());
}

// The skill strikes the whole opposing side three times. On strike 1 D steps in and is the sole
// target; strikes 2 and 3 reach B, C and D alike, so D ends with three hits and the others with
// two.
TEST_F(BattleTest, AnInterveningOpponentTakesTheFirstStrikeOfAnUnnumberedSkill) {
  handFighter(*left, 1, "A", {{"hpMax", 1000}, {"pAtk", 10}, {"speed", 60}},
              {skill(61001, 4, 1, 10, 3), nullptr, nullptr});
  // Toughness 1 against critical 0: no criticals, so three strikes always outweigh two.
  auto b = handFighter(*right, 1, "B", {{"hpMax", 1000}, {"speed", 1}, {"toughness", 1}});
  auto c = handFighter(*right, 2, "C", {{"hpMax", 1000}, {"speed", 1}, {"toughness", 1}});
  auto d = handFighter(*right, 3, "D", {{"hpMax", 1000}, {"speed", 1}, {"toughness", 1}});
  d->addBuff(buff(BuffType::Intervene, 0, -1, Stage.afterRelease));
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  battle->turnStep();
  // The animation's name has no number in it, so the three strikes share a single hit event.
  const auto hits = linesStarting(director.text(), "hitEvent left:1:A [attack]");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], "hitEvent left:1:A [attack] 1") << "the first target's slot is noted";
  // The 1 is the slot of B, the first target, in whose place D stands.
  EXPECT_EQ(linesStarting(director.text(), "targets 1 right:3:D").size(), 1u);
  EXPECT_EQ(linesStarting(director.text(), "group").size(), 1u + 3u) << "three strikes, one group each";
  EXPECT_EQ(b->statistics["damage"].get<double>() > 0, true);
  EXPECT_LT(b->statistics["damage"].get<double>(), d->statistics["damage"].get<double>())
      << "D took strike 1 for all and strikes 2 and 3 with the others";
  EXPECT_GT(c->statistics["damage"].get<double>(), 0);
}

// With %d in its name the animation is played once per strike, the number filled in from 1. B
// carries the same buff as D in the test above, yet the events and target lines hold a dash where
// that test notes a slot.
TEST_F(BattleTest, ANumberedAnimationRecordsAHitEventPerStrike) {
  handFighter(*left, 1, "A", {{"hpMax", 1000}, {"pAtk", 10}, {"speed", 60}},
              {skill(61001, 1, 1, 10, 3, "d", "p", "slash_%d"), nullptr, nullptr});
  auto b = handFighter(*right, 1, "B", {{"hpMax", 1000}, {"speed", 1}});
  b->addBuff(buff(BuffType::Intervene, 0, -1, Stage.afterRelease));
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  battle->turnStep();
  EXPECT_EQ(linesStarting(director.text(), "hitEvent left:1:A [slash_"),
            (std::vector<std::string>{"hitEvent left:1:A [slash_1] -", "hitEvent left:1:A [slash_2] -",
                                      "hitEvent left:1:A [slash_3] -"}));
  EXPECT_EQ(linesStarting(director.text(), "targets - right:1:B").size(), 3u) << "no intervention noted";
}

// A goes through its three slots while the charge is kept between turns. Slot 1 needs charge 1 and
// has none, so turn 1 charges; slot 2 needs 3 and slot 3 is empty, so turns 2 and 3 pass; turn 4
// is back at slot 1 with the charge of 1 it needs and releases.
TEST_F(BattleTest, AChargedSkillChargesThenReleasesAndAnUnreadySkillPassesOnce) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 5000}, {"pAtk", 10}, {"speed", 60}},
                       {skill(61001, 1, 1, 10, 1, "d", "p", "big", 1), skill(61002, 1, 1, 10, 1, "d", "p", "bigger", 3),
                        nullptr});
  handFighter(*right, 1, "B", {{"hpMax", 5000}, {"speed", 1}});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  std::vector<std::string> turns;
  for (int i = 0; i < 4; ++i) {
    // The text kept from before the step is cut off afterwards, so each turn is judged by its own
    // lines.
    const std::string before = director.text();
    battle->turnStep();
    ASSERT_EQ(battle->curAttacker, a);
    const std::string turn = director.text().substr(before.size());
    // A charging turn plays the skill's animation name with _charge added, and it is looked for
    // first; the release is told by the skill's name.
    if (!linesStarting(turn, "hitEvent left:1:A [big_charge]").empty()) turns.push_back("charge");
    else if (!linesStarting(turn, "skillName [skill61001]").empty()) turns.push_back("release");
    else if (!linesStarting(turn, "passTurn").empty()) turns.push_back("pass");
    else turns.push_back("?");
  }
  // Turn 2's skill needs charge 3 while the charge holds 1: nothing recorded, one hand-over.
  EXPECT_EQ(turns, (std::vector<std::string>{"charge", "pass", "pass", "release"}));
  EXPECT_EQ(a->chargeLv, 0) << "the release spent the charge";
  EXPECT_FALSE(a->isCharging());
}

// Two triggers that differ in their stage alone: the one for beforeBattle fires, the one for
// afterHit stays still. The whole text is compared, so a single line from the second would fail
// the test.
TEST_F(BattleTest, BeforeBattleTriggersRecordAHitEventForTheirFighter) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 10}});
  handFighter(*right, 1, "B", {{"hpMax", 100}, {"speed", 10}});
  a->triggers.push_back({{"stage", Stage.beforeBattle}, {"counter", 1}, {"curCounter", 0}, {"isActive", true}});
  a->triggers.push_back({{"stage", Stage.afterHit}, {"counter", 1}, {"curCounter", 0}, {"isActive", true}});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  battle->runBeforeBattleTriggers();
  // The active side is read from the battle and not written out, since both fighters have the same
  // speed. The event has no animation name and its target is the fighter itself.
  EXPECT_EQ(director.text(), "activeSide " + battle->curActiveSide->side +
                                 "\nhitEvent left:1:A [] -\ntargets - left:1:A\ngroup\nexecuteHitEvent\n");
}

namespace {

// Checks at every playback call that the battle and this director are the registered pair.
class ScopeCheckingDirector : public CountingDirector {
 public:
  // Filled in after the battle is created, because the creation already needs the director.
  Battle* expected = nullptr;
  // Counts the calls, so that a run in which no playback happened cannot pass for a good one.
  int checks = 0;
  void check() {
    ++checks;
    EXPECT_EQ(BATTLE, expected);
    EXPECT_EQ(BATTLE_DIRECTOR, this);
  }
  // Each override checks first and then calls its base, which still has to record the playback and
  // count the hand-overs.
  void executeHitEvent() override {
    check();
    CountingDirector::executeHitEvent();
  }
  void excutePropose() override {
    check();
    CountingDirector::excutePropose();
  }
  void passTurn() override {
    check();
    CountingDirector::passTurn();
  }
};

}  // namespace

TEST_F(BattleTest, EveryEntryRunsUnderItsBattleAndDirectorAndRestoresThePrevious) {
  handFighter(*left, 1, "A", {{"hpMax", 300}, {"pAtk", 40}, {"speed", 20}}, {skill(61001, 1, 1), nullptr, nullptr});
  handFighter(*right, 1, "B", {{"hpMax", 300}, {"pAtk", 40}, {"speed", 15}}, {skill(61002, 1, 1), nullptr, nullptr});
  ScopeCheckingDirector director;
  auto battle = Battle::create(left, right, director);
  director.expected = battle.get();
  // Creating a battle leaves nothing registered; the entry does that for as long as it runs.
  ASSERT_EQ(BATTLE, nullptr);
  battle->runHeadless();
  EXPECT_GT(director.checks, 10);
  EXPECT_EQ(BATTLE, nullptr);
  EXPECT_EQ(BATTLE_DIRECTOR, nullptr);
  // The director still knows its battle after the run, although the registered pair has been put
  // back to null.
  EXPECT_EQ(director.battle(), battle);
}

// The same teams fight under both directors with one seed. Equal outcome, turns and draws show
// that recording has no part in the battle's chances.
TEST_F(BattleTest, TheAiModeDirectorKeepsNothingAndDrawsLikeTheRecordingOne) {
  const json fixture = readFixture("four_against_four.json");
  auto [l1, r1] = fixtureTeams(fixture);
  const BattleRecord recorded = recordHeadlessBattle(l1, r1, 4242);
  // Built a second time from the fixture, because the first battle has used up the hp of its
  // fighters.
  auto [l2, r2] = fixtureTeams(fixture);
  // Seeded once the teams are built, as for the recorded battle, which is also given its teams
  // ready made.
  random_init(4242);
  AiBattleDirector ai;
  auto battle = Battle::create(l2, r2, ai);
  EXPECT_EQ(battle->runHeadless(), recorded.outcome);
  EXPECT_EQ(battle->actCnt, recorded.turns);
  EXPECT_EQ(tw::MersenneRandom::getInstance().draws(), recorded.draws);
  HpEvent e;
  // This director hands back no event for a change of hp, in line with keepsHpEvents, so code that
  // fills in an event has to reckon with null.
  EXPECT_EQ(ai.newHpEvent(e), nullptr);
  EXPECT_FALSE(ai.keepsHpEvents());
  EXPECT_TRUE(RecordingBattleDirector().keepsHpEvents());
  EXPECT_TRUE(ai.isAiMode());
}

// Runs on real data and not on hand-made fighters: up to four heroes from the local server's login
// answer against row 1001 of the monster teams. A change to either, or to the skills they use, can
// move this result.
TEST_F(BattleTest, ShippedHeroesFightAShippedMonsterTeamToAnEnd) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json", std::ios::binary);
  const json login = json::parse(in);
  MonsterTeam1Conf teams;  // conf/MonsterTeam_Main_1.json
  ASSERT_TRUE(teams.load());
  const json& row = *teams.get(ConfId(1001));
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    auto l = Team::create("left");
    auto r = Team::create("right");
    int slot = 1;
    for (const auto& [id, record] : login["roles"].items()) {
      if (slot > 4) break;
      auto f = Fighter::createFromRole(RolesModel::completeRoleData(id, record), *l, slot++, json::object());
      EXPECT_TRUE(std::any_of(f->skills.begin(), f->skills.end(), [](const json& s) { return s.is_object(); }))
          << "hero " << id << " has a skill to use";
    }
    // Stops at the first missing monster key, so a team's monsters must be numbered without a gap.
    // A monster without a level key gets level 1.
    for (int k = 1; k <= 4 && row.contains("monster" + std::to_string(k)); ++k)
      ASSERT_TRUE(Fighter::createFromMonsterId(row["monster" + std::to_string(k)], *r, k,
                                               row.value("level" + std::to_string(k), json(1))));
    const BattleRecord record = recordHeadlessBattle(l, r, seed);
    EXPECT_EQ(record.outcome, BattleOutcome::Win);
    // A limit of 30 x 7 = 210 turns on top of the win.
    EXPECT_LT(record.turns, Battle::kTurnsPerFighter * 7);
    EXPECT_FALSE(linesStarting(record.text, "skillName").empty());
  }
}

// Both right fighters have fallen, but they count differently: M is a main fighter with a monster
// id and goes into the ids, while P is not main and marks a broken part at its slot, 2, which is
// index 1 of the array.
TEST_F(BattleTest, ResultData) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 10}});
  a->clazz = 3;
  auto m = handFighter(*right, 1, "M", {{"hpMax", 50}, {"speed", 10}});
  m->mid = 100001;
  auto p = handFighter(*right, 2, "P", {{"hpMax", 20}, {"speed", 10}});
  p->isMain = false;
  AiBattleDirector director;
  auto battle = Battle::create(left, right, director);
  m->hp = 0;
  p->hp = 0;
  a->hp = 40;
  const auto [ids, broken] = battle->getMonsterIdsAndPartsBroken();
  EXPECT_EQ(ids, (std::vector<json>{100001}));
  EXPECT_EQ(broken, (std::array<bool, 4>{false, true, false, false}));
  // The results are keyed by the slot as text. The left side carries the clazz, the right side the
  // monster id and level.
  EXPECT_EQ(battle->getLeftTeamHpAndAp(), json({{"1", {{"ap", 0}, {"clazz", 3}, {"hpMax", 100}, {"hp", 40}}}}));
  EXPECT_EQ(battle->getRightMonsterTeamHpAndAp()["1"], json({{"ap", 0}, {"monsterId", 100001}, {"hpMax", 50},
                                                              {"hp", 0}, {"lv", 1}}));
  EXPECT_EQ(battle->getAllStatistics().second.size(), 2u);
  // Set by hand, since no turn has run to choose the sides; with M and P at 0 hp none is left
  // alive to count.
  battle->curPassiveSide = right;
  EXPECT_EQ(battle->passiveSideAliveNum(), 0);
}

TEST_F(BattleTest, ASkillsPlacePairsSwapTheFighterWithItsNeighbour) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 10}});
  auto b = handFighter(*left, 3, "B", {{"hpMax", 100}, {"speed", 10}});
  handFighter(*right, 1, "R", {{"hpMax", 100}, {"speed", 1}});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  json s = skill(61001, 1, 1);
  // The pairs are applied in order, each to the places as the one before left them. The first puts
  // A on 3 and B on 1; the second moves A from 3 to the empty 4. The other way round, B would end
  // on 4 and A on 3.
  s["hits"][0]["changePlace"] = {{{"place1", 1}, {"place2", 3}}, {{"place1", 3}, {"place2", 4}}};
  battle->swapTwoFighters(s, a);
  EXPECT_EQ(a->curPosition, 4);
  EXPECT_EQ(b->curPosition, 1);
  EXPECT_EQ(left->fighters.at(4), a);
  EXPECT_EQ(left->fighters.at(1), b);
  // Moving to an empty place must remove the old entry, or A would stand in two places.
  EXPECT_EQ(left->fighters.count(3), 0u);
  // The pool that targets are chosen from has to move along with the fighters.
  EXPECT_EQ(left->targetsPool.at(4), a);
  EXPECT_EQ(linesStarting(director.text(), "swapPosition"),
            (std::vector<std::string>{"swapPosition left 1 3", "swapPosition left 3 4"}));
}

TEST_F(BattleTest, ProposalControlsLeastForms) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 100}, {"speed", 10}}, {skill(61001, 1, 1), nullptr, skill(61003, 2, 1)});
  handFighter(*right, 1, "B", {{"hpMax", 100}, {"speed", 10}});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  // Read after the creation, so the comparison at the end covers the controls alone.
  const auto drawsBefore = tw::MersenneRandom::getInstance().draws();
  battle->propose(1);
  battle->propose(2);  // no fighter there
  // One line for each of A's two skills: the empty slot 2 shows nothing, and neither does the
  // missing fighter of the second call.
  EXPECT_EQ(linesStarting(director.text(), "setPropursal").size(), 2u);
  EXPECT_EQ(linesStarting(director.text(), "setPropursal 3 ").size(), 1u);
  EXPECT_EQ(a->curSkillId, 1) << "showing proposals moves no cycle";
  battle->selectPropursals({61001});
  EXPECT_EQ(battle->selectedPropursals, json({61001}));
  // A value that is not a list clears the earlier choice instead of keeping it.
  battle->selectPropursals("bad");
  EXPECT_EQ(battle->selectedPropursals, json::array());
  battle->resetTeamSkillCD("left");
  // The controls may be used at any time during a battle, so a draw here would shift the numbers
  // of all later turns.
  EXPECT_EQ(tw::MersenneRandom::getInstance().draws(), drawsBefore);
}

namespace {

// Plays the turn chain the way a shown director does, at once: the before-proposal playback
// proceeds to the action, an action's playback to nextFight.
class ChainDirector : public CountingDirector {
 public:
  // The base call comes first in each of these overrides. The call into the battle plays the rest
  // of the battle before it returns, so recording after it would write the turns in reverse.
  void executeBuffEventsBeforePropose() override {
    CountingDirector::executeBuffEventsBeforePropose();
    battle()->proceedAfterRoundBuff();
  }
  // An action ends either here or in passTurn, and both must go on to the next fight, or the chain
  // would stop there.
  void excutePropose() override {
    CountingDirector::excutePropose();
    battle()->nextFight();
  }
  void passTurn() override {
    CountingDirector::passTurn();
    battle()->nextFight();
  }
};

}  // namespace

TEST_F(BattleTest, AShownTurnChainAndAHeadlessRunFightTheSameBattle) {
  for (const char* name : {"four_against_four.json", "charge.json", "intervene.json"}) {
    SCOPED_TRACE(name);
    const json fixture = readFixture(name);
    // Each run gets teams of its own, since a battle changes its fighters, and is seeded right
    // after they are built, so both begin at the same draw.
    auto [l1, r1] = fixtureTeams(fixture);
    random_init(99);
    CountingDirector headless;
    auto first = Battle::create(l1, r1, headless);
    const BattleOutcome outcome = first->runHeadless();
    // Read before the second seeding, which sets the count back.
    const auto headlessDraws = tw::MersenneRandom::getInstance().draws();

    auto [l2, r2] = fixtureTeams(fixture);
    random_init(99);
    ChainDirector shown;
    auto second = Battle::create(l2, r2, shown);
    // This one call plays the whole battle, as the director answers each playback at once; that is
    // why the battle is finished on the next line.
    second->beforeBattle();
    ASSERT_TRUE(second->finished());
    EXPECT_EQ(second->outcome(), outcome);
    EXPECT_EQ(second->actCnt, first->actCnt);
    EXPECT_EQ(tw::MersenneRandom::getInstance().draws(), headlessDraws);
    EXPECT_EQ(shown.handOvers, headless.handOvers) << "one hand-over per action in both modes";
    EXPECT_EQ(shown.wins + shown.failures, 1);
    EXPECT_EQ(linesStarting(shown.text(), "showProgress").size(), 1u);
  }
}

// Each call of nextSuperAction is one step of the pass. The hero uses its skill, the monster's
// turn is passed, and the third call finds everyone done and sets superActCnt back to 0.
TEST_F(BattleTest, TheSuperActionPassGivesEachHeroItsSkillOnce) {
  auto hero = handFighter(*left, 1, "H", {{"hpMax", 500}, {"pAtk", 30}, {"speed", 50}},
                          {skill(61001, 4, 1.0), nullptr, nullptr});
  hero->role = "cat";
  // Changes the skill of this one fighter; it is set by hand along with the role, and the monster
  // is given neither.
  hero->skills[0].edit()["skillClass"] = 8;
  handFighter(*right, 1, "M", {{"hpMax", 500}, {"speed", 40}}, {skill(61002, 1, 1.0), nullptr, nullptr});
  CountingDirector director;
  auto battle = Battle::create(left, right, director);
  battle->nextSuperAction();  // the hero, at the head
  EXPECT_TRUE(battle->isTriggerSuperCombo());
  // Checked before the next call, while the hero's own action is still the latest entry.
  EXPECT_EQ(director.stages.back(), BattleStageText::ActionEnd);
  EXPECT_EQ(std::count(director.stages.begin(), director.stages.end(), BattleStageText::SuperProposing), 1);
  EXPECT_EQ(linesStarting(director.text(), "superHitEvent left:1:H [attack] [skill61001]").size(), 1u);
  EXPECT_EQ(director.handOvers, 1);
  battle->nextSuperAction();  // the monster: no hero, the turn passes on
  EXPECT_EQ(linesStarting(director.text(), "passTurn").size(), 1u);
  EXPECT_EQ(battle->superActCnt, 2);
  battle->nextSuperAction();  // the pass is over
  EXPECT_EQ(battle->superActCnt, 0);
  // The closing call hands over as well: one for the hero, one for the monster, one for the end of
  // the pass.
  EXPECT_EQ(director.handOvers, 3);
  // An empty list of conditions is met by anyone, while a condition that finds nothing to meet it
  // fails.
  EXPECT_TRUE(satisfyCondition(json::array(), *hero, json::array()));
  EXPECT_FALSE(satisfyCondition({{{"type", 1}}}, *hero, json::array()));
}
