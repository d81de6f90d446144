// The PvP menu's tutorial hooks of steps 30, 33 and 41 through the real scene on the hub world:
// each acts only once its task is completed; a mask over the entry, the entry's pulse, the
// village chief's line with the entry lit, then what each step leaves (a mask over the arena
// entry; a mask over the colosseum entry that saves step 33 when tapped through; step 41 saved).
#include <gtest/gtest.h>

#include "../hub/hub_support.h"
#include "arena/pvp_menu_scene.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "run/task_system_model.h"
#include "ui/guide_model.h"
#include "ui/tutorial/mask_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"

namespace {

using nlohmann::json;

class ArenaGuideTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    hubtest::HubTest::SetUp();
    setGuideSwitch(true);
    PlayerModel::setGuideSaveSender([this](const std::string& name, std::function<void(bool)> done) {
      saved.push_back(name);
      done(true);
    });
  }
  void TearDown() override {
    PlayerModel::setGuideSaveSender({});
    hubtest::HubTest::TearDown();
  }
  template <class T>
  T* top() {
    T* found = nullptr;
    for (const auto& c : director()->getRunningScene()->getChildren())
      if (auto* t = dynamic_cast<T*>(c.get())) found = t;
    return found;
  }
  tw::Node* childNamed(const std::string& name) {
    for (const auto& c : director()->getRunningScene()->getChildren())
      if (c->getName() == name) return c.get();
    return nullptr;
  }
  std::vector<std::string> saved;
};

TEST_F(ArenaGuideTest, EachHookPulsesItsEntryShowsTheChiefsLineAndLeavesItsStep) {
  struct Case {
    long long step;
    const char* entry;
    const char* afterEntry;  // the entry of the mask left after the line ("" for none)
    std::vector<std::string> savedAfterLine;
  } cases[] = {{30, "btn_jjc", "btn_jjc", {"task_30"}},
               {33, "btn_dsc", "btn_dsc", {}},
               {41, "btn_djdh", "", {"task_41"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    saved.clear();
    auto& p = player();
    p.guideStepRecords = {{"task_" + std::to_string(c.step - 1), true}};
    auto tasks = GameData::getInstance().getTask();
    ASSERT_TRUE(tasks);
    tasks->taskList["10207"]["isCompleted"] = false;
    tasks->taskList["10222"]["isCompleted"] = false;
    tasks->completeEmergencyList = json::object();

    // Its task not yet completed: the hook does nothing.
    director()->replaceScene(PvpColosseumAndFightSkillsScene::create());
    step(0.6f);
    EXPECT_FALSE(top<MaskLayer>());
    EXPECT_FALSE(childNamed("dialogue_task_" + std::to_string(c.step)));

    if (c.step == 30) tasks->taskList["10207"]["isCompleted"] = true;
    if (c.step == 33) tasks->taskList["10222"]["isCompleted"] = true;
    if (c.step == 41) tasks->completeEmergencyList["10329"] = true;
    auto menu = PvpColosseumAndFightSkillsScene::create();
    director()->replaceScene(menu);
    step(1.f / 60, 2);
    auto* mask = top<MaskLayer>();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->widget, menu->widget(c.entry));
    step(0.3f);
    EXPECT_GT(menu->widget(c.entry)->getScaleX(), 1.0f) << "the entry pulses";
    step(0.3f);
    EXPECT_FLOAT_EQ(menu->widget(c.entry)->getScaleX(), 1.0f);
    EXPECT_FALSE(top<MaskLayer>()) << "the mask gives way to the line";
    ASSERT_TRUE(childNamed("dialogue_task_" + std::to_string(c.step)));
    EXPECT_EQ(saved, c.step == 30 ? std::vector<std::string>{"task_30"} : std::vector<std::string>{});

    // Tap through the line.
    for (int i = 0; i < 10 && childNamed("dialogue_task_" + std::to_string(c.step)); ++i) {
      tap({667, 375});
      step(0.5f);
    }
    EXPECT_FALSE(childNamed("dialogue_task_" + std::to_string(c.step)));
    EXPECT_EQ(saved, c.savedAfterLine);
    auto* after = top<MaskLayer>();
    if (std::string(c.afterEntry).empty()) {
      EXPECT_FALSE(after);
      continue;
    }
    ASSERT_TRUE(after);
    EXPECT_EQ(after->widget, menu->widget(c.afterEntry));
    if (c.step == 33) {
      // Tapping the colosseum entry through the mask saves the step.
      tapOn(menu->widget("btn_dsc"));
      settle();
      EXPECT_EQ(saved, std::vector<std::string>{"task_33"});
    }
  }
}

// The lock tints by the next step: the arena entry grey below step 31, the colosseum entry
// below 34, the fight-skills entry never; no tint with the tutorial switched off. A grey entry
// still opens its screen.
TEST_F(ArenaGuideTest, LockTintsFollowTheNextStep) {
  struct Case {
    const char* name;
    long long step;  // 0: the tutorial switched off
    bool arenaGrey, colosseumGrey;
  } cases[] = {{"step 30", 30, true, true},
               {"step 31", 31, false, true},
               {"step 33", 33, false, true},
               {"step 34", 34, false, false},
               {"switched off", 0, false, false}};
  auto tasks = GameData::getInstance().getTask();
  ASSERT_TRUE(tasks);
  tasks->taskList["10207"]["isCompleted"] = false;  // no hook acts
  tasks->taskList["10222"]["isCompleted"] = false;
  tasks->completeEmergencyList = json::object();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setGuideSwitch(c.step != 0);
    player().guideStepRecords = {{"task_" + std::to_string(std::max<long long>(c.step - 1, 1)), true}};
    director()->replaceScene(PvpColosseumAndFightSkillsScene::create());
    step(1.f / 60);
    auto tintOf = [&](const char* name) {
      auto* v = tw::ui::find<tw::ui::ImageView>(director()->getRunningScene(), name);
      return v ? v->getTint() : tw::Tint::Overlay;
    };
    EXPECT_EQ(tintOf("btn_jjc"), c.arenaGrey ? tw::Tint::Grey : tw::Tint::Normal);
    EXPECT_EQ(tintOf("btn_dsc"), c.colosseumGrey ? tw::Tint::Grey : tw::Tint::Normal);
    EXPECT_EQ(tintOf("btn_djdh"), tw::Tint::Normal);
  }
  setGuideSwitch(true);
}

// "GetBattleRewards" by its reply: true with four reward skills adds the win layer, true with
// another count opens the match scene, false the begin layer of a new challenge, anything else
// the begin layer with the reply; a refusal opens nothing.
TEST_F(ArenaGuideTest, FightSkillsEntryByTheRewardsReply) {
  struct Case {
    const char* name;
    json reply;
    json rewardSkills;
    bool refused;
    const char* layer;  // added to the menu ("" for none)
    const char* scene;  // the running scene's name after
    const char* line;   // a line the layer shows ("" for none)
  } cases[] = {
      {"true, four rewards", true, json::array({60001, 60101, 60201, 60301}), false, "FightSkillsWinLayer",
       "PvpColosseumAndFightSkillsScene", ""},
      {"true, three rewards", true, json::array({60001, 60101, 60201}), false, "", "FightSkillsMatchScene", ""},
      {"false", false, json::array(), false, "FightSkillsBeginLayer", "PvpColosseumAndFightSkillsScene", "开始新的挑战"},
      {"other data", json{{"enemy", 3}}, json::array(), false, "FightSkillsBeginLayer",
       "PvpColosseumAndFightSkillsScene", "已有对手"},
      {"refused", true, json::array(), true, "", "PvpColosseumAndFightSkillsScene", ""},
  };
  setGuideSwitch(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (auto data = GameData::getInstance().playerData()) (*data)["battleRewardSkill"] = c.rewardSkills;
    if (c.refused)
      server->refuse("GetBattleRewards", 1, "未开放");
    else
      server->queueReply("GetBattleRewards", c.reply);
    auto menu = PvpColosseumAndFightSkillsScene::create();
    director()->replaceScene(menu);
    step(1.f / 60);
    tapOn(tw::ui::find(menu.get(), "btn_djdh"));
    settle();
    step(1.f / 60, 2);
    EXPECT_EQ(director()->getRunningScene()->getName(), c.scene);
    tw::Node* layer = nullptr;
    for (const char* n : {"FightSkillsWinLayer", "FightSkillsBeginLayer"})
      if (auto* l = menu->getChildByName(n)) layer = l;
    EXPECT_EQ(layer ? layer->getName() : std::string(), c.layer);
    if (*c.line) {
      ASSERT_NE(layer, nullptr);
      bool found = false;
      std::function<void(tw::Node*)> walk = [&](tw::Node* n) {
        if (auto* t = dynamic_cast<tw::ui::Text*>(n); t && t->getString() == c.line) found = true;
        for (const auto& ch : n->getChildren()) walk(ch.get());
      };
      walk(layer);
      EXPECT_TRUE(found) << c.line;
    }
  }
  setGuideSwitch(true);
}

// The colosseum's first visit through its entry: the teams of the "ColosseumInitial" reply
// shown as a player reads them (the monster's name by slot), never as JSON.
TEST_F(ArenaGuideTest, ColosseumShowsItsTeamsByMonsterName) {
  setGuideSwitch(false);
  player().colosseumUnlocked = false;
  auto menu = PvpColosseumAndFightSkillsScene::create();
  director()->replaceScene(menu);
  step(1.f / 60);
  tapOn(tw::ui::find(menu.get(), "btn_dsc"));
  settle();
  step(1.f / 60, 2);
  ASSERT_EQ(director()->getRunningScene()->getName(), "ColosseumScene");
  std::vector<std::string> texts;
  std::function<void(tw::Node*)> walk = [&](tw::Node* n) {
    if (auto* t = dynamic_cast<tw::ui::Text*>(n)) texts.push_back(t->getString());
    for (const auto& ch : n->getChildren()) walk(ch.get());
  };
  walk(director()->getRunningScene());
  bool team = false;
  for (const std::string& t : texts) {
    EXPECT_EQ(t.find('{'), std::string::npos) << t;
    team = team || t == "第1队: 1号位 史莱姆";
  }
  EXPECT_TRUE(team);
  // Table cases: slots in order, an unknown monster by its id, nothing as "-".
  EXPECT_EQ(pvpmenu::colosseumTeamLines(json::parse(R"({"2":{"3":100001,"1":999999},"1":{"1":100001}})")),
            (std::vector<std::string>{"第1队: 1号位 史莱姆", "第2队: 1号位 怪物999999 3号位 史莱姆"}));
  EXPECT_EQ(pvpmenu::colosseumTeamLines(json()), (std::vector<std::string>{"对手队伍: -"}));
  setGuideSwitch(true);
}

}  // namespace
