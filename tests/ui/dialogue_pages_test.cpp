// The dialogue and story page viewers through the director's touches and the manual clock, on
// the shipped layout and pictures: page contents, taps during a slide, the callbacks' order.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/render/label.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "ui/dialogue_pages.h"

namespace kittest {
namespace {

using json = nlohmann::json;

using testsupport::maybeShot;

// Adds two things to KitTest: picture names resolved through the search path, and a log of the
// callbacks that ran. The base fixture removes the resolver when the test ends and fails the test
// if an error was reported.
class PagesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
  }
  // Wraps the attributes in a one-element array, because the tables keep each side as a list whose
  // first entry holds the page's data. An empty string stands for a picture or text the page
  // doesn't have.
  static json side(const std::string& image, const std::string& pos, const std::string& text,
                   const std::string& textPos) {
    return json::array({{{"image", image}, {"NPCPosition", pos}, {"dialogue", text}, {"dialoguePosition", textPos}}});
  }
  // Reads the file directly instead of through the viewer, so the expected values come from a
  // separate path. A missing file makes the parse throw, which fails the test.
  static json shippedTable() {
    std::ifstream f(testsupport::resDir() + "/conf/OpeningDialogue.json");
    return json::parse(f);
  }
  // Callback names in the order they ran. Comparing the whole vector checks order and count
  // together.
  std::vector<std::string> calls;
};

TEST(PagePosition, ParsesTwoNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    float x, y;
  } cases[] = {{"260,20", true, 260, 20}, {" 1.5 , -3", true, 1.5f, -3}, {"", false, 0, 0},
               {"260", false, 0, 0},      {"a,b", false, 0, 0},          {"1,2,3", false, 0, 0},
               {"1e999,2", false, 0, 0}};
  // Spaces around a number are accepted, while a missing, extra or non-numeric part is refused.
  // 1e999 is well formed but too large for a float, so it must give no value rather than infinity.
  for (const Case& c : cases) {
    auto p = parsePagePosition(c.text);
    EXPECT_EQ(p.has_value(), c.ok) << c.text;
    // Reads the position only when one was both expected and returned; an empty optional must not
    // be dereferenced after the check above has failed.
    if (p && c.ok) {
      EXPECT_FLOAT_EQ(p->x, c.x) << c.text;
      EXPECT_FLOAT_EQ(p->y, c.y) << c.text;
    }
  }
}

TEST_F(PagesTest, OnePageClosesOnTheFirstTapAndRunsTheCallbacksOnceInOrder) {
  // Must exist before show() runs, so that widget lookups made while the page is built are
  // collected.
  tw::ui::LookupCollector lookups;
  // A single row under key "1" makes the first page also the last. Only the left side has a
  // picture and a text, so the right and aside widgets must come out hidden.
  const json table = {{"1", {{"background", "ui/dialogue/bg_village.png"},
                             {"leftNPCAttributes", side("ui/tutorial/npc_1.png", "", "<b>hi</b>", "")},
                             {"rightNPCAttributes", side("", "", "", "")},
                             {"asideAttributes", json::array({{{"dialogue", ""}, {"dialoguePosition", ""}}})}}}};
  auto d = DialoguePages::show(scene.get(), table, [&] { calls.push_back("done"); },
                               [&] { calls.push_back("closed"); });
  ASSERT_TRUE(d);
  // The message after << is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  EXPECT_EQ(d->layout->getParent(), scene.get());
  EXPECT_EQ(d->layout->getLocalZOrder(), DialoguePages::kZOrder);
  // Texts are shown as they stand, markup included.
  EXPECT_EQ(d->leftText->getString(), "<b>hi</b>");
  EXPECT_TRUE(d->Image_left_npc->isVisible());
  EXPECT_FALSE(d->Image_right_npc->isVisible());
  EXPECT_FALSE(d->Panel_right_dialogue->isVisible());
  EXPECT_FALSE(d->Panel_aside_dialogue->isVisible());
  tap({667, 375});
  EXPECT_EQ(calls, (std::vector<std::string>{"done", "closed"}));
  EXPECT_EQ(d->layout->getParent(), nullptr);
  // The viewer has already closed, so another tap and a frame must not run either callback again.
  tap({667, 375});
  step(0.1f);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PagesTest, ShippedOpeningPagesHideEmptyWidgetsAndKeepTheBackground) {
  tw::ui::LookupCollector lookups;
  const json table = shippedTable();
  ASSERT_GE(table.size(), 3u);
  int done = 0;
  auto d = DialoguePages::show(scene.get(), table, [&] { ++done; });
  ASSERT_TRUE(d);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  // Later pages are compared with the picture of page one, not with their own rows.
  const std::string firstBackground = d->Image_background->getTextureFile();
  EXPECT_EQ(firstBackground, table["1"]["background"].get<std::string>());
  // Pages count from 1 and the table's keys are the same numbers as text. Each pass ends with one
  // tap: with three pages, the first two taps turn the page and the third finishes, so done is
  // still 0 before each tap and 1 after the loop.
  for (int page = 1; page <= d->pageCount; ++page) {
    const json& row = table[std::to_string(page)];
    EXPECT_EQ(d->page, page);
    EXPECT_EQ(d->Image_background->getTextureFile(), firstBackground) << page;
    const auto left = row["leftNPCAttributes"][0];
    EXPECT_EQ(d->Image_left_npc->isVisible(), !left["image"].get<std::string>().empty()) << page;
    EXPECT_EQ(d->Panel_left_dialogue->isVisible(), !left["dialogue"].get<std::string>().empty()) << page;
    if (!left["dialogue"].get<std::string>().empty()) {
      EXPECT_EQ(d->leftText->getString(), left["dialogue"].get<std::string>());
      // The panel's place is compared only when the row holds a usable position.
      if (auto p = parsePagePosition(left["dialoguePosition"].get<std::string>())) {
        EXPECT_EQ(d->Panel_left_dialogue->getPosition(), *p);
      }
    }
    const auto aside = row["asideAttributes"][0];
    EXPECT_EQ(d->Panel_aside_dialogue->isVisible(), !aside["dialogue"].get<std::string>().empty()) << page;
    if (page == 2) maybeShot(renderFrame(), "dialogue_page");
    EXPECT_EQ(done, 0);
    tap({100, 100});
  }
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(d->finished());
}

TEST_F(PagesTest, StoryIgnoresTapsDuringTheSlideAndEndsOnTheLastPicture) {
  const std::vector<std::string> paths = {"ui/tutorial/story_1.png", "ui/tutorial/story_2.png",
                                          "ui/tutorial/story_3.png"};
  auto s = StoryPages::show(scene.get(), paths, [&] { calls.push_back("done"); }, [&] { calls.push_back("closed"); });
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->hint());
  EXPECT_EQ(s->hint()->getString(), StoryPages::kHint);
  EXPECT_EQ(s->hint()->getLocalZOrder(), StoryPages::kHintZOrder);
  EXPECT_EQ(s->picture()->getLocalZOrder(), StoryPages::kZOrder);
  EXPECT_EQ(s->picture()->getPosition(), (tw::Vec2{667, 375}));
  // The hint blinks: half a second in, it has faded.
  step(0.5f);
  // Checks only that the fade is under way, not an exact opacity, so the blink's curve can change
  // without breaking the test.
  EXPECT_LT(s->hint()->getOpacity(), 200);
  maybeShot(renderFrame(), "story_page");

  tap({667, 375});
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_EQ(s->current, 2);
  auto* second = s->picture();
  // The next picture starts one full width to the right of the centre: 667 + 1334 = 2001, which is
  // 1334 * 1.5.
  EXPECT_FLOAT_EQ(second->getPosition().x, 1334 * 1.5f);
  // During the slide and the wait after it taps do nothing.
  step(0.3f);
  tap({667, 375});
  step(0.5f);
  tap({667, 375});
  EXPECT_EQ(s->current, 2);
  EXPECT_FLOAT_EQ(second->getPosition().x, 667);
  step(0.25f);
  tap({667, 375});
  EXPECT_EQ(s->current, 3);
  // Longer than the 1.05 s that was enough above, so the next tap counts. Nothing may have been
  // called yet: the story ends on a tap, not on the last picture's arrival.
  step(1.1f);
  EXPECT_TRUE(calls.empty());
  tap({667, 375});
  EXPECT_EQ(calls, (std::vector<std::string>{"done", "closed"}));
  EXPECT_EQ(s->hint()->getParent(), nullptr);
  EXPECT_EQ(s->picture()->getParent(), nullptr);
  step(0.1f);
  tap({667, 375});
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PagesTest, EmptyStoryEndsAtOnce) {
  // With no pictures there is no viewer to return, yet both callbacks run inside show() in the
  // usual order, so a caller that continues from them isn't left waiting.
  auto s = StoryPages::show(scene.get(), {}, [&] { calls.push_back("done"); }, [&] { calls.push_back("closed"); });
  EXPECT_FALSE(s);
  EXPECT_EQ(calls, (std::vector<std::string>{"done", "closed"}));
}

}  // namespace
}  // namespace kittest
