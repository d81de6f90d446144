// The tutorial's first run when its map cannot be generated, and the opening of the run's map
// scene by kind.
#include <algorithm>
#include <fstream>

#include "core/enter_game.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "login_test_support.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "platform/ui/ui.h"
#include "ui/kindly_reminder_layer.h"

namespace logintest {
namespace {

// Drives the map manager through the title screen, by direct calls and through a second login, and
// checks what the run leaves behind. A failed start must show a toast and leave no map; a scene
// kind either opens a map with its result type or changes nothing; a new login must redirect the
// run's rewards to the rebuilt models. MapManager and GameData are singletons, so their state
// carries over from earlier steps, and values are noted beforehand wherever a change is measured.
class FirstRunMapTest : public LoginTest {
 protected:
  // Looks through the running scene's direct children and returns the first toast, or null when
  // there is no scene or no toast. The scene keeps ownership.
  const KindlyReminderLayer* toastOnScene() const {
    auto* s = director()->getRunningScene();
    if (!s) return nullptr;
    for (const auto& c : s->getChildren())
      if (auto* t = dynamic_cast<const KindlyReminderLayer*>(c.get())) return t;
    return nullptr;
  }
};

TEST_F(FirstRunMapTest, AQuadrantFileThatCannotBeReadIsToldAndTheRunDoesNotStart) {
  // A broken quadrant file in front of the shipped ones, as an update folder would put it.
  std::filesystem::create_directories(tmp / "front" / "conf");
  // The JSON stops after a key, so the file is found but cannot be parsed.
  std::ofstream(tmp / "front" / "conf" / "Map_19001.json") << "{ \"background\": ";
  tw::Files::instance().setSearchPaths({(tmp / "front").string(), resDir() + "/ui", resDir()});
  MapManager::getInstance().purge();
  // Taken after the purge, so the check at the end shows that the failed start did not leave its
  // own task id behind.
  const auto before = MapManager::getInstance().taskId();

  startServer(true);
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] {
    // The server records a request before the client has handled the reply, so the wait also needs
    // nothing pending.
    for (const auto& r : server->requests())
      if (r.name == "StartTask") return client->pending() == 0;
    return false;
  }));
  director()->step(1.f / 60);
  EXPECT_NE(runningName(), "MapScene");
  const KindlyReminderLayer* toast = toastOnScene();
  ASSERT_NE(toast, nullptr);
  ASSERT_NE(toast->label(), nullptr);
  EXPECT_NE(toast->label()->getString().find("Map_19001"), std::string::npos) << toast->label()->getString();
  EXPECT_EQ(MapManager::getInstance().mapData, nullptr);
  EXPECT_EQ(MapManager::getInstance().taskId(), before);
  EXPECT_NE(MapManager::getInstance().lastError(), "");
}

TEST_F(FirstRunMapTest, MapSceneByKind) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json");
  ASSERT_TRUE(GameData::getInstance().init(json::parse(in)));
  auto& run = MapManager::getInstance();
  ASSERT_TRUE(run.loadMap("10100", "10100", json::object())) << run.lastError();
  struct Case {
    std::optional<int> kind;
    bool opens;
    std::optional<int> result;
  };
  // Kind 1 opens with result 0, kinds 2 and 3 with their own number, and kind 0 or no kind with no
  // result. Kinds 4 and -1 are refused.
  const Case cases[] = {{1, true, 0}, {3, true, 3}, {2, true, 2}, {0, true, std::nullopt},
                        {std::nullopt, true, std::nullopt}, {4, false, std::nullopt}, {-1, false, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind ? std::to_string(*c.kind) : "none");
    director()->replaceScene(tw::Scene::create());
    director()->step(1.f / 60);
    auto* old = director()->getRunningScene();
    // 99 is none of the expected results: an opened map must overwrite it, and a refused kind must
    // leave it.
    run.sceneResultType = 99;
    EXPECT_EQ(run.loadCurrentScene(c.kind), c.opens);
    director()->step(1.f / 60);
    if (c.opens) {
      EXPECT_EQ(runningName(), "MapScene");
      EXPECT_EQ(run.sceneResultType, c.result);
      auto* map = dynamic_cast<MapScene*>(director()->getRunningScene());
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(map->taskResultType, c.result);
      EXPECT_NE(map->MainRole, nullptr);
    } else {
      EXPECT_EQ(director()->getRunningScene(), old);
      EXPECT_EQ(run.sceneResultType, 99);
    }
  }
  run.save({{"position", {{"x", 3}, {"y", 4}}}});
  EXPECT_TRUE(run.switchScene(1));
  // Switching the scene discards the saved position (3, 4) and starts again at (0, 0).
  EXPECT_EQ(run.load(), json({{"position", {{"x", 0}, {"y", 0}}}}));
  run.enterMap();
  director()->step(1.f / 60);
  EXPECT_EQ(runningName(), "MapScene");
  EXPECT_EQ(run.sceneResultType, 0);
  run.exit();
  director()->replaceScene(tw::Scene::create());
  director()->step(1.f / 60);
  auto* old = director()->getRunningScene();
  run.enterMap();  // no run: nothing opens
  director()->step(1.f / 60);
  EXPECT_EQ(director()->getRunningScene(), old);
}

TEST_F(FirstRunMapTest, AfterANewLoginTheRunCreditsTheNewModels) {
  startServer(true);
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
  settle();
  // Holding the old models keeps them alive after the data root is rebuilt, so the new ones cannot
  // share their addresses and stray credits would be seen.
  auto oldPlayer = GameData::getInstance().getPlayer();
  auto oldTech = GameData::getInstance().getTech();
  ASSERT_TRUE(oldPlayer && oldTech);

  // The player logs in again: the game entry rebuilds the data root and starts the first run.
  bool answered = false;
  json reply;
  gameServerRequest(json{{"type", 1}, {"reset", false}}, "Login", [&](const json& r, bool ok) {
    // A failed reply leaves this false, so the wait below fails and the test does not go on with
    // an unusable reply.
    answered = ok;
    reply = r;
  });
  ASSERT_TRUE(runUntil([&] { return answered; }));
  reply["tech"]["30402"] = {{"level", 1}};  // AddStartToken: 40 coins at a start
  const long long loginCoins = reply["token"];
  auto starts = [&] {
    const auto all = server->requests();
    return std::count_if(all.begin(), all.end(), [](const auto& r) { return r.name == "StartTask"; });
  };
  // The first run has already sent a "StartTask", so the wait looks for the count to rise, not for
  // any such request.
  const auto startsBefore = starts();
  enterGame(reply, 1, false);
  ASSERT_TRUE(runUntil([&] { return starts() > startsBefore && client->pending() == 0; }));
  settle();
  auto player = GameData::getInstance().getPlayer();
  auto tech = GameData::getInstance().getTech();
  ASSERT_NE(player, oldPlayer);
  ASSERT_NE(tech, oldTech);
  EXPECT_EQ(player->token, loginCoins + 40);  // the new run's start coins
  const long long oldCoins = oldPlayer->token;
  const long long oldPoints = oldTech->tech_point;
  const long long points = tech->tech_point;
  MapManager::getInstance().addSpoils("50001", 30);
  MapManager::getInstance().addSpoils("50003", 5);
  // 40 coins from the start plus 30 of item "50001" make 70, while "50003" goes to the tech
  // points.
  EXPECT_EQ(player->token, loginCoins + 70);
  EXPECT_EQ(tech->tech_point, points + 5);
  // The old models must not move: a run still holding them would credit these and leave the new
  // ones short.
  EXPECT_EQ(oldPlayer->token, oldCoins);
  EXPECT_EQ(oldTech->tech_point, oldPoints);
}

}  // namespace
}  // namespace logintest
