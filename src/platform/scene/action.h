// Timed changes of a node (move, scale, fade, sequences, easing ...) and the ActionManager that
// steps them once per frame under the global time scale. Actions are shared_ptr values made by
// Kind::create(...); an action runs on one node at a time (clone() to reuse one).
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"

namespace tw {

// Builds timed node changes as a tree of actions driven by one manager. ActionManager keeps the
// running actions grouped by target and advances them through step(dt). An interval turns the
// elapsed time into a progress value and hands it to update(t), where each kind applies its
// effect. Composites and easings hold inner actions and pass start, progress and stop on to them.
// An action has to be given its target by startWithTarget before it is stepped, because the kinds
// that depend on the node's current state take their start values there.
class Node;

// The base class is a finished no-op: a subclass that overrides neither isDone() nor step() counts
// as done from the outset. Both node pointers are raw and non-owning, so an action does not keep
// its node alive.
class Action {
 public:
  // This is the tag an action carries until setTag() is called, so untagged actions all share it
  // and a search for it cannot tell them apart.
  static constexpr int kInvalidTag = -1;
  virtual ~Action() = default;
  virtual std::shared_ptr<Action> clone() const = 0;
  // The opposite action, or null where none is meaningful (To-actions, CallFunc ...).
  virtual std::shared_ptr<Action> reverse() const { return nullptr; }
  // The base only records the target. It leaves original_ alone, and so does stop(), so
  // getOriginalTarget() still answers after target_ has been cleared.
  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const { return true; }
  // Advances by dt seconds.
  virtual void step(float dt) {}
  // Applies progress t (0 start, 1 end; easing may leave this range).
  virtual void update(float t) {}
  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return original_; }
  void setOriginalTarget(Node* n) { original_ = n; }
  int getTag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

 protected:
  Node* target_ = nullptr;
  Node* original_ = nullptr;
  int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  // clone() returns the base pointer type, so composites that need an ActionPtr copy come through
  // here. The cast is unchecked: it relies on a finite action's clone() also being a
  // FiniteTimeAction.
  std::shared_ptr<FiniteTimeAction> cloneFinite() const {
    return std::static_pointer_cast<FiniteTimeAction>(clone());
  }

 protected:
  float duration_ = 0;
};
using ActionPtr = std::shared_ptr<FiniteTimeAction>;

// Happens at once on its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  // Clearing done_ lets the same object fire again when it is restarted, for example on each round
  // of a repeat.
  void startWithTarget(Node* t) override { Action::startWithTarget(t); done_ = false; }
  bool isDone() const override { return done_; }
  // The time step is ignored and update() gets full progress at once. done_ is set only after
  // update() returns, so an update() that throws leaves the action not done.
  void step(float) override { update(1.f); done_ = true; }

 private:
  bool done_ = false;
};

// Runs over a duration; step() turns elapsed time into update(elapsed / duration).
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* t) override;
  // The started_ test matters for a zero duration: elapsed_ 0 >= duration_ 0 already holds on a
  // new object, and without the flag the action would count as done before it had run.
  bool isDone() const override { return elapsed_ >= duration_ && started_; }
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(float d = 0);
  float elapsed_ = 0;
  bool started_ = false;
};

// The macro ends with public access still in force, so the create() that follows it in each class
// is public. The constructors therefore need their own protected: label, which leaves create() as
// the way for outside code to make an action.
#define TW_ACTION_COMMON(Kind)                                                  \
 public:                                                                        \
  std::shared_ptr<Action> clone() const override;                               \
  std::shared_ptr<Action> reverse() const override;

// --- position
class MoveBy : public ActionInterval {
  TW_ACTION_COMMON(MoveBy)
  static std::shared_ptr<MoveBy> create(float d, Vec2 delta);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
  Vec2 delta_, start_, previous_;
};
// The base delta is built as {} because the distance depends on where the node stands when the
// action starts. update() is inherited from MoveBy and works on that delta, while end_ keeps the
// requested position unchanged for clones and restarts.
class MoveTo : public MoveBy {
  TW_ACTION_COMMON(MoveTo)
  static std::shared_ptr<MoveTo> create(float d, Vec2 to);
  void startWithTarget(Node* t) override;
 protected:
  MoveTo(float d, Vec2 to) : MoveBy(d, {}), end_(to) {}
  Vec2 end_;
};
class JumpBy : public ActionInterval {
  TW_ACTION_COMMON(JumpBy)
  static std::shared_ptr<JumpBy> create(float d, Vec2 delta, float height, int jumps);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  JumpBy(float d, Vec2 delta, float h, int j) : ActionInterval(d), delta_(delta), height_(h), jumps_(j) {}
  Vec2 delta_, start_, previous_;
  float height_;
  int jumps_;
};
// As with MoveTo, the jump distance is unknown until the start, so the base gets an empty delta
// and end_ holds the destination. Height and jump count go to JumpBy as given.
class JumpTo : public JumpBy {
  TW_ACTION_COMMON(JumpTo)
  static std::shared_ptr<JumpTo> create(float d, Vec2 to, float height, int jumps);
  void startWithTarget(Node* t) override;
 protected:
  JumpTo(float d, Vec2 to, float h, int j) : JumpBy(d, {}, h, j), end_(to) {}
  Vec2 end_;
};
// The same struct serves both curve kinds: BezierBy reads the points as offsets from the start,
// BezierTo is given them as positions.
struct BezierConfig { Vec2 controlPoint1, controlPoint2, endPosition; };
class BezierBy : public ActionInterval {
  TW_ACTION_COMMON(BezierBy)
  static std::shared_ptr<BezierBy> create(float d, const BezierConfig& c);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  BezierBy(float d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
  BezierConfig config_;
  Vec2 start_, previous_;
};
class BezierTo : public BezierBy {
  TW_ACTION_COMMON(BezierTo)
  static std::shared_ptr<BezierTo> create(float d, const BezierConfig& c);
  void startWithTarget(Node* t) override;
 protected:
  BezierTo(float d, const BezierConfig& c) : BezierBy(d, c), toConfig_(c) {}
  // This second copy keeps the points as the caller gave them, apart from the inherited config_
  // that BezierBy's update() uses. A restart from another place can then work from the original
  // values.
  BezierConfig toConfig_;
};

// --- scale and rotation
class ScaleTo : public ActionInterval {
  TW_ACTION_COMMON(ScaleTo)
  static std::shared_ptr<ScaleTo> create(float d, float s) { return create(d, s, s); }
  static std::shared_ptr<ScaleTo> create(float d, float sx, float sy);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
  float endX_, endY_, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};
// The factors travel through ScaleTo's constructor into endX_ and endY_, so on a new ScaleBy those
// fields hold multipliers and not final scales. Keep this in mind when reading them before the
// start.
class ScaleBy : public ScaleTo {
  TW_ACTION_COMMON(ScaleBy)
  static std::shared_ptr<ScaleBy> create(float d, float s) { return create(d, s, s); }
  static std::shared_ptr<ScaleBy> create(float d, float sx, float sy);
  void startWithTarget(Node* t) override;
 protected:
  ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy) {}
};
// The signed turn is known only once the start angle is, so delta_ begins at 0. Going from 350 to
// 10 degrees, the short way is +20 and not -340.
class RotateTo : public ActionInterval {
  TW_ACTION_COMMON(RotateTo)
  // Turns the short way round to the angle (degrees).
  static std::shared_ptr<RotateTo> create(float d, float deg);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
  float end_, start_ = 0, delta_ = 0;
};
// The amount is kept as given, sign included, and is not shortened: 350 means nearly a full turn
// forwards, where RotateTo would go back 10 from an angle of 0.
class RotateBy : public ActionInterval {
  TW_ACTION_COMMON(RotateBy)
  static std::shared_ptr<RotateBy> create(float d, float deltaDeg);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
  float delta_, start_ = 0;
};
// A card flip seen by an orbiting camera, done with scale: scaleX = start scaleX * cos(angle),
// the angle going from angleZ to angleZ + deltaAngleZ degrees. Radius and the X angles are
// accepted for the familiar argument list and have no effect.
class OrbitCamera : public ActionInterval {
  TW_ACTION_COMMON(OrbitCamera)
  static std::shared_ptr<OrbitCamera> create(float d, float radius, float deltaRadius, float angleZ,
                                             float deltaAngleZ, float angleX = 0, float deltaAngleX = 0);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  OrbitCamera(float d, float r, float dr, float az, float daz, float ax, float dax)
      : ActionInterval(d), radius_(r), deltaRadius_(dr), angleZ_(az), deltaAngleZ_(daz), angleX_(ax), deltaAngleX_(dax) {}
  // baseScaleX_ is the start scaleX in the formula above. With it at 1, angleZ 0 and deltaAngleZ
  // 180, t = 0.5 gives cos(90) = 0, the card edge-on, and t = 1 gives -1, the mirrored side.
  float radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_, baseScaleX_ = 1;
};

// --- opacity and colour
class FadeTo : public ActionInterval {
  TW_ACTION_COMMON(FadeTo)
  static std::shared_ptr<FadeTo> create(float d, uint8_t opacity);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  FadeTo(float d, uint8_t o) : ActionInterval(d), to_(o) {}
  uint8_t to_, from_ = 255;
};
// There is no startWithTarget override, so this behaves as a FadeTo to 255 and does not first make
// the node transparent. A caller who wants a full fade has to set the opacity to 0 beforehand.
class FadeIn : public FadeTo {
  TW_ACTION_COMMON(FadeIn)
  static std::shared_ptr<FadeIn> create(float d);
 protected:
  explicit FadeIn(float d) : FadeTo(d, 255) {}
};
class FadeOut : public FadeTo {
  TW_ACTION_COMMON(FadeOut)
  static std::shared_ptr<FadeOut> create(float d);
 protected:
  explicit FadeOut(float d) : FadeTo(d, 0) {}
};
// Changes the opacity by a signed amount, clamped to 0..255 on the way.
class FadeBy : public ActionInterval {
  TW_ACTION_COMMON(FadeBy)
  static std::shared_ptr<FadeBy> create(float d, int deltaOpacity);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  FadeBy(float d, int delta) : ActionInterval(d), delta_(delta) {}
  // A plain int, because the change may be negative, which the uint8_t used by FadeTo could not
  // hold.
  int delta_;
  float from_ = 0;
};
class TintTo : public ActionInterval {
  TW_ACTION_COMMON(TintTo)
  static std::shared_ptr<TintTo> create(float d, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  TintTo(float d, Color3B c) : ActionInterval(d), to_(c) {}
  Color3B to_, from_;
};
class TintBy : public ActionInterval {
  TW_ACTION_COMMON(TintBy)
  static std::shared_ptr<TintBy> create(float d, int dr, int dg, int db);
  void startWithTarget(Node* t) override;
  void update(float t) override;
 protected:
  TintBy(float d, int r, int g, int b) : ActionInterval(d), dr_(r), dg_(g), db_(b) {}
  // Signed per-channel changes, kept apart from from_ because a Color3B describes a colour and not
  // a difference between two.
  int dr_, dg_, db_;
  Color3B from_;
};

// --- timing and composition
class DelayTime : public ActionInterval {
  TW_ACTION_COMMON(DelayTime)
  static std::shared_ptr<DelayTime> create(float d);
 protected:
  // With no update() of its own it inherits the empty one from Action, so only the time counting
  // of ActionInterval remains.
  explicit DelayTime(float d) : ActionInterval(d) {}
};
// Runs its actions one after another; a long step completes every action it crosses, in order.
class Sequence : public ActionInterval {
  TW_ACTION_COMMON(Sequence)
  static std::shared_ptr<Sequence> create(std::vector<ActionPtr> actions);
  // Accepts any mix of finite action types and converts each to ActionPtr. RepeatForever and Speed
  // do not derive from FiniteTimeAction, so passing one fails to compile.
  template <class... A> static std::shared_ptr<Sequence> create(std::shared_ptr<A>... a) {
    return create(std::vector<ActionPtr>{std::static_pointer_cast<FiniteTimeAction>(a)...});
  }
  void startWithTarget(Node* t) override;
  // Each inner action has its own target_, which the base stop() does not reach, so a composite
  // must pass the stop on or an inner action would keep pointing at the node.
  void stop() override;
  void update(float t) override;
 protected:
  explicit Sequence(std::vector<ActionPtr> a);
  std::vector<ActionPtr> actions_;
  // Durations 1, 0 and 2 give 1, 1 and 3. An instant shares its end time with the action before
  // it, so time alone cannot say which one is due; current_ keeps the order.
  std::vector<float> ends_;  // cumulative end times
  size_t current_ = 0;
  // The index cannot tell whether the action at current_ has been started yet. Each one should
  // start only when its turn comes, since it takes its start values from what the earlier ones
  // left on the node.
  bool currentStarted_ = false;
};
// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  TW_ACTION_COMMON(Spawn)
  static std::shared_ptr<Spawn> create(std::vector<ActionPtr> actions);
  template <class... A> static std::shared_ptr<Spawn> create(std::shared_ptr<A>... a) {
    return create(std::vector<ActionPtr>{std::static_pointer_cast<FiniteTimeAction>(a)...});
  }
  void startWithTarget(Node* t) override;
  void stop() override;
  void update(float t) override;
 protected:
  explicit Spawn(std::vector<ActionPtr> a);
  std::vector<ActionPtr> actions_;
  // One flag per entry of actions_, at the same index, because shorter actions end before the
  // Spawn does. With lengths 1 and 3, the first is complete at t = 1/3 while the second runs on.
  std::vector<bool> finished_;
};
class Repeat : public ActionInterval {
  TW_ACTION_COMMON(Repeat)
  static std::shared_ptr<Repeat> create(ActionPtr inner, unsigned times);
  void startWithTarget(Node* t) override;
  void stop() override;
  void update(float t) override;
  // Replaces the elapsed-time test with a count of finished rounds. With times_ at 0 the test 0 >=
  // 0 holds at once, so the action is done before any round.
  bool isDone() const override { return done_ >= times_; }
 protected:
  Repeat(ActionPtr a, unsigned n);
  ActionPtr inner_;
  unsigned times_, done_ = 0;
};
// Derives from Action directly because an endless action has no duration. It therefore cannot be
// placed in a Sequence, Spawn or easing, and since isDone() stays false it runs until it is
// removed.
class RepeatForever : public Action {
 public:
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<Action> reverse() const override;
  static std::shared_ptr<RepeatForever> create(ActionPtr inner);
  void startWithTarget(Node* t) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
 protected:
  explicit RepeatForever(ActionPtr a) : inner_(std::move(a)) {}
  ActionPtr inner_;
};
// Plays an action at a multiple of its speed.
class Speed : public Action {
 public:
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<Action> reverse() const override;
  static std::shared_ptr<Speed> create(std::shared_ptr<Action> inner, float speed);
  void startWithTarget(Node* t) override;
  void stop() override;
  void step(float dt) override;
  // Completion is left entirely to the inner action, so inner_ must not be null. Any Action is
  // accepted, including a RepeatForever, in which case this is endless too.
  bool isDone() const override { return inner_->isDone(); }
  void setSpeed(float s) { speed_ = s; }
  float getSpeed() const { return speed_; }
 protected:
  Speed(std::shared_ptr<Action> a, float s) : inner_(std::move(a)), speed_(s) {}
  std::shared_ptr<Action> inner_;
  float speed_;
};

// --- instants
class Show : public ActionInstant {
  TW_ACTION_COMMON(Show)
  static std::shared_ptr<Show> create();
  void update(float) override;
};
class Hide : public ActionInstant {
  TW_ACTION_COMMON(Hide)
  static std::shared_ptr<Hide> create();
  void update(float) override;
};
// Calls a function (inside the error boundary, context "call-function").
class CallFunc : public ActionInstant {
  TW_ACTION_COMMON(CallFunc)
  static std::shared_ptr<CallFunc> create(std::function<void()> f);
  // The function gets the node the action runs on.
  static std::shared_ptr<CallFunc> create(std::function<void(Node*)> f);
  void update(float) override;
 protected:
  std::function<void()> f_;
  // The two slots match the two create() overloads. A lambda without parameters fits only the
  // first and one taking a Node* only the second, so the compiler picks the overload.
  std::function<void(Node*)> fn_;
};
// Removes its node from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
  TW_ACTION_COMMON(RemoveSelf)
  static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
  void update(float) override;
 protected:
  bool cleanup_ = true;
};

// --- easing: progress t of the inner action is replaced by f(t)
enum class EaseKind {
  In, Out, InOut,  // power `rate`
  SineIn, SineOut, SineInOut,
  QuadIn, QuadOut, QuadInOut,
  ExponentialIn, ExponentialOut, ExponentialInOut,
  BackIn, BackOut, BackInOut,
  ElasticIn, ElasticOut, ElasticInOut,  // `rate` is the period (0.3 by default)
  BounceIn, BounceOut, BounceInOut,
};
// Maps linear progress to eased progress. For In with rate 2, t = 0.5 gives 0.5^2 = 0.25. Back and
// Elastic kinds overshoot, so the result may lie outside 0..1 and update() methods have to cope
// with that.
float easeValue(EaseKind k, float t, float rate);
// Time is counted by the wrapper itself, through the step() and isDone() it inherits from
// ActionInterval; only the progress handed to inner_ is bent.
class ActionEase : public ActionInterval {
 public:
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<Action> reverse() const override;  // In <-> Out of the reversed inner action
  static std::shared_ptr<ActionEase> create(EaseKind k, ActionPtr inner, float rate = -1);
  void startWithTarget(Node* t) override;
  void stop() override;
  void update(float t) override;
  EaseKind kind() const { return kind_; }
 protected:
  ActionEase(EaseKind k, ActionPtr a, float rate);
  EaseKind kind_;
  ActionPtr inner_;
  float rate_;
};
// The generated names are mere holders of a static create(). The object made is an ActionEase, so
// code that needs to know the curve must ask kind() and cannot test for a type such as EaseSineIn.
// No rate is passed, so create() uses its default of -1.
#define TW_EASE(Name, Kind)                                                         \
  struct Name {                                                                     \
    static std::shared_ptr<ActionEase> create(ActionPtr a) { return ActionEase::create(EaseKind::Kind, std::move(a)); } \
  };
#define TW_EASE_RATE(Name, Kind)                                                    \
  struct Name {                                                                     \
    static std::shared_ptr<ActionEase> create(ActionPtr a, float rate) { return ActionEase::create(EaseKind::Kind, std::move(a), rate); } \
  };
TW_EASE_RATE(EaseIn, In) TW_EASE_RATE(EaseOut, Out) TW_EASE_RATE(EaseInOut, InOut)
TW_EASE(EaseSineIn, SineIn) TW_EASE(EaseSineOut, SineOut) TW_EASE(EaseSineInOut, SineInOut)
TW_EASE(EaseQuadraticActionIn, QuadIn) TW_EASE(EaseQuadraticActionOut, QuadOut) TW_EASE(EaseQuadraticActionInOut, QuadInOut)
TW_EASE(EaseExponentialIn, ExponentialIn) TW_EASE(EaseExponentialOut, ExponentialOut) TW_EASE(EaseExponentialInOut, ExponentialInOut)
TW_EASE(EaseBackIn, BackIn) TW_EASE(EaseBackOut, BackOut) TW_EASE(EaseBackInOut, BackInOut)
TW_EASE(EaseBounceIn, BounceIn) TW_EASE(EaseBounceOut, BounceOut) TW_EASE(EaseBounceInOut, BounceInOut)
struct EaseElasticIn { static std::shared_ptr<ActionEase> create(ActionPtr a, float period = 0.3f) { return ActionEase::create(EaseKind::ElasticIn, std::move(a), period); } };
// The elastic kinds are written out by hand because their period has a default value, which
// TW_EASE_RATE does not offer.
struct EaseElasticOut { static std::shared_ptr<ActionEase> create(ActionPtr a, float period = 0.3f) { return ActionEase::create(EaseKind::ElasticOut, std::move(a), period); } };
struct EaseElasticInOut { static std::shared_ptr<ActionEase> create(ActionPtr a, float period = 0.3f) { return ActionEase::create(EaseKind::ElasticInOut, std::move(a), period); } };
#undef TW_EASE
#undef TW_EASE_RATE

// Steps every running action once per frame. Actions of a paused target wait; a target that
// is destroyed drops its actions. An action that throws is reported and removed.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  // The returned pointer is a non-owning handle, useful for removeAction(). It must not be used
  // once the last shared_ptr to the action is gone.
  Action* addAction(std::shared_ptr<Action> action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void update(float dt);

 private:
  // Defined outside this header; shared_ptr allows the incomplete type in the members below.
  struct Element;
  Element* find(const Node* t) const;
  void compact();
  std::vector<std::shared_ptr<Element>> elements_;
  // Finds by node the same Element objects that elements_ holds for stepping, so both containers
  // must be kept in agreement. The key is a bare address: an entry must go when its node is
  // destroyed, or a new node at that address would inherit the old actions.
  std::unordered_map<const Node*, std::shared_ptr<Element>> index_;
  // Actions such as CallFunc and RemoveSelf can add or remove actions while update() is still
  // walking elements_. Erasing from the vector during that walk would invalidate its iterators, so
  // code that changes the containers has to respect this flag.
  bool updating_ = false;
};

}  // namespace tw
