/*
 * Runs the learn and reset pop-ups and the layer base they share with the tree screen. Each pop-up
 * loads its hidden layout, reads its tables, wires its buttons, fills itself and then becomes
 * visible. Confirming sends one request at a time, guarded by busy_, and an accepted reply is
 * written to the shared tech model, which the next fill reads. The learn pop-up stays open for a
 * further level, while the reset pop-up closes itself. Closing runs the opener's callback, which
 * is how the tree underneath gets repainted.
 */
#include "heroes/technology_tree_popups.h"

#include <algorithm>
#include <cmath>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "heroes/technology_tree_rules.h"
#include "platform/scene/action.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

using nlohmann::json;

namespace {

constexpr tw::Color3B kWhite{255, 255, 255};
constexpr tw::Color3B kLightGreen{150, 255, 150};
constexpr tw::Color3B kGrey{169, 171, 165};
constexpr tw::Color3B kRed{255, 60, 60};
constexpr tw::Color3B kDarkGreen{0, 150, 0};

void colour(tw::ui::Text* t, tw::Color3B c) { t->setTextColor(tw::Color4B(c, 255)); }

template <class Conf>
json tableOf() {
  Conf t;
  if (!t.load()) return json::object();
  auto d = t.dictionary();
  return d && d->is_object() ? *d : json::object();
}

// May be null; the readers below then work with level 0 and 0 points.
std::shared_ptr<techModel> model() { return GameData::getInstance().getTech(); }

}  // namespace

// Must run before any widget() call without a parent, since those lookups start at root_. The
// layer takes the size of the loaded root.
void TechLayer::loadTechLayout(const std::string& file) {
  tw::ui::LayoutRef ref(file);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  setVisible(false);
}

// The sound belongs to the start of the press and the action to its end, so a press that finishes
// with another event type is heard but does nothing.
void TechLayer::onRelease(tw::ui::Widget* w, std::function<void()> fn) {
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");  // the screen plays its own
  w->addTouchEventListener([fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began) uikit::playSound(kClickSound);
    if (type == tw::ui::TouchEventType::Ended) fn();
  });
}

void TechLayer::closeWith(const std::function<void()>& close) {
  // Removal from the parent may drop the last owner while this method is still running, and
  // `close` is a reference to a member of the layer; this pointer keeps both alive until the
  // return.
  auto keep = shared_from_this();
  if (close) close();
  removeFromParent();
}

// ---- learn and level-up ----

std::shared_ptr<TechnologyTreeLevelupLayer> TechnologyTreeLevelupLayer::create(const std::string& techId,
                                                                               CategoryRecord category,
                                                                               std::function<void()> close) {
  // The id and the category must be set before build(), which looks up the row by techId_ and
  // fills the lock line from category_.
  auto layer = std::make_shared<TechnologyTreeLevelupLayer>();
  layer->setName("TechnologyTreeLevelupLayer");
  layer->techId_ = techId;
  layer->category_ = std::move(category);
  layer->close_ = std::move(close);
  layer->build();
  return layer;
}

void TechnologyTreeLevelupLayer::build() {
  loadTechLayout(kLayout);
  const json tree = tableOf<TechTreeConf>();
  // An id without a row leaves row_ as the empty object it starts as.
  if (auto it = tree.find(techId_); it != tree.end() && it->is_object()) row_ = *it;
  costs_ = techtree::costListOf(row_, tableOf<TechCostConf>());
  std::weak_ptr<TechnologyTreeLevelupLayer> weak = std::static_pointer_cast<TechnologyTreeLevelupLayer>(shared_from_this());
  onRelease(widget("Button_confirm"), [weak] {
    if (auto self = weak.lock()) self->confirm();
  });
  onRelease(widget("Button_cancel"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  updateUI();
  setVisible(true);
}

// Read from the model on every call and not cached, so target() and cost() move on by themselves
// once a level-up has been stored.
long long TechnologyTreeLevelupLayer::level() const {
  auto tech = model();
  return tech ? techtree::recordLevel(tech->tech(), techId_) : 0;
}

// The next level, or the maximum once it is reached: 2 of 5 gives 3, 5 of 5 gives 5.
long long TechnologyTreeLevelupLayer::target() const {
  return techtree::targetLevel(level(), jf::wholeAt(row_, "lvlMax"));
}

// At the maximum the target equals the level and the cost is 0.
long long TechnologyTreeLevelupLayer::cost() const { return techtree::levelCost(costs_, level(), target()); }

// Compares the category level copied at opening and raised by confirm(), not a sum taken afresh
// from the model.
bool TechnologyTreeLevelupLayer::locked() const { return category_.level < jf::wholeAt(row_, "pointLimit"); }

std::string TechnologyTreeLevelupLayer::formatDescription(const json& treeRow) const {
  return techtree::formatDescription(treeRow, level());
}

void TechnologyTreeLevelupLayer::updateUI() {
  const long long L = level(), T = target(), C = cost();
  const long long lvlMax = jf::wholeAt(row_, "lvlMax");
  auto* item = widget("Panel_item");
  widget<tw::ui::ImageView>("Image_icon", item)->loadTexture(jf::textAt(row_, "icon"));
  auto* progress = widget<tw::ui::Text>("Label_progress", item);
  progress->setString(std::to_string(L) + "/" + std::to_string(lvlMax));
  colour(progress, L < lvlMax ? kWhite : kLightGreen);
  widget<tw::ui::Text>("Label_name", item)->setString(jf::textAt(row_, "name"));

  auto* description = widget("Panel_description");
  auto* text = widget<tw::ui::Text>("Label_text", description);
  text->setString(formatDescription(row_));
  colour(text, kGrey);
  auto* lock = widget("Panel_level_limit", description);
  if (locked()) {
    lock->setVisible(true);
    widget<tw::ui::ImageView>("Image_icon", lock)->loadTexture(category_.icon);
    auto* name = widget<tw::ui::Text>("Label_text_1", lock);
    name->setString(category_.name);
    colour(name, tw::Color3B(static_cast<uint8_t>(category_.colour[0]), static_cast<uint8_t>(category_.colour[1]),
                             static_cast<uint8_t>(category_.colour[2])));
    auto* need = widget<tw::ui::Text>("Label_text_2", lock);
    need->setString(std::to_string(jf::wholeAt(row_, "pointLimit")) + "级解锁");
    colour(need, kRed);
  } else {
    // A blink still running would show the line again after it is hidden, so it is stopped first.
    lock->stopAllActions();
    lock->setVisible(false);
  }

  auto* grow = widget("Panel_grow_up");
  // A tech not yet learned has no current effect to compare with. At the maximum both figures are
  // the same, because the target is then the level itself.
  grow->setVisible(L > 0);
  if (L > 0) {
    const auto g = techtree::growthLine(row_, L, T);
    widget<tw::ui::Text>("Label_before_value", grow)->setString(g.before);
    widget<tw::ui::Text>("Label_after_value", grow)->setString(g.after);
  }

  auto tech = model();
  const long long points = tech ? tech->tech_point : 0;
  auto* need = widget<tw::ui::Text>("Label_progress", widget("Panel_need"));
  need->setString(std::to_string(points) + "/" + std::to_string(C));
  // With 3 points and a cost of 5 the line reads "3/5" in red and the tip appears; at the maximum
  // it reads "3/0" in dark green.
  const bool short_ = points < C;
  colour(need, short_ ? kRed : kDarkGreen);
  auto* tip = widget<tw::ui::Text>("Label_not_enough_point_tip");
  tip->setVisible(short_);
  colour(tip, kRed);
  widget<tw::ui::Text>("Label_text", widget("Button_confirm"))->setString(L == 0 ? "学 习" : "升 级");
}

// A locked tech only blinks its unlock line and sends nothing. Otherwise the request goes out, and
// the model and the pop-up change only when an accepted reply arrives.
void TechnologyTreeLevelupLayer::confirm() {
  if (busy_) return;
  if (locked()) {
    auto* lock = widget("Panel_level_limit", widget("Panel_description"));
    // A second tap restarts the blink instead of overlapping it. The stopped one may have left the
    // line hidden, so it is shown again.
    lock->stopAllActions();
    lock->setVisible(true);
    // Each blink is one hidden and one shown half, so 0.5 s over 3 blinks gives about 0.083 s a
    // half. The sequence ends on the shown half, leaving the line visible.
    const float half = kBlinkSeconds / (2.f * kBlinks);
    lock->runAction(tw::Repeat::create(
        tw::Sequence::create(tw::Hide::create(), tw::DelayTime::create(half), tw::Show::create(), tw::DelayTime::create(half)),
        static_cast<unsigned>(kBlinks)));
    return;
  }
  busy_ = true;
  // Both are taken before sending, because cost() and level() give the figures of the new level
  // once the reply is stored. The points taken are thus those of the level asked for.
  const long long shownCost = cost();
  const long long before = level();
  std::weak_ptr<TechnologyTreeLevelupLayer> weak = std::static_pointer_cast<TechnologyTreeLevelupLayer>(shared_from_this());
  // The weak pointer lets the pop-up be closed and freed while the request is still out.
  netRequest_TechLevelUp(techId_, [weak, shownCost, before](const json& reply, bool ok) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the reply is checked, so a refused request can be sent again.
    self->busy_ = false;
    // An accepted reply is the tech's new record; one without a level cannot be stored.
    if (!ok || !reply.is_object() || !jf::isNum(jf::get(reply, "level"))) return;
    auto tech = model();
    if (!tech) return;
    tech->tech_point -= shownCost;
    tech->updateTechData(self->techId_, reply);
    // The category rises by the levels gained (one per accepted level-up below the maximum).
    self->category_.level += std::max(0LL, self->level() - before);
    // Shows the new level with the next target and cost, so the player can go on without reopening
    // the pop-up.
    self->updateUI();
  });
}

void TechnologyTreeLevelupLayer::exit() { closeWith(close_); }

// ---- reset ----

std::shared_ptr<TechnologyTreeResetLayer> TechnologyTreeResetLayer::create(std::function<void()> close) {
  auto layer = std::make_shared<TechnologyTreeResetLayer>();
  layer->setName("TechnologyTreeResetLayer");
  layer->close_ = std::move(close);
  layer->build();
  return layer;
}

void TechnologyTreeResetLayer::build() {
  loadTechLayout(kLayout);
  tree_ = tableOf<TechTreeConf>();
  costs_ = tableOf<TechCostConf>();
  price_ = tableOf<TechResetPriceConf>();
  std::weak_ptr<TechnologyTreeResetLayer> weak = std::static_pointer_cast<TechnologyTreeResetLayer>(shared_from_this());
  onRelease(widget("Button_confirm"), [weak] {
    if (auto self = weak.lock()) self->confirm();
  });
  onRelease(widget("Button_cancel"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  updateUI();
  setVisible(true);
}

// An estimate from the held levels and the cost table, used for display; after a reset the balance
// comes from the reply.
double TechnologyTreeResetLayer::getTotalCostPoint() const {
  auto tech = model();
  return tech ? techtree::totalCostPoint(tech->tech(), tree_, costs_) : 0;
}

void TechnologyTreeResetLayer::updateUI() {
  auto* d = widget("Panel_description");
  widget<tw::ui::Text>("Label_cost", d)->setString(techtree::resetPriceText(price_));
  widget<tw::ui::Text>("Label_percent", d)->setString("100%");
  // Rounded up to a whole point, so a total of 12.3 shows as 13.
  widget<tw::ui::Text>("Label_point", d)->setString(formatNumber(std::ceil(getTotalCostPoint())));
}

void TechnologyTreeResetLayer::confirm() {
  if (busy_) return;
  busy_ = true;
  std::weak_ptr<TechnologyTreeResetLayer> weak = std::static_pointer_cast<TechnologyTreeResetLayer>(shared_from_this());
  netRequest_TechReset([weak](const json& reply, bool ok) {
    auto self = weak.lock();
    if (!self) return;
    self->busy_ = false;
    if (!ok) return;
    // The server has taken the price: the client's copy follows it, to 0 at worst.
    if (auto player = GameData::getInstance().getPlayer()) {
      const long long price = techtree::resetPrice(self->price_);
      // Takes no more than is held: a price of 50 with 30 held uses 30, and a negative balance
      // counts as 0.
      player->usePremium(std::min(price, std::max(0LL, player->premium)));
    }
    if (auto tech = model()) {
      // A reply without a usable number keeps the old point total; the tech records are cleared in
      // either case.
      if (auto point = confNumber(jf::get(reply, "point"))) tech->setPoint(*point);
      tech->resetTechData();
    }
    // Comes last because closing runs the callback that repaints the tree, which must already see
    // the cleared records and the new points.
    self->exit();
  });
}

void TechnologyTreeResetLayer::exit() { closeWith(close_); }
