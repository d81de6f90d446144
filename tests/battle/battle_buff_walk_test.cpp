// The battle's buff walk: effect stages, counters counting their owner's turns, removal at 0
// at any stage, endless buffs, the dead passed over unless they hold Revive, a handler that
// changes the list, and the charge's level.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "battle_support.h"
#include "data/json_fields.h"

using namespace battletest;

namespace {

// Fixture with one fighter a side. `f` stands on the left at position 1 and is the one whose buffs
// are walked. Its def of 20 is the value the tests expect to see again once a DefUp has been
// cleared.
class BuffWalkTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    f = handFighter(*left, 1, "f", {{"hpMax", 100}, {"def", 20}, {"speed", 10}});
    handFighter(*right, 1, "g", {{"hpMax", 100}, {"speed", 10}});
    battle = Battle::create(left, right, director);
  }
  // Type names in list order, so comparing the whole vector checks both which buffs are left and
  // how they are ordered.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const json& b : *f->buffList) out.push_back(getBuffTypeName(b));
    return out;
  }
  // Counts the director's lines for left position 1 by prefix, so it covers `f` and not `g`. The
  // total runs from the start of the battle and includes the event raised when a buff is added, so
  // tests either take a reading before the walk or add one for it.
  std::size_t eventsOf(const std::string& name) {
    return linesStarting(director.text(), "buff left 1 " + name).size();
  }
  CountingDirector director;
  std::shared_ptr<Battle> battle;
  FighterPtr f;
};

}  // namespace

// The record runs first and is counted down afterwards, 1 to 0, then cleared in the same step. A
// count down before the run would lose the last effect.
TEST_F(BuffWalkTest, CounterOneAtBeforeProposeRunsOnceAndGoesInTheSameWalk) {
  ScopedBattle scope(battle.get(), &director);
  f->addBuff(buff(BuffType::DefUp, 10, 1, Stage.beforePropose));
  // Read after addBuff, because adding the buff already logs one event of its own.
  const auto added = eventsOf("DefUp");
  battle->processBuffForOneStage(*f, Stage.beforePropose);
  EXPECT_EQ(eventsOf("DefUp"), added + 1);
  EXPECT_TRUE(f->buffList->empty());
  EXPECT_EQ(f->curAttrs.def, 20) << "its clear took off what its run added";
  EXPECT_EQ(linesStarting(director.text(), "clearBuff left 1 DefUp").size(), 1u);
}

// pAtkUp starts at 3: the first before-proposal walk leaves 2, the second 1, and the third reaches
// 0 and removes it. The fourth walk meets DefUp alone, whose -1 is neither counted down nor taken
// for run out.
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
  // The walk marks the running record while its handler works; a mark left behind would make a
  // later search find the wrong record.
  for (const json& b : *f->buffList) EXPECT_FALSE(b.contains("walking"));
}

// The walked stage matches neither record and is not the one that counts down, so the counter of 0
// is the sole reason for pAtkUp to go. DefUp, with 2 left, must survive the same walk.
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

// A dead fighter's walk ends before any record is run or counted, so the counter stays at 2. With
// a Revive of 0.5 in the list the walk goes ahead and sets hp to 0.5 * 100 = 50.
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
  // Revive was added with counter -1, so no count down can have removed it: its own run did.
  EXPECT_FALSE(f->checkBuffExisting(BuffType::Revive));
  EXPECT_EQ(names(), (std::vector<std::string>{"DefUp"}));
  EXPECT_EQ((*f->buffList)[0]["counter"], 1) << "the walk went on past the revive";
}

// The list shrinks while RemoveOneBuff is still the running record, so the walk must find that
// record again instead of trusting its old index. DefUp, the next in the list, is the one that
// goes.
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

// The level rises with each count down: 2 to 1 gives level 1, 1 to 0 gives level 2. The second
// walk also removes the buff, so the level has to be raised before the removal, and isCharging()
// must not depend on the buff still being there.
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

// A missing counter reads as 0 and a missing effectStg as -1. The first therefore means "run out",
// while the second matches no stage.
TEST_F(BuffWalkTest, StageAndCounterAreReadWhateverOtherKeysTheRecordHolds) {
  struct Case {
    const char* what;
    std::vector<std::string> erase;
    json extra;
    bool runs;
    bool stays;
  };
  // All cases start from counter 2 at beforeHit and are walked at beforeHit, where nothing is
  // counted down. A record leaves here just when its counter key was erased.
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
    // Taken inside the loop after addBuff, since the director's text keeps growing from case to
    // case.
    const auto runs = eventsOf("pAtkUp");
    battle->processBuffForOneStage(*f, Stage.beforeHit);
    EXPECT_EQ(eventsOf("pAtkUp"), runs + (c.runs ? 1 : 0));
    EXPECT_EQ(f->buffList->size(), c.stays ? 1u : 0u);
  }
}

// Keys near `counter` and `effectStg` in the record's order, numbers written as text, and a walk
// of another stage (which only removes records whose counter ran out) or of the buff's own.
TEST_F(BuffWalkTest, StageAndCounterAmongLookAlikeKeysAtTheirStageAndAnother) {
  // `walkedAt` is the stage of the walk; the record itself starts at beforeHit with counter 2
  // before the erasures and extras are applied.
  struct Case {
    const char* what;
    std::vector<std::string> erase;
    json extra;
    int walkedAt;
    bool runs;
    bool stays;
  };
  // The keys sort on both sides of the real ones: "co" and "count" before "counter", "counters"
  // and "cz" after it, and likewise around "effectStg". The counter look-alikes hold 0, so a
  // lookup that stopped at a prefix or a neighbour would throw out a record whose real counter is
  // 2.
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
    // Pushed straight into the list and not through addBuff, so the walk meets exactly the keys
    // and text values built above.
    f->buffList->push_back(b);
    const json before = (*f->buffList)[0];
    const auto runs = eventsOf("pAtkUp");
    battle->processBuffForOneStage(*f, c.walkedAt);
    EXPECT_EQ(eventsOf("pAtkUp"), runs + (c.runs ? 1 : 0));
    ASSERT_EQ(f->buffList->size(), c.stays ? 1u : 0u);
    // A record that ran may have been changed by its handler, so the comparison is limited to
    // records that were passed over. It also catches a walk that rewrites a counter held as text
    // into a number.
    if (c.stays && !c.runs) {
      EXPECT_EQ((*f->buffList)[0], before) << "the record is left as it was";
    }
  }
}

namespace {

// The walk as first written, the oracle for the battle's own: every record's stage and counter
// read by key at every step from the first record on, the running record marked by a key of its
// own and found again by a search of every record.
void plainWalk(Battle& battle, BattlePresenter& director, Fighter& f, int stage) {
  if (f.buffList->empty()) return;
  // Counters go down at one stage alone, and not at all for a fighter whose role is "boss_part";
  // its records still run and are still removed at 0.
  const bool countsDown = stage == Stage.beforePropose && f.role != "boss_part";
  auto stageOf = [](const json& r) { return jf::wholeAt(r, "effectStg", -1); };
  auto counterOf = [](const json& r) { return jf::numAt(r, "counter", 0); };
  // Without a count down, a walk has work only if some record belongs to this stage or has run
  // out. At a counting stage this shortcut would be wrong, because records of other stages must
  // lose a turn too.
  if (!countsDown) {
    bool acts = false;
    for (const json& r : *f.buffList) acts = acts || stageOf(r) == stage || counterOf(r) == 0;
    if (!acts) return;
  }
  ScopedBattle scope(&battle, &director);
  if (f.hp <= 0 && !f.checkBuffExisting(BuffType::Revive)) return;
  // Holding the list keeps it alive if a handler gives the fighter another one, and lets the
  // checks below compare identities and stop instead of walking a list the fighter no longer uses.
  const std::shared_ptr<BuffList> walked = f.buffList;
  // Handlers may add records during the walk, so the number of steps is capped: 5 records at the
  // start allow 4 * 5 + 16 = 36 steps.
  std::size_t budget = 4 * walked->size() + 16;
  std::size_t i = 0;
  while (i < walked->size() && budget-- > 0) {
    std::size_t at = i;
    double counter = counterOf((*walked)[i]);
    if (stageOf((*walked)[i]) == stage) {
      // Copied before the handler runs, since the record may be gone by the time the event is
      // sent.
      const std::string name = getBuffTypeName((*walked)[i]);
      (*walked)[i]["walking"] = true;
      const BuffResult r = processBuffImpl((*walked)[i], f, &battle, static_cast<int>(i) + 1);
      if (f.buffList != walked) return;
      std::optional<std::size_t> found;
      // Goes through the whole list even after the first hit, so that a mark copied along with the
      // record is erased as well. The first marked entry counts as the running one.
      for (std::size_t k = 0; k < walked->size(); ++k) {
        json& entry = (*walked)[k];
        if (!entry.is_object() || !entry.contains("walking")) continue;
        if (!found) found = k;
        entry.erase("walking");
      }
      if (!r.hidden) director.newBuffEvent(f.teamSide, f.curPosition, name, r.amount, false, 0);
      // The handler removed its own record. `i` stays where it is, because the following record
      // has moved into that index.
      if (!found) continue;
      at = *found;
      // Read again after the handler and the director's event, either of which may have written a
      // new counter.
      counter = counterOf((*walked)[at]);
    }
    json& record = (*walked)[at];
    // Negative counters are endless and fail this test, so they never drift towards the removal
    // below.
    if (countsDown && counter > 0) {
      record["counter"] = jf::number(counter - 1);
      counter = counterOf(record);
      if (getBuffTypeName(record) == BuffType::ChargeHit) ++f.chargeLv;
    }
    // Also reached by records that did not run, which is how a run-out buff goes at a foreign
    // stage. clearBuff takes a position counted from 1, hence `at + 1`, and the next pass looks at
    // the same index again.
    if (counter == 0) {
      f.clearBuff(static_cast<int>(at) + 1);
      if (f.buffList != walked) return;
      i = at;
      continue;
    }
    // Continues from where the record is now, not from where it was. If it ran at index 2 and its
    // handler removed index 0, it is found at 1 and the walk goes on at 2, which held index 3
    // before; `i + 1` would skip that one.
    i = at + 1;
  }
}

using Walk = std::function<void(Fighter&, int)>;

// A director that, once armed, meddles with the walked fighter's records from inside the walk:
// at its n-th buff event (a handler ran) or clear event, through references it takes then.
class MeddlingDirector : public CountingDirector {
 public:
  // Both hooks receive a count starting at 1 that runs through all walks of a case and is not
  // reset between them.
  std::function<void(int)> onBuff, onClear;
  bool armed = false;
  void newBuffEvent(const std::string& side, int position, const std::string& name, std::optional<double> amount,
                    bool loop, int offset) override {
    // The event is logged before the hook runs, so lines caused by the meddling come after the
    // line that set it off.
    CountingDirector::newBuffEvent(side, position, name, amount, loop, offset);
    // The count is raised before the call, so an event raised from inside the hook arrives with
    // the next number. Hooks that test for `n == 1` rely on this to avoid repeating themselves.
    if (armed && onBuff) onBuff(++buffs_);
  }
  void newClearBuffEvent(const std::string& side, int position, const std::string& name) override {
    CountingDirector::newClearBuffEvent(side, position, name);
    if (armed && onClear) onClear(++clears_);
  }

 private:
  int buffs_ = 0, clears_ = 0;
};

// The order here is type, value, counter, stage, priority; newBuff takes priority, counter, value,
// stage, type id, so the two must not be mixed up when adding cases.
struct Record {
  const char* type;
  double value, counter;
  int stage;
  double priority;
};

// What may be done to the fighter's records from inside a walk (the director's events) and
// between two walks (a reference to a record taken before the first and written after it).
struct Meddling {
  // `inside` is called once, before the first walk, to install the director's hooks; `between` is
  // called after every walk with that walk's index from 0.
  std::function<void(Fighter&, MeddlingDirector&, const Walk&)> inside;
  std::function<void(Fighter&, int walkIndex)> between;
};

struct WalkCase {
  const char* what;
  std::vector<Record> records;
  std::vector<int> stages;
  Meddling meddling;
  int hp = 100;
};

// One case through one walk, from a fresh battle: everything the walk leaves behind.
std::string outcomeOf(const WalkCase& c, bool plain) {
  useShippedResources();
  // The same seed for both walks, so a difference in outcome cannot come from different random
  // draws.
  random_init(7);
  TeamPtr left = Team::create("left"), right = Team::create("right");
  FighterPtr f = handFighter(*left, 1, "f", {{"hpMax", 100}, {"def", 20}, {"pAtk", 30}, {"speed", 10}});
  handFighter(*right, 1, "g", {{"hpMax", 100}, {"speed", 10}});
  MeddlingDirector director;
  std::shared_ptr<Battle> battle = Battle::create(left, right, director);
  // The records bypass addBuff, so the list keeps the order written in the case and no effect has
  // been applied before the first walk.
  for (const Record& r : c.records) f->buffList->push_back(newBuff(r.priority, r.counter, r.value, r.stage, typeIdOf(r.type)));
  f->hp = c.hp;
  // Meddling that walks again goes through this too, so a nested walk is of the same kind as the
  // outer one.
  const Walk walk = [&](Fighter& who, int stage) {
    if (plain) plainWalk(*battle, director, who, stage);
    else battle->processBuffForOneStage(who, stage);
  };
  if (c.meddling.inside) c.meddling.inside(*f, director, walk);
  director.armed = true;
  // The records and the fighter after every walk, then every event.
  std::string states;
  for (std::size_t k = 0; k < c.stages.size(); ++k) {
    ScopedBattle scope(battle.get(), &director);
    walk(*f, c.stages[k]);
    json records = json::array();
    for (const json& b : *f->buffList) records.push_back(b);
    // The records are dumped whole, so a stray key or a counter that differs shows up along with
    // the fighter's attributes.
    states += records.dump() + " def " + std::to_string(f->curAttrs.def) + " pAtk " + std::to_string(f->curAttrs.pAtk) +
              " speed " + std::to_string(f->curAttrs.speed) + " wait " + std::to_string(f->hitRateTime) + " charge " +
              std::to_string(f->chargeLv) + " hp " + std::to_string(f->hp) + "\n";
    if (c.meddling.between) c.meddling.between(*f, static_cast<int>(k));
  }
  // The event text is part of the result: two walks that end in the same state but ran or cleared
  // buffs in another order still count as different.
  return states + director.text();
}

}  // namespace

// The walk passes over records that neither run nor go without reading them twice, marks the
// running record without a search and is asked about the fighter's buffs through the list's
// code summary: whatever is done to the records through references taken inside a handler's
// events, inside a nested walk of the same list or before a walk, it does what the plain walk does.
TEST(BuffWalkAgreement, TheWalkDoesWhatThePlainWalkDoesWhateverIsDoneToTheRecords) {
  // afterDodge: a stage no record has, whose walk only takes out records whose counter ran out.
  const int propose = Stage.beforePropose, hit = Stage.beforeHit, skill = Stage.afterSkill,
            release = Stage.afterRelease, none = Stage.afterDodge;
  // Undisturbed, the three `propose` walks of `rounds` take SpeedUp and ChargeHit from 2 to 0 by
  // the second and DefUp from 3 to 0 at the third, leave pAtkDown at 1 and never touch the endless
  // pAtkUp. The last `hit` walk then finds nothing to run.
  const std::vector<Record> mixed = {{BuffType::pAtkUp, 5, -1, skill, 1},
                                     {BuffType::DefUp, 4, 3, hit, 2},
                                     {BuffType::SpeedUp, 2, 2, propose, 3},
                                     {BuffType::ChargeHit, 0, 2, propose, 4},
                                     {BuffType::pAtkDown, 3, 4, release, 5}};
  const std::vector<int> rounds = {hit,  none, propose, none, skill, none,    release, hit,
                                   none, propose, release, none, propose, hit, none};
  // Static, so the hooks below can use it without capturing it. The index is not checked, which is
  // why they test the list's size first.
  static constexpr auto recordAt = [](Fighter* f, std::size_t i) -> json& { return (*f->buffList)[i]; };
  const std::vector<WalkCase> cases = {
      {"nothing done", mixed, rounds, {}},
      {"a handler's event runs out a record the walk has passed",
       mixed, rounds,
       {[](Fighter& f, MeddlingDirector& d, const Walk&) {
          // The first event comes from DefUp at index 1 in the opening `hit` walk, when index 0 is
          // already behind. That record must stay for now and go at the following `none` walk.
          d.onBuff = [f = &f](int n) {
            // The pointer captured above is to the fighter itself, which outlives this setup call.
            if (n == 1 && !f->buffList->empty()) recordAt(f, 0)["counter"] = 0;
          };
        },
        {}}},
      {"a handler's event moves a later record to the walked stage",
       mixed, rounds,
       {[](Fighter& f, MeddlingDirector& d, const Walk&) {
          d.onBuff = [f = &f](int n) {
            // The last record is still ahead of the walk, so it has to run in this very walk; a
            // list of matching records made at the start would miss it.
            if (n == 1 && f->buffList->size() > 1) recordAt(f, f->buffList->size() - 1)["effectStg"] = Stage.beforeHit;
          };
        },
        {}}},
      {"a handler's event moves the running record to another stage and makes it endless",
       mixed, rounds,
       {[](Fighter& f, MeddlingDirector& d, const Walk&) {
          d.onBuff = [f = &f](int n) {
            if (n == 2 && f->buffList->size() > 1) {
              json& r = recordAt(f, 1);
              r["effectStg"] = Stage.afterRelease;
              r["counter"] = -1;
            }
          };
        },
        {}}},
      {"a nested walk of the same list, then a write through a reference taken before it",
       mixed, rounds,
       {[](Fighter& f, MeddlingDirector& d, const Walk& walk) {
          d.onBuff = [f = &f, walk = &walk](int n) {
            // The nested walk raises events through this same hook; without this return each of
            // them would start another walk.
            if (n != 1 || f->buffList->empty()) return;
            json& held = recordAt(f, 0);  // endless and of another stage: the nested walk keeps it
            (*walk)(*f, Stage.beforePropose);
            // Written after the nested walk has finished with the list, so anything that walk
            // noted about this record is out of date when the outer walk resumes.
            held["counter"] = 0;
            held["effectStg"] = Stage.afterRelease;
          };
        },
        {}}},
      {"a clear's event adds a buff of the walked stage and removes another",
       mixed, rounds,
       {[](Fighter& f, MeddlingDirector& d, const Walk&) {
          d.onClear = [f = &f](int n) {
            // Both changes reach the list from within a clear. The new DefUp has priority 0,
            // counter 2 and value 6, and clearBuff(2) takes out the second record, counting from
            // 1.
            if (n == 1) f->addBuff(newBuff(0, 2, 6, Stage.afterSkill, typeIdOf(BuffType::DefUp)));
            if (n == 2 && f->buffList->size() > 2) f->clearBuff(2);
          };
        },
        {}}},
      {"records written between walks",
       mixed, rounds,
       {{},
        [](Fighter& f, int k) {
          if (f.buffList->empty()) return;
          json& first = recordAt(&f, 0);
          // After walk 1 the endless pAtkUp gets counter 0 and walk 2 takes it out, so the "first"
          // record written at `k == 3` is DefUp.
          if (k == 1) first["counter"] = 0;
          if (k == 3) first["effectStg"] = Stage.afterRelease;
          if (k == 4 && f.buffList->size() > 1) recordAt(&f, 1)["effectStg"] = Stage.beforePropose;
          // The next walk is a `none` walk, which has to notice the run-out record although no
          // buff belongs to its stage.
          if (k == 7 && f.buffList->size() > 1) recordAt(&f, f.buffList->size() - 1)["counter"] = 0;
        }}},
      {"records of one type changing places and a removal mid walk",
       {{BuffType::RemoveOneBuff, 0, 2, hit, 1},
        {BuffType::DefUp, 5, 3, hit, 2},
        {BuffType::DefUp, 5, 0, skill, 3},
        {BuffType::SpeedUp, 1, 1, hit, 4}},
       {hit, none, skill, propose, none, hit, propose},
       {}},
      {"a dead fighter with a revive among runs-out",
       {{BuffType::DefUp, 5, 0, release, 1}, {BuffType::Revive, 0.5, -1, propose, 2}, {BuffType::pAtkUp, 2, 2, propose, 3}},
       {release, propose, propose, hit},
       {},
       0},
      {"a dead fighter without one",
       {{BuffType::DefUp, 5, 0, release, 1}, {BuffType::pAtkUp, 2, 2, propose, 3}},
       {release, propose, hit},
       {},
       0},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each side builds its own battle and director, so the hooks' counts start afresh and the
    // meddling strikes at the same events in both.
    EXPECT_EQ(outcomeOf(c, false), outcomeOf(c, true));
  }
}

// IceShield hands its attacker a copy of the running record: the copy must not carry the walk's
// mark, or the attacker's next walk takes it for the buff that just ran there and runs that
// one a second time.
TEST_F(BuffWalkTest, AnIceShieldsCopyIsNotTakenForTheBuffRunningInTheAttackersWalk) {
  ScopedBattle scope(battle.get(), &director);
  const FighterPtr g = right->fighters.at(1);
  g->addBuff(buff(BuffType::DefUp, 1, 5, Stage.afterHit, 20));
  f->addBuff(buff(BuffType::IceShield, 0, 3, Stage.beforeBeHit));
  // The attacker is who receives the shield's debuff, so it has to be set before the walk.
  battle->curAttacker = g;
  battle->processBuffForOneStage(*f, Stage.beforeBeHit);
  ASSERT_EQ(g->buffList->size(), 2u) << "the attacker took the shield's debuff";
  for (const json& record : *g->buffList) EXPECT_FALSE(record.contains(BuffWalkMark)) << record.dump();
  // Read after the shield's walk, so the event from adding DefUp is not counted as a run.
  const auto before = linesStarting(director.text(), "buff right 1 DefUp").size();
  battle->processBuffForOneStage(*g, Stage.afterHit);
  EXPECT_EQ(linesStarting(director.text(), "buff right 1 DefUp").size(), before + 1) << "DefUp ran once";
}
