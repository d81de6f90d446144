#include "hub/hub_dialogue.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/ui/ui.h"

using nlohmann::json;

namespace {

std::string textOf(const json& obj, const char* key) {
  if (!obj.is_object()) return "";
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : "";
}

const json& firstEntry(const json& row, const char* key) {
  static const json kNone = json::object();
  if (!row.is_object()) return kNone;
  auto it = row.find(key);
  if (it == row.end() || !it->is_array() || it->empty() || !(*it)[0].is_object()) return kNone;
  return (*it)[0];
}

/// "x,y" in points, or none for an empty or malformed text.
std::optional<tw::Vec2> position(const std::string& text) {
  const auto comma = text.find(',');
  if (text.empty() || comma == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1);
  const double x = std::strtod(xs.c_str(), &end);
  if (end == xs.c_str()) return std::nullopt;
  const double y = std::strtod(ys.c_str(), &end);
  if (end == ys.c_str()) return std::nullopt;
  return tw::Vec2{static_cast<float>(x), static_cast<float>(y)};
}

void showBubble(tw::ui::Widget* bubble, const json& attrs) {
  const std::string text = textOf(attrs, "dialogue");
  if (text.empty()) {
    bubble->setVisible(false);
    return;
  }
  tw::ui::require<tw::ui::Text>(bubble, "Label_text")->setString(text);
  if (auto p = position(textOf(attrs, "dialoguePosition"))) bubble->setPosition(*p);
  bubble->setVisible(true);
}

void showFigure(tw::ui::ImageView* figure, const json& attrs) {
  const std::string image = textOf(attrs, "image");
  if (image.empty()) {
    figure->setVisible(false);
    return;
  }
  figure->loadTexture(image);
  if (auto p = position(textOf(attrs, "NPCPosition"))) figure->setPosition(*p);
  figure->setVisible(true);
}

}  // namespace

std::shared_ptr<DialoguePagesLayer> DialoguePagesLayer::create(const json& rows, std::function<void()> endAction) {
  auto layer = std::make_shared<DialoguePagesLayer>();
  layer->setName(kName);
  layer->root_ = tw::ui::loadLayout(kLayout);
  if (!layer->root_) return nullptr;
  layer->addChild(layer->root_);
  layer->endAction_ = std::move(endAction);
  if (rows.is_object()) {
    std::vector<std::pair<long long, json>> ordered;
    for (const auto& [key, row] : rows.items()) {
      char* end = nullptr;
      const long long n = std::strtoll(key.c_str(), &end, 10);
      if (end == key.c_str() || *end != '\0') continue;
      ordered.emplace_back(n, row);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [n, row] : ordered) layer->rows_.push_back(std::move(row));
  }
  DialoguePagesLayer* self = layer.get();
  auto* touch = tw::ui::require<tw::ui::Widget>(layer->root_.get(), "Panel_touch");
  touch->setTouchEnabled(true);
  touch->addTouchEventListener([self](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) self->next();
  });
  return layer;
}

void DialoguePagesLayer::showPage(std::size_t index) {
  if (index >= rows_.size()) return;
  page_ = index;
  const json& row = rows_[index];
  tw::ui::Widget* r = root_.get();
  const std::string bg = textOf(row, "background");
  if (!bg.empty()) tw::ui::require<tw::ui::ImageView>(r, "Image_background")->loadTexture(bg);
  showFigure(tw::ui::require<tw::ui::ImageView>(r, "Image_left_npc"), firstEntry(row, "leftNPCAttributes"));
  showBubble(tw::ui::require<tw::ui::Widget>(r, "Panel_left_dialogue"), firstEntry(row, "leftNPCAttributes"));
  showFigure(tw::ui::require<tw::ui::ImageView>(r, "Image_right_npc"), firstEntry(row, "rightNPCAttributes"));
  showBubble(tw::ui::require<tw::ui::Widget>(r, "Panel_right_dialogue"), firstEntry(row, "rightNPCAttributes"));
  showBubble(tw::ui::require<tw::ui::Widget>(r, "Panel_aside_dialogue"), firstEntry(row, "asideAttributes"));
}

void DialoguePagesLayer::next() {
  if (ended_) return;
  if (page_ + 1 < rows_.size()) {
    showPage(page_ + 1);
    return;
  }
  ended_ = true;
  auto action = std::move(endAction_);
  auto keep = shared_from_this();  // the layer outlives its removal until the action ran
  removeFromParent();
  if (action) action();
}

bool showDialoguePages(tw::Node* parent, const json& rows, int z, std::function<void()> endAction) {
  if (!parent) return false;
  auto pages = DialoguePagesLayer::create(rows, std::move(endAction));
  if (!pages) return false;
  parent->addChild(pages, z);
  pages->showPage(0);
  return true;
}
