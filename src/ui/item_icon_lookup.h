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

/// Resolves `itemId` (a number or its text); ids outside every band give the placeholder
/// icon, quality 1 and no name.
IconAndScale getIconAndScale(const nlohmann::json& itemId);
