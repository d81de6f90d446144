// The layer parser, the grid model's quadrant writes, the new grid and the map model's
// answers.
#include "map_test_support.h"

namespace {

using maptest::json;
using maptest::layer;

// Numbers the cells row by row from 1 to 625, so a swapped axis or a shifted cell shows up as a
// wrong value: cell (1, 2) holds 1 * 25 + 1 = 26, while cell (2, 1) holds 2. No cell holds 0,
// which lets the quadrant test count written cells.
std::string counting() { return layer([](int x, int y) { return (y - 1) * 25 + x; }); }

// Most refused texts are the counting text with a single spot altered, so each fault is met on its
// own. Accepted texts must all give the same area, however they are spaced.
TEST(LayerTextTest, TableOfTexts) {
  struct Case {
    std::string name;
    std::string text;
    bool ok;
    std::string fault;  // part of the message when not ok
  };
  std::string blanks;
  // The new line comes after every 25th number and before the next comma, as in "25" then ", 26",
  // so blanks are tried on both sides of a comma.
  for (int k = 1; k <= 625; ++k) blanks += (k > 1 ? ", " : " ") + std::to_string(k) + (k % 25 == 0 ? "\n" : "");
  std::string signed_ = counting();
  // The commas on both sides keep the search from matching the 7 in 17 or 70.
  signed_.replace(signed_.find(",7,"), 3, ",-7,");
  std::string plus = counting();
  plus.replace(plus.find(",7,"), 3, ",+7,");
  std::string letter = counting();
  letter.replace(letter.find(",12,"), 4, ",1a,");
  std::string spaceInside = counting();
  spaceInside.replace(spaceInside.find(",12,"), 4, ",1 2,");
  // Cutting at the last comma drops 625 and the comma with it, leaving 624 numbers.
  std::string fewer = counting().substr(0, counting().rfind(','));
  std::string more = counting() + ",1";
  std::string doubleComma = counting();
  // Two commas in a row enclose an empty piece, which is refused, unlike the single comma allowed
  // at the very end.
  doubleComma.replace(doubleComma.find(",12,"), 4, ",12,,");
  std::string huge = counting();
  // The number has only digits but exceeds what a 32-bit int holds, so it needs its own fault
  // rather than a wrapped value.
  huge.replace(huge.find(",12,"), 4, ",12345678901,");
  const std::vector<Case> cases = {
      {"counting", counting(), true, ""},
      {"blanks and new lines", blanks, true, ""},
      {"one trailing comma", counting() + ",", true, ""},
      {"empty", "", false, "no numbers"},
      {"only blanks", "   ", false, "no numbers"},
      {"minus sign", signed_, false, "not a whole number"},
      {"plus sign", plus, false, "not a whole number"},
      {"letter", letter, false, "expected a comma"},
      {"blank inside a number", spaceInside, false, "expected a comma"},
      {"624 numbers", fewer, false, "624 numbers"},
      {"626 numbers", more, false, "more than 625"},
      {"empty piece", doubleComma, false, "not a whole number"},
      {"too large", huge, false, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ok) {
      const QuadrantArea a = parseLayerText(c.text, "conf/Map_1.json", "tileId");
      // The first index is x - 1 and the second y - 1, the reverse of the text's row order; with
      // the axes swapped, a[0][1] would be 2.
      EXPECT_EQ(a[0][0], 1);     // cell (1, 1)
      EXPECT_EQ(a[0][1], 26);    // cell (1, 2)
      EXPECT_EQ(a[24][0], 25);   // cell (25, 1)
      EXPECT_EQ(a[24][24], 625); // cell (25, 25)
    } else {
      try {
        parseLayerText(c.text, "conf/Map_1.json", "furnitureTile");
        ADD_FAILURE() << "parsed";
      } catch (const MapFileError& e) {
        const std::string m = e.what();
        // The message has to name the file, the layer and the fault, so that a broken map can be
        // found from the error alone.
        EXPECT_NE(m.find("conf/Map_1.json"), std::string::npos) << m;
        EXPECT_NE(m.find("furnitureTile"), std::string::npos) << m;
        EXPECT_NE(m.find(c.fault), std::string::npos) << m;
      }
    }
  }
}

TEST(RoomModelTest, QuadrantsLandOnTheirCellsAndEmptyLayersStayZero) {
  const QuadrantArea area = parseLayerText(counting(), "f", "tileId");
  struct Q {
    int q, x0, y0;
  };
  // x0 and y0 are the offsets added to a quadrant's own 1 to 25 coordinates: quadrant 3 starts at
  // cell (26, 26).
  for (const Q& c : {Q{1, 0, 0}, Q{2, 25, 0}, Q{3, 25, 25}, Q{4, 0, 25}}) {
    SCOPED_TRACE(c.q);
    // A new room for each quadrant keeps earlier writes out of the count below.
    roomModel room(50);
    room.initData();
    room.makeArea(MapLayerName::background, area, c.q);
    EXPECT_EQ(room.GetCell(MapLayerName::background, c.x0 + 1, c.y0 + 1), 1);
    EXPECT_EQ(room.GetCell(MapLayerName::background, c.x0 + 1, c.y0 + 2), 26);
    EXPECT_EQ(room.GetCell(MapLayerName::background, c.x0 + 25, c.y0 + 25), 625);
    // The corner checks alone would miss stray writes; exactly 625 filled cells show that nothing
    // landed outside the quadrant.
    int written = 0;
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) written += room.grid->at(x, y).background.value != 0;
    EXPECT_EQ(written, 625);
    EXPECT_EQ(quadrantOf({c.x0 + 1, c.y0 + 1}), c.q);
  }
  roomModel room(50);
  room.initData();
  room.makeArea(MapLayerName::background, area, 5);  // no such quadrant: nothing written
  EXPECT_EQ(room.GetCell(MapLayerName::background, 1, 1), 0);
  EXPECT_FALSE(room.GetCell(MapLayerName::background, 0, 1));
  EXPECT_FALSE(room.GetCell(MapLayerName::background, 1, 51));

  // A file whose wall text is empty leaves the quadrant without walls; an empty floor text
  // leaves it without floor.
  const json file = {{"1", {{"tileId", {""}}, {"furnitureTile", {counting()}}}}};
  // Quadrant 2 begins at x = 26, so the first wall number lands on (26, 1), and (1, 1) in quadrant
  // 1 stays untouched.
  room.MakeDungeonFrom(file, "conf/Map_x.json", 2);
  EXPECT_EQ(room.grid->at(26, 1).background.value, 0);
  EXPECT_EQ(room.grid->at(26, 1).foreground.value, 1);
  EXPECT_EQ(room.grid->at(1, 1).foreground.value, 0);
}

TEST(RoomModelTest, BadFileLeavesTheGridAsItWas) {
  roomModel room(50);
  room.initData();
  // Cell (30, 3) is (5, 3) within quadrant 2, where the floor text holds 2 * 25 + 5 = 55. Finding
  // 7 afterwards shows that both layers are parsed before either is written.
  room.SetCell(MapLayerName::background, 30, 3, 7);
  std::string bad = counting();
  bad.replace(bad.find(",12,"), 4, ",x,");
  const json file = {{"1", {{"tileId", {counting()}}, {"furnitureTile", {bad}}}}};
  EXPECT_THROW(room.MakeDungeonFrom(file, "conf/Map_x.json", 2), MapFileError);
  EXPECT_EQ(room.grid->at(30, 3).background.value, 7);  // the good floor layer was not written
  // A missing layer key is an error, whereas a layer present with an empty text is accepted.
  EXPECT_THROW(room.MakeDungeonFrom(json{{"1", {{"tileId", {""}}}}}, "f", 1), MapFileError);
  EXPECT_THROW(room.MakeDungeonFrom(json::array(), "f", 1), MapFileError);
}

TEST(RoomModelTest, NewGridHasLockedEmptyCells) {
  roomModel room(50);
  auto grid = room.initData("10100");
  ASSERT_EQ(grid, room.grid);
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) {
      const MapCell& c = grid->at(x, y);
      EXPECT_TRUE(c.islock);
      EXPECT_FALSE(c.hasPoint());
      EXPECT_EQ(c.background.value + c.foreground.value + c.event.value, 0);
    }
  // atTile counts from 0 and at from 1; comparing addresses shows that both reach the same cell,
  // not a copy.
  EXPECT_EQ(&grid->atTile(TilePos{0, 0}), &grid->at(1, 1));
  EXPECT_EQ(&grid->atTile(TilePos{49, 49}), &grid->at(50, 50));
  EXPECT_EQ(grid->find(GridPos{0, 5}), nullptr);
  EXPECT_TRUE(room.isXInBounds(50) && !room.isXInBounds(51) && !room.isYInBounds(0));
  // No floor anywhere: no stairs after the last try; floor off the border with doors all
  // around neither; without the doors a cell is found.
  seedStandardRandom(3);
  EXPECT_FALSE(room.MakeRandomStairs());
  room.SetCells(MapLayerName::background, 2, 2, 48, 48, 1);
  room.SetCells(MapLayerName::foreground, 1, 1, 49, 49, TILE_DOOR_START);
  EXPECT_FALSE(room.MakeRandomStairs());
  // Only the doors are cleared here, so the search that now succeeds was held back by them and not
  // by the floor.
  room.SetCells(MapLayerName::foreground, 1, 1, 49, 49, 0);
  const auto stairs = room.MakeRandomStairs();
  ASSERT_TRUE(stairs);
  EXPECT_TRUE(stairs->x >= 1 && stairs->x <= 48 && stairs->y >= 1 && stairs->y <= 48);
  EXPECT_TRUE(room.isAdjacent(MapLayerName::background, 5, 5, 1));
  // Its neighbour (2, 5) does have floor, so the refusal comes from the cell's place on the
  // border.
  EXPECT_FALSE(room.isAdjacent(MapLayerName::background, 1, 5, 1));  // the border
}

TEST(MapModelTest, OppositeQuadrantsAndBossPresence) {
  EXPECT_EQ(specail(1), 3);
  EXPECT_EQ(specail(2), 4);
  EXPECT_EQ(specail(3), 1);
  EXPECT_EQ(specail(4), 2);
  EXPECT_FALSE(specail(0));
  EXPECT_FALSE(specail(5));
  MapModel m;
  auto boss = std::make_shared<MapPoint>();
  boss->partType = MAP_POINT_TYPE_BOSS;
  boss->isEnable = true;
  // Copied while the boss is enabled, the second point has its own flag, so disabling the first
  // leaves one enabled boss.
  auto second = std::make_shared<MapPoint>(*boss);
  m.data.mapSection.mapPart = {boss, second};
  EXPECT_TRUE(m.hasBossInCurrentScene());
  boss->isEnable = false;
  EXPECT_TRUE(m.hasBossInCurrentScene());
  second->isEnable = false;
  EXPECT_FALSE(m.hasBossInCurrentScene());
  EXPECT_TRUE(m.switchScene(7));
  EXPECT_EQ(m.getCurrentSceneIndex(), 0);
}

TEST(MapModelTest, GridAndGenerationIncludeNoSceneRenderOrNetwork) {
  const std::string dir = std::string(TW_SOURCE_DIR) + "/src/map/model/";
  for (const char* name : {"map_point.h", "map_point.cpp", "map_cell.h", "map_cell.cpp", "room_model.h",
                           "room_model.cpp", "map_model.h", "map_model.cpp", "map_generation.cpp"}) {
    const std::filesystem::path e = dir + name;
    std::ifstream in(e);
    // Without this stop, a renamed or moved source would give no lines to read and the check would
    // pass unnoticed.
    ASSERT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
      // Only lines that begin with the directive count, and only direct includes are seen, not
      // what those headers include in turn.
      if (line.rfind("#include", 0) != 0) continue;
      for (const char* banned : {"platform/scene", "platform/render", "platform/net", "platform/ui", "ui/", "map/map_scene"}) {
        EXPECT_EQ(line.find(banned), std::string::npos) << name << ": " << line;
      }
    }
  }
}

}  // namespace
