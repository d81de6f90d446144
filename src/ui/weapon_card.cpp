/*
 * Builds a weapon card by copying a table row into a widget tree loaded from a layout resource.
 * Creation stores the row, then fill loads the layout, writes the fixed labels and pictures, and
 * appends one list row per attribute present. Cell values pass through textOf, so numbers and
 * strings in the table show alike.
 */
#include "ui/weapon_card.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

// Whole doubles lose their fraction, so 12.0 gives "12" while 12.5 gives "12.5". The 1e15 bound
// keeps the cast within the range of long long. Booleans, null, arrays and objects give an empty
// string.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) {
    const double d = v.get<double>();
    if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
  }
  return "";
}

std::string field(const json& rec, const char* key) {
  return rec.is_object() && rec.contains(key) ? textOf(rec.at(key)) : std::string();
}

// The order here is the order of the rows on the card.
constexpr std::pair<const char*, const char*> kAttributes[] = {
    {"物防", "pDef"},       {"魔防", "mDef"},        {"暴击", "critical"},    {"HP", "hp"},
    {"火攻击", "fireatk"},  {"雷攻击", "thuatk"},    {"水攻击", "wateratk"},  {"风攻击", "wingatk"},
    {"土攻击", "earthatk"}, {"火抗性", "fireresi"},  {"雷抗性", "thuresi"},   {"水抗性", "waterresi"},
    {"风抗性", "wingresi"}, {"土抗性", "earthresi"},
};

std::shared_ptr<tw::ui::Widget> attributeRow(const std::string& caption, const std::string& value) {
  auto row = tw::ui::Layout::create();
  row->setContentSize(tw::Size{WeaponCardLayer::kRowWidth, WeaponCardLayer::kRowHeight});
  auto name = tw::ui::Text::create(caption, uikit::fontOrDefault(uikit::kGameFont), 20);
  name->setName("name");
  name->setTextColor(tw::Color4B{0, 0, 0, 255});
  name->setPosition(74, 14);
  row->addChild(name);
  auto num = tw::ui::TextBMFont::create(value, "ui/fonts/num-white.fnt");
  num->setName("value");
  num->setPosition(114, 14);
  row->addChild(num);
  return row;
}

}  // namespace

// The row must be stored before fill runs, because fill reads weaponData.
std::shared_ptr<WeaponCardLayer> WeaponCardLayer::create(const json& classId, const json& weaponData) {
  auto card = std::make_shared<WeaponCardLayer>();
  card->classId = classId;
  card->weaponData = weaponData;
  card->fill();
  return card;
}

void WeaponCardLayer::fill() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  const json& w = weaponData;
  ref.require<tw::ui::ImageView>("icon")->loadTexture("icon/weapon/" + field(w, "weaponIcon"));
  ref.require<tw::ui::Text>("name")->setString(field(w, "name"));
  ref.require<tw::ui::Text>("rare")->setString(field(w, "rareRank"));
  ref.require<tw::ui::Text>("hr")->setString(field(w, "roleLevel"));
  ref.require<tw::ui::ImageView>("quality")->loadTexture("ui/common/text_quality_" + field(w, "rareLv") + ".png");
  const std::string pAtk = field(w, "pAtk");
  // A missing or empty attack shows as 0 instead of a blank.
  ref.require<tw::ui::Text>("pAtk")->setString(pAtk.empty() ? "0" : pAtk);
  ref.require<tw::ui::Text>("mAtk")->setString(field(w, "mAtk"));
  attrListLayer = ref.require<tw::ui::ListView>("attrListLayer");
  attrLine = ref.require("attrLine");
  auto* skill = ref.require("skillLayer");
  auto* skillCard = tw::ui::require(skill, "skillCard");
  for (const char* n : {"skillName", "skillProgress", "skillProgressBg", "skillStar1", "skillStar2", "skillStar3"})
    tw::ui::require(skillCard, n);

  int rows = 0;
  if (w.is_object()) {
    for (const auto& [caption, key] : kAttributes) {
      // A null counts as absent, but a 0 still gets its row.
      if (!w.contains(key) || w.at(key).is_null()) continue;
      attrListLayer->pushBackCustomItem(attributeRow(caption, textOf(w.at(key))));
      ++rows;
    }
  }
  const tw::Size s = attrListLayer->getContentSize();
  // The list is made exactly as tall as its rows: three attributes give 3 * 28 = 84.
  attrListLayer->setContentSize(tw::Size{s.width, kRowHeight * static_cast<float>(rows)});
  if (rows == 0) attrLine->setVisible(false);
}
