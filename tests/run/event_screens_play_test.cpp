// The map event screens played as a player plays them: input scripts through the script player
// on the map scene of the tutorial map, the shipped resources and the local server on loopback.
// Replies are held while a script plays (the test's client is pumped only afterwards), so a
// second tap lands while the first tap's request is out. Covered: the in-flight guard of every
// sending control, the one toast of a refusal, the give-up of the retry dialog, goods that the
// shop row does not sell, the big cards of the picker, the screens and the outcome pop-up with
// their descriptions' figures, the card flip's coin and premium prompts, the outcome pop-up's
// tap anywhere, and a main follow-up accepted by its panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../map/map_scene_support.h"
#include "../support/input_script.h"
#include "../ui/kit_loopback.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "platform/render/application.h"
#include "platform/ui/ui.h"
#include "run/map_event_screens.h"
#include "run/mission_panels.h"
#include "run/small_card_layer.h"
#include "run/task_system_model.h"
#include "ui/buy_tip_layers.h"
#include "ui/common_dialogs.h"
#include "ui/kindly_reminder_layer.h"

namespace {

using scenetest::json;

class EventPlayTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    setGuideSwitch(false);
    scene = open();
    ASSERT_NE(scene, nullptr);
    scene->cardModel->max_depot_count = 10;
    squad().equip_cards.clear();
    squad().depot_cards.clear();
  }
  void TearDown() override {
    IS_COMMUNICATION_SERVER = false;
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::TearDown();
  }
  Team& squad() { return *run().leftTeam; }
  PlayerModel& player() { return *GameData::getInstance().getPlayer(); }
  void card(const std::string& sid, int id) {
    scene->cardModel->addCard(squad().depot_cards, sid, json{{"id", id}, {"value", 3}});
  }
  /// Pumps the client frame by frame until no request is out, then a few frames more.
  void settle() {
    for (int i = 0; i < 120; ++i) {
      client->wait(5);
      step(1.f / 60);
      if (!IS_COMMUNICATION_SERVER && i > 3) break;
    }
    step(1.f / 60, 3);
  }
  void visit(const MapPointPtr& p) {
    scene->handleMapPointEvent(p);
    settle();
  }
  /// Plays the script with the client left alone: no reply arrives while it plays.
  void playHeld(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 600, {}));
  }
  /// Plays the script, pumping the client every frame, then settles.
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 600, [this] { client->wait(1); }));
    settle();
  }
  /// "tap X Y" at the centre of a node.
  static std::string tapOn(const tw::Node* n) {
    tw::Vec2 c;
    EXPECT_TRUE(n && tw::findNodeCentre(n, n ? n->getName() : "", c));
    return "tap " + std::to_string(c.x) + " " + std::to_string(c.y);
  }
  template <class T>
  T* screen() const {
    for (const auto& c : scene->getChildren())
      if (auto* s = dynamic_cast<T*>(c.get())) return s;
    return nullptr;
  }
  template <class T>
  static int countOf(tw::Node* parent) {
    int n = 0;
    for (const auto& c : parent->getChildren())
      if (dynamic_cast<T*>(c.get())) ++n;
    return n;
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) out.push_back(t->label()->getString());
    return out;
  }
  std::size_t sent(const std::string& name) const { return server->requests(name).size(); }
  /// The big card drawn in a card panel (the placeholder's parent), checked to fit inside it.
  static BigCardLayer* bigCardIn(tw::Node* panel) {
    auto* big = panel ? dynamic_cast<BigCardLayer*>(panel->getChildByName("card")) : nullptr;
    if (!big) return nullptr;
    const tw::Size box = panel->getContentSize();
    const tw::Rect r = big->getBoundingBox();
    EXPECT_GE(r.origin.x, -0.5f);
    EXPECT_GE(r.origin.y, -0.5f);
    EXPECT_LE(r.origin.x + r.size.width, box.width + 0.5f) << "the card fits its panel";
    EXPECT_LE(r.origin.y + r.size.height, box.height + 0.5f);
    return big;
  }
  MapScene* scene = nullptr;
};

TEST_F(EventPlayTest, TheWildShopsBuyButtonTakesOneTapWhileItsPurchaseIsOut) {
  player().token = 500;
  auto p = place(MAP_POINT_TYPE_SHOP, 1, 40);
  visit(p);
  auto* shop = screen<ShopLayer>();
  ASSERT_TRUE(shop);
  server->clearRequests();
  // Two taps on the 50-coin card's button and one on the back button while the purchase is out.
  const std::string buy = tapOn(shop->slots[0].button);
  playHeld(buy + "\nframes 2\n" + buy + "\nframes 2\n" + tapOn(shop->backButton));
  settle();
  EXPECT_EQ(sent("pass.WildShopPay"), 1u);
  EXPECT_EQ(player().token, 450) << "paid once";
  ASSERT_EQ(screen<ShopLayer>(), shop) << "the back button waited for the reply";
  EXPECT_TRUE(squad().depot_cards.count("bought1")) << "the reply still found the screen";
  EXPECT_TRUE(jf::flagAt((*shop->goods)["goods1"], "is_sold_out"));
  // Once the reply is in, the controls work again.
  play(tapOn(shop->backButton));
  EXPECT_FALSE(screen<ShopLayer>());
}

TEST_F(EventPlayTest, ASecondCardFlipWhileTheFirstIsOutIsIgnored) {
  player().luckCoin = 100;
  auto p = place(MAP_POINT_TYPE_TURNCARD, 1, 41);  // [0, 10, 20, 40] in lucky coins
  visit(p);
  auto* flip = screen<TurnCardLayer>();
  ASSERT_TRUE(flip);
  server->clearRequests();
  auto* cards = tw::ui::find<tw::ui::Widget>(flip, "Panel_cards");
  auto back = [&](int n) {
    return tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(cards, "Panel_card_" + std::to_string(n)),
                                        "Panel_cardback");
  };
  playHeld(tapOn(back(1)) + "\nframes 2\n" + tapOn(back(2)));
  settle();
  EXPECT_EQ(sent("pass.EventPoint"), 1u);
  EXPECT_EQ(player().luckCoin, 100) << "the free flip only; nothing charged for the ignored tap";
  EXPECT_EQ((*flip->offer)["remain_times"], 3);
  EXPECT_TRUE((*flip->offer)["2"].empty());
  EXPECT_EQ(flip->priceLabel->getString(), "10");
  // The second back, tapped again once the reply is in, flips at its own price.
  step(1.f / 60, 80);
  play(tapOn(back(2)));
  EXPECT_EQ(sent("pass.EventPoint"), 2u);
  EXPECT_EQ(player().luckCoin, 90);
}

TEST_F(EventPlayTest, EveryConfirmOfTheCharacterScreensTakesOneTapWhileItsRequestIsOut) {
  card("d1", 2);
  card("a1", 1);
  card("b1", 2);
  auto door = place(MAP_POINT_TYPE_DOORGOD, 1, 50);  // wants card 2
  auto god = place(MAP_POINT_TYPE_RIVERGOD, 1, 51);
  auto riddle = place(MAP_POINT_TYPE_RIDDLE, 1, 52);
  auto exchange = place(MAP_POINT_TYPE_EXCHANGE, 1, 53);  // wants an attack and a defend card
  const std::vector<std::pair<MapPointPtr, std::function<void()>>> cases = {
      {door, [&] { screen<DoorGodLayer>()->choose(1, squad().depot_cards.at("d1")); }},
      {god, [&] { screen<RiverGodLayer>()->select(2); }},
      {riddle,
       [&] {
         auto* r = screen<RiddleLayer>();
         r->select(jf::get(r->riddle->at("effect_info"), "rightAnswer").get<int>());
       }},
      {exchange,
       [&] {
         auto* e = screen<ExchangePointLayer>();
         e->choose(1, squad().depot_cards.at("a1"));
         e->choose(2, squad().depot_cards.at("b1"));
       }},
  };
  for (const auto& [point, prepare] : cases) {
    SCOPED_TRACE(point->partType.value_or(0));
    visit(point);
    auto* frame = screen<MapEventScreen>();
    ASSERT_TRUE(frame);
    prepare();
    server->clearRequests();
    auto* answers = dynamic_cast<AnswerScreen*>(frame);
    const int answer = answers ? answers->selected : 0;
    // Confirm twice, then another answer, a request slot and back while the request is out.
    const std::string confirm = tapOn(frame->confirmButton);
    std::string script = confirm + "\nframes 2\n" + confirm + "\nframes 2\n";
    if (answers) {
      const int other = answer == 1 ? 2 : 1;
      script += tapOn(tw::ui::find<tw::ui::Widget>(frame, "Panel_select_" + std::to_string(other))) + "\nframes 2\n";
    }
    if (auto* selected = tw::ui::find<tw::ui::Widget>(frame, "Panel_selected")) script += tapOn(selected) + "\nframes 2\n";
    playHeld(script + tapOn(frame->backButton));
    EXPECT_TRUE(frame->requestOut);
    EXPECT_TRUE(frame->getParent()) << "back waits for the reply";
    if (answers) {
      EXPECT_EQ(answers->selected, answer) << "the answer sent stays";
    }
    if (auto* slots = dynamic_cast<CardRequestScreen*>(frame)) {
      EXPECT_FALSE(slots->picker());
    }
    settle();
    EXPECT_EQ(sent("pass.EventPoint"), 1u);
    EXPECT_FALSE(stays(*point)) << "the one request spent the point";
    if (auto* pop = screen<DropItemsLayer>()) pop->tapped();
    step(1.f / 60, 30);
    EXPECT_FALSE(screen<DropItemsLayer>());
  }
  EXPECT_FALSE(squad().depot_cards.count("d1"));
}

TEST_F(EventPlayTest, TheGambleShopsButtonsTakeOneTapWhileAGambleIsOut) {
  player().premium = 100;
  int calls = 0;
  auto shop = GambleLayer::create(2, [&](tw::Node*) { ++calls; });
  scene->addChild(shop, 99999);
  step(1.f / 60, 30);
  server->clearRequests();
  const std::string buy =
      tapOn(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(shop.get(), "Panel_item_MHand"), "Button_buy"));
  playHeld(buy + "\nframes 2\n" + buy + "\nframes 2\n" + tapOn(tw::ui::find<tw::ui::Widget>(shop.get(), "Button_close")));
  EXPECT_EQ(calls, 0) << "close waits for the reply";
  settle();
  EXPECT_EQ(sent("pass.GamblingPay"), 1u);
  EXPECT_EQ(player().premium, 80) << "one MHand gamble at level 2";
  EXPECT_TRUE(shop->getParent());
}

TEST_F(EventPlayTest, ARefusalShowsTheRequestLayersOneToastAndAGivenUpRetryNone) {
  card("d1", 2);
  auto door = place(MAP_POINT_TYPE_DOORGOD, 1, 60);
  visit(door);
  auto* god = screen<DoorGodLayer>();
  ASSERT_TRUE(god);
  god->choose(1, squad().depot_cards.at("d1"));
  server->refuse("pass.EventPoint", 1, "门神不在");
  const std::string confirm = tapOn(god->confirmButton);
  play(confirm);
  EXPECT_EQ(toasts(), std::vector<std::string>{"门神不在"});
  EXPECT_EQ(screen<DoorGodLayer>(), god);
  EXPECT_FALSE(god->requestOut);
  // Let the toast go, then a reply that never comes: the retry dialog; giving up shows nothing.
  step(0.5f, 20);
  ASSERT_TRUE(toasts().empty());
  server->fail("pass.EventPoint", tw::localserver::Failure::Http500);
  play(confirm);
  ASSERT_EQ(countOf<CommonErrorDialogLayer>(scene), 1);
  EXPECT_TRUE(god->requestOut) << "the request is still the screen's until the player answers";
  tw::Node* dialog = nullptr;
  for (const auto& c : scene->getChildren())
    if (dynamic_cast<CommonErrorDialogLayer*>(c.get())) dialog = c.get();
  play(tapOn(tw::ui::find<tw::ui::Widget>(dialog, "Button_cancel")));
  EXPECT_EQ(countOf<CommonErrorDialogLayer>(scene), 0);
  EXPECT_TRUE(toasts().empty()) << "no stray toast";
  EXPECT_FALSE(god->requestOut);
  EXPECT_TRUE(squad().depot_cards.count("d1"));
  // The screen takes its confirm again.
  server->clearRequests();
  play(confirm);
  EXPECT_EQ(sent("pass.EventPoint"), 1u);
  EXPECT_FALSE(screen<DoorGodLayer>());
}

TEST_F(EventPlayTest, AGoodsCardTheShopRowDoesNotSellIsNotForSale) {
  player().token = 500;
  // Card 5 is not in the shop row's soldItem list (cards 1 to 4); card 999 is in no table.
  server->queueReply("pass.GetWildShop", json{{"status", 0},
                                              {"goods1", {{"id", 1}, {"value", 5}}},
                                              {"goods5", {{"id", 5}, {"value", 5}}},
                                              {"goods9", {{"id", 999}, {"value", 5}}}});
  auto p = place(MAP_POINT_TYPE_SHOP, 1, 42);
  visit(p);
  auto* shop = screen<ShopLayer>();
  ASSERT_TRUE(shop);
  const ShopLayer::Slot& odd = shop->slots[1];
  ASSERT_EQ(odd.sid, "goods5");
  EXPECT_FALSE(odd.forSale);
  EXPECT_FALSE(odd.available);
  EXPECT_FALSE(odd.button->isBright());
  EXPECT_EQ(odd.price->getString(), "");
  EXPECT_FALSE(odd.currency->isVisible());
  EXPECT_TRUE(shop->slots[0].available);
  EXPECT_EQ(shop->slots[2].sid, "goods9");
  EXPECT_FALSE(shop->slots[2].available) << "an unknown card is drawn as laid out and not sold";
  server->clearRequests();
  play(tapOn(odd.button));
  EXPECT_EQ(sent("pass.WildShopPay"), 0u);
  EXPECT_EQ(player().token, 500);
}

TEST_F(EventPlayTest, ThePickerTheScreensAndTheOutcomePopUpDrawBigCardsWithTheirFigures) {
  // Card 14 carries the passive skill "生命上限增加Value点" at 5; card 3 is the active skill
  // card "对目标造成Value点火焰伤害" at 10.
  card("c2", 2);
  auto door = place(MAP_POINT_TYPE_DOORGOD, 1, 70);  // wants card 2
  visit(door);
  ASSERT_TRUE(screen<DoorGodLayer>());
  auto* slot = tw::ui::find<tw::ui::Widget>(screen<DoorGodLayer>(), "Panel_request_1");
  play(tapOn(tw::ui::find<tw::ui::Widget>(slot, "Panel_unselected")));
  auto* picker = screen<DoorGodLayer>()->picker();
  ASSERT_TRUE(picker);
  auto* listed = bigCardIn(tw::ui::find<tw::ui::Widget>(picker->pages, "Panel_card"));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->label_name->getString(), "铁壁");
  EXPECT_TRUE(listed->label_name->isVisible());
  play(tapOn(tw::ui::find<tw::ui::Widget>(picker->pages, "Panel_touch")));
  ASSERT_FALSE(screen<DoorGodLayer>()->picker());
  auto* chosen = bigCardIn(tw::ui::find<tw::ui::Widget>(slot, "Panel_card"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->card, squad().depot_cards.at("c2").get());
  tw::ui::Text* slotLabel = nullptr;
  for (const auto& c : slot->getChildren())
    if (c->getName() == "Label_name") slotLabel = dynamic_cast<tw::ui::Text*>(c.get());
  ASSERT_TRUE(slotLabel);
  EXPECT_EQ(slotLabel->getTextColor().g, 210) << "the slot's own name turns green";
  EXPECT_EQ(chosen->label_name->getTextColor().r, 65) << "the card's name keeps the defend card's dark blue";
  screen<DoorGodLayer>()->exit();

  // The shop: goods 3 is the fire ball, its description with its figure.
  player().token = 500;
  visit(place(MAP_POINT_TYPE_SHOP, 1, 71));
  ASSERT_TRUE(screen<ShopLayer>());
  auto* goods3 = tw::ui::find<tw::ui::Widget>(screen<ShopLayer>(), "Panel_goods_3");
  auto* fire = bigCardIn(tw::ui::find<tw::ui::Widget>(goods3, "Panel_card"));
  ASSERT_TRUE(fire);
  EXPECT_EQ(fire->label_active->getString(), "对目标造成10点火焰伤害");
  EXPECT_TRUE(fire->label_active->isVisible());
  screen<ShopLayer>()->exit();

  // The card flip: the flipped passive card and the card on show.
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"p14", {{"id", 4}, {"value", 2}}}});
  auto flipPoint = place(MAP_POINT_TYPE_TURNCARD, 1, 72);
  visit(flipPoint);
  auto* flip = screen<TurnCardLayer>();
  ASSERT_TRUE(flip);
  auto* show = bigCardIn(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(flip, "Panel_confirm_card"), "Panel_card"));
  ASSERT_TRUE(show);
  EXPECT_EQ(show->label_name->getString(), "猫爪刀");
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"cards", {{"f14", {{"id", 14}, {"value", 0}}}}}});
  auto* cardOne = tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(flip, "Panel_cards"), "Panel_card_1");
  play(tapOn(tw::ui::find<tw::ui::Widget>(cardOne, "Panel_cardback")));
  step(1.f / 60, 80);
  auto* face = bigCardIn(tw::ui::find<tw::ui::Widget>(cardOne, "Panel_cardfore"));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->label_name->getString(), "强壮");
  EXPECT_EQ(face->label_passive->getString(), "生命上限增加5点");
  flip->exit();

  // The outcome pop-up draws its card whole.
  auto pop = DropItemsLayer::create(MAP_POINT_TYPE_PANDORABOX, "1", "t", json{{"sid", "x"}, {"data", {{"id", 2}, {"value", 4}}}},
                                    json());
  scene->addChild(pop, 99999);
  auto* big = dynamic_cast<BigCardLayer*>(pop->cardNode);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->label_name->getString(), "铁壁");
  EXPECT_EQ(big->label_default_value->getString(), "4");
  EXPECT_FLOAT_EQ(big->getScale(), 1.f);
}

TEST_F(EventPlayTest, DescriptionsWriteTheirFigures) {
  struct Case {
    json skill;
    const char* shown;
  };
  const Case cases[] = {
      {{{"desc", "生命上限增加Value点"}, {"defaultValue", 5}}, "生命上限增加5点"},
      {{{"desc", "冰冻概率Value%"}, {"defaultValue", 0.15}}, "冰冻概率15%"},
      {{{"desc", "Value+Value"}, {"defaultValue", 1.5}}, "1.5+1.5"},
      {{{"desc", "造成Value点伤害"}}, "造成0点伤害"},
      {{{"desc", "免疫火焰"}, {"defaultValue", 3}}, "免疫火焰"},
      {json::object(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(skillDescription(c.skill), c.shown) << c.skill.dump();
}

TEST_F(EventPlayTest, TheCardFlipOpensTheCoinAndThePremiumPurchasePrompts) {
  struct Case {
    int row;
    long long* purse;
    bool coin;
  };
  player().token = 3;
  player().premium = 2;
  const Case cases[] = {{2, &player().token, true}, {10, &player().premium, false}};  // [0, 5] each
  int ordinal = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    visit(place(MAP_POINT_TYPE_TURNCARD, c.row, ++ordinal));
    auto* flip = screen<TurnCardLayer>();
    ASSERT_TRUE(flip);
    auto* cards = tw::ui::find<tw::ui::Widget>(flip, "Panel_cards");
    auto back = [&](int n) {
      return tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(cards, "Panel_card_" + std::to_string(n)),
                                          "Panel_cardback");
    };
    server->clearRequests();
    play(tapOn(back(1)));  // free
    step(1.f / 60, 80);
    EXPECT_EQ(sent("pass.EventPoint"), 1u);
    EXPECT_EQ(flip->priceLabel->getTextColor().g, 60) << "5 is more than the purse: red";
    const long long before = *c.purse;
    play(tapOn(back(2)));
    EXPECT_EQ(sent("pass.EventPoint"), 1u) << "no request when the purse is short";
    EXPECT_EQ(*c.purse, before);
    EXPECT_EQ(countOf<BuyGoldTipLayer>(flip), c.coin ? 1 : 0);
    EXPECT_EQ(countOf<BuyPremiumTipLayer>(flip), c.coin ? 0 : 1);
    flip->exit();
  }
}

TEST_F(EventPlayTest, TheOutcomePopUpClosesOnATapAnywhereThroughItsPanel) {
  squad().hp = 0;
  int calls = 0;
  bool failedFirst = false;
  auto pop = DropItemsLayer::create(MAP_POINT_TYPE_PANDORABOX, "4", "t", json(), json(), [&] {
    ++calls;
    failedFirst = scene->isPlayerDead;
  });
  scene->addChild(pop, 99999);
  step(1.f / 60, 40);  // popped in
  play("tap 20 20");  // a corner, far from the picture and the texts
  EXPECT_EQ(pop->getParent(), nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(failedFirst) << "the life check ran before the callback";
}

TEST_F(EventPlayTest, AMainFollowUpStoredByADeliveryIsAcceptedByItsPanel) {
  auto tasks = GameData::getInstance().getTask();
  ASSERT_TRUE(tasks);
  json* held = tasks->getTaskInfo("10101");
  ASSERT_TRUE(held);
  (*held)["progress"] = 1;  // the troll king beaten
  (*held)["state"] = "2";
  auto deliver = MissionCompleteLayer::create("10101");
  scene->addChild(deliver, 10000);
  step(1.f / 60);
  server->clearRequests();
  play(tapOn(deliver->confirm));
  EXPECT_EQ(sent("pass.MainMissionComplete"), 1u);
  auto* dialogue = screen<TaskDialogueLayer>();
  ASSERT_TRUE(dialogue) << "the follow-up's dialogue";
  ASSERT_TRUE(tasks->getTaskInfo("10102")) << "stored by the delivery";
  // Two lines: the tap after the second ends it and opens the accept panel.
  const std::string next = tapOn(tw::ui::find<tw::ui::Widget>(dialogue, "Panel_touch"));
  play(next + "\nframes 2\n" + next);
  ASSERT_TRUE(screen<MissionAcceptLayer>());
  settle();
  const auto accepts = server->requests("pass.MainMissionAccept");
  ASSERT_EQ(accepts.size(), 1u) << "the server hears of the follow-up";
  EXPECT_EQ(jf::textAt(accepts[0].body, "missionId"), "10102");
  // Opened again, the panel does not send it twice.
  scene->addChild(MissionAcceptLayer::create("10102"), 10000);
  settle();
  EXPECT_EQ(server->requests("pass.MainMissionAccept").size(), 1u);
}

}  // namespace
