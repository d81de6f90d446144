// The collection tasks: the model's countdown texts and its records at login, the screen's
// arithmetic, and the screen itself through taps on the shipped resources against the hub
// world on loopback, with a fake device clock on the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/input_script.h"
#include "collect_task_test.h"
#include "core/net_request.h"
#include "../support/net_mask.h"
#include "data/collect_task_system_model.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "platform/scene/scheduler.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_view.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "run/task_hall_link.h"
#include "taskhall/collect_task_rules.h"
#include "taskhall/collect_task_scene.h"
#include "../support/net_mask.h"

namespace {

using json = nlohmann::json;
using Model = CollectTaskSystemModel;

// Checks timed collection tasks on three levels: the countdown model fed with chosen times, the
// plain arithmetic, and the screen driven by taps. The device clock and the server's clock are
// separate, and `base` shifts the device's alone, which is how a test makes the two disagree. A
// screen test starts a task, lets time pass, then steps one second so that the countdown ticks and
// the cards refresh before it looks at them. Results are read from the widgets, the shared game
// data and the requests the server recorded.
class CollectModelTest : public collecttest::CollectFixture {};

TEST_F(CollectModelTest, RemainingTimeTextsAndDoneState) {
  struct Case {
    double hours, elapsed;
    const char* text;
    bool done;
  };
  // The remaining time is the duration less the elapsed seconds, never below zero. Four hours less
  // 8980 s leaves 5420 s, shown as 01:30:20. A start 100 s in the future gives 3700 s, 01:01:40,
  // which is more than the duration. Hours are not folded into days, so 100 stays 100.
  const Case cases[] = {
      {1, 3600, "00:00:00", true},      {1, 7200, "00:00:00", true},  {1, 1, "00:59:59", false},
      {2, 3600, "01:00:00", false},     {10, 0, "10:00:00", false},   {100, 0, "100:00:00", false},
      {1, -100, "01:01:40", false},     {4, 8980, "01:30:20", false}, {0.5, 0, "00:30:00", false},
  };
  const double now = 2000000000.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Model m(json::object());
    // The start time goes in as milliseconds and the duration as hours, while tick below takes
    // seconds.
    m.accept(7, 1, (now - c.elapsed) * 1000.0, c.hours);
    m.tick(now + 0.75);  // the fraction of the device second does not count
    EXPECT_EQ(m.getTaskStringTimeById("7"), c.text);
    EXPECT_EQ(m.isTaskComplete(7), c.done);
    m.tick(now + 10);
    if (c.done) {
      EXPECT_TRUE(m.isTaskCompleted("7")) << "a done task stays done";
    }
  }
  Model m(json::object());
  // Not ticked yet: the text already shows the full duration, but the hour is still -1. That value
  // marks a countdown that has not started, so such a task must not count as complete.
  m.accept("7", 1, now * 1000.0, 4);
  m.accept("8", 1, now * 1000.0, 12);
  EXPECT_EQ(m.getTaskStringTimeById(7), "04:00:00");
  EXPECT_EQ(m.getTaskStringTimeById(8), "12:00:00");
  EXPECT_EQ(m.getTaskAllTimeById(7)->hour, -1);
  EXPECT_FALSE(m.isTaskComplete(7));
  // One second into four hours, the hour field turns from -1 to a real value and the rest reads
  // 3:59:59.
  m.tick(now + 1);
  EXPECT_EQ(m.getTaskAllTimeById("7")->hour, 3);
  EXPECT_EQ(m.getTaskAllTimeById("7")->min, 59);
  EXPECT_EQ(m.getTaskAllTimeById("7")->secends, 59);
  EXPECT_TRUE(m.isTaskBegin(7));
  EXPECT_TRUE(m.isTaskBegin("7"));
  EXPECT_FALSE(m.isTaskBegin(9));
  EXPECT_FALSE(m.isTaskComplete("9"));
  EXPECT_EQ(m.getTaskAllTimeById(9), nullptr);
  // Task 7 was accepted under a text id and is finished by number; both forms name one task.
  m.finishTask(7);
  EXPECT_FALSE(m.isTaskBegin("7"));
  m.closeTasksTimeUpdate();  // no countdown runs: nothing happens
  EXPECT_FALSE(m.isCountingDown());
}

TEST_F(CollectModelTest, DurationsThatCanBeCountedDown) {
  // Only a number above zero will do. The text "4" is refused although it reads as a number, and a
  // missing or null duration is refused too.
  const std::pair<json, bool> cases[] = {{json::object(), false},      {{{"duration", nullptr}}, false},
                                         {{{"duration", "4"}}, false}, {{{"duration", 0}}, false},
                                         {{{"duration", -2}}, false},  {{{"duration", 4}}, true},
                                         {{{"duration", 0.5}}, true}};
  for (const auto& [row, ok] : cases) EXPECT_EQ(Model::usableDuration(row), ok) << row;
}

TEST_F(CollectModelTest, BuiltAtLoginWithTasksAlreadyRunning) {
  json login = hubtest::hubLogin();
  const double loginMs = login["loginServerTime"].get<double>();
  login["roles"]["1"]["curTaskCollection"] = 2;  // four hours, started half an hour ago
  login["roles"]["1"]["taskCollectionStartTimestamp"] = loginMs - 1800 * 1000.0;
  login["roles"]["2"]["curTaskCollection"] = 99;  // no such task
  login["roles"]["2"]["taskCollectionStartTimestamp"] = loginMs;
  login["roles"]["3"]["curTaskCollection"] = "1";  // one hour, started two hours ago
  login["roles"]["3"]["taskCollectionStartTimestamp"] = loginMs - 7200 * 1000.0;
  // Set before init, which builds the model from the edited records and takes the clock offset
  // from the login reply. If the offset were ignored, task 2 would seem to start 3200 s from now
  // and show 04:53:20 instead of 03:30:00.
  base = loginMs / 1000.0 - 5000;  // the device clock runs 5000 s behind the server's
  ASSERT_TRUE(GameData::getInstance().init(login));
  auto& gd = GameData::getInstance();
  auto m = gd.getCollectTask();
  ASSERT_TRUE(m);
  EXPECT_NEAR(gd.getPlayer()->TDOA, 5000.0, 1.0) << "the server's offset from the login reply";
  // Three heroes carry a task, but the record for 99 has no row, so two are left.
  EXPECT_EQ(m->list.size(), 2u);
  EXPECT_FALSE(m->isTaskBegin(99)) << "a record without a table row is dropped";
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "id为99的任务不存在"), toasts.end());
  EXPECT_EQ(m->getTaskStringTimeById(2), "04:00:00");
  EXPECT_EQ(m->list["2"].roleId, "1");
  // Opening ticks at once: the text drops from the whole duration to the true rest before any step
  // is made.
  m->openTasksTimeUpdate();
  EXPECT_TRUE(m->isCountingDown());
  EXPECT_EQ(m->getTaskStringTimeById(2), "03:30:00");
  EXPECT_TRUE(m->isTaskComplete(1));
  step(1.f);
  EXPECT_EQ(m->getTaskStringTimeById(2), "03:29:59");
  m->closeTasksTimeUpdate();
  // Five seconds pass with the countdown closed; the text must not move, although the task itself
  // goes on.
  step(5.f);
  EXPECT_EQ(m->getTaskStringTimeById(2), "03:29:59") << "a closed countdown keeps its last text";
  auto roles = gd.getRoles();
  EXPECT_EQ(roles->getRoleBeginCollectTaskFcbyRoleId(1), double(roles->getRoleFcbyRoleId(1)))
      << "a task running at login keeps the current capacity";
}

TEST(CollectRules, HourlyAmountGatheredAndProgress) {
  EXPECT_EQ(collect::hourlyAmount(301, 0.5), "150.5");
  EXPECT_EQ(collect::hourlyAmount(100, 2), "200");
  // In doubles 3 * 0.1 is slightly above 0.3, so this row makes sure that the tail does not reach
  // the text.
  EXPECT_EQ(collect::hourlyAmount(3, 0.1), "0.3");
  // With 1:30 left of four hours, 2.5 hours are done and 200 an hour makes 500. The 20 seconds do
  // not count; with them the amount would be about 498.9.
  EXPECT_EQ(collect::gathered(200, 4, {1, 30, 20}, false), 500);
  EXPECT_EQ(collect::gathered(200, 4, {-1, 0, 0}, false), 0) << "nothing before the first tick";
  EXPECT_EQ(collect::gathered(200, 4, {5, 0, 0}, false), 0) << "never below 0";
  EXPECT_EQ(collect::gathered(150, 4, {0, 0, 1}, true), 600) << "done: the whole duration";

  struct Case {
    Model::AllTime left;
    long long text;
    double percent;
  };
  // Four hours, five minutes a text, three texts.
  const Case cases[] = {
      {{4, 0, 0}, 1, 20.0},          {{-1, 0, 0}, 1, 20.0},       {{3, 59, 59}, 1, 61 / 3.0},
      {{3, 55, 59}, 1, 1 / 3.0},     {{3, 54, 59}, 2, 61 / 3.0},  {{3, 45, 59}, 3, 1 / 3.0},
      {{3, 44, 59}, 1, 61 / 3.0},    {{3, 56, 30}, 1, 90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left.hour) + ":" + std::to_string(c.left.min) + ":" + std::to_string(c.left.secends));
    // A copy, because progress writes to the time it is given: an hour of -1 is replaced by the
    // duration.
    Model::AllTime left = c.left;
    const auto p = collect::progress(4, left, 5, 3);
    EXPECT_EQ(p.textNumber, c.text);
    EXPECT_NEAR(p.percent, c.percent, 1e-9);
    EXPECT_NE(left.hour, -1) << "an hour not yet ticked becomes the duration";
  }
}

TEST(CollectRules, RewardKindsListedTasksAndHeads) {
  EXPECT_TRUE(collect::givesCoin({{"isCoin", 1}}));
  EXPECT_FALSE(collect::givesCoin({{"isCoin", 0}}));
  // The number 10000 itself stands for no material; 10001 is the first value here that gives one.
  EXPECT_FALSE(collect::givesMaterial({{"isMaterial", 10000}}));
  EXPECT_TRUE(collect::givesMaterial({{"isMaterial", 10001}}));
  EXPECT_FALSE(collect::givesProp({{"isProp", COLLECT_NO_PROP}}));
  EXPECT_FALSE(collect::givesProp(json::object()));
  EXPECT_TRUE(collect::givesProp({{"isProp", 20001}}));
  const json table = {{"1", {{"count", 3}}}, {"2", {{"count", 2}}}, {"3", {{"count", 1}}}, {"10", {{"count", 1}}}};
  // Task 1 has used 3 of 3 and is left out, task 2 with 5 of 2 stays, and tasks without a counter
  // count as unused. The order is that of the keys as text, so "10" comes before "2".
  EXPECT_EQ(collect::listedTasks(table, {{"1", 3}, {"2", 5}}), (std::vector<std::string>{"10", "2", "3"}))
      << "a counter equal to the count leaves the task out; one above it does not";
  EXPECT_EQ(collect::headImage(4), "cart/headhandsowrd.png");
  EXPECT_EQ(collect::headImage("8"), "cart/headkatana.png");
  EXPECT_EQ(collect::headImage(9), "");
}

class CollectScreenTest : public collecttest::CollectFixture {
 protected:
  TaskCollectScene* openScreen() { return open<TaskCollectScene>(makeTaskCollectScene()); }
  // The cards share their part names, so a lookup has to begin at one card; begun at the screen it
  // could find another card's part.
  tw::ui::Widget* part(tw::ui::Widget* c, const char* name) { return tw::ui::find(c, name); }
  /// Ticks a hero for the task's card and taps start, the reply answered.
  void startTask(TaskCollectScene& s, const std::string& task, const std::string& hero) {
    tapStep(part(s.card(task), "img_role_bg"));
    // A failed ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_TRUE(shown(&s, "img_ltv_head_bg"));
    tapStep(part(s.headEntry(hero), "img_head"));
    ASSERT_TRUE(shown(part(s.card(task), "btn_begin")));
    tapStep(part(s.card(task), "btn_begin"));
    settle();
  }
};

TEST_F(CollectScreenTest, CardsStartRunAndHarvestEachRewardKind) {
  auto* s = openScreen();
  ASSERT_NE(s, nullptr);
  auto& gd = GameData::getInstance();
  auto roles = gd.getRoles();
  ASSERT_EQ(s->cards.size(), 3u);
  EXPECT_EQ(textOf(s->card("2"), "lbl_time_title"), "任务耗时");
  EXPECT_EQ(textOf(s->card("2"), "lbl_time"), "04:00:00");
  EXPECT_EQ(textOf(s->card("2"), "lbl_material_num"), "\?\?\?/小时");
  EXPECT_FALSE(shown(s, "img_ltv_head_bg"));
  EXPECT_FLOAT_EQ(s->taskList()->getPositionY(), 100.f);

  // Choosing: the strip opens, the list rises; ticking shows the hourly amount, unticking clears it.
  tapStep(part(s->card("2"), "img_role_bg"));
  EXPECT_FLOAT_EQ(s->taskList()->getPositionY(), 150.f);
  tapStep(part(s->headEntry("2"), "img_head"));
  const long long fc2 = roles->getRoleFcbyRoleId(2);
  // Task 2 gives half the hero's capacity an hour, and before the start the client's own capacity
  // is used. Once the task runs, the capacity from the server's reply takes its place.
  EXPECT_EQ(textOf(s->card("2"), "lbl_material_num"), collect::hourlyAmount(double(fc2), 0.5) + "/小时");
  EXPECT_EQ(textOf(s->card("2"), "lbl_fc"), std::to_string(fc2));
  tapStep(part(s->headEntry("2"), "img_head"));
  EXPECT_FALSE(shown(part(s->card("2"), "btn_begin"))) << "the ticked hero again clears the choice";
  EXPECT_EQ(textOf(s->card("2"), "lbl_material_num"), "\?\?\?/小时");
  tapStep(tw::ui::find(s, "btn_close"));
  EXPECT_FALSE(shown(s, "img_ltv_head_bg"));
  EXPECT_FLOAT_EQ(s->taskList()->getPositionY(), 100.f);

  struct Case {
    const char* task;
    const char* hero;
    double hours, modulus;
  };
  // The modulus is the amount an hour for one point of capacity. At the server's capacity of 100,
  // the finished cards must show 150, 200 and 2.
  const Case cases[] = {{"1", "1", 1, 1.5}, {"2", "2", 4, 0.5}, {"3", "3", 2, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    ASSERT_NO_FATAL_FAILURE(startTask(*s, c.task, c.hero));
    EXPECT_EQ(server->requests("TaskCollectionStart").back().body["roleId"], std::stoi(c.hero));
    EXPECT_EQ(server->requests("TaskCollectionStart").back().body["taskId"], std::stoi(c.task));
    EXPECT_TRUE(gd.getCollectTask()->isTaskBegin(c.task));
    EXPECT_EQ(roles->roles[c.hero]["curTaskCollection"], std::stoi(c.task));
    EXPECT_EQ(roles->getRoleBeginCollectTaskFcbyRoleId(std::stoi(c.hero)), 100.0) << "the server's capacity";
    EXPECT_FALSE(shown(s, "img_ltv_head_bg"));
    EXPECT_TRUE(s->chosenTask.empty());
    step(1.f);
    EXPECT_EQ(textOf(s->card(c.task), "lbl_time_title"), "剩余时间");
    EXPECT_TRUE(shown(part(s->card(c.task), "img_bar_bg")));
    EXPECT_EQ(textOf(s->card(c.task), "lbl_title"), "已获得");
  }
  tapStep(part(s->card("1"), "img_role_bg"));
  EXPECT_FALSE(shown(s, "img_ltv_head_bg")) << "a running card takes no hero";

  // Long enough for the longest of the three tasks, the four-hour one, so all of them are done
  // together.
  passTime(4 * 3600 + 2);
  step(1.f);
  const long long coins = gd.getPlayer()->coin;
  const long long ore = gd.getMaterial()->getCountById(10001);
  const long long tickets = gd.getPropDepot()->getCountById(20001);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    auto* card = s->card(c.task);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(textOf(card, "lbl_time_title"), "已完成");
    EXPECT_FALSE(shown(part(card, "lbl_time")));
    EXPECT_EQ(textOf(card, "lbl_begin"), "收获");
    EXPECT_EQ(textOf(card, "lbl_material_num"), std::to_string(static_cast<long long>(100 * c.modulus * c.hours)));
    // Counted anew in each round, since the requests of earlier cards stay on the server's list.
    const std::size_t sent = count("TaskCollectionComplete");
    tapStep(part(card, "btn_begin"));
    // With the mask in place the second tap would stop there, and the button's own guard would go
    // untested.
    testsupport::putNetworkMaskAside();
    tapStep(part(card, "btn_begin"));  // on the button itself, while the harvest is out: ignored
    settle();
    step(1.f);  // the toast goes
    EXPECT_EQ(count("TaskCollectionComplete"), sent + 1) << "one harvest, one credit";
    EXPECT_EQ(server->requests("TaskCollectionComplete").back().body["roleId"], std::stoi(c.hero));
    // The card is looked up again by id, as the `card` pointer must not be used once the harvest
    // has removed it.
    EXPECT_EQ(s->card(c.task), nullptr) << "the harvested card goes";
    EXPECT_FALSE(gd.getCollectTask()->isTaskBegin(c.task));
    EXPECT_EQ(roles->roles[c.hero]["curTaskCollection"], 0);
    EXPECT_EQ(gd.getPlayer()->getTaskUsedCount(c.task), 1);
  }
  // The three tasks give a coin, a material and a prop reward. Each credit is 500 while the cards
  // showed 150, 200 and 2, so the credit does not come from the card's text. Coins alone are held
  // to COIN_MAX.
  EXPECT_EQ(gd.getPlayer()->coin, std::min(COIN_MAX, coins + 500));
  EXPECT_EQ(gd.getMaterial()->getCountById(10001), ore + 500);
  EXPECT_EQ(gd.getPropDepot()->getCountById(20001), tickets + 500);
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), TaskCollectScene::kHarvested), 3);

  // Reopened while the table stays loaded, the harvested tasks are not listed again.
  auto* again = openScreen();
  ASSERT_NE(again, nullptr);
  // One harvest each has brought the used counters up to the rows' counts, and an equal counter
  // keeps a task off the list.
  EXPECT_TRUE(again->cards.empty());
}

TEST_F(CollectScreenTest, RefusedOrMalformedRepliesChangeNothing) {
  auto* s = openScreen();
  ASSERT_NE(s, nullptr);
  auto& gd = GameData::getInstance();
  server->refuse("TaskCollectionStart", 1, "猎人忙碌");
  ASSERT_NO_FATAL_FAILURE(startTask(*s, "1", "1"));
  step(1.f);  // the refusal's toast goes
  EXPECT_FALSE(gd.getCollectTask()->isTaskBegin(1));
  // The default covers a hero whose login record has no such key; for this check, absent and 0
  // mean the same.
  EXPECT_EQ(gd.getRoles()->roles["1"].value("curTaskCollection", json(0)), 0);
  EXPECT_FALSE(shown(part(s->card("1"), "btn_begin"))) << "hidden until the hero is ticked again";
  EXPECT_TRUE(shown(s, "img_ltv_head_bg")) << "the choice stays";
  // The start reply is a pair of start time and capacity. Here the first part is text, so the
  // reply arrives as a success but cannot be used.
  server->queueReply("TaskCollectionStart", json{"soon", 100});
  // The hero is still ticked after the refusal, so the first tap unticks and the second ticks
  // again, which brings the start button back.
  tapStep(part(s->headEntry("1"), "img_head"));
  tapStep(part(s->headEntry("1"), "img_head"));
  tapStep(part(s->card("1"), "btn_begin"));
  settle();
  EXPECT_FALSE(gd.getCollectTask()->isTaskBegin(1)) << "a start time that is no number starts nothing";

  tapStep(part(s->headEntry("1"), "img_head"));
  tapStep(part(s->headEntry("1"), "img_head"));
  tapStep(part(s->card("1"), "btn_begin"));
  tapStep(part(s->card("1"), "btn_begin"));  // hidden while the request is out
  settle();
  // The refused, the malformed and the accepted start make three; the extra tap on the hidden
  // button adds none.
  EXPECT_EQ(count("TaskCollectionStart"), 3);
  ASSERT_TRUE(gd.getCollectTask()->isTaskBegin(1));

  passTime(3600 + 1);
  step(1.f);
  const long long coins = gd.getPlayer()->coin;
  // Two replies that are no reward: a bare text, and an object with a status and a message. The
  // card must survive the first for the second round to have anything to tap.
  for (const json& bad : {json("lots"), json{{"status", 3}, {"message", "稍后再试"}}}) {
    SCOPED_TRACE(bad.dump());
    server->queueReply("TaskCollectionComplete", bad);
    tapStep(part(s->card("1"), "btn_begin"));
    settle();
    EXPECT_EQ(gd.getPlayer()->coin, coins);
    EXPECT_TRUE(gd.getCollectTask()->isTaskBegin(1));
    ASSERT_NE(s->card("1"), nullptr) << "the card stays";
    EXPECT_EQ(gd.getPlayer()->getTaskUsedCount(1), 0);
    step(1.f);
    EXPECT_TRUE(shown(part(s->card("1"), "btn_begin"))) << "the next refresh offers the harvest again";
  }
}

// The server keeps its own time: a device clock an hour ahead offers the harvest, the server
// refuses it with its words, nothing is credited and the card stays; once the server's hour is
// over too, the harvest is taken.
TEST_F(CollectScreenTest, AHarvestBeforeTheServersHourIsRefusedAndCreditsNothing) {
  auto* s = openScreen();
  ASSERT_NE(s, nullptr);
  auto& gd = GameData::getInstance();
  ASSERT_NO_FATAL_FAILURE(startTask(*s, "1", "1"));
  // The server's clock stays behind, so the client takes the hour as over while the server does
  // not.
  base += 3600 + 1;  // the device alone
  step(1.f);
  ASSERT_TRUE(shown(part(s->card("1"), "btn_begin")));
  const long long coins = gd.getPlayer()->coin;
  toasts.clear();
  tapStep(part(s->card("1"), "btn_begin"));
  settle();
  EXPECT_EQ(count("TaskCollectionComplete"), 1);
  std::vector<std::string> shownToasts;  // the request layer's toast of the server's message
  // The message is shown by a layer laid on the running scene, not by the collection screen, so it
  // is looked for among the scene's children.
  for (const auto& c : director()->getRunningScene()->getChildren())
    if (auto* k = dynamic_cast<KindlyReminderLayer*>(c.get()))
      if (k->label()) shownToasts.push_back(k->label()->getString());
  EXPECT_EQ(shownToasts, std::vector<std::string>{"采集尚未完成"});
  EXPECT_EQ(gd.getPlayer()->coin, coins);
  EXPECT_TRUE(gd.getCollectTask()->isTaskBegin(1));
  ASSERT_NE(s->card("1"), nullptr);
  EXPECT_EQ(gd.getPlayer()->getTaskUsedCount(1), 0);
  EXPECT_EQ(server->player()["roles"]["1"]["curTaskCollection"], 1);
  // Now the server's hour has passed as well, and the same card can be harvested without a new
  // start.
  server->setClock(server->clockMs() + (3600 + 1) * 1000LL);
  step(1.f);
  tapStep(part(s->card("1"), "btn_begin"));
  settle();
  EXPECT_EQ(gd.getPlayer()->coin, std::min(COIN_MAX, coins + 500));
  EXPECT_EQ(s->card("1"), nullptr);
  EXPECT_EQ(server->player()["roles"]["1"]["curTaskCollection"], 0);
}

TEST_F(CollectScreenTest, ASecondHarvestTapWhileTheFirstIsOutSendsNothing) {
  auto* s = openScreen();
  ASSERT_NE(s, nullptr);
  auto& gd = GameData::getInstance();
  ASSERT_NO_FATAL_FAILURE(startTask(*s, "1", "1"));
  passTime(3600 + 1);
  step(1.f);
  tw::ui::Widget* harvest = part(s->card("1"), "btn_begin");
  ASSERT_TRUE(shown(harvest));
  const long long coins = gd.getPlayer()->coin;
  // Without a reply the harvest stays out for the rest of the test, which leaves time to tap at
  // different moments.
  server->fail("TaskCollectionComplete", tw::localserver::Failure::NoReply);  // the reply is held back
  tapStep(harvest);
  // The test waits until the server has the request, so the taps that follow surely come while the
  // harvest is out.
  ASSERT_TRUE(pumpUntil([&] { return count("TaskCollectionComplete") == 1; }));
  ASSERT_FALSE(testsupport::networkMasks().empty()) << "the request puts its mask up";
  testsupport::putNetworkMaskAside();
  // Tapped again at once, and again after the screen's refresh has gone over the done card.
  tapStep(harvest);
  // A refresh normally shows the harvest button on a done card, so it could undo the hiding done
  // by the first tap; this step checks that it does not.
  step(1.f);
  EXPECT_FALSE(shown(harvest)) << "the refresh offers no harvest while one is out";
  tapStep(harvest);
  EXPECT_EQ(pendingGameRequests(), 1) << "the second tap sent nothing";
  // Gives a second request, had one been sent, time to reach the server before the count is taken.
  client->wait(20);
  EXPECT_EQ(count("TaskCollectionComplete"), 1);
  EXPECT_EQ(gd.getPlayer()->coin, coins);
  EXPECT_EQ(gd.getPlayer()->getTaskUsedCount(1), 0);
  EXPECT_TRUE(gd.getCollectTask()->isTaskBegin(1));
  EXPECT_NE(s->card("1"), nullptr);
}

TEST_F(CollectScreenTest, NoTickOnceTheScreenIsGone) {
  auto& gd = GameData::getInstance();
  auto m = gd.getCollectTask();
  // Left by the back button: the hall opens, the countdown stops.
  auto* s = openScreen();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(m->isCountingDown());
  tapStep(tw::ui::find(s, "btn_back"));
  // Two frames let the scene change take effect before the running scene is asked for its name.
  step(1.f / 60, 2);
  EXPECT_EQ(director()->getRunningScene()->getName(), "TaskMainScene");
  EXPECT_FALSE(m->isCountingDown());
  // Left any other way: the same.
  s = openScreen();
  ASSERT_NE(s, nullptr);
  ASSERT_NO_FATAL_FAILURE(startTask(*s, "1", "1"));
  step(1.f);
  const std::string shownText = m->getTaskStringTimeById(1);
  // The scene is replaced directly, so the back button's handler never runs and the countdown has
  // to stop because the screen goes.
  director()->replaceScene(tw::Scene::create());
  step(1.f / 60, 2);
  EXPECT_FALSE(m->isCountingDown());
  step(3.f);
  EXPECT_EQ(m->getTaskStringTimeById(1), shownText) << "no tick once the screen is gone";
  // A screen replaced by a new one leaves the new one's countdown running.
  openScreen();
  openScreen();
  EXPECT_TRUE(m->isCountingDown());
  step(1.f);
  EXPECT_NE(m->getTaskStringTimeById(1), shownText);
}

TEST_F(CollectScreenTest, InputScriptSendsAHeroAndHarvestsAfterTheHour) {
  // From the task hall's collection entry.
  ASSERT_NE(openHall(), nullptr);
  const auto wait = [this](int ms) { client->wait(ms); };
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScriptUntil(
      "tap @task_menu_collection\nwaitfor @pnl_task_1 5\ntap @img_role_bg\nwaitfor @img_ltv_head_bg 5\ntap @pnl_head_1\nwait 0.1\ntap @btn_begin\n",
      wait, [this] { return count("TaskCollectionStart") == 1 && client->pending() == 0; }));
  auto& gd = GameData::getInstance();
  ASSERT_TRUE(gd.getCollectTask()->isTaskBegin(1));
  // This moves the clocks by exactly the task's hour. The script's wait of 1.1 s then holds a full
  // second for the countdown to tick and the card to offer the harvest.
  passTime(3600);
  const long long coins = gd.getPlayer()->coin;
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScriptUntil(
      "wait 1.1\ntap @btn_begin\n", wait,
      [this] { return count("TaskCollectionComplete") == 1 && client->pending() == 0; }));
  step(1.f / 60, 2);
  EXPECT_EQ(gd.getPlayer()->coin, std::min(COIN_MAX, coins + 500));
  EXPECT_FALSE(gd.getCollectTask()->isTaskBegin(1));
}

class CollectionShots : public CollectScreenTest {};

TEST_F(CollectionShots, RunningAndChosenCards) {
  auto* s = openScreen();
  ASSERT_NE(s, nullptr);
  ASSERT_NO_FATAL_FAILURE(startTask(*s, "2", "2"));
  // Puts the task well into its run, so that the picture shows a partly used countdown and not the
  // starting state.
  passTime(3 * 60 + 20);
  step(1.f);
  // The second card is opened after the first is running, so one picture holds a running card
  // beside one with a hero chosen.
  tapStep(part(s->card("1"), "img_role_bg"));
  tapStep(part(s->headEntry("1"), "img_head"));
  step(0.3f);
  shot("task_collect.png");
}

}  // namespace
