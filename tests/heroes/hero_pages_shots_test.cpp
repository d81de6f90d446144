// Pictures of the hero screens to look at, written as PNG files when TW_SHOTS names a folder:
// the detail page, the passive skill choice with a skill chosen, the level-up and forget
// layer, the equipment change with a piece chosen, and the hero list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hero_pages_support.h"
#include "platform/ui/grid_list.h"

namespace herotest {
namespace {

class HeroPagesShots : public HeroPagesTest {
 protected:
  void picture(const std::string& name) {
    step(0.5f, 3);
    const auto px = renderFrame();
    ASSERT_EQ(px.size(), 1334u * 750 * 4);
    std::string err;
    EXPECT_TRUE(gl().saveScreenshot(dir + "/" + name + ".png", &err)) << err;
  }
  std::string dir;
};

TEST_F(HeroPagesShots, ThePageItsLayersTheChangeLayerAndTheList) {
  const char* d = std::getenv("TW_SHOTS");
  if (!d) GTEST_SKIP() << "TW_SHOTS not set";
  dir = d;
  std::filesystem::create_directories(dir);
  auto page = openPage(1);
  picture("hero_detail_page");
  auto choice = CartPassiveSkillLayer::create(1);
  page->addChild(choice);
  choice->choose("45002");
  picture("hero_passive_skill_choice");
  choice->exit();
  tapOn(page->passiveIcon);
  picture("hero_passive_skill_levelup");
  page->exit();
  auto change = CartRoleChangeEquipLayer::create(1, 1, {});
  opener->addChild(change);
  step(0.5f, 2);
  change->selectWeapon("5004", change->list["5004"]);
  picture("hero_change_equipment");
  change->removeFromParent();
  // Hero 10, the debug menu's hero: its page, its passive ready to level, a weapon to put on.
  auto ten = openPage(10);
  ASSERT_TRUE(ten);
  picture("hero10_detail");
  tapOn(ten->passiveIcon);
  picture("hero10_levelup");
  ten->exit();
  auto change10 = CartRoleChangeEquipLayer::create(10, 1, {});
  opener->addChild(change10);
  step(0.5f, 2);
  change10->selectWeapon("5003", change10->list["5003"]);
  picture("hero10_equipment");
  director()->reset();
  auto list = RoleListScene::create();
  director()->runWithScene(list);
  scene = list;
  picture("hero_list");
}

}  // namespace
}  // namespace herotest
