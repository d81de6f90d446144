// The map's shipped art: every skeleton the map scene plays has the animations and events it
// waits for (loaded with the client's loader), every picture the map scene and its display
// name exists (fixed names and the tile tables' rows), the monster rows name loadable
// skeletons, the countdown font loads, and names built from table values are checked.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../ui/kit_test_support.h"
#include "core/skeleton_helpers.h"
#include "map/scene/map_resource_names.h"
#include "map/scene/map_ui_layer.h"
#include "map/scene/small_map_layer_new.h"
#include "core/utils.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/render/resources.h"
#include "platform/render/texture.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/sys/files.h"

namespace kittest {
namespace {

using nlohmann::json;

// The tests read the shipped tables and art through the client's own file and skeleton loaders, so
// a renamed picture, animation or event fails here. The helpers load a skeleton, play one
// animation through and collect its events.
class MapArtTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
  }
  // Empty or malformed text makes the parse throw, which fails the test, so a broken table cannot
  // pass as one without rows.
  static json table(const std::string& file) { return json::parse(tw::Files::instance().readText("conf/" + file)); }
  /// The animation's event names seen while it plays through once.
  static std::vector<std::string> eventsOf(tw::SkeletonAnimation& s, const std::string& anim) {
    std::vector<std::string> seen;
    // The listener holds a reference to the local list, so it has to be cleared before this
    // function returns.
    s.setEventListener([&](int, const std::string&, const tw::SkeletonEvent& e) { seen.push_back(e.name); });
    s.setAnimation(0, anim, false);
    // One step covers the whole animation; the extra 0.01 s carries it past an event keyed on the
    // very last frame.
    s.advance(s.data().findAnimation(anim)->duration + 0.01f);
    s.setEventListener(nullptr);
    return seen;
  }
  // Matches part of a name, so an event called "hit_1" would satisfy "hit".
  static bool anyContains(const std::vector<std::string>& names, const std::string& part) {
    for (const auto& n : names)
      if (n.find(part) != std::string::npos) return true;
    return false;
  }
  /// Loads anim/<name> as the map does (its map poses' file when it has one) and checks that
  /// each image of its atlas exists.
  std::shared_ptr<tw::SkeletonAnimation> load(const std::string& name) {
    // Only the data file can be swapped for the map poses' one; the atlas stays anim/<name>.atlas
    // either way.
    auto s = SpineUtil_createSkeletonAnimation(mapPoseDataFile("anim/" + name + ".json"), "anim/" + name + ".atlas", 1);
    // gtest's ASSERT macros need a function returning void, so a failed load comes back as null
    // and each caller asserts on it.
    if (!s) return nullptr;
    EXPECT_FALSE(s->data().atlas().empty()) << name;
    for (const auto& [part, region] : s->data().atlas()) {
      EXPECT_TRUE(tw::Files::instance().exists(region.file)) << name << ": " << part << " " << region.file;
    }
    return s;
  }
};

TEST_F(MapArtTest, FiguresIdleWalkStrikeAndAreStruckInBothFacings) {
  // Sets, because several rows may share a skeleton and each needs checking once. The three fixed
  // names are not added to battleFigures, so they need no map pose file unless a table row names
  // them too.
  std::set<std::string> figures = {"xiaoming", "chaofeng", "zhadanren"}, battleFigures;
  const json monsters = table("Monster1.json");
  for (const auto& [id, row] : monsters.items()) {
    const std::string spine = row.value("spineName", "");
    if (spine.empty()) continue;
    auto base = mapres::skeletonBase(spine);
    // Fatal, since the optional is dereferenced next; it is empty when the row's name is refused.
    ASSERT_TRUE(base) << "monster " << id << " names a plain skeleton: " << spine;
    EXPECT_EQ(*base, "anim/" + spine);
    figures.insert(spine);
    battleFigures.insert(spine);
  }
  const json heroes = table("HunterAttribute.json");
  // Rows 1 to 8 must all be in the table: heroes is const, so looking up a missing key cannot
  // create it.
  for (int c = 1; c <= 8; ++c) {
    const std::string spine = heroes[std::to_string(c)].value("spineName", "");
    figures.insert(spine);
    battleFigures.insert(spine);
  }
  // Three names are fixed, so at least three more must come from the tables; otherwise tables that
  // yield nothing would go unnoticed.
  EXPECT_GE(figures.size(), 6u);
  for (const auto& name : figures) {
    SCOPED_TRACE(name);
    // The figures the squad battle shows keep their map poses in a file of their own.
    if (battleFigures.count(name)) {
      EXPECT_EQ(mapPoseDataFile("anim/" + name + ".json"), "anim/map/" + name + ".json");
    }
    auto s = load(name);
    ASSERT_TRUE(s);
    // Facing and action join into names such as z_daiji and f_zou, eight animations per figure.
    // Only the gongji and beida ones must also raise an event, "hit" and "end".
    for (const char* facing : {"z_", "f_"}) {
      const std::string f = facing;
      for (const char* action : {"daiji", "zou", "gongji", "beida"}) EXPECT_TRUE(s->hasAnimation(f + action)) << f + action;
      EXPECT_TRUE(anyContains(eventsOf(*s, f + "gongji"), "hit")) << f + "gongji";
      EXPECT_TRUE(anyContains(eventsOf(*s, f + "beida"), "end")) << f + "beida";
    }
  }
}

// With TW_SHOTS set, a picture of the floors, wall, furniture and exit with every figure
// standing on them, to look at.
TEST_F(MapArtTest, APictureOfTheArtWhenAsked) {
  const char* dir = std::getenv("TW_SHOTS");
  if (!dir) GTEST_SKIP() << "TW_SHOTS not set";
  auto layer = tw::Node::create();
  scene->addChild(layer);
  const tw::Vec2 centre = tileToPosition(24, 23);  // the middle of the patch at the window centre
  // Half of the 1334 x 750 window is 667, 375. Taking off 110 (half a tile's width) and 140 (the
  // 70-point slab plus half the 140-point diamond) puts the middle of the tile's top face there.
  layer->setPosition(tw::Vec2{667 - centre.x - 110, 375 - centre.y - 140});
  const std::vector<std::string> floors = {"tile/floor_1.png", "tile/floor_2.png", "tile/floor_3.png", "tile/floor_9.png"};
  for (int x = 20; x < 28; ++x)
    for (int y = 20; y < 28; ++y) {
      // The floor changes from one diagonal to the next: tile 20,20 gives 40 % 4 = 0, floor_1, and
      // tile 20,21 gives floor_2.
      auto f = tw::Sprite::create(floors[static_cast<std::size_t>(x + y) % floors.size()]);
      f->setAnchorPoint({0, 0});
      f->setPosition(tileToPosition(x, y));
      // Floors get orders -160 to -146, while whatever stands on them starts at -58, so no floor
      // covers an object. Within each group a larger x + y is drawn later.
      layer->addChild(f, x + y - 200);
    }
  auto raised = [&](const std::string& image, int x, int y) {
    auto s = tw::Sprite::create(image);
    s->setAnchorPoint({0, 0});
    // Raised by the slab's 70 points, so the piece stands on the floor's top face rather than at
    // its base.
    s->setPosition(tileToPosition(x, y) + tw::Vec2{0, 70});
    layer->addChild(s, x + y - 100);
  };
  raised("tile/wall_1.png", 21, 24);
  raised("tile/furniture_1.png", 22, 25);
  raised("map/tilemap/tile_3002.png", 25, 22);
  raised("tile/chest.png", 26, 24);
  const std::vector<std::string> figures = {"xiaoming", "monster_slime", "monster_goblin", "monster_troll_king", "chaofeng", "zhadanren"};
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const int x = 21 + static_cast<int>(i), y = 21;
    auto s = load(figures[i]);
    ASSERT_TRUE(s);
    s->setAnimation(0, i % 2 ? "f_daiji" : "z_daiji", true);
    // A skeleton is placed by its own origin, not by a lower left corner as the sprites are, so it
    // goes to the middle of the tile's top face.
    s->setPosition(tileToPosition(x, y) + tw::Vec2{110, 140});
    layer->addChild(s, x + y - 100);
  }
  const auto px = renderFrame();
  // Binary mode keeps pixel bytes that look like line ends from being translated on some
  // platforms.
  std::ofstream f(std::string(dir) + "/map_art.ppm", std::ios::binary);
  f << "P6\n1334 750\n255\n";
  // Pixels hold four bytes and the picture takes three, so alpha is dropped. Pixel 1,1 starts at
  // byte (1334 + 1) * 4 = 5340.
  for (int y = 0; y < 750; ++y)
    for (int x = 0; x < 1334; ++x) f.write(reinterpret_cast<const char*>(&px[(y * 1334 + x) * 4]), 3);
}

TEST_F(MapArtTest, EffectsPlayTheirAnimationsAndSignalTheirEnds) {
  struct Case {
    const char* skeleton;
    const char* animation;
    const char* event;  // "" for a loop that signals nothing
  };
  for (const Case& c : {Case{"bingdongEffect", "animation", ""}, Case{"mianyiAll", "animation", ""},
                        Case{"chongsheng", "disappear", "end"}, Case{"chongsheng", "appear", "end"},
                        Case{"chuansong", "appear", "end"}}) {
    SCOPED_TRACE(std::string(c.skeleton) + " " + c.animation);
    auto s = load(c.skeleton);
    ASSERT_TRUE(s);
    // Fatal, because eventsOf reads the animation's duration and needs it to exist.
    ASSERT_TRUE(s->hasAnimation(c.animation));
    // An empty event name skips the check; it does not prove that the loop stays silent.
    if (*c.event) {
      EXPECT_TRUE(anyContains(eventsOf(*s, c.animation), c.event));
    }
  }
}

TEST_F(MapArtTest, EveryPictureTheMapNamesIsShipped) {
  // Names are gathered from all the sources first and checked for existence in one loop near the
  // end.
  std::vector<std::string> names = {
      // background pictures, the exit
      mapres::backgroundPicture("10100"), mapres::backgroundPicture("10101"), "map/tilemap/tile_3002.png",
      // badges, status, the countdown font, the tile marker, NPC pictures and head icons
      "ui/common/icon_atk2_combatpack_fighting.png", "ui/common/icon_common_atk.png",
      "ui/common/icon_def2_combatpack_fighting.png", "ui/common/icon_common_def.png",
      "ui/common/freeze_effect.png", "ui/common/paralysis_effect.png", "ui/fonts/countdown.fnt",
      "ui/common/tile_mark.png", "ui/cart/map_eventpoint_npc_1.png", "ui/cart/map_eventpoint_npc_2.png",
      "ui/common/icon_npchead_1.png", "ui/common/icon_npchead_2.png", "ui/common/icon_npchead_3.png",
      "ui/common/icon_npchead_4.png",
      // minimap
      SmallMapLayerNew::kBackground, SmallMapLayerNew::kIconCover, SmallMapLayerNew::kIconFight,
      SmallMapLayerNew::kIconEvent, SmallMapLayerNew::kIconLeader, SmallMapLayerNew::kIconWall,
      SmallMapLayerNew::kIconGround,
      // the display
      MapUILayer::kLayoutFile, MapUILayer::kSunTrack, MapUILayer::kMoonTrack, MapUILayer::kSunMark,
      MapUILayer::kMoonMark,
  };
  // Task 10100 shows picture 10105 rather than one of its own number. The check relies on that
  // name staying first in the list.
  EXPECT_EQ(names[0], "map/battlebg/map_10105.png");
  // Every row of the four tile tables.
  for (const char* file : {"MapTile.json", "WallTile.json", "FurnitureTile.json", "EventTile.json"}) {
    const json rows = table(file);
    for (const auto& [code, row] : rows.items()) {
      SCOPED_TRACE(std::string(file) + " " + code);
      // A row without isSpine counts as a picture. A skeleton row adds two names, its .json and
      // its .atlas.
      if (row.value("isSpine", 0) != 0) {
        const auto base = mapres::skeletonBase(row.value("spineName", ""));
        ASSERT_TRUE(base);
        names.push_back(*base + ".json");
        names.push_back(*base + ".atlas");
      } else {
        const std::string image = row.value("image", "");
        ASSERT_TRUE(mapres::isPlainName(image)) << image;
        names.push_back(image);
      }
    }
  }
  // The class icons of the NPC rows (no class) that an NPC node carries.
  const json roles = table("HunterAttribute.json");
  for (const auto& [id, row] : roles.items()) {
    // The default of -1 skips rows without a clazz, so only an explicit 0 has its icon checked.
    if (row.value("clazz", -1) != 0) continue;
    const std::string icon = row.value("clazzIcon", "");
    ASSERT_TRUE(mapres::isPlainName(icon)) << id;
    names.push_back(icon);
  }
  for (const auto& n : names) EXPECT_TRUE(tw::Files::instance().exists(n)) << n;
  // A floor is a 220 x 140 diamond on its 70-point slab.
  auto floor = tw::TextureCache::getInstance().addImage("tile/floor_1.png");
  // The cache answers a missing image with a placeholder instead of null, so this has to be asked
  // separately.
  EXPECT_FALSE(floor->isPlaceholder());
  EXPECT_EQ(floor->pixelWidth(), 220);
  EXPECT_EQ(floor->pixelHeight(), 140 + 70);
}

TEST_F(MapArtTest, TheCountdownFontDrawsDigits) {
  std::string error;
  ASSERT_TRUE(tw::BitmapFont::load("ui/fonts/countdown.fnt", &error)) << error;
  auto label = tw::BitmapLabel::create("10", "ui/fonts/countdown.fnt");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->getContentSize().width, 48);
  EXPECT_EQ(label->getContentSize().height, 32);
}

TEST_F(MapArtTest, NamesBuiltFromTableValuesAreChecked) {
  struct Case {
    const char* name;
    bool plain;
  };
  // Plain names here use ASCII letters, digits, dot, dash, underscore and single slashes between
  // parts. An empty part, a part that is just "." or "..", a leading or trailing slash, a blank or
  // a line break gets the name refused.
  for (const Case& c : {Case{"tile/floor_1.png", true}, Case{"monster_slime", true}, Case{"a-b_c.9/x.png", true},
                        Case{"", false}, Case{"/etc/passwd", false}, Case{"../secret.png", false},
                        Case{"tile/../../x.png", false}, Case{"tile/./x.png", false}, Case{"tile//x.png", false},
                        Case{"tile/", false}, Case{"C:\\x.png", false}, Case{"tile/x y.png", false},
                        Case{"tile/x.png\n", false}, Case{"tile/\xe5\x9b\xbe.png", false}, Case{"~/x.png", false},
                        Case{"..", false}, Case{"$HOME/x.png", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapres::isPlainName(c.name), c.plain);
    // A plain name comes back unchanged and any other becomes the one fixed refused name, so
    // callers always have a name to draw.
    EXPECT_EQ(mapres::checkedImage(c.name), c.plain ? std::string(c.name) : std::string(mapres::kRefusedImage));
  }
  EXPECT_FALSE(mapres::skeletonBase("../anim/x"));
  EXPECT_FALSE(mapres::skeletonBase(""));
  struct Task {
    const char* id;
    std::string picture;
  };
  // An id must be digits throughout: "-1" and " 10100" are refused although a lenient number
  // parser would take both.
  for (const Task& t : {Task{"10100", "map/battlebg/map_10105.png"}, Task{"10101", "map/battlebg/map_10101.png"},
                        Task{"90001", "map/battlebg/map_90001.png"}, Task{"1010a", mapres::kRefusedImage},
                        Task{"../1", mapres::kRefusedImage}, Task{"", mapres::kRefusedImage},
                        Task{"-1", mapres::kRefusedImage}, Task{" 10100", mapres::kRefusedImage}}) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(mapres::backgroundPicture(t.id), t.picture);
  }
  // A refused name draws the texture cache's placeholder.
  std::vector<std::string> missing;
  // The name is dropped from the cache and earlier reports are reset, so the lookup below counts
  // as a new miss whichever tests ran before.
  tw::TextureCache::getInstance().removeTextureForKey(mapres::kRefusedImage);
  tw::TextureCache::getInstance().resetMissingReports();
  tw::TextureCache::getInstance().setMissingImageHandler([&](const std::string& n) { missing.push_back(n); });
  EXPECT_TRUE(tw::TextureCache::getInstance().addImage(mapres::checkedImage("../x.png"))->isPlaceholder());
  // The handler refers to the local list and the cache outlives this test, so it is removed before
  // the list goes away.
  tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
  // Exactly one report, under the substitute name; "../x.png" itself never reaches the cache.
  EXPECT_EQ(missing, (std::vector<std::string>{mapres::kRefusedImage}));
}

}  // namespace
}  // namespace kittest
