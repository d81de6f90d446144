/*
 * Builds skill pop-ups from json records. TipSkill and TipAttendantSkill share buildCommon for the
 * layout, name, icon and main description; their create functions then set the level and sub text
 * and call wrap, which puts the root into a PopLayoutEffect. TipRoleSkills takes two steps: create
 * prepares an empty grid and a touch cover, and setData fills in the hero and one row per equipped
 * skill.
 */
#include "ui/skill_tips.h"

#include <cmath>
#include <cstdio>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "platform/scene/director.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"

namespace {

using json = nlohmann::json;

// Null, booleans, arrays and objects give an empty text, so a level stored as null simply shows
// nothing.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return TipAttendantSkill::plainNumber(v.get<double>());
  return "";
}

std::string field(const json& rec, const char* key) {
  return rec.is_object() && rec.contains(key) ? textOf(rec.at(key)) : std::string();
}

// Holds an empty function until a factory is set; setData then falls back to defaultSkillItem.
TipRoleSkills::SkillItemFactory& itemFactory() {
  static TipRoleSkills::SkillItemFactory f;
  return f;
}

// A row of the tip: the skill's icon on the left, its name and level on the top line, its
// description below them; four rows (two columns of two) fill the tip's skill panel, since the
// tip closes on any touch and never scrolls. The texts are the ones TipSkill shows.
std::shared_ptr<tw::ui::Widget> defaultSkillItem(const json& skill) {
  constexpr float kW = 258, kH = 64, kIcon = 56, kTextX = 66;
  auto item = tw::ui::Layout::create();
  item->setContentSize(tw::Size{kW, kH});
  auto icon = tw::ui::ImageView::create(field(skill, "icon"));
  icon->setName("icon");
  // Has to be off for the fixed icon size to hold whatever the size of the texture.
  icon->ignoreContentAdaptWithSize(false);
  icon->setContentSize(tw::Size{kIcon, kIcon});
  icon->setPosition(4 + kIcon / 2, kH / 2);
  item->addChild(icon);
  auto name = tw::ui::Text::create(field(skill, "name"), "", 18);
  name->setName("name");
  name->setAnchorPoint({0, 0.5f});
  name->setTextColor(tw::Color4B{255, 230, 160, 255});
  name->setPosition(kTextX, kH - 12);
  item->addChild(name);
  const std::string level = field(skill, "lv");
  // A missing level leaves the label blank instead of showing a bare "Lv.".
  auto lv = tw::ui::Text::create(level.empty() ? std::string() : "Lv." + level, "", 16);
  lv->setName("lv");
  lv->setAnchorPoint({1, 0.5f});
  lv->setPosition(kW - 4, kH - 12);
  item->addChild(lv);
  auto desc = tw::ui::Text::create(field(skill, "playerDesc"), "", 13);
  desc->setName("desc");
  desc->setAnchorPoint({0, 1});
  // This leaves a text box of 188 by 38. Anchored by its top at height 40, it ends 2 above the
  // bottom of the row.
  desc->setTextAreaSize(tw::Size{kW - kTextX - 4, kH - 26});
  desc->setPosition(kTextX, kH - 24);
  item->addChild(desc);
  return item;
}

}  // namespace

// ---- TipSkill ----

std::shared_ptr<tw::ui::Widget> TipSkill::buildCommon(const json& skill) {
  // Does not touch lb_skill_lv and lb_skill_desp_sub; each create sets those two itself before
  // calling wrap.
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  ref.require<tw::ui::Text>("lb_skill_name")->setString(field(skill, "name"));
  ref.require<tw::ui::ImageView>("img_skill_icon")->loadTexture(field(skill, "icon"));
  ref.require<tw::ui::Text>("lb_skill_desp_main")->setString(field(skill, "playerDesc"));
  return root;
}

void TipSkill::wrap(std::shared_ptr<tw::ui::Widget> root) {
  // shared_from_this needs an existing shared owner, so wrap can run only after make_shared, not
  // from a constructor. The capture is weak because the tip owns the pop-up that stores this
  // function.
  std::weak_ptr<TipSkill> weak = std::static_pointer_cast<TipSkill>(shared_from_this());
  popup_ = PopLayoutEffect::create(std::move(root), [weak] {
    auto self = weak.lock();
    if (self && self->callback) self->callback();
  });
  addChild(popup_);
}

std::shared_ptr<TipSkill> TipSkill::create(const json& skill, std::function<void()> callback) {
  auto t = std::make_shared<TipSkill>();
  t->callback = std::move(callback);
  auto root = t->buildCommon(skill);
  tw::ui::require<tw::ui::Text>(root.get(), "lb_skill_lv")->setString(field(skill, "lv"));
  tw::ui::require<tw::ui::Text>(root.get(), "lb_skill_desp_sub")->setString("");
  t->wrap(root);
  return t;
}

// ---- TipAttendantSkill ----

std::string TipAttendantSkill::plainNumber(double v) { return formatNumber(v); }

// The level shown is the number of learned parts, and each "@" in subDesc becomes the sum of their
// values. With three parts of which the first and third are learned, and values 5, 3 and 2, the
// level is 2 and the sum is 7.
std::shared_ptr<TipAttendantSkill> TipAttendantSkill::create(const json& skill, std::function<void()> callback) {
  auto t = std::make_shared<TipAttendantSkill>();
  t->callback = std::move(callback);
  auto root = t->buildCommon(skill);

  double sum = 0;
  int learned = 0;
  const json parts = skill.is_object() ? skill.value("parts", json::array()) : json::array();
  const json values = skill.is_object() ? skill.value("variableValue", json::array()) : json::array();
  // value() supplies its default only for a missing key, so a key holding null or another type has
  // to be caught here.
  if (parts.is_array()) {
    for (size_t k = 0; k < parts.size(); ++k) {
      const auto status = confNumber(parts[k]);
      if (!status || *status != SKILL_PART_STATUS_LEARNED) continue;
      ++learned;
      // Parts and values are matched by index. A learned part without a numeric value still raises
      // the level but adds nothing to the sum.
      if (values.is_array() && k < values.size())
        if (auto v = confNumber(values[k])) sum += *v;
    }
  }
  std::string sub = field(skill, "subDesc");
  const std::string shown = plainNumber(sum);
  // The search resumes behind the inserted text, so the replacement itself is never scanned again.
  for (size_t at = sub.find('@'); at != std::string::npos; at = sub.find('@', at + shown.size()))
    sub.replace(at, 1, shown);
  tw::ui::require<tw::ui::Text>(root.get(), "lb_skill_desp_sub")->setString(sub);
  tw::ui::require<tw::ui::Text>(root.get(), "lb_skill_lv")->setString(std::to_string(learned));
  t->wrap(root);
  return t;
}

// ---- TipRoleSkills ----

void TipRoleSkills::setSkillItemFactory(SkillItemFactory f) { itemFactory() = std::move(f); }

std::shared_ptr<TipRoleSkills> TipRoleSkills::create(const json& data) {
  auto t = std::make_shared<TipRoleSkills>();
  t->data = data;
  tw::ui::LayoutRef ref(kLayout);
  // Kept because setData looks up its widgets from this root later.
  t->root_ = ref.root();
  t->addChild(PopLayoutEffect::create(t->root_));

  auto* holder = ref.require("png_skill");
  t->grid_ = tw::ui::GridList::create(tw::ui::ScrollDirection::Horizontal, 2);
  t->grid_->setContentSize(holder->getContentSize());
  t->grid_->setBounceEnabled(true);
  t->grid_->setItemMargin(2, 0);
  t->grid_->setTouchEnabled(false);
  holder->addChild(t->grid_);
  holder->setTouchEnabled(false);

  const tw::Size vs = tw::Director::getInstance()->getVisibleSize();
  // The cover lies above the pop-up and spans the visible area, so it takes the touches first,
  // even over the panel and during the pop-in. The tip closes on release or cancel, without going
  // through the pop-up's own outside-tap handling.
  auto cover = tw::ui::Layout::create();
  cover->setName("pnl_touch");
  cover->setContentSize(vs);
  cover->setTouchEnabled(true);
  std::weak_ptr<TipRoleSkills> weak = t;
  cover->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type != tw::ui::TouchEventType::Ended && type != tw::ui::TouchEventType::Canceled) return;
    if (auto self = weak.lock()) self->removeFromParent();
  });
  t->addChild(cover, 1);
  return t;
}

// May be called again for another hero, since the grid is emptied first. The head, level and name
// are set before the skill table is opened, so a hero without usable slots or table still shows
// these above an empty grid.
void TipRoleSkills::setData(const json& hero) {
  if (!hero.is_object()) return;
  tw::ui::require<tw::ui::ImageView>(root_.get(), "img_head")->loadTexture(field(hero, "characterIcon"));
  tw::ui::require<tw::ui::Text>(root_.get(), "lb_lv")->setString(field(hero, "lv"));
  tw::ui::require<tw::ui::Text>(root_.get(), "lb_name")->setString(field(hero, "name"));
  grid_->removeAllItems();

  const json slots = hero.value("selectedWeaponSkills", json());
  if (!slots.is_object()) return;
  auto table = WeaponsSkillConf::create(hero.value("id", json()));
  if (!table || !table->load() || !table->dictionary()) return;
  const json acquired = hero.value("acquiredSkills", json::object());
  // The json object iterates its keys in string order, so a slot "10" would come before "2". Slots
  // with a non-numeric or non-positive id, or an id the table lacks, add no row.
  for (const auto& [slot, skillId] : slots.items()) {
    const auto id = confNumber(skillId);
    if (!id || *id <= 0) continue;
    const ConfId key(*id);
    if (!table->has(key)) continue;
    // Copied because the level is written into the record, which must not alter the table's own
    // entry.
    json skill = deepcopy(*table->get(key));
    // acquiredSkills is keyed by the skill id as text; a skill not found there gets a null level,
    // which field turns into an empty text.
    skill["lv"] = acquired.is_object() && acquired.contains(key.key()) ? acquired.at(key.key()) : json();
    auto& make = itemFactory();
    grid_->pushBackCustomItem(make ? make(skill) : defaultSkillItem(skill));
  }
  // Runs only after the loop, since get reads from the loaded table; the rows were built from
  // copies.
  table->unload();
}
