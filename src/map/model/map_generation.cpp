// Map generation: four quadrant files, their event point rows rolled and placed on free cells,
// the boss kept in one quadrant and turned into the entrance in the opposite one.
//
// All or nothing: everything is built on a scratch grid model; the data root's grid model and
// MAPRANDOM change only once the whole map is made.

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "map/model/map_model.h"
#include "platform/sys/files.h"

using nlohmann::json;

namespace {

constexpr int kMaxFilesPerQuadrant = 20;
constexpr int kMaxSamePartNum = QUADRANT_SIZE * QUADRANT_SIZE;

/// A whole number from a JSON number or a text that is wholly one; nullopt otherwise.
std::optional<long long> wholeOf(const json& v) {
  const auto d = confNumber(v);
  // The size bound keeps the cast in range and the whole numbers exact. 7.0 gives 7, 7.5 gives
  // nothing.
  if (!d || !std::isfinite(*d) || std::floor(*d) != *d || std::fabs(*d) > 1e15) return std::nullopt;
  return static_cast<long long>(*d);
}

// Zero is not empty: x 0 is the first cell, while null and an empty text both mean that the field
// is not set.
bool isEmptyField(const json& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); }

/// One event point row of a quadrant file, checked.
struct Row {
  int number = 0;  // 1-based position in the file, for messages
  int partType = 0;
  std::optional<int> fx, fy;  // fixed cell in quadrant tile coordinates, when both are set
  json itemValue;
  std::optional<std::pair<int, int>> itemCell;  // the two numbers of a comma text
  long long probability = 100;
  int samePartNum = 1;
  std::string team;
  json locationTag, activeItem;
  int eventTile = 0;
  bool fixed() const { return fx && fy; }
};

struct Quadrant {
  int q = 0;
  std::string fileName;
  std::vector<Row> rows;
  std::vector<GridPos> freeList;
  // Set by placeBoss in the entrance quadrant. Rows placed before that draw without the 3-by-3
  // restriction, so the order of rows in the file matters.
  std::optional<GridPos> entrance;
};

// Binds file and row once. The call never returns, which is why readRow may dereference an
// optional straight after its test.
class RowFault {
 public:
  RowFault(const std::string& file, int row) : prefix_(file + ": eventPoint row " + std::to_string(row) + ": ") {}
  [[noreturn]] void operator()(const std::string& what) const { throw MapFileError(prefix_ + what); }

 private:
  std::string prefix_;
};

/// The two numbers of an itemValue text holding a comma: the digits directly before the first
/// comma and the number after it.
std::optional<std::pair<int, int>> commaCell(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  std::size_t b = comma;
  while (b > 0 && text[b - 1] >= '0' && text[b - 1] <= '9') --b;
  // At most six digits on either side, so std::stoi cannot overflow. In "box12, 7" b steps back
  // from the comma over 2 and 1, the spaces after it are skipped, and the result is 12 and 7.
  if (b == comma || comma - b > 6) return std::nullopt;
  const int first = std::stoi(text.substr(b, comma - b));
  std::size_t i = comma + 1;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t s = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == s || i - s > 6) return std::nullopt;
  return std::make_pair(first, std::stoi(text.substr(s, i - s)));
}

// Checks one record and copies it into a Row, throwing MapFileError at the first bad field. Cells
// stay in quadrant tile coordinates 0-24 here; checkRows, buildFreeList and place() add the
// quadrant offset.
Row readRow(const json& r, int number, const std::string& file, const EventPointTreeConf& tree) {
  const RowFault fault(file, number);
  if (!r.is_object()) fault("not an object");
  Row row;
  row.number = number;
  const auto type = wholeOf(r.value("partType", json()));
  if (!type) fault("partType is not a whole number");
  if (*type < 1 || *type > 1000 || !tree.has(ConfId(*type))) {
    fault("point type " + std::to_string(*type) + " has no row in conf/EventPointTree.json");
  }
  row.partType = static_cast<int>(*type);
  auto coordinate = [&](const char* key) -> std::optional<int> {
    const json v = r.value(key, json());
    if (isEmptyField(v)) return std::nullopt;
    const auto c = wholeOf(v);
    if (!c || *c < 0 || *c >= QUADRANT_SIZE) fault(std::string(key) + " is not a cell 0-24");
    return static_cast<int>(*c);
  };
  row.fx = coordinate("x");
  row.fy = coordinate("y");
  row.itemValue = r.value("itemValue", json());
  if (row.itemValue.is_string() && row.itemValue.get<std::string>().find(',') != std::string::npos) {
    row.itemCell = commaCell(row.itemValue.get<std::string>());
    if (!row.itemCell) fault("itemValue \"" + row.itemValue.get<std::string>() + "\" is not a cell x,y");
  }
  const json prob = r.value("probability", json());
  if (!isEmptyField(prob)) {
    const auto p = confNumber(prob);
    if (!p || !std::isfinite(*p)) fault("probability is not a number");
    // Clamped before the cast, since a huge double has no long long value. 49.9 becomes 49 and
    // 5000 becomes 1000.
    row.probability = static_cast<long long>(std::clamp(std::floor(*p), -1.0, 1000.0));
  }
  const json same = r.value("samePartNum", json());
  if (!isEmptyField(same)) {
    const auto n = wholeOf(same);
    if (!n || *n < 0 || *n > kMaxSamePartNum) fault("samePartNum is not a count 0-625");
    row.samePartNum = static_cast<int>(*n);
  }
  const json team = r.value("partMonsterTeam", json());
  if (team.is_string()) {
    row.team = team.get<std::string>();
  } else if (!team.is_null()) {
    if (!wholeOf(team)) fault("partMonsterTeam is not a team id");
    row.team = std::to_string(*wholeOf(team));
  }
  row.locationTag = r.value("locationTag", json());
  row.activeItem = r.value("activeItem", json());
  const json tile = r.value("EventTile", json());
  if (!isEmptyField(tile)) {
    const auto t = wholeOf(tile);
    if (!t || *t < 0 || *t > 99999999) fault("EventTile is not a tile code");
    row.eventTile = static_cast<int>(*t);
  }
  return row;
}

// The types here must match the cases of trapPath: a type listed only here would have an empty
// path, and one listed only there would get no path points.
bool isMovingTrap(int type) {
  return type == MAP_POINT_TYPE_ROTATE_CUT || type == MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE ||
         type == MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE || type == MAP_POINT_TYPE_FIRE_CIRCLEMOVE ||
         type == MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND || type == MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND;
}

// Steps are relative to the cell reached so far, and each path adds up to zero, so the trap ends
// where it began. The circle types walk 3 right, 2 down, 3 left and 2 up, ten steps around a 4 by
// 3 rectangle.
std::vector<MapStep> trapPath(int type) {
  std::vector<MapStep> path;
  auto repeat = [&](MapStep s, int n) {
    for (int i = 0; i < n; ++i) path.push_back(s);
  };
  switch (type) {
    case MAP_POINT_TYPE_ROTATE_CUT: path = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}; break;
    case MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE:
    case MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE:
    case MAP_POINT_TYPE_FIRE_CIRCLEMOVE:
      repeat({1, 0}, 3);
      repeat({0, 1}, 2);
      repeat({-1, 0}, 3);
      repeat({0, -1}, 2);
      break;
    case MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND:
      repeat({1, 0}, 4);
      repeat({-1, 0}, 4);
      break;
    case MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND:
      repeat({0, 1}, 4);
      repeat({0, -1}, 4);
      break;
    default: break;
  }
  return path;
}

// Added to quadrant tile coordinates, with 1 more for grid coordinates: tile x 0 in quadrant 3
// becomes 0 + 1 + 25 = 26.
int offsetX(int q) { return (q == 2 || q == 3) ? QUADRANT_SIZE : 0; }
int offsetY(int q) { return (q == 3 || q == 4) ? QUADRANT_SIZE : 0; }

bool inBlock(GridPos c, GridPos centre) { return std::abs(c.x - centre.x) <= 1 && std::abs(c.y - centre.y) <= 1; }

// Builds one map. run() loads the tables, then quadrant() for 1 to 4 picks a file, checks its
// rows, lists the free cells and places the points. The grid grows in scratch_, the point list in
// result_, and the free list shrinks with each taken cell. A fault throws MapFileError out of
// run(). Use an instance once, as run() moves result_ out.
class Generator {
 public:
  Generator(const MapGenerationEnv& env, const std::string& mapId) : env_(env), mapId_(mapId) {}

  MapData run() {
    const auto id = wholeOf(json(mapId_));
    if (!id || mapId_.size() > 9) throw MapFileError("map id \"" + mapId_ + "\" is not a number");
    // Map 10103 is chapter 3. Map 10100 gives 0, which is read as chapter 90 with the boss in
    // quadrant 1; for other ids the boss quadrant is drawn.
    long long chapter = *id - 10100;
    scratch_.initData(mapId_);
    int bossQuadrant = 1;
    if (chapter == 0) {
      chapter = 90;
    } else {
      bossQuadrant = static_cast<int>(standardRandom(1, 4));
    }
    bossQuadrant_ = bossQuadrant;
    entranceQuadrant_ = *specail(bossQuadrant);
    if (!tiles_.load()) throw MapFileError(tiles_.lastError());
    // The walkability column, once: floor code to walkable, not walkable or without a row.
    floorKinds_.fill(FloorKind::noRow);
    for (const auto& [key, tile] : tiles_.dictionary()->items()) {
      const auto code = wholeOf(json(key));
      // Floor codes index floorKinds_ directly, so keys that are no number or lie outside the
      // floor range must be dropped first.
      if (!code || *code < TILE_FLOOR_START || *code > TILE_FLOOR_END) continue;
      // Only a JSON false blocks. A row without isWalk, or with another value there, counts as
      // walkable.
      const bool blocked = tile.is_object() && tile.contains("isWalk") && tile["isWalk"] == json(false);
      floorKinds_[static_cast<std::size_t>(*code)] = blocked ? FloorKind::blocked : FloorKind::walkable;
    }
    if (!tree_.load()) throw MapFileError(tree_.lastError());
    for (int q = 1; q <= 4; ++q) quadrant(q, chapter);
    return std::move(result_);
  }

  roomModel& scratch() { return scratch_; }

 private:
  void quadrant(int q, long long chapter) {
    Quadrant quad;
    quad.q = q;
    // Quadrant 2 of chapter 3 has base 20300, so its files are numbered 20301, 20302 and so on.
    // Counting stops at the first number without a file, so a gap hides the later ones.
    const long long base = q * 10000LL + chapter * 100;
    int count = 0;
    auto& files = tw::Files::instance();
    while (count < kMaxFilesPerQuadrant && files.exists(quadrantFileName(base + count + 1))) ++count;
    if (count == 0) throw MapFileError(quadrantFileName(base + 1) + ": missing (quadrant " + std::to_string(q) + ")");
    if (q == 3) count = 1;
    const long long n = standardRandom(1, count);
    quad.fileName = quadrantFileName(base + n);
    const auto text = files.tryRead(quad.fileName);
    if (!text) throw MapFileError(quad.fileName + ": cannot be read");
    const json file = json::parse(*text, nullptr, false);
    if (file.is_discarded()) throw MapFileError(quad.fileName + ": not valid JSON");
    scratch_.MakeDungeonFrom(file, quad.fileName, q);
    const json& section = file["1"];
    const auto points = section.find("eventPoint");
    if (points != section.end() && !points->is_null()) {
      if (!points->is_array()) throw MapFileError(quad.fileName + ": \"eventPoint\" is not a list");
      int number = 0;
      for (const json& r : *points) quad.rows.push_back(readRow(r, ++number, quad.fileName, tree_));
    }
    // Runs over all rows before a roll is made, so a bad row fails the map even if its roll would
    // have dropped it.
    checkRows(quad);
    buildFreeList(quad);
    for (const Row& row : quad.rows) {
      // One roll decides for all copies of the row. With probability 30 a roll of 30 places
      // samePartNum points and a roll of 31 none.
      const long long roll = random_dice(100);
      if (roll > row.probability) continue;
      for (int k = 0; k < row.samePartNum; ++k) place(quad, row);
    }
  }

  /// Faults of a row that do not depend on the draws: cells off the grid, an unfixed boss in
  /// the boss quadrant, a moving trap without its cell.
  void checkRows(const Quadrant& quad) const {
    const int q = quad.q;
    for (const Row& row : quad.rows) {
      const RowFault fault(quad.fileName, row.number);
      if (row.itemCell) {
        // A fixed row names its target within the quadrant, another row within the whole grid. The
        // text 3,4 on a fixed row in quadrant 3 means 28,29; place() applies the same shift.
        int a = row.itemCell->first, b = row.itemCell->second;
        if (row.fixed()) {
          a += offsetX(q);
          b += offsetY(q);
        }
        if (a < 0 || a >= TILE_MAP_WIDTH || b < 0 || b >= TILE_MAP_HEIGHT) {
          fault("itemValue names the cell " + std::to_string(a) + "," + std::to_string(b) + " off the grid");
        }
      }
      // placeBoss uses the row's cell here without a draw, while in the entrance quadrant it can
      // draw one for the entrance.
      if (row.partType == MAP_POINT_TYPE_BOSS && q == bossQuadrant_ && !row.fixed()) {
        fault("the boss row has no fixed cell");
      }
      if (isMovingTrap(row.partType)) {
        // place() walks the path from the point's cell before any cell is drawn, so the cell must
        // come from the row.
        if (!row.fixed()) fault("a moving trap needs a fixed cell");
        GridPos c{*row.fx + 1 + offsetX(q), *row.fy + 1 + offsetY(q)};
        for (const MapStep& s : trapPath(row.partType)) {
          c.x += s.x;
          c.y += s.y;
          if (!MapGrid::inBounds(c)) {
            fault("the trap's path leaves the grid at " + std::to_string(c.x) + "," + std::to_string(c.y));
          }
        }
      }
    }
  }

  // Lists the cells where a draw may put a point: walkable floor with no wall or furniture on it,
  // and no row's fixed cell. Fixed cells stay out even when the row's roll later drops it, since
  // the rolls come afterwards.
  void buildFreeList(Quadrant& quad) {
    const MapGrid& grid = *scratch_.grid;
    const int dx = offsetX(quad.q), dy = offsetY(quad.q);
    std::vector<GridPos> fixedCells;
    for (const Row& row : quad.rows) {
      if (row.fixed()) fixedCells.push_back({*row.fx + 1 + dx, *row.fy + 1 + dy});
    }
    for (int x = 1 + dx; x <= QUADRANT_SIZE + dx; ++x) {
      for (int y = 1 + dy; y <= QUADRANT_SIZE + dy; ++y) {
        const MapCell& cell = grid.at(x, y);
        const int floor = cell.background.value;
        if (floor < TILE_FLOOR_START || floor > TILE_FLOOR_END) continue;
        const FloorKind kind = floorKinds_[static_cast<std::size_t>(floor)];
        if (kind == FloorKind::noRow) {
          throw MapFileError(quad.fileName + ": layer tileId: floor code " + std::to_string(floor) +
                             " has no row in conf/MapTile.json");
        }
        if (kind == FloorKind::blocked) continue;
        const int fg = cell.foreground.value;
        if ((fg >= TILE_FURNITURE_START && fg <= TILE_FURNITURE_END) || (fg >= TILE_WALL_START && fg <= TILE_WALL_END)) continue;
        bool isFixed = false;
        for (const GridPos& f : fixedCells) isFixed = isFixed || f == GridPos{x, y};
        if (isFixed) continue;
        quad.freeList.push_back({x, y});
      }
    }
  }

  /// One draw from the free list: its index.
  std::size_t drawIndex(const Quadrant& quad, const Row& row, const char* what) {
    // Tested first because a range from 1 to 0 has nothing to draw. place() draws for fixed rows
    // too and drops the result, so even these need one free cell left.
    if (quad.freeList.empty()) {
      RowFault(quad.fileName, row.number)(std::string("no free cell left for ") + what);
    }
    return static_cast<std::size_t>(standardRandom(1, static_cast<long long>(quad.freeList.size())) - 1);
  }

  /// Draws again while the cell lies in the 3-by-3 block around the quadrant's entrance.
  std::size_t drawOutsideEntrance(const Quadrant& quad, const Row& row, const char* what) {
    if (!quad.entrance) return drawIndex(quad, row, what);
    // Without a cell outside the block the loop below would never end, so that case is a fault.
    bool any = false;
    for (const GridPos& c : quad.freeList) any = any || !inBlock(c, *quad.entrance);
    if (!any) {
      RowFault(quad.fileName, row.number)(std::string("no free cell outside the entrance's 3x3 block for ") + what);
    }
    std::size_t i = 0;
    do {
      i = drawIndex(quad, row, what);
    } while (inBlock(quad.freeList[i], *quad.entrance));
    return i;
  }

  GridPos take(Quadrant& quad, std::size_t index) {
    const GridPos c = quad.freeList[index];
    quad.freeList.erase(quad.freeList.begin() + static_cast<std::ptrdiff_t>(index));
    return c;
  }

  void putOn(GridPos c, const MapPointPtr& p) { scratch_.grid->at(c).point = p; }

  void place(Quadrant& quad, const Row& row) {
    const int q = quad.q;
    auto p = std::make_shared<MapPoint>();
    p->partType = row.partType;
    p->sameEventPointID = ++counters_[row.partType];
    p->itemValue = row.itemValue;
    if (row.fixed()) {
      if (row.itemCell) {
        p->itemValue = std::to_string(row.itemCell->first + offsetX(q)) + "," +
                       std::to_string(row.itemCell->second + offsetY(q));
      }
      p->x = *row.fx + 1 + offsetX(q);
      p->y = *row.fy + 1 + offsetY(q);
    }
    p->partMonsterTeam = row.team;
    p->locationTag = row.locationTag;
    p->activeItem = row.activeItem;
    p->EventTile = row.eventTile;
    p->partIsExit = false;
    p->isEnable = true;
    if (const json* t = tree_.dictionaryRow(row.partType)) {
      if (const auto v = wholeOf(t->value("pointVariety", json()))) p->pointVariety = static_cast<int>(*v);
    }
    if (isMovingTrap(row.partType)) {
      p->path = trapPath(row.partType);
      GridPos c{p->x, p->y};
      // The last step leads back to the start, where the trap itself goes, so it gets no copy.
      // MAP_POINT_TYPE_ROTATE_CUT from 10,10 marks 11,11, then 10,12 and 9,11. The marks stand on
      // the grid only and are not added to mapPart.
      for (std::size_t s = 0; s + 1 < p->path.size(); ++s) {
        c.x += p->path[s].x;
        c.y += p->path[s].y;
        auto copy = std::make_shared<MapPoint>(*p);
        copy->partType = MAP_POINT_TYPE_MOVEROAD;
        copy->EventTile = 0;
        copy->x = c.x;
        copy->y = c.y;
        putOn(c, copy);
      }
    }
    if (row.partType == MAP_POINT_TYPE_BOSS) {
      placeBoss(quad, row, p);
      return;
    }
    if (row.partType == MAP_POINT_TYPE_MONSTER) {
      if (confNumber(row.itemValue)) p->lv = row.itemValue;
    }
    const bool repeat = row.partType == MAP_POINT_TYPE_MONSTER && q == entranceQuadrant_;
    const std::size_t i = repeat ? drawOutsideEntrance(quad, row, "a monster") : drawIndex(quad, row, "a point");
    if (!row.fixed()) {
      const GridPos c = take(quad, i);
      p->x = c.x;
      p->y = c.y;
    }
    putOn({p->x, p->y}, p);
    result_.mapSection.mapPart.push_back(p);
  }

  // Three cases by quadrant. In the entrance quadrant the point turns into the entrance, in the
  // boss quadrant it stays the boss, and in the other two it is not placed and only serves as the
  // pattern for the guards. Five guards are added in each case.
  void placeBoss(Quadrant& quad, const Row& row, const MapPointPtr& p) {
    const int q = quad.q;
    if (q == entranceQuadrant_) {
      p->partType = MAP_POINT_TYPE_ENTRANCE;
      p->partIsExit = false;
      const std::size_t i = drawIndex(quad, row, "the entrance");
      if (!row.fixed()) {
        const GridPos c = take(quad, i);
        p->x = c.x;
        p->y = c.y;
      }
      putOn({p->x, p->y}, p);
      result_.mapSection.mapPart.push_back(p);
      // Must be set before the draws below, which use it to keep the reserved cell and the guards
      // out of the entrance's block.
      quad.entrance = GridPos{p->x, p->y};
      // The reserved cell: a typeless record that every reader takes for no point.
      const GridPos reserved = take(quad, drawOutsideEntrance(quad, row, "the reserved cell"));
      auto hold = std::make_shared<MapPoint>();
      hold->x = reserved.x;
      hold->y = reserved.y;
      putOn(reserved, hold);
      startBonuses(quad, *quad.entrance);
    } else if (q == bossQuadrant_) {
      putOn({p->x, p->y}, p);
      result_.mapSection.mapPart.push_back(p);
    }
    for (int g = 0; g < 5; ++g) {
      // The copy inherits the team and item fields of p; its type is overwritten, since p may be
      // the entrance by now.
      auto guard = std::make_shared<MapPoint>(*p);
      guard->partType = MAP_POINT_TYPE_MONSTER;
      guard->isEnable = false;
      guard->EventTile = row.eventTile;
      guard->isNeedEnhance = 2;
      const std::size_t i = q == entranceQuadrant_ ? drawOutsideEntrance(quad, row, "a hidden guard")
                                                   : drawIndex(quad, row, "a hidden guard");
      const GridPos c = take(quad, i);
      guard->x = c.x;
      guard->y = c.y;
      putOn(c, guard);
      result_.mapSection.mapPart.push_back(guard);
    }
  }

  void startBonuses(Quadrant& quad, GridPos entrance) {
    static const std::array<const char*, 3> kBonuses{"StartWish", "StartShop", "StartChest"};
    for (const char* name : kBonuses) {
      if (!env_.techGrants || !env_.techGrants(name)) continue;
      std::optional<std::size_t> at;
      // Tries the entrance's own row, nearest left cell first: for 10,10 the cells 9, 8, 11 and 12
      // at y 10. Each bonus takes its cell, so the next one moves on. A bonus with no free cell is
      // skipped without a fault.
      for (int dx : {-1, -2, 1, 2}) {
        const GridPos c{entrance.x + dx, entrance.y};
        for (std::size_t i = 0; i < quad.freeList.size() && !at; ++i) {
          if (quad.freeList[i] == c) at = i;
        }
        if (at) break;
      }
      if (!at) continue;
      const GridPos c = take(quad, *at);
      auto p = std::make_shared<MapPoint>();
      p->x = c.x;
      p->y = c.y;
      p->isEnable = true;
      const std::string which = name;
      if (which == "StartWish") {
        p->partType = MAP_POINT_TYPE_BLESS;
        p->itemValue = 1;
        p->pointVariety = 1;
        p->EventTile = 2011;
      } else if (which == "StartShop") {
        p->partType = MAP_POINT_TYPE_SHOP;
        const json* task = taskRow();
        const json shop = task ? task->value("shopId", json()) : json();
        p->itemValue = isEmptyField(shop) ? json(1) : shop;
        p->pointVariety = 3;
        p->EventTile = 2012;
        p->sameEventPointID = ++counters_[MAP_POINT_TYPE_SHOP];
      } else {
        p->partType = MAP_POINT_TYPE_QUALITYBOX1;
        const json* task = taskRow();
        const auto drop = task ? confNumber(task->value("dropValue", json())) : std::nullopt;
        // A whole drop value is stored as an integer, so 3.0 becomes 3, while 2.5 stays as it is.
        // No task row or no number gives 1.
        p->itemValue = drop ? json(*drop == std::floor(*drop) ? json(static_cast<long long>(*drop)) : json(*drop)) : json(1);
        p->pointVariety = 3;
        p->EventTile = 2002;
      }
      MapCell& cell = scratch_.grid->at(c);
      cell.point = p;
      cell.event.value = p->EventTile;
      result_.mapSection.mapPart.push_back(p);
    }
  }

  // The task table is loaded on first need, so a map without a shop or chest bonus never touches
  // it. Null means no row for the task, and the callers then fall back to 1. A task id in env_
  // goes before the global TASK_ID.
  const json* taskRow() {
    if (!taskLoaded_) {
      taskLoaded_ = true;
      if (!tasks_.load()) throw MapFileError(tasks_.lastError());
    }
    const std::string id = env_.taskId.empty() ? TASK_ID : env_.taskId;
    return tasks_.has(ConfId(id)) ? tasks_.get(ConfId(id)) : nullptr;
  }

  // Held by reference: the caller's env must live as long as the generator.
  const MapGenerationEnv& env_;
  std::string mapId_;
  roomModel scratch_;
  int bossQuadrant_ = 1;
  int entranceQuadrant_ = 3;
  MapTileConf tiles_;
  enum class FloorKind : unsigned char { noRow, walkable, blocked };
  std::array<FloorKind, TILE_FLOOR_END + 1> floorKinds_{};
  struct Tree : EventPointTreeConf {
    const json* dictionaryRow(int code) const { return has(ConfId(code)) ? get(ConfId(code)) : nullptr; }
  } tree_;
  PassMainConf tasks_;
  bool taskLoaded_ = false;
  std::map<int, int> counters_;
  MapData result_;
};

}  // namespace

MapData generateMap2(const std::string& mapId, const json& /*startReply*/, const MapGenerationEnv& env) {
  std::shared_ptr<roomModel> room = env.room ? env.room : GameData::getInstance().getRoom();
  Generator gen(env, mapId);
  MapData data = gen.run();
  // Only a whole map reaches the grid model and MAPRANDOM.
  if (room) {
    // The grid model and MAPRANDOM end up sharing one grid, so a change through either is seen
    // through the other. Without a grid model MAPRANDOM is still set.
    room->grid = gen.scratch().grid;
  }
  MAPRANDOM = gen.scratch().grid;
  return data;
}
