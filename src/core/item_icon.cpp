#include "core/item_icon.h"

#include <cmath>

#include "data/conf/conf_catalogue.h"
#include "platform/ui/image_view.h"

using json = nlohmann::json;

namespace {

const char* const kNoIcon = "ui/common/none.png";

// Reads the row of `id` from table `T` (loaded for the lookup only).
template <class T>
bool readRow(T& table, long long id, const char* imageField, const char* otherImageField,
             bool readQuality, ItemIcon& out) {
  if (!table.load()) return false;
  bool found = false;
  if (table.has(ConfId(id))) {
    const json* row = table.get(ConfId(id));
    if (row && row->is_object()) {
      found = true;
      auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = row->find(key);
        if (it != row->end() && it->is_string()) return it->get<std::string>();
        return std::nullopt;
      };
      // Some tables name the image field the other way; the band's own name comes first.
      out.path = text(imageField).value_or(text(otherImageField).value_or(kNoIcon));
      out.name = text("name");
      if (readQuality) {
        auto q = row->find("quality");
        if (q != row->end()) {
          if (auto n = confNumber(*q)) out.quality = static_cast<int>(*n);
        }
      }
    }
  }
  table.unload();
  return found;
}

template <class T>
bool lookup(long long id, const char* imageField, bool readQuality, ItemIcon& out) {
  T table;
  const char* other = std::string_view(imageField) == "icon" ? "image" : "icon";
  return readRow(table, id, imageField, other, readQuality, out);
}

}  // namespace

ItemIcon getItemIconInfo(const json& itemId) {
  ItemIcon out;
  out.path = kNoIcon;
  const auto number = confNumber(itemId);
  if (!number || !std::isfinite(*number)) return out;
  const auto id = static_cast<long long>(std::floor(*number));
  bool found = false;
  try {
    if (id >= 1 && id <= 999) {
      found = lookup<RoleInitAttrsConf>(id, "clazzIcon", false, out);
    } else if (id >= 30000 && id <= 39999) {
      if (auto table = WeaponsConfNew::create(static_cast<double>(id))) {
        found = readRow(*table, id, "icon", "image", false, out);
      }
    } else if (id >= 40000 && id <= 40999) {
      found = lookup<ItemDebrisConf>(id, "image", true, out);
    } else if (id >= 41000 && id <= 41999) {
      found = lookup<PassiveDebrisConf>(id, "image", true, out);
    } else if (id >= 42000 && id <= 42999) {
      found = lookup<RoleDebrisConf>(id, "image", true, out);
    } else if (id >= 44000 && id <= 44999) {
      found = lookup<MakeFormulaConf>(id, "image", true, out);
    } else if (id >= 45000 && id <= 45999) {
      found = lookup<PassiveSkillConf>(id, "icon", true, out);
    } else if (id >= 46000 && id <= 46999) {
      found = lookup<MaskItemConf>(id, "icon", true, out);
    } else if (id >= 47000 && id <= 47999) {
      found = lookup<NormalItemConf>(id, "icon", true, out);
    } else if (id >= 50000 && id <= 50999) {
      found = lookup<GeneralResourceConf>(id, "icon", true, out);
    }
  } catch (const ConfError&) {
    found = false;
  }
  if (!found) {
    ItemIcon none;
    none.path = kNoIcon;
    return none;
  }
  return out;
}

ItemIcon getItemIcon(const json& itemId, std::optional<float> scale) {
  ItemIcon out = getItemIconInfo(itemId);
  out.image = tw::ui::ImageView::create(out.path);
  if (scale) out.image->setScale(*scale);
  return out;
}
