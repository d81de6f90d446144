// The icon, quality and name of an item by its id band, read from the configuration tables.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tw::ui {
class ImageView;
}

struct ItemIcon {
  std::shared_ptr<tw::ui::ImageView> image;  ///< image node of the icon (scaled when asked)
  std::string path;                          ///< the icon's image path
  int quality = 1;                           ///< 1 where the band or the row gives none
  std::optional<std::string> name;           ///< none for ids outside every band
};

/// Icon of `itemId` (a number or its text): heroes 1..999, equipment 30000..39999, item,
/// skill and hero debris 40000s..42000s, formulas 44000s, passive skills 45000s, task items
/// 46000s, normal items 47000s, general resources 50000s; any other id (or an id whose table
/// has no row) gives "ui/common/none.png", quality 1 and no name. Each lookup loads its table
/// and unloads it after.
ItemIcon getItemIcon(const nlohmann::json& itemId, std::optional<float> scale = std::nullopt);
/// The same without making the image node (path, quality and name only).
ItemIcon getItemIconInfo(const nlohmann::json& itemId);
