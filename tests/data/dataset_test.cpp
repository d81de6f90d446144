// The shipped data set: every table file loads, and every id a row names exists in the table
// it points to, so a broken data file fails here.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

// The tables are read straight through their conf classes, so this fixture needs no data root,
// login reply or manual clock, only the resource folder. The tests share the two helpers below,
// which load a table and hand back its rows as a JSON object keyed by row id.
class DataSetTest : public ::testing::Test {
 protected:
  // Has to run before a table loads, since the search path added here is where the table files are
  // found. TW_RES_DIR, when set, points the whole suite at another resource folder.
  void SetUp() override { datatest::useRealResources(); }

  // Returns a copy of the rows, so the result stays valid after the table is gone. A failed load
  // is recorded here and then gives an empty object or whatever the table holds. A caller's loop
  // over an empty object checks nothing, which is why the failure has to be reported at this
  // point. It is an EXPECT because ASSERT can only be used in a function returning void.
  static json rows(AbstractConf& t) {
    EXPECT_TRUE(t.load()) << t.lastError();
    return t.dictionary() ? *t.dictionary() : json::object();
  }
  // For table classes that can be built without arguments. Tables chosen by class number or id
  // come from a create function and go to rows() directly. Each call builds and loads the table
  // again, so tests keep the result in a local when they need it more than once.
  template <class T>
  static json rowsOf() {
    T t;
    return rows(t);
  }
};

// Gathers the tables under readable names first and checks them in one loop afterwards, so a new
// table only needs one more line in the gathering part.
TEST_F(DataSetTest, EveryCatalogueFileLoadsAsANonEmptyTable) {
  std::vector<std::pair<std::string, std::unique_ptr<AbstractConf>>> tables;
// The catalogue macros call this once per conf class with three arguments. Only the class is used
// here: as text for the trace name and as the type to build.
#define TW_ADD(Class, Title, Path) tables.emplace_back(#Class, std::make_unique<Class>());
  TW_PLAIN_CONFS(TW_ADD)
  TW_FIXED_CREATE_CONFS(TW_ADD)
#undef TW_ADD
  for (int c = 1; c <= 8; ++c) {
    tables.emplace_back("AmuletConf " + std::to_string(c), AmuletConf::create(c));
    tables.emplace_back("GemsConf " + std::to_string(c), GemsConf::create(c));
    tables.emplace_back("RoleTalentConf " + std::to_string(c), RoleTalentConf::create(c));
    tables.emplace_back("WeaponsMakeConf " + std::to_string(c), WeaponsMakeConf::create(c));
    tables.emplace_back("WeaponsMouldConf " + std::to_string(c), WeaponsMouldConf::create(c));
    tables.emplace_back("WeaponsSkillConf " + std::to_string(c), WeaponsSkillConf::create(c));
    // Weapon skill ids are grouped in blocks of 100 per class: class 1 starts at 60000, class 3 at
    // 60200 and class 8 at 60700. The first id of a block is enough to choose the table, whether
    // or not a skill has that id.
    tables.emplace_back("skills by id " + std::to_string(c), WeaponsSkillConf::createBySkillId(60000 + 100 * (c - 1)));
  }
  for (int id : {30000, 31000, 32000, 33000, 34000, 39000})
    tables.emplace_back("WeaponsConfNew " + std::to_string(id), WeaponsConfNew::create(id));
  tables.emplace_back("MapConf 1", MapConf::create(1));
  tables.emplace_back("TaskEliteConf 1", TaskEliteConf::create(1));
  tables.emplace_back("TasksConf 1", TasksConf::create(1));
  tables.emplace_back("MonstersConf", MonstersConf::create());
  tables.emplace_back("MonsterTeamConf", MonsterTeamConf::create());
  tables.emplace_back("MonsterSkillConf", MonsterSkillConf::create());
  // Counts the tables that were really examined, because the loop below passes over those without
  // a file.
  std::size_t withFiles = 0;
  for (auto& [name, t] : tables) {
    SCOPED_TRACE(name);
    if (t->baseFiles().empty()) continue;  // a class the table has no file for
    ++withFiles;
    // A failed load ends the whole test, since the row checks below need the dictionary. Tables
    // after the broken one are not examined in that run.
    ASSERT_TRUE(t->load()) << t->lastError();
    ASSERT_NE(t->dictionary(), nullptr);
    EXPECT_GT(t->getCount(), 0u);
    for (const auto& [id, row] : t->dictionary()->items()) {
      EXPECT_TRUE(row.is_object()) << id;
      // The id column is optional, but where a row has one it must agree with the key it is stored
      // under. ConfId brings the value to the text form of the keys before comparing.
      if (row.contains("id")) {
        EXPECT_EQ(ConfId(row["id"]).key(), id) << "row id differs from its key";
      }
    }
  }
  // Keeps the skip above from hiding an emptied catalogue. The explicit lines add 8 * 7 + 6 + 6 =
  // 68 tables, so even if all of those have files, the two macro lists must supply at least 133
  // more.
  EXPECT_GT(withFiles, 200u);
}

// Follows each of the eight heroes from the hero table into the active skill, passive skill,
// growth and weapon skill tables.
TEST_F(DataSetTest, HeroesNameSkillsAndGrowthThatExist) {
  const json heroes = rowsOf<RoleInitAttrsConf>();
  const json active = rowsOf<ActiveSkillConf>();
  const json passive = rowsOf<PassiveSkillConf>();
  const json growth = rowsOf<HunterDevelopConf>();
  for (int c = 1; c <= 8; ++c) {
    SCOPED_TRACE(c);
    const std::string id = std::to_string(c);
    // Must be an ASSERT: the rows are const, and the const operator[] of the JSON library may not
    // be used with a key that is absent.
    ASSERT_TRUE(heroes.contains(id));
    const json& h = heroes[id];
    EXPECT_EQ(jf::wholeAt(h, "clazz"), c);
    EXPECT_TRUE(active.contains(ConfId(h["roleSkill"]["activeSkill"]["id"]).key()));
    EXPECT_TRUE(growth.contains(id));
    // Each class has a passive skill at 45000 plus its number, so hero 1 needs row 45001 and hero
    // 8 needs row 45008.
    EXPECT_TRUE(passive.contains(std::to_string(45000 + c)));
    // The first initial skill chooses the table, and all the hero's weapon skills are then looked
    // up in that one table. A skill that lives in another class's table fails even though its row
    // exists somewhere.
    auto skills = WeaponsSkillConf::createBySkillId(h["initSkills"][0]);
    const json own = rows(*skills);
    for (const json& s : h["initSkills"]) EXPECT_TRUE(own.contains(ConfId(s).key())) << s;
    // Here the key is the slot and the value is the skill id, in spite of the name lv. A slot
    // holding 0 is empty and is not looked up.
    for (const auto& [s, lv] : h["selectedWeaponSkills"].items())
      if (jf::num(lv) > 0) {
        EXPECT_TRUE(own.contains(ConfId(lv).key())) << lv;
      }
    // The other way round from the selected skills: here the key is the skill id, and the value is
    // not checked.
    for (const auto& [s, lv] : h["acquiredSkills"].items()) EXPECT_TRUE(own.contains(s)) << s;
  }
}

TEST_F(DataSetTest, LevelTablesRunWithoutGaps) {
  // Looks for the keys "1" to "n", where n is the number of rows. If all n are found, no other key
  // can exist. With rows 1, 2 and 4 the size is 3, so key "3" is sought and the gap shows. An
  // absent or non-numeric field also fails, because the default is null. An empty table passes.
  auto contiguous = [](const json& t, const char* field) {
    for (std::size_t l = 1; l <= t.size(); ++l) {
      const std::string k = std::to_string(l);
      if (!t.contains(k)) return false;
      if (!jf::isNum(t[k].value(field, json()))) return false;
    }
    return true;
  };
  EXPECT_TRUE(contiguous(rowsOf<PlayerExpConf>(), "experience"));
  EXPECT_TRUE(contiguous(rowsOf<PlayerExpConf>(), "energyMax"));
  EXPECT_TRUE(contiguous(rowsOf<HunterExpConf>(), "lvlUpExp"));
  EXPECT_TRUE(contiguous(rowsOf<BattleLevelConf>(), "level"));
  // The gap check accepts an empty table, so the player levels need a minimum size as well.
  EXPECT_GE(rowsOf<PlayerExpConf>().size(), 5u);

  // The rule pop-up reads the text of its mode's row (modes 1 to 6).
  const json& rules = rowsOf<RuleConf>();
  // The rows are held by a const reference to the returned temporary, which the language keeps
  // alive until the end of the test.
  for (int mode = 1; mode <= 6; ++mode) {
    const std::string k = std::to_string(mode);
    ASSERT_TRUE(rules.contains(k)) << "rule row " << k;
    // A row without the text reads as an empty string and fails like an empty one.
    EXPECT_FALSE(rules[k].value("desc", std::string()).empty()) << "rule row " << k;
  }

  // The name draw picks rows "1".."n" and reads three texts from each.
  const json& names = rowsOf<NameLibraryConf>();
  ASSERT_FALSE(names.empty());
  // Same counting as for the level tables: finding "1" to "n" among n rows proves that there are
  // no gaps and no stray keys, so a draw from 1 to n hits a row.
  for (std::size_t l = 1; l <= names.size(); ++l) {
    const std::string k = std::to_string(l);
    ASSERT_TRUE(names.contains(k)) << "name row " << k;
    for (const char* f : {"name1", "name2", "name3"})
      EXPECT_TRUE(names[k].value(f, json()).is_string()) << "name row " << k << " " << f;
  }
}

// Checks equipment rows first, then the suits they point to, then the bonuses of runes and
// armours, which like those of the suits end in the property table.
TEST_F(DataSetTest, EquipmentSuitsAndBonusesPointAtRealRows) {
  const json props = rowsOf<PropertyConf>();
  const json suits = rowsOf<SuitAttributeConf>();
  // Filled from all the equipment rows visited and compared as a whole after the loop.
  std::set<int> varieties;
  for (int id : {30001, 31001, 32001, 33001, 34001, 39001}) {
    auto t = WeaponsConfNew::create(id);
    const json eqRows = rows(*t);
    for (const auto& [eid, row] : eqRows.items()) {
      SCOPED_TRACE(eid);
      varieties.insert(static_cast<int>(jf::wholeAt(row, "varietyNum")));
      // Not every piece belongs to a suit, so the column may be absent. When present it must name
      // a suit row.
      if (row.contains("SuitAttribute")) {
        EXPECT_TRUE(suits.contains(ConfId(row["SuitAttribute"]).key()));
      }
      // "0" stands for no condition and is also the fallback for the column. Any other value may
      // name a main level, a main task step or a side task, and one match in the three tables is
      // enough.
      const std::string cond = jf::textAt(row, "unlockCondition", "0");
      if (cond != "0") {
        EXPECT_TRUE(rowsOf<PassMainConf>().contains(cond) || rowsOf<TaskStepConf>().contains(cond) ||
                    rowsOf<SideTaskConf>().contains(cond))
            << cond;
      }
    }
  }
  // An exact comparison: a missing variety fails as well as an extra one. Rows reached through
  // 34001 and 39001 must therefore also use one of these four numbers.
  EXPECT_EQ(varieties, (std::set<int>{30000, 31000, 32000, 33000}));
  for (const auto& [sid, suit] : suits.items()) {
    for (const json& piece : suit["suitForm"]) {
      // The pieces of one suit can come from different equipment tables, so the table is chosen
      // again from each piece's own id.
      auto t = WeaponsConfNew::create(piece);
      EXPECT_TRUE(rows(*t).contains(ConfId(piece).key())) << piece;
    }
    // Only the first bonus of each of the three lists is looked up.
    for (const char* list : {"suit2Attribute", "suit3Attribute", "suit4Attribute"})
      EXPECT_TRUE(props.contains(ConfId(suit[list][0]["attributeName"]).key())) << list;
  }
  // Shared by runes and armours, whose bonus entries name a row of the property table in
  // "property". An empty list passes, so this proves the references and not that bonuses are
  // present.
  auto bonusesExist = [&](const json& list) {
    for (const json& b : list) EXPECT_TRUE(props.contains(ConfId(b["property"]).key())) << b;
  };
  const json runes = rowsOf<RuneConf>();
  for (const auto& [id, row] : runes.items()) { bonusesExist(row["attribute"]); bonusesExist(row["enhanceAttribute"]); }
  const json prefixes = rowsOf<ArmorPrefixConf>();
  const json armours = rowsOf<ArmorConf>();
  for (const auto& [id, row] : armours.items()) {
    bonusesExist(row["attribute"]);
    // Prefix 0 means the armour has none, so it is not looked up.
    if (jf::numAt(row, "prefixId") != 0) {
      EXPECT_TRUE(prefixes.contains(ConfId(row["prefixId"]).key()));
    }
  }
}

// Visits the amulets of each class together with that class's gem table, and follows every amulet
// to its hero, skill, materials, gems and properties.
TEST_F(DataSetTest, AmuletsNameHeroesSkillsMaterialsAndGems) {
  const json heroes = rowsOf<RoleInitAttrsConf>();
  const json props = rowsOf<PropertyConf>();
  for (int c = 1; c <= 8; ++c) {
    auto t = AmuletConf::create(c);
    auto gems = GemsConf::create(c);
    const json gemRows = rows(*gems);
    const json amuletRows = rows(*t);
    for (const auto& [id, row] : amuletRows.items()) {
      SCOPED_TRACE(id);
      // The class worked out from the id must agree with the class whose table holds the row. An
      // id without a class gives an empty optional, which is unequal to every number and fails
      // too.
      EXPECT_EQ(AmuletConf::getClassById(id), c);
      EXPECT_TRUE(heroes.contains(ConfId(row["roleId"]).key()));
      auto skills = WeaponsSkillConf::createBySkillId(row["skill"]);
      EXPECT_TRUE(rows(*skills).contains(ConfId(row["skill"]).key()));
      // Only the first material list of the amulet is checked. The items are looked up through
      // ConfManager and not in one table.
      for (const json& m : row["materials"][0]) EXPECT_TRUE(ConfManager::getItemById(m["id"]).has_value()) << m;
      for (const json& g : row["gems"]) EXPECT_TRUE(gemRows.contains(ConfId(g["type"]).key()));
      // Two levels deep: one entry per step of advancement, each with its own list of properties.
      for (const json& level : row["advancedAttribute"])
        for (const json& b : level["properties"]) EXPECT_TRUE(props.contains(ConfId(b["property"]).key()));
    }
  }
}

TEST_F(DataSetTest, MissionsAttendantsAndRewardsPointAtRealRows) {
  const json heroes = rowsOf<RoleInitAttrsConf>();
  const json general = rowsOf<GeneralResourceConf>();
  // A reward may be a general resource, an item ConfManager knows or a normal item. The sources
  // are tried in that order, and the normal item table is loaded only when the first two have no
  // match.
  auto itemExists = [&](const json& id) {
    return general.contains(ConfId(id).key()) || ConfManager::getItemById(id).has_value() ||
           rowsOf<NormalItemConf>().contains(ConfId(id).key());
  };
  // Main steps and side tasks are kept as separate groups, so a follow-up task must be in the same
  // table as the task that names it. A main step followed by a side task fails.
  const json groups[] = {rowsOf<TaskStepConf>(), rowsOf<SideTaskConf>()};
  for (const json& group : groups) {
    for (const auto& [id, m] : group.items()) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(heroes.contains(ConfId(m["taskPublisher"]).key()));
      EXPECT_TRUE(heroes.contains(ConfId(m["taskDeliver"]).key()));
      for (const json& r : m["taskRewards"]) EXPECT_TRUE(itemExists(r["id"])) << r;
      if (m.contains("followTask")) {
        EXPECT_TRUE(group.contains(ConfId(m["followTask"]).key()));
      }
    }
  }
  const json skills = rowsOf<AttendantSkillConf>();
  const json attendants = rowsOf<AttendantAttrConf>();
  for (const auto& [id, a] : attendants.items()) {
    // There may be more skills than star level costs, but not fewer, so every cost entry has a
    // skill at the same index.
    EXPECT_GE(a["openSkill"].size(), a["starLevelItemNum"].size()) << id;
    for (const json& s : a["openSkill"]) EXPECT_TRUE(skills.contains(ConfId(s).key())) << s;
  }
  const json props = rowsOf<PropsConf>();
  for (const auto& [id, p] : props.items()) EXPECT_TRUE(jf::isNum(p["limit"])) << id;
  const json guide = rowsOf<GuideConf>();
  for (const auto& [id, g] : guide.items()) {
    // A guide step without a successor either lacks the column or holds an empty string. The
    // default turns the first case into the second, and both are skipped. Any other value must
    // name a guide row.
    const json next = g.value("behindId", json(""));
    if (!(next.is_string() && next.get<std::string>().empty())) {
      EXPECT_TRUE(guide.contains(ConfId(next).key()));
    }
  }
}

// ---- the columns each reader reads ----

enum class Kind { Text, Number, List, Flag, Any };

// A column a table's rows must hold and the kind of value expected in it. The name is a plain
// pointer, so it has to point at text that outlives the list, as the literals below do.
struct Column {
  const char* name;
  Kind kind;
};

// Text must not be empty, while a list may be. Any accepts every value except null and suits
// columns whose type differs between rows, such as an unlock condition stored as text or as a
// number.
bool ofKind(const json& v, Kind k) {
  switch (k) {
    case Kind::Text: return v.is_string() && !v.get_ref<const std::string&>().empty();
    case Kind::Number: return jf::isNum(v);
    case Kind::List: return v.is_array();
    case Kind::Flag: return v.is_boolean();
    case Kind::Any: return !v.is_null();
  }
  return false;
}

// Builds a list of tables with the columns expected in each, then checks every row in a single
// loop. The blocks after the loop compare some of those columns with each other and with other
// tables.
TEST_F(DataSetTest, EveryRowHoldsTheColumnsItsReadersRead) {
  using K = Kind;
  // The base set for ordinary items. Tables with more columns copy it and append to the copy, so
  // this list stays as it is.
  const std::vector<Column> item = {{"name", K::Text}, {"icon", K::Text}, {"quality", K::Number}, {"desc", K::Text}};
  const std::vector<Column> equipment = {{"name", K::Text}, {"icon", K::Text}, {"quality", K::Number},
                                         {"desc", K::Text}, {"clazz", K::Number}, {"varietyNum", K::Number},
                                         {"unlockCondition", K::Any}, {"hunterRank", K::Number},
                                         {"roleLevel", K::Number}, {"materials", K::List},
                                         {"weaponIcon", K::Text}, {"rareRank", K::Text}, {"rareLv", K::Number}};
  const std::vector<Column> armourRecipe = {{"name", K::Text}, {"icon", K::Text}, {"quality", K::Number},
                                            {"unlockCondition", K::Any}, {"hunterRank", K::Number},
                                            {"materials", K::List}};
  // The squad battle reads hits, hitTimes, atkType, skillType and chargeLv of every weapon skill.
  const std::vector<Column> weaponSkill = {{"name", K::Text},       {"icon", K::Text},      {"playerDesc", K::Text},
                                           {"hits", K::List},       {"hitTimes", K::Number}, {"atkType", K::Text},
                                           {"skillType", K::Text},  {"chargeLv", K::Number}};
  std::vector<std::tuple<std::string, std::unique_ptr<AbstractConf>, std::vector<Column>>> tables;
  // Takes ownership of the table. The pointer is moved along because a unique_ptr cannot be
  // copied.
  auto add = [&](std::string name, std::unique_ptr<AbstractConf> t, std::vector<Column> cols) {
    tables.emplace_back(std::move(name), std::move(t), std::move(cols));
  };
  add("PlayerExp", std::make_unique<PlayerExpConf>(),
      {{"experience", K::Number}, {"energyMax", K::Number}, {"levelMax", K::Number}, {"desc", K::Text}});
  add("PlayerIcons", std::make_unique<PlayerIconsConf>(), {{"icon", K::Text}});
  add("BuyEnergy", std::make_unique<BuyEnergyConf>(), {{"buyTimes", K::Number}, {"price", K::Number}});
  add("AttendantSkills", std::make_unique<AttendantSkillConf>(),
      {{"name", K::Text}, {"icon", K::Text}, {"playerDesc", K::Text}, {"subDesc", K::Text},
       {"trainItemNum", K::List}, {"variableValue", K::List}});
  add("Heroes", std::make_unique<RoleInitAttrsConf>(), {{"name", K::Text}, {"characterIcon", K::Text}});
  add("Materials", std::make_unique<MaterialsConf>(), item);
  // These tables name their picture column "image" where the ordinary items use "icon", so they
  // need a list of their own.
  const std::vector<Column> pictured = {{"name", K::Text}, {"image", K::Text}, {"quality", K::Number}, {"desc", K::Text}};
  add("ItemDebris", std::make_unique<ItemDebrisConf>(), pictured);
  add("PassiveDebris", std::make_unique<PassiveDebrisConf>(), pictured);
  add("RoleDebris", std::make_unique<RoleDebrisConf>(), pictured);
  add("MakeFormula", std::make_unique<MakeFormulaConf>(), pictured);
  add("MaskItem", std::make_unique<MaskItemConf>(), item);
  add("NormalItem", std::make_unique<NormalItemConf>(), item);
  add("GeneralResource", std::make_unique<GeneralResourceConf>(), item);
  add("Others", std::make_unique<OtherPropsConf>(), item);
  add("PassiveSkill", std::make_unique<PassiveSkillConf>(), {{"name", K::Text}, {"icon", K::Text}, {"desc", K::Text}});
  add("BaptizeStone", std::make_unique<BaptizeStoneConf>(), item);
  auto props = item;
  props.insert(props.end(), {{"limit", K::Number}, {"unlockCondition", K::Any}, {"Formula", K::List}});
  add("Prop", std::make_unique<PropsConf>(), props);
  auto runes = item;
  runes.insert(runes.end(), {{"unlockCondition", K::Any}, {"Formula", K::List}, {"attribute", K::List}});
  add("Rune", std::make_unique<RuneConf>(), runes);
  auto armour = item;
  armour.insert(armour.end(), {{"attribute", K::List}, {"prefixId", K::Number}});
  add("Armor", std::make_unique<ArmorConf>(), armour);
  add("HeavyHelmet", HeavyHelmetsConf::create(), armourRecipe);
  add("HeavyClothes", HeavyClothesConf::create(), armourRecipe);
  add("HeavyTrouser", HeavyTrouserConf::create(), armourRecipe);
  add("LightHelmets", LightHelmetsConf::create(), armourRecipe);
  add("LightClothes", LightClothesConf::create(), armourRecipe);
  add("LightTrouser", LightTrouserConf::create(), armourRecipe);
  for (int id : {30000, 31000, 32000, 33000, 34000, 39000})
    add("equipment " + std::to_string(id), WeaponsConfNew::create(id), equipment);
  for (int c = 1; c <= 8; ++c) {
    // A fresh copy for each class. Appending to one shared list would repeat the extra columns on
    // every pass.
    auto amulet = item;
    amulet.insert(amulet.end(), {{"roleId", K::Number}, {"skill", K::Number}, {"materials", K::List},
                                 {"gems", K::List}, {"advancedAttribute", K::List}});
    add("amulets " + std::to_string(c), AmuletConf::create(c), amulet);
    auto gem = item;
    gem.push_back({"advancedAttribute", K::List});
    add("gems " + std::to_string(c), GemsConf::create(c), gem);
    add("skills by id " + std::to_string(c), WeaponsSkillConf::createBySkillId(60000 + 100 * (c - 1)), weaponSkill);
    // A class may have no skill file of its own, and such a table must be left out: the loop below
    // requires every table in the list to load and to have rows. The tables found by skill id are
    // added without this condition.
    auto byClass = WeaponsSkillConf::create(c);
    if (!byClass->baseFiles().empty()) add("skills of class " + std::to_string(c), std::move(byClass), weaponSkill);
  }
  for (auto& [name, table, cols] : tables) {
    SCOPED_TRACE(name);
    const json all = rows(*table);
    EXPECT_FALSE(all.empty());
    // A failure names the table, the row and the column, and the loop goes on, so one run reports
    // all the wrong cells.
    for (const auto& [id, row] : all.items())
      for (const Column& c : cols) EXPECT_TRUE(ofKind(jf::get(row, c.name), c.kind)) << "row " << id << " column " << c.name;
  }

  // Cross-checks of those columns.
  const json icons = rowsOf<PlayerIconsConf>();
  // Together with the loop over 1 to 24 this shows that the keys are exactly those numbers.
  EXPECT_EQ(icons.size(), 24u);
  for (int k = 1; k <= 24; ++k) EXPECT_TRUE(icons.contains(std::to_string(k))) << "player icon " << k;
  // The energy panel reads the row of VIP level + 1 for every VIP level.
  const json energy = rowsOf<BuyEnergyConf>();
  // With three VIP rows the levels are 0, 1 and 2, so the energy table needs rows "1", "2" and
  // "3".
  for (std::size_t vip = 0; vip < rowsOf<VipPrivilegeConf>().size(); ++vip)
    EXPECT_TRUE(energy.contains(std::to_string(vip + 1))) << "energy purchases of VIP " << vip;
  const json heroLevels = rowsOf<HunterExpConf>();
  const json playerLevels = rowsOf<PlayerExpConf>();
  // The hero cap of each player level must itself be a row of the hero level table, otherwise a
  // hero could be raised to a level without data.
  for (const auto& [lv, row] : playerLevels.items())
    EXPECT_TRUE(heroLevels.contains(ConfId(row["levelMax"]).key())) << "level " << lv << " caps heroes at a level without a row";
  const json attendantSkills = rowsOf<AttendantSkillConf>();
  // The two lists are read side by side by index, so their lengths have to match.
  for (const auto& [id, row] : attendantSkills.items())
    EXPECT_EQ(row["variableValue"].size(), row["trainItemNum"].size()) << "attendant skill " << id;
}

TEST_F(DataSetTest, CraftIngredientsAndUnlockTasksNameRealRows) {
  const json materials = rowsOf<MaterialsConf>();
  const json props = rowsOf<PropsConf>();
  const json main = rowsOf<TaskStepConf>(), side = rowsOf<SideTaskConf>(), levels = rowsOf<PassMainConf>();
  // Accepts a condition stored as text or as a number: text is used as it stands, a number becomes
  // its key form. "0" means no condition, and any other value must be found in one of the three
  // task tables.
  auto taskExists = [&](const json& cond) {
    const std::string c = cond.is_string() ? cond.get<std::string>() : ConfId(cond).key();
    return c == "0" || main.contains(c) || side.contains(c) || levels.contains(c);
  };
  // Stricter than the reward check: a crafting ingredient has to be in the materials table itself.
  // The text in where only serves the failure message.
  auto materialsExist = [&](const std::string& where, const json& list) {
    for (const json& m : list) EXPECT_TRUE(materials.contains(ConfId(m["id"]).key())) << where << ": material " << m;
  };
  // Everything that is made from a material list and has an unlock condition. The weapon tables
  // and the six armour recipe tables share both columns, so one loop covers them.
  std::vector<std::pair<std::string, std::unique_ptr<AbstractConf>>> made;
  for (int id : {30000, 31000, 32000, 33000, 34000, 39000}) made.emplace_back("equipment", WeaponsConfNew::create(id));
  made.emplace_back("HeavyHelmet", HeavyHelmetsConf::create());
  made.emplace_back("HeavyClothes", HeavyClothesConf::create());
  made.emplace_back("HeavyTrouser", HeavyTrouserConf::create());
  made.emplace_back("LightHelmets", LightHelmetsConf::create());
  made.emplace_back("LightClothes", LightClothesConf::create());
  made.emplace_back("LightTrouser", LightTrouserConf::create());
  for (auto& [name, t] : made) {
    const json all = rows(*t);
    for (const auto& [id, row] : all.items()) {
      materialsExist(name + " " + id, row["materials"]);
      EXPECT_TRUE(taskExists(row["unlockCondition"])) << name << " " << id << ": " << row["unlockCondition"];
    }
  }
  for (const auto& [id, row] : props.items()) {
    EXPECT_TRUE(taskExists(row["unlockCondition"])) << "prop " << id;
    for (const json& f : row["Formula"]) {
      // A formula may use materials, other props or both. An absent list counts as empty. The
      // ingredients in the second list are looked up in the prop table itself, since props can be
      // made from props.
      for (const json& m : f.value("composeMaterial", json::array()))
        EXPECT_TRUE(materials.contains(ConfId(m["composeMaterialId"]).key())) << "prop " << id << ": " << m;
      for (const json& p : f.value("composeItem", json::array()))
        EXPECT_TRUE(props.contains(ConfId(p["composeItemId"]).key())) << "prop " << id << ": " << p;
    }
  }
  const json runes = rowsOf<RuneConf>();
  for (const auto& [id, row] : runes.items()) {
    EXPECT_TRUE(taskExists(row["unlockCondition"])) << "rune " << id;
    // Unlike a prop's formula, whose entries hold lists of ingredients, a rune's formula is the
    // list of materials itself.
    for (const json& m : row["Formula"])
      EXPECT_TRUE(materials.contains(ConfId(m["composeMaterialId"]).key())) << "rune " << id << ": " << m;
  }
}

// Checks the four positions of the first battle: each row's class decides the skill table, and its
// weapon must be of the same class.
TEST_F(DataSetTest, FirstBattleHeroesNameTheirSkillsAndWeapons) {
  const json first = rowsOf<FirstBattleConf>();
  // One weapon table serves all four positions, so each initial weapon has to be found in it
  // whatever the hero's class.
  auto mainHand = WeaponsConfNew::create(1);
  const json weapons = rows(*mainHand);
  for (int pos = 1; pos <= 4; ++pos) {
    SCOPED_TRACE("position " + std::to_string(pos));
    const std::string key = std::to_string(pos);
    ASSERT_TRUE(first.contains(key));
    const json& row = first[key];
    const long long clazz = jf::wholeAt(row, "clazz");
    // The class goes into the skill id below, so it must be within 1 to 8 first. Class 3, for
    // example, gives 60000 + 100 * 2 = 60200.
    ASSERT_GE(clazz, 1);
    ASSERT_LE(clazz, 8);
    auto skillTable = WeaponsSkillConf::createBySkillId(60000 + 100 * (clazz - 1));
    const json skills = rows(*skillTable);
    for (int slot = 1; slot <= 4; ++slot) {
      // A slot without a skill holds 0 and not nothing: the skill and its level must be numbers in
      // all four slots, and only a skill other than 0 is looked up.
      const json skill = jf::get(row, "skill" + std::to_string(slot));
      ASSERT_TRUE(jf::isNum(skill)) << "skill" << slot;
      EXPECT_TRUE(jf::isNum(jf::get(row, "skillLevel" + std::to_string(slot)))) << "skillLevel" << slot;
      if (jf::num(skill) != 0) {
        EXPECT_TRUE(skills.contains(ConfId(skill).key())) << skill;
      }
    }
    const std::string weapon = ConfId(jf::get(row, "initialWeapon")).key();
    ASSERT_TRUE(weapons.contains(weapon)) << weapon;
    EXPECT_EQ(jf::wholeAt(weapons[weapon], "clazz"), clazz);
    // Must hold before the next line takes the first entry.
    ASSERT_TRUE(weapons[weapon]["spineName"].is_array());
    EXPECT_TRUE(weapons[weapon]["spineName"][0].is_string());
  }
}

// Compares the ids a player owns in the login fixture with the shipped tables, so a change to
// either side that leaves them apart fails here. The sections read directly from the reply must be
// present, because it is const.
TEST_F(DataSetTest, TheLoginFixtureNamesRowsThatExist) {
  const json login = datatest::loginFixture();
  // For sections stored as id to amount: only the id is checked, the amount is ignored.
  auto keysIn = [](const json& owned, const json& table, const std::string& what) {
    for (const auto& [id, n] : owned.items()) EXPECT_TRUE(table.contains(id)) << what << " " << id;
  };
  keysIn(login["materials"], rowsOf<MaterialsConf>(), "material");
  keysIn(login["props"], rowsOf<PropsConf>(), "prop");
  keysIn(login["baptizeStones"], rowsOf<BaptizeStoneConf>(), "baptize stone");
  keysIn(login["otherProps"], rowsOf<OtherPropsConf>(), "valuable");
  const json runes = rowsOf<RuneConf>();
  // The key only tells one owned rune from another. The table row is named by "type", and the same
  // holds for armours and amulets below.
  for (const auto& [key, r] : login["runes"].items()) EXPECT_TRUE(runes.contains(ConfId(r["type"]).key())) << "rune " << key;
  const json armours = rowsOf<ArmorConf>(), prefixes = rowsOf<ArmorPrefixConf>();
  for (const auto& [key, a] : login["armors"].items()) {
    EXPECT_TRUE(armours.contains(ConfId(a["type"]).key())) << "armour " << key;
    if (jf::numAt(a, "prefixId") != 0) {
      EXPECT_TRUE(prefixes.contains(ConfId(a["prefixId"]).key())) << "armour " << key;
    }
  }
  for (const auto& [key, a] : login["amulets"].items()) {
    // The class is read from the amulet id. An id without a class falls back to 0, which lies
    // outside the classes 1 to 8.
    auto t = AmuletConf::create(AmuletConf::getClassById(a["type"]).value_or(0));
    EXPECT_TRUE(rows(*t).contains(ConfId(a["type"]).key())) << "amulet " << key;
  }
  // Equipment is nested by slot and then by owned piece, and the piece's equipmentId chooses the
  // table and names the row.
  for (const auto& [slot, pieces] : login["equipment"].items())
    for (const auto& [key, piece] : pieces.items()) {
      auto t = WeaponsConfNew::create(piece["equipmentId"]);
      EXPECT_TRUE(rows(*t).contains(ConfId(piece["equipmentId"]).key())) << slot << " " << key;
    }
  const json heroes = rowsOf<RoleInitAttrsConf>();
  for (const auto& [id, hero] : login["roles"].items()) {
    SCOPED_TRACE("hero " + id);
    ASSERT_TRUE(heroes.contains(id));
    // The weapon skills of the hero's class (hero 10 is of class 4).
    const long long clazz = jf::wholeAt(heroes[id], "clazz", std::stoll(id));
    // The table follows the class and not the hero id: hero 10 of class 4 uses 60000 + 100 * 3 =
    // 60300, where its id would have given 60900.
    auto skills = WeaponsSkillConf::createBySkillId(60000 + 100 * (clazz - 1));
    const json own = rows(*skills);
    const json acquired = jf::obj(jf::get(hero, "acquiredSkills"));
    const json selected = jf::obj(jf::get(hero, "selectedWeaponSkills"));
    for (const auto& [s, lv] : acquired.items()) EXPECT_TRUE(own.contains(s)) << s;
    // Slots hold the skill id as their value, while the acquired skills above have it as their
    // key. Values of 0 or less are empty slots.
    for (const auto& [slot, s] : selected.items())
      if (jf::num(s) > 0) {
        EXPECT_TRUE(own.contains(ConfId(s).key())) << s;
      }
  }
  const json attendants = rowsOf<AttendantAttrConf>(), attendantSkills = rowsOf<AttendantSkillConf>();
  for (const auto& [id, a] : login["attendants"].items()) {
    EXPECT_TRUE(attendants.contains(id)) << "attendant " << id;
    const json learned = jf::obj(jf::get(a, "attendantSkills"));
    for (const auto& [s, parts] : learned.items()) EXPECT_TRUE(attendantSkills.contains(s)) << s;
  }
  const json icons = rowsOf<PlayerIconsConf>();
  // The reply stores the icon value itself and not the row id, so the rows have to be searched for
  // it.
  bool iconListed = false;
  for (const auto& [k, row] : icons.items()) iconListed = iconListed || row["icon"] == login["icon"];
  EXPECT_TRUE(iconListed) << login["icon"];
  const json guide = rowsOf<GuideConf>();
  // 0 means that no guide step is named, so it needs no row.
  EXPECT_TRUE(jf::num(login["guideId"]) == 0 || guide.contains(ConfId(login["guideId"]).key()));
  const json main = rowsOf<TaskStepConf>(), side = rowsOf<SideTaskConf>();
  for (const auto& [id, m] : login["mission"]["mainMission"].items()) EXPECT_TRUE(main.contains(id)) << id;
  for (const auto& [id, m] : login["mission"]["feederMission"].items()) EXPECT_TRUE(side.contains(id)) << id;
  EXPECT_TRUE(rowsOf<PlayerExpConf>().contains(ConfId(login["lv"]).key()));
}

// Monster teams, monsters, their map skills and the cards: the columns the game reads, and every
// id they name has its row. A team's fighters are monster1, monster2, ... (the map reads
// monster1 and level1); a monster's map skills are its `skill` list.
TEST_F(DataSetTest, MonsterTeamsMonstersSkillsAndCardsNameRowsThatExist) {
  const json teams = rowsOf<MonsterTeam1Conf>();
  const json monsters = rowsOf<Monster1Conf>();
  auto skillTable = MonsterSkillConf::create();
  const json skills = rows(*skillTable);
  const json passives = rowsOf<PassiveSkillConf>();
  const json scopes = rowsOf<ReleaseScopeConf>();
  const json pointTypes = rowsOf<EventPointTreeConf>();
  const json eventTiles = rowsOf<EventTileConf>();
  // A null id, as an empty reference gives, counts as not found and never reaches ConfId.
  auto has = [](const json& table, const json& id) { return !id.is_null() && table.contains(ConfId(id).key()); };
  for (const auto& [id, team] : teams.items()) {
    SCOPED_TRACE("team " + id);
    EXPECT_TRUE(ofKind(jf::get(team, "name"), Kind::Text));
    EXPECT_TRUE(jf::isNum(jf::get(team, "monster1")));
    EXPECT_FALSE(team.contains("monsters")) << "a column no reader reads";
    // Fighters are numbered from 1 without gaps, and the loop ends at the first number that is
    // absent. With monster1, monster2 and monster4 only the first two would be checked. Each
    // fighter needs a level of the same number.
    for (int k = 1; team.contains("monster" + std::to_string(k)); ++k) {
      EXPECT_TRUE(has(monsters, team["monster" + std::to_string(k)])) << "monster" << k << " " << team["monster" + std::to_string(k)];
      EXPECT_TRUE(jf::isNum(jf::get(team, "level" + std::to_string(k)))) << "level" << k;
    }
  }
  // Collects the buff names met while walking the passive skills, so that the list after the loop
  // can prove each expected one is carried by some shipped skill.
  std::set<std::string> processors;
  for (const auto& [id, m] : monsters.items()) {
    SCOPED_TRACE("monster " + id);
    for (const char* c : {"name", "spineName"}) EXPECT_TRUE(ofKind(jf::get(m, c), Kind::Text)) << c;
    for (const char* c : {"hpMax", "pAtk", "def", "size"}) EXPECT_TRUE(ofKind(jf::get(m, c), Kind::Number)) << c;
    EXPECT_FALSE(m.contains("skills")) << "a column no reader reads (the map skills are `skill`)";
    ASSERT_TRUE(ofKind(jf::get(m, "skill"), Kind::List));
    for (const json& s : m["skill"]) EXPECT_TRUE(has(skills, s)) << "skill " << s;
  }
  for (const auto& [id, s] : skills.items()) {
    SCOPED_TRACE("monster skill " + id);
    if (jf::wholeAt(s, "skillClass") != 5) continue;  // only passive skills carry map triggers
    ASSERT_TRUE(ofKind(jf::get(s, "hits"), Kind::List));
    for (const json& h : s["hits"]) {
      EXPECT_TRUE(jf::isNum(jf::get(h, "stage")));
      EXPECT_TRUE(jf::isNum(jf::get(h, "counter")));
      EXPECT_TRUE(has(scopes, jf::get(h, "releaseScope"))) << h;
      ASSERT_TRUE(ofKind(jf::get(h, "buffs"), Kind::List));
      for (const json& b : h["buffs"]) {
        // Stops the test if the row is missing, because the next line indexes the const table with
        // this id.
        ASSERT_TRUE(has(passives, jf::get(b, "buffType"))) << b;
        // The name of the passive row, and not its id, decides which further columns of the buff
        // are read and so which references are checked below.
        const std::string name = jf::textAt(passives[ConfId(b["buffType"]).key()], "name");
        processors.insert(name);
        // For these three the buff's value is the id of a monster team, although the same column
        // is not checked for other buffs.
        if (name == "SummonUnit" || name == "SummonTemporaryUnit" || name == "SwitchBody") {
          EXPECT_TRUE(has(teams, jf::get(b, "value"))) << name << " names the team " << jf::get(b, "value");
        }
        if (name == "AddSummonerValue") {
          // Here the team is the first entry of a list, so the list must be there and not be empty
          // before it is read.
          const json c = jf::get(b, "const");
          EXPECT_TRUE(c.is_array() && !c.empty() && has(teams, c[0])) << name << " counts the team " << c;
        }
        if (name == "PutCrossBoom" || name == "PutTrap") {
          EXPECT_TRUE(has(pointTypes, jf::get(b, "eventType"))) << name;
          EXPECT_TRUE(has(eventTiles, jf::get(b, "eventTile"))) << name;
        }
      }
    }
  }
  // The monster skill processors the shipped monsters carry: all of them.
  for (const char* name : {"PutCrossBoom", "PutTrap", "SummonUnit", "SummonTemporaryUnit", "AddAroundValue",
                           "SwitchBody", "TransferWalk", "AddSummonerValue", "IceWalker", "FireWalker", "NormalDmg",
                           "IceDmg", "FireDmg", "ElectricDmg", "ReboundElementSkill", "IceDmgResist", "FireResist",
                           "ElectricDmgResist", "ElementDmgResist", "CannotFrozen", "CannotParalysis",
                           "CannotBeControl", "FollowUpMove", "LockNightField", "CannotMove"})
    EXPECT_TRUE(processors.count(name)) << name;
  // Kill missions name a team.
  for (const json& group : {rowsOf<TaskStepConf>(), rowsOf<SideTaskConf>()})
    for (const auto& [id, m] : group.items())
      for (const json& c : m["completeCondition"])
        if (jf::wholeAt(c, "completeVariety") == 1) {
          EXPECT_TRUE(has(teams, jf::get(c, "id"))) << "mission " << id;
        }

  // Cards: the card kind, and the suffix, skills, use effect and back side when set (0 is none).
  const json cards = rowsOf<AllCardsConf>();
  const json kinds = rowsOf<CardVarietyConf>(), suffixes = rowsOf<SuffixVarietyConf>();
  const json active = rowsOf<ActiveSkillConf>(), effects = rowsOf<UseEffectConf>();
  for (const auto& [id, card] : cards.items()) {
    SCOPED_TRACE("card " + id);
    EXPECT_TRUE(has(kinds, jf::get(card, "cardVariety"))) << jf::get(card, "cardVariety");
    // Pairs each optional column with the table it points to. The pointers avoid copying whole
    // tables and stay valid because the tables are locals of this test. A back side is itself a
    // card, so that column points into the table being walked.
    const std::pair<const char*, const json*> refs[] = {{"cardSuffix", &suffixes}, {"defaultPassive", &passives},
                                                        {"defaultActive", &active}, {"useEffect", &effects},
                                                        {"backside", &cards}};
    for (const auto& [column, table] : refs) {
      const json v = jf::get(card, column);
      // The column must hold a number even when nothing is set: 0 passes as none, while an absent
      // column fails.
      EXPECT_TRUE(jf::isNum(v)) << column;
      if (jf::num(v) != 0) {
        EXPECT_TRUE(has(*table, v)) << column << " " << v;
      }
    }
  }
}

}  // namespace
