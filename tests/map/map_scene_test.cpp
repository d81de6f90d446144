// The map scene on the tutorial map from fixed seeds: what the first build shows, the reveal
// and its monsters, the drawing of cells by code, the frame's small operations, the minimap's
// taps, a scene built again during a run, the checked names and the scene's lifetime.
#include "map_scene_support.h"

#include <algorithm>
#include <set>

#include "data/game_data.h"
#include "heroes/progress_models.h"
#include "map/model/map_world.h"
#include "map/scene/map_scene_hooks.h"
#include "map/scene/map_ui_layer.h"
#include "platform/ui/layout.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/image_view.h"

namespace scenetest {
namespace {

// Expected orders come from tileZOrder itself, so these tests check that a node was given that
// order, not how the order is worked out. It takes zero-based tile coordinates, not grid ones.
int layerZ(int x, int y, int code) { return tileZOrder(x, y, code); }

// Two coordinate systems run through these tests. Grid positions count from 1 to 50 and index the
// cells; tile positions count from 0 to 49 and index the scene's nodes. Grid (1, 1) is tile (0,
// 0), and toTile and toGrid convert between them.
TEST_F(MapSceneTest, FirstBuildShowsTheStartDiamondTheSquadAndTheHiddenBoss) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(MapWorld::current(), scene);
  MapPointPtr entrance = firstPoint(MAP_POINT_TYPE_ENTRANCE);
  ASSERT_TRUE(entrance);
  const GridPos start{entrance->x, entrance->y};
  EXPECT_EQ(ROLEPOSITION, toTile(start));
  ASSERT_FALSE(scene->playerMoveHistory.empty());
  EXPECT_EQ(scene->playerMoveHistory.front(), toTile(start));

  // Only the diamond of sight is open; every floor, wall and furniture node exists with its z
  // and shows only when open.
  std::set<int> floorCodes, wallCodes, furnitureCodes;
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const MapCell& cell = grid().at(x, y);
      // Sight is a diamond, not a square, because the distance is the sum of both offsets. A cell
      // 2 across and 1 down is at distance 3 and open; one 2 across and 2 down is at 4 and locked.
      const bool inSight = manhattan({x, y}, start) <= 3;
      ASSERT_EQ(cell.islock, !inSight);
      const TilePos t{x - 1, y - 1};
      const int bg = cell.background.value, fg = cell.foreground.value;
      if (bg != 0) {
        tw::Node* n = scene->cellNode(t, MapLayerName::background);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getLocalZOrder(), layerZ(t.x, t.y, bg));
        // Nodes under the fog are built with the rest and merely hidden, so a reveal has a node to
        // show. Checking existence and visibility apart tells a missing node from a hidden one.
        EXPECT_EQ(n->isVisible(), inSight);
        floorCodes.insert(bg);
      }
      if (fg != 0) {
        tw::Node* n = scene->cellNode(t, MapLayerName::foreground);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getLocalZOrder(), layerZ(t.x, t.y, fg));
        // A wall or a piece of furniture stands on top of the floor slab, so its node sits higher
        // than the floor position of the same tile by the slab's thickness.
        EXPECT_EQ(n->getPosition().y, tileToPosition(t).y + TILE_FLOOR_THICKNESS);
        (fg <= TILE_WALL_END ? wallCodes : furnitureCodes).insert(fg);
      } else {
        EXPECT_EQ(scene->cellNode(t, MapLayerName::foreground), nullptr);
      }
    }
  // The tutorial map's codes, each drawn.
  EXPECT_TRUE(floorCodes.count(1));
  EXPECT_FALSE(wallCodes.empty() && furnitureCodes.empty());
  // Floors lie under every other node: the highest floor z is below the lowest other z.
  EXPECT_LT(layerZ(49, 49, 1), layerZ(0, 0, 5001));

  // The squad at the centre of the window, on the entrance; the entrance holds nothing.
  ASSERT_NE(scene->MainRole, nullptr);
  // The squad's node is placed by its tile's corner, so half a tile is added to reach the middle
  // before converting to window coordinates. The expected 667 and 375 are half of the 1334 by 750
  // window.
  const tw::Vec2 centre = scene->mazeLayer->convertToWorldSpace(
      scene->MainRole->getPosition() + tw::Vec2{TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f});
  EXPECT_FLOAT_EQ(centre.x, 667);
  EXPECT_FLOAT_EQ(centre.y, 375);
  EXPECT_EQ(scene->MainRole->getLocalZOrder(), layerZ(ROLEPOSITION.x, ROLEPOSITION.y, TILE_MAIN_ROLE));
  ASSERT_NE(scene->MainRole->getChildByName("ren"), nullptr);
  // The entrance is used up by the build. Its point is still listed in mapPart, where firstPoint
  // found it after the scene was opened, but the cell has no point, its event code is cleared and
  // no event node is drawn there.
  EXPECT_FALSE(grid().at(start).hasPoint());
  EXPECT_EQ(grid().at(start).event.value, TILE_UNUSED);
  EXPECT_EQ(scene->cellNode(toTile(start), MapLayerName::event), nullptr);

  // The boss: drawn at once, hidden under fog, remembered.
  MapPointPtr boss = firstPoint(MAP_POINT_TYPE_BOSS, true);
  ASSERT_TRUE(boss);
  // The scene must hold the same point object as the run's list, not an equal copy, since the
  // pointers are compared.
  EXPECT_EQ(scene->BossPoint, boss);
  tw::Node* bossNode = scene->cellNode(toTile(GridPos{boss->x, boss->y}), MapLayerName::event);
  ASSERT_NE(bossNode, nullptr);
  EXPECT_FALSE(bossNode->isVisible());
  EXPECT_NE(bossNode->getChildByName("ren"), nullptr);
  EXPECT_EQ(grid().at(boss->x, boss->y).event.value, TILE_BOSS);

  // Layer order of the frame: background, maze, night, ui (display), minimap.
  const auto& kids = scene->getChildren();
  // Gives a child's index in the scene's list, comparing bare addresses so that layers of
  // different types can be looked up alike. A node that is not a direct child gets the length of
  // the list.
  auto at = [&](const void* n) {
    return std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == n; }) - kids.begin();
  };
  EXPECT_LT(at(scene->gameLayer.get()), at(scene->mazeLayer.get()));
  EXPECT_LT(at(scene->mazeLayer.get()), at(scene->nightLayer.get()));
  EXPECT_LT(at(scene->nightLayer.get()), at(scene->uiLayer.get()));
  ASSERT_NE(scene->miniMap, nullptr);
  EXPECT_LT(at(scene->uiLayer.get()), at(scene->miniMap.get()));
  EXPECT_FALSE(scene->nightLayer->isVisible());
  EXPECT_EQ(scene->mapEffectLayer->getParent(), scene->gameLayer.get());
  ASSERT_NE(scene->newUILayer, nullptr);
  EXPECT_EQ(scene->newUILayer->getParent(), static_cast<tw::Node*>(scene->uiLayer.get()));
}

// Follows one monster through its reveal. It is picked while enabled and under fog, so the
// registration, node, badge and rise checked below come from the refreshFieldMask call. A second
// call must then leave both the record and the node as they are.
TEST_F(MapSceneTest, RevealRegistersAMonsterOnceWithItsBadgeAndRises) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  MapPointPtr monster;
  for (const auto& p : run().getCurrentSceneData()->mapPart)
    if (p->partType == MAP_POINT_TYPE_MONSTER && p->isEnable.value_or(false) && grid().at(p->x, p->y).islock) {
      monster = p;
      break;
    }
  ASSERT_TRUE(monster);
  const GridPos g{monster->x, monster->y};
  const TilePos t = toTile(g);
  // The resting height is computed from the tile and not read from the floor node, because the
  // reveal lowers that node before the rise brings it back.
  const float floorY = tileToPosition(t).y;
  scene->refreshFieldMask(g.x, g.y);
  EXPECT_FALSE(grid().at(g).islock);
  // Counts records by the identity of their point, so a monster registered twice would show as 2
  // even if both records were alike.
  auto count = [&] {
    return std::count_if(scene->monster_info.begin(), scene->monster_info.end(),
                         [&](const MapMonsterInfo& m) { return m.point == monster; });
  };
  EXPECT_EQ(count(), 1);
  ASSERT_NE(scene->getMonsterTeamData(g), nullptr);
  tw::Node* node = scene->cellNode(t, MapLayerName::event);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(grid().at(g).event.value, TILE_MONSTER);
  tw::Node* ren = node->getChildByName("ren");
  ASSERT_NE(ren, nullptr);
  // The figure carries its direction as an int in its user data. The cast throws if another type
  // is stored there, which fails the test, so whoever sets the direction must keep it an int.
  const int dir = std::any_cast<int>(ren->userData());
  EXPECT_TRUE(dir == DIRECTION.LEFT_DOWN || dir == DIRECTION.LEFT_UP);
  // The shipped monster stands in an idle pose its figure has: the map poses' own file.
  auto* figure = dynamic_cast<tw::SkeletonAnimation*>(ren);
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(figure->getCurrent(0), nullptr);
  // The pose depends on the direction: LEFT_DOWN takes z_daiji, and LEFT_UP, the one other
  // direction allowed above, takes f_daiji. The next check makes sure that the skeleton really has
  // the animation that was asked for.
  EXPECT_EQ(figure->getCurrent(0)->name(), dir == DIRECTION.LEFT_DOWN ? "z_daiji" : "f_daiji");
  EXPECT_TRUE(figure->hasAnimation(figure->getCurrent(0)->name()));
  auto* badge = node->getChildByName("attribute");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->getLocalZOrder(), 1);
  auto* hp = badge->getChildByName<tw::Label>("value");
  ASSERT_NE(hp, nullptr);
  // The badge shows health as a whole number rounded to the nearest, with halves going up, so 99.5
  // reads "100". The text must be built with the same rounding or the two drift apart by one.
  EXPECT_EQ(hp->getString(),
            std::to_string(static_cast<long long>(std::llround(scene->getMonsterTeamData(g)->getHp()))));
  // The rise: floor lowered by the thickness, then back up in 0.1 s.
  tw::Node* floor = scene->cellNode(t, MapLayerName::background);
  ASSERT_NE(floor, nullptr);
  EXPECT_FLOAT_EQ(floor->getPositionY(), floorY - TILE_FLOOR_THICKNESS);
  // Three steps of 0.05 s make 0.15 s, which is longer than the 0.1 s rise, so the floor must be
  // back at rest by then.
  step(0.05f, 3);
  EXPECT_FLOAT_EQ(floor->getPositionY(), floorY);
  // A second reveal of the same sight changes nothing.
  scene->refreshFieldMask(g.x, g.y);
  EXPECT_EQ(count(), 1);
  // The same pointer shows that the node was kept and not drawn anew, so anything attached to it
  // or running on it survives a repeated reveal.
  EXPECT_EQ(scene->cellNode(t, MapLayerName::event), node);
  // The minimap shows the fight there.
  ASSERT_NE(scene->miniMap, nullptr);
  // The picture is compared just where the minimap has an icon for the cell; without one the check
  // is skipped.
  if (auto* icon = scene->miniMap->iconAt(g.x, g.y)) {
    EXPECT_EQ(SmallMapLayerNew::iconImageFor(g.x, g.y), SmallMapLayerNew::kIconFight);
    (void)icon;
  }
}

TEST_F(MapSceneTest, BadgeByRoundAndFirstStrike) {
  struct Case {
    int round;
    std::optional<bool> dayFirst;
    const char* image;
  };
  const char* atk = "ui/common/icon_common_atk.png";
  const char* def = "ui/common/icon_common_def.png";
  const char* atk2 = "ui/common/icon_atk2_combatpack_fighting.png";
  const char* def2 = "ui/common/icon_def2_combatpack_fighting.png";
  // The cases fit a cycle of ten rounds, so 215 behaves as 5 and 220 as 10. With true, rounds 1 to
  // 5 show attack and 6 to 10 defence; with false the two halves swap. No value gives defence
  // throughout. The second picture of a kind appears on rounds 5 and 10, but not when the value is
  // false.
  const Case cases[] = {{1, true, atk},   {4, true, atk},    {5, true, atk2},   {6, true, def},
                        {9, true, def},   {10, true, def2},  {1, false, def},   {5, false, def},
                        {6, false, atk},  {10, false, atk},  {215, true, atk2}, {220, false, atk},
                        {5, std::nullopt, def}, {10, std::nullopt, def2}, {7, std::nullopt, def}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.round) + (c.dayFirst ? (*c.dayFirst ? " day" : " night") : " none"));
    EXPECT_EQ(MapScene::badgeImageFor(c.round, c.dayFirst), c.image);
  }
}

// A guard's fate is decided at the moment its cell is revealed, from the scene's round and the
// point's isNeedEnhance. Either it joins the fighting monsters, or it is drawn but kept hidden in
// the list of disabled ones.
TEST_F(MapSceneTest, HiddenGuardsFollowTheBossRefreshRounds) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  std::vector<MapPointPtr> guards;
  for (const auto& p : run().getCurrentSceneData()->mapPart)
    if (p->isNeedEnhance == 2 && grid().at(p->x, p->y).islock) guards.push_back(p);
  ASSERT_GE(guards.size(), 2u);
  struct Case {
    int round;
    int enhance;
    bool shown;
  };
  // 2: shown from round 220; 10: shown only past 270.
  const Case cases[] = {{219, 2, false}, {220, 2, true}, {270, 10, false}, {271, 10, true}};
  // This index runs on across the cases because a reveal works once per cell: a guard used by one
  // case is open afterwards and no good for the next. Four cases therefore take four locked
  // guards, and the assertion on p stops the test if they run out.
  size_t used = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.round) + " x" + std::to_string(c.enhance));
    // A guard whose cell is still locked.
    MapPointPtr p;
    for (; used < guards.size(); ++used)
      if (grid().at(guards[used]->x, guards[used]->y).islock) {
        p = guards[used++];
        break;
      }
    ASSERT_TRUE(p);
    // The case's value replaces the guard's own, and the round is set with it, before the reveal
    // below reads them. Setting either one afterwards would come too late to change the outcome.
    p->isNeedEnhance = c.enhance;
    scene->round = c.round;
    MapCell& cell = grid().at(p->x, p->y);
    scene->refreshOneFieldMask(cell, p->x, p->y);
    const GridPos g{p->x, p->y};
    EXPECT_EQ(p->isEnable.value_or(false), c.shown);
    // A guard is in one list or the other: a shown one has a team under its cell, a waiting one is
    // found in monster_info_disable. The node and its badge exist in both cases, and visibility
    // alone differs.
    EXPECT_EQ(scene->getMonsterTeamData(g) != nullptr, c.shown);
    const bool waiting = std::any_of(scene->monster_info_disable.begin(), scene->monster_info_disable.end(),
                                     [&](const MapMonsterInfo& m) { return m.point == p; });
    EXPECT_EQ(waiting, !c.shown);
    EXPECT_EQ(cell.event.value, TILE_MONSTER);
    tw::Node* node = scene->cellNode(toTile(g), MapLayerName::event);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->isVisible(), c.shown);
    EXPECT_NE(node->getChildByName("attribute"), nullptr);
  }
}

TEST_F(MapSceneTest, FurnitureFootprintOpensWithItsPiece) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  // A piece at a locked cell whose footprint covers the two cells to its right.
  GridPos piece{0, 0};
  // Grid positions start at 1, so x staying 0 means that nothing was found yet; it also ends the
  // outer loop after the inner break. Stopping at 48 keeps the neighbours read here inside the
  // grid, and a distance above 12 keeps clear of the squad's sight of 3.
  for (int x = 2; x <= 48 && !piece.x; ++x)
    for (int y = 2; y <= 48; ++y)
      if (grid().at(x, y).islock && grid().at(x + 1, y).islock && grid().at(x + 1, y + 1).islock &&
          grid().at(x, y).foreground.value == 0 && manhattan({x, y}, toGrid(ROLEPOSITION)) > 12) {
        piece = {x, y};
        break;
      }
  ASSERT_NE(piece.x, 0);
  // The table is shared constant data, so the test changes a copy and points the scene at that
  // instead of writing to the original.
  json table = *scene->FurnitureTileTable;
  // The entries are offsets from the piece as "x,y". The first three are its own cell, the one to
  // its right and that one's neighbour a step further in y. The blank entry and "90,90", which
  // lands far outside a grid of 50, must be passed over without harm.
  table["6001"]["location"] = {"0,0", "1,0", "1,1", "", "90,90"};
  scene->FurnitureTileTable = std::make_shared<const json>(table);
  // The furniture code has to be on the cell before the reveal, since the reveal looks up the
  // footprint by it.
  grid().at(piece).foreground.value = 6001;
  scene->refreshFieldMask(piece.x, piece.y);
  EXPECT_FALSE(grid().at(piece.x + 1, piece.y).islock);
  EXPECT_FALSE(grid().at(piece.x + 1, piece.y + 1).islock);
  // Beyond the footprint and the sight, fog stays.
  EXPECT_TRUE(grid().at(piece.x + 4, piece.y).islock);
}

// Goes through the life of a single cell: tile codes tried one after another, a monster that
// cannot be built, a loot card, a new exit point, and last the cleared cell. Each stage takes over
// what the one before left on the cell, so their order matters.
TEST_F(MapSceneTest, CellsDrawByCode) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  // A locked cell far from the squad, cleared to try codes on.
  GridPos g{0, 0};
  for (int x = 1; x <= 50 && !g.x; ++x)
    for (int y = 1; y <= 50; ++y)
      if (grid().at(x, y).islock && !grid().at(x, y).hasPoint() && manhattan({x, y}, toGrid(ROLEPOSITION)) > 8) {
        g = {x, y};
        break;
      }
  ASSERT_NE(g.x, 0);
  const TilePos t = toTile(g);
  MapCell& cell = grid().at(g);
  struct Case {
    int code;
    bool node;
    float raise;
  };
  // Codes with a node have it raised by 70 above the tile's position. The others, among them 0 and
  // TILE_ENTRANCE, draw nothing.
  const Case cases[] = {{2001, true, 70},  {2012, true, 70},  {TILE_EXIT, true, 70}, {TILE_PUPPET, true, 70},
                        {TILE_PUPPET_BOMB, true, 70}, {TILE_ENTRANCE, false, 0}, {0, false, 0},
                        {99998, false, 0}, {2999, false, 0}, {TILE_LOOT_START, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    cell.event.value = c.code;
    // True comes back for codes without a picture too: having nothing to draw is no failure. The
    // monster codes further down, whose team cannot be made, return false.
    EXPECT_TRUE(scene->createTileToMazeLayer(MapLayerName::event, t, false));
    // The cell is reused, so this also covers removal. When TILE_ENTRANCE follows
    // TILE_PUPPET_BOMB, the bomb's node must be gone and not left standing from the previous case.
    tw::Node* n = scene->cellNode(t, MapLayerName::event);
    ASSERT_EQ(n != nullptr, c.node);
    if (!n) continue;
    EXPECT_EQ(n->getParent(), scene->mazeLayer.get());
    EXPECT_EQ(n->getPosition().y, tileToPosition(t).y + c.raise);
    EXPECT_EQ(n->getLocalZOrder(), layerZ(t.x, t.y, c.code));
  }
  // A monster code without a team draws nothing and reports it.
  auto p = std::make_shared<MapPoint>();
  p->partType = MAP_POINT_TYPE_MONSTER;
  p->x = g.x;
  p->y = g.y;
  p->isEnable = true;
  // None of these ids leads to a team. The failure has to be complete: false from both calls, no
  // node on the cell and no team registered, so that no half-built monster stays behind.
  for (const char* team : {"", "0", "abc"}) {
    p->partMonsterTeam = team;
    cell.point = p;
    cell.event.value = TILE_MONSTER;
    EXPECT_FALSE(scene->createTileToMazeLayer(MapLayerName::event, t, false)) << team;
    EXPECT_EQ(scene->cellNode(t, MapLayerName::event), nullptr);
    EXPECT_FALSE(scene->createMonsterPoint(p, true));
    EXPECT_EQ(scene->getMonsterTeamData(g), nullptr);
  }
  // A loot card lies on the cell and bounces.
  scene->refreshToLootCardPoint(g, json{{"sid", "x1"}, {"data", {{"id", 1}}}});
  // The card takes the cell over from the monster point that the loop above left there, replacing
  // both the point and the event code.
  ASSERT_TRUE(cell.hasPoint());
  EXPECT_EQ(cell.point->partType, MAP_POINT_TYPE_LOOT_CARD);
  EXPECT_EQ(cell.point->pointVariety, MAP_POINT_VARIETY_STEP_ON);
  EXPECT_EQ(cell.event.value, TILE_LOOT_CARD);
  tw::Node* card = scene->cellNode(t, MapLayerName::event);
  ASSERT_NE(card, nullptr);
  EXPECT_FLOAT_EQ(card->getScale(), 0.7f);
  // The height is read before time moves on. The three steps add up to 0.31 s, by when the bounce
  // has brought the card 20 points below this height.
  const float y0 = card->getPositionY();
  step(0.1f);
  step(0.2f);
  step(0.01f);
  EXPECT_NEAR(card->getPositionY(), y0 - 20, 0.01);
  // A new point without a variety triggers when adjacent and tapped; an empty cell has none.
  cell.event.value = TILE_EXIT;
  scene->createNewPoint(json{{"x", g.x}, {"y", g.y}, {"partType", MAP_POINT_TYPE_EXIT}, {"partMonsterTeam", ""},
                             {"partIsExit", true}, {"itemValue", ""}});
  EXPECT_EQ(cell.point->pointVariety, MAP_POINT_VARIETY_ADJACENT_AND_CLICK);
  EXPECT_TRUE(cell.point->partIsExit);
  EXPECT_NE(scene->cellNode(t, MapLayerName::event), nullptr);
  scene->refreshToUnsuedPoint(g);
  EXPECT_FALSE(cell.hasPoint());
  EXPECT_EQ(scene->cellNode(t, MapLayerName::event), nullptr);
  // Out of the grid: nothing happens.
  scene->refreshToUnsuedPoint(GridPos{0, 51});
  scene->createNewPoint(json{{"x", 99}, {"y", -3}, {"partType", 1}});
  // Tiles run from 0 to 49, so 50 is the first one past the edge. The call must leave the grid
  // alone and still return true, as it does for a code with nothing to draw.
  EXPECT_TRUE(scene->createTileToMazeLayer(MapLayerName::event, TilePos{50, 0}, false));
}

TEST_F(MapSceneTest, TrapTilesDrawnAgainKeepOneRecord) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  MapPointPtr cutter = firstPoint(MAP_POINT_TYPE_ROTATE_CUT);
  ASSERT_TRUE(cutter);
  const GridPos g{cutter->x, cutter->y};
  MapCell& cell = grid().at(g);
  // The cutter's cell may already be open from the first build, in which case the trap was
  // registered there. Either way exactly one record must exist before the redraws.
  if (cell.islock) scene->refreshOneFieldMask(cell, g.x, g.y);
  auto records = [&] {
    return std::count_if(scene->traps.begin(), scene->traps.end(), [&](const MapTrapRecord& r) { return r.point == cutter; });
  };
  ASSERT_EQ(records(), 1);
  // Drawing a trap's tile also registers the trap, so repeated drawing must find the existing
  // record by its point. A second record would make the count below 2 or more.
  scene->createTileToMazeLayer(MapLayerName::event, toTile(g), false);
  scene->createTileToMazeLayer(MapLayerName::event, toTile(g), false);
  EXPECT_EQ(records(), 1);
  const auto& r = *std::find_if(scene->traps.begin(), scene->traps.end(), [&](const MapTrapRecord& x) { return x.point == cutter; });
  EXPECT_EQ(r.skill_type, SKILL_NORMAL_DMG);
  EXPECT_EQ(r.range, 1);
  EXPECT_EQ(r.max_rounds, 0);
  EXPECT_EQ(r.reamin_rounds, 0);
  EXPECT_EQ(r.path, cutter->path);
  // The place on the path is still 1 after the redraws, so drawing the tile again does not move
  // the trap along.
  EXPECT_EQ(cutter->curPathIndex, 1);
}

TEST_F(MapSceneTest, BombTilesCarryTheirCountdown) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  GridPos g{0, 0};
  for (int x = 1; x <= 50 && !g.x; ++x)
    for (int y = 1; y <= 50; ++y)
      if (!grid().at(x, y).hasPoint() && grid().at(x, y).islock) {
        g = {x, y};
        break;
      }
  MapCell& cell = grid().at(g);
  struct Case {
    int type;
    int tile;
    std::optional<int> count;
    bool label;
  };
  // A label needs both a countdown and a tile that shows one. A mine with 3 reads "3", and without
  // a count it has no label. The taunting firecracker with 4 shows it on the lit tile but not on
  // the plain one, and a shop ignores its count.
  const Case cases[] = {{MAP_POINT_TYPE_NORMALMINE, 2001, 3, true},
                        {MAP_POINT_TYPE_FIRECRACKER, 2015, 2, true},
                        {MAP_POINT_TYPE_NORMALMINE, 2001, std::nullopt, false},
                        {MAP_POINT_TYPE_TAUNT_FIRECRACKER, TILE_LIHGTED_FIRECRACKER, 4, true},
                        {MAP_POINT_TYPE_TAUNT_FIRECRACKER, TILE_FIRECRACKER, 4, false},
                        {MAP_POINT_TYPE_SHOP, 2012, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.tile));
    auto p = std::make_shared<MapPoint>();
    p->partType = c.type;
    p->EventTile = c.tile;
    p->countToDisapear = c.count;
    p->x = g.x;
    p->y = g.y;
    cell.point = p;
    cell.event.value = c.tile;
    scene->createTileToMazeLayer(MapLayerName::event, toTile(g), false);
    tw::Node* n = scene->cellNode(toTile(g), MapLayerName::event);
    ASSERT_NE(n, nullptr);
    auto* label = n->getChildByName<tw::BitmapLabel>("BombCountdown");
    // Fatal on purpose: a mismatch ends the test before the label's text is compared.
    ASSERT_EQ(label != nullptr, c.label);
    if (label) {
      EXPECT_EQ(label->getString(), std::to_string(*c.count));
    }
  }
  // Head icons of the four event NPCs.
  auto p = std::make_shared<MapPoint>();
  p->partType = MAP_POINT_TYPE_SHOP;
  p->x = g.x;
  p->y = g.y;
  cell.point = p;
  cell.event.value = 2012;
  scene->createTileToMazeLayer(MapLayerName::event, toTile(g), false);
  EXPECT_NE(scene->cellNode(toTile(g), MapLayerName::event)->getChildByName("npc_head"), nullptr);
}

TEST_F(MapSceneTest, BackgroundByTaskAndRefusedNames) {
  struct Case {
    const char* task;
    const char* path;
  };
  // Task 10100 borrows the picture of 10105, while the other all-digit ids use their own number.
  // An id with a letter, dot, slash or space in it gives an empty path.
  const Case cases[] = {{"10100", "map/battlebg/map_10105.png"}, {"10101", "map/battlebg/map_10101.png"},
                        {"10105", "map/battlebg/map_10105.png"}, {"10a01", ""}, {"../../x", ""},
                        {"", ""}, {"1/2", ""}, {"12 3", ""}};
  for (const auto& c : cases) EXPECT_EQ(MapScene::backgroundPathFor(c.task), c.path) << c.task;

  // Names are judged by their characters, without looking at the disk. A leading slash, a
  // backslash, a space or a percent sign is refused, and so are two dots in a row wherever they
  // stand: "tile/a..png" fails although it leaves no directory.
  const struct {
    const char* name;
    bool plain;
  } names[] = {{"tile/floor_1.png", true}, {"anim/monster_goblin", true}, {"/etc/passwd", false},
               {"../res/x.png", false},    {"tile/../../x.png", false},   {"tile\\x.png", false},
               {"tile/x y.png", false},    {"", false},                   {"ti%le.png", false},
               {"tile/a..png", false}};
  for (const auto& n : names) EXPECT_EQ(MapScene_isPlainPath(n.name), n.plain) << n.name;

  // A refused task id and table names draw the placeholder and are noted.
  TASK_ID = "10100;rm";
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  // The note keeps the full path that the id would have given, not the empty one returned by
  // backgroundPathFor, so the log shows what was asked for. The scene still opens and has its
  // map_bg node.
  EXPECT_NE(std::find(scene->refusedPaths.begin(), scene->refusedPaths.end(), "map/battlebg/map_10100;rm.png"),
            scene->refusedPaths.end());
  EXPECT_NE(scene->gameLayer->getChildByName("map_bg"), nullptr);
  json table = *scene->MapTileTable;
  table["1"]["image"] = "../../../etc/passwd";
  scene->MapTileTable = std::make_shared<const json>(table);
  TilePos floor{-1, -1};
  // This search counts tiles, where 0 is a valid index, so "not found" is -1 here and not the 0
  // used in the grid searches. It wants floor code 1 because that is the table entry just altered.
  for (int x = 0; x < 50 && floor.x < 0; ++x)
    for (int y = 0; y < 50; ++y)
      if (grid().atTile({x, y}).background.value == 1) {
        floor = {x, y};
        break;
      }
  ASSERT_GE(floor.x, 0);
  // A refused picture does not make drawing fail: the call returns true and the cell still has a
  // node, with the newest entry of refusedPaths naming the picture.
  EXPECT_TRUE(scene->createTileToMazeLayer(MapLayerName::background, floor, false));
  EXPECT_NE(scene->cellNode(floor, MapLayerName::background), nullptr);
  EXPECT_EQ(scene->refusedPaths.back(), "../../../etc/passwd");
  TASK_ID = "10100";
}

TEST_F(MapSceneTest, TechDataWithAndWithoutTechs) {
  auto tech = GameData::getInstance().getTech();
  ASSERT_TRUE(tech);
  struct Case {
    const char* name;
    json entry;
    int freeze, paralysis, tauntTurn;
  };
  // The two entries differ in level alone. At level 1 the default value of 2 is added to the base
  // of 3, giving 5; at level 0 the tech counts as not learned and the base of 3 stays.
  const json lv1 = {{"defaultValue", 2}, {"growValue", 0}, {"defaultProb", 0}, {"growProb", 0}, {"level", 1}};
  const json lv0 = {{"defaultValue", 2}, {"growValue", 0}, {"defaultProb", 0}, {"growProb", 0}, {"level", 0}};
  const Case cases[] = {{"AddFrozenTurn", lv1, 5, 3, 3}, {"AddFrozenTurn", lv0, 3, 3, 3},
                        {"UltimateElectric", lv1, 3, 5, 3}, {"EnhanceSummon", lv1, 3, 3, 5},
                        {"AddFrozenTurn", nullptr, 3, 3, 3}};
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.entry.dump());
    // All three techs are removed first so that one case's entry cannot add to the next. The last
    // case has a null entry and so runs with none of them.
    for (const char* n : {"AddFrozenTurn", "UltimateElectric", "EnhanceSummon"}) tech->tech_data.erase(n);
    if (!c.entry.is_null()) tech->tech_data[c.name] = c.entry;
    // Called again and again on the same scene, so it must start from the base values each time.
    // After the first case leaves FREEZE_ROUND at 5, the second has to bring it back to 3 and not
    // build on the 5.
    scene->initTechData();
    EXPECT_EQ(scene->FREEZE_ROUND, c.freeze);
    EXPECT_EQ(scene->PARALYSIS_ROUND, c.paralysis);
    EXPECT_EQ(scene->TAUNTTURN, c.tauntTurn);
    EXPECT_EQ(scene->TAUNT_SCOPE, 3);
    EXPECT_EQ(scene->BURNCOUNT, 2);
    EXPECT_EQ(scene->BOMB_FIELD, 3);
    EXPECT_EQ(scene->CONDUCT_ELECTRIC_NUM, 3);
  }
}

TEST_F(MapSceneTest, EffectBadgeBySkillAndSide) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  struct Case {
    const char* side;
    int skill;
    const char* name;  // nullptr: nothing laid
    bool full;         // skeleton and countdown too
  };
  // Ice lays the freeze badge and both electric skills the paralysis badge; fire, laser and
  // healing lay none. On the left the badge has three children, the countdown among them; on the
  // right it has one.
  const Case cases[] = {{"left", SKILL_ICE, "freeze_anim", true},
                        {"left", SKILL_ELECTRIC, "paralysis_anim", true},
                        {"left", SKILL_CONDUCTIVE_ELECTRIC, "paralysis_anim", true},
                        {"right", SKILL_ICE, "freeze_anim", false},
                        {"right", SKILL_ELECTRIC, "paralysis_anim", false},
                        {"left", SKILL_FIRE, nullptr, false},
                        {"right", SKILL_LASER, nullptr, false},
                        {"left", SKILL_HEAL, nullptr, false}};
  // One team serves both sides, so the side argument decides the badge's form. The two counters
  // differ, 3 against 2, so the text shows which of them was read.
  Team team("left");
  team.freezeRemainRound = 3;
  team.paralysisRemainRound = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.side) + " " + std::to_string(c.skill));
    auto unit = tw::Node::create();
    auto ren = tw::Node::create();
    ren->setContentSize(tw::Size{100, 200});
    ren->setPosition(110, 140);
    unit->addChild(ren, 3, "ren");
    const size_t before = unit->getChildrenCount();
    scene->addEffect(c.side, unit.get(), team, c.skill);
    if (!c.name) {
      EXPECT_EQ(unit->getChildrenCount(), before);
      continue;
    }
    tw::Node* box = unit->getChildByName(c.name);
    ASSERT_NE(box, nullptr);
    // The figure was added at order 3, so 4 puts the badge directly over it, at the same position.
    EXPECT_EQ(box->getLocalZOrder(), 4);
    EXPECT_EQ(box->getPosition(), ren->getPosition());
    EXPECT_EQ(box->getChildrenCount(), c.full ? 3u : 1u);
    auto* count = box->getChildByName<tw::BitmapLabel>("remain_round_text");
    EXPECT_EQ(count != nullptr, c.full);
    if (count) {
      EXPECT_EQ(count->getString(), c.skill == SKILL_ICE ? "3" : "2");
    }
  }
}

TEST_F(MapSceneTest, EntryByResultTypeAndTheSmallOperations) {
  struct Case {
    std::optional<int> type;
    bool exitPoint;
    bool saved;
  };
  // Read with the exit flag: types 0 and 1 save the position when the battle point is an exit,
  // type 2 does not even then, and type 3 saves without one. Type 0 away from an exit and no type
  // at all save nothing.
  const Case cases[] = {{std::nullopt, false, false}, {0, false, false}, {0, true, true}, {1, true, true},
                        {2, true, false}, {3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type ? std::to_string(*c.type) : "none");
    // The stored position goes back to 0, 0 before each case, so finding that value afterwards
    // means that nothing was saved.
    run().save(json{{"position", {{"x", 0}, {"y", 0}}}});
    auto point = std::make_shared<MapPoint>();
    point->partIsExit = c.exitPoint;
    run().setCurrentBattlePoint(point);
    MapScene* scene = open(c.type);
    ASSERT_NE(scene, nullptr);
    // Raised after the scene has opened, so when it is found lowered below, the call on the next
    // line did it.
    scene->isInAnimAct = true;
    scene->onEnterTransitionDidFinish();
    const json saved = run().load();
    if (c.saved) {
      EXPECT_EQ(saved, json({{"position", {{"x", ROLEPOSITION.x}, {"y", ROLEPOSITION.y}}}}));
      EXPECT_FALSE(scene->isInAnimAct);
    } else {
      EXPECT_EQ(saved, json({{"position", {{"x", 0}, {"y", 0}}}}));
    }
  }
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  // The viewpoint.
  scene->setViewpointCenter(tw::Vec2{1000, 500});
  // The layer moves opposite to the viewpoint: 667 - 1000 = -333 and 375 - 500 = -125, which puts
  // the point 1000, 500 of the maze at the middle of the window.
  EXPECT_EQ(scene->mazeLayer->getPosition(), (tw::Vec2{667 - 1000, 375 - 500}));
  // The module's stack and queue; the queue keeps copies.
  MapScene::push(1, 2);
  MapScene::push(3, 4);
  MapScene::pop();
  ASSERT_EQ(MapScene::pointStack().size(), 1u);
  EXPECT_EQ(MapScene::pointStack().back(), (GridPos{1, 2}));
  MapScene::pop();
  // One pop more than there were pushes: popping an empty stack must do nothing. The queue gets
  // the same extra pop below. Both are reached through the class and not the scene, so they are
  // left empty here.
  MapScene::pop();
  EXPECT_TRUE(MapScene::pointStack().empty());
  json rec = {{"a", 1}};
  MapScene::QueuePush(rec);
  MapScene::QueuePush(json{{"b", 2}});
  rec["a"] = 5;
  EXPECT_EQ(MapScene::pointQueue().front(), json({{"a", 1}}));
  MapScene::QueuePop();
  EXPECT_EQ(MapScene::pointQueue().front(), json({{"b", 2}}));
  MapScene::QueuePop();
  MapScene::QueuePop();
  EXPECT_TRUE(MapScene::pointQueue().empty());
  // The drop from above.
  auto n = tw::Node::create();
  n->setVisible(false);
  n->setPosition(10, 20);
  scene->mazeLayer->addChild(n);
  scene->tile_down(n.get());
  EXPECT_TRUE(n->isVisible());
  // The node starts one window height above its place, 20 + 750 = 770, and is shown at once. The
  // 0.15 s stepped next are enough for it to land at 20 again.
  EXPECT_FLOAT_EQ(n->getPositionY(), 770);
  step(0.05f, 3);
  EXPECT_FLOAT_EQ(n->getPositionY(), 20);
  EXPECT_NE(scene->createBgLayer(), nullptr);
}

TEST_F(MapSceneTest, SavedPositionPlacesTheSquad) {
  MapPointPtr entrance = firstPoint(MAP_POINT_TYPE_ENTRANCE);
  ASSERT_TRUE(entrance);
  const TilePos home = toTile(GridPos{entrance->x, entrance->y});
  struct Case {
    int x, y;
    bool used;
  };
  // A tile next to the entrance whose y is at least 1: one less when there is room, else one more.
  // A coordinate of 0 would not do, since the cases below expect it to be turned down.
  const TilePos near{home.x, home.y > 1 ? home.y - 1 : home.y + 1};
  // A saved position counts when both coordinates are above 0 and on the map. With 0 in either
  // place, a negative number or 70, the squad falls back to the entrance.
  const Case cases[] = {{near.x, near.y, true}, {0, near.y, false}, {near.x, 0, false}, {70, 3, false}, {-4, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    run().save(json{{"position", {{"x", c.x}, {"y", c.y}}}});
    MapScene* scene = open(3);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(ROLEPOSITION, (c.used ? TilePos{c.x, c.y} : home));
  }
}

TEST_F(MapSceneTest, MinimapIconsAndTaps) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  SmallMapLayerNew* mini = scene->miniMap.get();
  ASSERT_NE(mini, nullptr);
  const GridPos squad = toGrid(ROLEPOSITION);
  ASSERT_NE(mini->iconAt(squad.x, squad.y), nullptr);
  EXPECT_EQ(SmallMapLayerNew::iconImageFor(squad.x, squad.y), SmallMapLayerNew::kIconLeader);
  EXPECT_FALSE(mini->smallOpen);
  // A tap on the corner opens; a tap outside the large square closes, released 0.2 s later.
  tap(tw::Vec2{1334 - 20, 750 - 20});
  EXPECT_TRUE(mini->smallOpen);
  step(0.2f);
  tap(tw::Vec2{20, 20});
  EXPECT_TRUE(mini->smallOpen);
  step(0.1f);
  EXPECT_TRUE(mini->smallOpen);
  // The two steps make 0.21 s, slightly more than the 0.2 s delay, so rounding in the sum cannot
  // leave the map open. The check after 0.1 s shows that the tap does not close it at once.
  step(0.11f);
  EXPECT_FALSE(mini->smallOpen);
  // A tap in the middle while closed does nothing.
  tap(tw::Vec2{667, 375});
  EXPECT_FALSE(mini->smallOpen);
}

TEST_F(MapSceneTest, SceneBuiltAgainDrawsAndRegistersTheRevealedPoints) {
  MapScene* first = open(0);
  ASSERT_NE(first, nullptr);
  // Reveal around every enabled monster and a few other points.
  std::vector<MapPointPtr> revealed;
  for (const auto& p : run().getCurrentSceneData()->mapPart) {
    if (!p->partType || *p->partType == MAP_POINT_TYPE_ENTRANCE) continue;
    if (!grid().at(p->x, p->y).islock) continue;
    // Reveals are written to the run's grid and points, not just to the scene, which is why a
    // second scene can rebuild them.
    first->refreshOneFieldMask(grid().at(p->x, p->y), p->x, p->y);
    revealed.push_back(p);
  }
  ASSERT_FALSE(revealed.empty());
  // The sizes are copied now because the first scene goes away once it is replaced. After that its
  // pointer serves for comparing addresses and must not be followed.
  const size_t monsters = first->monster_info.size();
  const size_t hidden = first->monster_info_disable.size();
  const size_t traps = first->traps.size();
  ASSERT_GT(monsters, 0u);
  step(1.f / 60);
  // Back from the formation screen: a new scene for the same run.
  first->cartStop();
  MapScene* again = open(3);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, first);
  // The new scene is built before the old one is let go, so the old scene's end must not clear the
  // current world that the new one has set.
  EXPECT_EQ(MapWorld::current(), again);
  // Equal counts show that the rebuild registers each revealed point once: nothing is lost with
  // the old scene, and nothing is entered twice by drawing and registering.
  EXPECT_EQ(again->monster_info.size(), monsters);
  EXPECT_EQ(again->monster_info_disable.size(), hidden);
  EXPECT_EQ(again->traps.size(), traps);
  for (const auto& p : revealed) {
    SCOPED_TRACE(p->toJson().dump());
    const GridPos g{p->x, p->y};
    const MapCell& cell = grid().at(g);
    if (cell.event.value != 0 && cell.event.value < 90000) {
      tw::Node* n = again->cellNode(toTile(g), MapLayerName::event);
      if (cell.event.value == TILE_MONSTER || cell.event.value == TILE_BOSS || cell.event.value <= TILE_EVENT_END) {
        // A side mission's figure is kept apart from the cell's event node, so either of the two
        // counts as drawn.
        EXPECT_TRUE(n != nullptr || again->npcNode(toTile(g)) != nullptr);
      }
    }
    if ((p->partType == MAP_POINT_TYPE_MONSTER || p->partType == MAP_POINT_TYPE_BOSS) && p->isEnable.value_or(false)) {
      EXPECT_NE(again->getMonsterTeamData(g), nullptr);
      tw::Node* n = again->cellNode(toTile(g), MapLayerName::event);
      ASSERT_NE(n, nullptr);
      EXPECT_TRUE(n->isVisible());
      EXPECT_NE(n->getChildByName("attribute"), nullptr);
    }
    // The new minimap shows what the cell holds, not the cover.
    if (auto* icon = again->miniMap->iconAt(g.x, g.y)) {
      (void)icon;
      if (cell.event.value == TILE_MONSTER) {
        EXPECT_EQ(SmallMapLayerNew::iconImageFor(g.x, g.y), SmallMapLayerNew::kIconFight);
      }
    }
  }
}

// Sets up everything that can refer to a monster (its record, its node, a mine it threw, the
// throw's marker, a place among the moving nodes) and then checks that a single removal clears
// them together.
TEST_F(MapSceneTest, RemovingAMonsterAndItsBombs) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  MapPointPtr monster = firstPoint(MAP_POINT_TYPE_MONSTER, true);
  ASSERT_TRUE(monster);
  const GridPos g{monster->x, monster->y};
  scene->refreshOneFieldMask(grid().at(g), g.x, g.y);
  TeamPtr team = scene->getMonsterTeamData(g);
  ASSERT_NE(team, nullptr);
  // A mine it threw, with its marker, and a bomb of someone else.
  GridPos mineCell{0, 0};
  for (int x = 1; x <= 50 && !mineCell.x; ++x)
    for (int y = 1; y <= 50; ++y)
      if (!grid().at(x, y).hasPoint() && !(GridPos{x, y} == g)) {
        mineCell = {x, y};
        break;
      }
  auto mine = std::make_shared<MapPoint>();
  mine->partType = MAP_POINT_TYPE_NORMALMINE;
  mine->x = mineCell.x;
  mine->y = mineCell.y;
  grid().at(mineCell).point = mine;
  grid().at(mineCell).event.value = 2001;
  scene->createTileToMazeLayer(MapLayerName::event, toTile(mineCell), false);
  // The third member names the thrower. The mine belongs to the monster and must go with it; the
  // record after it has no thrower and must stay.
  scene->taunt_info.push_back(MapMonsterInfo{mine, Team::create("normalMine"), monster});
  scene->taunt_info.push_back(MapMonsterInfo{std::make_shared<MapPoint>(), Team::create("bomb"), nullptr});
  scene->drawThrowingTrajectory(MapMonsterInfo{monster, team, nullptr}, mineCell, json{{"eventType", MAP_POINT_TYPE_NORMALMINE}});
  ASSERT_EQ(scene->autoDispearNodes.size(), 1u);
  // The set holds the node itself, so removal has to take it out here as well, or an entry would
  // be left pointing at a node that is gone.
  scene->moveMonstersTable.insert(scene->cellNode(toTile(g), MapLayerName::event));

  scene->removeMonsterPoint(g);
  EXPECT_EQ(scene->getMonsterTeamData(g), nullptr);
  EXPECT_EQ(scene->cellNode(toTile(g), MapLayerName::event), nullptr);
  EXPECT_TRUE(scene->moveMonstersTable.empty());
  EXPECT_TRUE(scene->autoDispearNodes.empty());
  ASSERT_EQ(scene->taunt_info.size(), 1u);
  EXPECT_EQ(scene->taunt_info[0].team->side, "bomb");
  EXPECT_FALSE(grid().at(mineCell).hasPoint());
  EXPECT_EQ(scene->cellNode(toTile(mineCell), MapLayerName::event), nullptr);
  // Removal takes away the monster's team, node and bombs but not the point on its cell, so a
  // caller who wants the cell empty must clear that separately. Calling it again for the same cell
  // is allowed.
  EXPECT_TRUE(grid().at(g).hasPoint());  // the point stays for the caller
  scene->removeMonsterPoint(g);          // nothing left to remove
}

TEST_F(MapSceneTest, SideMissionNpcsAndTheirMarks) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  // Two NPCs on locked cells far from the squad, one with a publish mark already.
  std::vector<GridPos> cells;
  for (int x = 1; x <= 50 && cells.size() < 2; ++x)
    for (int y = 1; y <= 50 && cells.size() < 2; y += 5)
      if (grid().at(x, y).islock && !grid().at(x, y).hasPoint() && manhattan({x, y}, toGrid(ROLEPOSITION)) > 8)
        cells.push_back({x, y});
  ASSERT_EQ(cells.size(), 2u);
  std::vector<MapPointPtr> npcs;
  for (const auto& g : cells) {
    auto p = std::make_shared<MapPoint>();
    p->partType = MAP_POINT_TYPE_FEEDER_NPCEVENT;
    p->isEnable = true;
    p->activeItem = 2;
    p->itemValue = 7001;
    p->x = g.x;
    p->y = g.y;
    grid().at(g).point = p;
    // The points go into the run's list as well as onto their cells, as the map's own points do.
    // The resize at the end of the test cuts these two off again.
    run().getCurrentSceneData()->mapPart.push_back(p);
    npcs.push_back(p);
  }
  // Drawn by the reveal: the NPC's own node at an event tile's order, with its class icon, and
  // no mark while no mission is under way.
  scene->refreshOneFieldMask(grid().at(cells[0]), cells[0].x, cells[0].y);
  const TilePos t = toTile(cells[0]);
  tw::Node* npc = scene->npcNode(t);
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->isVisible());
  // The cell's event code stays TILE_UNUSED, so it cannot supply the order; TILE_EVENT_START
  // stands in for it. The figure has its own slot, npcNode, which leaves the cell's event node
  // free for the mission mark.
  EXPECT_EQ(npc->getLocalZOrder(), layerZ(t.x, t.y, TILE_EVENT_START));
  EXPECT_NE(npc->getChildByName("clazzIcon"), nullptr);
  EXPECT_EQ(grid().at(cells[0]).event.value, TILE_UNUSED);
  EXPECT_EQ(scene->cellNode(t, MapLayerName::event), nullptr);
  // Recomputed: a publish mark stays, any other mark goes back to none; a locked NPC is drawn
  // hidden.
  grid().at(cells[0]).event.value = TILE_FEEDER_NPCPUBLISHTASK;
  // Both marks are set by hand to show the difference: with no mission under way,
  // updateTasksStatus leaves the publish mark and clears the unfinished one.
  grid().at(cells[1]).event.value = TILE_FEEDER_NPCNOTFINISHTASK;
  scene->updateTasksStatus();
  EXPECT_EQ(grid().at(cells[0]).event.value, TILE_FEEDER_NPCPUBLISHTASK);
  EXPECT_EQ(grid().at(cells[1]).event.value, TILE_UNUSED);
  EXPECT_EQ(scene->npcNode(t), npc);  // the NPC node never changes with the mark
  // Drawn directly, without a reveal, while its cell is still locked: the node must exist but stay
  // hidden.
  scene->createNPCPoint(npcs[1], MAP_POINT_TYPE_FEEDER_NPCEVENT);
  ASSERT_NE(scene->npcNode(toTile(cells[1])), nullptr);
  EXPECT_FALSE(scene->npcNode(toTile(cells[1]))->isVisible());
  run().getCurrentSceneData()->mapPart.resize(run().getCurrentSceneData()->mapPart.size() - 2);
}

TEST_F(MapSceneTest, NothingOfTheSceneOutlivesIt) {
  MapScene* scene = open(0);
  ASSERT_NE(scene, nullptr);
  // A weak reference does not keep the scene alive, and open() returned a bare pointer, so the
  // reference expires as soon as the last real owner lets go.
  std::weak_ptr<tw::Node> weak = scene->shared_from_this();
  // Rises, a bounce and an effect still running, the minimap open and closing.
  MapPointPtr monster = firstPoint(MAP_POINT_TYPE_MONSTER, true);
  scene->refreshFieldMask(monster->x, monster->y);
  bool ended = false;
  scene->playCellEffect(MapCellEffect{"anim/xiaoming.json", "anim/xiaoming.atlas", "z_daiji", {monster->x, monster->y}, 0},
                        [&] { ended = true; });
  // Opens the minimap and taps outside it straight away, so its delayed closing is still pending
  // when the scene is replaced.
  tap(tw::Vec2{1334 - 20, 750 - 20});
  tap(tw::Vec2{20, 20});
  director()->replaceScene(tw::Scene::create());
  step(1.f / 60);
  EXPECT_EQ(MapWorld::current(), nullptr);
  // Two seconds pass, well beyond the 0.1 s rise and the 0.2 s closing delay, so whatever was
  // still due has had its time to run. A callback or action that owned the scene would keep the
  // weak reference from expiring.
  step(0.5f, 4);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(MapWorld::current(), nullptr);
}

}  // namespace
}  // namespace scenetest
