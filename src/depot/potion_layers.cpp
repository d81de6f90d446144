/*
 * Two pop-up screens that spend potions on heroes, one for experience and one for skill points,
 * built on the shared PotionLayout. Touches on a hero's cell drive a phase: Idle, Waiting after a
 * press, Running from the first tick. A release before that tick asks the server for one potion
 * and changes the models only on success. A hold changes the models tick by tick, counts the uses
 * in ledger_ and sends the total in one request, which a refusal undoes. While busy_ is set,
 * presses and taps are ignored. Experience gains are queued per hero and the cell plays them in
 * order.
 */
#include "depot/potion_layers.h"

#include <algorithm>
#include <cmath>

#include "core/net_wrappers.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "depot/depot_details.h"
#include "platform/scene/action.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

// The two timers have separate keys, so stopTimers can drop both without knowing which one is
// pending.
constexpr const char* kWaitKey = "potion_wait";
constexpr const char* kTickKey = "potion_tick";
constexpr const char* kNoExp = "经验药膏不够用了";
constexpr const char* kNoSp = "技能药水不够用了";
constexpr const char* kPressSound = "sound/ui/pop_2.wav";

// Moves a loading bar's percentage from one value to another over the duration.
class BarFromTo : public tw::ActionInterval {
 public:
  static std::shared_ptr<BarFromTo> create(float d, float from, float to) {
    return std::shared_ptr<BarFromTo>(new BarFromTo(d, from, to));
  }
  std::shared_ptr<tw::Action> clone() const override { return create(duration_, from_, to_); }
  std::shared_ptr<tw::Action> reverse() const override { return create(duration_, to_, from_); }
  // Progress above 1 is cut to 1, so the bar can't pass its end value. A target that is not a
  // loading bar is left alone.
  void update(float t) override {
    if (auto* bar = dynamic_cast<tw::ui::LoadingBar*>(target_)) bar->setPercent(from_ + (to_ - from_) * std::min(t, 1.f));
  }

 private:
  BarFromTo(float d, float from, float to) : tw::ActionInterval(d), from_(from), to_(to) {}
  float from_, to_;
};

// Share of the level in percent, kept within 0 to 100: 50 of 200 gives 25. A level with no maximum
// counts as full, which also avoids dividing by zero.
float percentOf(const RolesModel::ExpState& s) {
  if (s.expMax <= 0) return 100.f;
  return std::clamp(static_cast<float>(s.exp) * 100.f / static_cast<float>(s.expMax), 0.f, 100.f);
}

std::string numText(long long n) { return std::to_string(n); }

// The id falls back to the record's `clazz`. The head image may be absent from the layout, while
// the name and level labels are required.
void fillHead(tw::ui::Widget* root, const json& hero) {
  const long long id = jf::wholeAt(hero, "id", jf::whole(jf::get(hero, "clazz")));
  if (auto* head = tw::ui::find<tw::ui::ImageView>(root, "img_head")) head->loadTexture(potionHeadPicture(id));
  tw::ui::require<tw::ui::Text>(root, "lbl_name")->setString(jf::textAt(hero, "name"));
  tw::ui::require<tw::ui::Text>(root, "lbl_lv")->setString("Lv" + numText(jf::wholeAt(hero, "lv", 1)));
}

// Shared pointer to the object as its own type. The object must already be owned by a shared_ptr,
// so this can't be used in a constructor; the create functions therefore call build after
// make_shared.
template <class T>
std::shared_ptr<T> self(T* t) {
  return std::static_pointer_cast<T>(t->shared_from_this());
}

}  // namespace

// Hero ids start at 1 and the array at 0, so id 1 takes the first picture and id 8 the last. Ids
// outside 1 to 8 give an empty path.
std::string potionHeadPicture(long long heroId) {
  static const char* heads[] = {"cart/headsword.png",  "cart/headbow.png",    "cart/headdoubleknife.png",
                                "cart/headhandsowrd.png", "cart/headspear.png", "cart/headcannon.png",
                                "cart/headhammer.png", "cart/headkatana.png"};
  return heroId >= 1 && heroId <= 8 ? heads[heroId - 1] : "";
}

// ---- cells ----

std::shared_ptr<ExperienceItem> ExperienceItem::create() {
  auto c = std::make_shared<ExperienceItem>();
  c->setName("ExperienceItem");
  tw::ui::LayoutRef ref(kLayout);
  c->root_ = ref.root();
  c->addChild(c->root_);
  c->setContentSize(c->root_->getContentSize());
  c->bar_ = ref.require<tw::ui::LoadingBar>("img_exp_progress");
  c->anim_ = ref.require<tw::ui::LoadingBar>("img_exp_anim");
  c->anim_->loadTexture(kFullBar);
  c->anim_->setVisible(false);
  c->promot_ = ref.require("img_promot");
  c->promot_->setVisible(false);
  // Remembered before any animation moves the mark, so that an interrupted rise can be put back
  // exactly.
  c->promotHome_ = c->promot_->getPosition();
  c->lv_ = ref.require<tw::ui::Text>("lbl_lv");
  return c;
}

long long ExperienceItem::heroId() const { return jf::wholeAt(hero_, "id"); }
std::string ExperienceItem::levelText() const { return lv_ ? lv_->getString() : ""; }

// Fills the resting bar only, not the animated one. After an animation the resting bar is hidden,
// so call stopAnimation first if the new value has to be seen.
void ExperienceItem::setData(const json& hero) {
  hero_ = hero;
  fillHead(root_.get(), hero);
  const long long need = potionrules::levelExperience(jf::wholeAt(hero, "lv", 1));
  const double exp = static_cast<double>(jf::wholeAt(hero, "exp"));
  bar_->setPercent(need > 0 ? static_cast<float>(std::clamp(exp * 100.0 / static_cast<double>(need), 0.0, 100.0)) : 100.f);
}

// Plays a gain from the first record to the last and then calls end, at once if there are no
// records. The animated bar takes the place of the resting one and keeps showing the result
// afterwards; only stopAnimation swaps them back.
void ExperienceItem::updateItem(const std::vector<RolesModel::ExpState>& records, std::function<void()> end) {
  if (records.empty()) {
    if (end) end();
    return;
  }
  bar_->setVisible(false);
  anim_->setVisible(true);
  // Stopping a run also drops its finish step, so the end callback of the interrupted run is not
  // called.
  anim_->stopAllActions();
  promot_->stopAllActions();
  // The callbacks hold the cell weakly, since the actions belong to the cell's own children and a
  // strong pointer would keep it alive through itself.
  std::weak_ptr<ExperienceItem> weak = self(this);
  const long long lastLv = records.back().lv;
  auto finish = tw::CallFunc::create([weak, lastLv, end] {
    if (auto c = weak.lock()) c->lv_->setString("Lv" + numText(lastLv));
    if (end) end();
  });
  std::vector<tw::ActionPtr> bar;
  // With no level gained one move is enough, for example from 30 to 45 percent. A single record
  // moves from its value to the same value, which still leads to finish.
  if (records.size() == 1 || records.front().lv == records[1].lv) {
    const auto& a = records.front();
    const auto& b = records.size() > 1 ? records[1] : records.front();
    bar.push_back(BarFromTo::create(0.21f, percentOf(a), percentOf(b)));
    bar.push_back(finish);
    anim_->runAction(tw::Sequence::create(bar));
    return;
  }
  std::vector<tw::ActionPtr> mark;
  // Across a level change each record is one stretch of the bar. Level 3 at 80 percent followed by
  // level 4 at 20 percent runs 80 to 100, then 0 to 20. The mark shows "Lv4" as the first stretch
  // starts, and finish writes the last record's level again.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const bool first = i == 0, last = i + 1 == records.size();
    const float from = first ? percentOf(records[i]) : 0.f;
    const float to = last ? percentOf(records[i]) : 100.f;
    bar.push_back(BarFromTo::create(0.1f, from, to));
    if (last) continue;
    // The level mark: the next level, a short rise and fade, then back in place.
    const long long next = records[i].lv + 1;
    const tw::Vec2 home = promotHome_;
    // One mark takes about 0.102 seconds against 0.1 for a stretch of the bar, which keeps the two
    // separate sequences roughly in step. Change their durations together.
    mark.push_back(tw::DelayTime::create(0.001f));
    mark.push_back(tw::CallFunc::create([weak, next] {
      if (auto c = weak.lock()) c->lv_->setString("Lv" + numText(next));
    }));
    mark.push_back(tw::Show::create());
    mark.push_back(tw::MoveBy::create(0.05f, tw::Vec2{0, 10}));
    mark.push_back(tw::FadeOut::create(0.05f));
    mark.push_back(tw::Hide::create());
    // Fading in while hidden restores the opacity for the next Show, and the move that follows
    // undoes the rise.
    mark.push_back(tw::FadeIn::create(0.001f));
    mark.push_back(tw::MoveTo::create(0.f, home));
  }
  bar.push_back(finish);
  anim_->runAction(tw::Sequence::create(bar));
  if (!mark.empty()) promot_->runAction(tw::Sequence::create(mark));
}

// Returns the cell to rest from any point of the animation. The mark may have been cut off halfway
// through its rise or fade, so its opacity and position are reset as well as its visibility.
void ExperienceItem::stopAnimation() {
  anim_->stopAllActions();
  anim_->setVisible(false);
  promot_->stopAllActions();
  promot_->setVisible(false);
  promot_->setOpacity(255);
  promot_->setPosition(promotHome_);
  bar_->setVisible(true);
}

std::shared_ptr<SkillItem> SkillItem::create() {
  auto c = std::make_shared<SkillItem>();
  c->setName("SkillItem");
  tw::ui::LayoutRef ref(kLayout);
  c->root_ = ref.root();
  c->addChild(c->root_);
  c->setContentSize(c->root_->getContentSize());
  return c;
}

long long SkillItem::heroId() const { return jf::wholeAt(hero_, "id"); }

void SkillItem::setData(const json& hero) {
  hero_ = hero;
  fillHead(root_.get(), hero);
  updateItem(hero);
}

// Also replaces the stored record, so heroId and the shown points come from the same data. The
// head, name and level are left as setData drew them.
void SkillItem::updateItem(const json& hero) {
  hero_ = hero;
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_skill_count")->setString(numText(jf::wholeAt(hero, "sp")));
}

// ---- the screens ----

std::shared_ptr<AddExpLayout> AddExpLayout::create(const json& potion, OnUsed onUsed) {
  auto l = std::make_shared<AddExpLayout>();
  l->setName("AddExpLayout");
  l->build(true, potion, std::move(onUsed));
  return l;
}

std::shared_ptr<AddSkillLayout> AddSkillLayout::create(const json& potion, OnUsed onUsed) {
  auto l = std::make_shared<AddSkillLayout>();
  l->setName("AddSkillLayout");
  l->build(false, potion, std::move(onUsed));
  return l;
}

// The amount one potion gives, as passed to addExp and addSp, not how many the player owns;
// stock() tells that.
long long PotionLayout::num() const { return jf::wholeAt(potion_, "num", 0); }

// Read from the model on each call, because potion_ is a copy taken when the screen opened and its
// values do not follow the uses.
long long PotionLayout::stock() const {
  auto others = GameData::getInstance().getOtherProps();
  return others ? others->getCountById(jf::get(potion_, "id")) : 0;
}

// Returns a copy of the hero's current record, or a null value if there is none. Read it again
// after each change to the model, since an earlier copy stays as it was.
json PotionLayout::hero(long long heroId) const {
  auto roles = GameData::getInstance().getRoles();
  if (!roles) return json();
  auto r = roles->getRoleByID(json(heroId));
  return r ? *r : json();
}

tw::ui::Layout* PotionLayout::cellOf(long long heroId) const {
  auto it = cells_.find(heroId);
  return it == cells_.end() ? nullptr : it->second.get();
}

std::string PotionLayout::descText() const {
  auto* t = tw::ui::find<tw::ui::Text>(root_.get(), "lbl_desc");
  return t ? t->getString() : "";
}

void PotionLayout::showStock(bool blank) {
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_desc")
      ->setString(std::string(kHint) + (blank ? " (剩余:" : "(剩余:") + numText(stock()) + ")");
}

void PotionLayout::build(bool exp, const json& potion, OnUsed onUsed) {
  exp_ = exp;
  potion_ = potion;
  onUsed_ = std::move(onUsed);
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  std::weak_ptr<PotionLayout> weak = self(this);
  popup_ = PopLayoutEffect::create(root_, [weak] {
    if (auto l = weak.lock()) l->close();
  });
  addChild(popup_);
  ref.require("pnl_screen")->setVisible(false);
  showStock(false);
  depotkit::onRelease(ref.require("btn_close"), [weak] {
    if (auto l = weak.lock()) l->close();
  }, depotkit::kBackSound);
  // The heroes by id, lowest first.
  std::vector<std::pair<long long, json>> heroes;
  // A record without an id takes its map key instead. The sort is by number, so hero 10 comes
  // after hero 2, which the order of text keys would not give.
  if (auto roles = GameData::getInstance().getRoles())
    for (const auto& [key, rec] : roles->getAllRoles().items())
      if (rec.is_object()) heroes.emplace_back(jf::wholeAt(rec, "id", jf::whole(json(key))), rec);
  std::stable_sort(heroes.begin(), heroes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  tw::ui::Widget* area = ref.require("pnl_bg");
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 2);
  grid->setName("grid");
  grid->setContentSize({680, 400});
  grid->setItemMargin(0, -5);
  grid->setBounceEnabled(true);
  area->addChild(grid);
  for (auto& [id, rec] : heroes) {
    std::shared_ptr<tw::ui::Layout> cell;
    tw::ui::Widget* touchable = nullptr;
    if (exp_) {
      auto c = ExperienceItem::create();
      c->setData(rec);
      touchable = c->content();
      cell = c;
    } else {
      auto c = SkillItem::create();
      c->setData(rec);
      touchable = c->content();
      cell = c;
    }
    const long long heroId = id;
    touchable->setTouchEnabled(true);
    // The listener holds the screen weakly because the screen owns the cells and the cells own
    // their listeners. The raw touchable pointer is the widget that carries the listener.
    touchable->addTouchEventListener([weak, heroId, touchable](tw::ui::Widget*, tw::ui::TouchEventType type) {
      auto l = weak.lock();
      if (!l) return;
      tw::Vec2 at = type == tw::ui::TouchEventType::Began ? touchable->getTouchBeganPosition()
                  : type == tw::ui::TouchEventType::Moved ? touchable->getTouchMovePosition()
                                                          : touchable->getTouchEndPosition();
      l->onTouch(heroId, static_cast<int>(type), at);
    });
    grid->pushBackCustomItem(cell);
    cells_[heroId] = cell;
  }
  grid->refreshView();
  grid->jumpToTop();
}

void PotionLayout::close() {
  if (closed_) return;
  closed_ = true;
  // Keeps the screen alive until the end of this function, as removeFromParent may release the
  // last other owner.
  auto keep = shared_from_this();
  // A hold that runs when the screen closes still tells the server what it used.
  if (phase_ == Phase::Running) endHold();
  stopTimers();
  removeFromParent();
}

// Leaves phase_ as it is. A hold that has stopped using potions stays Running until the finger
// lifts, so the release ends the hold and does not count as a tap.
void PotionLayout::stopTimers() {
  unschedule(kWaitKey);
  unschedule(kTickKey);
  ticking_ = false;
}

void PotionLayout::onTouch(long long heroId, int phase, tw::Vec2 at) {
  using T = tw::ui::TouchEventType;
  switch (static_cast<T>(phase)) {
    case T::Began:
      uikit::playSound(kPressSound);
      pressAt_ = at;
      press(heroId);
      break;
    case T::Moved: {
      // Small movements of the finger are ignored. Squared distances are compared, which spares
      // the square root; beyond the limit the touch is handled as cancelled.
      const float dx = at.x - pressAt_.x, dy = at.y - pressAt_.y;
      if (dx * dx + dy * dy < kMoveSlop * kMoveSlop) break;
      [[fallthrough]];
    }
    case T::Canceled:
      // A cancelled wait spends nothing, whereas a cancelled hold has already used potions on the
      // client and must still report them.
      if (phase_ == Phase::Waiting) {
        stopTimers();
        phase_ = Phase::Idle;
      } else if (phase_ == Phase::Running) {
        endHold();
      }
      break;
    case T::Ended:
      if (phase_ == Phase::Running) {
        endHold();
      } else {
        // Covers a release during the wait and also one whose press was turned down. tap makes its
        // own checks and shows the message if the stock is empty.
        stopTimers();
        phase_ = Phase::Idle;
        tap(heroId);
      }
      break;
  }
}

void PotionLayout::press(long long heroId) {
  if (closed_ || busy_ || phase_ != Phase::Idle) return;
  // Only experience is limited by the hero and the level cap; skill points have no such test here
  // or in tick.
  if (exp_ && !potionrules::mayUse(hero(heroId), num(), potionrules::levelCap())) return;
  holdHero_ = heroId;
  holdSent_ = false;
  // The ledger is opened before the first use, so that a refusal has a starting point to return
  // to.
  ledger_.begin(json(heroId), jf::get(potion_, "id"));
  phase_ = Phase::Waiting;
  std::weak_ptr<PotionLayout> weak = self(this);
  scheduleOnce([weak](float) {
    if (auto l = weak.lock()) l->waitOver();
  }, kWait, kWaitKey);
}

// The phase stays Waiting until the first tick, so a release between the end of the wait and that
// tick is still a tap for one potion.
void PotionLayout::waitOver() {
  if (phase_ != Phase::Waiting) return;
  ticking_ = true;
  std::weak_ptr<PotionLayout> weak = self(this);
  schedule([weak](float) {
    if (auto l = weak.lock()) l->tick();
  }, kTick, kTickKey);
}

void PotionLayout::tick() {
  if (!ticking_) return;
  phase_ = Phase::Running;
  if (exp_) {
    // The cap is tested on the hero as changed by the earlier ticks. WithoutUse stops before
    // spending a potion, AfterUse spends this one and then stops. In both cases the request is
    // sent on release.
    const auto stop = potionrules::capStop(hero(holdHero_), num(), potionrules::levelCap());
    if (stop == potionrules::TickStop::WithoutUse) {
      stopTimers();
      return;
    }
    if (stock() >= 1) {
      useExpOnClient();
      if (stop == potionrules::TickStop::AfterUse) stopTimers();
      return;
    }
    // Out of experience potions: the total is sent at once, though the finger is still down.
    // holdSent_ keeps the later release from sending it twice. For skill potions, below, the
    // request waits for the release.
    stopTimers();
    sendHold();
    KindlyReminderLayer::show(kNoExp);
    return;
  }
  if (stock() > 0) {
    useSpOnClient();
    return;
  }
  stopTimers();
  KindlyReminderLayer::show(kNoSp);
}

void PotionLayout::useExpOnClient() {
  auto roles = GameData::getInstance().getRoles();
  auto others = GameData::getInstance().getOtherProps();
  if (!roles || !others) return;
  ledger_.used();
  others->del(jf::get(potion_, "id"), 1);
  // The pair holds the states the cell animates between. Ticks can come faster than the animation,
  // so pairs are queued, and the chain is started only if none is playing.
  auto pair = roles->addExp(json(holdHero_), num());
  if (onUsed_) onUsed_();
  showStock(true);
  queues_[holdHero_].push_back(pair);
  if (chainPos_ == 0) chainPlay(holdHero_);
}

void PotionLayout::useSpOnClient() {
  auto roles = GameData::getInstance().getRoles();
  auto others = GameData::getInstance().getOtherProps();
  if (!roles || !others) return;
  ledger_.used();
  others->del(jf::get(potion_, "id"), 1);
  roles->addSp(json(holdHero_), num());
  if (auto* c = dynamic_cast<SkillItem*>(cellOf(holdHero_))) c->updateItem(hero(holdHero_));
  if (onUsed_) onUsed_();
  showStock(false);
}

// chainPos_ is the place, counted from 1, of the next pair to play, and 0 means no chain. The
// first pair starts here, hence 2. With three pairs, chainNext plays the second and third, finds 4
// greater than 3, then clears the queue and returns to 0.
void PotionLayout::chainPlay(long long heroId) {
  auto& q = queues_[heroId];
  auto* cell = dynamic_cast<ExperienceItem*>(cellOf(heroId));
  if (q.empty() || !cell) return;
  chainPos_ = 2;
  std::weak_ptr<PotionLayout> weak = self(this);
  cell->updateItem({q.front().first, q.front().second}, [weak, heroId] {
    if (auto l = weak.lock()) l->chainNext(heroId);
  });
}

// The queue's size is read anew at each step, so pairs added while the animation runs are played
// in the same chain.
void PotionLayout::chainNext(long long heroId) {
  auto& q = queues_[heroId];
  auto* cell = dynamic_cast<ExperienceItem*>(cellOf(heroId));
  if (chainPos_ == 0 || chainPos_ > q.size() || !cell) {
    q.clear();
    chainPos_ = 0;
    return;
  }
  const auto pair = q[chainPos_ - 1];
  ++chainPos_;
  std::weak_ptr<PotionLayout> weak = self(this);
  cell->updateItem({pair.first, pair.second}, [weak, heroId] {
    if (auto l = weak.lock()) l->chainNext(heroId);
  });
}

void PotionLayout::endHold() {
  stopTimers();
  phase_ = Phase::Idle;
  if (!holdSent_) sendHold();
}

void PotionLayout::sendHold() {
  if (holdSent_) return;
  holdSent_ = true;
  // A hold of five ticks becomes one request with a count of 5.
  const long long count = ledger_.count();
  if (count <= 0) {
    // Nothing was used: there is nothing to tell the server.
    ledger_.clear();
    return;
  }
  // Blocks new presses until the answer, which also keeps holdHero_ and the ledger those of this
  // hold when the reply is handled.
  busy_ = true;
  std::weak_ptr<PotionLayout> weak = self(this);
  auto done = [weak](const json&, bool ok) {
    auto l = weak.lock();
    if (!l) return;
    l->busy_ = false;
    if (ok) {
      l->ledger_.clear();
      return;
    }
    // Refused: the hold's potions go back and the hero is as before the hold.
    l->ledger_.refuse();
    // Told before the closed check, because the owner's counts must be refreshed even if this
    // screen has gone.
    if (l->onUsed_) l->onUsed_();
    if (l->closed_) return;
    if (auto* c = dynamic_cast<ExperienceItem*>(l->cellOf(l->holdHero_))) {
      // The order matters: stopping the animation brings back the resting bar, which setData then
      // fills. It also drops the callback that would continue the chain, so the queue and
      // chainPos_ are reset by hand.
      c->stopAnimation();
      c->setData(l->hero(l->holdHero_));
      l->queues_[l->holdHero_].clear();
      l->chainPos_ = 0;
    }
    if (auto* c = dynamic_cast<SkillItem*>(l->cellOf(l->holdHero_))) c->setData(l->hero(l->holdHero_));
    l->showStock(l->exp_);
  };
  const json roleId = holdHero_, itemId = jf::get(potion_, "id");
  if (exp_) netRequest_UseExpMedicine(count, roleId, itemId, done);
  else netRequest_UseSpMedicine(count, roleId, itemId, done);
}

// Uses a single potion. Unlike a hold, nothing changes on the client until the server agrees, so
// the ledger opened by the press is emptied and a refusal needs no undoing.
void PotionLayout::tap(long long heroId) {
  if (closed_ || busy_) return;
  ledger_.clear();
  if (exp_ && !potionrules::mayUse(hero(heroId), num(), potionrules::levelCap())) return;
  if (stock() <= 0) {
    KindlyReminderLayer::show(exp_ ? kNoExp : kNoSp);
    return;
  }
  busy_ = true;
  std::weak_ptr<PotionLayout> weak = self(this);
  const json itemId = jf::get(potion_, "id");
  auto done = [weak, heroId, itemId](const json&, bool ok) {
    auto l = weak.lock();
    if (!l) return;
    l->busy_ = false;
    if (!ok) return;  // refused: nothing changes
    auto roles = GameData::getInstance().getRoles();
    auto others = GameData::getInstance().getOtherProps();
    if (!roles || !others) return;
    // The item id was captured with the request. The model changes even if the screen has closed
    // meanwhile, as the server has already spent the potion; only the work on cells and labels is
    // skipped.
    others->del(itemId, 1);
    if (l->exp_) {
      auto pair = roles->addExp(json(heroId), l->num());
      if (l->onUsed_) l->onUsed_();
      if (l->closed_) return;
      l->showStock(true);
      if (auto* c = dynamic_cast<ExperienceItem*>(l->cellOf(heroId))) c->updateItem({pair.first, pair.second}, {});
    } else {
      roles->addSp(json(heroId), l->num());
      if (l->closed_) {
        if (l->onUsed_) l->onUsed_();
        return;
      }
      if (auto* c = dynamic_cast<SkillItem*>(l->cellOf(heroId))) c->updateItem(l->hero(heroId));
      if (l->onUsed_) l->onUsed_();
      l->showStock(false);
    }
  };
  if (exp_) netRequest_UseExpMedicine(1, json(heroId), itemId, done);
  else netRequest_UseSpMedicine(1, json(heroId), itemId, done);
}
