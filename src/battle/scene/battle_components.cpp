/*
 * Drives the nodes that show a fighter, its gauges and a team-skill button. An avatar's skeleton
 * reports to two fixed listeners, which pass events and play-through ends on to whichever handlers
 * are set at that moment. A status panel keeps its own hp, energy, pressure and buff values, and
 * each change to them redraws the panel from those values. The controllers share ownership of
 * their nodes with the scene tree, so taking a node away means both detaching it there and
 * dropping the pointer here.
 */
#include "battle/scene/battle_components.h"

#include <algorithm>
#include <cmath>

#include "battle/scene/battle_names.h"
#include "core/tint_helpers.h"
#include "data/conf/conf_catalogue.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"

using json = nlohmann::json;

// ---------------------------------------------------------------- avatar

std::shared_ptr<AvatarController> AvatarController::create(std::shared_ptr<tw::SkeletonAnimation> skeleton,
                                                           tw::Node* fighterLayer) {
  auto ac = std::make_shared<AvatarController>();
  ac->container = tw::Node::create();
  ac->container->setName("avatar_container");
  ac->avatar = std::move(skeleton);
  if (ac->avatar) {
    // The container is the skeleton's parent, so moving the container moves the figure and its
    // buff effects together.
    ac->container->addChild(ac->avatar, 0, "avatar");
    // One trampoline per skeleton: the handlers change, the skeleton's listeners never do.
    std::weak_ptr<AvatarController> weak = ac;
    // The controller owns the skeleton and the skeleton owns this listener, so a strong pointer
    // here would form a cycle and neither would be freed.
    ac->avatar->setEventListener([weak](int, const std::string&, const tw::SkeletonEvent& e) {
      if (auto self = weak.lock()) self->dispatchEvent(e);
    });
    ac->avatar->setCompleteListener([weak](int track, const std::string& anim, int) {
      if (auto self = weak.lock()) self->dispatchComplete(track, anim);
    });
  }
  if (fighterLayer) fighterLayer->addChild(ac->container);
  return ac;
}

AvatarController::~AvatarController() {
  // The scene tree may still hold the skeleton after the controller is gone, so its listeners are
  // taken off here.
  if (avatar) {
    avatar->setEventListener(nullptr);
    avatar->setCompleteListener(nullptr);
  }
}

void AvatarController::dispatchEvent(const tw::SkeletonEvent& e) {
  // A copy: the handler may replace itself while it runs.
  EventHandler h = eventHandler_;
  if (h) h(e);
}

void AvatarController::dispatchComplete(int track, const std::string& animation) {
  // Ends on other tracks are dropped, since the handler receives only the animation's name and
  // could not tell the tracks apart.
  if (track != 0) return;
  CompleteHandler h = completeHandler_;
  if (h) h(animation);
}

void AvatarController::initHpLayout(std::shared_ptr<tw::Node> layout) {
  hpLayout = std::move(layout);
  if (!hpLayout) return;
  auto events = tw::Node::create();
  events->setName("hpEventContainer");
  hpLayout->addChild(events);
  // A plain pointer is enough because hpLayout, which is kept above, holds the node as its child.
  hpEventContainer = events.get();
  // The layout becomes a sibling of the container, so it does not inherit the container's scale or
  // later moves; its position is copied once below. With the container not yet in a scene, the
  // layout is left without a parent.
  if (container && container->getParent() && !hpLayout->getParent())
    container->getParent()->addChild(hpLayout, container->getLocalZOrder());
  hpLayout->setPosition(container ? container->getPosition() : tw::Vec2{});
}

void AvatarController::setSkeletonAnim(const std::string& name, bool loop) {
  if (avatar) avatar->setAnimation(0, name, loop);
}

void AvatarController::addSkeletonAnim(const std::string& name, bool loop) {
  if (avatar) avatar->addAnimation(0, name, loop);
}

void AvatarController::partBroken() {
  // Set even without a skeleton, so isDead answers true for a broken part that has nothing to
  // grey.
  broken_ = true;
  if (avatar) avatar->setTint(tw::Tint::Grey);
}

void AvatarController::showBuffEffect(const std::string& name, bool loop, int zOrder, const std::string& side) {
  if (!container || !btlnames::isSafeName(name)) return;
  const std::string data = btlnames::effectData(name);
  // A buff type without an effect file is a normal case and shows nothing.
  if (!btlnames::fileExists(data)) return;
  auto fx = tw::SkeletonAnimation::createWithFiles(data, btlnames::effectAtlas(name), 1.f);
  if (!fx) return;
  if (side == "right") fx->setScaleX(-1);
  fx->setAnimation(0, "animation", loop);
  container->addChild(fx, zOrder);
  if (loop) {
    // The old effect of this name must go before the new one is stored: clearing afterwards would
    // remove the effect just added. One loop effect per name is kept.
    clearLoopEffect(name);
    loopEffects_[name] = fx;
    return;
  }
  tw::Node* raw = fx.get();
  // The listener lives in the effect itself, so it captures a plain pointer; a shared one would
  // keep the effect alive for good. Removal goes through an action so the effect is not destroyed
  // inside its own callback.
  fx->setCompleteListener([raw](int, const std::string&, int) {
    raw->runAction(tw::Sequence::create(tw::Hide::create(), tw::RemoveSelf::create()));
  });
}

void AvatarController::clearLoopEffect(const std::string& name) {
  auto it = loopEffects_.find(name);
  if (it == loopEffects_.end()) return;
  // Detach first, then erase: erasing alone would leave the effect playing under the container.
  if (it->second) it->second->removeFromParent();
  loopEffects_.erase(it);
}

void AvatarController::clearAllLoopEffects() {
  for (auto& [name, fx] : loopEffects_)
    if (fx) fx->removeFromParent();
  loopEffects_.clear();
}

void AvatarController::hideAllLoopEffects() {
  for (auto& [name, fx] : loopEffects_)
    if (fx) fx->setVisible(false);
}

void AvatarController::showAllLoopEffects() {
  for (auto& [name, fx] : loopEffects_)
    if (fx) fx->setVisible(true);
}

void AvatarController::removeSkeleton() {
  if (!avatar) return;
  clearHandlers();
  avatar->setEventListener(nullptr);
  avatar->setCompleteListener(nullptr);
  // Never removed from inside its own listeners: hidden now, gone at the next step.
  avatar->runAction(tw::Sequence::create(tw::Hide::create(), tw::RemoveSelf::create()));
  // The parent keeps the node until the action has run. From here on getAvatar gives null and the
  // animation calls do nothing.
  avatar.reset();
}

void AvatarController::fitFigureToSlot() {
  if (!avatar || !coversOneSlot()) return;
  const tw::Rect box = avatar->getSkeletonBounds();
  if (box.size.width <= 0 || box.size.height <= 0) return;
  // The tighter of the two limits wins, so proportions are kept. For bounds 200 wide and 380 high,
  // height gives 152 / 380 = 0.4 and width 127.5 / 200 = 0.6375, so the scale is 0.4.
  const float scale = std::min(kFigureFill * kSlotHeight / box.size.height, kFigureWidthFill * kSlotWidth / box.size.width);
  const float facing = avatar->getScaleX() < 0 ? -1.f : 1.f;
  avatar->setScaleX(facing * scale);
  avatar->setScaleY(scale);
  // Cancels the pose's own offset: its middle lands on x 0 and its lowest point 10 above the
  // slot's bottom edge. With a lowest point of -20 at scale 0.4, y is -95 + 10 + 8 = -77.
  avatar->setPosition(tw::Vec2{-facing * box.getMidX() * scale, -kSlotHeight / 2 + kFigureFootroom - box.getMinY() * scale});
}

void AvatarController::addDeathSpirit(std::shared_ptr<tw::Node> sprite) {
  removeSkeleton();
  if (deathSprite) deathSprite->removeFromParent();
  deathSprite = std::move(sprite);
  if (!deathSprite) return;
  float scale = figureScale;
  const tw::Size size = deathSprite->getContentSize();
  // The slot can only shrink the image. At figureScale 1, a 300 by 190 image is drawn at 150 / 300
  // = 0.5, while a small one stays at 1.
  if (coversOneSlot() && size.width > 0 && size.height > 0)
    scale = std::min({scale, kSlotWidth / size.width, kSlotHeight / size.height});
  deathSprite->setScale(scale);
  if (container) container->addChild(deathSprite, 0, "deathSprite");
}

// ---------------------------------------------------------------- status panel

std::shared_ptr<FighterStatusController> FighterStatusController::create(double hpFraction, double ap, double apMax,
                                                                         std::shared_ptr<tw::ui::Widget> panel,
                                                                         bool isPart, const json& clazz,
                                                                         bool fourSlot) {
  auto sc = std::make_shared<FighterStatusController>();
  sc->panel = panel ? std::move(panel) : tw::ui::loadLayout(kLayout);
  sc->hp_ = std::clamp(hpFraction, 0.0, 1.0);
  sc->ap_ = ap;
  // refresh divides by this maximum, so zero or less becomes 100.
  sc->apMax_ = apMax > 0 ? apMax : 100;
  sc->isPart = isPart;
  sc->clazz = clazz;
  sc->fourSlot = fourSlot;
  sc->refresh();
  return sc;
}

void FighterStatusController::setIndexPos(int slot) { indexPos_ = slot; }

void FighterStatusController::showAll() {
  shown_ = true;
  if (panel) panel->setVisible(true);
}

void FighterStatusController::hideAll() {
  shown_ = false;
  if (panel) panel->setVisible(false);
}

void FighterStatusController::hpLose(double fraction) {
  // The finite test comes first because clamp would let a NaN through and the gauge would never
  // recover. Losing 0.5 from 0.3 stops at 0.
  if (std::isfinite(fraction)) hp_ = std::clamp(hp_ - fraction, 0.0, 1.0);
  refresh();
}

void FighterStatusController::hpIncr(double fraction) {
  if (std::isfinite(fraction)) hp_ = std::clamp(hp_ + fraction, 0.0, 1.0);
  refresh();
}

void FighterStatusController::changeEnergy(double fraction) {
  if (std::isfinite(fraction)) energy_ = std::clamp(energy_ + fraction, 0.0, 1.0);
  refresh();
}

void FighterStatusController::apIncr(double delta) {
  // Counted in pressure, not as a fraction: 90 plus 50 with a maximum of 120 stops at 120, a full
  // bar.
  if (std::isfinite(delta)) ap_ = std::clamp(ap_ + delta, 0.0, apMax_);
  refresh();
}

void FighterStatusController::buffAdd(const std::string& name, const json& value) {
  // A second add of the same type replaces its value, so one buffClear is enough to remove it.
  buffs_[name] = value;
  refresh();
}

void FighterStatusController::buffClear(const std::string& name) {
  buffs_.erase(name);
  refresh();
}

std::string FighterStatusController::shownBuffText(const std::string& typeName) {
  // The player reads the type's shown text; the type name is the rules' own word. A type
  // without a row (or without a text) shows nothing.
  BuffTypeConf& table = BuffTypeConf::shared();
  // Loaded on first need, so a panel can ask before anything else has loaded the table.
  if (!table.isLoaded()) table.load();
  const std::shared_ptr<const json> rows = table.dictionary();
  if (!rows || !rows->is_object()) return {};
  for (const auto& [id, row] : rows->items()) {
    if (!row.is_object() || row.value("name", json()) != typeName) continue;
    for (const char* column : {"showText", "displayText"})
      if (auto it = row.find(column); it != row.end() && it->is_string() && !it->get<std::string>().empty())
        return it->get<std::string>();
    // The first row with the name decides, even when it has no text; later rows of the same name
    // are not tried.
    return {};
  }
  return {};
}

void FighterStatusController::refresh() {
  if (!panel) return;
  if (auto* bar = panel->findChildByName<tw::ui::LoadingBar>("LoadingBar_hp"))
    bar->setPercent(static_cast<float>(hp_ * 100));
  if (auto* bar = panel->findChildByName<tw::ui::LoadingBar>("LoadingBar_ap"))
    bar->setPercent(static_cast<float>(ap_ / apMax_ * 100));
  if (auto* bar = panel->findChildByName<tw::ui::LoadingBar>("LoadingBar_energy"))
    bar->setPercent(static_cast<float>(energy_ * 100));
  if (auto* text = panel->findChildByName<tw::ui::Text>("Text_buffs")) {
    std::string s;
    for (const auto& [name, value] : buffs_) {
      // Types without shown text are skipped before the space is added, so they leave no gap in
      // the line.
      const std::string shown = shownBuffText(name);
      if (!shown.empty()) s += (s.empty() ? "" : " ") + shown;
    }
    text->setString(s);
  }
}

// ---------------------------------------------------------------- team skill button

void TeamSkillBtnController::select() {
  // The flag is set even when there is no button to highlight.
  selected = true;
  if (btn) btn->setHighlighted(true);
}

void TeamSkillBtnController::cancel() {
  selected = false;
  if (btn) btn->setHighlighted(false);
}
