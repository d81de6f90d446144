/*
 * Carries a purchase from tap to reply. A static create builds the layer from its layout, and the
 * buy button sends one server request. A refusal leaves the layer open, while an acceptance
 * charges the shared player data, refreshes the arena scene found among the layer's parents and
 * closes the layer. The handlers hold the layer weakly, so a tap or reply that finds it gone does
 * nothing.
 */
#include "arena/arena_purchases.h"

#include "arena/pvp_scene.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "economy/common_shop_layer.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"

namespace {

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

// Walks up from the node itself to the nearest PvpScene. The result is null when the node is not
// under one, which both callers check.
PvpScene* arenaOf(tw::Node* n) {
  for (; n; n = n->getParent())
    if (auto* s = dynamic_cast<PvpScene*>(n)) return s;
  return nullptr;
}

/// The cooldown bought away: a running countdown ends at its next tick and every later
/// evaluation finds the last fight long past.
void endCooldown() {
  if (auto p = player()) {
    p->theTime = 0;
    p->lastArenaFightTime = 300;
  }
}

}  // namespace

tw::ui::Widget* ArenaPurchaseLayer::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

// shared_from_this needs a shared_ptr that already owns the layer, so create calls this after
// make_shared; it cannot run from a constructor.
void ArenaPurchaseLayer::build(const char* layout) {
  tw::ui::LayoutRef ref(layout);
  root_ = ref.root();
  auto p = player();
  ref.require<tw::ui::Text>("lbl_jades")->setString(std::to_string(p ? p->premium : 0));
  // A strong pointer in the button handlers would form a cycle, since the layer itself holds
  // root_.
  std::weak_ptr<ArenaPurchaseLayer> weak = std::static_pointer_cast<ArenaPurchaseLayer>(shared_from_this());
  shopkit::onRelease(ref.require("reset_btn_cancel"), [weak] {
    if (auto s = weak.lock()) s->close();
  }, shopkit::kBackSound);
  shopkit::onRelease(ref.require("reset_btn_reset"), [weak] {
    auto s = weak.lock();
    if (!s || s->out_) return;  // one purchase at a time
    s->buy();
  }, shopkit::kBackSound);
  popup_ = PopLayoutEffect::create(root_);
  addChild(popup_);
}

void ArenaPurchaseLayer::close() {
  if (getParent()) removeFromParent();
}

std::shared_ptr<BuyPvpTimesLayer> BuyPvpTimesLayer::create() {
  auto l = std::make_shared<BuyPvpTimesLayer>();
  l->setName("BuyPvpTimesLayer");
  l->build(kLayout);
  return l;
}

void BuyPvpTimesLayer::buy() {
  out_ = true;
  std::weak_ptr<ArenaPurchaseLayer> weak = std::static_pointer_cast<ArenaPurchaseLayer>(shared_from_this());
  netRequest_BuyArenaFightCount([weak](const nlohmann::json&, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    // Cleared before the result is looked at, so that a refused purchase can be tried again.
    s->out_ = false;
    if (!ok) return;
    auto p = player();
    if (!p) return;
    p->arenaFightCount = 0;
    shopkit::charge("premium", kPrice);
    tw::ui::require<tw::ui::Text>(s->widget("img_bg"), "lbl_jades")->setString(std::to_string(p->premium));
    // The scene is reached through the layer's parents, so this must come before close() detaches
    // the layer.
    if (auto* arena = arenaOf(s.get())) {
      arena->updateFightTimes();
      arena->updateCurFightTime();
      arena->setBtnFightLight();
    }
    endCooldown();
    s->close();
  });
}

std::shared_ptr<BuyWaitTimeLayer> BuyWaitTimeLayer::create() {
  auto l = std::make_shared<BuyWaitTimeLayer>();
  l->setName("BuyWaitTimeLayer");
  l->build(kLayout);
  return l;
}

void BuyWaitTimeLayer::buy() {
  out_ = true;
  std::weak_ptr<ArenaPurchaseLayer> weak = std::static_pointer_cast<ArenaPurchaseLayer>(shared_from_this());
  netRequest_ResetArenaCooling([weak](const nlohmann::json&, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->out_ = false;
    if (!ok) return;
    shopkit::charge("premium", kPrice);
    if (auto* arena = arenaOf(s.get())) arena->setBtnFightLight();
    endCooldown();
    s->close();
  });
}
