// Shared read-only records: copies share one record, a writer gets a copy of its own when the
// record is shared, a view kept with the record is made once and again after an edit; the
// fighter's skill list holds them (its readying marks hits in its own copy only); and the
// attribute record, statistics and switch record a new fighter or team starts with read as
// they always did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/json_fields.h"
#include "map/model/basic_attribute.h"
#include "map/model/fighter.h"
#include "map/model/shared_record.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

struct CountedView {
  std::string name;
  int made = 0;
};

int viewsMade = 0;

std::shared_ptr<const CountedView> viewOf(const SharedRecord& r) {
  return r.view<CountedView>([](const json& record) {
    ++viewsMade;
    return CountedView{jf::textAt(record, "name"), viewsMade};
  });
}

}  // namespace

TEST(SharedRecord, CopiesShareAndAWriterGetsItsOwnCopy) {
  const SharedRecord plan = json{{"name", "slash"}, {"skillNumberLimit", 3}};
  SharedRecord a = plan, b = plan;
  EXPECT_TRUE(a.shares(plan));
  EXPECT_TRUE(b.shares(plan));
  EXPECT_EQ(&a.get(), &plan.get()) << "a copy is no deep copy";
  EXPECT_EQ(plan.holders(), 3);

  a.edit()["skillNumberLimit"] = 2;
  EXPECT_FALSE(a.shares(plan));
  EXPECT_EQ(a["skillNumberLimit"], 2);
  EXPECT_EQ(b["skillNumberLimit"], 3) << "another holder keeps the record as it was";
  EXPECT_EQ(plan["skillNumberLimit"], 3);
  EXPECT_EQ(a["name"], "slash");

  // The only holder writes in place.
  const json* before = &a.get();
  a.edit()["skillNumberLimit"] = 1;
  EXPECT_EQ(&a.get(), before);
  EXPECT_EQ(a["skillNumberLimit"], 1);
}

TEST(SharedRecord, ReadsAsTheRecordAndNullPlacesHoldNothing) {
  struct Case {
    const char* what;
    SharedRecord record;
    bool object;
    json name;
  };
  const std::vector<Case> cases = {
      {"an object", json{{"name", "x"}, {"id", 1}}, true, "x"},
      {"an object without the field", json{{"id", 1}}, true, nullptr},
      {"null", nullptr, false, nullptr},
      {"a default place", SharedRecord(), false, nullptr},
      {"a null json", json(), false, nullptr},
      {"a number", json(7), false, nullptr},
      {"a list", json::array({1, 2}), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.record.is_object(), c.object);
    EXPECT_EQ(c.record["name"], c.name) << "a missing field reads null and adds nothing";
    EXPECT_EQ(c.record.contains("name"), !c.name.is_null());
    EXPECT_EQ(c.record.value("id", 0), c.object ? 1 : 0);
    const json& read = c.record;
    EXPECT_EQ(&read, &c.record.get());
  }
  EXPECT_EQ(SharedRecord().holders(), 0);
  EXPECT_TRUE(SharedRecord().shares(SharedRecord(nullptr)));
  EXPECT_EQ(SharedRecord(json{{"id", 1}})["id"], 1);
  SharedRecord empty;
  empty.edit()["name"] = "made";  // writing a null place gives it a record of its own
  EXPECT_EQ(empty["name"], "made");
}

TEST(SharedRecord, AViewIsMadeOnceForAllHoldersAndAgainAfterAnEdit) {
  viewsMade = 0;
  SharedRecord plan = json{{"name", "slash"}};
  const SharedRecord a = plan, b = plan;
  const auto va = viewOf(a);
  EXPECT_EQ(viewOf(b), va) << "one view for every holder";
  EXPECT_EQ(viewOf(plan), va);
  EXPECT_EQ(viewsMade, 1);
  EXPECT_EQ(va->name, "slash");

  // The plan's own copy, edited: a new view of the new content; the others keep theirs.
  plan.edit()["name"] = "thrust";
  const auto vp = viewOf(plan);
  EXPECT_EQ(vp->name, "thrust");
  EXPECT_EQ(viewOf(a), va);
  EXPECT_EQ(viewsMade, 2);

  // Edited in place (the only holder): the view kept is dropped and made again.
  plan.edit()["name"] = "lunge";
  EXPECT_EQ(viewOf(plan)->name, "lunge");
  EXPECT_EQ(viewsMade, 3);
  EXPECT_EQ(va->name, "slash") << "a view handed out stays as it was made";

  // Null places share one view.
  EXPECT_EQ(viewOf(SharedRecord()), viewOf(SharedRecord(nullptr)));
}

TEST(SharedRecord, ReadyingAFighterMarksHitsInItsOwnCopyOnly) {
  const json hit = {{"target", 1}, {"atkFactor", 1.0}};
  const std::vector<SharedRecord> plan = {
      json{{"id", 1}, {"skillClass", 4}, {"hits", json::array({hit, hit})}},
      json{{"id", 2}, {"skillClass", 5}, {"spineAnim", "aura"}, {"hits", json::array({hit})}},
      json{{"id", 3}, {"skillClass", 1}, {"hits", json::array({hit})}},  // no trigger skill: left shared
      json{{"id", 4}, {"skillClass", 4}},                   // no hits: only the key added
      nullptr,
  };
  const std::vector<json> untouched = {plan[0].get(), plan[1].get(), plan[2].get(), plan[3].get(), nullptr};

  // What readying did when every fighter held deep copies.
  Fighter copied;
  for (const json& s : untouched) copied.skills.push_back(json(s));
  copied.init();

  Fighter shared;
  shared.skills = plan;
  shared.init();
  ASSERT_EQ(shared.skills.size(), copied.skills.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shared.skills[i].get(), copied.skills[i].get());
    EXPECT_EQ(plan[i].get(), untouched[i]) << "the plan's record is not marked";
  }
  EXPECT_TRUE(shared.skills[2].shares(plan[2])) << "a record readying does not write stays shared";
  EXPECT_FALSE(shared.skills[0].shares(plan[0]));
  EXPECT_EQ(shared.skills[3]["hits"], json()) << "the key a lookup added stays";
  EXPECT_TRUE(shared.skills[3].contains("hits"));
  EXPECT_EQ(shared.triggers, copied.triggers);
  EXPECT_EQ(shared.triggers.size(), 3u);
}

TEST(SharedRecord, ANewFightersRecordsAndAttributesReadAsBefore) {
  const Fighter f;
  EXPECT_EQ(f.statistics, json({{"damage", 0}}));
  EXPECT_EQ(f.statistics.dump(), R"({"damage":0})");
  EXPECT_TRUE(f.statistics["damage"].is_number_integer());
  const Team team("left");
  EXPECT_EQ(team.switch_info.dump(), R"({"reamin_rounds":0})");

  // The attribute record read in one walk agrees with reading every known name by its key.
  auto byKeys = [](const json& source) {
    BasicAttribute a;
    if (!source.is_object()) return a;
    for (const std::string& name : BasicAttribute::numericFields())
      if (auto it = source.find(name); it != source.end() && jf::isNum(*it)) *a.field(name) = jf::num(*it);
    return a;
  };
  const std::vector<json> sources = {
      json::object(),
      {{"hpMax", 900}, {"pAtk", 105}, {"def", 20}, {"pPen", 5}, {"critical", 10}, {"speed", 101}},
      {{"speed", "42.5"}, {"def", "x"}, {"dodge", true}, {"mAtk", nullptr}, {"pDmg", -0.25}},
      {{"", 1}, {"a", 2}, {"apMaxx", 3}, {"apMa", 4}, {"Speed", 5}, {"zzz", 6}, {"vertigo", 7}},
      {{"é", 1}, {"\x7f", 2}, {"hpMax", 8}, {"hp", 9}, {"hpMaxCardAdd", 10}, {"vampire", 1e300}},
      {{"apMax", 1}, {"beRecovery", 2}, {"bleedDamage", 3}, {"blockDamage", 4}, {"toughness", 5}, {"vertigo", 6}},
  };
  for (const json& source : sources) {
    SCOPED_TRACE(source.dump());
    BasicAttribute walked = BasicAttribute::create(source), keyed = byKeys(source);
    EXPECT_EQ(walked.toJson(), keyed.toJson());
  }
}
