// The event points the server settles, on the tutorial map against the local server on
// loopback: per point type (with its cache and a request in flight) the request and fields
// sent, what the cell becomes and the pop-up or screen; second visits of a shop, a card flip and
// an exchange; refused and malformed replies leaving the point; the server values checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/kit_loopback.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "heroes/progress_models.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "map_scene_support.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "run/map_event_screens.h"
#include "ui/kindly_reminder_layer.h"

namespace {

using scenetest::json;

// Each test starts with one equipped card, "e2" with value 5, and an empty backpack of six slots.
// The expected numbers rest on this: the blessing takes e2 from 5 to 8, and slot 6 is the last one
// a picked-up card may take.
class MapEventsTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    scene = open();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use scene without
    // checking it again.
    ASSERT_NE(scene, nullptr);
    scene->cardModel->max_depot_count = 6;
    // Both card tables are emptied so that what is counted later comes from the test itself; the
    // door god's picker, for example, must list exactly one card.
    squad().equip_cards.clear();
    squad().depot_cards.clear();
    scene->cardModel->addCard(squad().equip_cards, "e2", json{{"id", 4}, {"value", 5}, {"position", 2}});
  }
  void TearDown() override {
    // The flag outlives the scene. A test that stops early at a failed ASSERT may leave it set,
    // and the next test's chest would then send nothing.
    IS_COMMUNICATION_SERVER = false;
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::TearDown();
  }
  Team& squad() { return *run().leftTeam; }

  /// The event requests' bodies without the channel's own fields.
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : server->requests()) {
      // rfind with position 0 can match only at the start, so this keeps names that begin with
      // "pass." and skips the channel's other traffic.
      if (r.name.rfind("pass.", 0) != 0) continue;
      // A copy, because the two erased fields must stay in the server's own record.
      json body = r.body;
      body.erase("id");
      body.erase("token");
      // The dump writes the keys in alphabetical order, whatever order the game filled them in.
      // The expected strings must be written in that order, and they also tell a number from a
      // string: "version":1 is not "version":"1".
      out.push_back(r.name + " " + body.dump());
    }
    return out;
  }
  /// Triggers the point and pumps until the replies have come back and the frames ran.
  void settle() {
    // At least five rounds run before the flag is believed, and 60 is the limit when a reply never
    // clears it. Unlike visit(), this doesn't check that a request went out, so callers count the
    // requests afterwards.
    for (int i = 0; i < 60; ++i) {
      client->wait(5);
      step(1.f / 60);
      if (!IS_COMMUNICATION_SERVER && i > 3) break;
    }
    step(1.f / 60, 3);
  }
  // Hands the point to the scene and pumps until a new request has arrived, the flag is clear and
  // six rounds have run. A point that sends nothing never meets the first condition and uses up
  // all 40 rounds, which gives an unwanted request time to show up before a test claims there was
  // none.
  void visit(const MapPointPtr& p) {
    const std::size_t before = server->requests().size();
    scene->handleMapPointEvent(p);
    for (int i = 0; i < 40; ++i) {
      client->wait(5);
      step(1.f / 60);
      if (server->requests().size() > before && !IS_COMMUNICATION_SERVER && i > 4) break;
    }
    step(1.f / 60, 3);
  }
  // Finds the first direct child of the scene of type T, or null. Derived classes match too, so
  // asking for MapEventScreen finds whichever event screen is open. The scene owns the result;
  // look it up again after anything that may close it.
  template <class T>
  T* screen() const {
    for (const auto& c : scene->getChildren())
      if (auto* s = dynamic_cast<T*>(c.get())) return s;
    return nullptr;
  }
  int toastCount() const {
    int n = 0;
    for (const auto& c : scene->getChildren())
      if (dynamic_cast<KindlyReminderLayer*>(c.get())) ++n;
    return n;
  }

  MapScene* scene = nullptr;
};

TEST_F(MapEventsTest, EachPointSendsItsRequestAndSettlesItsCell) {
  // One visit and what must follow from it. An ordinal of nullopt places the point without one,
  // and the request is compared as a whole string, so an extra or absent field fails as well.
  struct Case {
    const char* label;
    int type;
    json itemValue;
    std::optional<int> ordinal;
    bool cached;  // the shop's or card flip's entry is in its cache
    bool inFlight;
    std::string request;  // "" for none
    bool cleared;
    const char* shown;  // the class name of the pop-up or screen, "" for none
  };
  const json loot = {{"sid", "loot1"}, {"data", {{"id", 4}, {"value", 6}}}};
  // The version sent is the point's ordinal: the pandora box with ordinal 3 sends "version":3.
  // River god, door god and riddle open without a request, as theirs goes out when the player
  // confirms. The ordinals 7 and 8 keep the later shop and card flip rows away from cache entries
  // left by the earlier rows with ordinal 1.
  const Case cases[] = {
      {"chest", MAP_POINT_TYPE_QUALITYBOX1, 101, 2, false, false,
       R"(pass.EventPoint {"code":101,"eventType":4,"version":2})", true, "DropItemsLayer"},
      {"chest with a request in flight", MAP_POINT_TYPE_QUALITYBOX1, 101, 2, false, true, "", false, ""},
      {"loot card", MAP_POINT_TYPE_LOOT_CARD, loot, std::nullopt, false, false, R"(pass.PickUpCard {"cardId":"loot1"})",
       true, ""},
      {"river god", MAP_POINT_TYPE_RIVERGOD, 7, 1, false, false, "", false, "RiverGodLayer"},
      {"door god", MAP_POINT_TYPE_DOORGOD, 1, 1, false, false, "", false, "DoorGodLayer"},
      {"shop", MAP_POINT_TYPE_SHOP, 3, 1, false, false, R"(pass.GetWildShop {"shoplevel":3,"version":1})", false,
       "ShopLayer"},
      {"card flip", MAP_POINT_TYPE_TURNCARD, 5, 1, false, false,
       R"(pass.EventPoint {"code":5,"eventType":11,"type":1,"version":1})", false, "TurnCardLayer"},
      {"exchange", MAP_POINT_TYPE_EXCHANGE, 9, 1, false, false,
       R"(pass.EventPoint {"code":9,"eventType":13,"type":1,"version":1})", false, "ExchangePointLayer"},
      {"blessing", MAP_POINT_TYPE_BLESS, 2, 1, false, false,
       R"(pass.EventPoint {"code":2,"eventType":14,"type":1,"version":1})", true, "DropItemsLayer"},
      {"blessing of the start card: no ordinal, no version", MAP_POINT_TYPE_BLESS, 2, std::nullopt, false, false,
       R"(pass.EventPoint {"code":2,"eventType":14,"type":1})", true, "DropItemsLayer"},
      {"pandora box", MAP_POINT_TYPE_PANDORABOX, 4, 3, false, false,
       R"(pass.EventPoint {"code":4,"eventType":16,"type":1,"version":3})", true, "DropItemsLayer"},
      {"pandora box with a request in flight", MAP_POINT_TYPE_PANDORABOX, 4, 3, false, true, "", false, ""},
      {"riddle", MAP_POINT_TYPE_RIDDLE, 6, 2, false, false, "", false, "RiddleLayer"},
      {"shop with its goods cached", MAP_POINT_TYPE_SHOP, 3, 7, true, false, "", false, "ShopLayer"},
      {"card flip with its offer cached", MAP_POINT_TYPE_TURNCARD, 5, 7, true, false, "", false, "TurnCardLayer"},
      {"shop with a request in flight: not guarded", MAP_POINT_TYPE_SHOP, 3, 8, false, true,
       R"(pass.GetWildShop {"shoplevel":3,"version":8})", false, "ShopLayer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The server's record spans the whole test, so it is emptied for sent() to return this case's
    // requests alone.
    server->clearRequests();
    auto p = place(c.type, c.itemValue, c.ordinal);
    ASSERT_TRUE(p);
    if (c.cached) {
      // A reference into the scene's own cache, so the entry written here is the one the visit
      // looks up.
      json& cache = c.type == MAP_POINT_TYPE_SHOP ? scene->shopGoodsInfo : scene->turnCardInfo;
      cache[MapScene::eventCacheKey(*p)] = json{{"cached", {{"id", 2}}}};
    }
    // Set just for the visit and cleared right after it, so that a guarded case can't block the
    // next one.
    IS_COMMUNICATION_SERVER = c.inFlight;
    visit(p);
    IS_COMMUNICATION_SERVER = false;
    const auto requests = sent();
    if (c.request.empty()) {
      // gtest evaluates the streamed message only when the check fails, so front() is never called
      // on an empty list. The same holds for shown->getName() on a null pointer below.
      EXPECT_TRUE(requests.empty()) << requests.front();
    } else {
      // Fatal on purpose: front() on the next line needs an element.
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests.front(), c.request);
    }
    EXPECT_EQ(stays(*p), !c.cleared);
    tw::Node* shown = nullptr;
    // The drop pop-up is recognised by its node name and the event screens by their common base
    // class. With no break the last match wins, so each case removes what it opened or the next
    // would find it.
    for (const auto& child : scene->getChildren())
      if (child->getName() == "DropItemsLayer" || dynamic_cast<MapEventScreen*>(child.get())) shown = child.get();
    // Tests the first character, which is the terminator for "".
    if (*c.shown) {
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->getName(), c.shown);
      shown->removeFromParent();
    } else {
      EXPECT_EQ(shown, nullptr) << shown->getName();
    }
  }
  // What the replies did: the chest's card and the loot card in the backpack (the loot card in
  // the slot the server gave), the blessed card's new value, the pandora box's hp.
  ASSERT_TRUE(squad().depot_cards.count("chest1"));
  ASSERT_TRUE(squad().depot_cards.count("loot1"));
  EXPECT_EQ(squad().depot_cards.at("loot1")->index, 6);
  EXPECT_EQ(squad().equip_cards.at("e2")->value, 8);
}

TEST_F(MapEventsTest, TheScreensCallBackIntoTheMap) {
  // River god: back keeps the point; the second axe sends the dropValue of dropItem[2] and
  // the outcome spends the point.
  auto god = place(MAP_POINT_TYPE_RIVERGOD, 7, 1);
  visit(god);
  ASSERT_TRUE(screen<RiverGodLayer>());
  EXPECT_EQ(screen<RiverGodLayer>()->axeDropId, "7");
  screen<RiverGodLayer>()->back();
  EXPECT_TRUE(stays(*god));
  // back() closed the screen but left the point, so a second visit has to open it anew.
  visit(god);
  server->clearRequests();
  // The count of one request after settle() also proves that this confirm sent nothing.
  screen<RiverGodLayer>()->confirm();  // nothing selected: nothing sent
  screen<RiverGodLayer>()->select(2);
  screen<RiverGodLayer>()->confirm();
  settle();
  ASSERT_EQ(sent().size(), 1u);
  // Code and version are strings here, while the requests sent on entering a point carry them as
  // numbers.
  EXPECT_EQ(sent().front(), R"(pass.EventPoint {"code":"7","eventType":12,"type":12,"version":"1"})");
  EXPECT_FALSE(stays(*god));
  ASSERT_TRUE(screen<DropItemsLayer>());
  // Closed here so that the first outcome's pop-up doesn't stay on the scene for the rest of the
  // test.
  screen<DropItemsLayer>()->removeFromParent();
  // Door god: the card paid leaves the backpack, the cell takes matchItem[1].value.
  scene->cardModel->addCard(squad().depot_cards, "d1", json{{"id", 2}, {"value", 3}});
  auto door = place(MAP_POINT_TYPE_DOORGOD, 1, 1);
  // The cell is looked up by position after the payment, when it no longer holds the point.
  const GridPos d{door->x, door->y};
  visit(door);
  ASSERT_TRUE(screen<DoorGodLayer>());
  server->clearRequests();
  screen<DoorGodLayer>()->confirm();  // no card chosen: inert
  screen<DoorGodLayer>()->openPicker(1);
  ASSERT_TRUE(screen<DoorGodLayer>()->picker());
  // d1 is in the backpack and e2 is equipped, yet one card is listed.
  ASSERT_EQ(screen<DoorGodLayer>()->picker()->listed.size(), 1u);
  screen<DoorGodLayer>()->picker()->pick(0);
  EXPECT_FALSE(screen<DoorGodLayer>()->picker());
  screen<DoorGodLayer>()->confirm();
  settle();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent().front(), R"(pass.EventPoint {"aCards":{"d1":0},"code":"1","eventType":8,"version":"1"})");
  EXPECT_FALSE(squad().depot_cards.count("d1"));
  // Settling a door does more than drop the point: the background takes the value 1, the event
  // tile becomes unused and the point pointer is empty.
  EXPECT_EQ(grid().at(d).background.value, 1);
  EXPECT_EQ(grid().at(d).event.value, TILE_UNUSED);
  EXPECT_FALSE(grid().at(d).point);
  // Riddle: the question is drawn once per record; a revisit shows the same one.
  auto riddle = place(MAP_POINT_TYPE_RIDDLE, 6, 4);
  visit(riddle);
  ASSERT_TRUE(screen<RiddleLayer>());
  ASSERT_TRUE(screen<RiddleLayer>()->riddle);
  // A copy, not a reference: if the second visit drew a new question, a reference would change
  // along with it and the comparison below would still pass.
  const json first = scene->riddleInfo["4"]["effect_info"];
  ASSERT_TRUE(first.contains("riddle"));
  screen<RiddleLayer>()->back();
  visit(riddle);
  EXPECT_EQ(scene->riddleInfo["4"]["effect_info"], first);
  // Comparing addresses shows that the screen works on the scene's record itself, not on a copy of
  // it.
  EXPECT_EQ(screen<RiddleLayer>()->riddle, &scene->riddleInfo["4"]);
  EXPECT_EQ(screen<RiddleLayer>()->selected, 0);
  // The right answer sends {17, code, version} and its outcome's card reaches the backpack.
  server->clearRequests();
  // The right answer is read from the drawn record, so the test doesn't depend on which question
  // came up.
  screen<RiddleLayer>()->select(first["rightAnswer"].get<int>());
  screen<RiddleLayer>()->confirm();
  settle();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent().front(), R"(pass.EventPoint {"code":"6","eventType":17,"version":"4"})");
  EXPECT_TRUE(squad().depot_cards.count("riddle1"));
  EXPECT_FALSE(stays(*riddle));
}

TEST_F(MapEventsTest, SecondVisitsOfShopAndCardFlipSendNothingAndAnExchangeSendsAgain) {
  auto shop = place(MAP_POINT_TYPE_SHOP, 3, 1);
  visit(shop);
  ASSERT_TRUE(screen<ShopLayer>());
  ASSERT_TRUE(scene->shopGoodsInfo.contains("1"));
  EXPECT_EQ(scene->shopGoodsInfo["1"].size(), 4u);
  EXPECT_EQ(scene->shopGoodsInfo["1"]["goods1"]["is_sold_out"], false);
  (*screen<ShopLayer>()->goods)["goods1"]["is_sold_out"] = true;  // a purchase on the screen
  screen<ShopLayer>()->back();
  // Ordinals 1, 2 and 3 give the three points separate keys, such as shopGoodsInfo["1"] and
  // turnCardInfo["2"].
  auto flip = place(MAP_POINT_TYPE_TURNCARD, 5, 2);
  visit(flip);
  ASSERT_TRUE(screen<TurnCardLayer>());
  EXPECT_EQ(scene->turnCardInfo["2"]["confirm_card"].size(), 1u);
  EXPECT_TRUE(scene->turnCardInfo["2"]["confirm_card"].contains("flip1"));
  // The four slots start as empty objects; a flipped card is stored inside its slot, which is why
  // the size of slot "1" is checked as 1 later.
  for (const char* slot : {"1", "2", "3", "4"}) EXPECT_EQ(scene->turnCardInfo["2"][slot], json::object());
  scene->turnCardInfo["2"]["1"] = {{"c9", {{"id", 2}}}};  // a flip made on the screen
  screen<TurnCardLayer>()->back();
  auto swap = place(MAP_POINT_TYPE_EXCHANGE, 9, 3);
  visit(swap);
  ASSERT_TRUE(screen<ExchangePointLayer>());
  screen<ExchangePointLayer>()->back();
  server->clearRequests();
  visit(shop);
  visit(flip);
  visit(swap);
  const auto again = sent();
  // Three visits, one request: the shop and the card flip are answered from their caches, while
  // the exchange asks the server again.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again.front(), R"(pass.EventPoint {"code":9,"eventType":13,"type":1,"version":3})");
  ASSERT_TRUE(screen<ShopLayer>());
  EXPECT_EQ(screen<ShopLayer>()->goods, &scene->shopGoodsInfo["1"]);
  EXPECT_EQ((*screen<ShopLayer>()->goods)["goods1"]["is_sold_out"], true) << "the sold-out mark of the first visit";
  ASSERT_TRUE(screen<TurnCardLayer>());
  EXPECT_EQ((*screen<TurnCardLayer>()->offer)["1"].size(), 1u) << "the flips made so far";
  ASSERT_TRUE(screen<ExchangePointLayer>());
  EXPECT_TRUE(screen<ExchangePointLayer>()->cards.contains("swap1"));
  EXPECT_TRUE(stays(*shop));
  EXPECT_TRUE(stays(*flip));
}

TEST_F(MapEventsTest, RefusedAndMalformedRepliesLeaveThePoint) {
  struct Case {
    const char* label;
    int type;
    std::string request;
    json reply;  // null: refused
  };
  // Slots 1 to 6 are valid here, so 0, 7 and 2.5 probe both ends and a fraction. The last row's
  // result has one pair of braces fewer than a good reply, which makes it an object {"item":"2"}
  // instead of an array holding one.
  const Case cases[] = {
      {"chest refused", MAP_POINT_TYPE_QUALITYBOX1, "pass.EventPoint", nullptr},
      {"chest without a card", MAP_POINT_TYPE_QUALITYBOX1, "pass.EventPoint", {{"status", 0}, {"card", "x"}}},
      {"loot card refused", MAP_POINT_TYPE_LOOT_CARD, "pass.PickUpCard", nullptr},
      {"loot card in slot 7 of a backpack of 6", MAP_POINT_TYPE_LOOT_CARD, "pass.PickUpCard",
       {{"status", 0}, {"position", 7}}},
      {"loot card in slot 0", MAP_POINT_TYPE_LOOT_CARD, "pass.PickUpCard", {{"status", 0}, {"position", 0}}},
      {"loot card in slot 2.5", MAP_POINT_TYPE_LOOT_CARD, "pass.PickUpCard", {{"status", 0}, {"position", 2.5}}},
      {"loot card without a slot", MAP_POINT_TYPE_LOOT_CARD, "pass.PickUpCard", {{"status", 0}}},
      {"shop refused", MAP_POINT_TYPE_SHOP, "pass.GetWildShop", nullptr},
      {"shop without goods", MAP_POINT_TYPE_SHOP, "pass.GetWildShop", {{"status", 0}}},
      {"card flip refused", MAP_POINT_TYPE_TURNCARD, "pass.EventPoint", nullptr},
      {"exchange refused", MAP_POINT_TYPE_EXCHANGE, "pass.EventPoint", nullptr},
      {"exchange without cards", MAP_POINT_TYPE_EXCHANGE, "pass.EventPoint", {{"status", 0}, {"cards", 3}}},
      {"blessing refused", MAP_POINT_TYPE_BLESS, "pass.EventPoint", nullptr},
      {"blessing of a card that is not equipped", MAP_POINT_TYPE_BLESS, "pass.EventPoint",
       {{"status", 0}, {"cardId", "b1"}, {"value", 99}}},
      {"blessing without a value", MAP_POINT_TYPE_BLESS, "pass.EventPoint", {{"status", 0}, {"cardId", "e2"}}},
      {"pandora box refused", MAP_POINT_TYPE_PANDORABOX, "pass.EventPoint", nullptr},
      {"pandora box without a result", MAP_POINT_TYPE_PANDORABOX, "pass.EventPoint",
       {{"status", 0}, {"result", {{"item", "2"}}}}},
  };
  // A backpack card that a blessing must not touch.
  scene->cardModel->addCard(squad().depot_cards, "b1", json{{"id", 1}, {"value", 3}, {"position", 1}});
  const double hp = squad().hp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The answer has to be set up before visit(), which sends the request and waits for it.
    if (c.reply.is_null()) server->refuse(c.request, 3, "不行");
    else server->queueReply(c.request, c.reply);
    // A loot card carries its id and data in the item value; the other types take a plain number.
    const json item = c.type == MAP_POINT_TYPE_LOOT_CARD ? json{{"sid", "lootX"}, {"data", {{"id", 4}}}} : json(5);
    auto p = place(c.type, item, 1);
    const int toastsBefore = toastCount();
    // All cases use ordinal 1 and so share one cache key. Starting empty makes each visit ask the
    // server, and staying empty shows that a bad reply isn't cached, so the player can try again.
    scene->shopGoodsInfo = json::object();
    scene->turnCardInfo = json::object();
    visit(p);
    EXPECT_TRUE(stays(*p));
    EXPECT_EQ(screen<DropItemsLayer>(), nullptr);
    // Asks for the base class, so any event screen left open fails the case.
    EXPECT_EQ(screen<MapEventScreen>(), nullptr);
    EXPECT_FALSE(squad().depot_cards.count("lootX"));
    EXPECT_TRUE(scene->shopGoodsInfo.empty());
    EXPECT_TRUE(scene->turnCardInfo.empty());
    if (c.type == MAP_POINT_TYPE_QUALITYBOX1 && c.reply.is_null()) {
      // Compared as a difference, since messages from earlier cases may still be on the scene.
      EXPECT_EQ(toastCount() - toastsBefore, 2) << "the chest shows the message a second time";
    }
    // The point has outlived its visit, as the case demands, so the loop removes it itself.
    grid().at(GridPos{p->x, p->y}).point.reset();
  }
  EXPECT_EQ(squad().equip_cards.at("e2")->value, 5);
  EXPECT_EQ(squad().depot_cards.at("b1")->value, 3);
  EXPECT_EQ(squad().hp, hp);
}

TEST_F(MapEventsTest, ThePickedCardFliesToTheBagAndTheBlessingUpdatesTheBag) {
  auto p = place(MAP_POINT_TYPE_LOOT_CARD, json{{"sid", "loot1"}, {"data", {{"id", 4}, {"value", 6}}}}, std::nullopt);
  scene->createLootCardPoint(p);
  // Taken before the pickup, because the cell gives up its node once the card flies.
  tw::Node* node = scene->nodesAt(toTile(GridPos{p->x, p->y})).event.get();
  ASSERT_NE(node, nullptr);
  // The start position is read after the landing; read earlier, it would be a point on the way and
  // the end position would not match.
  step(0.35f);  // the card's landing on the cell
  const tw::Vec2 start = node->getPosition();
  scene->handleMapPointEvent(p);
  // Stops as soon as the point is gone. visit() would pump further frames and the flight would be
  // partly over before it is examined.
  ASSERT_TRUE(pumpUntil([&] { return !stays(*p); }));
  // Locking the weak pointer keeps the node alive. It is removed from its parent at the end of the
  // flight, and node is still read after that.
  auto flying = scene->flyingCard.lock();
  ASSERT_EQ(flying.get(), node) << "the cell's own node flies";
  EXPECT_EQ(node->getLocalZOrder(), 99999);
  EXPECT_EQ(scene->nodesAt(toTile(GridPos{p->x, p->y})).event.get(), nullptr) << "detached from the cell";
  step(0.31f);
  step(1.f / 60);
  // The flight's offset depends on the card's drawn size: a card 100 wide and 140 high moves 667 -
  // 50 = 617 in x, and its y falls by 375 - 70 = 305.
  const tw::Size size = node->getContentSize() * node->getScale();
  EXPECT_FLOAT_EQ(node->getPosition().x, start.x + 667 - size.width / 2);
  EXPECT_FLOAT_EQ(node->getPosition().y, start.y - (375 - size.height / 2));
  EXPECT_EQ(node->getParent(), nullptr) << "removed at the end";

  // The blessing's changed card in the bag: its value label and the squad's attack.
  ASSERT_TRUE(scene->newUILayer && scene->newUILayer->card_main_layer);
  auto* bag = scene->newUILayer->card_main_layer.get();
  // The bag is filled once and closed before the blessing, so its label has to be brought up to
  // date without being opened again.
  bag->reDisplay();
  bag->exit(false);
  auto bless = place(MAP_POINT_TYPE_BLESS, 2, 1);
  visit(bless);
  ASSERT_TRUE(bag->valueLabels.count("e2"));
  EXPECT_EQ(bag->valueLabels.at("e2")->getString(), CardMainLayer::valueText(*squad().equip_cards.at("e2")));
  auto* popup = screen<DropItemsLayer>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->tipText, DropItemsLayer::kBlessText);
  EXPECT_EQ(popup->code, "99");
  EXPECT_EQ(jf::textAt(popup->card, "sid"), "e2");
}

}  // namespace

namespace {

TEST_F(MapEventsTest, PandoraOutcomesShowPlainTextCreditKnowledgeOnceAndADeadSquadFailsOnTheTap) {
  // Knowledge: credited once, the pop-up shows the tip and the value.
  auto tech = data().getTech();
  ASSERT_TRUE(tech);
  const long long before = tech->tech_point;
  // The result is an array of outcomes, here with one: the inner braces build the object, the
  // outer pair the array.
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"result", {{{"item", "7"}, {"value", 3}}}}});
  visit(place(MAP_POINT_TYPE_PANDORABOX, 4, 1));
  auto* popup = screen<DropItemsLayer>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->tipText, "你增长了知识点3");
  // The points are added when the reply arrives, before the pop-up is tapped; the check after the
  // tap guards against adding them twice, which would give 6 instead of 3.
  EXPECT_EQ(tech->tech_point, before + 3);
  popup->tapped();
  step(1.f / 60);
  EXPECT_EQ(tech->tech_point, before + 3) << "the pop-up does not credit them again";
  EXPECT_EQ(screen<DropItemsLayer>(), nullptr);

  // A server dialogue is shown as it stands, markup and all.
  const std::string text = "<color=#ff0000>红</color> [b]x[/b] %s";
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"result", {{{"item", "2"}, {"dialogue", text}}}}});
  visit(place(MAP_POINT_TYPE_PANDORABOX, 4, 2));
  popup = screen<DropItemsLayer>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->tipText, text);
  // The label is checked as well as tipText, because the widget could still alter the string it is
  // given.
  auto* tip = dynamic_cast<tw::ui::Text*>(tw::ui::Widget::find(popup, "lbl_tips"));
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->getString(), text);
  popup->tapped();

  // One hp lost at 1 hp: the tap on the pop-up runs the run's failure first.
  squad().hp = 1;
  server->queueReply("pass.EventPoint", json{{"status", 0}, {"result", {{{"item", "4"}}}}});
  visit(place(MAP_POINT_TYPE_PANDORABOX, 4, 3));
  EXPECT_EQ(squad().hp, 0);
  popup = screen<DropItemsLayer>();
  ASSERT_TRUE(popup);
  // The squad is already at 0 hp, but the failure must wait for the tap so that the player sees
  // the pop-up first.
  EXPECT_TRUE(server->requests("pass.PassFail").empty());
  popup->tapped();
  EXPECT_TRUE(scene->isPlayerDead);
  // isPlayerDead is set within the tap, whereas the request needs some pumping to reach the
  // server.
  ASSERT_TRUE(pumpUntil([&] { return server->requests("pass.PassFail").size() == 1; }));
}

TEST_F(MapEventsTest, TheChestsPopUpShowsTheNextGuideStepWhenTheGuideWaitsForIt) {
  int shown = 0;
  MapUILayer::taskShower = [&](MapScene* s) {
    EXPECT_EQ(s, scene);
    ++shown;
  };
  auto guide = data().getGuide();
  ASSERT_TRUE(guide);
  // Zero stands for no such step. This search keeps the last matching row, and the guided half of
  // the chest check runs only if there is one; the "pick_card" search keeps the first and requires
  // it.
  long long waiting = 0;
  for (const auto& [id, row] : guide->guideList)
    if (jf::textAt(row, "beforeCondition") == "close_qualityBoxLayer") waiting = id;
  visit(place(MAP_POINT_TYPE_QUALITYBOX1, 101, 1));
  ASSERT_TRUE(screen<DropItemsLayer>());
  screen<DropItemsLayer>()->tapped();  // a card: it flies off first
  // The tap starts the card's flight, and the pop-up is gone only after that time and one more
  // frame.
  step(0.35f);
  step(1.f / 60);
  EXPECT_EQ(screen<DropItemsLayer>(), nullptr);
  EXPECT_EQ(shown, 0) << "outside the tutorial";
  if (waiting) {
    // The hook fires only during the tutorial and on the waiting step, so both the flag and the
    // guide id are set; the same tap above, without them, showed nothing.
    IS_GUIDE = true;
    guide->guideId = waiting;
    visit(place(MAP_POINT_TYPE_QUALITYBOX1, 101, 2));
    ASSERT_TRUE(screen<DropItemsLayer>());
    screen<DropItemsLayer>()->tapped();
    step(0.35f);
    step(1.f / 60);
    EXPECT_EQ(shown, 1);
    IS_GUIDE = false;
  }
  // A card picked up on the step waiting for "pick_card".
  long long picking = 0;
  for (const auto& [id, row] : guide->guideList)
    if (jf::textAt(row, "beforeCondition") == "pick_card" && !picking) picking = id;
  ASSERT_NE(picking, 0);
  IS_GUIDE = true;
  guide->guideId = picking;
  // shown is 0 or 1 here, depending on whether the chest step ran, so the pickup is checked as an
  // increase of one.
  const int before = shown;
  visit(place(MAP_POINT_TYPE_LOOT_CARD, json{{"sid", "loot9"}, {"data", {{"id", 4}}}}, std::nullopt));
  IS_GUIDE = false;
  EXPECT_TRUE(squad().depot_cards.count("loot9"));
  EXPECT_EQ(shown, before + 1);
  // The hook belongs to the class and its lambda refers to this test's local variables, so it must
  // not outlast them.
  MapUILayer::taskShower = nullptr;
}

}  // namespace

namespace {

TEST_F(MapEventsTest, AWrongRiddleAnswerShowsItsPopUpWhoseCloseEmptiesTheCell) {
  auto riddle = place(MAP_POINT_TYPE_RIDDLE, 6, 1);
  visit(riddle);
  ASSERT_TRUE(screen<RiddleLayer>());
  const int right = scene->riddleInfo["1"]["effect_info"]["rightAnswer"].get<int>();
  // Both taps are wrong whatever the right answer is: with 1 they are 2 and 4, with 4 they are 1
  // and 3, otherwise 1 and 4.
  screen<RiddleLayer>()->select(right == 1 ? 2 : 1);
  screen<RiddleLayer>()->select(right == 4 ? 3 : 4);  // the last tapped answer is the one judged
  screen<RiddleLayer>()->confirm();
  // Gone without any pumping: a wrong answer is judged locally and sends nothing, as the last
  // check confirms.
  EXPECT_EQ(screen<RiddleLayer>(), nullptr);
  auto* popup = screen<DropItemsLayer>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->code, "0");
  EXPECT_EQ(popup->tipText, RiddleLayer::kWrongText);
  EXPECT_EQ(popup->title, "ui/drop/pic_special effects_false_question_pop_fighting.png");
  // The cell is emptied by closing the pop-up, not by the answer.
  EXPECT_TRUE(stays(*riddle));
  popup->tapped();
  EXPECT_FALSE(stays(*riddle));
  EXPECT_TRUE(server->requests("pass.EventPoint").empty());
}

// A plain TEST without server or scene, since dragStepDone and valueText need nothing but card
// data.
TEST(CardBagDragSteps, TheGuidesDragStepsByTheEquippedCards) {
  // Builds a card from its type, value and bonus; the active skill stays unset unless a name is
  // given.
  auto card = [](int type, double value, double add, const std::string& active = "") {
    auto c = CardData::create();
    c->type.id = type;
    c->value = value;
    c->add_value = add;
    if (!active.empty()) c->active_skill = json{{"name", active}};
    return c;
  };
  struct Case {
    const char* label;
    CardTable cards;
    bool step1, step2, step3;
  };
  // Value and bonus count together: 3 + 0 falls short of step 1, while 3 + 1 = 4 meets it. Step 2
  // is met with attack 4 and defence 4 but not with attack alone. The bonus -99999 marks a
  // cancelled card, so even a value of 9 doesn't count. Step 3 depends on the skill's name:
  // "Flame" passes and "Frozen" doesn't.
  const Case cases[] = {
      {"nothing", {}, false, false, false},
      {"attack 3", {{"a", card(1, 3, 0)}}, false, false, false},
      {"attack 3 + bonus 1", {{"a", card(1, 3, 1)}}, true, false, false},
      {"attack 4, defence 4", {{"a", card(1, 4, 0)}, {"d", card(2, 4, 0)}}, true, true, false},
      {"a cancelled attack card", {{"a", card(1, 9, -99999)}}, false, false, false},
      {"a fire skill card", {{"f", card(4, 0, 0, "Flame")}}, false, false, true},
      {"an ice skill card", {{"f", card(4, 0, 0, "Frozen")}}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CardMainLayer::dragStepDone(CardMainLayer::kDragStep1, c.cards), c.step1);
    EXPECT_EQ(CardMainLayer::dragStepDone(CardMainLayer::kDragStep2, c.cards), c.step2);
    EXPECT_EQ(CardMainLayer::dragStepDone(CardMainLayer::kDragStep3, c.cards), c.step3);
  }
  // A bonus is written after a plus sign, a zero bonus is left out, and the cancelling bonus
  // replaces the whole text with "0x".
  EXPECT_EQ(CardMainLayer::valueText(*card(1, 3, 2)), "3+2");
  EXPECT_EQ(CardMainLayer::valueText(*card(1, 3, 0)), "3");
  EXPECT_EQ(CardMainLayer::valueText(*card(1, 3, -99999)), "0x");
}

}  // namespace
