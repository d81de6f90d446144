// One side of a fight and, on the map, one unit on a cell: the squad ("left"), a monster team
// ("right"), or a bomb, taunt puppet, mine or trap the map scene makes. It owns up to four
// fighters by position, the side's attack, defence and hp totals with their card and tech
// parts, and for the squad the run's equipped and carried cards (card records keyed by server
// id, owned by the team) with their skill power and the transformation switch.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/fighter.h"

class CardData;
/// Card records by server id (`sid`).
using CardTable = std::map<std::string, std::shared_ptr<CardData>>;

class Team {
 public:
  using json = nlohmann::json;

  explicit Team(std::string side);
  /// Lets the plain records (switch_info, the card skills) go by their entries first.
  ~Team();
  /// A new team's switch_info: {"reamin_rounds": 0}.
  static json freshSwitchInfo();
  static std::shared_ptr<Team> create(std::string side) { return std::make_shared<Team>(std::move(side)); }

  // ---- Fighters ----
  /// Readies the fighter (init), sets its position and places it; links it with a body that
  /// covers the cell, or with the fighters on the further cells its gridStyle covers.
  void addFighter(FighterPtr fighter, int position);
  void setAttendant(FighterPtr fighter) { minion = std::move(fighter); }
  /// Appends the skill and sorts the team skills by numeric id, highest first; null is ignored.
  void addTeamSkill(const json& skill);
  /// Adds every fighter's current pAtk, def, hp and hpMax to the totals; hpBase = hp, hpBuff = 0.
  void calculateTeamAttrs();

  // ---- Totals ----
  /// pAtk + pAtkCardAdd + pAtkTechAdd, the tech part asked afresh ("AddRoleAtk").
  double getAtk();
  /// def + defCardAdd + defTechAdd, the tech part asked afresh ("AddRoleDef").
  double getDef();
  double getHpMax() const { return hpMax + hpMaxCardAdd + hpMaxTechAdd; }
  double getPAtkTechAdd() const { return pAtkTechAdd; }
  double getDefTechAdd() const { return defTechAdd; }
  double getHpMaxTechAdd() const { return hpMaxTechAdd; }
  double getHp() const { return hp; }
  void setHp(double n) { hp = n; }
  /// Adds n, capped at getHpMax().
  void addHp(double n);
  /// Takes n off, no floor.
  void subHp(double n) { hp -= n; }

  // ---- Cards ----
  /// An equipped card whose active skill is the one of the skill type (SKILL_ICE "Frozen",
  /// SKILL_FIRE "Flame", SKILL_ELECTRIC "Lightning", SKILL_TRANSFER "Transfer", SKILL_TAUNT
  /// "Summon", SKILL_HEAL "Heal") with power at least its cost; of several, the lowest slot.
  std::shared_ptr<CardData> getAvaliableActiveSkillCard(int skillType) const;
  /// An equipped card with that passive skill (lowest slot), or nullptr.
  std::shared_ptr<CardData> getAvaliablePassiveSkillCard(const std::string& name) const;
  /// The same, then among the carried cards.
  std::shared_ptr<CardData> getAvaliablePassiveSkillCardInAll(const std::string& name) const;
  /// One player step: every equipped card with power rises by PER_STEP_RECHARGE plus its
  /// skill's "MoveCharge..." tech value; every rise is capped at the card's cost.
  void addSkillPower();
  /// SKILL_TAUNT: equipped "Bomb" cards rise by the amount; other types change nothing.
  void addSkillPowerByType(int skillType, double amount);
  /// Every equipped card with power whose skill is not "Heal" rises by the amount.
  void recoverExceptHealPower(double amount);
  /// Every carried card whose active skill has the name and a power rises by the amount,
  /// capped at its cost (the kill form of the "UltimateFire" tech).
  void chargeCarriedCards(const std::string& activeSkillName, double amount);
  /// The smaller of power + rise and the cost (a power above the cost comes down to it).
  static double risePower(double power, double rise, double cost);
  /// The active skill name of a skill type ("" for none).
  static std::string activeSkillNameOf(int skillType);

  // ---- Transformation ----
  /// Keeps def, hitRateTime, hp, hpMax, mAtk, pAtk and takes the exclusive passive card out
  /// of the equipped cards. While a save is held, a second save keeps the first.
  void saveAttributes();
  /// Takes the form's row values (hp absent: the new hpMax), then hp and hpMax times
  /// factorHp, pAtk times factorAtk, def times factorDef.
  void updateAttributes(const json& row, const json& factors);
  /// Removes the form's exclusive card, restores the saved values and card, forgets the save.
  void restoreAttributes();

  // ---- Fields ----
  std::map<int, FighterPtr> fighters;
  std::map<int, FighterPtr> targetsPool;
  std::string side;
  FighterPtr minion;
  FighterPtr tauntFighter;
  std::vector<json> teamSkills;
  double crystal = 0;
  int previousTeamSkill = 2;
  double pAtk = 0, pAtkCardAdd = 0, pAtkTechAdd = 0;
  double mAtk = 0, mAtkCardAdd = 0, mAtkTechAdd = 0;
  double def = 0, defCardAdd = 0, defTechAdd = 0;
  double hitRateTime = 0;
  double hp = 0;
  double hpBase = 0;
  double hpBuff = 0;
  double hpLose = 0;
  double hpMax = 0, hpMaxCardAdd = 0, hpMaxTechAdd = 0;
  CardTable equip_cards;
  CardTable depot_cards;
  struct SavedAttributes {
    double def = 0, hitRateTime = 0, hp = 0, hpMax = 0, mAtk = 0, pAtk = 0;
    /// The exclusive passive card held aside during the transformation.
    std::shared_ptr<CardData> exclusiveCard;
  };
  SavedAttributes savedAttributes;
  /// A save is held (from saveAttributes to restoreAttributes).
  bool isSaveHeld = false;
  int direction = 1;
  int countToDisapear = 999;
  double ExploreDamage = 0;
  bool isTaunt = false;
  int freezeRemainRound = 0;
  int paralysisRemainRound = 0;
  bool isCanMove = true;
  bool isDayFirst = false;
  bool isBoss = false;
  std::string element = "none";
  bool isSwitch = false;
  json switch_info = freshSwitchInfo();
  json activeSkill = json::object();
  json passiveSkill = json::object();
  // Added by the map scene, card skills and monster skills when they need them.
  std::optional<int> bombScope;
  std::optional<int> tauntScope;
  bool isCannotFrozen = false;
  bool isCannotParalysis = false;
};

using TeamPtr = std::shared_ptr<Team>;
