// The toast: a short text on a plate in the middle of the running scene that rises, fades
// and removes itself (0.8 s); any touch while it exists ends it 0.1 s later and does not
// reach the screen below.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/layout.h"

namespace tw::ui {
class Text;
class ImageView;
}  // namespace tw::ui

class KindlyReminderLayer : public tw::ui::Layout {
 public:
  /// Normal: game font 20, goes by itself. Hold: stays faded until touched. Small: default
  /// font 13 (the development error handler's text).
  enum class Mode { Normal, Hold, Small };
  static constexpr int kZOrder = 100000;
  static constexpr const char* kPlateImage = "ui/common/btn_map_shop_gold_n.png";

  /// Shows `text` ("温馨提示" when empty) on the running scene; null when no scene runs.
  static std::shared_ptr<KindlyReminderLayer> show(const std::string& text, Mode mode = Mode::Normal);
  /// The mode named by the request layer's texts: "" normal, "1" hold, anything else small.
  static Mode modeFromName(const std::string& name);

  tw::ui::Text* label() const { return label_.get(); }
  tw::ui::ImageView* plate() const { return plate_.get(); }
  bool isLocked() const { return islock; }

 private:
  void build(const std::string& text, Mode mode);
  void removeOnce();

  tw::Size visibleSize;
  bool islock = false;
  Mode mode_ = Mode::Normal;
  unsigned touchTimers_ = 0;  // each touch event has its own delayed removal
  std::shared_ptr<tw::ui::Layout> touchPanel_;
  std::shared_ptr<tw::ui::ImageView> plate_;
  std::shared_ptr<tw::ui::Text> label_;
};
