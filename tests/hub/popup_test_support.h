// Fixture of the hub pop-up tests: the kit fixture (headless GL, shipped res/, manual clock,
// sounds recorded) with the local server on loopback, the data root built from the login
// fixture, a private writable folder, a recording stand-in for the world map, and screenshots
// written to the folder TW_SHOTS names (PNG), e.g. TW_SHOTS=out.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "hub/hub_popups.h"
#include "map/map_manager.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"
#include "ui/common_dialogs.h"

namespace popuptest {

using nlohmann::json;

/// The world map as the openers see it: a node to hold the pop-ups, and what it was told.
class FakeWorldMap : public HubPopupHost {
 public:
  FakeWorldMap() : node(tw::Node::create()) {}
  tw::Node* popupParent() override { return node.get(); }
  void updateCurrency() override { ++currencyUpdates; }
  void showMailDot(bool shown) override { mailDots.push_back(shown); }
  void showSignDot(bool shown) override { signDots.push_back(shown); }
  std::shared_ptr<tw::Node> node;
  int currencyUpdates = 0;
  std::vector<bool> mailDots, signDots;
};

class HubPopupTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    oldWritable = tw::Files::instance().writablePath();
    tw::Files::instance().setWritablePath(writable.path());
    ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
    player = GameData::getInstance().getPlayer();
    GameNotice::setClock([this] { return now; });
    startServer(115);
    host = std::make_shared<FakeWorldMap>();
    scene->addChild(host->node);
  }
  void TearDown() override {
    MapManager::getInstance().purge();
    GameNotice::setClock({});
    player.reset();
    GameData::getInstance().clear();
    tw::Files::instance().setWritablePath(oldWritable);
    WithLoopbackServer::TearDown();
  }
  bool settle() { return pumpUntil([&] { return client->pending() == 0; }); }
  /// The first pop-up of type T on the host, null when none.
  template <class T>
  T* popup() const {
    for (const auto& c : host->node->getChildren())
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  CommonErrorDialogLayer* retryDialog() const {
    for (const auto& c : scene->getChildren())
      if (auto* d = dynamic_cast<CommonErrorDialogLayer*>(c.get())) return d;
    return nullptr;
  }
  /// Cancels the retry dialog that a missing reply opened.
  void cancelRetry() {
    ASSERT_TRUE(pumpUntil([&] { return retryDialog() != nullptr; }));
    tapOn(tw::ui::find(retryDialog(), "Button_cancel"));
    ASSERT_TRUE(settle());
  }
  /// Lets a toast run out, so it covers nothing.
  void dropToasts() { step(1.f, 2); }

  datatest::TempDir writable;
  std::string oldWritable;
  std::shared_ptr<PlayerModel> player;
  std::shared_ptr<FakeWorldMap> host;
  double now = 1798797600.0;  // 2027-01-01 10:00 UTC
};

}  // namespace popuptest
