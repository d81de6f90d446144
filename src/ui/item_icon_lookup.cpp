/*
 * Turns an item id into display data by choosing candidate tables from the id's number band and
 * loading them in turn until one holds a row for it. tablesFor() returns makers instead of tables,
 * so later candidates are neither built nor loaded once an earlier one has answered.
 * getIconAndScale() starts from a complete default result, which comes back unchanged for an
 * unreadable id, an unlisted band or a missing row.
 */
#include "ui/item_icon_lookup.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace {

using TableMaker = std::function<std::unique_ptr<AbstractConf>()>;

template <class T>
TableMaker plain() {
  return [] { return std::make_unique<T>(); };
}

// The tables that may hold `id`, in the order they are asked: where two kinds share a band
// (runes 40001-40499 and item debris 40501-40999, general resources 50001-50004 and armour
// 50005-50999, the valuables of Others.json beside the props and the skill debris), the
// first table that has the row decides.
std::vector<TableMaker> tablesFor(long long id) {
  if (id >= 1 && id <= 999) return {plain<RoleInitAttrsConf>()};
  // This band and the two after it leave out their round first number, so 10000, 20000 and 21000
  // match nothing; the bands from 30000 up include theirs.
  if (id > 10000 && id <= 19999) return {plain<MaterialsConf>()};
  if (id > 20000 && id <= 20999) return {plain<PropsConf>(), plain<OtherPropsConf>()};
  if (id > 21000 && id <= 21999) return {plain<BaptizeStoneConf>()};
  if (id >= 30000 && id <= 39999) return {[id] { return WeaponsConfNew::create(static_cast<double>(id)); }};
  if (id >= 40000 && id <= 40999) return {plain<RuneConf>(), plain<ItemDebrisConf>()};
  if (id >= 41000 && id <= 41999) return {plain<PassiveDebrisConf>(), plain<OtherPropsConf>()};
  if (id >= 42000 && id <= 42999) return {plain<RoleDebrisConf>()};
  if (id >= 44000 && id <= 44999) return {plain<MakeFormulaConf>()};
  if (id >= 45000 && id <= 45999) return {plain<PassiveSkillConf>()};
  if (id >= 46000 && id <= 46999) return {plain<MaskItemConf>()};
  if (id >= 47000 && id <= 47999) return {plain<NormalItemConf>()};
  if (id >= 50000 && id <= 50999) return {plain<GeneralResourceConf>(), plain<ArmorConf>()};
  if (id >= 52000 && id <= 52999)
    return {plain<HeavyHelmetsConf>(), plain<HeavyClothesConf>(), plain<HeavyTrouserConf>(),
            plain<LightHelmetsConf>(), plain<LightClothesConf>(), plain<LightTrouserConf>()};
  if (id >= 60000 && id <= 69999) {
    // The class decides which amulet table to open; with no class there is nothing to ask. It is
    // captured by value because the maker runs after this function has returned.
    const auto clazz = AmuletConf::getClassById(json(id));
    if (!clazz) return {};
    return {[c = *clazz] { return AmuletConf::create(c); }};
  }
  if (id >= 70000 && id <= 79999) {
    const auto clazz = GemsConf::getClassById(json(id));
    if (!clazz) return {};
    return {[c = *clazz] { return GemsConf::create(c); }};
  }
  return {};
}

// An empty string still counts as present, so it stops the fallback to the next key.
std::optional<std::string> textOf(const json& row, const char* key) {
  auto it = row.find(key);
  if (it != row.end() && it->is_string()) return it->get<std::string>();
  return std::nullopt;
}

}  // namespace

IconAndScale getIconAndScale(const json& itemId) {
  IconAndScale out;
  out.icon = "ui/common/none.png";
  const auto number = confNumber(itemId);
  if (!number || !std::isfinite(*number)) return out;
  // A fraction is dropped, so 30001.7 is looked up as 30001.
  const auto id = static_cast<long long>(std::floor(*number));
  for (const TableMaker& make : tablesFor(id)) {
    auto table = make();
    if (!table || !table->load()) continue;
    // Remembered in a flag so that the table is unloaded before returning; the fields are copied
    // out of the row before that.
    bool found = false;
    if (table->dictionary() && table->has(ConfId(id))) {
      const json* row = table->get(ConfId(id));
      if (row && row->is_object()) {
        found = true;
        const bool hero = id <= 999;
        // Hero 12 tries clazzIcon, then image, then keeps the default picture.
        out.icon = textOf(*row, hero ? "clazzIcon" : "icon").value_or(textOf(*row, "image").value_or(out.icon));
        out.name = textOf(*row, "name");
        out.desc = textOf(*row, "desc").value_or("");
        if (!hero)
          if (auto q = confNumber(jf::get(*row, "quality"))) out.quality = static_cast<int>(*q);
        // A zero or negative scale is ignored and leaves 1.
        if (auto s = confNumber(jf::get(*row, "iconScale")); s && *s > 0) out.scale = *s;
      }
    }
    table->unload();
    if (found) return out;
  }
  return out;
}
