// Small helpers the hub's social pop-ups share: a release handler with its press sound, a
// record field as text, and grey or bright drawing of an image.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tw::ui {
class Widget;
}

namespace social {

/// Makes `w` take touches: `sound` on the press (none when empty), `fn` on the release inside.
void onRelease(tw::ui::Widget* w, const std::string& sound, std::function<void()> fn);
/// A record's field as text: texts as they are, whole numbers without a fraction, else "".
std::string fieldText(const nlohmann::json& rec, const char* key);
/// A record's field as a whole number (0 when absent or not a number).
long long fieldNumber(const nlohmann::json& rec, const char* key);
/// An item id given as text, as the depots take it: a number when it is all digits and fits,
/// else the text itself.
nlohmann::json itemKey(const std::string& id);

}  // namespace social
