// Touch wiring shared by the manor and workshop screens: a press that plays its sound when it
// begins and acts when released inside, or a control that acts on every touch event.
#pragma once

#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "ui/ui_kit.h"

namespace heroesui {

inline constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";

/// fn runs when a press on `w` is released inside it; `sound` (if any) plays as it begins.
inline void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound = kClickSound) {
  uikit::onRelease(w, std::move(fn), sound);
}

/// fn runs on every touch event of `w` (so already on the press); `sound` plays as it begins.
inline void onTouch(tw::ui::Widget* w, std::function<void()> fn, const char* sound = kClickSound) {
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began && sound) uikit::playSound(sound);
    fn();
  });
}

}  // namespace heroesui
