// The run's card bag, a plain stand-in built in code until the card screens bring their own:
// the squad's equipped cards on a grid of ten slots and the backpack below, the squad's figures
// and a close button that saves the cards ("pass.EquipmentCard"). The map's head-up display makes
// it once, hidden, and shows it again at each press of the bag button.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "map/model/card_data.h"
#include "platform/base/types.h"
#include "platform/scene/node.h"

class Team;
namespace tw::ui {
class Button;
class Text;
}  // namespace tw::ui

/// A card on the bag's screen: its node and its record.
struct CardBagItem {
  tw::Node* node = nullptr;
  CardPtr card;
};

/// One panel of the bag: its root node `all` and its card items by slot (`nodes.card`).
struct CardBagPanel {
  struct Nodes {
    std::map<int, CardBagItem> card;
  };
  tw::Node* all = nullptr;
  Nodes nodes;
};

/// The card being dragged: its item (`card.node`, `card.card`) and the panel and slot it left.
struct CardBagDrag {
  CardBagItem card;
  std::string panel;
  int slot = 0;
  bool active() const { return card.card != nullptr; }
};

class CardMainLayer : public tw::Layer {
 public:
  /// Panel names pickUp and putDown take.
  static constexpr const char* kEquipPanel = "equip";
  static constexpr const char* kDepotPanel = "depot";
  /// Drag steps of the guide that the bag checks after every put-down.
  static constexpr const char* kDragStep1 = "Move_DragCard1";
  static constexpr const char* kDragStep2 = "Move_DragCard2";
  static constexpr const char* kDragStep3 = "Move_DragCard3";

  /// Builds the bag for `team` (the run's squad team when null) and shows it.
  static std::shared_ptr<CardMainLayer> create(Team* team, std::function<void()> onClose);

  /// save true: sends "pass.EquipmentCard" with the equipped and backpack cards and, on an
  /// accepted reply, replaces the team's equip_cards and depot_cards with the bag's (the main
  /// role's exclusive passive card kept), calls the close callback and hides. save false: calls
  /// the close callback and hides.
  void exit(bool save);
  /// Re-sorts the backpack from the team's depot_cards, shows the layer and takes touches again.
  void reDisplay();
  /// Shows the new value of that equipped card.
  void refreshEquipCard(const CardPtr& card);
  /// Recomputes the grid bonuses of the bag's equipped cards, shows each card's value and bonus
  /// and sums them into the squad's card parts (hpMaxCardAdd 0, pAtkCardAdd, defCardAdd; cards
  /// whose add_value is TO_ZERO left out; "Strong" passive cards run), then redraws the figures.
  void updateAllCardsAdditiveAttribute();

  /// Lifts the card node of the slot of `panel` at `point` (screen points) into the drag.
  void pickUp(const std::string& panel, int slot, tw::Node* cardNode, tw::Vec2 point);
  /// Shows `card` alone over the whole screen (is_in_full_scene until a tap closes it).
  void fullScene(const CardPtr& card);
  /// Puts `card` (the dragged one) into the slot of `panel`; a card already there changes
  /// places with it. Then checks the guide's drag steps.
  void putDown(const std::string& panel, int slot, const CardPtr& card);

  /// The text the bag shows for a card's value and bonus: "12", "12+3", or "0" with a cross
  /// ("0x") when the bonus cancels the value.
  static std::string valueText(const CardData& card);
  /// Whether the guide's drag step `name` is done with these equipped cards.
  static bool dragStepDone(const std::string& name, const CardTable& equipped);

  // Fields other code (the tutorial on the map) reads.
  CardBagPanel panel_attribute;
  CardBagPanel panel_equip;
  CardBagPanel panel_depot;
  CardBagPanel panel_full_scene;
  tw::ui::Button* button_close = nullptr;
  CardBagDrag dragging_card;
  bool is_in_full_scene = false;
  /// Taken touches while shown.
  bool touchEnabled = true;

  /// The team the bag shows and the bag's working tables (copies of the team's until saved).
  Team* team = nullptr;
  CardTable equipCards;
  CardTable depotCards;
  /// The label of each equipped card's value by sid.
  std::map<std::string, tw::ui::Text*> valueLabels;
  /// How many times the close callback ran (tests read it).
  int closedCount = 0;

 private:
  void rebuildSlots();
  void redrawFigures();
  std::function<void()> onClose_;
  tw::ui::Text* lblHp_ = nullptr;
  tw::ui::Text* lblAtk_ = nullptr;
  tw::ui::Text* lblDef_ = nullptr;
};
