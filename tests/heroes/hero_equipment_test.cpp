// The equipment change layer on the shipped tables against the local server: differences,
// suit names and bonuses, equip, removal, a piece taken from another hero, refusals and the
// two ways of closing.
#include <gtest/gtest.h>

#include "core/utils.h"
#include "data/depot/depot_models.h"
#include "hero_pages_support.h"
#include "platform/ui/grid_list.h"
#include "ui/pop_layout_effect.h"
#include "../support/net_mask.h"

namespace herotest {
namespace {

// Drives the equipment change layer by taps and reads the result back from its labels, the
// client's roster and depot, and the requests the local server recorded. A test first edits
// loginReply if it needs other data, then calls openChange, picks a piece with choose and taps
// but_wanneng, which equips or removes depending on the choice. Client and server hold separate
// copies of the player, so a change to loginReply alone reaches only the client. The closes
// counter tells whether the layer ran the close action it was given.
class EquipTest : public HeroPagesTest {
 protected:
  // The returned pointer does not own the layer: the opener's child list keeps it alive, so it
  // must not be used once the layer has closed.
  CartRoleChangeEquipLayer* openChange(const json& id, int type) {
    openHub();
    auto layer = CartRoleChangeEquipLayer::create(id, type, [this] { ++closes; });
    opener->addChild(layer);
    step(0.5f, 2);
    return layer.get();
  }
  // A missing cell fails the assertion but leaves only this helper, so the calling test runs on
  // with its old choice.
  void choose(CartRoleChangeEquipLayer* l, const std::string& key) {
    auto* cell = l->grid->getInnerContainer()->getChildByName<tw::ui::Widget>("eq_" + key);
    ASSERT_TRUE(cell) << key;
    tapOn(tw::ui::find(cell, "img_eq_bg_0"));
  }
  // Indexing creates a null entry for an unknown key, so ask only for pieces the depot should
  // hold.
  json& depotPiece(const std::string& key) { return GameData::getInstance().getWeapons()->list[key]; }
  static std::string name(int code) { return *PropertyToHanzi(code) + ":"; }
  int closes = 0;
};

TEST_F(EquipTest, DifferencesAgainstTheWornPieceAndTheButtonText) {
  // The worn piece is recorded twice, under its hero and in the depot, so both copies get the same
  // properties.
  loginReply["roles"]["2"]["weapon"]["5002"]["eqProperty"] = {{"1", 4}, {"3", 6}};
  loginReply["equipment"]["weapon"]["5002"]["eqProperty"] = {{"1", 4}, {"3", 6}};
  loginReply["equipment"]["weapon"]["5004"]["eqProperty"] = {{"1", 10}, {"4", 50}};
  auto* l = openChange(2, 1);
  EXPECT_EQ(l->lbl_equipment->getString(), "卸下") << "opens on the worn piece";
  EXPECT_TRUE(l->but_wanneng->isVisible());
  EXPECT_EQ(l->grid->getItemCount(), GameData::getInstance().getWeapons()->getList().size());
  choose(l, "5004");
  EXPECT_EQ(l->chosenKey, "5004");
  EXPECT_EQ(l->lbl_equipment->getString(), "装备");
  // Keyed by the property's label, so the checks do not depend on the order in which the layer
  // fills its rows.
  std::map<std::string, std::pair<std::string, tw::Color4B>> rows;
  int shown = 0;
  for (auto* row : l->attrRows) {
    if (!row->isVisible()) continue;
    ++shown;
    auto* num = tw::ui::find<tw::ui::Text>(row, "text_person_detail_attribute_att_num");
    rows[tw::ui::find<tw::ui::Text>(row, "text_person_detail_attribute_att_content")->getString()] = {num->getString(),
                                                                                                      num->getTextColor()};
  }
  EXPECT_EQ(shown, 3);
  const tw::Color4B green{0, 255, 0, 255}, red{255, 0, 0, 255};
  // Chosen minus worn: property 1 is 10 - 4 = 6, property 4 is 50 - 0 = 50, and property 3, found
  // only on the worn piece, is 0 - 6 = -6. The leading space is part of the text.
  EXPECT_EQ(rows[name(1)], std::make_pair(std::string(" 6"), green));
  EXPECT_EQ(rows[name(4)], std::make_pair(std::string(" 50"), green));
  EXPECT_EQ(rows[name(3)], std::make_pair(std::string(" -6"), red));
  EXPECT_EQ(l->eq_des->getString(), "") << "the main-hand rows carry no des";
  for (auto* t : l->suitNames) EXPECT_EQ(t->getString(), "") << "not a suit piece";
  // The worn piece from the list: every difference 0, the button removes.
  choose(l, "5002");
  EXPECT_EQ(l->lbl_equipment->getString(), "卸下");
  for (auto* row : l->attrRows) {
    if (row->isVisible()) {
      EXPECT_EQ(tw::ui::find<tw::ui::Text>(row, "text_person_detail_attribute_att_num")->getString(), " 0");
    }
  }
}

TEST_F(EquipTest, ASuitPieceShowsItsPiecesAndBonuses) {
  auto* l = openChange(1, 1);  // hero 1 wears suit pieces 39001 (weapon) and 39003 (cloth)
  int names = 0, green = 0;
  for (auto* t : l->suitNames) {
    if (t->getString().empty()) continue;
    ++names;
    green += t->getTextColor() == tw::Color4B(0, 255, 0, 255);
  }
  // The suit names four pieces, and the two that hero 1 wears are the green ones.
  EXPECT_EQ(names, 4);
  EXPECT_EQ(green, 2);
  // Two pieces worn: the first bonus (attack 10 + eqLevel 3 x 2) is on, the others are not.
  EXPECT_EQ(l->suitBonuses[0]->getString(), name(1) + "16");
  EXPECT_EQ(l->suitBonuses[0]->getTextColor(), tw::Color4B(0, 255, 0, 255));
  EXPECT_EQ(l->suitBonuses[1]->getTextColor(), tw::Color4B(115, 111, 111, 255));
  EXPECT_EQ(l->suitBonuses[2]->getTextColor(), tw::Color4B(115, 111, 111, 255));
  EXPECT_EQ(l->suitBonuses[1]->getString(), name(4) + "115") << "100 + 3 x \"5\"";
}

TEST_F(EquipTest, RemovalRightAfterOpeningSendsAnEmptyKey) {
  auto* l = openChange(1, 1);
  // The refusal covers a single request: the next removal, sent below, is accepted.
  server->refuse("role.ChangeEquipment", 5, "稍后再试");
  ASSERT_TRUE(tapAndSettle(l->but_wanneng));
  EXPECT_EQ(hero("1")["weapon"].size(), 1u) << "a refusal changes nothing";
  EXPECT_EQ(depotPiece("5001")["isUsedById"], 1);
  clearToasts();
  tapOn(l->but_wanneng);
  // With the network mask out of the way the second tap lands on the button itself, so it is the
  // layer that has to ignore it.
  testsupport::putNetworkMaskAside();
  tapOn(l->but_wanneng);  // ignored while the request is out
  ASSERT_TRUE(settle());
  const auto sent = server->requests("role.ChangeEquipment");
  // One refused and one accepted request; the tap made in between added none.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(bodyOf(sent.back()), (json{{"roleId", 1}, {"weapon", ""}}));
  // A bare slot is an empty object, not a missing field, and the piece loses only its isUsedById
  // mark: its level stays in the depot.
  EXPECT_EQ(hero("1")["weapon"], json::object());
  EXPECT_FALSE(depotPiece("5001").contains("isUsedById"));
  EXPECT_EQ(depotPiece("5001")["eqLevel"], 3);
  EXPECT_FALSE(l->but_wanneng->isVisible());
  EXPECT_EQ(texture(l->img_eq), "common/none.png");
  // From the empty slot: choose, equip, and the button removes.
  choose(l, "5003");
  EXPECT_EQ(l->lbl_equipment->getString(), "装备");
  ASSERT_TRUE(tapAndSettle(l->but_wanneng));
  EXPECT_EQ(bodyOf(server->requests("role.ChangeEquipment").back()), (json{{"roleId", 1}, {"weapon", "5003"}}));
  ASSERT_TRUE(hero("1")["weapon"].contains("5003"));
  EXPECT_EQ(depotPiece("5003")["isUsedById"], 1);
  EXPECT_EQ(l->lbl_equipment->getString(), "卸下");
}

TEST_F(EquipTest, APieceTakenFromAnotherHeroLeavesThatHerosSlotEmpty) {
  auto* l = openChange(1, 1);
  choose(l, "5002");  // worn by hero 2
  EXPECT_EQ(l->lbl_equipment->getString(), "装备");
  // One request changes three records besides the chosen piece's own: hero 1's slot, hero 2's
  // slot, and the mark on 5001, which hero 1 wore until now.
  ASSERT_TRUE(tapAndSettle(l->but_wanneng));
  ASSERT_TRUE(hero("1")["weapon"].contains("5002"));
  EXPECT_EQ(hero("2")["weapon"], json::object()) << "a piece is worn by one hero";
  EXPECT_EQ(depotPiece("5002")["isUsedById"], 1);
  EXPECT_FALSE(depotPiece("5001").contains("isUsedById"));
  // The other kinds are left alone.
  EXPECT_TRUE(hero("1")["cloth"].contains("7001"));
}

TEST_F(EquipTest, APieceTheServerDoesNotHoldIsRefusedAndChangesNothing) {
  // The client lists a piece 5006 that the server's player (the world's login) does not hold.
  loginReply["equipment"]["weapon"]["5006"] = loginReply["equipment"]["weapon"]["5003"];
  auto* l = openChange(3, 1);
  choose(l, "5006");
  ASSERT_TRUE(tapAndSettle(l->but_wanneng));
  // The text is the server's answer, so the request did go out and the client did not stop it
  // beforehand.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"装备不存在"}));
  EXPECT_EQ(hero("3")["weapon"], json::object());
  EXPECT_FALSE(depotPiece("5006").contains("isUsedById"));
  EXPECT_EQ(l->lbl_equipment->getString(), "装备");
  EXPECT_EQ(server->player()["roles"]["3"]["weapon"], json::object());
  clearToasts();
  // A held piece goes on, on both sides.
  choose(l, "5003");
  ASSERT_TRUE(tapAndSettle(l->but_wanneng));
  EXPECT_TRUE(toasts().empty());
  ASSERT_TRUE(hero("3")["weapon"].contains("5003"));
  // The server marks the piece in both of its places too, under the hero and in the depot.
  EXPECT_EQ(server->player()["roles"]["3"]["weapon"]["5003"]["isUsedById"], 3);
  EXPECT_EQ(server->player()["equipment"]["weapon"]["5003"]["isUsedById"], 3);
}

TEST_F(EquipTest, CloseRunsTheCloseActionAnOutsideTapDoesNot) {
  auto* l = openChange(3, 2);
  EXPECT_FALSE(l->but_wanneng->isVisible()) << "an empty off-hand slot";
  EXPECT_EQ(texture(l->img_eq), "common/none.png");
  EXPECT_EQ(l->grid->getItemCount(), 1u);
  // A tap on close may destroy the layer, so a weak pointer watches it: either it is gone or it
  // has no parent any more.
  std::weak_ptr<tw::Node> weak = l->shared_from_this();
  tapOn(l->btn_close);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(weak.expired() || !weak.lock()->getParent());
  auto* again = openChange(3, 2);
  std::weak_ptr<tw::Node> weak2 = again->shared_from_this();
  // A point near the corner of the screen, outside the panel. It closes the layer with the back
  // sound, while closes stays at the 1 left by the close button.
  tap({1320, 20});
  EXPECT_EQ(sounds.back(), "sound/ui/back.wav");
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(weak2.expired() || !weak2.lock()->getParent());
}

}  // namespace
}  // namespace herotest
