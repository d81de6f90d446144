/*
 * Builds two nodes: a scrolling text pop-up closed by its own button, and a one-line hint placed
 * straight on the running scene. The texts come from a table that is read into a static array
 * shared by the pop-ups, so opening another one does not read it again. The pop-up is returned
 * without a parent, while the hint already belongs to the scene when it is returned.
 */
#include "ui/small_layers.h"

#include <array>

#include "data/conf/conf_catalogue.h"
#include "platform/scene/director.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

std::array<std::string, 7> RuleLayer::ruleTexts_;
bool RuleLayer::ruleTextsLoaded_ = false;

void RuleLayer::loadRuleTexts() {
  // Cleared first, so a row missing from the newly read table does not keep its former text.
  ruleTexts_ = {};
  RuleConf conf;
  if (conf.load()) {
    for (int id = 1; id <= 6; ++id) {
      const nlohmann::json* row = conf.get(std::to_string(id));
      if (row && row->is_object() && row->contains("desc") && row->at("desc").is_string())
        ruleTexts_[static_cast<size_t>(id)] = row->at("desc").get<std::string>();
    }
  }
  conf.unload();
  // Set even when the load failed: ruleText() then answers with empty texts and does not try again
  // on each call.
  ruleTextsLoaded_ = true;
}

const std::string& RuleLayer::ruleText(int mode) {
  if (!ruleTextsLoaded_) loadRuleTexts();
  // Slot 0 stays empty: it answers every mode outside 1..6.
  return ruleTexts_[mode >= 1 && mode <= 6 ? static_cast<size_t>(mode) : 0];
}

std::shared_ptr<RuleLayer> RuleLayer::create(int mode) {
  auto r = std::make_shared<RuleLayer>();
  r->sceneType = mode;
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  r->btn_cancel = ref.require("btn_cancel");
  r->srv = ref.require<tw::ui::ScrollView>("srv");
  r->srv->setBounceEnabled(true);
  r->srv->setTouchEnabled(true);

  const tw::Size area = r->srv->getContentSize();
  auto label = tw::ui::Text::create(ruleText(mode), uikit::fontOrDefault(uikit::kGameFont), 20);
  // The width is fixed before measuring, so h is the height of the wrapped text.
  label->setTextAreaSize(tw::Size{area.width, 0});
  label->setAnchorPoint(tw::Vec2{0, 1});
  const float h = label->getAutoRenderSize().height;
  label->setTextAreaSize(tw::Size{area.width, h});
  r->srv->setInnerContainerSize(tw::Size{area.width, h});
  r->srv->setContentSize(tw::Size{500, 380});
  // The anchor is the label's top left corner, so this hangs the text from the container's top
  // edge.
  label->setPosition(0, r->srv->getInnerContainerSize().height);
  r->label = label.get();
  r->srv->getInnerContainer()->addChild(label);

  if (auto* b = dynamic_cast<tw::ui::Button*>(r->btn_cancel)) b->setClickSound("");
  // The button belongs to the layer; a strong pointer in its listener would keep the layer alive
  // in a cycle.
  std::weak_ptr<tw::Node> weak = r->shared_from_this();
  r->btn_cancel->setTouchEnabled(true);
  r->btn_cancel->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kBackSound);
    if (type != tw::ui::TouchEventType::Ended) return;
    if (auto self = weak.lock()) self->removeFromParent();
  });
  r->popup_ = PopLayoutEffect::create(std::move(root));
  r->addChild(r->popup_);
  return r;
}

std::shared_ptr<TipSkipTextLayer> TipSkipTextLayer::show() {
  tw::Scene* running = uikit::runningScene();
  if (!running) return nullptr;
  auto t = std::make_shared<TipSkipTextLayer>();
  auto label = tw::ui::Text::create(kText, uikit::fontOrDefault(uikit::kGameFont), 20);
  const tw::Size vis = tw::Director::getInstance()->getVisibleSize();
  label->setPosition(vis.width / 2, 36);
  t->label = label.get();
  t->addChild(label);
  running->addChild(t, 0);
  return t;
}
