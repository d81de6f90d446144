// A met hero's affinity page (`RoleGiftLayer`): name, idle animation, description, up to four
// traits whose descriptions open on a tap, the affinity level (icon, flag, progress), a help
// text and the gifts with the counts the player owns. Giving one sends "role.RoleGood"; the
// gain, and a surprise bonus 0.3 s later, float up over the progress. The arrows move to the
// previous or next met hero through the step callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heroes/collection_screen.h"

namespace tw::ui {
class Button;
class ImageView;
class Text;
}  // namespace tw::ui

class RoleGiftLayer : public CollectionScreen {
 public:
  static constexpr const char* kLayout = "ui/role_gift.json";
  static constexpr const char* kNoGift = "礼物数量不足！";
  static constexpr const char* kSurprise = "惊喜！+";
  static constexpr const char* kFloatFont = "ui/fonts/jiancuyuan.ttf";
  static constexpr float kFloatSize = 40;
  static constexpr float kFloatRise = 50;
  static constexpr float kFloatSeconds = 0.5f;
  static constexpr float kSurpriseDelay = 0.3f;
  static constexpr tw::Color3B kFloatColour{0, 255, 0};
  static constexpr tw::Color3B kHeldColour{80, 160, 255};
  static constexpr tw::Color3B kNoneColour{255, 60, 60};
  static constexpr int kGiftsPerRow = 4;
  static constexpr int kTraits = 4;
  using Step = std::function<void(int)>;

  /// The page of a met hero's record (a copy of its hero row with `feeling` and `index`).
  static std::shared_ptr<RoleGiftLayer> create(json record, Step step = {}, std::function<void()> close = {});
  /// The affinity walk over the shipped affinity levels.
  static collection::FeelingInfo getFeelingInfo(double points);
  void hideAllDescription();
  /// What a release on the i-th trait icon (from 0) does.
  void toggleTrait(int i);
  void openHelp();
  /// What a release of a gift's give button does.
  void give(const std::string& giftId);
  /// The arrows: the neighbour's page opens first, then this page closes.
  void stepBy(int step);
  void exit();

  json record;
  bool requestOut = false;
  struct GiftCell {
    std::string id;
    tw::ui::Widget* cell = nullptr;
    tw::ui::Text* count = nullptr;
  };
  std::vector<GiftCell> gifts;
  struct Trait {
    tw::ui::Widget* place = nullptr;
    tw::ui::Text* name = nullptr;
    tw::ui::Widget* description = nullptr;
    bool filled = false;
  };
  Trait traits[kTraits];
  tw::ui::ImageView* feelingIcon = nullptr;
  tw::ui::Text* feelingValue = nullptr;
  tw::ui::ImageView* feelingFlag = nullptr;

 private:
  void build();
  void showFeeling(double points);
  void showCount(GiftCell& cell);
  /// Floats `text` up from the progress label, fading, and removes it.
  void floatText(const std::string& text, const std::string& name);
  static long long giftCount(const std::string& giftId);

  Step step_;
  std::function<void()> close_;
};
