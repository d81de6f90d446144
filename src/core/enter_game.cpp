#include "core/enter_game.h"

#include <cstdio>

#include "core/begin_scene.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/main_scene.h"
#include "map/map_entry.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "platform/scene/director.h"
#include "platform/sys/storage.h"
#include "ui/guide_model.h"
#include "ui/player_info.h"
#include "ui/kindly_reminder_layer.h"

using nlohmann::json;

namespace {

// The player's music and sound switches go to the server through the player card's own
// switch operations, which set each volume (0.8 or 0) and the player's flag once accepted.
void applySoundSwitches(const PlayerModel& player) {
  PlayerInfo::setMusic(player.musicOn);
  PlayerInfo::setSound(player.soundOn);
}

json loginBody(const json& type, const json& reset) {
  json body = json::object();
  if (!type.is_null()) body["type"] = type;
  if (!reset.is_null()) body["reset"] = reset;
  return body;
}

// The tutorial's first run (task "10100") opens the way the level screens open theirs.
void startFirstRun() { startTaskRun("10100"); }

}  // namespace

void enterGame(const json& loginReplyIn, const json& type, const json& reset) {
  // A caller may hand in PLAYER_DATA itself (the failed run's way back into the guide), which
  // the data root's rebuild replaces: work on a copy of our own.
  const json loginReply = loginReplyIn;
  PLAYER_DATA = loginReply;
  auto& data = GameData::getInstance();
  if (!data.init(loginReply)) {
    std::printf("Login reply is not a player state; staying on this screen\n");
    return;
  }
  if (auto player = data.getPlayer()) applySoundSwitches(*player);
  ADVANCE = loginStorage().getBool("advance", false);
  long long guideId = data.getGuide() ? data.getGuide()->guideId : 0;
  if (guideId == 0) guideId = 1;
  if (!ADVANCE && guideId < kTutorialGuideLimit) {
    gameServerRequest(loginBody(type, reset), "Login", [](const json& reply, bool ok) {
      if (!ok) return;
      PLAYER_DATA = reply;  // the models keep the records of the first reply
      startFirstRun();
    });
    return;
  }
  tw::Director::getInstance()->replaceScene(MainScene::create());
}
