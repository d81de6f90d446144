/*
 * Holds the current run's grid pointer and picks a cell's layer or quadrant.
 */
#include "map/model/map_cell.h"

std::shared_ptr<MapGrid> MAPRANDOM;

MapLayer& MapCell::layer(MapLayerName name) {
  switch (name) {
    case MapLayerName::background: return background;
    case MapLayerName::foreground: return foreground;
    case MapLayerName::event: break;
  }
  return event;
}

const MapLayer& MapCell::layer(MapLayerName name) const {
  return const_cast<MapCell*>(this)->layer(name);
}

// Example: x 25, y 26 is not east but south, so quadrant 4.
int quadrantOf(GridPos p) {
  const bool east = p.x > 25;
  const bool south = p.y > 25;
  if (!south) return east ? 2 : 1;
  return east ? 3 : 4;
}
