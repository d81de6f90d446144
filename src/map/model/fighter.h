// One combatant of a side: a hero built from a hero record, or a monster built from a row of
// the monster table at a level. The creators place the fighter into its team at once, which
// readies it (init). A multi-cell body and its parts share one buff list; a part reaches its
// body, and the body its parts, through links that own nothing (the team owns every fighter).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/basic_attribute.h"

class Team;

/// The buffs of a fighter in ascending priority; one list object for a body and its parts.
using BuffList = std::vector<nlohmann::json>;

class Fighter {
 public:
  using json = nlohmann::json;

  std::string name;
  /// Position 1 to 4 in its team, set by Team::addFighter.
  int curPosition = 1;
  /// Skeleton name; empty marks a body part of a multi-cell monster.
  std::string spineName;
  double hp = 0;
  double ap = 0;
  double energyMax = 0;
  double energy = 0;
  int lv = 1;
  /// "p" physical or "m" magic.
  std::string commAtkType;
  double commAtkFactor = 0.1;
  int chargeLv = 0;
  std::string weaponType;
  std::string weaponBonusType;
  double weaponBonus = 1;
  int atkLv = 0;
  int defLv = 0;
  double expectedDamage = 0;
  double extraDamage = 0;
  double extraApDamage = 0;
  int curSkillId = 1;
  int comboMark = -1;
  int comboLv = 0;
  BasicAttribute originAttrs;
  BasicAttribute curAttrs;
  /// Skill records by place (index 0 is place 1); null leaves a place empty.
  std::vector<json> skills;
  json extraSkills = json::object();
  /// Trigger records in the order added.
  std::vector<json> triggers;
  /// Shared with the body's parts (a part's list is its body's list).
  std::shared_ptr<BuffList> buffList = std::make_shared<BuffList>();
  /// The parts of a multi-cell body (not owned).
  std::vector<std::weak_ptr<Fighter>> parts;
  /// The body of a part (not owned); empty for a whole fighter.
  std::weak_ptr<Fighter> majorBody;
  int roundNumber = 0;
  std::string teamSide;
  bool isMain = true;
  double dmgOF = 0;
  double healOF = 0;
  /// Cells it covers in its team (1, 2, 21, 3, 31, 32, 4, 41, 42, 43).
  int gridStyle = 1;
  int killCnt = 0;
  int atkTimes = 1;
  double randomTargetWeight = 10;
  double curODmg = 0;
  double extraAtkFactor = 0;
  double block = 0;
  int isGhost = 0;
  json propursal = 0;
  json statistics = {{"damage", 0}};
  /// Wait before acting: 600 / max(speed, 1).
  double hitRateTime = 0;
  int isRevive = 0;

  // ---- Heroes ----
  json clazz;
  std::string role;
  std::string clazzIcon;
  std::string fightImage;
  // ---- Monsters ----
  json mid;
  std::string icon;
  bool isDayFirst = false;
  json bioType;
  bool isUsed = false;

  /// Makes a hero fighter from a hero record, applies the run's team buffs (MapManager's
  /// TeamBuff) and places it into `team` at `position`. Heroes' chosen weapon skills fill
  /// places 1 to 4 after placing, so they make no triggers.
  static std::shared_ptr<Fighter> createFromRole(const json& role, Team& team, int position);
  /// The same with the team buffs given (name -> {value, count}).
  static std::shared_ptr<Fighter> createFromRole(const json& role, Team& team, int position,
                                                 const json& teamBuffs);
  /// Makes a monster fighter from its row of the monster table at `level` (a number or a
  /// numeric text; anything else counts as 1) and places it; nullptr (nothing placed) for a
  /// monster the table lacks.
  static std::shared_ptr<Fighter> createFromMonsterId(const json& monsterId, Team& team, int position,
                                                      const json& level = nullptr);
  /// Does nothing.
  static void createFromMinion(const json&, Team&) {}

  /// Readies the fighter: current attributes from the base, full hp, no pressure, and the hits
  /// of its active and passive skills as triggers.
  void init();
  void addTrigger(json trigger);
  /// The first skill whose `id` equals `id` (compared as text), or nullptr.
  const json* getSkill(const json& id) const;
  bool checkHasSkill(const json& id) const { return getSkill(id) != nullptr; }
  /// Raises the base attributes, keeping the buff changes in the current ones (hpMax apart).
  void upAttrs(const json& attributes);
  bool isCanDoAction() const { return true; }
  void ResetActionColdDown() {}
  /// A body part of a multi-cell monster (no skeleton name).
  bool isPart() const { return spineName.empty(); }

  /// 600 / max(speed, 1): a speed below 1 counts as 1.
  static double waitFor(double speed);
};

using FighterPtr = std::shared_ptr<Fighter>;
