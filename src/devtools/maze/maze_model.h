// The maze prototype's rules: a square grid carved by a randomised depth-first walk from an even
// cell, smoothed, with an entrance and an exit drawn on its floor, and the shortest 4-connected
// path between two cells. Draws come from the seeded game generator (random_range, random_dice).
// Cells are 1-based (x, y); the outer ring is always wall.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct MazeCell {
  int value = 0;
  bool islock = true;
};

struct MazePoint {
  int x = 0, y = 0;
  bool operator==(const MazePoint&) const = default;
};

/// grid[x][y] for x, y in 1..size (index 0 unused).
using MazeGrid = std::vector<std::vector<MazeCell>>;
using MazePath = std::vector<MazePoint>;

class MazeModel {
 public:
  /// Tries each of the entrance and exit draws gets before it gives up.
  static constexpr int kMaxDraws = 10000;

  static std::shared_ptr<MazeModel> create(int size = 20);

  /// A new grid of the kept size: all wall, carved from a random even start cell, smoothed,
  /// printed; returns it.
  const MazeGrid& initData();
  /// Marks a random floor cell near a side as the entrance (the hero's cell becomes it less
  /// one) and a floor cell in the opposite quarter as the exit; returns both, entrance first.
  /// Nothing is marked and nullopt returned when either finds no floor cell within kMaxDraws.
  std::optional<std::pair<MazePoint, MazePoint>> initEntrace();

  /// The carve from (x, y) with the carve stack and counter as they stand (initData's step).
  void carve(int x, int y);
  /// The smoothing pass over the grid, in place.
  void Youhua1();
  /// The grid as text: a separator line, one line per x ('#' wall, ' ' other), a separator.
  std::string gridText() const;

  /// Shortest path [from, ..., hero] over cells that are not TILE_WALL, strictly inside the
  /// outer ring, steps tried x + 1, x - 1, y + 1, y - 1; empty when none exists.
  static MazePath runToTile(const MazeGrid& grid, int size, MazePoint from, MazePoint hero);

  int size() const { return size_; }
  MazeGrid& grid() { return grid_; }
  const MazeGrid& grid() const { return grid_; }
  /// The hero's cell, 0-based: (1, 1) at start.
  MazePoint heroCell{1, 1};
  int counter = 0;
  std::vector<MazePoint> stack;

 private:
  explicit MazeModel(int size) : size_(size) {}
  bool isWall(int x, int y) const;
  int size_;
  MazeGrid grid_;
};
