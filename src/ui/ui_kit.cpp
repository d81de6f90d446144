#include "ui/ui_kit.h"

#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "platform/sys/files.h"
#include "platform/ui/button.h"

namespace uikit {
namespace {

std::function<void(const std::string&)>& soundHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

void playSound(const std::string& file) {
  if (auto& hook = soundHook()) {
    hook(file);
    return;
  }
  tw::Audio::instance().playEffect(file, false);
}

void setSoundHook(std::function<void(const std::string& file)> hook) {
  soundHook() = std::move(hook);
  tw::ui::setClickSoundHook([](const std::string& file) { playSound(file); });
}

tw::Scene* runningScene() { return tw::Director::getInstance()->getRunningScene(); }

std::string fontOrDefault(const std::string& file) {
  return tw::Files::instance().exists(file) ? file : std::string();
}

}  // namespace uikit
