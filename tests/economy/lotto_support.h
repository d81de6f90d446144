// Fixture of the card draw tests: the hub fixture (the local server's hub world over loopback,
// which answers the draws from the default world, the data root from its login, the manual
// clock), with the card draw scene run as the director's scene and helpers that open a box,
// draw and play the deal through.
#pragma once

#include <memory>
#include <string>

#include "../hub/hub_support.h"
#include "data/depot/depot_models.h"
#include "data/notice.h"
#include "economy/lotto_scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/currency_widgets.h"

namespace lottotest {

using json = nlohmann::json;

class LottoTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    hubtest::HubTest::SetUp();
    PlayerModel::setGuideSaveSender([this](const std::string& step, std::function<void(bool)> done) {
      savedGuide.push_back(step);
      done(true);
    });
    // The device clock on a fixed day, and the record's daily state belonging to it.
    GameNotice::setClock([this] { return now; });
    player().TDOA = 0;  // the server's clock agrees with the fake device clock
    player().onceDate = json{{"year", 2027}, {"month", 3}, {"day", 10}};
  }
  void TearDown() override {
    director()->reset();
    lotto.reset();
    scene.reset();
    PlayerModel::setGuideSaveSender(nullptr);
    GameNotice::setClock({});
    hubtest::HubTest::TearDown();
  }
  /// A new card draw scene as the running scene, one frame in.
  LottoScene* open() {
    director()->reset();
    lotto = LottoScene::create();
    director()->runWithScene(lotto);
    scene = lotto;
    step(1.f / 60);
    return lotto.get();
  }
  static long long tickets() { return DepotManager::getCountById(json(20011)); }
  static void setTickets(long long n) {
    const long long have = tickets();
    if (have > n) DepotManager::del(json(20011), have - n);
    if (have < n) DepotManager::add(json(20011), n - have);
  }
  /// Taps a box's lid and waits until its buttons have risen.
  void openBox(LottoScene::Box box) {
    tapOn(box == LottoScene::Box::Coin ? lotto->lidN : lotto->lidH);
    step(0.05f, 20);
  }
  tw::ui::Button* button(lotto::Draw d) const {
    switch (d) {
      case lotto::Draw::N1: return lotto->btnN1;
      case lotto::Draw::N5: return lotto->btnN5;
      case lotto::Draw::H1: return lotto->btnH1;
      case lotto::Draw::H5: return lotto->btnH5;
    }
    return nullptr;
  }
  /// Taps a draw button and waits for the reply.
  void drawWith(lotto::Draw d) {
    tapOn(button(d));
    settle();
  }
  /// Steps until the reward page shows (at most 8 s).
  void toRewards() {
    for (int i = 0; i < 160 && lotto->page() != LottoScene::Page::Rewards; ++i) step(0.05f);
    step(0.05f, 20);  // the panels have grown (the extra one after 0.5 s)
  }
  /// Takes the toasts off the scene (a toast lies over the buttons until it fades).
  void clearToasts() {
    std::vector<tw::Node*> toasts;
    for (const auto& c : scene->getChildren())
      if (dynamic_cast<KindlyReminderLayer*>(c.get())) toasts.push_back(c.get());
    for (auto* t : toasts) t->removeFromParent();
  }
  static bool shown(tw::Node* parent, const std::string& name) {
    auto* w = tw::ui::find(parent, name);
    return w && w->isVisible();
  }
  static std::string textOf(tw::Node* parent, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(parent, name);
    return t ? t->getString() : "<none>";
  }

  std::shared_ptr<LottoScene> lotto;
  std::vector<std::string> savedGuide;
  double now = testsupport::localSeconds(2027, 3, 10, 10, 0, 0);
};

}  // namespace lottotest
