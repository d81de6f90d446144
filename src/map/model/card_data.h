// One card of a map run: an attack, defend, passive skill, active skill or use-effect card with
// its value, its skill record, its grid bonuses, an optional back side and its slot.
//
// Ownership: a card record lives in a block made by CardData::create() that has room for the
// card's back side. Every CardPtr to either face shares that block, so a table holding either
// face keeps both alive, and the links between the faces (getBackside) own nothing: dropping
// the last pointer to either face frees both, and no cycle can form.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CardData;
using CardPtr = std::shared_ptr<CardData>;
/// A table of cards keyed by sid (a team's equipped or carried cards, a screen's offer).
using CardTable = std::map<std::string, CardPtr>;

/// {id, name} of a card's type or suffix; id 0 means none.
struct CardKind {
  int id = 0;
  std::string name;
  bool empty() const { return id == 0 && name.empty(); }
  bool operator==(const CardKind&) const = default;
};

/// One grid bonus of a card: the grid condition `name`, the amount (0 makes the card count as
/// 0) and the condition's text as the card shows it.
struct CardBonus {
  std::string id;
  std::string name;
  double value = 0;
  std::string condition;
  bool operator==(const CardBonus&) const = default;
};

/// The card's fields that a copy carries over (everything but the links between faces).
struct CardFields {
  std::string sid;
  std::string id;
  std::string name;
  CardKind type;
  CardKind category;
  double value = 0;
  double add_value = 0;
  std::string icon;
  std::string big_card_background;
  std::string small_card_background;
  /// {id, name, desc, defaultValue, element {id, name}, energyCost}; {} for none.
  nlohmann::json passive_skill = nlohmann::json::object();
  /// {sid, id, name, desc, defaultValue, big_card_background, small_card_background,
  /// element {id, name}, energyCost, power, max_power}; {} for none. A cast writes its working
  /// fields (side, damage, direction, max_shift) into it.
  nlohmann::json active_skill = nlohmann::json::object();
  std::vector<CardBonus> additive_attribute;
  /// {id, name, desc}; {} for none.
  nlohmann::json use_effect = nlohmann::json::object();
  /// The card row's back-side card id while a card is built from a row ("" for none).
  std::string backsideId;
  bool sticky = false;
  /// 1..10 in the equip grid, 1..backpack size in the backpack, 0 in no slot.
  int index = 0;
};

class CardData : public CardFields {
 public:
  CardData() = default;
  CardData(const CardData&) = delete;
  CardData& operator=(const CardData&) = delete;

  /// A new card record with the values of an empty card, in a block of its own.
  static CardPtr create();
  /// A new card built from the server form {sid, data}, or nullptr when its card row or the
  /// row's type row is missing (printed).
  static CardPtr fromServer(const std::string& sid, const nlohmann::json& data);
  /// A new card built from a card row of the card table (random sid), or nullptr when the row's
  /// type row is missing.
  static CardPtr fromRow(const nlohmann::json& row);

  /// Fills the record from a card row; false (the record partly filled) when the row names no
  /// card type row.
  bool initBaseData(const nlohmann::json& row);
  /// Appends a bonus from a grid bonus row, its value drawn from minValue..maxValue.
  void initAdditiveAttributeData(const nlohmann::json& row);
  /// Fills the record from the server form. A missing bonus row drops that bonus; a `skills`
  /// row that is missing or has no active skill attaches nothing; a turnable card whose
  /// back-side row is missing (or has no type row) gets no back side; all printed. A back side
  /// needs a record made by create(). False when the card row or its type row is missing.
  bool initDataFromServerData(const std::string& sid, const nlohmann::json& data);

  /// The other face, or nullptr for a card with no back side.
  CardPtr getBackside() const { return backside_.lock(); }
  bool hasBackside() const { return !backside_.expired(); }
  /// Makes the other face of this card's block an empty record linked with this one as each
  /// other's back side, and returns it (nullptr for a record not made by create()).
  CardPtr makeBackside();
  /// Unlinks the faces (both sides); "no back side" afterwards.
  void clearBackside();
  /// An independent copy of the card and its back side, in a new block.
  CardPtr clone() const;
  /// Whether this record lives in a block made by create() (else it cannot carry a back side).
  bool inBlock() const { return !self_.expired(); }

  /// The card's type id (CardModel::CARD_TYPE).
  int typeId() const { return type.id; }
  /// Whether the card has an active skill with a `power` gauge.
  bool hasPower() const;
  /// The card's passive or active skill name ("" for none).
  std::string passiveName() const;
  std::string activeName() const;

  /// Builds the card's back side in its block from the card row `backId`; false when no row.
  bool buildBackside(const std::string& backId);

 private:
  struct Block;
  friend struct Block;
  CardPtr self() const { return self_.lock(); }

  Block* block_ = nullptr;
  std::weak_ptr<CardData> self_;
  std::weak_ptr<CardData> backside_;
};

/// The card of the table that `pred` accepts in the lowest slot (ties by sid), or nullptr.
CardPtr lowestSlotCard(const CardTable& cards, const std::function<bool(const CardData&)>& pred);

/// A copy of the card table's row under the id, or none.
std::optional<nlohmann::json> cardRow(const std::string& id);
