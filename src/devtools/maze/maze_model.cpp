/*
 * Carves a maze into a grid, tidies it, picks its two ends and finds paths through it. initData
 * has to run before initEntrace, which looks for carved floor and gives up on an empty grid. All
 * nested carve calls share counter and stack, which initData resets. The maze depends on the order
 * of the random draws, so adding, dropping or reordering one changes what a given seed produces.
 */
#include "devtools/maze/maze_model.h"

#include <cmath>
#include <deque>

#include "core/global_vars.h"
#include "core/random.h"
#include "platform/base/log.h"

namespace {
int draw(double lo, double hi) { return static_cast<int>(random_range(lo, hi)); }
}  // namespace

std::shared_ptr<MazeModel> MazeModel::create(int size) {
  // A grid smaller than 5 has no inner even cell to carve from.
  return std::shared_ptr<MazeModel>(new MazeModel(size >= 5 ? size : 20));
}

bool MazeModel::isWall(int x, int y) const { return grid_[static_cast<size_t>(x)][static_cast<size_t>(y)].value == TILE_WALL; }

const MazeGrid& MazeModel::initData() {
  // One more than size_, so that indices 1..size_ are valid and 0 stays unused.
  const size_t n = static_cast<size_t>(size_) + 1;
  grid_.assign(n, std::vector<MazeCell>(n, MazeCell{TILE_WALL, true}));
  counter = 0;
  stack.clear();
  int x = draw(2, size_ - 2), y = draw(2, size_ - 2);
  // Rounding up keeps the start even and at most size_ - 1, inside the outer ring. carve moves by
  // two, so the cells it lands on stay even and the odd ones between them become passages.
  if (x % 2 == 1) ++x;
  if (y % 2 == 1) ++y;
  grid_[static_cast<size_t>(x)][static_cast<size_t>(y)].value = TILE_FLOOR1;
  stack.push_back({x, y});
  carve(x, y);
  Youhua1();
  tw::log(gridText());
  return grid_;
}

void MazeModel::carve(int x, int y) {
  // Each step adds 2, so at size 20 the budget of 100 is used up after 50 steps. It is tested on
  // entry only: loops already running in the callers can still carve their remaining directions.
  if (counter >= 5 * size_) {
    if (!stack.empty()) stack.pop_back();
    return;
  }
  if (stack.empty()) return;
  std::vector<char> open;
  // The letters match gridText, where y runs across and x runs down: 'W' is y - 2, 'N' is x - 2.
  if (y - 2 > 1 && isWall(x, y - 2)) open.push_back('W');
  if (x - 2 > 1 && isWall(x - 2, y)) open.push_back('N');
  if (y + 2 < size_ - 1 && isWall(x, y + 2)) open.push_back('E');
  if (x + 2 < size_ - 1 && isWall(x + 2, y)) open.push_back('S');
  // Dead end: drop this cell and go on from the one below it on the stack.
  if (open.empty()) {
    stack.pop_back();
    if (!stack.empty()) carve(stack.back().x, stack.back().y);
    return;
  }
  const int n = static_cast<int>(open.size());
  for (int i = 1; i <= n; ++i) {
    // The dice are rolled only when the first draw misses. With a single open direction, draw(1,
    // 1) equals i, so that direction is taken.
    const bool take = draw(1, n) == i || random_dice(100) > 40;
    if (!take) continue;
    int dx = 0, dy = 0;
    switch (open[static_cast<size_t>(i - 1)]) {
      case 'W': dy = -1; break;
      case 'N': dx = -1; break;
      case 'E': dy = 1; break;
      default: dx = 1; break;
    }
    grid_[static_cast<size_t>(x + dx)][static_cast<size_t>(y + dy)].value = TILE_FLOOR;
    // x and y stay moved for the next direction of this loop. The limits tested above still hold,
    // since each direction occurs once and 'E' after 'W' only brings y back; the target may be
    // floor by then, which closes a loop.
    x += 2 * dx;
    y += 2 * dy;
    grid_[static_cast<size_t>(x)][static_cast<size_t>(y)].value = TILE_FLOOR;
    counter += 2;
    stack.push_back({x, y});
    carve(x, y);
  }
}

// Changes count at once for cells visited later. A dead end whose tip has the lowest x is
// therefore eaten cell by cell until a cell has two open neighbours, while one whose tip has the
// highest x loses just the tip. A wall cell with no wall around it becomes floor.
void MazeModel::Youhua1() {
  for (int x = 2; x <= size_ - 1; ++x) {
    for (int y = 2; y <= size_ - 1; ++y) {
      int walls = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const int nx = x + dx, ny = y + dy;
          const bool ring = nx == 1 || ny == 1 || nx == size_ || ny == size_;
          walls += ring || isWall(nx, ny) ? 1 : 0;
        }
      int& v = grid_[static_cast<size_t>(x)][static_cast<size_t>(y)].value;
      if (v == TILE_FLOOR && walls >= 7)
        v = TILE_WALL;
      else if (v == TILE_WALL && walls == 0)
        v = TILE_FLOOR;
    }
  }
}

std::string MazeModel::gridText() const {
  const std::string sep(static_cast<size_t>(size_), '-');
  std::string s = sep + "\n";
  for (int x = 1; x <= size_ && static_cast<size_t>(x) < grid_.size(); ++x) {
    for (int y = 1; y <= size_; ++y) s += isWall(x, y) ? '#' : ' ';
    s += "\n";
  }
  return s + sep;
}

std::optional<std::pair<MazePoint, MazePoint>> MazeModel::initEntrace() {
  if (grid_.empty()) return std::nullopt;
  auto floorAt = [&](int x, int y) {
    return x >= 1 && y >= 1 && x <= size_ && y <= size_ &&
           grid_[static_cast<size_t>(x)][static_cast<size_t>(y)].value == TILE_FLOOR;
  };
  std::optional<MazePoint> entrance;
  for (int i = 0; i < kMaxDraws && !entrance; ++i) {
    int x = 0, y = 0;
    if (draw(1, 2) == 1) {
      x = draw(2, 7);
      // Values 5 to 7 jump to the far side: at size 20, x ends up as 2, 3, 4 or 16.
      if (x > 4) x = size_ - 4;
      y = draw(2, size_ - 1);
    } else {
      y = draw(2, 7);
      if (y > 4) y = size_ - 4;
      x = draw(2, size_ - 1);
    }
    if (floorAt(x, y)) entrance = MazePoint{x, y};
  }
  if (!entrance) return std::nullopt;
  const double half = size_ / 2.0;
  // At size 20, an entrance at (3, 12) gives an exit with x in 10..19 and y in 2..9. The x ranges
  // never include the entrance's own x, so the two cells differ.
  auto range = [&](int v, double farLow) {
    return v < half ? std::pair<double, double>{std::ceil(farLow), std::ceil(size_ - 1.0)}
                    : std::pair<double, double>{2.0, std::ceil(half - 1)};
  };
  const auto [xlo, xhi] = range(entrance->x, half);
  const auto [ylo, yhi] = range(entrance->y, half - 1);
  std::optional<MazePoint> exit;
  for (int i = 0; i < kMaxDraws && !exit; ++i) {
    const int x = draw(xlo, xhi), y = draw(ylo, yhi);
    if (floorAt(x, y)) exit = MazePoint{x, y};
  }
  if (!exit) return std::nullopt;
  grid_[static_cast<size_t>(entrance->x)][static_cast<size_t>(entrance->y)].value = TILE_ENTRANCE;
  grid_[static_cast<size_t>(exit->x)][static_cast<size_t>(exit->y)].value = TILE_EXIT;
  heroCell = MazePoint{entrance->x - 1, entrance->y - 1};
  return std::make_pair(*entrance, *exit);
}

// Breadth-first search whose queue holds whole paths, shortest first, so the first one to reach
// hero is a shortest path. It starts at the tapped cell, hence the order of the result. from
// itself is not tested for wall, and from equal to hero gives a path of one cell.
MazePath MazeModel::runToTile(const MazeGrid& grid, int size, MazePoint from, MazePoint hero) {
  const auto inside = [&](MazePoint p) {
    return p.x >= 1 && p.y >= 1 && p.x <= size && p.y <= size && static_cast<size_t>(p.x) < grid.size() &&
           static_cast<size_t>(p.y) < grid[static_cast<size_t>(p.x)].size();
  };
  if (!inside(from) || !inside(hero)) return {};
  std::vector<std::vector<char>> closed(grid.size());
  for (size_t x = 0; x < grid.size(); ++x) {
    closed[x].resize(grid[x].size());
    for (size_t y = 0; y < grid[x].size(); ++y) closed[x][y] = grid[x][y].value == TILE_WALL;
  }
  std::deque<MazePath> queue{MazePath{from}};
  closed[static_cast<size_t>(from.x)][static_cast<size_t>(from.y)] = 1;
  // Every cell enters the queue once at most, so an enclosed cell empties it and ends the search.
  while (!queue.empty()) {
    MazePath path = std::move(queue.front());
    queue.pop_front();
    const MazePoint last = path.back();
    if (last == hero) return path;
    const MazePoint steps[4] = {{last.x + 1, last.y}, {last.x - 1, last.y}, {last.x, last.y + 1}, {last.x, last.y - 1}};
    for (const MazePoint n : steps) {
      if (!(n.x > 1 && n.x < size && n.y > 1 && n.y < size) || !inside(n)) continue;
      char& c = closed[static_cast<size_t>(n.x)][static_cast<size_t>(n.y)];
      if (c) continue;
      // Marked on entering the queue, not on leaving it; otherwise two paths could queue the same
      // cell.
      c = 1;
      MazePath next = path;
      next.push_back(n);
      queue.push_back(std::move(next));
    }
  }
  return {};
}
