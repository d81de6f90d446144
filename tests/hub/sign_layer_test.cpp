// The daily sign-in over the login fixture and the local server (shipped res/ and table):
// only the day after the last signed one claims, the model and the world map's dot follow;
// the table's second half; the grid from the layout's marks; refusals change nothing.
#include "hub/sign_layer.h"
#include "popup_test_support.h"

namespace popuptest {
namespace {

class SignTest : public HubPopupTest {
 protected:
  SignLayer* open() {
    hubpopups::openSignIn(host);
    step(0.05f);
    return popup<SignLayer>();
  }
  static bool signedShown(SignLayer* s, int day) { return tw::ui::find(s->cellOf(day), "Panel_is_sign")->isVisible(); }
  static bool selected(SignLayer* s, int day) { return tw::ui::find(s->cellOf(day), "Image_selected")->isVisible(); }
  void tapIcon(SignLayer* s, int day) { tapOn(tw::ui::find(s->cellOf(day), "Image_icon")); }
  void setRecord(int day, int isSign, int half) {
    player->dailySignReward = {{"day", day}, {"isSign", isSign}, {"danshuang", half}};
  }
};

TEST_F(SignTest, DayThreeUnsignedClaimsDayFourOnly) {
  tw::ui::LookupCollector lookups;
  ASSERT_EQ(player->dailySignReward.value("day", 0), 3);  // the login fixture's state
  ASSERT_EQ(player->dailySignReward.value("isSign", 1), 0);
  EXPECT_TRUE(hubpopups::signDotWanted());
  auto* s = open();
  ASSERT_TRUE(s);
  const int n = SignLayer::cycleDays();
  ASSERT_EQ(n, 30);
  for (int day = 1; day <= n; ++day) {
    EXPECT_EQ(signedShown(s, day), day <= 3) << day;
    EXPECT_EQ(selected(s, day), day == 4) << day;
    EXPECT_EQ(s->isClaimable(day), day == 4) << day;
  }
  EXPECT_EQ(textOf(s->cellOf(4), "Label_id"), "4");
  EXPECT_EQ(textOf(s->cellOf(4), "Label_num"), "x400");
  EXPECT_FALSE(s->resultPanel()->isVisible());
  shot("sign.png");

  // A tap on a later day sends nothing.
  tapIcon(s, 6);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests("dailySign.DailySign").empty());

  const long long token = player->token;
  sounds.clear();
  tapIcon(s, 4);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  ASSERT_TRUE(pumpUntil([&] { return s->resultPanel()->isVisible(); }));
  EXPECT_EQ(server->requests("dailySign.DailySign").size(), 1u);
  EXPECT_EQ(textOf(tw::ui::find(s->resultPanel(), "Panel_reward_item"), "Label_num"), "x400");
  EXPECT_EQ(textOf(s->resultPanel(), "Label_name"), "冒险币");
  EXPECT_EQ(player->token, token + 400);
  EXPECT_EQ(player->dailySignReward["day"], 4);
  EXPECT_EQ(player->dailySignReward["isSign"], 1);
  EXPECT_TRUE(signedShown(s, 4));
  EXPECT_FALSE(selected(s, 4));
  EXPECT_FALSE(s->isClaimable(4));
  shot("sign_result.png");

  tapOn(s->resultPanel());  // a release on the result hides it
  EXPECT_FALSE(s->resultPanel()->isVisible());
  tapIcon(s, 4);  // no more taps on the day
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("dailySign.DailySign").size(), 1u);

  tapOn(tw::ui::find(s->layoutRoot(), "Button_close"));
  EXPECT_EQ(popup<SignLayer>(), nullptr);
  EXPECT_EQ(host->signDots, std::vector<bool>{false});
  EXPECT_EQ(host->currencyUpdates, 1);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(SignTest, StatesOfTheCycle) {
  struct Case {
    const char* name;
    int day, isSign;
    int claimable;  // 0: none
  };
  const std::vector<Case> cases = {
      {"day 4 signed today", 4, 1, 0},
      {"fresh cycle", 0, 0, 1},
      {"every day signed", 30, 0, 0},
      {"last day open", 29, 0, 30},
  };
  for (const auto& c : cases) {
    setRecord(c.day, c.isSign, 1);
    auto s = SignLayer::create();
    for (int day = 1; day <= 30; ++day) {
      EXPECT_EQ(signedShown(s.get(), day), day <= c.day) << c.name << " day " << day;
      EXPECT_EQ(s->isClaimable(day), day == c.claimable) << c.name << " day " << day;
      EXPECT_EQ(selected(s.get(), day), day == c.claimable) << c.name << " day " << day;
    }
  }
}

TEST_F(SignTest, SecondHalfAndTheGrid) {
  setRecord(0, 0, 2);
  auto s = SignLayer::create();
  // 60 rows: 30 days; with the second half day 1 shows row 31, day 30 row 60.
  EXPECT_EQ(SignLayer::rewardOf(1, 2)["id"], 31);
  EXPECT_EQ(textOf(s->cellOf(1), "Label_num"), "x" + std::to_string(SignLayer::rewardOf(1, 2).value("num", 0)));
  EXPECT_EQ(textOf(s->cellOf(1), "Label_num"), "x200");
  EXPECT_EQ(textOf(s->cellOf(30), "Label_num"), "x" + std::to_string(SignLayer::rewardOf(30, 2).value("num", 0)));
  EXPECT_EQ(s->cellOf(31), nullptr);

  // Five rows of seven (the last holds two), laid out from the layout's three marks, the
  // inner area grown to hold them with the margin above and below.
  auto* scroll = s->scroll();
  const float innerH = scroll->getInnerContainerSize().height;
  EXPECT_FLOAT_EQ(innerH, 5 * 130 + 2 * 12);
  const tw::Vec2 first = s->cellOf(1)->getPosition();
  EXPECT_FLOAT_EQ(first.x, 12);
  EXPECT_FLOAT_EQ(first.y, innerH - 132);
  EXPECT_EQ(s->cellOf(2)->getPosition(), (tw::Vec2{first.x + 130, first.y}));
  EXPECT_EQ(s->cellOf(8)->getPosition(), (tw::Vec2{first.x, first.y - 130}));
  EXPECT_EQ(s->cellOf(30)->getPosition(), (tw::Vec2{first.x + 130, first.y - 4 * 130}));
  EXPECT_EQ(tw::ui::find(scroll, "Panel_item_origin"), nullptr);  // the marks are gone
  EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 30u);
}

TEST_F(SignTest, RefusedOrMissingClaimChangesNothing) {
  auto* s = open();
  ASSERT_TRUE(s);
  const long long token = player->token;
  server->refuse("dailySign.DailySign", 1, "今天已经签到过了");
  tapIcon(s, 4);
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "今天已经签到过了"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->fail("dailySign.DailySign", tw::localserver::Failure::Http500, 1);
  tapIcon(s, 4);
  cancelRetry();
  EXPECT_EQ(player->token, token);
  EXPECT_EQ(player->dailySignReward["day"], 3);
  EXPECT_EQ(player->dailySignReward["isSign"], 0);
  EXPECT_TRUE(s->isClaimable(4));
  EXPECT_FALSE(signedShown(s, 4));
  EXPECT_FALSE(s->resultPanel()->isVisible());
  tapOn(tw::ui::find(s->layoutRoot(), "Button_close"));
  EXPECT_EQ(host->signDots, std::vector<bool>{true});
}

}  // namespace
}  // namespace popuptest
