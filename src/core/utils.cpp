/*
 * Converts between map cells and positions, draws cosmetic random numbers, picks and sorts JSON
 * entries, and formats text, numbers, times and paths. Two function-local statics hold state: one
 * Mersenne Twister shared by standardRandom, the random entry pick and generateRandomString, so
 * each draw shifts later results, and an optional fixed seed that replaces the clock. A repeatable
 * sequence therefore needs setFixedClockSeed before seedStandardRandom, and the seeding before the
 * first draw.
 */
#include "core/utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <stdexcept>

#include "core/random.h"
#include "platform/base/utf8.h"
#include "platform/scene/node.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

using json = nlohmann::json;

// ---- Isometric helpers ----

tw::Vec2 tileToPosition(int x, int y) {
  // A step in x goes half a tile right and down, a step in y half a tile left and down. With 220
  // by 140 tiles on a 50 by 50 map, cell (3, 1) gives 5500 + 220 - 110 = 5610 across and 7000 - 70
  // - 280 - 70 = 6580 up.
  const double px = TILE_WIDTH * TILE_MAP_WIDTH / 2.0 + (x - y) * TILE_WIDTH / 2.0 -
                    TILE_WIDTH / 2.0;
  const double py = TILE_HEIGHT * TILE_MAP_HEIGHT - TILE_HEIGHT / 2.0 -
                    (x + y) * TILE_HEIGHT / 2.0 - TILE_HEIGHT / 2.0;
  return {static_cast<float>(px), static_cast<float>(py)};
}

tw::Vec2 tileToPosition(TilePos cell) { return tileToPosition(cell.x, cell.y); }

TilePos PositionToTile(tw::Vec2 position) {
  const double y0 = position.y - TILE_FLOOR_THICKNESS * TILEMAP_SCALE;
  const double w = TILE_WIDTH * TILEMAP_SCALE;
  const double h = TILE_HEIGHT * TILEMAP_SCALE;
  // Measured in tiles, across is half the difference of the fractional cell coordinates and down
  // half their sum, so adding gives x and subtracting gives y: across 0.6 and down 3.7 give cell
  // (4, 3).
  const double across = position.x / w - TILE_MAP_WIDTH / 2.0;
  const double down = TILE_MAP_HEIGHT - y0 / h;
  // floor rather than a plain cast: a coordinate of -0.2 becomes cell -1, off the map, instead of
  // cell 0.
  return {static_cast<int>(std::floor(down + across)), static_cast<int>(std::floor(down - across))};
}

int tileZOrder(int x, int y, int tileCode) {
  // On cells 0..49 ordinary things get -100 to -2 and floor tiles -200 to -102, so the floor stays
  // beneath everything else whatever the cell.
  const int offset = (tileCode >= TILE_FLOOR_START && tileCode <= TILE_FLOOR_END) ? -100 : 0;
  return x + y - (TILE_MAP_WIDTH + TILE_MAP_HEIGHT) + offset;
}

void setOrder(tw::Node*, tw::Node* node, int x, int y, int tileCode) {
  if (node) node->setLocalZOrder(tileZOrder(x, y, tileCode));
}

bool PointEqualPoint(tw::Vec2 a, tw::Vec2 b) { return a.x == b.x && a.y == b.y; }

// ---- Hero properties ----

namespace {
struct Property {
  const char* key;
  const char* name;  // null: no display name
};
// An entry's place here is its property number minus one, so inserting or reordering entries
// renumbers properties. The bound 15 in PropertyToHanzi has to match the length.
constexpr Property kProperties[] = {
    {"pAtk", "力量"},       {"mAtk", "心智"},         {"def", "防御"},
    {"hpMax", "血量"},      {"apMax", "压力值"},      {"speed", "速度"},
    {"critical", "暴击率"}, {"vampire", "吸血"},      {"battleEndHpRecover", "战后生命恢复"},
    {"battleEndApRecover", "战后压力恢复"},           {"extraCoin", "额外金币掉落"},
    {"extraExp", "额外经验"}, {"viewField", "视野"},  {"fingMagic", "寻魔率"},
    {"addOneHole", nullptr},
};
}  // namespace

json getRolePropertyTable() {
  json out = json::object();
  int n = 1;
  for (const auto& p : kProperties) out[p.key] = n++;
  return out;
}

std::optional<std::string> PropertyToHanzi(int property) {
  // The range test must come before the index, and the null test keeps property 15 from building a
  // std::string from a null pointer.
  if (property < 1 || property > 15 || !kProperties[property - 1].name) return std::nullopt;
  return std::string(kProperties[property - 1].name);
}

// ---- Table helpers ----

json deepcopy(const json& value) { return value; }

bool isInTable(const json& container, const json& value) {
  if (!container.is_object() && !container.is_array()) return false;
  // Iterating an object yields its values, so keys are not compared; nested containers are
  // compared whole, not searched.
  for (const auto& e : container) {
    if (e == value) return true;
  }
  return false;
}

std::size_t getHashTableElementCount(const json& map) {
  // size() of a JSON number or text is 1, so the type test is what makes scalars count as 0.
  return (map.is_object() || map.is_array()) ? map.size() : 0;
}

namespace {
std::mt19937& cosmetic() {
  static std::mt19937 gen(std::random_device{}());
  return gen;
}
}  // namespace

long long standardRandom(long long low, long long high) {
  if (high < low) return low;
  std::mt19937& gen = cosmetic();  // low == high still takes its draw
  // Unsigned arithmetic cannot overflow here, even from a negative low to a large high. The full
  // 64-bit range wraps the span to 0, which the code below handles as 2^64.
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
  std::uint64_t r = 0;
  if (span != 0 && span <= (std::uint64_t{1} << 32)) {
    // Rejection keeps every value equally likely: outputs at or above the largest multiple of
    // the span below 2^32 are drawn again.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // For 1..3 the span is 3 and 2^32 leaves remainder 1, so just the top output, 4294967295, is
    // redrawn.
    do {
      r = gen();
    } while (r >= limit);
    r %= span;
  } else {
    // Spans wider than 32 bits: two outputs make one 64-bit number.
    const std::uint64_t limit =
        span == 0 ? 0 : std::numeric_limits<std::uint64_t>::max() - (std::numeric_limits<std::uint64_t>::max() % span + 1) % span;
    // Here limit is the last accepted value, because 2^64 itself does not fit, hence > instead of
    // >=. A span of 0 accepts every pair.
    do {
      r = (static_cast<std::uint64_t>(gen()) << 32) | gen();
    } while (span != 0 && r > limit);
    if (span != 0) r %= span;
  }
  return static_cast<long long>(static_cast<std::uint64_t>(low) + r);
}

void seedStandardRandom(std::uint32_t seed) { cosmetic().seed(seed); }

namespace {
std::optional<long long>& fixedSeedSlot() {
  static std::optional<long long> seed;
  return seed;
}
}  // namespace

void setFixedClockSeed(std::optional<long long> seconds) {
  const bool wasFixed = fixedSeedSlot().has_value();
  fixedSeedSlot() = seconds;
  if (seconds) {
    const long long fixed = *seconds;
    random_setClock([fixed] { return fixed; });
  } else if (wasFixed) {
    random_setClock({});  // only the clock this setting installed goes back to the system's
  }
}

std::optional<long long> fixedClockSeed() { return fixedSeedSlot(); }

long long seedClockSeconds() {
  // Presence is tested, not value, so a fixed seed of 0 counts.
  if (fixedSeedSlot()) return *fixedSeedSlot();
  return static_cast<long long>(std::time(nullptr));
}

void seedStandardRandom() {
  if (fixedSeedSlot()) {
    cosmetic().seed(static_cast<std::mt19937::result_type>(*fixedSeedSlot()));
    for (int i = 0; i < 1000; ++i) standardRandom(1, 1000);
    return;
  }
  const double seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seconds);
  std::memcpy(&bits, &seconds, sizeof bits);
  // The generator's seed keeps 32 bits. Short fractions leave the low half of a double zero (0.5
  // is 0x3FE0000000000000), so the high half is folded in; without it such times would all seed
  // with 0.
  cosmetic().seed(static_cast<std::mt19937::result_type>(bits ^ (bits >> 32)));
  for (int i = 0; i < 1000; ++i) standardRandom(1, 1000);
}


std::optional<std::pair<json, std::string>> getHashTableRandomElement(const json& map) {
  const std::size_t n = getHashTableElementCount(map);
  if (n == 0) return std::nullopt;
  // k counts from 1 to match the keys reported for arrays: k = 3 returns element 2 with key "3".
  // An empty container has already returned without using a draw.
  const auto k = static_cast<std::size_t>(standardRandom(1, static_cast<long long>(n)));
  if (map.is_array()) return std::make_pair(map[k - 1], std::to_string(k));
  auto it = map.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(k - 1));
  return std::make_pair(it.value(), it.key());
}

int table_remove_value(json& list, const json& value) {
  if (!list.is_array()) return 1;
  int kept = 0;
  std::size_t i = 0;
  while (i < list.size()) {
    if (list[i] == value) {
      list.erase(i);
      ++i;  // the element that moved into place i is passed over
    } else {
      ++kept;
      ++i;
    }
  }
  return kept + 1;
}

namespace {
// The whole key has to parse: "12" is a number, while "12a" and an empty key are texts.
std::optional<double> numericKey(const std::string& key) {
  double d = 0;
  auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), d);
  if (ec != std::errc() || p != key.data() + key.size()) return std::nullopt;
  return d;
}
}  // namespace

json sort(const json& map, bool ascending) {
  std::vector<std::pair<std::string, const json*>> entries;
  if (map.is_object()) {
    for (auto it = map.begin(); it != map.end(); ++it) entries.emplace_back(it.key(), &it.value());
  } else if (map.is_array()) {
    for (std::size_t i = 0; i < map.size(); ++i) entries.emplace_back(std::to_string(i + 1), &map[i]);
  }
  // Ascending, the keys "10", "b", "2" come out as "2", "10", "b"; plain text order would put "10"
  // first.
  auto less = [](const std::string& a, const std::string& b) {
    auto na = numericKey(a), nb = numericKey(b);
    if (na && nb) return *na < *nb;
    if (na != nb) return static_cast<bool>(na);  // numbers before texts
    return a < b;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& x, const auto& y) {
    // Descending swaps the arguments instead of negating the result, which would make equal keys
    // less than each other and break the ordering std::stable_sort requires.
    return ascending ? less(x.first, y.first) : less(y.first, x.first);
  });
  json out = json::array();
  for (const auto& e : entries) out.push_back(*e.second);
  return out;
}

json Min(json& list) {
  if (!list.is_array() || list.empty()) return nullptr;
  std::stable_sort(list.begin(), list.end());
  return list.front();
}

namespace {
// Calls itself through entry, one tab deeper per level, with array elements numbered from 1. Texts
// are quoted but not escaped, so the dump is for reading, not for parsing back.
void dumpInto(std::string& out, const json& v, int level) {
  auto tabs = [](int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), '\t'); };
  auto scalar = [](const json& s) {
    return s.is_string() ? "\"" + s.get<std::string>() + "\""
                         : s.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  auto entry = [&](const std::string& key, const json& e) {
    out += tabs(level + 1) + "[" + key + "] = ";
    if (e.is_structured()) {
      out += "{\n";
      dumpInto(out, e, level + 1);
      out += tabs(level + 1) + "},\n";
    } else {
      out += scalar(e) + ",\n";
    }
  };
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) entry("\"" + it.key() + "\"", it.value());
  } else {
    for (std::size_t i = 0; i < v.size(); ++i) entry(std::to_string(i + 1), v[i]);
  }
}
}  // namespace

std::string printtText(const json& value, int indent) {
  if (!value.is_structured()) {
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  std::string out = "table\n{\n";
  dumpInto(out, value, indent);
  out += "}";
  return out;
}

void printt(const json& value, int indent) {
  const std::string text = printtText(value, indent);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// ---- Text, number and time ----

namespace {
bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::string stringTrim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isSpace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && isSpace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

std::vector<std::string> stringSplit(std::string_view text, std::string_view separators) {
  // Comparing code points lets a multi-byte separator match only as a whole, not through a byte it
  // shares with another character.
  const std::vector<char32_t> seps = tw::utf8::decode(separators);
  std::vector<std::string> out;
  std::string piece;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = tw::utf8::next(text, pos);
    if (std::find(seps.begin(), seps.end(), cp) != seps.end()) {
      if (!piece.empty()) out.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.append(text.substr(start, pos - start));
    }
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

std::string generateRandomString(int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    // Kinds, not characters, are equally likely: each digit has a chance of 1/30 and each letter
    // 1/78.
    switch (standardRandom(1, 3)) {
      case 1: out += static_cast<char>('0' + standardRandom(0, 9)); break;
      case 2: out += static_cast<char>('a' + standardRandom(0, 25)); break;
      default: out += static_cast<char>('A' + standardRandom(0, 25)); break;
    }
  }
  return out;
}

std::string formatNumber(double value) {
  // The zero test also catches -0.0, which %g would write as "-0".
  if (!std::isfinite(value) || value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}

std::string IntegerFormattedString::getStringFormat(long long number) {
  std::string digits = std::to_string(number);
  if (number <= 999) return digits;
  int commas = number > 999999999 ? 3 : number > 999999 ? 2 : 1;
  for (int c = 1; c <= commas; ++c) {
    // Counted from the end, past c groups of three and the c - 1 commas already inserted: for
    // 1234567 the first goes at 7 - 3 = 4 ("1234,567"), the second at 8 - 7 = 1 ("1,234,567").
    const std::size_t at = digits.size() - static_cast<std::size_t>(c * 3 + (c - 1));
    digits.insert(at, 1, ',');
  }
  return digits;
}

std::optional<long long> IntegerFormattedString::getIntegerFormat(std::string_view text) {
  // Everything except digits is dropped, separators and points alike: "1,234" gives 1234 and "1.5"
  // gives 15.
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.empty()) return std::nullopt;
  long long v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc()) return std::nullopt;  // more digits than a number holds
  (void)p;
  return v;
}

std::string getTimeStringNumber(double seconds) {
  char buf[64];
  const auto whole = [](double v) { return static_cast<long long>(std::floor(v)); };
  // The negated test sends NaN here too. Further down, two neighbouring units are written and the
  // rest is cut off, not rounded: 90061 seconds is "1天 1小时".
  if (!(seconds > 0)) return "0秒";
  if (seconds >= 86400) {
    std::snprintf(buf, sizeof buf, "%lld天 %lld小时", whole(seconds / 86400),
                  whole(seconds / 3600) % 24);
  } else if (seconds >= 3600) {
    std::snprintf(buf, sizeof buf, "%lld小时 %lld分钟", whole(seconds / 3600),
                  whole(seconds / 60) % 60);
  } else if (seconds >= 60) {
    std::snprintf(buf, sizeof buf, "%lld分钟 %lld秒", whole(seconds / 60),
                  whole(std::fmod(seconds, 60)));
  } else {
    std::snprintf(buf, sizeof buf, "%lld秒", whole(seconds));
  }
  return buf;
}

long long Round(double value) {
  // Below zero the fraction is never positive, so nothing is added: -2.7 gives -2, while 2.5 gives
  // 3.
  const double whole = std::trunc(value);
  return static_cast<long long>(whole) + (value - whole >= 0.5 ? 1 : 0);
}

bool isPercentValue(double value) { return value > -2 && value < 2; }

// ---- Files ----

std::optional<std::string> fileGetPath(std::string_view path) {
  // The dot is looked for after the last slash, so "a.d/b" has no extension. "a/b.txt" gives "a",
  // and "b.txt" gives an empty path, which is distinct from nullopt.
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == last.size()) return std::nullopt;
  for (char c : last.substr(dot + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (slash == std::string_view::npos) return std::string();
  return std::string(path.substr(0, slash));
}

std::optional<std::string> fileGetFullPath(const std::string& name) {
  return fileGetPath(tw::Files::instance().resolve(name));
}

std::string fileRelativePath(const std::string& a, const std::string& b) {
  auto& files = tw::Files::instance();
  std::string ra = files.resolve(a), rb = files.resolve(b);
  if (ra.empty()) ra = a;
  if (rb.empty()) rb = b;
  auto parts = [](const std::string& p) { return stringSplit(p, "/"); };
  std::vector<std::string> dirA = parts(ra);
  if (!dirA.empty()) dirA.pop_back();  // the folder of a
  const std::vector<std::string> pb = parts(rb);
  // The bound common + 1 < pb.size() keeps b's file name out of the match. From "x/y/a.json" to
  // "x/z/b.json" one part is shared, so the result is "../z/b.json".
  std::size_t common = 0;
  while (common < dirA.size() && common + 1 < pb.size() && dirA[common] == pb[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < dirA.size(); ++i) out += "../";
  for (std::size_t i = common; i < pb.size(); ++i) {
    out += pb[i];
    if (i + 1 < pb.size()) out += '/';
  }
  return out;
}

json decodeJsonFromFile(const std::string& path) {
  auto text = tw::Files::instance().tryRead(path);
  // Reading and parsing fail with different messages; the second carries the parser's reason.
  if (!text) throw std::runtime_error("cannot open " + path);
  std::string why;
  auto v = tw::parseJson(*text, &why);
  if (!v) throw std::runtime_error("cannot decode " + path + ": " + why);
  return std::move(*v);
}
