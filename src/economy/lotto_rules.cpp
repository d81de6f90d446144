/*
 * Holds the rules of the card draws as plain functions: how a draw is paid for, what the coin
 * buttons show, which picture files belong to a result, and how a reply is read into rewards. None
 * of them keeps state or changes the wallet, so the caller does the charging. Entries that cannot
 * be used come back as none or as the unknown face.
 */
#include "economy/lotto_rules.h"

#include <cmath>

#include "data/constants.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace lotto {

namespace {

/// A whole number (an integer, a double without fraction, or a text of one), else none.
std::optional<long long> wholeNumber(const json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // 12.0 gives 12, while 12.5 and infinity give none. Below 1e15 a double holds whole numbers
    // exactly, and the cast cannot overflow.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (v.is_string() && jf::isNum(v)) return wholeNumber(json(jf::num(v)));
  return std::nullopt;
}

std::optional<Reward> rewardOf(const json& v) {
  if (!v.is_object()) return std::nullopt;
  json id = jf::get(v, "id");
  json count = jf::get(v, "count");
  if (id.is_null() || !(id.is_string() || id.is_number()) || !jf::isNum(count)) return std::nullopt;
  return Reward{std::move(id), std::move(count)};
}

}  // namespace

// Starts from the defaults of CoinButtons and changes what the tickets allow: with t = 3 the
// single draw switches to tickets and the five-card draw keeps its default. A negative t is shown
// as 0.
CoinButtons coinButtons(long long t, bool freeCoinUsed) {
  CoinButtons b;
  if (t >= 1) {
    b.oneTicket = true;
    b.oneCoin = false;
  }
  if (t >= 5) {
    b.fiveTicket = true;
    b.fiveCoin = false;
  }
  b.ticketsShown = t >= 1;
  b.ticketsText = "剩余" + std::to_string(t < 1 ? 0 : t);
  b.oneFree = !freeCoinUsed;
  return b;
}

// Tries the ways to pay in a fixed order: free, then tickets, then money. One way must cover the
// whole draw: N5 with 3 tickets costs the full COIN_N5 and leaves the tickets alone.
Payment paymentFor(Draw draw, const Wallet& w) {
  switch (draw) {
    case Draw::N1:
      if (!w.freeCoinUsed) return {PayKind::Free, 0};
      if (w.tickets >= 1) return {PayKind::Tickets, 1};
      if (w.coin >= COIN_N1) return {PayKind::Coins, COIN_N1};
      break;
    case Draw::N5:
      if (w.tickets >= 5) return {PayKind::Tickets, 5};
      if (w.coin >= COIN_N5) return {PayKind::Coins, COIN_N5};
      break;
    case Draw::H1:
      if (!w.freePremiumUsed) return {PayKind::Free, 0};
      if (w.premium >= PRE_H1) return {PayKind::Premium, PRE_H1};
      break;
    case Draw::H5:
      if (w.premium >= PRE_H5) return {PayKind::Premium, PRE_H5};
      break;
  }
  return {PayKind::NotEnough, 0};
}

std::string notEnoughText(Draw draw) { return draw == Draw::N1 || draw == Draw::N5 ? "金币不足" : "猫玉不足"; }

std::string requestName(Draw draw) {
  switch (draw) {
    case Draw::N1: return "Gamble1Coin";
    case Draw::N5: return "Gamble5Coin";
    case Draw::H1: return "Gamble1Premium";
    case Draw::H5: return "Gamble5Premium";
  }
  return "";
}

int cardCount(Draw draw) { return draw == Draw::N5 || draw == Draw::H5 ? 5 : 1; }
bool isLit(Draw draw) { return draw == Draw::H1 || draw == Draw::H5; }

std::optional<long long> koiId(const json& entry) {
  auto n = wholeNumber(entry);
  if (!n || *n < kFirstKoi || *n > kLastKoi) return std::nullopt;
  return n;
}

std::string faceFile(const json& entry, const json& koiTable) {
  auto n = koiId(entry);
  if (!n) return kUnknownFace;
  const json row = jf::get(koiTable, std::to_string(*n));
  const std::string icon = jf::textAt(row, "icon");
  return icon.empty() ? std::string(kUnknownFace) : "lotto/" + icon;
}

std::optional<long long> comboNumber(const json& koiGroup) {
  auto n = wholeNumber(koiGroup);
  if (!n || *n < 1) return std::nullopt;
  return n;
}

// Built on comboArmature so that file and armature names stay in step: 3 gives
// "frame_anim/lottoCardsEffect3th.ExportJson", with "th" after any number.
std::string comboFile(long long n) { return "frame_anim/" + comboArmature(n) + ".ExportJson"; }
std::string comboArmature(long long n) { return "lottoCardsEffect" + std::to_string(n) + "th"; }

std::vector<std::optional<Reward>> rewardsOf(Draw draw, const json& reply) {
  std::vector<std::optional<Reward>> out;
  if (cardCount(draw) == 1) {
    out.push_back(rewardOf(reply));
    return out;
  }
  const json items = jf::get(reply, "items", json::array());
  // Yields five places in any case, so position i stays card i: a reply with three good items
  // gives three rewards and two empty places.
  for (int i = 0; i < 5; ++i)
    out.push_back(items.is_array() && i < static_cast<int>(items.size()) ? rewardOf(items[static_cast<size_t>(i)])
                                                                         : std::nullopt);
  return out;
}

std::optional<Reward> extraOf(const json& reply) { return rewardOf(jf::get(reply, "exItem")); }

}  // namespace lotto
