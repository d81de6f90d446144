/*
 * Changes node properties over time: ActionManager::update hands the frame time to the actions of
 * each unpaused node, ActionInterval::step turns elapsed time into progress from 0 to 1, and
 * update applies that progress. startWithTarget has to run first, because it captures the values
 * that progress is measured from. Sequence, Spawn, Repeat and ActionEase drive their children by
 * progress through update, while RepeatForever and Speed pass time on through step. A child may
 * stop its own parent, so composites check target_ again after running one. During an update the
 * manager only empties slots, and compact removes them afterwards.
 */
#include "platform/scene/action.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/error.h"
#include "platform/scene/node.h"

namespace tw {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTinyDuration = 1e-6f;
// Access is a local subclass with a public constructor, so make_shared can also build a T whose
// own constructor is protected. The object's dynamic type is Access, which casts to T and its
// bases still accept.
template <class T, class... A>
std::shared_ptr<T> make(A&&... a) {
  struct Access : T {
    explicit Access(A&&... x) : T(std::forward<A>(x)...) {}
  };
  return std::make_shared<Access>(std::forward<A>(a)...);
}
// Rounds to the nearest integer before clamping, so 127.5 gives 128, and results beyond either end
// stick at 0 or 255 instead of wrapping round in the byte.
uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
// Cubic Bezier for one coordinate: a at t = 0, d at t = 1, with b and c as control values. Callers
// pass a = 0 because their curves are relative to the start position.
float bezierAt(float a, float b, float c, float d, float t) {
  float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

// --- base

ActionInterval::ActionInterval(float d) { duration_ = d > kTinyDuration ? d : 0; }

void ActionInterval::startWithTarget(Node* t) {
  Action::startWithTarget(t);
  elapsed_ = 0;
  started_ = true;
}

void ActionInterval::step(float dt) {
  // Written as a negation so that NaN is caught along with negative time; either would otherwise
  // spoil elapsed_ for the rest of the run.
  if (!(dt > 0)) dt = 0;
  elapsed_ += dt;
  // Only the progress is capped at 1. elapsed_ keeps the overshoot, which RepeatForever reads to
  // carry time into the next round. A zero duration goes straight to progress 1.
  float t = duration_ > 0 ? std::min(1.f, elapsed_ / duration_) : 1.f;
  if (duration_ <= 0) elapsed_ = std::max(elapsed_, 0.f);
  update(std::max(0.f, t));
}

// --- position

std::shared_ptr<MoveBy> MoveBy::create(float d, Vec2 delta) { return make<MoveBy>(d, delta); }
std::shared_ptr<Action> MoveBy::clone() const { return create(duration_, delta_); }
std::shared_ptr<Action> MoveBy::reverse() const { return create(duration_, -delta_); }
void MoveBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  start_ = previous_ = t->getPosition();
}
void MoveBy::update(float t) {
  if (!target_) return;
  // Moves stack: what others changed since our last update is kept.
  Vec2 cur = target_->getPosition();
  // With start 0 and delta 100, the node is at 50 when t = 0.5. If something else shifts it to 60,
  // start_ becomes 10, and at t = 0.6 the node goes to 70. This is how two moves on one node add
  // up.
  start_ += cur - previous_;
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}
std::shared_ptr<MoveTo> MoveTo::create(float d, Vec2 to) { return make<MoveTo>(d, to); }
std::shared_ptr<Action> MoveTo::clone() const { return create(duration_, end_); }
// The way back depends on where the node stood at the start, so there is no reverse. A null here
// also makes the reverse of an enclosing composite null.
std::shared_ptr<Action> MoveTo::reverse() const { return nullptr; }
void MoveTo::startWithTarget(Node* t) {
  MoveBy::startWithTarget(t);
  // The absolute end becomes an offset on each start, so MoveBy::update does the work. The node
  // lands on end_ only if nothing else moves it meanwhile.
  delta_ = end_ - t->getPosition();
}

std::shared_ptr<JumpBy> JumpBy::create(float d, Vec2 delta, float h, int j) { return make<JumpBy>(d, delta, h, j); }
std::shared_ptr<Action> JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
std::shared_ptr<Action> JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }
void JumpBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  start_ = previous_ = t->getPosition();
}
void JumpBy::update(float t) {
  if (!target_) return;
  // Fraction of the current hop. With 2 jumps, t = 0.25 gives 0.5, the middle of the first hop. A
  // negative jump count is taken as 0 and leaves a straight move.
  float frac = t >= 1 ? 0 : std::fmod(t * static_cast<float>(std::max(jumps_, 0)), 1.f);
  // 4 * f * (1 - f) is 0 at both ends of a hop and 1 in the middle, so height_ is the peak above
  // the straight path.
  float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  float x = delta_.x * t;
  Vec2 cur = target_->getPosition();
  start_ += cur - previous_;
  Vec2 p = start_ + Vec2{x, y};
  target_->setPosition(p);
  previous_ = p;
}
std::shared_ptr<JumpTo> JumpTo::create(float d, Vec2 to, float h, int j) { return make<JumpTo>(d, to, h, j); }
std::shared_ptr<Action> JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }
std::shared_ptr<Action> JumpTo::reverse() const { return nullptr; }
void JumpTo::startWithTarget(Node* t) {
  JumpBy::startWithTarget(t);
  // Has to follow the base call, which captures the start position; delta_ is then recomputed from
  // the node's place each time the action starts.
  delta_ = end_ - t->getPosition();
}

std::shared_ptr<BezierBy> BezierBy::create(float d, const BezierConfig& c) { return make<BezierBy>(d, c); }
std::shared_ptr<Action> BezierBy::clone() const { return create(duration_, config_); }
// Runs the same curve backwards by swapping the control points and measuring them from the old
// end. On one axis, points 10 and 20 with end 30 become -10 and -20 with end -30.
std::shared_ptr<Action> BezierBy::reverse() const {
  BezierConfig r;
  r.controlPoint1 = config_.controlPoint2 - config_.endPosition;
  r.controlPoint2 = config_.controlPoint1 - config_.endPosition;
  r.endPosition = -config_.endPosition;
  return create(duration_, r);
}
void BezierBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  start_ = previous_ = t->getPosition();
}
void BezierBy::update(float t) {
  if (!target_) return;
  float x = bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
  float y = bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
  Vec2 cur = target_->getPosition();
  start_ += cur - previous_;
  Vec2 p = start_ + Vec2{x, y};
  target_->setPosition(p);
  previous_ = p;
}
std::shared_ptr<BezierTo> BezierTo::create(float d, const BezierConfig& c) { return make<BezierTo>(d, c); }
std::shared_ptr<Action> BezierTo::clone() const { return create(duration_, toConfig_); }
std::shared_ptr<Action> BezierTo::reverse() const { return nullptr; }
// toConfig_ keeps the absolute points and config_ gets them relative to the current position.
// Keeping both lets clone copy the original points and lets a restart from another place compute
// fresh offsets.
void BezierTo::startWithTarget(Node* t) {
  BezierBy::startWithTarget(t);
  Vec2 s = t->getPosition();
  config_.controlPoint1 = toConfig_.controlPoint1 - s;
  config_.controlPoint2 = toConfig_.controlPoint2 - s;
  config_.endPosition = toConfig_.endPosition - s;
}

// --- scale and rotation

std::shared_ptr<ScaleTo> ScaleTo::create(float d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }
std::shared_ptr<Action> ScaleTo::clone() const { return create(duration_, endX_, endY_); }
std::shared_ptr<Action> ScaleTo::reverse() const { return nullptr; }
void ScaleTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  startX_ = t->getScaleX();
  startY_ = t->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(startX_ + deltaX_ * t);
  target_->setScaleY(startY_ + deltaY_ * t);
}
std::shared_ptr<ScaleBy> ScaleBy::create(float d, float sx, float sy) { return make<ScaleBy>(d, sx, sy); }
std::shared_ptr<Action> ScaleBy::clone() const { return create(duration_, endX_, endY_); }
std::shared_ptr<Action> ScaleBy::reverse() const {
  // A factor of 0 loses the original scale and has no reciprocal, so there is no reverse.
  if (endX_ == 0 || endY_ == 0) return nullptr;
  return create(duration_, 1 / endX_, 1 / endY_);
}
// Here endX_ and endY_ are factors, not final scales: starting at 1.5 with factor 2 gives a delta
// of 1.5 and ends at 3.
void ScaleBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  startX_ = t->getScaleX();
  startY_ = t->getScaleY();
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
}

std::shared_ptr<RotateTo> RotateTo::create(float d, float deg) { return make<RotateTo>(d, deg); }
std::shared_ptr<Action> RotateTo::clone() const { return create(duration_, end_); }
std::shared_ptr<Action> RotateTo::reverse() const { return nullptr; }
void RotateTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  start_ = t->getRotation();
  // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
  // node finishes at 370: the same direction as 10, but not the same number. Code that compares
  // getRotation afterwards must allow for whole turns.
  float diff = std::fmod(end_ - start_, 360.f);
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  delta_ = diff;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}
std::shared_ptr<RotateBy> RotateBy::create(float d, float deg) { return make<RotateBy>(d, deg); }
std::shared_ptr<Action> RotateBy::clone() const { return create(duration_, delta_); }
std::shared_ptr<Action> RotateBy::reverse() const { return create(duration_, -delta_); }
// Unlike RotateTo, the angle is not shortened, so a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  start_ = t->getRotation();
}
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

std::shared_ptr<OrbitCamera> OrbitCamera::create(float d, float r, float dr, float az, float daz, float ax, float dax) {
  return make<OrbitCamera>(d, r, dr, az, daz, ax, dax);
}
std::shared_ptr<Action> OrbitCamera::clone() const {
  return create(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}
// Starts from the values the forward orbit ends at and negates the changes, so it retraces the
// same angles.
std::shared_ptr<Action> OrbitCamera::reverse() const {
  return create(duration_, radius_ + deltaRadius_, -deltaRadius_, angleZ_ + deltaAngleZ_, -deltaAngleZ_,
                angleX_ + deltaAngleX_, -deltaAngleX_);
}
// Divides the current scale by the cosine of the start angle so that the first frame doesn't jump:
// at 60 degrees a scale of 0.5 gives a base of 1. Near 90 degrees the cosine is almost 0, so the
// current scale is used undivided.
void OrbitCamera::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  // the node's current scale is its face-on scale at angle angleZ
  float c = std::cos(angleZ_ * kPi / 180.f);
  baseScaleX_ = std::fabs(c) > 1e-4f ? t->getScaleX() / c : t->getScaleX();
}
void OrbitCamera::update(float t) {
  if (!target_) return;
  float a = (angleZ_ + deltaAngleZ_ * t) * kPi / 180.f;
  float c = std::cos(a);
  // In float, the cosine of 90 degrees is a tiny nonzero number; this makes the edge-on node
  // exactly zero wide. Beyond 90 degrees the cosine is negative and the node appears mirrored.
  if (std::fabs(c) < 1e-6f) c = 0;
  target_->setScaleX(baseScaleX_ * c);
}

// --- opacity and colour

std::shared_ptr<FadeTo> FadeTo::create(float d, uint8_t o) { return make<FadeTo>(d, o); }
std::shared_ptr<Action> FadeTo::clone() const { return create(duration_, to_); }
std::shared_ptr<Action> FadeTo::reverse() const { return nullptr; }
void FadeTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  from_ = t->getOpacity();
}
void FadeTo::update(float t) {
  // Blends in float from the captured opacity, because the difference can be negative and the
  // steps fractional.
  if (target_) target_->setOpacity(clampByte(from_ + (static_cast<float>(to_) - from_) * t));
}
std::shared_ptr<FadeIn> FadeIn::create(float d) { return make<FadeIn>(d); }
std::shared_ptr<Action> FadeIn::clone() const { return create(duration_); }
std::shared_ptr<Action> FadeIn::reverse() const { return FadeOut::create(duration_); }
std::shared_ptr<FadeOut> FadeOut::create(float d) { return make<FadeOut>(d); }
std::shared_ptr<Action> FadeOut::clone() const { return create(duration_); }
std::shared_ptr<Action> FadeOut::reverse() const { return FadeIn::create(duration_); }

std::shared_ptr<FadeBy> FadeBy::create(float d, int delta) { return make<FadeBy>(d, delta); }
std::shared_ptr<Action> FadeBy::clone() const { return create(duration_, delta_); }
std::shared_ptr<Action> FadeBy::reverse() const { return create(duration_, -delta_); }
void FadeBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  from_ = t->getOpacity();
}
// The sum is clamped, so a fade and its reverse need not cancel: 200 plus 100 stops at 255, and
// the reverse then ends at 155.
void FadeBy::update(float t) {
  if (target_) target_->setOpacity(clampByte(from_ + static_cast<float>(delta_) * t));
}

std::shared_ptr<TintTo> TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) { return make<TintTo>(d, Color3B{r, g, b}); }
std::shared_ptr<Action> TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }
std::shared_ptr<Action> TintTo::reverse() const { return nullptr; }
void TintTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  from_ = t->getColor();
}
void TintTo::update(float t) {
  if (!target_) return;
  // Each channel is blended on its own; from 200 to 100 at t = 0.25 gives 175.
  auto mix = [t](uint8_t a, uint8_t b) { return clampByte(a + (static_cast<float>(b) - a) * t); };
  target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}
std::shared_ptr<TintBy> TintBy::create(float d, int r, int g, int b) { return make<TintBy>(d, r, g, b); }
std::shared_ptr<Action> TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
std::shared_ptr<Action> TintBy::reverse() const { return create(duration_, -dr_, -dg_, -db_); }
void TintBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  from_ = t->getColor();
}
void TintBy::update(float t) {
  if (!target_) return;
  // d is a signed change, so the sum can leave the byte range, and clampByte holds it at the
  // nearest end.
  auto add = [t](uint8_t a, int d) { return clampByte(a + d * t); };
  target_->setColor({add(from_.r, dr_), add(from_.g, dg_), add(from_.b, db_)});
}

// --- timing and composition

std::shared_ptr<DelayTime> DelayTime::create(float d) { return make<DelayTime>(d); }
std::shared_ptr<Action> DelayTime::clone() const { return create(duration_); }
std::shared_ptr<Action> DelayTime::reverse() const { return create(duration_); }

// Null entries are dropped, so the other methods can use every child unchecked. ends_ holds the
// running sum of durations: children of 1, 0 and 2 seconds give 1, 1 and 3.
Sequence::Sequence(std::vector<ActionPtr> a) : actions_(std::move(a)) {
  std::erase(actions_, nullptr);
  float sum = 0;
  for (auto& x : actions_) ends_.push_back(sum += x->getDuration());
  duration_ = sum > kTinyDuration ? sum : 0;
}
std::shared_ptr<Sequence> Sequence::create(std::vector<ActionPtr> a) { return make<Sequence>(std::move(a)); }
std::shared_ptr<Action> Sequence::clone() const {
  std::vector<ActionPtr> c;
  for (auto& a : actions_) c.push_back(a->cloneFinite());
  return create(std::move(c));
}
// Reverses each child and their order. If one child has no finite reverse the whole result is
// null, never a partly reversed sequence.
std::shared_ptr<Action> Sequence::reverse() const {
  std::vector<ActionPtr> r;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    auto rv = std::dynamic_pointer_cast<FiniteTimeAction>((*it)->reverse());
    if (!rv) return nullptr;
    r.push_back(rv);
  }
  return create(std::move(r));
}
// Starts no child. Each one is started in update when its turn comes, so a relative action
// captures the state its predecessors left behind.
void Sequence::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  current_ = 0;
  currentStarted_ = false;
}
// Only a child that has been started and not yet finished needs stopping here; update has already
// stopped the earlier ones.
void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}
void Sequence::update(float t) {
  float time = std::clamp(t, 0.f, 1.f) * duration_;
  if (t >= 1) time = duration_;
  // One call may cross several children, and each crossed child still gets its start, final update
  // and stop. With ends 1, 1 and 3 and t = 0.5, time is 1.5: the first two complete and the third
  // is updated with (1.5 - 1) / 2 = 0.25.
  while (target_ && current_ < actions_.size()) {
    // A shared copy keeps the child alive even if running it causes this sequence to be dropped.
    auto a = actions_[current_];
    float begin = current_ == 0 ? 0 : ends_[current_ - 1];
    if (!currentStarted_) {
      a->startWithTarget(target_);
      currentStarted_ = true;
    }
    bool last = current_ + 1 == actions_.size();
    if (time >= ends_[current_] || (last && t >= 1)) {
      a->update(1.f);
      if (!target_) return;  // the step stopped us (e.g. a call-function stopped the node's actions)
      a->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    float d = a->getDuration();
    a->update(d > 0 ? (time - begin) / d : 1.f);
    return;
  }
}

// The duration is that of the longest child. finished_ has one flag per remaining child, so nulls
// must be erased before it is sized.
Spawn::Spawn(std::vector<ActionPtr> a) : actions_(std::move(a)) {
  std::erase(actions_, nullptr);
  float m = 0;
  for (auto& x : actions_) m = std::max(m, x->getDuration());
  duration_ = m > kTinyDuration ? m : 0;
  finished_.assign(actions_.size(), false);
}
std::shared_ptr<Spawn> Spawn::create(std::vector<ActionPtr> a) { return make<Spawn>(std::move(a)); }
std::shared_ptr<Action> Spawn::clone() const {
  std::vector<ActionPtr> c;
  for (auto& a : actions_) c.push_back(a->cloneFinite());
  return create(std::move(c));
}
std::shared_ptr<Action> Spawn::reverse() const {
  std::vector<ActionPtr> r;
  for (auto& a : actions_) {
    auto rv = std::dynamic_pointer_cast<FiniteTimeAction>(a->reverse());
    if (!rv) return nullptr;
    r.push_back(rv);
  }
  return create(std::move(r));
}
void Spawn::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  finished_.assign(actions_.size(), false);
  for (auto& a : actions_) {
    // Starting one child may stop this action, in which case the rest must not start.
    if (!target_) return;
    a->startWithTarget(t);
  }
}
void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) {
      // Marked before the call, so a stop that re-enters here passes over this child.
      finished_[i] = true;
      actions_[i]->stop();
    }
  ActionInterval::stop();
}
void Spawn::update(float t) {
  float time = t * duration_;
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    auto a = actions_[i];
    float d = a->getDuration();
    // Shorter children end when their own time is reached; those as long as the whole end only at
    // t >= 1. With children of 1 and 4 seconds, t = 0.25 gives time 1: the first finishes and the
    // second is updated with 0.25.
    bool ends = t >= 1 || (d < duration_ && time >= d);
    if (ends) {
      a->update(1.f);
      if (!target_) return;
      finished_[i] = true;
      a->stop();
    } else {
      a->update(d > 0 ? time / d : 1.f);
    }
  }
}

Repeat::Repeat(ActionPtr a, unsigned n) : inner_(std::move(a)), times_(n) {
  float d = inner_ ? inner_->getDuration() * static_cast<float>(n) : 0;
  duration_ = d > kTinyDuration ? d : 0;
}
std::shared_ptr<Repeat> Repeat::create(ActionPtr inner, unsigned times) {
  // A zero-length delay stands in for a missing child, because clone, stop and update use inner_
  // without a null check.
  if (!inner) inner = DelayTime::create(0);
  return make<Repeat>(std::move(inner), times);
}
std::shared_ptr<Action> Repeat::clone() const { return create(inner_->cloneFinite(), times_); }
std::shared_ptr<Action> Repeat::reverse() const {
  auto r = std::dynamic_pointer_cast<FiniteTimeAction>(inner_->reverse());
  return r ? create(r, times_) : nullptr;
}
void Repeat::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  done_ = 0;
  if (times_ > 0) inner_->startWithTarget(t);
}
void Repeat::stop() {
  // With zero repeats, or once all rounds are done, the child isn't running and must not be
  // stopped again.
  if (done_ < times_) inner_->stop();
  ActionInterval::stop();
}
void Repeat::update(float t) {
  if (times_ == 0) return;
  // Progress counted in rounds, in double to keep the fraction accurate at high counts. Three
  // rounds at t = 0.5 give 1.5: one round completes and the second is updated with 0.5.
  double total = t >= 1 ? times_ : std::clamp(static_cast<double>(t), 0.0, 1.0) * times_;
  while (target_ && done_ < times_ && total >= done_ + 1.0) {
    inner_->update(1.f);
    if (!target_) return;
    inner_->stop();
    ++done_;
    // Restarts at once, so a relative child captures the values its last round ended on and the
    // rounds add up.
    if (done_ < times_) inner_->startWithTarget(target_);
  }
  if (target_ && done_ < times_) inner_->update(static_cast<float>(total - done_));
}

std::shared_ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
  if (!inner) inner = DelayTime::create(0);
  return make<RepeatForever>(std::move(inner));
}
std::shared_ptr<Action> RepeatForever::clone() const { return create(inner_->cloneFinite()); }
std::shared_ptr<Action> RepeatForever::reverse() const {
  auto r = std::dynamic_pointer_cast<FiniteTimeAction>(inner_->reverse());
  return r ? create(r) : nullptr;
}
void RepeatForever::startWithTarget(Node* t) {
  Action::startWithTarget(t);
  inner_->startWithTarget(t);
}
void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}
// Works on time rather than progress, since an endless action has no total duration to divide by.
void RepeatForever::step(float dt) {
  inner_->step(dt);
  // Carry the time past the end into the next round; a long step plays every round it covers.
  while (target_ && inner_->isDone()) {
    auto* iv = dynamic_cast<ActionInterval*>(inner_.get());
    // Time beyond the end of the round: a 1 second child stepped by 2.5 leaves 1.5, which goes
    // into the restarted child. A child that is not an ActionInterval, or has no length, carries
    // nothing over.
    float over = iv && iv->getDuration() > 0 ? iv->getElapsed() - iv->getDuration() : 0;
    inner_->stop();
    if (!target_) return;
    inner_->startWithTarget(target_);
    // Without this a zero-length child, finished again as soon as it steps, would keep the loop
    // running forever. It gets one round per step instead.
    if (!(over > 0)) break;
    inner_->step(over);
  }
}

std::shared_ptr<Speed> Speed::create(std::shared_ptr<Action> inner, float speed) {
  if (!inner) inner = DelayTime::create(0);
  return make<Speed>(std::move(inner), speed);
}
std::shared_ptr<Action> Speed::clone() const { return create(inner_->clone(), speed_); }
// The child's reverse needs no cast to a finite action, because Speed accepts any kind of action.
std::shared_ptr<Action> Speed::reverse() const {
  auto r = inner_->reverse();
  return r ? create(r, speed_) : nullptr;
}
void Speed::startWithTarget(Node* t) {
  Action::startWithTarget(t);
  inner_->startWithTarget(t);
}
void Speed::stop() {
  inner_->stop();
  Action::stop();
}
// Speed 2 turns a step of 0.1 into 0.2. Negative speeds count as 0 and hold the child where it is;
// they don't play it backwards.
void Speed::step(float dt) { inner_->step(dt * std::max(speed_, 0.f)); }

// --- instants

std::shared_ptr<Show> Show::create() { return make<Show>(); }
std::shared_ptr<Action> Show::clone() const { return create(); }
std::shared_ptr<Action> Show::reverse() const { return Hide::create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
std::shared_ptr<Hide> Hide::create() { return make<Hide>(); }
std::shared_ptr<Action> Hide::clone() const { return create(); }
std::shared_ptr<Action> Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> f) {
  auto c = make<CallFunc>();
  c->f_ = std::move(f);
  return c;
}
std::shared_ptr<CallFunc> CallFunc::create(std::function<void(Node*)> f) {
  auto c = make<CallFunc>();
  c->fn_ = std::move(f);
  return c;
}
std::shared_ptr<Action> CallFunc::clone() const {
  auto c = make<CallFunc>();
  c->f_ = f_;
  c->fn_ = fn_;
  return c;
}
std::shared_ptr<Action> CallFunc::reverse() const { return clone(); }
void CallFunc::update(float) {
  // Read before the call, because the function may stop this action and clear target_ while it
  // runs.
  Node* n = target_;
  // copies: the function may drop this action (and itself) while it runs
  if (f_) {
    auto f = f_;
    guarded("call-function", {}, [&] { f(); });
  } else if (fn_) {
    auto f = fn_;
    guarded("call-function", {}, [&] { f(n); });
  }
}

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) {
  auto r = make<RemoveSelf>();
  r->cleanup_ = cleanup;
  return r;
}
std::shared_ptr<Action> RemoveSelf::clone() const { return create(cleanup_); }
std::shared_ptr<Action> RemoveSelf::reverse() const { return nullptr; }
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParent(cleanup_);
}

// --- easing

float easeValue(EaseKind k, float t, float rate) {
  constexpr float s = 1.70158f;
  // Four parabolas joined where each reaches 1, the first join being at x = 1 / 2.75. Between
  // joins the value drops to 0.75, 0.9375 and 0.984375, so the bounces get smaller.
  auto bounceOut = [](float x) {
    if (x < 1 / 2.75f) return 7.5625f * x * x;
    if (x < 2 / 2.75f) { x -= 1.5f / 2.75f; return 7.5625f * x * x + 0.75f; }
    if (x < 2.5f / 2.75f) { x -= 2.25f / 2.75f; return 7.5625f * x * x + 0.9375f; }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
  };
  float r = rate > 0 ? rate : 2.f;
  float p = rate > 0 ? rate : 0.3f;
  switch (k) {
    case EaseKind::In: return std::pow(t, r);
    case EaseKind::Out: return std::pow(t, 1 / r);
    case EaseKind::InOut: {
      float x = t * 2;
      // The halves meet at 0.5. With exponent 2, t = 0.25 gives x = 0.5 and a result of 0.125.
      return x < 1 ? 0.5f * std::pow(x, r) : 1 - 0.5f * std::pow(2 - x, r);
    }
    case EaseKind::SineIn: return t >= 1 ? 1.f : 1 - std::cos(t * kPi / 2);
    case EaseKind::SineOut: return std::sin(t * kPi / 2);
    case EaseKind::SineInOut: return t >= 1 ? 1.f : -0.5f * (std::cos(kPi * t) - 1);
    case EaseKind::QuadIn: return t * t;
    case EaseKind::QuadOut: return -t * (t - 2);
    case EaseKind::QuadInOut: {
      float x = t * 2;
      if (x < 1) return 0.5f * x * x;
      x -= 1;
      return -0.5f * (x * (x - 2) - 1);
    }
    // The ends are set by hand because the formula misses 0: at t = 0 it gives 2 to the power -10,
    // about 0.001, which would show as a small jump at the start.
    case EaseKind::ExponentialIn: return t <= 0 ? 0.f : t >= 1 ? 1.f : std::pow(2.f, 10 * (t - 1));
    case EaseKind::ExponentialOut: return t >= 1 ? 1.f : t <= 0 ? 0.f : 1 - std::pow(2.f, -10 * t);
    case EaseKind::ExponentialInOut: {
      if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
      float x = t * 2;
      return x < 1 ? 0.5f * std::pow(2.f, 10 * (x - 1)) : 0.5f * (2 - std::pow(2.f, -10 * (x - 1)));
    }
    case EaseKind::BackIn: return t * t * ((s + 1) * t - s);
    case EaseKind::BackOut: { float x = t - 1; return x * x * ((s + 1) * x + s) + 1; }
    case EaseKind::BackInOut: {
      constexpr float s2 = s * 1.525f;
      float x = t * 2;
      if (x < 1) return x * x * ((s2 + 1) * x - s2) / 2;
      x -= 2;
      return x * x * ((s2 + 1) * x + s2) / 2 + 1;
    }
    case EaseKind::ElasticIn: {
      if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
      float x = t - 1;
      return -std::pow(2.f, 10 * x) * std::sin((x - p / 4) * kPi * 2 / p);
    }
    case EaseKind::ElasticOut:
      if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
      return std::pow(2.f, -10 * t) * std::sin((t - p / 4) * kPi * 2 / p) + 1;
    case EaseKind::ElasticInOut: {
      if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
      float q = rate > 0 ? rate : 0.3f * 1.5f;
      float x = t * 2 - 1;
      if (x < 0) return -0.5f * std::pow(2.f, 10 * x) * std::sin((x - q / 4) * kPi * 2 / q);
      return std::pow(2.f, -10 * x) * std::sin((x - q / 4) * kPi * 2 / q) * 0.5f + 1;
    }
    // BounceOut turned round in both time and value, so the small bounces come first.
    case EaseKind::BounceIn: return 1 - bounceOut(1 - t);
    case EaseKind::BounceOut: return bounceOut(t);
    case EaseKind::BounceInOut:
      return t < 0.5f ? (1 - bounceOut(1 - t * 2)) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f;
  }
  return t;
}

namespace {
// A reversed child also needs its curve turned round in time. QuadIn, t * t, becomes 1 - (1 - t) *
// (1 - t), which is QuadOut.
EaseKind opposite(EaseKind k) {
  switch (k) {
    case EaseKind::In: return EaseKind::Out;
    case EaseKind::Out: return EaseKind::In;
    case EaseKind::SineIn: return EaseKind::SineOut;
    case EaseKind::SineOut: return EaseKind::SineIn;
    case EaseKind::QuadIn: return EaseKind::QuadOut;
    case EaseKind::QuadOut: return EaseKind::QuadIn;
    case EaseKind::ExponentialIn: return EaseKind::ExponentialOut;
    case EaseKind::ExponentialOut: return EaseKind::ExponentialIn;
    case EaseKind::BackIn: return EaseKind::BackOut;
    case EaseKind::BackOut: return EaseKind::BackIn;
    case EaseKind::ElasticIn: return EaseKind::ElasticOut;
    case EaseKind::ElasticOut: return EaseKind::ElasticIn;
    case EaseKind::BounceIn: return EaseKind::BounceOut;
    case EaseKind::BounceOut: return EaseKind::BounceIn;
    default: return k;  // in-out kinds are their own opposite
  }
}
}  // namespace

// Reads inner_ unchecked, so the child must not be null; create replaces a null with a zero-length
// delay.
ActionEase::ActionEase(EaseKind k, ActionPtr a, float rate) : kind_(k), inner_(std::move(a)), rate_(rate) {
  duration_ = inner_->getDuration();
}
std::shared_ptr<ActionEase> ActionEase::create(EaseKind k, ActionPtr inner, float rate) {
  if (!inner) inner = DelayTime::create(0);
  return make<ActionEase>(k, std::move(inner), rate);
}
std::shared_ptr<Action> ActionEase::clone() const { return create(kind_, inner_->cloneFinite(), rate_); }
std::shared_ptr<Action> ActionEase::reverse() const {
  auto r = std::dynamic_pointer_cast<FiniteTimeAction>(inner_->reverse());
  return r ? create(opposite(kind_), r, rate_) : nullptr;
}
void ActionEase::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  inner_->startWithTarget(t);
}
void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}
// The end is passed as exactly 1 whatever the curve yields, so that composite children see t >= 1
// and complete. The child's own step is not used; its progress comes only from here.
void ActionEase::update(float t) { inner_->update(t >= 1 ? 1.f : easeValue(kind_, t, rate_)); }

// --- manager

struct ActionManager::Element {
  Node* target = nullptr;
  std::weak_ptr<Node> weak;
  std::vector<std::shared_ptr<Action>> actions;  // null: removed
  bool paused = false, alive = true;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* t) const {
  auto it = index_.find(t);
  return it == index_.end() ? nullptr : it->second.get();
}

Action* ActionManager::addAction(std::shared_ptr<Action> action, Node* target, bool paused) {
  if (!action || !target) return nullptr;
  Element* e = find(target);
  // The paused argument counts only when the node has no element yet. An existing element keeps
  // its own paused state, and the new action follows it.
  if (!e) {
    auto el = std::make_shared<Element>();
    el->target = target;
    // weak_from_this is empty for a node that no shared_ptr owns, and update skips such an
    // element.
    el->weak = target->weak_from_this();
    el->paused = paused;
    index_[target] = el;
    elements_.push_back(el);
    e = el.get();
  }
  Action* raw = action.get();
  // Stored before it starts, so code run by startWithTarget can already find or remove it. The
  // returned raw pointer owns nothing and is valid only while someone still holds the action.
  e->actions.push_back(action);
  action->setOriginalTarget(target);
  action->startWithTarget(target);
  return raw;
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  auto drop = [&](Element& e) {
    for (auto& a : e.actions)
      if (a.get() == action) {
        // Emptying the slot first hides the action from lookups that stop might cause, while keep
        // holds it alive until stop returns. compact may then free the element, so the lambda has
        // to return without touching it again.
        auto keep = std::move(a);
        keep->stop();
        if (!updating_) compact();
        return true;
      }
    return false;
  };
  // Tries the element of the original target first and scans the others only if that fails. action
  // is dereferenced here, so it must still be alive.
  if (Element* e = find(action->getOriginalTarget()); e && drop(*e)) return;
  for (auto& e : elements_)
    if (e->alive && drop(*e)) return;
}

// Removes only the first match, in the order added; removeAllActionsByTag takes all of them.
void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Element* e = find(target))
    for (auto& a : e->actions)
      if (a && a->getTag() == tag) {
        auto keep = std::move(a);
        keep->stop();
        break;
      }
  if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (Element* e = find(target))
    for (auto& a : e->actions)
      if (a && a->getTag() == tag) {
        auto keep = std::move(a);
        keep->stop();
      }
  if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto it = index_.find(target);
  if (it == index_.end()) return;
  auto el = it->second;
  // The element leaves the index before anything is stopped, so an action added from a stop call
  // goes into a new element and isn't swept away with the old ones. alive = false also ends an
  // update loop that is partway through this node.
  index_.erase(it);
  el->alive = false;
  auto actions = std::move(el->actions);
  el->actions.clear();
  for (auto& a : actions)
    if (a) a->stop();
  if (!updating_) compact();
}

void ActionManager::removeAllActions() {
  // Targets are collected first because each removal may erase from elements_, which would
  // invalidate a loop over it.
  std::vector<Node*> targets;
  for (auto& e : elements_)
    if (e->alive) targets.push_back(e->target);
  for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (Element* e = find(target))
    for (auto& a : e->actions)
      if (a && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  size_t n = 0;
  if (Element* e = find(target))
    for (auto& a : e->actions) n += a != nullptr;
  return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (auto& e : elements_)
    if (e->alive)
      for (auto& a : e->actions) n += a != nullptr;
  return n;
}

// Does nothing for a node without actions, and the request isn't remembered. Actions added later
// follow the paused argument of addAction.
void ActionManager::pauseTarget(Node* target) {
  if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* e = find(target)) e->paused = false;
}

// Must not run during update, whose loops rely on stable positions. It erases null slots, then
// elements that are empty or no longer alive.
void ActionManager::compact() {
  for (auto& e : elements_)
    if (e->alive) std::erase(e->actions, nullptr);
  std::erase_if(elements_, [this](const std::shared_ptr<Element>& e) {
    if (e->alive && e->actions.empty()) {
      // Only an element still alive may erase its index entry. For a dead one, the same target may
      // already map to a newer element.
      index_.erase(e->target);
      e->alive = false;
    }
    return !e->alive;
  });
}

void ActionManager::update(float dt) {
  // A nested call leaves the flag and the cleanup to the outermost one, whose loops still need the
  // slots in place.
  bool outer = !updating_;
  updating_ = true;
  // Elements added during this pass lie beyond n and get their first step in the next pass.
  const size_t n = elements_.size();
  for (size_t i = 0; i < n && i < elements_.size(); ++i) {
    std::shared_ptr<Element> e = elements_[i];
    if (!e->alive || e->paused) continue;
    std::shared_ptr<Node> node = e->weak.lock();  // alive until its actions are done with
    if (!node) continue;
    const size_t count = e->actions.size();  // actions added now start with the next step
    // Conditions are checked again for each action, because the previous one may have paused the
    // node or removed all its actions.
    for (size_t j = 0; j < count && j < e->actions.size() && e->alive && !e->paused; ++j) {
      std::shared_ptr<Action> a = e->actions[j];
      if (!a) continue;
      bool ok = guarded("action on node", node->getName(), [&] { a->step(dt); });
      // The slot is compared again because the action may have removed itself while stepping, and
      // has then been stopped already. An action whose guarded step reports failure is dropped
      // just like a finished one, so it won't fail again on the next frame.
      if (j < e->actions.size() && e->actions[j] == a && (!ok || a->isDone())) {
        e->actions[j] = nullptr;
        a->stop();
      }
    }
  }
  if (outer) {
    updating_ = false;
    compact();
  }
}

}  // namespace tw
