/*
 * Asks whether to buy more of a currency and opens the matching purchase panel on consent. The
 * three create functions differ only in the Kind they give to build, which onPurchase later reads.
 * The pop-up is a child of the layer, so it can be closed while the layer stays as parent for the
 * purchase panel.
 */
#include "ui/buy_tip_layers.h"

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "ui/pop_layout_effect.h"
#include "ui/purchase_hooks.h"

// Must run on a layer already owned by a shared_ptr, since it calls shared_from_this.
void BuyTipLayerBase::build(Kind kind) {
  kind_ = kind;
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  const char* question = kind == Kind::Gold ? "lbl_ask_buy_gold"
                         : kind == Kind::Physical ? "lbl_ask_buy_power"
                                                  : "lbl_ask_buy_jade";
  ref.require(question)->setVisible(true);
  if (kind == Kind::Physical) ref.require("img_buy")->setVisible(true);
  // The buy button shows the currency it leads to: premium currency for the premium tip.
  auto* buyIcon = ref.require<tw::ui::ImageView>("img_buy_btn");
  buyIcon->setVisible(true);
  // The other two kinds keep the icon set in the layout.
  if (kind == Kind::Premium) buyIcon->loadTexture(kPremiumIcon);

  std::weak_ptr<BuyTipLayerBase> weak = std::static_pointer_cast<BuyTipLayerBase>(shared_from_this());
  auto onRelease = [](tw::ui::Widget* w, std::function<void()> fn) {
    w->addTouchEventListener([fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t == tw::ui::TouchEventType::Ended) fn();
    });
  };
  auto* sale = ref.require<tw::ui::Button>("btn_sale");
  auto* cancel = ref.require<tw::ui::Button>("btn_cancle");
  sale->setClickSound("");
  cancel->setClickSound("");
  onRelease(sale, [weak] {
    if (auto self = weak.lock()) self->onPurchase();
  });
  auto close = [weak] {
    if (auto self = weak.lock()) self->closePrompt();
  };
  onRelease(cancel, close);
  // A tap on the background closes the prompt just as the cancel button does.
  onRelease(ref.require("pnl_bg"), close);

  popup_ = PopLayoutEffect::create(root);
  addChild(popup_);
}

void BuyTipLayerBase::closePrompt() {
  if (!popup_) return;
  // popup_ is emptied before the removal, so a repeated or nested call finds nothing and returns.
  auto p = std::move(popup_);
  popup_.reset();
  p->removeFromParent();
}

void BuyTipLayerBase::onPurchase() {
  // Keeps the layer alive to the end of the call, even if closing the prompt leads its other
  // owners to let go, because addChild still follows.
  auto keep = shared_from_this();
  switch (kind_) {
    case Kind::Gold:
      closePrompt();
      if (auto s = makeBuyGoldLayout({})) addChild(s);
      break;
    case Kind::Physical:
      if (auto s = makeBuyGoldLayout({})) addChild(s);
      break;
    case Kind::Premium:
      closePrompt();
      if (auto s = makeBuyPremiumLayout()) addChild(s);
      break;
  }
}

std::shared_ptr<BuyGoldTipLayer> BuyGoldTipLayer::create() {
  auto l = std::make_shared<BuyGoldTipLayer>();
  l->build(Kind::Gold);
  return l;
}

std::shared_ptr<BuyPhysicalTipLayer> BuyPhysicalTipLayer::create() {
  auto l = std::make_shared<BuyPhysicalTipLayer>();
  l->build(Kind::Physical);
  return l;
}

std::shared_ptr<BuyPremiumTipLayer> BuyPremiumTipLayer::create() {
  auto l = std::make_shared<BuyPremiumTipLayer>();
  l->build(Kind::Premium);
  return l;
}
