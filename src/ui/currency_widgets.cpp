/*
 * Shows the player's coins, premium currency and energy as counters that follow the player model.
 * The shared base loads a layout, wires touches and, in refresh, writes the labels and registers
 * one listener per widget; later model changes arrive in onModelChanged, which compares the model
 * with the number on the label and rewrites and pulses it only on a difference. The listener is
 * dropped when the layout leaves the scene or the widget is destroyed. Purchase prompts go on the
 * running scene above the counter that opened them. The energy counter also shows a detail panel
 * while it is pressed.
 */
#include "ui/currency_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/global_vars.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/purchase_hooks.h"
#include "ui/ui_kit.h"

namespace {

std::shared_ptr<PlayerModel> currentPlayer() { return GameData::getInstance().getPlayer(); }

// The z-order on the running scene for what a counter opens: `COMMON_WIDGET_ZORDER`, or just
// above the counter's own top-level node when that lies higher (a counter inside a pop-up), so
// the dialog is never drawn, or hit, behind the control that opened it.
int zOrderAbove(const tw::Node* opener, const tw::Scene* scene) {
  int z = COMMON_WIDGET_ZORDER;
  // Climbs to the ancestor that is a direct child of the scene. If that node lies at 500, the
  // result is 501 unless COMMON_WIDGET_ZORDER is higher still; an opener that is null or not under
  // this scene gets the constant.
  const tw::Node* top = opener;
  while (top && top->getParent() && top->getParent() != scene) top = top->getParent();
  if (top && top->getParent() == scene) z = std::max(z, top->getLocalZOrder() + 1);
  return z;
}

// Does nothing when the prompt is null or no scene is running.
void addToRunningScene(const tw::Node* opener, const std::shared_ptr<tw::Node>& n) {
  if (!n) return;
  if (tw::Scene* s = uikit::runningScene()) s->addChild(n, zOrderAbove(opener, s));
}

}  // namespace

// ---- shared ----

CurrencyWidgetBase::~CurrencyWidgetBase() { unregister(); }

// Must run after the widget is owned by a shared_ptr, because it calls shared_from_this; that is
// why the create functions call it and not a constructor.
void CurrencyWidgetBase::build(const std::string& file, const std::string& countName, const std::string& buttonName) {
  tw::ui::LayoutRef ref(file);
  root_ = ref.root();
  const tw::Size s = root_->getContentSize();
  // Makes the root 20 taller than its layout: 180 by 40 becomes 180 by 60. The coin counter copies
  // its own size from the root afterwards and so includes the 20.
  root_->setContentSize(tw::Size{s.width, s.height + 20});
  addChild(root_);
  count = ref.require<tw::ui::Text>(countName);
  addButton_ = ref.require<tw::ui::Button>(buttonName);
  addButton_->setClickSound("");  // the counter's own handler plays the sound

  // The widget owns root_ and root_ owns these listeners, so a strong capture would keep the
  // widget alive for good.
  std::weak_ptr<CurrencyWidgetBase> weak = std::static_pointer_cast<CurrencyWidgetBase>(shared_from_this());
  root_->setTouchEnabled(true);
  root_->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (auto self = weak.lock()) self->onRootTouch(t);
  });
  addButton_->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended) self->openPurchase();
  });
  // Leaving the scene ends the listening; refresh is what registers again.
  root_->registerEventHandler([weak](tw::NodeEvent e) {
    if (e != tw::NodeEvent::Exit) return;
    if (auto self = weak.lock()) self->unregister();
  });
}

void CurrencyWidgetBase::refresh() {
  auto player = currentPlayer();
  // Without a player the label reads 0 and no listener is added, so refresh has to be called again
  // once a player exists.
  if (!player) {
    count->setString("0");
    return;
  }
  writeLabels(*player);
  // Labels are rewritten on each call, but the listener is added once per player object. If the
  // player was replaced, the old registration is removed first and the new object is listened to.
  if (registered_ && listenedPlayer_.lock() == player) return;
  unregister();
  std::weak_ptr<CurrencyWidgetBase> weak = std::static_pointer_cast<CurrencyWidgetBase>(shared_from_this());
  // The widget's address is the key under which unregister later removes the listener.
  player->addUpdateListener(this, [weak] {
    if (auto self = weak.lock()) self->onModelChanged();
  });
  listenedPlayer_ = player;
  registered_ = true;
}

// Safe to repeat: the destructor and the exit event may both get here, and the flag turns the
// second call into a no-op. A player that is already gone needs no removal.
void CurrencyWidgetBase::unregister() {
  if (!registered_) return;
  registered_ = false;
  if (auto p = listenedPlayer_.lock()) p->delUpdateListener(this);
  listenedPlayer_.reset();
}

void CurrencyWidgetBase::writeLabels(const PlayerModel& p) {
  count->setString(IntegerFormattedString::getStringFormat(modelValue(p)));
}

void CurrencyWidgetBase::onModelChanged() {
  auto player = listenedPlayer_.lock();
  if (!player) return;
  const long long now = modelValue(*player);
  // The label itself holds the last shown value, so getIntegerFormat must be able to read back
  // what getStringFormat wrote. A notification about some other field of the player leaves the
  // number equal and causes no pulse.
  if (IntegerFormattedString::getIntegerFormat(count->getString()) != now) {
    count->setString(IntegerFormattedString::getStringFormat(now));
    pulse(count);
  }
}

void CurrencyWidgetBase::onRootTouch(tw::ui::TouchEventType t) {
  using T = tw::ui::TouchEventType;
  switch (t) {
    case T::Began:
      uikit::playSound(uikit::kButtonSound);
      root_->setScale(1.05f);
      break;
    // A moved finger only takes back the enlargement; an Ended that follows still opens the
    // purchase.
    case T::Moved:
    case T::Canceled:
      root_->setScale(1.f);
      break;
    case T::Ended:
      root_->setScale(1.f);
      openPurchase();
      break;
  }
}

// Grows to 1.2 in 0.1 s and returns in 0.05 s. The end value is a fixed 1, so it suits only nodes
// whose resting scale is 1.
void CurrencyWidgetBase::pulse(tw::Node* n) {
  n->runAction(tw::Sequence::create(tw::ScaleTo::create(0.1f, 1.2f), tw::ScaleTo::create(0.05f, 1.f)));
}

// ---- coins ----

std::shared_ptr<CoinWidget> CoinWidget::create(std::function<void()> callBack) {
  auto w = std::make_shared<CoinWidget>();
  w->callBack = std::move(callBack);
  w->build(kLayout, "btl_gold_count", "btn_add_gold");
  // Has to be set before a model notification arrives, since onModelChanged uses it unchecked.
  w->pnl_bg = tw::ui::require<tw::ui::Layout>(w->root_.get(), "pnl_bg");
  w->setContentSize(w->root_->getContentSize());
  w->updateCoinWidgetCount();
  return w;
}

long long CoinWidget::modelValue(const PlayerModel& p) const { return p.coin; }

void CoinWidget::onModelChanged() {
  CurrencyWidgetBase::onModelChanged();
  // The new number may differ in width, so the panel arranges its children again.
  pnl_bg->doLayout();
}

void CoinWidget::showAddGoldLayer() { addToRunningScene(this, makeBuyGoldLayout(callBack)); }

// ---- premium ----

std::shared_ptr<PremiumWidget> PremiumWidget::create() {
  auto w = std::make_shared<PremiumWidget>();
  w->build(kLayout, "btl_jade_count", "btn_add_jade");
  w->pnl_bg = tw::ui::require<tw::ui::Layout>(w->root_.get(), "pnl_bg");
  w->updatePremiumWidgetCount();
  return w;
}

long long PremiumWidget::modelValue(const PlayerModel& p) const { return p.premium; }

void PremiumWidget::onModelChanged() {
  CurrencyWidgetBase::onModelChanged();
  pnl_bg->doLayout();
}

// Writes the count without registering a listener; without a player the label keeps its text.
void PremiumWidget::initUIByData() {
  if (auto p = currentPlayer()) writeLabels(*p);
}

void PremiumWidget::showAddPremiumLayer() { addToRunningScene(this, makeBuyPremiumLayout()); }

// ---- energy ----

std::shared_ptr<EnergyWidget> EnergyWidget::create(std::function<void()> callBack) {
  auto w = std::make_shared<EnergyWidget>();
  w->callBack = std::move(callBack);
  w->build(kLayout, "btl_power_count", "btn_add_power");
  w->btl_limit = tw::ui::require<tw::ui::Text>(w->root_.get(), "btl_limit");
  w->updateEnergyWidgetCount();
  return w;
}

// The panel is a child of the scene and not of this widget, so it would stay on screen if it were
// not removed here.
EnergyWidget::~EnergyWidget() { removeEnergyDetail(); }

long long EnergyWidget::modelValue(const PlayerModel& p) const { return p.energy; }

void EnergyWidget::colourCount(const PlayerModel& p) {
  // The limit itself still counts as normal: 120 of 120 is white, 121 of 120 takes
  // kOverLimitColor.
  const tw::Color3B c = p.energy > p.getEnergyMax() ? kOverLimitColor : tw::Color3B{255, 255, 255};
  count->setTextColor(tw::Color4B{c.r, c.g, c.b, 255});
}

void EnergyWidget::writeLabels(const PlayerModel& p) {
  CurrencyWidgetBase::writeLabels(p);
  btl_limit->setString("/" + std::to_string(p.getEnergyMax()));
  colourCount(p);
}

// Replaces the base version instead of calling it, because the limit label is rewritten and pulsed
// along with the count. The colour comes last, so a step from 120 to 121 at a limit of 120 changes
// it at once.
void EnergyWidget::onModelChanged() {
  auto player = listenedPlayer_.lock();
  if (!player) return;
  if (IntegerFormattedString::getIntegerFormat(count->getString()) == player->energy) return;
  count->setString(IntegerFormattedString::getStringFormat(player->energy));
  pulse(count);
  btl_limit->setString("/" + std::to_string(player->getEnergyMax()));
  pulse(btl_limit);
  colourCount(*player);
}

void EnergyWidget::initUIByData() {
  if (auto p = currentPlayer())
    count->setString(IntegerFormattedString::getStringFormat(p->energy) + "/" + std::to_string(p->getEnergyMax()));
}

// Unlike the base version, a release here does not open a purchase; the press only shows the
// detail panel, and a move or release removes it.
void EnergyWidget::onRootTouch(tw::ui::TouchEventType t) {
  using T = tw::ui::TouchEventType;
  switch (t) {
    case T::Began:
      uikit::playSound(uikit::kButtonSound);
      root_->setScale(1.05f);
      showEnergyDetail();
      break;
    case T::Moved:
    case T::Ended:
      removeEnergyDetail();
      root_->setScale(1.f);
      break;
    case T::Canceled:
      removeEnergyDetail();
      break;
  }
}

void EnergyWidget::showAddPhysicalLayer() { addToRunningScene(this, makeBuyPhysicalLayout(callBack)); }

std::string EnergyWidget::remainTimeToStringHHMMSS(double seconds) {
  // Written as a negation so that NaN ends here too, along with zero and negative values.
  if (!(seconds > 0)) return "00:00:00";
  // Keeps the value within long long before the cast, and the text well within the buffer.
  if (seconds > 9.0e15) seconds = 9.0e15;
  const auto s = static_cast<long long>(std::floor(seconds));
  char buf[64];
  // 3725.9 is floored to 3725 and gives "01:02:05". Hours are not wrapped into days and may take
  // more than two digits: 360000 gives "100:00:00".
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

void EnergyWidget::showEnergyDetail() {
  tw::Scene* scene = uikit::runningScene();
  if (!scene) return;
  removeEnergyDetail();
  tw::ui::LayoutRef ref(kDetailLayout);
  energyDetailLayout = ref.root();
  // Keeps the panel centred relative to the design width: a visible width 200 larger moves it
  // right by 100, a smaller one moves it left.
  const float shift = (tw::Director::getInstance()->getVisibleSize().width - static_cast<float>(DESIGN_WIDTH)) / 2;
  energyDetailLayout->setPositionX(energyDetailLayout->getPositionX() + shift);
  // These raw pointers belong to the panel and are valid only while energyDetailLayout is set,
  // which refreshDetail checks before using them.
  img_bg = ref.require<tw::ui::Widget>("img_bg");
  lbl_cur_time = tw::ui::require<tw::ui::Text>(img_bg, "lbl_cur_time");
  lbl_have_buy_count = tw::ui::require<tw::ui::Text>(img_bg, "lbl_have_buy_count");
  lbl_next_recover = tw::ui::require<tw::ui::Text>(img_bg, "lbl_next_recover");
  lbl_recover_all = tw::ui::require<tw::ui::Text>(img_bg, "lbl_recover_all");
  lbl_time_cell = tw::ui::require<tw::ui::Text>(img_bg, "lbl_time_cell");

  auto conf = std::make_shared<BuyEnergyConf>();
  conf->load();
  energyConf_ = conf;
  std::weak_ptr<EnergyWidget> weak = std::static_pointer_cast<EnergyWidget>(shared_from_this());
  // The handler holds its own reference to the configuration, so unloading works even when the
  // widget is already being destroyed and the weak pointer no longer locks.
  energyDetailLayout->registerEventHandler([weak, conf](tw::NodeEvent e) {
    if (e != tw::NodeEvent::Exit) return;
    conf->unload();
    if (auto self = weak.lock()) {
      // Applies when the panel leaves with its scene; removeEnergyDetail has already emptied the
      // member by the time this event comes.
      if (self->energyDetailLayout) self->energyDetailLayout->unscheduleUpdate();
    }
  });
  energyDetailLayout->scheduleUpdate([weak](float) {
    if (auto self = weak.lock()) self->refreshDetail();
  });
  scene->addChild(energyDetailLayout, zOrderAbove(this, scene));
  // Fills the labels right away, so the layout's own texts are not left standing until the first
  // update.
  refreshDetail();
}

void EnergyWidget::refreshDetail() {
  auto player = currentPlayer();
  if (!player || !energyDetailLayout || !energyConf_ || !energyConf_->isLoaded()) return;
  const std::string full = player->getHoleEnergyTime();
  const std::string next = player->getNextAddEnergyTime();
  // The text "0" for the time to full recovery is what marks energy as full.
  if (full == "0") {
    lbl_recover_all->setVisible(false);
    lbl_time_cell->setVisible(false);
    lbl_next_recover->setString("体力已回满");
    // This runs on every update, so the height test stops repeated shrinking: 170 becomes 120 and
    // fails it next time. A starting height above 180 would pass more than once.
    if (img_bg->getContentSize().height > 130) {
      const tw::Size s = img_bg->getContentSize();
      img_bg->setContentSize(tw::Size{s.width - 50, s.height - 50});
      img_bg->setPositionY(img_bg->getPositionY() + 30);
      for (tw::ui::Text* l : {lbl_cur_time, lbl_next_recover, lbl_have_buy_count})
        l->setPositionY(l->getPositionY() - 53);
    }
  } else {
    // atof yields 0 for text that is not a number, which then shows as 00:00:00.
    lbl_recover_all->setString("恢复全部体力：" + remainTimeToStringHHMMSS(std::atof(full.c_str())));
    lbl_next_recover->setString("下次恢复时间：" + remainTimeToStringHHMMSS(std::atof(next.c_str())));
  }
  const auto now = static_cast<std::time_t>(GameNotice::now());
  std::tm local{};
  localtime_r(&now, &local);
  char clock[64];
  std::strftime(clock, sizeof clock, "%X", &local);
  lbl_cur_time->setString(std::string("当前时间：") + clock);

  long long buyTimes = 0;
  // Rows are numbered one above the VIP level, so level 0 reads row 1. A missing row or a value
  // that is not a number leaves buyTimes at 0.
  const ConfId rowId(player->vip + 1);
  if (energyConf_->has(rowId)) {
    const auto* row = energyConf_->get(rowId);
    if (auto n = confNumber(row->value("buyTimes", nlohmann::json())); n) buyTimes = static_cast<long long>(*n);
  }
  lbl_have_buy_count->setString("已买体力次数：" + std::to_string(buyTimes - player->buyEnergyCount) + "/" +
                                std::to_string(buyTimes));
  // The interval is a fixed text, not read from the player or the configuration.
  lbl_time_cell->setString("恢复时间间隔：6分钟");
}

void EnergyWidget::removeEnergyDetail() {
  if (!energyDetailLayout) return;
  // The member is emptied before the removal, so the exit handler and refreshDetail see no panel,
  // while the local pointer keeps it alive until the removal is done.
  auto panel = std::move(energyDetailLayout);
  energyDetailLayout.reset();
  panel->removeFromParent();
  energyConf_.reset();
}
