/*
 * Holds the single registered map world behind a function-local static and measures the skill
 * reach from the squad's cell.
 */
#include "map/model/map_world.h"

#include <cstdlib>

#include "core/global_vars.h"

MapWorld*& MapWorld::registered() {
  static MapWorld* world = nullptr;
  return world;
}

MapWorld::~MapWorld() { clearCurrent(this); }

MapWorld* MapWorld::current() { return registered(); }

void MapWorld::setCurrent(MapWorld* world) { registered() = world; }

void MapWorld::clearCurrent(const MapWorld* world) {
  // A world replaced earlier leaves its successor registered.
  if (registered() == world) registered() = nullptr;
}

bool isWithinSkillReach(TilePos cell) {
  return std::abs(cell.x - ROLEPOSITION.x) + std::abs(cell.y - ROLEPOSITION.y) <= SKILL_REACH;
}
