/*
 * Runs the tab bar: a tap goes through setBtnStatus, and only a real change of tab reaches
 * callBack. It also lets the page above draw the tab strip in its own place in the drawing order,
 * through visit and drawStrip, which share stripSetAside.
 */
#include "ui/bottom_bar.h"

#include "platform/ui/ui.h"

std::string BottomWidget::shortName(const std::string& imageName) {
  const std::string prefix = "img_main_";
  // Searching backwards from position 0 tests only the start of the name; a name without the
  // prefix comes back unchanged.
  return imageName.rfind(prefix, 0) == 0 ? imageName.substr(prefix.size()) : imageName;
}

std::shared_ptr<BottomWidget> BottomWidget::create(Callback cb) {
  auto b = std::make_shared<BottomWidget>();
  b->callBack = std::move(cb);
  b->layout = tw::ui::loadLayout("ui/main_scene_UI_1.json");
  if (!b->layout) b->layout = tw::ui::Layout::create();
  b->addChild(b->layout);
  b->pnl_bottom = tw::ui::require<tw::ui::Widget>(b->layout.get(), "pnl_bottom");
  b->pnl_up = tw::ui::require<tw::ui::Widget>(b->layout.get(), "pnl_up");
  BottomWidget* self = b.get();
  for (const char* name : btnArray) {
    auto* tab = tw::ui::require<tw::ui::Widget>(b->pnl_bottom, name);
    tab->setTouchEnabled(true);
    tab->addTouchEventListener([self, n = std::string(name)](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t != tw::ui::TouchEventType::Ended || !self->callBack) return;
      if (!self->setBtnStatus(n)) return;
      // Runs a copy, so the handler may replace callBack or release the bar without destroying the
      // function being executed.
      auto cb = self->callBack;
      cb(shortName(n));
    });
  }
  return b;
}

bool BottomWidget::setBtnStatus(const std::string& name) {
  // Also keeps the current tab from being raised another 12 points on each tap.
  if (curLayer == name) return false;
  for (const char* tabName : btnArray) {
    auto* tab = tw::ui::find<tw::ui::Widget>(pnl_bottom, tabName);
    if (!tab) continue;
    tab->setPositionY(name == tabName ? tab->getPositionY() + 12 : 0);
  }
  curLayer = name;
  return true;
}

void BottomWidget::visit(tw::RenderQueue& q, const tw::AffineTransform& parentWorld, uint32_t parentFlags) {
  // A strip that is already hidden takes the plain path, so the code below can't make it visible
  // by restoring it.
  if (!stripLifted || !pnl_bottom || !pnl_bottom->isVisible()) {
    tw::ui::Layout::visit(q, parentWorld, parentFlags);
    return;
  }
  pnl_bottom->setVisible(false);
  stripSetAside = true;
  tw::ui::Layout::visit(q, parentWorld, parentFlags);
  stripSetAside = false;
  pnl_bottom->setVisible(true);
}

void BottomWidget::drawStrip(tw::RenderQueue& q) {
  // Called while the bar draws its upper panel, with the strip set aside (hidden) for it.
  if (!stripLifted || !pnl_bottom || !pnl_bottom->getParent() || !isVisible() || !stripSetAside) return;
  pnl_bottom->setVisible(true);
  // The strip is drawn outside its parent's normal pass, so the parent's world transform is
  // supplied here.
  pnl_bottom->visit(q, pnl_bottom->getParent()->getNodeToWorldTransform(), tw::kFlagTransformDirty);
  pnl_bottom->setVisible(false);
}
