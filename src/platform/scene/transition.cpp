/*
 * Covers the screen with a grid of nodes and hides them in a shuffled order as time passes, then
 * hands over to the next scene. The grid and the order are built once in create; onEnter registers
 * a timer under a fixed key, and each tick runs advance. off_ is a cursor into order_ that only
 * moves forward, so the tiles before it are hidden and the count still on follows from it.
 */
#include "platform/scene/transition.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/scene/director.h"

namespace tw {

std::shared_ptr<TransitionTurnOffTiles> TransitionTurnOffTiles::create(float duration, std::shared_ptr<Scene> next,
                                                                       TileMaker makeTile) {
  auto t = std::make_shared<TransitionTurnOffTiles>();
  t->setName("TransitionTurnOffTiles");
  // Zero stands for "no wait": advance then takes the fraction as 1 and switches scenes on entry.
  t->duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
  t->next_ = std::move(next);
  const Size win = Director::getInstance()->getWinSize();
  const float w = win.width / kColumns, h = win.height / kRows;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Rect tile{c * w, r * h, w, h};
      std::shared_ptr<Node> n = makeTile ? makeTile(tile) : nullptr;
      if (!n) n = Node::create();
      n->setPosition(tile.origin.x, tile.origin.y);
      n->setContentSize({w, h});
      t->addChild(n);
      t->tiles_.push_back(n);
    }
  }
  t->order_.resize(t->tiles_.size());
  for (size_t i = 0; i < t->order_.size(); ++i) t->order_[i] = i;
  // A fixed shuffle: the same order on every run (Fisher-Yates over a fixed-seed generator,
  // without the standard distributions, whose output differs between libraries).
  std::minstd_rand gen(20270101u);
  for (size_t i = t->order_.size(); i > 1; --i) std::swap(t->order_[i - 1], t->order_[gen() % i]);
  return t;
}

int TransitionTurnOffTiles::tilesOn() const { return static_cast<int>(tiles_.size() - off_); }

void TransitionTurnOffTiles::onEnter() {
  Scene::onEnter();
  if (!isScheduled("turn_off_tiles"))
    schedule([this](float dt) { advance(dt); }, 0, "turn_off_tiles");
  advance(0);
}

void TransitionTurnOffTiles::advance(float dt) {
  if (done_) return;
  elapsed_ += std::max(0.f, dt);
  const float f = duration_ > 0 ? std::min(1.f, elapsed_ / duration_) : 1.f;
  // With 84 tiles, a quarter of the duration gives floor(0.25 * 84) = 21 hidden; a long step hides
  // several at once.
  const size_t want = static_cast<size_t>(std::floor(f * static_cast<float>(tiles_.size())));
  while (off_ < want && off_ < order_.size()) tiles_[order_[off_++]]->setVisible(false);
  if (f < 1.f) return;
  // Set before replaceScene, so a further advance returns early and the switch is requested once.
  done_ = true;
  unschedule("turn_off_tiles");
  if (next_) Director::getInstance()->replaceScene(next_);
}

}  // namespace tw
