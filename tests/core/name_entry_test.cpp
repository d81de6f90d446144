// Random-name screens over a name table in a temp folder: the three independent draws, the
// confirmed name, the outside tap of the pop-up, the scene's seed.
#include <filesystem>
#include <fstream>
#include <set>

#include "../ui/kit_test_support.h"
#include "core/name_entry.h"
#include "core/utils.h"
#include "data/conf/abstract_conf.h"

namespace kittest {
namespace {

// Runs the name pop-up and scene against a table that each test writes into its own folder, which
// comes before the real resources on the search path. Tests then either replace the draw function
// with setNameDraw or seed the standard generator, so the names can be predicted. The table is
// cached, so every change of file or search path has to be followed by a purge.
class NameEntryTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("tw_names_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "conf");
    tw::Files::instance().setSearchPaths({dir.string(), resDir() + "/ui", resDir()});
  }
  void TearDown() override {
    // The draw function of a test captures its local variables by reference, so it must not
    // outlive the test.
    setNameDraw(nullptr);
    AbstractConf::purgeCache();
    std::filesystem::remove_all(dir);
    KitTest::TearDown();
  }
  void writeTable(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // purge lets it be read again.
    std::ofstream(dir / "conf" / "NameLibrary.json") << text;
    AbstractConf::purgeCache();
  }
  std::filesystem::path dir;
};

// The empty middle part of row 3 gives shorter names: rows 3, 3, 3 make "老熊".
const char* kThreeRows = R"({"1": {"name1": "小", "name2": "花", "name3": "猫"},
                              "2": {"name1": "大", "name2": "黑", "name3": "狗"},
                              "3": {"name1": "老", "name2": "", "name3": "熊"}})";

TEST_F(NameEntryTest, EveryNameIsOneOfTheIndependentCombinations) {
  writeTable(kThreeRows);
  // Holds 27 triples, 81 numbers, from 1,1,1 to 3,3,3, so each name uses up one triple.
  std::vector<int> seq;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b)
      for (int c = 1; c <= 3; ++c) seq.insert(seq.end(), {a, b, c});
  size_t next = 0;
  setNameDraw([&](int n) {
    // The draw is asked for a number from 1 up to the row count.
    EXPECT_EQ(n, 3);
    return seq[next++ % seq.size()];
  });
  auto pop = SetNameLayout::create(nullptr);
  scene->addChild(pop);
  std::set<std::string> names;
  for (int i = 0; i < 27; ++i) {
    pop->randomName();
    names.insert(*pop->name);
    EXPECT_EQ(pop->lbl_num->getString(), *pop->name);
  }
  // 27 different names need all 3 x 3 x 3 combinations; parts taken from one shared row would give
  // only three.
  EXPECT_EQ(names.size(), 27u);
  EXPECT_TRUE(names.count("小花猫") && names.count("老熊") && names.count("大黑狗"));
  EXPECT_EQ(composeName(nlohmann::json::parse(kThreeRows), 3, 3, 1), "老猫");
}

TEST_F(NameEntryTest, ConfirmStoresTheLabelAndClosesThePopUp) {
  // With a single row every draw gives the same name.
  writeTable(R"({"1": {"name1": "喵", "name2": "星", "name3": "人"}})");
  std::vector<std::optional<std::string>> got;
  auto pop = SetNameLayout::create([&](SetNameLayout* p) { got.push_back(p->lblSureName); });
  scene->addChild(pop);
  step(0.5f, 4);  // pop-in done
  // Called directly, it only stores the label: the callback count below stays at one, from the
  // button tap.
  pop->sureName();  // before any draw: the layout's own text
  EXPECT_EQ(pop->lblSureName, "点击骰子取名");
  tapOn(tw::ui::find<tw::ui::Widget>(pop.get(), "btn_random"));
  tapOn(tw::ui::find<tw::ui::Widget>(pop.get(), "btn_random"));
  EXPECT_EQ(pop->name, "喵星人");
  tapOn(tw::ui::find<tw::ui::Widget>(pop.get(), "btn_sure"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "喵星人");
  EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(NameEntryTest, OutsideTapClosesWithoutAName) {
  writeTable(kThreeRows);
  std::vector<std::optional<std::string>> got;
  auto pop = SetNameLayout::create([&](SetNameLayout* p) { got.push_back(p->lblSureName); });
  scene->addChild(pop);
  step(0.5f, 4);
  tap({30, 30});
  ASSERT_EQ(got.size(), 1u);
  // The callback still runs on an outside tap, and the unset name tells it that nothing was
  // confirmed.
  EXPECT_FALSE(got[0].has_value());
  EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(NameEntryTest, SceneSeedAndAnEmptyTable) {
  // The digits are reversed, the first six kept and leading zeros lost in the number.
  EXPECT_EQ(nameSeedFromTime(1767175200), 2571u);  // "0025717671" cut to "002571"
  // Fewer than six digits are used whole: "42" reversed is 24.
  EXPECT_EQ(nameSeedFromTime(42), 24u);
  writeTable("{}");
  auto s = SetNameScene::create();
  s->randomName();  // nothing to draw: nothing changes
  EXPECT_FALSE(s->name.has_value());
  s->sureName();
  EXPECT_EQ(s->lblSureName, "点击骰子取名");
}

TEST_F(NameEntryTest, DrawsComeFromTheSeededCosmeticGenerator) {
  writeTable(kThreeRows);
  auto pop = SetNameLayout::create(nullptr);
  auto drawEight = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
      pop->randomName();
      names.push_back(*pop->name);
    }
    return names;
  };
  seedStandardRandom(2571);
  const std::vector<std::string> first = drawEight();
  seedStandardRandom(2571);
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    const int a = static_cast<int>(standardRandom(1, 3));
    const int b = static_cast<int>(standardRandom(1, 3));
    const int c = static_cast<int>(standardRandom(1, 3));
    expected.push_back(composeName(nlohmann::json::parse(kThreeRows), a, b, c));
  }
  EXPECT_EQ(first, expected);
  // Reseeding is needed because the expected names above have used up 24 numbers.
  seedStandardRandom(2571);
  EXPECT_EQ(drawEight(), first) << "the same seed draws the same names";
}

TEST_F(NameEntryTest, TheShippedNameTableGivesNamesOfItsRows) {
  // Leaves out the temp folder so that the shipped table is found.
  tw::Files::instance().setSearchPaths({resDir() + "/ui", resDir()});
  AbstractConf::purgeCache();
  std::ifstream in(resDir() + "/conf/NameLibrary.json");
  const nlohmann::json rows = nlohmann::json::parse(in);
  ASSERT_GE(rows.size(), 3u);
  // Holds every possible name, so the check below works for any seed.
  std::set<std::string> all;
  for (int a = 1; a <= static_cast<int>(rows.size()); ++a)
    for (int b = 1; b <= static_cast<int>(rows.size()); ++b)
      for (int c = 1; c <= static_cast<int>(rows.size()); ++c) all.insert(composeName(rows, a, b, c));
  auto scene2 = SetNameScene::create();
  for (int i = 0; i < 20; ++i) {
    scene2->randomName();
    ASSERT_TRUE(scene2->name.has_value());
    EXPECT_TRUE(all.count(*scene2->name)) << *scene2->name;
  }
}

}  // namespace
}  // namespace kittest
