// What the arena and the trial screens draw alike on their hero places: a hero standing, the
// touch area that opens its skills, and the blink that points at a control.
#pragma once

#include <functional>
#include <string>

namespace tw {
class Node;
}

namespace figures {

/// Adds to `panel` the hero's standing skeleton ("anim/stay_<spine>", 0.65 scale, looping
/// "stay"), wearing the weapon atlas "anim/<weaponSpine>.atlas" when one is named, facing left
/// when mirrored. Nothing is drawn for a null panel, an empty spine or a skeleton that fails.
void drawStanding(tw::Node* panel, const std::string& spine, const std::string& weaponSpine, bool mirrored);
/// Adds to `panel` the hero's touch area "pvp_touch_hero" (100 x 120, anchored at its bottom
/// centre); a release on it plays the button sound and calls `open`.
void addHeroTouch(tw::Node* panel, std::function<void()> open);
/// Fades `n` out and in (0.5 s each way) without end while `on`, as the action tagged `tag`;
/// off stops it and leaves `n` opaque.
void blink(tw::Node* n, bool on, int tag);

}  // namespace figures
