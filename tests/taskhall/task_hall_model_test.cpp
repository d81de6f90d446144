// The task hall's part of the task model over the shipped chapter tables, and the hall's list
// rules (opening chapter, key order, bounty and boss records).
#include <gtest/gtest.h>

#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "map/map_manager.h"
#include "run/task_hall_link.h"
#include "run/task_system_model.h"
#include "taskhall/task_hall_install.h"
#include "taskhall/task_hall_rules.h"

namespace {

using nlohmann::json;

class TaskHallModelTest : public ::testing::Test {
 protected:
  void SetUp() override { datatest::useRealResources(); }
  // A model whose hall state comes from a login reply with these fields.
  TaskSystemModel& built(const json& login) {
    model = std::make_unique<TaskSystemModel>(mission);
    model->loadHallState(login);
    return *model;
  }
  json mission = json::object();
  std::unique_ptr<TaskSystemModel> model;
};

static std::vector<std::string> keysOf(const json& t) {
  std::vector<std::string> out;
  for (const auto& [k, v] : t.items()) out.push_back(k);
  return out;
}

TEST_F(TaskHallModelTest, LoginStateOpensChaptersAndTasksInOrder) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    json login;
    json mainStatus, eliteStatus;
    V mainChapter1, mainChapter2, eliteChapter1;
  };
  const Case cases[] = {
      // Nothing cleared: the first main task only; no elite task before a main one is cleared.
      {"fresh", {{"maxTaskId", "10100"}}, {{"1", true}, {"2", false}}, {{"1", false}, {"2", false}},
       V{"10101"}, V{}, V{}},
      // 10101 cleared: the emergency 10102 opens (the next id); the next main task is 10104
      // (10102 and 10103 are emergency tasks); chapter 1's elite task opens.
      {"first cleared", {{"maxTaskId", "10101"}}, {{"1", true}, {"2", false}}, {{"1", true}, {"2", false}},
       V{"10101", "10102", "10104"}, V{}, V{"20001"}},
      // Chapter 1 cleared in order: the next main task is chapter 2's first.
      {"chapter cleared", {{"maxTaskId", 10105}}, {{"1", true}, {"2", true}}, {{"1", true}, {"2", false}},
       V{"10101", "10102", "10103", "10104", "10105"}, V{"10201"}, V{"20001"}},
      // Out of order clears and malformed lists are read as far as they go.
      {"listed clears", {{"maxTaskId", 10100}, {"taskCompleted", json::array({10101, "10104", nullptr, json::object()})}},
       {{"1", true}, {"2", false}}, {{"1", true}, {"2", false}}, V{"10101", "10104", "10105"}, V{}, V{"20001"}},
      {"malformed", {{"maxTaskId", "x"}, {"taskCompleted", "10101"}}, {{"1", true}, {"2", false}},
       {{"1", false}, {"2", false}}, V{"10101"}, V{}, V{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskSystemModel& m = built(c.login);
    EXPECT_EQ(m.getLevelStatusList(TASK_TYPE_MAIN), c.mainStatus);
    EXPECT_EQ(m.getLevelStatusList(TASK_TYPE_ELITE), c.eliteStatus);
    EXPECT_EQ(m.getLevelStatusList(TASK_TYPE_BOSS), json::object());
    EXPECT_EQ(keysOf(m.getTaskListByTypeAndLevel(TASK_TYPE_MAIN, 1)), c.mainChapter1);
    EXPECT_EQ(keysOf(m.getTaskListByTypeAndLevel(TASK_TYPE_MAIN, "2")), c.mainChapter2);
    EXPECT_EQ(keysOf(m.getTaskListByTypeAndLevel(TASK_TYPE_ELITE, 1)), c.eliteChapter1);
  }
}

TEST_F(TaskHallModelTest, RecordsCarryChapterTypeAndFlags) {
  TaskSystemModel& m = built({{"maxTaskId", "10101"}, {"subTaskCompleted", json::array({10101})}});
  const json& first = m.taskList["10101"];
  EXPECT_EQ(first["isCompleted"], true);
  EXPECT_EQ(first["isSubTaskCompleted"], true);
  EXPECT_EQ(first["isNew"], false);
  EXPECT_EQ(first["name"], "村长的委托");
  const json& next = m.taskList["10104"];
  EXPECT_EQ(next["isCompleted"], false);
  EXPECT_EQ(next["isNew"], true);
  EXPECT_EQ(m.taskList["10102"]["emergency"], true);

  EXPECT_EQ(m.getTaskLevelByID(10104), (std::pair<long long, int>{1, TASK_TYPE_MAIN}));
  EXPECT_EQ(m.getTaskLevelByID("20101"), (std::pair<long long, int>{2, TASK_TYPE_ELITE}));
  EXPECT_EQ(m.getTaskLevelByID("nonsense"), (std::pair<long long, int>{0, TASK_TYPE_MAIN}));
  EXPECT_EQ(m.getTaskLevelByID(json::array()), (std::pair<long long, int>{0, TASK_TYPE_MAIN}));

  // The item cells' look-up: a locked and an unlocked task, and an id of no table.
  EXPECT_EQ(m.getTaskById(10104)["isUnlocked"], true);
  EXPECT_EQ(m.getTaskById("10201")["isUnlocked"], false);
  EXPECT_EQ(m.getTaskById("10201")["difficulty"], 1);
  EXPECT_EQ(m.getTaskById("20101")["difficulty"], 4);
  EXPECT_EQ(m.getTaskById(99999)["isUnlocked"], false);
}

TEST_F(TaskHallModelTest, AcceptedListRecordsAnswerWithTheirTypeAndIndex) {
  TaskSystemModel& m = built({{"maxTaskId", "10101"}});
  EXPECT_TRUE(m.getCurrentTaskData().is_null());
  // A boss record and a bounty record share the id 1: the last one a list handed in answers.
  m.rememberTask(TASK_TYPE_BOSS, {{"id", 1}, {"name", "凶兽讨伐"}});
  EXPECT_EQ(m.getTaskLevelByID(1).second, TASK_TYPE_BOSS);
  m.rememberTask(TASK_TYPE_HOUR, {{"id", 1}, {"name", "悬赏：哥布林"}});
  EXPECT_EQ(m.getTaskLevelByID("1").second, TASK_TYPE_HOUR);
  m.accept(1, 8);
  EXPECT_EQ(m.getCurrentTaskData()["name"], "悬赏：哥布林");
  EXPECT_EQ(m.current["_index"], 8);
  m.accept(10104);
  EXPECT_EQ(m.current["name"], "溪边的怪声");
  EXPECT_FALSE(m.current.contains("_index"));
  m.accept("77");
  EXPECT_EQ(m.current, (json{{"id", "77"}}));
}

TEST_F(TaskHallModelTest, FinishingMarksTheCurrentTaskClearedAndOpensTheNext) {
  TaskSystemModel& m = built({{"maxTaskId", "10101"}});
  m.finishHallTask(true);  // nothing accepted: nothing changes
  EXPECT_EQ(m.hallMaxTaskId(), 10101);

  // An emergency task lands in the completed emergency list.
  m.accept(10102);
  m.finishHallTask(false);
  EXPECT_EQ(m.taskList["10102"]["isCompleted"], true);
  EXPECT_EQ(m.completeEmergencyList["10102"], true);
  EXPECT_TRUE(m.isHallTaskCompleted("10102"));

  // A main task cleared with its sub-task: the flag sticks and the next main task opens.
  m.accept("10104");
  m.finishHallTask(true);
  EXPECT_EQ(m.taskList["10104"]["isCompleted"], true);
  EXPECT_EQ(m.taskList["10104"]["isSubTaskCompleted"], true);
  EXPECT_EQ(m.current["isCompleted"], true);
  EXPECT_EQ(m.taskList["10105"]["isUnlocked"], true);
  m.accept(10105);
  m.finishHallTask(false);
  EXPECT_EQ(m.getLevelStatusList(TASK_TYPE_MAIN)["2"], true);
  EXPECT_EQ(m.taskList["10105"]["isSubTaskCompleted"], false);
}

TEST_F(TaskHallModelTest, BountyDifficultyOpensOnItsCondition) {
  TaskSystemModel& m = built({{"maxTaskId", "10101"}, {"taskCompleted", json::array({20001})}});
  EXPECT_TRUE(m.isSpecialTaskUnlock(json::object()));
  EXPECT_TRUE(m.isSpecialTaskUnlock({{"unlockCondition", 0}}));
  EXPECT_TRUE(m.isSpecialTaskUnlock({{"unlockCondition", "10101"}}));
  EXPECT_TRUE(m.isSpecialTaskUnlock({{"unlockCondition", 20001}}));
  EXPECT_FALSE(m.isSpecialTaskUnlock({{"unlockCondition", "10104"}}));
  EXPECT_FALSE(m.isSpecialTaskUnlock({{"unlockCondition", "20101"}}));
}

class TaskHallInstallTest : public datatest::GameDataTest {
 protected:
  void TearDown() override {
    MapManager::getInstance().loadMap("", "", json::object());
    setTaskHallTasks(nullptr);
    datatest::GameDataTest::TearDown();
  }
};

TEST_F(TaskHallInstallTest, RewardPagesFinishTheRunningHallTaskInTheDataRootsModel) {
  installTaskHall();
  auto model = data().getTask();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->taskList["10101"]["isCompleted"], true) << "the login fixture's maxTaskId";
  EXPECT_EQ(taskHallTasks().getTaskTypeByID("20001"), TASK_TYPE_ELITE);
  EXPECT_EQ(taskHallTasks().getTaskLevelByID("10201"), 2);

  // The accepted task is not the running run's (a run of the world map's level 10105): the
  // run's own record answers and finishing leaves the model alone.
  model->accept(10104);
  ASSERT_TRUE(MapManager::getInstance().loadMap("10105", "", json::object()));
  EXPECT_NE(taskHallTasks().current()["id"], 10104);
  taskHallTasks().finishTask(true);
  EXPECT_EQ(model->taskList["10104"]["isCompleted"], false);
  EXPECT_EQ(model->taskList["10105"]["isCompleted"], false);

  // The hall's run of that task: the model's record answers and gets the clear.
  ASSERT_TRUE(MapManager::getInstance().loadMap("10104", "", json::object()));
  EXPECT_EQ(taskHallTasks().current()["id"], 10104);
  taskHallTasks().finishTask(true);
  EXPECT_EQ(model->taskList["10104"]["isCompleted"], true);
  EXPECT_EQ(model->taskList["10104"]["isSubTaskCompleted"], true);
}

TEST(TaskHallRules, OpeningChapterAndKeyOrder) {
  struct Case {
    json status;
    long long chapter;
  };
  const Case chapters[] = {
      {{{"1", true}, {"2", true}, {"3", false}, {"4", true}}, 4},
      {{{"1", false}, {"2", false}}, 1},
      {json::object(), 1},
      {json::array(), 1},
      {{{"0", true}, {"x", true}, {"2", "true"}}, 1},
  };
  for (const Case& c : chapters) EXPECT_EQ(taskhall::highestOpenChapter(c.status), c.chapter) << c.status;

  const json records = {{"10100", 1}, {"9", 1}, {"10191", 1}, {"10190", 1}, {"10192", 1}, {"10200", 1}};
  EXPECT_EQ(taskhall::listKeys(records, false), (std::vector<std::string>{"10100", "10200", "9"}));
  EXPECT_EQ(taskhall::listKeys(records, true),
            (std::vector<std::string>{"10100", "10190", "10191", "10192", "10200", "9"}));
}

TEST(TaskHallRules, HourAndIdListRecords) {
  const json rows = {{"1", {{"id", 1}, {"name", "a"}}}, {"2", {{"id", 2}, {"name", "b"}}}};
  struct Case {
    json reply;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {json::array({0, 0, 7}), {}},
      {json::array({1, 0, 7}), {"1"}},
      {json::array({1, 2, 7}), {"1", "2"}},
      {json::array({0, "2", 3}), {"2"}},
      {json::array({5, 0, 7}), {}},  // no row: skipped
      {json::array(), {}},
      {json::object(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(taskhall::hourRecords(c.reply, rows)), c.keys) << c.reply;
  const json one = taskhall::hourRecords(json::array({1, 2, 7}), rows);
  EXPECT_EQ(one["1"]["_index"], 8);
  EXPECT_EQ(one["2"]["_index"], 9);
  EXPECT_EQ(one["1"]["count"], 1);
  EXPECT_EQ(one["1"]["preEnergy"], 2);
  EXPECT_EQ(one["1"]["energy"], 8);
  EXPECT_EQ(one["1"]["baseId"], 1);
  EXPECT_EQ(rows["1"].size(), 2u) << "the rows are copied, not changed";

  const json boss = taskhall::idListRecords(json::array({2, 9, "1"}), rows);
  EXPECT_EQ(keysOf(boss), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(boss["1"]["baseId"], "1");
  EXPECT_EQ(boss["2"]["energy"], 0);
  EXPECT_EQ(taskhall::idListRecords(json(3), rows), json::object());

  EXPECT_EQ(taskhall::areaName(1), "密林");
  EXPECT_EQ(taskhall::areaName("8"), "遗迹平原");
  EXPECT_EQ(taskhall::areaName(9), "");
  EXPECT_EQ(taskhall::areaName(nullptr), "");
}

}  // namespace
