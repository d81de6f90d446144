// The strip head and the slot card on the shipped layouts: the dead mark over the on-team
// mark, bars only when asked, the grey head of a class and back, the steps of a card (skill,
// -9, empty, passive, isLocked) and an empty card after a locked step.
#include <gtest/gtest.h>

#include "../ui/kit_test_support.h"
#include "formation/formation_items.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress.h"

namespace {

using json = nlohmann::json;

// The tests build single items from hand-written records and read their child widgets directly,
// with no server or formation scene behind them.
class FormationItemsTest : public kittest::KitTest {};

// Makes a fresh shared record for each call. An item can write to its record, as changeUp() does,
// so separate records keep one head from affecting another.
RoleRecord rec(json r) { return std::make_shared<json>(std::move(r)); }

TEST_F(FormationItemsTest, HeadMarksBarsAndGreyPictures) {
  auto h = FormationHeadItem::create();
  h->setRoleData(rec({{"id", 2}, {"lv", 7}, {"characterIcon", "role/portrait_2.png"}, {"isUp", true}, {"hp", 0},
                      {"hpMax", 100}, {"ap", 4}, {"apMax", 8}, {"nickName", "弓"}}),
                 true);
  EXPECT_TRUE(h->zhenwangImage->isVisible());
  EXPECT_FALSE(h->shangzhenImage->isVisible()) << "dead: no on-team mark although isUp";
  EXPECT_FLOAT_EQ(h->hpProgress->getPercent(), 0);
  EXPECT_FLOAT_EQ(h->apProgress->getPercent(), 50);
  EXPECT_FALSE(h->nameText->isVisible());
  auto plain = FormationHeadItem::create();
  // The second argument asks for the bars and the third for the name. With the bars off, hp 0 is
  // ignored and the on-team mark follows isUp.
  plain->setRoleData(rec({{"id", 1}, {"lv", 3}, {"characterIcon", "role/portrait_1.png"}, {"isUp", true}, {"hp", 0}}),
                     false, true);
  EXPECT_FALSE(plain->zhenwangImage->isVisible()) << "without bars no dead mark whatever the hp";
  EXPECT_FALSE(plain->hpProgress->isVisible());
  EXPECT_FALSE(plain->hpBg->isVisible());
  EXPECT_FALSE(plain->apBg->isVisible());
  EXPECT_TRUE(plain->shangzhenImage->isVisible());
  EXPECT_TRUE(plain->nameText->isVisible());
  // Updates the picture and the record together, so code that reads isUp from the data agrees with
  // what is drawn.
  plain->changeUp(false);
  EXPECT_FALSE(plain->shangzhenImage->isVisible());
  EXPECT_FALSE(plain->getData()->at("isUp"));
  EXPECT_EQ(FormationHeadItem::getCurRoleGrayHeadById(1), "cart/headsword_gray.png");
  EXPECT_EQ(FormationHeadItem::getCurRoleGrayHeadById(8), "cart/headkatana_gray.png");
  // An id without a grey picture, such as 9 or 0, gives a result that tests false, so a caller
  // checks it before use.
  EXPECT_FALSE(FormationHeadItem::getCurRoleGrayHeadById(9));
  EXPECT_FALSE(FormationHeadItem::getCurRoleGrayHeadById(0));
}

TEST_F(FormationItemsTest, CardStepsAndTheHeadBox) {
  auto card = FormationRoleItem::create(2, {});
  scene->addChild(card);
  const json info = {{"11", {{"id", 11}, {"icon", "skill/a.png"}, {"name", "a"}, {"skillClass", 5}, {"isLocked", false}}},
                     {"12", {{"id", 12}, {"icon", "skill/b.png"}, {"name", "b"}, {"skillClass", 8}, {"isLocked", true}}}};
  // Each step's value picks its look: 11 is found in skillInfo and drawn, -9 shows the lock alone,
  // 0 leaves the step blank, and 12 is drawn with a lock because its entry says isLocked.
  card->setRoleId(rec({{"id", 3}, {"characterIcon", "role/p.png"}, {"skillInfo", info},
                       {"selectedWeaponSkills", {{"1", 11}, {"2", -9}, {"3", 0}, {"4", 12}}}}),
                  1);
  EXPECT_EQ(card->roleId, "3");
  // A reference into the card, so the checks after the next setRoleId() see the new state of the
  // same steps.
  const auto& s = card->steps;
  EXPECT_TRUE(s[0].icon->isVisible());
  EXPECT_TRUE(s[0].name->isVisible());
  EXPECT_TRUE(s[0].passive->isVisible()) << "class 5 is passive";
  EXPECT_FALSE(s[0].lock->isVisible());
  EXPECT_TRUE(s[1].lock->isVisible());
  EXPECT_FALSE(s[1].icon->isVisible());
  EXPECT_FALSE(s[1].name->isVisible());
  EXPECT_FALSE(s[2].icon->isVisible());
  EXPECT_FALSE(s[2].lock->isVisible());
  EXPECT_TRUE(s[3].icon->isVisible());
  EXPECT_TRUE(s[3].lock->isVisible()) << "isLocked shows icon, name and lock together";
  EXPECT_FALSE(s[3].count->isVisible());
  EXPECT_TRUE(card->editButton->isVisible());
  // A null record empties the card. Steps 2 and 4 were locked just before, so this also proves
  // that the old locks are taken down.
  card->setRoleId(nullptr, 1);
  EXPECT_EQ(card->roleId, "0");
  for (const auto& st : s) {
    EXPECT_FALSE(st.lock->isVisible());
    EXPECT_FALSE(st.count->isVisible());
    EXPECT_FALSE(st.icon->isVisible());
  }
  EXPECT_FALSE(card->editButton->isVisible());
  const tw::Vec2 c = card->getRoleAniLayerPosition();
  EXPECT_TRUE(card->isHeadContainsPoint(c));
  // The area is a square and not a circle: (74, 74) lies about 105 points from the centre and
  // still counts, while 76 straight to the side does not. Half its side is therefore between 74
  // and 76.
  EXPECT_TRUE(card->isHeadContainsPoint(c + tw::Vec2{74, 74}));
  EXPECT_FALSE(card->isHeadContainsPoint(c + tw::Vec2{76, 0}));
}

}  // namespace
