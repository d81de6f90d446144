// Rules of the hub's social pop-ups, kept apart from their screens so they can be checked
// headless: the clock the screens read, local dates, the friends' last-login texts, gift
// marks and name order, the older mail's order, days left, attachments and detail geometry,
// the leader page's grid entries and synthesis bookkeeping, and the seven-day sign-in's
// next day, scroll and credit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace social {

using json = nlohmann::json;

/// Milliseconds since the epoch as the social screens see it (the system clock unless a test
/// set another; an empty function restores the system clock).
std::int64_t nowMs();
void setClock(std::function<std::int64_t()> clock);

struct LocalDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const LocalDate&) const = default;
};
/// The local calendar date of a time in milliseconds since the epoch.
LocalDate localDateOf(std::int64_t ms);
/// Whole calendar days from `from` to `to` (negative when `to` is earlier).
long long daysBetween(const LocalDate& from, const LocalDate& to);
/// Whether a {year, month, day} object names that date (anything else: false).
bool sameDate(const json& dateObj, const LocalDate& date);

// ---- friends

/// Elapsed whole seconds: now's whole seconds less the stamp's (each divided by 1000, cut).
long long elapsedSeconds(std::int64_t nowMs, const json& stampMs);
/// The last-login text; `briefForm` is the form of the request list and the search result.
std::string lastLoginText(long long elapsedSeconds, bool briefForm);
/// Sorts a list of player records ascending by the pinyin of `name`; equal keys keep their
/// order (an exchange sort that swaps only when the next name sorts strictly before).
void sortByNamePinyin(json& players);

struct GiftMarks {
  bool collectButton = false, collectedMark = false, giveButton = false, givenMark = false;
};
/// The gift buttons and marks of a friend's cell from its `listMap` entry and today's date.
GiftMarks giftMarks(const json& listEntry, const LocalDate& today);

/// A head image name from a reply: usable only as a resource name (not empty, not absolute,
/// no drive or scheme, no ".." part, no backslash, no control character).
bool isSafeResourceName(const std::string& name);

// ---- older mail

/// Row order of a mail list: indices of the unread mails then of the read ones, each group
/// newest first by the local send time to the second, equal seconds in list order; a mail
/// whose `read` is not a boolean is left out.
std::vector<std::size_t> mailOrder(const json& mails);
/// Days left of a mail on `today`: "<1天" strictly between 0 and 1, else rounded down + "天".
std::string daysLeftText(const json& mail, const LocalDate& today);
/// Send date as "2026-3-5" (no leading zeros).
std::string sendDateText(const json& mail);

struct Attachment {
  bool currency = false;
  std::string field;  ///< currency field, or the item id as text
  std::string icon;
  double scale = 1;
  int quality = 1;
  std::optional<std::string> name;
  long long count = 0;
  std::string desc;
};
/// Every currency above 0 in the fixed order (coin, premium, arenaCoin, battleCoin, bossCoin,
/// colosseumCoin, energy), then every item of `items`.
std::vector<Attachment> mailAttachments(const json& mail);
/// Credits one currency attachment to the player model (by its field's operation).
void creditCurrency(const std::string& field, long long amount);

struct BodyGrowth {
  int extraLines = 0;
  float labelHeight = 0;  ///< the body label's new height (the layout's when no extra lines)
  float moveDown = 0;     ///< how far the body, the sender line and the attachments move down
  float growth = 0;       ///< growth of the scroll content due to the body
};
/// Body geometry: bytes per line, the body's bytes with seven blanks in front, four lines in
/// the layout's label of `layoutHeight` points.
BodyGrowth bodyGrowth(std::size_t bodyBytes, std::size_t bytesPerLine, float layoutHeight);
/// Growth of the attachment rows: 0 for one row, a row height for two, (h + 4) x (rows - 1)
/// for three to six.
float rowsGrowth(int rows, float rowHeight);

// ---- leader page

inline constexpr int kPiecesPerSynthesis = 20;
inline constexpr int kDepotCapacity = 100;
/// Percent of the bar for a debris count (full from 20 pieces on).
int debrisPercent(long long pieces);
/// The debris row id whose matchEffectId equals `id` as text, first met in key order.
std::optional<std::string> getDebrisID(const json& id, const json& debrisRows);
/// Whether some owned hero carries that passive skill (roleSkill.passiveSkill.id as text).
bool isSkillStudy(const json& skillId, const json& roles);
/// Pieces held of a debris id in a count table (0 when none or not a number).
long long piecesOf(const json& counts, const std::string& debrisId);

/// Mirrors an accepted hero synthesis into the player data: the pieces drop by 20 and the
/// hero of the reply's `role` record (else {id: matchEffectId, lv: 1}) is added.
void applyRoleSynthesis(json& roleDebris, const std::string& debrisId, const json& debrisRow, const json& reply);
/// Mirrors an accepted passive synthesis: the pieces drop by 20 and the skill of the reply's
/// `skillId` (else the row's matchEffectId) is owned.
void applyPassiveSynthesis(json& passiveDebris, const std::string& debrisId, const json& debrisRow,
                           const json& reply);

// ---- seven-day sign-in

inline constexpr int kSevenDays = 7;
/// The day to take next (count + 1), none once all seven are taken.
std::optional<int> nextSignDay(long long count);
/// Horizontal scroll of the day list: none for 0, 50 for 1, 100 from 2.
std::optional<float> signScrollPercent(long long count);
struct SignCredit {
  long long premium = 0;
  std::vector<std::pair<std::string, long long>> items;  ///< id text, count
};
/// What a day's row credits: its premium, each item once (a repeated id with its later num),
/// the reply's count for an id it lists, else the row's num.
SignCredit signCredit(const json& row, const json& reply);

}  // namespace social
