// Fixture of the map scene tests: the real resources (res/ui and res, as at start-up), one
// headless GL context, the data root from the login fixture, the tutorial map generated from
// fixed seeds, every clock seed fixed, the scene run by the director on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/headless_gl.h"
#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "platform/base/error.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/director.h"
#include "platform/sys/files.h"
#include "ui/guide_model.h"

namespace scenetest {

using nlohmann::json;

using testsupport::resDir;

class MapSceneTest : public datatest::GameDataTest {
 public:
  static tw::GLBackend& gl() { return testsupport::headlessGl(); }

 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    tw::Files::instance().setSearchPaths({resDir() + "/ui", resDir()});
    gl();
    director()->reset();
    tw::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
    setFixedClockSeed(1767229200);
    TASK_ID = "10100";
    // The map tests play without the guide; the tutorial's own tests turn it on.
    setGuideSwitch(false);
    ROLEPOSITION = TilePos{0, 0};
    run().purge();
    seedStandardRandom(7);
    random_init("20261231");
    ASSERT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
  }
  void TearDown() override {
    director()->reset();
    run().purge();
    setFixedClockSeed(std::nullopt);
    tw::setErrorHandler(nullptr);
    datatest::GameDataTest::TearDown();
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  static MapManager& run() { return MapManager::getInstance(); }
  static tw::Director* director() { return tw::Director::getInstance(); }
  void step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) director()->step(dt);
  }
  /// Builds the scene and makes it the running scene (one frame stepped).
  MapScene* open(std::optional<int> type = 0) {
    auto scene = MapScene::create(type);
    if (!scene) return nullptr;
    if (director()->getRunningScene()) director()->replaceScene(scene);
    else director()->runWithScene(scene);
    step(1.f / 60);
    return scene.get();
  }
  void tap(tw::Vec2 p) {
    director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, 0, p));
    director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchEnded, 0, p));
  }
  static MapGrid& grid() { return *MAPRANDOM; }
  /// The first point of the map of that type (and, when given, enabled state).
  static MapPointPtr firstPoint(int type, std::optional<bool> enabled = std::nullopt) {
    for (const auto& p : run().getCurrentSceneData()->mapPart)
      if (p && p->partType == type && (!enabled || p->isEnable.value_or(false) == *enabled)) return p;
    return nullptr;
  }
  static int manhattan(GridPos a, GridPos b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
  /// A free floor cell away from the squad, with a new point of the type on it.
  static MapPointPtr place(int type, json itemValue, std::optional<int> ordinal) {
    for (int x = 2; x < 50; ++x)
      for (int y = 2; y < 50; ++y) {
        const GridPos g{x, y};
        MapCell& c = grid().at(g);
        if (c.background.value == TILE_UNUSED || c.foreground.value != 0 || c.hasPoint()) continue;
        if (toTile(g) == ROLEPOSITION) continue;
        auto p = std::make_shared<MapPoint>();
        p->partType = type;
        p->itemValue = std::move(itemValue);
        p->sameEventPointID = ordinal;
        p->isEnable = true;
        p->x = x;
        p->y = y;
        c.point = p;
        c.event.value = TILE_EVENT_START;
        return p;
      }
    return nullptr;
  }
  /// Whether the point still stands on its cell.
  static bool stays(const MapPoint& p) { return grid().at(GridPos{p.x, p.y}).point != nullptr; }

  std::vector<std::string> errors;
};

}  // namespace scenetest
