// The mission model over the shipped TaskStep and SideTask rows and the login fixture's
// missions, with the four mission requests answered by the local server on loopback.
#include <gtest/gtest.h>

#include "map/scene/map_scene.h"
#include "map/scene/map_scene_hooks.h"
#include "data/conf/conf_catalogue.h"
#include "run/task_system_model.h"
#include "run_test_support.h"

namespace {

using runtest::json;

// Exercises the mission model by planting held records, making one model call and reading the same
// JSON back. The two mission groups are reached by reference, so an assignment in a test changes
// what the model itself works on. The level held in TASK_ID decides whether an accepted talk
// mission counts at once and whether a point takes a mission back, so tests set it before such
// calls. Calls that send a request finish only after frames have run, so those tests wait for the
// callback or settle before they check the stored records and the request bodies.
class TaskModelTest : public runtest::RunServerTest {
 protected:
  TaskSystemModel& tasks() { return *data().getTask(); }
  json& main() { return tasks().list["mainMission"]; }
  json& side() { return tasks().list["feederMission"]; }
  // A held record with a first condition of its own.
  static json record(int variety, const json& map, const json& target, int num, int progress,
                     const std::string& state = "1") {
    // The state is text: "1" while the mission still counts, "2" once progress has reached num.
    // Nothing here derives it, so a caller that plants a finished record must pass "2" itself.
    return {{"state", state},
            {"progress", progress},
            {"completeCondition", json::array({{{"completeVariety", variety}, {"matchMap", map}, {"id", target}, {"num", num}}})}};
  }
};

TEST_F(TaskModelTest, BuildingMergesEveryHeldRecordWithItsRowTheRowWinning) {
  json login = datatest::loginFixture();
  // A name that differs from the table's, so that the check below can tell which side won the
  // merge.
  login["mission"]["mainMission"]["10101"]["name"] = "from the server";
  json& mission = login["mission"];
  // The model works on the caller's object instead of a copy, so `mission` has to outlive it.
  TaskSystemModel model(mission);
  EXPECT_EQ(&model.list, &mission) << "the reply's own object";
  const json& m = model.list["mainMission"]["10101"];
  EXPECT_EQ(m["name"], "初到喵喵村");
  EXPECT_EQ(m["state"], "1");
  EXPECT_EQ(m["completeCondition"][0]["id"], "1002");
  EXPECT_EQ(model.list["feederMission"]["20101"]["progress"], 5);
  EXPECT_EQ(model.getCurrentMainTask(), &model.list["mainMission"]["10101"]);
  json none = json::object();
  // Building writes into the caller's object here too: the empty object gains both groups, which
  // the comparison with `none` below relies on.
  TaskSystemModel empty(none);
  EXPECT_EQ(empty.getCurrentMainTask(), nullptr);
  EXPECT_EQ(empty.getAllFeederTask(), nullptr) << "an empty side group gives nothing";
  EXPECT_EQ(none, (json{{"mainMission", json::object()}, {"feederMission", json::object()}}));
  // These compare pointers, so a number and a text id must lead to the very same record, not to
  // equal copies.
  EXPECT_EQ(tasks().getTaskInfo(20101), tasks().getTaskInfo("20101"));
  EXPECT_EQ(tasks().getTaskInfo(10101), &main()["10101"]);
  EXPECT_EQ(tasks().getTaskInfo(99), nullptr);
  EXPECT_EQ(tasks().getAllFeederTask(), &side());
}

TEST_F(TaskModelTest, CountingByLevelAndTargetInBothGroups) {
  struct Case {
    const char* what;
    json map, target;
    json level, hit;
    int progress, num;
    int wantProgress;
    const char* wantState;
  };
  // The level is matched across number and text, the target only within its own type: 10101 meets
  // "10101", but 1002 does not meet "1002". In the first row 2 of 3 plus one hit gives 3 and state
  // "2"; in the second 3 of 3 stays 3, so a further hit never overshoots.
  const Case cases[] = {
      {"the last step reaches the target", 10101, "1002", "10101", "1002", 2, 3, 3, "2"},
      {"a finished mission stays at the target", 10101, "1002", "10101", "1002", 3, 3, 3, "2"},
      {"one step short", 10101, "1002", "10101", "1002", 0, 3, 1, "1"},
      {"another level counts nothing", 10101, "1002", "10102", "1002", 2, 3, 2, "1"},
      {"a number map matches the level text", 10101, 1002, "10101", 1002, 0, 1, 1, "2"},
      {"a text target against a number", 10101, 1002, "10101", "1002", 0, 1, 0, "1"},
      {"a number target against a text", 10101, "1002", "10101", 1002, 0, 1, 0, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting state follows from the numbers, so the row with 3 of 3 starts as "2" and the
    // others as "1".
    main() = {{"1", record(1, c.map, c.target, c.num, c.progress, c.progress >= c.num ? "2" : "1")}};
    side() = json::object();
    tasks().update(c.level, c.hit);
    EXPECT_EQ(main()["1"]["progress"], c.wantProgress);
    EXPECT_EQ(main()["1"]["state"], c.wantState);
  }
  // One count reaches the main mission and every side mission that matches, of any variety.
  main() = {{"1", record(1, "10101", 101, 2, 0)}};
  // With one hit on level 10101, mission 2 goes from 0 to 1 of 1 and mission 3 from 4 to 5 of 5,
  // both finished. Mission 4 fails on its variety and mission 5 on its level.
  side() = {{"2", record(2, 10101, 101, 1, 0)}, {"3", record(3, 10101, 101, 5, 4)}, {"4", record(4, 10101, 101, 1, 0)},
            {"5", record(3, 10102, 101, 1, 0)}};
  tasks().update("10101", 101);
  EXPECT_EQ(main()["1"]["progress"], 1);
  EXPECT_EQ(side()["2"]["state"], "2");
  EXPECT_EQ(side()["3"]["progress"], 5);
  EXPECT_EQ(side()["3"]["state"], "2");
  EXPECT_EQ(side()["4"]["progress"], 0) << "variety 4 counts nothing";
  EXPECT_EQ(side()["5"]["progress"], 0);
  EXPECT_TRUE(server->requests().empty()) << "counting sends nothing";
}

TEST_F(TaskModelTest, ATalkMissionAcceptedOnItsLevelIsCountedAtOnceElsewhereNot) {
  // 20103: talk to role 101 on level 10100.
  TASK_ID = "10100";
  json seen;
  // With false no request is awaited: the callback has already run when the call returns, so
  // `seen` is checked without a frame in between.
  tasks().acceptTask(20103, false, [&] { seen = side()["20103"]; });
  EXPECT_EQ(seen["progress"], 1);
  EXPECT_EQ(seen["state"], "2");
  EXPECT_EQ(seen["name"], "回报村长");
  TASK_ID = "10101";
  // Back to null, because the wait below takes a non-null value as the sign that the second
  // callback ran.
  seen = nullptr;
  tasks().acceptTask("20103", true, [&] { seen = side()["20103"]; });
  ASSERT_TRUE(frames([&] { return !seen.is_null(); }));
  EXPECT_EQ(seen["progress"], 0);
  EXPECT_EQ(seen["state"], "1");
  EXPECT_EQ(bodies("pass.FeederMissionAccept"), (std::vector<json>{{{"missionId", "20103"}}})) << "the id as passed";
  // A main mission goes to the main group with its own request; a refusal stores nothing.
  main() = json::object();
  // Only the first request is refused, so the same call made again further down goes through.
  server->refuse("pass.MainMissionAccept", 1, "no");
  bool done = false;
  tasks().acceptTask(10102, true, [&] { done = true; });
  settle();
  EXPECT_FALSE(done);
  EXPECT_TRUE(main().empty());
  tasks().acceptTask(10102, true, [&] { done = true; });
  ASSERT_TRUE(frames([&] { return done; }));
  EXPECT_EQ(main()["10102"]["state"], "2") << "a talk with role 102 on 10101, the current level";
  EXPECT_EQ(bodies("pass.MainMissionAccept").size(), 2u);
  // An id of neither table changes nothing and sends nothing.
  tasks().acceptTask(4242, true, [&] { FAIL(); });
  settle();
  EXPECT_EQ(server->requests("pass.MainMissionAccept").size(), 2u);
}

TEST_F(TaskModelTest, DeliveringStoresTheFollowUpWithoutARequestARefusalChangesNothing) {
  TASK_ID = "10100";
  server->refuse("pass.FeederMissionComplete", 1, "not yet");
  // A copy, not a reference: it has to keep the record as it was before the refused delivery.
  const json before = side()["20101"];
  bool done = false;
  tasks().finishTask(20101, [&] { done = true; });
  settle();
  EXPECT_FALSE(done);
  EXPECT_EQ(side()["20101"], before) << "held and finished as it was";
  json gone, follow;
  // The records are captured inside the callback, which proves that the old mission is gone and
  // the follow-up is stored before the caller is told.
  tasks().finishTask(20101, [&] {
    done = true;
    gone = json(side().contains("20101"));
    follow = side()["20102"];
  });
  ASSERT_TRUE(frames([&] { return done; }));
  EXPECT_EQ(gone, false);
  EXPECT_EQ(follow["state"], "1");
  EXPECT_EQ(follow["progress"], 0);
  // Two equal bodies, one from the refused delivery and one from the accepted one, with the id
  // still a number as it was passed.
  EXPECT_EQ(bodies("pass.FeederMissionComplete"), (std::vector<json>(2, json{{"missionId", 20101}})));
  EXPECT_TRUE(server->requests("pass.FeederMissionAccept").empty()) << "the follow-up is taken without a request";
  // The main mission 10101 hands on to 10102 the same way, with the main request.
  done = false;
  tasks().finishTask("10101", [&] { done = true; });
  ASSERT_TRUE(frames([&] { return done; }));
  EXPECT_FALSE(main().contains("10101"));
  EXPECT_EQ(main()["10102"]["state"], "1");
  EXPECT_EQ(bodies("pass.MainMissionComplete"), (std::vector<json>{{{"missionId", "10101"}}}));
}

TEST_F(TaskModelTest, MissionCharactersOfALevelMapFile) {
  datatest::TempDir dir;
  // Five points, three results: type 21 gives side missions whether the id is a number or text,
  // 999 has no row and drops out, and the main type gives 10102. The last point names a real
  // mission, but its type 3 marks no mission character.
  dir.write("conf/map_77.json", json{{"1", {{"eventPoint", json::array({
      {{"partType", 21}, {"itemValue", 20102}},
      {{"partType", 21}, {"itemValue", "20101"}},
      {{"partType", 21}, {"itemValue", 999}},
      {{"partType", MAP_POINT_TYPE_MAIN_NPCEVENT}, {"itemValue", 10102}},
      {{"partType", 3}, {"itemValue", 10101}}})}}}}.dump());
  dir.write("conf/map_78.json", json{{"1", {{"eventPoint", json::array({{{"partType", 3}}})}}}}.dump());
  tw::Files::instance().addSearchPath(dir.path(), true);
  const json got = tasks().getTaskByMapId(77);
  EXPECT_EQ(got["feederMission"].size(), 2u);
  EXPECT_EQ(got["feederMission"]["20102"]["isAtiveTask"], true);
  EXPECT_EQ(got["feederMission"]["20101"]["name"], "铁匠的烦恼");
  EXPECT_EQ(got["mainMission"].size(), 1u);
  EXPECT_EQ(got["mainMission"]["10102"]["id"], 10102);
  const json two = {{"mainMission", json::object()}, {"feederMission", json::object()}};
  EXPECT_EQ(tasks().getTaskByMapId("78"), two) << "no mission characters";
  EXPECT_EQ(tasks().getTaskByMapId("79"), two) << "no file";
  EXPECT_EQ(tasks().getTaskByMapId("../x"), two);
  // The shipped level of the tutorial map names the missions the login fixture holds.
  const json shipped = tasks().getTaskByMapId("10100");
  EXPECT_TRUE(shipped["mainMission"].contains("10101"));
  EXPECT_TRUE(shipped["feederMission"].contains("20101"));
  // The side mission handed back at a point: deliverer and level.
  TASK_ID = "10100";
  MapPoint p;
  p.activeItem = 102;
  EXPECT_EQ(tasks().getFeederTaskInfoByPoint(p), &side()["20101"]);
  p.activeItem = "102";
  EXPECT_EQ(tasks().getFeederTaskInfoByPoint(p), nullptr) << "compared without conversion";
  // Set back to the matching number, so that the last lookup can fail on the level alone.
  p.activeItem = 102;
  TASK_ID = "10101";
  EXPECT_EQ(tasks().getFeederTaskInfoByPoint(p), nullptr);
}

TEST_F(TaskModelTest, TargetAndDeliverTexts) {
  // Only variety and target vary; the deliverer stays 102, which is why the deliver text below
  // names the smith whatever the condition is.
  auto with = [](int variety, const json& target) {
    return json{{"taskDeliver", 102}, {"completeCondition", json::array({{{"completeVariety", variety}, {"matchMap", 10100}, {"id", target}, {"num", 1}}})}};
  };
  EXPECT_EQ(tasks().getTaskTargetText(with(1, "1002")), "击杀巨魔王");
  EXPECT_EQ(tasks().getTaskTargetText(with(2, 46001)), "获得村长的信");
  EXPECT_EQ(tasks().getTaskTargetText(with(3, 101)), "与村长完成对话");
  EXPECT_EQ(tasks().getTaskTargetText(with(4, 101)), "");
  EXPECT_EQ(tasks().getTaskTargetText(json::object()), "");
  EXPECT_EQ(tasks().getTaskDeliverText(with(1, 1)), "铁匠（新手试炼）");
  EXPECT_EQ(tasks().getTaskDeliverText(main()["10101"]), "村长（新手试炼）");
}

TEST_F(TaskModelTest, TheShippedMissionRowsAgreeWithTheLevelFilesTablesAndLogin) {
  TaskStepConf steps;
  SideTaskConf sides;
  MaskItemConf items;
  RoleInitAttrsConf roles;
  ASSERT_TRUE(steps.load() && sides.load() && items.load() && roles.load());
  // A team table is created for one team id, so a team exists only if its own table loads and also
  // holds that row.
  auto teamExists = [](const json& id) {
    auto teams = MonsterTeamConf::create(id);
    return teams->load() && teams->has(ConfId(id));
  };
  for (const AbstractConf* table : {static_cast<AbstractConf*>(&steps), static_cast<AbstractConf*>(&sides)}) {
    for (const auto& [id, row] : table->dictionary()->items()) {
      SCOPED_TRACE(id);
      const json& c = row["completeCondition"][0];
      for (const char* key : {"completeVariety", "matchMap", "id", "num"}) EXPECT_TRUE(c.contains(key)) << key;
      EXPECT_FALSE(tasks().getTaskTargetText(row).empty());
      const int variety = c["completeVariety"];
      // The text check comes before the team lookup, so a numeric team id fails without a table
      // being created. A variety outside 1 to 3 ends up false as well.
      const bool known = variety == 1   ? c["id"].is_string() && teamExists(c["id"])
                         : variety == 2 ? items.has(ConfId(c["id"]))
                                        : variety == 3 && roles.has(ConfId(c["id"]));
      EXPECT_TRUE(known) << "the target names a row (a team id as text, as map points name it)";
      // The deliver text puts the level's name in these brackets, so an empty pair means the name
      // was not found.
      EXPECT_EQ(tasks().getTaskDeliverText(row).find("（）"), std::string::npos) << "the level has a name";
    }
  }
  for (const char* level : {"10100", "10101"}) {
    const json found = tasks().getTaskByMapId(level);
    EXPECT_FALSE(found["mainMission"].empty() && found["feederMission"].empty()) << level;
  }
  const json login = datatest::loginFixture();
  // Held records are merged with their rows when the model is built, so each login id needs a row
  // in its own table.
  for (const auto& [id, m] : login["mission"]["mainMission"].items()) EXPECT_TRUE(steps.has(ConfId(id)));
  for (const auto& [id, m] : login["mission"]["feederMission"].items()) EXPECT_TRUE(sides.has(ConfId(id)));
}

TEST_F(TaskModelTest, TheMapMarksItsSideMissionCharactersFromTheModel) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  TASK_ID = "10100";
  MapPoint deliverer;  // takes back 20101, held and finished
  deliverer.partType = MAP_POINT_TYPE_FEEDER_NPCEVENT;
  deliverer.activeItem = 102;
  deliverer.itemValue = 20101;
  EXPECT_EQ(MapSceneHooks_npcMark(*scene, deliverer), TILE_FEEDER_NPCFINISHTASK);
  // The same point is asked again after only the held state changed, so the mark must follow the
  // model's present record and not an earlier answer.
  side()["20101"]["state"] = "1";
  EXPECT_EQ(MapSceneHooks_npcMark(*scene, deliverer), TILE_FEEDER_NPCNOTFINISHTASK);
  MapPoint publisher;  // offers 20102 on this level's map file
  publisher.partType = MAP_POINT_TYPE_FEEDER_NPCEVENT;
  publisher.activeItem = 101;
  publisher.itemValue = 20102;
  EXPECT_EQ(MapSceneHooks_npcMark(*scene, publisher), TILE_FEEDER_NPCPUBLISHTASK);
  // Same character and level as before; only the mission differs, so the missing offer in the
  // level file alone takes the mark away.
  publisher.itemValue = 20103;  // not offered on the map
  EXPECT_EQ(MapSceneHooks_npcMark(*scene, publisher), TILE_UNUSED);
}

}  // namespace
