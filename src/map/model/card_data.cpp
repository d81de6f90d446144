/*
 * Builds card records from table rows and from server data, and keeps a card's two faces in one
 * shared block. A record comes from create() and is filled from its card row by initBaseData; the
 * server path then lays the run's own values over it. The back side is made last, because it
 * copies the finished values of the front. Row lookups hand out copies, and a failed lookup shows
 * up as an empty optional, a false or a nullptr that callers must check.
 */
#include "map/model/card_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"

using nlohmann::json;

// Both faces of a card: the front in place, the back made when the card gets one.
struct CardData::Block {
  CardData front;
  // Stays allocated after clearBackside, which only cuts the links; makeBackside reuses it.
  std::unique_ptr<CardData> back;
};

namespace {

// 0, "", "0" and null name no row.
bool blank(const json& v) {
  if (v.is_null()) return true;
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    return s.empty() || s == "0";
  }
  if (v.is_number()) return v.get<double>() == 0;
  return false;
}

std::string idText(const json& v) { return ConfId(v).key(); }

// A copy of the row under the id in a table of class T; none for a blank id (silently) or a
// missing row (printed by the table).
template <class T>
std::optional<json> rowOf(const json& id) {
  // Tested before loading, so an optional id left at 0 or "" costs no table load and prints
  // nothing.
  if (blank(id)) return std::nullopt;
  T table;
  if (!table.load()) return std::nullopt;
  const json* row = table.get(idText(id));
  if (!row) return std::nullopt;
  // Copied out because the table is local to this call, so a pointer into it must not be returned.
  return *row;
}

// {id, name} of the skill's element. A skill with no element, or one whose row is missing, gets
// {}, so readers find an object in either case.
json elementOf(const json& skillRow) {
  const json element = jf::get(skillRow, "element");
  if (blank(element)) return json::object();
  auto row = rowOf<ElementVarietyConf>(element);
  if (!row) return json::object();
  return {{"id", jf::get(*row, "id")}, {"name", jf::get(*row, "name", "")}};
}

// A slot number; one that does not fit a slot counts as none (0).
int slotOf(const json& v) {
  // Checked before the narrowing cast: 3000000000 becomes 0 instead of some wrapped slot number.
  const long long n = jf::whole(v);
  return (n < -2147483647LL || n > 2147483647LL) ? 0 : static_cast<int>(n);
}

// The id goes through slotOf as well, so one too large for an int becomes 0, which CardKind treats
// as none.
CardKind kindOf(const json& row) {
  CardKind k;
  k.id = slotOf(jf::get(row, "id"));
  k.name = jf::textAt(row, "name");
  return k;
}

// A text field that may be stored as a number; values of other kinds give "".
std::string text(const json& row, const char* key) {
  const json v = jf::get(row, key, "");
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return idText(v);
  return {};
}

}  // namespace

CardPtr CardData::create() {
  auto block = std::make_shared<Block>();
  // Aliasing pointer: it points at the front but counts as an owner of the whole block. The block
  // keeps only a weak pointer to itself, otherwise it would never be freed.
  CardPtr front(block, &block->front);
  block->front.block_ = block.get();
  block->front.self_ = front;
  return front;
}

CardPtr CardData::fromServer(const std::string& sid, const json& data) {
  CardPtr card = create();
  if (!card->initDataFromServerData(sid, data)) return nullptr;
  return card;
}

CardPtr CardData::fromRow(const json& row) {
  CardPtr card = create();
  if (!card->initBaseData(row)) return nullptr;
  return card;
}

// Works from either face: called on the front it prepares the back, called on the back it empties
// and relinks the front. A record outside a block, such as a local CardData, gets nullptr.
CardPtr CardData::makeBackside() {
  CardPtr me = self();
  if (!me || !block_) return nullptr;
  CardData* other = nullptr;
  if (this == &block_->front) {
    if (!block_->back) block_->back = std::make_unique<CardData>();
    other = block_->back.get();
  } else {
    other = &block_->front;
  }
  // Assigns only the CardFields part, so the link members survive to be set below. A CardPtr still
  // held to that face from earlier sees the emptied record.
  static_cast<CardFields&>(*other) = CardFields{};
  CardPtr otherPtr(me, other);  // shares this block
  other->block_ = block_;
  other->self_ = otherPtr;
  other->backside_ = me;
  backside_ = otherPtr;
  return otherPtr;
}

// The other face must be unlinked first, while this side's link can still reach it. Neither record
// is freed here; both live as long as their block.
void CardData::clearBackside() {
  if (CardPtr other = backside_.lock()) other->backside_.reset();
  backside_.reset();
}

// The copy keeps the sid and slot, so storing it in the same table replaces the original. Cloning
// a back face swaps the places: its fields land in the copy's front, and the front's in the copy's
// back.
CardPtr CardData::clone() const {
  CardPtr copy = create();
  static_cast<CardFields&>(*copy) = static_cast<const CardFields&>(*this);
  if (CardPtr back = getBackside()) {
    CardPtr copyBack = copy->makeBackside();
    static_cast<CardFields&>(*copyBack) = static_cast<const CardFields&>(*back);
  }
  return copy;
}

bool CardData::hasPower() const { return active_skill.is_object() && active_skill.contains("power"); }

std::string CardData::passiveName() const { return jf::textAt(passive_skill, "name"); }
std::string CardData::activeName() const { return jf::textAt(active_skill, "name"); }

// Expects an empty record: fields the row leaves blank, and skill records of the kinds not chosen
// below, keep what they held before.
bool CardData::initBaseData(const json& row) {
  const auto typeRow = rowOf<CardVarietyConf>(jf::get(row, "cardVariety"));
  const auto suffixRow = rowOf<SuffixVarietyConf>(jf::get(row, "cardSuffix"));
  const auto passiveRow = rowOf<PassiveSkillConf>(jf::get(row, "defaultPassive"));
  const auto activeRow = rowOf<ActiveSkillConf>(jf::get(row, "defaultActive"));
  const auto effectRow = rowOf<UseEffectConf>(jf::get(row, "useEffect"));

  // Set before the skill records, since active_skill copies it. Cards from fromRow keep this
  // random sid; the server form replaces it.
  sid = generateRandomString(10);
  id = idText(jf::get(row, "id", ""));
  name = text(row, "name");
  if (typeRow) type = kindOf(*typeRow);
  if (suffixRow) category = kindOf(*suffixRow);

  if (const json v = jf::get(row, "defaultValue"); !blank(v)) value = jf::num(v);
  if (const json b = jf::get(row, "backside"); !blank(b)) backsideId = idText(b);

  icon = text(row, "icon");
  big_card_background = text(row, "bgImage");
  small_card_background = text(row, "minBgImage");

  // A card carries one skill record at most from its row: a passive row wins over an active one,
  // and an active one over a use effect.
  if (passiveRow) {
    passive_skill = {{"id", jf::get(*passiveRow, "id")},
                     {"name", jf::get(*passiveRow, "name", "")},
                     {"desc", jf::get(*passiveRow, "skilldesc", "")},
                     {"defaultValue", jf::number(jf::numAt(*passiveRow, "minValue"))},
                     {"element", elementOf(*passiveRow)},
                     {"energyCost", jf::number(jf::numAt(*passiveRow, "energyCost"))}};
  } else if (activeRow) {
    active_skill = {{"sid", sid},
                    {"id", jf::get(*activeRow, "id")},
                    {"name", jf::get(*activeRow, "name", "")},
                    {"desc", jf::get(*activeRow, "skilldesc", "")},
                    {"defaultValue", jf::number(jf::numAt(*activeRow, "minValue"))},
                    {"big_card_background", big_card_background},
                    {"small_card_background", small_card_background},
                    {"element", elementOf(*activeRow)},
                    {"energyCost", jf::number(jf::numAt(*activeRow, "energyCost"))},
                    {"power", 100},
                    {"max_power", 100}};
  } else if (effectRow) {
    use_effect = {{"id", jf::get(*effectRow, "id")},
                  {"name", jf::get(*effectRow, "name", "")},
                  {"desc", jf::get(*effectRow, "desc", "")}};
  }
  // Checked only after the filling, so the message can name the card by its id.
  if (!typeRow) {
    std::printf("Card %s: no card type row %s\n", id.c_str(), idText(jf::get(row, "cardVariety", "")).c_str());
    return false;
  }
  return true;
}

void CardData::initAdditiveAttributeData(const json& row) {
  CardBonus bonus;
  bonus.id = idText(jf::get(row, "id", ""));
  bonus.name = jf::textAt(row, "name");
  bonus.condition = text(row, "condition");
  // Rounds the bounds inward to whole numbers: 1.2 to 4.8 draws from 2 to 4. An inverted range
  // such as 5 to 3 takes the lower bound, 5, without a draw, and so do bounds that are not finite
  // or are too large to convert.
  const double lo = std::ceil(jf::numAt(row, "minValue"));
  const double hi = std::floor(jf::numAt(row, "maxValue"));
  const bool drawable = std::fabs(lo) < 1e15 && std::fabs(hi) < 1e15;  // finite whole numbers
  bonus.value = (!drawable || hi < lo)
                    ? lo
                    : static_cast<double>(standardRandom(static_cast<long long>(lo), static_cast<long long>(hi)));
  additive_attribute.push_back(std::move(bonus));
}

// Any earlier back side is lost, on failure as well, so hasBackside afterwards tells whether this
// build worked.
bool CardData::buildBackside(const std::string& backId) {
  const auto row = rowOf<AllCardsConf>(backId);
  if (!row) {
    std::printf("Card %s: no back side row %s\n", id.c_str(), backId.c_str());
    clearBackside();
    return false;
  }
  CardPtr back = makeBackside();
  if (!back) return false;
  // makeBackside has already linked the faces, so a half-filled back must be unlinked again.
  if (!back->initBaseData(*row)) {
    clearBackside();
    return false;
  }
  return true;
}

bool CardData::initDataFromServerData(const std::string& serverSid, const json& data) {
  const json cardId = jf::get(data, "id", "");
  const auto row = rowOf<AllCardsConf>(cardId);
  if (!row) {
    std::printf("Server card %s: no card row %s\n", serverSid.c_str(), idText(cardId).c_str());
    return false;
  }
  if (!initBaseData(*row)) {
    std::printf("Server card %s: card %s has no type\n", serverSid.c_str(), idText(cardId).c_str());
    return false;
  }
  sid = serverSid;
  // initBaseData stored the random sid in the skill record, so it has to follow the card's new
  // one.
  if (!active_skill.empty()) active_skill["sid"] = sid;
  value = jf::numAt(data, "value");
  sticky = jf::flagAt(data, "cannotMove");
  index = slotOf(jf::get(data, "position"));

  const json attr = jf::get(data, "attr", json::array());
  if (attr.is_array()) {
    for (const json& entry : attr) {
      const auto bonusRow = rowOf<ExtraAttributeConf>(jf::get(entry, "id"));
      if (!bonusRow) {
        std::printf("Server card %s: bonus %s has no row, dropped\n", sid.c_str(),
                    idText(jf::get(entry, "id", "")).c_str());
        continue;
      }
      initAdditiveAttributeData(*bonusRow);
      // The row supplies the bonus's id, name and condition text; the value just drawn at random
      // gives way to the server's. back() is valid because the call above appends exactly one
      // bonus.
      additive_attribute.back().value = jf::numAt(entry, "value");
    }
  }

  if (const json skills = jf::get(data, "skills"); !skills.is_null()) {
    const auto skillRow = rowOf<AllCardsConf>(skills);
    // A record outside any block is enough here, since initBaseData touches only the fields and no
    // links. Only its active skill is taken over, replacing the card's own; on failure the card's
    // own stays.
    CardData scratch;
    if (skillRow && scratch.initBaseData(*skillRow) && !scratch.active_skill.empty()) {
      scratch.active_skill["sid"] = sid;
      active_skill = scratch.active_skill;
    } else {
      std::printf("Server card %s: attached skill %s has no active skill row, none attached\n", sid.c_str(),
                  idText(skills).c_str());
    }
  }

  // Drops links from an earlier fill, so a card that can no longer turn ends up with one face.
  clearBackside();
  if (!jf::flagAt(data, "canTurn")) {
    // Cleared here and on failure below, so after a successful fill a non-empty backsideId means
    // that the back side exists.
    backsideId.clear();
  } else {
    if (backsideId.empty() || !buildBackside(backsideId)) {
      backsideId.clear();
      std::printf("Server card %s: turnable without a back side row, built without one\n", sid.c_str());
    } else {
      CardPtr back = getBackside();
      back->sid = sid;
      // Both faces share the sid, value, slot and bonuses, while the name, type and skills come
      // from the back's own row.
      back->value = value;
      back->sticky = sticky;
      back->index = index;
      back->additive_attribute = additive_attribute;
      if (!back->active_skill.empty()) {
        // The back's skill still has the random sid of its own initBaseData. It takes the front
        // skill's sid, or loses the field when the front has no active skill.
        if (active_skill.contains("sid")) {
          back->active_skill["sid"] = active_skill["sid"];
        } else {
          back->active_skill.erase("sid");
        }
      }
    }
  }
  return true;
}

// Slot 0 counts as the lowest, so a caller that wants only placed cards must reject index 0 in
// `pred`: of accepted cards in slots 0 and 3, the one in 0 is returned.
CardPtr lowestSlotCard(const CardTable& cards, const std::function<bool(const CardData&)>& pred) {
  CardPtr best;
  for (const auto& [sid, card] : cards) {  // sid order: the first of a slot wins ties
    if (!card || !pred(*card)) continue;
    if (!best || card->index < best->index) best = card;
  }
  return best;
}

std::optional<json> cardRow(const std::string& id) { return rowOf<AllCardsConf>(id); }
