// The run's card bag (layout "ui/card.json"): the squad's figures, ten equip slots in two rows
// of five and the backpack; cards are dragged between slots, active skill cards are equipped
// onto cards, two-faced cards flip, one card is looked at in full to flip, decompose or use,
// and closing saves the arrangement ("pass.EquipmentCard"). The map's head-up display makes it
// once, hidden, and shows it again at each press of the bag button; the map's tutorial reaches
// into it (the panels, the close button, the card in hand).
//
// The bag works on deep copies of the squad's cards; the squad takes the bag's records after
// a save was accepted. The equip area implements the equip grid that use-effect cards act on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "map/model/card_data.h"
#include "map/model/equip_grid.h"
#include "platform/base/types.h"
#include "platform/scene/node.h"

class Team;
class CardWidgetBase;
class BigCardLayer;
namespace tw {
class EventListenerTouchOneByOne;
}
namespace tw::ui {
class Button;
class ScrollView;
class Text;
class Widget;
}  // namespace tw::ui

/// A card on the bag's screen: its widget (`node`) and its record (`card`).
struct CardBagItem {
  tw::Node* node = nullptr;
  CardPtr card;
  /// Keeps a widget that is not in the scene yet alive.
  std::shared_ptr<tw::Node> hold;
  explicit operator bool() const { return card != nullptr; }
};

/// Slot layout of an area, measured from the layout's markers.
struct CardSlotLayout {
  int x_total = 5;
  float origin_x = 0;
  float origin_top = 0;  ///< the origin's distance from the content's top
  float step_x = 0;
  float step_y = 0;  ///< negative: rows go down
  float edge = 0;
  float scale = 1;
};

/// How cards lie in an area's slots.
struct CardLayoutArgs {
  tw::Vec2 offset{0, 0};
  float scale = 1;       ///< a card lying in a slot
  float drag_scale = 1;  ///< the card in hand taken from this area
};

/// One panel of the bag: its root node `all`, and for the two card areas the scroll view,
/// the slot nodes (`card_slot`) and the card items by slot number (`nodes.card`).
struct CardBagPanel {
  struct Nodes {
    std::map<int, CardBagItem> card;
  };
  tw::Node* all = nullptr;
  Nodes nodes;
  tw::ui::ScrollView* scroll = nullptr;
  std::map<int, tw::ui::Widget*> card_slot;
  CardSlotLayout slot_layout_args;
  CardLayoutArgs card_layout_args;
};

/// The card in hand: its item (`card.node`, `card.card`) and the area (`panel`, the bag's
/// last_area) and slot (`slot`, last_index) it was taken from.
struct CardBagDrag {
  CardBagItem card;
  std::string panel;
  int slot = 0;
  bool active() const { return card.card != nullptr; }
};

class CardMainLayer : public tw::Layer, public EquipGrid {
 public:
  /// Area names the operations take.
  static constexpr const char* kEquipPanel = "equip";
  static constexpr const char* kDepotPanel = "depot";
  /// Drag steps of the guide.
  static constexpr const char* kDragStep1 = "Move_DragCard1";
  static constexpr const char* kDragStep2 = "Move_DragCard2";
  static constexpr const char* kDragStep3 = "Move_DragCard3";
  static constexpr int kEquipSlots = 10;
  static constexpr int kTouchZ = 99999;
  /// Paging directions of the backpack (SCROLL).
  enum SCROLL { DOWN = 1, UP = 2, LEFT = 3, RIGHT = 4 };

  /// Builds the bag for `team` (the run's squad team when null) and shows it.
  static std::shared_ptr<CardMainLayer> create(Team* team, std::function<void()> onClose);

  // ---- Closing and reopening ----
  /// Turns the touch listener off; save false: runs the close callback and hides. save true:
  /// sends "pass.EquipmentCard" and, once accepted, gives the squad the bag's cards (the main
  /// role's exclusive card kept), runs the callback and hides; refused or cancelled, the bag
  /// stays open with its close button and listener on again.
  void exit(bool save);
  /// Brings the backpack in line with the squad's (reorderDepotCards), takes the squad's
  /// current skill power into the bag's records, shows the bag, turns the listener on and
  /// recomputes.
  void reDisplay();
  /// The backpack's items become exactly these cards, in slots 1 to their number.
  void reorderDepotCards(const CardTable& cards);
  /// Fills the two sets with the arrangement (the card in hand as a copy in its origin slot).
  void saveCardDatas(CardTable& equip, CardTable& depot) const;

  // ---- Values ----
  /// The first equip item of the record's sid takes its value, and its value label shows it.
  void refreshEquipCard(const CardPtr& card);
  /// Recomputes the grid bonuses and the squad's card parts and redraws the values, bonus
  /// marks, power bars and the attribute panel.
  void updateAllCardsAdditiveAttribute();

  // ---- Placing ----
  CardBagItem createBigCardItem(const CardPtr& card);
  CardBagItem createSmallCardItem(const CardPtr& card);
  /// Places the item's widget in the slot (area's scale, z = slot) and the item in the area.
  void addCard(const std::string& panel, int slot, const CardBagItem& item);
  /// Lays the item's record into the slot with a fresh widget of the area's kind; the item's
  /// old widget is removed.
  void putDown(const std::string& panel, int slot, const CardBagItem& item);
  /// Drops the card in hand (`card`) onto the slot by the drop rules (move, swap, equip, back
  /// to the origin), recomputes and checks the tutorial's drag step. A `card` that is not
  /// the card in hand is laid into the slot.
  void putDown(const std::string& panel, int slot, const CardPtr& card);
  /// Turns the card to its other face in its slot, or (empty panel) as the card in hand.
  void rotate(const std::string& panel, int slot, const CardBagItem& item);
  /// Puts the skill card's active skill onto the equipped occupant; the skill card leaves.
  void equip(const std::string& panel, int slot, const CardBagItem& occupant, const CardBagItem& skill);

  // ---- Touches ----
  /// Makes the slot's card the card in hand at `point` (the node argument is not needed).
  void pickUp(const std::string& panel, int slot, tw::Node* cardNode, tw::Vec2 point);
  bool touchBegan(tw::Vec2 p);
  void touchMoved(tw::Vec2 p);
  void touchEnded(tw::Vec2 p);
  /// The area and slot under a point (equip area first), or none.
  std::optional<std::pair<std::string, int>> getClickedPanelAndIndex(tw::Vec2 p) const;
  /// The slot of the area under a point, or 0.
  int getClickedCardIndex(const std::string& panel, tw::Vec2 p) const;
  bool isClickedRotateButton(const CardBagItem& item, tw::Vec2 p) const;
  /// Pages the scroll view one view height toward its start (DOWN) or end (UP) in 0.5 s.
  void scrollViewPageScroll(tw::ui::ScrollView* view, int direction);

  // ---- Full-scene view ----
  /// Shows the card in hand in full.
  void fullScene();
  /// Makes the card the card in hand (taken out of its slot when it lies in one) and shows it.
  void fullScene(const CardPtr& card);
  /// A tap on the panel outside its buttons: the card goes back to its origin.
  void closeFullScene();
  void decomposeTapped();
  void useTapped();
  void rotateTapped();
  void closeTapped();

  // ---- The equip grid of use effects ----
  std::map<int, CardPtr> cards() const override;
  void removeCard(int slot) override;

  /// The text of a card's value and bonus as one string: "12", "12+3", "0x" (forced to 0).
  static std::string valueText(const CardData& card);
  /// Whether the drag step is done by these equipped cards (attack above 3; attack and
  /// defence above 3; a Flame skill).
  static bool dragStepDone(const std::string& name, const CardTable& equipped);
  /// Whether the current drag step's condition holds on the bag's labels and the squad.
  bool dragStepHolds(const std::string& name) const;

  // Fields other code (the tutorial on the map) reads.
  CardBagPanel panel_attribute;
  CardBagPanel panel_equip;
  CardBagPanel panel_depot;
  CardBagPanel panel_full_scene;
  tw::ui::Button* button_close = nullptr;
  CardBagDrag dragging_card;
  bool is_in_full_scene = false;
  /// Whether the touch listener is on.
  bool touchEnabled = true;

  /// The squad and the bag's cards by sid as they lie (kept in line with the areas).
  Team* team = nullptr;
  CardTable equipCards;
  CardTable depotCards;
  /// Change lists until the next accepted save.
  CardTable turn_cards;
  CardTable equip_skill_cards;
  nlohmann::json skill_covered_cards = nlohmann::json::object();
  /// The value label of each equipped card by sid.
  std::map<std::string, tw::ui::Text*> valueLabels;
  /// How many times the close callback ran (tests read it).
  int closedCount = 0;

  // Widgets of the layout.
  tw::ui::Widget* root = nullptr;
  tw::ui::Text* lbl_hp = nullptr;
  tw::ui::Text* lbl_hp_tech = nullptr;
  tw::ui::Text* lbl_atk = nullptr;
  tw::ui::Text* lbl_atk_tech = nullptr;
  tw::ui::Text* lbl_def = nullptr;
  tw::ui::Text* lbl_def_tech = nullptr;
  tw::ui::Widget* pnl_hp_tech = nullptr;
  tw::ui::Widget* pnl_atk_tech = nullptr;
  tw::ui::Widget* pnl_def_tech = nullptr;
  tw::ui::Text* lbl_tech_point = nullptr;
  tw::ui::Text* lbl_token = nullptr;
  tw::ui::Text* lbl_lucky_coin = nullptr;
  tw::ui::Text* lbl_cash = nullptr;
  tw::ui::Button* btn_lucky_add = nullptr;
  tw::ui::Button* btn_cash_add = nullptr;
  tw::ui::Button* btn_decompose = nullptr;
  tw::ui::Button* btn_rotate = nullptr;
  tw::ui::Button* btn_use = nullptr;
  tw::ui::Button* btn_page_up = nullptr;
  tw::ui::Button* btn_page_down = nullptr;
  tw::Node* touch_layer = nullptr;

  void onExit() override;

 private:
  CardBagPanel& area(const std::string& name);
  const CardBagPanel* areaOf(const std::string& name) const;
  void buildSlots(CardBagPanel& p, int count, const std::string& templateName, bool equipFlags);
  tw::Vec2 slotPosition(const CardBagPanel& p, int slot) const;
  void syncTables();
  void redrawFigures();
  void redrawPowerBars();
  /// The bag's records take the squad's current skill power (the charges of the rounds played
  /// while the bag was hidden), card by card where the active skill is still the same.
  void takeSquadPowers();
  void afterDragStep(bool dropped);
  void setFullSceneTouches(bool on, tw::ui::Button* pressed);
  void sendSave(std::function<void(bool)> done);
  void setListener(bool on);
  void clearHand();
  CardBagItem makeHand(const CardPtr& card, float scale, tw::Vec2 at);

  std::function<void()> onClose_;
  std::shared_ptr<tw::EventListenerTouchOneByOne> listener_;
  std::shared_ptr<tw::Node> layoutRoot_;
};
