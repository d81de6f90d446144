/*
 * Turns one server-decided outcome into changes on the left squad and then into a pop-up.
 * triggerEffect picks a branch by the text in the outcome's item field, changes depot, hp or
 * knowledge points there and collects a tip, a card record and an item record. Those three go to
 * popupFactory at the end, and its pop-up to the callback. Effects are applied whether or not a
 * callback or a presenter is set.
 */
#include "map/model/interactive_effect_model.h"

#include <cmath>

#include "data/game_data.h"
#include "data/json_fields.h"
#include "heroes/progress_models.h"
#include "map/map_manager.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/team.h"

using json = nlohmann::json;

namespace {

// The card of a {sid: card} map (the last entry met) as {sid, data}, or null.
json cardRecordOf(const json& cards) {
  json record;
  if (!cards.is_object()) return record;
  for (auto it = cards.begin(); it != cards.end(); ++it)
    if (it.value().is_object()) record = json{{"sid", it.key()}, {"data", it.value()}};
  return record;
}

}  // namespace

InteractiveEffectModel::InteractiveEffectModel()
    : INTERACTIVE_EFFECT_TYPE{{"RIDDLE_ANSWER_WRONG", "0"},      {"OBTAIN_ONE_CONFIRM_CARD", "1"},
                              {"RECOVER_ONE_HP", "2"},           {"DISCARD_ONE_RANDOM_CARD", "3"},
                              {"LOSE_ONE_HP", "4"},              {"CHANGE_CURRENT_TILE", "5"},
                              {"OBTAIN_ONE_RANDOM_CARD", "6"},   {"OBTAIN_KNOWLEDGE", "7"},
                              {"SHOW_ONE_CARD", "99"}} {}

std::string InteractiveEffectModel::defaultTip(const std::string& code) {
  if (code == "1" || code == "6") return "恭喜你获得了一张卡";
  if (code == "2") return "恭喜回复了生命值";
  if (code == "3") return "热烈庆祝你丢失了一张卡";
  if (code == "4") return "热烈庆祝你丢失了生命值";
  if (code == "7") return "你增长了知识点";
  return "";
}

void InteractiveEffectModel::triggerEffect(int pointType, const json& outcome, const Callback& callback) {
  auto& data = GameData::getInstance();
  auto cards = data.getCard();
  Team* squad = MapManager::getInstance().leftTeam.get();
  const json item = jf::get(outcome, "item");
  // Codes are texts: a numeric 1 gives an empty code, which meets no branch, so nothing is
  // applied, yet the callback still gets whatever popupFactory makes of an empty tip or the
  // dialogue.
  const std::string code = item.is_string() ? item.get<std::string>() : std::string();
  json card;  // {sid, data} or null
  json itemRecord = json::object();
  std::string tip;

  if (code == "1" || code == "6") {
    card = cardRecordOf(jf::get(outcome, "cards"));
    if (!card.is_null() && cards && squad) cards->addCard(squad->depot_cards, card);
    tip = defaultTip(code);
  } else if (code == "2") {
    if (squad) squad->addHp(1);
    tip = defaultTip(code);
  } else if (code == "3") {
    const json cardId = jf::get(outcome, "cardId");
    // Without a card id nothing was lost: the dialogue goes to the toast, the callback gets null
    // and the shared ending is skipped.
    if (cardId.is_null()) {
      const json dialogue = jf::get(outcome, "dialogue", json(""));
      if (toast) toast(dialogue.is_string() ? dialogue.get<std::string>() : dialogue.dump());
      if (callback) callback(nullptr);
      return;
    }
    // A numeric id such as 12 becomes the text 12 to match the depot's keys.
    const std::string sid = cardId.is_string() ? cardId.get<std::string>() : cardId.dump();
    if (squad) {
      const auto it = squad->depot_cards.find(sid);
      if (it != squad->depot_cards.end() && it->second) {
        const CardPtr lost = it->second;
        // The record is built before the removal, while the depot entry is still there. If the
        // depot lacks the sid, card stays null but the tip is still given.
        card = json{{"sid", sid}, {"data", {{"id", lost->id}, {"value", lost->value}}}};
        if (cards) cards->removeCard(squad->depot_cards, *lost);
        else squad->depot_cards.erase(it);
      }
    }
    tip = defaultTip(code);
  } else if (code == "4") {
    if (squad) squad->subHp(1);
    tip = defaultTip(code);
  } else if (code == "99") {
    card = cardRecordOf(jf::get(outcome, "cards"));
  } else if (code == "7") {
    const json value = jf::get(outcome, "value", json(0));
    itemRecord = json{{"value", value}};
    // Credited here, once; the pop-up shows the value without crediting it again.
    if (auto tech = data.getTech()) tech->addTechPoint(jf::num(value));
    tip = defaultTip(code);
  }
  // A dialogue (an empty one too) replaces the tip; server texts are shown as plain text.
  if (outcome.is_object() && outcome.contains("dialogue") && !outcome["dialogue"].is_null()) {
    const json& d = outcome["dialogue"];
    tip = d.is_string() ? d.get<std::string>() : d.dump();
  }
  // By now the outcome is applied, so a caller without a callback loses only the pop-up.
  if (!callback) return;
  callback(popupFactory ? popupFactory(pointType, code, tip, card, itemRecord) : nullptr);
}
