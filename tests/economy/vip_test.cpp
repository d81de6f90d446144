// VIP levels over the shipped privilege table (reCharge 0, 100, 300, ...), the strip of the
// packages dialog (which applies the level rule) and of the privilege pages (which show the
// stored level), and the privilege pages played through the real scene.
#include <gtest/gtest.h>

#include "economy/premium_packages.h"
#include "economy/vip_privilege.h"
#include "purchase_test_support.h"
#include "ui/pop_layout_effect.h"

namespace purchasetest {
namespace {

class VipRules : public TablesTest {};

// The level is the highest one whose threshold the sum has reached, the threshold itself included:
// 299 is still level 1 and 300 is level 2. Sums beyond the last threshold stay at 15.
TEST_F(VipRules, LevelRuleReachesARowAtItsThreshold) {
  struct Case {
    long long sum, level;
  };
  for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{299, 1}, Case{300, 2}, Case{119999, 14},
                        Case{120000, 15}, Case{999999999, 15}})
    EXPECT_EQ(viprules::levelOf(c.sum), c.level) << "sum " << c.sum;
  EXPECT_EQ(viprules::rowCount(), 16);
  // Rows count from 1 while levels count from 0, so row n describes level n - 1: row 2 is level 1
  // at 100, and row 16 is level 15 at 120000.
  EXPECT_EQ(viprules::reChargeOf(2), 100);
  EXPECT_EQ(viprules::reChargeOf(16), 120000);
  // The next level's row: vip + 2, at most row 16.
  EXPECT_EQ(VipPrivilegeLayout::getCurVip(0), 2);
  // 14 + 2 is exactly the last row. From level 15 on, the sum would pass the table's end (15 + 2 =
  // 17) and is held at 16.
  EXPECT_EQ(VipPrivilegeLayout::getCurVip(14), 16);
  EXPECT_EQ(VipPrivilegeLayout::getCurVip(15), 16);
  EXPECT_EQ(VipPrivilegeLayout::getCurVip(16), 16);
  EXPECT_FALSE(viprules::isTopVipLv(14));
  EXPECT_TRUE(viprules::isTopVipLv(15));
  // A stored level above the table's top still counts as top.
  EXPECT_TRUE(viprules::isTopVipLv(16));
}

class VipTest : public PurchaseTest {
 protected:
  // Set the player's vip and curVipPremium before calling this, since the pages take both when
  // they open.
  std::shared_ptr<VipPrivilegeLayout> openPages() {
    auto l = VipPrivilegeLayout::create();
    host->addChild(l);
    return l;
  }
};

// Opening the dialog derives the level from curVipPremium and overwrites player->vip, whatever was
// stored: a stored 5 with a sum of 99 becomes 0, and a stored 16 with 500000 becomes 15.
TEST_F(VipTest, PackagesStripRecomputesTheLevelAndWritesIt) {
  struct Case {
    long long sum, storedVip, vip;
    const char* count;
    const char* next;      // lbl_success ("" when hidden)
    const char* needed;    // lbl_add_agin_count ("" when hidden)
    float bar;
  };
  // The bar is the sum over the next threshold, counted from zero and not from the current level's
  // own threshold: 100 of 300 is 33.3 percent, with 300 - 100 = 200 still needed. At the top the
  // count may pass its target, as in 500000/120000, but the bar stays at 100.
  const Case cases[] = {
      {99, 5, 0, "99/100", "vip1", "1", 99.f},
      {100, 0, 1, "100/300", "vip2", "200", 100.f / 3.f},
      {119999, 0, 14, "119999/120000", "vip15", "1", 100.f * 119999.f / 120000.f},
      {120000, 3, 15, "120000/120000", "", "", 100.f},
      {500000, 16, 15, "500000/120000", "", "", 100.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sum);
    player->curVipPremium = c.sum;
    player->vip = c.storedVip;
    auto d = BuyPremiumLayout::create(false);
    host->addChild(d);
    const VipStrip& s = d->strip();
    EXPECT_EQ(player->vip, c.vip);
    EXPECT_EQ(s.lbl_count->getString(), c.count);
    EXPECT_NEAR(s.prg_vip->getPercent(), c.bar, 0.01);
    // At level 15 there is no next level, so the widgets that speak of one are hidden and
    // lbl_add_agin_count_2 carries the closing text instead.
    const bool top = c.vip == 15;
    EXPECT_EQ(s.lbl_success->isVisible(), !top);
    EXPECT_EQ(s.lbl_add_agin_count->isVisible(), !top);
    EXPECT_EQ(s.img_jade->isVisible(), !top);
    EXPECT_EQ(s.lbl_success_2->isVisible(), !top);
    if (!top) {
      EXPECT_EQ(s.lbl_success->getString(), c.next);
      EXPECT_EQ(s.lbl_add_agin_count->getString(), c.needed);
    } else {
      EXPECT_EQ(s.lbl_add_agin_count_2->getString(), "已经是vip最高级别");
    }
    EXPECT_EQ(s.img_vip_count->getTextureFile(), "ui/shop/shop_vip_" + std::to_string(c.vip) + ".png");
    d->removeFromParent();
    // The rows share one player and one host, so the dialog is removed and things must settle
    // before the next row changes the player.
    ASSERT_TRUE(settle());
  }
}

// The pages trust player->vip where the packages dialog recomputes it. With level 3 stored and a
// sum of 0, the strip aims at level 4 (0/1000) and the stored 3 is left alone. The page index is
// the level minus one, hence 2.
TEST_F(VipTest, PagesShowTheStoredLevelAndLowerOneAboveTheTop) {
  // A stored level that disagrees with the sum is shown as stored.
  player->vip = 3;
  player->curVipPremium = 0;
  {
    auto l = openPages();
    EXPECT_EQ(l->strip().lbl_success->getString(), "vip4");
    EXPECT_EQ(l->strip().lbl_count->getString(), "0/1000");
    EXPECT_EQ(l->pages()->getCurrentPageIndex(), 2u);
    EXPECT_EQ(l->pageImage()->getTextureFile(), "ui/shop/shop_vip_3.png");
    EXPECT_EQ(player->vip, 3);
    l->removeFromParent();
  }
  // 16 is above the last level, so it is lowered to 15 and written back to the player. The sum
  // plays no part in that: 60000 would not earn level 15, and the bar shows it as is, 60000 /
  // 120000 = 50 percent.
  player->vip = 16;
  player->curVipPremium = 60000;
  auto l = openPages();
  EXPECT_EQ(player->vip, 15);
  const VipStrip& s = l->strip();
  EXPECT_EQ(s.lbl_add_agin_count_2->getString(), "已经是vip最高级别");
  EXPECT_FALSE(s.lbl_add_agin_count->isVisible());
  EXPECT_FALSE(s.img_jade->isVisible());
  EXPECT_FALSE(s.lbl_success->isVisible());
  EXPECT_EQ(s.lbl_count->getString(), "60000/120000");
  EXPECT_NEAR(s.prg_vip->getPercent(), 50.f, 0.01);
  EXPECT_EQ(s.img_vip_count->getTextureFile(), "ui/shop/shop_vip_15.png");
  // There is one page for each level from 1 to 15 and none for level 0. Level 15 therefore opens
  // on index 14, the last page, where the right arrow has nowhere to lead.
  EXPECT_EQ(l->pages()->getPageCount(), 15u);
  EXPECT_EQ(l->pages()->getCurrentPageIndex(), 14u);
  EXPECT_TRUE(l->leftArrow()->isVisible());
  EXPECT_FALSE(l->rightArrow()->isVisible());
}

// Level 0 has no page of its own, so the pages open on index 0, which shows level 1, with the left
// arrow hidden.
TEST_F(VipTest, ArrowsTurnThePagesAndTheWayLeadsToThePackagesAndBack) {
  player->vip = 0;
  player->curVipPremium = 0;
  auto l = openPages();
  EXPECT_EQ(l->strip().lbl_count->getString(), "0/100");
  EXPECT_EQ(l->strip().lbl_success->getString(), "vip1");
  EXPECT_EQ(l->pages()->getCurrentPageIndex(), 0u);
  EXPECT_EQ(l->pageImage()->getTextureFile(), "ui/shop/shop_vip_1.png");
  EXPECT_FALSE(l->leftArrow()->isVisible());
  EXPECT_TRUE(l->rightArrow()->isVisible());
  // The arrows swing 10 points out and back.
  const float x0 = l->rightArrow()->getPositionX();
  // Half a second reaches the far end of the swing and another half brings the arrow back, so both
  // turning points are measured.
  step(0.5f);
  EXPECT_NEAR(l->rightArrow()->getPositionX(), x0 + 10, 0.01);
  step(0.5f);
  EXPECT_NEAR(l->rightArrow()->getPositionX(), x0, 0.01);

  // Cleared so that the first two entries belong to the tap below; the slide sound comes before
  // the button sound.
  sounds.clear();
  tapOn(l->rightArrow());
  step(0.5f, 2);
  EXPECT_EQ(l->pages()->getCurrentPageIndex(), 1u);
  EXPECT_EQ(l->pageImage()->getTextureFile(), "ui/shop/shop_vip_2.png");
  EXPECT_TRUE(l->leftArrow()->isVisible());
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], "sound/ui/slide.wav");
  EXPECT_EQ(sounds[1], "sound/ui/button.wav");
  tapOn(l->leftArrow());
  step(0.5f, 2);
  EXPECT_EQ(l->pages()->getCurrentPageIndex(), 0u);
  EXPECT_FALSE(l->leftArrow()->isVisible());

  // btn_bg: the packages dialog replaces the pages' pop-up, as a child of the pages' node.
  tapOn(w(l.get(), "btn_bg"));
  // Only the pop-up goes. The pages' node has to stay, because the packages dialog hangs below it
  // and would be removed along with it.
  EXPECT_EQ(l->popup(), nullptr);
  auto* packages = findOf<BuyPremiumLayout>(l.get());
  ASSERT_NE(packages, nullptr);
  ASSERT_NE(packages->popup(), nullptr);
  EXPECT_TRUE(packages->popup()->isOpen());  // without the pop-in
  ASSERT_TRUE(settle());
  // ... whose own btn_bg leads back to the pages.
  tapOn(w(packages, "btn_bg"));
  EXPECT_EQ(packages->popup(), nullptr);
  EXPECT_NE(findOf<VipPrivilegeLayout>(packages), nullptr);
  // The packages node outlives its pop-up as the parent of the new pages, so its countdown has to
  // be stopped by the change itself and not by the node's destruction.
  EXPECT_FALSE(packages->countdownRunning());
}

TEST_F(VipTest, CloseRemovesThePopUpAndAnOutsideTapToo) {
  auto l = openPages();
  sounds.clear();
  tapOn(w(l.get(), "btn_close"));
  EXPECT_EQ(l->popup(), nullptr);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  auto m = openPages();
  tap({5, 5});
  // The outside tap empties the layout but leaves the node itself attached to the host.
  EXPECT_TRUE(m->getChildren().empty());
  EXPECT_EQ(m->getParent(), host.get());
}

}  // namespace
}  // namespace purchasetest
