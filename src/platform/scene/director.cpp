/*
 * Owns the scene stack and runs the program one frame at a time. Scene changes are queued in
 * pending_, except for a first scene given while idle. step runs posted tasks, frame hooks, timers
 * and actions, and then applyChanges works through the queue, so none of those callbacks has its
 * scene swapped while it runs. render and dispatch act on running_, the scene last entered through
 * setRunning.
 */
#include "platform/scene/director.h"

#include <cmath>

#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/scene/action.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/scene/graphics_backend.h"
#include "platform/scene/node.h"
#include "platform/scene/render_queue.h"
#include "platform/scene/scheduler.h"

namespace tw {

struct Director::Change {
  enum Kind { Replace, Push, Pop, PopToRoot } kind;
  std::shared_ptr<Scene> scene;
};

Director* Director::getInstance() {
  // Never destroyed: nodes that outlive main() still unregister from it safely.
  static Director* d = new Director();
  return d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::setFrameSize(float w, float h) {
  // Written as !(w > 0) so that NaN is refused too; the window-to-design conversion divides by
  // frame_, so both sides must stay positive.
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
  frame_ = {w, h};
}

Vec2 Director::convertToDesign(Vec2 px) const {
  // The y axis flips as it scales: with a 667 x 375 frame, pixel (100, 75) gives x = 100 * 1334 /
  // 667 = 200 and y = 750 - 75 * 750 / 375 = 600.
  return {px.x * kDesignWidth / frame_.width, kDesignHeight - px.y * kDesignHeight / frame_.height};
}

Vec2 Director::convertToWindow(Vec2 p) const {
  return {p.x * frame_.width / kDesignWidth, (kDesignHeight - p.y) * frame_.height / kDesignHeight};
}

void Director::setRunning(std::shared_ptr<Scene> s) {
  running_ = s;
  if (s) {
    s->onEnter();
    s->onEnterTransitionDidFinish();
  }
}

void Director::runWithScene(std::shared_ptr<Scene> s) {
  if (!s) return;
  if (!running_ && stack_.empty() && !stepping_ && pending_.empty()) {
    stack_.push_back(s);
    setRunning(std::move(s));
    return;
  }
  replaceScene(std::move(s));
}

void Director::replaceScene(std::shared_ptr<Scene> s) {
  if (s) pending_.push_back({Change::Replace, std::move(s)});
}

void Director::pushScene(std::shared_ptr<Scene> s) {
  if (s) pending_.push_back({Change::Push, std::move(s)});
}

void Director::popScene() { pending_.push_back({Change::Pop, nullptr}); }
void Director::popToRootScene() { pending_.push_back({Change::PopToRoot, nullptr}); }

void Director::applyChanges() {
  // Enter and exit handlers may ask for more changes; those run in this same pass, within bounds.
  for (int round = 0; round < 64 && !pending_.empty(); ++round) {
    // Taken off the queue before any handler runs, since handlers may append to pending_. Whatever
    // is left after 64 rounds waits for the next step.
    Change c = std::move(pending_.front());
    pending_.erase(pending_.begin());
    if (c.scene && std::find(stack_.begin(), stack_.end(), c.scene) != stack_.end()) {
      log("scene change ignored: the scene is already on the stack");
      continue;
    }
    dispatcher_->cancelAllTouches(running_.get());
    // Exits the top scene without popping it. The returned pointer holds the scene while its slot
    // is overwritten or popped. Scenes lower in the stack have already exited, so they skip the
    // exit handlers and get only the cleanup.
    auto leave = [this](bool doCleanup) {
      std::shared_ptr<Scene> old = stack_.back();
      if (old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
      }
      if (doCleanup) old->cleanup();
      return old;
    };
    switch (c.kind) {
      case Change::Replace:
        if (!stack_.empty()) {
          auto old = leave(true);
          stack_.back() = c.scene;
        } else {
          stack_.push_back(c.scene);
        }
        setRunning(c.scene);
        break;
      case Change::Push:
        // Without cleanup the covered scene keeps its timers, actions and listeners; onExit pauses
        // them, and entering it again after a pop resumes them.
        if (!stack_.empty()) leave(false);
        stack_.push_back(c.scene);
        setRunning(c.scene);
        break;
      case Change::Pop:
      case Change::PopToRoot: {
        if (stack_.size() <= 1) {
          log("popScene ignored: no scene below the running one");
          break;
        }
        // With three scenes, Pop keeps 2 and PopToRoot keeps 1; only the scene finally left on top
        // is entered.
        size_t keep = c.kind == Change::Pop ? stack_.size() - 1 : 1;
        while (stack_.size() > keep) {
          auto old = leave(true);
          stack_.pop_back();
        }
        setRunning(stack_.back());
        break;
      }
    }
  }
}

void Director::step(float dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  ++frames_;
  lastDt_ = dt;
  stepping_ = true;
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    // Swapping under the lock lets the tasks run unlocked: a task may call post() without
    // deadlock, and what it posts runs in the next step.
    tasks.swap(posted_);
  }
  for (auto& t : tasks)
    if (t) guarded("posted task", {}, [&] { t(); });
  // The copy shares its Hook objects with hooks_: a hook added by another hook waits for the next
  // step, and one removed by an earlier hook is found with an empty fn and skipped.
  auto hooks = hooks_;
  for (auto& h : hooks)
    if (h->fn) {
      auto fn = h->fn;
      guarded("frame hook", {}, [&] { fn(); });
    }
  std::erase_if(hooks_, [](auto& h) { return !h->fn; });
  float scaled = scheduler_->update(dt);
  actions_->update(scaled);
  stepping_ = false;
  applyChanges();
}

void Director::drawScene(RenderQueue& q) {
  q.setCullRect(Rect{getVisibleOrigin(), getVisibleSize()});
  if (auto s = running_) s->visit(q, AffineTransform::identity(), 0);
}

void Director::render(RenderQueue& q, GraphicsBackend& gfx) {
  gfx.beginFrame(clear_);
  q.setTexelExactPixelScale(gfx.texelExactPixelScale());
  drawScene(q);
  q.execute(gfx);
  gfx.endFrame();
}

void Director::dispatch(const InputEvent& e) {
  auto keep = running_;
  dispatcher_->dispatch(e, keep.get());
}

void Director::setTimeScale(float s) { scheduler_->setTimeScale(s); }
float Director::getTimeScale() const { return scheduler_->getTimeScale(); }

FrameHookHandle Director::addFrameHook(std::function<void()> hook) {
  if (!hook) return 0;
  auto h = std::make_shared<Hook>();
  h->id = nextHook_++;
  h->fn = std::move(hook);
  hooks_.push_back(h);
  return h->id;
}

void Director::removeFrameHook(FrameHookHandle id) {
  for (auto& h : hooks_)
    if (h->id == id) h->fn = nullptr;
  if (!stepping_) std::erase_if(hooks_, [](auto& h) { return !h->fn; });
}

void Director::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Director::reset() {
  // Silent: no exit or cleanup handlers run (they may refer to things already gone).
  pending_.clear();
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.clear();
  }
  hooks_.clear();
  // The managers are replaced before the scenes are released, because node destructors unregister
  // from whatever managers the director holds at that moment.
  scheduler_ = std::make_unique<Scheduler>();
  actions_ = std::make_unique<ActionManager>();
  dispatcher_ = std::make_unique<EventDispatcher>();
  auto old = std::move(stack_);
  stack_.clear();
  running_.reset();
  old.clear();
  frame_ = {kDesignWidth, kDesignHeight};
  clear_ = {0, 0, 0, 1};
  ending_ = false;
  stepping_ = false;
  frames_ = 0;
  lastDt_ = 0;
}

}  // namespace tw
