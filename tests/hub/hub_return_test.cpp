// The ways back to the hub and what the player does there, played as input scripts through
// ScriptPlayer on the real scenes against the local server: a cleared level's win page leads
// back to a hub where a mail item lands in its depot and stays there for the next level; the
// hub after a tutorial run that left the guide on a map step plays its own step and frees the
// mail button; pop-ups over the world map keep the tab bar and the gifts from taking taps; the
// world map's own sign-in and settings buttons; a retry dialog raised on the title screen
// moves to the map scene that replaces it and resends its request.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../core/login_test_support.h"
#include "../support/input_script.h"
#include "data/depot/depot_models.h"
#include "data/player_model.h"
#include "economy/buy_physical_layout.h"
#include "economy/buy_screens.h"
#include "hub/main_scene.h"
#include "hub/activity_layer.h"
#include "hub/emails_layer.h"
#include "hub/friends_layer.h"
#include "hub/leader_layer.h"
#include "hub/mail_layers.h"
#include "hub/risk_layer.h"
#include "hub/setting_layer.h"
#include "hub/sign_layer.h"
#include "hub/task_day_layer.h"
#include "hub/world_map_rules.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "run/battle_end_scenes.h"
#include "run/battle_prepare_layer.h"
#include "ui/bottom_bar.h"
#include "ui/common_dialogs.h"
#include "ui/dialogue_pages.h"
#include "ui/guide_model.h"
#include "ui/kit_net_ui.h"
#include "ui/pop_layout_effect.h"
#include "ui/purchase_hooks.h"
#include "platform/render/gl_backend.h"
#include "platform/scene/render_queue.h"

namespace logintest {
namespace {

const char* const kLoginToHub =
    "waitfor @Button_confirm 20\n"
    "tap @Button_confirm\n"
    "waitfor @begin_scene_btn_begin 20\n"
    "tap @begin_scene_btn_begin\n"
    "waitfor @RiskLayer 20\n"
    "wait 0.5\n";

const char* const kGifted = "1797760800000";  // the world's unread mail: 500 coins and 2 of item 47001

template <class T>
T* findIn(tw::Node* root) {
  if (!root) return nullptr;
  if (auto* t = dynamic_cast<T*>(root)) return t;
  for (const auto& c : root->getChildren())
    if (auto* t = findIn<T>(c.get())) return t;
  return nullptr;
}

class HubReturnTest : public LoginTest {
 protected:
  void TearDown() override {
    worldmap::setClock(nullptr);
    MapManager::getInstance().purge();
    purchaseScreens() = PurchaseScreens{};
    LoginTest::TearDown();
  }
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 6000, [this] { client->wait(2); }));
  }
  template <class T>
  T* inScene() const {
    return findIn<T>(director()->getRunningScene());
  }
  static std::string hubWorld() { return std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub"; }
  std::string label(tw::Node* root, const char* panel) const {
    auto* p = tw::ui::find(root, panel);
    auto* t = p ? tw::ui::find<tw::ui::Text>(p, "Label_value") : nullptr;
    return t ? t->getString() : "<none>";
  }
  long long count(const std::string& request) const {
    const auto names = requestNames(true);
    return std::count(names.begin(), names.end(), request);
  }
  /// Taps through the story pages over the world map, if any are up; returns the taps.
  int tapThroughStory() {
    int taps = 0;
    for (; taps < 30; ++taps) {
      auto* map = inScene<RiskLayer>();
      tw::Node* touchPanel = map ? tw::ui::find(map, "Panel_touch") : nullptr;
      if (!touchPanel || !touchPanel->isVisibleInTree()) break;
      play("tap @Panel_touch\nwait 0.3\n");
    }
    return taps;
  }
  /// The running map scene's run ends in a win: the level's judgement, then the win page's
  /// close back to the hub.
  void winTheLevelAndGoBack() {
    auto* map = dynamic_cast<MapScene*>(director()->getRunningScene());
    ASSERT_NE(map, nullptr);
    map->judgeAndShowTaskSuccess();
    play("waitfor @btn_close 20\nwait 0.5\ntap @btn_close\nwaitfor @RiskLayer 20\nwait 0.5\n");
    ASSERT_EQ(runningName(), "MainScene");
  }
};

TEST_F(HubReturnTest, AMailItemClaimedAfterAClearedLevelIsInItsDepotAtTheNextLevel) {
  startServer(true, hubWorld());
  startTitle();
  play(std::string(kLoginToHub) +
       "tap @Button_event_2\nwaitfor @BattlePrepareLayer 5\ntap @Button_confirm\nwaitfor @MainRole 20\nwait 0.5\n");
  ASSERT_EQ(runningName(), "MapScene");
  ASSERT_NO_FATAL_FAILURE(winTheLevelAndGoBack());
  EXPECT_EQ(MapManager::getInstance().getMapData(), nullptr) << "the way back to the hub ends the run";
  // The first clear of 10101 plays its story first.
  EXPECT_GT(tapThroughStory(), 0);

  const long long before = DepotManager::getCountById(json("47001"));
  auto player = GameData::getInstance().getPlayer();
  ASSERT_TRUE(player);
  const long long token = player->token;
  play("tap @Panel_mail\nwaitfor @ListView_mail 10\nwait 0.3\n");
  auto* box = inScene<MailBoxLayer>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->rowOf(kGifted), nullptr);
  tapOn(tw::ui::find(box->rowOf(kGifted), "Panel_touch"));
  ASSERT_TRUE(runUntil([&] { return findIn<MailDetailLayer>(box) != nullptr; }));
  play("wait 0.3\n");
  auto* detail = findIn<MailDetailLayer>(box);
  tapOn(tw::ui::find(detail, "Button_confirm"));
  settle();
  EXPECT_EQ(player->token, token + 500);
  // The coins show on the world map at once, under the open mailbox.
  auto* map = inScene<RiskLayer>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(label(map->root(), "Panel_token"), std::to_string(token + 500));
  EXPECT_EQ(DepotManager::getCountById(json("47001")), before + 2);
  EXPECT_TRUE(MapManager::getInstance().getSpoils().empty());

  // The next level: point 3 (10102, the cleared 10101's next) starts a new run.
  tapOn(tw::ui::find(detail, "Button_close"));
  play("wait 0.3\n");
  tapOn(tw::ui::find(box, "Button_close"));
  play("wait 0.3\ntap @Button_event_3\nwaitfor @BattlePrepareLayer 5\ntap @Button_confirm\nwaitfor @MainRole 20\n");
  ASSERT_EQ(runningName(), "MapScene");
  EXPECT_EQ(MapManager::getInstance().taskId(), "10102");
  EXPECT_EQ(DepotManager::getCountById(json("47001")), before + 2);
}

TEST_F(HubReturnTest, TheFailedPagesBackAndTheGiveUpEndTheRunToo) {
  startServer(true, hubWorld());
  startTitle();
  play(std::string(kLoginToHub) +
       "tap @Button_event_2\nwaitfor @BattlePrepareLayer 5\ntap @Button_confirm\nwaitfor @MainRole 20\nwait 0.5\n");
  ASSERT_EQ(runningName(), "MapScene");
  ASSERT_NE(MapManager::getInstance().getMapData(), nullptr);
  // The revive offer's give-up, then the failed page's back.
  director()->getRunningScene()->addChild(BattleFailLayer::create(), 10000);
  play("wait 0.5\ntap @btn_giveup\nwaitfor @Button_back 10\nwait 0.5\ntap @Button_back\nwaitfor @RiskLayer 20\nwait 0.3\n");
  ASSERT_EQ(runningName(), "MainScene");
  EXPECT_EQ(MapManager::getInstance().getMapData(), nullptr);
  // A hub credit now goes to the depot, not to the run's spoils.
  const long long before = DepotManager::getCountById(json("47001"));
  ASSERT_NE(inScene<RiskLayer>(), nullptr);
  ASSERT_TRUE(RiskLayer::rewardCredit());
  RiskLayer::rewardCredit()(json("47001"), json(3));
  EXPECT_EQ(DepotManager::getCountById(json("47001")), before + 3);
  EXPECT_TRUE(MapManager::getInstance().getSpoils().empty());
}

TEST_F(HubReturnTest, AfterATutorialRunLeftOnAMapStepTheHubPlaysItsOwnStepAndTheMailButtonWorks) {
  startServer(true);
  auto title = startTitle();
  ASSERT_TRUE(reachStart(*title));
  tapOn(startButton(*title));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
  settle();
  ASSERT_TRUE(IS_GUIDE);
  auto guide = GameData::getInstance().getGuide();
  ASSERT_TRUE(guide);
  // The run is won with the guide on the card bag's close step, where the README's road
  // leaves it.
  guide->guideId = 18;
  ASSERT_NO_FATAL_FAILURE(winTheLevelAndGoBack());
  auto* map = inScene<RiskLayer>();
  ASSERT_NE(map, nullptr);
  // Not the map run's step: the hub's own, its story pages.
  EXPECT_EQ(guide->guideId, 36);
  ASSERT_TRUE(map->dialogue);
  EXPECT_TRUE(IS_GUIDE);
  EXPECT_FALSE(map->mailDot->isVisible()) << "no mail dot while the guide runs";
  play("tap @Panel_touch\nwait 0.3\ntap @Panel_touch\nwait 0.3\ntap @Panel_touch\nwait 0.5\n");
  settle();
  EXPECT_FALSE(IS_GUIDE);
  std::vector<long long> saved;
  for (const auto& r : server->requests())
    if (r.name == "SaveGuideStep") saved.push_back(r.body.value("stepName", -1LL));
  EXPECT_EQ(saved.back(), 36);
  // The first win's story was these very pages: it is not played again.
  EXPECT_FALSE(IS_FIRST_SUCCESSFUL_COMPLETE_TASK);
  play("tap @Panel_mail\nwaitfor @ListView_mail 10\n");
  EXPECT_NE(inScene<MailBoxLayer>(), nullptr);
}

TEST_F(HubReturnTest, AStepTheWorldMapCannotShowWithNoHubStepAheadEndsTheGuide) {
  startServer(true, hubWorld());
  setGuideSwitch(true);
  auto guide = GameData::getInstance().getGuide();
  startTitle();
  play(kLoginToHub);
  // The login's player is past the guide; give it a chain of map steps only.
  guide = GameData::getInstance().getGuide();
  ASSERT_TRUE(guide);
  guide->guideList.clear();
  guide->guideList[5] = json{{"id", 5}, {"name", "Notice_MeetMonster2"}, {"imagePath", ""}, {"savePoint", false},
                             {"behindId", "6"}};
  guide->guideList[6] = json{{"id", 6}, {"name", "Notice_ClickPackage"}, {"imagePath", ""}, {"savePoint", false},
                             {"behindId", ""}};
  guide->guideId = 5;
  setGuideSwitch(true);
  auto scene = MainScene::create();
  director()->replaceScene(scene);
  play("wait 0.5\n");
  EXPECT_FALSE(IS_GUIDE);
  play("tap @Panel_mail\nwaitfor @ListView_mail 10\n");
  EXPECT_NE(inScene<MailBoxLayer>(), nullptr);
}

TEST_F(HubReturnTest, PopUpsOverTheWorldMapKeepTheTabsAndTheGiftsFromTakingTaps) {
  // 12:30 local time: inside the world's favour period 1 (hero 1 has not taken it).
  worldmap::setClock([] {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 12;
    tm.tm_min = 30;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  });
  startServer(true, hubWorld());
  startTitle();
  play(std::string(kLoginToHub) + "wait 1.2\n");
  auto* map = inScene<RiskLayer>();
  ASSERT_NE(map, nullptr);

  struct Case {
    const char* what;
    const char* open;  // the script that opens the pop-up
    const char* waitFor;
  };
  const Case cases[] = {
      {"the mailbox", "tap @Panel_mail\n", "ListView_mail"},
      {"the level entry panel", "tap @Button_event_2\n", "BattlePrepareLayer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    play(std::string(c.open) + "waitfor @" + c.waitFor + " 10\nwait 0.3\n");
    ASSERT_TRUE(map->isModal());
    auto* bar = inScene<BottomWidget>();
    ASSERT_NE(bar, nullptr);
    const auto tab = bar->curLayer;
    // (A tap outside a pop-up may close it; one tap is what is looked at.)
    play("tap @img_main_leader\nwait 0.3\n");
    EXPECT_EQ(inScene<RiskLayer>(), map) << "a tab tap laid a fresh world map over the pop-up";
    EXPECT_EQ(bar->curLayer, tab) << "a tab took the tap";
    // Close it: the map and the tabs take taps again.
    const auto children = map->getChildren();
    for (const auto& child : children) {
      if (auto* box = dynamic_cast<MailBoxLayer*>(child.get())) box->exit();
      if (auto* panel = dynamic_cast<BattlePrepareLayer*>(child.get())) panel->exit();
    }
    play("wait 0.2\n");
    EXPECT_FALSE(map->isModal());
  }

  // A favour gift over a walking hero takes no tap through an open pop-up.
  RiskLayer::WalkingHero* hero = map->hero("1");
  ASSERT_NE(hero, nullptr);
  tw::Node* gift = hero->node->getChildByName("feeling_reward");
  ASSERT_NE(gift, nullptr) << "the period's gift is up";
  // The hero stands still with its gift in the middle of the screen.
  hero->node->stopAllActions();
  const tw::Size gs = gift->getContentSize();
  auto giftCentre = [&] { return gift->convertToWorldSpace(tw::Vec2{gs.width / 2, gs.height / 2}); };
  const tw::Vec2 now = giftCentre();
  hero->node->setPosition(hero->node->getPosition() + tw::Vec2{667 - now.x, 300 - now.y});
  play("wait 0.1\n");
  const long long claims = count("role.RelationEffect");
  play("tap @Panel_mail\nwaitfor @ListView_mail 10\nwait 0.3\n");
  ASSERT_TRUE(map->isModal());
  const tw::Vec2 at = giftCentre();
  touch(tw::InputEvent::Type::TouchBegan, at);
  touch(tw::InputEvent::Type::TouchEnded, at);
  settle();
  EXPECT_EQ(count("role.RelationEffect"), claims);
  const auto children = map->getChildren();
  for (const auto& child : children)
    if (auto* box = dynamic_cast<MailBoxLayer*>(child.get())) box->exit();
  play("wait 0.2\n");
  ASSERT_FALSE(map->isModal());
  const tw::Vec2 again = giftCentre();
  touch(tw::InputEvent::Type::TouchBegan, again);
  touch(tw::InputEvent::Type::TouchEnded, again);
  settle();
  EXPECT_EQ(count("role.RelationEffect"), claims + 1);
}

/// The running scene drawn headless: RGBA, top row first, 1334 x 750.
std::vector<uint8_t> drawnFrame() {
  tw::GLBackend& gl = testsupport::headlessGl();
  tw::RenderQueue q;
  tw::Director::getInstance()->setClearColor(tw::Color4F{0, 0, 0, 1});
  tw::Director::getInstance()->render(q, gl);
  return gl.readPixels();
}

/// Whether two frames differ anywhere inside a box in design points (origin bottom-left).
bool framesDifferIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, tw::Rect box) {
  const int x0 = std::max(0, static_cast<int>(box.getMinX())), x1 = std::min(1334, static_cast<int>(box.getMaxX()));
  const int y0 = std::max(0, static_cast<int>(box.getMinY())), y1 = std::min(750, static_cast<int>(box.getMaxY()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t at = (static_cast<size_t>(749 - y) * 1334 + static_cast<size_t>(x)) * 4;
      if (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2]) return true;
    }
  return false;
}

tw::Rect worldBoxOf(tw::Node* n) {
  const tw::Size s = n->getContentSize();
  const tw::Vec2 lo = n->convertToWorldSpace(tw::Vec2{0, 0}), hi = n->convertToWorldSpace(tw::Vec2{s.width, s.height});
  return tw::Rect{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

TEST_F(HubReturnTest, PopUpsOverTheWorldMapAreDrawnOverTheTabStripWhichStaysUnderTheirShade) {
  startServer(true, hubWorld());
  startTitle();
  play(std::string(kLoginToHub) + "tap @Panel_mail\nwaitfor @ListView_mail 10\nwait 0.3\n");
  auto* box = inScene<MailBoxLayer>();
  ASSERT_NE(box, nullptr);
  tapOn(tw::ui::find(box->rowOf(kGifted), "Panel_touch"));
  ASSERT_TRUE(runUntil([&] { return findIn<MailDetailLayer>(box) != nullptr; }));
  play("wait 0.5\n");
  auto* bar = inScene<BottomWidget>();
  ASSERT_NE(bar, nullptr);
  tw::Node* confirm = tw::ui::find(findIn<MailDetailLayer>(box), "Button_confirm");
  ASSERT_NE(confirm, nullptr);
  const tw::Rect button = worldBoxOf(confirm);
  const tw::Rect strip = worldBoxOf(tw::ui::find(bar->pnl_bottom, "img_main_round"));
  ASSERT_TRUE(button.intersectsRect(worldBoxOf(bar->pnl_bottom))) << "the 领取 button lies over the tab strip";
  // The same frame with the strip and without it: over the pop-up's button nothing of the
  // strip shows, while a tab beside the pop-up is still there, under the shade.
  const auto withStrip = drawnFrame();
  bar->pnl_bottom->setVisible(false);
  const auto withoutStrip = drawnFrame();
  bar->pnl_bottom->setVisible(true);
  EXPECT_FALSE(framesDifferIn(withStrip, withoutStrip, button)) << "the tab strip is drawn over the 领取 button";
  EXPECT_TRUE(framesDifferIn(withStrip, withoutStrip, strip)) << "the tab strip is no longer drawn";
  // The detail and the list closed: the strip is the bar's own again, over the map.
  tapOn(tw::ui::find(findIn<MailDetailLayer>(box), "Button_close"));
  play("wait 0.3\n");
  tapOn(tw::ui::find(box, "Button_close"));
  play("wait 0.3\n");
  ASSERT_FALSE(inScene<RiskLayer>()->isModal());
  const auto open = drawnFrame();
  bar->pnl_bottom->setVisible(false);
  const auto hidden = drawnFrame();
  bar->pnl_bottom->setVisible(true);
  EXPECT_TRUE(framesDifferIn(open, hidden, strip));
}

TEST_F(HubReturnTest, AClaimedMailItemShowsInTheBackpackOfTheLeaderPageOpenedFromTheWorldMap) {
  startServer(true, hubWorld());
  startTitle();
  play(std::string(kLoginToHub) + "tap @Panel_mail\nwaitfor @ListView_mail 10\nwait 0.3\n");
  auto* box = inScene<MailBoxLayer>();
  ASSERT_NE(box, nullptr);
  const long long before = DepotManager::getCountById(json("47001"));
  tapOn(tw::ui::find(box->rowOf(kGifted), "Panel_touch"));
  ASSERT_TRUE(runUntil([&] { return findIn<MailDetailLayer>(box) != nullptr; }));
  play("wait 0.3\n");
  tapOn(tw::ui::find(findIn<MailDetailLayer>(box), "Button_confirm"));
  settle();
  ASSERT_EQ(DepotManager::getCountById(json("47001")), before + 2);
  tapOn(tw::ui::find(findIn<MailDetailLayer>(box), "Button_close"));
  play("wait 0.3\n");
  tapOn(tw::ui::find(box, "Button_close"));
  // The world map's leader button, then the page's backpack tab: 小鱼干 with the two claimed.
  play("wait 0.3\ntap @Button_leader\nwaitfor @Image_depot 5\nwait 0.3\ntap @Image_depot\nwait 0.3\n");
  auto* leader = inScene<LeaderLayer>();
  ASSERT_NE(leader, nullptr);
  auto* map = inScene<RiskLayer>();
  ASSERT_TRUE(map->isModal()) << "the leader page counts as a pop-up of the map";
  tw::Node* cell = tw::ui::find(leader, "depot_47001");
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->isVisibleInTree());
  auto* count = tw::ui::find<tw::ui::Text>(cell, "Label_num");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->getString(), "x" + std::to_string(before + 2));
  const tw::Rect at = worldBoxOf(cell);
  EXPECT_TRUE(tw::Rect(0, 0, 1334, 750).containsPoint(tw::Vec2{at.getMidX(), at.getMidY()})) << "off the screen";
  testsupport::maybeShot(drawnFrame(), "hub_leader_backpack");
  // Its close button takes the page away and gives the map its taps back.
  play("tap @Button_close\nwait 0.3\n");
  EXPECT_EQ(inScene<LeaderLayer>(), nullptr);
  EXPECT_FALSE(map->isModal());
}

TEST_F(HubReturnTest, TheWorldMapsSignInAndSettingsButtonsOpenTheirPopUps) {
  startServer(true, hubWorld());
  startTitle();
  play(kLoginToHub);
  auto* map = inScene<RiskLayer>();
  ASSERT_NE(map, nullptr);
  auto player = GameData::getInstance().getPlayer();
  const long long token = player->token;
  EXPECT_TRUE(map->signDot->isVisible());

  // Sign-in: day 4 (400 coins) is today's; the counter shows the coins at once.
  play("tap @Panel_sign\nwaitfor @ScrollView_reward 10\nwait 0.3\n");
  auto* sign = inScene<SignLayer>();
  ASSERT_NE(sign, nullptr);
  ASSERT_TRUE(sign->isClaimable(4));
  tapOn(tw::ui::find(sign->cellOf(4), "Image_icon"));
  settle();
  EXPECT_EQ(count("dailySign.DailySign"), 1);
  EXPECT_EQ(player->token, token + 400);
  EXPECT_EQ(label(map->root(), "Panel_token"), std::to_string(token + 400));
  sign->exit();
  play("wait 0.2\n");
  EXPECT_FALSE(map->signDot->isVisible());

  // Settings from the portrait: the music switch sends "SetMusic".
  const bool music = player->musicOn;
  const long long before = count("SetMusic");
  play("tap @Panel_portrait\nwaitfor @Panel_music 10\nwait 0.3\n");
  auto* setting = inScene<SettingLayer>();
  ASSERT_NE(setting, nullptr);
  tapOn(tw::ui::find(tw::ui::find(setting, "Panel_music"), "Image_switch"));
  settle();
  EXPECT_EQ(count("SetMusic"), before + 1);
  EXPECT_EQ(player->musicOn, !music);
}

TEST_F(HubReturnTest, TheWorldMapOpensFriendsTheOlderMailActivitiesAndTheSevenDaySignIn) {
  startServer(true, hubWorld());
  startTitle();
  play(kLoginToHub);
  auto* map = inScene<RiskLayer>();
  ASSERT_NE(map, nullptr);
  auto player = GameData::getInstance().getPlayer();
  auto closed = [&] {
    play("wait 0.3\n");
    return !map->isModal();
  };

  auto* hub = dynamic_cast<MainScene*>(director()->getRunningScene());
  ASSERT_NE(hub, nullptr);
  // Friends, over the hub and its tab bar: the hub is its parent, with the pending-requests
  // flag and the world map's friends dot.
  ASSERT_EQ(hub->imgFriendPoint, map->friendDot);
  EXPECT_FALSE(map->friendDot->isVisible());
  play("tap @Panel_friends\nwaitfor @friends_btn_back 10\nwait 0.5\n");
  auto* friends = inScene<FriendsLayer>();
  ASSERT_NE(friends, nullptr);
  EXPECT_EQ(friends->getParent(), hub);
  EXPECT_GT(friends->getLocalZOrder(), UI_ZORDER);
  EXPECT_TRUE(map->isModal());
  settle();
  EXPECT_EQ(count("GetFriendList"), 1);
  play("tap @friends_btn_back\n");
  EXPECT_TRUE(closed());
  EXPECT_EQ(inScene<FriendsLayer>(), nullptr);

  // The older mail list, from "GetPlayerEmails"; its close sets the hub's flag and the dot.
  hub->isHaveNewEmail = true;
  hub->setEmailsPoint(true);
  play("tap @Panel_emails\nwaitfor @emails_btn_close 10\nwait 0.5\n");
  auto* emails = inScene<EmailsLayer>();
  ASSERT_NE(emails, nullptr);
  ASSERT_TRUE(map->emails);
  EXPECT_EQ(map->emails->size(), 2u);
  EXPECT_EQ(count("GetPlayerEmails"), 1);
  emails->close();
  settle();
  EXPECT_TRUE(closed());
  EXPECT_FALSE(hub->isHaveNewEmail);
  EXPECT_FALSE(map->emailsDot->isVisible());

  // Activities: an outside tap takes the wrapper away, and the map is free again.
  play("tap @Button_activity\nwaitfor @ltv_item 10\nwait 0.8\n");
  ASSERT_NE(inScene<Activity>(), nullptr);
  EXPECT_TRUE(map->isModal());
  play("tap 20 20\nwait 0.5\n");
  EXPECT_TRUE(closed());

  // The seven-day sign-in: day 3 (two taken) pays 30 premium, which the counter shows at once.
  const long long premium = player->premium;
  play("tap @Button_seven_day\nwaitfor @ltv_items 10\nwait 1.2\n");
  auto* seven = inScene<TaskDayLayer>();
  ASSERT_NE(seven, nullptr);
  ASSERT_EQ(seven->boundDay, std::optional<int>(3));
  tapOn(seven->dayWidget("pnl_mode", 3));
  settle();
  EXPECT_EQ(count("Day7SighIn"), 1);
  EXPECT_EQ(player->premium, premium + 30);
  EXPECT_EQ(label(map->root(), "Panel_cash"), std::to_string(premium + 30));
  seven->close();
  EXPECT_TRUE(closed());
}

// The friends pop-up carries the hub's one energy counter: its "+" opens the energy purchase
// above the pop-up, where a tap on the purchase button reaches it and buys.
TEST_F(HubReturnTest, TheFriendsEnergyPlusOpensThePurchaseAboveThePopUp) {
  installBuyScreens();
  startServer(true, hubWorld());
  startTitle();
  play(kLoginToHub);
  auto player = GameData::getInstance().getPlayer();
  ASSERT_TRUE(player);
  play("tap @Panel_friends\nwaitfor @friends_btn_back 10\nwait 0.5\n");
  auto* friends = inScene<FriendsLayer>();
  ASSERT_NE(friends, nullptr);
  settle();
  tapOn(tw::ui::find(friends, "btn_add_power"));
  play("wait 0.5\n");
  auto* dialog = inScene<BuyPhysicalLayout>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->popup(), nullptr);
  EXPECT_GT(dialog->getLocalZOrder(), friends->getLocalZOrder());
  if (const char* dir = std::getenv("TW_SHOTS"); dir && *dir) {
    tw::RenderQueue q;
    director()->render(q, testsupport::headlessGl());
    std::string why;
    EXPECT_TRUE(testsupport::headlessGl().saveScreenshot(std::string(dir) + "/hub_friends_energy.png", &why)) << why;
  }
  const long long energy = player->energy, premium = player->premium;
  tapOn(tw::ui::find(dialog->popup()->getPopLayer(), "btn_sale"));
  settle();
  EXPECT_EQ(count("BuyEnergy"), 1);
  EXPECT_EQ(player->energy, energy + ENERGY_UNIT);
  EXPECT_LT(player->premium, premium);
}

TEST_F(HubReturnTest, ARetryDialogRaisedOnTheTitleScreenMovesToTheMapAndResendsOnce) {
  setNetUi(std::make_shared<KitNetUi>());
  startServer(true);
  server->fail("SetMusic", Failure::Http500);
  auto title = startTitle();
  ASSERT_TRUE(reachStart(*title));
  tapOn(startButton(*title));
  bool onTitle = false;
  ASSERT_TRUE(runUntil([&] {
    if (runningName() == "BeginScene" && inScene<CommonErrorDialogLayer>()) onTitle = true;
    return runningName() == "MapScene";
  })) << runningName();
  title.reset();
  settle();
  EXPECT_TRUE(onTitle) << "the 500 came after the map opened: the dialog was raised there";
  auto* dialog = inScene<CommonErrorDialogLayer>();
  ASSERT_NE(dialog, nullptr) << "the retry dialog went with the title screen";
  EXPECT_EQ(count("SetMusic"), 1);
  // The guide's entry tip and its pointer lie over everything on the tutorial's map: they go
  // first (the pointer step ends with a tap anywhere).
  play("tap @btn_guidehint\nwait 0.3\ntap 60 60\nwait 0.3\n");
  ASSERT_EQ(inScene<CommonErrorDialogLayer>(), dialog);
  tapOn(tw::ui::find(dialog, "Button_confirm"));
  settle();
  EXPECT_EQ(count("SetMusic"), 2);
  EXPECT_EQ(inScene<CommonErrorDialogLayer>(), nullptr);
  play("wait 0.5\n");
  EXPECT_EQ(count("SetMusic"), 2) << "resent once";
}

// The retry question follows the running scene both ways: onto a scene pushed over its own,
// and back when that one is popped; it is answered once.
TEST_F(HubReturnTest, ARetryDialogFollowsAPushedSceneAndComesBackWhenItIsPopped) {
  auto under = std::make_shared<tw::Scene>();
  director()->runWithScene(under);
  int retried = 0, cancelled = 0;
  KitNetUi kit;
  kit.retryDialog("网络数据错误", [&] { ++retried; }, [&] { ++cancelled; });
  auto dialogOn = [](tw::Node* scene) { return findIn<CommonErrorDialogLayer>(scene); };
  ASSERT_NE(dialogOn(under.get()), nullptr);
  auto over = std::make_shared<tw::Scene>();
  director()->pushScene(over);
  play("frames 3\n");
  EXPECT_EQ(dialogOn(under.get()), nullptr);
  ASSERT_NE(dialogOn(over.get()), nullptr);
  director()->popScene();
  play("frames 3\n");
  ASSERT_NE(dialogOn(under.get()), nullptr);
  tapOn(tw::ui::find(dialogOn(under.get()), "Button_cancel"));
  play("frames 3\n");
  EXPECT_EQ(dialogOn(under.get()), nullptr);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(retried, 0);
}

}  // namespace
}  // namespace logintest
