// General helpers: isometric cell arithmetic, draw order, JSON table helpers, text, number,
// time and file helpers. None of them keeps state; random picks here use the cosmetic
// (standard) generator, never the seeded one of random.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "platform/base/types.h"

namespace tw {
class Node;
}

// ---- Isometric helpers (map layer coordinates; cells 0..49) ----
/// Lower-left corner of cell (x, y) on the map layer: (5390 + 110(x-y), 6860 - 70(x+y)).
tw::Vec2 tileToPosition(int x, int y);
tw::Vec2 tileToPosition(TilePos cell);
/// The cell whose top face (one floor thickness above the block) contains `position`; may lie
/// outside 0..49 for points beyond the map.
TilePos PositionToTile(tw::Vec2 position);
/// Draw order of something on cell (x, y): x + y - 100, floor tiles (codes 1..1000) 100 lower.
int tileZOrder(int x, int y, int tileCode);
/// Sets `node`'s local z order to tileZOrder(x, y, tileCode); `layer` is not read.
void setOrder(tw::Node* layer, tw::Node* node, int x, int y, int tileCode);
bool PointEqualPoint(tw::Vec2 a, tw::Vec2 b);

// ---- Hero property numbers ----
/// Key -> number of the 15 hero properties ("pAtk" 1 ... "addOneHole" 15).
nlohmann::json getRolePropertyTable();
/// Display name of property 1..14; nullopt for any other number.
std::optional<std::string> PropertyToHanzi(int property);

// ---- Table helpers (JSON values) ----
/// A deep copy (JSON values own their children, so sharing and cycles cannot occur).
nlohmann::json deepcopy(const nlohmann::json& value);
/// True when any entry of the object or array equals `value`; false for anything else.
bool isInTable(const nlohmann::json& container, const nlohmann::json& value);
std::size_t getHashTableElementCount(const nlohmann::json& map);
/// One entry picked at random (cosmetic generator): value, then key ("1".. for arrays).
std::optional<std::pair<nlohmann::json, std::string>> getHashTableRandomElement(
    const nlohmann::json& map);
/// One forward pass removing elements equal to `value`; the element that moves into a removed
/// place is not examined. Returns 1 + the number of examined elements kept.
int table_remove_value(nlohmann::json& list, const nlohmann::json& value);
/// The map's values ordered by key (numeric keys by value, others as text).
nlohmann::json sort(const nlohmann::json& map, bool ascending);
/// Sorts the array itself ascending and returns its first element (null when empty).
nlohmann::json Min(nlohmann::json& list);
/// Writes a nested dump of `value` to standard output.
void printt(const nlohmann::json& value, int indent = 0);
/// The text printt writes.
std::string printtText(const nlohmann::json& value, int indent = 0);

// ---- Text, number and time helpers ----
std::string stringTrim(std::string_view text);
/// Pieces between separators; every character (code point) of `separators` separates on its
/// own; no empty pieces. Default: white space.
std::vector<std::string> stringSplit(std::string_view text,
                                     std::string_view separators = " \t\n\r\v\f");
/// Random letters and digits (cosmetic generator): kind first, then a character of the kind.
std::string generateRandomString(int length);
struct IntegerFormattedString {
  /// Decimal text with thousands separators (at most three commas): 1234567 -> "1,234,567".
  static std::string getStringFormat(long long number);
  /// The number formed by all decimal digits of `text`; nullopt when it has none.
  static std::optional<long long> getIntegerFormat(std::string_view text);
};
/// "0秒", "%d秒", "%d分钟 %d秒", "%d小时 %d分钟" or "%d天 %d小时" for `seconds`.
std::string getTimeStringNumber(double seconds);
/// Integer part, plus 1 when the fraction is at least 0.5 (-2.5 gives -2).
long long Round(double value);
/// A number as the screens write it: at most 14 significant digits, no trailing zeros, no
/// decimal point when whole (130, 2.5; 0.1 + 0.2 gives "0.3"); exponent form below 0.0001 and
/// from 10^14 up ("1e+14", "1e-05"). Infinities and NaN write "0".
std::string formatNumber(double value);
/// True when -2 < value < 2 (a relative factor rather than an amount).
bool isPercentValue(double value);
template <class... A>
void printDebugInfo(const A&...) {}

// ---- Files ----
/// The part before the last "/" when the last component has an extension; nullopt otherwise.
std::optional<std::string> fileGetPath(std::string_view path);
/// fileGetPath of the full path the search path resolves `name` to.
std::optional<std::string> fileGetFullPath(const std::string& name);
/// Path of file b relative to the folder of file a (both resolved through the search path).
std::string fileRelativePath(const std::string& a, const std::string& b);
/// The decoded JSON of the whole file; throws std::runtime_error when it cannot be read or
/// decoded.
nlohmann::json decodeJsonFromFile(const std::string& path);

// ---- The cosmetic generator ----
/// Seeds it from the process's processor time and discards 1000 draws (start-up).
void seedStandardRandom();
/// Seeds it with a fixed number (tests, and callers that need a repeatable sequence); no
/// draws are discarded.
void seedStandardRandom(std::uint32_t seed);
/// The test setting "fixedClockSeed": a whole number that stands for the clock in every clock
/// seed (start-up's seedStandardRandom, random_init without a seed, the map scene's
/// reseedings); none (the default) uses the clock. Setting it also sets random_setClock.
void setFixedClockSeed(std::optional<long long> seconds);
std::optional<long long> fixedClockSeed();
/// The current time in whole seconds for a clock seed, or the fixed clock seed when set.
long long seedClockSeconds();
/// A whole number in [low, high] from the cosmetic generator (low when high < low, without a draw;
/// low == high takes one draw). Drawn by
/// hand from the 32-bit Mersenne Twister output (rejection sampling, two outputs per draw for
/// spans wider than 2^32), so a seed gives the same numbers with every standard library.
long long standardRandom(long long low, long long high);
