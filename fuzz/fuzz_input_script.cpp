// Input scripts (--input FILE): taps, drags, keys, text, waits and screenshots, one a line;
// parsed, then played frame by frame through the director over a small scene.
// Properties: a refused script names the line and leaves no commands; accepted commands keep
// their line order and hold finite, non-negative times; playing never stalls a frame.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/render/application.h"
#include "platform/scene/director.h"
#include "platform/scene/scene.h"

namespace {
std::shared_ptr<tw::Scene> g_scene;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_scene = tw::Scene::create();
  auto button = tw::Node::create();
  button->setName("ok");
  button->setContentSize(tw::Size{120, 60});
  button->setPosition(tw::Vec2{600, 300});
  g_scene->addChild(button);
  tw::Director::getInstance()->runWithScene(g_scene);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<tw::ScriptCommand> commands;
  std::string error;
  if (!tw::parseInputScript(std::string(twfuzz::text(data, size)), commands, error)) {
    TW_FUZZ_CHECK(error.rfind("line ", 0) == 0 && commands.empty(), "a refused script names the line");
    return 0;
  }
  int lastLine = 0;
  for (const auto& c : commands) {
    TW_FUZZ_CHECK(c.line > lastLine, "commands keep their line order");
    lastLine = c.line;
    TW_FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0 && c.frames >= 0, "times are finite and not negative");
  }
  tw::ScriptPlayer player(std::move(commands));
  std::vector<std::string> screenshots;
  auto* director = tw::Director::getInstance();
  for (int frame = 0; frame < 240 && !player.finished(); ++frame) {
    if (!player.advance(1.0f / 60, *director, screenshots, &error)) break;
    director->step(1.0f / 60);
  }
  return 0;
}
