// The item icon lookup over the shipped tables: one id of every band gives its row's icon,
// quality, name and description; bands shared by two kinds find the kind that holds the row;
// every row of the item tables the reward lists show resolves with a name and a text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "data/conf/conf_catalogue.h"
#include "ui/item_icon_lookup.h"

namespace {

using nlohmann::json;

class IconLookupTest : public ::testing::Test {
 protected:
  // The cache is purged after the resources are chosen, so a table kept from an earlier test can't
  // answer for the shipped one.
  void SetUp() override {
    datatest::useRealResources();
    AbstractConf::purgeCache();
  }
  // Copies the row before unloading, since get() hands out a pointer to the table's data. An
  // unknown id gives a null value for the caller to check. The load is checked with EXPECT because
  // ASSERT can't be used in a function that returns a value.
  static json rowOf(AbstractConf& t, const std::string& id) {
    EXPECT_TRUE(t.load()) << t.lastError();
    json row = t.has(ConfId(id)) ? *t.get(ConfId(id)) : json();
    t.unload();
    return row;
  }
};

TEST_F(IconLookupTest, EveryBandResolvesToItsRow) {
  struct Case {
    // Held as JSON so that both forms of id can be passed: 10001 is given as text, the others as
    // numbers.
    json id;
    // A factory, because some tables are picked by a number: weapons by an item id, amulets and
    // gems by a small kind number.
    std::function<std::unique_ptr<AbstractConf>()> table;
    const char* iconField;
    // False where the row's quality is not taken over and the lookup must report 1.
    bool quality;
  };
  // Close ids that belong to different tables are the point here: 41001 and 41020, 50001 and
  // 50011, or 60001 and 60701, which are amulets of kinds 1 and 8.
  const std::vector<Case> cases = {
      {1, [] { return std::make_unique<RoleInitAttrsConf>(); }, "clazzIcon", false},
      {"10001", [] { return std::make_unique<MaterialsConf>(); }, "icon", true},
      {20001, [] { return std::make_unique<PropsConf>(); }, "icon", true},
      {21002, [] { return std::make_unique<BaptizeStoneConf>(); }, "icon", true},
      {30002, [] { return WeaponsConfNew::create(30002); }, "icon", true},
      {39001, [] { return WeaponsConfNew::create(39001); }, "icon", true},
      {40001, [] { return std::make_unique<RuneConf>(); }, "icon", true},
      {40501, [] { return std::make_unique<ItemDebrisConf>(); }, "image", true},
      {41001, [] { return std::make_unique<PassiveDebrisConf>(); }, "image", true},
      {41020, [] { return std::make_unique<OtherPropsConf>(); }, "icon", true},
      {42001, [] { return std::make_unique<RoleDebrisConf>(); }, "image", true},
      {44001, [] { return std::make_unique<MakeFormulaConf>(); }, "image", true},
      {45001, [] { return std::make_unique<PassiveSkillConf>(); }, "icon", true},
      {46001, [] { return std::make_unique<MaskItemConf>(); }, "icon", true},
      {47001, [] { return std::make_unique<NormalItemConf>(); }, "icon", true},
      {50001, [] { return std::make_unique<GeneralResourceConf>(); }, "icon", true},
      {50011, [] { return std::make_unique<ArmorConf>(); }, "icon", true},
      {52001, [] { return std::make_unique<HeavyHelmetsConf>(); }, "icon", true},
      {52501, [] { return std::make_unique<LightTrouserConf>(); }, "icon", true},
      {60001, [] { return AmuletConf::create(1); }, "icon", true},
      {60701, [] { return AmuletConf::create(8); }, "icon", true},
      {70001, [] { return GemsConf::create(1); }, "icon", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.dump());
    auto table = c.table();
    const json row = rowOf(*table, ConfId(c.id).key());
    // Stops here because value() throws on anything but an object.
    ASSERT_TRUE(row.is_object()) << "the shipped table lacks the row";
    const IconAndScale got = getIconAndScale(c.id);
    // Takes the case's own field first, then "icon", then "image", then an empty string.
    const std::string icon = row.value(c.iconField, row.value("icon", row.value("image", "")));
    EXPECT_EQ(got.icon, icon);
    // The name is optional, and an empty optional equals no string, not even "". A lookup that
    // found nothing therefore fails here even for a row without a name.
    EXPECT_EQ(got.name, row.value("name", ""));
    EXPECT_EQ(got.desc, row.value("desc", ""));
    EXPECT_EQ(got.quality, c.quality ? row.value("quality", 1) : 1);
    EXPECT_EQ(got.scale, 1);
  }
  // Ids that no table holds, including zero and text that isn't a number, must still give a usable
  // result: the placeholder picture, no name, quality 1 and an empty description.
  for (const json& none : {json(43500), json(48000), json(0), json("x"), json(99999)}) {
    const IconAndScale got = getIconAndScale(none);
    EXPECT_EQ(got.icon, "ui/common/none.png") << none;
    EXPECT_FALSE(got.name.has_value()) << none;
    EXPECT_EQ(got.quality, 1) << none;
    EXPECT_EQ(got.desc, "") << none;
  }
}

TEST_F(IconLookupTest, EveryItemTheRewardListsShowHasANameAndAText) {
  std::vector<std::unique_ptr<AbstractConf>> tables;
  tables.push_back(std::make_unique<MaterialsConf>());
  tables.push_back(std::make_unique<PropsConf>());
  tables.push_back(std::make_unique<BaptizeStoneConf>());
  tables.push_back(std::make_unique<RuneConf>());
  tables.push_back(std::make_unique<ArmorConf>());
  for (int c = 1; c <= 8; ++c) {
    tables.push_back(AmuletConf::create(c));
    tables.push_back(GemsConf::create(c));
  }
  // These numbers only choose the weapon table; they needn't be rows in it.
  for (int id : {30000, 31000, 32000, 33000, 34000, 39000}) tables.push_back(WeaponsConfNew::create(id));
  size_t seen = 0;
  for (auto& t : tables) {
    ASSERT_TRUE(t->load()) << t->lastError();
    // Copied so that the table can be unloaded before the lookup does its own loading.
    const json all = *t->dictionary();
    t->unload();
    for (const auto& [id, row] : all.items()) {
      SCOPED_TRACE(id);
      ++seen;
      const IconAndScale got = getIconAndScale(id);
      // A name from a different table shows that the id was sent to the wrong band. The ids arrive
      // as text here, being the table's keys.
      EXPECT_EQ(got.name, row.value("name", "")) << "the band of " << id << " reads another table";
      EXPECT_FALSE(got.desc.empty());
      EXPECT_NE(got.icon, "ui/common/none.png");
      EXPECT_GE(got.quality, 1);
    }
  }
  // Keeps the test from passing on empty tables, where the loop would check nothing.
  EXPECT_GT(seen, 50u);
}

}  // namespace
