#include "battle/scene/battle_report_layer.h"

#include <algorithm>

#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "ui/ui_kit.h"

std::shared_ptr<BattleReportLayer> BattleReportLayer::create() {
  auto l = std::make_shared<BattleReportLayer>();
  l->setName("BattleReportLayer");
  l->list_ = tw::Node::create();
  l->list_->setPosition(tw::Vec2{10, 600});
  l->addChild(l->list_);
  return l;
}

std::string BattleReportLayer::rowText(const Row& r) {
  if (r.skill.empty()) return r.name;
  return r.name + " " + r.skill;
}

void BattleReportLayer::report(const std::vector<Row>& rows) {
  rows_ = rows;
  for (auto& r : rows_)
    if (std::find(dead_.begin(), dead_.end(), r.name) != dead_.end()) r.grey = true;
  redraw();
}

void BattleReportLayer::markDead(const std::string& name) { dead_.push_back(name); }

void BattleReportLayer::move() {
  if (rows_.empty()) return;
  rows_.erase(rows_.begin());
  redraw();
}

void BattleReportLayer::clear() {
  rows_.clear();
  redraw();
}

void BattleReportLayer::removeItem(const std::string& name) {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.name == name; });
  if (it == rows_.end()) return;
  rows_.erase(it);
  redraw();
}

void BattleReportLayer::redraw() {
  list_->removeAllChildren();
  float y = 0;
  bool first = true;
  for (const Row& r : rows_) {
    auto label = tw::Label::create(rowText(r), uikit::fontOrDefault("ui/fonts/cusong.ttf"), 18);
    label->setAnchorPoint(tw::Vec2{0, 0.5f});
    label->setPosition(tw::Vec2{24, y});
    label->setTextColor(r.grey ? tw::Color4B{130, 130, 130, 255} : tw::Color4B{255, 255, 255, 255});
    list_->addChild(label, 0, "report_row");
    if (first) {
      if (auto arrow = tw::Sprite::create("ui/battle/report_arrow.png")) {
        arrow->setPosition(tw::Vec2{10, y});
        list_->addChild(arrow, 1, "report_arrow");
      }
      first = false;
    }
    y -= 28;
  }
}
