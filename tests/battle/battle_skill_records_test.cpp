// The battle reads a fighter's skill records into views kept with the records: a record or a
// list replaced between turns is read again, the use count still counts down on the fighter's
// own JSON record (its own copy when the record is shared), a record handed in from outside is
// used as given, and fighters sharing one plan's records fight as fighters holding copies.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "battle/model/battle_records.h"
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
      {"each record assigned", [](Fighter& f, const json& s) { for (SharedRecord& place : f.skills) place = s; }},
      {"the list assigned", [](Fighter& f, const json& s) { f.skills = {s, s, s}; }},
      {"a new list moved in", [](Fighter& f, const json& s) { f.skills = std::vector<SharedRecord>{s, s, s}; }},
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

namespace {

// Two sides of three fighters each holding the records of `plan` (a fighter's place i the
// plan's record i), shared with the plan or deep copies of its records.
std::pair<TeamPtr, TeamPtr> teamsFrom(const std::vector<SharedRecord>& plan, bool shared) {
  auto l = Team::create("left"), r = Team::create("right");
  for (int slot = 1; slot <= 3; ++slot) {
    for (const TeamPtr& team : {l, r}) {
      const bool left = team == l;
      auto f = handFighter(*team, slot, (left ? "L" : "R") + std::to_string(slot),
                           {{"hpMax", left ? 900 : 1000}, {"pAtk", 40 + slot}, {"def", 5}, {"speed", 60 + 7 * slot}});
      if (shared) f->skills = plan;
      else
        for (const SharedRecord& s : plan) f->skills.push_back(json(s.get()));
    }
  }
  return {l, r};
}

}  // namespace

TEST_F(BattleTest, FightersSharingTheirRecordsFightAsWithCopiesAndSpendTheirOwnUses) {
  json limited = skill(61001, 1, 0.6, 20);
  limited["skillNumberLimit"] = 50;
  const std::vector<SharedRecord> plan = {limited, skill(61002, 2, 0.4, 5), skill(61003, 4, 0.3, 15, 2, "d", "m")};
  for (const char* seed : {"share-1", "share-2", "share-3"}) {
    SCOPED_TRACE(seed);
    auto [cl, cr] = teamsFrom(plan, false);
    const BattleRecord copies = recordHeadlessBattle(cl, cr, seed);
    auto [sl, sr] = teamsFrom(plan, true);
    const BattleRecord shared = recordHeadlessBattle(sl, sr, seed);
    EXPECT_EQ(shared.text, copies.text);
    EXPECT_EQ(shared.draws, copies.draws);
    EXPECT_GT(shared.turns, 6);
    // Each fighter counted its own uses down, on its own copy; the plan's record is untouched.
    for (const TeamPtr& team : {sl, sr}) {
      for (const auto& [slot, f] : team->fighters) {
        const json& own = f->skills[0].get();
        const json& copy = (team == sl ? cl : cr)->fighters.at(slot)->skills[0].get();
        EXPECT_EQ(own, copy) << f->name;
        EXPECT_EQ(f->skills[0].shares(plan[0]), own["skillNumberLimit"] == 50) << f->name;
        EXPECT_TRUE(f->skills[1].shares(plan[1])) << "a record nobody writes stays shared";
      }
    }
    EXPECT_EQ(plan[0]["skillNumberLimit"], 50);
  }
}

TEST(BattleSkillViews, TheUseCountsPlaceReadFromTheViewsAgreesWithTheRecords) {
  auto limited = [](json id, json limit) {
    json r = {{"id", std::move(id)}, {"name", "x"}, {"hits", json::array()}};
    if (!limit.is_null()) r["skillNumberLimit"] = std::move(limit);
    return r;
  };
  const std::vector<std::vector<json>> lists = {
      {},
      {nullptr, nullptr},
      {limited(61001, 3), limited(61001, 5), limited(61002, 1)},
      {limited(61001, nullptr), limited(61001, 5)},            // the first of the id has no count
      {limited("61001", 2), limited(61001, 4)},                // a numeric text is the same number
      {limited(61001, "3"), limited(61002, true)},             // counts that are no numbers
      {json{{"name", "no id"}, {"skillNumberLimit", 2}}, limited(0, 1)},  // no id reads as 0
      {json(5), json::array({1}), limited(61003, 2.5), json{{"id", nullptr}, {"skillNumberLimit", 1}}},
      {limited(-1, 1), limited("x", 1), limited(1.5, 1), limited(1.5, 2)},
  };
  for (std::size_t n = 0; n < lists.size(); ++n) {
    SCOPED_TRACE(n);
    auto f = std::make_shared<Fighter>();
    for (const json& s : lists[n]) f->skills.push_back(s);
    const auto views = FighterSkillRecords::of(f);
    ASSERT_EQ(views->places.size(), f->skills.size());
    EXPECT_TRUE(views->current(*f));
    for (std::size_t i = 0; i < f->skills.size(); ++i)
      EXPECT_EQ(views->places[i].ownPlace, skillOwnPlace(f->skills, f->skills[i])) << i;
  }
}

TEST(BattleSkillViews, AViewIsReadOncePerRecordAndAListHoldingOthersIsReadAgain) {
  const std::vector<SharedRecord> plan = {skill(61001, 1, 0.5), nullptr, skill(61002, 1, 0.5)};
  auto a = std::make_shared<Fighter>(), b = std::make_shared<Fighter>();
  a->skills = plan;
  b->skills = plan;
  const auto va = FighterSkillRecords::of(a), vb = FighterSkillRecords::of(b);
  for (std::size_t i = 0; i < plan.size(); ++i) EXPECT_EQ(va->places[i].record, vb->places[i].record) << i;
  EXPECT_EQ(va->places[0].record->key, "61001");
  EXPECT_EQ(va->places[0].record->source, &plan[0].get());

  struct Change {
    const char* what;
    std::function<void(Fighter&)> change;
    bool current;
  };
  const std::vector<Change> changes = {
      {"nothing", [](Fighter&) {}, true},
      {"the same records copied in", [&](Fighter& f) { f.skills = plan; }, true},
      {"a record edited (a copy of its own)", [](Fighter& f) { f.skills[0].edit()["name"] = "new"; }, false},
      {"a record replaced", [](Fighter& f) { f.skills[2] = skill(61002, 1, 0.5); }, false},
      {"an empty place filled", [](Fighter& f) { f.skills[1] = skill(61009, 1, 0.5); }, false},
      {"a place added", [](Fighter& f) { f.skills.push_back(nullptr); }, false},
      {"a place taken", [](Fighter& f) { f.skills.pop_back(); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    auto f = std::make_shared<Fighter>();
    f->skills = plan;
    const auto views = FighterSkillRecords::of(f);
    c.change(*f);
    EXPECT_EQ(views->current(*f), c.current);
    if (!c.current) {
      EXPECT_TRUE(FighterSkillRecords::of(f)->current(*f));
    }
  }
  EXPECT_EQ(plan[0]["name"], "skill61001");
}

// An action reads the proposal from the battle's views of the fighter's records; a fighter the
// battle reaches through a link that owns nothing is read from its JSON records (propose and
// getSkill). Both must propose, pick and use the same skills over every kind of list.
TEST_F(BattleTest, ProposalsReadFromTheViewsAgreeWithTheRecords) {
  json textId = named(skill(61003, 1, 0.8, 4), "text id");
  textId["id"] = "61003";
  json noId = named(skill(61004, 1, 0.8), "no id");
  noId.erase("id");
  struct Case {
    const char* what;
    std::vector<json> skills;
    bool stunned = false;
  };
  const std::vector<Case> cases = {
      {"three skills", {named(skill(61001, 1, 0.5), "a"), named(skill(61002, 1, 1.5, 2), "b"), nullptr}},
      {"one id at two places: the first is used",
       {named(skill(61001, 1, 0.5), "first"), named(skill(61002, 1, 1.0), "b"), named(skill(61001, 1, 2.0), "third")}},
      {"a number id finds the text id first", {textId, named(skill(61003, 1, 1.2), "number id"), nullptr}},
      {"no id, no object, no positive id",
       {noId, json::array({1, 2}), named(skill(-5, 1, 1.0), "negative")}},
      {"a stunned fighter still skips its turn by its skill",
       {named(skill(61001, 1, 0.5), "a"), named(skill(60099, 1, 0.0, 0), "skip"), nullptr},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string texts[2];
    std::vector<json> proposals[2];
    int handOvers[2] = {0, 0};
    for (int linked = 0; linked < 2; ++linked) {
      auto l = Team::create("left"), r = Team::create("right");
      auto a = handFighter(*l, 1, "A", {{"hpMax", 500}, {"pAtk", 30}, {"speed", 100}}, c.skills);
      handFighter(*r, 1, "B", {{"hpMax", 1e7}, {"speed", 50}}, {nullptr, nullptr, nullptr});
      if (c.stunned) a->addBuff(buff("Stun", 0, 99, Stage.beforePropose));
      CountingDirector director;
      random_init("proposals");
      auto battle = Battle::create(l, r, director);
      for (int turn = 0; turn < 7; ++turn) {
        battle->curAttacker = linked ? FighterPtr(FighterPtr(), a.get()) : a;
        battle->doAction();
        proposals[linked].push_back(a->propursal);
      }
      texts[linked] = director.text();
      handOvers[linked] = director.handOvers;
    }
    EXPECT_EQ(proposals[0], proposals[1]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(handOvers[0], 7);
    EXPECT_EQ(handOvers[1], 7);
  }
}
