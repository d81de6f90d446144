/*
 * Decorates nodes that the caller supplies and keeps no state of its own; a null node makes each
 * call do nothing.
 */
#include "ui/fighter_figures.h"

#include <optional>

#include "core/skeleton_helpers.h"
#include "platform/scene/action.h"
#include "platform/scene/node.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/widget.h"
#include "ui/ui_kit.h"

namespace figures {

void drawStanding(tw::Node* panel, const std::string& spine, const std::string& weaponSpine, bool mirrored) {
  if (!panel || spine.empty()) return;
  std::optional<std::string> skin;
  // Left unset without a weapon, so the helper gets no skin rather than a path built from an empty
  // name.
  if (!weaponSpine.empty()) skin = "anim/" + weaponSpine + ".atlas";
  auto sk = SpineUtil_createSkeletonAnimation("anim/stay_" + spine + ".json", "anim/stay_" + spine + ".atlas", 0.65f,
                                              skin);
  if (!sk) return;
  sk->setAnimation(0, "stay", true);
  // Negates the current scale instead of assigning -1, which keeps the figure's size.
  if (mirrored) sk->setScaleX(-sk->getScaleX());
  panel->addChild(sk);
}

void addHeroTouch(tw::Node* panel, std::function<void()> open) {
  if (!panel) return;
  auto touch = tw::ui::Widget::create();
  touch->setName("pvp_touch_hero");
  touch->setContentSize({100, 120});
  touch->setAnchorPoint({0.5f, 0.f});
  panel->addChild(touch);
  uikit::onRelease(touch.get(), std::move(open), uikit::kButtonSound);
}

void blink(tw::Node* n, bool on, int tag) {
  if (!n) return;
  // Stopping first keeps repeated calls from stacking fades, and the opacity reset undoes a fade
  // cut off halfway. The tag must not be shared with another action on this node.
  n->stopAllActionsByTag(tag);
  n->setOpacity(255);
  if (!on) return;
  auto a = tw::RepeatForever::create(tw::Sequence::create(tw::FadeOut::create(0.5f), tw::FadeIn::create(0.5f)));
  a->setTag(tag);
  n->runAction(a);
}

}  // namespace figures
