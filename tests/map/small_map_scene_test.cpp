// The minimap inside the real map scene on the shipped tutorial map (fixed seeds): after the
// first reveal only the squad's sight shows contents; a click on its corner opens it and one
// outside closes it without moving the squad; a scene built again during the run (back from
// the formation screen) gives every revealed cell the icon of what it holds.
#include <string>

#include "../ui/kit_test_support.h"
#include "core/global_vars.h"
#include "core/utils.h"
#include "devtools/map_preview.h"
#include "map/map_manager.h"
#include "map/model/map_cell.h"
#include "map/scene/map_scene.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/resources.h"
#include "platform/ui/image_view.h"

namespace kittest {
namespace {

class MiniMapInSceneTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
    std::string error;
    ASSERT_TRUE(mappreview::startRun(resDir(), std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json", &error))
        << error;
  }
  void TearDown() override {
    director()->reset();
    MapManager::getInstance().purge();
    setFixedClockSeed(std::nullopt);
    KitTest::TearDown();
  }
  std::shared_ptr<MapScene> enter(int kind) {
    auto s = MapScene::create(kind);
    director()->replaceScene(s);
    step(1 / 60.f, 3);
    return s;
  }
  /// Cells whose icon is not what the cell now holds, and how many icons show contents.
  static void compare(const SmallMapLayerNew& m, int& wrong, int& fights) {
    wrong = fights = 0;
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) {
        const MapCell& cell = MAPRANDOM->at(x, y);
        const std::string want = cell.islock ? SmallMapLayerNew::kIconCover : SmallMapLayerNew::iconImageFor(x, y);
        auto* icon = m.iconAt(x, y);
        if (!icon || icon->getTextureFile() != want) ++wrong;
        if (!cell.islock && want == SmallMapLayerNew::kIconFight) ++fights;
      }
  }
};

TEST_F(MiniMapInSceneTest, AfterEntryOnlyTheSightShowsAndClicksOpenAndClose) {
  auto s = enter(0);
  ASSERT_TRUE(s->miniMap);
  EXPECT_EQ(s->miniMap->getParent(), s.get());
  const TilePos squad = ROLEPOSITION;
  int wrong = 0, fights = 0;
  compare(*s->miniMap, wrong, fights);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(s->miniMap->iconAt(squad.x + 1, squad.y + 1)->getTextureFile(), SmallMapLayerNew::kIconLeader);
  int shown = 0;
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) shown += MAPRANDOM->at(x, y).islock ? 0 : 1;
  EXPECT_GT(shown, 1);
  EXPECT_LE(shown, 25 + 16) << "the sight diamond (with furniture footprints at most)";

  tap({1334 - 20, 750 - 20});
  EXPECT_TRUE(s->miniMap->smallOpen);
  step(0.15f);
  tap({20, 20});
  step(0.1f);
  EXPECT_TRUE(s->miniMap->smallOpen);
  step(0.11f);
  EXPECT_FALSE(s->miniMap->smallOpen);
  EXPECT_EQ(ROLEPOSITION.x, squad.x);
  EXPECT_EQ(ROLEPOSITION.y, squad.y);
}

TEST_F(MiniMapInSceneTest, ASceneBuiltAgainShowsEveryRevealedCell) {
  auto first = enter(0);
  mappreview::revealAll(*first);
  step(0.2f);
  int wrong = 0, fights = 0;
  compare(*first->miniMap, wrong, fights);
  EXPECT_EQ(wrong, 0) << "the reveal redrew every cell";
  // Back from the formation screen: a new scene and a new minimap over the revealed grid.
  auto again = enter(3);
  ASSERT_TRUE(again->miniMap);
  ASSERT_NE(again->miniMap, first->miniMap);
  compare(*again->miniMap, wrong, fights);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(fights, 0) << "the revealed monsters are on the new minimap";
}

}  // namespace
}  // namespace kittest
