// The card widgets and the run's card bag on a map scene started from the local server's
// "StartTask" cards (real resources, the tutorial map, the manual clock, loopback): what each
// widget shows by card type, the bag opened from the head-up display and played by input
// scripts (swaps, skill cards, flips, the full view, paging), the exact save body, refused and
// cancelled saves, the recompute, decompose and every use effect against the server's replies,
// the tutorial's rules and the backpack packed on reopening. TW_SHOTS=out writes pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../core/net_fixture.h"
#include "../support/input_script.h"
#include "run_test_support.h"
#include "core/net_ui.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "platform/render/application.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "run/small_card_layer.h"
#include "ui/screen_hooks.h"
#include "ui/guide_model.h"

namespace {

using runtest::json;
using runtest::worldReply;

CardPtr serverCard(const std::string& sid, const json& data) { return CardData::fromServer(sid, data); }

// Drops the alpha, so colour checks don't depend on a label's opacity.
tw::Color3B rgb(tw::Color4B c) { return tw::Color3B{c.r, c.g, c.b}; }

// Converts the middle of the node's own area to world coordinates, so the point stays right inside
// moved, scaled or scrolled parents and can be used as a touch position.
tw::Vec2 centre(const tw::Node* n) {
  const tw::Size s = n->getContentSize();
  return n->convertToWorldSpace(tw::Vec2{s.width / 2, s.height / 2});
}

// Writes a point in the form the input scripts take, with the fractions cut off: (12.7, 40.2)
// becomes "12 40".
std::string pos(tw::Vec2 p) {
  return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
}

// Each test starts with a loaded run, an open map scene and its bag still hidden. The slot helpers
// read the bag's own nodes, so they show what the bag holds now and not what the squad holds; the
// two differ until a save is accepted.
class CardBagTest : public runtest::RunServerTest {
 protected:
  // The order matters. The start cards go into the model before the map loads, and the skill card
  // joins the squad before the scene opens, because the bag is made with the scene over copies of
  // the squad's cards.
  void SetUp() override {
    runtest::RunServerTest::SetUp();
    IS_GUIDE = false;
    const json start = worldReply("StartTask");
    data().getCard()->setStartCards(start);
    ASSERT_TRUE(run().loadMap("10100", "10100", start)) << run().lastError();
    Team& team = *run().leftTeam;
    // An active skill card in the backpack's last slot.
    ASSERT_TRUE(data().getCard()->addCard(team.depot_cards, "k1", json{{"id", 20}, {"position", 6}}));
    scene = open();
    ASSERT_NE(scene, nullptr);
    // These pointers don't own anything; they are good only while the scene keeps its display and
    // its bag.
    ui = scene->newUILayer.get();
    ASSERT_NE(ui, nullptr);
    bag = ui->card_main_layer.get();
    ASSERT_NE(bag, nullptr);
  }
  // Runs even when a test stopped at a failed assertion. The task hook may still refer to locals
  // of that finished test, so it is cleared before the base class tears down the scene.
  void TearDown() override {
    IS_GUIDE = false;
    MapUILayer::taskShower = nullptr;
    runtest::RunServerTest::TearDown();
  }
  // A fatal failure inside the script ends only this helper and not the calling test, so the tests
  // check the state themselves after playing.
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 1200, nullptr));
  }
  // The area is compared as text, since two equal names need not share one address. An unknown
  // slot number throws instead of giving a wrong position.
  tw::Vec2 slot(const char* area, int k) {
    auto& p = std::string(area) == CardMainLayer::kEquipPanel ? bag->panel_equip : bag->panel_depot;
    return centre(p.card_slot.at(k));
  }
  // Looks the slot up without creating an entry, so asking about an empty slot leaves the bag's
  // map unchanged and gives null.
  CardPtr at(const char* area, int k) {
    auto& p = std::string(area) == CardMainLayer::kEquipPanel ? bag->panel_equip : bag->panel_depot;
    auto it = p.nodes.card.find(k);
    return it == p.nodes.card.end() ? nullptr : it->second.card;
  }
  // An empty slot gives an empty string, so a comparison fails readably instead of reading through
  // a null card.
  std::string sidAt(const char* area, int k) {
    auto c = at(area, k);
    return c ? c->sid : "";
  }
  static GameData& data() { return GameData::getInstance(); }

  MapScene* scene = nullptr;
  MapUILayer* ui = nullptr;
  CardMainLayer* bag = nullptr;
};

constexpr const char* E = CardMainLayer::kEquipPanel;
constexpr const char* D = CardMainLayer::kDepotPanel;

// ---- widgets ----

TEST_F(CardBagTest, WidgetsShowTheirPartsByCardType) {
  // Lives through the whole test; a widget asking for a layout node that isn't there shows up in
  // the check near the end.
  tw::ui::LookupCollector lookups;
  // The two bonuses cover both texts: a value of 2 is shown as "+2", a value of 0 as "变为0". The
  // card after it has a negative value, which brings its own minus sign.
  auto attack = serverCard("a", json{{"id", 1}, {"value", 3}, {"attr", json::array({json{{"id", 1}, {"value", 2}}, json{{"id", 13}, {"value", 0}}})}});
  auto minus = serverCard("m", json{{"id", 2}, {"value", 4}, {"attr", json::array({json{{"id", 5}, {"value", -1}}})}});
  auto twoFaced = serverCard("t", json{{"id", 6}, {"value", 4}, {"canTurn", true}});
  auto passive = serverCard("p", json{{"id", 14}, {"canTurn", true}});
  auto use = serverCard("u", json{{"id", 31}});
  auto skill = serverCard("s", json{{"id", 20}});
  auto carrying = serverCard("c", json{{"id", 1}, {"value", 5}, {"skills", 23}});
  auto odd = serverCard("o", json{{"id", 1}, {"value", 7}});
  for (auto* c : {&attack, &minus, &twoFaced, &passive, &use, &skill, &carrying, &odd}) ASSERT_TRUE(*c);
  carrying->active_skill["power"] = 50;
  carrying->active_skill["max_power"] = 100;
  // Set after creation, so the card is built normally as an attack card and only then gets a type
  // that the widgets don't know.
  odd->type.id = 9;
  // The condition texts come from the cards themselves, so the expected rows follow the data
  // tables.
  const std::string only = attack->additive_attribute.at(0).condition;
  const std::string first = attack->additive_attribute.at(1).condition;

  // An empty row text means that the row must be hidden, and an empty description that none is
  // checked. The colour counts only where a value or a category is shown.
  struct Case {
    const char* label;
    CardPtr card;
    bool value, category, rotate, bar, skillPanel, bonusMark;
    tw::Color3B dark;
    std::string valueText, row1, row2, desc;
    float percent;
  };
  const tw::Color3B red{200, 84, 81}, blue{65, 104, 192}, yellow{199, 110, 37}, purple{138, 70, 150};
  const Case cases[] = {
      {"attack, two bonuses", attack, true, true, false, false, false, true, red, "3", only + "+2", first + "变为0", "", 0},
      {"defend, a bonus below 0", minus, true, true, false, false, false, true, blue, "4", minus->additive_attribute[0].condition + "-1", "", "", 0},
      {"two-faced", twoFaced, true, true, true, false, false, false, red, "4", "", "", "", 0},
      {"passive with a back side", passive, false, true, false, false, false, false, yellow, "", "", "", skillDescription(passive->passive_skill), 0},
      {"use effect", use, false, true, false, false, false, false, purple, "", "", "", skillDescription(use->use_effect), 0},
      {"active skill card", skill, false, false, false, false, true, false, {}, "", "", "", skillDescription(skill->active_skill), 0},
      {"carries a skill at 50 of 100", carrying, true, true, false, true, true, false, red, "5", "", "", "", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto big = BigCardLayer::create(c.card);
    auto small = SmallCardLayer::create(c.card);
    EXPECT_TRUE(big->panel_item->isVisible());
    EXPECT_EQ(big->panel_value->isVisible(), c.value);
    EXPECT_EQ(big->panel_category->isVisible() && big->label_name->isVisible(), c.category);
    EXPECT_EQ(big->image_rotate->isVisible(), c.rotate);
    EXPECT_EQ(small->image_rotate->isVisible(), c.rotate);
    EXPECT_EQ(big->panel_progress_bar->isVisible(), c.bar);
    EXPECT_EQ(big->panel_active_skill->isVisible(), c.skillPanel);
    EXPECT_EQ(small->image_additive_attributes->isVisible(), c.bonusMark);
    EXPECT_EQ(small->panel_value->isVisible(), c.value);
    // No bag has worked out bonuses for these cards, so the added value and the cross have to stay
    // hidden beside the base value.
    if (c.value) {
      EXPECT_EQ(big->label_default_value->getString(), c.valueText);
      EXPECT_EQ(rgb(big->label_default_value->getTextColor()), c.dark);
      EXPECT_EQ(small->label_default_value->getString(), c.valueText);
      EXPECT_FALSE(big->label_add_value->isVisible());
      EXPECT_FALSE(big->image_cross->isVisible());
    }
    if (c.category) { EXPECT_EQ(rgb(big->label_name->getTextColor()), c.dark); }
    EXPECT_EQ(big->rows[0].panel->isVisible(), !c.row1.empty());
    EXPECT_EQ(big->rows[1].panel->isVisible(), !c.row2.empty());
    if (!c.row1.empty()) { EXPECT_EQ(big->rows[0].label->getString(), c.row1); }
    // Only the bonus that sets a value to 0 comes second here, and it is drawn green, while the
    // ordinary bonus in the first row is white.
    if (!c.row2.empty()) {
      EXPECT_EQ(big->rows[1].label->getString(), c.row2);
      EXPECT_EQ(rgb(big->rows[1].label->getTextColor()), (tw::Color3B{0, 255, 0}));
    }
    if (!c.row1.empty() && c.card == attack) { EXPECT_EQ(rgb(big->rows[0].label->getTextColor()), (tw::Color3B{255, 255, 255})); }
    EXPECT_FALSE(big->rows[0].check->isVisible());
    if (!c.desc.empty()) {
      // Which label takes the description depends on the card's kind, so any visible one of the
      // three may hold it.
      const bool any = (big->label_passive->isVisible() && big->label_passive->getString() == c.desc) ||
                       (big->label_use_effect->isVisible() && big->label_use_effect->getString() == c.desc) ||
                       (big->label_active->isVisible() && big->label_active->getString() == c.desc);
      EXPECT_TRUE(any);
      EXPECT_EQ(c.desc.find("Value"), std::string::npos) << "the figure is written in: " << c.desc;
    }
    if (c.bar) { EXPECT_FLOAT_EQ(big->progress->getPercent(), c.percent); }
    EXPECT_EQ(small->image_active_skill->isVisible(), c.skillPanel);
  }
  // A type outside 1 to 5 keeps the layouts as laid out.
  auto big = BigCardLayer::create(odd);
  // The cast picks the overload for a plain card pointer. A null card leaves the layout as loaded,
  // which gives the state to compare the unknown type with.
  auto fresh = BigCardLayer::create(static_cast<const CardData*>(nullptr));
  EXPECT_EQ(big->label_default_value->getString(), fresh->label_default_value->getString());
  EXPECT_EQ(big->panel_progress_bar->isVisible(), fresh->panel_progress_bar->isVisible());
  EXPECT_EQ(big->image_rotate->isVisible(), fresh->image_rotate->isVisible());
  // 33 of 64 is 51.56 and is cut to 51. Without a maximum the result is 0, so a missing field
  // never leads to a division by zero.
  EXPECT_EQ(BigCardLayer::powerPercent(json{{"power", 33}, {"max_power", 64}}), 51.f);
  EXPECT_EQ(BigCardLayer::powerPercent(json{{"power", 5}}), 0.f);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();

  // A picture of every widget kind.
  bag->reDisplay();
  step(1.f / 60);
  auto row = tw::Node::create();
  float x = 10;
  for (const Case& c : cases) {
    auto w = BigCardLayer::create(c.card);
    w->setScale(0.8f);
    w->setPosition(tw::Vec2{x, 400});
    auto s = SmallCardLayer::create(c.card);
    s->setPosition(tw::Vec2{x, 100});
    row->addChild(w);
    row->addChild(s);
    x += 188;
  }
  // Hidden so that the bag doesn't lie in the picture with the row of widgets.
  bag->setVisible(false);
  scene->addChild(row, 1000);
  step(1.f / 60);
  EXPECT_TRUE(shot("card_widgets"));
  row->removeFromParent();
}

// ---- the bag by input scripts ----

TEST_F(CardBagTest, DragsSwapsSkillsFlipsAndTheSaveBody) {
  Team& team = *run().leftTeam;
  // Added to the squad after the bag was made, so opening has to meet it and skip it. It must not
  // appear in a slot or in the save body, yet the squad must still hold it after the save.
  auto own = data().getCard()->addCard(team.equip_cards, MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID, json{{"id", 14}});
  ASSERT_TRUE(own);
  ASSERT_TRUE(bag->panel_depot.card_slot.size() >= 6u);
  play("wait 0.1\ntap @btn_bag\nwait 0.3");
  ASSERT_TRUE(bag->isVisible());
  EXPECT_TRUE(bag->touchEnabled);
  for (const auto& [k, item] : bag->panel_equip.nodes.card) EXPECT_NE(item.card->sid, MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID);
  EXPECT_TRUE(shot("card_bag"));
  ASSERT_EQ(sidAt(D, 1), "b1");
  ASSERT_EQ(sidAt(E, 7), "e3");

  // A backpack attack card onto an equipped defend card: they swap, drawn big at 0.7 and small.
  play("drag " + pos(slot(D, 1)) + " " + pos(slot(E, 7)) + " 0.3\nwait 0.1");
  ASSERT_EQ(sidAt(E, 7), "b1");
  ASSERT_EQ(sidAt(D, 1), "e3");
  // The widget's class tells how a card is drawn: equipped cards use the big one scaled to 0.7,
  // backpack cards the small one. A swap therefore has to rebuild both nodes and not just exchange
  // them.
  EXPECT_TRUE(dynamic_cast<BigCardLayer*>(bag->panel_equip.nodes.card.at(7).node));
  EXPECT_FLOAT_EQ(bag->panel_equip.nodes.card.at(7).node->getScale(), 0.7f);
  EXPECT_TRUE(dynamic_cast<SmallCardLayer*>(bag->panel_depot.nodes.card.at(1).node));
  EXPECT_FALSE(bag->dragging_card.active());

  // The backpack pages down to show slot 6 (the skill card).
  play("tap @Button_page_down\nwait 0.7");
  // Makes sure that the skill card is where the next drags start, since the slot only comes into
  // view after the paging.
  ASSERT_EQ(sidAt(D, 6), "k1");
  // An equipped card onto the backpack's skill card goes back to its slot.
  play("drag " + pos(slot(E, 2)) + " " + pos(slot(D, 6)) + " 0.3\nwait 0.1");
  EXPECT_EQ(sidAt(E, 2), "e2");
  EXPECT_EQ(sidAt(D, 6), "k1");
  // The skill card onto an empty equip slot goes back too.
  ASSERT_FALSE(at(E, 4));
  play("drag " + pos(slot(D, 6)) + " " + pos(slot(E, 4)) + " 0.3\nwait 0.1");
  EXPECT_FALSE(at(E, 4));
  EXPECT_EQ(sidAt(D, 6), "k1");
  // Onto the equipped attack card that carries a skill: it takes the skill, the old one covered.
  const std::string oldSkill = jf::textAt(at(E, 6)->active_skill, "sid");
  // The card starts with a skill recorded under its own sid. This is why the save body later names
  // e5 as the covered skill of e5.
  ASSERT_EQ(oldSkill, "e5");
  play("drag " + pos(slot(D, 6)) + " " + pos(slot(E, 6)) + " 0.3\nwait 0.1");
  // Merging uses the skill card up: it leaves its slot and won't be listed in either area when the
  // bag is saved.
  EXPECT_FALSE(at(D, 6)) << "the skill card left the bag";
  ASSERT_EQ(sidAt(E, 6), "e5");
  EXPECT_EQ(jf::textAt(at(E, 6)->active_skill, "sid"), "k1");
  auto* carrier = dynamic_cast<BigCardLayer*>(bag->panel_equip.nodes.card.at(6).node);
  ASSERT_TRUE(carrier);
  EXPECT_TRUE(carrier->panel_progress_bar->isVisible());

  // A release at the origin shows the full view; a tap on the panel puts the card back.
  play("tap " + pos(slot(E, 2)) + "\nwait 0.1");
  EXPECT_TRUE(bag->is_in_full_scene);
  EXPECT_TRUE(bag->panel_full_scene.all->isVisible());
  // This card has no use effect and no second side, so the full view offers neither button.
  EXPECT_FALSE(bag->btn_use->isVisible());
  EXPECT_FALSE(bag->btn_rotate->isVisible());
  EXPECT_TRUE(shot("card_bag_full_view"));
  play("tap 300 100\nwait 0.1");
  EXPECT_FALSE(bag->is_in_full_scene);
  EXPECT_EQ(sidAt(E, 2), "e2");

  // A flip-mark tap flips the two-faced card in its slot without a pick-up.
  play("tap @Button_page_up\nwait 0.7");
  ASSERT_EQ(sidAt(D, 3), "b3");
  auto* face = dynamic_cast<CardWidgetBase*>(bag->panel_depot.nodes.card.at(3).node);
  // The mark has to be visible before it is tapped; otherwise the tap would land on the card and
  // pick it up.
  ASSERT_TRUE(face && face->image_rotate->isVisible());
  play("tap " + pos(centre(face->image_rotate)) + "\nwait 0.1");
  EXPECT_FALSE(bag->dragging_card.active());
  EXPECT_FALSE(bag->is_in_full_scene);
  ASSERT_TRUE(at(D, 3));
  // The two faces of this card are the ids 6 and 7; one flip leads from the first to the second.
  EXPECT_EQ(at(D, 3)->id, "7");

  // A pick-up lowers the attack label at once.
  const double before = std::stod(bag->lbl_atk->getString());
  // The card counts with its base value plus its bonus, and the label has to fall by exactly that
  // sum while the card is in hand.
  const double value = at(E, 7)->value + at(E, 7)->add_value;
  // The events are sent one by one, because the label has to be read between the press and the
  // release, which a script line can't do.
  director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, 0, slot(E, 7)));
  EXPECT_TRUE(bag->dragging_card.active());
  EXPECT_DOUBLE_EQ(std::stod(bag->lbl_atk->getString()), before - value);
  // A release at the origin opens the full view, so the tap after it is needed to lay the card
  // back and restore the sum.
  director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchEnded, 0, slot(E, 7)));
  play("tap 300 100\nwait 0.1");
  EXPECT_DOUBLE_EQ(std::stod(bag->lbl_atk->getString()), before);

  // A backpack card held below the backpack: one page toward the end a second later, also
  // when the finger was lifted (the release there shows the card in full).
  auto* view = bag->panel_depot.scroll;
  const float top = view->getInnerContainerPosition().y;
  // A point 30 units under the lower edge of the list, outside the backpack but still near enough
  // to ask for paging.
  const tw::Vec2 below = view->convertToWorldSpace(tw::Vec2{view->getContentSize().width / 2, -30});
  play("drag " + pos(slot(D, 2)) + " " + pos(below) + " 0.2");
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top) << "not before the second";
  // Enough for the pending second to pass and for the scrolling to get under way.
  play("wait 1.8");
  // The container moves up when the list goes toward its end, so a greater y means a later page.
  EXPECT_GT(view->getInnerContainerPosition().y, top);
  play("tap 300 100\nwait 0.1");
  EXPECT_EQ(sidAt(D, 2), "b2");

  // Closing: one save, its body exactly.
  server->clearRequests();
  play("tap @Button_close\nwait 0.1");
  ASSERT_TRUE(frames([&] { return !bag->isVisible(); }));
  const auto bodies = this->bodies("pass.EquipmentCard");
  ASSERT_EQ(bodies.size(), 1u);
  // Each area maps a card's sid to its slot. b1 and e3 have changed places, and k1 is in neither
  // list because e5 took it over. "turn" gives the face that b3 now shows, "skills" the new skill
  // of e5 and "coverSkills" the one it replaced. The exclusive passive card is left out.
  EXPECT_EQ(bodies[0], (json{{"cards", {{"e1", 1}, {"e2", 2}, {"e4", 3}, {"e5", 6}, {"b1", 7}}},
                             {"bagCards", {{"e3", 1}, {"b2", 2}, {"b3", 3}, {"b4", 4}, {"b5", 5}}},
                             {"turn", {{"b3", "7"}}},
                             {"skills", {{"e5", "k1"}}},
                             {"coverSkills", {{"e5", "e5"}}}}));
  // The squad takes over the new layout only with the accepted save, and it keeps the exclusive
  // card that was never sent.
  EXPECT_TRUE(team.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID));
  EXPECT_TRUE(team.equip_cards.count("b1"));
  EXPECT_TRUE(team.depot_cards.count("e3"));
  EXPECT_FALSE(team.depot_cards.count("k1"));
  // The flips were sent with the save, so they must not be sent again with the next one.
  EXPECT_TRUE(bag->turn_cards.empty());
}

TEST_F(CardBagTest, FlippedTwiceSendsTheFirstFaceAndEmptyFieldsAreLeftOut) {
  bag->reDisplay();
  // Loops over a copy, because picking up and putting down change the map that is being walked.
  for (const auto& [k, item] : std::map<int, CardBagItem>(bag->panel_equip.nodes.card)) {
    bag->pickUp(E, k, item.node, slot(E, k));
    bag->putDown(D, 0, bag->dragging_card.card.card);  // no slot: back to its origin
  }
  ASSERT_EQ(sidAt(D, 3), "b3");
  // Two flips lead from 6 to 7 and back to 6. The card still counts as flipped, so the body names
  // the face it ended on.
  bag->rotate(D, 3, bag->panel_depot.nodes.card.at(3));
  bag->rotate(D, 3, bag->panel_depot.nodes.card.at(3));
  EXPECT_EQ(at(D, 3)->id, "6");
  // Every equip card into the backpack is not possible (it is full): the equip area is
  // emptied through the use-effect grid instead.
  for (int k = 1; k <= 10; ++k) bag->removeCard(k);
  bag->exit(true);
  ASSERT_TRUE(frames([&] { return !bag->isVisible(); }));
  const auto bodies = this->bodies("pass.EquipmentCard");
  ASSERT_EQ(bodies.size(), 1u);
  // An area or change list with nothing in it is left out of the body entirely, not sent as an
  // empty object.
  EXPECT_FALSE(bodies[0].contains("cards"));
  EXPECT_FALSE(bodies[0].contains("skills"));
  EXPECT_FALSE(bodies[0].contains("coverSkills"));
  EXPECT_EQ(bodies[0]["turn"], (json{{"b3", "6"}}));
}

TEST_F(CardBagTest, ARefusedSaveKeepsTheBagAndACancelledRetryGivesItsControlsBack) {
  Team& team = *run().leftTeam;
  bag->reDisplay();
  // Picks up and puts down by direct calls, which leaves touch positions and timing out of this
  // test.
  bag->pickUp(D, 1, nullptr, slot(D, 1));
  bag->putDown(E, 4, bag->dragging_card.card.card);
  ASSERT_EQ(sidAt(E, 4), "b1");
  server->refuse("pass.EquipmentCard", 3, "no");
  bag->exit(true);
  // The controls go off as soon as the request starts, so the bag can't be changed or closed a
  // second time while its save is on the way.
  EXPECT_FALSE(bag->touchEnabled);
  EXPECT_FALSE(bag->button_close->isTouchEnabled());
  settle();
  EXPECT_TRUE(bag->isVisible());
  EXPECT_TRUE(bag->touchEnabled);
  EXPECT_TRUE(bag->button_close->isTouchEnabled());
  EXPECT_TRUE(team.depot_cards.count("b1")) << "the squad's cards wait for an accepted save";
  EXPECT_EQ(sidAt(E, 4), "b1");

  // The retry dialog cancelled: the close button and the listener are on again.
  auto rec = std::make_shared<coretest::RecordingUi>();
  // The recorder collects the dialogs instead of showing them, so the test can call a dialog's
  // cancel itself.
  setNetUi(rec);
  server->fail("pass.EquipmentCard", tw::localserver::Failure::Http500);
  bag->exit(true);
  settle();
  ASSERT_EQ(rec->dialogs.size(), 1u);
  // The controls stay off while the dialog waits for an answer; only the cancel gives them back.
  EXPECT_FALSE(bag->button_close->isTouchEnabled());
  rec->dialogs[0].cancel();
  settle();
  EXPECT_TRUE(bag->isVisible());
  EXPECT_TRUE(bag->touchEnabled);
  EXPECT_TRUE(bag->button_close->isTouchEnabled());

  // The same for the full view's buttons: a cancelled decompose gives them back.
  bag->fullScene(at(D, 2));
  ASSERT_TRUE(bag->is_in_full_scene);
  server->fail("pass.DecomposeCards", tw::localserver::Failure::Http500);
  bag->decomposeTapped();
  auto* panel = dynamic_cast<tw::ui::Widget*>(bag->panel_full_scene.all);
  // The panel is off during the request too, so a tap can't put back the card that is being
  // decomposed.
  EXPECT_FALSE(panel->isTouchEnabled());
  settle();
  ASSERT_EQ(rec->dialogs.size(), 2u);
  rec->dialogs[1].cancel();
  settle();
  EXPECT_TRUE(panel->isTouchEnabled());
  EXPECT_TRUE(bag->btn_decompose->isTouchEnabled());
  EXPECT_TRUE(bag->is_in_full_scene) << "the card stays in hand";
  // Taken out again so that the recorder isn't left in place after this test.
  setNetUi(nullptr);
}

// ---- recompute ----

TEST_F(CardBagTest, RecomputeShowsBonusesForcedZeroStrongAndTechParts) {
  Team& team = *run().leftTeam;
  // With both areas emptied, the sums below can come only from the three cards added here.
  team.equip_cards.clear();
  team.depot_cards.clear();
  auto& model = *data().getCard();
  // Row 1: an attack card whose bonus gives the first row +2; row 2: one forced to zero.
  model.addCard(team.equip_cards, "a", json{{"id", 1}, {"value", 3}, {"position", 1}, {"attr", json::array({json{{"id", 13}, {"value", 2}}})}});
  model.addCard(team.equip_cards, "z", json{{"id", 1}, {"value", 3}, {"position", 6}, {"attr", json::array({json{{"id", 14}, {"value", 0}}})}});
  model.addCard(team.equip_cards, "s", json{{"id", 14}, {"position", 2}});
  // With the tech parts at 0, their panels have to be hidden, and only cards count toward the
  // sums.
  team.pAtkTechAdd = team.defTechAdd = team.hpMaxTechAdd = 0;
  // The fixture's bag holds copies of the earlier cards, so a new one is made over the changed
  // squad. It works out the bonuses while it is created.
  auto fresh = CardMainLayer::create(&team, nullptr);
  scene->addChild(fresh, 5);
  CardMainLayer& b = *fresh;
  const CardData& a = *b.panel_equip.nodes.card.at(1).card;
  const CardData& z = *b.panel_equip.nodes.card.at(6).card;
  auto* wa = dynamic_cast<BigCardLayer*>(b.panel_equip.nodes.card.at(1).node);
  auto* wz = dynamic_cast<BigCardLayer*>(b.panel_equip.nodes.card.at(6).node);
  ASSERT_TRUE(wa && wz);
  // Fixed first, since the label, the check mark and the attack sum below all follow from this
  // bonus.
  ASSERT_EQ(a.add_value, 2);
  EXPECT_EQ(wa->label_default_value->getString(), "3");
  EXPECT_EQ(wa->label_add_value->getString(), "+2");
  EXPECT_TRUE(wa->label_add_value->isVisible());
  EXPECT_EQ(rgb(wa->label_add_value->getTextColor()), (tw::Color3B{255, 255, 255}));
  EXPECT_FALSE(wa->image_cross->isVisible());
  EXPECT_TRUE(wa->rows[0].check->isVisible());
  // The added value holds a marker here and not an amount. It must be recognised before any
  // adding: the label shows 0 with a cross, and the card's 3 points drop out of the sum.
  ASSERT_EQ(z.add_value, CardAdditiveAttribute::TO_ZERO);
  EXPECT_EQ(wz->label_add_value->getString(), "0");
  EXPECT_EQ(rgb(wz->label_add_value->getTextColor()), (tw::Color3B{0, 255, 0}));
  EXPECT_TRUE(wz->image_cross->isVisible());
  EXPECT_EQ(team.pAtkCardAdd, 5) << "3 + 2; the card forced to zero adds nothing";
  // The expected figure is read from the card; the check above 0 keeps the comparison from passing
  // on two zeros.
  const double strong = jf::numAt(b.panel_equip.nodes.card.at(2).card->passive_skill, "defaultValue");
  ASSERT_GT(strong, 0);
  EXPECT_EQ(team.hpMaxCardAdd, strong);
  EXPECT_FALSE(b.pnl_atk_tech->isVisible());
  EXPECT_FALSE(b.pnl_def_tech->isVisible());
  EXPECT_FALSE(b.pnl_hp_tech->isVisible());
  // "Strong" moved to the backpack no longer counts.
  b.pickUp(E, 2, nullptr, slot(E, 2));
  b.putDown(D, 1, b.dragging_card.card.card);
  // The sum follows the move at once, before any save.
  EXPECT_EQ(team.hpMaxCardAdd, 0);
  // A tech part shows in yellow once above 0.
  team.hpMaxTechAdd = 4;
  // Changing the squad's field doesn't redraw anything by itself; the recompute has to be called
  // to show the panel.
  b.updateAllCardsAdditiveAttribute();
  EXPECT_TRUE(b.pnl_hp_tech->isVisible());
  EXPECT_EQ(b.lbl_hp_tech->getString(), "+4");
  EXPECT_EQ(rgb(b.lbl_hp_tech->getTextColor()), (tw::Color3B{255, 210, 126}));
  // refreshEquipCard takes a changed value.
  auto changed = a.clone();
  // A clone is changed and handed in, so the label can show 9 only if the refresh takes the value
  // over.
  changed->value = 9;
  b.refreshEquipCard(changed);
  EXPECT_EQ(wa->label_default_value->getString(), "9");
  fresh->removeFromParent();
}

TEST_F(CardBagTest, ReopeningRecomputesTheSumsAndRedrawsTheFiguresAndTheChargesOfTheRoundsPlayed) {
  Team& team = *run().leftTeam;
  // The bag the display made hidden at the run's start, over copies of the squad's cards.
  ASSERT_FALSE(bag->isVisible());
  CardPtr fire = at(E, 1);
  ASSERT_TRUE(fire && fire->hasPower());
  // The bag and the squad hold separate objects for the same card. A charge gained by the squad
  // therefore doesn't reach the bag until it is opened again.
  ASSERT_NE(team.equip_cards.at(fire->sid), fire);
  // The sums from the start serve as the expected result, since the cards themselves don't change
  // before the reopening.
  const double atk = team.pAtkCardAdd, def = team.defCardAdd, hpAdd = team.hpMaxCardAdd;
  ASSERT_GT(atk, 0);
  ASSERT_GT(hpAdd, 0) << "the start's Strong card";
  // While the bag is hidden: the parts are cleared from outside, hp is lost, the card charges.
  team.pAtkCardAdd = team.defCardAdd = team.hpMaxCardAdd = 0;
  team.hp -= 7;
  // Written only to the squad's object, as a fight would leave it while the bag is hidden.
  team.equip_cards.at(fire->sid)->active_skill["power"] = 13;
  play("tap @btn_bag\nwait 0.3");
  ASSERT_TRUE(bag->isVisible());
  EXPECT_EQ(team.pAtkCardAdd, atk);
  EXPECT_EQ(team.defCardAdd, def);
  EXPECT_EQ(team.hpMaxCardAdd, hpAdd);
  // Formats a figure as the label does, cut to a whole number.
  auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
  EXPECT_EQ(bag->lbl_hp->getString(), whole(team.getHp()) + "/" + whole(team.getHpMax()));
  // Fetched again, because the pointer from before the opening may no longer be the bag's record.
  fire = at(E, 1);
  ASSERT_TRUE(fire);
  EXPECT_EQ(jf::numAt(fire->active_skill, "power"), 13) << "the bag's record takes the squad's charge";
  auto* big = dynamic_cast<BigCardLayer*>(bag->panel_equip.nodes.card.at(1).node);
  ASSERT_TRUE(big);
  EXPECT_FLOAT_EQ(big->progress->getPercent(), BigCardLayer::powerPercent(fire->active_skill));
  // Closed again, the squad keeps its charge.
  play("tap @Button_close\nwait 0.3");
  // The bag can vanish while a request is still open, so both have to be over before the squad is
  // read.
  ASSERT_TRUE(frames([&] { return !bag->isVisible() && !IS_COMMUNICATION_SERVER; }));
  // The save carries the bag's records over to the squad. Had the bag kept its old charge, closing
  // it would have undone the rounds played.
  EXPECT_EQ(jf::numAt(team.equip_cards.at(fire->sid)->active_skill, "power"), 13);
}

// ---- decompose and use ----

TEST_F(CardBagTest, DecomposeAndEveryUseEffectAgainstTheirReplies) {
  Team& team = *run().leftTeam;
  auto& model = *data().getCard();
  auto player = data().getPlayer();
  auto tech = data().getTech();
  bag->reDisplay();
  // Decompose: the card leaves, the coins follow the reply.
  bag->fullScene(at(D, 2));
  bag->decomposeTapped();
  settle();
  EXPECT_FALSE(bag->is_in_full_scene);
  EXPECT_FALSE(at(D, 2));
  EXPECT_EQ(player->token, 1234);
  EXPECT_EQ(bag->lbl_token->getString(), "1234");
  EXPECT_EQ(this->bodies("pass.DecomposeCards").at(0)["cardId"], "b2");

  struct Case {
    int cardId;
    std::function<void()> check;
  };
  // The same stored reply that the server gives, so the expected balances are read from it and not
  // repeated here.
  const auto& used = worldReply("pass.UsedCards");
  // The order matters. Recharging needs the charged card that is still equipped, cards 32 and 33
  // replace the attack and the defend cards, and 31 comes last because it leaves only u1 and u2 in
  // the equip area.
  const Case cases[] = {
      {34, [&] {
         // Recharge: +20 power up to the max.
         const auto& s = at(E, 1)->active_skill;
         EXPECT_LE(jf::numAt(s, "power"), jf::numAt(s, "max_power"));
       }},
      {35, [&] { EXPECT_EQ(player->token, used["token"]); }},
      {36, [&] { EXPECT_EQ(player->luckCoin, used["luckCoin"]); }},
      {37, [&] { EXPECT_EQ(player->luckCoin, used["luckCoin"]); }},
      {38, [&] { EXPECT_EQ(tech->tech_point, used["point"]); EXPECT_EQ(bag->lbl_tech_point->getString(), "40"); }},
      {32, [&] {
         for (const auto& [k, item] : bag->panel_equip.nodes.card)
           if (item.card->sid != "u1") { EXPECT_NE(item.card->type.id, 1) << k; }
       }},
      {33, [&] {
         for (const auto& [k, item] : bag->panel_equip.nodes.card)
           if (item.card->sid != "u2") { EXPECT_NE(item.card->type.id, 2) << k; }
       }},
      {31, [&] {
         ASSERT_EQ(bag->panel_equip.nodes.card.size(), 2u);
         EXPECT_EQ(sidAt(E, 1), "u1");
         EXPECT_EQ(sidAt(E, 2), "u2");
       }},
  };
  // Starting from 0, so that the balances can only come from the replies.
  player->token = 0;
  player->luckCoin = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cardId);
    server->clearRequests();
    // Closes the bag without a save. The squad can then be changed by hand, and the next opening
    // builds the bag from it again.
    bag->exit(false);
    const std::string sid = "use" + std::to_string(c.cardId);
    // Frees slot 2 for the card of this round. The loop goes on from the iterator that the erase
    // returns, since the erased one is no longer valid.
    for (auto it = team.depot_cards.begin(); it != team.depot_cards.end();)
      it = it->second->index == 2 ? team.depot_cards.erase(it) : std::next(it);
    ASSERT_TRUE(model.addCard(team.depot_cards, sid, json{{"id", c.cardId}, {"position", 2}}));
    bag->reDisplay();
    CardPtr card;
    // Opening packs the backpack anew, so the card is found by its sid and not by the slot it was
    // given.
    for (const auto& [k, item] : bag->panel_depot.nodes.card)
      if (item.card->sid == sid) card = item.card;
    ASSERT_TRUE(card);
    // Slot 1 may be empty by now; an empty object then gives 0 instead of a read through a null
    // card.
    const double power = jf::numAt(at(E, 1) ? at(E, 1)->active_skill : json(), "power");
    bag->fullScene(card);
    EXPECT_TRUE(bag->btn_use->isVisible());
    bag->useTapped();
    // Using a card takes two requests, one after the other: the save and then the use. Each gets
    // its own wait.
    settle();
    settle();
    EXPECT_FALSE(bag->is_in_full_scene);
    EXPECT_FALSE(bag->depotCards.count(sid)) << "the used card left the bag";
    ASSERT_EQ(this->bodies("pass.EquipmentCard").size(), 1u) << "saved first";
    ASSERT_EQ(this->bodies("pass.UsedCards").size(), 1u);
    EXPECT_EQ(this->bodies("pass.UsedCards")[0]["cardId"], sid);
    // The charge grows by 20 but stops at the maximum: from 90 of 100 it would end at 100 and not
    // at 110.
    if (c.cardId == 34 && at(E, 1) && at(E, 1)->hasPower()) {
      EXPECT_EQ(jf::numAt(at(E, 1)->active_skill, "power"),
                std::min(power + 20, jf::numAt(at(E, 1)->active_skill, "max_power")));
    }
    c.check();
  }
  // A refused use after an accepted save: the card stays in hand, the change lists empty.
  bag->exit(false);
  ASSERT_TRUE(model.addCard(team.depot_cards, "useX", json{{"id", 35}, {"position", 6}}));
  bag->reDisplay();
  CardPtr card;
  for (const auto& [k, item] : bag->panel_depot.nodes.card)
    if (item.card->sid == "useX") card = item.card;
  ASSERT_TRUE(card);
  // Puts an entry into the flip list, so that the check for an empty list below has something to
  // prove.
  bag->rotate(D, 3, bag->panel_depot.nodes.card.at(3));
  bag->fullScene(card);
  server->refuse("pass.UsedCards", 3, "no");
  bag->useTapped();
  settle();
  settle();
  // Only the use was refused; the save before it counted. The card stays in the full view to be
  // tried again, and the flip, already saved, is not kept for another sending.
  EXPECT_TRUE(bag->is_in_full_scene);
  EXPECT_TRUE(bag->turn_cards.empty());
  EXPECT_TRUE(bag->btn_use->isTouchEnabled());
}

// ---- tutorial and reopening ----

TEST_F(CardBagTest, TutorialRulesAndReopeningPacksTheBackpack) {
  auto guide = data().getGuide();
  ASSERT_TRUE(guide);
  // Finds a step by its name and gives 0 when the table has none; the parts that depend on that
  // step are then skipped.
  auto stepNamed = [&](const std::string& name) {
    for (const auto& [id, row] : guide->guideList)
      if (jf::textAt(row, "name") == name) return id;
    return 0LL;
  };
  int shown = 0;
  MapUILayer::taskShower = [&](MapScene*) { ++shown; };
  bag->reDisplay();
  IS_GUIDE = true;
  // Decompose is inert.
  bag->fullScene(at(D, 2));
  bag->decomposeTapped();
  settle();
  EXPECT_TRUE(server->requests("pass.DecomposeCards").empty());
  bag->closeFullScene();
  // The close button follows the step.
  const long long drag = stepNamed("Move_DragCard1");
  if (drag) {
    guide->guideId = drag;
    bag->closeTapped();
    settle();
    // At a drag step the close button only shows the task again: the bag stays open and no save is
    // sent.
    EXPECT_TRUE(bag->isVisible());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(server->requests("pass.EquipmentCard").empty());
    // A card left in hand at a drag step goes back before the next pick-up.
    bag->pickUp(D, 1, nullptr, slot(D, 1));
    bag->pickUp(D, 2, nullptr, slot(D, 2));
    // Picking up a second card must not lose the first one; it goes back to the slot it came from.
    EXPECT_EQ(sidAt(D, 1), "b1");
    bag->touchEnded(slot(D, 2));
  }
  const long long out = stepNamed("Guide_GoOut");
  if (out) {
    guide->guideId = out;
    bag->closeTapped();
    ASSERT_TRUE(frames([&] { return !bag->isVisible(); }));
    // At this step closing works as usual, with exactly one save.
    EXPECT_EQ(server->requests("pass.EquipmentCard").size(), 1u);
  }
  IS_GUIDE = false;

  // Reopening after the backpack lost a card and gained one while hidden: slots 1 to n.
  bag->exit(false);
  Team& team = *run().leftTeam;
  team.depot_cards.erase("b2");
  ASSERT_TRUE(data().getCard()->addCard(team.depot_cards, "n1", json{{"id", 5}, {"position", 6}}));
  bag->reDisplay();
  // One card was erased and one added, so the squad's list gives the count. The slots from 1 to
  // that count must all be filled, without a gap where the erased card lay.
  const size_t n = team.depot_cards.size();
  EXPECT_EQ(bag->panel_depot.nodes.card.size(), n);
  for (size_t k = 1; k <= n; ++k) EXPECT_TRUE(at(D, static_cast<int>(k))) << k;
  EXPECT_TRUE(bag->depotCards.count("n1"));
  EXPECT_FALSE(bag->depotCards.count("b2"));
}

}  // namespace

namespace {

TEST_F(CardBagTest, ClosingDuringADragLaysTheHandInItsSlotAndTimersDieWithTheBag) {
  Team& team = *run().leftTeam;
  bag->reDisplay();
  // A second finger on the close button while a card is held.
  director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, 0, slot(D, 1)));
  ASSERT_TRUE(bag->dragging_card.active());
  // Called directly in place of a second finger, while the first one still holds the card.
  bag->closeTapped();
  ASSERT_TRUE(frames([&] { return !bag->isVisible(); }));
  // The finger is lifted over another slot only after the bag has closed. This late release must
  // not move the card.
  director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchEnded, 0, slot(E, 4)));
  EXPECT_FALSE(bag->dragging_card.active());
  EXPECT_EQ(sidAt(D, 1), "b1");
  // The held card has to be back in its slot before the save is put together, or it would be
  // missing from the body and from the squad.
  EXPECT_EQ(team.depot_cards.at("b1")->index, 1);
  EXPECT_EQ(bodies("pass.EquipmentCard").at(0)["bagCards"]["b1"], 1);
  bag->reDisplay();
  int seen = 0;
  for (const auto& [k, item] : bag->panel_depot.nodes.card) seen += item.card->sid == "b1";
  EXPECT_EQ(seen, 1) << "neither lost nor shown twice";

  // A paging timer pending when the bag leaves the scene never acts.
  auto other = CardMainLayer::create(&team, nullptr);
  scene->addChild(other, 5);
  auto* view = other->panel_depot.scroll;
  const float top = view->getInnerContainerPosition().y;
  // Holding a card below the list starts the paging timer, which is still waiting when the bag is
  // removed.
  other->pickUp(D, 2, nullptr, slot(D, 2));
  other->touchMoved(view->convertToWorldSpace(tw::Vec2{view->getContentSize().width / 2, -30}));
  // Held on to past the removal, so the list can still be read afterwards.
  auto keep = other;
  other->removeFromParent();
  // Two seconds in all, longer than the one second the timer waits.
  step(0.1f, 20);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top);
}

TEST_F(CardBagTest, TheLuckyCoinPlusOpensThePurchaseAndItsCloseRedraws) {
  int kind = 0;
  std::function<void()> close;
  // The hook stands in for the purchase screen: it keeps the kind and the close callback and
  // returns an empty node. It writes to locals by reference, so it is removed at the end of the
  // test.
  laterScreens().buy = [&](int k, std::function<void()> c) {
    kind = k;
    close = std::move(c);
    return tw::Node::create();
  };
  bag->reDisplay();
  play("tap " + pos(centre(bag->btn_lucky_add)) + "\nwait 0.1");
  EXPECT_EQ(kind, 1);
  ASSERT_TRUE(close);
  // The balance changes before the close callback runs, so the label can show 77 only through the
  // redraw on closing.
  data().getPlayer()->luckCoin = 77;
  close();
  EXPECT_EQ(bag->lbl_lucky_coin->getString(), "77");
  laterScreens().buy = nullptr;
}

}  // namespace

namespace {

TEST_F(CardBagTest, TheTutorialsDragSteps) {
  auto guide = data().getGuide();
  ASSERT_TRUE(guide);
  int shown = 0;
  // Counts how often the tutorial shows its task; the count also rises when a step is shown again
  // without moving on.
  MapUILayer::taskShower = [&](MapScene*) { ++shown; };
  bag->reDisplay();
  IS_GUIDE = true;
  // Step 1 with the attack above 3: a drop into another slot moves the tutorial on, no full view.
  guide->guideId = 10;
  // Makes sure that the number set above really is this step, since the expectations depend on its
  // rules.
  ASSERT_EQ(jf::textAt(*guide->getGuideInfo(), "name"), "Move_DragCard1");
  play("drag " + pos(slot(D, 1)) + " " + pos(slot(E, 4)) + " 0.3\nwait 0.1");
  EXPECT_EQ(sidAt(E, 4), "b1");
  EXPECT_EQ(guide->guideId, 11);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(bag->is_in_full_scene);
  // Step 2 holding, a release at the origin: the card stays in hand, the tutorial moves on.
  guide->guideId = 17;
  play("tap " + pos(slot(E, 4)) + "\nwait 0.1");
  // Outside the tutorial, a release at the origin would open the full view. Here the card stays in
  // hand and the next step begins.
  EXPECT_TRUE(bag->dragging_card.active());
  EXPECT_FALSE(bag->is_in_full_scene);
  EXPECT_EQ(guide->guideId, 18);
  EXPECT_EQ(shown, 2);
  // Step 3 not holding (the fire card spent): the card held before goes back, then this one too.
  guide->guideId = 22;
  for (auto& [sid, card] : run().leftTeam->equip_cards)
    if (card->activeName() == "Flame") card->active_skill["power"] = 0;
  play("tap " + pos(slot(E, 2)) + "\nwait 0.1");
  EXPECT_FALSE(bag->dragging_card.active());
  // This card had been held since the step before; the new pick-up first lays it back in slot 4.
  EXPECT_EQ(sidAt(E, 4), "b1");
  EXPECT_EQ(sidAt(E, 2), "e2");
  // The step's condition isn't met, so the tutorial stays where it is and only shows its task once
  // more.
  EXPECT_EQ(guide->guideId, 22);
  EXPECT_EQ(shown, 3);
  IS_GUIDE = false;
  // The page buttons stop at the list's ends.
  auto* view = bag->panel_depot.scroll;
  // Starts from the very top, where paging up has nowhere to go and the position must not change.
  view->jumpToTop();
  const float top = view->getInnerContainerPosition().y;
  play("tap @Button_page_up\nwait 0.7");
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top);
}

}  // namespace
