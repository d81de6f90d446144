// One combatant of a side: a hero built from a hero record, or a monster built from a row of
// the monster table at a level. The creators place the fighter into its team at once, which
// readies it (init). A multi-cell body and its parts share one buff list; a part reaches its
// body, and the body its parts, through links that own nothing (the team owns every fighter).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/basic_attribute.h"
#include "map/model/buff_list.h"
#include "map/model/shared_record.h"

class Team;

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
  /// Skill records by place (index 0 is place 1); null leaves a place empty. The records are
  /// shared with whoever the list was copied from (a plan, another fighter): write one through
  /// edit(), which copies it first when it is shared.
  std::vector<SharedRecord> skills;
  json extraSkills = json::object();
  /// Trigger records in the order added.
  std::vector<json> triggers;
  /// The buffs in ascending priority; shared with the body's parts (a part's list is its
  /// body's list).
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
  json statistics = freshStatistics();
  /// Wait before acting: 600 / max(speed, 1).
  double hitRateTime = 0;
  int isRevive = 0;
  /// The squad battle's: the slot at the battle's start, and the turn-order tie-break number
  /// drawn at every ordering.
  int pos = 0;
  double randomSpeed = 0;

  // ---- Heroes ----
  json clazz;
  std::string role;
  std::string clazzIcon;
  std::string fightImage;
  /// The weapon's skin skeleton name (its atlas dresses the hero's skeleton); "" for none.
  std::string weaponSkinName;
  /// The weapon's own skeleton name (the first of its weapon row's `spineName` list).
  std::string weaponSpineName;
  // ---- Monsters ----
  json mid;
  std::string icon;
  bool isDayFirst = false;
  json bioType;
  bool isUsed = false;

  Fighter() = default;
  /// Lets the plain records (statistics, extra skills) go by their entries first.
  ~Fighter();

  /// A new fighter's statistics record: {"damage": 0}.
  static json freshStatistics();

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
  /// Makes the attendant record (completed, with `id`, `name`, `photo`, `spineName`) the
  /// team's minion; a record that is not an object gives none.
  static void createFromMinion(const json& attendant, Team& team);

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

  // ---- Fight state: buffs, status, pressure, energy, damage and healing ----
  // (fighter_state.cpp, fighter_damage.cpp; they report to BATTLE_DIRECTOR and read BATTLE)
  double expectedApDamage = 0;
  double apDmg = 0;
  bool isNeedReduceAp = false;

  /// Inserts the record by priority (before the first held one of equal or greater priority)
  /// and runs it at once when its stage is rightNow. A second buff of a held type id is not
  /// added (a second Poison tops the held one up to at most 3). A fighter at 0 hp takes only
  /// type 31. Returns the first run's amount (none when it did not run); 0 when refused.
  std::optional<double> addBuff(json buff);
  /// Removes the buff at a 1-based place, runs its clear handler and reports the clear when
  /// no buff of its type id is left; nothing for a place without a buff.
  void clearBuff(int index);
  void clearBuffByName(const std::string& name);
  /// A new, empty list: no clear handler, no event; a part stops sharing its body's list.
  void clearAllBuff();
  bool checkBuffExisting(const std::string& name) const;
  /// 1-based place of the first buff of that type name, or 0.
  int findBuff(const std::string& name) const;
  /// The same by the type name's code (what the rules ask; no name is compared).
  bool holds(BuffCode code) const { return buffList->holds(code); }
  int findBuff(BuffCode code) const { return buffList->find(code); }
  /// The first buff of that type name (valid until the list changes), or nullptr.
  json* getBuff(const std::string& name);
  std::vector<json*> getBuffs(const std::string& name);

  bool isStun() const;
  bool isSilent() const;
  bool isTaunted() const;
  bool isFrozen() const;
  bool isParalysis() const;
  bool isInvisible() const;
  bool isHpUp() const;
  bool isInDot() const;
  bool isCharging() const;
  bool isSeal() const;
  bool cannotAutoRelease() const;
  /// The first Frozen buff with a counter while damage is expected: its counter becomes 0.
  bool calcFrozenBonus();
  bool calcParalysisBonus() const;

  /// The skill id at place curSkillId mod 3 (0 read as 3), or CannotDoAnything when the place
  /// is empty or the fighter cannot act (60099 is proposed whatever the state); the cycle
  /// moves on in every case.
  json propose(const json& bigSkillPhase = nullptr);
  /// The place (0-based) in `skills` the next propose() reads.
  std::size_t proposalSlot() const;
  /// propose() with the `id` of the record at proposalSlot() found by the caller (nullptr: that
  /// place holds no object with an id).
  json proposeId(const json* id);

  /// Nothing at 0 hp; absent amount: apRecovery. Capped at AP_MAX.
  void recoverAp(std::optional<double> amount = std::nullopt);
  void loseAp(double amount);
  /// Takes amount × (1 + healEffect) off the pressure; returns the part beyond what was held.
  double reduceAp(double amount, bool critical = false, const std::string& text = "");
  /// Pressure damage taken (0 under ApNoDmg).
  double recieveApDamage(double amount, bool critical = false, const std::string& text = "");

  /// One draw of random_dice(10000) against the chance; a critical below the target's
  /// toughness never happens (the draw is still made).
  bool isCritical(Fighter& target);
  /// 1.5 + criticalDamage on a critical, else 1.
  double getCriticalBonus(Fighter& target);
  double getWeaponDamageBonus(const std::string& type) const;

  /// The hp damage taken; the attacker is BATTLE's curAttacker.
  double recieveDamage(double damage, bool critical = false, const std::string& text = "", bool directHit = false);
  /// Heals amount × (1 + healEffect) up to the current hpMax; returns the part above it.
  double recoverHp(double amount, bool critical = false, const std::string& text = "");

  void resetComboLv();
  /// Returns the part above energyMax.
  double addEnergy(double amount);
  /// Returns the energy actually used.
  double useEnergy(double amount);
  // ---- end of fight state ----
};

using FighterPtr = std::shared_ptr<Fighter>;
