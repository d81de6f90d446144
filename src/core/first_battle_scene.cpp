/*
 * Builds the two teams of the first battle from configuration tables and hands them to the battle
 * factory. create fixes the order: the left team, then loadEnemyRows, which fills mosterTeamData,
 * then the right team made from those rows, and last the stage. Missing or unfit rows are skipped,
 * so a team can come out short or empty instead of stopping the build.
 */
#include "core/first_battle_scene.h"

#include "battle/battle_factory.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/scene/director.h"

namespace {
using json = nlohmann::json;

bool isEmptyText(const json& v) { return v.is_string() && v.get<std::string>().empty(); }
}  // namespace

std::string FirstBattleScene::skeletonOfClass(const json& clazz) {
  if (!jf::isNum(clazz)) return "";
  switch (jf::whole(clazz)) {
    case 1: return "hunter_sword";
    case 2: return "hunter_bow";
    case 8: return "hunter_katana";
    case 4: return "hunter_hand";
    default: return "";
  }
}

std::shared_ptr<Team> FirstBattleScene::getLeftTeam() {
  auto team = Team::create("left");
  FirstBattleConf table;
  if (!table.load() || !table.dictionary()) return team;
  // A copy of the table: the loop below edits rows through references into `roles`, so the added
  // fields stay in this member.
  roles = *table.dictionary();
  std::vector<FighterPtr> made;
  for (auto& [key, row] : roles.items()) {
    // The row's key is the hero's position: "3" places it third, while "5" or a key that is no
    // number is skipped.
    if (!row.is_object() || !jf::isNum(json(key))) continue;
    const long long position = jf::whole(json(key));
    if (position < 1 || position > 4) continue;
    row["id"] = row["clazz"];
    json selected = json::object(), acquired = json::object();
    for (int slot = 1; slot <= 4; ++slot) {
      const json skill = jf::get(row, "skill" + std::to_string(slot), json(0));
      // A skill of 0 or a missing one leaves the slot out. Chosen skills are keyed by slot and
      // learned ones by skill, with level 1 when the row names none.
      if (jf::num(skill) == 0) continue;
      selected[std::to_string(slot)] = skill;
      acquired[ConfId(skill).key()] = jf::get(row, "skillLevel" + std::to_string(slot), json(1));
    }
    row["selectedWeaponSkills"] = selected;
    row["acquiredSkills"] = acquired;
    // A class without a first-battle skeleton keeps the row's own.
    const std::string skeleton = skeletonOfClass(row["clazz"]);
    if (!skeleton.empty()) row["spineName"] = skeleton;
    FighterPtr f = Fighter::createFromRole(row, *team, static_cast<int>(position));
    if (!f) continue;
    f->ap = 0;
    f->lv = 1;
    // Must be set before addWeaponSpineName runs, which finds the weapon row by it.
    f->weaponType = ConfId(jf::get(row, "initialWeapon", json(""))).key();
    made.push_back(f);
  }
  addWeaponSpineName(made);
  return team;
}

void FirstBattleScene::loadEnemyRows() {
  // Cleared first, so a repeated call or an early return leaves no old rows behind. Slots keep
  // their numbers: monsters in slots 1 and 3 give keys 1 and 3.
  mosterTeamData.clear();
  auto teams = MonsterTeamConf::create(kEnemyTeam);
  if (!teams->load() || !teams->has(ConfId(kEnemyTeam))) return;
  const json& row = *teams->get(ConfId(kEnemyTeam));
  auto monsters = MonstersConf::create(nullptr);
  if (!monsters->load()) return;
  for (int slot = 1; slot <= 4; ++slot) {
    const json id = jf::get(row, "monster" + std::to_string(slot), json(""));
    if (isEmptyText(id)) continue;
    if (!monsters->has(ConfId(id))) continue;
    mosterTeamData[slot] = *monsters->get(ConfId(id));
  }
}

std::shared_ptr<Team> FirstBattleScene::getRightTeam(const std::map<int, json>& rows) {
  auto team = Team::create("right");
  for (int position = 1; position <= 4; ++position) {
    auto it = rows.find(position);
    if (it == rows.end()) continue;
    const json id = jf::get(it->second, "id", json(""));
    if (isEmptyText(id) || id.is_null()) continue;
    Fighter::createFromMonsterId(id, *team, position);
  }
  return team;
}

void FirstBattleScene::addWeaponSpineName(const std::vector<FighterPtr>& fighters) {
  for (const FighterPtr& f : fighters) {
    if (!f) continue;
    // The class picks the table and weaponType the row in it. A fighter without a match keeps the
    // weaponSpineName it had.
    auto weapons = WeaponsConfNew::create(f->clazz);
    if (!weapons->load() || !weapons->has(ConfId(f->weaponType))) continue;
    const json names = jf::get(*weapons->get(ConfId(f->weaponType)), "spineName");
    if (names.is_array() && !names.empty() && names[0].is_string()) f->weaponSpineName = names[0].get<std::string>();
  }
}

std::shared_ptr<FirstBattleScene> FirstBattleScene::create() {
  auto self = std::make_shared<FirstBattleScene>();
  self->setName("FirstBattleScene");
  auto left = self->getLeftTeam();
  self->loadEnemyRows();
  auto right = self->getRightTeam(self->mosterTeamData);
  self->battleScene = BattleFactory::createFirsBattleScene(left, right, kMusic, kBackground);
  tw::Director* director = tw::Director::getInstance();
  // replaceScene needs a running scene to replace; with none yet, runWithScene starts the director
  // on this one.
  if (director->getRunningScene()) director->replaceScene(self->battleScene);
  else director->runWithScene(self->battleScene);
  return self;
}
