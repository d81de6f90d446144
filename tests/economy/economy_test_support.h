// What the shop and purchase fixtures share: the kit fixture (headless GL, shipped res/, manual
// clock for the director, sounds recorded) with the local server's default world on loopback,
// the data root built from the login fixture, and the device clock replaced by `now`.
#pragma once

#include <memory>
#include <string>

#include "../data/data_test_util.h"
#include "../support/local_time.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "platform/ui/ui.h"

namespace econtest {

/// Seconds since the epoch of a local date and time, as the shops read their clocks.
inline double localTime(int year, int month, int day, int hour, int minute, int second) {
  return testsupport::localSeconds(year, month, day, hour, minute, second);
}

class EconomyTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  /// The data root from the login fixture, the device clock on `now`, the server started.
  /// Call it under ASSERT_NO_FATAL_FAILURE.
  void logIn() {
    ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
    player = GameData::getInstance().getPlayer();
    player->TDOA = 0;  // the server's clock agrees with the fake device clock
    GameNotice::setClock([this] { return now; });
    startServer(115);
  }
  /// Undoes logIn: the device clock back, the data root cleared.
  void logOut() {
    GameNotice::setClock({});
    player.reset();
    GameData::getInstance().clear();
  }
  bool settle() { return pumpUntil([&] { return client->pending() == 0; }); }
  /// Lets pop-ups finish popping in.
  void popIn() { step(0.1f, 3); }

  std::shared_ptr<PlayerModel> player;
  double now = localTime(2027, 1, 1, 10, 0, 0);
};

}  // namespace econtest
