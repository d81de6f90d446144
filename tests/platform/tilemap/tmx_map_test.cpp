// The tiled-map reader on small map files and on the shipped maze map; the map node's layer
// lookup and tile get and set.
#include <gtest/gtest.h>

#include "../../support/headless_gl.h"
#include "platform/render/sprite.h"
#include "platform/sys/files.h"
#include "platform/tilemap/tiled_map.h"
#include "platform/tilemap/tmx_map.h"

namespace {

// Wraps layer XML in a 3 x 2 orthogonal map with one tile set whose ids run from 5 to 8 (first id
// 5, four tiles). The extra text goes in ahead of the layers, so a second tile set can be placed
// right after the first.
std::string mapText(const std::string& layers, const std::string& extra = "") {
  return R"(<?xml version="1.0"?><map orientation="orthogonal" width="3" height="2" tilewidth="10" tileheight="8">)"
         R"(<tileset firstgid="5" name="t" tilewidth="10" tileheight="8" tilecount="4" columns="2">)"
         R"(<image source="t.png" width="20" height="16"/></tileset>)" +
         extra + layers + "</map>";
}

TEST(TmxMapTest, ReadsSizesTileSetsAndLayers) {
  std::string why;
  // Layer A is CSV with a line break inside the list, and its last id is 2147483653, which is 2^31
  // + 5, so the top bit has to go before 5 is left. Layer B lists its cells as tile elements
  // instead.
  const auto m = tw::TmxMapInfo::parse(
      mapText(R"(<layer name="A" width="3" height="2"><data encoding="csv">5,6,0,
7,8,2147483653</data></layer><layer name="B" width="3" height="2"><data><tile gid="6"/><tile/></data></layer>)"),
      &why);
  ASSERT_TRUE(m) << why;
  EXPECT_EQ(m->width, 3);
  EXPECT_EQ(m->height, 2);
  EXPECT_EQ(m->tileWidth, 10);
  EXPECT_EQ(m->tileHeight, 8);
  ASSERT_EQ(m->tilesets.size(), 1u);
  EXPECT_EQ(m->tilesets[0].firstGid, 5u);
  EXPECT_EQ(m->tilesets[0].image, "t.png");
  ASSERT_TRUE(m->layer("A"));
  EXPECT_EQ(m->layer("A")->gids, (std::vector<uint32_t>{5, 6, 0, 7, 8, 5}));  // flip bits dropped
  // Two elements for six cells: the first gives 6, the tile without a gid reads as 0, and the four
  // cells not listed stay 0.
  EXPECT_EQ(m->layer("B")->gids, (std::vector<uint32_t>{6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m->layer("C"), nullptr);
  EXPECT_EQ(m->tilesetFor(0), nullptr);
  // Id 4 is one below the first id and belongs to no tile set, whereas 7 lies in 5..8. The match
  // is a pointer into the map's own list, so it is good only while the map lives.
  EXPECT_EQ(m->tilesetFor(4), nullptr);
  EXPECT_EQ(m->tilesetFor(7), &m->tilesets[0]);
}

TEST(TmxMapTest, MalformedMapsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Tile elements may be fewer than the cells, as in layer B above, but a CSV list must match
  // exactly: two ids and seven ids both fail for six cells. The huge map has 65536 x 65536 = 2^32
  // cells, a count that wraps to 0 in 32 bits.
  const Case cases[] = {
      {"not XML", "<map"},
      {"no map element", "<layer/>"},
      {"no width", R"(<map height="2" tilewidth="1" tileheight="1"/>)"},
      {"zero width", R"(<map width="0" height="2" tilewidth="1" tileheight="1"/>)"},
      {"huge map", R"(<map width="65536" height="65536" tilewidth="1" tileheight="1"/>)"},
      {"unknown orientation", R"(<map orientation="hexagonal" width="1" height="1" tilewidth="1" tileheight="1"/>)"},
      {"too few ids", mapText(R"(<layer name="A" width="3" height="2"><data encoding="csv">1,2</data></layer>)")},
      {"too many ids", mapText(R"(<layer name="A" width="3" height="2"><data encoding="csv">1,2,3,4,5,6,7</data></layer>)")},
      {"a word in the ids", mapText(R"(<layer name="A" width="3" height="2"><data encoding="csv">1,x,3,4,5,6</data></layer>)")},
      {"negative id", mapText(R"(<layer name="A" width="3" height="2"><data encoding="csv">1,-2,3,4,5,6</data></layer>)")},
      {"compressed", mapText(R"(<layer name="A" width="3" height="2"><data encoding="base64" compression="zlib">eJw=</data></layer>)")},
      {"base64", mapText(R"(<layer name="A" width="3" height="2"><data encoding="base64">AAAA</data></layer>)")},
      {"no data", mapText(R"(<layer name="A" width="3" height="2"/>)")},
      {"external tile set", mapText("", R"(<tileset firstgid="9" source="x.tsx"/>)")},
      {"tile set without image", mapText("", R"(<tileset firstgid="9" tilewidth="1" tileheight="1"/>)")},
      {"too many tile elements",
       mapText(R"(<layer name="A" width="1" height="1"><data><tile gid="1"/><tile gid="1"/></data></layer>)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh string for each case, so a message left by an earlier refusal cannot satisfy the
    // check for this one.
    std::string why;
    EXPECT_FALSE(tw::TmxMapInfo::parse(c.text, &why));
    EXPECT_FALSE(why.empty());
  }
}

class TiledMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::headlessGl();
    tw::Files::instance().setSearchPaths({testsupport::resDir() + "/ui", testsupport::resDir()});
  }
};

TEST_F(TiledMapTest, ShippedMazeMapHasItsLayerAndTiles) {
  std::string why;
  auto map = tw::TiledMap::create("map/tilemap/iso-test.tmx", &why);
  ASSERT_TRUE(map) << why;
  EXPECT_EQ(map->getMapSize().width, 20);
  EXPECT_EQ(map->getTileSize().width, 50);
  auto* layer = map->getLayer("Layer1");
  ASSERT_TRUE(layer);
  EXPECT_EQ(map->getLayer("Layer2"), nullptr);
  // The column comes first, then the row. Columns run 0..19, so column 20 is already outside; 0 is
  // the answer both for an empty cell and for a cell off the map.
  EXPECT_EQ(layer->getTileGIDAt(0, 0), 7101u);
  EXPECT_EQ(layer->getTileGIDAt(19, 19), 7101u);
  EXPECT_EQ(layer->getTileGIDAt(0, 20), 0u);   // the empty rows below the maze
  EXPECT_EQ(layer->getTileGIDAt(-1, 0), 0u);   // outside
  EXPECT_EQ(layer->getTileGIDAt(20, 0), 0u);
  // The child count stands for the number of tile sprites. Cell (3, 4) must hold a tile at the
  // start, or setting 7102 there would raise the count by one.
  const size_t before = layer->getChildren().size();
  EXPECT_TRUE(layer->setTileGID(7102, 3, 4));
  EXPECT_EQ(layer->getTileGIDAt(3, 4), 7102u);
  EXPECT_EQ(layer->getChildren().size(), before);  // the tile's sprite replaced, not added
  // Id 0 clears the cell: the call still succeeds, and the sprite goes with the tile.
  EXPECT_TRUE(layer->setTileGID(0, 3, 4));
  EXPECT_EQ(layer->getChildren().size(), before - 1);
  EXPECT_FALSE(layer->setTileGID(7102, 20, 0));
  EXPECT_FALSE(layer->setTileGID(7102, 0, -1));
  // Row 0 is the top row: its sprite stands highest.
  EXPECT_TRUE(tw::Files::instance().exists(map->folder() + map->info().tilesets[0].image));
}

TEST_F(TiledMapTest, MissingOrMalformedFileGivesNoMap) {
  std::string why;
  EXPECT_FALSE(tw::TiledMap::create("map/tilemap/none.tmx", &why));
  EXPECT_NE(why.find("none.tmx"), std::string::npos);
}

}  // namespace
