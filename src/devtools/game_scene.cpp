#include "devtools/game_scene.h"

#include <cstdio>

#include "core/begin_scene.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "data/game_data.h"
#include "hub/main_scene.h"
#include "platform/base/error.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"

using nlohmann::json;

namespace {

constexpr float kRowHeight = 40;
constexpr float kMenuFontSize = 24;

std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

std::shared_ptr<tw::ui::Text> menuText(const std::string& label, const char* name) {
  auto text = tw::ui::Text::create(label, "", kMenuFontSize);
  text->setName(name);
  text->setTouchEnabled(true);
  return text;
}

}  // namespace

std::shared_ptr<GameScene> GameScene::create() {
  std::shared_ptr<GameScene> scene(new GameScene());
  scene->setName("GameScene");
  scene->build();
  return scene;
}

void GameScene::build() {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(visible);
  bg->setBackgroundColor(tw::Color3B{30, 30, 36});
  bg->setBackgroundColorOpacity(255);
  bg->setBackgroundColorEnabled(true);
  addChild(bg);

  // The menu: hidden until the direct login has come through; it also holds the server entry.
  auto menu = tw::Node::create();
  menu->setName("menuLayer");
  addChild(menu, 1);
  menuLayer_ = menu.get();
  auto entries = tw::Node::create();
  entries->setName("menu");
  entries->setTag(10000);
  entries->setVisible(false);
  menu->addChild(entries);
  std::weak_ptr<int> alive = alive_;
  struct Entry {
    const char* label;
    const char* name;
    void (*open)();
  };
  const Entry items[] = {
      {"登录界面", "menu_begin_scene",
       [] { tw::Director::getInstance()->replaceScene(BeginScene::create()); }},
      {"主城", "menu_main_scene",
       [] { tw::Director::getInstance()->replaceScene(MainScene::create()); }},
  };
  int i = 0;
  for (const auto& item : items) {
    ++i;
    auto text = menuText(item.label, item.name);
    text->setTag(i);
    text->setPosition(tw::Vec2{visible.width / 2, visible.height - kRowHeight * i});
    auto open = item.open;
    text->addClickEventListener([alive, open](tw::ui::Widget*) {
      if (!alive.expired()) open();
    });
    entries->addChild(text, 1000 + i);
  }
  loadServerList(menu.get());

  // The title layer: the title (a tap opens the title screen) and the device line.
  auto title = tw::Node::create();
  title->setName("titleLayer");
  addChild(title, 2);
  titleLayer_ = title.get();
  auto name = tw::ui::Text::create("Brightmoor", "", 40);
  name->setName("lbl_title");
  name->setAnchorPoint(tw::Vec2{0, 0.5f});
  name->setPosition(tw::Vec2{40, visible.height / 2});
  name->setTouchEnabled(true);
  name->addClickEventListener([alive](tw::ui::Widget*) {
    if (!alive.expired()) tw::Director::getInstance()->replaceScene(BeginScene::create());
  });
  title->addChild(name);
  const std::string device = loginDeviceId();
  LOGINNAME = device;
  auto line = tw::ui::Text::create(device.empty() ? "id: 获得失败" : "id: " + device, "", 20);
  line->setName("lbl_device");
  line->setAnchorPoint(tw::Vec2{0, 0.5f});
  line->setPosition(tw::Vec2{40, visible.height / 2 - 140});
  title->addChild(line);
}

void GameScene::loadServerList(tw::Node* layer) {
  std::weak_ptr<int> alive = alive_;
  loadBalanceRequest(json::object(), "GetServerNames", [this, alive, layer](const json&, bool ok) {
    if (alive.expired() || !ok || PUBLISH || serverEntry_) return;
    auto entry = menuText(kServerName, "btn_server");
    entry->setAnchorPoint(tw::Vec2{0, 0.5f});
    const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
    entry->setPosition(tw::Vec2{150, visible.height - kRowHeight});
    entry->addClickEventListener([this, alive](tw::ui::Widget*) {
      if (!alive.expired()) directLogin();
    });
    layer->addChild(entry, 1000);
    serverEntry_ = entry.get();
  });
}

void GameScene::directLogin() {
  if (serverEntry_) serverEntry_->setTextColor(tw::Color4B{0, 255, 0, 255});
  std::weak_ptr<int> alive = alive_;
  loadBalanceRequest(
      json{{"id", USER_ID}, {"serverName", kServerName}}, "GetServerConnectionInfo",
      [this, alive](const json& reply, bool ok) {
        if (alive.expired() || !ok) return;
        auto address = gameAddressFrom(reply);
        if (!address) {
          tw::reportError("GetServerConnectionInfo: no usable ip and port");
          return;
        }
        GAME_SERVER_URL = *address;
        loginServerRequest(json::object(), "LoginAuth", [this, alive](const json& auth, bool ok2) {
          if (alive.expired() || !ok2) return;
          USER_ID = auth.value("id", json());
          TOKEN = textOf(auth.value("token", json()));
          sendLogin();
        });
      });
}

void GameScene::sendLogin() {
  std::weak_ptr<int> alive = alive_;
  gameServerRequest(json{{"type", 2}, {"reset", false}}, "Login",
                    [this, alive](const json& reply, bool ok) {
                      if (alive.expired() || !ok) return;
                      PLAYER_DATA = reply;
                      if (!GameData::getInstance().init(reply)) {
                        std::printf("Login reply is not a player state\n");
                        return;
                      }
                      loggedIn();
                    });
}

void GameScene::loggedIn() {
  if (auto* menu = menuLayer_->getChildByName("menu")) menu->setVisible(true);
  titleLayer_->setVisible(false);
}
