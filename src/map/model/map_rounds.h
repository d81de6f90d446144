// What the passing of a round decides, as functions of the round, the grid and the run state:
// day and night, the monsters' attack and defence badges, the status countdowns, the boss
// refresh labels and where the two boss refreshes place their monsters. The map scene shows
// the results; nothing here draws.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/model/map_cell.h"
#include "map/model/map_world.h"
#include "map/model/team.h"

inline constexpr const char* ICON_ATK = "ui/common/icon_common_atk.png";
inline constexpr const char* ICON_DEF = "ui/common/icon_common_def.png";
inline constexpr const char* ICON_ATK_STRONG = "ui/common/icon_atk2_combatpack_fighting.png";
inline constexpr const char* ICON_DEF_STRONG = "ui/common/icon_def2_combatpack_fighting.png";
inline constexpr const char* WEATHER_SUN = "ui/map/icon_weather_sun_h.png";
inline constexpr const char* WEATHER_MOON = "ui/map/icon_weather_moon_h.png";
/// The team of the monster the late boss refresh places, and its enhancement.
inline constexpr const char* SECOND_REFRESH_TEAM = "1040002";
inline constexpr int SECOND_REFRESH_ENHANCE = 10;

/// The phase of a round: round modulo 10, 0 read as 10. 1..5 day, 6..10 night.
int roundPhase(int round);
inline bool isNightPhase(int phase) { return phase >= 6; }
/// The weather mark of a phase (the moon by night) and the slot it stands on ("img_weather"
/// followed by the phase).
std::string weatherMarkFor(int phase);
std::string weatherSlotFor(int phase);

/// A monster's badge after a round.
struct BadgeChange {
  /// The icon to show; none leaves the icon as it was.
  std::optional<std::string> icon;
  /// The icon pulses for ever.
  bool pulse = false;
  /// The night-field rule applied: the night overlay is shown, by day too.
  bool nightField = false;
  bool operator==(const BadgeChange&) const = default;
};

/// The badge of a monster for the phase. A monster whose point has the night field and that
/// stands within 4 steps of the squad always strikes first: its team's isDayFirst is set for
/// the phase (true by day, false by night) and it shows the attack icon (strong in phases 5 and
/// 10). Otherwise phases 5 and 10 show the strong icon of the side it takes (attack when it
/// strikes first) and pulse; phases 1 and 6 show the plain icon; other phases change nothing.
BadgeChange badgeAfterRound(int phase, Team& team, bool nightField, int stepsToSquad);

/// A status count going down one round: true when it reached 0 now (its mark goes).
bool countDownStatus(int& remain);
/// The squad's freeze and then, only when not frozen, paralysis go down one round.
struct SquadStatusChange {
  bool freezeEnded = false;
  bool paralysisEnded = false;
  bool operator==(const SquadStatusChange&) const = default;
};
SquadStatusChange countDownSquadStatus(Team& squad);
/// The transformation's rounds go down; true when it ran out now (the form is restored).
bool countDownSwitch(Team& squad);

/// The texts of the boss labels after a round: lbl_mapinfo, and lbl_bossinfo when it changes.
struct BossLabels {
  std::string mapinfo;
  std::optional<std::string> bossinfo;
  bool operator==(const BossLabels&) const = default;
};
BossLabels bossLabelsFor(int round);

/// Where the late boss refresh places its monster around the squad (counted from 0): the four
/// diagonal neighbours in the order (+1,+1), (-1,+1), (+1,-1), (-1,-1), then the nearest cell
/// ring by ring (Chebyshev distance 1, 2, ...; within a ring by step distance, then by x and
/// y), never the squad's own cell; `canGo` is the monsters' walkability (counted from 1). None
/// when no cell of the map qualifies.
std::optional<GridPos> secondRefreshCell(TilePos squad, const std::function<bool(GridPos)>& canGo);

/// The point of the late boss refresh: a copy of the boss point as a monster of team
/// SECOND_REFRESH_TEAM enhanced 10 times, enabled, on the cell. Null without a boss point.
MapPointPtr secondRefreshPoint(const MapPointPtr& bossPoint, GridPos cell);

/// Where a hidden monster standing on the squad's cell moves at the early refresh: of the
/// cells (2,0), (-2,0), (0,-2), (0,2) from it (counted from 1), those on the map, the first
/// holding no point. None when none qualifies.
std::optional<GridPos> firstRefreshCell(const MapGrid& grid, GridPos monster);

/// What the early refresh did to one hidden monster.
struct FirstRefreshEntry {
  MapMonsterInfo monster;
  GridPos from;
  /// Where it stands now (the same cell unless it moved off the squad's).
  GridPos to;
  /// It stood on the squad's cell and found no cell: removed for good.
  bool dropped = false;
};
/// The early refresh on the model: every hidden monster whose isNeedEnhance is below 10 is
/// enabled and moves from `disabled` to `enabled`; one on the squad's cell (counted from 0)
/// moves its event value and point to firstRefreshCell first, and one that finds none is
/// dropped (its cell emptied) while the others still appear. Monsters of 10 or more stay.
std::vector<FirstRefreshEntry> applyFirstRefresh(MapGrid& grid, std::vector<MapMonsterInfo>& disabled,
                                                 std::vector<MapMonsterInfo>& enabled, TilePos squad);

/// The late boss refresh on the model: the point of secondRefreshPoint stored on the cell of
/// secondRefreshCell (around the squad, counted from 0; `canGo` the monsters' walkability).
/// Null, and nothing changed, without a boss point or without a cell: the monster never stands
/// on the squad's cell.
MapPointPtr placeSecondRefresh(MapGrid& grid, const MapPointPtr& bossPoint, TilePos squad,
                               const std::function<bool(GridPos)>& canGo);
