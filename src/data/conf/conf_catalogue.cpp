/*
 * Turns a class number, an item id or a file number into a table object that knows which JSON file
 * to read but has not read it yet. A typical create() converts its argument with confNumber,
 * classOf or fileNumber and passes a title and path to choose(); an argument that selects nothing
 * still gives an object, just one without an entry, so callers test load() and dictionary() rather
 * than the pointer. ConfManager builds on this: it maps an item id to its band, makes the table
 * and, in getItemById, loads it, copies the row and unloads it. WeaponsMouldConfCache instead
 * keeps its loaded tables until purge().
 */
#include "data/conf/conf_catalogue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/sys/json_util.h"

using nlohmann::json;

std::optional<double> confNumber(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE from an
  // earlier call would make a good number look out of range.
  errno = 0;
  double d = std::strtod(s.c_str(), &end);
  // The end pointer must reach the last character, so "12abc" is refused rather than read as 12.
  // The isfinite test is needed because strtod accepts the words "inf" and "nan" as complete
  // numbers.
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(d)) return std::nullopt;
  return d;
}

namespace {

// Weapon class 1..8 of a value that is converted to a number first.
std::optional<int> classOf(const json& v) {
  auto d = confNumber(v);
  // Comparing with the floor turns fractions away, so 2.5 selects no class instead of being cut to
  // 2. The range test lets callers index an eight-entry array with class - 1.
  if (!d || *d != std::floor(*d) || *d < 1 || *d > 8) return std::nullopt;
  return static_cast<int>(*d);
}

struct TitledFile {
  const char* path;
  const char* title;
};

}  // namespace

std::unique_ptr<AmuletConf> AmuletConf::create(const json& weaponClass) {
  static const TitledFile files[8] = {
      {"conf/AmuletBigSword.json", "大剑护石表"},    {"conf/AmuletBow.json", "弓箭护石表"},
      {"conf/AmuletDoubleKnife.json", "双刀护石表"}, {"conf/AmuletHandSword.json", "片手护石表"},
      {"conf/AmuletSpear.json", "长枪护石表"},       {"conf/AmuletCannon.json", "重弩护石表"},
      {"conf/AmuletHammer.json", "大锤护石表"},      {"conf/AmuletKatana.json", "太刀护石表"}};
  auto t = std::make_unique<AmuletConf>();
  // The array is in class order: class 3 takes index 2, the double-knife file.
  if (auto c = classOf(weaponClass)) t->choose(files[*c - 1].title, files[*c - 1].path);
  return t;
}

std::optional<int> AmuletConf::getClassById(const json& amuletId) {
  auto d = confNumber(amuletId);
  if (!d || *d < 60000 || *d >= 60800) return std::nullopt;
  // The cast drops the fraction: 60250 gives 250 / 100 = 2.5, cut to 2, plus 1 is class 3. The
  // range check above keeps the result within 1..8.
  return static_cast<int>((*d - 60000) / 100) + 1;
}

void AmuletConf::completeGemsData() {
  json* dict = mutableDictionary();
  if (!dict) return;
  for (auto& [id, row] : dict->items()) {
    if (!row.is_object()) continue;
    // The copy has to come before `gems` is emptied, or the table's values are lost. For the same
    // reason this runs once per load: a second call would copy the emptied list over `gemsData`.
    row["gemsData"] = row.contains("gems") ? row["gems"] : json::array();
    row["gems"] = json::array();
  }
}

std::unique_ptr<WeaponsConfNew> WeaponsConfNew::create(const json& equipmentId) {
  auto t = std::make_unique<WeaponsConfNew>();
  auto d = confNumber(equipmentId);
  if (!d) return t;
  // Each test relies on the ones before it having failed, so the order of the bounds matters.
  // 32500 fails the first two and takes the upper-body table; from 40000 on no entry is chosen.
  if (*d < 31000) t->choose("主手武器表", "conf/MHandEquipment.json");
  else if (*d < 32000) t->choose("副手武器表", "conf/OffHandEquipment.json");
  else if (*d < 33000) t->choose("上身装备表", "conf/UBodyEquipment.json");
  else if (*d < 34000) t->choose("玩具装备表", "conf/ToyEquipment.json");
  else if (*d < 39000) t->choose("传奇装备表", "conf/LengendEquipment.json");
  else if (*d < 40000) t->choose("套装装备表", "conf/SuitEquipment.json");
  return t;
}

std::optional<double> WeaponsConfNew::getClassById(const json& equipmentId) {
  auto d = confNumber(equipmentId);
  // Returns the id and not a class, unlike the methods of the same name in AmuletConf and
  // GemsConf, because create() here picks its file by id band.
  if (!d || *d < 30000 || *d > 39999) return std::nullopt;
  return d;
}

std::unique_ptr<GemsConf> GemsConf::create(const json& weaponClass) {
  auto t = std::make_unique<GemsConf>();
  // The class is already an int here, so the name has no decimal part: 3 and "3" both give
  // conf/Gems_3.json.
  if (auto c = classOf(weaponClass)) t->choose("宝石表", "conf/Gems_" + std::to_string(*c) + ".json");
  return t;
}

std::optional<int> GemsConf::getClassById(const json& gemId) {
  auto d = confNumber(gemId);
  if (!d || *d < 70000 || *d >= 70800) return std::nullopt;
  return static_cast<int>((*d - 70000) / 100) + 1;
}

std::unique_ptr<WeaponsMakeConf> WeaponsMakeConf::create(const json& weaponClass) {
  static const TitledFile files[8] = {{"conf/BigswordMaked.json", "大剑武器打造"},
                                      {"conf/BowMaked.json", "弓箭武器打造"},
                                      {"conf/DoubleknifeMaked.json", "双刀武器打造"},
                                      {"conf/HandSwordMaked.json", "片手武器打造"},
                                      {"conf/SpearMaked.json", "长枪武器打造"},
                                      {nullptr, nullptr},
                                      {nullptr, nullptr},
                                      {"conf/KatanaMaked.json", "太刀武器打造"}};
  auto t = std::make_unique<WeaponsMakeConf>();
  if (!weaponClass.is_number()) return t;  // compared with the numbers, never converted
  double d = weaponClass.get<double>();
  // Repeats the checks of classOf without its text conversion: the number 3 passes, while the text
  // "3" has already been turned away above.
  if (d != std::floor(d) || d < 1 || d > 8) return t;
  const TitledFile& f = files[static_cast<int>(d) - 1];
  // Classes 6 and 7 have empty slots that keep class 8 at index 7; the path test leaves those two
  // classes without an entry.
  if (f.path) t->choose(f.title, f.path);
  return t;
}

std::unique_ptr<WeaponsMouldConf> WeaponsMouldConf::create(const json& weaponClass) {
  static const TitledFile files[8] = {{"conf/BigswordMould.json", "大剑武器模具"},
                                      {"conf/BowMould.json", "弓箭武器模具"},
                                      {"conf/DoubleknifeMould.json", "双刀武器模具"},
                                      {"conf/HandSwordMould.json", "片手武器模具"},
                                      {"conf/SpearMould.json", "长枪武器模具"},
                                      {nullptr, nullptr},
                                      {nullptr, nullptr},
                                      {"conf/KatanaMould.json", "太刀武器模具"}};
  auto t = std::make_unique<WeaponsMouldConf>();
  if (auto c = classOf(weaponClass)) {
    const TitledFile& f = files[*c - 1];
    if (f.path) t->choose(f.title, f.path);
  }
  return t;
}

// The bands do not follow class order, so the class cannot be computed from the id: 12150 is class
// 3, 12250 is class 2, 12350 is class 5 and 12450 is class 4. Ids 12500 to 12699 give no class,
// and create() has no file for classes 6 and 7 either.
std::optional<int> WeaponsMouldConf::getClassByMouldId(const json& mouldId) {
  auto d = confNumber(mouldId);
  if (!d) return std::nullopt;
  const double v = *d;
  if (v < 12000) return std::nullopt;
  if (v < 12100) return 1;
  if (v < 12200) return 3;
  if (v < 12300) return 2;
  if (v < 12400) return 5;
  if (v < 12500) return 4;
  if (v < 12700) return std::nullopt;
  if (v < 12800) return 8;
  return std::nullopt;
}

std::unique_ptr<WeaponsSkillConf> WeaponsSkillConf::create(const json& weaponClass) {
  auto t = std::make_unique<WeaponsSkillConf>();
  // An invalid class becomes 0 and ends in the default branch, as do classes 4, 6, 7 and 8. File
  // numbers differ from class numbers: class 5 reads RoleSkill_3 and class 3 reads RoleSkill_4.
  switch (classOf(weaponClass).value_or(0)) {
    case 1: t->choose("大剑武器技能", "conf/RoleSkill_1.json"); break;
    case 2: t->choose("弓箭武器技能", "conf/RoleSkill_2.json"); break;
    case 5: t->choose("长枪武器技能", "conf/RoleSkill_3.json"); break;
    case 3: t->choose("双刀武器技能", "conf/RoleSkill_4.json"); break;
    default: break;
  }
  return t;
}

std::unique_ptr<WeaponsSkillConf> WeaponsSkillConf::createBySkillId(const json& skillId) {
  static const TitledFile files[8] = {{"conf/BigSwordSkills-NEW.json", "大剑武器技能"},
                                      {"conf/BowSkills-NEW.json", "弓箭武器技能"},
                                      {"conf/DoubleKnifeSkills-NEW.json", "双刀武器技能"},
                                      {"conf/HandSwordSkills.json", "片手武器技能"},
                                      {"conf/SpearSkills-NEW.json", "长枪武器技能"},
                                      {"conf/CannonSkills.json", "重炮武器技能"},
                                      {"conf/HammerSkills.json", "大锤武器技能"},
                                      {"conf/KatanaSkills.json", "太刀武器技能"}};
  auto t = std::make_unique<WeaponsSkillConf>();
  auto d = confNumber(skillId);
  if (!d || *d >= 60800) return t;
  // Ids below 60000 share band 0 with 60000 to 60099. 60435 gives 4.35, cut to 4, the spear file;
  // the bound of 60800 above keeps the index at 7 or less.
  int band = *d < 60000 ? 0 : static_cast<int>((*d - 60000) / 100);
  t->choose(files[band].title, files[band].path);
  return t;
}

// Answers for whatever it is given: a value that is not a number, or an id outside 60000 to 60799,
// falls back to class 1. Inside the bands 60720 gives 7 + 1 = 8. Note that createBySkillId()
// chooses no file from 60800 on, while this still says 1.
int WeaponsSkillConf::getClassIdBySkillId(const json& skillId) {
  auto d = confNumber(skillId);
  if (!d || *d >= 60800) return 1;
  if (*d < 60000) return 1;
  return static_cast<int>((*d - 60000) / 100) + 1;
}

std::unique_ptr<RoleTalentConf> RoleTalentConf::create(const json& weaponClass) {
  static const TitledFile files[8] = {{"conf/TalentBigSword.json", "大剑武器技能"},
                                      {"conf/TalentBow.json", "弓箭武器技能"},
                                      {"conf/TalentBow.json", "双刀武器技能"},
                                      {"conf/TalentHandSword.json", "片手武器技能"},
                                      {"conf/TalentSpear.json", "长枪武器技能"},
                                      {"conf/TalentCannon.json", "重炮武器技能"},
                                      {"conf/TalentHammer.json", "大锤武器技能"},
                                      {"conf/TalentKatana.json", "太刀武器技能"}};
  auto t = std::make_unique<RoleTalentConf>();
  if (auto c = classOf(weaponClass)) t->choose(files[*c - 1].title, files[*c - 1].path);
  return t;
}

namespace {
// N as written into a path: decimal digits of a whole number, or the caller's text when it
// is made of digits only (anything else could lead outside conf/ and selects no file).
std::optional<std::string> fileNumber(const json& n) {
  std::string s = n.is_string() ? n.get<std::string>() : (n.is_number() ? tw::idText(n) : "");
  // The text is kept as given, leading zeros included, so "007" names map_007.json and not
  // map_7.json.
  if (s.empty() || s.size() > 12) return std::nullopt;
  for (char ch : s)
    if (ch < '0' || ch > '9') return std::nullopt;
  return s;
}
}  // namespace

std::unique_ptr<MapConf> MapConf::create(const json& n) {
  auto t = std::make_unique<MapConf>();
  if (auto s = fileNumber(n)) t->choose("地图 " + *s, "conf/map_" + *s + ".json");
  return t;
}

std::unique_ptr<TaskEliteConf> TaskEliteConf::create(const json& n) {
  auto t = std::make_unique<TaskEliteConf>();
  if (auto s = fileNumber(n)) t->choose("精英任务", "conf/Task_Elite_" + *s + ".json");
  return t;
}

std::unique_ptr<TasksConf> TasksConf::create(const json& n) {
  auto t = std::make_unique<TasksConf>();
  if (auto s = fileNumber(n)) {
    t->choose("村长任务", "conf/Task_Main_" + *s + ".json");
    // Both entries use the same number: for 3 they are Task_Main_3.json and Task_important_3.json.
    // The constant field lets a reader tell which file a row came from.
    t->addBaseEntry(
        ConfEntry{"紧急任务", "conf/Task_important_" + *s + ".json", json{{"emergency", true}}});
  }
  return t;
}

// The argument is ignored here and in the next two create() methods: whatever id is passed, the
// same file is chosen.
std::unique_ptr<MonstersConf> MonstersConf::create(const json&) {
  auto t = std::make_unique<MonstersConf>();
  t->choose("怪物表_村长2", "conf/Monster1.json");
  return t;
}

std::unique_ptr<MonsterTeamConf> MonsterTeamConf::create(const json&) {
  auto t = std::make_unique<MonsterTeamConf>();
  t->choose("怪物队伍1", "conf/MonsterTeam_Main_1.json");
  return t;
}

std::unique_ptr<MonsterSkillConf> MonsterSkillConf::create(const json&) {
  auto t = std::make_unique<MonsterSkillConf>();
  t->choose("非4格怪物技能", "conf/MonsterSkillSmall-NEW.json");
  return t;
}

WeaponsMouldConfCache& WeaponsMouldConfCache::getInstance() {
  static WeaponsMouldConfCache c;
  return c;
}

WeaponsMouldConf& WeaponsMouldConfCache::getConf(const json& weaponClass) {
  std::string key = tw::idText(weaponClass);
  auto it = confs_.find(key);
  if (it != confs_.end()) return *it->second;
  // create() receives the key text instead of the caller's value, which works because classOf
  // converts text to a number.
  auto t = WeaponsMouldConf::create(json(key));
  t->load();
  // The map owns the table through a pointer, so later insertions leave this reference valid.
  // purge() destroys the tables, and references must not be kept across it.
  return *confs_.emplace(key, std::move(t)).first->second;
}

void WeaponsMouldConfCache::purge() {
  for (auto& [k, t] : confs_) t->unload();
  confs_.clear();
}

ConfManager& ConfManager::getInstance() {
  static ConfManager m;
  return m;
}

std::unique_ptr<AbstractConf> ConfManager::getConfById(const json& itemId) {
  auto d = confNumber(itemId);
  if (!d) return nullptr;
  const double v = *d;
  if (v > 10000 && v <= 19999) return std::make_unique<MaterialsConf>();
  if (v > 20000 && v <= 20999) return std::make_unique<PropsConf>();
  if (v > 21000 && v <= 21999) return std::make_unique<BaptizeStoneConf>();
  // Dereferencing the optional is sound because getClassById accepts exactly the range tested on
  // this line.
  if (v >= 30000 && v <= 39999) return WeaponsConfNew::create(*WeaponsConfNew::getClassById(v));
  if (v > 40000 && v <= 40999) return std::make_unique<RuneConf>();
  if (v >= 50000 && v <= 50999) return std::make_unique<ArmorConf>();
  if (v >= 51000 && v <= 51999) return std::make_unique<ArmorPrefixConf>();
  if (v >= 60000 && v <= 69999) {
    // The band is wider than the ids that have a class: 60900 gives no class, so create() gets
    // null and returns an amulet table without a file, not nullptr. The gem band below works the
    // same way from 70800 on.
    auto c = AmuletConf::getClassById(v);
    return AmuletConf::create(c ? json(*c) : json());
  }
  if (v >= 70000 && v <= 79999) {
    auto c = GemsConf::getClassById(v);
    return GemsConf::create(c ? json(*c) : json());
  }
  return nullptr;
}

std::optional<json> ConfManager::getItemById(const json& itemId) {
  auto t = getConfById(itemId);
  if (!t || !t->load()) return std::nullopt;
  std::optional<json> out;
  if (t->dictionary()) {
    // The row is copied out while the table is loaded, since the pointer refers to data of an
    // object that ends with this call.
    if (const json* row = t->get(ConfId(itemId))) out = *row;
  }
  t->unload();
  return out;
}
