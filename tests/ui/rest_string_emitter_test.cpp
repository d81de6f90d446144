// The string emitter on the manual clock: one text every 0.2 s in queue order, alternate
// sides, the flight and its end, pushed texts after the queued numbers, and the stop.
#include <algorithm>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/ui/text.h"
#include "ui/string_emitter.h"

namespace kittest {
namespace {

class StringEmitterTest : public KitTest {
 protected:
  std::vector<tw::ui::Text*> labels() const {
    std::vector<tw::ui::Text*> out;
    for (const auto& c : emitter->getChildren())
      if (auto* t = dynamic_cast<tw::ui::Text*>(c.get())) out.push_back(t);
    return out;
  }
  void SetUp() override {
    KitTest::SetUp();
    emitter = StringEmitter::create();
    emitter->setPosition(600, 300);
    scene->addChild(emitter);
  }
  std::shared_ptr<StringEmitter> emitter;
};

TEST_F(StringEmitterTest, EmitsTheQueueInTurnToAlternateSidesAndRemovesEachAfterItsFlight) {
  ASSERT_EQ(emitter->stringTable.size(), 300u);
  EXPECT_EQ(emitter->stringTable.front(), "10");
  EXPECT_EQ(emitter->stringTable.back(), "3000");
  const float dt = 0.05f;
  step(dt, 3);
  EXPECT_TRUE(labels().empty());
  step(dt);  // 0.2 s: the first text
  ASSERT_EQ(labels().size(), 1u);
  tw::ui::Text* first = labels()[0];
  const auto firstRef = first->shared_from_this();  // keeps it to look at after its removal
  EXPECT_EQ(first->getString(), "10");
  EXPECT_LE(first->getScale(), 0.56f) << "starts at half size";
  EXPECT_EQ(emitter->direction, 1);
  step(dt, 4);  // 0.4 s
  ASSERT_EQ(labels().size(), 2u);
  tw::ui::Text* second = labels()[1];
  EXPECT_EQ(second->getString(), "20");
  EXPECT_EQ(emitter->direction, 0);
  EXPECT_EQ(emitter->stringTable.front(), "30");
  step(dt, 6);  // 0.7 s: the first at about full size
  EXPECT_NEAR(first->getScale(), 1.f, 0.1f);
  EXPECT_LT(first->getPositionX(), 0.f) << "the first flies left";
  EXPECT_GT(second->getPositionX(), 0.f) << "the second flies right";
  step(dt, 9);  // 1.15 s: fading
  EXPECT_LT(first->getOpacity(), 255);
  EXPECT_EQ(second->getOpacity(), 255);
  step(dt, 3);  // 1.3 s: the first has landed and is gone
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(second->getParent(), emitter.get());
}

TEST_F(StringEmitterTest, PushedTextComesAfterTheQueueAndAStoppedEmitterEmitsNothing) {
  emitter->stringTable.resize(2);
  emitter->pushStringIn("暴击!");
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    step(0.2f);
    for (auto* l : labels())
      if (std::find(shown.begin(), shown.end(), l->getString()) == shown.end()) shown.push_back(l->getString());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "20", "暴击!"}));
  EXPECT_TRUE(emitter->stringTable.empty());
  emitter->pushStringIn("晚到");
  step(0.2f);
  ASSERT_FALSE(labels().empty());
  EXPECT_EQ(labels().back()->getString(), "晚到") << "keeps running with an empty queue";
  emitter->deleteSchedule();
  emitter->pushStringIn("不再");
  step(0.2f, 10);
  EXPECT_EQ(emitter->stringTable.size(), 1u);
}

}  // namespace
}  // namespace kittest
