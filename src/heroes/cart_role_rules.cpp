/*
 * Holds the calculations behind the hero screens, apart from any widget: skill texts, refund and
 * top level, grid places, equipment differences, suit bonuses, a left-hand team and weapon
 * skeleton names. Most functions work from the JSON or numbers passed in and answer malformed
 * input with a neutral result such as an empty text, zero or nullopt. The skill text is the
 * longest path: a variable's name is cut into 1-based indexes, these pick a base value from the
 * first hit, and the result replaces a placeholder. The grid functions belong together, since
 * place() needs the height that innerHeight() gave.
 */
#include "heroes/cart_role_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/fighter.h"

namespace heroes {

namespace {

// The element at a 1-based index of a list field, or nullptr.
const json* nth(const json& obj, const char* key, long long index) {
  // Indexes start at 1, so index 2 reads element [1]; 0, a negative index or one past the end
  // gives nullptr.
  if (!obj.is_object() || index < 1) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_array() || static_cast<std::size_t>(index) > it->size()) return nullptr;
  return &(*it)[static_cast<std::size_t>(index - 1)];
}

// The name cut at every letter of `word`: the non-empty pieces read as whole numbers; nullopt
// when a piece is not a number.
std::optional<std::vector<long long>> pieces(const std::string& name, const std::string& word) {
  // The cut is at single letters of `word`, not at the word as a whole: "1value2" with "value"
  // gives 1 and 2, "value" alone gives an empty list. An underscore is not a letter of the word,
  // so "1_value_2" gives nullopt.
  std::vector<long long> out;
  std::string cur;
  auto flush = [&]() -> bool {
    if (cur.empty()) return true;
    for (char c : cur)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // More than nine digits are refused, which keeps std::stoll from overflowing.
    if (cur.size() > 9) return false;
    out.push_back(std::stoll(cur));
    cur.clear();
    return true;
  };
  for (char c : name) {
    if (word.find(c) != std::string::npos) {
      if (!flush()) return std::nullopt;
    } else {
      cur += c;
    }
  }
  if (!flush()) return std::nullopt;
  return out;
}

// Replaces the first occurrence of `word` in text by `by`; false when there is none.
bool replaceWord(std::string& text, const std::string& word, const std::string& by) {
  const auto at = text.find(word);
  if (at == std::string::npos) return false;
  text.replace(at, word.size(), by);
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Replaces the first placeholder digits + middle + digits (such as 1_value_2) by `by`.
bool replacePlaceholder(std::string& text, const std::string& middle, const std::string& by) {
  // Digits are needed on both sides, and all of them go: "1_value_2%" with 18 becomes "18%". The
  // digits themselves are not compared with the variable's name, so placeholders are filled in the
  // order they stand in the text.
  std::size_t from = 0;
  while (true) {
    const auto at = text.find(middle, from);
    if (at == std::string::npos) return false;
    std::size_t begin = at, end = at + middle.size();
    while (begin > 0 && isDigit(text[begin - 1])) --begin;
    std::size_t last = end;
    while (last < text.size() && isDigit(text[last])) ++last;
    if (begin < at && last > end) {
      text.replace(begin, last - begin, by);
      return true;
    }
    // A match without digits on both sides is passed over; moving one on keeps the search from
    // finding it again.
    from = at + 1;
  }
}

// The buff (1-based trigger, buff) of the first hit, or nullptr.
const json* buffOf(const json& hit, long long trigger, long long buff) {
  const json* t = nth(hit, "triggers", trigger);
  return t ? nth(*t, "buffs", buff) : nullptr;
}

// One number is a buff of the first trigger, two are trigger and buff; anything else, an
// unreadable name included, means the first buff of the first trigger.
std::pair<long long, long long> triggerAndBuff(const std::optional<std::vector<long long>>& p) {
  if (p && p->size() == 1) return {1, (*p)[0]};
  if (p && p->size() == 2) return {(*p)[0], (*p)[1]};
  return {1, 1};
}

}  // namespace

// Each variable becomes its growth times the level plus a base from the first hit. With growth 5,
// level 3 and dmgValue 20, "dmg" in the text becomes 35. A missing level counts as 1 and a missing
// growth as 0.
std::string formatDescription(const json& record) {
  if (!record.is_object()) return "";
  std::string text = jf::textAt(record, "playerDesc");
  const double level = record.contains("lv") && jf::isNum(record["lv"]) ? jf::num(record["lv"]) : 1;
  const json hit = [&] {
    const json* h = nth(record, "hits", 1);
    return h && h->is_object() ? *h : json::object();
  }();
  const json names = jf::get(record, "variable", json::array());
  const json values = jf::get(record, "variableValue", json::array());
  if (!names.is_array()) return text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string()) continue;
    const std::string name = names[i].get<std::string>();
    const double v = values.is_array() && i < values.size() ? jf::num(values[i]) : 0;
    double x = v * level;
    if (name.find("dmg") != std::string::npos) {
      x += jf::numAt(hit, "dmgValue");
      replaceWord(text, "dmg", formatNumber(x));
    } else if (name.find("value") != std::string::npos) {
      const auto [t, b] = triggerAndBuff(pieces(name, "value"));
      const json* buff = buffOf(hit, t, b);
      // Without the buff there is no base value, so the placeholder stays in the text as it is.
      if (!buff) continue;
      x += jf::numAt(*buff, "value");
      replacePlaceholder(text, "_value_", formatNumber(x));
    } else if (name.find("const") != std::string::npos) {
      const auto [t, b] = triggerAndBuff(pieces(name, "const"));
      const json* buff = buffOf(hit, t, b);
      // The base is the first element of the buff's "const" list, where the value branch reads a
      // plain number.
      const json* first = buff ? nth(*buff, "const", 1) : nullptr;
      if (!first) continue;
      x += jf::num(*first);
      replacePlaceholder(text, "_const_", formatNumber(x));
    } else if (name.find("probability") != std::string::npos) {
      const auto p = pieces(name, "probability");
      // A single number picks the trigger: "probability2" reads the second. Otherwise the first is
      // used.
      const long long t = p && p->size() == 1 ? (*p)[0] : 1;
      const json* trig = nth(hit, "triggers", t);
      if (!trig) continue;
      x += jf::numAt(*trig, "probability");
      replaceWord(text, "probability", formatNumber(x));
    }
  }
  return text;
}

long long forgetRefund(const json& totleEx) {
  const double total = jf::num(totleEx);
  if (!std::isfinite(total) || total <= 0) return 0;
  // 4 × total ÷ 5 in whole numbers where the total is whole, so 10 gives 8 exactly.
  if (total == std::floor(total) && total < 1e15) {
    const long long t = static_cast<long long>(total);
    // Adding 4 before the division rounds up: a total of 11 gives 48 / 5 = 9, where 80% is 8.8.
    // The bound above keeps 4 * t well within 64 bits.
    return (4 * t + 4) / 5;
  }
  return static_cast<long long>(std::ceil(0.8 * total));
}

// Each row is the cost of one step up, so nine rows make level 10 the top; an empty or missing
// table gives 1.
long long passiveTopLevel(const json& expRows) {
  return static_cast<long long>(expRows.is_object() ? expRows.size() : 0) + 1;
}

float SkillGrid::innerHeight(float height, std::size_t n) const {
  // Rounds up to full rows: with 4 columns, 8 cells need 2 rows and 9 need 3. Zero is handled
  // apart because n - 1 would wrap around.
  const std::size_t rows = n == 0 ? 0 : (n - 1) / static_cast<std::size_t>(columns) + 1;
  const float needed = static_cast<float>(rows) * -dy;
  // With dy -120, three rows need 360: a height of 300 grows to 360 plus both margins, while 500
  // stays.
  return height <= needed ? needed + 2 * edge : height;
}

// Cells count from 0, row by row. With 4 columns, cell 5 is in row 1, column 1; for height 400,
// top 80 and dy -120 its y is 400 - 80 - 120 = 200.
std::pair<float, float> SkillGrid::place(float height, std::size_t k) const {
  const std::size_t cols = static_cast<std::size_t>(columns);
  const float row = static_cast<float>(k / cols), col = static_cast<float>(k % cols);
  return {x0 + col * dx, height - top + row * dy};
}

// Gives chosen minus worn for each code. Chosen {1: 30, 3: 5} against worn {1: 20, 2: 4} gives 1:
// +10, 3: +5, then 2: -4. Codes found only on the worn piece come last, and equal values stay in
// the list as 0.
std::vector<AttrDiff> equipDifferences(const json& chosenProps, const json& wornProps) {
  std::vector<AttrDiff> out;
  std::map<long long, double> worn;
  if (wornProps.is_object())
    for (const auto& [k, v] : wornProps.items())
      if (jf::isNum(json(k))) worn[jf::whole(json(k))] += jf::num(v);
  std::map<long long, bool> seen;
  if (chosenProps.is_object()) {
    for (const auto& [k, v] : chosenProps.items()) {
      if (!jf::isNum(json(k))) continue;
      const long long code = jf::whole(json(k));
      auto w = worn.find(code);
      out.push_back({static_cast<int>(code), w == worn.end() ? jf::num(v) : jf::num(v) - w->second});
      seen[code] = true;
    }
  }
  for (const auto& [code, v] : worn)
    if (!seen.count(code)) out.push_back({static_cast<int>(code), -v});
  return out;
}

// The bonus grows in a straight line: value 10 and developValue 2 at level 3 give 16.
double suitBonusValue(const json& bonus, double eqLevel) {
  return jf::numAt(bonus, "value") + eqLevel * jf::numAt(bonus, "developValue");
}

// The order is that of text, not of numbers: "10" comes before "2".
std::vector<std::string> sortedIdsAsText(const json& table) {
  std::vector<std::string> ids;
  if (table.is_object())
    for (const auto& [k, v] : table.items()) ids.push_back(k);
  std::sort(ids.begin(), ids.end());
  return ids;
}

TeamPtr debugLeftTeam(const json& roster) {
  auto team = Team::create("left");
  std::map<int, json> chosen;
  if (roster.is_object()) {
    for (const auto& [id, rec] : roster.items()) {
      if (!rec.is_object()) continue;
      const long long clazz = jf::wholeAt(rec, "clazz", -1);
      // Classes 1, 2 and 5 take positions 1, 2 and 3; other classes are left out. Of several
      // heroes with one class, the last in the roster's order is kept.
      const int position = clazz == 1 ? 1 : clazz == 2 ? 2 : clazz == 5 ? 3 : 0;
      if (position) chosen[position] = rec;  // a copy: the live record stays as it is
    }
  }
  for (auto& [position, rec] : chosen) {
    auto f = Fighter::createFromRole(rec, *team, position, json::object());
    if (!f) continue;
    // Set after creation, so these values replace whatever the role record gave.
    f->ap = 0;
    f->lv = 1;
    const json weapon = jf::get(rec, "initialWeapon", json(""));
    f->weaponType = weapon.is_string() ? weapon.get<std::string>() : weapon.is_null() ? "" : weapon.dump();
  }
  return team;
}

// nullopt means no weapon type or no row for it; an empty text means the row exists but holds no
// usable name. Where the row lists several names, the first is taken.
std::optional<std::string> weaponSkeletonName(const std::string& weaponType) {
  if (weaponType.empty()) return std::nullopt;
  // Any value below 31000 picks the main-hand table.
  auto table = WeaponsConfNew::create(json(1));
  // The order matters: the table must exist and be loaded before its dictionary and row are asked
  // for.
  if (!table || !table->load() || !table->dictionary() || !table->has(ConfId(weaponType))) return std::nullopt;
  const json names = jf::get(*table->get(ConfId(weaponType)), "spineName", json(""));
  if (names.is_string()) return names.get<std::string>();
  if (names.is_array() && !names.empty() && names[0].is_string()) return names[0].get<std::string>();
  return std::string();
}

}  // namespace heroes
