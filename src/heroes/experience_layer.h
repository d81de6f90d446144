// The monster and card collection book (`ExperienceLayer`): the opponents tab (every monster of
// the monster table, met ones with their name and idle animation, the others blank) and the
// card sets tab (each set's eight cards, grey where not collected, its rewards and the claim
// of a complete set, "cards.CardSuitReward").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heroes/collection_screen.h"

namespace tw::ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace tw::ui

class ExperienceLayer : public CollectionScreen {
 public:
  static constexpr const char* kLayout = "ui/experience.json";
  static constexpr const char* kOpponentOn = "ui/common/btn_monster_card_cardcollect_p.png";
  static constexpr const char* kOpponentOff = "ui/common/btn_monster_card_cardcollect_n.png";
  static constexpr const char* kCardOn = "ui/common/btn_card_card_cardcollect_p.png";
  static constexpr const char* kCardOff = "ui/common/btn_card_card_cardcollect_n.png";
  static constexpr int kMonstersPerRow = 6;
  static constexpr int kSetsPerRow = 2;

  static std::shared_ptr<ExperienceLayer> create(std::function<void()> close = {});
  /// Shows the tab of that tab image (`Image_opponent` or `Image_card`).
  void tabTag(tw::ui::Widget* tab);
  /// Opens the item dialog with a set's reward lines.
  void showRewards(const std::string& setId);
  /// What a release of a set's claim button does: sends the claim of a claimable set.
  void claim(const std::string& setId);
  void exit();

  struct MonsterCell {
    std::string id;
    tw::ui::Widget* cell = nullptr;
    bool known = false, boss = false;
  };
  struct SetCell {
    std::string id;
    json row;
    tw::ui::Widget* cell = nullptr;
    tw::ui::Button* claimButton = nullptr;
    collection::SetState state;
  };
  std::vector<MonsterCell> monsters;
  std::vector<SetCell> sets;
  bool requestOut = false;
  tw::ui::ScrollView* opponents = nullptr;
  tw::ui::ScrollView* cards = nullptr;
  tw::ui::ImageView* tabOpponent = nullptr;
  tw::ui::ImageView* tabCard = nullptr;

  /// The reward lines of a set row ({icon, name, number} each).
  static json rewardLines(const json& setRow);

 private:
  void build();
  void fillOpponents();
  void fillCards();
  SetCell* setById(const std::string& id);
  void showClaim(SetCell& set);

  std::function<void()> close_;
};

/// Makes the world map's collection button (and any other opener) open the book.
void installExperienceLayer();
