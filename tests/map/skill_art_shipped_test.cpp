// The map skills' shipped art and tables: the explosion, teleport and puppet skeletons carry the
// animations and the "end" events the map skills wait for, the six arrow pictures of thrown
// mines exist, and the floor and event tile rows that react to fire and electricity lead to
// tiles that have rows and pictures of their own.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../ui/kit_test_support.h"
#include "core/skeleton_helpers.h"
#include "map/model/map_skill_rules.h"
#include "platform/render/resources.h"
#include "platform/render/texture.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/sys/files.h"

namespace kittest {
namespace {

using nlohmann::json;

class SkillArtTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
  }
  static json table(const std::string& file) { return json::parse(tw::Files::instance().readText("conf/" + file)); }
};

TEST_F(SkillArtTest, SkeletonsPlayTheAnimationsTheSkillsWaitFor) {
  struct Case {
    const char* skeleton;
    const char* animation;
    const char* event;  // "" when nothing waits for an event
  };
  for (const Case& c : {Case{"baozha", "animation", "end"}, Case{"baozhanormal", "animation", "end"},
                        Case{"chuansong", "disappear", "end"}, Case{"chuansong", "appear", "end"},
                        Case{"chaofeng", "z_daiji", ""}, Case{"zhadanren", "z_daiji", ""},
                        Case{"floor_charged", "z_daiji", ""}}) {
    SCOPED_TRACE(std::string(c.skeleton) + " " + c.animation);
    auto s = SpineUtil_createSkeletonAnimation(std::string("anim/") + c.skeleton + ".json",
                                               std::string("anim/") + c.skeleton + ".atlas", 1);
    ASSERT_TRUE(s);
    for (const auto& [part, region] : s->data().atlas()) EXPECT_TRUE(tw::Files::instance().exists(region.file));
    ASSERT_TRUE(s->hasAnimation(c.animation));
    if (!*c.event) continue;
    std::vector<std::string> seen;
    s->setEventListener([&](int, const std::string&, const tw::SkeletonEvent& e) { seen.push_back(e.name); });
    s->setAnimation(0, c.animation, false);
    s->advance(s->data().findAnimation(c.animation)->duration + 0.01f);
    bool found = false;
    for (const auto& n : seen) found = found || n.find(c.event) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

TEST_F(SkillArtTest, TheSixArrowPicturesOfThrownMines) {
  for (const char* kind : {"", "_ice", "_electric"}) {
    for (const char* part : {"arrow", "line"}) {
      const std::string name = std::string("ui/common/throwing_trajectory_") + part + kind + ".png";
      SCOPED_TRACE(name);
      auto t = tw::TextureCache::getInstance().addImage(name);
      ASSERT_TRUE(t);
      EXPECT_FALSE(t->isPlaceholder());
    }
  }
}

TEST_F(SkillArtTest, ReactingTilesLeadToTilesWithRows) {
  const json floors = table("MapTile.json"), events = table("EventTile.json");
  int fire = 0, electric = 0;
  for (const auto& [code, row] : floors.items()) {
    const auto element = tileActiveElement(&floors, std::stoi(code));
    if (!element) continue;
    fire += *element == SKILL_FIRE;
    electric += *element == SKILL_ELECTRIC;
    if (const auto effect = tileActiveEffect(&floors, std::stoi(code))) {
      EXPECT_TRUE(floors.contains(std::to_string(*effect))) << code;
    }
  }
  EXPECT_GE(fire, 2);
  EXPECT_GE(electric, 1);
  int fireEvents = 0, electricEvents = 0;
  for (const auto& [code, row] : events.items()) {
    const auto element = tileActiveElement(&events, std::stoi(code));
    fireEvents += element == SKILL_FIRE;
    electricEvents += element == SKILL_ELECTRIC;
    if (const auto effect = tileActiveEffect(&events, std::stoi(code))) {
      EXPECT_TRUE(events.contains(std::to_string(*effect))) << code;
    }
  }
  EXPECT_GE(fireEvents, 2);  // the firecracker and the crate
  EXPECT_GE(electricEvents, 1);
  // The firecracker lights, boards burn into burnt boards, metal charges.
  EXPECT_EQ(tileActiveEffect(&events, TILE_FIRECRACKER), TILE_LIHGTED_FIRECRACKER);
  EXPECT_EQ(tileActiveEffect(&floors, 6), 7);
  EXPECT_EQ(tileActiveEffect(&floors, 4), 8);
}

}  // namespace
}  // namespace kittest
