// The world map on the shipped resources against the hub world of the local server: what it
// shows, the level points with their alerts and pulse, the level entry panel and the tick,
// the clock with the favour gifts on the manual clock, the mail dot, the guide's picture and
// dialogue steps, the story after a first win, and the hub's tabs.
#include <cmath>
#include <set>

#include "hub/hub_dialogue.h"
#include "ui/dialogue_pages.h"
#include "core/utils.h"
#include "hub/mail_layers.h"
#include "hub/main_scene.h"
#include "platform/render/texture.h"
#include "hub_support.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "run/battle_prepare_layer.h"
#include "ui/bottom_bar.h"
#include "ui/tutorial/guide_show_layer.h"

namespace hubtest {
namespace {

// Exercises the world map on a manual clock and a scripted local server, judging it by its fields,
// the player data and the recorded requests and sounds. Order matters: clock, player fields,
// server replies, guide steps and screen hooks are set before openMap where the map needs them
// while opening. Then the test taps or moves the clock and steps frames, 61 at a time where the
// one-second tick must notice a new time; settle waits for replies. Later tests cover MainScene's
// tabs and texture clean-up, the placeholder tabs and the random seed.
TEST_F(HubTest, WorldMapShowsTheHeroesCountersClockAndDots) {
  clock = todayAt(9, 7, 0);
  player().rolePokedex["99"] = json{{"good", 1}};  // no RoleInitAttrsConf row: not shown
  RiskLayer* map = openMap();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->root()->isVisible());
  EXPECT_EQ(map->waypoints.size(), 10u);
  std::set<std::string> walking;
  for (const auto& h : map->heroes) walking.insert(h.id);
  EXPECT_EQ(walking, (std::set<std::string>{"1", "2", "3", "5"}));  // the collected heroes
  EXPECT_EQ(map->tokenLabel->getString(), std::to_string(player().token));
  EXPECT_EQ(map->luckyLabel->getString(), std::to_string(player().luckCoin));
  EXPECT_EQ(map->cashLabel->getString(), std::to_string(player().premium));
  EXPECT_EQ(map->clockLabel->getString(), "09:07");
  EXPECT_TRUE(map->signDot->isVisible());   // isSign 0
  {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/email.SeeEmail.json");
    // The expected state is worked out from the same mail the server hands out, so editing that
    // world file does not break the check.
    EXPECT_EQ(map->mailDot->isVisible(), RiskLayer::isHaveNewMails(json::parse(in)["email"]));
  }
  EXPECT_TRUE(map->mailWired);
  EXPECT_TRUE(map->isTicking());
  // Opening the map sends exactly one request, the mail check. Later tests compare against this
  // list to show that an action sent nothing more.
  EXPECT_EQ(requestNames(), std::vector<std::string>{"email.SeeEmail"});
  // Point 8 shows the title of the highest cleared level.
  EXPECT_TRUE(map->points[7].title->isVisible());
  // The heroes walk: after a few seconds every one has left its waypoint.
  std::vector<tw::Vec2> before;
  for (const auto& h : map->heroes) before.push_back(h.node->getPosition());
  // 300 frames of 1/60 second make 5 seconds, enough for each hero to have moved off.
  step(1.f / 60, 300);
  for (std::size_t i = 0; i < map->heroes.size(); ++i) {
    const tw::Vec2 now = map->heroes[i].node->getPosition();
    EXPECT_TRUE(now.x != before[i].x || now.y != before[i].y) << map->heroes[i].id;
  }
  // One more second of the tick writes the clock again.
  clock = todayAt(9, 8, 0);
  // 61 frames are slightly more than one second, so rounding in the summed frame times cannot
  // leave the tick one frame short.
  step(1.f / 60, 61);
  EXPECT_EQ(map->clockLabel->getString(), "09:08");
}

TEST_F(HubTest, NoControlOfTheWorldMapCoversALevelPointOnScreen) {
  RiskLayer* map = openMap();
  ASSERT_NE(map, nullptr);
  // Gives a node's rectangle in world coordinates. Taking the minimum and the absolute difference
  // of the two corners keeps width and height positive even for a node mirrored by a negative
  // scale.
  auto box = [](tw::Node* n) {
    const tw::Size s = n->getContentSize();
    const tw::Vec2 lo = n->convertToWorldSpace(tw::Vec2{0, 0}), hi = n->convertToWorldSpace(tw::Vec2{s.width, s.height});
    return tw::Rect{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
  };
  const tw::Rect screen{0, 0, 1334, 750};
  auto* ui = tw::ui::find(map->root(), "Panel_ui");
  ASSERT_NE(ui, nullptr);
  int onScreen = 0;
  for (std::size_t i = 0; i < map->points.size(); ++i) {
    const tw::Rect point = box(map->points[i].button);
    // A point counts as on screen when its centre is, so one that is cut by the edge may still be
    // checked.
    if (!screen.containsPoint(tw::Vec2{point.getMidX(), point.getMidY()})) continue;  // scrolled away
    ++onScreen;
    for (const auto& c : ui->getChildren()) {
      // A hidden control covers nothing, so its rectangle is left out.
      if (!c->isVisible()) continue;
      EXPECT_FALSE(box(c.get()).intersectsRect(point)) << c->getName() << " covers point " << i + 1;
    }
  }
  // Without this lower bound the test would pass with nothing checked if the map opened with its
  // points scrolled away.
  EXPECT_GE(onScreen, 7) << "the map opens at 65 % of its width, points 1 to 8 on screen";
}

TEST_F(HubTest, HeroTurnsAndPlaysTheWalkOfItsDirection) {
  RiskLayer* map = openMap();
  ASSERT_FALSE(map->heroes.empty());
  auto* node = map->heroes.front().node.get();
  // Both points have x = 100, so the move is purely vertical: the hero is not mirrored and plays
  // z_zou. Only the sign of the scale is checked, which leaves its size free to change.
  map->updateOrientation(node, {100, 300}, {100, 100});
  EXPECT_GT(node->getScaleX(), 0);
  EXPECT_EQ(map->heroes.front().node->getCurrent(0)->name(), "z_zou");
  // Here x differs by 200 and y by 150; the hero is mirrored and switches to f_zou.
  map->updateOrientation(node, {100, 100}, {300, 250});
  EXPECT_LT(node->getScaleX(), 0);
  EXPECT_EQ(map->heroes.front().node->getCurrent(0)->name(), "f_zou");
}

TEST_F(HubTest, NewMailLightsTheDotAndTheButtonOpensTheMailbox) {
  // One new mail among two is enough to light the dot.
  server->setReply("email.SeeEmail", json{{"status", 0}, {"email", {{"7", {{"isNew", true}}}, {"8", {{"isNew", false}}}}}});
  std::shared_ptr<json> opened;
  std::function<void()> closeBox;
  laterScreens().mailBox = [&](std::shared_ptr<json> email, LaterScreens::Close close) {
    // Keeps the very object the map handed over, not a copy, so that the change made below is seen
    // by the map when the box closes.
    opened = email;
    closeBox = close;
    return std::shared_ptr<tw::Node>(tw::Node::create());
  };
  RiskLayer* map = openMap();
  EXPECT_TRUE(map->mailDot->isVisible());
  tapOn(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(map->root(), "Panel_mail"), "Button_icon"));
  settle();
  ASSERT_TRUE(opened);
  // The button asks for the mail again instead of reusing the reply from when the map opened,
  // hence two requests.
  EXPECT_EQ(requestNames(), (std::vector<std::string>{"email.SeeEmail", "email.SeeEmail"}));
  // The mailbox reads the mail; on close the dot follows the changed object.
  (*opened)["7"]["isNew"] = false;
  closeBox();
  EXPECT_FALSE(map->mailDot->isVisible());
}

TEST_F(HubTest, PointTwoOpensTheLevelPanelAndClosingItStartsTheTickAgain) {
  RiskLayer* map = openMap();
  // Drops whatever was recorded while the map opened, so the next check hears the tap alone.
  sounds.clear();
  tapOn(pointButton(*map, 2));
  step(1.f / 60);
  EXPECT_TRUE(sounds.empty());  // level points play no sound
  auto* panel = childOf<BattlePrepareLayer>(map);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(TASK_ID, "10101");
  // The tick stops while the level panel is up and must run again after the panel has closed,
  // whichever way it was closed.
  EXPECT_FALSE(map->isTicking());
  // Expected texts come from the shipped level table itself, so a change of wording or rewards
  // there needs no change here.
  const json row = [] {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/conf/TaskMain_1.json");
    return json::parse(in)["10101"];
  }();
  auto text = [&](const char* name) { return tw::ui::find<tw::ui::Text>(panel->root(), name)->getString(); };
  EXPECT_EQ(text("Label_title"), row["name"].get<std::string>());
  // The name is compared with a fixed text, unlike the labels around it, which follow the table
  // row.
  EXPECT_EQ(text("Label_name"), "????");
  EXPECT_EQ(text("Label_text"), row["desc"].get<std::string>());
  EXPECT_EQ(text("Label_point"), "x" + std::to_string(row["rewardPoint"].get<int>()));
  EXPECT_EQ(text("Label_extra_point"), "+" + std::to_string(row["firstPoint"].get<int>()));
  ASSERT_NE(panel->portrait, nullptr);
  EXPECT_FLOAT_EQ(panel->portrait->getAnchorPoint().x, 0.5f);
  // Closed without a run: nothing is sent, TASK_ID stays, the clock goes on.
  tapOn(tw::ui::find<tw::ui::Widget>(panel->root(), "Button_close"));
  step(1.f / 60);
  // Comparing the whole list shows that exactly one click was played, and that it came from the
  // close button, since the tap on the point was silent.
  EXPECT_EQ(sounds, std::vector<std::string>{BattlePrepareLayer::kClickSound});
  EXPECT_EQ(childOf<BattlePrepareLayer>(map), nullptr);
  EXPECT_EQ(TASK_ID, "10101");
  EXPECT_TRUE(map->isTicking());
  EXPECT_EQ(requestNames(), std::vector<std::string>{"email.SeeEmail"});
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), BattlePrepareLayer::kClickSound), sounds.end());
  // The mask closes it the same way.
  tapOn(pointButton(*map, 2));
  step(1.f / 60);
  // Fetched anew: the earlier pointer belonged to the panel that has just been closed.
  panel = childOf<BattlePrepareLayer>(map);
  ASSERT_NE(panel, nullptr);
  // Near the top left corner of the 1334 x 750 screen, where the tap lands on the mask and not on
  // the panel's contents.
  tap(tw::Vec2{20, 740});
  step(1.f / 60);
  EXPECT_EQ(childOf<BattlePrepareLayer>(map), nullptr);
  EXPECT_TRUE(map->isTicking());
}

TEST_F(HubTest, HighestClearedLevelGivesTheAlertsAndThePulsedPoint) {
  struct Case {
    long long maxTaskId;
    int tapped;
    std::string title, textStart;
    // Holds no value when no point should pulse, as after level 10108.
    std::optional<int> pulsed;
  };
  const Case cases[] = {
      {10100, 3, "啊哦哦哦哦", std::string(16, ' ') + "需要段位[", 2},
      {10102, 7, "敬请期待", std::string(25, ' ') + "敬请期待", 4},
      {10108, 5, "敬请期待", "已通关所有关卡", std::nullopt},
  };
  for (const auto& c : cases) {
    // Adds the level to each failure message, because the same checks run for every row of the
    // table.
    SCOPED_TRACE(c.maxTaskId);
    // Has to be set before openMap, since the alerts and the pulsed point depend on it. Each row
    // therefore gets a map of its own.
    player().maxTaskId = c.maxTaskId;
    RiskLayer* map = openMap();
    tapOn(pointButton(*map, c.tapped));
    step(0.1f);
    auto* alert = childOf<CommonAlertDialogLayer>(map);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title_text, c.title);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // For level 10100 whatever follows the bracket is left unchecked.
    EXPECT_EQ(alert->content.rfind(c.textStart, 0), 0u) << alert->content;
    EXPECT_TRUE(alert->isNoNeedCancelButton);
    EXPECT_EQ(alert->confirm_text, "确  定");
    for (int p = 1; p <= 9; ++p) {
      const float s = pointButton(*map, p)->getScaleX();
      // The one expected point must be near 1.2 and the others exactly at 1, so a pulse on a wrong
      // or a second point fails too.
      if (c.pulsed && p == *c.pulsed) {
        EXPECT_NEAR(s, 1.2f, 0.01f) << p;
      } else {
        EXPECT_FLOAT_EQ(s, 1.f) << p;
      }
    }
    EXPECT_TRUE(map->isTicking());  // an alert leaves the tick running
    EXPECT_EQ(childOf<BattlePrepareLayer>(map), nullptr);
    // Level points stay open whenever they are reached.
    alert->exit();
    if (c.maxTaskId >= 10102) {
      tapOn(pointButton(*map, 6));
      step(1.f / 60);
      EXPECT_NE(childOf<BattlePrepareLayer>(map), nullptr);
      EXPECT_EQ(TASK_ID, "10103");
    }
    // Takes this map away so that the next row starts with a fresh one.
    map->removeFromParent();
  }
}

TEST_F(HubTest, FavourGiftsComeWithThePeriodAndOneClaimCreditsOnceAndMarksEveryHero) {
  // Hero 1 has not taken period "1" (12 to 14 o'clock); hero 2 has.
  clock = todayAt(11, 59, 59);
  RiskLayer* map = openMap();
  step(1.f / 60, 61);
  // One second before noon, even after a tick, there is no gift yet.
  EXPECT_EQ(giftOf(*map, "1"), nullptr);
  clock = todayAt(12, 0, 0);
  step(1.f / 60, 61);
  ASSERT_NE(giftOf(*map, "1"), nullptr);
  // Hero 2 has already taken this period's gift, so none hangs over it although the period has
  // begun.
  EXPECT_EQ(giftOf(*map, "2"), nullptr);
  EXPECT_EQ(map->gifts.periodKey(), "1");
  // Refused: a toast, nothing changes, the gift stays.
  const long long token = player().token, lucky = player().luckCoin;
  // The refusal is used up by the first tap; the second tap further down is answered normally.
  server->refuse("role.RelationEffect", 3, "明天再来");
  tapOn(giftOf(*map, "1"));
  settle();
  EXPECT_EQ(toastText(), "明天再来");
  EXPECT_EQ(player().token, token);
  EXPECT_NE(giftOf(*map, "1"), nullptr);
  // The first key is the hero, the second the period.
  EXPECT_EQ(player().roleGift["1"]["1"], false);
  // Accepted: the reply's items once, although two heroes are befriended; every hero marked.
  tapOn(giftOf(*map, "1"));
  settle();
  // The reply is worth 100 tokens and 2 lucky coins. Crediting it once per befriended hero would
  // give 200 and 4.
  EXPECT_EQ(player().token, token + 100);
  EXPECT_EQ(player().luckCoin, lucky + 2);
  EXPECT_EQ(map->tokenLabel->getString(), std::to_string(token + 100));
  EXPECT_EQ(player().roleGift["1"]["1"], true);
  EXPECT_EQ(player().roleGift["2"]["1"], true);
  EXPECT_EQ(giftOf(*map, "1"), nullptr);
  // Still within the period at 14:00:00; a second later the flags are cleared.
  clock = todayAt(14, 0, 0);
  step(1.f / 60, 61);
  // The end of the period is inclusive. The period still counts as up here although no gift is
  // left on the map, so the two states are separate.
  EXPECT_TRUE(map->gifts.up());
  clock = todayAt(14, 0, 1);
  step(1.f / 60, 61);
  EXPECT_FALSE(map->gifts.up());
  // The flags fall back to false when the period ends, including that of hero 1, who had claimed.
  EXPECT_EQ(player().roleGift["1"]["1"], false);
  EXPECT_EQ(player().roleGift["2"]["1"], false);
  EXPECT_EQ(giftOf(*map, "1"), nullptr);
}

TEST_F(HubTest, PeriodEndTakesDownTheGiftsOfHeroesThatDidNotClaim) {
  // The reverse of the previous test: hero 1 has claimed and hero 2 has not, so a gift is still
  // hanging when the period ends.
  player().roleGift = json::parse(R"({"1": {"1": true}, "2": {"1": false}})");
  clock = todayAt(12, 0, 0);
  RiskLayer* map = openMap();
  step(1.f / 60, 61);
  EXPECT_EQ(giftOf(*map, "1"), nullptr);
  ASSERT_NE(giftOf(*map, "2"), nullptr);
  clock = todayAt(14, 0, 1);
  step(1.f / 60, 61);
  EXPECT_EQ(player().roleGift["1"]["1"], false);
  // Hero 2's flag was false all along, so a change of flag cannot be what removes this gift; the
  // end of the period has to do it.
  EXPECT_EQ(giftOf(*map, "2"), nullptr);
}

TEST_F(HubTest, AClaimWithoutAReplyOpensTheRetryDialogAndChangesNothing) {
  clock = todayAt(12, 30, 0);
  RiskLayer* map = openMap();
  step(1.f / 60, 61);
  ASSERT_NE(giftOf(*map, "1"), nullptr);
  const long long token = player().token;
  server->fail("role.RelationEffect", tw::localserver::Failure::Http500);
  tapOn(giftOf(*map, "1"));
  settle();
  // The retry dialog is a child of the scene, not of the map, unlike the level alerts.
  auto* retry = childOf<CommonErrorDialogLayer>(scene.get());
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->content, "网络数据错误");
  EXPECT_EQ(player().token, token);
  // The gift stays and its flag is unchanged, so the player can still claim within the period.
  EXPECT_NE(giftOf(*map, "1"), nullptr);
  EXPECT_EQ(player().roleGift["1"]["1"], false);
}

TEST_F(HubTest, GuidePictureThenTheMainSceneDialogueEndsTheGuide) {
  setGuideSwitch(true);
  auto guide = GameData::getInstance().getGuide();
  // Empties the shipped guide so that only the two steps below can run.
  guide->guideList.clear();
  // behindId names the step that follows: closing this picture leads on to step 41, the dialogue.
  // Both steps are save points, which is why both numbers appear in savedSteps at the end.
  guide->guideList[40] = json{{"id", 40}, {"name", "Picture"}, {"imagePath", "ui/tutorial/guide_8.png"},
                              {"savePoint", true}, {"behindId", 41}};
  guide->guideList[41] = json{{"id", 41}, {"name", "Guide_MainScene"}, {"imagePath", ""},
                              {"savePoint", true}, {"behindId", ""}};
  guide->guideId = 40;
  // Fails the test if the mail button gets through while the guide runs. It is installed before
  // the map opens, and the button is tapped below.
  laterScreens().mailBox = [](std::shared_ptr<json>, LaterScreens::Close) -> std::shared_ptr<tw::Node> {
    ADD_FAILURE() << "the mailbox opened during the guide";
    return nullptr;
  };
  RiskLayer* map = openMap();
  EXPECT_FALSE(map->points[7].title->isVisible());  // no level title while the guide runs
  EXPECT_FALSE(map->mailDot->isVisible());
  tapOn(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(map->root(), "Panel_mail"), "Button_icon"));
  settle();
  ASSERT_NE(map->getChildByName(GuideShowLayer::kName), nullptr);
  tap(tw::Vec2{600, 400});
  // Gives the picture time to go away after the tap; the extra frame after it lets the next step
  // take over.
  step(0.35f);
  step(1.f / 60);
  EXPECT_EQ(map->getChildByName(GuideShowLayer::kName), nullptr);
  auto pages = map->dialogue;
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->pageCount, 3);  // LevelDialogue_1
  EXPECT_EQ(pages->layout->getParent(), map);
  EXPECT_TRUE(IS_GUIDE);
  auto* touch = pages->Panel_touch;
  // With three pages, the first two taps bring up pages 2 and 3, and only the third tap closes the
  // dialogue and ends the guide.
  tapOn(touch);
  tapOn(touch);
  step(1.f / 60);
  EXPECT_EQ(pages->layout->getParent(), map);  // three rows, two taps
  EXPECT_TRUE(IS_GUIDE);
  tapOn(touch);
  step(1.f / 60);
  EXPECT_EQ(pages->layout->getParent(), nullptr);
  EXPECT_FALSE(IS_GUIDE);
  EXPECT_EQ(savedSteps, (std::vector<long long>{40, 41}));
}

TEST_F(HubTest, FirstWinStoryPlaysOnceAndALevelWithoutAStoryTableIsSkipped) {
  // Both globals must be set before openMap, because the map looks for a story while it opens.
  IS_FIRST_SUCCESSFUL_COMPLETE_TASK = true;
  TASK_ID = "10101";
  RiskLayer* map = openMap();
  auto pages = map->dialogue;
  ASSERT_NE(pages, nullptr);
  // The story table's number is one more than the level's last digit: 10101 uses LevelDialogue_2,
  // just as 10105 would use LevelDialogue_6.
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/conf/LevelDialogue_2.json");
  const json rows = json::parse(in);
  EXPECT_EQ(pages->pageCount, static_cast<int>(rows.size()));
  EXPECT_EQ(pages->leftText->getString(), rows["1"]["leftNPCAttributes"][0]["dialogue"].get<std::string>());
  // Opening the map clears the flag. TASK_ID is still 10101 for the second map below, so the
  // cleared flag alone keeps the story from playing again.
  EXPECT_FALSE(IS_FIRST_SUCCESSFUL_COMPLETE_TASK);
  map->removeFromParent();
  map = openMap();
  EXPECT_EQ(map->dialogue, nullptr);
  map->removeFromParent();
  // Level 10105 has no LevelDialogue_6 table: nothing shows and no error is reported.
  IS_FIRST_SUCCESSFUL_COMPLETE_TASK = true;
  TASK_ID = "10105";
  map = openMap();
  EXPECT_EQ(map->dialogue, nullptr);
  // The flag is cleared even when no table exists, so the missing story is not tried again on each
  // later map.
  EXPECT_FALSE(IS_FIRST_SUCCESSFUL_COMPLETE_TASK);
}

TEST_F(HubTest, DialoguePagesShowEachSideAndCloseAfterTheLastRowThenRunTheEndAction) {
  // The rows are written out of order on purpose of the check: page one must be row "1". Row "3"
  // has no entries at all, yet it is still a page that needs its own tap.
  const json rows = json::parse(R"({
    "2": {"background": "", "leftNPCAttributes": [{"image": "", "NPCPosition": "", "dialogue": "", "dialoguePosition": ""}],
          "rightNPCAttributes": [{"image": "ui/dialogue/npc_right.png", "NPCPosition": "900,320", "dialogue": "右", "dialoguePosition": "500,420"}],
          "asideAttributes": [{"dialogue": "", "dialoguePosition": ""}]},
    "1": {"background": "ui/dialogue/bg.png", "leftNPCAttributes": [{"image": "ui/dialogue/npc_left.png", "NPCPosition": "", "dialogue": "左", "dialoguePosition": ""}],
          "rightNPCAttributes": [{"image": "", "NPCPosition": "", "dialogue": "", "dialoguePosition": ""}],
          "asideAttributes": [{"dialogue": "旁白", "dialoguePosition": "300,60"}]},
    "3": {"background": "", "leftNPCAttributes": [], "rightNPCAttributes": [], "asideAttributes": []}
  })");
  RiskLayer* map = openMap();
  int ended = 0;
  // The counter shows both that the end action runs and that it runs only once.
  map->createDialogue(rows, [&] { ++ended; });
  auto pages = map->dialogue;
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->layout->getParent(), map);
  EXPECT_EQ(pages->layout->getLocalZOrder(), RiskLayer::kDialogueZ);
  auto visible = [&](tw::Node* n) { return n->isVisible(); };
  EXPECT_TRUE(visible(pages->Image_left_npc));
  EXPECT_TRUE(visible(pages->Panel_left_dialogue));
  EXPECT_FALSE(visible(pages->Image_right_npc));
  EXPECT_FALSE(visible(pages->Panel_right_dialogue));
  EXPECT_TRUE(visible(pages->Panel_aside_dialogue));
  // The position text "300,60" is split at the comma, giving x = 300.
  EXPECT_FLOAT_EQ(pages->Panel_aside_dialogue->getPositionX(), 300.f);
  auto* touch = pages->Panel_touch;
  tapOn(touch);
  EXPECT_FALSE(visible(pages->Image_left_npc));
  EXPECT_TRUE(visible(pages->Image_right_npc));
  // From "900,320" in row "2", which is now the page on show.
  EXPECT_FLOAT_EQ(pages->Image_right_npc->getPositionX(), 900.f);
  EXPECT_TRUE(visible(pages->Panel_right_dialogue));
  tapOn(touch);
  // Two taps have only reached the third row, so the end action must not have run yet.
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(visible(pages->Panel_aside_dialogue));
  tapOn(touch);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(pages->layout->getParent(), nullptr);
  step(1.f / 60);
}

TEST_F(HubTest, ScreensNotYetInstalledShowANoticeAndInstalledOnesOpenOverTheMap) {
  RiskLayer* map = openMap();
  auto* ui = tw::ui::find<tw::ui::Widget>(map->root(), "Panel_ui");
  sounds.clear();
  tapOn(tw::ui::find<tw::ui::Widget>(ui, "Button_technology_tree"));
  step(1.f / 60);
  EXPECT_EQ(sounds, std::vector<std::string>{RiskLayer::kClickSound});
  EXPECT_EQ(toastText(), "敬请期待");
  // The single child is the map's own layout; an opened screen would be a second one.
  EXPECT_EQ(map->getChildren().size(), 1u);  // nothing opened
  while (auto* t = childOf<KindlyReminderLayer>(scene.get())) t->removeFromParent();
  int opened = 0;
  std::function<void()> closeBuy;
  laterScreens().buy = [&](int kind, LaterScreens::Close close) {
    // The lucky coin button asks for kind 1.
    EXPECT_EQ(kind, 1);
    ++opened;
    closeBuy = close;
    auto n = tw::Node::create();
    n->setName("BuyLayer");
    return std::shared_ptr<tw::Node>(n);
  };
  tapOn(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(ui, "Panel_lucky_coin"), "Button_add"));
  EXPECT_EQ(opened, 1);
  EXPECT_NE(map->getChildByName("BuyLayer"), nullptr);
  // Changed while the screen is still open, as a purchase would do; closing it then brings the
  // label up to date.
  player().luckCoin += 5;
  closeBuy();
  EXPECT_EQ(map->luckyLabel->getString(), std::to_string(player().luckCoin));
}

TEST_F(HubTest, EveryTabLaysOneFreshWorldMapIntoTheEmptiedPanel) {
  auto hub = MainScene::create(true);
  director()->replaceScene(hub);
  // The fixture's helpers work on scene, so it has to point at the hub before toasts or dialogs
  // are looked up.
  scene = hub;
  step(1.f / 60, 2);
  auto* up = hub->bottom->pnl_up;
  ASSERT_EQ(up->getChildren().size(), 1u);
  // A weak pointer watches the map without keeping it alive. A shared one would make the expired
  // checks below fail.
  std::weak_ptr<tw::Node> first = up->getChildren().front();
  EXPECT_EQ(first.lock()->getName(), "RiskLayer");
  auto* bar = hub->bottom->pnl_bottom;
  tapOn(tw::ui::find<tw::ui::Widget>(bar, "img_main_risk"));  // the first tap lays a fresh map
  settle();
  ASSERT_EQ(up->getChildren().size(), 1u);
  EXPECT_TRUE(first.expired());  // the old map and its tick are gone
  std::weak_ptr<tw::Node> second = up->getChildren().front();
  tapOn(tw::ui::find<tw::ui::Widget>(bar, "img_main_risk"));  // the same tab again: nothing
  settle();
  // Still alive after a second tap on the same tab, so the panel was not emptied and filled again.
  EXPECT_FALSE(second.expired());
  // Each of these tabs also lays a world map into the panel, and the child count shows that the
  // one before it was removed.
  for (const char* tab : {"img_main_other", "img_main_leader", "img_main_round", "img_main_more"}) {
    tapOn(tw::ui::find<tw::ui::Widget>(bar, tab));
    settle();
    ASSERT_EQ(up->getChildren().size(), 1u) << tab;
    EXPECT_NE(dynamic_cast<RiskLayer*>(up->getChildren().front().get()), nullptr) << tab;
  }
  EXPECT_TRUE(second.expired());
}

}  // namespace
}  // namespace hubtest

namespace hubtest {
namespace {

TEST_F(HubTest, ArrivalFreesTheRunsMapAndAnimationTexturesOnceTheSceneIsOnScreen) {
  auto& cache = tw::TextureCache::getInstance();
  // Any loaded texture will do here; it is stored again below under a made-up key.
  auto held = cache.addImage("ui/sample/bar.png");
  // Keys as the cache makes them: the path under the search folders.
  auto tile = cache.addImage("map/map_result_bg_1.png");
  auto hero = cache.addImage("anim/baozha.png");
  // This key has "map/" in the middle, not at the start. It must survive, which shows that the
  // clean-up goes by how a key begins.
  cache.addTexture("ui/map/kept.png", held);
  auto hub = MainScene::create(false);
  director()->replaceScene(hub);
  // replaceScene alone frees nothing; the textures go once frames have been stepped and the hub is
  // showing.
  EXPECT_NE(cache.getTextureForKey("map/map_result_bg_1.png"), nullptr);  // not before it is shown
  step(1.f / 60, 2);
  // The entry is gone although tile is still in scope, so a texture in use elsewhere does not hold
  // up the clean-up.
  EXPECT_EQ(cache.getTextureForKey("map/map_result_bg_1.png"), nullptr);
  EXPECT_EQ(cache.getTextureForKey("anim/baozha.png"), nullptr);
  EXPECT_NE(cache.getTextureForKey("ui/map/kept.png"), nullptr);
  // The cache is shared by the whole process, so the made-up key is taken out before other tests
  // run.
  cache.removeTextureForKey("ui/map/kept.png");
  scene = hub;
  settle();
}

}  // namespace
}  // namespace hubtest

namespace hubtest {
namespace {

TEST_F(HubTest, ARefusedMailCheckLeavesTheMailButtonInertAndTheRealMailboxOpensOtherwise) {
  // Must come before openMap, because the check is sent while the map opens.
  server->refuse("email.SeeEmail", 4, "邮件服务维护中");
  RiskLayer* map = openMap();
  EXPECT_FALSE(map->mailWired);
  EXPECT_FALSE(map->mailDot->isVisible());
  auto* mailButton = tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(map->root(), "Panel_mail"), "Button_icon");
  while (auto* t = childOf<KindlyReminderLayer>(scene.get())) t->removeFromParent();
  tapOn(mailButton);
  settle();
  // Still only the request from opening: the tap on the unwired button sent nothing.
  EXPECT_EQ(requestNames(), std::vector<std::string>{"email.SeeEmail"});
  map->removeFromParent();
  // With the world's mail: the shipped mailbox opens over the map; its close refreshes the dot.
  map = openMap();
  ASSERT_TRUE(map->mailWired);
  // The count is taken before the tap, so the check below proves that one child was added, not
  // merely that a mailbox exists.
  const std::size_t before = map->getChildren().size();
  // The button is looked up again because the earlier one belonged to the map just removed.
  tapOn(mailButton = tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(map->root(), "Panel_mail"), "Button_icon"));
  settle();
  EXPECT_EQ(map->getChildren().size(), before + 1);
  EXPECT_NE(childOf<MailBoxLayer>(map), nullptr);
}

}  // namespace
}  // namespace hubtest

namespace hubtest {
namespace {

TEST_F(HubTest, PlaceholderTabLayersShowTheVillagePictureAtTheOrigin) {
  // The three layers share a base type, so a single loop can check them all.
  std::vector<std::shared_ptr<PlaceholderTabLayer>> layers{OtherLayer::create(), RoundLayer::create(),
                                                             MoreLayer::create()};
  for (const auto& l : layers) {
    ASSERT_NE(l->picture, nullptr);
    EXPECT_FLOAT_EQ(l->picture->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(l->picture->getPositionY(), 0.f);
    // With the anchor at 0 and the position at 0, the picture's left edge sits at x = 0; a centred
    // anchor would push half of it off the screen.
    EXPECT_FLOAT_EQ(l->picture->getAnchorPoint().x, 0.f);
  }
}

}  // namespace
}  // namespace hubtest

namespace hubtest {
namespace {

TEST_F(HubTest, EveryWorldMapReseedsTheBuiltInGeneratorFromTheClockTurnedAbout) {
  // Without heroes, nothing draws a number while the map is made, so the first draw below is the
  // first after the seeding.
  player().rolePokedex = json::object();  // no hero draws from it
  // Written backwards, 1767780000 is 0000877671, and its first six digits, 000087, give the 87
  // used as the seed below.
  setFixedClockSeed(1767780000);
  // The returned map is dropped at once; only the reseeding it causes matters here.
  RiskLayer::create();
  const long long drawn = standardRandom(0, 1000000000);
  seedStandardRandom(87u);
  // The same seed and the same range must give the same first number, so equality shows which seed
  // the map used.
  EXPECT_EQ(drawn, standardRandom(0, 1000000000));
  // Lifts the fixed clock value, which would otherwise still apply after this test.
  setFixedClockSeed(std::nullopt);
}

}  // namespace
}  // namespace hubtest
