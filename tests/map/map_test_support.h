// Shared helpers of the map model tests: quadrant files written to a temporary folder in front
// of the shipped resources, seeded generation, the map's checksum and walking distance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "core/utils.h"
#include "map/model/map_model.h"
#include "platform/sys/files.h"

namespace maptest {

using nlohmann::json;

inline std::string resDir() {
  if (const char* res = std::getenv("TW_RES_DIR")) return res;
  return std::string(TW_SOURCE_DIR) + "/res";
}

/// A layer text from a function of the quadrant cell (x, y each 1..25).
inline std::string layer(const std::function<int(int, int)>& f) {
  std::string s;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 25; ++x) {
      if (!s.empty()) s += ',';
      s += std::to_string(f(x, y));
    }
  return s;
}

inline json row(int type, json x = "", json y = "", json item = "", json prob = "", json num = "",
                std::string team = "", int tile = 0) {
  return {{"partType", type}, {"x", x},          {"y", y},           {"itemValue", item},
          {"probability", prob}, {"samePartNum", num}, {"partMonsterTeam", team},
          {"locationTag", ""},   {"activeItem", ""},   {"EventTile", tile}};
}

inline json bossRow(int x = 12, int y = 12) { return row(MAP_POINT_TYPE_BOSS, x, y, 1, "", "", "1002", 3005); }

/// A quadrant file: the given floor everywhere (1 by default), no walls, the rows.
inline json quadrant(json rows, int floor = 1, std::string walls = "") {
  return {{"1",
           {{"tileId", {layer([floor](int, int) { return floor; })}},
            {"furnitureTile", {walls}},
            {"eventPoint", std::move(rows)}}}};
}

class MapFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tw::Files::instance().searchPaths();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("tw-map-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "conf");
    tw::Files::instance().setSearchPaths({dir_.string(), resDir()});
    room = std::make_shared<roomModel>(50);
    env.room = room;
    env.taskId = "10101";
    MAPRANDOM.reset();
  }
  void TearDown() override {
    tw::Files::instance().setSearchPaths(saved_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    MAPRANDOM.reset();
  }
  /// Writes conf/Map_<number>.json (raw text or JSON).
  void writeMap(long long number, const json& file) { writeText(number, file.dump()); }
  void writeText(long long number, const std::string& text) {
    std::ofstream(dir_ / "conf" / ("Map_" + std::to_string(number) + ".json"), std::ios::binary) << text;
    tw::Files::instance().purgeCache();
  }
  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    tw::Files::instance().purgeCache();
  }
  void removeMap(long long number) {
    std::filesystem::remove(dir_ / "conf" / ("Map_" + std::to_string(number) + ".json"));
    tw::Files::instance().purgeCache();
  }
  /// Map 10100's four files (boss in 1, entrance in 3), each from the given rows.
  void writeTutorial(const json& q1, const json& q2, const json& q3, const json& q4) {
    writeMap(19001, q1);
    writeMap(29001, q2);
    writeMap(39001, q3);
    writeMap(49001, q4);
  }
  MapData generate(const std::string& mapId, std::uint32_t cellSeed, const std::string& rollSeed) {
    seedStandardRandom(cellSeed);
    random_init(rollSeed);
    return generateMap2(mapId, json::object(), env);
  }

  std::shared_ptr<roomModel> room;
  MapGenerationEnv env;

 private:
  std::vector<std::string> saved_;
  std::filesystem::path dir_;
};

/// FNV-1a over the points of mapPart and every cell's three layers and point.
inline std::uint64_t checksum(const MapData& data, const MapGrid& grid) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ULL;
    }
  };
  for (const auto& p : data.mapSection.mapPart) mix(p ? p->toJson().dump() : "null");
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) {
      const MapCell& c = grid.at(x, y);
      mix(std::to_string(c.background.value) + "/" + std::to_string(c.foreground.value) + "/" +
          std::to_string(c.event.value) + (c.point ? c.point->toJson().dump() : "-"));
    }
  return h;
}

/// Whether a walker on floor (walkable per isWalk, no wall or furniture) gets from `from` to
/// `to` in four-neighbour steps.
inline bool reachable(const MapGrid& grid, const json& mapTiles, GridPos from, GridPos to) {
  auto walkable = [&](GridPos p) {
    const MapCell& c = grid.at(p);
    const int f = c.background.value, w = c.foreground.value;
    if (f < TILE_FLOOR_START || f > TILE_FLOOR_END) return false;
    const json& row = mapTiles[std::to_string(f)];
    if (row.value("isWalk", true) == false) return false;
    return !(w >= TILE_WALL_START && w <= TILE_FURNITURE_END);
  };
  std::set<std::pair<int, int>> seen{{from.x, from.y}};
  std::queue<GridPos> todo;
  todo.push(from);
  while (!todo.empty()) {
    const GridPos p = todo.front();
    todo.pop();
    if (p == to) return true;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const GridPos n{p.x + dx, p.y + dy};
      if (!MapGrid::inBounds(n) || !walkable(n) || !seen.insert({n.x, n.y}).second) continue;
      todo.push(n);
    }
  }
  return false;
}

inline json readJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

}  // namespace maptest
