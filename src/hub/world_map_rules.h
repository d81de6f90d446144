// The world map's rules, apart from its widgets: which level each of the nine points carries,
// what a tap on a point does for the player's highest cleared level, the alerts' texts, the
// pulsed point, the walking heroes' seed, legs and facing, the favour periods of the day and
// the favour buttons' state, and the story table that follows a first win.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/types.h"

namespace worldmap {

using json = nlohmann::json;

inline constexpr int kPointCount = 9;

/// The level id (text) of point 1..9: 10100 + point - 1, except point 6, which carries
/// "10103" like point 4. "" outside 1..9.
std::string pointLevelId(int point);
/// Points 2, 3 and 6 open levels; the others are closed.
bool isLevelPoint(int point);
/// The first point, in order 1 to 9, whose level id is `maxTaskId` + 1, or none.
std::optional<int> pulsedPoint(long long maxTaskId);

/// The alerts of the points.
std::string lockedAlertText(const json& nextRow);
std::string comingSoonAlertText(const json& nextRow);
inline constexpr const char* kLockedTitle = "啊哦哦哦哦";
inline constexpr const char* kComingSoonTitle = "敬请期待";
inline constexpr const char* kAllClearedText = "已通关所有关卡";

/// What a released tap on a point does.
struct PointTap {
  enum Kind { OpenPanel, LockedAlert, ComingSoonAlert, AllClearedAlert } kind = OpenPanel;
  std::string levelId;         ///< OpenPanel: the level to preview
  std::string title, text;     ///< the alerts
  std::optional<int> pulse;    ///< the point that pulses with an alert
};
/// `levels`: the level table's rows by id (PassMainConf). `maxTaskId`: the highest level
/// cleared (10100 when none).
PointTap tapPoint(int point, long long maxTaskId, const json& levels);

/// The walking heroes' seed: the last six decimal digits of `seconds`, read from the last to
/// the first (leading zeros drop out: ...780000 gives 87).
std::uint32_t reversedTimeSeed(long long seconds);

/// The turn of a hero walking from `from` to `to`: mirrored when the target lies to the right,
/// "f_zou" when it lies higher, else "z_zou".
struct Facing {
  bool mirrored = false;
  std::string animation;
};
Facing facingFor(tw::Vec2 from, tw::Vec2 to);
/// A leg's duration: the distance over the speed (0 for a speed not above 0).
float legSeconds(tw::Vec2 from, tw::Vec2 to, double speed);
/// The next steps of waypoint `index` in the waypoint table (the `nextStep` list, entries
/// with `index` and `zorder`); empty when the row or its list is missing.
std::vector<std::pair<int, int>> nextSteps(const json& waypoints, int index);

/// The key of the favour period (rows of RelationAwardTimeConf, `startTime` and `endTime`
/// hours) that holds the local time `now`, both ends included; the first found, or none.
std::optional<std::string> favourPeriodAt(const json& periods, std::time_t now);

/// The favour buttons over the heroes: down, up while a period holds now, down at its end.
class FavourGifts {
 public:
  struct Changes {
    std::vector<std::string> put, removed;  ///< hero ids whose button goes up / is removed
  };
  /// One tick at `period` (the period holding now, or none). `roleGift`: hero id -> period key
  /// -> taken flag (changed: flags of heroes that took the gift are cleared at the period's
  /// end). `walking`: the heroes on the map.
  Changes tick(const std::optional<std::string>& period, json& roleGift, const std::set<std::string>& walking);
  /// An accepted claim: every hero of `roleGift` takes the remembered period's gift; the ids
  /// whose buttons go.
  std::vector<std::string> claimAll(json& roleGift) const;
  bool up() const { return up_; }
  const std::string& periodKey() const { return key_; }

 private:
  bool up_ = false;
  std::string key_;
};

/// The story table after a first win of `taskId`: "LevelDialogue_" + (its last digit + 1),
/// 10100 gives 1 ... 10103 gives 4; "" for an id that does not end in a digit.
std::string levelDialogueName(const std::string& taskId);

/// The guide's own step on the world map ("Guide_MainScene": the story pages of the hub).
inline constexpr const char* kHubGuideStep = "Guide_MainScene";
/// Whether the world map can show a guide step: a picture step, or the hub's own step.
bool worldMapShowsGuideStep(const json& step);
/// The step the world map takes the guide's chain up at, from the current step `current`
/// (`steps`: step id -> record with `name`, `imagePath`, `behindId`). When every step from
/// `current` to the chain's first hub step (or its end) is one the world map shows, that is
/// `current`; otherwise the steps on the way belong to a map run the player left, and the map
/// goes on at that hub step. None (the guide ends) when no hub step lies ahead and a step on
/// the way cannot be shown, or when `current` has no record.
std::optional<long long> guideStepOnWorldMap(const std::map<long long, json>& steps, long long current);

/// The local time of `now` as "%H:%M".
std::string clockText(std::time_t now);

/// The clock the world map reads (seconds since the epoch); tests install a manual one.
using Clock = std::function<std::time_t()>;
void setClock(Clock clock);
std::time_t now();

}  // namespace worldmap
