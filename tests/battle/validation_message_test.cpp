// The arena validation: a message's fight re-run without a screen. Its answers for small teams,
// the slot a key names, the same answer as the shown battle and the recorded headless run of
// the same teams and seed, the attack sequence on the attacking side only, a validation in the
// middle of a shown battle that leaves that battle alone, and the messages it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_factory.h"
#include "battle/battle_validation.h"
#include "platform/sys/mersenne.h"
#include "scene_support.h"

namespace {

using namespace scenetest;
using nlohmann::json;

// Two heroes of the shipped hero table, a few of their numbers changed so that neither side is
// certain to win.
json heroRecord(int id, double hpMax) {
  // Hero 1 gets skill 60001 and any other id gets 60101. The inner braces make an object keyed by
  // "1", not a list.
  return {{"id", id}, {"lv", 3}, {"hpMax", hpMax}, {"selectedWeaponSkills", {{"1", id == 1 ? 60001 : 60101}}}};
}

json message(const json& atk, const json& def, const json& seed, const json& hash) {
  // Seed and hash are json values, so a caller can send either as a number or as text.
  return {{"atkRoles", atk}, {"defRoles", def}, {"randomSeed", seed}, {"gameClientHash", hash}};
}

double peekNextDraw() {
  // The draw is made on a copy, so looking at the next number does not move the shared generator
  // on.
  tw::MersenneRandom copy = tw::MersenneRandom::getInstance();
  return copy.getRandomDouble();
}

// Adds nothing to SceneTest. It gives these tests a suite name while keeping the resources, the
// recording directors and the clearing of the globals.
class ValidationTest : public SceneTest {};

// Covers fights in which at least one side is empty. An attacker without an opponent wins, also
// when it has no heroes itself, and the answer is the hash, a colon and the result.
TEST_F(ValidationTest, AnswersOfSmallTeams) {
  struct Case {
    const char* name;
    json message;
    const char* answer;
  };
  const json hero = {{"id", 1}};
  const std::vector<Case> cases = {
      {"a hero against nobody", message({{"1", hero}}, json::object(), 123, 81), "81:WIN"},
      {"nobody against a hero", message(json::object(), {{"1", hero}}, 123, "h"), "h:LOSE"},
      {"nobody against nobody", message(json::object(), json::object(), "7", "x_1-Y"), "x_1-Y:WIN"},
      {"a text seed and a large hash", message({{"3", hero}}, json::object(), "00123", 12345678901LL),
       "12345678901:WIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // validate takes text, so the message is written out first, as in the other tests.
    const std::optional<std::string> answer = BattleFactory::validate(c.message.dump());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(BATTLE, nullptr);
    EXPECT_EQ(BATTLE_DIRECTOR, nullptr);
  }
}

// A numeric hash comes back as the digits the message wrote, whatever its size or form.
TEST_F(ValidationTest, ANumericHashComesBackDigitForDigit) {
  const json hero = {{"id", 1}};
  // The hash is written into the finished text, not into the json value: a json number would turn
  // 12.50 into 12.5 and could not keep all 30 digits of the longest case.
  const std::string base = message({{"1", hero}}, json::object(), 123, "@HASH@").dump();
  for (const char* hash : {"123456789012345678901234567890", "12.50", "18446744073709551615", "-42", "0.000001",
                           "98765432109876543210.0"}) {
    SCOPED_TRACE(hash);
    std::string text = base;
    // 8 is the length of the marker with its two quotes. Replacing the quotes as well leaves a
    // bare number in the text.
    text.replace(text.find("\"@HASH@\""), 8, hash);
    // A refusal is turned into a readable word, so a failure shows it instead of reading an empty
    // optional.
    EXPECT_EQ(BattleFactory::validate(text).value_or("<refused>"), std::string(hash) + ":WIN");
  }
}

TEST_F(ValidationTest, TheKeyNamesTheSlotAndTheAttackSequenceIsTheAttackersOnly) {
  json record = heroRecord(1, 900);
  record["selectedArenaAtkSkills"] = {{"1", 60002}};
  const json roles = {{"3", record}};
  // Both sides are built from the same roles, so the differing first skill comes from the last
  // argument or the side, not from the record.
  auto attackers = arenavalidation::teamFromRoles("left", roles, true);
  auto defenders = arenavalidation::teamFromRoles("right", roles, false);
  for (auto* team : {attackers.get(), defenders.get()}) {
    ASSERT_EQ(team->fighters.size(), 1u);
    ASSERT_TRUE(team->fighters.count(3)) << "the key 3 places slot 3";
    EXPECT_EQ(team->fighters.at(3)->curPosition, 3);
  }
  // Returns 0 for an empty skill list or an entry that is not an object, so a missing skill fails
  // the comparison instead of reading past the list.
  auto firstSkill = [](const TeamPtr& team) {
    const auto& skills = team->fighters.at(3)->skills;
    return !skills.empty() && skills[0].is_object() ? skills[0].value("id", 0) : 0;
  };
  EXPECT_EQ(firstSkill(attackers), 60002) << "the attacker fights with its arena attack sequence";
  EXPECT_EQ(firstSkill(defenders), 60001) << "the defender fights with what it sent";
  // The base row of the table is overlaid by the record, then by its roleAttribute.
  json overlaid = heroRecord(1, 900);
  // hpMax is 900 in the record and 1234 here. The fighter must end up with 1234, because
  // roleAttribute is laid on last.
  overlaid["roleAttribute"] = {{"hpMax", 1234}};
  auto team = arenavalidation::teamFromRoles("left", {{"1", overlaid}}, true);
  EXPECT_DOUBLE_EQ(team->fighters.at(1)->originAttrs.hpMax, 1234);
  EXPECT_EQ(team->fighters.at(1)->name, "大剑喵") << "the name comes from the hero table";
}

// The same text twice gives one answer; it is the outcome of the recorded headless run and of
// the shown battle of the same teams and seed, whose records are the same.
TEST_F(ValidationTest, TheAnswerIsTheOutcomeOfTheShownAndTheRecordedBattle) {
  // Both sides use heroes 1 and 2 with close hit points, so the outcome depends on the seed. The
  // defenders stand in slots 1 and 4, which leaves a gap.
  const json atk = {{"1", heroRecord(1, 700)}, {"2", heroRecord(2, 500)}};
  const json def = {{"1", heroRecord(2, 650)}, {"4", heroRecord(1, 600)}};
  bool sawWin = false, sawLose = false;
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The seed also serves as the hash, so for seed 3 the answer must be 3:WIN or 3:LOSE.
    const std::string text = message(atk, def, seed, seed).dump();
    const std::optional<std::string> first = BattleFactory::validate(text);
    const std::optional<std::string> second = BattleFactory::validate(text);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);

    // The teams are built anew from the same roles for the headless and the shown battle, so
    // neither starts with fighters the other has used.
    const BattleRecord headless = recordHeadlessBattle(arenavalidation::teamFromRoles("left", atk, true),
                                                       arenavalidation::teamFromRoles("right", def, false), seed);
    const bool won = headless.outcome == BattleOutcome::Win;
    (won ? sawWin : sawLose) = true;
    EXPECT_EQ(*first, std::to_string(seed) + (won ? ":WIN" : ":LOSE"));

    // Seeding comes right before the scene is created, because the validations and the headless
    // run came first and the generator is shared.
    random_init(seed);
    auto scene = BattleScene::create(arenavalidation::teamFromRoles("left", atk, true),
                                     arenavalidation::teamFromRoles("right", def, false));
    // Creating the scene called the factory set in SetUp, so the newest entry in tees is this
    // scene's director.
    TeeDirector& tee = *tees.back();
    dir()->runWithScene(scene);
    // Fast mode raises the time scale, so the battle needs fewer frames. The record must be the
    // same all the same.
    scene->toggleAccelerate();
    ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
    // The outcome and the number of draws are noted before the checksum is taken, since the
    // headless checksum covers them too. A run with the same events but one draw more would
    // therefore fail.
    tee.rec.note(std::string("outcome ") + (scene->battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
    tee.rec.note("draws " + std::to_string(tw::MersenneRandom::getInstance().draws()));
    EXPECT_EQ(recordChecksum(tee.rec.text()), headless.checksum());
    EXPECT_EQ(scene->battle->outcome(), headless.outcome);
    // TearDown runs once, after the last seed, so each pass clears the director and the globals
    // itself before the next validation starts.
    dir()->reset();
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
  }
  EXPECT_TRUE(sawWin && sawLose) << "the seeds cover a won and a lost fight";
}

// A validation between two turns of a shown battle: that battle's record, globals and the
// generator's next draw are as before, and the battle goes on to the end of its headless twin.
TEST_F(ValidationTest, AValidationMidBattleLeavesTheShownBattleAlone) {
  auto [hl, hr] = battletest::fixtureTeams(battletest::readFixture("four_against_four.json"));
  // The headless twin plays to its end first. sceneOf then seeds the generator with the same 4242,
  // so both battles begin from the same state.
  const BattleRecord headless = recordHeadlessBattle(hl, hr, 4242);
  auto scene = sceneOf("four_against_four.json", 4242);
  TeeDirector& tee = *tees.back();
  dir()->runWithScene(scene);
  // Stops once nextFight has been called twice, when the shown battle is under way. The check
  // after it makes sure that it has not ended already.
  ASSERT_TRUE(runUntil([&] { return scene->director->nextFightCalls() >= 2; }));
  ASSERT_FALSE(scene->battle->finished());

  // Takes a picture of everything the validation could disturb: the record, the next draw, the
  // number of draws and the AI switch.
  const std::string recordBefore = tee.rec.text();
  const double nextDraw = peekNextDraw();
  const auto drawsBefore = tw::MersenneRandom::getInstance().draws();
  const bool aiModeBefore = AI_MODE;
  const json atk = {{"1", heroRecord(1, 700)}};
  const json def = {{"2", heroRecord(2, 650)}};
  // The seed 99 and these teams differ from the shown battle's, so state left behind by the
  // validation would show in the checks below.
  ASSERT_TRUE(BattleFactory::validate(message(atk, def, 99, 5).dump()));

  EXPECT_EQ(BATTLE, scene->battle.get());
  // The global holds a BattlePresenter pointer, so the director is cast to that base before the
  // addresses are compared.
  EXPECT_EQ(BATTLE_DIRECTOR, static_cast<BattlePresenter*>(scene->director.get()));
  EXPECT_EQ(AI_MODE, aiModeBefore);
  EXPECT_EQ(tee.rec.text(), recordBefore);
  // Comparing doubles exactly is right here: an unchanged generator state gives the same bits.
  EXPECT_EQ(peekNextDraw(), nextDraw);
  EXPECT_EQ(tw::MersenneRandom::getInstance().draws(), drawsBefore);

  scene->toggleAccelerate();
  // Playing on to the end also catches disturbances that the checks above don't look at, because
  // the whole record must still match the headless twin.
  ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
  tee.rec.note(std::string("outcome ") + (scene->battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
  tee.rec.note("draws " + std::to_string(tw::MersenneRandom::getInstance().draws()));
  EXPECT_EQ(recordChecksum(tee.rec.text()), headless.checksum());
}

TEST_F(ValidationTest, BadMessagesGetNoAnswerAndChangeNothing) {
  const json hero = {{"id", 1}};
  // Most cases change one thing in a copy of this message, so a refusal can be put down to that
  // one change.
  const json good = message({{"1", hero}}, {{"1", {{"id", 2}}}}, 123, 81);
  auto with = [&](const char* key, const json& value) {
    json m = good;
    m[key] = value;
    return m.dump();
  };
  auto without = [&](const char* key) {
    json m = good;
    m.erase(key);
    return m.dump();
  };
  auto heroWith = [&](const char* key, const json& value) {
    json m = good;
    m["atkRoles"]["1"][key] = value;
    return m.dump();
  };
  json deep = 1;
  // Wraps the number in 12 lists, one inside the other. As a hero's "extra" it lies deeper still,
  // below atkRoles and the slot.
  for (int i = 0; i < 12; ++i) deep = json::array({deep});
  std::string padded = good.dump();
  // The field goes in just before the closing brace, so the text stays valid JSON and is refused
  // for its size. The padding alone fills kMaxMessageBytes, and the rest takes it over the limit.
  padded.insert(padded.size() - 1, ",\"pad\":\"" + std::string(arenavalidation::kMaxMessageBytes, 'x') + "\"");
  std::string overflow = good.dump();
  // 1e999 does not fit a double, so it can't be put in as a json value and is written into the
  // text. Keys are written in sorted order, so the first match is the attacker in atkRoles.
  overflow.replace(overflow.find("\"id\":1"), 6, "\"id\":1,\"hpMax\":1e999");
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{\"atkRoles\":"},
      {"empty text", ""},
      {"an array", json::array({good}).dump()},
      {"a missing side", without("defRoles")},
      {"a side that is a list", with("atkRoles", json::array({hero}))},
      {"a slot key 5", with("defRoles", {{"5", hero}})},
      {"a slot key 0", with("defRoles", {{"0", hero}})},
      {"a record that is a number", with("defRoles", {{"1", 7}})},
      {"an unknown hero id", with("atkRoles", {{"1", {{"id", 99999}}}})},
      {"a hero without id", with("atkRoles", {{"1", {{"lv", 3}}}})},
      {"a negative hero id", with("atkRoles", {{"1", {{"id", -1}}}})},
      {"a hash with a colon", with("gameClientHash", "81:WIN")},
      {"a hash with a blank", with("gameClientHash", "8 1")},
      {"a hash that is an object", with("gameClientHash", json::object())},
      {"an overlong hash", with("gameClientHash", std::string(arenavalidation::kMaxHashChars + 1, 'a'))},
      {"a missing hash", without("gameClientHash")},
      {"a seed with a letter", with("randomSeed", "12a")},
      {"a negative seed", with("randomSeed", -5)},
      {"a fractional seed", with("randomSeed", 1.5)},
      {"a missing seed", without("randomSeed")},
      {"an attribute of 1e999", overflow},
      {"an attribute out of range", heroWith("pAtk", 1e300)},
      {"a fighter attribute above the attribute cap", heroWith("speed", 2e9)},
      {"a level above the attribute cap", heroWith("lv", 5e9)},
      {"an attribute inside roleAttribute out of range", heroWith("roleAttribute", {{"hpMax", -1e20}})},
      {"a fighter attribute inside roleAttribute above the cap", heroWith("roleAttribute", {{"hpMax", 3e9}})},
      {"a record nested too deep", heroWith("extra", deep)},
      {"an oversized text", padded},
  };
  tw::MersenneRandom::getInstance().setSeed("31");
  // One draw puts the generator in the middle of its sequence, so a refusal that seeded it again,
  // even with the same seed, would change the next draw.
  tw::MersenneRandom::getInstance().getRandomDouble();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double nextDraw = peekNextDraw();
    // The reason for a refusal is printed to stderr, so it is captured for each case and checked
    // below.
    testing::internal::CaptureStderr();
    const std::optional<std::string> answer = BattleFactory::validate(c.text);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The answer is read for the failure text only when the expectation fails, which is when there
    // is one.
    EXPECT_FALSE(answer.has_value()) << *answer;
    EXPECT_NE(printed.find("validation message refused"), std::string::npos) << printed;
    EXPECT_EQ(peekNextDraw(), nextDraw);
    EXPECT_EQ(BATTLE, nullptr);
    EXPECT_FALSE(AI_MODE);
  }
  // Without this, a fault in the common base message would make the cases built from it pass for
  // the wrong reason.
  EXPECT_TRUE(BattleFactory::validate(good.dump()).has_value()) << "the good message itself is answered";
}

}  // namespace
