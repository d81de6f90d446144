// Fixture of the social pop-up tests: the login fixture in the data root, the local server on
// loopback logged in as its player, a fixed clock for the screens, images through the search
// path, and headless screenshots (binary PPM) into the folder TW_SHOTS names.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "../support/local_time.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
#include "core/global_vars.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/emails_layer.h"
#include "hub/friends_layer.h"
#include "hub/main_scene.h"
#include "hub/social_rules.h"
#include "platform/ui/image_view.h"
#include "platform/render/resources.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"

namespace socialtest {

using json = nlohmann::json;

using testsupport::localMs;

/// The hub screen the pop-ups are opened from: a node over the hub scene that offers the two
/// parent fields of the friends pop-up and the new-mail flag and dot of the mail list.
struct HubOpener : tw::Node, FriendsParent, NewEmailHost {
  static std::shared_ptr<HubOpener> create() {
    auto o = std::make_shared<HubOpener>();
    o->friendDot = tw::ui::ImageView::create("ui/common/r6f.png");
    o->friendDot->setPosition({1250, 60});
    o->addChild(o->friendDot);
    o->imgFriendPoint = o->friendDot.get();
    o->mailDot = tw::ui::ImageView::create("ui/common/r6f.png");
    o->mailDot->setPosition({1250, 140});
    o->mailDot->setVisible(false);
    o->addChild(o->mailDot);
    return o;
  }
  void setEmailsPoint(bool show) override {
    mailDot->setVisible(show);
    pointCalls.push_back(show);
  }
  std::shared_ptr<tw::ui::ImageView> friendDot, mailDot;
  std::vector<bool> pointCalls;
};

class SocialTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    resolvePathsAsAtStartUp();
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json");
    loginReply = json::parse(in);
    startServer(115);
    now = localMs(2026, 12, 31, 12, 0, 0);
    social::setClock([this] { return now; });
  }
  void TearDown() override {
    social::setClock(nullptr);
    GameData::getInstance().clear();
    WithLoopbackServer::TearDown();
  }
  /// Builds the data root over the (possibly edited) login reply.
  void initData() { ASSERT_TRUE(GameData::getInstance().init(loginReply)); }
  /// Builds the data root, runs the hub scene and puts the opener on it.
  void openHub() {
    initData();
    director()->reset();
    scene = MainScene::create();
    director()->runWithScene(scene);
    opener = HubOpener::create();
    scene->addChild(opener, UI_ZORDER);  // over the hub's bottom bar, as pop-ups are
  }
  std::shared_ptr<PlayerModel> player() const { return GameData::getInstance().getPlayer(); }
  bool settle() {
    return pumpUntil([&] { return client->pending() == 0; });
  }
  /// Steps the clock a little so that pop-ins finish, then pumps the network.
  bool open() {
    step(0.5f, 2);
    return settle();
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) out.push_back(t->label()->getString());
    return out;
  }
  /// Takes the toasts off the scene (a toast takes the next tap to close itself).
  void clearToasts() {
    std::vector<tw::Node*> gone;
    for (const auto& c : scene->getChildren())
      if (dynamic_cast<KindlyReminderLayer*>(c.get())) gone.push_back(c.get());
    for (auto* n : gone) n->removeFromParent();
  }
  static std::string label(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  /// A headless frame written as TW_SHOTS/<name>.ppm when TW_SHOTS is set.
  void shot(const std::string& name) {
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir) return;
    step(0.5f, 3);
    const std::vector<uint8_t> px = renderFrame();
    std::ofstream f(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
    f << "P6\n1334 750\n255\n";
    for (int y = 0; y < 750; ++y)
      for (int x = 0; x < 1334; ++x) f.write(reinterpret_cast<const char*>(&px[(y * 1334 + x) * 4]), 3);
  }

  json loginReply;
  std::int64_t now = 0;
  std::shared_ptr<HubOpener> opener;
};

}  // namespace socialtest
