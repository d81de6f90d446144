// Cards in the server form (a "StartTask" reply's bagCards and equipmentCards, the reply of a
// spent use-effect card) over the shipped card tables.
//   the input: the reply's JSON text
// Properties: a reply that is no JSON object deals nothing; every dealt card sits under its own
// sid with a type and the reply's slot (0 for one that fits no slot), and a turnable card's
// faces name each other and share sid, value and slot; the bonus recomputation answers for
// every equipped card; a "Random" use effect empties the grid and hands back no more cards
// than its reply holds; dropping the tables frees every card, both faces included.
#include <memory>
#include <string>
#include <vector>

#include "core/utils.h"
#include "data/json_fields.h"
#include "fuzz_support.h"
#include "map/model/card_model.h"
#include "platform/sys/files.h"

namespace {
using nlohmann::json;

void checkTable(const CardTable& table, const json& server, std::vector<std::weak_ptr<CardData>>& seen) {
  TW_FUZZ_CHECK(table.size() <= (server.is_object() ? server.size() : 0), "more cards than the reply holds");
  for (const auto& [sid, card] : table) {
    TW_FUZZ_CHECK(card && card->sid == sid, "a card under another sid");
    TW_FUZZ_CHECK(server.is_object() && server.contains(sid), "a card the reply does not hold");
    TW_FUZZ_CHECK(card->type.id != 0, "a card without a type");
    const long long slot = jf::wholeAt(server[sid], "position");
    TW_FUZZ_CHECK(card->index == (slot >= -2147483647LL && slot <= 2147483647LL ? slot : 0), "a card off its slot");
    seen.push_back(card);
    if (CardPtr back = card->getBackside()) {
      TW_FUZZ_CHECK(back->getBackside() == card, "faces that do not name each other");
      TW_FUZZ_CHECK(back->sid == card->sid && back->value == card->value && back->index == card->index,
                    "faces that differ in sid, value or slot");
      seen.push_back(back);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  tw::Files::instance().setSearchPaths({std::string(TW_SOURCE_DIR) + "/res"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const json reply = json::parse(twfuzz::text(data, size), nullptr, false);
  seedStandardRandom(static_cast<std::uint32_t>(size));
  std::vector<std::weak_ptr<CardData>> seen;
  {
    CardModel model;
    model.setStartCards(reply);
    TW_FUZZ_CHECK(model.depot_cards.is_object() && model.equip_cards.is_object(), "start cards that are no tables");
    CardTable depot, equip;
    model.createInitCards(depot, equip);
    if (!reply.is_object()) TW_FUZZ_CHECK(depot.empty() && equip.empty(), "cards dealt from no reply");
    checkTable(depot, model.depot_cards, seen);
    checkTable(equip, model.equip_cards, seen);

    const auto results = model.calculateAdditiveAttribute(equip);
    for (const auto& [sid, card] : equip) {
      TW_FUZZ_CHECK(results.count(card->index), "a card without its booleans");
      // A card in no grid slot holds no condition of place or neighbour.
      int atSlot = 0;
      for (const auto& [other, c] : equip) atSlot += c->index == card->index;
      if ((card->index < 1 || card->index > 10) && atSlot == 1) {
        const auto& held = results.at(card->index);
        TW_FUZZ_CHECK(held.size() == card->additive_attribute.size(), "booleans that are not the card's bonuses");
        for (std::size_t k = 0; k < held.size(); ++k) {
          const std::string& name = card->additive_attribute[k].name;
          TW_FUZZ_CHECK(!held[k] || name == "Only" || name == "Others", "a place condition off the grid");
        }
      }
    }

    PlainEquipGrid grid;
    for (const auto& [sid, card] : equip) grid.slots[card->index] = card;
    std::vector<CardPtr> got;
    const json cardsReply = jf::get(reply, "bagCards");
    model.useUseEffect(grid, {{"name", "Random"}}, cardsReply, [&](const std::vector<CardPtr>& cards) { got = cards; });
    TW_FUZZ_CHECK(grid.slots.empty(), "cards left in the grid");
    TW_FUZZ_CHECK(got.size() <= (cardsReply.is_object() ? cardsReply.size() : 0), "more new cards than the reply holds");
    for (const auto& card : got) seen.push_back(card);
  }
  for (const auto& w : seen) TW_FUZZ_CHECK(w.expired(), "a card outlived its tables");
  return 0;
}
