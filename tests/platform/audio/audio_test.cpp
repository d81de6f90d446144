/*
 * Drives the Audio singleton on SDL's dummy driver, playing small WAV files that the fixture
 * writes into a temporary folder, and compares its answers with SDL_mixer's own state. Names reach
 * those files through a resolver, and problems come back as notices that the tests count. Because
 * the singleton outlives each test, its device, volumes, handlers and list of reported names carry
 * over unless SetUp resets them. The environment must already select the dummy driver when the
 * program starts.
 */
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tw::Audio;

namespace {

// A mono 8-bit PCM WAV of `seconds` of a quiet square wave.
void writeWav(const fs::path& path, float seconds) {
  // One byte per sample makes the byte rate equal the sample rate, which is why the header writes
  // rate twice. Five seconds give 40000 data bytes and a RIFF size of 40036.
  const std::uint32_t rate = 8000;
  const auto n = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream f(path, std::ios::binary);
  // Bytes go out in memory order, which matches WAV's little-endian fields on a little-endian
  // host.
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4); u32(36 + n); f.write("WAVE", 4);
  f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
  f.write("data", 4); u32(n);
  // 8-bit PCM is unsigned with silence at 128, so 120 and 136 swing 8 either way. The level flips
  // every 20 samples, a 200 Hz tone at this rate.
  for (std::uint32_t i = 0; i < n; ++i) f.put(static_cast<char>((i / 20) % 2 ? 120 : 136));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("tw_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Long enough that a check made right after starting it still finds it playing, even without
    // looping.
    writeWav(dir_ / "long.wav", 5.0f);
    writeWav(dir_ / "click.wav", 0.05f);
    // This file exists, so the resolver finds it and the failure comes from loading; a missing
    // name fails earlier, at the resolver.
    std::ofstream(dir_ / "broken.wav") << "this is not a sound file";
    Audio& a = Audio::instance();
    a.close();
    // A name is reported only once, so without this a notice given in an earlier test would be
    // missing from a later one.
    a.resetReports();
    notices_.clear();
    a.setNoticeHandler([this](const std::string& m) { notices_.push_back(m); });
    const fs::path d = dir_;
    // The resolver captures a copy of the path, not the fixture, because it stays installed after
    // the fixture is gone. An empty result means the name was not found.
    a.setResolver([d](const std::string& name) {
      std::error_code ec;
      return fs::is_regular_file(d / name, ec) ? (d / name).string() : std::string();
    });
    a.setMusicVolume(0.8f);
    a.setEffectsVolume(1.0f);
  }
  void TearDown() override {
    Audio::instance().close();
    // The handler captures this fixture, so it must be removed before the fixture is destroyed.
    Audio::instance().setNoticeHandler(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Counts messages containing the word, not occurrences within one message.
  size_t noticesMentioning(const std::string& word) const {
    size_t n = 0;
    for (const auto& m : notices_) n += m.find(word) != std::string::npos;
    return n;
  }

  fs::path dir_;
  std::vector<std::string> notices_;
};

TEST_F(AudioTest, OpensWithTheDummyDriver) {
  // Being an ASSERT, this ends the test before any other driver could be opened.
  ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
  EXPECT_TRUE(Audio::instance().open());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(AudioTest, VolumesAreClampedAndReachTheMixer) {
  struct Case { float in; float expect; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The order of rows matters: NaN expects 0.25 only because the row before it set 0.25.
  const Case cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.3f, 0.0f},
                        {7.0f, 1.0f}, {0.25f, 0.25f}, {nan, 0.25f}};  // NaN keeps the last
  Audio& a = Audio::instance();
  for (bool opened : {false, true}) {
    if (opened) {
      ASSERT_TRUE(a.open());
    }
    for (const Case& c : cases) {
      a.setMusicVolume(c.in);
      a.setEffectsVolume(c.in);
      EXPECT_FLOAT_EQ(a.musicVolume(), c.expect) << c.in << " opened=" << opened;
      EXPECT_FLOAT_EQ(a.effectsVolume(), c.expect) << c.in << " opened=" << opened;
      if (opened) {
        // The mixer works in whole steps up to MIX_MAX_VOLUME (128), so 0.25 becomes 32. Passing
        // -1 to the Mix calls reads a volume without changing it.
        const int mix = static_cast<int>(std::lround(c.expect * MIX_MAX_VOLUME));
        EXPECT_EQ(Mix_VolumeMusic(-1), mix);
        EXPECT_EQ(Mix_Volume(0, -1), mix);
      }
    }
  }
  // Volumes set before the device opened are applied when it opens.
  a.close();
  a.setMusicVolume(0.5f);
  a.setEffectsVolume(0.0f);
  ASSERT_TRUE(a.open());
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  // Channel 5 has played nothing, so this shows that opening sets the effects volume beyond
  // channel 0.
  EXPECT_EQ(Mix_Volume(5, -1), 0);
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStops) {
  Audio& a = Audio::instance();
  for (bool loop : {true, false}) {
    a.playBackgroundMusic("long.wav", loop);
    EXPECT_TRUE(a.isBackgroundMusicPlaying()) << loop;
    EXPECT_EQ(a.currentMusic(), "long.wav");
    a.pauseBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // Paused music still counts as playing; only stopping ends it and clears the name.
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "");
  }
  // A preloaded piece is the one that plays; a new piece replaces the old.
  a.preloadBackgroundMusic("long.wav");
  a.playBackgroundMusic("long.wav");
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.playBackgroundMusic("click.wav");
  EXPECT_EQ(a.currentMusic(), "click.wav");
  EXPECT_TRUE(notices_.empty());
}

TEST_F(AudioTest, EffectsHaveIdsThatStopOnlyTheirOwnSound) {
  Audio& a = Audio::instance();
  const Audio::EffectId first = a.playEffect("long.wav", true);
  const Audio::EffectId second = a.playEffect("long.wav", true);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(a.isEffectPlaying(first));
  a.stopEffect(first);
  EXPECT_FALSE(a.isEffectPlaying(first));
  EXPECT_TRUE(a.isEffectPlaying(second));

  // The freed channel is reused by a new effect; the stale id must not stop it.
  const Audio::EffectId third = a.playEffect("long.wav", true);
  ASSERT_NE(third, 0u);
  a.stopEffect(first);
  // Id 0 is what a failed play returns, so stopping it must do nothing.
  a.stopEffect(0);
  EXPECT_TRUE(a.isEffectPlaying(third));
  EXPECT_TRUE(a.isEffectPlaying(second));

  a.stopAllEffects();
  EXPECT_FALSE(a.isEffectPlaying(second));
  EXPECT_FALSE(a.isEffectPlaying(third));

  // Unloading a sound that is playing halts it instead of leaving a dangling chunk.
  const Audio::EffectId fourth = a.playEffect("long.wav", true);
  a.unloadEffect("long.wav");
  EXPECT_FALSE(a.isEffectPlaying(fourth));
  EXPECT_NE(a.playEffect("long.wav"), 0u);  // loads again
}

TEST_F(AudioTest, RunningOutOfChannelsGivesNoIdAndNoCrash) {
  Audio& a = Audio::instance();
  std::vector<Audio::EffectId> ids;
  // Looping keeps every channel busy for the whole loop. Of the 40 requests 32 get a channel and
  // the other 8 return 0.
  for (int i = 0; i < 40; ++i) ids.push_back(a.playEffect("long.wav", true));
  size_t playing = 0;
  for (auto id : ids) playing += id != 0;
  EXPECT_EQ(playing, 32u);
  EXPECT_EQ(ids.back(), 0u);
  a.stopAllEffects();
  EXPECT_NE(a.playEffect("click.wav"), 0u);
}

TEST_F(AudioTest, MissingAndBrokenFilesAreReportedOncePerNameAndPlayNothing) {
  Audio& a = Audio::instance();
  a.playBackgroundMusic("long.wav");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.playEffect("nope.wav"), 0u);
    EXPECT_EQ(a.playEffect("broken.wav"), 0u);
    // Preloading and playing share the once-per-name record, so both together give one notice for
    // this name.
    a.preloadEffect("nope.wav");
    a.playBackgroundMusic("nomusic.ogg");
    EXPECT_EQ(a.playEffect(""), 0u);
  }
  EXPECT_EQ(noticesMentioning("nope.wav"), 1u);
  EXPECT_EQ(noticesMentioning("broken.wav"), 1u);
  EXPECT_EQ(noticesMentioning("nomusic.ogg"), 1u);
  // Three rounds of five calls leave one notice for each of the three bad names; the empty name
  // gives none.
  EXPECT_EQ(notices_.size(), 3u);
  // Asking for missing music stops what played before; nothing is left half-set.
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  EXPECT_EQ(a.currentMusic(), "");
  EXPECT_NE(a.playEffect("click.wav"), 0u);
}

TEST_F(AudioTest, EverythingIsHarmlessWhenTheDeviceCannotOpen) {
  Audio& a = Audio::instance();
  // The device has to be closed first, since a changed driver name matters only when SDL opens
  // audio again.
  a.close();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(a.open());
  EXPECT_FALSE(a.open());  // not retried, not reported again
  a.playBackgroundMusic("long.wav");
  a.pauseBackgroundMusic();
  a.resumeBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  const Audio::EffectId id = a.playEffect("long.wav", true);
  EXPECT_EQ(id, 0u);
  a.stopEffect(id);
  a.stopAllEffects();
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.preloadEffect("long.wav");
  a.setMusicVolume(0.3f);
  // The volume is stored even without a device.
  EXPECT_FLOAT_EQ(a.musicVolume(), 0.3f);
  EXPECT_EQ(noticesMentioning("unavailable"), 1u);
  EXPECT_EQ(notices_.size(), 1u);
  a.close();
  // Later tests in this process need the dummy driver back. The checks above are EXPECT, not
  // ASSERT, so a failing one still reaches this line.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(a.open());  // close() allows a fresh attempt
}

}  // namespace
