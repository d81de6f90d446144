// Input scripts played in tests: frame by frame (1/60 s) through the director, with the
// test's own client pumped before each frame.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/application.h"
#include "platform/scene/director.h"

namespace testsupport {

/// Plays the script: each frame `pump` runs first (it may be empty), then the script's input
/// and one director step. Fails the test when the script does not parse, cannot go on, or has
/// not ended after `maxFrames` frames. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
inline void playInputScript(const std::string& text, int maxFrames, const std::function<void()>& pump) {
  tw::Director& director = *tw::Director::getInstance();
  std::vector<tw::ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(tw::parseInputScript(text, cmds, err)) << err;
  tw::ScriptPlayer player(std::move(cmds));
  std::vector<std::string> shots;
  for (int frame = 0; frame < maxFrames && !player.finished(); ++frame) {
    if (pump) pump();
    ASSERT_TRUE(player.advance(1.f / 60, director, shots, &err)) << err;
    director.step(1.f / 60);
  }
  ASSERT_TRUE(player.finished());
}

/// Plays the script, then steps on until `until` holds (when given), 1800 frames (30 s) at most.
/// `wait(ms)` pumps the client before each frame: 0 ms while the script plays, 2 ms after, so a
/// slow loopback reply does not run the frames out first.
inline void playInputScriptUntil(const std::string& text, const std::function<void(int)>& wait,
                                 const std::function<bool()>& until) {
  tw::Director& director = *tw::Director::getInstance();
  std::vector<tw::ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(tw::parseInputScript(text, cmds, err)) << err;
  tw::ScriptPlayer player(std::move(cmds));
  std::vector<std::string> shots;
  for (int frame = 0; frame < 1800; ++frame) {
    wait(player.finished() ? 2 : 0);
    if (!player.finished()) {
      ASSERT_TRUE(player.advance(1.f / 60, director, shots, &err)) << err;
    }
    director.step(1.f / 60);
    if (player.finished() && (!until || until())) return;
  }
  FAIL() << "the script's end condition never held";
}

}  // namespace testsupport
