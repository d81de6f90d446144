/*
 * Turns quadrant files into cell values of one shared 50 by 50 grid. Reading runs from the file
 * through JSON decoding and text parsing to two 25 by 25 areas, which are then copied into the
 * background and foreground layers at the quadrant's offset. The cell accessors and the stairs
 * search work on that same grid, so they have nothing to act on until it has been made. Faults in
 * a file are thrown as MapFileError, while bad coordinates or quadrant numbers are quietly
 * ignored.
 */
#include "map/model/room_model.h"

#include <string>

#include "core/utils.h"
#include "platform/sys/files.h"

using nlohmann::json;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void layerFault(const std::string& file, const std::string& layer, const std::string& what) {
  throw MapFileError(file + ": layer " + layer + ": " + what);
}

}  // namespace

QuadrantArea parseLayerText(std::string_view text, const std::string& file, const std::string& layer) {
  QuadrantArea area{};
  constexpr int kCount = QUADRANT_SIZE * QUADRANT_SIZE;
  int k = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Each pass reads one number and the comma after it. "5," ends cleanly at the next pass, whereas
  // "5,,6" stops at the second comma because a digit is required there.
  while (true) {
    while (i < n && isBlank(text[i])) ++i;
    if (i >= n) {
      // The end: either right after a comma (one trailing comma is allowed) or an empty text.
      if (k == 0) layerFault(file, layer, "no numbers");
      break;
    }
    if (text[i] < '0' || text[i] > '9') {
      layerFault(file, layer,
                 std::string("number ") + std::to_string(k + 1) + " is not a whole number (found '" +
                     text[i] + "')");
    }
    long long v = 0;
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      // Nine digits cap the value at 999999999, which fits a 32-bit int, so the later cast loses
      // nothing. Leading zeros count towards the nine.
      if (++digits > 9) layerFault(file, layer, "number " + std::to_string(k + 1) + " is too large");
      v = v * 10 + (text[i] - '0');
      ++i;
    }
    // Checked before the write, since k = 625 would index past the area.
    if (k >= kCount) layerFault(file, layer, "more than 625 numbers");
    // The text runs along x first: k = 27 gives x index 2 and y index 1, which is cell (3, 2)
    // counted from 1.
    area[static_cast<std::size_t>(k % QUADRANT_SIZE)][static_cast<std::size_t>(k / QUADRANT_SIZE)] =
        static_cast<int>(v);
    ++k;
    while (i < n && isBlank(text[i])) ++i;
    if (i >= n) break;
    if (text[i] != ',') {
      layerFault(file, layer,
                 std::string("expected a comma after number ") + std::to_string(k) + " (found '" +
                     text[i] + "')");
    }
    ++i;
  }
  if (k != kCount) layerFault(file, layer, std::to_string(k) + " numbers instead of 625");
  return area;
}

std::string quadrantFileName(long long fileNumber) {
  return "conf/Map_" + std::to_string(fileNumber) + ".json";
}

// Replaces the grid held here; anyone still holding the earlier pointer keeps the old grid and
// sees no later writes.
std::shared_ptr<MapGrid> roomModel::initData(const std::string&) {
  grid = std::make_shared<MapGrid>();
  return grid;
}

std::shared_ptr<MapGrid> roomModel::MakeDungeon(long long fileNumber, int quadrant, bool, bool) {
  const std::string name = quadrantFileName(fileNumber);
  const auto text = tw::Files::instance().tryRead(name);
  if (!text) throw MapFileError(name + ": missing");
  // With exceptions turned off, a syntax error comes back as a discarded value, which becomes a
  // MapFileError naming the file.
  json file = json::parse(*text, nullptr, false);
  if (file.is_discarded()) throw MapFileError(name + ": not valid JSON");
  return MakeDungeonFrom(file, name, quadrant);
}

std::shared_ptr<MapGrid> roomModel::MakeDungeonFrom(const json& file, const std::string& fileName,
                                                    int quadrant) {
  // An existing grid is reused, so calls for quadrants 1 to 4 fill one grid between them.
  if (!grid) initData();
  auto layerText = [&](const char* key) -> std::string {
    const json* section = file.is_object() && file.contains("1") ? &file["1"] : nullptr;
    if (!section || !section->is_object()) throw MapFileError(fileName + ": no object under \"1\"");
    const auto it = section->find(key);
    if (it == section->end() || !it->is_array() || it->empty() || !(*it)[0].is_string()) {
      throw MapFileError(fileName + ": \"" + key + "\" is not a list starting with a layer text");
    }
    return (*it)[0].get<std::string>();
  };
  // Both layers are read before either is written, so a fault leaves the grid as it was.
  const std::string floorText = layerText("tileId");
  const std::string wallText = layerText("furnitureTile");
  QuadrantArea floor{}, walls{};
  // An empty text leaves that layer of the quadrant untouched. A text of blanks alone is not empty
  // and throws in the parser.
  if (!floorText.empty()) floor = parseLayerText(floorText, fileName, "tileId");
  if (!wallText.empty()) walls = parseLayerText(wallText, fileName, "furnitureTile");
  if (!floorText.empty()) makeArea(MapLayerName::background, floor, quadrant);
  if (!wallText.empty()) makeArea(MapLayerName::foreground, walls, quadrant);
  return grid;
}

void roomModel::makeArea(MapLayerName layer, const QuadrantArea& area, int quadrant) {
  if (quadrant < 1 || quadrant > 4 || !grid) return;
  // Quadrants run clockwise from the low corner: 1 has no offset, 2 shifts x, 3 shifts both and 4
  // shifts y. Cell (1, 1) of quadrant 3 lands on (26, 26).
  const int dx = (quadrant == 2 || quadrant == 3) ? QUADRANT_SIZE : 0;
  const int dy = (quadrant == 3 || quadrant == 4) ? QUADRANT_SIZE : 0;
  for (int i = 1; i <= QUADRANT_SIZE; ++i) {
    for (int j = 1; j <= QUADRANT_SIZE; ++j) {
      grid->at(i + dx, j + dy).layer(layer).value =
          area[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
  }
}

void roomModel::SetCell(MapLayerName layer, int x, int y, int value) {
  if (!grid || !MapGrid::inBounds(GridPos{x, y})) return;
  grid->at(x, y).layer(layer).value = value;
}

std::optional<int> roomModel::GetCell(MapLayerName layer, int x, int y) const {
  if (!grid || !MapGrid::inBounds(GridPos{x, y})) return std::nullopt;
  return grid->at(x, y).layer(layer).value;
}

// Both ends are included. A reversed range writes nothing, and cells off the grid are skipped one
// by one.
void roomModel::SetCells(MapLayerName layer, int x1, int y1, int x2, int y2, int value) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) SetCell(layer, x, y, value);
}

bool roomModel::isAdjacent(MapLayerName layer, int x, int y, int value) const {
  if (x <= 1 || y <= 1 || x >= TILE_MAP_WIDTH || y >= TILE_MAP_HEIGHT) return false;
  return GetCell(layer, x - 1, y) == value || GetCell(layer, x + 1, y) == value ||
         GetCell(layer, x, y - 1) == value || GetCell(layer, x, y + 1) == value;
}

std::optional<GridPos> roomModel::MakeRandomStairs() {
  if (!grid) return std::nullopt;
  // Cells are drawn independently and may repeat, so nullopt does not prove that no cell fits. The
  // grid is only read here; placing the stairs is left to the caller.
  for (int tries = 0; tries <= TILE_MAP_WIDTH * TILE_MAP_HEIGHT; ++tries) {
    const int x = static_cast<int>(standardRandom(1, TILE_MAP_WIDTH - 2));
    const int y = static_cast<int>(standardRandom(1, TILE_MAP_HEIGHT - 2));
    const int floor = grid->at(x, y).background.value;
    if (floor >= TILE_FLOOR_START && floor <= TILE_FLOOR_END &&
        !isAdjacent(MapLayerName::foreground, x, y, TILE_DOOR_START)) {
      return GridPos{x, y};
    }
  }
  return std::nullopt;
}
