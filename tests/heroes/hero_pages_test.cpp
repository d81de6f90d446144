// The hero detail page and its passive skill layers on the shipped tables and layouts, against
// the local server: the fill, learn, level-up, forget, refusals, and the leader page's road in.
#include <gtest/gtest.h>

#include "core/utils.h"
#include "hero_pages_support.h"
#include "../support/net_mask.h"
#include "data/conf/conf_catalogue.h"
#include "hub/leader_layer.h"
#include "platform/ui/progress.h"
#include "ui/common_dialogs.h"

namespace herotest {
namespace {

using socialtest::SocialTest;

// Checks the hero page and its two passive skill layers by tapping them and comparing widgets,
// roster and recorded requests. The page's passive slot leads to the choice layer when empty and
// to the level-up layer when filled, and an accepted reply is written to the roster, from which
// the open page is filled again. Changes to loginReply come before the hub is opened. The server
// keeps its own player, so a test that needs an accepted request on altered data must set that
// player too.
TEST_F(HeroPagesTest, ThePageShowsTheLiveRecord) {
  // Each change prepares one later check: hero 3 without an active skill, hero 2 at the top level,
  // and hero 1 with values that differ from plain whole-number defaults and with an off-hand
  // piece.
  loginReply["roles"]["3"]["roleSkill"]["activeSkill"] = json::object();
  loginReply["roles"]["2"]["lv"] = 10;  // the top level: no row for level 11
  loginReply["roles"]["2"]["exp"] = 950;
  loginReply["roles"]["1"]["curHp"] = 480;
  loginReply["roles"]["1"]["critical"] = 2.5;
  loginReply["roles"]["1"]["offHand"] = {{"6001", {{"equipmentId", 31001}, {"quality", 1}}}};
  auto page = openPage(1);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Label_level->getString(), "3");
  EXPECT_EQ(page->Label_progress->getString(), "40/300") << "need: the row of level 4";
  // 40 of 300 is 13.3 percent, and the bar holds the whole part, 13.
  EXPECT_EQ(page->ProgressBar_exp->getPercent(), 13);
  EXPECT_EQ(page->Label_name->getString(), hero("1").value("name", ""));
  EXPECT_EQ(texture(page->Image_portrait), "role/portrait_1.png");
  // Weapon, cloth and toy are worn: each shows its icon on its quality's background.
  for (const auto& s : page->equips) {
    EXPECT_TRUE(s.icon && s.icon->isVisible()) << s.field;
    // A worn slot is an object with one entry, keyed by the piece, so its first value is the
    // piece. On an empty slot begin() could not be read.
    const json piece = hero("1")[s.field].begin().value();
    EXPECT_EQ(texture(s.background), "ui/common/bg_icon_equipment_" + std::to_string(piece["quality"].get<int>()) + ".png");
  }
  EXPECT_EQ(texture(page->passiveIcon), "skill/passive_1.png");
  EXPECT_TRUE(page->passiveIcon->isVisible());
  EXPECT_TRUE(page->activeIcon->isVisible());
  EXPECT_EQ(page->values[0]->getString(), "480");
  EXPECT_EQ(page->values[2]->getString(), "130") << "pAtk from roleAttribute";
  EXPECT_EQ(page->values[5]->getString(), "2.5");
  // A second fill replaces the icons: they never pile up; the off-hand never shows.
  page->updateUI();
  for (const auto& s : page->equips) {
    int icons = 0;
    // Counts by name, because a leftover icon would sit in the same panel beside the new one and
    // still look right on the screen.
    for (const auto& c : s.panel->getChildren()) icons += c->getName() == "Image_icon";
    EXPECT_EQ(icons, 1) << s.field;
  }
  page->exit();

  auto top = CartRoleLayer::create(2);
  opener->addChild(top);
  EXPECT_EQ(top->Label_progress->getString(), "950/900") << "the top level shows its own level's need";
  // 950 of 900 is more than the whole, and the bar stops at 100.
  EXPECT_EQ(top->ProgressBar_exp->getPercent(), 100);
  EXPECT_FALSE(top->equips[1].icon->isVisible()) << "an empty slot shows no icon";
  EXPECT_EQ(texture(top->equips[1].background), "ui/common/bg_icon_equipment_1.png") << "the layout's background";
  EXPECT_FALSE(top->passiveIcon->isVisible());
  top->exit();
  auto noActive = CartRoleLayer::create(3);
  EXPECT_FALSE(noActive->activeIcon->isVisible());

  // Back closes the page.
  auto again = CartRoleLayer::create(1);
  // The test's own shared pointer keeps the page alive after Back takes it off the opener, so its
  // parent can still be asked for.
  opener->addChild(again);
  tapOn(again->Button_back);
  EXPECT_EQ(again->getParent(), nullptr);
}

TEST_F(HeroPagesTest, EveryScreenFindsEveryWidgetItLooksUp) {
  openHub();
  // Has to exist before the screens are created, since the lookups it gathers happen while they
  // are built.
  tw::ui::LookupCollector lookups;
  auto page = CartRoleLayer::create(1);
  auto choice = CartPassiveSkillLayer::create(1);
  auto levelup = CartPassiveSkillLevelupLayer::create(1);
  for (int kind = 1; kind <= 4; ++kind) CartRoleChangeEquipLayer::create(1, kind, {});
  auto list = RoleListScene::create();
  auto debug = RoleListScene::create(true, json::object());
  // The message is built only when the check fails, that is when there is a first report, so
  // front() is never called on an empty list.
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  // The level-up layer's close takes it away without a sound.
  page->addChild(levelup);
  opener->addChild(page);
  // Emptied just before the tap, so that any sound found afterwards would come from the close
  // button.
  sounds.clear();
  tapOn(levelup->Button_close);
  EXPECT_EQ(levelup->getParent(), nullptr);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(HeroPagesTest, AHeroNotInTheRosterOpensNoPage) {
  loginReply["roles"].erase("10");  // the debug menu's hero, owned in the shipped worlds
  openHub();
  // The same refusal holds for a number, for an id given as text and for a hero other than the
  // erased one: no page is returned, and the player gets a toast.
  EXPECT_EQ(CartRoleLayer::create(10), nullptr);
  EXPECT_EQ(makeCartRoleLayer(json("10")), nullptr);
  EXPECT_EQ(CartRoleLayer::create(9), nullptr);
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back(), CartRoleLayer::kNotOwned);
  ASSERT_NE(makeCartRoleLayer(json("3")), nullptr) << "the installed factory takes ids as text too";
}

TEST_F(HeroPagesTest, LearnRefillsThePageWithTheNewIcon) {
  loginReply["skills"]["49999"] = 49999;  // a pool id without a row: no cell
  auto page = openPage(2);
  // Hero 2 has no passive skill, so there is no icon to tap and the slot's background opens the
  // choice layer.
  tapOn(page->passiveBackground);
  auto* layer = childOf<CartPassiveSkillLayer>(page.get());
  ASSERT_TRUE(layer);
  step(0.1f);
  auto* inner = layer->ScrollView_items->getInnerContainer();
  // Two cells for the ids 45001 and 45002; 49999 is in the pool but adds none.
  ASSERT_EQ(inner->getChildren().size(), 2u);
  auto* learned = inner->getChildByName<tw::ui::Widget>("skill_45001");
  auto* free = inner->getChildByName<tw::ui::Widget>("skill_45002");
  ASSERT_TRUE(learned && free);
  EXPECT_TRUE(tw::ui::find(learned, "Image_flag")->isVisible()) << "hero 1 has 45001";
  EXPECT_TRUE(tw::ui::find(learned, "Image_mask")->isVisible());
  EXPECT_FALSE(tw::ui::find(free, "Image_flag")->isVisible());
  EXPECT_FALSE(layer->Panel_skill_detail->isVisible());
  EXPECT_FALSE(layer->Button_learn->isVisible());
  // Two cells do not fill the view, so the inner container keeps the view's own height and does
  // not shrink to its content.
  EXPECT_EQ(layer->ScrollView_items->getInnerContainerSize().height, layer->scrollHeight);
  EXPECT_EQ(free->getPosition().x - learned->getPosition().x, 145) << "the column step of the markers";

  // Choosing the learned one, then the other: the first mask goes, its flag stays.
  tapOn(tw::ui::find(learned, "Image_icon"));
  EXPECT_EQ(layer->chosenId, "45001");
  tapOn(tw::ui::find(free, "Image_icon"));
  EXPECT_EQ(layer->chosenId, "45002");
  EXPECT_FALSE(tw::ui::find(learned, "Image_mask")->isVisible());
  EXPECT_TRUE(tw::ui::find(learned, "Image_flag")->isVisible());
  EXPECT_TRUE(tw::ui::find(free, "Image_mask")->isVisible());
  EXPECT_TRUE(layer->Panel_skill_detail->isVisible());
  EXPECT_EQ(layer->detailName->getString(), "弓箭心得");
  // The expected text comes from the table row with level 1 written into it, the level at which a
  // skill is learned.
  EXPECT_EQ(layer->detailText->getString(), CartPassiveSkillLayer::formatDescription(
                                                 [] { PassiveSkillConf t; t.load(); json r = *t.get(45002); r["lv"] = 1; return r; }()));
  EXPECT_EQ(layer->detailText->getString().find("1_value_1"), std::string::npos) << "the placeholders are filled";

  // A refusal changes nothing; the layer keeps its choice.
  server->refuse("role.ChangeSkill", 3, "不能学习");
  ASSERT_TRUE(tapAndSettle(layer->Button_learn));
  EXPECT_EQ(toasts().back(), "不能学习");
  clearToasts();
  EXPECT_EQ(layer->getParent(), page.get());
  EXPECT_EQ(hero("2")["roleSkill"]["passiveSkill"], json::object());

  // Two taps while the request is out send it once.
  tapOn(layer->Button_learn);
  tapOn(layer->Button_learn);
  ASSERT_TRUE(settle());
  const auto sent = server->requests("role.ChangeSkill");
  // The refused request and one accepted one: the double tap counted once.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(bodyOf(sent.back()), (json{{"roleId", 2}, {"operationType", "learn"}, {"skillId", 45002}}));
  // A newly learned skill starts at level 1 with no experience, and the whole record is compared,
  // so an additional field would fail here.
  EXPECT_EQ(hero("2")["roleSkill"]["passiveSkill"], (json{{"id", 45002}, {"lv", 1}, {"ex", 0}, {"totleEx", 0}}));
  // The layer is searched for again through the page, as the old pointer may be dangling once the
  // reply has closed it.
  EXPECT_EQ(childOf<CartPassiveSkillLayer>(page.get()), nullptr) << "the layer closed";
  EXPECT_TRUE(page->passiveIcon->isVisible());
  EXPECT_EQ(texture(page->passiveIcon), "skill/passive_2.png");
  // The filled slot now opens the level-up layer.
  tapOn(page->passiveIcon);
  EXPECT_NE(childOf<CartPassiveSkillLevelupLayer>(page.get()), nullptr);
}

TEST_F(HeroPagesTest, AnEmptyPoolShowsNoCellsAndOnlyCloses) {
  loginReply["skills"] = json::object();
  auto page = openPage(3);
  auto layer = CartPassiveSkillLayer::create(3);
  page->addChild(layer);
  EXPECT_TRUE(layer->ScrollView_items->getInnerContainer()->getChildren().empty());
  EXPECT_EQ(layer->ScrollView_items->getInnerContainerSize().height, layer->scrollHeight);
  // Nothing is chosen, so the tap must not send a request with an empty skill id.
  tapOn(layer->Button_learn);
  EXPECT_TRUE(server->requests("role.ChangeSkill").empty());
  tapOn(layer->Button_close);
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ(sounds.back(), "sound/ui/clickBotton1.wav");
}

TEST_F(HeroPagesTest, LevelUpNeedsTheCostAndRefillsTheLayer) {
  auto page = openPage(1);
  tapOn(page->passiveIcon);
  auto* layer = childOf<CartPassiveSkillLevelupLayer>(page.get());
  ASSERT_TRUE(layer);
  // Each row holds the cost of leaving its level: row 5 leads to level 6, which has no row and is
  // therefore the top.
  EXPECT_EQ(layer->topLevel, 6) << "PassiveSkillExp has rows 1 to 5";
  EXPECT_EQ(layer->currentLevel->getString(), "1");
  EXPECT_EQ(layer->nextLevel->getString(), "2");
  EXPECT_EQ(layer->needTotal->getString(), "50");
  EXPECT_EQ(layer->needCurrent->getTextColor(), tw::Color4B(250, 90, 74, 255)) << "0 of 50 is short";
  EXPECT_FALSE(layer->Button_upgrade->isEnabled());
  tapOn(layer->Button_upgrade);
  EXPECT_TRUE(server->requests("role.SkillLevelUp").empty());

  struct Case {
    int lv, ex;
    bool offered, enabled;
    const char* need;
  };
  // The cases sit on the edges: 49 against a need of 50 is short by one, 50 is just enough, level
  // 5 is the last with a next level, and at level 6 even 999 experience offers nothing.
  for (const Case& c : {Case{1, 49, true, false, "50"}, Case{1, 50, true, true, "50"}, Case{5, 250, true, true, "250"},
                        Case{6, 999, false, false, ""}}) {
    SCOPED_TRACE("level " + std::to_string(c.lv) + ", ex " + std::to_string(c.ex));
    // Writes to the client's roster only and does not refresh the layer by itself here, so
    // updateUI follows before anything is read.
    roles().setRolePassiveSkill(1, 45001, c.lv, c.ex, 100);
    layer->updateUI();
    EXPECT_EQ(layer->Button_upgrade->isVisible(), c.offered);
    EXPECT_EQ(layer->nextPanel->isVisible(), c.offered);
    EXPECT_EQ(layer->needPanel->isVisible(), c.offered);
    EXPECT_EQ(layer->maxTip->isVisible(), !c.offered);
    // At the top level the button and the need panel are hidden, so their contents are not
    // compared.
    if (c.offered) {
      EXPECT_EQ(layer->Button_upgrade->isEnabled(), c.enabled);
      EXPECT_EQ(layer->Button_upgrade->isBright(), c.enabled);
      EXPECT_EQ(layer->needTotal->getString(), c.need);
      EXPECT_EQ(layer->needCurrent->getTextColor() == tw::Color4B(250, 90, 74, 255), !c.enabled);
    }
  }

  // A refusal changes nothing: the client holds 50 experience, the server the world's 0, so
  // the server refuses with its own message. Once it holds the same 50, the level-up is
  // accepted, the reply written and the layer refilled.
  roles().setRolePassiveSkill(1, 45001, 1, 50, 50);
  layer->updateUI();
  ASSERT_TRUE(layer->Button_upgrade->isEnabled());
  ASSERT_TRUE(tapAndSettle(layer->Button_upgrade));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"经验不足"}));
  EXPECT_EQ(hero("1")["roleSkill"]["passiveSkill"]["lv"], 1);
  EXPECT_EQ(hero("1")["roleSkill"]["passiveSkill"]["ex"], 50);
  EXPECT_EQ(layer->currentLevel->getString(), "1");
  EXPECT_EQ(server->player()["roles"]["1"]["roleSkill"]["passiveSkill"]["lv"], 1);
  clearToasts();
  // Works on a copy: the server sees the new experience only after setPlayer.
  json held = server->player();
  held["roles"]["1"]["roleSkill"]["passiveSkill"] = {{"id", 45001}, {"lv", 1}, {"ex", 50}, {"totleEx", 50}};
  server->setPlayer(held);
  tapOn(layer->Button_upgrade);
  testsupport::putNetworkMaskAside();
  tapOn(layer->Button_upgrade);  // on the button itself, while the first is out: ignored
  ASSERT_TRUE(settle());
  // The refused request and the accepted one. The tap on the disabled button earlier and the
  // second tap just now sent nothing.
  ASSERT_EQ(server->requests("role.SkillLevelUp").size(), 2u);
  EXPECT_EQ(bodyOf(server->requests("role.SkillLevelUp").back()), (json{{"roleId", 1}}));
  // The level-up spends the 50 experience, 50 - 50 = 0, while totleEx keeps the full sum, which
  // the refund on forgetting is based on.
  EXPECT_EQ(hero("1")["roleSkill"]["passiveSkill"], (json{{"id", 45001}, {"lv", 2}, {"ex", 0}, {"totleEx", 50}}));
  EXPECT_EQ(layer->currentLevel->getString(), "2");
  EXPECT_EQ(layer->nextLevel->getString(), "3");
  // Level 2 asks for 100 and the skill now has 0, so the button is disabled again.
  EXPECT_EQ(layer->needTotal->getString(), "100");
  EXPECT_FALSE(layer->Button_upgrade->isEnabled());
  EXPECT_EQ(layer->getParent(), page.get()) << "the layer stays open";
}

TEST_F(HeroPagesTest, ForgetAsksWithTheRefundAndEmptiesTheSlot) {
  EXPECT_EQ(CartPassiveSkillLevelupLayer::forgetText(0), "遗忘技能将返还80%经验（0），是否确认？");
  // 80 percent of 7 is 5.6, which the dialog shows as 6; cutting off the fraction would give 5.
  loginReply["roles"]["1"]["roleSkill"]["passiveSkill"]["totleEx"] = 7;
  auto page = openPage(1);
  tapOn(page->passiveIcon);
  auto* layer = childOf<CartPassiveSkillLevelupLayer>(page.get());
  ASSERT_TRUE(layer);
  tapOn(layer->Button_forget);
  auto* dialog = childOf<CommonAlertDialogLayer>(layer);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->content, "遗忘技能将返还80%经验（6），是否确认？");
  // Declining changes nothing.
  tapOn(tw::ui::find(dialog->layoutRoot(), "Button_cancel"));
  EXPECT_EQ(childOf<CommonAlertDialogLayer>(layer), nullptr);
  EXPECT_TRUE(server->requests("role.ChangeSkill").empty());
  // A refused forget changes nothing either.
  server->refuse("role.ChangeSkill", 4, "不能遗忘");
  tapOn(layer->Button_forget);
  // Every tap on forget opens a new dialog, so it is looked up again each time and not kept from
  // the declined one.
  ASSERT_TRUE(tapAndSettle(tw::ui::find(childOf<CommonAlertDialogLayer>(layer)->layoutRoot(), "Button_confirm")));
  EXPECT_EQ(hero("1")["roleSkill"]["passiveSkill"]["id"], 45001);
  EXPECT_EQ(layer->getParent(), page.get());
  clearToasts();
  tapOn(layer->Button_forget);
  ASSERT_TRUE(tapAndSettle(tw::ui::find(childOf<CommonAlertDialogLayer>(layer)->layoutRoot(), "Button_confirm")));
  const auto sent = server->requests("role.ChangeSkill");
  // The refused and the confirmed forget. The declined dialog never reached the server.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(bodyOf(sent.back()), (json{{"roleId", 1}, {"operationType", "forget"}, {"skillId", 45001}}));
  EXPECT_EQ(hero("1")["roleSkill"]["passiveSkill"], json::object());
  EXPECT_EQ(childOf<CartPassiveSkillLevelupLayer>(page.get()), nullptr);
  // The page under the layer has been filled again from the roster, where the hero's passive skill
  // is now an empty object.
  EXPECT_FALSE(page->passiveIcon->isVisible());
  // The empty slot opens the choice again.
  tapOn(page->passiveBackground);
  EXPECT_NE(childOf<CartPassiveSkillLayer>(page.get()), nullptr);
}

TEST_F(HeroPagesTest, AnAcceptedReplyReachesTheRosterWhenItsLayerClosedBeforeIt) {
  // The level-up and the forget, each sent, its layer closed while the reply is still out.
  struct Case {
    const char* what;
    const char* request;
    std::function<void(CartPassiveSkillLevelupLayer*)> send;
    json passive;  // the hero's passive skill afterwards
  };
  // The order matters, as both cases run on the same roster and server: the level-up needs the 50
  // experience, and the forget then removes the level 2 skill it left behind.
  const Case cases[] = {
      {"level-up", "role.SkillLevelUp", [this](CartPassiveSkillLevelupLayer* l) { tapOn(l->Button_upgrade); },
       json{{"id", 45001}, {"lv", 2}, {"ex", 0}, {"totleEx", 50}}},
      {"forget", "role.ChangeSkill",
       [this](CartPassiveSkillLevelupLayer* l) {
         tapOn(l->Button_forget);
         tapOn(tw::ui::find(childOf<CommonAlertDialogLayer>(l)->layoutRoot(), "Button_confirm"));
       },
       json::object()},
  };
  loginReply["roles"]["1"]["roleSkill"]["passiveSkill"] = {{"id", 45001}, {"lv", 1}, {"ex", 50}, {"totleEx", 50}};
  // Without this the server would still hold 0 experience and refuse the level-up.
  server->setPlayer(loginReply);  // the server's player holds the same experience
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = openPage(1);
    ASSERT_TRUE(page);
    tapOn(page->passiveIcon);
    auto* layer = childOf<CartPassiveSkillLevelupLayer>(page.get());
    ASSERT_TRUE(layer);
    // Requests are counted from here, so the check below concerns this case alone.
    const std::size_t before = server->requests(c.request).size();
    c.send(layer);
    // The mask would otherwise take the tap meant for the close button while the request is out.
    testsupport::putNetworkMaskAside();
    tapOn(layer->Button_close);  // the reply has not been read yet
    EXPECT_EQ(childOf<CartPassiveSkillLevelupLayer>(page.get()), nullptr);
    // The reply arrives only now, with its layer already off the page, so writing it to the roster
    // must not depend on that layer.
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requests(c.request).size(), before + 1);
    EXPECT_EQ(hero("1")["roleSkill"]["passiveSkill"], c.passive);
    // The page still open shows the roster's state.
    EXPECT_EQ(page->passiveIcon->isVisible(), !c.passive.empty());
    page->removeFromParent();
  }
}

TEST_F(HeroPagesTest, AHeroIconOfTheLeaderPageOpensThePage) {
  openHub();
  auto container = tw::Node::create();
  // The leader page sits one node below the opener, so finding the hero page directly under the
  // opener shows that it was not added to the leader page or its container.
  opener->addChild(container);
  auto leader = LeaderLayer::create();
  container->addChild(leader);
  step(0.1f);
  tapOn(tw::ui::find(tw::ui::find(leader->grids[0].scroll, "role_2"), "Image_icon"));
  // A cast of a null pointer gives null, so the assertion below covers both a missing child and
  // one of another type.
  auto* page = dynamic_cast<CartRoleLayer*>(opener->getChildByName("CartRoleLayer"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getLocalZOrder(), UI_ZORDER);
  EXPECT_EQ(page->roleId, 2);
  EXPECT_TRUE(page->root->isVisible());
}

}  // namespace
}  // namespace herotest
