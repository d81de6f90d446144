/*
 * Builds and runs the world map of the hub: walking heroes, level points, counters, the clock with
 * its favour gifts, and the pop-ups over it. create() copies the tables in first, then
 * buildLayout() finds the widgets, fill() places and wires the content, and the guide or story
 * starts last, as each stage uses what the earlier ones set. Every pop-up passes through
 * watchPopup(), which locks the map and the tab strip by setModal() until none is open. Server
 * replies hold the map weakly, so one that comes after the map is gone changes nothing. A
 * one-second tick drives the clock and the gifts; it stops while the battle panel is open and when
 * the map leaves.
 */
#include "hub/risk_layer.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "hub/activity_layer.h"
#include "hub/emails_layer.h"
#include "hub/friends_layer.h"
#include "hub/head_image.h"
#include "hub/leader_layer.h"
#include "hub/hub_dialogue.h"
#include "hub/hub_rewards.h"
#include "hub/mail_layers.h"
#include "hub/main_scene.h"
#include "hub/setting_layer.h"
#include "hub/sign_layer.h"
#include "hub/task_day_layer.h"
#include "depot/item_layer.h"
#include "map/map_manager.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"
#include "run/battle_prepare_layer.h"
#include "ui/common_dialogs.h"
#include "ui/dialogue_pages.h"
#include "ui/guide_model.h"
#include "ui/bottom_bar.h"
#include "ui/screen_hooks.h"
#include "ui/tutorial/guide_show_layer.h"
#include "ui/ui_kit.h"
#include "arena/pvp_menu_scene.h"

using nlohmann::json;

namespace {

// visitContent() draws the tab strip just before the first child at this order or above, so a
// child meant to cover the strip needs at least this value.
constexpr int kPopupZ = 1000;

// Name of the gift button under a hero's node. Finding a child with this name is also how
// createFeelingReward() knows that the hero already has one.
constexpr const char* kGiftName = "feeling_reward";

// Copies the rows out before the table is unloaded, so the result does not depend on the table's
// life. A failed load or a dictionary that is not an object gives an empty object.
json tableRows(AbstractConf& table) {
  json rows = json::object();
  if (!table.load()) return rows;
  if (auto d = table.dictionary(); d && d->is_object()) rows = *d;
  table.unload();
  return rows;
}

// T must derive from AbstractConf and need no constructor arguments.
template <class T>
json tableRows() {
  T table;
  return tableRows(table);
}

// Reads a field as plain text: a string comes without quotes, any other value as its JSON text
// (the number 12 gives "12"). A missing or null field, or a row that is no object, gives "".
std::string textOf(const json& row, const char* key) {
  if (!row.is_object()) return "";
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Returns a reference into the table, so the table has to outlive its use. An unknown id gives a
// shared null value, which callers detect with is_object() or pass on to textOf().
const json& rowAt(const json& table, const std::string& id) {
  static const json kNone;
  if (!table.is_object()) return kNone;
  auto it = table.find(id);
  return it == table.end() ? kNone : *it;
}

/// Calls `ended` on the release of a press on `w`; `began` (if any) when the press begins.
/// A button's own press sound is off: the map plays its click sound itself, where it has one.
void onTouch(tw::ui::Widget* w, std::function<void()> ended, std::function<void()> began = {}) {
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->addTouchEventListener([ended = std::move(ended), began = std::move(began)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began && began) began();
    if (t == tw::ui::TouchEventType::Ended && ended) ended();
  });
}

void clickSound() { uikit::playSound(RiskLayer::kClickSound); }

// Picks the item ids out of a reply's keys: "1001" passes, while "", "-5" and "code" do not.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// One function shared by all maps, handed out by reference so that a caller can replace it. If it
// is set to an empty function, claimFeelingReward() credits nothing.
RiskLayer::RewardCredit& RiskLayer::rewardCredit() {
  static RewardCredit credit = [](const json& id, const json& count) { addHubReward(id, count); };
  return credit;
}

namespace {

// The hub's own pop-ups, unless something else was installed.
void installHubPopups() {
  auto& s = laterScreens();
  if (!s.mailBox)
    s.mailBox = [](std::shared_ptr<json> email, LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
      return MailBoxLayer::create(std::move(email), std::move(close));
    };
  if (!s.sign)
    s.sign = [](LaterScreens::Close close) -> std::shared_ptr<tw::Node> { return SignLayer::create(std::move(close)); };
  if (!s.setting)
    s.setting = [](LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
      return SettingLayer::create(std::move(close));
    };
}

}  // namespace

// The layer must already be owned by a shared_ptr when fill() runs, because fill() and the methods
// it calls use shared_from_this().
std::shared_ptr<RiskLayer> RiskLayer::create(std::function<void()> callback) {
  // The walking heroes draw from the built-in generator, seeded from the clock turned about.
  seedStandardRandom(worldmap::reversedTimeSeed(seedClockSeconds()));
  installHubPopups();
  auto layer = std::make_shared<RiskLayer>();
  layer->setName("RiskLayer");
  layer->callback = std::move(callback);
  // fill() reads the hero, move and level tables at once, so they have to be in place before it.
  // The other three serve the gifts, from the first tick on.
  layer->roleInitAttrs = tableRows<RoleInitAttrsConf>();
  layer->movePositions = tableRows<WorldMapMovePositionConf>();
  layer->passMain = tableRows<PassMainConf>();
  layer->relationEffect = tableRows<RelationEffectConf>();
  layer->generalResource = tableRows<GeneralResourceConf>();
  layer->relationAwardTime = tableRows<RelationAwardTimeConf>();
  layer->buildLayout();
  layer->fill();
  layer->startGuideOrStory();
  return layer;
}

// The tick holds a raw pointer to this map, so it must not outlive it.
RiskLayer::~RiskLayer() {
  unscheduleSystemTimeScheduler();
  // Unregisters from the player that fill() registered with, which need not be the one GameData
  // holds by now.
  if (auto p = listenedPlayer_.lock()) p->delUpdateListener(this);
}

// Asked for anew at each use instead of being kept; it can be null, and the callers check for
// that.
std::shared_ptr<PlayerModel> RiskLayer::player() const { return GameData::getInstance().getPlayer(); }

// Fills the raw widget pointers used by the rest of the class. They point into the tree that root_
// owns, so root_ must not be swapped after this.
void RiskLayer::buildLayout() {
  root_ = tw::ui::loadLayout(kLayout);
  // Without the layout file the map goes on with an empty root, so root_ is not null in the later
  // methods.
  if (!root_) root_ = tw::ui::Layout::create();
  setContentSize(root_->getContentSize());
  addChild(root_);
  using tw::ui::require;
  tw::ui::Widget* r = root_.get();
  scroll = require<tw::ui::ScrollView>(r, "ScrollView_main");
  panelPoints = require<tw::ui::Widget>(scroll, "Panel_points");
  auto* positions = require<tw::ui::Widget>(scroll, "Panel_positions");
  // Waypoints count from 1 without gaps, and image n lands in waypoints[n - 1]. The first missing
  // number ends the search: with images 1, 2 and 4 only two waypoints are kept.
  for (int i = 1;; ++i) {
    auto* w = tw::ui::find<tw::ui::Widget>(positions, "Image_position_" + std::to_string(i));
    if (!w) break;
    waypoints.push_back(w->getPosition());
  }
  auto* ui = require<tw::ui::Widget>(r, "Panel_ui");
  portrait = require<tw::ui::Widget>(ui, "Panel_portrait");
  auto* head = require<tw::ui::ImageView>(portrait, "Image_portrait");
  if (head->getParent()) {
    // The channel login's head image, shown while the layout is built (or once fetched).
    headimage::showForWorldMap(std::static_pointer_cast<tw::ui::ImageView>(head->shared_from_this()), HEADIMAGE);
  }
  tokenLabel = require<tw::ui::Text>(require<tw::ui::Widget>(ui, "Panel_token"), "Label_value");
  luckyLabel = require<tw::ui::Text>(require<tw::ui::Widget>(ui, "Panel_lucky_coin"), "Label_value");
  cashLabel = require<tw::ui::Text>(require<tw::ui::Widget>(ui, "Panel_cash"), "Label_value");
  mailDot = require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_mail"), "Image_red_point");
  signDot = require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_sign"), "Image_red_point");
  friendDot = require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_friends"), "Image_red_point");
  emailsDot = require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_emails"), "Image_red_point");
  clockLabel = require<tw::ui::Text>(require<tw::ui::Widget>(ui, "Panel_system_time"), "Label_value");
  clockLabel->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);
}

// Places everything under a hidden root and shows it at the end. It runs once per map: a second
// call would add the heroes again.
void RiskLayer::fill() {
  root_->setVisible(false);
  auto p = player();
  // 1. The scroll and the hidden waypoints.
  scroll->scrollToPercentHorizontal(65, 0, false);
  tw::ui::require<tw::ui::Widget>(scroll, "Panel_positions")->setVisible(false);
  // 2. The collected heroes on their waypoints.
  if (p && p->rolePokedex.is_object()) {
    // A collected hero without a table row or without a skeleton is skipped entirely. It gets no
    // entry in heroes, and so no walk and no gift.
    for (auto it = p->rolePokedex.begin(); it != p->rolePokedex.end(); ++it) {
      const std::string id = it.key();
      const json& row = rowAt(roleInitAttrs, id);
      if (!row.is_object()) continue;
      const std::string spine = textOf(row, "spineName");
      auto node = SpineUtil_createSkeletonAnimation(mapPoseDataFile("anim/" + spine + ".json"), "anim/" + spine + ".atlas", 1.0f);
      if (!node) continue;
      node->setScale(0.3f);
      const long long at = jf::wholeAt(row, "initPositionInWorldMapIndex", 1);
      // The table's index counts from 1. With 20 waypoints, 20 uses waypoints[19], while 0 or 21
      // leaves the node at its default position.
      if (at >= 1 && at <= static_cast<long long>(waypoints.size())) node->setPosition(waypoints[at - 1]);
      node->setAnimation(0, "z_daiji", true);
      node->setName("hero_" + id);
      panelPoints->addChild(node);
      // The entry holds its own copy of the row, so the walk can write the hero's current waypoint
      // into it while roleInitAttrs stays as loaded.
      heroes.push_back(WalkingHero{id, node, row});
    }
  }
  for (auto& h : heroes) runMoveAction(h);
  // 3. The level points and the level title.
  wirePoints();
  // 4 - 9. Portrait, counters, mail, sign-in, clock and tick, the other buttons.
  wireButtons();
  updateCurrency();
  if (p) {
    // A currency credited while the map is up (mail, sign-in, gifts, any pop-up) shows at once.
    std::weak_ptr<tw::Node> weak = shared_from_this();
    // The listener is registered under this pointer, which is the key the destructor removes it
    // by.
    p->addUpdateListener(this, [weak] {
      if (auto n = weak.lock()) static_cast<RiskLayer*>(n.get())->updateCurrency();
    });
    listenedPlayer_ = p;
  }
  // Stays hidden until the reply to checkMail() says whether there is new mail.
  mailDot->setVisible(false);
  checkMail();
  refreshSignDot();
  scheduleSystemTimeScheduler();
  root_->setVisible(true);
}

// Point i sits in points[i - 1] and its button is named Button_event_i. The index, not the level
// id, goes to the release handler, where tapPoint() works out what the tap means.
void RiskLayer::wirePoints() {
  auto p = player();
  for (int i = 1; i <= worldmap::kPointCount; ++i) {
    LevelPoint& lp = points[i - 1];
    lp.button = tw::ui::require<tw::ui::Button>(panelPoints, "Button_event_" + std::to_string(i));
    lp.id = worldmap::pointLevelId(i);
    onTouch(lp.button, [this, i] { onPointReleased(i); });
  }
  // Index 7 is point 8, the one point with a title picture. It shows the displayimage of the row
  // for the player's maxTaskId, and stays hidden during the guide, without a player or when the
  // table has no such row.
  LevelPoint& eight = points[7];
  eight.title = tw::ui::require<tw::ui::ImageView>(eight.button, "Image_title");
  eight.title->setVisible(false);
  if (!IS_GUIDE && p) {
    const json& row = rowAt(passMain, std::to_string(p->maxTaskId));
    if (row.is_object()) {
      eight.title->loadTexture(textOf(row, "displayimage"));
      eight.title->setVisible(true);
    }
  }
}

void RiskLayer::wireButtons() {
  tw::ui::Widget* ui = tw::ui::require<tw::ui::Widget>(root_.get(), "Panel_ui");
  using tw::ui::require;
  std::weak_ptr<tw::Node> weak = shared_from_this();
  // For the close actions handed to pop-ups: gives the map, or null once it is gone. The listeners
  // on the map's own widgets capture this directly, as those widgets belong to the map.
  auto self = [weak]() -> RiskLayer* {
    auto n = weak.lock();
    return n ? static_cast<RiskLayer*>(n.get()) : nullptr;
  };
  onTouch(portrait, [this] { addPopup(makeSettingLayer([] {})); }, clickSound);
  onTouch(require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_lucky_coin"), "Button_add"),
          [this, self] {
            addPopup(makeBuyLayer(1, [self] {
              if (auto* l = self()) l->updateCurrency();
            }));
          },
          clickSound);
  onTouch(require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_cash"), "Button_add"), {}, clickSound);
  onTouch(require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_mail"), "Button_icon"),
          [this] { openMailBox(); }, clickSound);
  onTouch(require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_sign"), "Button_icon"),
          [this, self] {
            addPopup(makeSignLayer([self] {
              // Signing in can change both the counters and the day's sign state, so both are read
              // again on closing.
              if (auto* l = self()) {
                l->updateCurrency();
                l->refreshSignDot();
              }
            }));
          },
          clickSound);
  // The dots of the friend requests and the older mail: the hub scene shows its flags.
  friendDot->setVisible(false);
  emailsDot->setVisible(false);
  onTouch(require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_friends"), "Button_icon"),
          [this] { openFriends(); }, clickSound);
  onTouch(require<tw::ui::Widget>(require<tw::ui::Widget>(ui, "Panel_emails"), "Button_icon"),
          [this] { openEmails(); }, clickSound);
  onTouch(require<tw::ui::Widget>(ui, "Button_activity"), [this] { openActivity(); }, clickSound);
  onTouch(require<tw::ui::Widget>(ui, "Button_seven_day"), [this] { openSevenDay(); }, clickSound);
  onTouch(require<tw::ui::Widget>(ui, "Button_technology_tree"), [this] { addPopup(makeTechnologyTreeLayer({})); },
          clickSound);
  onTouch(require<tw::ui::Widget>(ui, "Button_feeling"), [this] { addPopup(makeRoleCollectLayer([] {})); },
          clickSound);
  onTouch(require<tw::ui::Widget>(ui, "Button_leader"), [this] { openLeader(); }, clickSound);
  // The depot replaces the running scene; its back button returns to a new hub.
  onTouch(require<tw::ui::Widget>(ui, "Button_depot"),
          [] { tw::Director::getInstance()->replaceScene(DepotScene::create()); }, clickSound);
  // The PvP menu in place of the running scene.
  onTouch(require<tw::ui::Widget>(ui, "Button_arena"), [] {
    tw::Director::getInstance()->replaceScene(PvpColosseumAndFightSkillsScene::create());
  }, clickSound);
  onTouch(require<tw::ui::Widget>(ui, "Button_collect"), [this, self] {
    addPopup(makeExperienceLayer([self] {
      if (auto* l = self()) l->updateCurrency();
    }));
  });
}

namespace {

// popupEmptied() leaves children of this name out, otherwise the watch itself would make every
// pop-up look filled.
constexpr const char* kPopupWatchName = "popupWatch";

// A child laid in every pop-up of the world map: it tells the map the moment its pop-up leaves.
class PopupWatch : public tw::Node {
 public:
  std::function<void()> onLeave;
  void onExit() override {
    tw::Node::onExit();
    if (onLeave) onLeave();
  }
};

}  // namespace

// Lays a pop-up over the map as its child. A null node is ignored, so an opener that yields
// nothing leaves the map unlocked.
void RiskLayer::addPopup(const std::shared_ptr<tw::Node>& node) {
  if (!node) return;
  addChild(node, kPopupZ);
  watchPopup(node);
}

// Lays a pop-up over the whole hub. It climbs to the topmost node, and if that is the hub scene
// the pop-up goes one order above the tab bar there. Otherwise, for instance when the map is not
// in a scene yet, it falls back to a child of the map.
void RiskLayer::addHubPopup(const std::shared_ptr<tw::Node>& node) {
  if (!node) return;
  tw::Node* top = this;
  while (top->getParent()) top = top->getParent();
  if (auto* hub = dynamic_cast<MainScene*>(top)) hub->addChild(node, UI_ZORDER + 1);
  else addChild(node, kPopupZ);
  watchPopup(node);
}

// Gives the pop-up its watch, records it and locks the map at once. popups_ holds weak pointers,
// so being tracked does not keep a closed pop-up alive.
void RiskLayer::watchPopup(const std::shared_ptr<tw::Node>& node) {
  auto watch = std::make_shared<PopupWatch>();
  watch->setName(kPopupWatchName);
  std::weak_ptr<tw::Node> weakMap = shared_from_this();
  // Serves only for comparing addresses in popupOpen(); it is never dereferenced.
  tw::Node* popup = node.get();
  watch->onLeave = [weakMap, popup] {
    if (auto n = weakMap.lock()) static_cast<RiskLayer*>(n.get())->popupLeaving(popup);
  };
  node->addChild(watch);
  popups_.push_back(node);
  setModal(true);
  // One update is scheduled for the life of the map, however many pop-ups open. With none open it
  // finds nothing to change.
  if (!watchingPopups_) {
    // Pop-ups that hide themselves or lose their content are looked at every frame.
    watchingPopups_ = true;
    scheduleUpdate([this](float) { checkPopups(); });
  }
}

void RiskLayer::openFriends() { addHubPopup(FriendsLayer::create()); }

void RiskLayer::openLeader() {
  // The leader page (heroes, passive skills and the backpack, where mail and gift items go)
  // in a shaded holder of its own with a close button; the page lays its hero detail page
  // onto the holder's parent, this map, over the holder.
  auto holder = tw::ui::Layout::create();
  holder->setName("LeaderHolder");
  holder->setContentSize(getContentSize());
  holder->setBackgroundColor(tw::Color3B{0, 0, 0});
  holder->setBackgroundColorOpacity(140);
  holder->setBackgroundColorEnabled(true);
  holder->setTouchEnabled(true);  // the map under it takes no tap
  auto page = LeaderLayer::create();
  tw::ui::Layout* held = holder.get();
  holder->addChild(page);
  auto close = tw::ui::Button::create(kLeaderClose);
  close->setName("Button_close");
  close->setPosition(tw::Vec2{1290, 715});
  // The button is a child of the holder, so the raw pointer to the holder is good for as long as
  // the button can be pressed. The page may go earlier and is held weakly.
  close->addTouchEventListener([held, weakPage = std::weak_ptr<LeaderLayer>(page)](tw::ui::Widget*,
                                                                                  tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto p = weakPage.lock()) p->exit();
    // The holder has to be removed here. Its close button counts as content, so checkPopups()
    // would not take it for emptied even after the page has gone.
    held->removeFromParent();
  });
  holder->addChild(close, 1);
  addPopup(holder);
}

void RiskLayer::openEmails() {
  if (emailsBusy_) return;  // its request is out
  emailsBusy_ = true;
  auto p = player();
  std::weak_ptr<tw::Node> weak = shared_from_this();
  netRequest_GetPlayerEmails(json(p ? p->id : 0), [weak](const json& reply, bool ok) {
    auto node = weak.lock();
    if (!node) return;
    auto* self = static_cast<RiskLayer*>(node.get());
    // Cleared before the result is looked at, so that a failed request can be tried again with
    // another tap.
    self->emailsBusy_ = false;
    if (!ok) return;
    // The reply is the list of mail records, or carries it as `emails`.
    json list = reply.is_array() ? reply : jf::get(reply, "emails", json::array());
    if (!list.is_array()) list = json::array();
    // Drops entries that are not objects. erase() returns the following entry, so the loop steps
    // forward only when it keeps one: an object, a null and an object become two records.
    for (auto it = list.begin(); it != list.end();) it = it->is_object() ? it + 1 : list.erase(it);
    // The map and the pop-up share this one list.
    self->emails = std::make_shared<json>(std::move(list));
    self->addHubPopup(EmailsLayer::create(self->emails));
  });
}

void RiskLayer::openActivity() { addHubPopup(Activity::create()); }

void RiskLayer::openSevenDay() { addHubPopup(TaskDayLayer::create()); }

// A pop-up with no child but the watch counts as emptied. One must therefore have its content by
// the next frame, or checkPopups() removes it.
bool RiskLayer::popupEmptied(const tw::Node& popup) {
  for (const auto& c : popup.getChildren())
    if (c->getName() != kPopupWatchName) return false;
  return true;
}

// `leaving` is passed because a pop-up can still have its parent and be visible while its own exit
// is running.
bool RiskLayer::popupOpen(const std::shared_ptr<tw::Node>& popup, const tw::Node* leaving) const {
  // Gone, leaving, hidden or emptied (a wrapper that took its content away) is closed.
  return popup && popup.get() != leaving && popup->getParent() && popup->isVisible() && !popupEmptied(*popup);
}

bool RiskLayer::hasPopup() const {
  for (const auto& p : popups_)
    if (popupOpen(p.lock(), nullptr)) return true;
  return false;
}

// Unlocks the map as soon as the last pop-up goes, without waiting for the next frame. With two
// open, the one that stays keeps the map locked. The list is left as it is; checkPopups() drops
// the entry later.
void RiskLayer::popupLeaving(const tw::Node* popup) {
  bool open = false;
  for (const auto& p : popups_) open = open || popupOpen(p.lock(), popup);
  setModal(open);
}

// Cleans the list first, then sets the lock from what remains. A hidden pop-up that still has its
// parent and content stays listed, so the map locks again if it is shown once more.
void RiskLayer::checkPopups() {
  std::erase_if(popups_, [](const std::weak_ptr<tw::Node>& p) {
    auto n = p.lock();
    if (!n || !n->getParent()) return true;
    // The empty holder of a pop-up whose wrapper took its content away goes too.
    if (popupEmptied(*n)) {
      // n holds a shared reference, so the node lives through its own removal.
      n->removeFromParent();
      return true;
    }
    return false;
  });
  setModal(hasPopup());
}

// Null while the map has no parent, as during create(), or when it is shown outside the tab bar.
// Callers have to allow for that.
BottomWidget* RiskLayer::tabBar() const {
  for (tw::Node* n = getParent(); n; n = n->getParent())
    if (auto* bar = dynamic_cast<BottomWidget*>(n)) return bar;
  return nullptr;
}

// Acts only on a change. checkPopups() calls it every frame, and this test keeps the listeners
// from being paused or resumed again each time.
void RiskLayer::setModal(bool on) {
  if (modal_ == on) return;
  modal_ = on;
  // Under an open pop-up nothing of the map (its buttons, points, gifts and scrolling) and
  // none of the tabs takes a tap; the pop-ups and the guide's pages are the map's other
  // children and stay live.
  auto& dispatcher = tw::Director::getInstance()->getEventDispatcher();
  BottomWidget* bar = tabBar();
  tw::Node* tabs = bar ? bar->pnl_bottom : nullptr;
  if (bar) bar->setStripLifted(on);
  if (on) {
    dispatcher.pauseEventListenersForTarget(root_.get(), true);
    if (tabs) dispatcher.pauseEventListenersForTarget(tabs, true);
  } else {
    dispatcher.resumeEventListenersForTarget(root_.get(), true);
    if (tabs) dispatcher.resumeEventListenersForTarget(tabs, true);
  }
}

// Draws like a plain layout unless the strip is lifted. Then it goes through the children itself
// to slip the strip in: with children at orders 0 and 1000 the result is map, strip, pop-up. This
// relies on getChildren() being in z-order.
void RiskLayer::visitContent(tw::RenderQueue& q, const tw::AffineTransform& world, uint32_t flags) {
  BottomWidget* bar = modal_ ? tabBar() : nullptr;
  if (!bar || !bar->isStripLifted()) {
    tw::ui::Layout::visitContent(q, world, flags);
    return;
  }
  // Under an open pop-up the tab strip lies between the map and the pop-ups, under their shade.
  visitChildren(q, world, flags, true);
  draw(q, world, flags);
  bool stripDrawn = false;
  for (const auto& c : getChildren()) {
    // Children below zero were drawn before the layout's own drawing above.
    if (c->getLocalZOrder() < 0) continue;
    if (!stripDrawn && c->getLocalZOrder() >= kPopupZ) {
      bar->drawStrip(q);
      stripDrawn = true;
    }
    c->visit(q, world, flags);
  }
  // Pop-ups laid on the hub scene are not among these children. With only such a one open, the
  // loop finds no place for the strip, and it is drawn here over the map.
  if (!stripDrawn) bar->drawStrip(q);
}

// Without a player the labels keep their text. The cash label shows the player's premium.
void RiskLayer::updateCurrency() {
  auto p = player();
  if (!p) return;
  tokenLabel->setString(std::to_string(p->token));
  luckyLabel->setString(std::to_string(p->luckCoin));
  cashLabel->setString(std::to_string(p->premium));
}

// Takes the mails as an object keyed by send time or as an array; one entry flagged isNew is
// enough. Any other type, or an empty list, gives false.
bool RiskLayer::isHaveNewMails(const json& email) {
  if (!email.is_object() && !email.is_array()) return false;
  for (const auto& mail : email) {
    if (mail.is_object() && jf::flagAt(mail, "isNew")) return true;
  }
  return false;
}

void RiskLayer::checkMail() {
  std::weak_ptr<tw::Node> weak = shared_from_this();
  netRequest_SeeEmail([weak](const json& reply, bool ok) {
    auto node = weak.lock();
    if (!node || !ok) return;
    auto* self = static_cast<RiskLayer*>(node.get());
    self->email = std::make_shared<json>(reply.value("email", json::object()));
    // Until a first good reply has set this, openMailBox() ignores taps.
    self->mailWired = true;
    // While the guide runs the button stays inert and the dot hidden; the guide's end on this
    // map shows them.
    self->mailDot->setVisible(!IS_GUIDE && isHaveNewMails(*self->email));
  });
}

// Asks the server again at each opening instead of showing the list that checkMail() stored.
void RiskLayer::openMailBox() {
  if (!mailWired || IS_GUIDE) return;
  std::weak_ptr<tw::Node> weak = shared_from_this();
  netRequest_SeeEmail([weak](const json& reply, bool ok) {
    auto node = weak.lock();
    if (!node || !ok) return;
    auto* self = static_cast<RiskLayer*>(node.get());
    // The same object is shared by email, the pop-up and the close action. What the pop-up marks
    // or deletes in it therefore decides the dot on closing, with no further request.
    auto box = std::make_shared<json>(reply.value("email", json::object()));
    self->email = box;
    self->addPopup(makeMailBoxLayer(box, [weak, box] {
      auto n = weak.lock();
      if (!n) return;
      auto* l = static_cast<RiskLayer*>(n.get());
      l->updateCurrency();
      l->mailDot->setVisible(isHaveNewMails(*box));
    }));
  });
}

// The dot shows unless isSign is 1, so a missing player or a missing field shows it too.
void RiskLayer::refreshSignDot() {
  auto p = player();
  const json sign = p ? p->dailySignReward : json::object();
  signDot->setVisible(!(sign.is_object() && jf::wholeAt(sign, "isSign", 0) == 1));
}

// tapPoint() decides between two outcomes: the level's battle panel, or a dialog that may also
// point at another button. Without a player it judges the tap by maxTaskId 10100.
void RiskLayer::onPointReleased(int point) {
  auto p = player();
  const long long maxTaskId = p ? p->maxTaskId : 10100;
  const worldmap::PointTap tap = worldmap::tapPoint(point, maxTaskId, passMain);
  if (tap.kind == worldmap::PointTap::OpenPanel) {
    // Clock and gifts stand still under the panel; its close action from openPanel() starts them
    // again.
    unscheduleSystemTimeScheduler();
    // Kept beyond the panel: showFirstWinStory() later picks the story by this id.
    TASK_ID = tap.levelId;
    openPanel(tap.levelId);
    return;
  }
  auto dialog = CommonAlertDialogLayer::create(tap.title, tap.text, {}, "确  定", "取  消", true);
  addPopup(dialog);
  // pulse holds a point number counted from 1, so 8 means points[7]. That button grows to 1.2 and
  // returns to 1.0 in 0.2 seconds, to draw the eye to it.
  if (tap.pulse) {
    auto* b = points[*tap.pulse - 1].button;
    b->runAction(tw::Sequence::create(tw::ScaleTo::create(0.1f, 1.2f), tw::ScaleTo::create(0.1f, 1.0f)));
  }
}

void RiskLayer::openPanel(const std::string& levelId) {
  auto panel = BattlePrepareLayer::create(levelId);
  std::weak_ptr<tw::Node> weak = shared_from_this();
  // Closed without a run: the clock and the favour gifts go on.
  panel->setCloseAction([weak] {
    if (auto n = weak.lock()) static_cast<RiskLayer*>(n.get())->scheduleSystemTimeScheduler();
  });
  addPopup(panel);
}

// Starts one leg of a hero's walk; the end of the leg calls this again, so the walk goes on by
// itself. It stops for good when the current waypoint has no next steps or the drawn one is out of
// range, and the hero then stays where it is.
void RiskLayer::runMoveAction(WalkingHero& h) {
  if (!h.node) return;
  const long long at = jf::wholeAt(h.row, "initPositionInWorldMapIndex", 1);
  const auto steps = worldmap::nextSteps(movePositions, static_cast<int>(at));
  if (steps.empty()) return;
  // The upper bound is the last index, so three possible steps draw from 0 to 2.
  const auto& [index, zorder] = steps[static_cast<std::size_t>(standardRandom(0, static_cast<long long>(steps.size()) - 1))];
  if (index < 1 || index > static_cast<int>(waypoints.size())) return;
  const tw::Vec2 from = h.node->getPosition(), to = waypoints[index - 1];
  const float seconds = worldmap::legSeconds(from, to, jf::numAt(h.row, "WorldMapMoveSpeed"));
  updateOrientation(h.node.get(), from, to);
  // The order comes with the chosen step and is set before the move, so it holds for the whole
  // leg.
  h.node->setLocalZOrder(zorder);
  // The action keeps the id and looks the hero up again, because a reference into heroes would not
  // survive a change of the vector.
  const std::string id = h.id;
  const int next = index;
  h.node->runAction(tw::Sequence::create(tw::MoveTo::create(seconds, to), tw::CallFunc::create([this, id, next] {
    if (auto* w = hero(id)) {
      // The field now holds the current waypoint, not the first. After a leg from 3 to 5 it is 5,
      // and the next draw uses the steps from 5.
      w->row["initPositionInWorldMapIndex"] = next;
      runMoveAction(*w);
    }
  })));
}

void RiskLayer::updateOrientation(tw::Node* node, tw::Vec2 from, tw::Vec2 to) {
  if (!node) return;
  const worldmap::Facing f = worldmap::facingFor(from, to);
  // Taking the size without its sign makes the result independent of the last leg: 0.3 turns into
  // -0.3 when mirrored, and a second mirrored leg keeps -0.3 instead of flipping back.
  const float sx = std::fabs(node->getScaleX());
  node->setScaleX(f.mirrored ? -sx : sx);
  if (auto* skel = dynamic_cast<tw::SkeletonAnimation*>(node)) skel->setAnimation(0, f.animation, true);
}

// The pointer leads into the vector and is good only until heroes changes. Null means that no such
// hero walks on this map.
RiskLayer::WalkingHero* RiskLayer::hero(const std::string& id) {
  for (auto& h : heroes)
    if (h.id == id) return &h;
  return nullptr;
}

// A non-zero tick_ means the tick is running, so a second call adds no second one. The clock is
// written right away, since the first tick comes a second later.
void RiskLayer::scheduleSystemTimeScheduler() {
  if (tick_) return;
  clockLabel->setString(worldmap::clockText(worldmap::now()));
  tick_ = tw::Director::getInstance()->getScheduler().schedule([this](float) { tick(); }, this, 1.0f);
}

// May be called when nothing runs, as happens when the panel, onExit() and the destructor each
// stop the tick. Setting tick_ back to 0 is what lets it be scheduled again.
void RiskLayer::unscheduleSystemTimeScheduler() {
  if (!tick_) return;
  tw::Director::getInstance()->getScheduler().unschedule(tick_);
  tick_ = 0;
}

void RiskLayer::onExit() {
  unscheduleSystemTimeScheduler();
  // A map that leaves gives the tab strip back to the bar.
  if (BottomWidget* bar = tabBar()) bar->setStripLifted(false);
  tw::ui::Layout::onExit();
}

std::optional<std::string> RiskLayer::getFeelingRewardTimeRegionIndex() const {
  return worldmap::favourPeriodAt(relationAwardTime, worldmap::now());
}

// The clock comes first, so it runs even without a player. The gifts object compares the current
// period, the player's roleGift and the walking heroes, and returns what to put up and what to
// take down.
void RiskLayer::tick() {
  clockLabel->setString(worldmap::clockText(worldmap::now()));
  auto p = player();
  if (!p) return;
  std::set<std::string> walking;
  for (const auto& h : heroes) walking.insert(h.id);
  const auto changes = gifts.tick(getFeelingRewardTimeRegionIndex(), p->roleGift, walking);
  for (const auto& id : changes.put)
    if (auto* h = hero(id)) createFeelingReward(*h);
  for (const auto& id : changes.removed)
    if (auto* h = hero(id)) removeFeelingReward(*h);
}

void RiskLayer::createFeelingReward(WalkingHero& h) {
  if (!h.node || h.node->getChildByName(kGiftName)) return;
  // The icon is found over three tables: the hero's relationAward names a relationEffect row, its
  // resourceVariety names a generalResource row, and that one has the icon. A missing link gives
  // an empty text, not an error.
  const std::string effect = textOf(h.row, "relationAward");
  const std::string resource = textOf(rowAt(relationEffect, effect), "resourceVariety");
  const std::string icon = textOf(rowAt(generalResource, resource), "icon");
  auto button = tw::ui::Button::create(icon);
  button->setName(kGiftName);
  // The button is a child of a hero scaled to 0.3, so 2.0 comes out as 0.6 on the map.
  button->setScale(2.0f);
  button->setGlobalZOrder(100);
  // Centres the gift over the hero: a box of 60 by 90 puts it at (30, 290), in the hero's own
  // coordinates.
  const tw::Rect box = h.node->getBoundingBox();
  button->setPosition(tw::Vec2{box.size.width / 2, box.size.height + 200});
  // No hero is named: a tap on one gift claims them all.
  button->addTouchEventListener([this](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) claimFeelingReward();
  });
  h.node->addChild(button);
  // A gift that comes up under an open pop-up waits for it to close.
  if (modal_) tw::Director::getInstance()->getEventDispatcher().pauseEventListenersForTarget(button.get(), true);
}

void RiskLayer::removeFeelingReward(WalkingHero& h) {
  if (!h.node) return;
  if (auto* b = h.node->getChildByName(kGiftName)) b->removeFromParent();
}

// The gifts stay up until a good reply is in, so after a failed request they can be tapped again.
void RiskLayer::claimFeelingReward() {
  std::weak_ptr<tw::Node> weak = shared_from_this();
  netRequest_RelationEffect([weak](const json& reply, bool ok) {
    auto node = weak.lock();
    if (!node || !ok) return;
    auto* self = static_cast<RiskLayer*>(node.get());
    // One claim is one grant: its items are credited once, however many heroes it marks.
    if (reply.is_object()) {
      // Keys that are not plain numbers are no items: {"1001": 5, "code": 0} credits five of 1001
      // and skips the other.
      for (const auto& [id, count] : reply.items())
        if (allDigits(id) && rewardCredit()) rewardCredit()(json(id), count);
    }
    self->updateCurrency();
    auto p = self->player();
    if (!p) return;
    for (const auto& id : self->gifts.claimAll(p->roleGift))
      if (auto* h = self->hero(id)) self->removeFeelingReward(*h);
  });
}

void RiskLayer::createDialogue(const json& rows, std::function<void()> endAction) {
  dialogue = showDialoguePages(this, rows, kDialogueZ, std::move(endAction));
}

// Shows one guide step. When its page is done, finishStep() either moves the guide on and calls
// this again, or returns false and the guide ends on this map.
void RiskLayer::showTask() {
  auto guide = GameData::getInstance().getGuide();
  if (!guide || !IS_GUIDE) return;
  // A step left over from a map run, or one the map has nothing to show for, is not waited
  // on: the map goes on at its own step, or the guide ends.
  const auto at = worldmap::guideStepOnWorldMap(guide->guideList, guide->guideId);
  if (!at) {
    setGuideSwitch(false);
    onGuideEnded();
    return;
  }
  if (*at != guide->guideId) {
    guide->guideId = *at;
    std::printf("新手引导下一步id=%lld\n", guide->guideId);
  }
  const json* step = guide->getGuideInfo();
  if (!step) return;
  std::weak_ptr<tw::Node> weak = shared_from_this();
  // Holds the guide strongly but the map weakly, so a finished step still counts when the map has
  // gone; only showing the next page needs the map.
  auto stepDone = [weak, guide] {
    const bool goesOn = guide->finishStep([weak, guide] {
      std::printf("新手引导下一步id=%lld\n", guide->guideId);
      if (auto n = weak.lock()) static_cast<RiskLayer*>(n.get())->showTask();
    });
    if (!goesOn)
      if (auto n = weak.lock()) static_cast<RiskLayer*>(n.get())->onGuideEnded();
  };
  // An image decides first: such a step is a picture page whatever its name. Without one, only the
  // hub step shows anything, namely the first level's dialogue.
  const std::string image = textOf(*step, "imagePath");
  if (!image.empty()) {
    auto page = GuideShowLayer::create([stepDone](GuideShowLayer*) { stepDone(); }, 0, image);
    if (page) addChild(page, GuideShowLayer::kZOrder, GuideShowLayer::kName);
    return;
  }
  if (textOf(*step, "name") == worldmap::kHubGuideStep) {
    guideStory_ = "LevelDialogue_1";
    createDialogue(tableRows<LevelDialogue_1Conf>(), stepDone);
  }
}

// Without a mail reply so far there is nothing to judge the dot by, and checkMail() sets it when
// the reply comes.
void RiskLayer::onGuideEnded() {
  if (email) mailDot->setVisible(isHaveNewMails(*email));
  showFirstWinStory();
}

// The guide comes first; the story waits for onGuideEnded().
void RiskLayer::startGuideOrStory() {
  if (IS_GUIDE) {
    showTask();
    return;
  }
  showFirstWinStory();
}

void RiskLayer::showFirstWinStory() {
  if (!IS_FIRST_SUCCESSFUL_COMPLETE_TASK) return;
  // Cleared before the checks below, so the win is used up even when no story is shown.
  IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
  const std::string name = worldmap::levelDialogueName(TASK_ID);
  // The guide's pages on this map were this very story: it is not shown twice.
  if (name.empty() || name == guideStory_) return;
  // The level's name makes the path, so LevelDialogue_1 is read from conf/LevelDialogue_1.json.
  const std::string path = "conf/" + name + ".json";
  // A level without a story table of its own shows nothing.
  if (!tw::Files::instance().exists(path)) return;
  AbstractConf table(ConfEntry{name, path});
  createDialogue(tableRows(table));
}
