// Fixture of the hero screens' tests: the social fixture (the login fixture in the data root,
// the local server on loopback, the hub under an opener, toasts) with the detail page
// installed, the stored quick-start flag off, and helpers to open the page and its layers.
#pragma once

#include "../hub/social_test_support.h"
#include "data/roles_model.h"
#include "heroes/cart_role_layer.h"
#include "heroes/role_list_scene.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "ui/guide_model.h"
#include "ui/screen_hooks.h"

namespace herotest {

using json = nlohmann::json;

class HeroPagesTest : public socialtest::SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    installHeroPages();
    RoleListScene::setAdvanceReader([] { return false; });
    // Pictures resolve through the search path, as in the running game.
    tw::setPathResolver([](const std::string& name) {
      std::string path = tw::Files::instance().resolve(name);
      return path.empty() ? tw::defaultResolvePath(name) : path;
    });
  }
  void TearDown() override {
    laterScreens().cartRole = nullptr;
    RoleListScene::setAdvanceReader(nullptr);
    SocialTest::TearDown();
  }
  RolesModel& roles() { return *GameData::getInstance().getRoles(); }
  json& hero(const std::string& id) { return roles().roles[id]; }
  /// Opens the hub and the page of a hero over it (as the leader page does).
  std::shared_ptr<CartRoleLayer> openPage(const json& id) {
    openHub();
    auto page = CartRoleLayer::create(id);
    if (page) opener->addChild(page, UI_ZORDER);
    step(0.1f);
    return page;
  }
  template <class T>
  static T* childOf(tw::Node* n) {
    for (const auto& c : n->getChildren())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// Taps a control and waits for the request it sent.
  bool tapAndSettle(tw::Node* n) {
    tapOn(n);
    return settle();
  }
  /// A request's own fields, without the envelope's player id and token.
  static json bodyOf(const tw::localserver::Recorded& r) {
    json b = r.body;
    if (b.is_object()) {
      b.erase("id");
      b.erase("token");
    }
    return b;
  }
  static std::string texture(tw::Node* n) {
    auto* i = dynamic_cast<tw::ui::ImageView*>(n);
    return i ? i->getTextureFile() : "<not an image>";
  }
};

}  // namespace herotest
