// The rules the collection screens share, apart from drawing: the affinity walk over the
// affinity levels, the cell grid of the collections' scroll views, the met monsters and the
// card sets' state, the arrow walk over the met heroes, the gift order and the favour entry of
// a hero who has left the first affinity level.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace collection {

using json = nlohmann::json;

/// What the affinity walk answers for some points.
struct FeelingInfo {
  double rest = 0;  ///< the points within the level
  double next = 0;  ///< the points the next level takes (the top level's own when full)
  std::string icon, flag;
  long long level = 0;  ///< 0 when the points reach no level
};
/// The walk over the affinity levels (rows keyed "1", "2", ... with `value`, `icon`, `flag`):
/// each level whose value the rest still covers is passed; past the last level the top level
/// shows as full.
FeelingInfo feelingInfo(const json& levels, double points);

/// A grid of cells in a vertical scroll view, measured from its sample panels: `left` and
/// `top` place the first cell's top left corner (top counted down from the content's top),
/// `dx` and `dy` (positive) are the column and row pitch.
struct Grid {
  float left = 0, top = 0, dx = 0, dy = 0;
  int columns = 1;
  /// From the sample panels' positions (bottom left corners) in a content of that height.
  static Grid measure(float contentHeight, float originX, float originY, float rightX, float downY,
                      float cellHeight, int columns);
  std::size_t rows(std::size_t cells) const;
  /// The content height for that many cells when it is now `height`: unchanged when tall
  /// enough, else the rows' height plus twice the top margin.
  float contentHeight(float height, std::size_t cells) const;
  /// The bottom left corner of the k-th cell (from 0) in a content of that height.
  std::pair<float, float> place(float contentHeight, std::size_t k, float cellHeight) const;
};

/// The rows of a table sorted by `id` (as a number, then as text), smallest first; rows that are
/// not objects are left out.
std::vector<json> rowsById(const json& table);
/// The monster ids met: the `monster1` of the team row of each key of `monsterPokedex`
/// (a key without a team row is skipped).
std::set<std::string> metMonsters(const json& monsterPokedex, const json& teams);
/// A card set's state for the player's collected cards and claimed sets.
struct SetState {
  std::vector<bool> collected;  ///< one flag per entry of `matchCard`
  bool complete = false;       ///< eight cards, all collected
  bool claimed = false;
  bool claimable() const { return complete && !claimed; }
};
SetState setState(const std::string& setId, const json& setRow, const json& cardsPokedex, const json& claimed);

/// The place (from 1) one arrow step away among `count` met heroes, wrapping at both ends.
long long stepPlace(long long index, int step, long long count);

/// The gifts in the page's order: `level` highest first, then `id` highest first.
std::vector<json> giftsInOrder(const json& giftTable);

/// After an affinity page closed: the hero's favour entry (every region key of `regions` set to
/// not taken) when the level went from 1 to above 1. True when `roleGift` was written.
bool enterFavour(json& roleGift, const std::string& heroId, long long levelBefore, long long levelAfter,
                 const json& regions);

/// The id of a record as table text ("" for none).
std::string idOf(const json& v);

}  // namespace collection
