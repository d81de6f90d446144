// The run's end decisions: the success body's step count, the spoils made ready, and where an
// accepted failure reply leads (a revive without a revive card goes on to the failure page; the
// card leaves the table it was found in).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "map/model/card_data.h"
#include "map/model/map_run_end.h"

namespace {

using nlohmann::json;

// The sid matches the key under which the tests store the card, and the passive skill's name marks
// it as a revive card.
CardPtr reviveCard(const std::string& sid, int index) {
  CardPtr c = CardData::create();
  c->sid = sid;
  c->index = index;
  c->passive_skill = {{"name", "Revive"}};
  return c;
}

TEST(RunEnd, SuccessBodyAndSpoils) {
  // The step sent is one less than the number passed in: 57 gives 56, and 1 gives 0.
  EXPECT_EQ(passCompleteBody(1), (json{{"step", 0}}));
  EXPECT_EQ(passCompleteBody(57), (json{{"step", 56}}));
  // One entry for each treatment: a record's count of 4 becomes 1, a plain 0 is removed, a plain 3
  // stays, and a record without a count gains 1.
  json spoils = {{"a", {{"id", 1}, {"count", 4}}}, {"b", 0}, {"c", 3}, {"d", {{"id", 2}}}};
  prepareSpoils(spoils);
  EXPECT_EQ(spoils, (json{{"a", {{"id", 1}, {"count", 1}}}, {"c", 3}, {"d", {{"id", 2}, {"count", 1}}}}));
  // Spoils that are not an object pass through unchanged.
  json odd = "x";
  prepareSpoils(odd);
  EXPECT_EQ(odd, "x");
}

TEST(RunEnd, FailureOutcomes) {
  struct Case {
    const char* label;
    json reply;
    bool equipped, carried;
    bool revive, fromEquipped;
  } cases[] = {
      {"no revive", {{"status", 0}, {"point", 15}}, true, true, false, false},
      {"revive false", {{"revive", false}}, true, false, false, false},
      {"revive with an equipped card", {{"revive", true}}, true, true, true, true},
      {"revive with a carried card", {{"revive", true}}, false, true, true, false},
      {"revive 1 with a card", {{"revive", 1}}, true, false, true, true},
      {"revive allowed without a card: the failure page", {{"revive", true}}, false, false, false, false},
      {"a reply that is no record", json::array(), true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Team squad("left");
    // With both cards present the equipped one is chosen, which the case holding both checks
    // through fromEquipped.
    if (c.equipped) squad.equip_cards["e"] = reviveCard("e", 3);
    if (c.carried) squad.depot_cards["d"] = reviveCard("d", 1);
    const FailureDecision d = decideFailure(c.reply, squad);
    EXPECT_EQ(d.revive, c.revive);
    if (!d.revive) {
      // A decision without a revive takes no card, even when the squad holds one.
      EXPECT_FALSE(removeReviveCard(squad, d));
      continue;
    }
    EXPECT_EQ(d.fromEquipped, c.fromEquipped);
    // Both sizes are taken before the removal, to show that one table loses a card and the other
    // keeps its own.
    const std::size_t equipped = squad.equip_cards.size(), carried = squad.depot_cards.size();
    EXPECT_TRUE(removeReviveCard(squad, d));
    EXPECT_EQ(squad.equip_cards.size(), equipped - (c.fromEquipped ? 1 : 0));
    EXPECT_EQ(squad.depot_cards.size(), carried - (c.fromEquipped ? 0 : 1));
    // Repeating the same decision must not fall back on the other table: where both cards were
    // held, the carried one stays.
    EXPECT_FALSE(removeReviveCard(squad, d)) << "gone once";
  }
}

}  // namespace
