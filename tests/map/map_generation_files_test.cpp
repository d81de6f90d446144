// Generation over quadrant files written by the tests: file draws, rolls, counts, fixed cells,
// start bonuses, repeatability and every fault of a file.
#include "map_test_support.h"

namespace {

using maptest::bossRow;
using maptest::json;
using maptest::quadrant;
using maptest::row;

// The tests write small quadrant files, call generate with a map id, a map seed and a roll seed,
// then compare the returned point list with the grid in the global MAPRANDOM. Two coordinate bases
// meet here: event rows count cells from 0, while layer callbacks and grid cells count from 1.
// Quadrant 3 adds 25 to both axes, so row cell (10, 10) there is layer cell (11, 11) and grid cell
// (36, 36).
class GenerationTest : public maptest::MapFilesTest {
 protected:
  /// A file with a fixed boss whose quadrant cell (1, 1) holds the wall code 5000 + n, so a
  /// test can tell the files apart.
  static json marked(int n) {
    return quadrant({bossRow()}, 1, maptest::layer([n](int x, int y) { return x == 1 && y == 1 ? 5000 + n : 0; }));
  }
  /// Map 10109 (chapter 9, no shipped files): files n = 1 of every quadrant, and n = 2 to
  /// `count1` of quadrant 1.
  void writeChapter9(int count1 = 1) {
    // A file number is quadrant * 10000 + chapter * 100 + n, so this writes 10901, 20901, 30901
    // and 40901. Files from an earlier call are overwritten but not removed, so a smaller count1
    // later does not shrink the set.
    for (int q = 1; q <= 4; ++q) writeMap(q * 10000 + 901, marked(1));
    for (int n = 2; n <= count1; ++n) writeMap(10900 + n, marked(n));
  }
  // The result keeps the order of mapPart, and the tests rely on that: they read copies of one
  // row, or the same row in two quadrants, by their position in this list.
  static std::vector<MapPointPtr> ofType(const MapData& d, int type) {
    std::vector<MapPointPtr> out;
    for (const auto& p : d.mapSection.mapPart)
      if (p->partType == type) out.push_back(p);
    return out;
  }
};

TEST_F(GenerationTest, QuadrantThreeAlwaysReadsItsFirstFile) {
  writeChapter9();
  writeMap(30902, marked(2));
  writeMap(30903, marked(3));
  for (std::uint32_t s = 1; s <= 30; ++s) {
    generate("10109", s, "x");
    // Grid cell (26, 26) is cell (1, 1) of quadrant 3, where marked wrote 5000 + n. Files 2 and 3
    // are present, so a draw among them would show 5002 or 5003 for some of the 30 seeds.
    EXPECT_EQ(MAPRANDOM->at(26, 26).foreground.value, 5001) << s;
  }
}

TEST_F(GenerationTest, FileDrawRangesOverTheFilesPresent) {
  // The smaller count must come first. The second pass only adds files 5 to 20 to the four already
  // written; in the reverse order those files would still be there when four are expected.
  for (int count : {4, 20}) {
    SCOPED_TRACE(count);
    writeChapter9(count);
    writeMap(10921, marked(21));  // n = 21 is never probed
    std::set<int> seen;
    // With 20 files an even draw misses a given one with probability 0.95 to the power 400, about
    // one in a billion, so the full set can be demanded. The seeds are fixed, which keeps the
    // outcome repeatable.
    for (std::uint32_t s = 1; s <= 400; ++s) {
      generate("10109", s, "x");
      seen.insert(MAPRANDOM->at(1, 1).foreground.value - 5000);
    }
    // The values are distinct integers, so a size of count together with a lowest value of 1 and a
    // highest of count proves the set is exactly 1 to count, without listing it.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), count);
  }
  // A gap ends the count: with n = 3 missing, n = 4 and up are never chosen.
  removeMap(10903);
  std::set<int> seen;
  for (std::uint32_t s = 1; s <= 100; ++s) {
    generate("10109", s, "x");
    seen.insert(MAPRANDOM->at(1, 1).foreground.value - 5000);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(GenerationTest, EveryRowTakesOneRollAndCountsItsPoints) {
  // The chest has chance 0 and must be absent, the blessing has chance 100 and must appear, and
  // the monster row leaves the chance empty and must give all three copies. Between them they show
  // that a row takes its roll whether or not the result can matter.
  const json q1 = quadrant({row(MAP_POINT_TYPE_QUALITYBOX1, "", "", 1, 0, "", "", 2002),
                            row(MAP_POINT_TYPE_BLESS, "", "", 1, 100, "", "", 2011),
                            row(MAP_POINT_TYPE_MONSTER, "", "", 3, "", 3, "1001", 3004), bossRow()});
  writeTutorial(q1, quadrant({bossRow()}), quadrant({bossRow()}), quadrant({bossRow()}));
  const MapData d = generate("10100", 5, "roll-seed");
  // This must directly follow generate, because it reads the next value of the shared dice
  // sequence that generation left behind. Any other draw in between would shift the comparison
  // below, which restarts the same seed and discards seven values: four rows in quadrant 1 and one
  // in each other quadrant.
  const long long next = random_dice(100);
  // 7 rows in all, one roll each: the next dice is the 8th of the sequence.
  random_init("roll-seed");
  for (int i = 0; i < 7; ++i) random_dice(100);
  EXPECT_EQ(random_dice(100), next);
  EXPECT_TRUE(ofType(d, MAP_POINT_TYPE_QUALITYBOX1).empty());
  EXPECT_EQ(ofType(d, MAP_POINT_TYPE_BLESS).size(), 1u);
  std::vector<int> ids;
  for (const auto& m : ofType(d, MAP_POINT_TYPE_MONSTER)) {
    // Hidden guards are monsters too, so they are left out here; what remains are the copies of
    // the row, numbered from 1 in list order.
    if (m->isNeedEnhance) continue;
    ids.push_back(*m->sameEventPointID);
    EXPECT_EQ(m->lv, json(3));
    EXPECT_EQ(m->partMonsterTeam, "1001");
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // Hidden guards copy their boss row's number: the boss rows count 1 to 4 in quadrant order.
  std::map<int, int> guardsById;
  for (const auto& m : ofType(d, MAP_POINT_TYPE_MONSTER))
    if (m->isNeedEnhance == 2) ++guardsById[*m->sameEventPointID];
  // All four boss rows bring five guards, including those in quadrants 2 and 4, whose own boss
  // point does not enter the list. That is why the total below counts 20 guards but only one boss
  // and one entrance.
  EXPECT_EQ(guardsById, (std::map<int, int>{{1, 5}, {2, 5}, {3, 5}, {4, 5}}));
  EXPECT_EQ(d.mapSection.mapPart.size(), 1u + 3u + 1u + 1u + 20u);  // bless, 3, boss, entrance, guards
}

TEST_F(GenerationTest, FixedRowsConvertPerQuadrant) {
  // The cell is converted to the grid but the text in itemValue stays zero-based. In quadrant 1, x
  // 3 and y 4 become cell (4, 5) and the text remains "3,4"; in quadrant 3 the cell is (29, 30)
  // and the text "28,29", shifted by 25 without the extra 1.
  const json fixedRow = row(MAP_POINT_TYPE_BLESS, 3, 4, "3,4", "", "", "", 2011);
  writeTutorial(quadrant({fixedRow, bossRow()}), quadrant({bossRow()}), quadrant({fixedRow, bossRow()}),
                quadrant({bossRow()}));
  const MapData d = generate("10100", 9, "x");
  const auto bless = ofType(d, MAP_POINT_TYPE_BLESS);
  ASSERT_EQ(bless.size(), 2u);
  EXPECT_EQ((GridPos{bless[0]->x, bless[0]->y}), (GridPos{4, 5}));
  EXPECT_EQ(bless[0]->itemValue, json("3,4"));
  EXPECT_EQ((GridPos{bless[1]->x, bless[1]->y}), (GridPos{29, 30}));
  EXPECT_EQ(bless[1]->itemValue, json("28,29"));
  // No point was drawn onto a fixed cell.
  for (const auto& p : d.mapSection.mapPart) {
    if (p->partType == MAP_POINT_TYPE_BLESS) continue;
    EXPECT_FALSE((GridPos{p->x, p->y}) == (GridPos{29, 30}));
    EXPECT_FALSE((GridPos{p->x, p->y}) == (GridPos{4, 5}));
  }
}

TEST_F(GenerationTest, StartBonusesStandBesideTheEntrance) {
  // The entrance at grid (36, 36).
  const json q3rows = {bossRow(10, 10)};
  const std::string wallsLeft = maptest::layer([](int x, int y) { return (y == 11 && x <= 12) ? 5001 : 0; });
  struct Case {
    std::string name;
    std::set<std::string> granted;
    std::string walls;
    std::vector<std::pair<int, GridPos>> expected;  // type and cell
  };
  // The expected cells show the search order along the entrance's row: x-1, x-2, x+1, then x+2.
  // Wish takes 35, shop 34 and chest 37. In the last case the first three are walls, so the wish
  // gets 38 and the shop finds no cell and is left out.
  const std::vector<Case> cases = {
      {"none", {}, "", {}},
      {"wish and shop", {"StartWish", "StartShop"}, "",
       {{MAP_POINT_TYPE_BLESS, {35, 36}}, {MAP_POINT_TYPE_SHOP, {34, 36}}}},
      {"all three", {"StartWish", "StartShop", "StartChest"}, "",
       {{MAP_POINT_TYPE_BLESS, {35, 36}}, {MAP_POINT_TYPE_SHOP, {34, 36}}, {MAP_POINT_TYPE_QUALITYBOX1, {37, 36}}}},
      {"only x+2 free", {"StartWish", "StartShop"}, wallsLeft, {{MAP_POINT_TYPE_BLESS, {38, 36}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string walls = c.walls;
    if (!walls.empty()) {  // walls on x-2, x-1 and x+1 of the entrance's row; x+2 stays free
      // Layer column 11 is the entrance's grid column 36, so columns 9, 10 and 12 block grid
      // columns 34, 35 and 37, and column 13, grid column 38, stays open.
      walls = maptest::layer([](int x, int y) { return (y == 11 && (x == 9 || x == 10 || x == 12)) ? 5001 : 0; });
    }
    writeTutorial(quadrant({bossRow()}), quadrant({bossRow()}), quadrant(q3rows, 1, walls), quadrant({bossRow()}));
    std::vector<std::string> asked;
    // The callback refers to locals of this loop pass, so generate has to run in the same pass.
    // Recording the names shows that each bonus is asked about once and in a fixed order, even
    // when none is granted.
    env.techGrants = [&](const std::string& name) {
      asked.push_back(name);
      return c.granted.count(name) > 0;
    };
    const MapData d = generate("10100", 3, "x");
    EXPECT_EQ(asked, (std::vector<std::string>{"StartWish", "StartShop", "StartChest"}));
    const auto& part = d.mapSection.mapPart;
    // Entrance, then its bonuses, then its guards.
    std::size_t at = 0;
    while (part[at]->partType != MAP_POINT_TYPE_ENTRANCE) ++at;
    EXPECT_EQ((GridPos{part[at]->x, part[at]->y}), (GridPos{36, 36}));
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      const auto& p = part[at + 1 + k];
      EXPECT_EQ(p->partType, c.expected[k].first);
      EXPECT_EQ((GridPos{p->x, p->y}), c.expected[k].second);
      // The list and the grid must share one point object, not equal copies; otherwise a change
      // made through one would not show in the other.
      EXPECT_EQ(MAPRANDOM->at(p->x, p->y).point, p);
      EXPECT_EQ(MAPRANDOM->at(p->x, p->y).event.value, p->EventTile);
      EXPECT_EQ(p->isEnable, true);
      if (p->partType == MAP_POINT_TYPE_SHOP) {
        EXPECT_EQ(p->itemValue, json(1));  // shopId of task 10101
        EXPECT_EQ(p->sameEventPointID, 1);
        EXPECT_EQ(p->EventTile, 2012);
        EXPECT_EQ(p->pointVariety, 3);
      }
      if (p->partType == MAP_POINT_TYPE_BLESS) {
        EXPECT_EQ(p->EventTile, 2011);
        EXPECT_EQ(p->pointVariety, 1);
      }
      if (p->partType == MAP_POINT_TYPE_QUALITYBOX1) {
        EXPECT_FALSE(p->sameEventPointID);
        EXPECT_EQ(p->itemValue, json(1));
        EXPECT_EQ(p->EventTile, 2002);
      }
    }
    // The entry after the expected bonuses must already be a hidden guard. This catches a surplus
    // bonus, such as a shop placed elsewhere when its cells are walled.
    EXPECT_EQ(part[at + 1 + c.expected.size()]->isNeedEnhance, 2);
  }
}

TEST_F(GenerationTest, EqualSeedsGiveEqualMapsAndFixedRowsIgnoreTheRollSeed) {
  writeTutorial(quadrant({row(MAP_POINT_TYPE_MONSTER, "", "", 1, 50, 2, "1001", 3004), bossRow()}),
                quadrant({row(MAP_POINT_TYPE_BLESS, "", "", 1, 30, "", "", 2011), bossRow()}), quadrant({bossRow()}),
                quadrant({bossRow()}));
  const MapData a = generate("10100", 42, "seed");
  // The checksum reads the grid through MAPRANDOM, which the next generate replaces, so it has to
  // be taken before the second call.
  const auto ha = maptest::checksum(a, *MAPRANDOM);
  const MapData b = generate("10100", 42, "seed");
  EXPECT_EQ(maptest::checksum(b, *MAPRANDOM), ha);
  std::set<std::uint64_t> differing;
  for (int s = 0; s < 10; ++s) {
    const MapData c = generate("10100", 42, "other" + std::to_string(s));
    differing.insert(maptest::checksum(c, *MAPRANDOM));
  }
  EXPECT_GT(differing.size(), 1u);  // rows of 50 and 30 follow the roll seed

  writeTutorial(quadrant({row(MAP_POINT_TYPE_MONSTER, "", "", 1, 100, 2, "1001", 3004),
                          row(MAP_POINT_TYPE_BLESS, "", "", 1, 0, "", "", 2011), bossRow()}),
                quadrant({row(MAP_POINT_TYPE_BLESS, "", "", 1, "", "", "", 2011), bossRow()}), quadrant({bossRow()}),
                quadrant({bossRow()}));
  // Here the chances are 100, 0 and empty, whose outcome no roll can change. With the map seed
  // held at 42, five roll seeds must therefore leave a single checksum in the set.
  std::set<std::uint64_t> same;
  for (const std::string seed : {"1", "abc", "999999", "", "20261231"}) {
    const MapData c = generate("10100", 42, seed);
    same.insert(maptest::checksum(c, *MAPRANDOM));
  }
  EXPECT_EQ(same.size(), 1u);
}

TEST_F(GenerationTest, EachBadFileGivesItsErrorAndTheOldMapStays) {
  const json good = quadrant({bossRow()});
  std::string letter = maptest::layer([](int, int) { return 1; });
  letter.replace(0, 1, "a");
  const std::string allWalls = maptest::layer([](int, int) { return 5001; });
  // Only the 3x3 block around layer cell (11, 11) is open, which is the block around an entrance
  // at row cell (10, 10). Nothing may be drawn inside that block, so the first guard has no cell.
  const std::string ring = maptest::layer([](int x, int y) { return (std::abs(x - 11) <= 1 && std::abs(y - 11) <= 1) ? 0 : 5001; });
  struct Case {
    std::string name;
    long long file;        // the file replaced
    std::string text;      // its new text ("" removes it)
    std::string fault;     // part of the message
  };
  // Row numbers in the messages count from 1. The text "30,3" is reported as 55,3 because quadrant
  // 2 adds 25 to x before the range check. In the "no free cell" case row 1 fails although the
  // blessing is row 2, since the boss row places its guards first.
  const std::vector<Case> cases = {
      {"bad JSON", 29001, "{\"1\": {", "conf/Map_29001.json: not valid JSON"},
      {"no section", 29001, "{\"2\": {}}", "conf/Map_29001.json: no object under"},
      {"no floor list", 29001, json{{"1", {{"furnitureTile", {""}}}}}.dump(), "\"tileId\""},
      {"layer with a letter", 29001, json{{"1", {{"tileId", {letter}}, {"furnitureTile", {""}}}}}.dump(),
       "conf/Map_29001.json: layer tileId"},
      {"fixed cell 25", 29001, quadrant({row(MAP_POINT_TYPE_BLESS, 25, 3, 1), bossRow()}).dump(),
       "conf/Map_29001.json: eventPoint row 1: x is not a cell 0-24"},
      {"negative cell", 29001, quadrant({bossRow(), row(MAP_POINT_TYPE_BLESS, 3, -1, 1)}).dump(), "row 2: y"},
      {"itemValue off the grid", 29001, quadrant({row(MAP_POINT_TYPE_BLESS, 3, 3, "30,3"), bossRow()}).dump(),
       "row 1: itemValue names the cell 55,3"},
      {"itemValue not a cell", 29001, quadrant({row(MAP_POINT_TYPE_BLESS, "", "", "a,b"), bossRow()}).dump(),
       "row 1: itemValue"},
      {"path off the grid", 29001, quadrant({row(MAP_POINT_TYPE_ROTATE_CUT, 24, 3, 30), bossRow()}).dump(),
       "row 1: the trap's path leaves the grid"},
      {"trap without a cell", 29001, quadrant({row(MAP_POINT_TYPE_ROTATE_CUT, "", "", 30), bossRow()}).dump(),
       "row 1: a moving trap needs a fixed cell"},
      {"type without its row", 29001, quadrant({bossRow(), row(99, "", "", 1)}).dump(),
       "row 2: point type 99 has no row"},
      {"floor without its row", 29001, quadrant({bossRow()}, 77).dump(), "floor code 77 has no row"},
      {"unfixed boss", 19001, quadrant({row(MAP_POINT_TYPE_BOSS, "", "", 1, "", "", "1002", 3005)}).dump(),
       "conf/Map_19001.json: eventPoint row 1: the boss row has no fixed cell"},
      {"bad count", 29001, quadrant({row(MAP_POINT_TYPE_BLESS, "", "", 1, "", "many"), bossRow()}).dump(),
       "row 1: samePartNum"},
      {"no free cell", 29001, quadrant({bossRow(), row(MAP_POINT_TYPE_BLESS, "", "", 1)}, 1, allWalls).dump(),
       "row 1: no free cell left for a hidden guard"},
      {"nothing outside the entrance block", 39001, quadrant({bossRow(10, 10)}, 1, ring).dump(),
       "conf/Map_39001.json: eventPoint row 1: no free cell outside the entrance's 3x3 block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four files are rewritten for each case, which undoes the fault of the case before, and
    // the good generation that follows supplies the old map that has to survive.
    writeTutorial(good, good, good, good);
    generate("10100", 1, "x");
    const std::shared_ptr<MapGrid> before = MAPRANDOM;
    ASSERT_EQ(before, room->grid);
    MapData empty;
    // Comparing pointers only shows that the grid was not replaced. The checksum, taken with an
    // empty point list so that only the grid varies, also shows that the failed generation did not
    // write into the old grid.
    const auto sum = maptest::checksum(empty, *before);
    if (c.text.empty()) {
      removeMap(c.file);
    } else {
      writeText(c.file, c.text);
    }
    try {
      generate("10100", 1, "x");
      ADD_FAILURE() << "generated";
    } catch (const MapFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
    EXPECT_EQ(MAPRANDOM, before);
    EXPECT_EQ(room->grid, before);
    EXPECT_EQ(maptest::checksum(empty, *before), sum);
  }
  // The map model is not made either.
  EXPECT_THROW(MapModel::create("10100", json::object(), env), MapFileError);
  EXPECT_THROW(generate("abc", 1, "x"), MapFileError);
}

TEST_F(GenerationTest, MissingFirstFileIsAnErrorAndOtherCasesDoNotCount) {
  writeChapter9();
  generate("10109", 1, "x");
  const std::shared_ptr<MapGrid> before = MAPRANDOM;
  removeMap(40901);
  // Quadrant files are named with a capital M: a mission-style lower-case name never counts.
  writeFile("conf/map_40901.json", marked(1).dump());
  try {
    generate("10109", 1, "x");
    ADD_FAILURE() << "generated";
  } catch (const MapFileError& e) {
    EXPECT_NE(std::string(e.what()).find("conf/Map_40901.json: missing"), std::string::npos) << e.what();
  }
  EXPECT_EQ(MAPRANDOM, before);
  EXPECT_EQ(room->grid, before);
  // A later file without its first one does not count either.
  writeMap(40902, marked(2));
  // File 40902 now exists, but counting starts at n = 1 and stops at the first gap, so the
  // quadrant still has no files.
  EXPECT_THROW(generate("10109", 1, "x"), MapFileError);
}

}  // namespace
