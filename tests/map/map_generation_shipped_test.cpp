// Generation from the shipped quadrant files: the tutorial map's pinned result and structure,
// every chapter under many seeds, and the tables the files name.
#include "map_test_support.h"

#include <map>

#include "data/conf/conf_catalogue.h"

namespace {

using maptest::json;

// The tests add no map files of their own, so results depend on the shipped content as well as on
// the generation code. Some generate maps from fixed seeds; others read the JSON directly and
// check that the references between tables hold.
class ShippedMapTest : public maptest::MapFilesTest {};

TEST_F(ShippedMapTest, TutorialMapIsPinnedAndHasItsStructure) {
  const MapData data = generate("10100", 7, "20261231");
  ASSERT_TRUE(MAPRANDOM);
  ASSERT_EQ(MAPRANDOM, room->grid);
  const MapGrid& grid = *MAPRANDOM;
  const auto& points = data.mapSection.mapPart;
  // The checksum covers the point list and the grid together, so a changed draw order shows here
  // even when the structure checks below still pass. Those checks help to tell a harmless content
  // change from a broken rule.
  EXPECT_EQ(maptest::checksum(data, grid), 6939435046341360467ULL);

  MapPointPtr boss, entrance, cutter;
  int guards = 0;
  for (const auto& p : points) {
    ASSERT_TRUE(p && p->isPoint());  // no gaps
    ASSERT_TRUE(MapGrid::inBounds(GridPos{p->x, p->y}));
    EXPECT_EQ(grid.at(p->x, p->y).point, p);  // each point is its cell's record
    if (p->partType == MAP_POINT_TYPE_BOSS) boss = p;
    if (p->partType == MAP_POINT_TYPE_ENTRANCE) entrance = p;
    if (p->partType == MAP_POINT_TYPE_ROTATE_CUT) cutter = p;
    // The value 2 marks a hidden guard: a monster that starts disabled. Five for each of the four
    // boss rows give the 20 expected below.
    if (p->isNeedEnhance == 2) {
      ++guards;
      EXPECT_EQ(p->partType, MAP_POINT_TYPE_MONSTER);
      EXPECT_EQ(p->isEnable, false);
    }
  }
  ASSERT_TRUE(boss && entrance && cutter);
  EXPECT_EQ(guards, 20);
  EXPECT_EQ((GridPos{boss->x, boss->y}), (GridPos{6, 6}));
  EXPECT_EQ(quadrantOf({boss->x, boss->y}), 1);
  EXPECT_EQ(quadrantOf({entrance->x, entrance->y}), 3);
  // Boss rows count 1 (quadrant 1), 2 (dropped in 2), 3 (the entrance), 4 (dropped in 4).
  EXPECT_EQ(boss->sameEventPointID, 1);
  EXPECT_EQ(entrance->sameEventPointID, 3);
  EXPECT_EQ(entrance->partIsExit, false);
  // After the entrance nothing drawn in its quadrant lies in its 3-by-3 block.
  bool after = false;
  for (const auto& p : points) {
    if (p == entrance) {
      after = true;
      continue;
    }
    // Only points listed after the entrance are held to this rule, and only in quadrant 3. Points
    // listed before it are not tested against the block.
    if (after && quadrantOf({p->x, p->y}) == 3) {
      EXPECT_FALSE(std::abs(p->x - entrance->x) <= 1 && std::abs(p->y - entrance->y) <= 1);
    }
  }
  // The reserved cell: a typeless record outside the block.
  int reserved = 0;
  for (int x = 26; x <= 50; ++x)
    for (int y = 26; y <= 50; ++y) {
      const auto& p = grid.at(x, y).point;
      // A cell may hold a record that is no point. The copies along the cutter's path do have a
      // type, so they are not counted here and the reserved cell is the only match.
      if (p && !p->isPoint()) {
        ++reserved;
        EXPECT_FALSE(std::abs(x - entrance->x) <= 1 && std::abs(y - entrance->y) <= 1);
      }
    }
  EXPECT_EQ(reserved, 1);
  // The cutter's path copies.
  const int cx = cutter->x, cy = cutter->y;
  // Each step is relative to the cell before it. From (cx, cy) the path visits (cx+1, cy+1), (cx,
  // cy+2) and (cx-1, cy+1), and the fourth step returns to the start. That leaves three cells for
  // copies, while the start cell keeps the cutter itself.
  EXPECT_EQ(cutter->path, (std::vector<MapStep>{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}));
  for (GridPos c : {GridPos{cx + 1, cy + 1}, GridPos{cx, cy + 2}, GridPos{cx - 1, cy + 1}}) {
    const auto& p = grid.at(c).point;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->partType, MAP_POINT_TYPE_MOVEROAD);
    EXPECT_EQ(p->EventTile, 0);
    EXPECT_EQ((GridPos{p->x, p->y}), c);
    EXPECT_EQ(p->sameEventPointID, cutter->sameEventPointID);
    // The copies exist only in the grid. If one were in the point list, code walking the list
    // would meet the same trap more than once.
    for (const auto& q : points) EXPECT_NE(q, p);
  }
  EXPECT_EQ(grid.at(cx, cy).point, cutter);
}

TEST_F(ShippedMapTest, EveryChapterGeneratesWithTheBossReachable) {
  const json tiles = maptest::readJson(maptest::resDir() + "/conf/MapTile.json");
  const json tasks = maptest::readJson(maptest::resDir() + "/conf/TaskMain_1.json");
  ASSERT_EQ(tasks.size(), 9u);  // the levels 10100 to 10108 of the world map
  for (const auto& [taskId, task] : tasks.items()) {
    for (std::uint32_t s = 1; s <= 20; ++s) {
      // The trace shows s, not the seeds themselves: "seed 3" means map seed 23757 (3 * 7919) and
      // roll seed "93" (3 * 31). Use those two values to repeat a failing map.
      SCOPED_TRACE(taskId + " seed " + std::to_string(s));
      // Declared outside the assertion because the macro runs its statement in a block of its own,
      // and a variable declared there would be gone afterwards.
      MapData data;
      ASSERT_NO_THROW(data = generate(taskId, s * 7919, std::to_string(s * 31)));
      MapPointPtr boss, entrance;
      for (const auto& p : data.mapSection.mapPart) {
        if (p->partType == MAP_POINT_TYPE_BOSS) boss = p;
        if (p->partType == MAP_POINT_TYPE_ENTRANCE) entrance = p;
        EXPECT_EQ(MAPRANDOM->at(p->x, p->y).point, p);
      }
      ASSERT_TRUE(boss && entrance);
      // The entrance's quadrant follows from the boss's through specail; on the tutorial map, boss
      // quadrant 1 gives entrance quadrant 3.
      EXPECT_EQ(specail(quadrantOf({boss->x, boss->y})), quadrantOf({entrance->x, entrance->y}));
      EXPECT_TRUE(maptest::reachable(*MAPRANDOM, tiles, {entrance->x, entrance->y}, {boss->x, boss->y}));
    }
  }
}

TEST_F(ShippedMapTest, EveryCodeTypeAndTeamTheFilesNameHasItsRow) {
  const std::string conf = maptest::resDir() + "/conf/";
  const json tiles = maptest::readJson(conf + "MapTile.json");
  const json walls = maptest::readJson(conf + "WallTile.json");
  const json furniture = maptest::readJson(conf + "FurnitureTile.json");
  const json events = maptest::readJson(conf + "EventTile.json");
  const json tree = maptest::readJson(conf + "EventPointTree.json");
  const json teams = maptest::readJson(conf + "MonsterTeam_Main_1.json");
  const json monsters = maptest::readJson(conf + "Monster1.json");
  const json tasks = maptest::readJson(conf + "TaskMain_1.json");
  int files = 0;
  // Two teams are entered by hand, so they go through the same row and size checks even when no
  // file names them.
  std::set<std::string> bossTeams, otherTeams{"1040001", "1040002"};
  for (const auto& entry : std::filesystem::directory_iterator(conf)) {
    const std::string name = entry.path().filename().string();
    // A search that may match only at position 0 is a prefix test. It is case-sensitive, so names
    // starting with "map_" are skipped.
    if (name.rfind("Map_", 0) != 0) continue;
    SCOPED_TRACE(name);
    ++files;
    const json file = maptest::readJson(entry.path().string());
    const QuadrantArea floor = parseLayerText(file["1"]["tileId"][0].get<std::string>(), name, "tileId");
    const QuadrantArea wall = parseLayerText(file["1"]["furnitureTile"][0].get<std::string>(), name, "furnitureTile");
    for (int i = 0; i < 25; ++i)
      for (int j = 0; j < 25; ++j) {
        const int f = floor[i][j], w = wall[i][j];
        // Each floor cell needs a row, whatever its code. The second layer differs: 0 means an
        // empty cell there, and one number space holds both walls and furniture, so the range
        // decides which table has to contain the code.
        EXPECT_TRUE(tiles.contains(std::to_string(f))) << f;
        if (w >= TILE_WALL_START && w <= TILE_WALL_END) {
          EXPECT_TRUE(walls.contains(std::to_string(w)));
        } else if (w != 0) {
          EXPECT_TRUE(furniture.contains(std::to_string(w))) << w;
        }
      }
    int bossRows = 0;
    for (const json& r : file["1"]["eventPoint"]) {
      EXPECT_TRUE(tree.contains(std::to_string(r["partType"].get<int>())));
      const int tile = r["EventTile"].get<int>();
      // Only tiles inside the event range are looked up; a value outside it is accepted without a
      // row.
      if (tile >= TILE_EVENT_START && tile <= TILE_EVENT_END) {
        EXPECT_TRUE(events.contains(std::to_string(tile)));
      }
      const std::string team = r["partMonsterTeam"].get<std::string>();
      if (r["partType"] == MAP_POINT_TYPE_BOSS) {
        ++bossRows;
        EXPECT_TRUE(r["x"].is_number() && r["y"].is_number());
        bossTeams.insert(team);
      } else if (!team.empty()) {
        otherTeams.insert(team);
      }
    }
    // Exactly one boss row is needed in each file, whichever quadrant it serves, because that row
    // becomes the boss, becomes the entrance or is dropped, and brings its guards in all three
    // cases.
    EXPECT_EQ(bossRows, 1);
  }
  EXPECT_EQ(files, 42);  // 38 of the eight chapters and the four of map 10199, the map skills' fixture
  // Returns the size of a team's first monster, or 0 when it cannot be found. A 0 fails the boss
  // check by itself but passes the check of the other teams, so missing team and monster rows are
  // reported inside. Members are followed as monster1, monster2 and so on up to the first missing
  // number.
  auto firstMonsterSize = [&](const std::string& team) {
    EXPECT_TRUE(teams.contains(team)) << team;
    if (!teams.contains(team) || !teams[team].contains("monster1")) return 0;
    const std::string m = std::to_string(teams[team]["monster1"].get<long long>());
    EXPECT_TRUE(monsters.contains(m)) << m;
    for (int k = 1; teams[team].contains("monster" + std::to_string(k)); ++k)
      EXPECT_TRUE(monsters.contains(std::to_string(teams[team]["monster" + std::to_string(k)].get<long long>())));
    if (!monsters.contains(m)) return 0;
    return monsters[m]["size"].get<int>();
  };
  // Size 4 separates the two groups: a boss team has to start with a monster of that size, and no
  // other team may. Moving a team between a boss row and an ordinary row therefore fails here.
  for (const std::string& t : bossTeams) EXPECT_EQ(firstMonsterSize(t), 4) << t;
  for (const std::string& t : otherTeams) EXPECT_NE(firstMonsterSize(t), 4) << t;
  for (const auto& [id, task] : tasks.items()) {
    EXPECT_TRUE(task.contains("shopId") && task.contains("dropValue")) << id;
  }
}

// The levels of the world map, pinned like the tutorial: a change to their files or to
// generation shows here (update the pins deliberately when the content changes).
TEST_F(ShippedMapTest, ChapterMapsArePinned) {
  // The seeds are the same as in the tutorial's pin. The sums depend on the files and also on the
  // order of random draws, so an added or moved draw in generation changes them even when the
  // content is untouched.
  const std::pair<const char*, std::uint64_t> pins[] = {
      {"10101", 8801435009153925453ULL}, {"10102", 9868602065347989348ULL}, {"10103", 6599195027357239097ULL}};
  for (const auto& [mapId, sum] : pins) {
    SCOPED_TRACE(mapId);
    const MapData data = generate(mapId, 7, "20261231");
    ASSERT_TRUE(MAPRANDOM);
    EXPECT_EQ(maptest::checksum(data, *MAPRANDOM), sum);
  }
}

// Every event and mechanism point type stands in some level's files, and the levels' teams
// bring at least a dozen monsters.
TEST_F(ShippedMapTest, TheLevelsPlaceEveryEventAndMechanismPoint) {
  const std::string conf = maptest::resDir() + "/conf/";
  const json teams = maptest::readJson(conf + "MonsterTeam_Main_1.json");
  std::set<int> types;
  std::set<long long> monsters;
  for (int chapter = 1; chapter <= 8; ++chapter)
    for (int q = 1; q <= 4; ++q)
      for (int n = 1; n <= 20; ++n) {
        // Quadrant 2 of chapter 3 with n = 5 gives Map_20305. Stopping at the first missing n, and
        // at 20, matches how generation counts files, so a file behind a gap adds nothing here.
        // The tutorial's files, such as 19001, lie outside these chapters and do not count either.
        const std::string name = conf + "Map_" + std::to_string(q * 10000 + chapter * 100 + n) + ".json";
        if (!std::filesystem::exists(name)) break;
        const json file = maptest::readJson(name);
        for (const json& r : file["1"]["eventPoint"]) {
          types.insert(r["partType"].get<int>());
          const std::string team = r["partMonsterTeam"].get<std::string>();
          // Only the first monster of a team is collected, so the count of at least 12 below means
          // distinct lead monsters, not all members.
          if (!team.empty() && teams.contains(team)) monsters.insert(teams[team]["monster1"].get<long long>());
        }
      }
  const int wanted[] = {
      MAP_POINT_TYPE_QUALITYBOX1, MAP_POINT_TYPE_BEFIRE_WALL, MAP_POINT_TYPE_BEELECTRIC_WALL, MAP_POINT_TYPE_DOORGOD,
      MAP_POINT_TYPE_SPRING, MAP_POINT_TYPE_TURNCARD, MAP_POINT_TYPE_RIVERGOD, MAP_POINT_TYPE_EXCHANGE,
      MAP_POINT_TYPE_BLESS, MAP_POINT_TYPE_SHOP, MAP_POINT_TYPE_PANDORABOX, MAP_POINT_TYPE_RIDDLE,
      MAP_POINT_TYPE_TAUNT_FIRECRACKER, MAP_POINT_TYPE_ORGANSWITCH, MAP_POINT_TYPE_ORGANDOOR,
      MAP_POINT_TYPE_FEEDER_NPCEVENT, MAP_POINT_TYPE_FLAME_JET, MAP_POINT_TYPE_LASER_JET, MAP_POINT_TYPE_ELECTRIC_JET,
      MAP_POINT_TYPE_BLOWER_JET, MAP_POINT_TYPE_FRAGILE_FLOOR, MAP_POINT_TYPE_STEPON_ICE_FLOOR,
      MAP_POINT_TYPE_STEPON_FIRE_FLOOR, MAP_POINT_TYPE_STEPON_ELECTRIC_FLOOR, MAP_POINT_TYPE_ROTATE_CUT,
      MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND, MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_RECIEVE,
      MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND, MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_RECIEVE,
      MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE, MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE, MAP_POINT_TYPE_FIRE_CIRCLEMOVE,
      MAP_POINT_TYPE_NORMALCRACKER, MAP_POINT_TYPE_FIRECRACKER, MAP_POINT_TYPE_ICECRACKER, MAP_POINT_TYPE_ICEMINE,
      MAP_POINT_TYPE_NORMALMINE, MAP_POINT_TYPE_ELECTRICMINE, MAP_POINT_TYPE_SWITCH};
  for (int t : wanted) EXPECT_TRUE(types.count(t)) << "point type " << t;
  EXPECT_GE(monsters.size(), 12u);

  // The map skills those monsters carry (with the monsters their skills split into, summon or
  // turn into) run every monster skill processor.
  const json monsterRows = maptest::readJson(conf + "Monster1.json");
  const json skillRows = maptest::readJson(conf + "MonsterSkillSmall-NEW.json");
  const json passives = maptest::readJson(conf + "PassiveSkill.json");
  std::set<std::string> processors;
  // A worklist walk: it starts with the monsters placed by the levels and grows as skills bring in
  // further teams. Order does not matter, since only the set of processor names is used.
  std::vector<long long> todo(monsters.begin(), monsters.end());
  std::set<long long> seen;
  while (!todo.empty()) {
    const long long m = todo.back();
    todo.pop_back();
    // Recording the monster before reading its skills ends the walk even when monsters lead back
    // to each other, for example when one turns into another that turns back. A monster without a
    // row is skipped.
    if (!seen.insert(m).second || !monsterRows.contains(std::to_string(m))) continue;
    for (const json& sid : monsterRows[std::to_string(m)]["skill"]) {
      const std::string key = std::to_string(sid.get<long long>());
      if (!skillRows.contains(key)) continue;
      for (const json& hit : skillRows[key]["hits"])
        for (const json& buff : hit["buffs"]) {
          const std::string type = std::to_string(buff["buffType"].get<long long>());
          if (!passives.contains(type)) continue;
          const std::string name = passives[type]["name"].get<std::string>();
          processors.insert(name);
          // For these three processors the buff's value names a team, written as text or as a
          // number, and that team's first monster joins the walk. For other processors the value
          // is not read as a team.
          if (name == "SummonUnit" || name == "SummonTemporaryUnit" || name == "SwitchBody") {
            const std::string team = buff["value"].is_string() ? buff["value"].get<std::string>()
                                                               : std::to_string(buff["value"].get<long long>());
            if (teams.contains(team)) todo.push_back(teams[team]["monster1"].get<long long>());
          }
        }
    }
  }
  for (const char* name : {"PutCrossBoom", "PutTrap", "SummonUnit", "SummonTemporaryUnit", "AddAroundValue",
                           "SwitchBody", "TransferWalk", "AddSummonerValue", "IceWalker", "FireWalker", "NormalDmg",
                           "IceDmg", "FireDmg", "ElectricDmg", "ReboundElementSkill", "IceDmgResist", "FireResist",
                           "ElectricDmgResist", "ElementDmgResist", "CannotFrozen", "CannotParalysis",
                           "CannotBeControl", "FollowUpMove", "LockNightField", "CannotMove"})
    EXPECT_TRUE(processors.count(name)) << name << " runs in no level";
}

// Level 10101's first room: from the entrance toward x+1 a chest, a riddle, a mine and an ice
// plate, the shop beside the chest toward y-1, whichever quadrant the entrance falls in. The
// input script res/scripts/chapter_tour.txt walks it.
TEST_F(ShippedMapTest, TheFirstLevelsEntranceRoomHoldsTheTour) {
  // Collects where the entrance fell. The layout checks alone could pass with the entrance in one
  // quadrant throughout; requiring all four at the end shows that the room keeps its layout in
  // each of them.
  std::set<int> entranceQuadrants;
  for (std::uint32_t s = 1; s <= 24; ++s) {
    SCOPED_TRACE(s);
    const MapData data = generate("10101", s * 104729, std::to_string(s * 17));
    MapPointPtr entrance;
    for (const auto& p : data.mapSection.mapPart)
      if (p->partType == MAP_POINT_TYPE_ENTRANCE) entrance = p;
    ASSERT_TRUE(entrance);
    entranceQuadrants.insert(quadrantOf({entrance->x, entrance->y}));
    // Gives the point type at an offset from the entrance, or 0 when the cell has no record or a
    // record without a type. The offsets are not mirrored or turned per quadrant, so x+1 is the
    // same direction wherever the entrance falls.
    auto typeAt = [&](int dx, int dy) {
      const auto& p = MAPRANDOM->at(entrance->x + dx, entrance->y + dy).point;
      return p && p->partType ? *p->partType : 0;
    };
    EXPECT_EQ(typeAt(1, 0), MAP_POINT_TYPE_QUALITYBOX1);
    EXPECT_EQ(typeAt(1, -1), MAP_POINT_TYPE_SHOP);
    EXPECT_EQ(typeAt(2, 0), MAP_POINT_TYPE_RIDDLE);
    EXPECT_EQ(typeAt(3, 0), MAP_POINT_TYPE_NORMALMINE);
    EXPECT_EQ(typeAt(4, 0), MAP_POINT_TYPE_STEPON_ICE_FLOOR);
  }
  EXPECT_EQ(entranceQuadrants.size(), 4u);
}

// The rows the levels' event and mechanism points read: a point naming a row that is not there
// fails here (the screens and mechanisms would find nothing to show).
TEST_F(ShippedMapTest, EveryEventPointNamesRowsThatExist) {
  const std::string conf = maptest::resDir() + "/conf/";
  const json doorGods = maptest::readJson(conf + "DoorGodEffect.json");
  const json exchanges = maptest::readJson(conf + "ExchangeEffect.json");
  const json riddles = maptest::readJson(conf + "RiddleLibrary.json");
  const json axes = maptest::readJson(conf + "AxeDrop.json");
  const json flips = maptest::readJson(conf + "TurnCardEffect.json");
  const json shops = maptest::readJson(conf + "WildShop.json");
  const json roles = maptest::readJson(conf + "HunterAttribute.json");
  const json cards = maptest::readJson(conf + "AllCards.json");
  const json sides = maptest::readJson(conf + "SideTask.json");
  // Table keys are text while the rows hold either text or numbers, so the number 12 and the text
  // "12" must give the same key.
  auto key = [](const json& v) {
    return v.is_string() ? v.get<std::string>() : v.is_number() ? std::to_string(v.get<long long>()) : std::string();
  };
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(conf)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Map_", 0) != 0) continue;
    const json file = maptest::readJson(entry.path().string());
    // Filled in a pass of its own because a switch may stand before its door in the file. The keys
    // are the zero-based cells as written, the same base the switch's text uses, so no conversion
    // is needed.
    std::map<std::pair<int, int>, int> fixedTypes;
    for (const json& r : file["1"]["eventPoint"])
      if (r["x"].is_number() && r["y"].is_number()) fixedTypes[{r["x"].get<int>(), r["y"].get<int>()}] = r["partType"].get<int>();
    for (const json& r : file["1"]["eventPoint"]) {
      SCOPED_TRACE(name + " " + r.dump());
      const int type = r["partType"].get<int>();
      const std::string item = key(r["itemValue"]);
      switch (type) {
        case MAP_POINT_TYPE_DOORGOD: EXPECT_TRUE(doorGods.contains(item)); break;
        case MAP_POINT_TYPE_EXCHANGE: EXPECT_TRUE(exchanges.contains(item)); break;
        case MAP_POINT_TYPE_RIDDLE: EXPECT_TRUE(riddles.contains(item)); break;
        case MAP_POINT_TYPE_RIVERGOD: EXPECT_TRUE(axes.contains(item)); break;
        case MAP_POINT_TYPE_TURNCARD: EXPECT_TRUE(flips.contains(item)); break;
        case MAP_POINT_TYPE_SHOP: EXPECT_TRUE(shops.contains(item)); break;
        case MAP_POINT_TYPE_SWITCH:
          // This type reads two tables: itemValue names a role and activeItem a card. The NPC
          // event below also uses both fields, but there itemValue names a side task and
          // activeItem the role.
          EXPECT_TRUE(roles.contains(item));
          EXPECT_TRUE(cards.contains(key(r["activeItem"])));
          break;
        case MAP_POINT_TYPE_FEEDER_NPCEVENT:
          EXPECT_TRUE(sides.contains(item));
          EXPECT_TRUE(roles.contains(key(r["activeItem"])));
          break;
        case MAP_POINT_TYPE_ORGANSWITCH: {
          // Its door: a fixed organ door of the same file on the cell the text names.
          ASSERT_NE(item.find(','), std::string::npos);
          const int x = std::stoi(item.substr(0, item.find(','))), y = std::stoi(item.substr(item.find(',') + 1));
          // Looking up a cell without a fixed row inserts 0, which differs from the door's type,
          // so a switch aimed at an empty cell fails like one aimed at the wrong point.
          EXPECT_EQ(fixedTypes[std::make_pair(x, y)], MAP_POINT_TYPE_ORGANDOOR);
          break;
        }
        case MAP_POINT_TYPE_FLAME_JET:
        case MAP_POINT_TYPE_LASER_JET:
        case MAP_POINT_TYPE_ELECTRIC_JET:
        case MAP_POINT_TYPE_BLOWER_JET:
        case MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND:
        case MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND: {
          // A missing or textual direction becomes 0, which lies outside 1 to 4 and fails. The
          // receiving ends of the moving jets are not listed above, so they take the default
          // branch.
          const long long d = r["activeItem"].is_number() ? r["activeItem"].get<long long>() : 0;
          EXPECT_TRUE(d >= 1 && d <= 4) << "a direction";
          break;
        }
        // Here continue moves on to the next row of the enclosing loop and skips the counter, so
        // checked counts only rows whose type has a rule above.
        default: continue;
      }
      ++checked;
    }
  }
  // Guards against an empty pass: if no file matched the prefix or the type values no longer
  // fitted the cases, the loop would check nothing and report no failure.
  EXPECT_GT(checked, 30);
}

}  // namespace
