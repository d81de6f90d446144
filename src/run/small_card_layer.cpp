#include "run/small_card_layer.h"

#include <cmath>
#include <string>

#include "map/model/card_data.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/node.h"

namespace {
// Pictures named by card rows stay inside the data folder: relative, no "..", plain characters.
bool plainPath(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.find("..") != std::string::npos) return false;
  for (unsigned char c : p)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/')) return false;
  return true;
}
}  // namespace

std::shared_ptr<tw::Node> SmallCardLayer::create(const CardData* card) {
  auto node = tw::ColorLayer::create(tw::Color4B{70, 52, 36, 255}, 140, 190);
  node->setName("SmallCardLayer");
  if (!card) return node;
  if (plainPath(card->small_card_background)) {
    auto bg = tw::Sprite::create(card->small_card_background);
    bg->setPosition(70, 95);
    node->addChild(bg, 0, "bg");
  }
  if (plainPath(card->icon)) {
    auto icon = tw::Sprite::create(card->icon);
    icon->setPosition(70, 105);
    node->addChild(icon, 1, "icon");
  }
  auto name = tw::Label::create(card->name, "", 18);
  name->setPosition(70, 24);
  node->addChild(name, 2, "name");
  const double v = card->value;
  auto value = tw::Label::create(std::to_string(static_cast<long long>(std::llround(v))), "", 22);
  value->setPosition(24, 166);
  node->addChild(value, 2, "value");
  return node;
}
