// The battle backpack over the formation scene (its opener is hidden, so the tests open it
// the scene's way) and the older team slot editor over the hub, both on the shipped layouts
// against the local server: the later carried id winning, the carried count held to the
// potion's limit, removal sending an empty list, the outside tap hiding the grid first, "USE"
// sending nothing, a refused change; the editor's fifth hero, its refill order, its body and
// its copy written to the task slots only once the server accepts.
#include <gtest/gtest.h>

#include "core/global_vars.h"
#include "data/depot/depot_models.h"
#include "formation/bag_layer.h"
#include "formation_test_support.h"
#include "platform/ui/text.h"
#include "run/edit_team_layer.h"
#include "ui/material_item_layer.h"

namespace formationtest {
namespace {

// The two potions differ in both held count and limit, so a test can tell which of the two numbers
// a cell shows.
class BagTest : public FormationTest {
 protected:
  void SetUp() override {
    FormationTest::SetUp();
    // Two potions held: 20041 five times (limit 3), 20042 once (limit 2).
    data().getPropDepot()->add(20041, 5);
    data().getPropDepot()->add(20042, 1);
  }
  // The mode picks the player's list: 1 is taskBackpack, 3 arenaBackpack and 5 colosseumBackpack.
  // Fill that list before the call, since the bag reads it while opening. The returned pointer
  // does not own the bag; the scene does, so it must not be used once the bag has closed.
  BagLayer* openBag(int mode, const std::string& status, BagLayer::CloseAction onClose = {},
                    BagLayer::UseAction onUse = {}) {
    auto* s = push(FormationScene::createPVE(1));
    auto bag = BagLayer::create(mode, std::move(onClose), status, nullptr, std::move(onUse));
    s->addChild(bag, 20000);
    step(0.15f);
    return bag.get();
  }
  // A missing cell and a hidden label both give an empty text, so a test has to assert the cell
  // first for "" to mean a hidden count.
  static std::string countOf(MaterialItemLayer* cell) {
    return cell && cell->countLabel()->isVisible() ? cell->countLabel()->getString() : "";
  }
  // Looks the bag up by name, which stays valid after the bag has been destroyed, unlike the
  // pointer from openBag.
  bool gone() { return !director()->getRunningScene()->getChildByName("BagLayer"); }
};

// The bag holds one potion. Of 20041, 20042 and 20001 the first is replaced by the second and the
// third is skipped, so carried has one entry. Closing then sends and stores the list as [20042],
// which drops the other two ids from the player's list as well.
TEST_F(BagTest, TheLaterCarriedIdWinsAndClosingSendsOnlyIt) {
  player().taskBackpack = {20041, 20042, 20001};
  json closed;
  auto* b = openBag(1, "NOUSE", [&](const json& list) { closed = list; });
  ASSERT_EQ(b->carried.size(), 1u);
  EXPECT_EQ(b->carried[0]["id"], 20042) << "20001 has no potion type and is skipped";
  auto* cell = dynamic_cast<MaterialItemLayer*>(b->page1->getChildByName("药剂item"));
  ASSERT_TRUE(cell);
  EXPECT_EQ(countOf(cell), "") << "a count of 1 shows no number";
  EXPECT_FALSE(b->categoryButtons[0]->isVisible());
  play("tap @btn_bag\nframes 2");
  ASSERT_TRUE(framesUntil([&] { return gone(); }));
  auto sent = server->requests("ChangeTaskBackpack");
  ASSERT_EQ(sent.size(), 1u);
  // In nlohmann::json a braced number makes a one-element array, so this compares with [20042] and
  // not with the plain number.
  EXPECT_EQ(sent[0].body["newBackpack"], (json{20042}));
  EXPECT_EQ(player().taskBackpack, (json{20042}));
  EXPECT_EQ(closed, (json{20042}));
}

TEST_F(BagTest, ACountAboveTheLimitShowsTheLimitAndRemovalSendsAnEmptyList) {
  player().arenaBackpack = {20041};
  // The start value is neither null nor an array, so the final comparison with an empty list
  // passes only if the callback really ran.
  json closed = "never";
  auto* b = openBag(3, "NOUSE", [&](const json& list) { closed = list; });
  auto* cell = dynamic_cast<MaterialItemLayer*>(b->page1->getChildByName("药剂item"));
  ASSERT_TRUE(cell);
  EXPECT_EQ(countOf(cell), "3") << "5 held, limit 3";
  play("tap " + pt(centreOf(cell)) + "\nframes 2");
  ASSERT_TRUE(b->isGridShown());
  ASSERT_EQ(b->gridCells.size(), 2u);
  EXPECT_EQ(countOf(b->gridCells[0]), "5") << "the grid shows what is held";
  EXPECT_EQ(b->grid->getContentSize().height, 135) << "five or fewer potions: one row";
  // The remove button, then a tap beside the panel hides the grid first and leaves it open.
  auto* remove = cell->getChildByName("btn_remove");
  ASSERT_TRUE(remove);
  play("tap " + pt(centreOf(remove)) + "\nframes 2");
  // Removal leaves a null in the slot and does not shorten carried, so index 0 stays readable. The
  // category button takes the place of the potion's cell.
  EXPECT_TRUE(b->carried[0].is_null());
  EXPECT_TRUE(b->categoryButtons[0]->isVisible());
  play("tap 100 700\nframes 2");
  EXPECT_FALSE(b->isGridShown());
  EXPECT_FALSE(gone());
  // Taking a potion out is a local change; the request waits until the bag closes.
  EXPECT_TRUE(server->requests().empty());
  // The category button opens the grid again; a pick carries the lesser of count and limit.
  play("tap " + pt(centreOf(b->categoryButtons[0])) + "\nframes 2");
  ASSERT_TRUE(b->isGridShown());
  play("tap " + pt(centreOf(b->gridCells[1])) + "\nframes 2");
  EXPECT_EQ(b->carried[0]["id"], 20042);
  play("tap " + pt(centreOf(b->page1->getChildByName("药剂item")->getChildByName("btn_remove"))) + "\nframes 2");
  // While the grid is shown an outside tap is spent on hiding it, so a second tap is sent to close
  // the bag.
  play("tap 100 700\nframes 2\ntap 100 700\nframes 2");
  ASSERT_TRUE(framesUntil([&] { return gone(); }));
  auto sent = server->requests("ChangeArenaBackpack");
  ASSERT_EQ(sent.size(), 1u);
  // The null slot is left out of the body: the server gets [] and not [null], and the player's
  // list and the callback receive the same empty list.
  EXPECT_EQ(sent[0].body["newBackpack"], json::array());
  EXPECT_EQ(player().arenaBackpack, json::array());
  EXPECT_EQ(closed, json::array());
}

// In USE mode a tap on the carried potion passes its entry to onUse and opens no grid. There is no
// remove button, and closing neither sends a request nor calls onClose, so the carried list cannot
// change from here.
TEST_F(BagTest, UseModeHandsThePotionOverAndSendsNothing) {
  player().colosseumBackpack = {20041};
  bool closedCalled = false;
  json used;
  auto* b = openBag(5, "USE", [&](const json&) { closedCalled = true; }, [&](const json& p) { used = p; });
  auto* cell = b->page1->getChildByName("药剂item");
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->getChildByName("btn_remove"));
  play("tap " + pt(centreOf(cell)) + "\nframes 2");
  EXPECT_EQ(used["id"], 20041);
  EXPECT_FALSE(b->isGridShown());
  play("tap " + pt(centreOf(b->categoryButtons[0])) + "\nframes 2");
  EXPECT_FALSE(b->isGridShown()) << "the category button does nothing in USE mode";
  play("tap @btn_bag\nwait 0.2");
  EXPECT_TRUE(gone());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_FALSE(closedCalled);
}

TEST_F(BagTest, ARefusedChangeKeepsTheOldListAndThePanelOpen) {
  server->refuse("ChangeColosseumBackpack", 4, "背包错误");
  player().colosseumBackpack = {20041};
  auto* b = openBag(5, "NOUSE");
  play("tap " + pt(centreOf(b->page1->getChildByName("药剂item")->getChildByName("btn_remove"))) + "\nframes 2");
  play("tap @btn_bag");
  // The request count rises before the refusal has been handled. Waiting for isClosing() to turn
  // false as well shows that the bag took in the reply and can be closed again.
  ASSERT_TRUE(framesUntil([&] { return server->requests("ChangeColosseumBackpack").size() == 1 && !b->isClosing(); }));
  // A few more frames give a late removal the chance to show before the bag is checked.
  play("frames 5");
  EXPECT_FALSE(gone());
  EXPECT_EQ(player().colosseumBackpack, (json{20041}));
}

TEST_F(BagTest, SwipingToThePageTwoHidesTheGridAndTheFrame) {
  auto* b = openBag(1, "NOUSE");
  play("tap " + pt(centreOf(b->categoryButtons[0])) + "\nframes 2");
  ASSERT_TRUE(b->isGridShown());
  EXPECT_TRUE(b->page1->getChildByName("img_1")->isVisible());
  // The pager is driven directly, and the 0.3 second wait outlasts the 0.1 second scroll, so the
  // checks see the finished page change.
  b->pager->scrollToPage(1, 0.1f);
  play("wait 0.3");
  EXPECT_FALSE(b->isGridShown());
  EXPECT_FALSE(b->page1->getChildByName("img_1")->isVisible());
  EXPECT_TRUE(b->btnRight->isVisible());
  EXPECT_FALSE(b->btnLeft->isVisible());
}

// Derives from FormationTest and not from BagTest, so the two potions are not added to the depot.
class EmptyDepotBagTest : public FormationTest {};

TEST_F(EmptyDepotBagTest, WithNoPotionTheGridOpensEmptyAndOneRowHigh) {
  auto* s = push(FormationScene::createPVE(1));
  s->showBag(false);
  step(0.15f);
  auto* b = dynamic_cast<BagLayer*>(s->getChildByName("BagLayer"));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->carried[0].is_null()) << "the fixture's carried props are no potions";
  // Read before the grid first opens, because opening changes the height. Each opening must work
  // from this first value: a height of 400 gives 240 every time, whereas halving the current
  // height would give 160 on the second opening.
  const float first = b->itemBg->getContentSize().height;
  play("tap " + pt(centreOf(b->categoryButtons[0])) + "\nframes 2");
  ASSERT_TRUE(b->isGridShown());
  EXPECT_EQ(b->grid->getItemCount(), 0u);
  EXPECT_EQ(b->grid->getContentSize().height, 135);
  EXPECT_FLOAT_EQ(b->itemBg->getContentSize().height, first / 2 + 40);
  play("tap " + pt(centreOf(b->categoryButtons[0])) + "\nframes 2");
  EXPECT_FALSE(b->isGridShown()) << "the same button closes it";
  play("tap " + pt(centreOf(b->categoryButtons[0])) + "\nframes 2");
  EXPECT_FLOAT_EQ(b->itemBg->getContentSize().height, first / 2 + 40) << "it keeps that height";
}

// Parent of the editor in these tests. It counts updateUI calls, which tells an accepted change
// (1) from a refused one (0).
class HostLayer : public tw::Layer, public EditTeamHost {
 public:
  void updateUI() override { ++updates; }
  int updates = 0;
};

class SlotEditorTest : public FormationTest {
 protected:
  // Set heroes() and drivers() before calling this, as the editor copies the slots when it opens.
  // One frame runs before a test reads cell positions. The editor is owned by the host, so the
  // pointer is good only until the editor closes.
  EditTeamLayer* openEditor() {
    host = std::make_shared<HostLayer>();
    director()->getRunningScene()->addChild(host, UI_ZORDER);  // over the hub's bottom bar, as pop-ups are
    auto e = EditTeamLayer::create();
    host->addChild(e);
    step(1.f / 60);
    return e.get();
  }
  // Finds the cell by hero id and not by its place in the list, so tests do not depend on the
  // order of the cells.
  tw::Vec2 iconOf(EditTeamLayer* e, long long id) {
    auto* cell = tw::ui::find<tw::ui::Widget>(e, "hero_cell_" + std::to_string(id));
    return centreOf(tw::ui::find<tw::ui::Widget>(cell, "Image_icon"));
  }
  std::shared_ptr<HostLayer> host;
};

TEST_F(SlotEditorTest, AFifthHeroChangesNothingSlotTwoRefillsFirstAndNoHeroStandsTwice) {
  heroes().erase("10");  // the world's four heroes, without the debug menu's hero
  heroes()["4"] = {{"id", 4}, {"lv", 2}};
  // Key 5 is no team slot for the editor: its copy holds keys 1 to 4, as the comparison below
  // shows. Hero 5 is in the team through slot 4, which leaves hero 4 as the one without a place.
  drivers() = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}, {"5", 5}};
  auto* e = openEditor();
  EXPECT_EQ(e->heroCells.size(), 5u);
  play("tap " + pt(iconOf(e, 4)) + "\nframes 2");
  EXPECT_EQ(e->slots, (json{{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}})) << "four placed: a fifth changes nothing";
  auto* remove2 = tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(e, "Panel_slave_2"), "Button_remove");
  play("tap " + pt(centreOf(remove2)) + "\nframes 2");
  EXPECT_FALSE(e->slots.contains("2"));
  EXPECT_EQ(drivers()["2"], 2) << "the editor works on a copy";
  // Slot 2 is free at this point, so the tap is turned down because hero 1 is already placed and
  // not because the team is full.
  play("tap " + pt(iconOf(e, 1)) + "\nframes 2");
  EXPECT_FALSE(e->slots.contains("2")) << "hero 1 already stands in slot 1";
  play("tap " + pt(iconOf(e, 4)) + "\nframes 2");
  EXPECT_EQ(e->slots["2"], 4) << "slot 2 refills before any higher slot";
  EXPECT_TRUE(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(e, "hero_cell_4"), "Panel_selected")->isVisible());
}

// The body has an entry for each of the four slots, with 0 for an empty one: slots 1 and 3 filled
// gives [1, 0, 3, 0]. Key 5 of drivers() is not sent.
TEST_F(SlotEditorTest, ConfirmSendsFourEntriesAndWritesTheSlotsOnlyOnceAccepted) {
  drivers() = {{"1", 1}, {"3", 3}, {"5", 5}};
  server->refuse("ChangeTaskPosition", 3, "不行");
  auto* e = openEditor();
  play("tap @Button_confirm");
  // With nothing pending the refusal has arrived, so the host's count of 0 and the open editor are
  // results and not just an early look.
  ASSERT_TRUE(framesUntil([&] { return server->requests("ChangeTaskPosition").size() == 1 && client->pending() == 0; }));
  play("frames 5");
  EXPECT_EQ(server->requests("ChangeTaskPosition")[0].body["teamInfo"], (json{1, 0, 3, 0}));
  EXPECT_EQ(host->updates, 0);
  ASSERT_TRUE(host->getChildByName("EditTeamLayer")) << "a refusal leaves the editor open";
  play("wait 1.2\ntap " + pt(iconOf(e, 2)) + "\nframes 2\ntap @Button_confirm");  // once the toast has gone
  ASSERT_TRUE(framesUntil([&] { return !host->getChildByName("EditTeamLayer"); }));
  EXPECT_EQ(server->requests("ChangeTaskPosition").back().body["teamInfo"], (json{1, 2, 3, 0}));
  // Accepting writes hero 2 into drivers(). Slot 4, sent as 0, gets no key, and key 5 keeps its
  // value because it lies outside the editor's slots.
  EXPECT_EQ(drivers(), (json{{"1", 1}, {"2", 2}, {"3", 3}, {"5", 5}}));
  EXPECT_EQ(host->updates, 1);
}

// Four heroes remain and five are added, nine in all. With four cells to a row that takes three
// rows, the last holding one cell.
TEST_F(SlotEditorTest, NineHeroesGiveThreeRowsAndTheInnerAreaGrows) {
  heroes().erase("10");  // the world's four heroes, without the debug menu's hero
  for (long long id : {4, 6, 7, 8, 101}) heroes()[std::to_string(id)] = {{"id", id}, {"lv", 1}};
  auto* e = openEditor();
  ASSERT_EQ(e->heroCells.size(), 9u);
  // The height needs the size of the step, while the position check below uses it with its sign,
  // which gives the direction in which rows follow each other.
  const float rowStep = std::fabs(e->rowStep);
  EXPECT_GE(e->scroll->getInnerContainerSize().height, 3 * rowStep);
  // Index 8 opens the third row (8 / 4 = 2), two steps from index 0. Indexes 5 and 1 share a
  // column, since 5 - 4 = 1.
  EXPECT_FLOAT_EQ(e->heroCells[8]->getPosition().y, e->heroCells[0]->getPosition().y + 2 * e->rowStep);
  EXPECT_FLOAT_EQ(e->heroCells[5]->getPosition().x, e->heroCells[1]->getPosition().x);
}

}  // namespace
}  // namespace formationtest
