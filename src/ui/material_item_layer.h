// The item cell: a 96 x 136 picture of one item (rarity frame, icon, optional name, stack
// count) filled by its caller, with optional decorations: selection glow, grey overlay,
// description line, strengthen boxes, an owned/needed count pair, a class badge, an action
// button, and a tap callback on the frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw {
class Sprite;
}

namespace tw::ui {
class Button;
class ImageView;
class Text;
class TextBMFont;
}  // namespace tw::ui

class MaterialItemLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kDefaultIcon = "icon/item/icon_item_1.png";
  static constexpr int kBoxCount = 7;
  using TapFunction = std::function<void(MaterialItemLayer* cell)>;

  static std::shared_ptr<MaterialItemLayer> create();
  /// Fills the picture. `quality` a number or a text (null: 1); `icon` "" uses the default
  /// icon; `name` null hides the name; the count shows when above 1.
  void setData(const nlohmann::json& quality, const std::string& icon, const std::optional<std::string>& name,
               long long count, double iconScale = 1);
  void setNameColor(const nlohmann::json& quality);
  void setNameColorToWhite();
  void setGray();
  void setOrignal();
  void showSelectEffect();
  void disShowSelectEffect();
  void setItemPhotoScale(float s);
  void setItemPhotoScaleX(float s);
  void setItemPhotoScaleY(float s);
  void setItemPhotoRotation(float degrees);
  void setDesc(bool show, const std::string& text);
  void setDescColor(uint8_t r, uint8_t g, uint8_t b);
  /// Shows grey boxes 1..total and lit boxes 1..lit (never hides one); false hides all.
  /// Counts are clamped to 0..7.
  void setBox(bool show, int total, int lit);
  void setCount(bool show, long long left, long long right);
  void setLeftCountColor(uint8_t r, uint8_t g, uint8_t b);
  void setRightCountColor(uint8_t r, uint8_t g, uint8_t b);
  /// The two counts read back as numbers (nullopt for a text that is not one).
  std::pair<std::optional<double>, std::optional<double>> getCount() const;
  /// Badge image of class 1..8, nullopt for anything else (a class given as text included).
  static std::optional<std::string> getClassIcon(const nlohmann::json& clazz);
  void setClassIconByClass(const nlohmann::json& clazz);
  void setBtn(bool show, TapFunction tap);
  void setItemCallBack(TapFunction tap);
  /// The tap-to-task mode: initTouchCallback (after setIsTouchToTask) makes a tap on the cell
  /// open the detail of the first task of `data`'s `source` list at z-order 2000 on the running
  /// scene, or toast "获得此物品的任务尚未解锁！" while that task is locked. The caller makes
  /// the cell touch-enabled.
  void setIsTouchToTask() { isTouchToTask = true; }
  void initTouchCallback();
  bool isTouchToTask = false;
  /// Whether a task id is unlocked (installed by the task hall; none: every task is locked).
  static void setTaskUnlockedLookup(std::function<bool(const nlohmann::json& taskId)> lookup);
  /// Footprint for list layout: 96 x 126 with a name, 96 x 96 without.
  tw::Size getSize() const;

  /// A record a caller may attach (read by screens, not by the cell).
  nlohmann::json data;
  bool hasName = false;

  tw::ui::ImageView* frame() const { return bg_.get(); }
  tw::ui::ImageView* icon() const { return icon_.get(); }
  tw::ui::Text* nameLabel() const { return name_.get(); }
  tw::ui::TextBMFont* countLabel() const { return num_.get(); }

 private:
  void build();
  std::shared_ptr<tw::ui::ImageView> bg_, glow_, icon_, class_, gray_;
  std::shared_ptr<tw::ui::Text> name_, desc_;
  std::shared_ptr<tw::ui::TextBMFont> num_, left_, slash_, right_;
  std::shared_ptr<tw::ui::Layout> countPair_;
  std::shared_ptr<tw::ui::Button> button_;
  std::shared_ptr<tw::ui::ImageView> boxGray_[kBoxCount], boxShine_[kBoxCount];
};

/// The item's detail bubble: icon, name and description in a small panel beside the touched
/// item, kept on screen (10 points from the item, at least 10 from the top and bottom edges).
/// A full-screen background takes every touch and does nothing with it: the bubble stays
/// until its parent removes it.
class longPressPopLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/longPressPopLayer_1.json";
  /// Builds the bubble for the item of size `itemSize` centred at `itemPos` (in `parent`'s
  /// space), places it beside the item and adds it to `parent`.
  static std::shared_ptr<longPressPopLayer> create(tw::Node* parent, const std::string& icon,
                                                   const std::string& name, const std::string& desc,
                                                   tw::Size itemSize, tw::Vec2 itemPos);
  /// Moves the bubble's bottom-left corner to (x, y).
  void setThePosition(float x, float y);
  /// Where the bubble's bottom-left corner goes for an item at `itemPos` of width `itemWidth`,
  /// on a screen of `screen` with a bubble of `bubble`.
  static tw::Vec2 placement(tw::Size screen, tw::Size bubble, tw::Vec2 itemPos, float itemWidth);

  tw::ui::Widget* bubble() const { return smallBg_; }
  tw::ui::Widget* background() const { return bigBg_; }
  tw::Sprite* iconSprite() const { return sprite_.get(); }
  tw::ui::Text* nameLabel() const { return name_; }
  tw::ui::Text* descLabel() const { return desc_; }
  tw::Size bubbleSize, itemBoxSize;

 private:
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Widget* bigBg_ = nullptr;
  tw::ui::Widget* smallBg_ = nullptr;
  tw::ui::Text* name_ = nullptr;
  tw::ui::Text* desc_ = nullptr;
  std::shared_ptr<tw::Sprite> sprite_;
};
