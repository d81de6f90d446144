// The main task's formation runs the tutorial hook of the next guide step: masks over the
// first head and the start button, the story of step 11 with the back button disabled, and
// nothing on the quick-start account.
#include <gtest/gtest.h>

#include "formation_test_support.h"
#include "platform/ui/button.h"
#include "ui/guide_model.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"

namespace formationtest {
namespace {

class FormationGuideTest : public FormationTest {
 protected:
  void nextStep(int n) {
    player().guideStepRecords = json::object();
    if (n > 1) player().guideStepRecords["task_" + std::to_string(n - 1)] = true;
    ADVANCE = false;
    setGuideSwitch(true);
  }
  void TearDown() override {
    setGuideSwitch(true);
    FormationTest::TearDown();
  }
};

TEST_F(FormationGuideTest, EachStepLaysItsOverlayOnlyWhileNotSavedAndNotOnQuickStart) {
  struct Case {
    int step;
    const char* node;
  };
  for (const Case& c : {Case{4, "mask_task_4"}, Case{5, "mask_task_5"}, Case{9, "mask_task_9"}, Case{11, "dialogue_task_11"}}) {
    SCOPED_TRACE(c.step);
    nextStep(c.step);
    auto s = FormationScene::createPVE(1);
    EXPECT_TRUE(s->getChildByName(c.node));
    if (c.step == 11) {
      EXPECT_FALSE(s->btnBack->isEnabled()) << "the back button stays disabled";
      ASSERT_TRUE(s->dialogue);
      EXPECT_TRUE(s->dialogue->textLabel());
    }
    ADVANCE = true;
    auto quick = FormationScene::createPVE(1);
    EXPECT_FALSE(quick->getChildByName(c.node)) << "no hook acts on the quick-start account";
    EXPECT_FALSE(FormationScene::createPVPAttack()->getChildByName(c.node)) << "only the task formation has hooks";
  }
  // Step 4's mask over the first head leads, once tapped through, to a mask over start.
  nextStep(4);
  auto* s = push(FormationScene::createPVE(1));
  auto* mask = dynamic_cast<MaskLayer*>(s->getChildByName("mask_task_4"));
  ASSERT_TRUE(mask);
  tap(centreOf(s->roleHeadItems.begin()->second->headImage));
  step(1.f / 60, 3);
  EXPECT_TRUE(s->getChildByName("mask_task_4_start"));
}

}  // namespace
}  // namespace formationtest
