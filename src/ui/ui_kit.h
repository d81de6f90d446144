// Small services every widget of the kit shares: the interface sounds (through one hook that
// tests replace), the running scene, and fonts that fall back to the default font when the
// game's own font file is not shipped.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tw {
class Scene;
namespace ui {
class Widget;
}
}  // namespace tw

namespace uikit {

inline constexpr const char* kButtonSound = "sound/ui/button.wav";
inline constexpr const char* kBackSound = "sound/ui/back.wav";
inline constexpr const char* kGameFont = "ui/fonts/cusong.ttf";

/// Plays an interface sound once (not looping).
void playSound(const std::string& file);
/// Replaces where interface sounds go; null restores the audio engine. Also routes the
/// buttons' click sound through playSound.
void setSoundHook(std::function<void(const std::string& file)> hook);
/// The running scene, or null when none runs.
tw::Scene* runningScene();
/// Makes `next` the running scene: replaces the running one, or starts with it when none runs.
void replaceRunning(std::shared_ptr<tw::Scene> next);
/// Makes `w` touchable: `sound` (if any) plays as a press begins, `fn` (if any) runs when the press
/// is released on it. A button's own click sound is turned off, since this plays the sound. A null
/// widget is left alone.
void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound);
/// `file` when it can be found through the search path, otherwise "" (the default font).
std::string fontOrDefault(const std::string& file);

}  // namespace uikit
