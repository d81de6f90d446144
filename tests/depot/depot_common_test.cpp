// The depot's display rules as tables of cases: rarity bands and colours, the weapon class of a
// type at the range ends, the effect level by star level, the weapon and armour attribute rows
// (main values with arrows, elements in order, extras, effect, skill, suit), the amulet rows,
// grades, rune ids and formula ingredients; and the detail panels built on the shipped layouts
// (worn captions, enhancement slots, an amulet shown twice).
#include "depot_test_support.h"

#include "data/conf/conf_catalogue.h"
#include "data/equip_data_util.h"
#include "data/json_fields.h"
#include "data/game_data.h"
#include "platform/ui/list_view.h"

namespace depottest {
namespace {

using Kind = AttributeRow::Kind;

// Flattens each row into one string so that a test can compare a whole panel, order and gap
// heights included, in a single expectation. A value row that has a compared number gets " ^"
// followed by the arrow picture; equal numbers yield no picture, so "魔法攻击:10 ^" ends at the caret,
// while a row without any comparison has no caret at all.
std::vector<std::string> describe(const std::vector<AttributeRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    switch (r.kind) {
      case Kind::Gap: out.push_back("gap " + std::to_string(r.height)); break;
      case Kind::Value:
        out.push_back(r.name + r.value + (r.compare ? " ^" + DepotCommon::arrowImage(r.compare->first, r.compare->second) : ""));
        break;
      case Kind::Element: out.push_back("element " + r.name + r.value + " " + r.icon); break;
      case Kind::LongText: out.push_back("text " + r.name); break;
      case Kind::Skill: out.push_back("skill " + r.name); break;
    }
  }
  return out;
}

class DepotCommonTest : public DepotTest {};

TEST_F(DepotCommonTest, RarityBandsClassRangesAndEffectLevels) {
  // Ranks are sampled at the ends of the colour bands: 4 and 6 share one colour, 11 and 14
  // another. Ranks outside the bands (-1, 0, 15) must give no colour instead of a default one.
  const std::pair<long long, std::optional<Rgb>> ranks[] = {
      {0, std::nullopt}, {1, Rgb{102, 108, 113}}, {3, Rgb{81, 141, 1}},  {4, Rgb{70, 116, 212}},
      {6, Rgb{70, 116, 212}}, {10, Rgb{138, 76, 206}}, {11, Rgb{191, 90, 2}}, {14, Rgb{191, 90, 2}},
      {15, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [rank, colour] : ranks) EXPECT_EQ(DepotCommon::nameColor(rank), colour) << rank;
  // Class n covers 20000 + (n - 1) * 1000 up to 998 above that, so 20998 is still class 1, 20999
  // belongs to no class and 21000 starts class 2. The type is passed as json because a number in
  // text form ("22500") must work too, while other text and null give no class.
  const std::pair<json, std::optional<int>> types[] = {
      {19999, std::nullopt}, {20000, 1}, {20998, 1}, {20999, std::nullopt}, {21000, 2}, {27000, 8},
      {27998, 8}, {27999, std::nullopt}, {28000, std::nullopt}, {"22500", 3}, {"x", std::nullopt}, {json(), std::nullopt}};
  for (const auto& [type, clazz] : types) EXPECT_EQ(DepotCommon::getClazzById(type), clazz) << type.dump();
  EXPECT_EQ(DepotCommon::classBadge(20000), "ui/clazz_photo/sword_small.png");
  EXPECT_EQ(DepotCommon::classBadge(27500), "ui/clazz_photo/katana_small.png");
  // A type between two class ranges has no badge, and the result is an empty path.
  EXPECT_EQ(DepotCommon::classBadge(27999), "");
  // The level does not simply rise with the stars: 7 alone gives level 2, 8 to 10 fall back to
  // level 1, and level 3 holds from 11 on.
  const std::pair<long long, int> stars[] = {{0, 1}, {6, 1}, {7, 2}, {8, 1}, {9, 1}, {10, 1}, {11, 3}, {15, 3}};
  for (const auto& [star, level] : stars) EXPECT_EQ(DepotCommon::effectLevel(star), level) << star;
  // Only the suffix half of the returned pair is checked here. It counts steps inside a colour
  // band and starts again with the next one: 6 gives "+2", but 8 gives "+1" and 9 none.
  const std::pair<int, std::string> suffixes[] = {{1, ""}, {3, "+1"}, {6, "+2"}, {8, "+1"}, {9, ""}};
  for (const auto& [rank, suffix] : suffixes) EXPECT_EQ(DepotCommon::weaponNameColor(rank).second, suffix) << rank;
  EXPECT_EQ(DepotCommon::pinText(json{{"rareLv", 3}}), "上品");
  EXPECT_EQ(DepotCommon::pinText(json{{"rareLv", 1}}), "下品");
  EXPECT_EQ(DepotCommon::pinText(json::object()), "");
}

TEST_F(DepotCommonTest, WeaponRows) {
  // The element entry (FireDmg) must not appear among the weapon's extra rows; element attack is
  // shown from elementAtk alone, so only the other two extras are expected below.
  const json extra = json::array({{{"id", "FireDmg"}, {"name", "火焰伤害"}, {"value", 12}},
                                  {{"id", "critical"}, {"name", "暴击"}, {"value", 3}},
                                  {{"id", "speed"}, {"name", "速度"}, {"value", 2}}});
  // elementAtk is read by position: slot 0 is fire and slot 3 is wind, and slots holding 0 produce
  // no row. Seven stars select effect level 2, which decides the effect text at the end of the
  // list.
  const json weapon = {{"pAtk", 40}, {"mAtk", 10}, {"elementAtk", {12, 0, 0, 3, 0}}, {"starLv", 7}, {"type", 20001}};
  const json compared = {{"pAtk", 50}, {"mAtk", 10}};
  // The arrow tells how this weapon stands against the compared one: 40 against 50 points down,
  // and 10 against 10 shows none.
  EXPECT_EQ(describe(DepotCommon::weaponRows(weapon, extra, &compared)),
            (std::vector<std::string>{"物理攻击:40 ^ranking/ranking_arrow_down.png", "gap 5", "魔法攻击:10 ^",
                                      "gap 5", "element 元素攻击:12 role_information/attack_element_fire.png",
                                      "gap 5", "element 元素攻击:3 role_information/attack_element_wind.png",
                                      "gap 15", "暴击:3", "gap 4", "速度:2", "gap 4",
                                      "text [特效]攻击附带雷霆，有几率麻痹敌人"}));
  // No extras: the effect row follows the 15-point gap directly; all elements 0, no compared
  // weapon (no arrows), skill 0 or "": no skill row.
  for (const json& skill : {json(0), json(""), json()}) {
    // With no mAtk key there is no magic row, and the 5-point gap that would lead to it is gone as
    // well.
    json plain = {{"pAtk", 5}, {"elementAtk", {0, 0, 0, 0, 0}}, {"starLv", 9}, {"skill", skill}};
    EXPECT_EQ(describe(DepotCommon::weaponRows(plain, json::array(), nullptr)),
              (std::vector<std::string>{"物理攻击:5", "gap 15", "text [特效]攻击附带火焰，造成额外伤害"}))
        << skill.dump();
  }
  const json legend = {{"starLv", 11}};
  EXPECT_EQ(describe(DepotCommon::weaponRows(legend, json::array(), nullptr)).back(), "text [特效]攻击附带龙息，无视部分防御");
  // A skill of a class with a skill table.
  auto skills = WeaponsSkillConf::create(1);
  ASSERT_TRUE(skills->load() && skills->dictionary() && !skills->dictionary()->empty());
  // Taking whichever skill comes first in the loaded table keeps the test independent of a
  // particular id.
  const std::string skillId = skills->dictionary()->begin().key();
  // Type 20001 falls in class 1, the same class the table above was created for; another type
  // would look the id up in a different table.
  const json withSkill = {{"type", 20001}, {"skill", skillId}};
  const auto rows = DepotCommon::weaponRows(withSkill, json::array(), nullptr);
  EXPECT_EQ(rows.back().kind, Kind::Skill);
  EXPECT_EQ(rows.back().name, jf::textAt(skills->dictionary()->begin().value(), "name"));
}

TEST_F(DepotCommonTest, ArmorAndAmuletRows) {
  const json extra = json::array({{{"id", "FireDef"}, {"name", "火焰抗性"}, {"value", 4}},
                                  {{"id", "dodge"}, {"name", "闪避"}, {"value", 3}},
                                  {{"id", "toughness"}, {"name", "韧性"}, {"value", 1}}});
  // The third elementDef slot is water. As with weapons, the element entry among the extras
  // (FireDef) is left out of the rows, and the extras here are written without a colon.
  const json armor = {{"pDef", 20}, {"mDef", 8}, {"hpMax", 100}, {"elementDef", {0, 0, 6, 0, 0}}, {"suitEffect", 1}};
  const json compared = {{"pDef", 20}, {"mDef", 4}};
  EXPECT_EQ(describe(DepotCommon::armorRows(armor, extra, &compared)),
            (std::vector<std::string>{"物理防御:20 ^", "gap 4", "魔法防御:8 ^ranking/ranking_arrow_up.png",
                                      "gap 5", "element 元素防御:6 role_information/attack_element_water.png",
                                      "gap 15", "生命:100", "gap 4", "闪避3", "gap 4", "韧性1", "gap 4",
                                      "text [套装效果]集齐猫王套装，攻守兼备"}));
  // An empty suitEffect counts as no suit, so no text row follows. The 15-point gap is added even
  // when nothing stands before or after it.
  const json bare = {{"suitEffect", ""}};
  EXPECT_EQ(describe(DepotCommon::armorRows(bare, json::array(), nullptr)), (std::vector<std::string>{"gap 15"}));
  // Unlike weapons and armour, an amulet shows its element extras too. Gaps stand only between
  // rows, with none after the last.
  EXPECT_EQ(describe(DepotCommon::amuletRows(extra)),
            (std::vector<std::string>{"火焰抗性:4", "gap 4", "闪避:3", "gap 4", "韧性:1"}));
  // One list of element keys: the amulet depot's agrees with the equipment data utility's.
  EXPECT_EQ(AmuletsDepotModel::getElementAtkTable(), EquipDataUtil::getElementAtkTable());
}

TEST_F(DepotCommonTest, FormulaIngredientsAndRunes) {
  // Rune ids run from 42001 to 42999; the round numbers at both ends are outside, and an id in
  // text form is accepted.
  const std::pair<json, bool> ids[] = {{42000, false}, {42001, true}, {42999, true}, {43000, false}, {"42500", true}};
  for (const auto& [id, rune] : ids) EXPECT_EQ(DepotCommon::isRune(id), rune) << id.dump();
  // A formula yields two ingredients here although it names three: both materials fill the places
  // and the prop 20001 is dropped.
  const json twoMaterialsAndProp = {{"Formula", {{{"composeMaterial", {{{"composeMaterialId", 10001}, {"composeMaterialNum", 2}},
                                                                         {{"composeMaterialId", 10002}, {"composeMaterialNum", 1}}}},
                                                  {"composeItem", {{{"composeItemId", 20001}, {"composeItemNum", 1}}}}}}}};
  auto in = DepotCommon::propFormula(twoMaterialsAndProp);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].id, 10001);
  EXPECT_EQ(in[1].id, 10002);
  // With a single material, the prop takes the second place and keeps its own count.
  const json materialAndProp = {{"Formula", {{{"composeMaterial", {{{"composeMaterialId", 10003}, {"composeMaterialNum", 4}}}},
                                              {"composeItem", {{{"composeItemId", 20001}, {"composeItemNum", 2}}}}}}}};
  in = DepotCommon::propFormula(materialAndProp);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[1].id, 20001);
  EXPECT_EQ(in[1].count, 2);
  // The ingredient holds an id and a count; the record adds the name looked up for that id, and
  // its count is the amount the formula asks for, here 4.
  const json left = DepotCommon::ingredientRecord(in[0]);
  EXPECT_EQ(left["name"], "魔晶") << left.dump();
  EXPECT_EQ(left["count"], 4);
  EXPECT_EQ(DepotCommon::ingredientRecord(in[1])["count"], 2);
  // A rune's Formula lists its materials directly, without the composeMaterial and composeItem
  // groups that a prop's formula has.
  const json rune = {{"id", 42001}, {"Formula", {{{"composeMaterialId", 10001}, {"composeMaterialNum", 3}},
                                                 {{"composeMaterialId", 10004}, {"composeMaterialNum", 1}}}}};
  in = DepotCommon::runeFormula(rune);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[1].id, 10004);
  // A missing Formula and one of the wrong type both give an empty list, not an exception.
  EXPECT_TRUE(DepotCommon::propFormula(json::object()).empty());
  EXPECT_TRUE(DepotCommon::runeFormula(json{{"Formula", "x"}}).empty());
}

TEST_F(DepotCommonTest, DetailPanelsOnTheShippedLayouts) {
  // Weapon: worn mark and no button; enhancement slots; the weapon scene's caption.
  json weapon = {{"id", 5001}, {"name", "测试剑"}, {"rareRank", 4}, {"weaponIcon", "w_30001.png"}, {"value", 12},
                 {"roleId", 1}, {"enhanceLevel", {1, 1, 1}}, {"lv", 2}, {"type", 20001}, {"pAtk", 9}};
  // The roleId in the record marks the weapon as worn, and that alone hides the button.
  auto w = WeaponDetailLayout::create(weapon, std::nullopt, {});
  scene->addChild(w);
  EXPECT_FALSE(shown(w->content(), "btn_sale"));
  EXPECT_EQ(textOf(w->content(), "lbl_rare"), "品质-4");
  weapon.erase("roleId");
  // The same panel is filled again with the weapon no longer worn, so the button must come back:
  // each fill has to set its visibility both ways.
  w->setWeaponDetail(weapon);
  EXPECT_TRUE(shown(w->content(), "btn_sale"));
  // Giving the button another caption also takes the gold picture and its background away, even
  // though the record still has a value.
  w->setBtnName("装备");
  EXPECT_EQ(textOf(w->content(), "lbl_btn_name"), "装备");
  EXPECT_FALSE(shown(w->content(), "img_gold"));
  EXPECT_FALSE(shown(w->content(), "img_money_bg"));
  // Armour: its wearer's name on the cell, no button.
  json armor = {{"id", 9101}, {"name", "盔"}, {"rareRank", 2}, {"icon", "armor/52301.png"}, {"roleId", "1"},
                {"itemType", ITEM_TYPE_LIGHTHELMETS}, {"pDef", 5}};
  // Here roleId is text, while the weapon above had a number; both forms must count as worn.
  auto a = ArmorDetailLayout::create(armor, std::nullopt, {});
  scene->addChild(a);
  EXPECT_FALSE(shown(a->content(), "btn_sale"));
  EXPECT_EQ(textOf(a->content(), "lbl_pin"), "轻头");
  a->showWearedName(std::string("阿喵"));
  // Amulet: shown twice, its rows do not grow.
  json amulet = {{"id", 60001}, {"type", 60001}, {"name", "护石"}, {"rareRank", 3}, {"clazz", 1},
                 {"amuletEffect", json::array()}, {"baptizeProperties", {{"1", 3}}}, {"starLv", 0}};
  auto m = AmuletDetailLayout::create(amulet, {});
  scene->addChild(m);
  // The row count is taken as create() left it. Both later calls must end with the same number, so
  // a refill has to replace the old rows and not append to them.
  const auto first = m->list()->getItems().size();
  m->setAmuletDetail(amulet);
  m->setAmuletDetail(amulet);
  EXPECT_EQ(m->list()->getItems().size(), first);
  EXPECT_FALSE(shown(m->content(), "lbl_need_lv"));
  EXPECT_EQ(textOf(m->content(), "lbl_armor_type"), "大剑") << "an amulet names the weapon kind it serves";
  // All three panels are still in the scene, so this short step also runs them together for a
  // moment after their refills.
  step(0.05f);
}

}  // namespace
}  // namespace depottest
