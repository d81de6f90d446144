// The two widgets that draw one run card: BigCardLayer (name, category, value, grid bonuses,
// descriptions and the power of a carried skill; layout "ui/big_card.json") and
// SmallCardLayer (the compact card of the backpack and of a loot tile; "ui/small_card.json").
// A widget is drawn once from the record it keeps; hosts redraw a few named parts themselves
// (the value, bonus label and cross, the check marks, the power bar) and find taps on the
// flip mark `Image_rotate`. The widgets take no touches.
#pragma once

#include <memory>
#include <string>

#include "map/model/card_data.h"
#include "platform/base/types.h"
#include "platform/ui/widget.h"

namespace tw::ui {
class ImageView;
class LoadingBar;
class Text;
}  // namespace tw::ui

/// Colours of a card type: the dark one (value and name) and the light one (category).
struct CardColours {
  bool known = false;
  bool valueShown = false;
  tw::Color3B dark{255, 255, 255};
  tw::Color3B light{255, 255, 255};
  /// The picture behind the value on the big widget ("" for none).
  std::string valueIcon;
};
/// The colours by card type (1 attack, 2 defend, 3 passive skill, 5 use effect; others none).
CardColours cardColours(int type);

/// Whether a picture path named by a card row may be loaded: relative, no "..", plain
/// characters (anything else draws as a placeholder).
bool cardPicturePath(const std::string& path);

/// Whether the card carries an active skill of its own kind (an `id` in `active_skill`).
bool carriesActiveSkill(const CardData& card);

/// A card skill's or use effect's description as the big widget shows it: every "Value" of its
/// `desc` becomes the skill's figure (`defaultValue`, 0 without one; times 100 where "Value%"
/// is written), in its shortest form (5, 1.5, at most 14 significant digits).
std::string skillDescription(const nlohmann::json& skill);

class CardWidgetBase : public tw::ui::Widget {
 public:
  /// The record drawn (kept, not copied; `keep` holds it alive when given by pointer).
  const CardData* card = nullptr;
  CardPtr keep;
  /// The layout's root `Panel_item`.
  tw::ui::Widget* panel_item = nullptr;
  /// The flip mark.
  tw::ui::ImageView* image_rotate = nullptr;
  /// Whether a point in world space lies on the shown flip mark.
  bool onRotateMark(tw::Vec2 world) const;

 protected:
  bool load(const std::string& layout);
};

class SmallCardLayer : public CardWidgetBase {
 public:
  /// The small widget of the card (its layout's size, placed by its lower-left corner); a
  /// null card gives the layout as laid out.
  static std::shared_ptr<SmallCardLayer> create(const CardData* card);
  static std::shared_ptr<SmallCardLayer> create(const CardPtr& card);

  tw::ui::ImageView* image_background = nullptr;
  tw::ui::ImageView* image_active_skill = nullptr;
  tw::ui::Widget* panel_value = nullptr;
  tw::ui::Text* label_default_value = nullptr;
  tw::ui::ImageView* image_icon = nullptr;
  tw::ui::ImageView* image_additive_attributes = nullptr;

 private:
  void drawCard();
};

class BigCardLayer : public CardWidgetBase {
 public:
  static std::shared_ptr<BigCardLayer> create(const CardData* card);
  static std::shared_ptr<BigCardLayer> create(const CardPtr& card);

  /// Bonus row i (1 or 2): its panel, check mark, check background and text.
  struct BonusRow {
    tw::ui::Widget* panel = nullptr;
    tw::ui::ImageView* check = nullptr;
    tw::ui::ImageView* check_background = nullptr;
    tw::ui::Text* label = nullptr;
  };

  tw::ui::ImageView* image_background = nullptr;
  tw::ui::ImageView* image_icon = nullptr;
  tw::ui::Widget* panel_active_skill = nullptr;
  tw::ui::ImageView* skill_background = nullptr;
  tw::ui::ImageView* skill_icon = nullptr;
  tw::ui::Widget* panel_value = nullptr;
  tw::ui::ImageView* value_background = nullptr;
  tw::ui::Text* label_default_value = nullptr;
  tw::ui::Text* label_add_value = nullptr;
  tw::ui::ImageView* image_cross = nullptr;
  tw::ui::Widget* panel_category = nullptr;
  tw::ui::Text* label_category = nullptr;
  tw::ui::Text* label_name = nullptr;
  tw::ui::Widget* panel_additive_attributes = nullptr;
  BonusRow rows[2];
  tw::ui::Text* label_passive = nullptr;
  tw::ui::Text* label_use_effect = nullptr;
  tw::ui::Text* label_active = nullptr;
  tw::ui::Widget* panel_progress_bar = nullptr;
  tw::ui::LoadingBar* progress = nullptr;

  /// The text of a grid bonus row ("唯一+2", "唯一变为0", "唯一-1").
  static std::string bonusText(const CardBonus& bonus);
  /// The power bar's percentage of a skill record: power / max_power x 100, rounded down (0
  /// without a positive max_power).
  static float powerPercent(const nlohmann::json& skill);
  /// Sets the power bar from the card's carried skill.
  void showPower();

 private:
  void drawCard();
};
