// The map event screens on the shipped resources, on the tutorial map against the local server
// on loopback: the exchange's distinct cards, the wild shop's purses, the card flip's prices and
// recharge prompt, the card picker's pages and outside tap, the outcome pop-up over the codes,
// the reward list's grid, the gamble shop, and refusals leaving screen, backpack and point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/kit_loopback.h"
#include "../support/input_script.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "map/model/card_model.h"
#include "map/model/map_step_rules.h"
#include "platform/render/application.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map_scene_support.h"
#include "platform/ui/ui.h"
#include "run/map_event_screens.h"
#include "run/mission_panels.h"
#include "run/task_system_model.h"
#include "ui/screen_hooks.h"

namespace {

using scenetest::json;

// Each test places a point, opens its screen through visit() or by an input script that walks the
// squad up to it, finds the screen among the scene's children, and then compares the request
// bodies with the state of purse, depot and point.
class EventScreensTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  // The order matters: the server has to run before the map opens, and the guide is switched off
  // between the two, after the login has turned it on. Both card collections are emptied so that
  // tests can count cards from zero. A fatal failure here keeps the test body from running.
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    setGuideSwitch(false);  // the login turns the guide on; these screens play without it
    scene = open();
    ASSERT_NE(scene, nullptr);
    scene->cardModel->max_depot_count = 10;
    squad().equip_cards.clear();
    squad().depot_cards.clear();
  }
  // Both values are global and would reach the next test. The prompt hook may also hold references
  // to locals of a test body that has already ended, so it is dropped before the base class tears
  // the scene down.
  void TearDown() override {
    IS_COMMUNICATION_SERVER = false;
    laterScreens().buyPrompt = nullptr;
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::TearDown();
  }
  Team& squad() { return *run().leftTeam; }
  PlayerModel& player() { return *GameData::getInstance().getPlayer(); }
  // Puts a card with value 3 into the depot under the given sid. The id chooses the table row: in
  // these tests 1 and 4 are attack cards, and 2 is the card the door god takes.
  void card(const std::string& sid, int id) {
    scene->cardModel->addCard(squad().depot_cards, sid, json{{"id", id}, {"value", 3}});
  }
  // Pumps network and frames in turn until no request is in flight. At least five rounds run, so a
  // request that starts a little late is still noticed. After 60 rounds it gives up without
  // reporting a failure, and the checks of the test then see the unfinished state.
  void settle() {
    for (int i = 0; i < 60; ++i) {
      client->wait(5);
      step(1.f / 60);
      if (!IS_COMMUNICATION_SERVER && i > 3) break;
    }
    step(1.f / 60, 3);
  }
  // Calls the scene's handler directly, so the squad's position and the way to the point play no
  // part.
  void visit(const MapPointPtr& p) {
    scene->handleMapPointEvent(p);
    settle();
  }
  // Looks only at the scene's direct children and returns the first that is a T, or null. The
  // pointer owns nothing: after a screen has closed, ask again instead of using the old one.
  template <class T>
  T* screen() const {
    for (const auto& c : scene->getChildren())
      if (auto* s = dynamic_cast<T*>(c.get())) return s;
    return nullptr;
  }
  // Returns copies of the bodies sent under this name, in request order. The top-level id and
  // token are removed so that a test can compare the whole remaining body with a literal.
  std::vector<json> bodies(const std::string& name) const {
    std::vector<json> out;
    for (const auto& r : server->requests(name)) {
      json b = r.body;
      b.erase("id");
      b.erase("token");
      out.push_back(b);
    }
    return out;
  }
  // Puts the squad two cells from the point, so that one step toward it stands next to it
  // and triggers it; returns the direction of that step (0: none).
  int standTwoFrom(GridPos target) {
    scene->refreshFieldMask(target.x, target.y);
    // The squad starts two cells back along the walking direction. With an offset of (1, 0) and a
    // target at (10, 10), from is (8, 10) and next is (9, 10): one step ends beside the target.
    // Both cells must be free of points and walkable.
    for (int d = 1; d <= 4; ++d) {
      const auto off = directionOffset(d);
      const GridPos next{target.x - off.first, target.y - off.second};
      const GridPos from{target.x - 2 * off.first, target.y - 2 * off.second};
      // The bounds are tested first because the grid is read at that cell in the same condition.
      if (!MapGrid::inBounds(from) || grid().at(from).hasPoint()) continue;
      if (!MapGrid::inBounds(next) || grid().at(next).hasPoint()) continue;
      if (!scene->gridIsCanGo(from, "left", 1) || !scene->gridIsCanGo(next, "left", 1)) continue;
      // The logical tile and the drawn figure are two separate states and have to move together.
      // Grid positions count from 1 and tiles from 0, hence the conversion.
      ROLEPOSITION = toTile(from);
      tw::Vec2 at = tileToPosition(ROLEPOSITION);
      at.y += TILE_FLOOR_THICKNESS;
      scene->MainRole->setPosition(at);
      return d;
    }
    return 0;
  }
  // One tap position for each of the four directions. Direction 4 uses the default branch, and so
  // would the 0 that standTwoFrom() returns on failure, which is why the tests assert a direction
  // other than 0 first.
  static std::string tapToward(int direction) {
    switch (direction) {
      case 1: return "tap 300 600";
      case 2: return "tap 1000 600";
      case 3: return "tap 1000 150";
      default: return "tap 300 150";
    }
  }
  // The script's waits go through the client, so replies can arrive while it plays. The tests pass
  // the state they are waiting for as the condition.
  void play(const std::string& text, const std::function<bool()>& until = {}) {
    testsupport::playInputScriptUntil(text, [this](int ms) { client->wait(ms); }, until);
  }
  MapScene* scene = nullptr;
};

TEST_F(EventScreensTest, AnInputScriptPaysTheDoorGodOnTheSquadsPath) {
  card("d1", 2);
  auto door = place(MAP_POINT_TYPE_DOORGOD, 1, 6);
  ASSERT_TRUE(door);
  // With this variety the point reacts when the squad stands next to it, which is where the single
  // step from standTwoFrom() ends.
  door->pointVariety = MAP_POINT_VARIETY_ADJACENT;
  const GridPos g{door->x, door->y};
  const int dir = standTwoFrom(g);
  ASSERT_NE(dir, 0);
  // Drops what login and map opening have sent, so the count below covers this visit alone.
  server->clearRequests();
  play(tapToward(dir) + "\nwait 0.5", [&] { return screen<DoorGodLayer>() != nullptr; });
  ASSERT_TRUE(screen<DoorGodLayer>());
  // The wanted card's slot opens the picker; its one card is picked; confirm pays.
  play("tap @Panel_unselected\nwait 0.2", [&] { return screen<DoorGodLayer>()->picker() != nullptr; });
  play("tap @Panel_touch\nwait 0.2", [&] { return screen<DoorGodLayer>()->chosen.size() == 1; });
  play("tap @Button_confirm\nwait 0.3", [&] { return screen<DoorGodLayer>() == nullptr; });
  const auto sent = bodies("pass.EventPoint");
  ASSERT_EQ(sent.size(), 1u);
  // The paid card travels as a key of aCards, by its sid. The code "1" and the version "6" are the
  // second and third arguments given to place().
  EXPECT_EQ(sent[0], json::parse(R"({"eventType":8,"code":"1","aCards":{"d1":0},"version":"6"})"));
  EXPECT_FALSE(sent[0].contains("type"));
  EXPECT_FALSE(squad().depot_cards.count("d1"));
  EXPECT_EQ(grid().at(g).background.value, 1) << "matchItem[1].value";
  EXPECT_FALSE(grid().at(g).point);
}

TEST_F(EventScreensTest, InputScriptsAnswerTheRiddleWronglyAndChooseTheRiverGodsSecondAxe) {
  auto riddle = place(MAP_POINT_TYPE_RIDDLE, 1, 7);
  riddle->pointVariety = MAP_POINT_VARIETY_ADJACENT;
  const GridPos rg{riddle->x, riddle->y};
  int dir = standTwoFrom(rg);
  ASSERT_NE(dir, 0);
  server->clearRequests();
  play(tapToward(dir) + "\nwait 0.3", [&] { return screen<RiddleLayer>() != nullptr; });
  // The riddle is found under the point's ordinal, 7. The wrong choice follows from the right one:
  // 1 turns into 2, anything else into 1, so the test holds whichever answer the table names.
  const int right = scene->riddleInfo["7"]["effect_info"]["rightAnswer"].get<int>();
  const int wrong = right == 1 ? 2 : 1;
  play("tap @Panel_select_" + std::to_string(wrong) + "\ntap @Button_confirm\nwait 0.3",
       [&] { return screen<DropItemsLayer>() != nullptr; });
  EXPECT_TRUE(bodies("pass.EventPoint").empty()) << "a wrong answer sends nothing";
  EXPECT_TRUE(stays(*riddle)) << "the point goes only when its pop-up is tapped";
  play("tap @lbl_bottom\nwait 0.3", [&] { return screen<DropItemsLayer>() == nullptr; });
  EXPECT_FALSE(stays(*riddle));

  auto god = place(MAP_POINT_TYPE_RIVERGOD, 1, 8);
  god->pointVariety = MAP_POINT_VARIETY_ADJACENT;
  dir = standTwoFrom(GridPos{god->x, god->y});
  ASSERT_NE(dir, 0);
  play(tapToward(dir) + "\nwait 0.3", [&] { return screen<RiverGodLayer>() != nullptr; });
  play("tap @Panel_select_2\ntap @Button_confirm\nwait 0.3", [&] { return screen<RiverGodLayer>() == nullptr; });
  const auto sent = bodies("pass.EventPoint");
  // The requests were cleared before the riddle and not since, so a single body here also confirms
  // that the wrong answer stayed local.
  ASSERT_EQ(sent.size(), 1u);
  // Axe table 1 lists axes 1, 2, 3; axe 2's dropValue is 12.
  EXPECT_EQ(sent[0], json::parse(R"({"eventType":12,"code":"1","type":12,"version":"8"})"));
  EXPECT_FALSE(stays(*god));
}

TEST_F(EventScreensTest, AMissionCharacterOnTheMapOffersDialogueAcceptAndRedrawsItsMark) {
  TASK_ID = "10100";
  // Leaves 20102 as the only mission this character can offer; otherwise the dialogue might belong
  // to the other one.
  GameData::getInstance().getTask()->list["feederMission"].erase("20101");  // the login's other mission of 102
  auto npc = place(MAP_POINT_TYPE_FEEDER_NPCEVENT, 20102, 9);
  ASSERT_TRUE(npc);
  npc->activeItem = 102;  // the deliverer of 20102
  run().getCurrentSceneData()->mapPart.push_back(npc);
  const GridPos g{npc->x, npc->y};
  // The mark is set by hand to the state before acceptance, so the later check for the in-progress
  // mark can only pass if accepting redrew this cell.
  grid().at(g).event.value = TILE_FEEDER_NPCPUBLISHTASK;
  server->clearRequests();
  // The dialogue opens within the call, so there is nothing to settle before looking for it.
  scene->handleMapPointEvent(npc);
  auto* dialogue = screen<TaskDialogueLayer>();
  ASSERT_TRUE(dialogue);
  EXPECT_EQ(dialogue->lines.size(), 2u);
  // The dialogue has two lines: the second advance runs past the last one, closes the dialogue and
  // brings up the accept panel.
  dialogue->displayNextDialogue();
  dialogue->displayNextDialogue();
  EXPECT_FALSE(screen<TaskDialogueLayer>());
  auto* accept = screen<MissionAcceptLayer>();
  ASSERT_TRUE(accept);
  accept->accept();
  settle();
  EXPECT_EQ(bodies("pass.FeederMissionAccept").size(), 1u);
  EXPECT_FALSE(screen<MissionAcceptLayer>());
  EXPECT_EQ(grid().at(g).event.value, TILE_FEEDER_NPCNOTFINISHTASK) << "the marks redrawn from the model";
  // The deliver panel from the in-progress mark: inert below the target.
  scene->handleMapPointEvent(npc);
  auto* deliver = screen<MissionCompleteLayer>();
  ASSERT_TRUE(deliver);
  EXPECT_FALSE(deliver->confirm->isEnabled());
  // Calling deliver() directly bypasses the disabled button, so the check for the mission's target
  // has to hold inside the method as well. No request may leave.
  deliver->deliver();
  settle();
  EXPECT_TRUE(bodies("pass.FeederMissionComplete").empty());
}

TEST_F(EventScreensTest, AnExchangeOfTwoWantedCardsIsInertUntilBothSlotsHoldCardsOfTheirOwn) {
  // Two attack cards and one that does not fit: the picker has to list two of the three, and d1
  // must still be in the depot at the end.
  card("a1", 1);
  card("a2", 4);
  card("d1", 2);
  // Row 2 wants two attack cards: the same card picked for both slots leaves the first slot.
  auto p = place(MAP_POINT_TYPE_EXCHANGE, 2, 5);
  visit(p);
  auto* ex = screen<ExchangePointLayer>();
  ASSERT_TRUE(ex);
  EXPECT_EQ(ex->needed, 2u);
  server->clearRequests();
  // Slots count from 1, while pick() takes an index into listed, which counts from 0.
  ex->openPicker(1);
  ASSERT_TRUE(ex->picker());
  EXPECT_EQ(ex->picker()->listed.size(), 2u) << "the attack cards only";
  ex->picker()->pick(0);
  // The order of the listing is not assumed. Whichever of a1 and a2 came first is remembered, and
  // the other one fills the slot later.
  const std::string first = ex->chosen.at(1)->sid;
  ex->confirm();
  settle();
  EXPECT_TRUE(bodies("pass.EventPoint").empty()) << "one slot empty";
  // A card can fill one slot only. Moving it to slot 2 empties slot 1, so there is still one card
  // for two slots and the next confirm sends nothing.
  ex->choose(2, squad().depot_cards.at(first));
  EXPECT_FALSE(ex->chosen.count(1)) << "the card left the slot it filled";
  ex->confirm();
  settle();
  EXPECT_TRUE(bodies("pass.EventPoint").empty());
  ex->choose(1, squad().depot_cards.at(first == "a1" ? "a2" : "a1"));
  ex->confirm();
  settle();
  const auto sent = bodies("pass.EventPoint");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], json::parse(R"({"eventType":13,"code":"2","type":2,"aCards":{"a1":0,"a2":0},"version":"5"})"));
  // Both cards left, the outcome's card came, the point is spent.
  EXPECT_FALSE(squad().depot_cards.count("a1"));
  EXPECT_FALSE(squad().depot_cards.count("a2"));
  EXPECT_TRUE(squad().depot_cards.count("d1"));
  EXPECT_TRUE(squad().depot_cards.count("xchg1"));
  EXPECT_FALSE(stays(*p));
  EXPECT_TRUE(screen<DropItemsLayer>());
}

TEST_F(EventScreensTest, ARefusalKeepsTheScreenTheCardsAndThePoint) {
  card("d1", 2);
  auto door = place(MAP_POINT_TYPE_DOORGOD, 1, 1);
  visit(door);
  auto* god = screen<DoorGodLayer>();
  ASSERT_TRUE(god);
  god->choose(1, squad().depot_cards.at("d1"));
  // The refusal is set up before confirm() so that it meets the request this call sends.
  server->refuse("pass.EventPoint", 1, "not now");
  god->confirm();
  settle();
  // Comparing the pointers shows that the same layer stayed open, not that a new one replaced it.
  EXPECT_EQ(screen<DoorGodLayer>(), god);
  EXPECT_TRUE(squad().depot_cards.count("d1"));
  EXPECT_TRUE(stays(*door));
  // The choice survives the refusal, which is what lets the second confirm below send again
  // without another pick.
  EXPECT_EQ(god->chosen.size(), 1u);
  // A failed reply: the same (the retry dialog belongs to the request layer).
  server->fail("pass.EventPoint", tw::localserver::Failure::Http500);
  god->confirm();
  settle();
  EXPECT_TRUE(squad().depot_cards.count("d1"));
  EXPECT_TRUE(stays(*door));
}

TEST_F(EventScreensTest, RefusalsOfTheRiverGodTheShopAndTheCardFlipChangeNothing) {
  // Both purses can pay for everything tried here, so whatever stays unbought was stopped by the
  // refusal and not by a lack of money.
  player().token = 500;
  player().luckCoin = 100;
  auto god = place(MAP_POINT_TYPE_RIVERGOD, 1, 30);
  auto shopPoint = place(MAP_POINT_TYPE_SHOP, 1, 31);
  auto flipPoint = place(MAP_POINT_TYPE_TURNCARD, 1, 32);
  visit(god);
  ASSERT_TRUE(screen<RiverGodLayer>());
  screen<RiverGodLayer>()->select(1);
  server->refuse("pass.EventPoint", 1, "no");
  screen<RiverGodLayer>()->confirm();
  settle();
  ASSERT_TRUE(screen<RiverGodLayer>()) << "the screen stays open with its selection";
  EXPECT_EQ(screen<RiverGodLayer>()->selected, 1);
  EXPECT_TRUE(stays(*god));
  screen<RiverGodLayer>()->exit();
  visit(shopPoint);
  ASSERT_TRUE(screen<ShopLayer>());
  server->refuse("pass.WildShopPay", 1, "no");
  screen<ShopLayer>()->buy(1);
  settle();
  // Payment, sold-out mark and availability may change only on an accepted reply. After the
  // refusal the purse, the goods data and the slot all have to read as before.
  EXPECT_EQ(player().token, 500);
  EXPECT_FALSE(jf::flagAt((*screen<ShopLayer>()->goods)["goods1"], "is_sold_out"));
  EXPECT_TRUE(screen<ShopLayer>()->slots[0].available);
  screen<ShopLayer>()->exit();
  visit(flipPoint);
  auto* flip = screen<TurnCardLayer>();
  ASSERT_TRUE(flip);
  // The first flip has to succeed so that the refused one is the first that costs something. It
  // brings the card t1 and lowers the remaining count from 4 to 3.
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"cards", {{"t1", {{"id", 4}, {"value", 1}}}}}});
  flip->flip(1);  // free
  settle();
  server->refuse("pass.EventPoint", 1, "no");
  flip->flip(2);  // 10 lucky coins
  settle();
  EXPECT_EQ(player().luckCoin, 100) << "nothing paid";
  // Still 3, from the free flip alone, and slot 2 stays empty. The one card in the depot is t1.
  EXPECT_EQ((*flip->offer)["remain_times"], 3);
  EXPECT_TRUE((*flip->offer)["2"].empty());
  EXPECT_EQ(squad().depot_cards.size(), 1u);
}

TEST_F(EventScreensTest, TheWildShopByPurse) {
  // Goods 1..4: 50, 80 and 120 coins, 5 premium.
  struct Case {
    long long token, premium;
    std::vector<bool> available;
  };
  // A price equal to the purse can be paid. 100 coins cover 50 and 80 but not 120, while 120 coins
  // and 5 premium meet the last two prices exactly.
  const Case cases[] = {
      {0, 0, {false, false, false, false}},
      {100, 0, {true, true, false, false}},
      {120, 5, {true, true, true, true}},
  };
  int ordinal = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    player().token = c.token;
    player().premium = c.premium;
    // Each case gets a point of its own, ordinals 11 to 13, because a shop that was opened before
    // keeps its goods when it is entered again.
    auto p = place(MAP_POINT_TYPE_SHOP, 1, ++ordinal);
    visit(p);
    auto* shop = screen<ShopLayer>();
    ASSERT_TRUE(shop);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(shop->slots[i].available, c.available[i]) << i;
      EXPECT_EQ(shop->slots[i].button->isBright(), c.available[i]) << i;
      // Compares two truth values: the green part is 60 exactly when the item is not available, so
      // a red price on a payable item fails too.
      EXPECT_EQ(shop->slots[i].price->getTextColor().g == 60, !c.available[i]) << "red price " << i;
    }
    shop->exit();
  }
  // Buying the 50-coin card with 120 coins: 70 left, sold out, the 80 card no longer payable.
  player().token = 120;
  auto p = place(MAP_POINT_TYPE_SHOP, 1, 20);
  visit(p);
  auto* shop = screen<ShopLayer>();
  ASSERT_TRUE(shop);
  server->clearRequests();
  shop->buy(1);
  settle();
  ASSERT_EQ(bodies("pass.WildShopPay").size(), 1u);
  EXPECT_EQ(bodies("pass.WildShopPay")[0], json::parse(R"({"shoplevel":"1","goodsId":"goods1","version":"20"})"));
  // 120 - 50 = 70, which is below the 80 of the second item. Buying one item therefore has to
  // refresh the other slots as well. buy() counts goods from 1, slots from 0.
  EXPECT_EQ(player().token, 70);
  EXPECT_TRUE(squad().depot_cards.count("bought1"));
  EXPECT_TRUE(shop->slots[0].soldOut->isVisible());
  EXPECT_FALSE(shop->slots[0].available);
  EXPECT_EQ(shop->slots[0].currency->getTint(), tw::Tint::Grey);
  EXPECT_FALSE(shop->slots[1].available);
  shop->buy(1);  // sold out: nothing sent
  settle();
  EXPECT_EQ(bodies("pass.WildShopPay").size(), 1u);
  shop->exit();
  // Re-entry: no request, still sold out.
  server->clearRequests();
  visit(p);
  // Entering again shows the goods kept for this point, including the sold-out mark, without
  // asking the server.
  EXPECT_TRUE(server->requests("pass.GetWildShop").empty());
  ASSERT_TRUE(screen<ShopLayer>());
  EXPECT_TRUE(screen<ShopLayer>()->slots[0].soldOut->isVisible());
  EXPECT_TRUE(stays(*p));
}

TEST_F(EventScreensTest, TheCardFlipPricesAndTheLuckyCoinPrompt) {
  int prompts = 0;
  long long missing = 0;
  // The stub stands in for the recharge dialog: it records the missing amount and returns null, so
  // no dialog node is handed back. It captures locals by reference and must not outlive the test;
  // TearDown() drops it.
  laterScreens().buyPrompt = [&](int kind, long long m, std::function<void()>) -> std::shared_ptr<tw::Node> {
    EXPECT_EQ(kind, 1);
    ++prompts;
    missing = m;
    return nullptr;
  };
  // Traced with the prices below: the first flip is free and leaves 25, the second costs 10 and
  // leaves 15, the third costs 20 and is 5 short.
  player().luckCoin = 25;
  auto p = place(MAP_POINT_TYPE_TURNCARD, 1, 3);  // [0, 10, 20, 40] in lucky coins
  visit(p);
  auto* flip = screen<TurnCardLayer>();
  ASSERT_TRUE(flip);
  EXPECT_EQ(flip->priceLabel->getString(), TurnCardLayer::kFree);
  EXPECT_EQ(flip->remainLabel->getString(), "4");
  server->clearRequests();
  for (int n = 1; n <= 2; ++n) {
    // The reply has to be queued before the flip that uses it. Each has its own sid, t1 or t2, so
    // the card in a slot can be matched to its flip.
    server->queueReply("pass.EventPoint", json{{"status", 0}, {"cards", {{"t" + std::to_string(n), {{"id", 4}, {"value", n}}}}}});
    flip->flip(n);
    settle();
    EXPECT_TRUE(squad().depot_cards.count("t" + std::to_string(n)));
    // A flipped slot is an object with one member, whose key is the sid of the card. The same sid
    // must be in the depot.
    const json& slot = (*flip->offer)[std::to_string(n)];
    ASSERT_TRUE(slot.is_object() && slot.size() == 1u) << "slot " << n << " holds no card: " << slot.dump();
    EXPECT_EQ(slot.begin().key(), "t" + std::to_string(n));
    if (n == 1) {
      EXPECT_EQ(flip->priceLabel->getString(), "10");
      EXPECT_EQ(player().luckCoin, 25);
    }
  }
  EXPECT_EQ(player().luckCoin, 15);
  // The label already shows the next price. It is red because the 15 coins left do not cover 20.
  EXPECT_EQ(flip->priceLabel->getString(), "20");
  EXPECT_EQ(flip->priceLabel->getTextColor().g, 60) << "red";
  const auto sent = bodies("pass.EventPoint");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], json::parse(R"({"eventType":11,"code":"1","type":2,"version":"3"})"));
  // The purse is checked before anything is sent: the prompt gets the difference, 20 - 15 = 5, and
  // the request count stays at 2.
  flip->flip(3);
  settle();
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(missing, 5);
  EXPECT_EQ(bodies("pass.EventPoint").size(), 2u) << "no request when the purse is short";
  // The flip animation ends with the faces shown.
  step(1.f / 60, 80);
  // A reply of two cards: the card shown on the slot and the card added are the same member.
  player().luckCoin = 100;
  // The JSON object keeps its members sorted by key, so m1 comes before m2 whatever the order
  // written here. Slot and depot must both take that first member; if each chose on its own, the
  // player could see one card and receive another.
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"cards", {{"m1", {{"id", 4}, {"value", 1}}},
                                                                       {"m2", {{"id", 2}, {"value", 2}}}}}});
  flip->flip(3);
  settle();
  ASSERT_TRUE((*flip->offer)["3"].is_object() && (*flip->offer)["3"].size() == 1u) << (*flip->offer)["3"].dump();
  EXPECT_EQ((*flip->offer)["3"].begin().key(), "m1");
  EXPECT_TRUE(squad().depot_cards.count("m1"));
  EXPECT_FALSE(squad().depot_cards.count("m2"));
  player().luckCoin = 15;
  (*flip->offer)["3"] = json::object();  // back to the state the re-entry below checks
  (*flip->offer)["remain_times"] = 2;
  // The offer outlives the screen, which is why the values put back above are the ones the next
  // visit shows.
  flip->exit();
  // Re-entry: no request, the flipped cards face up, the count continues.
  server->clearRequests();
  visit(p);
  EXPECT_TRUE(bodies("pass.EventPoint").empty());
  ASSERT_TRUE(screen<TurnCardLayer>());
  EXPECT_EQ(screen<TurnCardLayer>()->remainLabel->getString(), "2");
  EXPECT_TRUE(stays(*p));
}

TEST_F(EventScreensTest, ThePickerListsFittingCardsChosenFirstFourToAPage) {
  // No fitting card: no page, no points, the tip.
  auto none = SelectCardLayer::create(SelectCardLayer::DOOR_GOD_LAYER, json{{"id", 99}, {"name", "x"}}, json::object(),
                                      [](const CardPtr&) { ADD_FAILURE(); });
  EXPECT_TRUE(none->listed.empty());
  EXPECT_EQ(none->pages->getPageCount(), 0u);
  EXPECT_FALSE(tw::ui::find<tw::ui::Widget>(none.get(), "Panel_page_point")->isVisible());
  EXPECT_TRUE(tw::ui::find<tw::ui::Widget>(none.get(), "Label_no_available_card_tips")->isVisible());
  // Five attack cards, two chosen; an equipped one is never offered.
  for (int i = 1; i <= 5; ++i) card("c" + std::to_string(i), i % 2 ? 1 : 4);
  // Neither d1, which has the wrong type, nor e1, which fits but is equipped, may appear, so five
  // of the seven cards are listed.
  card("d1", 2);
  scene->cardModel->addCard(squad().equip_cards, "e1", json{{"id", 1}, {"value", 5}, {"position", 2}});
  CardPtr picked;
  auto picker = SelectCardLayer::create(SelectCardLayer::EXCHANGE_POINT_LAYER, json{{"id", 1}, {"name", "攻击"}},
                                        json{{"c4", 0}, {"c5", 0}}, [&](const CardPtr& c) { picked = c; });
  scene->addChild(picker, 99999);
  step(1.f / 60);
  ASSERT_EQ(picker->listed.size(), 5u);
  // The cards already chosen, c4 and c5, lead the list and carry the mark. Their order between
  // themselves is left open.
  EXPECT_TRUE(picker->marked[0] && picker->marked[1]);
  EXPECT_FALSE(picker->marked[2]);
  const std::string firstTwo = picker->listed[0]->sid + picker->listed[1]->sid;
  EXPECT_TRUE(firstTwo == "c4c5" || firstTwo == "c5c4");
  // Five cards at four to a page make pages of 4 and 1, with one point for each page.
  EXPECT_EQ(picker->pages->getPageCount(), 2u);
  ASSERT_EQ(picker->points.size(), 2u);
  EXPECT_EQ(picker->points[0]->getTextureFile(), "ui/common/pic_pb_pop_fighting_common_s.png");
  // Turning back from the first page stays there and does not wrap to the last.
  picker->turn(-1);
  EXPECT_EQ(picker->pages->getCurrentPageIndex(), 0u);
  // A tap inside the background but off the cards does nothing; one outside closes without a choice.
  tap({667, 590});
  step(1.f / 60);
  EXPECT_TRUE(picker->getParent());
  tap({20, 20});
  step(1.f / 60);
  // The test's own handle keeps the picker alive after it has left the scene, so its parent can
  // still be read.
  EXPECT_EQ(picker->getParent(), nullptr);
  EXPECT_FALSE(picked);
}

TEST_F(EventScreensTest, TheOutcomePopUpOverTheCodes) {
  struct Case {
    int point;
    const char* code;
    const char* title;
    const char* effect;
  };
  // Pairs of point type and code with the title and effect picture each must give. The riddle's
  // codes are the two answers; code 99 belongs to no known outcome and must still build a pop-up.
  const Case cases[] = {
      {MAP_POINT_TYPE_RIDDLE, "0", "ui/drop/pic_special effects_false_question_pop_fighting.png", ""},
      {MAP_POINT_TYPE_RIDDLE, "1", "ui/drop/pic_special effects_true_question_pop_fighting.png",
       "ui/drop/pic_special effects_axchoose_pop_fighting.png"},
      {MAP_POINT_TYPE_PANDORABOX, "2", "", "ui/common/icon_hp_reward_pop_fighting_common.png"},
      {MAP_POINT_TYPE_PANDORABOX, "3", "ui/common/pic_losecard_pop_fighting.png", ""},
      {MAP_POINT_TYPE_PANDORABOX, "4", "", "ui/common/icon_losehp_reward_pop_fighting_common.png"},
      {MAP_POINT_TYPE_PANDORABOX, "6", "", "ui/drop/pic_special effects_axchoose_pop_fighting.png"},
      {MAP_POINT_TYPE_PANDORABOX, "7", "", "ui/common/icon_knowledge_common_n.png"},
      {MAP_POINT_TYPE_PANDORABOX, "99", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto pop = DropItemsLayer::create(c.point, c.code, "t", json(), json{{"value", 5}});
    EXPECT_EQ(pop->title, c.title);
    EXPECT_EQ(pop->effectImage, c.effect);
    if (std::string(c.code) == "7") {
      // The value from the effect data is appended to the given tip: "t" and 5 give "t5".
      EXPECT_EQ(pop->tipText, "t5");
    }
  }
  // For a blessing the tip passed in is ignored in favour of the fixed text.
  EXPECT_EQ(DropItemsLayer::create(MAP_POINT_TYPE_BLESS, "", "t", json(), json())->tipText, DropItemsLayer::kBlessText);
  // "3" with the lost card: no flight, and with hp 0 the run fails before the callback.
  squad().hp = 0;
  bool failedFirst = false;
  // The callback copies isPlayerDead at the moment it runs, so failedFirst is true only if the run
  // had already been failed by then. With the order reversed it would stay false.
  auto lost = DropItemsLayer::create(MAP_POINT_TYPE_PANDORABOX, "3", "t",
                                     json{{"sid", "x"}, {"data", {{"id", 1}, {"value", 2}}}}, json(),
                                     [&] { failedFirst = scene->isPlayerDead; });
  scene->addChild(lost, 99999);
  ASSERT_TRUE(lost->cardNode);
  const tw::Vec2 at = lost->cardNode->getPosition();
  lost->tapped();
  // An unchanged position right after the tap shows that the lost card does not fly off as a won
  // one might.
  EXPECT_EQ(lost->cardNode->getPosition(), at);
  EXPECT_TRUE(failedFirst);
  EXPECT_EQ(lost->getParent(), nullptr);
  // A tap away from the picture and the texts closes it through its panel (the wrapper's own
  // outside tap is off): the callback runs once.
  int closes = 0;
  auto kept = DropItemsLayer::create(MAP_POINT_TYPE_PANDORABOX, "2", "t", json(), json(), [&] { ++closes; });
  scene->addChild(kept, 99999);
  step(1.f / 60, 30);
  play("tap 20 20\nframes 2");
  EXPECT_EQ(kept->getParent(), nullptr);
  EXPECT_EQ(closes, 1);
}

TEST_F(EventScreensTest, TheRewardListGrid) {
  // The sizes cover an empty list, a row of five with one more below, and two full rows with one
  // more. An empty list must still close and call back.
  for (std::size_t n : {0u, 6u, 11u}) {
    SCOPED_TRACE(n);
    std::vector<DropMutipleItemLayer::Reward> rewards(n, {"item/50001.png", "金币", 3});
    int closed = 0;
    auto list = DropMutipleItemLayer::create(rewards, [&] { ++closed; });
    ASSERT_EQ(list->cells.size(), n);
    if (n >= 6) {
      // Index 5 starts the second row, so it shares its x with index 0 and lies lower; index 1
      // stays in the first row, further right.
      EXPECT_EQ(list->cells[5]->getPosition().x, list->cells[0]->getPosition().x);
      EXPECT_LT(list->cells[5]->getPosition().y, list->cells[0]->getPosition().y);
      EXPECT_GT(list->cells[1]->getPosition().x, list->cells[0]->getPosition().x);
    }
    if (n == 11) {
      // Index 10 starts the third row; equal differences mean the rows are evenly spaced.
      EXPECT_EQ(list->cells[10]->getPosition().y - list->cells[5]->getPosition().y,
                list->cells[5]->getPosition().y - list->cells[0]->getPosition().y);
      EXPECT_GT(list->contentHeight, 300.f) << "three rows grow the content";
    }
    list->exit();
    EXPECT_EQ(closed, 1);
  }
}

TEST_F(EventScreensTest, TheGambleShopCreditsTheItemsAndCallsBackPerPopUpAndOnClose) {
  player().premium = 100;
  player().token = 7;
  // Starts the spoils empty, so the count of 1 checked below can only come from this reply.
  run().getSpoils() = json::object();
  int calls = 0;
  tw::Node* closedWith = nullptr;
  // The one callback serves both the reward pop-up and the shop itself. The node is overwritten on
  // each call, so after the last close it names the shop.
  auto shop = GambleLayer::create(3, [&](tw::Node* n) {
    ++calls;
    closedWith = n;
  });
  scene->addChild(shop, 99999);
  shop->gamble("Toy");
  settle();
  ASSERT_EQ(bodies("pass.GamblingPay").size(), 1u);
  EXPECT_EQ(bodies("pass.GamblingPay")[0], json::parse(R"({"level":"3","location":"Toy","times":"Once"})"));
  // One draw costs 18 premium here: 100 - 18 = 82. The coins go from 7 to 27 by the reply, and a
  // second crediting would show as 47.
  EXPECT_EQ(player().premium, 82);
  // The reply's items credited once each: 20 coins, weapon 30001 into the run's spoils.
  EXPECT_EQ(player().token, 27);
  EXPECT_EQ(jf::numAt(run().getSpoilCountById("30001"), "count"), 1);
  auto* list = screen<DropMutipleItemLayer>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->cells.size(), 2u);
  // Closing the reward list makes the first call, closing the shop the second. Code that passes
  // this callback has to expect several calls for one shop.
  list->exit();
  EXPECT_EQ(calls, 1);
  shop->close();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(closedWith, shop.get());
}

}  // namespace
