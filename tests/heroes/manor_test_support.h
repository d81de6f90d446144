// Fixture of the manor and workshop screen tests: the kit fixture (headless GL, shipped res/,
// manual clock, sounds recorded) with the local server's default world on loopback, the data
// root built from its login fixture, and screenshots written to the folder TW_SHOTS names.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
#include "core/global_vars.h"
#include "data/game_data.h"
#include "heroes/farm_model.h"
#include "heroes/workshop_model.h"
#include "platform/render/resources.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "ui/common_dialogs.h"

namespace manortest {

using nlohmann::json;

class ScreenTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    // Pictures resolve through the search path (res/ and res/ui/), as in the game; every
    // picture the screens name must exist.
    resolvePathsAsAtStartUp();
    tw::TextureCache::getInstance().resetMissingReports();
    tw::TextureCache::getInstance().setMissingImageHandler([this](const std::string& n) { missingImages.push_back(n); });
    startServer(36);
    ISUSE_FARM = false;  // the global settings' value
    ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
  }
  void TearDown() override {
    GameData::getInstance().clear();
    ISUSE_FARM = false;
    tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
    EXPECT_TRUE(missingImages.empty()) << missingImages.front();
    WithLoopbackServer::TearDown();
  }
  std::vector<std::string> missingImages;
  static std::shared_ptr<FarmModel> farm() { return GameData::getInstance().getFarm(); }
  static std::shared_ptr<WorkShopModel> shop() { return GameData::getInstance().getWorkShop(); }
  bool settle() { return pumpUntil([&] { return client->pending() == 0; }); }
  /// Lets the pop-up wrapper finish popping in (outside taps count from then on).
  void popIn() { step(0.1f, 4); }
  CommonErrorDialogLayer* retryDialog() const {
    for (const auto& c : scene->getChildren())
      if (auto* d = dynamic_cast<CommonErrorDialogLayer*>(c.get())) return d;
    return nullptr;
  }
  void dropToasts() { step(1.f, 2); }
  static tw::Color4B colourOf(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getTextColor() : tw::Color4B{};
  }
  void tapNamed(tw::Node* root, const std::string& name) {
    auto* w = tw::ui::find(root, name);
    ASSERT_TRUE(w) << name;
    tapOn(w);
  }
};

}  // namespace manortest
