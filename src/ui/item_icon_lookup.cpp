#include "ui/item_icon_lookup.h"

#include "core/item_icon.h"

IconAndScale getIconAndScale(const nlohmann::json& itemId) {
  const ItemIcon info = getItemIconInfo(itemId);
  IconAndScale out;
  out.icon = info.path;
  out.quality = info.quality;
  out.name = info.name;
  return out;
}
