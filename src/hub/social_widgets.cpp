/*
 * Attaches touch handlers to widgets and turns loosely typed JSON fields and item ids into one
 * definite form, with a neutral fallback where a value can't be read.
 */
#include "hub/social_widgets.h"

#include <charconv>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "ui/ui_kit.h"

namespace social {

void onRelease(tw::ui::Widget* w, const std::string& sound, std::function<void()> fn) {
  if (!w) return;
  // The button's own click sound is blanked so that only the sound given here is heard.
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->setTouchEnabled(true);
  w->addTouchEventListener([sound, fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began && !sound.empty()) uikit::playSound(sound);
    if (type == tw::ui::TouchEventType::Ended && fn) fn();
  });
}

std::string fieldText(const nlohmann::json& rec, const char* key) {
  if (!rec.is_object() || !rec.contains(key)) return "";
  const auto& v = rec.at(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) {
    const double d = v.get<double>();
    // Below 1e15 the cast is exact, so 3.0 gives "3", while 2.5 goes to dump and gives "2.5".
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return "";
}

long long fieldNumber(const nlohmann::json& rec, const char* key) {
  if (!rec.is_object() || !rec.contains(key)) return 0;
  const auto& v = rec.at(key);
  if (v.is_number()) return static_cast<long long>(v.get<double>());
  if (v.is_string()) {
    try {
      // stoll reads leading digits, so "12a" gives 12; text without a number, or one out of range,
      // throws and gives 0.
      return std::stoll(v.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

nlohmann::json itemKey(const std::string& id) {
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return id;
  long long n = 0;
  const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  // An id of twenty nines overflows and stays text; "007" becomes 7.
  if (ec != std::errc() || end != id.data() + id.size()) return id;
  return n;
}

}  // namespace social
