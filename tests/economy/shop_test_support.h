// Fixture of the shop tests: the kit fixture (headless GL, shipped res/, manual clock, sounds
// recorded) with the local server's default world on loopback, the data root built from the
// login fixture, the device clock replaced by `now`, and screenshots written to the folder
// TW_SHOTS names (PNG), e.g. TW_SHOTS=out.
#pragma once

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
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

/// Seconds since the epoch of a local date and time (the device's time zone), as the shops
/// read their clocks.
inline double localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t));
}

class ShopTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    // Pictures resolve through the search path, as at start-up (res/ui before res/).
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    oldWritable = tw::Files::instance().writablePath();
    tw::Files::instance().setWritablePath(writable.path());
    ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
    player = GameData::getInstance().getPlayer();
    player->TDOA = 0;  // the server's clock agrees with the fake device clock
    GameNotice::setClock([this] { return now; });
    startServer(115);
  }
  void TearDown() override {
    GameNotice::setClock({});
    ISUSE_SHOP = false;
    player.reset();
    GameData::getInstance().clear();
    tw::Files::instance().setWritablePath(oldWritable);
    WithLoopbackServer::TearDown();
    tw::setPathResolver(nullptr);
  }
  bool settle() { return pumpUntil([&] { return client->pending() == 0; }); }
  /// Lets a toast run out, so it covers nothing.
  void dropToasts() { step(1.f, 2); }
  /// Lets pop-ups finish popping in.
  void popIn() { step(0.1f, 3); }
  static std::string textOf(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  static bool shown(tw::Node* root, const std::string& name) {
    auto* w = tw::ui::find(root, name);
    return w && w->isVisible();
  }
  std::size_t sent(const std::string& name) const { return server->requests(name).size(); }
  /// With TW_SHOTS set: renders the scene and writes TW_SHOTS/name.
  void shot(const std::string& name) {
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    step(0.05f);
    renderFrame();
    std::string why;
    EXPECT_TRUE(gl().saveScreenshot(std::string(dir) + "/" + name, &why)) << why;
  }

  datatest::TempDir writable;
  std::string oldWritable;
  std::shared_ptr<PlayerModel> player;
  double now = localTime(2027, 1, 1, 10, 0, 0);
};

}  // namespace shoptest
