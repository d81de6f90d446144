/*
 * Changes the equip grid or a player counter according to the effect's name, which run looks up in
 * a table filled by the constructor. Effects that replace cards clear the grid slots first and
 * hand the cards built from the reply to the callback, which is left to place them. Counter
 * effects store a total from the reply and call back with an empty list.
 */
#include "map/model/card_use_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"

using nlohmann::json;
using Callback = CardUseEffect::Callback;

namespace {

constexpr int kAttack = 1;
constexpr int kDefend = 2;

// Takes out of the grid the cards of the type (every card for 0), then hands on the
// reply's cards.
void replaceCards(EquipGrid& slots, const json& reply, const Callback& callback, int onlyType) {
  // cards() returns a copy of the map, so removing slots does not disturb the loop. A slot with a
  // null card goes only when onlyType is 0.
  for (const auto& [slot, card] : slots.cards())
    if (onlyType == 0 || (card && card->type.id == onlyType)) slots.removeCard(slot);
  const auto cards = CardUseEffect::cardsOfReply(reply);
  if (callback) callback(cards);
}

// Sets a counter to the reply's total when that is a number; a total that is no number leaves
// the counter as it was.
template <class Set>
void setCounter(const json& reply, const char* key, const Callback& callback, Set set) {
  const json total = jf::get(reply, key);
  if (jf::isNum(total)) {
    set(jf::num(total));
  } else {
    std::printf("Use effect: reply %s is no number, counter unchanged\n", key);
  }
  // Runs also when the counter was left alone, so the callback is no sign of a change.
  if (callback) callback({});
}

}  // namespace

CardUseEffect& CardUseEffect::getInstance() {
  static CardUseEffect instance;
  return instance;
}

std::vector<CardPtr> CardUseEffect::cardsOfReply(const json& reply) {
  std::vector<CardPtr> out;
  if (!reply.is_object()) return out;
  // Keys run in text order, so "10" comes before "9".
  for (const auto& [sid, data] : reply.items()) {
    if (CardPtr card = CardData::fromServer(sid, data)) out.push_back(std::move(card));
  }
  return out;
}

CardUseEffect::CardUseEffect() {
  processor["Random"] = [](EquipGrid& slots, const json&, const json& reply, const Callback& cb) {
    replaceCards(slots, reply, cb, 0);
  };
  processor["AtkMerge"] = [](EquipGrid& slots, const json&, const json& reply, const Callback& cb) {
    replaceCards(slots, reply, cb, kAttack);
  };
  processor["DefMerge"] = [](EquipGrid& slots, const json&, const json& reply, const Callback& cb) {
    replaceCards(slots, reply, cb, kDefend);
  };
  processor["Recharge"] = [](EquipGrid& slots, const json&, const json&, const Callback& cb) {
    for (const auto& [slot, card] : slots.cards()) {
      if (!card || !card->hasPower()) continue;
      json& skill = card->active_skill;
      const double power = jf::numAt(skill, "power") + 20;
      // max_power is a ceiling: with it at 100, a power of 50 becomes 70 and one of 90 stops at
      // 100.
      skill["power"] = jf::number(std::min(power, jf::numAt(skill, "max_power", 100)));
    }
    if (cb) cb({});
  };
  processor["BrokenAxe"] = [](EquipGrid&, const json&, const json& reply, const Callback& cb) {
    setCounter(reply, "token", cb, [](double v) {
      // The player is fetched when the effect runs, not when the table is built; without one the
      // total is dropped.
      if (auto p = GameData::getInstance().getPlayer()) p->token = std::llround(v);
    });
  };
  for (const char* name : {"GoldAxe", "SilverAxe"}) {
    processor[name] = [](EquipGrid&, const json&, const json& reply, const Callback& cb) {
      setCounter(reply, "luckCoin", cb, [](double v) {
        if (auto p = GameData::getInstance().getPlayer()) p->luckCoin = std::llround(v);
      });
    };
  }
  processor["TechGift"] = [](EquipGrid&, const json&, const json& reply, const Callback& cb) {
    setCounter(reply, "point", cb, [](double v) {
      if (auto t = GameData::getInstance().getTech()) t->setPoint(v);
    });
  };
}

// True says only that a processor was found, even if the reply was of no use; on false the
// callback has not run.
bool CardUseEffect::run(EquipGrid& slots, const json& effect, const json& reply, const Callback& callback) const {
  auto it = processor.find(jf::textAt(effect, "name"));
  if (it == processor.end()) return false;
  it->second(slots, effect, reply, callback);
  return true;
}
