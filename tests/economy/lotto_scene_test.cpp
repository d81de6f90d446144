// The card draw scene on the shipped resources against the local server: the box page and its
// button states, paying only for accepted draws, the deal's timing and combos on the manual
// clock, the faces, the rewards reaching the counters and depots, the reward page's closing,
// leaving, the rules pop-up, the guide step and replies or timers that come after the scene.
#include <algorithm>

#include "core/random.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "heroes/progress_models.h"
#include "hub/main_scene.h"
#include "lotto_support.h"
#include "platform/skeleton/frame_animation.h"
#include "platform/ui/image_view.h"
#include "ui/card_face.h"
#include "ui/item_icon_lookup.h"
#include "ui/small_layers.h"
#include "ui/tutorial/mask_layer.h"
#include "platform/skeleton/frame_armature.h"

namespace lottotest {
namespace {

using lotto::Draw;
using Box = LottoScene::Box;
using Page = LottoScene::Page;

// The shipped tables and files: 48 koi rows whose faces ship, and a combo animation with its
// frames for every group of the group table.
TEST_F(LottoTest, EveryKoiFaceAndEveryGroupsComboShips) {
  KoiConf koi;
  ASSERT_TRUE(koi.load());
  const json rows = *koi.dictionary();
  EXPECT_EQ(rows.size(), 48u);
  for (int n = 1; n <= 48; ++n) {
    SCOPED_TRACE(n);
    const std::string face = lotto::faceFile(n, rows);
    EXPECT_NE(face, lotto::kUnknownFace);
    EXPECT_FALSE(tw::Files::instance().resolve(face).empty()) << face;
  }
  EXPECT_FALSE(tw::Files::instance().resolve(lotto::kUnknownFace).empty());
  KoiGroupConf groups;
  ASSERT_TRUE(groups.load());
  ASSERT_FALSE(groups.dictionary()->empty());
  for (const auto& [id, row] : groups.dictionary()->items()) {
    SCOPED_TRACE("group " + id);
    const long long n = std::stoll(id);
    const std::string file = lotto::comboFile(n);
    auto& store = tw::ArmatureDataManager::getInstance();
    ASSERT_TRUE(store.addArmatureFileInfo(file)) << file;
    const tw::ArmatureData* data = store.getArmatureData(lotto::comboArmature(n));
    ASSERT_TRUE(data && !data->animations.empty());
    const auto& anim = data->animations[0];
    ASSERT_FALSE(anim.frames.empty());
    // Played at half speed, the frames fill the 1.66 s the combo stays.
    EXPECT_NEAR(static_cast<double>(anim.frames.size()) / (anim.fps * 0.5), 1.66, 0.05);
    for (const auto& f : anim.frames) EXPECT_FALSE(tw::Files::instance().resolve(f).empty()) << f;
    for (const auto& card : row["cards"]) EXPECT_TRUE(lotto::koiId(card)) << card;
  }
}

TEST_F(LottoTest, TheBoxPageShowsPricesCountersAndOpensTheLids) {
  player().coin = 12000;
  auto* s = open();
  EXPECT_EQ(s->page(), Page::Box);
  EXPECT_TRUE(s->boxPage->isVisible());
  EXPECT_FALSE(s->dealPage->isVisible());
  EXPECT_FALSE(s->rewardPage->isVisible());
  EXPECT_EQ(s->boxPage->getLocalZOrder(), 10);
  EXPECT_EQ(textOf(tw::ui::find(s->btnN1, "img_coin"), "lbl_value"), std::to_string(COIN_N1));
  EXPECT_EQ(textOf(tw::ui::find(s->btnN5, "img_coin"), "lbl_value"), std::to_string(COIN_N5));
  EXPECT_EQ(textOf(tw::ui::find(s->btnH1, "img_jade"), "lbl_value"), std::to_string(PRE_H1));
  EXPECT_EQ(textOf(tw::ui::find(s->btnH5, "img_jade"), "lbl_value"), std::to_string(PRE_H5));
  EXPECT_EQ(s->coinCounter->getParent(), tw::ui::find(s->boxPage, "pnl_coin_bg"));
  EXPECT_EQ(s->premiumCounter->getParent(), tw::ui::find(s->boxPage, "pnl_jade_bg"));
  EXPECT_FALSE(s->btnH1Guide->isVisible());

  // The lid: touch-down sounds, it lifts and slides 302 points left, 47 below; the buttons rise
  // 165 points and are enabled once they stop; the lid takes no more taps.
  const tw::Vec2 lid = s->lidN->getPosition();
  const float panelY = s->btnsN->getPosition().y;
  sounds.clear();
  tapOn(s->lidN);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  EXPECT_FALSE(shown(s->lidN, "img_name"));
  EXPECT_FALSE(shown(s->lidN, "lbl_desc"));
  EXPECT_FALSE(s->btnN1->isEnabled());
  step(0.05f, 10);
  EXPECT_FALSE(s->btnN1->isEnabled());  // 0.5 s: still rising
  step(0.05f, 10);
  EXPECT_TRUE(s->btnN1->isEnabled());
  EXPECT_TRUE(s->btnN5->isEnabled());
  EXPECT_NEAR(s->lidN->getPosition().x, lid.x - 302, 0.01);
  EXPECT_NEAR(s->lidN->getPosition().y, lid.y - 47, 0.01);
  EXPECT_NEAR(s->btnsN->getPosition().y, panelY + 165, 0.01);
  EXPECT_FALSE(s->lidN->isTouchEnabled());
  const tw::Vec2 lidH = s->lidH->getPosition();
  openBox(Box::Premium);
  EXPECT_NEAR(s->lidH->getPosition().x, lidH.x + 302, 0.01);
  EXPECT_TRUE(s->btnH5->isEnabled());
  EXPECT_TRUE(server->requests("Gamble1Coin").empty());  // opening a box sends nothing
}

// Each draw button's price can be read: its number lies on its own button, and nothing drawn
// after the button (the five-draw button beside the one-draw button) lies over it.
TEST_F(LottoTest, EachPriceLiesOnItsOwnButtonWithNothingOverIt) {
  setTickets(0);  // both coin buttons show their coin price
  auto* s = open();
  openBox(Box::Coin);
  openBox(Box::Premium);
  player().freeGambleCoinFlag = player().freeGamblePremiumFlag = true;
  s->refreshCoinButtons();
  s->refreshPremiumButtons();
  auto worldBox = [](tw::Node* n) {
    const tw::Size sz = n->getContentSize();
    const tw::Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({sz.width, sz.height});
    return tw::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  };
  const struct {
    Draw draw;
    const char* icon;
    long long price;
  } cases[] = {{Draw::N1, "img_coin", COIN_N1}, {Draw::N5, "img_coin", COIN_N5},
               {Draw::H1, "img_jade", PRE_H1}, {Draw::H5, "img_jade", PRE_H5}};
  for (const auto& c : cases) {
    tw::ui::Button* b = button(c.draw);
    SCOPED_TRACE(b->getName());
    auto* icon = tw::ui::find(b, c.icon);
    ASSERT_TRUE(icon && icon->isVisible());
    auto* value = tw::ui::find<tw::ui::Text>(icon, "lbl_value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString(), std::to_string(c.price));
    const tw::Rect box = worldBox(b), label = worldBox(value), mark = worldBox(icon);
    ASSERT_GT(label.size.width, 0);
    for (const tw::Rect& r : {label, mark}) {
      EXPECT_GE(r.getMinX(), box.getMinX());
      EXPECT_LE(r.getMaxX(), box.getMaxX());
      EXPECT_GE(r.getMinY(), box.getMinY());
      EXPECT_LE(r.getMaxY(), box.getMaxY());
    }
    EXPECT_LE(mark.getMaxX(), label.getMinX() + 1);  // the number beside its icon, not under it
    bool later = false;
    for (const auto& sibling : b->getParent()->getChildren()) {
      if (sibling.get() == b) {
        later = true;
        continue;
      }
      if (!later || !sibling->isVisible()) continue;
      const tw::Rect over = worldBox(sibling.get());
      const bool apart = over.getMaxX() <= label.getMinX() || label.getMaxX() <= over.getMinX() ||
                         over.getMaxY() <= label.getMinY() || label.getMaxY() <= over.getMinY();
      EXPECT_TRUE(apart) << sibling->getName() << " lies over the price";
    }
  }
}

// With three tickets and today's free draw used: a ticket on the one-draw button, coins on the
// five-draw one; a one-draw takes a ticket and the count reads 2 after the refresh.
TEST_F(LottoTest, ThreeTicketsWithTheFreeDrawUsed) {
  setTickets(3);
  player().freeGambleCoinFlag = true;
  const long long coins = player().coin;
  auto* s = open();
  openBox(Box::Coin);
  EXPECT_TRUE(shown(s->btnN1, "img_ticket"));
  EXPECT_FALSE(shown(s->btnN1, "img_coin"));
  EXPECT_TRUE(shown(s->btnN1, "lbl_1"));
  EXPECT_FALSE(shown(s->btnN1, "lbl_free_0"));
  EXPECT_TRUE(shown(s->btnN5, "img_coin"));
  EXPECT_FALSE(shown(s->btnN5, "img_ticket"));
  EXPECT_TRUE(s->myTickets->isVisible());
  EXPECT_EQ(s->myTicketsLabel->getString(), "剩余3");
  drawWith(Draw::N1);
  EXPECT_EQ(requestNames().back(), "Gamble1Coin");
  EXPECT_EQ(lastBody("Gamble1Coin"), json::object());
  EXPECT_EQ(tickets(), 2);
  EXPECT_EQ(player().coin, coins);
  EXPECT_EQ(s->page(), Page::Dealing);
  step(0.05f, 14);  // the card is turned: the buttons refreshed
  EXPECT_EQ(s->myTicketsLabel->getString(), "剩余2");
}

// Yesterday's record, both free draws used: the scene opens on today, with both draws free
// and a one-draw taking no ticket; a scene left open over midnight frees them when a box opens.
TEST_F(LottoTest, ANewDayFreesBothDrawsBeforeTheButtonsShowThem) {
  setTickets(3);
  player().onceDate = json{{"year", 2027}, {"month", 3}, {"day", 9}};
  player().freeGambleCoinFlag = player().freeGamblePremiumFlag = true;
  auto* s = open();
  openBox(Box::Coin);
  openBox(Box::Premium);
  EXPECT_TRUE(shown(s->btnN1, "lbl_free_0"));
  EXPECT_FALSE(shown(s->btnN1, "img_ticket"));
  EXPECT_TRUE(shown(s->btnH1, "lbl_free"));
  EXPECT_FALSE(shown(s->btnH1, "img_jade"));
  drawWith(Draw::N1);
  EXPECT_EQ(server->requests("Gamble1Coin").size(), 1u);
  EXPECT_EQ(tickets(), 3);
  EXPECT_TRUE(player().freeGambleCoinFlag);

  // Over midnight: the new day's premium draw is free again once its box opens.
  player().freeGamblePremiumFlag = true;
  auto* t = open();
  now += 24 * 3600;
  openBox(Box::Premium);
  EXPECT_TRUE(shown(t->btnH1, "lbl_free"));
  EXPECT_FALSE(player().freeGamblePremiumFlag);
}

TEST_F(LottoTest, WithoutTicketsTheCountIsHiddenAndFiveTicketsPayBothButtons) {
  setTickets(0);
  player().freeGambleCoinFlag = true;
  auto* s = open();
  openBox(Box::Coin);
  EXPECT_FALSE(s->myTickets->isVisible());
  EXPECT_EQ(s->myTicketsLabel->getString(), "剩余0");
  EXPECT_TRUE(shown(s->btnN1, "img_coin"));
  EXPECT_FALSE(shown(s->btnN1, "img_ticket"));

  setTickets(6);
  auto* t = open();
  openBox(Box::Coin);
  EXPECT_TRUE(shown(t->btnN5, "img_ticket"));
  EXPECT_FALSE(shown(t->btnN5, "img_coin"));
  const long long coins = player().coin;
  drawWith(Draw::N5);
  EXPECT_EQ(tickets(), 1);
  EXPECT_EQ(player().coin, coins);
}

// While today's free coin draw is open the one-draw button is free, even with tickets held.
TEST_F(LottoTest, TheFreeDrawSendsWithTicketsHeld) {
  setTickets(4);
  player().freeGambleCoinFlag = false;
  player().freeGamblePremiumFlag = false;
  const long long coins = player().coin, premium = player().premium;
  auto* s = open();
  openBox(Box::Coin);
  openBox(Box::Premium);
  EXPECT_TRUE(shown(s->btnN1, "lbl_free_0"));
  EXPECT_FALSE(shown(s->btnN1, "lbl_1"));
  EXPECT_FALSE(shown(s->btnN1, "img_coin"));
  EXPECT_FALSE(shown(s->btnN1, "img_ticket"));
  EXPECT_TRUE(shown(s->btnH1, "lbl_free"));
  EXPECT_FALSE(shown(s->btnH1, "img_jade"));
  drawWith(Draw::N1);
  EXPECT_EQ(requestNames().back(), "Gamble1Coin");
  EXPECT_EQ(tickets(), 4);
  EXPECT_EQ(player().coin, coins);
  EXPECT_TRUE(player().freeGambleCoinFlag);
  step(0.05f, 14);
  EXPECT_FALSE(shown(s->btnN1, "lbl_free_0"));  // refreshed when turned over
  EXPECT_TRUE(shown(s->btnN1, "img_ticket"));
  EXPECT_TRUE(shown(s->btnH1, "lbl_free"));  // the premium box's own free draw is still open
  toRewards();
  tapOn(s->rewardPage);
  drawWith(Draw::H1);
  EXPECT_EQ(requestNames().back(), "Gamble1Premium");
  EXPECT_TRUE(player().freeGamblePremiumFlag);
  EXPECT_EQ(player().premium, premium);
}

// A refused draw costs nothing and stays on the box page; the same button accepted then takes
// exactly its payment, no more.
TEST_F(LottoTest, ARefusedDrawCostsNothingAnAcceptedOneItsButtonsPayment) {
  struct Case {
    const char* what;
    Draw draw;
    bool freeOpen;
    long long tickets;
    long long coin, premium;  // taken
    long long ticketsTaken;
  };
  const Case cases[] = {
      {"coin one, free", Draw::N1, true, 3, 0, 0, 0},
      {"coin one, ticket", Draw::N1, false, 3, 0, 0, 1},
      {"coin one, coins", Draw::N1, false, 0, COIN_N1, 0, 0},
      {"coin five, tickets", Draw::N5, false, 5, 0, 0, 5},
      {"coin five, coins", Draw::N5, true, 4, COIN_N5, 0, 0},
      {"premium one, free", Draw::H1, true, 3, 0, 0, 0},
      {"premium one, premium", Draw::H1, false, 3, 0, PRE_H1, 0},
      {"premium five, premium", Draw::H5, true, 3, 0, PRE_H5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setTickets(c.tickets);
    player().coin = 50000;
    player().premium = 1000;
    player().freeGambleCoinFlag = player().freeGamblePremiumFlag = !c.freeOpen;
    // The server's player holds what the client holds, so it pays the same draw.
    json held = server->player();
    held["coin"] = 50000;
    held["premium"] = 1000;
    held["freeGambleCoinFlag"] = held["freeGamblePremiumFlag"] = !c.freeOpen;
    held["props"]["20011"] = c.tickets;
    server->setPlayer(held);
    auto* s = open();
    const bool coinBox = c.draw == Draw::N1 || c.draw == Draw::N5;
    openBox(coinBox ? Box::Coin : Box::Premium);
    const std::string name = lotto::requestName(c.draw);
    server->queueReply(name, {{"status", 3}, {"message", "今日抽卡已达上限"}});
    const size_t before = server->requests(name).size();
    drawWith(c.draw);
    ASSERT_EQ(server->requests(name).size(), before + 1);
    EXPECT_EQ(toastText(), "今日抽卡已达上限");
    EXPECT_EQ(s->page(), Page::Box);
    EXPECT_TRUE(s->boxPage->isVisible());
    EXPECT_EQ(player().coin, 50000);
    EXPECT_EQ(player().premium, 1000);
    EXPECT_EQ(tickets(), c.tickets);
    EXPECT_EQ(player().freeGambleCoinFlag, !c.freeOpen);
    EXPECT_EQ(player().freeGamblePremiumFlag, !c.freeOpen);
    EXPECT_FALSE(s->drawOut());
    clearToasts();

    // Accepted: a second tap while the first is out sends nothing more.
    tapOn(button(c.draw));
    tapOn(button(c.draw));
    EXPECT_TRUE(s->drawOut());
    settle();
    EXPECT_EQ(server->requests(name).size(), before + 2);
    EXPECT_EQ(s->page(), Page::Dealing);
    EXPECT_EQ(player().coin, 50000 - c.coin);
    EXPECT_EQ(player().premium, 1000 - c.premium);
    EXPECT_EQ(tickets(), c.tickets - c.ticketsTaken);
    const bool freeTaken = c.freeOpen && (c.draw == Draw::N1 || c.draw == Draw::H1);
    EXPECT_EQ(player().freeGambleCoinFlag, !c.freeOpen || (freeTaken && c.draw == Draw::N1));
    EXPECT_EQ(player().freeGamblePremiumFlag, !c.freeOpen || (freeTaken && c.draw == Draw::H1));
  }
}

TEST_F(LottoTest, NotEnoughShowsItsToastAndSendsNothing) {
  setTickets(0);
  player().freeGambleCoinFlag = player().freeGamblePremiumFlag = true;
  player().coin = COIN_N1 - 1;
  player().premium = PRE_H1 - 1;
  auto* s = open();
  openBox(Box::Coin);
  openBox(Box::Premium);
  for (Draw d : {Draw::N1, Draw::N5, Draw::H1, Draw::H5}) {
    SCOPED_TRACE(lotto::requestName(d));
    drawWith(d);
    EXPECT_EQ(toastText(), d == Draw::N1 || d == Draw::N5 ? "金币不足" : "猫玉不足");
    EXPECT_TRUE(server->requests(lotto::requestName(d)).empty());
    EXPECT_EQ(s->page(), Page::Box);
    clearToasts();
  }
  EXPECT_EQ(player().coin, COIN_N1 - 1);
}

/// Seconds from the five cards turning over to the end of the deal (the flip cards shrinking).
struct DealTiming {
  float turnedAt = -1, endedAt = -1;
};

TEST_F(LottoTest, AFiveCardDealEndsOneSecondAfterTheFlipOrAfterTheCombo) {
  struct Case {
    json group;
    long long combo;
    float wait;
  };
  const Case cases[] = {{0, 0, 1.0f}, {3, 3, 1.9f}, {1, 1, 1.9f}, {2.5, 0, 1.0f}, {"x", 0, 1.0f}, {7, 0, 1.0f}};
  player().coin = 1000000;
  setTickets(0);
  player().freeGambleCoinFlag = true;
  auto* s = open();
  openBox(Box::Coin);
  for (const auto& c : cases) {
    SCOPED_TRACE("koiGroup " + c.group.dump());
    json reply = {{"status", 0},
                  {"items", json::array({{{"id", 20001}, {"count", 1}}})},
                  {"kois", {1, 2, 3, 4, 5}},
                  {"koiGroup", c.group}};
    server->queueReply("Gamble5Coin", reply);
    drawWith(Draw::N5);
    ASSERT_EQ(s->page(), Page::Dealing);
    DealTiming t;
    float clock = 0;
    bool comboSeen = false;
    const float dt = 0.02f;
    for (int i = 0; i < 400 && s->page() == Page::Dealing; ++i) {
      step(dt);
      clock += dt;
      if (t.turnedAt < 0 && s->flipCards.size() == 5) t.turnedAt = clock;
      if (t.endedAt < 0 && !s->flipCards.empty() && s->flipCards[0]->getScale() < 0.999f) t.endedAt = clock;
      if (s->combo) {
        comboSeen = true;
        EXPECT_EQ(s->combo->getParent(), s->dealPage);
        EXPECT_EQ(s->combo->getPosition(), tw::Vec2(480, 320));
        EXPECT_EQ(s->combo->frameCount(), 10u);
        EXPECT_LE(clock - t.turnedAt, 1.66f + dt);
      }
    }
    ASSERT_GT(t.turnedAt, 0);
    ASSERT_GT(t.endedAt, 0);
    // The rise, card 5's start and its move take 1.6 s from the reply (a few frames of which
    // pass while it is awaited).
    EXPECT_GT(t.turnedAt, 1.3f);
    EXPECT_LT(t.turnedAt, 1.6f + 2 * dt);
    EXPECT_NEAR(t.endedAt - t.turnedAt, c.wait, 2 * dt);
    EXPECT_EQ(comboSeen, c.combo != 0);
    EXPECT_EQ(s->comboPlayed, c.combo);
    EXPECT_EQ(s->page(), Page::Rewards);
    step(0.05f, 10);
    tapOn(s->rewardPage);
    ASSERT_EQ(s->page(), Page::Box);
  }
}

TEST_F(LottoTest, FacesOutsideTheTableShowThePlaceholder) {
  player().premium = 1000;
  auto* s = open();
  openBox(Box::Premium);
  server->queueReply("Gamble5Premium", {{"status", 0},
                                        {"items", json::array()},
                                        {"kois", {0, 49, 1, "48", 2.5}},
                                        {"koiGroup", 0}});
  drawWith(Draw::H5);
  step(0.05f, 40);
  ASSERT_EQ(s->faces.size(), 5u);
  EXPECT_EQ(s->faces, (std::vector<std::string>{lotto::kUnknownFace, lotto::kUnknownFace, "lotto/koi_1.png",
                                                "lotto/koi_48.png", lotto::kUnknownFace}));
  // Lit cards: the frame over back and face, the light of each dealt card shown.
  ASSERT_EQ(s->flipCards.size(), 5u);
  EXPECT_EQ(s->flipCards[0]->front()->getChildren().size(), 1u);
  EXPECT_EQ(s->flipCards[0]->back()->getChildren().size(), 1u);
  EXPECT_FALSE(s->dealtCards[0]->isVisible());
  toRewards();
  // No reward: the panels keep the layout's state, the middle one visible at zero size.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(shown(s->rewardPage, "pnl_reword" + std::to_string(i)), i == 3) << i;
  EXPECT_FLOAT_EQ(tw::ui::find(s->rewardPage, "pnl_reword3")->getScale(), 0);
  EXPECT_FALSE(shown(s->rewardPage, "pnl_reword_add"));
  tapOn(s->rewardPage);
  EXPECT_EQ(s->page(), Page::Box);
}

// The single card's face is a cosmetic pick: the standard generator's next number from 1 to
// 48; the seeded battle generator is neither drawn from nor reseeded.
TEST_F(LottoTest, TheSingleCardsFaceIsACosmeticPick) {
  player().freeGambleCoinFlag = false;
  seedStandardRandom(4242);
  const long long expected = standardRandom(1, 48);
  seedStandardRandom(4242);
  random_init(json(77));
  random_range(0, 1);
  std::vector<double> reference;
  {
    random_init(json(77));
    random_range(0, 1);
    for (int i = 0; i < 3; ++i) reference.push_back(random_range(0, 1));
    random_init(json(77));
    random_range(0, 1);
  }
  auto* s = open();
  openBox(Box::Coin);
  drawWith(Draw::N1);
  step(0.05f, 14);
  ASSERT_EQ(s->faces.size(), 1u);
  EXPECT_EQ(s->faces[0], "lotto/koi_" + std::to_string(expected) + ".png");
  // Plain card: no frame over it, the plain box picture, card 1 at slot 3.
  ASSERT_EQ(s->flipCards.size(), 1u);
  EXPECT_TRUE(s->flipCards[0]->front()->getChildren().empty());
  EXPECT_FALSE(tw::ui::find(s->dealtCards[0], "img_light")->isVisible());
  const tw::Vec2 slot = s->slots[2]->getParent()->convertToWorldSpace(s->slots[2]->getPosition());
  const tw::Vec2 card = s->dealBox->convertToWorldSpace(s->flipCards[0]->getPosition());
  EXPECT_NEAR(card.x, slot.x, 0.5);
  EXPECT_NEAR(card.y, slot.y, 0.5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(random_range(0, 1), reference[static_cast<size_t>(i)]);
}

TEST_F(LottoTest, FiveDrawRewardsReachTheCountersAndDepots) {
  setTickets(2);
  player().premium = 1000;
  player().coin = 5000;
  const long long lucky = player().luckCoin, token = player().token;
  const long long points = GameData::getInstance().getTech()->tech_point;
  const long long props20001 = DepotManager::getCountById(json(20001));
  const long long props20002 = DepotManager::getCountById(json(20002));
  auto* s = open();
  openBox(Box::Premium);
  drawWith(Draw::H5);  // the default world: items 50002 x20, 20011, 50003 x30, 20001 x2, 50001 x1000; extra 20002 x3
  EXPECT_EQ(player().premium, 1000 - PRE_H5);
  EXPECT_FALSE(s->H5Data.is_null());
  toRewards();
  EXPECT_EQ(player().premium, 1000 - PRE_H5 + 20);
  EXPECT_EQ(tickets(), 3);
  EXPECT_EQ(GameData::getInstance().getTech()->tech_point, points + 30);
  EXPECT_EQ(DepotManager::getCountById(json(20001)), props20001 + 2);
  // Coins (50001) are credited as every hub reward credits them: to the player's token.
  EXPECT_EQ(player().token, token + 1000);
  EXPECT_EQ(player().coin, 5000);
  EXPECT_EQ(DepotManager::getCountById(json(20002)), props20002 + 3);
  EXPECT_EQ(player().luckCoin, lucky);
  for (int i = 1; i <= 5; ++i) {
    auto* p = tw::ui::find(s->rewardPage, "pnl_reword" + std::to_string(i));
    SCOPED_TRACE(i);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FLOAT_EQ(p->getScale(), 1);
    EXPECT_NE(p->getChildByName("lotto_glow"), nullptr);
  }
  EXPECT_EQ(textOf(tw::ui::find(s->rewardPage, "pnl_reword1"), "lbl_num"), "20");
  EXPECT_EQ(textOf(tw::ui::find(s->rewardPage, "pnl_reword5"), "lbl_num"), "1000");
  auto* extra = tw::ui::find(s->rewardPage, "pnl_reword_add");
  EXPECT_TRUE(extra->isVisible());
  EXPECT_FLOAT_EQ(extra->getScale(), 1);
  EXPECT_EQ(textOf(extra, "lbl_num"), "3");
  EXPECT_TRUE(shown(s->rewardPage, "lbl_add"));

  // Closing: the counters with separators, the panels back at zero size without glow, the
  // middle one visible, the replies cleared, the box page again with its lids open.
  player().coin = 1234567;
  player().premium = 999;
  sounds.clear();
  tapOn(s->rewardPage);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  EXPECT_EQ(s->coinCounter->countLabel()->getString(), "1,234,567");
  EXPECT_EQ(s->premiumCounter->countLabel()->getString(), "999");
  EXPECT_EQ(s->page(), Page::Box);
  EXPECT_TRUE(s->H5Data.is_null());
  for (int i = 1; i <= 5; ++i) {
    auto* p = tw::ui::find(s->rewardPage, "pnl_reword" + std::to_string(i));
    EXPECT_EQ(p->isVisible(), i == 3) << i;
    EXPECT_FLOAT_EQ(p->getScale(), 0);
    EXPECT_EQ(p->getChildByName("lotto_glow"), nullptr);
  }
  EXPECT_FALSE(extra->isVisible());
  EXPECT_FALSE(s->lidH->isTouchEnabled());
  EXPECT_NEAR(s->dealBox->getPosition().y, -177, 0.01);
  EXPECT_NEAR(s->dealTitle->getPosition().y, 705, 0.01);
}

TEST_F(LottoTest, CoinDrawsCreditLuckyCoinsAndShowNoExtraPanel) {
  player().coin = 20000;
  setTickets(0);
  player().freeGambleCoinFlag = true;
  const long long lucky = player().luckCoin, token = player().token;
  const long long points = GameData::getInstance().getTech()->tech_point;
  auto* s = open();
  openBox(Box::Coin);
  drawWith(Draw::N5);  // items 50001 x300, 20001, 50004 x2, 20002, 50003 x10; no extra
  EXPECT_EQ(player().coin, 20000 - COIN_N5);
  EXPECT_EQ(s->tokenLabel->getString(), IntegerFormattedString::getStringFormat(token));
  toRewards();
  EXPECT_EQ(player().coin, 20000 - COIN_N5);
  EXPECT_EQ(player().token, token + 300);
  EXPECT_EQ(player().luckCoin, lucky + 2);
  EXPECT_EQ(GameData::getInstance().getTech()->tech_point, points + 10);
  EXPECT_FALSE(shown(s->rewardPage, "pnl_reword_add"));
  EXPECT_FALSE(shown(s->rewardPage, "lbl_add"));
  EXPECT_EQ(s->dealBoxImage->getTextureFile(), LottoScene::kPlainBox);
  tapOn(s->rewardPage);
  // The coins paid out are the map-run coins (item 50001, "冒险币"): the counter of that
  // balance beside the shops' coins moves by them, under the item's own icon; the coins the
  // draw was paid in are shown apart.
  EXPECT_EQ(s->tokenLabel->getString(), IntegerFormattedString::getStringFormat(token + 300));
  EXPECT_EQ(s->coinCounter->countLabel()->getString(), IntegerFormattedString::getStringFormat(20000 - COIN_N5));
  auto* tokenIcon = tw::ui::find<tw::ui::ImageView>(s->boxPage, "img_token");
  ASSERT_NE(tokenIcon, nullptr);
  EXPECT_EQ(tokenIcon->getTextureFile(), getIconAndScale(50001).icon);
  EXPECT_EQ(getIconAndScale(50001).name.value_or(""), "冒险币");

  // A single draw shows the middle panel only.
  drawWith(Draw::N1);
  toRewards();
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(shown(s->rewardPage, "pnl_reword" + std::to_string(i)), i == 3) << i;
  EXPECT_FLOAT_EQ(tw::ui::find(s->rewardPage, "pnl_reword3")->getScale(), 1);
  EXPECT_EQ(textOf(tw::ui::find(s->rewardPage, "pnl_reword3"), "lbl_num"), "2");
  EXPECT_EQ(player().coin, 20000 - COIN_N5 - COIN_N1);
}

TEST_F(LottoTest, BackLeadsToTheHubAndHelpOpensTheRules) {
  auto* s = open();
  sounds.clear();
  tapOn(s->btnHelp);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
  auto* rules = childOf<RuleLayer>(s);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->sceneType, RuleLayer::TYPE_HANAFUDA);
  // Its close button is marked as one, and closes it.
  auto* close = dynamic_cast<tw::ui::Button*>(rules->btn_cancel);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->getTitleText(), "X");
  step(0.3f);  // popped in
  tapOn(close);
  step(0.5f);
  EXPECT_EQ(childOf<RuleLayer>(s), nullptr);
  std::weak_ptr<LottoScene> weak = lotto;
  tapOn(s->btnBack);
  lotto.reset();
  scene.reset();
  step(0.1f);
  EXPECT_NE(dynamic_cast<MainScene*>(director()->getRunningScene()), nullptr);
  EXPECT_TRUE(weak.expired());
}

// The scene gone before its reply or its timers: nothing is taken, credited or shown.
TEST_F(LottoTest, RepliesAndTimersAfterTheSceneHasGoneTouchNothing) {
  player().premium = 1000;
  auto* s = open();
  openBox(Box::Premium);
  const long long premium = player().premium;
  tapOn(s->btnH5);
  std::weak_ptr<LottoScene> weak = lotto;
  director()->replaceScene(tw::Scene::create());
  lotto.reset();
  scene.reset();
  step(0.1f);
  scene = director()->getRunningSceneShared();
  EXPECT_TRUE(weak.expired());
  settle();
  EXPECT_EQ(server->requests("Gamble5Premium").size(), 1u);
  EXPECT_EQ(player().premium, premium);

  // Mid-deal: the rewards of a scene that has gone are never shown or credited.
  auto* t = open();
  openBox(Box::Premium);
  drawWith(Draw::H5);
  step(0.05f, 10);
  const long long afterPay = player().premium;
  weak = lotto;
  director()->replaceScene(tw::Scene::create());
  lotto.reset();
  scene.reset();
  (void)t;
  step(0.1f, 60);
  scene = director()->getRunningSceneShared();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(player().premium, afterPay);
}

TEST_F(LottoTest, GuideStepTenLeadsThroughThePremiumBox) {
  json steps = json::object();
  for (int k = 1; k < 10; ++k) steps["task_" + std::to_string(k)] = true;
  player().guideStepRecords = steps;
  setGuideSwitch(true);
  ADVANCE = false;
  player().freeGamblePremiumFlag = false;
  ASSERT_EQ(player().DoWhichGuideAction(), 10);
  auto* s = open();
  auto* first = childOf<MaskLayer>(s->pnlPos);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->inHole(centreOf(s->lidH)));
  tapOn(s->lidH);
  EXPECT_EQ(childOf<MaskLayer>(s->pnlPos), nullptr);
  EXPECT_EQ(childOf<MaskLayer>(s), nullptr);  // not before the buttons stand
  step(0.05f, 20);
  auto* second = childOf<MaskLayer>(s);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->inHole(centreOf(s->btnH1)));
  tapOn(s->btnH1);
  EXPECT_EQ(savedGuide, std::vector<std::string>{"task_10"});
  settle();
  EXPECT_EQ(requestNames().back(), "Gamble1Premium");
  EXPECT_EQ(s->story, nullptr);
  step(0.1f, 21);
  ASSERT_NE(s->story, nullptr);

  // Saved, the step asks nothing of the next visit.
  player().guideStepRecords["task_10"] = true;
  auto* t = open();
  EXPECT_EQ(childOf<MaskLayer>(t->pnlPos), nullptr);
}

}  // namespace
}  // namespace lottotest
