// What the tech tree screens compute, apart from drawing: the categories and their places,
// category levels, the level a tech goes to next and its cost, the description and growth
// figures of the learn pop-up, and the knowledge points a reset gives back. Tables arrive as
// their loaded dictionaries; records are the tech model's `tech`.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace techtree {

/// One category of the tree. `perRow` holds the places of rows 1 to 5.
struct Category {
  std::string key;    ///< "ice", "fire", "electric", "nature"; its panel is "Panel_" + key
  std::string digit;  ///< first digit of its tech ids
  std::vector<int> perRow;
  std::string icon, name;
  int colour[3];
  bool shown;         ///< nature is described but never shown
};

/// Ice, fire, electric, nature, in this order.
const std::vector<Category>& categories();
/// The category whose digit starts the tech id, or nullptr.
const Category* categoryOf(const std::string& techId);
/// "RRCC" of row and column (two digits each): the suffix of a place's panel name.
std::string placeSuffix(int row, int column);
/// Every tech id of the category's places, row by row ("10101", "10102", ...).
std::vector<std::string> placeIds(const Category& c);

/// The level of the player's record of the tech, 0 without one (or without a number in it).
long long recordLevel(const nlohmann::json& tech, const std::string& techId);
/// Sum of the record levels over the category's places.
long long categoryLevel(const Category& c, const nlohmann::json& tech);

/// The level the next confirm aims at: `lvlMax` once reached, else level + 1.
long long targetLevel(long long level, long long lvlMax);
/// The points the target level costs: entry `target` (from 1) of `techCost` while
/// level < target, else 0; a missing or non-numeric entry costs 0.
long long levelCost(const nlohmann::json& techCost, long long level, long long target);
/// The `techCost` list of the tree row's cost row (an empty list when there is none).
nlohmann::json costListOf(const nlohmann::json& treeRow, const nlohmann::json& costTable);

/// The run's chance and value of the tree row at `level`: what techModel applies at that
/// level (base + growth x level).
double chanceAt(const nlohmann::json& treeRow, long long level);
double valueAt(const nlohmann::json& treeRow, long long level);

/// The description at level L: the first "Prob" of `desc` replaced by the chance and then the
/// first "Value" by the value the run applies at L (at level 1 while L is 0), each times 100
/// when `desc` holds "Prob%" / "Value%" respectively.
std::string formatDescription(const nlohmann::json& treeRow, long long level);

/// The growth line of a learned tech: the figure of the chance pair when `growProb` is not
/// empty text, else of the value pair when `growValue` is not, else 0, at L and at T; times
/// 100 and followed by "%" when `desc` holds "Prob%" or "Value%".
struct Growth {
  std::string before, after;
};
Growth growthLine(const nlohmann::json& treeRow, long long level, long long target);

/// Points spent on the levels held: for every record, entries 1..level of its tech's
/// `techCost` (all of them past the end). A record without a tree row or cost row counts 0.
double totalCostPoint(const nlohmann::json& tech, const nlohmann::json& treeTable,
                      const nlohmann::json& costTable);
/// The reset price: the number in `name` of row "1" of the reset price table (0 when none).
std::string resetPriceText(const nlohmann::json& priceTable);
long long resetPrice(const nlohmann::json& priceTable);

}  // namespace techtree
