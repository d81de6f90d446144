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

}  // namespace
