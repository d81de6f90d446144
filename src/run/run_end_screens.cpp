#include "run/run_end_screens.h"

#include <cmath>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "hub/main_scene.h"
#include "map/map_manager.h"
#include "map/scene/map_resource_names.h"
#include "map/scene/map_scene.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/audio/audio.h"
#include "platform/render/label.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/ui.h"

using json = nlohmann::json;

namespace {

std::string shownText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_number() && v.get<double>() == std::floor(v.get<double>())) return std::to_string(v.get<long long>());
  return v.dump();
}

std::shared_ptr<tw::ui::Layout> page(tw::Node* into, tw::Color3B colour) {
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(tw::Size{1334, 750});
  bg->setBackgroundColor(colour);
  bg->setBackgroundColorOpacity(230);
  bg->setBackgroundColorEnabled(true);
  into->addChild(bg);
  return bg;
}

tw::ui::Text* text(tw::Node* into, const std::string& name, const std::string& s, tw::Vec2 at, float size = 30) {
  auto t = tw::ui::Text::create(s, "", size);
  t->setName(name);
  t->setPosition(at);
  tw::ui::Text* raw = t.get();
  into->addChild(t);
  return raw;
}

tw::ui::Button* button(tw::Node* into, const std::string& name, const std::string& title, tw::Vec2 at,
                       std::function<void()> onClick) {
  auto b = tw::ui::Button::create("ui/sample/button_n.png", "ui/sample/button_p.png", "ui/sample/button_d.png");
  b->setName(name);
  b->setTitleText(title);
  b->setTitleFontSize(28);
  b->setPosition(at);
  b->addClickEventListener([onClick](tw::ui::Widget*) {
    if (onClick) onClick();
  });
  tw::ui::Button* raw = b.get();
  into->addChild(b);
  return raw;
}

}  // namespace

void openHub() { tw::Director::getInstance()->replaceScene(MainScene::create()); }

std::shared_ptr<TaskDialogueLayer> TaskDialogueLayer::create(const json& missionId, int stage,
                                                             std::function<void()> callback) {
  auto layer = std::make_shared<TaskDialogueLayer>();
  layer->setName("TaskDialogueLayer");
  layer->setContentSize(tw::Size{1334, 750});
  layer->callback_ = std::move(callback);
  layer->lines = {(stage == 1 ? "接受任务 " : "交付任务 ") + shownText(missionId)};
  auto bg = page(layer.get(), tw::Color3B{30, 30, 50});
  text(bg.get(), "lbl_line", layer->lines.front(), {667, 200});
  layer->shown = 1;
  std::weak_ptr<TaskDialogueLayer> weak = layer;
  auto listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](const tw::Touch&, const tw::InputEvent&) { return true; };
  listener->onTouchEnded = [weak](const tw::Touch&, const tw::InputEvent&) {
    if (auto l = weak.lock()) l->next();
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
  return layer;
}

void TaskDialogueLayer::next() {
  if (shown < lines.size()) {
    if (auto* t = tw::ui::find<tw::ui::Text>(this, "lbl_line")) t->setString(lines[shown]);
    ++shown;
    return;
  }
  auto keep = shared_from_this();
  auto cb = std::move(callback_);
  callback_ = nullptr;
  removeFromParent();
  if (cb) cb();
}

std::shared_ptr<MissionAcceptLayer> MissionAcceptLayer::create(const json& missionId) {
  auto layer = std::make_shared<MissionAcceptLayer>();
  layer->setName("MissionAcceptLayer");
  layer->setContentSize(tw::Size{1334, 750});
  layer->missionId = missionId;
  auto bg = page(layer.get(), tw::Color3B{30, 50, 30});
  text(bg.get(), "lbl_mission", "任务 " + shownText(missionId), {667, 420});
  MissionAcceptLayer* raw = layer.get();
  button(bg.get(), "btn_confirm", "接受", {667, 200}, [raw] { raw->accept(); });
  return layer;
}

void MissionAcceptLayer::accept() {
  auto keep = shared_from_this();
  removeFromParent();
  if (auto* scene = MapScene::running()) scene->updateTasksStatus();
}

std::shared_ptr<MissionCompleteLayer> MissionCompleteLayer::create(const json& missionId, bool fullProgress) {
  auto layer = std::make_shared<MissionCompleteLayer>();
  layer->setName("MissionCompleteLayer");
  layer->setContentSize(tw::Size{1334, 750});
  layer->missionId = missionId;
  auto bg = page(layer.get(), tw::Color3B{50, 50, 30});
  text(bg.get(), "lbl_mission", "任务 " + shownText(missionId), {667, 420});
  MissionCompleteLayer* raw = layer.get();
  layer->confirm = button(bg.get(), "btn_confirm", "交付", {667, 200}, [raw] { raw->deliver(); });
  layer->confirm->setEnabled(fullProgress);
  return layer;
}

void MissionCompleteLayer::deliver() {
  auto keep = shared_from_this();
  removeFromParent();
  if (auto* scene = MapScene::running()) scene->updateTasksStatus();
}
