// Fixture of the collection and trial tests: the hub world on loopback, the data root built from
// its login, a fake device clock that follows the manual clock from the login's server time (so
// the server's offset is 0 and a jump of `base` moves the device clock), the toasts recorded,
// and the screens installed where the task hall opens them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../hub/hub_support.h"
#include "data/notice.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "taskhall/collect_task_install.h"
#include "taskhall/task_hall_install.h"
#include "taskhall/task_hall_screens.h"
#include "ui/guide_model.h"
#include "ui/kindly_reminder_layer.h"

namespace collecttest {

using json = nlohmann::json;

class CollectFixture : public hubtest::HubTest {
 protected:
  void SetUp() override {
    GameNotice::setClock([this] { return base + tw::Director::getInstance()->getScheduler().now(); });
    hubtest::HubTest::SetUp();
    GameNotice::setToastSink([this](const std::string& t) {
      toasts.push_back(t);
      KindlyReminderLayer::show(t);
    });
    // Pictures resolve through the search path, as in the game.
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    installCollectAndTrialScreens();
  }
  void TearDown() override {
    setTaskHallTasks(nullptr);
    setTaskHallFactories({}, {});
    ADVANCE = false;
    tw::setPathResolver(nullptr);
    hubtest::HubTest::TearDown();
    GameNotice::setClock({});
    GameNotice::setToastSink([](const std::string& t) { KindlyReminderLayer::show(t); });
  }
  template <class T>
  T* runningAs() const {
    return dynamic_cast<T*>(director()->getRunningScene());
  }
  /// The task hall from its installer, with every entry open (no tutorial step pending).
  TaskMainScene* openHall() {
    setGuideSwitch(false);
    installTaskHall();
    return open<TaskMainScene>(createTaskMainScene());
  }
  template <class T>
  T* open(std::shared_ptr<tw::Node> node) {
    auto s = std::dynamic_pointer_cast<tw::Scene>(node);
    EXPECT_TRUE(s);
    if (!s) return nullptr;
    director()->replaceScene(s);
    step(1.f / 60);
    settle();
    return runningAs<T>();
  }
  static bool shown(tw::Node* n) {
    for (tw::Node* p = n; p; p = p->getParent())
      if (!p->isVisible()) return false;
    return n != nullptr;
  }
  static bool shown(tw::Node* root, const std::string& name) { return shown(tw::ui::find(root, name)); }
  /// Taps the centre of a node and steps one frame.
  void tapStep(tw::Node* n) {
    ASSERT_NE(n, nullptr);
    tapOn(n);
    step(1.f / 60);
  }
  long long count(const std::string& name) const { return static_cast<long long>(server->requests(name).size()); }
  double loginSeconds() const { return 1767229200.0; }
  /// Time passes on the device and on the server alike.
  void passTime(double seconds) {
    base += seconds;
    server->setClock(server->clockMs() + static_cast<long long>(seconds * 1000));
  }

  double base = 1767229200.0;  // the hub world's loginServerTime, in seconds
  std::vector<std::string> toasts;
};

}  // namespace collecttest
