// Screenshots of the depot screens that the hub script does not reach: the bag button's panel
// on the weapon and armour tabs with a detail, written to TW_SHOTS (nothing without it).
#include "depot_test_support.h"

namespace depottest {
namespace {

class DepotShots : public DepotTest {};

TEST_F(DepotShots, BagPanelsAndEquipmentDetails) {
  auto depot = DepotScene::create();
  director()->replaceScene(depot);
  popIn();
  struct Case {
    int kind;
    const char* file;
  } cases[] = {{BagWidget::SCENE_WEAPON, "depot_bag_weapon.png"}, {BagWidget::SCENE_ARMOR, "depot_bag_armor.png"}};
  for (const auto& c : cases) {
    auto bag = BagWidget::create(c.kind);
    depot->addChild(bag, 5000);
    step(0.05f);
    tapOn(bag->button());
    ASSERT_TRUE(bag->panel());
    ItemLayer* panel = bag->panel();
    if (!panel->cells().empty()) tapCell(panel, panel->cells()[0]->data["id"]);
    EXPECT_TRUE(panel->detail() || panel->cells().empty());
    shot(c.file);
    tapOn(bag->button());
    step(0.05f);
    EXPECT_FALSE(bag->panel());
    bag->removeFromParent();
  }
}

}  // namespace
}  // namespace depottest
