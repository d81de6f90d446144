/*
 * Holds the decisions behind the social screens, such as gift marks, mail order and attachments,
 * debris synthesis and sign-in rewards, apart from any drawing. Server JSON and a passed-in date
 * or count become plain values; creditCurrency and the two synthesis functions also write to the
 * player's models. Loosely typed fields go through numberOf, wholeOf and textOf, so a number may
 * arrive as a number or as text.
 */
#include "hub/social_rules.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "platform/sys/pinyin.h"
#include "platform/sys/timefmt.h"
#include "ui/item_icon_lookup.h"

namespace social {

namespace {

// An empty slot means the platform clock: nowMs asks the installed function only when there is
// one, and setClock with an empty function goes back to the default.
std::function<std::int64_t()>& clockSlot() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::optional<double> numberOf(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // The whole string has to be a number: "12" gives 12, while "12a" stops at the a and counts as
    // no number.
    const double d = std::strtod(s.c_str(), &end);
    if (end && *end == '\0') return d;
  }
  return std::nullopt;
}

// The fraction is dropped, so 3.7 gives 3. A missing key also reads as 0, so sameDate checks for
// presence before it compares.
long long wholeOf(const json& obj, const char* key) {
  if (!obj.is_object() || !obj.contains(key)) return 0;
  const auto n = numberOf(obj.at(key));
  return n ? static_cast<long long>(*n) : 0;
}

std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) {
    const double d = v.get<double>();
    // A whole double is written without its fraction, so the ids 12, 12.0 and "12" all compare
    // equal as text.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return "";
}

std::tm localTm(std::int64_t ms) {
  // Rounds down for times before 1970 as well: -1 ms gives second -1, where plain division would
  // give 0. The fields are then split in the device's own time zone.
  std::time_t t = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, long long m, long long d) {
  // The year is counted from March, which puts the leap day at its end. 1970-01-01 becomes year
  // 1969 with era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CurrencyRow {
  const char* field;
  const char* icon;
  const char* name;
};
// `field` is the key in the mail and the name creditCurrency tests, so a new row here needs a
// branch there. The order is the order in which mailAttachments lists currencies.
constexpr CurrencyRow kCurrencies[] = {
    {"coin", "common/shop_icon_money.png", "金币"},
    {"premium", "common/shop_icon_jade.png", "猫玉"},
    {"arenaCoin", "pvp/pvp_daibi.png", "竞技币"},
    {"battleCoin", "pvp/pvp_daibi.png", "斗技币"},
    {"bossCoin", "pvp/pvp_daibi.png", "凶兽币"},
    {"colosseumCoin", "colosseum/colosseum_daibi.png", "斗兽币"},
    {"energy", "common/common_icon_energy.png", "体力"},
};

}  // namespace

std::int64_t nowMs() { return clockSlot() ? clockSlot()() : tw::nowMs(); }
void setClock(std::function<std::int64_t()> clock) { clockSlot() = std::move(clock); }

LocalDate localDateOf(std::int64_t ms) {
  const std::tm tm = localTm(ms);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

long long daysBetween(const LocalDate& from, const LocalDate& to) {
  return daysFromCivil(to.year, to.month, to.day) - daysFromCivil(from.year, from.month, from.day);
}

bool sameDate(const json& d, const LocalDate& date) {
  if (!d.is_object()) return false;
  for (const char* k : {"year", "month", "day"})
    if (!d.contains(k) || !numberOf(d.at(k))) return false;
  return wholeOf(d, "year") == date.year && wholeOf(d, "month") == date.month && wholeOf(d, "day") == date.day;
}

// ---- friends

long long elapsedSeconds(std::int64_t now, const json& stampMs) {
  const auto stamp = numberOf(stampMs);
  // No readable stamp counts as 1970, which makes the gap so long that lastLoginText answers with
  // its last step. A stamp later than now gives a negative gap or 0, which falls into its first.
  const long long stampSec = stamp ? static_cast<long long>(*stamp / 1000) : 0;
  return static_cast<long long>(now / 1000) - stampSec;
}

// Each step divides by its own unit and drops the rest: 7200 s gives 2 hours. A month counts as 30
// days and a year as twelve of these. The brief form carries no count.
std::string lastLoginText(long long s, bool brief) {
  if (s < 60) return brief ? "一分钟内登录" : "1分钟内登录";
  if (s < 3600) return brief ? "一分钟前登录" : std::to_string(s / 60) + "分钟前登录";
  if (s < 86400) return brief ? "一小时前登录" : std::to_string(s / 3600) + "小时前登录";
  if (s < 2592000) return brief ? "一天前登录" : std::to_string(s / 86400) + "天前登录";
  if (s < 31104000) return brief ? "一个月前登录" : std::to_string(s / 2592000) + "个月前登录";
  return brief ? "一个月前登录" : "1年前登录";
}

void sortByNamePinyin(json& players) {
  if (!players.is_array()) return;
  std::vector<std::pair<std::string, json>> rows;
  for (auto& p : players) {
    const std::string name = p.is_object() && p.contains("name") ? textOf(p.at("name")) : "";
    rows.emplace_back(tw::pinyinKey(name), std::move(p));
  }
  // Exchange sort: a swap only when the next key sorts strictly before the current one.
  for (std::size_t pass = 0; pass + 1 < rows.size(); ++pass)
    for (std::size_t i = 0; i + 1 < rows.size() - pass; ++i)
      if (rows[i + 1].first < rows[i].first) std::swap(rows[i], rows[i + 1]);
  json out = json::array();
  for (auto& r : rows) out.push_back(std::move(r.second));
  players = std::move(out);
}

GiftMarks giftMarks(const json& e, const LocalDate& today) {
  GiftMarks m;
  const json none;
  auto at = [&](const char* k) -> const json& { return e.is_object() && e.contains(k) ? e.at(k) : none; };
  if (sameDate(at("receiveGiftDate"), today)) {
    // With no gift received today neither collect flag is set, while the give pair below has
    // exactly one of its two.
    if (sameDate(at("receiveDate"), today))
      m.collectedMark = true;
    else
      m.collectButton = true;
  }
  if (sameDate(at("giftDate"), today))
    m.givenMark = true;
  else
    m.giveButton = true;
  return m;
}

bool isSafeResourceName(const std::string& n) {
  if (n.empty() || n[0] == '/' || n[0] == '\\' || n[0] == '~') return false;
  if (n.find(':') != std::string::npos || n.find('\\') != std::string::npos) return false;
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7f) return false;
  // Looks at each part between slashes: "a/../b" is refused, "a..b/c" passes. The min turns a
  // failed search into the end of the string, and start then moves past it and ends the loop.
  std::size_t start = 0;
  while (start <= n.size()) {
    const std::size_t end = std::min(n.find('/', start), n.size());
    if (n.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// ---- older mail

std::vector<std::size_t> mailOrder(const json& mails) {
  using Key = std::tuple<int, int, int, int, int, int>;
  std::vector<std::pair<Key, std::size_t>> unread, read;
  if (!mails.is_array()) return {};
  for (std::size_t i = 0; i < mails.size(); ++i) {
    const json& m = mails[i];
    // Mails without a boolean `read` are left out, so the result can be shorter than the list. It
    // holds indices into `mails`, unread ones first.
    if (!m.is_object() || !m.contains("read") || !m.at("read").is_boolean()) continue;
    const auto born = numberOf(m.value("bornTimeStamp", json()));
    const std::tm tm = localTm(born ? static_cast<std::int64_t>(*born) : 0);
    const Key k{tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    (m.at("read").get<bool>() ? read : unread).emplace_back(k, i);
  }
  auto newestFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
  std::stable_sort(unread.begin(), unread.end(), newestFirst);
  std::stable_sort(read.begin(), read.end(), newestFirst);
  std::vector<std::size_t> out;
  for (auto& u : unread) out.push_back(u.second);
  for (auto& r : read) out.push_back(r.second);
  return out;
}

std::string daysLeftText(const json& mail, const LocalDate& today) {
  const auto survive = numberOf(mail.value("surviveTimeMillis", json()));
  const auto born = numberOf(mail.value("bornTimeStamp", json()));
  const double life = (survive ? *survive : 0) / 86400000.0;
  const LocalDate sent = localDateOf(born ? static_cast<std::int64_t>(*born) : 0);
  // Whole calendar days are taken off a life that may have a fraction: 7 days sent two dates ago
  // leaves 5, and 1.5 days sent yesterday leaves 0.5, shown as less than one day.
  const double left = life - static_cast<double>(daysBetween(sent, today));
  if (left > 0 && left < 1) return "<1天";
  return std::to_string(static_cast<long long>(std::floor(left))) + "天";
}

std::string sendDateText(const json& mail) {
  const auto born = numberOf(mail.value("bornTimeStamp", json()));
  const LocalDate d = localDateOf(born ? static_cast<std::int64_t>(*born) : 0);
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

std::vector<Attachment> mailAttachments(const json& mail) {
  std::vector<Attachment> out;
  if (!mail.is_object()) return out;
  for (const auto& c : kCurrencies) {
    const long long n = wholeOf(mail, c.field);
    if (n <= 0) continue;
    Attachment a;
    a.currency = true;
    a.field = c.field;
    a.icon = c.icon;
    a.name = c.name;
    a.count = n;
    out.push_back(std::move(a));
  }
  if (mail.contains("items") && mail.at("items").is_object()) {
    for (const auto& [id, count] : mail.at("items").items()) {
      const IconAndScale info = getIconAndScale(id);
      Attachment a;
      a.field = id;
      a.icon = info.icon;
      a.scale = info.scale;
      a.quality = info.quality;
      a.name = info.name;
      a.desc = info.desc;
      const auto n = numberOf(count);
      a.count = n ? static_cast<long long>(*n) : 0;
      out.push_back(std::move(a));
    }
  }
  return out;
}

void creditCurrency(const std::string& field, long long n) {
  auto player = GameData::getInstance().getPlayer();
  if (!player || n <= 0) return;
  if (field == "coin") player->addCoin(n);
  else if (field == "premium") player->addPremium(n);
  else if (field == "arenaCoin") player->addArenaCoin(n);
  else if (field == "battleCoin") player->addBattleCoin(n);
  else if (field == "bossCoin") player->addBossCoin(n);
  else if (field == "colosseumCoin") player->addColosseumCoin(n);
  else if (field == "energy") player->addEnergy(n);
}

BodyGrowth bodyGrowth(std::size_t bodyBytes, std::size_t bytesPerLine, float layoutHeight) {
  BodyGrowth g;
  g.labelHeight = layoutHeight;
  if (bytesPerLine == 0) return g;
  // Lines are rounded up after adding 7 bytes. A 200-byte body at 40 bytes per line gives 246 / 40
  // = 6 lines, thus 2 extra: the label becomes 7 * 24 = 168 high, moveDown is 48 and growth is 144
  // less the layout's height. Up to 4 lines change nothing.
  const std::size_t lines = (bodyBytes + 7 + bytesPerLine - 1) / bytesPerLine;
  g.extraLines = lines > 4 ? static_cast<int>(lines - 4) : 0;
  if (g.extraLines > 0) {
    g.labelHeight = static_cast<float>((g.extraLines + 5) * 24);
    g.moveDown = static_cast<float>(g.extraLines * 24);
    g.growth = static_cast<float>((g.extraLines + 4) * 24) - layoutHeight;
  }
  return g;
}

float rowsGrowth(int rows, float h) {
  if (rows <= 1) return 0;
  if (rows == 2) return h;
  // From three rows on, each row after the first brings a gap of 4, and rows past the sixth add
  // nothing: with h = 100, four rows give 312 and six or more 520.
  return (h + 4) * static_cast<float>(std::min(rows, 6) - 1);
}

// ---- leader page

int debrisPercent(long long pieces) {
  if (pieces <= 0) return 0;
  if (pieces >= kPiecesPerSynthesis) return 100;
  return static_cast<int>(std::floor(static_cast<double>(pieces) / kPiecesPerSynthesis * 100));
}

std::optional<std::string> getDebrisID(const json& id, const json& rows) {
  const std::string want = textOf(id);
  if (!rows.is_object()) return std::nullopt;
  // The first match in key order wins; a row without an `id` is named by its key.
  for (const auto& [key, row] : rows.items())
    if (row.is_object() && row.contains("matchEffectId") && textOf(row.at("matchEffectId")) == want)
      return row.contains("id") ? textOf(row.at("id")) : key;
  return std::nullopt;
}

bool isSkillStudy(const json& skillId, const json& roles) {
  const std::string want = textOf(skillId);
  if (!roles.is_object() || want.empty()) return false;
  for (const auto& [key, r] : roles.items()) {
    if (!r.is_object()) continue;
    const json rs = r.value("roleSkill", json::object());
    if (!rs.is_object()) continue;
    const json ps = rs.value("passiveSkill", json::object());
    if (ps.is_object() && ps.contains("id") && textOf(ps.at("id")) == want) return true;
  }
  return false;
}

long long piecesOf(const json& counts, const std::string& id) {
  if (!counts.is_object() || !counts.contains(id)) return 0;
  const auto n = numberOf(counts.at(id));
  return n ? static_cast<long long>(*n) : 0;
}

namespace {
void dropPieces(json& counts, const std::string& id) {
  if (!counts.is_object()) counts = json::object();
  counts[id] = std::max(0LL, piecesOf(counts, id) - kPiecesPerSynthesis);
}
}  // namespace

void applyRoleSynthesis(json& roleDebris, const std::string& debrisId, const json& row, const json& reply) {
  dropPieces(roleDebris, debrisId);
  json record = reply.is_object() && reply.contains("role") && reply.at("role").is_object() ? reply.at("role") : json();
  // A record with an id in the reply wins. Otherwise the row's matchEffectId becomes a new role at
  // level 1; if that is no number, no role is added.
  if (record.is_null() || !record.contains("id")) {
    const json target = row.is_object() ? row.value("matchEffectId", json()) : json();
    const auto n = numberOf(target);
    if (!n) return;
    record = json{{"id", static_cast<long long>(*n)}, {"lv", 1}, {"exp", 0}};
  }
  if (auto roles = GameData::getInstance().getRoles()) roles->AddRole(record);
}

void applyPassiveSynthesis(json& passiveDebris, const std::string& debrisId, const json& row, const json& reply) {
  dropPieces(passiveDebris, debrisId);
  json id = reply.is_object() && reply.contains("skillId") ? reply.at("skillId") : json();
  // The reply's skillId counts only when it reads as a number; else the row names the skill.
  if (!numberOf(id)) id = row.is_object() ? row.value("matchEffectId", json()) : json();
  const auto n = numberOf(id);
  if (!n) return;
  if (auto passives = GameData::getInstance().getPassive()) passives->add(static_cast<long long>(*n));
}

// ---- seven-day sign-in

std::optional<int> nextSignDay(long long count) {
  // With 3 days signed the next is 4; a full week or a negative count has none.
  if (count < 0 || count >= kSevenDays) return std::nullopt;
  return static_cast<int>(count + 1);
}

std::optional<float> signScrollPercent(long long count) {
  if (count <= 0) return std::nullopt;
  return count == 1 ? 50.0f : 100.0f;
}

SignCredit signCredit(const json& row, const json& reply) {
  SignCredit c;
  if (!row.is_object()) return c;
  c.premium = std::max(0LL, wholeOf(row, "premium"));
  std::vector<std::pair<std::string, long long>> items;
  const json group = row.value("itemGroup", json::array());
  if (group.is_array()) {
    for (const auto& it : group) {
      if (!it.is_object() || !it.contains("id")) continue;
      const std::string id = textOf(it.at("id"));
      const long long num = wholeOf(it, "num");
      // A repeated id keeps its first place and takes the last num, so each id is listed once.
      auto found = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.first == id; });
      if (found != items.end())
        found->second = num;
      else
        items.emplace_back(id, num);
    }
  }
  // The server's count replaces the table's num for the ids it names; others keep the num of the
  // row.
  for (auto& [id, num] : items) {
    if (!reply.is_array()) continue;
    for (const auto& r : reply)
      if (r.is_object() && r.contains("id") && textOf(r.at("id")) == id) num = wholeOf(r, "count");
  }
  c.items = std::move(items);
  return c;
}

}  // namespace social
