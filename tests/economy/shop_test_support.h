// Fixture of the shop tests: the kit fixture (headless GL, shipped res/, manual clock, sounds
// recorded) with the local server's default world on loopback, the data root built from the
// login fixture, the device clock replaced by `now`, and screenshots written to the folder
// TW_SHOTS names (PNG), e.g. TW_SHOTS=out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy_test_support.h"
#include "core/global_vars.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"
#include "ui/common_dialogs.h"

namespace shoptest {

using nlohmann::json;

using econtest::localTime;

class ShopTest : public econtest::EconomyTest {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    // Pictures resolve through the search path, as at start-up (res/ui before res/).
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    oldWritable = tw::Files::instance().writablePath();
    tw::Files::instance().setWritablePath(writable.path());
    ASSERT_NO_FATAL_FAILURE(logIn());
  }
  void TearDown() override {
    ISUSE_SHOP = false;
    logOut();
    tw::Files::instance().setWritablePath(oldWritable);
    WithLoopbackServer::TearDown();
    tw::setPathResolver(nullptr);
  }
  /// Lets a toast run out, so it covers nothing.
  void dropToasts() { step(1.f, 2); }
  std::size_t sent(const std::string& name) const { return server->requests(name).size(); }

  datatest::TempDir writable;
  std::string oldWritable;
};

}  // namespace shoptest
