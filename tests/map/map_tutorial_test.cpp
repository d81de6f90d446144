// The tutorial on the map, played as input scripts through ScriptPlayer on the manual clock
// against the local server: the login road into the first run and on through the map's part
// of the guide chain (past the card bag's drag steps, which the bag moves on), the story and
// dialogue pages of the chain's first steps, the overlays at their z-orders, "SaveGuideStep"
// at the save points, the guide's end, and the map taking taps again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/login_test_support.h"
#include "../support/input_script.h"
#include "../ui/kit_loopback.h"
#include "data/conf/conf_catalogue.h"
#include "map/model/card_model.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "run/card_main_layer.h"
#include "map_scene_support.h"
#include "platform/render/application.h"
#include "platform/render/label.h"
#include "platform/ui/ui.h"
#include "ui/dialogue_pages.h"
#include "ui/guide_model.h"
#include "ui/tutorial/guide_show_layer.h"
#include "ui/tutorial/tips_layer.h"

namespace {

using json = nlohmann::json;

/// The map scene's overlay of the guide: name -> z-order, for every named overlay on the scene.
std::map<std::string, int> overlaysOf(const tw::Node& scene) {
  std::map<std::string, int> out;
  for (const auto& c : scene.getChildren()) {
    if (c->getName() == "tutorialLayer" || c->getName() == "guidShowLayer" || c->getName() == "guideEnterTips")
      out[c->getName()] = c->getLocalZOrder();
    if (dynamic_cast<tw::ui::ImageView*>(c.get()) && c->getLocalZOrder() == StoryPages::kZOrder) out["story"] = c->getLocalZOrder();
  }
  return out;
}

std::vector<long long> savedSteps(const tw::localserver::LocalServer& server) {
  std::vector<long long> out;
  for (const auto& r : server.requests())
    if (r.name == "SaveGuideStep") out.push_back(r.body.value("stepName", -1LL));
  return out;
}

/// Puts the squad two cells (Manhattan) from a registered monster and ends a step there.
bool meetAMonster(MapScene& scene) {
  // The first monster of the map comes out of the fog when none has yet.
  if (scene.monster_info.empty() && scene.data)
    for (const auto& p : scene.data->mapPart)
      if (p && p->partType == MAP_POINT_TYPE_MONSTER && MapGrid::inBounds(GridPos{p->x, p->y})) {
        scene.refreshOneFieldMask(MAPRANDOM->at(p->x, p->y), p->x, p->y);
        break;
      }
  for (const auto& m : scene.monster_info) {
    if (!m.point) continue;
    for (auto [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}, std::pair{1, 1}}) {
      const GridPos g{m.point->x + dx, m.point->y + dy};
      if (!MapGrid::inBounds(g) || MAPRANDOM->at(g).hasPoint()) continue;
      const MapCell& cell = MAPRANDOM->at(g);
      if (cell.background.value <= 0 || cell.background.value > 1000 || cell.foreground.value != 0) continue;
      ROLEPOSITION = toTile(g);
      scene.guideStepEnded();
      return true;
    }
  }
  return false;
}

// ---- From the login road

class TutorialRoadTest : public logintest::LoginTest {
 protected:
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 1200, [this] { client->wait(0); }));
    settle(2);
  }
  MapScene* map() const { return dynamic_cast<MapScene*>(director()->getRunningScene()); }
  long long guideId() const { return GameData::getInstance().getGuide()->guideId; }
};

TEST_F(TutorialRoadTest, TheFirstRunPlaysTheMapsGuideStepsWithTheirOverlaysAndSaves) {
  startServer(true);
  auto title = startTitle();
  ASSERT_TRUE(reachStart(*title));
  tapOn(startButton(*title));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
  settle();
  MapScene* scene = map();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(IS_GUIDE);
  // The login's saved step is the opening dialogue: the map opens on the entry tip.
  ASSERT_EQ(guideId(), 3);
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"guideEnterTips", 9999999}}));
  const int round = scene->round;
  play("tap 300 600\nwait 0.5");
  EXPECT_EQ(scene->round, round) << "the tip takes every touch";
  EXPECT_EQ(guideId(), 3);

  play("tap @btn_guidehint\nwait 0.2");
  EXPECT_EQ(guideId(), 4);
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"tutorialLayer", 1000001}}));
  play("tap 667 375\nwait 0.2");
  // Step 5 waits for a monster two cells away.
  EXPECT_EQ(guideId(), 5);
  EXPECT_TRUE(overlaysOf(*scene).empty());
  ASSERT_TRUE(meetAMonster(*scene)) << scene->monster_info.size();
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"tutorialLayer", 1000001}}));
  play("tap 100 100\nwait 0.2");
  // "Notice_ClickPackage": only a tap on the bag button ends it.
  EXPECT_EQ(guideId(), 6);
  ASSERT_EQ(overlaysOf(*scene).count("tutorialLayer"), 1u);
  play("tap 100 100\nwait 0.2");
  EXPECT_EQ(guideId(), 6);
  play("tap @btn_bag\nwait 0.2");
  EXPECT_EQ(guideId(), 7);
  // The bag opens for its steps: the attribute panel, the first card picked up and shown in
  // full, the card being dragged, then the first drag step, which the bag moves on.
  CardMainLayer* bag = scene->newUILayer->card_main_layer.get();
  ASSERT_NE(bag, nullptr);
  EXPECT_TRUE(bag->isVisible());
  auto* attributeTip = dynamic_cast<TipsLayer*>(scene->getChildByName("tutorialLayer"));
  ASSERT_NE(attributeTip, nullptr);
  EXPECT_EQ(attributeTip->node, bag->panel_attribute.all);
  play("tap 667 375\nwait 0.2");
  EXPECT_EQ(guideId(), 8);
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"guidShowLayer", GuideShowLayer::kZOrder}}));
  play("tap 667 375\nwait 0.5");
  EXPECT_EQ(guideId(), 9);
  ASSERT_TRUE(bag->dragging_card.active()) << "the first backpack card is picked up";
  EXPECT_TRUE(bag->is_in_full_scene);
  play("tap 667 375\nwait 0.2");
  EXPECT_EQ(guideId(), 10);
  play("tap 667 375\nwait 0.5");
  EXPECT_EQ(guideId(), 10) << "the drag step waits for the drag";
  EXPECT_TRUE(overlaysOf(*scene).empty());
  bag->exit(false);

  // The card bag's drags are the bag's: the guide is set past its drag steps.
  GameData::getInstance().getGuide()->guideId = 25;  // "Notice_FireSkill", waits for a monster
  ASSERT_TRUE(meetAMonster(*scene));
  play("tap 667 375\nwait 0.2");
  EXPECT_EQ(guideId(), 26);  // "Guide_DragFireToBoss" at the fire skill icon
  auto* tips = dynamic_cast<TipsLayer*>(scene->getChildByName("tutorialLayer"));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->node, scene->newUILayer->skillArray[1]);
  play("tap 667 375\nwait 0.2");
  EXPECT_EQ(guideId(), 27);  // waits for a kill
  scene->guideMoment("kill_Monster");
  EXPECT_EQ(guideId(), 28) << "the kill shows the step after the waiting one";
  play("tap 667 375\nwait 0.2\ntap 667 375\nwait 0.2\ntap 667 375\nwait 0.2");
  EXPECT_EQ(guideId(), 31);
  scene->guideMoment("pick_card");  // not the moment it waits for
  EXPECT_TRUE(overlaysOf(*scene).empty());
  scene->guideMoment("kill_Monster");
  EXPECT_EQ(guideId(), 32);
  play("tap 667 375\nwait 0.2");
  EXPECT_EQ(guideId(), 33);
  EXPECT_TRUE(savedSteps(*server).empty());
  play("tap @btn_bag\nwait 0.2");
  EXPECT_EQ(guideId(), 34);
  play("tap 667 375\nwait 0.2");
  // The run's last guide picture, saved as it goes.
  EXPECT_EQ(guideId(), 35);
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"guidShowLayer", GuideShowLayer::kZOrder}}));
  play("tap 667 375\nwait 0.5");
  EXPECT_EQ(guideId(), 36);
  EXPECT_EQ(savedSteps(*server), (std::vector<long long>{34, 35}));
  // The next step is the hub's.
  EXPECT_TRUE(overlaysOf(*scene).empty());
  EXPECT_TRUE(IS_GUIDE);
  EXPECT_TRUE(scene->tapBegan());
}

// ---- On the tutorial map

class TutorialMapTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    TASK_ID = "10100";
    setGuideSwitch(true);
  }
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 1200, [this] { client->wait(0); }));
    pumpUntil([&] { return client->pending() == 0; });
    step(1.f / 60);
  }
  GuideModel& guide() { return *GameData::getInstance().getGuide(); }
};

TEST_F(TutorialMapTest, TheFirstStepsShowTheStoryTheOpeningDialogueAndTheEntryTip) {
  guide().guideId = 1;
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->isInStory);
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"story", 9999999}}));
  EXPECT_FALSE(scene->tapBegan());
  // Four pictures; taps during a slide-in do nothing.
  play("wait 0.1\ntap 667 375\nwait 0.3\ntap 667 375\nwait 0.8");
  ASSERT_TRUE(scene->isInStory);
  play("tap 667 375\nwait 1.1\ntap 667 375\nwait 1.1");
  EXPECT_TRUE(scene->isInStory);
  EXPECT_EQ(guide().guideId, 1);
  play("tap 667 375\nwait 0.1");
  EXPECT_FALSE(scene->isInStory);
  // The opening dialogue: one tap a page.
  EXPECT_EQ(guide().guideId, 2);
  ASSERT_TRUE(scene->isInDialogue);
  OpeningDialogueConf pages;
  pages.load();
  const int count = static_cast<int>(pages.dictionary()->size());
  pages.unload();
  for (int i = 1; i < count; ++i) play("tap 667 375\nwait 0.1");
  EXPECT_TRUE(scene->isInDialogue);
  EXPECT_TRUE(server->requests().empty() || savedSteps(*server).empty());
  play("tap 667 375\nwait 0.1");
  EXPECT_FALSE(scene->isInDialogue);
  EXPECT_EQ(savedSteps(*server), (std::vector<long long>{2}));
  EXPECT_EQ(guide().guideId, 3);
  EXPECT_EQ(overlaysOf(*scene), (std::map<std::string, int>{{"guideEnterTips", 9999999}}));
  play("tap @btn_guidehint\nwait 0.1\ntap 667 375\nwait 0.1");
  EXPECT_EQ(guide().guideId, 5);
  // The map takes taps again.
  EXPECT_TRUE(scene->tapBegan());
}

TEST_F(TutorialMapTest, TheBagsLastStepsPutTheCardBackAndTheCloseButtonEndsTheStepWithTheSameTap) {
  guide().guideId = 36;  // nothing on the map while the bag is set up
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  scene->cardModel->addCard(run().leftTeam->depot_cards, "n1", json{{"id", 2}, {"position", 1}});
  scene->newUILayer->createCardMainLayer();
  CardMainLayer* bag = scene->newUILayer->card_main_layer.get();
  ASSERT_NE(bag, nullptr);
  ASSERT_TRUE(bag->panel_depot.nodes.card.count(1));
  const CardPtr first = bag->panel_depot.nodes.card.at(1).card;
  scene->guideCardBag.pickFirstCard();
  ASSERT_TRUE(bag->dragging_card.active());
  EXPECT_TRUE(bag->is_in_full_scene);

  guide().guideId = 11;  // "Close_CardArea": a tap anywhere on the bag
  scene->showTask();
  auto* tips = dynamic_cast<TipsLayer*>(scene->getChildByName("tutorialLayer"));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->node, bag);
  play("tap 667 375\nwait 0.2");
  EXPECT_FALSE(bag->dragging_card.active());
  EXPECT_FALSE(bag->is_in_full_scene);
  ASSERT_TRUE(bag->panel_depot.nodes.card.count(1));
  EXPECT_EQ(bag->panel_depot.nodes.card.at(1).card, first);
  // "Notice_Close": a tap elsewhere is swallowed; the tap on the button closes the bag and ends it.
  EXPECT_EQ(guide().guideId, 12);
  tips = dynamic_cast<TipsLayer*>(scene->getChildByName("tutorialLayer"));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->node, bag->button_close);
  play("tap 100 100\nwait 0.2");
  EXPECT_EQ(guide().guideId, 12);
  EXPECT_TRUE(bag->isVisible());
  play("tap @Button_close\nwait 0.5");
  EXPECT_EQ(guide().guideId, 13);
  EXPECT_FALSE(bag->isVisible());
  EXPECT_EQ(scene->getChildByName("tutorialLayer"), nullptr);
}

TEST_F(TutorialMapTest, APictureLeftFromAStepTheBagMovedOnCompletesNothing) {
  guide().guideId = 36;
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  guide().guideId = 10;  // "Move_DragCard1", shown as a picture
  scene->showTask();
  ASSERT_NE(scene->getChildByName("guidShowLayer"), nullptr);
  // The guide moves on under the picture (here to the hub's last step, which lays nothing).
  guide().guideId = 36;
  play("tap 667 375\nwait 0.5");
  EXPECT_EQ(scene->getChildByName("guidShowLayer"), nullptr);
  EXPECT_EQ(guide().guideId, 36);
  EXPECT_TRUE(IS_GUIDE) << "the old picture did not complete the guide's last step";
  EXPECT_TRUE(savedSteps(*server).empty());
}

TEST_F(TutorialMapTest, APointerStepCurrentOnEntryWaitsForTheDisplay) {
  guide().guideId = 4;  // "Image_Move_Go" at the bag button
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->newUILayer, nullptr);
  EXPECT_FALSE(scene->guidePointerWaiting);
  auto* tips = dynamic_cast<TipsLayer*>(scene->getChildByName("tutorialLayer"));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->node, scene->newUILayer->btn_bag);
  EXPECT_EQ(tips->getLocalZOrder(), 1000001);
}

TEST_F(TutorialMapTest, TheLastStepEndsTheGuideAndIsStillSaved) {
  guide().guideId = 36;  // the hub's step: nothing on the map
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const json rows = {{"1", {{"id", 1}, {"name", "Guide_GoOut"}, {"imagePath", "ui/tutorial/guide_35.png"},
                            {"savePoint", false}, {"behindId", 2}, {"beforeCondition", ""}}},
                     {"2", {{"id", 2}, {"name", "Guide_End"}, {"imagePath", "ui/tutorial/guide_35.png"},
                            {"savePoint", true}, {"behindId", ""}, {"beforeCondition", ""}}}};
  scene->guideModel = std::make_shared<GuideModel>(0, rows);
  ASSERT_EQ(scene->guideModel->guideId, 1);
  scene->guideStepOnScreen = 0;
  scene->showTask();
  ASSERT_NE(scene->getChildByName("guidShowLayer"), nullptr);
  play("tap 667 375\nwait 0.5");
  EXPECT_EQ(scene->guideModel->guideId, 2);
  EXPECT_TRUE(IS_GUIDE);
  {
    int n = 0;
    for (const auto& c : scene->getChildren()) n += c->getName() == "guidShowLayer";
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(savedSteps(*server).empty());
  }
  ASSERT_NE(scene->getChildByName("guidShowLayer"), nullptr);
  play("tap 667 375\nwait 0.5");
  EXPECT_FALSE(IS_GUIDE);
  EXPECT_EQ(savedSteps(*server), (std::vector<long long>{2}));
  EXPECT_EQ(scene->getChildByName("guidShowLayer"), nullptr);
}

TEST_F(TutorialMapTest, AOnePageDialogueAndAStoryOnTheMapClearTheirFlags) {
  setGuideSwitch(false);
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  int done = 0;
  const json onePage = {{"1", {{"background", ""},
                               {"leftNPCAttributes", json::array({{{"image", ""}, {"dialogue", "hello"}}})}}}};
  scene->createDialogue(onePage, [&] { ++done; });
  EXPECT_TRUE(scene->isInDialogue);
  EXPECT_FALSE(scene->tapBegan());
  play("tap 667 375\nwait 0.1");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(scene->isInDialogue);
  play("tap 667 375\nwait 0.1");
  EXPECT_EQ(done, 1);

  scene->createStory({"ui/tutorial/story_1.png", "ui/tutorial/story_2.png"});
  EXPECT_TRUE(scene->isInStory);
  play("tap 667 375\nwait 0.2\ntap 667 375\nwait 0.2");
  EXPECT_TRUE(scene->isInStory) << "the tap during the slide did nothing";
  play("wait 0.7\ntap 667 375\nwait 0.1");
  EXPECT_FALSE(scene->isInStory);
  EXPECT_TRUE(scene->tapBegan());
}

}  // namespace
