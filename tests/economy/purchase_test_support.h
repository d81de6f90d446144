// Fixture of the purchase dialog tests: the kit fixture (headless GL, shipped res/, manual
// clock for the director, sounds recorded) with the local server on loopback, the data root
// built from the default world's login, the device clock through GameNotice, the purchase
// dialogs installed in their registries, and every layout lookup checked.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "economy_test_support.h"
#include "core/global_vars.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "economy/buy_screens.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"
#include "ui/common_dialogs.h"
#include "ui/purchase_hooks.h"
#include "ui/screen_hooks.h"

namespace purchasetest {

using nlohmann::json;

using econtest::localTime;

/// Rules over the shipped tables, without a scene: the tables are found as at start-up.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { tw::Files::instance().setSearchPaths({kittest::resDir() + "/ui", kittest::resDir()}); }
};

class PurchaseTest : public econtest::EconomyTest {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    lookups = std::make_unique<tw::ui::LookupCollector>();
    // Pictures are found through the files search path first, as the client finds them
    // ("shop/x.png" beside "ui/shop/x.png").
    tw::setPathResolver([](const std::string& name) {
      std::string path = tw::Files::instance().resolve(name);
      return path.empty() ? tw::defaultResolvePath(name) : path;
    });
    ASSERT_NO_FATAL_FAILURE(logIn());
    oldBuyPre = BUYPRE;
    BUYPRE = true;
    markToday();
    installBuyScreens();
    host = tw::Node::create();
    scene->addChild(host);
  }
  void TearDown() override {
    EXPECT_TRUE(lookups->reports().empty()) << lookups->reports().front();
    lookups.reset();
    tw::setPathResolver({});
    purchaseScreens() = PurchaseScreens{};
    laterScreens().buy = nullptr;
    laterScreens().buyPrompt = nullptr;
    BUYPRE = oldBuyPre;
    host.reset();
    logOut();
    WithLoopbackServer::TearDown();
  }
  /// The record's daily state belongs to the device's current date (no reset on opening).
  void markToday() {
    std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    player->onceDate = json{{"year", local.tm_year + 1900}, {"month", local.tm_mon + 1}, {"day", local.tm_mday}};
  }
  /// First descendant of `root` of type T (depth first), null when none.
  template <class T>
  static T* findOf(tw::Node* root) {
    if (!root) return nullptr;
    for (const auto& c : root->getChildren()) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
      if (auto* t = findOf<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T = tw::ui::Widget>
  static T* w(tw::Node* root, const std::string& name) {
    return tw::ui::find<T>(root, name);
  }
  size_t requestsOf(const std::string& name) const { return server->requests(name).size(); }
  std::string toast() const { return toastText(); }

  std::unique_ptr<tw::ui::LookupCollector> lookups;
  std::shared_ptr<tw::Node> host;
  bool oldBuyPre = false;
};

}  // namespace purchasetest
