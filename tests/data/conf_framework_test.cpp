// The table framework over real files in a temporary folder: merging, constants, id forms,
// missing rows, unload, malformed and missing files, sharing of parsed tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/attendants_model.h"
#include "data/conf/conf_catalogue.h"
#include "data_test_util.h"
#include "platform/base/error.h"

using nlohmann::json;

namespace {

class ConfFrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { AbstractConf::purgeCache(); }
  datatest::TempDir dir;
};

TEST_F(ConfFrameworkTest, LaterFileReplacesRowWholeAndConstantsGoOnlyToTheirFile) {
  std::string a = dir.write("a.json", R"({"5": {"x": 1, "y": 2}, "6": {"x": 6, "emergency": false}})");
  std::string b = dir.write("b.json", R"({"5": {"z": 3}, "7": {"emergency": false}})");
  AbstractConf t(ConfEntry{"测试表", a});
  t.set("第二", b, json{{"emergency", true}});
  ASSERT_TRUE(t.load());
  EXPECT_EQ(*t.get("5"), (json{{"z", 3}, {"emergency", true}}));  // nothing of the earlier row
  EXPECT_EQ(*t.get("7"), (json{{"emergency", true}}));             // the constant wins
  EXPECT_FALSE(t.get("6")->contains("emergency") && (*t.get("6"))["emergency"] == true);
  EXPECT_EQ(t.getCount(), 3u);
  EXPECT_EQ(t.title(), "测试表");
}

TEST_F(ConfFrameworkTest, IdFormsFindTheSameRowAndMissingRowsPrintTitleAndId) {
  std::string a = dir.write("ids.json", R"({"10101": {"v": 1}, "1": {"v": 2}})");
  AbstractConf t(ConfEntry{"编号表", a});
  ASSERT_TRUE(t.load());
  struct Case { ConfId id; bool found; };
  const Case cases[] = {{10101, true}, {"10101", true}, {10101.0, true}, {json(10101), true},
                        {json("10101"), true}, {1LL, true}, {"10101.0", false}, {10102, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.key());
    testing::internal::CaptureStdout();
    const json* row = t.get(c.id);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(row != nullptr, c.found);
    EXPECT_EQ(t.has(c.id), c.found);
    if (!c.found) EXPECT_NE(printed.find("[编号表]表中没有id为[" + c.id.key() + "]的配置"), std::string::npos);
    else EXPECT_EQ(printed, "");
  }
  testing::internal::CaptureStdout();
  EXPECT_FALSE(t.has(555));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // has never prints
  EXPECT_TRUE(t.isLoaded());
}

TEST_F(ConfFrameworkTest, NotLoadedTablesThrowWithTheTitle) {
  std::string a = dir.write("t.json", R"({"1": {}})");
  AbstractConf t(ConfEntry{"未载表", a});
  EXPECT_THROW(t.get(1), ConfError);
  EXPECT_THROW(t.has(1), ConfError);
  EXPECT_THROW(t.getCount(), ConfError);
  try {
    t.get(1);
  } catch (const ConfError& e) {
    EXPECT_STREQ(e.what(), "还没有加载[未载表]表");
  }
  ASSERT_TRUE(t.load());
  t.unload();
  EXPECT_THROW(t.get(1), ConfError);
  // A table without any entry loads to no dictionary.
  AbstractConf empty;
  EXPECT_TRUE(empty.load());
  EXPECT_TRUE(empty.isLoaded());
  EXPECT_EQ(empty.dictionary(), nullptr);
  EXPECT_THROW(empty.get(1), ConfError);
}

TEST_F(ConfFrameworkTest, BadFilesAreReportedByNameAndLeaveTheTableUnloaded) {
  // Every failed load reaches the global error handler, naming the file.
  std::vector<std::string> errors;
  tw::setErrorHandler([&](const std::string& m, const std::string&) { errors.push_back(m); });
  struct Restore { ~Restore() { tw::setErrorHandler(nullptr); } } restore;
  struct Case { const char* name; std::string text; const char* reason; const char* detail; };
  const Case cases[] = {{"empty.json", "", "解析失败", "empty"},
                        {"broken.json", R"({"1": {"a": )", "解析失败", "line 1, column 13"},
                        {"list.json", R"([1, 2, 3])", "格式错误", "not an object"},
                        {"number.json", "42", "格式错误", "not an object"},
                        {"colon.json", "{\"1\": {\"a\": 1},\n  \"2\" {}}", "解析失败", "line 2, column 7: expected ':'"},
                        {"utf8.json", "{\"1\": {\"name\": \"\xC3\x28\"}}", "解析失败", "UTF-8"},
                        {"deep.json", "{\"1\": " + std::string(600, '[') + std::string(600, ']') + "}", "解析失败",
                         "nested too deeply"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string p = dir.write(c.name, c.text);
    AbstractConf t(ConfEntry{"坏表", p});
    EXPECT_FALSE(t.load());
    EXPECT_FALSE(t.isLoaded());
    EXPECT_NE(t.lastError().find(c.name), std::string::npos);
    EXPECT_NE(t.lastError().find(c.reason), std::string::npos);
    EXPECT_NE(t.lastError().find(c.detail), std::string::npos) << t.lastError();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(c.name), std::string::npos) << errors.back();
    EXPECT_THROW(t.get(1), ConfError);
  }
  EXPECT_EQ(errors.size(), std::size(cases));
  AbstractConf missing(ConfEntry{"缺表", dir.path() + "/nowhere.json"});
  EXPECT_FALSE(missing.load());
  EXPECT_NE(missing.lastError().find("nowhere.json"), std::string::npos);
  EXPECT_NE(errors.back().find("nowhere.json"), std::string::npos);
  // A reader whose table is missing hands the error on too (the screen does not go blank
  // without a word): the attendant list over a search path without its table.
  tw::Files::instance().setSearchPaths({dir.path()});
  AbstractConf::purgeCache();
  json empty = AttendantsModel(*std::make_unique<json>(json::object())).getList();
  EXPECT_TRUE(empty.empty());
  EXPECT_NE(errors.back().find(AttendantAttrConf().baseFiles().front().filePath), std::string::npos) << errors.back();
  datatest::useRealResources();
  // A good first file does not make a table whose second file is bad count as loaded.
  AbstractConf half(ConfEntry{"半表", dir.write("good.json", R"({"1": {}})")});
  half.set("坏", dir.path() + "/broken.json");
  EXPECT_FALSE(half.load());
  EXPECT_EQ(half.dictionary(), nullptr);
}

TEST_F(ConfFrameworkTest, FilesOfEverySizeAreReadWholeOneAfterAnother) {
  // Large and small files in turn (the reading buffer is reused between loads), a leading byte
  // order mark, and a table of a few megabytes.
  auto rows = [](int n, const std::string& tag) {
    json t = json::object();
    for (int i = 0; i < n; ++i) t[std::to_string(10000 + i)] = {{"id", 10000 + i}, {"tag", tag}, {"list", {i, -i, 0.5}}};
    return t;
  };
  struct Case { const char* name; json rows; std::string prefix; };
  const Case cases[] = {{"big.json", rows(4000, "大"), ""},       {"small.json", rows(1, "小"), ""},
                        {"huge.json", rows(30000, "巨"), ""},     {"tiny.json", json::object(), ""},
                        {"bom.json", rows(3, "bom"), "\xEF\xBB\xBF"}, {"mid.json", rows(200, "中"), "\n\t "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbstractConf t(ConfEntry{"大小", dir.write(c.name, c.prefix + c.rows.dump(1))});
    ASSERT_TRUE(t.load()) << t.lastError();
    EXPECT_EQ(*t.dictionary(), c.rows);
  }
  // A cached table whose file is gone, or became a folder, is not found any more.
  const std::string gone = dir.write("gone.json", R"({"1": {}})");
  AbstractConf first(ConfEntry{"消失", gone});
  ASSERT_TRUE(first.load());
  std::filesystem::remove(gone);
  AbstractConf second(ConfEntry{"消失", gone});
  EXPECT_FALSE(second.load());
  EXPECT_NE(second.lastError().find("file not found"), std::string::npos) << second.lastError();
  std::filesystem::create_directory(gone);
  AbstractConf third(ConfEntry{"消失", gone});
  EXPECT_FALSE(third.load());
  EXPECT_NE(third.lastError().find("file not found"), std::string::npos) << third.lastError();
}

TEST_F(ConfFrameworkTest, ReadersKeepWhatTheyTookAfterUnload) {
  std::string a = dir.write("keep.json", R"({"1": {"v": 1}, "2": {"v": 2}})");
  AbstractConf t(ConfEntry{"保留", a});
  ASSERT_TRUE(t.load());
  auto dict = t.dictionary();
  t.unload();
  EXPECT_EQ(t.dictionary(), nullptr);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ((*dict)["2"]["v"], 2);
  EXPECT_EQ(dict->size(), 2u);
}

TEST_F(ConfFrameworkTest, ParsedTablesAreSharedWhileFilesStayTheSame) {
  std::string a = dir.write("shared.json", R"({"1": {"v": 1}})");
  const auto before = AbstractConf::fileReadCount();
  for (int i = 0; i < 5; ++i) {
    AbstractConf t(ConfEntry{"共享", a});
    ASSERT_TRUE(t.load());
    EXPECT_EQ((*t.get(1))["v"], 1);
    t.unload();
  }
  EXPECT_EQ(AbstractConf::fileReadCount() - before, 1u);  // parsed once for five loads

  // A changed file (another size and time) is read again.
  dir.write("shared.json", R"({"1": {"v": 22}, "2": {"v": 3}})");
  AbstractConf t(ConfEntry{"共享", a});
  ASSERT_TRUE(t.load());
  EXPECT_EQ((*t.get(1))["v"], 22);
  EXPECT_EQ(AbstractConf::fileReadCount() - before, 2u);
}

TEST_F(ConfFrameworkTest, AChangedRowStaysWithItsOwnTableObject) {
  std::string a = dir.write("mut.json", R"({"1": {"v": 1}})");
  AbstractConf writer(ConfEntry{"改", a});
  AbstractConf reader(ConfEntry{"改", a});
  ASSERT_TRUE(writer.load());
  ASSERT_TRUE(reader.load());
  auto taken = reader.dictionary();
  (*writer.getMutable(1))["v"] = 99;
  EXPECT_EQ((*writer.get(1))["v"], 99);
  EXPECT_EQ((*reader.get(1))["v"], 1);
  EXPECT_EQ((*taken)["1"]["v"], 1);
  AbstractConf later(ConfEntry{"改", a});
  ASSERT_TRUE(later.load());
  EXPECT_EQ((*later.get(1))["v"], 1);  // the cache never sees a reader's change
}

TEST_F(ConfFrameworkTest, OneReadersUnloadOfASharedObjectLeavesItForTheOthers) {
  datatest::useRealResources();
  BuffTypeConf& shared = BuffTypeConf::shared();
  EXPECT_TRUE(shared.isShared());
  EXPECT_FALSE(BuffTypeConf().isShared());
  shared.load();  // reader A (say start-up, which never unloads)
  shared.load();  // reader B
  EXPECT_TRUE(shared.has(1));
  shared.unload();  // B is done
  EXPECT_TRUE(shared.isLoaded()) << "A still reads the table";
  EXPECT_TRUE(shared.has(1));
  shared.unload();  // A is done: the last reader ends it
  EXPECT_FALSE(shared.isLoaded());
  EXPECT_THROW(shared.get(1), ConfError);
  shared.unload();  // an unload too many changes nothing
  shared.load();
  EXPECT_TRUE(shared.has(1));
  shared.unload();
  EXPECT_FALSE(shared.isLoaded());
  // A fresh object is its reader's own: one unload ends it.
  BuffTypeConf fresh;
  fresh.load();
  fresh.load();
  fresh.unload();
  EXPECT_FALSE(fresh.isLoaded());
  // A plain table made with a title and path reads its class's file first, then the given one.
  PropsConf extra("额外", dir.write("extra.json", R"({"20001": {"name": "替换"}})"));
  ASSERT_TRUE(extra.load());
  EXPECT_EQ(extra.baseFiles().size(), 2u);
  EXPECT_EQ((*extra.get(20001))["name"], "替换");
  EXPECT_TRUE(extra.has(20011));
  PropsConf plain;
  EXPECT_EQ(plain.baseFiles().size(), 1u);  // making objects never changes the class's entry
}

TEST(ConfChoosing, TablesPickTheirFiles) {
  struct Case { std::string what; std::unique_ptr<AbstractConf> t; std::vector<std::string> paths; std::string title; };
  std::vector<Case> cases;
  cases.push_back({"talent 2", RoleTalentConf::create(2), {"conf/TalentBow.json"}, "弓箭武器技能"});
  cases.push_back({"talent 3", RoleTalentConf::create(3), {"conf/TalentBow.json"}, "双刀武器技能"});
  cases.push_back({"skill 5", WeaponsSkillConf::create(5), {"conf/RoleSkill_3.json"}, "长枪武器技能"});
  cases.push_back({"skill \"3\"", WeaponsSkillConf::create("3"), {"conf/RoleSkill_4.json"}, "双刀武器技能"});
  cases.push_back({"skill 4", WeaponsSkillConf::create(4), {}, ""});
  cases.push_back({"equip 3", WeaponsConfNew::create(3), {"conf/MHandEquipment.json"}, "主手武器表"});
  cases.push_back({"equip 33000", WeaponsConfNew::create(33000), {"conf/ToyEquipment.json"}, "玩具装备表"});
  cases.push_back({"equip 39000", WeaponsConfNew::create(39000), {"conf/SuitEquipment.json"}, "套装装备表"});
  cases.push_back({"equip 40000", WeaponsConfNew::create(40000), {}, ""});
  cases.push_back({"make \"1\"", WeaponsMakeConf::create("1"), {}, ""});
  cases.push_back({"make 1", WeaponsMakeConf::create(1), {"conf/BigswordMaked.json"}, "大剑武器打造"});
  cases.push_back({"make 6", WeaponsMakeConf::create(6), {}, ""});
  cases.push_back({"amulet 8", AmuletConf::create(8), {"conf/AmuletKatana.json"}, "太刀护石表"});
  cases.push_back({"amulet 9", AmuletConf::create(9), {}, ""});
  cases.push_back({"skill id 60450", WeaponsSkillConf::createBySkillId(60450), {"conf/SpearSkills-NEW.json"}, "长枪武器技能"});
  cases.push_back({"skill id 60800", WeaponsSkillConf::createBySkillId(60800), {}, ""});
  cases.push_back({"map 1", MapConf::create(1), {"conf/map_1.json"}, "地图 1"});
  cases.push_back({"map ../x", MapConf::create("../x"), {}, ""});
  cases.push_back({"tasks 1", TasksConf::create(1), {"conf/Task_Main_1.json", "conf/Task_important_1.json"}, "村长任务"});
  cases.push_back({"monster team", MonsterTeamConf::create(1001), {"conf/MonsterTeam_Main_1.json"}, "怪物队伍1"});
  cases.push_back({"monster team other", MonsterTeamConf::create(77), {"conf/MonsterTeam_Main_1.json"}, "怪物队伍1"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> paths;
    for (const auto& e : c.t->baseFiles()) paths.push_back(e.filePath);
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(c.t->title(), c.title);
  }
}

TEST(ConfChoosing, ClassLookups) {
  struct Case { const char* what; std::optional<int> got, want; };
  const Case cases[] = {
      {"mould 12100", WeaponsMouldConf::getClassByMouldId(12100), 3},
      {"mould 12200", WeaponsMouldConf::getClassByMouldId(12200), 2},
      {"mould 12500", WeaponsMouldConf::getClassByMouldId(12500), std::nullopt},
      {"mould 12600", WeaponsMouldConf::getClassByMouldId(12600), std::nullopt},
      {"mould 12700", WeaponsMouldConf::getClassByMouldId(12700), 8},
      {"mould 11999", WeaponsMouldConf::getClassByMouldId(11999), std::nullopt},
      {"amulet 59999", AmuletConf::getClassById(59999), std::nullopt},
      {"amulet 60000", AmuletConf::getClassById(60000), 1},
      {"amulet 60700", AmuletConf::getClassById(60700), 8},
      {"amulet 60800", AmuletConf::getClassById(60800), std::nullopt},
      {"skill 70000", WeaponsSkillConf::getClassIdBySkillId(70000), 1},
      {"skill 60150", WeaponsSkillConf::getClassIdBySkillId(60150), 2},
      {"gem 70101", GemsConf::getClassById(70101), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(ConfChoosing, TasksConfMarksImportantRowsAndMouldCacheSharesByClassText) {
  datatest::useRealResources();
  auto t = TasksConf::create(1);
  ASSERT_TRUE(t->load());
  EXPECT_EQ((*t->get(10102))["emergency"], true);          // in both files: the important row
  EXPECT_EQ((*t->get(10102))["name"], "紧急：森林的异变");
  EXPECT_FALSE(t->get(10101)->contains("emergency"));      // only in the main file

  auto& cache = WeaponsMouldConfCache::getInstance();
  WeaponsMouldConf& a = cache.getConf(2);
  WeaponsMouldConf& b = cache.getConf("2");
  EXPECT_EQ(&a, &b);
  EXPECT_TRUE(a.isLoaded());
  cache.purge();
  EXPECT_TRUE(cache.getConf(2).isLoaded());
  cache.purge();

  auto amulets = AmuletConf::create(1);
  ASSERT_TRUE(amulets->load());
  amulets->completeGemsData();
  const json& row = *amulets->get(60001);
  EXPECT_EQ(row["gems"], json::array());
  EXPECT_EQ(row["gemsData"].size(), 1u);
  auto fresh = AmuletConf::create(1);
  ASSERT_TRUE(fresh->load());
  EXPECT_EQ((*fresh->get(60001))["gems"].size(), 1u);  // another object keeps the file's rows
}

TEST(ConfManagerTest, ItemBandsPickTheirTables) {
  datatest::useRealResources();
  struct Case { json id; const char* title; };
  const Case cases[] = {{10000, nullptr}, {10001, "素材"}, {19999, "素材"}, {20000, nullptr}, {20001, "道具"},
                        {21000, nullptr}, {21001, "洗练石表"}, {30000, "主手武器表"}, {"31002", "副手武器表"},
                        {39999, "套装装备表"}, {40000, nullptr}, {40001, "道具"}, {50000, "防具表"},
                        {51000, "防具前缀表"}, {60000, "大剑护石表"}, {60750, "太刀护石表"}, {70000, "宝石表"},
                        {80000, nullptr}, {"abc", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.dump());
    auto t = ConfManager::getConfById(c.id);
    if (!c.title) {
      EXPECT_EQ(t, nullptr);
      EXPECT_FALSE(ConfManager::getItemById(c.id).has_value());
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_FALSE(t->isLoaded());
      EXPECT_EQ(t->title(), c.title);
    }
  }
  auto prop = ConfManager::getItemById(20001);
  ASSERT_TRUE(prop.has_value());
  EXPECT_EQ((*prop)["name"], "扫荡券");
  (*prop)["name"] = "改了";
  EXPECT_EQ((*ConfManager::getInstance().getItemById("20001"))["name"], "扫荡券");
}

}  // namespace
