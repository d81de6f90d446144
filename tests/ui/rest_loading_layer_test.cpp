// The loading overlay on the manual clock: shown on the scene it was made for, at the top
// z-order, the wheel turning a full turn every 2 s; hidden, it stops and leaves.
#include <cmath>
#include <memory>

#include "kit_test_support.h"
#include "ui/loading_layer.h"

namespace kittest {
namespace {

class LoadingLayerTest : public KitTest {};

TEST_F(LoadingLayerTest, ShowTurnsTheWheelOnTheRememberedSceneAndHideStopsIt) {
  tw::ui::LookupCollector lookups;
  auto layer = LoadingLayer::create();
  ASSERT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  auto other = tw::Scene::create();
  director()->replaceScene(other);
  step(0.01f);
  layer->show();
  EXPECT_EQ(layer->getParent(), scene.get()) << "the scene running when it was made";
  EXPECT_EQ(layer->getLocalZOrder(), LoadingLayer::kZOrder);
  director()->replaceScene(scene);
  step(0.01f);
  const float start = layer->wheel->getRotation();
  step(0.5f);
  EXPECT_NEAR(layer->wheel->getRotation() - start, 90.f, 1.f);
  step(0.5f, 3);  // two seconds: a full turn
  EXPECT_NEAR(std::fmod(layer->wheel->getRotation() - start, 360.f), 0.f, 1.f);
  layer->show();  // a second show keeps one overlay
  size_t overlays = 0;
  for (const auto& c : scene->getChildren()) overlays += c.get() == layer.get() ? 1 : 0;
  EXPECT_EQ(overlays, 1u);
  layer->hide();
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ(layer->wheel->getNumberOfRunningActions(), 0u);
  const float stopped = layer->wheel->getRotation();
  step(0.5f);
  EXPECT_EQ(layer->wheel->getRotation(), stopped);
}

}  // namespace
}  // namespace kittest
