// The map event screens (door god, exchange point, riddle, river god, wild shop, card flip),
// the card picker they open, the outcome pop-up and the reward list pop-up, and the gamble
// shop. Each screen loads its own layout (res/ui/, written by tools/make_event_screens.py),
// fills it hidden and shows it; rules that decide what is sent live in the free functions of
// eventrules, tested without a screen.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hub/hub_popup.h"
#include "map/model/card_data.h"

namespace tw::ui {
class Button;
class Text;
class PageView;
class ImageView;
}  // namespace tw::ui

/// Character rows of the event points in RoleInitAttrsConf. Rows "7" and "8" are heroes 7 and
/// 8 (a hero's id is its weapon class), so the river god and the wild shop have keys of their
/// own.
inline constexpr const char* kExchangeRoleKey = "11";
inline constexpr const char* kDoorGodRoleKey = "12";
inline constexpr const char* kRiddleRoleKey = "13";
inline constexpr const char* kRiverGodRoleKey = "14";
inline constexpr const char* kWildShopRoleKey = "15";

namespace eventrules {
using json = nlohmann::json;
/// The type mask image of a shown card by its type id ("" keeps the layout's: active skill).
std::string cardMask(int typeId);
/// The aCards form of chosen cards: {sid: 0} for each distinct card.
json aCardsOf(const std::map<int, CardPtr>& chosen);
/// Whether every slot 1..needed holds a card.
bool allChosen(const std::map<int, CardPtr>& chosen, std::size_t needed);
/// The player model's amount of a currency id ("50001" token, "50002" premium, "50004"
/// luckCoin; 0 for any other).
long long purse(const std::string& currency);
/// Lowers that field by `amount`.
void pay(const std::string& currency, long long amount);
/// The price of the next flip (entry N - remain + 1 of turnPrice), none when no flip is left.
std::optional<long long> nextFlipPrice(const json& turnPrice, long long remain);
/// The `soldItem` entry of the shop row whose id equals the card's id as text (null if none).
json soldItemFor(const json& shopRow, const std::string& cardId);
/// Rewards summed by item id as text, experience ("50003") apart: {exp, items [[id, count]...]}
/// in first-seen order.
struct SummedRewards {
  long long exp = 0;
  std::vector<std::pair<std::string, long long>> items;
};
SummedRewards sumRewards(const json& taskRewards);
}  // namespace eventrules

/// The outcome pop-up: one outcome (a card gained, shown or lost, one hp gained or lost,
/// knowledge points, a riddle's answer, a blessed card) in the pop-up wrapper. Its one close
/// path is the tap on the panel: with a card and a code other than "3" the card flies away
/// first; otherwise a squad with no hp left fails the run first; then the callback.
class DropItemsLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/drop_items.json";
  static constexpr const char* kBottomText = "点击屏幕返回";
  static constexpr const char* kBlessText = "这张卡更强了~~";
  /// `effectType` "" stands for an absent one (a gamble's pop-up).
  static std::shared_ptr<DropItemsLayer> create(int pointType, const std::string& effectType, const std::string& tip,
                                                const nlohmann::json& card, const nlohmann::json& item,
                                                std::function<void()> onClose = {});
  /// The closing tap.
  void tapped();
  int pointType = 0;
  std::string code;
  std::string tipText;
  /// The title picture ("" when the title is hidden or left as laid out).
  std::string title;
  /// The effect picture added on the background ("" for none).
  std::string effectImage;
  nlohmann::json card;
  nlohmann::json item;
  tw::Node* cardNode = nullptr;
  bool closing = false;

 private:
  void finish();
  std::function<void()> onClose_;
};

/// The reward list pop-up: cells {icon, name, "x" number} five to a row; a tap on its touch
/// area closes it.
class DropMutipleItemLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/drop_mutiple_item.json";
  struct Reward {
    std::string icon, name;
    long long num = 0;
  };
  static std::shared_ptr<DropMutipleItemLayer> create(const std::vector<Reward>& rewards,
                                                      std::function<void()> onClose = {});
  void exit();
  /// The cells added, in order (tests read their positions).
  std::vector<tw::ui::Widget*> cells;
  float contentHeight = 0;

 private:
  std::function<void()> onClose_;
};

/// The card picker of the door god and the exchange point.
class SelectCardLayer : public HubPopup {
 public:
  enum OWNER_TYPE { EXCHANGE_POINT_LAYER = 1, DOOR_GOD_LAYER = 2 };
  static constexpr const char* kLayout = "ui/select_card.json";
  static std::shared_ptr<SelectCardLayer> create(int owner, const nlohmann::json& request,
                                                 const nlohmann::json& selected,
                                                 std::function<void(const CardPtr&)> callback);
  void exit();
  /// Hands that listed card to the callback and closes.
  void pick(std::size_t index);
  void turn(int delta);
  /// The listed cards in page order.
  std::vector<CardPtr> listed;
  std::vector<bool> marked;
  tw::ui::PageView* pages = nullptr;
  std::vector<tw::ui::ImageView*> points;
  /// Runs the page-point timer once (the 0.1 s schedule calls it).
  void updatePoints();

 private:
  int owner_ = 1;
  std::function<void(const CardPtr&)> callback_;
  tw::ui::Widget* background_ = nullptr;
};

/// What the event screens share: the layout, the character panel from a RoleInitAttrsConf row
/// and Button_back. The screens lie over the request layer's mask, so each holds its own
/// in-flight mark: while its request is out every control of the screen (back included, so
/// that the reply still finds the screen) ignores taps.
class MapEventScreen : public HubPopup {
 public:
  /// Closes without calling back.
  void exit();
  /// Button_back's release: closes unless a request is out.
  void back();
  /// Whether the screen's request is out (set when it sends, cleared when its reply, a
  /// refusal or the give-up of the retry dialog comes back).
  bool requestOut = false;
  tw::ui::Button* confirmButton = nullptr;
  tw::ui::Button* backButton = nullptr;
  /// The portrait drawn: "skeleton:<name>", the icon's path, or "".
  std::string portrait;

 protected:
  void buildFrame(const std::string& layout, const std::string& roleKey, bool backSound = true);
};

/// The door god and the exchange point: card slots filled through the picker.
class CardRequestScreen : public MapEventScreen {
 public:
  /// The choice of each slot (1-based).
  std::map<int, CardPtr> chosen;
  std::size_t needed = 0;
  /// The picker open over the screen, if any.
  SelectCardLayer* picker() const;
  /// Opens the picker for slot n.
  void openPicker(int slot);
  /// Makes `card` the choice of slot n (as the picker's callback does).
  void choose(int slot, const CardPtr& card);

 protected:
  void buildSlots(const std::string& panel, const nlohmann::json& needCard, bool doorGod);
  std::vector<nlohmann::json> requests_;
  bool doorGod_ = false;
};

class DoorGodLayer : public CardRequestScreen {
 public:
  static std::shared_ptr<DoorGodLayer> create(const nlohmann::json& effectId, const nlohmann::json& ordinal,
                                              std::function<void(int)> callback);
  void confirm();
  std::string effectId, ordinal;
  nlohmann::json row;

 private:
  std::function<void(int)> callback_;
};

class ExchangePointLayer : public CardRequestScreen {
 public:
  static std::shared_ptr<ExchangePointLayer> create(const nlohmann::json& exchangeId, const nlohmann::json& ordinal,
                                                    const nlohmann::json& cards, std::function<void()> callback);
  void confirm();
  std::string exchangeId, ordinal;
  nlohmann::json cards, row;

 private:
  std::function<void()> callback_;
};

/// The riddle and the river god: answers, one selected.
class AnswerScreen : public MapEventScreen {
 public:
  void select(int n);
  int selected = 0;

 protected:
  void buildAnswers(const std::vector<std::string>& texts);
  int count_ = 0;
};

class RiddleLayer : public AnswerScreen {
 public:
  static constexpr const char* kWrongText = "请再接再厉哦~";
  static std::shared_ptr<RiddleLayer> create(const nlohmann::json& libraryId, nlohmann::json* riddle,
                                             const nlohmann::json& ordinal, std::function<void()> callback);
  void confirm();
  std::string libraryId, ordinal;
  nlohmann::json* riddle = nullptr;

 private:
  std::function<void()> callback_;
};

class RiverGodLayer : public AnswerScreen {
 public:
  static constexpr const char* kLine1 = "可爱的少年,你丢的是这把";
  static std::shared_ptr<RiverGodLayer> create(const nlohmann::json& axeDropId, const nlohmann::json& ordinal,
                                               std::function<void()> callback);
  void confirm();
  std::string axeDropId, ordinal;
  /// The dropValue of each axe (1-based through index + 1).
  std::vector<nlohmann::json> dropValues;

 private:
  std::function<void()> callback_;
};

class ShopLayer : public MapEventScreen {
 public:
  static std::shared_ptr<ShopLayer> create(const nlohmann::json& shopId, nlohmann::json* goods,
                                           const nlohmann::json& ordinal);
  /// A release on slot n's buy button (ignored while it is unavailable).
  void buy(int slot);
  /// Sets the four slots' state.
  void refreshSlots();
  std::string shopId, ordinal;
  nlohmann::json* goods = nullptr;
  struct Slot {
    std::string sid;
    nlohmann::json soldItem;
    tw::ui::Button* button = nullptr;
    tw::ui::Text* price = nullptr;
    tw::ui::Widget* soldOut = nullptr;
    tw::ui::ImageView* currency = nullptr;
    /// Whether the shop row sells the goods (it has a `soldItem` entry): goods without one
    /// show no price and are never for sale.
    bool forSale = false;
    bool available = false;
  };
  std::vector<Slot> slots;
};

class TurnCardLayer : public MapEventScreen {
 public:
  static constexpr const char* kFree = "免费";
  static std::shared_ptr<TurnCardLayer> create(const nlohmann::json& effectId, nlohmann::json* offer,
                                               const nlohmann::json& ordinal);
  /// A release on the back of slot n.
  void flip(int slot);
  void showConsume();
  std::string effectId, ordinal;
  nlohmann::json* offer = nullptr;
  nlohmann::json row;
  tw::ui::Text* remainLabel = nullptr;
  tw::ui::Text* priceLabel = nullptr;

 private:
  void showFace(int slot, const std::string& sid, const nlohmann::json& data, bool animate);
};

/// The equipment gamble (nothing opens it on the map).
class GambleLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/gamble.json";
  static constexpr const char* kKinds[4] = {"MHand", "OffHand", "Toy", "UBody"};
  static std::shared_ptr<GambleLayer> create(const nlohmann::json& level,
                                             std::function<void(tw::Node*)> callback);
  /// A release on a kind's Button_buy (ignored while a gamble is out).
  void gamble(const std::string& kind);
  /// Button_close's release: the callback, then the screen closes (ignored while a gamble is
  /// out, so that its reply still credits the items).
  void close();
  void exit();
  std::string level;
  nlohmann::json row;
  bool requestOut = false;

 private:
  std::function<void(tw::Node*)> callback_;
};
