// Entering the game applies the player's sound switches through the player card's switch
// operations: "SetMusic" and "SetSound " with the login reply's flags, each volume 0.8 when on
// and 0 when off once accepted (effects never at 1.0), and a refusal leaves the volume the
// player model set from the same flag.
#include "core/enter_game.h"
#include "data/player_model.h"
#include "login_test_support.h"
#include "platform/audio/audio.h"

namespace logintest {
namespace {

class EnterGameSoundTest : public LoginTest {};

TEST_F(EnterGameSoundTest, SwitchesGoToTheServerAndSetTheVolumes) {
  struct Case {
    const char* what;
    bool music, sound, refuseSound;
    float musicVolume, effectsVolume;
  };
  const Case cases[] = {
      {"both on", true, true, false, 0.8f, 0.8f},
      {"music off, sound on", false, true, false, 0.f, 0.8f},
      {"sound off", true, false, false, 0.8f, 0.f},
      {"sound refused: the model's volume stays", true, true, true, 0.8f, 0.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startServer(false);
    director()->reset();
    GameData::getInstance().clear();
    if (c.refuseSound) server->refuse("SetSound ", 1, "稍后再试");
    tw::Audio::instance().setMusicVolume(0.3f);
    tw::Audio::instance().setEffectsVolume(1.f);
    json reply = *server->fixtureReply("Login");
    reply["guideId"] = 40;  // straight to the hub
    reply["musicOn"] = c.music;
    reply["soundOn"] = c.sound;
    GAME_SERVER_URL = server->baseUrl(Channel::Game);
    enterGame(reply, 1, false);
    settle();
    ASSERT_EQ(server->requests("SetMusic").size(), 1u);
    ASSERT_EQ(server->requests("SetSound ").size(), 1u);
    EXPECT_EQ(server->requests("SetMusic")[0].body.value("musicOn", !c.music), c.music);
    EXPECT_EQ(server->requests("SetSound ")[0].body.value("soundOn", !c.sound), c.sound);
    EXPECT_FLOAT_EQ(tw::Audio::instance().musicVolume(), c.musicVolume);
    EXPECT_FLOAT_EQ(tw::Audio::instance().effectsVolume(), c.effectsVolume);
    auto player = GameData::getInstance().getPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->musicOn, c.music);
    EXPECT_EQ(player->soundOn, c.sound);
    director()->reset();
    stopServer();
  }
}

}  // namespace
}  // namespace logintest
