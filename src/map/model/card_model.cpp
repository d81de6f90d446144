/*
 * Moves the cards of a run from server data into card tables, edits them there, draws random ones,
 * and passes skills and bonuses on to their processors. The order of calls matters: setStartCards
 * stores the reply, then createInitCards turns it into records and sets the backpack size. Until
 * then that size is 0 and the search for a free slot finds none. Card tables belong to the caller
 * and are changed in place.
 */
#include "map/model/card_model.h"

#include <cmath>
#include <cstdio>

#include "core/global_vars.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"

using nlohmann::json;

namespace {

// Keeps arrays out too: items() over an array would pass its positions off as sids.
json objectOr(const json& v) { return v.is_object() ? v : json::object(); }

// Returns a copy because the table is a temporary of the caller; that copy may be drained freely.
json allRows(AbstractConf&& table) {
  if (!table.load() || !table.dictionary()) return json::object();
  return *table.dictionary();
}

bool isAttackOrDefend(const CardData& c) {
  return c.type.id == CardModel::CARD_TYPE.ATTACK || c.type.id == CardModel::CARD_TYPE.DEFEND;
}

// Takes the drawn rows out of `rows`, so cards that share one set of rows never get the same bonus
// row twice.
void addBonuses(CardData& card, json& rows) {
  for (const json& row : CardModel::getRandomAttributeConfs(rows)) card.initAdditiveAttributeData(row);
}

// The login data's backpack size: the data root's login reply, else the kept login reply.
int backpackCount() {
  if (auto player = GameData::getInstance().getPlayer()) {
    const json& n = player->raw("backpackCount");
    if (jf::isNum(n)) return static_cast<int>(jf::whole(n));
  }
  return static_cast<int>(jf::wholeAt(PLAYER_DATA, "backpackCount"));
}

}  // namespace

// Three processor tables are references to shared instances, so a change to one shows in every
// CardModel.
CardModel::CardModel()
    : cardAdditiveAttribute(CardAdditiveAttribute::getInstance()),
      cardActiveSkill(CardActiveSkill::getInstance()),
      cardUseEffect(CardUseEffect::getInstance()) {}

void CardModel::setStartCards(const json& reply) {
  depot_cards = objectOr(jf::get(reply, "bagCards"));
  equip_cards = objectOr(jf::get(reply, "equipmentCards"));
}

void CardModel::createInitCards(CardTable& depot, CardTable& equip) {
  // Named copies: a temporary's items() would not outlive the loop's first step.
  const json carried = objectOr(depot_cards);
  const json equipped = objectOr(equip_cards);
  // The tables are not cleared first, and the stored server forms stay, so a second call builds
  // the cards anew and replaces those of the same sid.
  for (const auto& [sid, data] : carried.items()) addCard(depot, sid, data);
  for (const auto& [sid, data] : equipped.items()) addCard(equip, sid, data);
  max_depot_count = backpackCount();
}

CardTable CardModel::generateRandomCards(int count) {
  CardTable out;
  const json cardRows = allRows(AllCardsConf());
  // One set of bonus rows serves all the fronts of the batch and shrinks as they draw. With 4
  // rows, a first card taking 3 leaves 1 for the next, and later cards get none. Card rows are not
  // used up, so the same card can come twice.
  json batch = allRows(ExtraAttributeConf());
  for (int n = 0; n < count; ++n) {
    auto picked = getHashTableRandomElement(cardRows);
    if (!picked) break;
    CardPtr card = CardData::fromRow(picked->first);
    // A row that gives no card is skipped without another try, so the result may hold fewer than
    // `count` cards.
    if (!card) continue;
    if (!card->backsideId.empty()) {
      if (auto backRow = cardRow(card->backsideId)) {
        CardPtr back = card->makeBackside();
        back->initBaseData(*backRow);
        if (isAttackOrDefend(*card)) {
          // The back draws from a full set of its own, so it takes nothing from the batch and may
          // repeat a bonus of the front. The front's type decides whether it gets any.
          json fresh = allRows(ExtraAttributeConf());
          addBonuses(*back, fresh);
        }
      }
    }
    if (isAttackOrDefend(*card)) addBonuses(*card, batch);
    out[card->sid] = card;
  }
  return out;
}

// With slots 1, 2 and 4 held and a size of 5, the answer is 3. Cards with an index outside
// 1..max_depot_count block nothing.
std::optional<int> CardModel::getFirstAvaliableCardIndex(const CardTable& cards) const {
  for (int slot = 1; slot <= max_depot_count; ++slot) {
    bool taken = false;
    for (const auto& [sid, card] : cards)
      if (card && card->index == slot) {
        taken = true;
        break;
      }
    if (!taken) return slot;
  }
  return std::nullopt;
}

CardPtr CardModel::addCard(CardTable& cards, const std::string& sid, const json& data) {
  CardPtr card = CardData::fromServer(sid, data);
  if (!card) {
    std::printf("Card %s not added\n", sid.c_str());
    return nullptr;
  }
  cards[card->sid] = card;
  return card;
}

CardPtr CardModel::addCard(CardTable& cards, const json& serverCard) {
  const json sid = jf::get(serverCard, "sid", "");
  // A sid that is not a string is turned into its key form, so that the table stays keyed by text.
  return addCard(cards, sid.is_string() ? sid.get<std::string>() : ConfId(sid).key(), jf::get(serverCard, "data"));
}

// Goes by sid alone, so a clone or the other face removes the entry too. The table may hold the
// last pointer to the card; keep a CardPtr if it is needed afterwards.
void CardModel::removeCard(CardTable& cards, const CardData& card) { cards.erase(card.sid); }

CardPtr CardModel::changeCardProperty(CardTable& cards, const std::string& sid, const std::string& field,
                                      const json& value) {
  auto it = cards.find(sid);
  if (it == cards.end() || !it->second) return nullptr;
  // Answers false for an unknown field name before changing anything, so a nullptr result leaves
  // the card as it was.
  auto set = [&](CardData& c) {
    if (field == "value") {
      c.value = jf::num(value);
    } else if (field == "add_value") {
      c.add_value = jf::num(value);
    } else if (field == "index") {
      c.index = static_cast<int>(jf::whole(value));
    } else if (field == "sticky") {
      c.sticky = jf::num(value) != 0;
    } else if (field == "name" || field == "icon" || field == "big_card_background" ||
               field == "small_card_background") {
      const std::string t = value.is_string() ? value.get<std::string>() : ConfId(value).key();
      (field == "name" ? c.name : field == "icon" ? c.icon : field == "big_card_background" ? c.big_card_background
                                                                                           : c.small_card_background) = t;
    } else if (field == "power") {
      // Without an active skill nothing is written, as a lone `power` would make the empty record
      // look like a skill; the call still counts as a success.
      if (!c.active_skill.empty()) c.active_skill["power"] = value;
    } else {
      return false;
    }
    return true;
  };
  CardPtr card = it->second;
  if (!set(*card)) return nullptr;
  // The result can be ignored: the front has already accepted the same field name.
  if (CardPtr back = card->getBackside()) set(*back);
  return card;
}

std::vector<json> CardModel::getRandomAttributeConfs(json& rows) {
  std::vector<json> out;
  if (!rows.is_object()) return out;
  const long long k = standardRandom(1, 3);
  for (long long n = 0; n < k && !rows.empty(); ++n) {
    auto picked = getHashTableRandomElement(rows);
    if (!picked) break;
    // `first` is the row and `second` its key, which the erase below needs. Erasing also ends the
    // loop early when fewer rows are left than were drawn for.
    out.push_back(picked->first);
    rows.erase(picked->second);
  }
  return out;
}

std::map<int, std::vector<bool>> CardModel::calculateAdditiveAttribute(const CardTable& cards) {
  std::map<int, std::vector<bool>> result;
  // All cards are reset before any bonus runs, because a bonus may go to another card. With one
  // shared loop, +3 given by the first card to the second would be wiped when the second's turn
  // came.
  for (const auto& [sid, card] : cards)
    if (card) card->add_value = 0;
  for (const auto& [sid, card] : cards) {
    if (!card) continue;
    std::vector<bool> held;
    // Runs in sid order, then in the order of the card's bonuses. The order can change which
    // bonuses count, since a card that became TO_ZERO ignores those that follow.
    for (const CardBonus& bonus : card->additive_attribute) held.push_back(cardAdditiveAttribute.apply(cards, *card, bonus));
    result[card->index] = std::move(held);
  }
  return result;
}

std::string CardModel::energyReturnSkill(const std::string& name) {
  static const std::map<std::string, std::string> table = {
      {"Flame", "FireReturnEnergy"},       {"Frozen", "IceReturnEnergy"},   {"Lightning", "ElectricReturnEnergy"},
      {"Transfer", "TransferReturnEnergy"}, {"Summon", "SummonReturnEnergy"}, {"Heal", "HealReturnEnergy"},
      {"none", "none"}};
  auto it = table.find(name);
  // "" stands for a skill with no energy return, and useActiveSkill then asks for none.
  return it == table.end() ? std::string() : it->second;
}

void CardModel::useActiveSkill(Team* target, json& skill, const CardActiveSkill::Callback& callback) {
  if (skill.is_object() && skill.contains("power")) {
    // Changes the caller's record before the processor runs, so the processor sees the new power.
    // With power 100, a cost of 30 and a return of 5, it goes to 70 and then 75.
    skill["power"] = jf::number(jf::numAt(skill, "power") - jf::numAt(skill, "energyCost"));
    if (jf::textAt(skill, "side") != "trap") {
      const std::string tech = energyReturnSkill(jf::textAt(skill, "name"));
      if (!tech.empty()) {
        // Asked as a tech skill, with no actor and no team; the amount is added only when the
        // answer's flag is set.
        const auto answer = usePassiveSkill(nullptr, nullptr, tech, {}, true);
        if (passiveFlag(answer)) skill["power"] = jf::number(jf::numAt(skill, "power") + passiveAmount(answer));
      }
    }
  }
  // Reached by records without `power` too; they are cast at no cost.
  cardActiveSkill.run(target, skill, callback);
}

bool CardModel::useUseEffect(EquipGrid& slots, const json& useEffect, const json& reply,
                             const CardUseEffect::Callback& callback) {
  return cardUseEffect.run(slots, useEffect, reply, callback);
}

void CardModel::printCardData(const CardTable& cards) const {
  auto line = [](const CardData& c, const char* prefix) {
    std::printf("%s%s id=%s %s type=%d value=%g add=%g index=%d\n", prefix, c.sid.c_str(), c.id.c_str(),
                c.name.c_str(), c.type.id, c.value, c.add_value, c.index);
  };
  for (const auto& [sid, card] : cards) {
    if (!card) continue;
    line(*card, "");
    if (CardPtr back = card->getBackside()) line(*back, "  back: ");
  }
}
