// Isometric arithmetic, draw order and the small helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <limits>

#include "core/utils.h"
#include "map/scene/battle_director_new.h"
#include "ui/skill_tips.h"
#include "platform/scene/node.h"
#include "platform/sys/files.h"

void PrintTo(const TilePos& t, std::ostream* os) { *os << "(" << t.x << ", " << t.y << ")"; }

namespace {

using json = nlohmann::json;

TEST(IsometricTest, CornersOfTheMap) {
  struct Case {
    int x, y;
    float px, py;
  } cases[] = {{0, 0, 5390, 6860}, {49, 0, 10780, 3430}, {0, 49, 0, 3430}, {49, 49, 5390, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(tileToPosition(c.x, c.y), tw::Vec2(c.px, c.py));
  }
}

TEST(IsometricTest, TopFaceOfEveryCellMapsBackToIt) {
  for (int x = 0; x < TILE_MAP_WIDTH; ++x) {
    for (int y = 0; y < TILE_MAP_HEIGHT; ++y) {
      const tw::Vec2 base = tileToPosition(x, y);
      // The top face's diamond: centre (110, 140) above the corner, 220 wide, 140 high.
      const tw::Vec2 centre = base + tw::Vec2(110, 140);
      const tw::Vec2 inside[] = {centre, centre + tw::Vec2(100, 0), centre - tw::Vec2(100, 0),
                                 centre + tw::Vec2(0, 60), centre - tw::Vec2(0, 60)};
      for (const auto& p : inside) {
        ASSERT_EQ(PositionToTile(p), (TilePos{x, y})) << x << "," << y << " at " << p.x << ","
                                                      << p.y;
      }
    }
  }
}

TEST(IsometricTest, PointsNearTheDiamondAndOffTheMap) {
  EXPECT_EQ(PositionToTile({5500, 7000}), (TilePos{0, 0}));
  EXPECT_EQ(PositionToTile({5500, 6931}), (TilePos{0, 0})) << "70 below the centre still inside";
  EXPECT_EQ(PositionToTile({5500, 6929}), (TilePos{1, 1})) << "just past the lower tip";
  EXPECT_EQ(PositionToTile({5500 + 111, 7000}), (TilePos{1, -1})) << "past the right tip";
  EXPECT_EQ(PositionToTile({5500 + 109, 7000}), (TilePos{0, 0})) << "just inside it";
  const TilePos off = PositionToTile({-500, 9000});
  EXPECT_TRUE(off.x < 0 || off.y < 0) << "beyond the map comes out of 0..49";
}

TEST(IsometricTest, DrawOrder) {
  EXPECT_EQ(tileZOrder(49, 49, 5), -102);
  EXPECT_EQ(tileZOrder(0, 0, TILE_MAIN_ROLE), -100);
  EXPECT_EQ(tileZOrder(49, 49, TILE_WALL_START), -2);
  EXPECT_EQ(tileZOrder(3, 4, TILE_FLOOR_END), 7 - 200);
  EXPECT_EQ(tileZOrder(3, 4, TILE_FLOOR_END + 1), 7 - 100);
  EXPECT_LT(tileZOrder(49, 49, TILE_FLOOR_ICE), tileZOrder(0, 0, TILE_MONSTER))
      << "every floor below every object";
  auto node = tw::Node::create();
  setOrder(nullptr, node.get(), 10, 20, TILE_MONSTER);
  EXPECT_EQ(node->getLocalZOrder(), -70);
  setOrder(nullptr, nullptr, 1, 1, 1);  // no node: nothing happens

  // The edges of the floor range: code 0 (an unused cell) is no floor, 1 and 1000 are.
  struct Case {
    int code, want;
  };
  const Case edges[] = {{TILE_UNUSED, 7 - 100}, {TILE_FLOOR_START, 7 - 200}, {2, 7 - 200},
                        {TILE_FLOOR_END, 7 - 200}, {TILE_FLOOR_END + 1, 7 - 100}, {-1, 7 - 100}};
  for (const Case& c : edges) {
    setOrder(nullptr, node.get(), 3, 4, c.code);
    EXPECT_EQ(node->getLocalZOrder(), c.want) << "tile code " << c.code;
  }
}

TEST(HelperTest, SplitAndTrim) {
  struct Case {
    const char* text;
    const char* seps;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b,", ",", {"a", "b"}},
      {"2value3", "value", {"2", "3"}},
      {"  one two\tthree\n", nullptr, {"one", "two", "three"}},
      {"1~2~~3", "~", {"1", "2", "3"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"力量@心智", "@", {"力量", "心智"}},
      {"生命恢复的力量", "恢复", {"生命", "的力量"}},  // whole characters, not bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.seps ? stringSplit(c.text, c.seps) : stringSplit(c.text), c.pieces);
  }
  EXPECT_EQ(stringTrim("  \t x y \r\n"), "x y");
  EXPECT_EQ(stringTrim("   "), "");
}

TEST(HelperTest, ThousandsSeparatorsBothWays) {
  struct Case {
    long long n;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},
               {100000, "100,000"}, {999999, "999,999"}, {1000000, "1,000,000"},
               {1234567, "1,234,567"}, {1999999999, "1,999,999,999"},
               {1234567890123, "1234,567,890,123"}};  // never a fourth comma
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(IntegerFormattedString::getStringFormat(c.n), c.text);
    EXPECT_EQ(IntegerFormattedString::getIntegerFormat(c.text), c.n);
  }
  EXPECT_EQ(IntegerFormattedString::getIntegerFormat("x1y2"), 12);
  EXPECT_FALSE(IntegerFormattedString::getIntegerFormat("none"));
  EXPECT_FALSE(IntegerFormattedString::getIntegerFormat(std::string(40, '9')));
}

TEST(HelperTest, DurationsRoundingAndPercentages) {
  EXPECT_EQ(getTimeStringNumber(90061), "1天 1小时");
  EXPECT_EQ(getTimeStringNumber(3700), "1小时 1分钟");
  EXPECT_EQ(getTimeStringNumber(61), "1分钟 1秒");
  EXPECT_EQ(getTimeStringNumber(59), "59秒");
  EXPECT_EQ(getTimeStringNumber(0), "0秒");
  EXPECT_EQ(getTimeStringNumber(-5), "0秒");
  struct R {
    double in;
    long long out;
  } rounds[] = {{0.5, 1}, {2.5, 3}, {2.49, 2}, {-2.5, -2}, {-2.7, -2}, {0, 0}};
  for (const auto& r : rounds) EXPECT_EQ(Round(r.in), r.out) << r.in;
  EXPECT_FALSE(isPercentValue(2));
  EXPECT_FALSE(isPercentValue(-2));
  EXPECT_TRUE(isPercentValue(-1.5));
  EXPECT_TRUE(isPercentValue(1.99));
}

TEST(HelperTest, TableHelpers) {
  const json sub = {{"a", 1}};
  json shared = {{"left", sub}, {"right", sub}};
  json copy = deepcopy(shared);
  copy["left"]["a"] = 2;
  EXPECT_EQ(shared["left"]["a"], 1) << "a deep copy shares nothing with its source";
  EXPECT_EQ(copy["right"]["a"], 1);

  EXPECT_TRUE(isInTable(json{{"k", "v"}}, "v"));
  EXPECT_TRUE(isInTable(json::array({1, 2}), 2));
  EXPECT_FALSE(isInTable(json::array({1, 2}), "2"));
  EXPECT_FALSE(isInTable("v", "v"));
  EXPECT_EQ(getHashTableElementCount(json{{"a", 1}, {"b", 2}}), 2u);
  EXPECT_EQ(getHashTableElementCount(5), 0u);

  json list = {1, 2, 2, 3, 2};
  EXPECT_EQ(table_remove_value(list, 2), 3) << "1 + the kept 1 and 3";
  EXPECT_EQ(list, json({1, 2, 3})) << "of two adjacent equal elements only the first goes";

  EXPECT_EQ(sort(json{{"10", "ten"}, {"9", "nine"}, {"100", "hundred"}}, true),
            json({"nine", "ten", "hundred"}));
  EXPECT_EQ(sort(json{{"10", "ten"}, {"9", "nine"}}, false), json({"ten", "nine"}));
  json nums = {5, 3, 9};
  EXPECT_EQ(Min(nums), 3);
  EXPECT_EQ(nums, json({3, 5, 9}));

  const json map = {{"x", 1}, {"y", 2}};
  for (int i = 0; i < 20; ++i) {
    auto pick = getHashTableRandomElement(map);
    ASSERT_TRUE(pick);
    EXPECT_EQ(map[pick->second], pick->first);
  }
  EXPECT_FALSE(getHashTableRandomElement(json::object()));

  const std::string s = generateRandomString(64);
  ASSERT_EQ(s.size(), 64u);
  for (char c : s) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
}

TEST(HelperTest, PropertiesAndDump) {
  const json table = getRolePropertyTable();
  EXPECT_EQ(table.size(), 15u);
  EXPECT_EQ(table["pAtk"], 1);
  EXPECT_EQ(table["fingMagic"], 14);
  EXPECT_EQ(table["addOneHole"], 15);
  EXPECT_EQ(PropertyToHanzi(1), "力量");
  EXPECT_EQ(PropertyToHanzi(14), "寻魔率");
  EXPECT_FALSE(PropertyToHanzi(15));
  EXPECT_FALSE(PropertyToHanzi(0));

  EXPECT_EQ(printtText(json{{"a", {{"b", "t"}}}, {"n", 1}}),
            "table\n{\n\t[\"a\"] = {\n\t\t[\"b\"] = \"t\",\n\t},\n\t[\"n\"] = 1,\n}");
  EXPECT_EQ(printtText(7), "7");
}

TEST(FileHelperTest, PathsAndJsonFiles) {
  EXPECT_EQ(fileGetPath("ui/common/none.png"), "ui/common");
  EXPECT_FALSE(fileGetPath("ui/common"));
  EXPECT_FALSE(fileGetPath("ui/common/name."));

  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "core_utils_files";
  fs::remove_all(dir);
  fs::create_directories(dir / "res" / "anim" / "cat");
  fs::create_directories(dir / "res" / "ui");
  std::ofstream(dir / "res" / "anim" / "cat" / "cat.json") << R"({"skins": [1, 2]})";
  std::ofstream(dir / "res" / "ui" / "bad.json") << "{not json";
  std::ofstream(dir / "res" / "ui" / "atlas.png") << "png";
  auto& files = tw::Files::instance();
  const auto saved = files.searchPaths();
  files.addSearchPath((dir / "res").string(), true);

  EXPECT_EQ(decodeJsonFromFile("anim/cat/cat.json"), json({{"skins", {1, 2}}}));
  EXPECT_THROW(decodeJsonFromFile("anim/none.json"), std::runtime_error);
  EXPECT_THROW(decodeJsonFromFile("ui/bad.json"), std::runtime_error);
  EXPECT_EQ(fileGetFullPath("anim/cat/cat.json"), (dir / "res" / "anim" / "cat").string());
  EXPECT_EQ(fileRelativePath("anim/cat/cat.json", "ui/atlas.png"), "../../ui/atlas.png");

  files.setSearchPaths(saved);
  fs::remove_all(dir);
}

}  // namespace

#include "core/item_icon.h"
#include "platform/ui/image_view.h"

namespace {

TEST(ItemIconTest, BandsPickTheirTables) {
  struct Case {
    nlohmann::json id;
    const char* path;
    std::optional<std::string> name;
  } cases[] = {
      {1, "role/icon_1.png", "大剑喵"},
      {"40501", "item/40501.png", "铁盾碎片"},
      {47001, "item/47001.png", "小鱼干"},
      {50001.0, "item/50001.png", "冒险币"},
      {43500, "ui/common/none.png", std::nullopt},   // a gap between the bands
      {48500, "ui/common/none.png", std::nullopt},
      {40999, "ui/common/none.png", std::nullopt},   // inside a band, no row
      {"not an id", "ui/common/none.png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id.dump());
    const ItemIcon icon = getItemIconInfo(c.id);
    EXPECT_EQ(icon.path, c.path);
    EXPECT_EQ(icon.name, c.name);
    EXPECT_EQ(icon.quality, 1);
  }
  const ItemIcon withNode = getItemIcon(47001, 0.5f);
  ASSERT_TRUE(withNode.image);
  EXPECT_EQ(withNode.image->getTextureFile(), "item/47001.png");
  EXPECT_FLOAT_EQ(withNode.image->getScaleX(), 0.5f);
}

}  // namespace

#include "core/widget_helpers.h"
#include "platform/render/label.h"
#include "platform/scene/director.h"
#include "platform/scene/input.h"

namespace {

TEST(WidgetHelperTest, ClickLayerCallsBackOnlyInsideTheWidget) {
  auto* director = tw::Director::getInstance();
  director->reset();
  auto scene = tw::Scene::create();
  director->runWithScene(scene);
  auto panel = tw::Node::create();
  panel->setPosition({100, 100});
  scene->addChild(panel);
  auto widget = tw::Node::create();
  widget->setContentSize({100, 50});
  widget->setPosition({200, 200});  // in the panel's space: the box is (200,200)-(300,250)
  panel->addChild(widget);
  int taps = 0;
  auto layer = createClickWithWidget(widget.get(), scene.get(), [&] { ++taps; });
  ASSERT_EQ(layer->getParent(), scene.get());

  struct Case {
    tw::Vec2 at;  // scene points
    int taps;
  } cases[] = {{{310, 310}, 1}, {{399, 349}, 2}, {{250, 250}, 2}, {{410, 310}, 2}};
  int id = 0;
  for (const auto& c : cases) {
    director->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, id, c.at));
    director->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchEnded, id, c.at));
    ++id;
    EXPECT_EQ(taps, c.taps) << c.at.x << "," << c.at.y;
  }
  panel->removeChild(widget.get());
  widget.reset();
  director->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, 9, {310, 310}));
  EXPECT_EQ(taps, 2) << "a removed widget takes no taps";
  director->reset();
}

TEST(WidgetHelperTest, BattleTextAndOutlineCopies) {
  auto text = createBattleInfoText("暴击");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->getPosition(), tw::Vec2(0, 200));
  auto* label = dynamic_cast<tw::Label*>(text.get());
  ASSERT_NE(label, nullptr) << "without a font name it is a TrueType text";
  EXPECT_EQ(label->getStyle().fontFile, "ui/fonts/cusong.ttf");
  EXPECT_EQ(label->getStyle().fontSize, 28);
  EXPECT_EQ(label->getStyle().color, tw::Color4B(230, 0, 0, 255));
  EXPECT_EQ(label->getStyle().outline, 1);
  EXPECT_TRUE(createBattleInfoText("x", "no_such_font")) << "a missing font never gives nothing";

  auto plain = tw::Label::create("名字", "", 20);
  strokeTTFLabel(plain.get(), tw::Color3B(0, 0, 0), 2);
  ASSERT_EQ(plain->getChildren().size(), 4u);
  for (const auto& child : plain->getChildren()) {
    EXPECT_EQ(child->getLocalZOrder(), -1);
    auto* copy = dynamic_cast<tw::Label*>(child.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "名字");
    EXPECT_EQ(copy->getStyle().fontSize, 20);
    EXPECT_EQ(copy->getStyle().color, tw::Color4B(0, 0, 0, 255));
  }
}

}  // namespace

namespace {

// The one number formatter of the screens (the tech pop-up, the attendant's skill tip, the map
// battle's numbers): at most 14 significant digits, no trailing zeros, exponent form below
// 0.0001 and from 10^14 on. Whole numbers from 10^14 to 10^15 used to be written in full by
// the skill tip; they now take the exponent form like every other screen.
TEST(FormatNumberTest, ShortestFormWithFourteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {130, "130"},
      {2.5, "2.5"},
      {0.1 + 0.2, "0.3"},
      {0.15 * 100, "15"},
      {-2.5, "-2.5"},
      {1e14, "1e+14"},
      {99999999999999.0, "99999999999999"},
      {123456789012345.0, "1.2345678901234e+14"},  // the skill tip wrote 123456789012345
      {999999999999999.0, "1e+15"},                // the skill tip wrote 999999999999999
      {0.00001, "1e-05"},
      {0.0001, "0.0001"},
      {1.0 / 3, "0.33333333333333"},
      {0.0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::infinity(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatNumber(c.value), c.text);
    EXPECT_EQ(TipAttendantSkill::plainNumber(c.value), c.text);
    EXPECT_EQ(BattleDirectorNEW::numberText(c.value), c.text);
  }
}

}  // namespace
