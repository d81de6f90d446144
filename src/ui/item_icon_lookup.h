// The item icon lookup the reward lists use: an item id to its icon path, icon scale,
// quality, name and description, over the client's item id bands.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct IconAndScale {
  std::string icon;
  double scale = 1;
  int quality = 1;
  std::optional<std::string> name;
  std::string desc;
};

/// Resolves `itemId` (a number or its text) by id band: heroes, materials, props, baptize
/// stones, equipment, runes, item, skill and hero debris, formulas, passive skills, task and
/// normal items, general resources, armour, armour recipes, amulets and gems (docs/data.md).
/// The row gives `icon` (`image` where the table names it so; heroes `clazzIcon`), `name`,
/// `desc`, `quality` (1 when absent; heroes have none) and `iconScale` (1 when absent). An id
/// no table holds gives "ui/common/none.png", quality 1, no name and no description.
IconAndScale getIconAndScale(const nlohmann::json& itemId);
