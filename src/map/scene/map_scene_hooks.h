// What the map scene hands to its neighbours inside map/scene: the display's and the
// minimap's calls, the mission marks, the run-end check, and the checks of names read from
// tables. Internal to the map scene.
#pragma once

#include <optional>
#include <string>

#include "core/global_vars.h"

namespace tw {
class Node;
}
class MapScene;
struct MapPoint;

/// A name built from table values or the task id: relative, no "..", letters, digits and
/// "_-./" only, at most 200 characters.
bool MapScene_isPlainPath(const std::string& path);
/// Digits only (1 to 12 of them).
bool MapScene_isDigits(const std::string& text);

/// Builds the minimap and the head-up display in the scene's layer order (uiLayer holds the
/// display; the minimap lies over it) and shows the squad's cell on the minimap.
void MapSceneHooks_buildDisplay(MapScene& scene);
/// Tells the minimap that a cell (0-based) has been revealed.
void MapSceneHooks_revealOnMinimap(MapScene& scene, TilePos cell);
/// The mission mark of a side-mission NPC when it is drawn: 99998, 99997, the publish mark or
/// TILE_UNUSED.
int MapSceneHooks_npcMark(MapScene& scene, const MapPoint& point);
/// The mark a mission under way gives the NPC (99998 or 99997), or none.
std::optional<int> MapSceneHooks_feederMark(MapScene& scene, const MapPoint& point);
/// Plays the immunity mark on a monster's node.
void MapSceneHooks_immunityMark(MapScene& scene, tw::Node* node);
/// The run's end when the exit was reached (the run-end code's own).
void MapSceneHooks_judgeAndShowTaskSuccess(MapScene& scene);
