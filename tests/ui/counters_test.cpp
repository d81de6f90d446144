// The currency counters over the real data root built from the login fixture: labels follow
// the player model's announced changes with a pulse only when the shown value changes, the
// listener goes when the counter leaves the scene, the energy colour and detail panel, and
// the purchase screens opened through the shop's hooks.
#include <fstream>
#include <string>
#include <vector>

#include "data/constants.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "kit_test_support.h"
#include "ui/currency_widgets.h"
#include "ui/purchase_hooks.h"

namespace kittest {
namespace {

using json = nlohmann::json;

class CounterTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json");
    // A fatal assertion in SetUp makes googletest skip the test body but still run TearDown, so
    // TearDown has to cope with a null player.
    ASSERT_TRUE(GameData::getInstance().init(json::parse(in)));
    player = GameData::getInstance().getPlayer();
    // The hooks capture this fixture and ignore the callback they are handed. They must not
    // outlive the fixture, which is why TearDown puts empty hooks back.
    purchaseScreens().buyGold = [this](std::function<void()>) { return screen("BuyGoldLayout"); };
    purchaseScreens().buyPhysical = [this](std::function<void()>) { return screen("BuyPhysicalLayout"); };
    purchaseScreens().buyPremium = [this] { return screen("BuyPremiumLayout"); };
  }
  void TearDown() override {
    purchaseScreens() = PurchaseScreens{};
    player.reset();
    GameData::getInstance().clear();
    KitTest::TearDown();
  }
  // The node carries the same name that goes into the log, so a test can read the name from opened
  // and then look the screen up on the scene by it.
  std::shared_ptr<tw::Node> screen(const std::string& name) {
    opened.push_back(name);
    auto n = tw::Node::create();
    n->setName(name);
    return n;
  }
  std::shared_ptr<PlayerModel> player;
  std::vector<std::string> opened;
};

TEST_F(CounterTest, LabelsFollowAnnouncedChangesAndPulseOnlyWhenTheirValueChanges) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<CurrencyWidgetBase>()> make;
    std::function<void()> change;
    // An empty label means the text must stay what it was before the change.
    std::string label;
    bool pulses;
  };
  // The expected numbers follow from the values set at the top of the loop: 12,000 coins are
  // topped up by 1,222,567 to reach 1,234,567, 300 premium less 100 is 200, and 45 energy less 5
  // is 40.
  const std::vector<Case> cases = {
      {"coins rise", [] { return CoinWidget::create(); }, [this] { player->addCoin(1234567 - player->coin); },
       "1,234,567", true},
      {"coins unchanged by a premium change", [] { return CoinWidget::create(); }, [this] { player->addPremium(5); },
       "", false},
      {"premium spent", [] { return PremiumWidget::create(); }, [this] { player->usePremium(100); }, "200", true},
      {"energy spent", [] { return EnergyWidget::create(); }, [this] { player->useEnergy(5); }, "40", true},
      {"energy unchanged by coins", [] { return EnergyWidget::create(); }, [this] { player->addCoin(1); }, "", false},
  };
  for (const auto& c : cases) {
    // The fields are written before the counter is made, so each row starts from the same numbers
    // whatever the row before it did to the shared player.
    player->coin = 12000;
    player->premium = 300;
    player->energy = 45;
    // The collector has to exist before the counter is built, or lookups that fail during creation
    // would go unreported.
    tw::ui::LookupCollector lookups;
    auto w = c.make();
    scene->addChild(w);
    // Streamed operands are evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(lookups.reports().empty()) << c.name << ": " << lookups.reports().front();
    const std::string before = w->countLabel()->getString();
    c.change();
    EXPECT_EQ(w->countLabel()->getString(), c.label.empty() ? before : c.label) << c.name;
    // The pulse is sampled twice: at its 1.2 peak after 0.1 s, and back at 1 after 0.15 s. A row
    // without a pulse must read 1 both times.
    step(0.1f);
    EXPECT_NEAR(w->countLabel()->getScale(), c.pulses ? 1.2f : 1.f, 1e-3) << c.name;
    step(0.05f);
    EXPECT_NEAR(w->countLabel()->getScale(), 1.f, 1e-3) << c.name;
    w->removeFromParent();
  }
}

TEST_F(CounterTest, SeparatorsAloneNeverPulseAndThePanelIsLaidOutOnEveryChange) {
  // The coins are set before the counter exists, so its first label already has separators. The
  // premium change below refreshes it with the same amount, and the plain 1234567 must not be
  // taken for a different value from the shown 1,234,567.
  player->coin = 1234567;
  auto w = CoinWidget::create();
  scene->addChild(w);
  EXPECT_EQ(w->countLabel()->getString(), "1,234,567");
  auto* pnl = tw::ui::find<tw::ui::Layout>(w.get(), "pnl_bg");
  auto* icon = tw::ui::find(pnl, "img_icon");
  icon->setPositionX(500);  // out of place until the panel lays its children out again
  player->addPremium(1);
  EXPECT_EQ(w->countLabel()->getNumberOfRunningActions(), 0u);
  EXPECT_LT(icon->getPositionX(), 100);
}

TEST_F(CounterTest, LeavingTheSceneDropsTheListenerAndARefreshTakesItBack) {
  auto coin = CoinWidget::create();
  auto energy = EnergyWidget::create();
  scene->addChild(coin);
  scene->addChild(energy);
  EXPECT_TRUE(coin->isListening());
  // If this call registered a second listener, the single removal below could leave one behind,
  // and the later addCoin would then move the label off 12,000.
  coin->updateCoinWidgetCount();  // twice: still one registration
  coin->removeFromParent();
  energy->removeFromParent();
  EXPECT_FALSE(coin->isListening());
  EXPECT_FALSE(energy->isListening());
  // These changes happen while both counters are off the scene, so the labels keep the old 12,000
  // and 45 although the model has moved on to 12,010 and 44.
  player->addCoin(10);
  player->useEnergy(1);
  EXPECT_EQ(coin->countLabel()->getString(), "12,000");
  EXPECT_EQ(energy->countLabel()->getString(), "45");

  scene->addChild(coin);
  // The refresh does two jobs: it reads the current model, which shows the 10 coins missed while
  // away, and it registers again, which the step from 12,010 to 12,015 proves.
  coin->updateCoinWidgetCount();
  EXPECT_EQ(coin->countLabel()->getString(), "12,010");
  player->addCoin(5);
  EXPECT_EQ(coin->countLabel()->getString(), "12,015");

  // A counter dropped while still listening leaves nothing behind for the model to call.
  {
    // This counter never joins a scene, so leaving one cannot end its registration; its
    // destruction at the closing brace has to. The premium change after the block would otherwise
    // call into a destroyed object.
    auto lost = PremiumWidget::create();
    EXPECT_TRUE(lost->isListening());
  }
  player->addPremium(1);
}

TEST_F(CounterTest, EnergyOverTheLimitIsGreen) {
  // The energy starts above the limit. 125 + 5 = 130 is over 120 and turns green, while 130 - 10 =
  // 120 equals the limit and is white again, so the colour needs strictly more than the limit.
  player->energyMax = 120;
  player->energy = 125;
  auto w = EnergyWidget::create();
  scene->addChild(w);
  player->addEnergy(5);
  EXPECT_EQ(w->countLabel()->getString(), "130");
  EXPECT_EQ(w->limitLabel()->getString(), "/120");
  EXPECT_EQ(w->countLabel()->getTextColor(), (tw::Color4B{78, 206, 65, 255}));
  player->useEnergy(10);
  EXPECT_EQ(w->countLabel()->getString(), "120");
  EXPECT_EQ(w->countLabel()->getTextColor(), (tw::Color4B{255, 255, 255, 255}));
}

TEST_F(CounterTest, TouchesOpenTheRightScreens) {
  auto coin = CoinWidget::create();
  coin->setPosition(100, 600);
  auto premium = PremiumWidget::create();
  premium->setPosition(400, 600);
  auto energy = EnergyWidget::create();
  energy->setPosition(700, 600);
  // The casts give the list one element type, and shared_from_this recovers the owning pointer
  // that addChild takes.
  for (auto* w : {static_cast<CurrencyWidgetBase*>(coin.get()), static_cast<CurrencyWidgetBase*>(premium.get()),
                  static_cast<CurrencyWidgetBase*>(energy.get())})
    scene->addChild(w->shared_from_this());

  struct Case {
    const char* name;
    tw::Node* target;
    // The names expected in the fixture's list of the same name; an empty list means the tap opens
    // nothing.
    std::vector<std::string> opened;
  };
  const std::vector<Case> cases = {
      {"coin counter", coin->layoutRoot(), {"BuyGoldLayout"}},
      {"coin add button", coin->addButton(), {"BuyGoldLayout"}},
      {"premium counter", premium->layoutRoot(), {"BuyPremiumLayout"}},
      {"premium add button", premium->addButton(), {"BuyPremiumLayout"}},
      {"energy counter opens nothing", energy->layoutRoot(), {}},
      {"energy add button", energy->addButton(), {"BuyPhysicalLayout"}},
  };
  for (const auto& c : cases) {
    opened.clear();
    sounds.clear();
    // Tap a point of the target away from the add button.
    const tw::Vec2 p = c.target->convertToWorldSpace(tw::Vec2{20, 20});
    tap(p);
    EXPECT_EQ(opened, c.opened) << c.name;
    // The energy counter clicks too, although it opens no screen.
    EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"}) << c.name << ": one click sound";
    for (const auto& name : c.opened) {
      auto* s = scene->getChildByName(name);
      ASSERT_TRUE(s) << c.name;
      EXPECT_EQ(s->getLocalZOrder(), COMMON_WIDGET_ZORDER);
      // Two rows in a row open the same layout name, so a screen left on the scene could satisfy
      // the next lookup, or lie over the next target.
      scene->removeChild(s);
    }
  }
}

TEST_F(CounterTest, EnergyDetailShowsWhileTheFingerRests) {
  auto w = EnergyWidget::create();
  w->setPosition(700, 600);
  scene->addChild(w);
  const tw::Vec2 p = w->layoutRoot()->convertToWorldSpace(tw::Vec2{20, 20});
  // The times are in seconds: 3725 is 1 h 2 min 5 s and 65 is 1 min 5 s, which gives the 01:02:05
  // and 00:01:05 expected below.
  player->buyEnergyCount = 1;
  player->addHoleEnergyTime = 3725;
  player->nextAddEnergyTime = 65;

  press(p);
  ASSERT_TRUE(w->energyDetail());
  EXPECT_EQ(w->energyDetail()->getParent(), scene.get());
  EXPECT_EQ(w->energyDetail()->getLocalZOrder(), COMMON_WIDGET_ZORDER);
  EXPECT_FLOAT_EQ(w->layoutRoot()->getScale(), 1.05f);
  step(1.f / 60);
  // The scene holds the panel and this raw pointer does not keep it alive. The label helper reads
  // through it, so neither may be used after the release further down.
  auto* detail = w->energyDetail();
  auto label = [&](const char* n) { return tw::ui::find<tw::ui::Text>(detail, n)->getString(); };
  EXPECT_EQ(label("lbl_recover_all"), "恢复全部体力：01:02:05");
  EXPECT_EQ(label("lbl_next_recover"), "下次恢复时间：00:01:05");
  EXPECT_EQ(label("lbl_time_cell"), "恢复时间间隔：6分钟");
  // rfind with position 0 can match only at the start, so it tests the prefix and leaves the
  // varying tail alone.
  EXPECT_EQ(label("lbl_have_buy_count").rfind("已买体力次数：", 0), 0u);
  EXPECT_EQ(label("lbl_cur_time").rfind("当前时间：", 0), 0u);

  // Full energy: one line, a smaller panel (shrunk while taller than 130 points).
  player->addHoleEnergyTime = 0;
  auto* bg = tw::ui::find(detail, "img_bg");
  // The height is noted before the next frames run, since they shrink the panel. The checks below
  // then want it at 130 or less but above 80, so the shrinking has to stop.
  const float h0 = bg->getContentSize().height;
  step(1.f / 60, 5);
  EXPECT_EQ(label("lbl_next_recover"), "体力已回满");
  EXPECT_FALSE(tw::ui::find(detail, "lbl_recover_all")->isVisible());
  EXPECT_FALSE(tw::ui::find(detail, "lbl_time_cell")->isVisible());
  EXPECT_LE(bg->getContentSize().height, 130);
  EXPECT_GT(bg->getContentSize().height, 80);
  EXPECT_LT(bg->getContentSize().height, h0);

  release(p);
  EXPECT_EQ(w->energyDetail(), nullptr);
  EXPECT_EQ(countOnScene("Panel_energy_detail"), 0u);
  EXPECT_FLOAT_EQ(w->layoutRoot()->getScale(), 1.f);
  EXPECT_TRUE(opened.empty());

  press(p);
  move(p + tw::Vec2{2, 0});  // any motion ends it
  EXPECT_EQ(w->energyDetail(), nullptr);
  // The panel is already gone by now; the release just ends the touch that the press began.
  release(p);
}

TEST_F(CounterTest, TimeText) {
  // The rows cover the edges: 360000 s is 100 hours and does not wrap at a day, a negative time
  // reads as zero, and 59.9 s is cut to 59 rather than rounded up to a minute.
  const std::vector<std::pair<double, std::string>> cases = {
      {3725, "01:02:05"}, {360000, "100:00:00"}, {0, "00:00:00"}, {-5, "00:00:00"}, {59.9, "00:00:59"}};
  for (const auto& [s, want] : cases) EXPECT_EQ(EnergyWidget::remainTimeToStringHHMMSS(s), want) << s;
}

}  // namespace
}  // namespace kittest
