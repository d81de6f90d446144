// The card draw's rules apart from the scene: how each of the four buttons pays, what the coin
// box's buttons show for a ticket count, which face a card shows and whether a reply's combo
// plays, the rewards a reply holds, and the combo frame animation files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lotto {

/// The four buttons: one and five coin-box draws, one and five premium-box draws.
enum class Draw { N1, N5, H1, H5 };
enum class PayKind { Free, Tickets, Coins, Premium, NotEnough };

/// The draw ticket's prop id.
inline constexpr long long kTicketId = 20011;
/// Faces of the koi table: rows 1 to 48.
inline constexpr long long kFirstKoi = 1, kLastKoi = 48;
inline constexpr const char* kUnknownFace = "lotto/lotto_card_unknown.png";

struct Payment {
  PayKind kind = PayKind::NotEnough;
  long long amount = 0;  ///< tickets, coins or premium currency; 0 for a free draw
  bool operator==(const Payment&) const = default;
};

/// What a draw can be paid with.
struct Wallet {
  long long coin = 0, premium = 0, tickets = 0;
  bool freeCoinUsed = false, freePremiumUsed = false;
};

/// The coin box's buttons for t tickets and today's free coin draw.
struct CoinButtons {
  bool oneTicket = false, oneCoin = true, fiveTicket = false, fiveCoin = true;
  bool ticketsShown = false;  ///< img_myTikcets
  std::string ticketsText;    ///< lbl_myTickets
  bool oneFree = false;       ///< lbl_free_0 shown (lbl_1, the coin and the ticket hidden)
  bool operator==(const CoinButtons&) const = default;
};
CoinButtons coinButtons(long long tickets, bool freeCoinUsed);

/// How the button pays with this wallet, in the order its state shows (free, tickets, the
/// price); NotEnough when nothing suffices.
Payment paymentFor(Draw draw, const Wallet& wallet);
/// The toast of a draw that cannot be paid: "金币不足" or "猫玉不足".
std::string notEnoughText(Draw draw);
/// "Gamble1Coin", "Gamble5Coin", "Gamble1Premium", "Gamble5Premium".
std::string requestName(Draw draw);
int cardCount(Draw draw);
/// The premium box deals lit cards.
bool isLit(Draw draw);

/// The koi row of a `kois` entry: a whole number from 1 to 48, else none.
std::optional<long long> koiId(const nlohmann::json& entry);
/// The face file of a koi row: "lotto/" followed by the row's `icon`; the placeholder face for
/// an entry outside 1 to 48, a row the table lacks or a row without an icon.
std::string faceFile(const nlohmann::json& entry, const nlohmann::json& koiTable);
/// The combo number of a reply's `koiGroup`: a whole number of 1 or more (or its decimal text),
/// else none (0, a fraction, another text or a missing field play no combo).
std::optional<long long> comboNumber(const nlohmann::json& koiGroup);
/// "frame_anim/lottoCardsEffect<n>th.ExportJson" and its armature "lottoCardsEffect<n>th".
std::string comboFile(long long n);
std::string comboArmature(long long n);

struct Reward {
  nlohmann::json id, count;
};
/// The rewards of a reply, by panel: one draw gives the single reward (`id`, `count`), five
/// draws the five `items`; a malformed or missing entry is none (its panel stays hidden).
std::vector<std::optional<Reward>> rewardsOf(Draw draw, const nlohmann::json& reply);
/// The reply's `exItem`, when it is a reward.
std::optional<Reward> extraOf(const nlohmann::json& reply);

}  // namespace lotto
