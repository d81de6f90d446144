// The potion screens over the hub world on the manual clock: the cap rules headless, then taps
// and holds through the touch phases of the real cells (a tap used after the server's
// acceptance; a hold's ticks from 1.0 s every 0.2 s and its one request; the stock running out;
// the cap; a refused hold put back) and the valuables panel's use button opening them.
#include "depot_test_support.h"

#include "data/conf/conf_catalogue.h"
#include "data/roles_model.h"
#include "depot/potion_layers.h"
#include "depot/potion_rules.h"
#include "../support/net_mask.h"

namespace depottest {
namespace {

using potionrules::TickStop;

class Potions : public DepotTest {
 protected:
  void SetUp() override {
    DepotTest::SetUp();
    roles = GameData::getInstance().getRoles().get();
    others = GameData::getInstance().getOtherProps().get();
    ASSERT_TRUE(roles && others);
  }
  static json potion(long long id) {
    OtherPropsConf table;
    EXPECT_TRUE(table.load());
    json row = *table.get(ConfId(id));
    table.unload();
    return row;
  }
  template <class L>
  L* open(long long potionId) {
    auto l = L::create(potion(potionId), [this] { ++used; });
    scene->addChild(l, 10);
    popIn();
    return l.get();
  }
  void setStock(long long id, long long n) {
    others->list[std::to_string(id)] = n;
  }
  json& hero(int id) { return roles->roles[std::to_string(id)]; }
  tw::Vec2 at(PotionLayout* l, long long heroId) {
    auto* cell = l->cellOf(heroId);
    EXPECT_TRUE(cell);
    return centreOf(cell);
  }
  /// Holds for `seconds` on the manual clock in steps of 1/32 s.
  void hold(double seconds) {
    const int n = static_cast<int>(seconds * 32 + 0.5);
    step(1.f / 32, n);
  }
  json body(const std::string& name) { return lastBody(name); }
  RolesModel* roles = nullptr;
  OthersDepotModel* others = nullptr;
  int used = 0;
};

TEST_F(Potions, CapRulesAndTheTablesAgree) {
  // The hub world's player is level 3: heroes up to level 5.
  ASSERT_EQ(potionrules::levelCap(), 5);
  HunterExpConf exp;
  ASSERT_TRUE(exp.load());
  const long long top = static_cast<long long>(exp.getCount());
  for (long long lv = 1; lv <= top; ++lv) {
    const long long next = lv < top ? lv + 1 : lv;
    EXPECT_EQ(jf::wholeAt(*exp.get(ConfId(lv)), "experience"), jf::wholeAt(*exp.get(ConfId(next)), "lvlUpExp")) << lv;
  }
  exp.unload();
  EXPECT_EQ(potionrules::levelExperience(4), 400);
  const struct {
    long long lv, exp;
    bool may;
    TickStop stop;
  } cases[] = {
      {5, 460, false, TickStop::WithoutUse},  // at the cap, completes the level
      {5, 449, true, TickStop::None},
      {6, 0, true, TickStop::None},           // above the cap, far from the level's end
      {4, 360, true, TickStop::AfterUse},     // one below: this one reaches the cap
      {4, 400, true, TickStop::None},         // (already past the level's experience)
      {4, 300, true, TickStop::None},
      {3, 290, true, TickStop::None},
  };
  for (const auto& c : cases) {
    const json h = {{"lv", c.lv}, {"exp", c.exp}};
    EXPECT_EQ(potionrules::mayUse(h, 50, 5), c.may) << c.lv << "/" << c.exp;
    EXPECT_EQ(potionrules::capStop(h, 50, 5), c.stop) << c.lv << "/" << c.exp;
    EXPECT_TRUE(potionrules::mayUse(h, 50, std::nullopt));
  }
  // Every potion row carries what one potion gives.
  for (long long id : {20031, 20032, 20033, 41020, 41021, 41022}) EXPECT_GT(jf::wholeAt(potion(id), "num"), 0) << id;
}

TEST_F(Potions, AReleaseBeforeTheWaitIsOneUseAfterTheServerAccepts) {
  auto* l = open<AddExpLayout>(20031);
  EXPECT_EQ(l->descText(), "长按喵人头像可连续使用(剩余:4)");
  EXPECT_FALSE(shown(l->content(), "pnl_screen"));
  sounds.clear();
  press(at(l, 1));
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/pop_2.wav"}));
  hold(0.5);
  release(at(l, 1));
  EXPECT_EQ(others->getCountById(20031), 4);  // not before the server's answer
  testsupport::putNetworkMaskAside();
  press(at(l, 1));                            // ignored while the request is out
  release(at(l, 1));
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(body("UseExpMedicine"), (json{{"count", 1}, {"roleId", 1}, {"itemId", 20031}}));
  EXPECT_EQ(others->getCountById(20031), 3);
  EXPECT_EQ(hero(1)["exp"], 90);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(l->descText(), "长按喵人头像可连续使用 (剩余:3)");
  EXPECT_EQ(l->phase(), PotionLayout::Phase::Idle);
}

TEST_F(Potions, AHoldOfOneAndAHalfSecondsUsesThreeAndSendsOneRequest) {
  setStock(20031, 10);
  auto* l = open<AddExpLayout>(20031);
  press(at(l, 1));
  const struct {
    double until;
    long long stock;
  } marks[] = {{0.9, 10}, {1.1, 9}, {1.3, 8}, {1.5, 7}};
  double t = 0;
  for (const auto& m : marks) {
    hold(m.until - t);
    t = m.until;
    EXPECT_EQ(others->getCountById(20031), m.stock) << m.until;
  }
  EXPECT_EQ(l->phase(), PotionLayout::Phase::Running);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(hero(1)["exp"], 190);
  EXPECT_EQ(l->descText(), "长按喵人头像可连续使用 (剩余:7)");
  pumpUntil([&] { return client->pending() == 0; });
  EXPECT_TRUE(server->requests("UseExpMedicine").empty());
  release(at(l, 1));
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(body("UseExpMedicine"), (json{{"count", 3}, {"roleId", 1}, {"itemId", 20031}}));
  EXPECT_EQ(l->holdCount(), 0);
  EXPECT_EQ(others->getCountById(20031), 7);
  EXPECT_EQ(l->phase(), PotionLayout::Phase::Idle);
}

TEST_F(Potions, TwoInStockTheExperienceHoldSendsAtTheThirdTickTheSkillHoldOnRelease) {
  setStock(20031, 2);
  auto* e = open<AddExpLayout>(20031);
  press(at(e, 1));
  hold(1.5);
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(body("UseExpMedicine"), (json{{"count", 2}, {"roleId", 1}, {"itemId", 20031}}));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"经验药膏不够用了"}));
  release(at(e, 1));
  settle();
  EXPECT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(others->getCountById(20031), 0);
  e->close();
  clearToasts();

  setStock(41020, 2);
  auto* s = open<AddSkillLayout>(41020);
  EXPECT_EQ(s->descText(), "长按喵人头像可连续使用(剩余:2)");
  press(at(s, 2));
  hold(1.5);
  settle();
  EXPECT_EQ(toasts(), (std::vector<std::string>{"技能药水不够用了"}));
  EXPECT_TRUE(server->requests("UseSpMedicine").empty());
  EXPECT_EQ(hero(2)["sp"], 2);
  EXPECT_EQ(textOf(s->cellOf(2), "lbl_skill_count"), "2");
  EXPECT_EQ(s->descText(), "长按喵人头像可连续使用(剩余:0)");
  release(at(s, 2));
  settle();
  ASSERT_EQ(server->requests("UseSpMedicine").size(), 1u);
  EXPECT_EQ(body("UseSpMedicine"), (json{{"count", 2}, {"roleId", 2}, {"itemId", 41020}}));
}

TEST_F(Potions, TheCapStopsTapsAndHolds) {
  auto* l = open<AddExpLayout>(20031);
  // At the cap, this potion would complete the level: press and release do nothing.
  hero(3)["lv"] = 5;
  hero(3)["exp"] = 460;
  press(at(l, 3));
  hold(1.5);
  release(at(l, 3));
  settle();
  EXPECT_TRUE(server->requests("UseExpMedicine").empty());
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(others->getCountById(20031), 4);
  // One level below: the hold stops after the potion that reaches the cap.
  hero(5)["lv"] = 4;
  hero(5)["exp"] = 360;
  press(at(l, 5));
  hold(1.9);
  EXPECT_EQ(others->getCountById(20031), 3);
  EXPECT_EQ(hero(5)["lv"], 5);
  EXPECT_EQ(hero(5)["exp"], 10);
  release(at(l, 5));
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(body("UseExpMedicine"), (json{{"count", 1}, {"roleId", 5}, {"itemId", 20031}}));
}

TEST_F(Potions, ARefusedHoldPutsThePotionsAndTheHeroBack) {
  setStock(20032, 5);
  const json before = hero(1);
  server->setReply("UseExpMedicine", json{{"status", 1}, {"message", "使用失败"}});
  auto* l = open<AddExpLayout>(20032);  // 150 a potion: the second crosses level 3
  press(at(l, 1));
  hold(1.5);
  EXPECT_EQ(others->getCountById(20032), 2);
  EXPECT_EQ(hero(1)["lv"], 4);
  release(at(l, 1));
  settle();
  EXPECT_EQ(others->getCountById(20032), 5);
  EXPECT_EQ(hero(1), before);  // lv, exp and the level's growth
  EXPECT_EQ(l->descText(), "长按喵人头像可连续使用 (剩余:5)");
  auto* cell = dynamic_cast<ExperienceItem*>(l->cellOf(1));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->levelText(), "Lv3");
  step(1.f);
  EXPECT_EQ(cell->levelText(), "Lv3");  // no animation left running
  l->close();

  setStock(41020, 3);
  hero(2)["sp"] = 7;
  server->setReply("UseSpMedicine", json{{"status", 1}, {"message", "使用失败"}});
  auto* s = open<AddSkillLayout>(41020);
  press(at(s, 2));
  hold(1.3);
  EXPECT_EQ(hero(2)["sp"], 9);
  release(at(s, 2));
  settle();
  EXPECT_EQ(hero(2)["sp"], 7);
  EXPECT_EQ(others->getCountById(41020), 3);
  EXPECT_EQ(textOf(s->cellOf(2), "lbl_skill_count"), "7");
  // A refused tap changes nothing either.
  step(1.f, 2);
  clearToasts();
  tap(at(s, 2));
  settle();
  EXPECT_EQ(server->requests("UseSpMedicine").size(), 2u);
  EXPECT_EQ(hero(2)["sp"], 7);
  EXPECT_EQ(others->getCountById(41020), 3);
}

TEST_F(Potions, APotionTheServerDoesNotHoldIsRefusedAndChangesNothing) {
  // The client counts two of 20032; the server's player (the hub's login) holds none.
  setStock(20032, 2);
  const json before = hero(1);
  auto* l = open<AddExpLayout>(20032);
  tap(at(l, 1));
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(toasts(), (std::vector<std::string>{"经验药膏不够用了"}));
  EXPECT_EQ(others->getCountById(20032), 2);
  EXPECT_EQ(hero(1), before);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(server->player()["roles"]["1"]["exp"], before["exp"]);
  l->close();
  // The potion both sides hold is used on both.
  clearToasts();
  auto* s = open<AddExpLayout>(20031);
  tap(at(s, 1));
  settle();
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(others->getCountById(20031), 3);
  EXPECT_EQ(server->player()["otherProps"]["20031"], 3);
  EXPECT_EQ(server->player()["roles"]["1"]["exp"], hero(1)["exp"]);
}

TEST_F(Potions, AMovementStopsTheWaitOrEndsTheHold) {
  setStock(20031, 10);
  auto* l = open<AddExpLayout>(20031);
  const tw::Vec2 p = at(l, 2);
  // In the wait: no hold; the release is a tap.
  press(p);
  hold(0.4);
  move({p.x + 14, p.y});
  hold(1.0);
  EXPECT_EQ(others->getCountById(20031), 10);
  release({p.x + 14, p.y});
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 1u);
  EXPECT_EQ(body("UseExpMedicine")["count"], 1);
  EXPECT_EQ(others->getCountById(20031), 9);
  // In a hold: it ends with its request; a release afterwards is a tap.
  press(p);
  hold(1.3);
  EXPECT_EQ(others->getCountById(20031), 7);
  move({p.x + 14, p.y});
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 2u);
  EXPECT_EQ(body("UseExpMedicine")["count"], 2);
  hold(0.5);
  EXPECT_EQ(others->getCountById(20031), 7);
  release({p.x + 14, p.y});
  settle();
  ASSERT_EQ(server->requests("UseExpMedicine").size(), 3u);
  EXPECT_EQ(body("UseExpMedicine")["count"], 1);
  EXPECT_EQ(others->getCountById(20031), 6);
}

TEST_F(Potions, TheValuablesUseButtonOpensTheScreenAndAUseRefreshesTheDetail) {
  auto panel = ItemLayer::createMain(ItemLayer::TAB_VALUABLE);
  scene->addChild(panel);
  popIn();
  tapCell(panel.get(), 20031);
  auto* detail = dynamic_cast<StackDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  tapOn(tw::ui::find(detail->content(), "btn_source"));
  popIn();
  auto* screen = findKind<AddExpLayout>(panel.get());
  ASSERT_TRUE(screen);
  EXPECT_FALSE(findKind<AddSkillLayout>(panel.get()));
  tap(at(screen, 1));
  settle();
  EXPECT_EQ(others->getCountById(20031), 3);
  EXPECT_EQ(panel->detail()->record()["count"], 3);
  // The skill water opens the skill screen; the close button closes it without a use.
  screen->close();
  tapCell(panel.get(), 41020);
  detail = dynamic_cast<StackDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  tapOn(tw::ui::find(detail->content(), "btn_source"));
  popIn();
  auto* skill = findKind<AddSkillLayout>(panel.get());
  ASSERT_TRUE(skill);
  auto keepSkill = skill->shared_from_this();  // alive for the test once closed
  sounds.clear();
  tapIn(skill->content(), "btn_close");
  EXPECT_FALSE(skill->getParent());
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/back.wav"}));
}

class PotionShots : public Potions {};

TEST_F(PotionShots, BothScreens) {
  hero(1)["exp"] = 150;
  auto* e = open<AddExpLayout>(20031);
  shot("depot_potion_experience.png");
  e->close();
  hero(2)["sp"] = 12;
  open<AddSkillLayout>(41020);
  shot("depot_potion_skill.png");
}

}  // namespace
}  // namespace depottest
