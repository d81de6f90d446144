// Where a map skill lands and what it does to numbers, as functions of the grid, the squad's
// cell and the run's state: the target kind of a hit (or its refusal), which hits spend a
// card's charge, the tech modifiers of the amount, freeze and paralysis, the transfer's jump
// check, the cells of a blow, the teams of puppets and lit firecrackers, and the counter of
// hits in flight. The map scene plays what these decide; nothing here draws or waits.
//
// Cells: TilePos counts from 0 (the squad's cell, the skills' cells), GridPos from 1.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"
#include "map/model/map_point.h"
#include "map/model/map_world.h"
#include "map/model/team.h"

/// Target kinds of a map skill hit.
inline constexpr int SKILL_TARGET_UNIT = 1;
inline constexpr int SKILL_TARGET_EVENT_TILE = 2;
inline constexpr int SKILL_TARGET_FLOOR_TILE = 3;
inline constexpr int SKILL_TARGET_MISS = 4;

/// The numbers a map scene fixes when it is built, before the techs' values are added.
inline constexpr int BASE_FREEZE_ROUND = 3;
inline constexpr int BASE_PARALYSIS_ROUND = 3;
inline constexpr int BASE_TAUNTTURN = 3;
inline constexpr int DEFAULT_TAUNT_SCOPE = 3;
inline constexpr int DEFAULT_BURNCOUNT = 2;
inline constexpr int DEFAULT_BOMB_FIELD = 3;
inline constexpr int DEFAULT_CONDUCT_ELECTRIC_NUM = 3;
/// Blast damage of a bomb puppet (a taunt with the "Revenge" passive).
inline constexpr int PUPPET_BOMB_DAMAGE = 25;

// ---- Tile tables ----
/// The `activeElement` of the row of `code` in a tile table (rows keyed by the code as text);
/// none for no table, no row, or an empty or non-numeric value.
std::optional<int> tileActiveElement(const nlohmann::json* table, int code);
/// The `activeEffect` of the row (the code the tile turns into); none when empty or absent.
std::optional<int> tileActiveEffect(const nlohmann::json* table, int code);
inline bool isFloorCode(int code) { return code >= TILE_FLOOR_START && code <= TILE_FLOOR_END; }
/// The cell's floor is a floor code whose row reacts to `skillType`.
bool floorReactsTo(const nlohmann::json* floorTable, const MapCell& cell, int skillType);
/// The point's EventTile is set and its row reacts to `skillType` (a code without a row does not).
bool eventTileReactsTo(const nlohmann::json* eventTable, const MapPoint& point, int skillType);

/// The cell's point when it is enabled (the first list of getPointByStepIndex), else null.
MapPointPtr enabledPointOf(const MapCell& cell);
bool isMonsterOrBoss(const MapPoint& point);

// ---- Where a skill lands ----
/// What the landing reads beside the skill.
struct SkillLandingEnv {
  const MapGrid* grid = nullptr;
  /// The squad's cell, counted from 0.
  TilePos squad;
  /// Floor and event tile tables (MapTileConf, EventTileConf rows by code text); null: none react.
  const nlohmann::json* floorTable = nullptr;
  const nlohmann::json* eventTable = nullptr;
  /// A hit is being resolved (the scene's isInBattle).
  bool inBattle = false;
  /// An equipped card of the squad carries the passive "FireResist".
  bool squadFireResist = false;
};

/// The answer of damageOnPoint's rules.
struct SkillLanding {
  /// False: the skill cannot act on the cell (a beam stops there); nothing is spent or drawn.
  bool accepted = true;
  /// The target kind handed to useSkill; none: nothing happens (answer true).
  std::optional<int> kind;
  /// The monster on the cell was hit: its cell's isBeUseSkill is set.
  bool markBeUseSkill = false;
  /// Kind 4 always runs without passing a round; the other kinds take the caller's flag.
  bool forceNoRound = false;
  bool operator==(const SkillLanding&) const = default;
};
inline SkillLanding skillRefused() { return {false, std::nullopt, false, false}; }

/// The rules of damageOnPoint for a skill of `skillType` cast by `side` ("left" the squad's
/// cards, "trap", "right" a monster's rebound, "" a bomb) on `cell` (counted from 0).
SkillLanding landSkill(const SkillLandingEnv& env, int skillType, const std::string& side, TilePos cell);

/// Whether useActiveSkill runs for the hit, which is what spends a card's charge: a unit hit that
/// finds a live monster or the squad (`unitFound`), a transfer whose jump goes (`unitFound`:
/// transferCanJump) and a taunt, all of kind 1. Kinds 2, 3 and 4 never.
bool spendsCharge(int skillType, int kind, bool unitFound);

/// Whether a skill's animation is shown on `cell`: within 6 steps of the squad, unless the
/// caller asked for none.
bool skillAnimationDue(TilePos cell, TilePos squad, bool noAnimation = false);

// ---- Amounts ----
/// A tech asked by name: its value when it applies (learned, and its roll won), else none.
using TechLookup = std::function<std::optional<double>(const std::string& name)>;

/// The amount of a hit after the squad's tech modifiers.
struct SkillModifiers {
  double damage = 0;
  /// "UltimateFire" applied: the kill and "ExtraFireDmgDeath" forms follow.
  bool ultimateFire = false;
  /// "ExtraHealCharge": added to the card's power. "ExtraHealRecover": the other cards' rise.
  std::optional<double> extraHealCharge;
  std::optional<double> extraHealRecover;
};
/// `damage` starts at `defaultValue`; a squad skill (`side` "left") asks its techs in the
/// order of the table (AddFireDmg then UltimateFire; AddBurnDmg; AddBoomDmg; AddIceDmg;
/// AddElectricDmg; AddHeal then ProbExtraHeal, and only when that applies ExtraHealCharge
/// and ExtraHealRecover). Other sides ask nothing.
SkillModifiers skillModifiers(int skillType, const std::string& side, double defaultValue, const TechLookup& tech);

/// The amount a hit deals on the squad: a heal keeps what the heal techs added; any other
/// skill goes back to its `defaultValue` (the damage techs count only against monsters).
double squadHitAmount(int skillType, double modifiedDamage, double defaultValue);

// ---- Freeze and paralysis ----
/// The numbers the status rules read (the scene's FREEZE_ROUND and PARALYSIS_ROUND, and the techs).
struct StatusRules {
  int freezeRound = BASE_FREEZE_ROUND;
  int paralysisRound = BASE_PARALYSIS_ROUND;
  /// "AddFrozenTurn" is learned (a monster is frozen only then).
  bool frozenTurnLearned = false;
  /// "UltimateElectric" is learned (a monster is paralysed by a direct electric hit only then).
  bool ultimateElectricLearned = false;
  /// The values of "AddFrozenProb", "AddParalysisProb", "AddOtherParalysisProb" (0 when not learned).
  double addFrozenProb = 0;
  double addParalysisProb = 0;
  double addOtherParalysisProb = 0;
};

/// A new freeze or paralysis, and the skill type its mark shows.
struct StatusChange {
  int freezeRounds = 0;
  int paralysisRounds = 0;
  int markType = 0;
  bool operator==(const StatusChange&) const = default;
};

/// A monster hit with an amount above 0: ice freezes with "AddFrozenTurn", electricity
/// paralyses with "UltimateElectric", a conductive hit paralyses without a tech; never a team
/// immune to it or already in that state. Applies the change to the team and returns it.
StatusChange applyMonsterStatus(int skillType, double amount, Team& team, const StatusRules& rules);

/// A whole roll from `low` to `high` (the scene's generator).
using SkillRollFn = std::function<int(int low, int high)>;
/// The squad hit: one roll r of 1..100 is drawn for every squad hit; ice freezes for
/// freezeRound when (a trap's skill and r < 20) or r < AddFrozenProb; electricity and a
/// conductive hit paralyse likewise with their techs; a bomb named "Frozen" freezes and one
/// named "Lightning" paralyses for 2 rounds. Never a state already running. Applies the change
/// to the team and returns it.
StatusChange applySquadStatus(int skillType, const nlohmann::json& skill, Team& squad, const StatusRules& rules,
                              const SkillRollFn& roll);

// ---- Transfer, taunt, firecracker ----
/// Whether the squad's jump onto `target` (counted from 0) would go: the jump is a move of type
/// 4 to that one cell, so `canGo` (side "left", jump; counted from 1) decides. The scene asks
/// this before it spends the charge and fades the squad out.
bool transferCanJump(TilePos target, const std::function<bool(GridPos)>& canGo);

/// The taunt puppet: side "taunt", isTaunt, countToDisapear `tauntTurn`, tauntScope `scope`, no
/// move; with `revenge` a bomb puppet of PUPPET_BOMB_DAMAGE. The event value is TILE_PUPPET or
/// TILE_PUPPET_BOMB (see puppetTile).
TeamPtr makeTauntPuppet(int tauntTurn, int scope, bool revenge);
inline int puppetTile(bool revenge) { return revenge ? TILE_PUPPET_BOMB : TILE_PUPPET; }

/// The bomb a lit firecracker becomes: side "bomb" (then "trap"), countToDisapear the point's or
/// 3 (stored back on the point), ExploreDamage its itemValue or 25, bombScope 3, element "fire".
TeamPtr makeFirecrackerBomb(MapPoint& point);

// ---- Tile changes (kinds 2 and 3) ----
/// The copy of a skill that a burning floor keeps: defaultValue 1, name "Flame".
nlohmann::json burningSkillData(const nlohmann::json& skill);

/// What a floor hit (kind 3) of `skillType` does to the cell `pos` (counted from 0).
struct FloorSkillEffect {
  /// The floor's activeEffect: the cell's new floor code.
  std::optional<int> newFloor;
  /// A fire skill on a floor that changes sets it burning for `burnCount` rounds.
  std::optional<MapFireRecord> burning;
  /// An electric hit spreads from the cell, changed or not, starting at `spreadCount` (1 when a
  /// monster or boss point stands there, enabled or not).
  bool spreads = false;
  int spreadCount = 0;
};
FloorSkillEffect floorSkillEffect(const nlohmann::json* floorTable, const MapCell& cell, TilePos pos, int skillType,
                                  const nlohmann::json& skill, int burnCount = DEFAULT_BURNCOUNT);

/// What an event tile hit (kind 2) does to the cell's point.
struct EventTileEffect {
  /// The point's event tile's activeEffect (none: the drawing goes and nothing replaces it).
  std::optional<int> newTile;
  /// A taunt firecracker lit: its bomb (the point's countToDisapear defaulted to 3 on it).
  TeamPtr litBomb;
};
/// Also writes the new tile to the point's EventTile.
EventTileEffect applyEventTileEffect(const nlohmann::json* eventTable, MapPoint& point);

// ---- Blow ----
/// The cells a blow may put the mover on, farthest first: from `from` (counted from 0) along the
/// direction (LEFT_DOWN (0,+k), LEFT_UP (-k,0), RIGHT_UP (0,-k), RIGHT_DOWN (+k,0)) for k from 1 to
/// `limit`, up to the first cell `canGo` (counted from 1, a jump) refuses. Empty for any other
/// direction or when the first cell is refused.
std::vector<TilePos> blowRole(TilePos from, int direction, int limit, const std::function<bool(GridPos)>& canGo);

// ---- Hits in flight ----
/// The scene's isInBattle as a count of the hits being resolved: every hit takes a ticket when
/// it starts and gives it back when its last stage ends (or its kill report is refused or
/// cancelled); the flag stays set until the last ticket is back. Giving a ticket back twice,
/// or one that was never taken, changes nothing.
class HitsInFlight {
 public:
  using Ticket = unsigned long long;
  Ticket begin();
  /// True when the ticket was out.
  bool end(Ticket ticket);
  bool active() const { return !open_.empty(); }
  explicit operator bool() const { return active(); }
  std::size_t count() const { return open_.size(); }
  /// Drops every ticket (the scene's exit).
  void clear() { open_.clear(); }

 private:
  Ticket next_ = 1;
  std::set<Ticket> open_;
};
