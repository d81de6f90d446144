/*
 * Routes interface sounds either to a replaceable hook or to the audio engine, and wraps scene
 * changes and touch handling for the widgets. The hook is one function-local static shared by
 * playSound and setSoundHook. Touch listeners made by onRelease play their press sound through
 * playSound, so a replaced hook hears them too.
 */
#include "ui/ui_kit.h"

#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "platform/sys/files.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"

namespace uikit {
namespace {

std::function<void(const std::string&)>& soundHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

void playSound(const std::string& file) {
  // A set hook takes the sound and the audio engine is not reached.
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

void replaceRunning(std::shared_ptr<tw::Scene> next) {
  auto* d = tw::Director::getInstance();
  if (d->getRunningScene())
    d->replaceScene(std::move(next));
  else
    d->runWithScene(std::move(next));
}

void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound) {
  if (!w) return;
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  // The listener keeps the sound pointer, not a copy, so the string must outlive it.
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began && sound) playSound(sound);
    if (type == tw::ui::TouchEventType::Ended && fn) fn();
  });
}

std::string fontOrDefault(const std::string& file) {
  return tw::Files::instance().exists(file) ? file : std::string();
}

}  // namespace uikit
