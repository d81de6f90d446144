// Rules of the arena's record screen, rank lists and honour-coin shop, apart from drawing: the
// age text of a fight, the order of the defence list, what a record's row shows, the two sides
// of a replay or a revenge, the rank change and badge of the rank lists, and the honour shop's
// refresh cost, question and prices.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Team;

namespace arena {

using json = nlohmann::json;

/// "1分钟内", "N分钟前", "N小时前", "N天前", "N个月前" or "1年前" for a fight at `battleTimeMs`
/// seen at `nowSec` (whole seconds of both; a fight ahead of the clock is "1分钟内").
std::string recordAgeText(double nowSec, const json& battleTimeMs);

/// The defence list: the records by `id`, highest first; equal ids keep their reply order.
/// Entries that are not objects are dropped; a reply that is not a list gives an empty list.
json sortDefenceRecords(const json& records);
/// The attack list: the reply's objects in reply order.
json attackRecords(const json& records);

/// What one record's row shows.
struct RecordRowLook {
  std::string resultImage;   ///< win or loss mark
  bool rankShown = false;    ///< the rank change panel
  bool rankDown = false;     ///< the panel's image set to the down arrow
  std::string rankText;      ///< the rank change number
  bool rewardShown = false;  ///< the defence reward button
  bool gotShown = false;     ///< the reward's received mark
  bool revengeShown = false;
  json opponent;             ///< the brief shown (attack rows: the defender; defence rows: the attacker)
};
inline constexpr const char* kWinImage = "fight_record/fight_record_sheng.png";
inline constexpr const char* kLossImage = "fight_record/fight_record_bai.png";
inline constexpr const char* kDownImage = "common/common_down.png";
inline constexpr const char* kUpImage = "common/common_up.png";
RecordRowLook recordRowLook(const json& record, bool attackTab);

/// One side of a replay from a player brief's `roles` (slots "1".."4"; a missing slot or hero
/// id 0 is skipped, a hero without a table row too): each hero completed over its table row,
/// full health, no action points, the weapon skin of its `weapon` {type, starLv}. No attendant.
std::shared_ptr<Team> recordSide(const json& brief, const std::string& side);
/// The player's side of a revenge from the attack formation: the owned heroes of slots
/// "1".."4" as the heroes model holds them, full health, no action points, the skin of the
/// weapon each wears. No attendant, no arena skill sequence.
std::shared_ptr<Team> revengeSide(const json& position);

/// The rank lists' change mark of the arena header.
struct RankChangeLook {
  bool iconShown = false;
  std::string icon;
  bool labelShown = true;
  std::optional<std::string> labelText;  ///< set when the label shows a text of its own
};
/// From the current `rank` and the settlement's `lastResultRank` (numbers or numeric text;
/// -1 when there was no settlement).
RankChangeLook rankChangeLook(const json& rank, const json& lastResultRank);
/// The badge of the n-th row (1-based): gold, silver, bronze, or "" (hidden) from 4 on.
std::string rankBadge(long long n);

/// The honour shop's next paid refresh after k today: 10, 10, 50, 50, 100, 100, 150, ...
long long honourRefreshCost(long long doneToday);
/// "是否花费C荣誉币进行刷新?  本日已刷新（k）次".
std::string honourRefreshQuestion(long long doneToday);
/// The unit price of the item offered at position 1..12: positions 1 to 4 from the fixed
/// exchange table, 5 to 12 from the exchange table, both keyed by item id; 0 when no row.
long long honourUnitPrice(int position, const json& itemId);
/// "下次自动刷新时间为今日21:00" before 21 o'clock local time at `nowSec`, "...明日21:00" from then on.
std::string honourRenewalText(double nowSec);

}  // namespace arena
