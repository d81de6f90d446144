// The rule pop-up over a rule table written to a temp dir (long rules scroll, short ones sit
// at the top, an unknown mode opens empty, cancel closes it) and the skip hint's place.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "kit_test_support.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"
#include "ui/small_layers.h"

namespace kittest {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Opens rule pop-ups over a small rule table and checks their text, scrolling and closing, then
// does the same for the texts of the shipped table and for the skip hint. RuleLayer reads its
// table through loadRuleTexts, and that table outlives a single test. Each rule fixture therefore
// loads its own in SetUp, after the search paths are in place and before a pop-up is created.
class SmallLayersTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // One folder per process: ctest runs the cases of this fixture side by side.
    dir = fs::temp_directory_path() / ("tw_rest_rules_" + std::to_string(::getpid()));
    fs::create_directories(dir / "conf");
    // Forty lines, enough to be taller than the 380-high view; the other rules are a few
    // characters long.
    std::string longRule;
    for (int i = 0; i < 40; ++i) longRule += "每天可挑战十次，胜利后获得积分与奖励。\n";
    json t;
    for (int id = 1; id <= 6; ++id) t[std::to_string(id)] = {{"id", id}, {"desc", "规则" + std::to_string(id)}};
    t["1"]["desc"] = longRule;
    t["3"]["desc"] = "<b>斗技</b>";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // table is loaded.
    std::ofstream(dir / "conf/PlayDesc.json") << t.dump();
    // The temp folder comes first so that its conf/PlayDesc.json is found ahead of the shipped
    // one; the other two folders still supply everything else.
    tw::Files::instance().setSearchPaths({dir.string(), resDir() + "/ui", resDir()});
    RuleLayer::loadRuleTexts();  // this fixture's table, whichever table a test before read
  }
  void TearDown() override {
    KitTest::TearDown();
    std::error_code ec;
    // Uses the error-code form, so a folder that cannot be deleted does not throw out of TearDown.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// Loads the table again because a SmallLayersTest run earlier in the same process would have left
// its own behind.
class ShippedRulesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    RuleLayer::loadRuleTexts();
  }
};

TEST_F(ShippedRulesTest, EveryModeShowsItsRowOfTheShippedTable) {
  std::ifstream in(resDir() + "/conf/PlayDesc.json");
  // A const json object must already hold a key that [] asks for, so rows "1" to "6" have to be in
  // the file.
  const json rows = json::parse(in);
  for (int mode = 1; mode <= 6; ++mode) {
    SCOPED_TRACE(mode);
    tw::ui::LookupCollector lookups;
    auto rule = RuleLayer::create(mode);
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    EXPECT_EQ(rule->label->getString(), rows[std::to_string(mode)]["desc"].get<std::string>());
    // Without this, an empty row matched by an empty label would pass.
    EXPECT_FALSE(rule->label->getString().empty());
  }
}

TEST_F(SmallLayersTest, RulePopUpShowsTheModesTextAtTheTopAndScrollsLongOnes) {
  // In text, "-" means that the label must be empty, and "" skips the text comparison, leaving the
  // long rule to be judged by its height.
  struct Case {
    int mode;
    std::string text;  // "" = the long rule
    bool scrolls;
  };
  // Modes 0 and 7 lie just outside the table's rows 1 to 6.
  const Case cases[] = {{RuleLayer::TYPE_PVP, "", true},
                        {RuleLayer::TYPE_COLOSSEUM, "规则2", false},
                        {RuleLayer::TYPE_FIGHTSKILL, "<b>斗技</b>", false},
                        {RuleLayer::TYPE_HOTWELL, "规则6", false},
                        {0, "-", false},
                        {7, "-", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    tw::ui::LookupCollector lookups;
    auto rule = RuleLayer::create(c.mode);
    ASSERT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    scene->addChild(rule);
    EXPECT_EQ(rule->sceneType, c.mode);
    if (c.text == "-") {
      EXPECT_EQ(rule->label->getString(), "");
    } else if (!c.text.empty()) {
      EXPECT_EQ(rule->label->getString(), c.text);
    }
    EXPECT_EQ(rule->srv->getContentSize().width, 500);
    EXPECT_EQ(rule->srv->getContentSize().height, 380);
    const tw::Size inner = rule->srv->getInnerContainerSize();
    EXPECT_EQ(inner.width, 500);
    // Checks both directions: the long rule must be taller than the view, and a short or empty one
    // must not be.
    EXPECT_EQ(inner.height > 380, c.scrolls) << inner.height;
    // The label's top-left corner sits at the top of the visible area.
    const tw::Vec2 top = rule->label->convertToWorldSpace(tw::Vec2{0, rule->label->getContentSize().height});
    // Local y grows upwards, so (0, 380) is the top-left corner of the 380-high view. Both corners
    // are compared in world space because the label and the view have different local origins.
    const tw::Vec2 srvTop = rule->srv->convertToWorldSpace(tw::Vec2{0, 380});
    EXPECT_NEAR(top.x, srvTop.x, 0.5);
    EXPECT_NEAR(top.y, srvTop.y, 0.5);
    rule->removeFromParent();
  }
}

TEST_F(SmallLayersTest, RuleCancelPlaysBackAndCloses) {
  auto rule = RuleLayer::create(RuleLayer::TYPE_PRACTISE);
  scene->addChild(rule);
  step(0.5f, 2);
  tapOn(rule->btn_cancel);
  EXPECT_EQ(rule->getParent(), nullptr);
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), uikit::kBackSound);
}

TEST_F(SmallLayersTest, SkipHintSitsAtTheBottomCentreOfTheRunningScene) {
  auto hint = TipSkipTextLayer::show();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->getParent(), scene.get());
  EXPECT_EQ(hint->getLocalZOrder(), 0);
  EXPECT_EQ(hint->label->getString(), "轻触屏幕任意位置跳过");
  // Converting the middle of the label's own box gives its centre on screen whatever its anchor
  // point is.
  const tw::Vec2 p = hint->label->convertToWorldSpace(tw::Vec2{hint->label->getContentSize().width / 2,
                                                               hint->label->getContentSize().height / 2});
  EXPECT_NEAR(p.x, director()->getVisibleSize().width / 2, 0.5);
  EXPECT_NEAR(p.y, 36, 0.5);
  // Comes last because it takes away the running scene that the checks above depend on.
  director()->reset();
  EXPECT_EQ(TipSkipTextLayer::show(), nullptr) << "no scene, nothing shown";
}

}  // namespace
}  // namespace kittest
