/*
 * Runs the title screen from the system notice to the entry into the game. After the notice the
 * zone list is loaded, a default zone is picked and the start buttons appear; the start button
 * then authenticates, asks for the zone's address, logs in to the game server and enters the game.
 * Each of these requests is sent from the reply to the one before it, and results pass on through
 * globals such as USER_ID, TOKEN and GAME_SERVER_URL and through zoneName_, loginType_ and reset_.
 * The network callbacks hold a weak reference to alive_ and do nothing once the scene has gone.
 */
#include "core/begin_scene.h"

#include <cstdio>
#include <utility>

#include "core/enter_game.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_wrappers.h"
#include "core/sdk_bridge.h"
#include "core/server_list_popup.h"
#include "core/utils.h"
#include "platform/audio/audio.h"
#include "platform/base/error.h"
#include "platform/net/update.h"
#include "platform/scene/director.h"
#include "platform/sys/device.h"
#include "platform/sys/storage.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using nlohmann::json;

// The last notice received, empty when there is none. It outlives the scene's requests, so a
// failed account switch can show it again without asking the server.
std::optional<std::string> NOTICE_DATA;

namespace {

LoginEnv g_env;

// A string is returned bare, because dump() would put quotes around it: "7" and the number 7 both
// give 7, and null gives an empty text.
std::string idText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// A missing or non-numeric time reads as 0. The searches in setDefaultLoginServer start at 0 and
// take only greater times, so such a record is not chosen.
double timeOf(const json& record, const char* key) {
  if (!record.is_object()) return 0;
  auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<double>() : 0;
}

void playClick() { uikit::playSound(kLoginClickSound); }

}  // namespace

// Builds the game server's base address from a reply, or nothing if either part is unusable. The
// port may be a number or a string: 8080 and "8080" both end in ":8080/".
std::optional<std::string> gameAddressFrom(const json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const json ip = reply.value("ip", json());
  const json port = reply.value("port", json());
  if (!ip.is_string()) return std::nullopt;
  const std::string host = ip.get<std::string>();
  // The allowed characters leave out the slash, question mark, hash and space, so the host text
  // cannot add a path or query to the address built below.
  const bool hostChars = !host.empty() && host.size() <= 253 &&
                         host.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                "0123456789.-:[]") == std::string::npos;
  if (!hostChars) return std::nullopt;
  long long p = 0;
  if (port.is_number_integer()) {
    p = port.get<long long>();
  } else if (port.is_string()) {
    const std::string t = port.get<std::string>();
    // At most five digits keeps std::stoll from overflowing, and digits alone rule out signs and
    // spaces. "99999" passes here and is refused by the range test below.
    if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    p = std::stoll(t);
  } else {
    return std::nullopt;
  }
  if (p < 1 || p > 65535) return std::nullopt;
  return "http://" + host + ":" + std::to_string(p) + "/";
}

void setLoginEnv(LoginEnv env) { g_env = std::move(env); }
// Each member of the environment falls back by itself: with only the storage replaced, the device
// id and target still come from the platform's device.
tw::Storage& loginStorage() { return g_env.storage ? *g_env.storage : tw::Storage::instance(); }
std::string loginDeviceId() {
  return g_env.deviceId ? g_env.deviceId() : tw::Device::instance().deviceId();
}
std::string loginTarget() { return g_env.target ? g_env.target() : tw::Device::instance().target(); }

// ---- SystemNotice ----

std::shared_ptr<SystemNotice> SystemNotice::create(const std::string& text,
                                                   std::function<void()> next) {
  auto notice = std::make_shared<SystemNotice>();
  notice->setName("SystemNotice");
  tw::ui::LayoutRef layout(kLayout);
  auto* content = layout.require<tw::ui::Widget>("Panel_content");
  auto* label = tw::ui::require<tw::ui::Text>(content, "Label_text");
  label->setString(text);
  label->setTextColor(tw::Color4B{98, 98, 98, 255});
  auto* confirm = layout.require<tw::ui::Button>("Button_confirm");
  confirm->setClickSound(kLoginClickSound);
  // A plain pointer, because the listener ends up inside the notice's own child; a shared pointer
  // there would form a cycle and keep the notice alive.
  tw::Layer* self = notice.get();
  // The outside tap and the confirm button get separate copies of goOn, so the next step sits in
  // one shared slot and whichever fires first empties it for both.
  auto once = std::make_shared<std::function<void()>>(std::move(next));
  auto goOn = [self, once] {
    // The step is moved into a local first, since removing the notice can destroy it together with
    // this listener. The slot is then cleared explicitly because a moved-from std::function has no
    // guaranteed state.
    auto run = std::move(*once);
    *once = nullptr;
    self->removeFromParent();  // the pop-up goes before the road moves on
    if (run) run();
  };
  // A tap outside the notice reads as the confirm: the road goes on, so it cannot be left
  // without a start button.
  auto wrapper = PopLayoutEffect::create(layout.root(), goOn, true, 0, false);
  confirm->addClickEventListener([goOn](tw::ui::Widget*) { goOn(); });
  notice->addChild(wrapper);
  return notice;
}

// ---- BeginScene ----

std::shared_ptr<BeginScene> BeginScene::create() {
  std::shared_ptr<BeginScene> scene(new BeginScene());
  scene->setName("BeginScene");
  scene->build();
  return scene;
}

BeginScene::~BeginScene() = default;

// Looks the name up below root_, so build must have set root_ before the first call.
template <class T>
T* BeginScene::widget(const char* name) const {
  return tw::ui::require<T>(root_.get(), name);
}

void BeginScene::build() {
  if (VERSION.empty()) VERSION = DEFAULT_VERSION;
  deviceId_ = loginDeviceId();
  LOGINNAME = deviceId_;
  tw::ui::LayoutRef layout(kLayout);
  root_ = layout.root();
  // Half the width difference centres the layout: a view 200 wider than DESIGN_WIDTH moves the
  // root 100 to the right, and a narrower one moves it left.
  const float shift = (tw::Director::getInstance()->getVisibleSize().width - DESIGN_WIDTH) / 2;
  root_->setPosition(tw::Vec2{shift, 0});
  addChild(root_);
  widget("pnl_game_update")->setVisible(false);
  widget("fullUpdateLayer")->setVisible(false);
  widget("hotUpdateLayer")->setVisible(false);
  if (PUBLISH) {
    widget("resetButton")->setVisible(false);
    widget("advanceResetButton")->setVisible(false);
  }
  // disShowBtn hides the switch-account button too, so that button has to be shown after this
  // call, not before it.
  disShowBtn();
  widget("begin_scene_btn_logout")->setVisible(true);
  wireButtons();
}

void BeginScene::wireButtons() {
  auto button = [this](const char* name, std::function<void()> act) {
    auto* b = widget<tw::ui::Button>(name);
    b->setClickSound(kLoginClickSound);
    // The action captures a bare scene pointer. The weak reference is tested before the action
    // runs, so a listener that outlasts the scene does not touch it.
    std::weak_ptr<int> alive = alive_;
    b->addClickEventListener([alive, act = std::move(act)](tw::ui::Widget*) {
      if (!alive.expired()) act();
    });
  };
  button("begin_scene_btn_begin", [this] { onStartButton(); });
  button("begin_scene_btn_begin_weixin", [this] { showSDKLoginLayer(); });
  button("begin_scene_btn_logout", [this] { onSwitchAccount(); });
  // Both reset buttons set the account name, login type and reset flag before login(), since
  // sendLogin reads the type and flag only several replies later. Type 1 goes with the plain
  // device id, type 2 with the id plus kQuickSuffix.
  button("resetButton", [this] {
    loginStorage().setBool("advance", false);
    reset_ = true;
    loginType_ = 1;
    LOGINNAME = deviceId_;
    login();
  });
  button("advanceResetButton", [this] {
    loginType_ = 2;
    reset_ = true;
    loginStorage().setBool("advance", true);
    LOGINNAME = deviceId_ + kQuickSuffix;
    login();
  });
  auto* zoneBox = widget("img_chooseServerBg");
  zoneBox->setTouchEnabled(true);
  zoneBox->addTouchEventListener([](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) playClick();
  });
  // The update panel's full-package button: the browser opens the package address.
  auto* full = widget<tw::ui::Button>("btn_full_update");
  full->setClickSound(kLoginClickSound);
  full->addClickEventListener(
      [](tw::ui::Widget*) { tw::Device::instance().openUrl(UPDATE_MARKET_DOWNLOADURL); });
}

void BeginScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  tw::Audio::instance().playBackgroundMusic("music/village_loop.mp3", false);
  showCheckUpdateLayout();
}

void BeginScene::onExit() {
  tw::Audio::instance().stopBackgroundMusic();
  tw::Scene::onExit();
}

void BeginScene::getNoticeDataBegin() {
  std::weak_ptr<int> alive = alive_;
  netRequest_GetSystemNotice([this, alive](const json& reply, bool ok) {
    if (alive.expired() || !ok) return;
    if (reply.is_string()) {
      NOTICE_DATA = reply.get<std::string>();
    } else if (reply.is_object() && reply.value("notice", json()).is_string()) {
      NOTICE_DATA = reply["notice"].get<std::string>();
    } else {
      // A reply without a notice text clears the old one, so showSystemNotice goes straight on
      // instead of showing an outdated notice.
      NOTICE_DATA.reset();
    }
    showSystemNotice();
  });
}

// Without a text the stored notice is used. A text that is given but empty is not replaced by it:
// no pop-up appears and the road goes on directly.
void BeginScene::showSystemNotice(std::optional<std::string> text) {
  if (!text) text = NOTICE_DATA;
  widget<tw::ui::Text>("lbl_version")->setString(VERSION);
  if (text && !text->empty()) {
    std::weak_ptr<int> alive = alive_;
    addChild(SystemNotice::create(*text, [this, alive] {
      if (!alive.expired()) afterNotice();
    }), UI_ZORDER);
  } else {
    afterNotice();
  }
}

// Chooses the account from ADVANCE and then loads the zones. The name and the login type must
// change together, because the type is sent to the game server later.
void BeginScene::afterNotice() {
  scheduleOnce(
      [this](float) {
        if (PUBLISH) loginStorage().setBool("advance", false);
        if (ADVANCE) {
          LOGINNAME = deviceId_ + kQuickSuffix;
          loginType_ = 2;
        } else {
          LOGINNAME = deviceId_;
          loginType_ = 1;
        }
        loadServerList();
      },
      0.1f, "login_after_notice");
}

void BeginScene::loadServerList() {
  // Until the zone list has come, the switch-account button is the way on when no start
  // button shows: a refused, lost or undecodable list leaves it to log in again.
  if (!widget("begin_scene_btn_begin")->isVisible()) {
    widget("begin_scene_btn_logout")->setVisible(true);
  }
  std::weak_ptr<int> alive = alive_;
  loadBalanceRequest(json{{"playerId", USER_ID}}, "GetServerList",
                     [this, alive](const json& reply, bool ok) {
                       if (alive.expired() || !ok) return;
                       *zoneList_ = reply;
                       // The default zone is set before the buttons appear, so a tap on start
                       // finds zoneName_ filled in when the list offered a usable zone.
                       setDefaultLoginServer();
                       if (auto popup = loginPopup_.lock()) popup->removeFromParent();
                       loginPopup_.reset();
                       showBtn();
                     });
}

// Authenticates and goes on to the chosen zone's address. It clears the last login type, which the
// channel login sets to "SDK" instead.
void BeginScene::onStartButton() {
  loginStorage().setText("lastLoginType", "");
  std::weak_ptr<int> alive = alive_;
  loginServerRequest(json::object(), "LoginAuth", [this, alive](const json& reply, bool ok) {
    if (alive.expired() || !ok) return;
    USER_ID = reply.value("id", json());
    TOKEN = idText(reply.value("token", json()));
    CHANNELID = "0";
    getServerConnInfo(zoneName_);
  });
}

// Authenticates like the start button, but then loads the zone list rather than connecting, so the
// player still has to press start.
void BeginScene::login() {
  std::weak_ptr<int> alive = alive_;
  loginServerRequest(json::object(), "LoginAuth", [this, alive](const json& reply, bool ok) {
    if (alive.expired() || !ok) return;
    USER_ID = reply.value("id", json());
    TOKEN = idText(reply.value("token", json()));
    loadServerList();
  });
}

void BeginScene::getServerConnInfo(const std::string& zoneName) {
  std::weak_ptr<int> alive = alive_;
  loadBalanceRequest(json{{"id", USER_ID}, {"serverName", zoneName}}, "GetServerConnectionInfo",
                     [this, alive](const json& reply, bool ok) {
                       if (alive.expired() || !ok) return;
                       // A published build ignores the address in the reply and uses the fixed
                       // one; the request must still succeed before the login is sent.
                       if (PUBLISH) {
                         GAME_SERVER_URL = PUBLISH_GAME_SERVER_URL;
                       } else if (auto address = gameAddressFrom(reply)) {
                         GAME_SERVER_URL = *address;
                       } else {
                         // Stopping here keeps the login from going to whatever address
                         // GAME_SERVER_URL held before.
                         tw::reportError("GetServerConnectionInfo: no usable ip and port");
                         return;
                       }
                       sendLogin();
                     });
}

void BeginScene::sendLogin() {
  std::weak_ptr<int> alive = alive_;
  // Both values are copied before sending, so enterGame gets exactly what the server was sent even
  // if a button changes the members while the reply is pending.
  const json type = loginType_;
  const json reset = reset_;
  gameServerRequest(json{{"type", type}, {"reset", reset}}, "Login",
                    [alive, type, reset](const json& reply, bool ok) {
                      if (alive.expired() || !ok) return;
                      PLAYER_DATA = reply;
                      enterGame(reply, type, reset);
                    });
}

// With the plugin in use there is no pop-up: the device id becomes the name and the zone list is
// loaded at once. Otherwise an earlier pop-up is removed first, so that only one is open.
void BeginScene::showLoginLayer() {
  if (IS_USE_PLUGIN) {
    LOGINNAME = deviceId_;
    loadServerList();
    return;
  }
  if (auto old = loginPopup_.lock()) old->removeFromParent();
  tw::ui::LayoutRef layout(kLoginLayout);
  layout.require("closeButton")->setVisible(false);
  std::weak_ptr<int> alive = alive_;
  // This helper takes the layout by reference, which works because it is called only within this
  // method; the listeners it adds capture just alive and the action.
  auto wire = [&](const char* name, std::function<void()> act) {
    auto* b = layout.require<tw::ui::Button>(name);
    b->setClickSound(kLoginClickSound);
    b->addClickEventListener([alive, act = std::move(act)](tw::ui::Widget*) {
      if (!alive.expired()) act();
    });
  };
  wire("loginButton", [this] {
    loginStorage().setBool("advance", false);
    LOGINNAME = deviceId_;
    ADVANCE = false;
    loginType_ = 1;
    login();
  });
  wire("advanceLoginButton", [this] {
    loginStorage().setBool("advance", true);
    loginType_ = 2;
    LOGINNAME = deviceId_ + kQuickSuffix;
    ADVANCE = true;
    login();
  });
  // The pop-up stays on a tap outside it: it is the only way on from here (the switch-account
  // button has hidden every other button).
  auto wrapper = PopLayoutEffect::create(layout.root(), {}, true, 0, false);
  wrapper->setName("LoginPopup");
  addChild(wrapper, UI_ZORDER);
  // Kept so that loadServerList can close the pop-up when the zones arrive; until then it stays
  // open, and a failed login can be tried again.
  loginPopup_ = wrapper;
}

void BeginScene::showSDKLoginLayer() {
  auto bridge = PluginChannel::shared();
  if (!bridge || !sdk::AgentManager::getInstance().getUserPlugin()) {
    showBtn();  // no channel login on this channel: the start buttons stay usable
    return;
  }
  std::weak_ptr<int> alive = alive_;
  // The callback is set before login() because the result may come at once. Success skips
  // LoginAuth and asks for the zone's address directly; failure brings the start buttons back.
  bridge->setEndCallBack([this, alive](bool ok) {
    if (alive.expired()) return;
    if (ok) {
      LOGINNAME = deviceId_;
      loginStorage().setText("lastLoginType", "SDK");
      getServerConnInfo(zoneName_);
    } else {
      showBtn();
    }
  });
  bridge->login();
}

void BeginScene::onSwitchAccount() {
  // The buttons go first, so a login result that comes at once (and the zone list step it
  // leads to) finds them already hidden and can show its own way on.
  disShowBtn();
  auto bridge = PluginChannel::shared();
  if (IS_USE_PLUGIN && bridge && sdk::AgentManager::getInstance().getUserPlugin()) {
    std::weak_ptr<int> alive = alive_;
    bridge->setEndCallBack([this, alive](bool ok) {
      if (alive.expired()) return;
      if (ok) {
        showLoginLayer();
      } else {
        // A failed channel login takes the notice road again: with no notice stored, afterNotice
        // loads the zones after 0.1 s, and loadServerList first shows the switch-account button
        // that was hidden above.
        showSystemNotice(NOTICE_DATA);
      }
    });
    bridge->login();
  } else {
    // Without a channel login the switch goes straight on, so the title screen never waits
    // for a result that cannot come.
    showLoginLayer();
  }
}

void BeginScene::showServerList() {
  std::weak_ptr<int> alive = alive_;
  // A null record means no zone was picked: the current zone stays, and the start buttons come
  // back either way.
  auto popup = ServerList::create(zoneList_, [this, alive](const json* record) {
    if (alive.expired()) return;
    if (record) setLoginServer(*record);
    showBtn();
  });
  popup->setName("ServerList");
  addChild(popup, UI_ZORDER);
}

// Shows the way to start and hides the switch-account button. The channel button is added on
// Android only, while disShowBtn hides it on every target.
void BeginScene::showBtn() {
  auto* begin = widget<tw::ui::Button>("begin_scene_btn_begin");
  begin->setEnabled(true);
  begin->setVisible(true);
  widget("img_chooseServerBg")->setVisible(false);
  if (loginTarget() == "android") {
    auto* channel = widget<tw::ui::Button>("begin_scene_btn_begin_weixin");
    channel->setEnabled(true);
    channel->setVisible(true);
  }
  widget("begin_scene_btn_logout")->setVisible(false);
}

void BeginScene::disShowBtn() {
  auto* begin = widget<tw::ui::Button>("begin_scene_btn_begin");
  begin->setEnabled(false);
  begin->setVisible(false);
  widget("img_chooseServerBg")->setVisible(false);
  widget("begin_scene_btn_logout")->setVisible(false);
  auto* channel = widget<tw::ui::Button>("begin_scene_btn_begin_weixin");
  channel->setEnabled(false);
  channel->setVisible(false);
}

// Takes the zone named by the most recently updated partition or, when there are no partitions,
// the zone opened last. If nothing matches, the zone set before stays.
void BeginScene::setDefaultLoginServer() {
  const json empty = json::array();
  const json& list = *zoneList_;
  // Both branches are const lvalues of the same type, so the references bind to the list itself or
  // to the local empty array without copying.
  const json& partitions =
      list.is_object() && list.value("partitionBriefs", json()).is_array()
          ? list["partitionBriefs"]
          : empty;
  const json& zones = list.is_object() && list.value("serverLists", json()).is_array()
                          ? list["serverLists"]
                          : empty;
  json chosen;
  if (!partitions.empty()) {
    const json* newest = nullptr;
    double best = 0;
    for (const auto& p : partitions) {
      const double t = timeOf(p, "updateTimeStamp");
      // The strict comparison keeps the first of equal times: with 5, 9 and 9 the second record
      // wins.
      if (t > best) {
        best = t;
        newest = &p;
      }
    }
    if (newest && newest->value("serverName", json()).is_string()) {
      const json& name = (*newest)["serverName"];
      for (const auto& z : zones) {
        // The loop does not stop at a match, so of several zones with the same name the last one
        // is used.
        if (z.is_object() && z.value("name", json()) == name) chosen = z;
      }
    }
  } else {
    double best = 0;
    for (const auto& z : zones) {
      const double t = timeOf(z, "openTimeStamp");
      if (t > best) {
        best = t;
        chosen = z;
      }
    }
  }
  if (chosen.is_object()) setLoginServer(chosen);
}

void BeginScene::setLoginServer(const json& zone) {
  if (!zone.is_object()) return;
  widget<tw::ui::Text>("lbl_server_id")->setString(idText(zone.value("id", json())));
  // Zone records may carry their name under "name" or "serverName", and "name" wins when present.
  // The resulting text is what getServerConnInfo sends as the server name.
  const json name = zone.contains("name") ? zone["name"] : zone.value("serverName", json());
  zoneName_ = idText(name);
  widget<tw::ui::Text>("lbl_server_name")->setString(zoneName_);
  zoneRecord_ = zone;
}

// The value is clamped before use, so -5 shows "0%" and 130 shows "100%"; the label and the bar
// therefore agree, and the text fits the small buffer.
void BeginScene::showUpdateProgress(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", percent);
  std::printf("%s\n", text);
  widget<tw::ui::Text>("lbl_progress")->setString(text);
  widget<tw::ui::LoadingBar>("prg_update")->setPercent(static_cast<float>(percent));
}
