/*
 * Applies map mechanisms by editing the point record, its cell and the squad in place, then
 * returns what changed so the caller can show it. Tile swaps go through activeEffectOf, which
 * turns a row of the event tile table into a positive tile code or nothing. Where a tile changes,
 * cell.event.value and the point's EventTile are written together, so the grid and the record stay
 * in step. Malformed JSON fields give an empty result rather than an exception.
 */
#include "map/model/map_mechanisms.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/global_vars.h"
#include "data/json_fields.h"
#include "map/model/card_data.h"

namespace mechanisms {

namespace {

// A whole number from a row or point field: a number, or a text of an optional sign and digits.
std::optional<long long> wholeOf(const json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number()) {
    const double d = v.get<double>();
    // 9e15 lies below 2^53, so doubles in this range hold whole numbers exactly and the cast
    // cannot overflow: 3.0 gives 3, 3.5 gives none.
    if (!std::isfinite(d) || std::fabs(d) > 9e15 || d != std::floor(d)) return std::nullopt;
    return static_cast<long long>(d);
  }
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  // At most 18 characters, sign included, fit a long long, so stoll below cannot throw for range.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  // stoll alone would accept "12abc" as 12, so each remaining character must be a digit.
  for (std::size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
  return std::stoll(s);
}

}  // namespace

std::optional<int> activeEffectOf(const json& eventTiles, int tile) {
  if (!eventTiles.is_object()) return std::nullopt;
  auto row = eventTiles.find(std::to_string(tile));
  if (row == eventTiles.end() || !row->is_object()) return std::nullopt;
  auto effect = row->find("activeEffect");
  if (effect == row->end()) return std::nullopt;
  auto v = wholeOf(*effect);
  // Zero and negative codes count as no effect; the upper bound protects the narrowing to int.
  if (!v || *v <= 0 || *v > INT_MAX) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<std::string> doorNotice(const MapPoint& point) {
  const int type = point.partType.value_or(0);
  if (type == MAP_POINT_TYPE_BEFIRE_WALL) return std::string(kWoodenDoorText);
  if (type == MAP_POINT_TYPE_BEELECTRIC_WALL) return std::string(kIronDoorText);
  // Unset flags read as disabled and shut, so a door whose isEnable was never set gives no notice.
  if (type == MAP_POINT_TYPE_ORGANDOOR && point.isEnable.value_or(false) && !point.isOpenDoor.value_or(false))
    return std::string(kOrganDoorText);
  return std::nullopt;
}

std::optional<MapMonsterInfo> lightFirecracker(const MapPointPtr& self, MapCell& cell, const json& eventTiles) {
  if (!self) return std::nullopt;
  MapPoint& point = *self;
  if (point.EventTile != TILE_FIRECRACKER) return std::nullopt;
  // The row is looked up by the unlit tile, before EventTile is overwritten and before anything
  // else changes.
  const auto lit = activeEffectOf(eventTiles, point.EventTile);
  if (!lit) return std::nullopt;
  cell.event.value = *lit;
  point.EventTile = *lit;
  if (!point.countToDisapear) point.countToDisapear = 3;
  auto team = Team::create("bomb");
  team->isTaunt = false;
  team->countToDisapear = *point.countToDisapear;
  // Damage falls back to 25 when itemValue is not a number.
  team->ExploreDamage = jf::isNum(point.itemValue) ? jf::num(point.itemValue) : 25;
  team->isCanMove = false;
  team->bombScope = 3;
  team->element = "fire";
  team->side = "trap";
  return MapMonsterInfo{self, team, nullptr};
}

bool mineGoesOff(const MapPoint& point) { return jf::isNum(point.itemValue) && jf::num(point.itemValue) != 0; }

// Reads itemValue unchecked; mineGoesOff is the test that it holds a number.
json mineSkill(const MapPoint& point) {
  return json{{"name", "none"}, {"skillName", "bombFire"}, {"defaultValue", jf::num(point.itemValue)}};
}

bool dropPendingBombAt(std::vector<MapMonsterInfo>& taunt_info, GridPos cell) {
  for (auto it = taunt_info.begin(); it != taunt_info.end(); ++it)
    if (it->point && it->point->x == cell.x && it->point->y == cell.y) {
      // erase invalidates the iterator, so the loop ends here; two bombs on one cell take two
      // calls.
      taunt_info.erase(it);
      return true;
    }
  return false;
}

std::optional<TilePos> organDoorCell(const MapPoint& organSwitch) {
  if (!organSwitch.itemValue.is_string()) return std::nullopt;
  const std::string text = organSwitch.itemValue.get<std::string>();
  const auto comma = text.find(',');
  // One to three digits may stand before the comma, which keeps the atoi below small.
  if (comma == std::string::npos || comma == 0 || comma > 3) return std::nullopt;
  for (std::size_t i = 0; i < comma; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  // "12,7" gives cell (12, 7), while "12,7,3" leaves "7,3" and "12, 7" leaves a space, and both
  // are refused.
  const auto y = wholeOf(json(text.substr(comma + 1)));
  if (!y) return std::nullopt;
  // The server's cell must lie on the map; any other names no door.
  if (*y < 0 || *y >= TILE_MAP_HEIGHT) return std::nullopt;
  const TilePos cell{std::atoi(text.substr(0, comma).c_str()), static_cast<int>(*y)};
  if (!MapGrid::inBounds(cell)) return std::nullopt;
  return cell;
}

DoorOpening useOrganSwitch(MapGrid& grid, MapPoint& organSwitch, const json& eventTiles) {
  DoorOpening out;
  // The switch is spent even if its text names no cell or the cell holds no organ door.
  organSwitch.isEnable = false;
  const auto doorCell = organDoorCell(organSwitch);
  if (!doorCell) return out;
  MapCell& cell = grid.atTile(*doorCell);
  if (!cell.hasPoint() || cell.point->partType != MAP_POINT_TYPE_ORGANDOOR) return out;
  MapPoint& door = *cell.point;
  door.isEnable = true;
  door.isOpenDoor = true;
  out.opened = true;
  // Must run before EventTile is replaced, as the door's old tile is the row key.
  out.newTile = activeEffectOf(eventTiles, door.EventTile);
  out.fogged = cell.islock;
  // Without a new tile the door still opens and keeps its old tile; a fogged cell is updated like
  // any other.
  if (out.newTile) {
    cell.event.value = *out.newTile;
    door.EventTile = *out.newTile;
  }
  door.pointVariety = MAP_POINT_VARIETY_STEP_ON;
  return out;
}

// itemValue is left alone, so mineGoesOff later judges the new mine by the floor's own value.
bool breakFragileFloor(MapPoint& point, MapCell& cell, const json& eventTiles) {
  const auto tile = activeEffectOf(eventTiles, point.EventTile);
  if (!tile) return false;
  cell.event.value = *tile;
  point.partType = MAP_POINT_TYPE_NORMALMINE;
  point.bombScope = 1;
  point.EventTile = *tile;
  return true;
}

bool plateArmed(const MapPoint& plate, const std::vector<GridPos>& trapCountdownPoint) {
  for (const GridPos& g : trapCountdownPoint)
    if (g.x == plate.x && g.y == plate.y) return true;
  return false;
}

std::vector<TilePos> springCandidates(TilePos squad, std::optional<TilePos> previous) {
  if (!previous) return {};
  const int dx = squad.x - previous->x, dy = squad.y - previous->y;
  int ux = 0, uy = 0;
  // Each branch takes one straight direction plus one neighbouring diagonal, so every non-zero
  // move maps to a single axis. From (9,9) to (10,10) both differences are 1, the first branch
  // gives uy = 1, and the result is (10,14), (10,13), (10,12), (10,11). The cells are not checked
  // against the map edge.
  if (dy > 0 && dx >= 0) uy = 1;
  else if (dy >= 0 && dx < 0) ux = -1;
  else if (dy < 0 && dx <= 0) uy = -1;
  else if (dy <= 0 && dx > 0) ux = 1;
  else return {};
  std::vector<TilePos> out;
  for (int k = 4; k >= 1; --k) out.push_back(TilePos{squad.x + ux * k, squad.y + uy * k});
  return out;
}

bool transformSquad(Team& squad, const json* roleRow, const json* factorRow, const json* cardRow) {
  if (!roleRow || !roleRow->is_object()) return false;
  // Has to come before updateAttributes, which overwrites the values being saved.
  squad.saveAttributes();
  squad.isSwitch = true;
  // countDownSwitch reads this exact key spelling; a changed key would leave the transformation
  // without a countdown.
  squad.switch_info["reamin_rounds"] = kSwitchRounds;
  squad.updateAttributes(*roleRow, factorRow ? *factorRow : json::object());
  if (cardRow && cardRow->is_object()) {
    auto card = CardData::create();
    // If the card fails to load, the squad stays transformed without it and the result is still
    // true.
    if (card->initBaseData(*cardRow)) {
      card->sid = MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID;
      card->index = MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_INDEX;
      squad.equip_cards[MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID] = card;
    }
  }
  return true;
}

// "1203" gives "0".
std::string transferFactorKey(const std::string& taskId) { return taskId.size() >= 3 ? taskId.substr(2, 1) : ""; }

}  // namespace mechanisms
