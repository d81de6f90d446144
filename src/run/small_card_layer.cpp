/*
 * Draws a card in a small and a big form from a CardData. In both, create() loads a layout, looks
 * up the named widgets and calls drawCard(), which hides the root, switches parts on or off by
 * card type and shows the root again. The shared helpers accept null widgets, so a missing part is
 * skipped. An active skill carried by a card of another type is laid over the finished card as the
 * last step. The widgets read the card through a raw pointer, which must stay valid while they are
 * drawn.
 */
#include "run/small_card_layer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "data/json_fields.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"

using json = nlohmann::json;

namespace {

// The ids must stay contiguous: both drawCard() methods test for a known type with the range
// kAttack to kUse.
constexpr int kAttack = 1, kDefend = 2, kPassive = 3, kActive = 4, kUse = 5;
const tw::Color3B kWhite{255, 255, 255};
const tw::Color3B kGreen{0, 255, 0};

// Rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3". Infinity and NaN give "0",
// since llround has no defined result for them.
std::string whole(double v) {
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<long long>(std::llround(v)));
}

// A path that cardPicturePath() refuses is replaced with an empty one, so the refused text does
// not reach the texture loader.
void picture(tw::ui::ImageView* view, const std::string& path) {
  if (view) view->loadTexture(cardPicturePath(path) ? path : std::string());
}

void show(tw::Node* n, bool on) {
  if (n) n->setVisible(on);
}

// Card colours have no alpha, so the text is painted fully opaque.
void paint(tw::ui::Text* t, const std::string& s, tw::Color3B c) {
  if (!t) return;
  t->setString(s);
  t->setTextColor(tw::Color4B{c, 255});
}

}  // namespace

// Attack and defend cards show a value and name an icon for it; passive and use cards do neither.
// The active type has no case here because both drawCard() methods handle it without reading the
// colours.
CardColours cardColours(int type) {
  CardColours c;
  switch (type) {
    case kAttack: return {true, true, {200, 84, 81}, {255, 175, 173}, "ui/common/icon_atk_card_combatpack.png"};
    case kDefend: return {true, true, {65, 104, 192}, {159, 189, 255}, "ui/common/icon_def_card_combatpack.png"};
    case kPassive: return {true, false, {199, 110, 37}, {255, 211, 143}, ""};
    case kUse: return {true, false, {138, 70, 150}, {229, 153, 242}, ""};
    default: return c;
  }
}

// Accepts relative paths made of letters, digits, underscore, hyphen, dot and slash.
// "cards/a_1.png" passes, while "/a.png", "a/../b.png" and "a b.png" are refused.
bool cardPicturePath(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.find("..") != std::string::npos) return false;
  // The loop variable is unsigned because std::isalnum is undefined for negative values, which
  // plain char can give for bytes above 127.
  for (unsigned char c : p)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/')) return false;
  return true;
}

// An id that is absent, null, an empty string or the number 0 means no skill, as does an
// active_skill that is not an object.
bool carriesActiveSkill(const CardData& card) {
  if (!card.active_skill.is_object()) return false;
  const auto it = card.active_skill.find("id");
  return it != card.active_skill.end() && !it->is_null() && !(it->is_string() && it->get<std::string>().empty()) &&
         !(it->is_number() && it->get<double>() == 0);
}

// Replaces each "Value" in the text with defaultValue, multiplied by 100 where a percent sign
// follows. With 0.15, "+Value%" becomes "+15%", and "+Value" becomes "+0.15". The match is
// case-sensitive.
std::string skillDescription(const json& skill) {
  std::string text = jf::textAt(skill, "desc");
  static const std::string kValue = "Value";
  if (text.find(kValue) == std::string::npos) return text;
  const double figure = jf::numAt(skill, "defaultValue");
  auto written = [](double v) {
    if (!std::isfinite(v)) return std::string("0");
    char buf[32];
    // Fourteen significant digits hide binary rounding: 0.07 * 100 is slightly above 7 as a double
    // but prints as "7".
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return std::string(buf);
  };
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(kValue); at != std::string::npos; at = text.find(kValue, from)) {
    out.append(text, from, at - from);
    const bool percent = at + kValue.size() < text.size() && text[at + kValue.size()] == '%';
    out += written(percent ? figure * 100 : figure);
    // Moves past the word but not past the percent sign, which is then copied with the following
    // text. The search runs over the source text, so inserted figures are not scanned again.
    from = at + kValue.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

// The bounding box is in the coordinates of the mark's parent, so the world point is converted
// through the parent and not through the mark itself. A hidden mark is not hit, which rules out
// cards drawn without a back side.
bool CardWidgetBase::onRotateMark(tw::Vec2 world) const {
  if (!image_rotate || !image_rotate->isVisible() || !image_rotate->getParent()) return false;
  const tw::Vec2 p = image_rotate->getParent()->convertToNodeSpace(world);
  return image_rotate->getBoundingBox().containsPoint(p);
}

// panel_item is a plain pointer; it stays valid because addChild() makes the root a child of this
// widget. On failure nothing is added and the caller has to set a size of its own.
bool CardWidgetBase::load(const std::string& layout) {
  auto root = tw::ui::loadLayout(layout);
  if (!root) return false;
  panel_item = root.get();
  setContentSize(root->getContentSize());
  root->setPosition(tw::Vec2{0, 0});
  addChild(root);
  return true;
}

// ---- small ----

std::shared_ptr<SmallCardLayer> SmallCardLayer::create(const CardPtr& card) {
  auto w = create(card.get());
  // Shares ownership so that the raw `card` pointer lives as long as the widget. With the
  // raw-pointer overload the caller must keep the card alive.
  w->keep = card;
  return w;
}

std::shared_ptr<SmallCardLayer> SmallCardLayer::create(const CardData* card) {
  auto w = std::make_shared<SmallCardLayer>();
  w->setName("SmallCardLayer");
  w->card = card;
  if (!w->load("ui/small_card.json")) {
    // Without the layout the widget stays empty but still takes up room, so whatever arranges
    // cards gets a usable size.
    w->setContentSize(tw::Size{140, 190});
    return w;
  }
  tw::Node* r = w->panel_item;
  w->image_background = tw::ui::require<tw::ui::ImageView>(r, "Image_background");
  w->image_active_skill = tw::ui::require<tw::ui::ImageView>(r, "Image_active_skill");
  w->panel_value = tw::ui::require<tw::ui::Widget>(r, "Panel_value");
  w->label_default_value = tw::ui::require<tw::ui::Text>(r, "Label_default_value");
  w->image_icon = tw::ui::require<tw::ui::ImageView>(r, "Image_icon");
  w->image_rotate = tw::ui::require<tw::ui::ImageView>(r, "Image_rotate");
  w->image_additive_attributes = tw::ui::require<tw::ui::ImageView>(r, "Image_additive_attributes");
  w->drawCard();
  return w;
}

void SmallCardLayer::drawCard() {
  if (!card) return;
  const int type = card->type.id;
  if (type < kAttack || type > kUse) return;  // a type of no kind keeps the layout as laid out
  // Hidden while the parts change and shown again at the end.
  panel_item->setVisible(false);
  const CardColours colours = cardColours(type);
  const bool carried = carriesActiveSkill(*card);
  if (type == kActive) {
    show(image_background, false);
    picture(image_active_skill, card->small_card_background);
    show(panel_value, false);
    show(image_icon, false);
    show(image_rotate, false);
    show(image_additive_attributes, false);
  } else {
    picture(image_background, card->small_card_background);
    show(image_active_skill, false);
    picture(image_icon, card->icon);
    if (colours.valueShown) {
      show(panel_value, true);
      // The value is rounded for display, so 12.4 reads "12".
      paint(label_default_value, whole(card->value), colours.dark);
      show(image_rotate, card->hasBackside());
      show(image_additive_attributes, !card->additive_attribute.empty());
    } else {
      show(panel_value, false);
      show(image_rotate, false);
      show(image_additive_attributes, false);
    }
    // Must follow the branch above, which hides the skill picture for cards that carry no skill.
    if (carried) {
      picture(image_active_skill, jf::textAt(card->active_skill, "small_card_background"));
      show(image_active_skill, true);
    }
  }
  panel_item->setVisible(true);
}

// ---- big ----

std::string BigCardLayer::bonusText(const CardBonus& bonus) {
  if (bonus.value > 0) return bonus.condition + "+" + whole(bonus.value);
  if (bonus.value == 0) return bonus.condition + "变为0";
  return bonus.condition + whole(bonus.value);
}

// Rounds down, so the bar reads full only once the maximum is reached: 199 of 200 gives 99. A
// power of 5 out of 4 is clamped to 100, and a maximum that is zero, negative or NaN gives 0
// without dividing.
float BigCardLayer::powerPercent(const json& skill) {
  const double power = jf::numAt(skill, "power");
  const double most = jf::numAt(skill, "max_power");
  if (!(most > 0) || !std::isfinite(power)) return 0;
  const double p = std::floor(power / most * 100);
  return static_cast<float>(std::clamp(p, 0.0, 100.0));
}

// Updates the bar alone from the skill's current power, so a change in power needs no full redraw.
void BigCardLayer::showPower() {
  if (card && progress) progress->setPercent(powerPercent(card->active_skill));
}

std::shared_ptr<BigCardLayer> BigCardLayer::create(const CardPtr& card) {
  auto w = create(card.get());
  w->keep = card;
  return w;
}

std::shared_ptr<BigCardLayer> BigCardLayer::create(const CardData* card) {
  auto w = std::make_shared<BigCardLayer>();
  w->setName("BigCardLayer");
  w->card = card;
  if (!w->load("ui/big_card.json")) {
    w->setContentSize(tw::Size{220, 300});
    return w;
  }
  using tw::ui::require;
  using tw::ui::ImageView;
  using tw::ui::Text;
  using tw::ui::Widget;
  tw::Node* r = w->panel_item;
  // Direct children of the root first: names repeat inside the panels.
  auto direct = [r](const char* name) -> Widget* {
    for (const auto& c : r->getChildren())
      if (c->getName() == name)
        if (auto* wd = dynamic_cast<Widget*>(c.get())) return wd;
    return require<Widget>(r, name);
  };
  w->image_background = dynamic_cast<ImageView*>(direct("Image_background"));
  w->image_icon = dynamic_cast<ImageView*>(direct("Image_icon"));
  w->panel_active_skill = direct("Panel_active_skill");
  w->skill_background = require<ImageView>(w->panel_active_skill, "Image_background");
  w->skill_icon = require<ImageView>(w->panel_active_skill, "Image_icon");
  w->panel_value = direct("Panel_value");
  w->value_background = require<ImageView>(w->panel_value, "Image_background");
  w->label_default_value = require<Text>(w->panel_value, "Label_default_value");
  w->label_add_value = require<Text>(w->panel_value, "Label_add_value");
  w->image_cross = require<ImageView>(w->panel_value, "Image_cross");
  w->panel_category = direct("Panel_category");
  w->label_category = require<Text>(w->panel_category, "Label_value");
  w->label_name = require<Text>(r, "Label_name");
  w->image_rotate = require<ImageView>(r, "Image_rotate");
  w->panel_additive_attributes = direct("Panel_additive_attributes");
  // The layout numbers its rows from 1 while the array starts at 0.
  for (int i = 0; i < 2; ++i) {
    BonusRow& row = w->rows[i];
    row.panel = require<Widget>(w->panel_additive_attributes, "Panel_additive_attribute_" + std::to_string(i + 1));
    row.check = require<ImageView>(row.panel, "Image_check");
    row.check_background = require<ImageView>(row.panel, "Image_check_background");
    row.label = require<Text>(row.panel, "Label_value");
  }
  w->label_passive = require<Text>(r, "Label_passive_skill_description");
  w->label_use_effect = require<Text>(r, "Label_use_effect_description");
  w->label_active = require<Text>(r, "Label_active_skill_description");
  w->panel_progress_bar = direct("Panel_progress_bar");
  w->progress = require<tw::ui::LoadingBar>(w->panel_progress_bar, "ProgressBar_value");
  w->drawCard();
  return w;
}

void BigCardLayer::drawCard() {
  if (!card) return;
  const int type = card->type.id;
  if (type < kAttack || type > kUse) return;
  panel_item->setVisible(false);
  const CardColours colours = cardColours(type);
  // Kept apart so that it can run last: the common part hides the skill panel and the power bar,
  // and this shows them again for a card that carries a skill.
  auto carried = [this] {
    if (!carriesActiveSkill(*card)) return;
    show(skill_background, false);
    picture(skill_icon, jf::textAt(card->active_skill, "big_card_background"));
    show(panel_active_skill, true);
    showPower();
    show(panel_progress_bar, true);
  };
  if (type == kActive) {
    show(image_background, false);
    picture(skill_icon, card->big_card_background);
    // The casts give the list a single element type, which a loop over a braced list needs.
    for (tw::Node* n : {static_cast<tw::Node*>(panel_value), static_cast<tw::Node*>(panel_category),
                        static_cast<tw::Node*>(label_name), static_cast<tw::Node*>(image_icon),
                        static_cast<tw::Node*>(image_rotate), static_cast<tw::Node*>(panel_additive_attributes),
                        static_cast<tw::Node*>(label_passive), static_cast<tw::Node*>(label_use_effect),
                        static_cast<tw::Node*>(panel_progress_bar)})
      show(n, false);
    if (label_active) label_active->setString(skillDescription(card->active_skill));
    show(label_active, true);
    panel_item->setVisible(true);
    return;
  }
  picture(image_background, card->big_card_background);
  show(panel_active_skill, false);
  paint(label_category, card->category.name, colours.light);
  paint(label_name, card->name, colours.dark);
  picture(image_icon, card->icon);
  show(label_active, false);
  show(panel_progress_bar, false);
  // Both rows start hidden, so a card with one bonus, redrawn or not, does not show a stale second
  // row.
  for (BonusRow& row : rows) {
    show(row.panel, false);
    show(row.check, false);
  }
  if (colours.valueShown) {
    picture(value_background, colours.valueIcon);
    paint(label_default_value, whole(card->value), colours.dark);
    if (label_add_value) {
      label_add_value->enableOutline(tw::Color4B{colours.dark, 255}, 2);
      label_add_value->setVisible(false);
    }
    show(image_cross, false);
    show(panel_value, true);
    show(image_rotate, card->hasBackside());
    show(panel_additive_attributes, true);
    // The layout has two rows, so a third bonus is not drawn. A positive bonus is white; zero and
    // negative ones share the green text and the other pair of pictures.
    for (size_t i = 0; i < card->additive_attribute.size() && i < 2; ++i) {
      const CardBonus& bonus = card->additive_attribute[i];
      BonusRow& row = rows[i];
      const bool up = bonus.value > 0;
      picture(row.check_background, up ? "ui/common/bg_check_card_pop_bagpack.png" : "ui/common/bg_check_card_pop_bagpack_3.png");
      picture(row.check, up ? "ui/common/icon_check_card_pop_bagpack.png" : "ui/common/icon_check_card_pop_bagpack_3.png");
      paint(row.label, bonusText(bonus), up ? kWhite : kGreen);
      show(row.panel, true);
      show(row.check, false);
    }
    show(label_passive, false);
    show(label_use_effect, false);
  } else {
    show(panel_value, false);
    show(image_rotate, false);
    show(panel_additive_attributes, false);
    // Only passive and use cards reach this branch. Both texts are filled, and the type decides
    // which one is visible.
    const bool passive = type == kPassive;
    if (label_passive) label_passive->setString(skillDescription(card->passive_skill));
    if (label_use_effect) label_use_effect->setString(skillDescription(card->use_effect));
    show(label_passive, passive);
    show(label_use_effect, !passive);
  }
  carried();
  panel_item->setVisible(true);
}
