// The card draw's rules: how each button pays, the coin box's buttons by ticket count, the
// faces and combo numbers a reply names, the rewards read from a reply, and the combo files.
#include <gtest/gtest.h>

#include "data/constants.h"
#include "economy/lotto_rules.h"

namespace {

using nlohmann::json;
using namespace lotto;

// The order is the rule: an open free draw goes before tickets, and tickets before the price, so
// seven tickets held while the coin draw is free give Free with amount 0.
TEST(LottoRules, EachButtonPaysFreeThenTicketsThenItsPrice) {
  struct Case {
    const char* what;
    Draw draw;
    // Read by position: coins, premium, tickets, then whether the free coin draw and the free
    // premium draw are used. The two flags are independent, so {0, 0, 0, true, false} still makes
    // H1 free.
    Wallet wallet;
    Payment want;
  };
  const Wallet rich{100000, 10000, 0, true, true};
  // Tickets never pay part of a five-draw: four leave the full COIN_N5 due, five give Tickets, 5.
  // One coin below the price gives NotEnough with amount 0. The premium rows hold nine tickets or
  // a million coins to show that neither pays for H1 or H5.
  const Case cases[] = {
      {"coin one, free open, tickets held", Draw::N1, {0, 0, 7, false, true}, {PayKind::Free, 0}},
      {"coin one, free used, one ticket", Draw::N1, {100000, 0, 1, true, true}, {PayKind::Tickets, 1}},
      {"coin one, no ticket", Draw::N1, rich, {PayKind::Coins, COIN_N1}},
      {"coin one, just enough", Draw::N1, {COIN_N1, 0, 0, true, true}, {PayKind::Coins, COIN_N1}},
      {"coin one, short by one", Draw::N1, {COIN_N1 - 1, 0, 0, true, true}, {PayKind::NotEnough, 0}},
      {"coin five, four tickets pay coins", Draw::N5, {100000, 0, 4, false, false}, {PayKind::Coins, COIN_N5}},
      {"coin five, five tickets", Draw::N5, {0, 0, 5, true, true}, {PayKind::Tickets, 5}},
      {"coin five, never free", Draw::N5, {COIN_N5 - 1, 0, 4, false, false}, {PayKind::NotEnough, 0}},
      {"premium one, free open", Draw::H1, {0, 0, 0, true, false}, {PayKind::Free, 0}},
      {"premium one, free used", Draw::H1, {0, PRE_H1, 9, false, true}, {PayKind::Premium, PRE_H1}},
      {"premium one, short", Draw::H1, {1000000, PRE_H1 - 1, 9, false, true}, {PayKind::NotEnough, 0}},
      {"premium five", Draw::H5, {0, PRE_H5, 9, false, false}, {PayKind::Premium, PRE_H5}},
      {"premium five, short", Draw::H5, {1000000, PRE_H5 - 1, 9, false, false}, {PayKind::NotEnough, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(paymentFor(c.draw, c.wallet), c.want);
  }
  EXPECT_EQ(notEnoughText(Draw::N5), "金币不足");
  EXPECT_EQ(notEnoughText(Draw::H1), "猫玉不足");
  // The local server's queued replies and request counts are keyed by these names, so they must
  // match on both sides.
  EXPECT_EQ(requestName(Draw::N1), "Gamble1Coin");
  EXPECT_EQ(requestName(Draw::N5), "Gamble5Coin");
  EXPECT_EQ(requestName(Draw::H1), "Gamble1Premium");
  EXPECT_EQ(requestName(Draw::H5), "Gamble5Premium");
}

TEST(LottoRules, CoinButtonsFollowTheTicketCount) {
  struct Case {
    long long tickets;
    bool freeUsed;
    // Read by position: ticket and coin price on the one-draw button, the same pair on the
    // five-draw button, whether the count shows, its text, and whether the free draw is open.
    CoinButtons want;
  };
  // The one-draw button turns to tickets at 1, the five-draw button at 5. A negative count reads
  // as 0. An open free draw changes the last value only; hiding the ticket icon behind it is left
  // to the scene.
  const Case cases[] = {
      {0, true, {false, true, false, true, false, "剩余0", false}},
      {-2, true, {false, true, false, true, false, "剩余0", false}},
      {1, true, {true, false, false, true, true, "剩余1", false}},
      {3, true, {true, false, false, true, true, "剩余3", false}},
      {4, false, {true, false, false, true, true, "剩余4", true}},
      {5, true, {true, false, true, false, true, "剩余5", false}},
      {12, false, {true, false, true, false, true, "剩余12", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tickets) + (c.freeUsed ? " tickets, free used" : " tickets, free open"));
    EXPECT_EQ(coinButtons(c.tickets, c.freeUsed), c.want);
  }
}

TEST(LottoRules, FacesAndCombosComeOnlyFromWholeNumbersInRange) {
  const json table = {{"1", {{"icon", "koi_1.png"}}}, {"48", {{"icon", "koi_48.png"}}}, {"7", {{"name", "x"}}}};
  struct Face {
    json entry;
    std::string want;
  };
  const Face faces[] = {
      {1, "lotto/koi_1.png"},     {48, "lotto/koi_48.png"},   {"48", "lotto/koi_48.png"},
      {1.0, "lotto/koi_1.png"},   {0, kUnknownFace},          {49, kUnknownFace},
      {-1, kUnknownFace},         {2.5, kUnknownFace},        {"x", kUnknownFace},
      {nullptr, kUnknownFace},    {json::array(), kUnknownFace}, {7, kUnknownFace},  // a row without icon
      {30, kUnknownFace},  // in range, not in this table
  };
  for (const auto& f : faces) {
    SCOPED_TRACE(f.entry.dump());
    EXPECT_EQ(faceFile(f.entry, table), f.want);
  }
  struct Combo {
    json group;
    std::optional<long long> want;
  };
  // Group 0 means no combo. 3.0 and "2" count as whole numbers, but true does not. 1e300 has to be
  // refused before conversion, as a double outside the range of long long has no defined result.
  const Combo combos[] = {{0, std::nullopt},   {3, 3},           {3.0, 3},           {"2", 2},
                          {2.5, std::nullopt}, {"x", std::nullopt}, {-1, std::nullopt}, {nullptr, std::nullopt},
                          {true, std::nullopt}, {1e300, std::nullopt}};
  for (const auto& c : combos) {
    SCOPED_TRACE(c.group.dump());
    EXPECT_EQ(comboNumber(c.group), c.want);
  }
  // The suffix stays "th" even after 3. The scene loads the file by one name and looks up the
  // armature by the other, so both must agree with the shipped files.
  EXPECT_EQ(comboFile(3), "frame_anim/lottoCardsEffect3th.ExportJson");
  EXPECT_EQ(comboArmature(3), "lottoCardsEffect3th");
}

TEST(LottoRules, RewardsOfAReplyByPanel) {
  auto single = rewardsOf(Draw::H1, {{"status", 0}, {"id", 50003}, {"count", 20}});
  ASSERT_EQ(single.size(), 1u);
  ASSERT_TRUE(single[0]);
  EXPECT_EQ(single[0]->id, 50003);
  // A single draw still yields its one slot when the reply has no reward or is not an object, so
  // index 0 exists and is merely empty.
  EXPECT_FALSE(rewardsOf(Draw::N1, {{"status", 0}})[0]);
  EXPECT_FALSE(rewardsOf(Draw::N1, json::array())[0]);

  // Slots keep the reply's positions: "junk" empties slot 1 without moving the third item up, the
  // entry without an id empties slot 3, and slot 4 is padding. Ids and counts may come as strings.
  const json five = {{"items", {{{"id", 1}, {"count", 2}}, "junk", {{"id", "20001"}, {"count", "3"}}, {{"count", 1}}}},
                     {"exItem", {{"id", 20002}, {"count", 3}}}};
  auto r = rewardsOf(Draw::N5, five);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_TRUE(r[0]);
  EXPECT_FALSE(r[1]);
  ASSERT_TRUE(r[2]);
  EXPECT_EQ(r[2]->count, "3");
  EXPECT_FALSE(r[3]);
  EXPECT_FALSE(r[4]);
  // The extra reward is read apart from the items and takes none of the five slots.
  ASSERT_TRUE(extraOf(five));
  EXPECT_EQ(extraOf(five)->id, 20002);
  EXPECT_FALSE(extraOf({{"exItem", nullptr}}));
  EXPECT_EQ(rewardsOf(Draw::H5, {{"items", "x"}}).size(), 5u);
}

}  // namespace
