/*
 * Runs the player card, with its sound switches, gift codes and exit, and the chain of level-up
 * pop-ups. The card fills its layout from the player model, and one listener routes each control
 * by name to onControl. Switches and gift codes go to the server first; audio, model and rewards
 * change only after a successful reply. Such a reply can come after the card has closed, so the
 * callbacks hold the card weakly. The level-up pop-ups work apart from the card: each compares two
 * neighbouring records, and closing one brings up the next.
 */
#include "ui/player_info.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/sdk_bridge.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "ui/item_icon_lookup.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

// One exit action for the whole program, kept in a static inside a function so that it exists
// whenever it is first set or read.
std::function<void()>& exitHook() {
  static std::function<void()> hook;
  return hook;
}

// A JSON text or number as label text. A whole number loses its fraction, so 100.0 shows as "100",
// while 1.5 stays "1.5"; other types give an empty text.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) {
    const auto n = confNumber(v);
    if (n && *n == static_cast<double>(static_cast<long long>(*n))) return std::to_string(static_cast<long long>(*n));
    return v.dump();
  }
  return "";
}

// A field of a reply as a whole number, with a fraction cut off. An absent or unreadable field
// gives 0, which the callers take as nothing granted.
long long amountOf(const json& reply, const char* key) {
  if (!reply.is_object() || !reply.contains(key)) return 0;
  const auto n = confNumber(reply.at(key));
  return n ? static_cast<long long>(*n) : 0;
}

// Each name is both the widget looked up in the layout and the key onControl branches on, so a new
// control needs an entry here and a branch there.
const char* kControls[] = {"pnl_bg_music_open", "pnl_bg_music_close", "pnl_bg_effect_open", "pnl_bg_effect_close",
                           "btn_close", "btn_exchangeNum", "btn_sure", "btn_cancel", "btn_get", "btn_exit"};

}  // namespace

// ---- player card ----

void PlayerInfo::setExitHook(std::function<void()> hook) { exitHook() = std::move(hook); }

std::shared_ptr<PlayerInfo> PlayerInfo::create() {
  // The object must belong to a shared_ptr before build() runs, because build() calls
  // shared_from_this(), which cannot work in a constructor.
  auto p = std::make_shared<PlayerInfo>();
  p->build();
  return p;
}

void PlayerInfo::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  root_->setTouchEnabled(false);
  addChild(PopLayoutEffect::create(root_));
  ref.require("lbl_change_name")->setVisible(false);
  ref.require("btn_chang_flag")->setVisible(false);
  auto* exchange = ref.require("pnl_exchange");
  rewards_ = tw::ui::require<tw::ui::ListView>(exchange, "ltv_items");
  rewards_->setItemsMargin(kRewardMargin);
  rewards_->removeAllItems();
  code_ = tw::ui::require<tw::ui::TextField>(exchange, "lbl_num");

  auto player = GameData::getInstance().getPlayer();
  // Without a player model the labels keep the layout's own texts, and the controls are still
  // connected below.
  if (player) {
    ref.require<tw::ui::Text>("lbl_lv_count")->setString(std::to_string(player->lv));
    ref.require<tw::ui::Text>("lbl_name")->setString(player->name);
    ref.require<tw::ui::Text>("lbl_id")->setString("id:" + std::to_string(player->id));
    auto* flag = tw::ui::require<tw::ui::ImageView>(ref.require("img_icon_bg"), "img_flag");
    if (!player->icon.empty()) {
      flag->loadTexture(player->icon);
      flag->setScale(0.85f);
    } else {
      flag->setVisible(false);
    }
    // The table serves only to find the experience needed at the present level. The value is
    // copied out as text before the unload, and stays "0" when the table does not load or has no
    // row for the level.
    PlayerExpConf table;
    std::string need = "0";
    if (table.load() && table.dictionary() && table.has(player->lv))
      need = textOf(table.get(player->lv)->value("experience", json()));
    table.unload();
    ref.require<tw::ui::Text>("lbl_experience_count")->setString(std::to_string(player->exp) + "/" + need);
    // One panel of each pair is visible, the one matching the present state. onControl depends on
    // this: a tap on the visible panel asks for the opposite state.
    ref.require("pnl_bg_music_open")->setVisible(player->musicOn);
    ref.require("pnl_bg_music_close")->setVisible(!player->musicOn);
    ref.require("pnl_bg_effect_open")->setVisible(player->soundOn);
    ref.require("pnl_bg_effect_close")->setVisible(!player->soundOn);
  }

  // The card owns these widgets, so listeners that held it strongly would keep it alive for ever.
  std::weak_ptr<PlayerInfo> weak = std::static_pointer_cast<PlayerInfo>(shared_from_this());
  for (const char* name : kControls) {
    auto* w = ref.require(name);
    if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");  // the handler plays it
    w->setTouchEnabled(true);
    w->addTouchEventListener([weak, control = std::string(name)](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
      if (t != tw::ui::TouchEventType::Ended) return;
      if (auto self = weak.lock()) self->onControl(control);
    });
  }
}

void PlayerInfo::onControl(const std::string& name) {
  // Removing the card from its parent may drop the parent's reference to it, so this one keeps the
  // object valid until the call returns.
  auto keep = shared_from_this();
  tw::Node* root = root_.get();
  auto swap = [root](const char* show, const char* hide) {
    tw::ui::require(root, show)->setVisible(true);
    tw::ui::require(root, hide)->setVisible(false);
  };
  std::weak_ptr<PlayerInfo> weak = std::static_pointer_cast<PlayerInfo>(shared_from_this());
  // Wraps an action so that it runs only while the card exists. `swap` needs this, since it holds
  // the root as a plain pointer that is valid only as long as the card owns it.
  auto whenAlive = [weak](std::function<void(PlayerInfo&)> fn) {
    return [weak, fn = std::move(fn)] {
      if (auto self = weak.lock()) fn(*self);
    };
  };
  auto* exchange = tw::ui::require(root, "pnl_exchange");
  // A tap on the "open" panel means the music is on now, so it asks for off. The panels are
  // swapped in the callback, after the server has agreed, not at the tap.
  if (name == "pnl_bg_music_open") {
    setMusic(false, whenAlive([swap](PlayerInfo&) { swap("pnl_bg_music_close", "pnl_bg_music_open"); }));
  } else if (name == "pnl_bg_music_close") {
    setMusic(true, whenAlive([swap](PlayerInfo&) { swap("pnl_bg_music_open", "pnl_bg_music_close"); }));
  } else if (name == "pnl_bg_effect_open") {
    setSound(false, whenAlive([swap](PlayerInfo&) { swap("pnl_bg_effect_close", "pnl_bg_effect_open"); }));
  } else if (name == "pnl_bg_effect_close") {
    setSound(true, whenAlive([swap](PlayerInfo&) { swap("pnl_bg_effect_open", "pnl_bg_effect_close"); }));
  } else if (name == "btn_close") {
    removeFromParent();
  } else if (name == "btn_exchangeNum") {
    exchange->setVisible(true);
  } else if (name == "btn_sure") {
    exchangeNum();
  } else if (name == "btn_cancel") {
    exchange->setVisible(false);
  } else if (name == "btn_get") {
    // Reverses what showGift did and clears the code and the reward cells, so that the exchange
    // panel opens on code entry next time.
    tw::ui::require(exchange, "pnl_reward")->setVisible(false);
    tw::ui::require(exchange, "img_bg")->setVisible(true);
    exchange->setVisible(false);
    code_->setString("");
    clearRewards();
  } else if (name == "btn_exit") {
    exit();
  }
}

// Asks the server, then applies the setting. On failure nothing changes, so the switch goes on
// showing the old state. Volume and model are updated even if the card has closed meanwhile; only
// `done` depends on the card.
void PlayerInfo::setMusic(bool on, std::function<void()> done) {
  netRequest_SetMusic(on, [on, done = std::move(done)](const json&, bool ok) {
    if (!ok) return;
    tw::Audio::instance().setMusicVolume(on ? 0.8f : 0.f);
    if (auto p = GameData::getInstance().getPlayer()) p->musicOn = on;
    if (done) done();
  });
}

// Works like setMusic, but on the effects volume and soundOn, so either setting can change without
// the other.
void PlayerInfo::setSound(bool on, std::function<void()> done) {
  netRequest_SetSound(on, [on, done = std::move(done)](const json&, bool ok) {
    if (!ok) return;
    tw::Audio::instance().setEffectsVolume(on ? 0.8f : 0.f);
    if (auto p = GameData::getInstance().getPlayer()) p->soundOn = on;
    if (done) done();
  });
}

void PlayerInfo::clearRewards() { rewards_->removeAllItems(); }

void PlayerInfo::exchangeNum() {
  std::weak_ptr<PlayerInfo> weak = std::static_pointer_cast<PlayerInfo>(shared_from_this());
  netRequest_UseGiftPacket(code_->getString(), [weak](const json& reply, bool ok) {
    auto self = weak.lock();
    if (!ok) {
      // The message appears even when the card is gone; only clearing the field needs the card.
      KindlyReminderLayer::show("输入有误，请重新输入正确的兑换码！");
      if (self) {
        self->code_->setString("");
        self->clearRewards();
      }
      return;
    }
    // Credit even when the card has been closed meanwhile: the server has granted it.
    auto player = GameData::getInstance().getPlayer();
    const long long coin = amountOf(reply, "coin"), premium = amountOf(reply, "premium"),
                    energy = amountOf(reply, "energy");
    // Only positive amounts are credited, so an absent field or a negative number leaves the
    // balance alone.
    if (player && coin > 0) player->addCoin(coin);
    if (player && premium > 0) player->addPremium(premium);
    if (player && energy > 0) player->addEnergy(energy);
    const json items = reply.is_object() ? reply.value("items", json::object()) : json::object();
    // Every item goes to its depot; one that no depot takes, or that overflows a full stack,
    // is told to the player rather than lost without a word.
    std::string refused;
    if (items.is_object())
      for (const auto& [id, count] : items.items()) {
        const DepotGrant grant = DepotManager::add(json(id), count);
        // An item counts as stored only if a depot took it and nothing was left over; one that
        // fitted in part is named too. Two refused ids are joined as "101、205".
        if (grant.routed && grant.overflow <= 0) continue;
        if (!refused.empty()) refused += "、";
        refused += id;
      }
    if (!refused.empty()) KindlyReminderLayer::show("以下物品未能放入仓库：" + refused);
    // Showing the reward needs the card, unlike the crediting above, which is already complete
    // here.
    if (self) {
      self->giftData = reply;
      self->showGift(reply);
    }
  });
}

// Only displays a gift. exchangeNum has already credited it, so showing the same reply again would
// grant nothing more.
void PlayerInfo::showGift(const json& gift) {
  auto addCell = [this](int quality, const std::string& icon, long long count, double scale) {
    auto cell = MaterialItemLayer::create();
    cell->setData(quality, icon, std::nullopt, count, scale);
    const tw::Size s = cell->getContentSize();
    // Trims the cell from 96 x 136 to 86 x 134, so the list packs the cells closer. The pictures
    // inside keep the places they got when the cell was built.
    cell->setContentSize(tw::Size{s.width - 10, s.height - 2});
    rewards_->insertCustomItem(cell, rewards_->getItemCount());
  };
  if (const long long c = amountOf(gift, "coin"); c > 0) addCell(1, "common/shop_icon_money.png", c, 1);
  if (const long long p = amountOf(gift, "premium"); p > 0) addCell(1, "common/shop_icon_jade.png", p, 1);
  if (const long long e = amountOf(gift, "energy"); e > 0) addCell(1, "common/common_icon_energy.png", e, 1);
  const json items = gift.is_object() ? gift.value("items", json::object()) : json::object();
  if (items.is_object()) {
    for (const auto& [id, count] : items.items()) {
      const IconAndScale icon = getIconAndScale(json(id));
      const auto n = confNumber(count);
      // An unreadable count becomes 0, for which setData shows no number.
      addCell(icon.quality, icon.icon, n ? static_cast<long long>(*n) : 0, icon.scale);
    }
  }
  auto* exchange = tw::ui::require(root_.get(), "pnl_exchange");
  // The reward panel takes the place of the code entry until btn_get switches back.
  tw::ui::require(exchange, "img_bg")->setVisible(false);
  tw::ui::require(exchange, "pnl_reward")->setVisible(true);
}

// The first means available handles the exit alone: the installed hook, then the plugin bridge if
// IS_USE_PLUGIN is set, and last ending the director.
void PlayerInfo::exit() {
  if (auto& hook = exitHook()) {
    hook();
    return;
  }
  if (IS_USE_PLUGIN) {
    if (auto bridge = GameData::getInstance().getPlugin()) {
      bridge->exit();
      return;
    }
  }
  tw::Director::getInstance()->end();
}

// ---- level-up pop-ups ----

void PlayerLevelUpLayer::show(const json& levels, std::function<void()> onClose) {
  // A pop-up needs a record before and one after, so fewer than two show nothing, and onClose is
  // not called then.
  if (!levels.is_array() || levels.size() < 2) return;
  // The chain goes on after this call returns, so it works on a shared copy rather than on the
  // caller's `levels`.
  auto records = std::make_shared<json>(levels);
  auto step = std::make_shared<std::function<void(size_t)>>();
  // The chain holds itself only through the pop-ups' callbacks: no cycle outlives them.
  std::weak_ptr<std::function<void(size_t)>> weakStep = step;
  *step = [records, weakStep, onClose = std::move(onClose)](size_t i) {
    // The lock succeeds on the first call because `step` is still in scope, and on later ones
    // because the callback of the closing pop-up holds `next`.
    auto next = weakStep.lock();
    tw::Scene* scene = uikit::runningScene();
    if (!next || !scene) return;
    // Three records give two pop-ups. With i = 0 it shows records 0 and 1; on closing, 0 + 2 < 3
    // leads to i = 1 with records 1 and 2; then 1 + 2 is not below 3, so onClose runs.
    auto popup = create((*records)[i], (*records)[i + 1], [next, i, records, onClose] {
      if (i + 2 < records->size()) {
        (*next)(i + 1);
      } else if (onClose) {
        onClose();
      }
    });
    scene->addChild(popup, kZOrder);
  };
  (*step)(0);
}

std::shared_ptr<PlayerLevelUpLayer> PlayerLevelUpLayer::create(const json& before, const json& after,
                                                               std::function<void()> callback) {
  auto l = std::make_shared<PlayerLevelUpLayer>();
  l->beforePlayerLvInfo = before;
  l->afterPlayerLvInfo = after;
  l->callback = std::move(callback);
  tw::ui::LayoutRef ref(kLayout);
  std::weak_ptr<PlayerLevelUpLayer> weak = l;
  // The effect node is a child of this layer, so its callback holds the layer weakly to avoid a
  // cycle.
  l->addChild(PopLayoutEffect::create(ref.root(), [weak] {
    if (auto self = weak.lock()) self->close();
  }));
  // Copies one field of a record into a label; a missing field or a record that is not an object
  // leaves the label empty.
  auto put = [&](const char* name, const json& rec, const char* key) {
    ref.require<tw::ui::Text>(name)->setString(rec.is_object() ? textOf(rec.value(key, json())) : std::string());
  };
  put("lb_lv", after, "id");
  put("lb_beforeEnergy", after, "beforeEnergy");
  put("lb_afterEnergy", after, "afterEnergy");
  // The one value taken from `before`: the old energy maximum. The energy before and after the
  // level-up both stand in the `after` record.
  put("lb_beforeEnergyMax", before, "energyMax");
  put("lb_afterEnergyMax", after, "energyMax");
  put("lb_roleLvMax", after, "levelMax");
  put("lb_desp", after, "desc");
  ref.require("lb_desp")->setVisible(true);
  auto* ok = ref.require<tw::ui::Button>("btn_ok");
  ok->setClickSound("");
  ok->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto self = weak.lock()) {
      // The callback runs before the removal, so the next pop-up is already on the scene when this
      // one leaves it.
      self->close();
      self->removeFromParent();
    }
  });
  return l;
}

// Reached from both the pop-up effect and the OK button, yet `callback` must run once, or the
// chain would show a step twice. The flag is set before the call, so a repeated call from inside
// the callback also returns at once.
void PlayerLevelUpLayer::close() {
  if (closed_) return;
  closed_ = true;
  // The callback may release the last other reference to this layer; this one keeps it valid until
  // the call ends.
  auto keep = shared_from_this();
  if (callback) callback();
}
