/*
 * Turns a queue of strings into labels that fly along a curve and then remove themselves. A
 * repeating timer takes one string from the front at each tick; when the queue is empty the tick
 * does nothing and the timer goes on, so text pushed later still appears.
 */
#include "ui/string_emitter.h"

#include "platform/scene/action.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

namespace {
constexpr const char* kTimerKey = "StringEmitter.mySchedule";
}

std::shared_ptr<StringEmitter> StringEmitter::create() {
  auto e = std::make_shared<StringEmitter>();
  // These are 300 entries, so at 0.2 s each a text pushed right after creation waits about a
  // minute.
  for (int n = 10; n <= 3000; n += 10) e->stringTable.push_back(std::to_string(n));
  std::weak_ptr<tw::Node> weak = e->shared_from_this();
  e->schedule(
      [weak](float) {
        if (auto self = std::static_pointer_cast<StringEmitter>(weak.lock())) self->emitNext();
      },
      kInterval, kTimerKey);
  return e;
}

void StringEmitter::pushStringIn(const std::string& text) { stringTable.push_back(text); }

void StringEmitter::deleteSchedule() { unschedule(kTimerKey); }

void StringEmitter::emitNext() {
  if (stringTable.empty()) return;
  auto label = tw::ui::Text::create(stringTable.front(), uikit::fontOrDefault("fonts/cusong.ttf"), 20);
  stringTable.pop_front();
  label->setScale(0.5f);
  label->setPosition(0, 0);
  addChild(label);
  // Flipped before use: from the initial 0 the first text gets 1 and goes left.
  direction = direction == 0 ? 1 : 0;
  const float dx = direction == 1 ? -100.f : 100.f;
  const tw::BezierConfig path{tw::Vec2{0, 200}, tw::Vec2{dx, 50}, tw::Vec2{dx, 50}};
  label->runAction(tw::Sequence::create(
      {tw::Spawn::create({tw::BezierBy::create(1.f, path),
                          tw::Sequence::create({tw::ScaleTo::create(0.5f, 1.f), tw::ScaleTo::create(0.5f, 0.5f)}),
                          tw::Sequence::create({tw::DelayTime::create(0.8f), tw::FadeOut::create(0.2f)})}),
       tw::RemoveSelf::create()}));
}
